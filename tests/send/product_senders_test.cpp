// The product, department, linked-EAN and TCP/IP senders against an
// emulated register: what reaches its files, what is refused before any
// traffic, the marks they leave and the progress shown.

#include "send_fixture.h"

#include "common/comms_log.h"
#include "common/config.h"
#include "common/local_names.h"
#include "link/comms_context.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_hooks.h"
#include "send/product_senders.h"

#include "platform/forms/events.h"

#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using Row = QList<std::pair<QString, QVariant>>;

// Adds table rows and read-back helpers to the site fixture. Tests fill the tables, call a sender,
// then look at the register's store, the remaining marks and the progress form.
class ProductSenders : public sendtest::SiteFixture {
protected:
    // These settings are globals that the base TearDown leaves alone, so a test that sets them
    // would otherwise change the tests after it.
    void TearDown() override
    {
        ConfigValues[23] = QVariant();
        ConfigValues[2] = QVariant();
        commsLogActive = commsTraceEnabled = false;
        rvlink::clearTraceSecrets();
        SiteFixture::TearDown();
    }
    // Builds the column list and the question marks in step, so the parameters line up with the
    // columns. Code and Delete give ([Code], [Delete]) VALUES (?, ?). The brackets are needed
    // because names such as Delete and Group are reserved words in SQL.
    void insert(const QString& table, const Row& row)
    {
        QStringList cols, marks;
        Parameters p;
        for (const auto& [c, v] : row) {
            cols << QLatin1Char('[') + c + QLatin1Char(']');
            marks << QStringLiteral("?");
            p.append(v);
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", ")), p);
    }
    // Columns not named here stay null, so a sender meets a sparsely filled row. Code is the
    // primary key, so a test can add each code only once.
    void product(const QString& code, const QString& desc = QStringLiteral("Item"), bool modified = true)
    {
        insert(QStringLiteral("tblPluRetail"),
               {{"Code", code},
                {"DeptNum", 1},
                {"Price1", 1.5},
                {"Description1", desc},
                {"Modified", modified},
                {"Delete", false}});
    }
    QStringList keys(int file)
    {
        auto* f = store->file(file);
        return f ? QStringList(f->rows.keys().begin(), f->rows.keys().end()) : QStringList{};
    }
    // The record keys the register holds for a file, as text. A file missing from the store gives
    // an empty list, so the comparison fails in place of a null pointer being followed.
    QStringList keysOf(int file)
    {
        QStringList out;
        if (auto* f = store->file(file))
            for (const QByteArray& k : f->rows.keys())
                out << QString::fromLatin1(k);
        return out;
    }
    // Counts marks over the whole table, including rows that a sender passed over.
    int modifiedCount()
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM tblPluRetail WHERE Modified = Yes"),
                                    platform::dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toInt();
    }
    QString info() const { return frmRVProgress::instance().lbInfo->text(); }
    // The serial register takes a transmission when the closing EOT reaches
    // it, after the sender has returned.
    void settle(int transmissions)
    {
        // Gives up after three seconds without failing by itself; the caller's own expectations
        // then report what did not arrive. Waiting through the event loop lets pending port events
        // run meanwhile.
        QElapsedTimer clock;
        clock.start();
        while (store->sendTypes.size() < transmissions && clock.elapsed() < 3000)
            platform::forms::waitForEvents(10);
    }
};

TEST_F(ProductSenders, An820TakesCodesUpTo500)
{
    makeRegister(820);
    // The file has room for 1000 records, so it is not the file size that keeps 501 out. The
    // 2-byte label makes a key of four digits, hence 0500.
    layout(17, 1000, 2, {2, 0, 3, 12});
    product(QStringLiteral("500"));
    product(QStringLiteral("501"));
    ASSERT_TRUE(sendPLUFile(currentComms, false, false));
    EXPECT_EQ(keysOf(17), QStringList{QStringLiteral("0500")});
    EXPECT_EQ(store->sendTypes, QList<int>{0}) << "801 and 820 always send type 0";
    EXPECT_EQ(modifiedCount(), 1) << "the skipped row keeps its mark";
    // The total of 2 includes the skipped 501, and the code is shown padded to 14 digits whatever
    // the label size.
    EXPECT_EQ(info(), QStringLiteral("Record 1 of 2 records [PLU: 00000000000500 - Item]"));
    EXPECT_FALSE(perRecordProgress);
}

TEST_F(ProductSenders, SendTypeAndSkippedRows)
{
    makeRegister(1370);
    layout(17, 100, 3, {36, 0, 9, 24});
    product(QStringLiteral("123"));
    product(QStringLiteral("4012345678901"));  // an EAN row: the 1370 has no EAN pass
    // Deleted but still marked as modified, so it tests that the delete flag alone keeps a row
    // from being sent.
    insert(QStringLiteral("tblPluRetail"), {{"Code", "777"}, {"Modified", true}, {"Delete", true}});
    ASSERT_TRUE(sendPLUFile(currentComms, false, false));
    EXPECT_EQ(keysOf(17), QStringList{QStringLiteral("000123")});
    EXPECT_EQ(store->sendTypes, QList<int>{1});
    EXPECT_EQ(modifiedCount(), 2) << "the EAN row and the deleted row keep their marks";
    // 123 lost its mark in the first send, so a new marked row gives the second one something
    // fresh to take.
    product(QStringLiteral("124"));
    ASSERT_TRUE(sendPLUFile(currentComms, true, true));
    // The store lives on between sends to the same register, so the list holds the types of both,
    // in order.
    EXPECT_EQ(store->sendTypes, (QList<int>{1, 0}));
}

// Each refusal is told apart by its error code, and the job list proves that the register was
// never contacted.
TEST_F(ProductSenders, RefusalsBeforeAnyTraffic)
{
    makeRegister(1050);
    layout(17, 100, 7, {8, 0, 3, 12});
    product(QStringLiteral("1"));
    EXPECT_FALSE(sendPLUFile(currentComms, false, false));
    // Still the value from SetUp: this refusal sets no code, although a layout and a product are
    // there.
    EXPECT_EQ(commsErrorCode, -1);
    EXPECT_TRUE(reg->jobs().isEmpty());

    // A new register brings a new store and a new number, so the layout given to the 1050 does not
    // apply and the send stops with 26.
    makeRegister(1300);
    EXPECT_FALSE(sendPLUFile(currentComms, false, false));
    EXPECT_EQ(commsErrorCode, 26);
    // With a layout for file 17 in place the sender gets past code 26 and stops at a later check.
    layout(17, 100, 7, {24, 0, 15, 48});
    EXPECT_FALSE(sendPLUFile(currentComms, false, false));
    EXPECT_EQ(commsErrorCode, 53);
    EXPECT_TRUE(reg->jobs().isEmpty());
    // A refused send must not leave a recordset behind in the run context.
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
}

// Marks may be cleared only once the register has taken the data; clearing them row by row would
// lose changes when the final flush fails.
TEST_F(ProductSenders, MarksStayWhenTheFlushFails)
{
    makeRegister(1370);
    presetLayouts();
    product(QStringLiteral("1"));
    product(QStringLiteral("2"));
    // The fault spoils the first send only: the second one succeeds with nothing reset in between,
    // and it still finds both rows marked.
    reg->addFault(regsim::TcpFault::ReturnZero);
    EXPECT_FALSE(sendPLUFile(currentComms, true, false));
    EXPECT_EQ(modifiedCount(), 2);
    ASSERT_TRUE(sendPLUFile(currentComms, true, false));
    EXPECT_EQ(modifiedCount(), 0);
}

// One call sends to two files: short codes to file 17, then EANs to file 49, each as a
// transmission of its own.
TEST_F(ProductSenders, A1170SendsPlusThenEansInTwoFlushedPasses)
{
    makeRegister(1170, commsSerial);
    presetLayouts();
    product(QStringLiteral("12"), QStringLiteral("  Beer  "));
    product(QStringLiteral("4012345678901"), QStringLiteral("Crisps"));
    // An 8-digit code gets a 1 in front and zeros up to 14 digits, giving 10000012345678, while
    // the 13-digit code above only gains a leading zero.
    product(QStringLiteral("12345678"), QStringLiteral("Nuts"));
    ASSERT_TRUE(sendPLUFile(currentComms, false, false));
    // Both passes must have reached the emulated register before its files are read.
    settle(2);
    EXPECT_EQ(keysOf(17), QStringList{QStringLiteral("000012")});
    EXPECT_EQ(keysOf(49),
              (QStringList{QStringLiteral("00004012345678901").right(14), QStringLiteral("10000012345678")}));
    EXPECT_EQ(store->sendTypes, (QList<int>{1, 1}));
    const QList<QByteArray> jobs = pty->jobs();
    ASSERT_EQ(jobs.size(), 2);
    // Each pass counts its own rows: the last text says 2 of 2, although three products were sent.
    EXPECT_EQ(info(), QStringLiteral("Record 2 of 2 records [EAN: 10000012345678 - Nuts]"));
    EXPECT_EQ(modifiedCount(), 0);
}

TEST_F(ProductSenders, Departments)
{
    makeRegister(1170);
    layout(15, 20, 1, {32});
    // Room for two departments only, which the last part of this test relies on.
    layout(1, 2, 1, {12, 0, 3, 12});
    ConfigValues[23] = 2;
    insert(QStringLiteral("tblDepartments"),
           {{"DeptNum", 1},
            {"DEPTDescription", " Food "},
            {"Price", 12.5},
            {"Group", 2},
            {"PointsX", 150},
            {"GamingAllowAccrue", true},
            {"GamingAllowRedeem", false},
            {"GamingUseMultiplier", true}});
    ASSERT_TRUE(sendDEPTFile(currentComms, false));
    const QByteArray f1 = store->file(1)->rows.value("01").value(0);
    // The last four digits are PointsX, 150 written as 0150. The 05 before them has two bits set,
    // matching the two gaming flags that are on.
    EXPECT_TRUE(f1.endsWith("050150")) << f1.constData();
    // Prices travel in hundredths as six decimal digits, so 12.5 becomes 001250.
    EXPECT_EQ(store->file(1)->rows.value("01").value(2), QByteArray("001250"));
    EXPECT_EQ(info(), QStringLiteral("Record 1 of 1 records [Dept: 1 - Food]"));
    EXPECT_EQ(store->sendTypes, QList<int>{1});

    insert(QStringLiteral("tblDepartments"), {{"DeptNum", 2}, {"Group", 1}});
    insert(QStringLiteral("tblDepartments"), {{"DeptNum", 3}, {"Group", 1}});
    // The earlier send already left jobs behind, so the refusal is checked against this count and
    // not against an empty list.
    const qsizetype jobs = reg->jobs().size();
    EXPECT_FALSE(sendDEPTFile(currentComms, false)) << "more rows than the file holds";
    EXPECT_EQ(reg->jobs().size(), jobs);
}

// Goes through the refusals in turn, by register type, by missing layout and by lack of rows,
// before sending two links.
TEST_F(ProductSenders, LinkedEans)
{
    makeRegister(1171);
    EXPECT_FALSE(sendLinkedEanFile(currentComms, false, false));
    EXPECT_EQ(commsErrorCode, 30);

    makeRegister(1370);
    // Clears the 30 left by the 1171, so the code checked next can only come from this call.
    commsErrorCode = -1;
    EXPECT_FALSE(sendLinkedEanFile(currentComms, false, false));
    EXPECT_EQ(commsErrorCode, 26);
    // The 7-byte label holds a 14-digit EAN and the single 3-byte field the six digits of the PLU
    // it points to.
    layout(13, 100, 7, {3});
    EXPECT_FALSE(sendLinkedEanFile(currentComms, false, false)) << "no links: nothing sent";
    EXPECT_TRUE(reg->jobs().isEmpty());
    // Inserted before 000123 on purpose: the progress text expects 124 as record 2, so rows must
    // be read in PLU order and not as inserted.
    insert(QStringLiteral("tblLinkedBarcodes"), {{"PluNum", "000124"}, {"EanNum", "4012345678901"}});
    insert(QStringLiteral("tblLinkedBarcodes"), {{"PluNum", "000123"}, {"EanNum", "E"}});
    ASSERT_TRUE(sendLinkedEanFile(currentComms, true, false));
    EXPECT_FALSE(perRecordProgress);
    EXPECT_EQ(info(), QStringLiteral("Record 2 of 2 records [EAN: 4012345678901 --> 124]"));
    EXPECT_EQ(store->file(13)->rows.value("04012345678901").value(0), QByteArray("000124"));
    EXPECT_EQ(store->sendTypes, QList<int>{1});
    ASSERT_TRUE(sendLinkedEanFile(currentComms, false, true));
    EXPECT_EQ(store->sendTypes, (QList<int>{1, 0}));
}

// The parameter is the link kind, so the same body runs over each link with the clean-up of
// ProductSenders.
class TcpConfigSend : public ProductSenders, public ::testing::WithParamInterface<int> {
protected:
    // Must follow makeRegister, because the row is stored under the current regno. The values are
    // distinct enough to be recognised again in the records sent.
    void config()
    {
        insert(QStringLiteral("tblTcpConfig"),
               {{"RegisterNumber", regno},
                {"GamingServerPort", 8080},
                {"GamingMemberPricelevel", 3},
                {"GamingVoidsRedeem", true},
                {"GamingManualCardEntryVOID", true},
                {"GamingPointsTab", 2},
                {"GamingAccrueRounding", 1},
                {"GamingRedeemRounding", 2},
                {"GamingCardDigitsToDisplay", 4},
                {"ISPPassword", "Isp#Secret7"},
                {"GatewayAddress", "192.168.1.254"},
                {"GamingTransIdCurrent", 1000000},
                {"GamingAccrueConv", 1500000}});
    }
};

// The number of records sent follows the size of file 15 in the register's layout, down to a file
// of size 0, which still counts as success.
TEST_F(ProductSenders, TcpConfigRecordsByFileSize)
{
    struct Case {
        int n;
        int records;
    } cases[] = {{14, 14}, {20, 20}, {9, 9}, {0, 0}};
    for (const Case& c : cases) {
        makeRegister(1370);
        layout(15, c.n, 1, {32});
        // RegisterNumber is the primary key here; the insert works on every pass because
        // makeRegister hands out a new number each time.
        insert(QStringLiteral("tblTcpConfig"), {{"RegisterNumber", regno}, {"GamingServerPort", 8080}});
        ASSERT_TRUE(SendTcpConfig(currentComms, false)) << c.n;
        auto* f = store->file(15);
        EXPECT_EQ(f->rows.size(), c.records) << c.n;
        if (c.n >= 14) {
            // The port goes out in hexadecimal, 8080 being 1F90.
            EXPECT_EQ(f->rows.value("02").value(0).mid(16, 4), QByteArray("1F90"));
            EXPECT_EQ(f->rows.value("0E").value(0), QByteArray(64, '0')) << "no T-Log server address";
        }
        // Keys are hexadecimal: 14 is record 20, present only when the file holds 20 records, as
        // 0E above is record 14.
        EXPECT_EQ(f->rows.contains("14"), c.n == 20) << c.n;
    }
    makeRegister(1370);
    EXPECT_FALSE(SendTcpConfig(currentComms, false));
    EXPECT_EQ(commsErrorCode, 26);
}

// Sends a configuration with tracing on, checks that the register received the real values, then
// searches the log for the passwords in plain and hex form.
TEST_P(TcpConfigSend, NoPasswordInTheDebuggingTrace)
{
    makeRegister(1370, GetParam());
    layout(15, 20, 1, {32});
    config();
    OpenTheLogFile();
    commsTraceEnabled = true;
    ConfigValues[2] = true;
    ASSERT_TRUE(SendTcpConfig(currentComms, true));
    // Closed before the log is read below, so that everything written to it is on disk.
    CloseTheLogFile();
    settle(1);
    const QString all = QString::fromLatin1(readFile(dataFile(logFileName)));
    const auto* f = store->file(15);
    const QByteArray k2 = f->rows.value("02").value(0);
    EXPECT_EQ(k2.mid(12, 4), QByteArray("2013"));
    EXPECT_EQ(k2.mid(44, 4), QByteArray("4212"));
    EXPECT_EQ(k2.mid(48, 2), QByteArray("01"));
    // The conversion rate goes out as ten decimal digits, 1500000 padded with zeros, unlike the
    // port and the transaction number, which are hexadecimal.
    EXPECT_EQ(k2.mid(20, 10), QByteArray("0001500000"));
    // The gateway follows a mask of FFFFFF00, each part as two hex digits, so the closing 254
    // becomes FE. The table row has no column for a mask.
    EXPECT_EQ(f->rows.value("03").value(0).mid(8, 16), QByteArray("FFFFFF00C0A801FE"));
    // GamingTransIdCurrent in hexadecimal: 1000000 is F4240, padded to eight digits.
    EXPECT_EQ(f->rows.value("0D").value(0).mid(16, 8), QByteArray("000F4240"));
    // The password does reach the register. Without this check its absence from the log could
    // simply mean that it was never sent.
    EXPECT_TRUE(f->rows.value("06").value(0).startsWith(QByteArray("Isp#Secret7").toHex().toUpper()));
    // Guards the searches below, which would pass just as well on an empty log.
    ASSERT_TRUE(all.contains(QStringLiteral("Send: "))) << all.toStdString();
    // The second word is the network password that makeRegister stores for each register.
    for (const QString& secret : {QStringLiteral("Isp#Secret7"), QStringLiteral("secret")}) {
        const QByteArray hex = secret.toLatin1().toHex();
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(all.contains(QString::fromLatin1(hex), Qt::CaseInsensitive)) << secret.toStdString();
    }
}

// GetParam goes straight to makeRegister, so the serial run uses the pseudo-terminal register and
// the other two the TCP one.
INSTANTIATE_TEST_SUITE_P(EveryLink, TcpConfigSend, ::testing::Values(commsSerial, commsHttp, commsMws));

}  // namespace
