// The questions about stored data on a blank site database of the build.

#include "common/stored_data.h"
#include "database/database_access.h"
#include "db_engine.h"
#include "site_database.h"
#include "fixtures.h"
#include "platform/dao/dao.h"

#include <QDir>

namespace {

using platform::dao::Parameters;

// Checks yes-or-no questions about stored data and files, each test on a freshly opened, blank
// site database in temporary folders. SetUp opens the database before it makes the layouts helper;
// TearDown goes the other way and clears the global database objects, so no test sees another's
// rows. Tests put rows in through exec or addLayout and then check the answers, including
// look-alikes that must be refused.
class StoredData : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        testsupport::openBuiltSiteDatabase(dataFile(QStringLiteral("site.mdb")));
        layouts = std::make_unique<testsupport::SiteDatabaseLayouts>();
    }
    // site.mdb lies in the folders of the base class, so the base is torn down last, after the
    // helper is gone, the database closed and the engine reset.
    void TearDown() override
    {
        layouts.reset();
        TheDatabase->Close();
        TheDatabase.reset();
        mainWorkspace = nullptr;
        platform::dao::DBEngine().reset();
        TempFolders::TearDown();
    }
    // With dbFailOnError a refused insert raises an error at once instead of leaving a test to run
    // on missing rows.
    void exec(const QString& sql, const Parameters& params = {})
    {
        TheDatabase->Execute(sql, platform::dao::dbFailOnError, params);
    }
    void addLayout(const char* regno, int file)
    {
        exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, F1Size) "
                            "VALUES (?, 1170, ?, 1, 10, 4)"),
             {QString::fromLatin1(regno), file});
    }
    std::unique_ptr<testsupport::SiteDatabaseLayouts> layouts;
};

TEST_F(StoredData, LayoutTestTakesOnlyARegisterWithExactlyOneLayoutOfTheFile)
{
    EXPECT_FALSE(FdsEntryExists(20));
    // The key allows one layout per register and file; older databases had none.
    exec(QStringLiteral("DROP INDEX PrimaryKey ON FDS"));
    addLayout("000001", 20);
    addLayout("000001", 20);
    addLayout("000002", 171);
    EXPECT_FALSE(FdsEntryExists(20));  // two layouts of file 20 are none
    addLayout("000003", 20);
    // Three layouts of file 20 are stored by now, but 000003 has just one: the count is taken per
    // register, and the double in 000001 does not spoil it.
    EXPECT_TRUE(FdsEntryExists(20));
    EXPECT_TRUE(FdsEntryExists(171));
}

TEST_F(StoredData, RegisterTestsFindTheStoredNumberAndIpAddresses)
{
    EXPECT_TRUE(NoRegistersExist());
    EXPECT_FALSE(CheckIfRegisterExists(QStringLiteral("1")));
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES ('000001', 1170)"));
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES ('192.168.0.10', 1300)"));
    EXPECT_FALSE(NoRegistersExist());
    EXPECT_TRUE(TableDataExists(QStringLiteral("RegisterParameters")));
    EXPECT_FALSE(TableDataExists(QStringLiteral("FreeKey")));
    // Leading zeros do not matter: 1 and 0000001 both lead to 000001.
    for (const char* found : {"1", "000001", "0000001", "192.168.0.10"})
        EXPECT_TRUE(CheckIfRegisterExists(QString::fromLatin1(found))) << found;
    for (const char* missing : {"2", "192.168.0.1", "1' OR '1'='1"})
        EXPECT_FALSE(CheckIfRegisterExists(QString::fromLatin1(missing))) << missing;
}

TEST_F(StoredData, CalveraIsGamingInterfaceTwoOfTheRegistersOwnRow)
{
    struct Case {
        const char* regno;
        const char* gaming;  // null: no row
        bool calvera;
    };
    const Case cases[] = {
        {"000001", nullptr, false}, {"000002", "", false}, {"000003", "0", false},
        {"000004", "2", true},      {"000005", "3", false}, {"000006", "20", false},
    };
    for (const Case& c : cases)
        if (c.gaming)
            exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingInterface) VALUES (?, ?)"),
                 {QString::fromLatin1(c.regno), QString::fromLatin1(c.gaming)});
    // Asked only after all rows are in, so an answer taken from another register's row would show;
    // 20 begins with 2 and is still not 2.
    for (const Case& c : cases)
        EXPECT_EQ(isCalveraGamingConfig(QString::fromLatin1(c.regno)), c.calvera) << c.regno;
}

TEST_F(StoredData, FileTestLooksInTheWorkingFolderWithoutRegardToCase)
{
    writeFile(dataFile(QStringLiteral("VeltraLinkProducts.csv")), "1\r\n");
    QDir().mkpath(dataFile(QStringLiteral("Folder")));
    EXPECT_TRUE(CheckIfFileExists(QStringLiteral("VeltraLinkProducts.csv")));
    EXPECT_TRUE(CheckIfFileExists(QStringLiteral("VELTRALINKPRODUCTS.CSV")));
    EXPECT_TRUE(CheckIfFileExists(dataFile(QStringLiteral("veltralinkproducts.csv"))));
    EXPECT_FALSE(CheckIfFileExists(QStringLiteral("VeltraLinkDepartments.csv")));
    // The name exists in the working folder, but as a folder, which does not count as a file.
    EXPECT_FALSE(CheckIfFileExists(QStringLiteral("Folder")));
}

}  // namespace
