// Register look-ups, comms set-up, modified mark and removal on a site
// database built through the data-access layer.

#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "common/reg_records.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/fds_table.h"
#include "platform/comm/mscomm.h"
#include "platform/dao/dao.h"
#include "platform/os.h"
#include "site_db_fixture.h"

namespace {

using commontest::SiteDatabase;
using platform::dao::Parameters;

// Exercises the removal of a register, its modified mark and the facts kept per register type. The
// fixture tests seed rows and dump files for one or two registers, call the function under test,
// and compare what is left in the tables and on disk. Removal is run directly through
// ZotRegisterFromDatabase and through DeleteRegister, whose message box and log line are checked
// too; a box needs its answer queued before the call. The last test uses plain look-ups and no
// database.
TEST_F(SiteDatabase, RemovalEmptiesEveryTableOfThatRegisterOnly)
{
    addRegister("000123", 1200);
    addRegister("000124", 1020);
    // Both registers share the value 17, so a delete that matched on it instead of on the register
    // number would empty 000124 as well.
    addFds("000123", 17);
    addFds("000124", 17);
    addRows("000123", 1200);
    addRows("000123", 1020);  // rows stored under another type go too
    addRows("000124", 1020);
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code) VALUES ('1')"));
    // Capitals in the name, and the read-only mark set next, must not keep the removal from
    // finding and deleting the dump.
    const QString dump = writeFile(dataFile(QStringLiteral("SUCK000123.TXT")), "dump");
    platform::os::setReadOnly(dump, true);
    writeFile(dataFile(QStringLiteral("Suck000124.txt")), "dump");

    // The rows are stored under 000123, so passing 123 shows that the number is brought to its
    // stored form before the deletes.
    EXPECT_TRUE(ZotRegisterFromDatabase(QStringLiteral("123"), false));
    for (const QString& t : registerTables()) {
        EXPECT_EQ(count(t, "000123"), 0) << t.toStdString();
        EXPECT_GE(count(t, "000124"), 1) << t.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dump));
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("Suck000124.txt"))));
    // Products belong to no single register: with false as the second argument they stay, while
    // the products mode tested further down empties them.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblPluRetail"), platform::dao::dbOpenSnapshot);
    EXPECT_FALSE(rs->EOF_());
    rs->Close();
}

TEST_F(SiteDatabase, AFailureHalfWayLeavesEverythingAsItWas)
{
    addRegister("000123", 1200);
    addFds("000123", 17);
    addRows("000123", 1200);
    writeFile(dataFile(QStringLiteral("Suck000123.txt")), "dump");
    // Without this table the removal fails on the way, so any deletes already done have to be
    // undone.
    TheDatabase->Execute(QStringLiteral("DROP TABLE tblAutoKey"));

    dialogs->answer(platform::forms::vbOK, QStringLiteral("There was a problem deleting register 123."));
    DeleteRegister(QStringLiteral("123"), 1200);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Delete Result"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), platform::forms::vbCritical);
    for (const QString& t : registerTables())
        if (t != QLatin1String("tblAutoKey")) {
            EXPECT_EQ(count(t, "000123"), 1) << t.toStdString();
        }
    // A deleted file cannot be rolled back with the tables, so the dump may go only once the
    // database work has succeeded.
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("Suck000123.txt"))));
    EXPECT_FALSE(QFile::exists(dataFile(logFileName)));  // a failure is not logged
}

TEST_F(SiteDatabase, DeleteRegisterTellsTheUserAndLogs)
{
    addRegister("000123", 1200);
    dialogs->answer(platform::forms::vbOK, QStringLiteral("Register 000123 successfully deleted from database."));
    DeleteRegister(QStringLiteral("000123"), 1200);
    EXPECT_EQ(count("RegisterParameters", "000123"), 0);
    EXPECT_EQ(dialogs->prompts().at(0).icon(), platform::forms::vbInformation);
    const QByteArray log = readFile(dataFile(logFileName));
    // Only the end is compared, so whatever the log holds before this entry does not matter; "a
    // KM-1200" is the wording EcrDescription gives for 1200.
    EXPECT_TRUE(log.endsWith("\r\nInfo: Register 000123, a KM-1200, was removed from the database.\r\n"))
        << log.toStdString();
    EXPECT_FALSE(logFileOpen);
}

TEST_F(SiteDatabase, TcpRegisterAndProductsMode)
{
    addRegister("10.0.0.5", 1200);
    addRows("10.0.0.5", 1200);
    writeFile(dataFile(QStringLiteral("Suck10.0.0.5.txt")), "dump");
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code) VALUES ('1')"));
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblDepartments (Code) VALUES ('1')"));
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblLinkedBarcodes (Code) VALUES ('1')"));
    EXPECT_TRUE(ZotRegisterFromDatabase(QStringLiteral("10.0.0.5"), true));
    EXPECT_EQ(count("RegisterParameters", "10.0.0.5"), 1);  // products mode leaves registers
    // A newly opened recordset stands on its first row, so not being at the end means the table
    // holds something.
    auto n = [&](const char* t) {
        auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)),
                                             platform::dao::dbOpenSnapshot);
        const bool any = !rs->EOF_();
        rs->Close();
        return any;
    };
    EXPECT_FALSE(n("tblPluRetail"));
    EXPECT_FALSE(n("tblDepartments"));
    EXPECT_TRUE(n("tblLinkedBarcodes"));
    EXPECT_TRUE(ZotRegisterFromDatabase(QStringLiteral("10.0.0.5"), false));
    EXPECT_EQ(count("FreeKey", "10.0.0.5"), 0);
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("Suck10.0.0.5.txt"))));
}

TEST_F(SiteDatabase, ModifiedMark)
{
    addRegister("000005", 1020);
    EXPECT_FALSE(IsRegisterModified(QStringLiteral("5")));  // Null
    MarkRegisterModified(QStringLiteral("5"), true);
    // Set through 5 and read through 000005: both forms have to reach the same row.
    EXPECT_TRUE(IsRegisterModified(QStringLiteral("000005")));
    MarkRegisterModified(QStringLiteral("000005"), false);
    EXPECT_FALSE(IsRegisterModified(QStringLiteral("5")));
}

TEST(ModelFacts, DescriptionsAndKeyboardLevels)
{
    // The text cannot be built from the type number alone: 1044 reads as 1040S and 1054 as 1050S,
    // while 1202 keeps its digits. The article follows the prefix.
    const std::pair<int16_t, const char*> descriptions[] = {
        {1044, "an RZ-1040S"}, {1054, "an RZ-1050S"}, {1200, "a KM-1200"}, {3999, "a KM-3999"},
        {1202, "an RZ-1202"},  {1371, "an RZ-1371"},  {801, "an RZ-801"},  {3901, "a KM-3901"}};
    for (const auto& [t, d] : descriptions)
        EXPECT_EQ(EcrDescription(t), QString::fromLatin1(d)) << t;
    const std::pair<int16_t, int16_t> levels[] = {{1054, 1},  {1352, 3}, {3901, 10}, {3999, 0}, {820, 0},
                                                  {1372, 10}, {1150, 1}, {1010, 3},  {5000, 0}};
    for (const auto& [t, n] : levels)
        EXPECT_EQ(NumberOfKeyboardLevels(t), n) << t;
}

}  // namespace
