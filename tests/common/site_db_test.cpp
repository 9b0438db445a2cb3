// Register look-ups, comms set-up, modified mark and removal on a site
// database built through the data-access layer.

#include "app/program_services.h"
#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/forms/gui_common.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "common/reg_records.h"
#include "database/database_access.h"
#include "fixtures.h"
#include "link/comms_context.h"
#include "link/fds_table.h"
#include "platform/comm/mscomm.h"
#include "platform/dao/dao.h"
#include "platform/forms/controls.h"
#include "platform/os.h"

#include <QComboBox>
#include <QLabel>

namespace {

using platform::dao::Parameters;

class SiteDatabase : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        auto& ws = platform::dao::DBEngine().Workspaces(0);
        TheDatabase = ws.CreateDatabase(dataFile(QStringLiteral("site.mdb")));
        mainWorkspace = &ws;
        auto& d = *TheDatabase;
        d.Execute(QStringLiteral(
            "CREATE TABLE RegisterParameters (RegisterNumber TEXT(15) CONSTRAINT pk PRIMARY KEY, RegType SHORT, "
            "RegisterName TEXT(50), RegisterPort SHORT, RegisterBaudRate LONG, RegisterParity TEXT(10), "
            "RegisterDataBits SHORT, RegisterStopBits SHORT, RegisterModemNumber TEXT(30), RegisterModemHangup BIT, "
            "RegisterModemTimeout SHORT, RegisterCommsRetries TEXT(10), RegisterCommsLog TEXT(5), "
            "RegisterLogoWidth TEXT(10), RegisterNetName TEXT(50), RegisterNetPassword TEXT(50), "
            "RegisterTransportType SHORT, RegisterModified BIT)"));
        d.Execute(
            QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(15), RegType SHORT, FileNumber SHORT, "
                           "NumRecords LONG, NumFields SHORT, LabelSize SHORT, DateUpdated TEXT(30), F1Size SHORT)"));
        for (const QString& t : registerTables())
            if (t != QLatin1String("RegisterParameters") && t != QLatin1String("FDS"))
                d.Execute(
                    QStringLiteral("CREATE TABLE [%1] (RegisterNumber TEXT(15), RegType SHORT, Data TEXT(20))").arg(t));
        for (const char* t : {"tblPluRetail", "tblDepartments", "tblLinkedBarcodes"})
            d.Execute(QStringLiteral("CREATE TABLE %1 (Code TEXT(14), Descr TEXT(20))").arg(QLatin1String(t)));
        appShortName = QStringLiteral("VeltraLink");
        logFileName = QStringLiteral("VeltraLinkLog.Txt");
        versionText = QStringLiteral("5.07.WD [build 0012]");
    }
    void TearDown() override
    {
        CloseTheLogFile();
        TheDatabase->Close();
        TheDatabase.reset();
        mainWorkspace = nullptr;
        platform::dao::DBEngine().reset();
        TempFolders::TearDown();
    }
    void addRegister(const QString& regno, int type, const QVariant& name = QVariant())
    {
        TheDatabase->Execute(
            QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, "
                           "RegisterPort, RegisterBaudRate, RegisterParity, RegisterDataBits, "
                           "RegisterStopBits, RegisterCommsRetries) VALUES (?, ?, ?, 1, 9600, 'None', 8, 1, '3')"),
            Parameters{regno, type, name});
    }
    void addFds(const QString& regno, int file)
    {
        TheDatabase->Execute(QStringLiteral("INSERT INTO FDS (RegisterNumber, FileNumber, NumRecords, NumFields, "
                                            "LabelSize, F1Size) VALUES (?, ?, 10, 1, 2, 4)"),
                             Parameters{regno, file});
    }
    void addRows(const QString& regno, int type)
    {
        for (const QString& t : registerTables())
            if (t != QLatin1String("RegisterParameters") && t != QLatin1String("FDS"))
                TheDatabase->Execute(
                    QStringLiteral("INSERT INTO [%1] (RegisterNumber, RegType, Data) VALUES (?, ?, 'x')").arg(t),
                    Parameters{regno, type});
    }
    long count(const QString& table, const QString& regno)
    {
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT COUNT(*) AS n FROM [%1] WHERE RegisterNumber = ?").arg(table),
            platform::dao::dbOpenSnapshot, Parameters{regno});
        const long n = rs->Fields(QStringLiteral("n")).Value().toLongLong();
        rs->Close();
        return n;
    }
};

TEST_F(SiteDatabase, RemovalEmptiesEveryTableOfThatRegisterOnly)
{
    addRegister("000123", 1200);
    addRegister("000124", 1020);
    addFds("000123", 17);
    addFds("000124", 17);
    addRows("000123", 1200);
    addRows("000123", 1020);  // rows stored under another type go too
    addRows("000124", 1020);
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code) VALUES ('1')"));
    const QString dump = writeFile(dataFile(QStringLiteral("SUCK000123.TXT")), "dump");
    platform::os::setReadOnly(dump, true);
    writeFile(dataFile(QStringLiteral("Suck000124.txt")), "dump");

    EXPECT_TRUE(ZotRegisterFromDatabase(QStringLiteral("123"), false));
    for (const QString& t : registerTables()) {
        EXPECT_EQ(count(t, "000123"), 0) << t.toStdString();
        EXPECT_GE(count(t, "000124"), 1) << t.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dump));
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("Suck000124.txt"))));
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
    EXPECT_TRUE(IsRegisterModified(QStringLiteral("000005")));
    MarkRegisterModified(QStringLiteral("000005"), false);
    EXPECT_FALSE(IsRegisterModified(QStringLiteral("5")));
}

class RegisterForm : public SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        form = std::make_unique<QWidget>();
        cb = new QComboBox(form.get());
        cb->setObjectName(QStringLiteral("cbRegno"));
        name = new QLabel(form.get());
        name->setObjectName(QStringLiteral("lblRegisterName"));
        type = new QLabel(form.get());
        type->setObjectName(QStringLiteral("lblRegisterType"));
        QObject::connect(cb, &QComboBox::currentIndexChanged, [this] { ++changes; });
        addRegister("000001", 1020, QStringLiteral("Bar"));
        addRegister("000010", 1300, QStringLiteral("  "));
        addRegister("000002", 1170);
        addRegister("192.168.1.20", 1202, QStringLiteral("Bistro"));
        for (const char* r : {"000001", "000010", "000002", "192.168.1.20"})
            addFds(QString::fromLatin1(r), 171);
        addFds("000002", 20);
    }
    void TearDown() override
    {
        installProgramServices();
        form.reset();
        lastRegisterNumberUsed.clear();  // program-wide: the next case starts with none
        SiteDatabase::TearDown();
    }
    QStringList entries() const
    {
        QStringList l;
        for (int i = 0; i < cb->count(); ++i)
            l << cb->itemText(i);
        return l;
    }
    std::unique_ptr<QWidget> form;
    QComboBox* cb = nullptr;
    QLabel* name = nullptr;
    QLabel* type = nullptr;
    int changes = 0;
};

TEST_F(RegisterForm, ListFollowsLayoutsNamesAndLastRegister)
{
    lastRegisterNumberUsed = QStringLiteral("000002");
    GUIpopulate_cbRegno(form.get(), 171, true);
    EXPECT_EQ(entries(), QStringList({"000001 - Bar", "000002", "000010 -   ", "192.168.1.20 - Bistro"}));
    EXPECT_EQ(cb->currentIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetRegisterNumber(form.get()), QStringLiteral("000002"));

    GUIpopulate_cbRegno(form.get(), 171, true, true);
    EXPECT_EQ(entries(), QStringList({"192.168.1.20 - Bistro"}));
    EXPECT_EQ(GetRegisterNumber(form.get()), QStringLiteral("192.168.1.20"));

    lastRegisterNumberUsed = QStringLiteral("nothing");
    GUIpopulate_cbRegno(form.get(), 20);
    EXPECT_EQ(entries(), QStringList({"000002"}));
    GUIpopulate_cbRegno(form.get(), 195);
    EXPECT_EQ(entries().size(), 4);
    EXPECT_EQ(cb->currentIndex(), 0);
    GUIpopulate_cbRegno(form.get(), 99);
    EXPECT_EQ(cb->count(), 0);
    EXPECT_EQ(GetRegisterNumber(form.get()), QString());
}

TEST_F(RegisterForm, TheLayersComboBoxClicksOnceForTheChosenRegister)
{
    QWidget editor;
    auto* box = new platform::forms::ComboBox(&editor, QStringLiteral("cbRegno"));
    QStringList clicks;  // the register each Click finds chosen, as a cbRegno_Click reads it
    box->Click = [&] { clicks << GetRegisterNumber(&editor); };
    lastRegisterNumberUsed = QStringLiteral("000010");
    GUIpopulate_cbRegno(&editor, 171);
    EXPECT_EQ(clicks, QStringList{"000010"});
    EXPECT_EQ(box->ListIndex(), 2);
    // Filled again, it clicks again; an empty list raises none.
    GUIpopulate_cbRegno(&editor, 171, true);
    GUIpopulate_cbRegno(&editor, 99);
    EXPECT_EQ(clicks, (QStringList{"000010", "000010"}));
    EXPECT_EQ(box->ListIndex(), -1);
}

TEST_F(RegisterForm, DetailsNamesAndTypes)
{
    TheDatabase->Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber) VALUES ('000003')"));
    GUIpopulate_cbRegno(form.get(), 195, true);
    LoadRegDetailsFrame(form.get());
    EXPECT_EQ(name->text(), QStringLiteral("Bar"));
    EXPECT_EQ(type->text(), QStringLiteral("1020"));
    cb->setCurrentIndex(2);  // 000003
    LoadRegDetailsFrame(form.get());
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(type->text(), QStringLiteral("0"));
    EXPECT_EQ(GetRegisterType(form.get(), true, QStringLiteral("000010")), QStringLiteral("1300"));
    SaveRegisterName(QStringLiteral("000010"), QStringLiteral("Front"));
    SaveRegisterName(QStringLiteral("999999"), QStringLiteral("Nobody"));
    EXPECT_EQ(GetRegisterName(form.get(), true, QStringLiteral("000010")), QStringLiteral("Front"));
    EXPECT_EQ(count("RegisterParameters", "999999"), 0);
}

TEST(ModelFacts, DescriptionsAndKeyboardLevels)
{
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
