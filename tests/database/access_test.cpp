// Site database access: modes, reuse, refusal, record-set test and look-ups.

#include "db_fixture.h"

#include "platform/os.h"

using namespace platform::dao;

namespace {

class Access : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        createDatabase(QStringLiteral("VeltraLink.mdb"),
                       {QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(20), FileNumber INTEGER)"),
                        QStringLiteral("INSERT INTO FDS VALUES ('000012', 17)")});
    }
};

TEST_F(Access, SameModeIsReusedOtherModeReopens)
{
    ASSERT_TRUE(OpenVeltraDbase(false));
    auto first = TheDatabase;
    EXPECT_TRUE(OpenVeltraDbase(false));
    EXPECT_EQ(TheDatabase, first);
    EXPECT_FALSE(DatabaseOpenExclusive);

    ASSERT_TRUE(OpenVeltraDbase(true));
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_TRUE(DatabaseOpenExclusive);
    EXPECT_FALSE(first->isOpen());
}

TEST_F(Access, ExclusiveRefusedWhileAnotherProcessHasTheFileLeavesItClosed)
{
    ASSERT_TRUE(OpenVeltraDbase(false));
    dbtest::OtherProcess other(sitePath, false);
    EXPECT_FALSE(OpenVeltraDbase(true));
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_EQ(TheDatabase, nullptr);
    EXPECT_EQ(platform::Err.Number, 3356);
    EXPECT_TRUE(OpenVeltraDbase(false)) << "shared still works beside another shared user";
}

TEST_F(Access, ChangedPathKeepsTheOpenFileUntilClosed)
{
    const QString other = createDatabase(QStringLiteral("Other.mdb"), {QStringLiteral("CREATE TABLE Lonely (A LONG)")});
    ASSERT_TRUE(OpenVeltraDbase(false));
    currentDatabasePath = other;
    ASSERT_TRUE(OpenVeltraDbase(false));
    EXPECT_TRUE(findTbl(*TheDatabase, QStringLiteral("FDS")));
    CloseVeltraDbase();
    ASSERT_TRUE(OpenVeltraDbase(false));
    EXPECT_TRUE(findTbl(*TheDatabase, QStringLiteral("Lonely")));
}

TEST_F(Access, MissingFileIsRefusedAndCloseIsHarmlessTwice)
{
    CloseVeltraDbase();
    CloseVeltraDbase();
    currentDatabasePath = dataFile(QStringLiteral("Nowhere.mdb"));
    EXPECT_FALSE(OpenVeltraDbase(false));
    EXPECT_FALSE(DatabaseIsOpen);
}

TEST_F(Access, AnyDataIsFalseOnlyForAnEmptySet)
{
    ASSERT_TRUE(OpenVeltraDbase(false));
    auto none = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM FDS WHERE FileNumber = 99"));
    EXPECT_FALSE(AnyData(*none));
    auto one = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM FDS"));
    one->MoveNext();
    ASSERT_TRUE(one->EOF_());
    EXPECT_TRUE(AnyData(*one));
}

TEST_F(Access, LookUpsCompareNamesExactly)
{
    ASSERT_TRUE(OpenVeltraDbase(false));
    auto& db = *TheDatabase;
    EXPECT_TRUE(findTbl(db, QStringLiteral("FDS")));
    EXPECT_FALSE(findTbl(db, QStringLiteral("fds")));
    EXPECT_FALSE(findTbl(db, QStringLiteral("FileNumber")));
    auto td = db.TableDefs().Item(QStringLiteral("FDS"));
    EXPECT_TRUE(findField(*td, QStringLiteral("RegisterNumber")));
    EXPECT_FALSE(findField(*td, QStringLiteral("registerNumber")));
    EXPECT_FALSE(findRelation(db, QStringLiteral("Anything")));
    EXPECT_FALSE(findQueryDef(db, QStringLiteral("qryMenuPlus")));
    db.CreateQueryDef(QStringLiteral("qryMenuPlus"), QStringLiteral("SELECT * FROM FDS"));
    EXPECT_TRUE(findQueryDef(db, QStringLiteral("qryMenuPlus")));
    EXPECT_FALSE(findQueryDef(db, QStringLiteral("QRYMENUPLUS")));
}

}  // namespace

// An edition that sets only its short name takes it as display and base name.
TEST_F(Access, EditionNamesFallBackToTheShortName)
{
    struct Case {
        const char *shortName, *displayName, *baseName, *display, *base;
    } cases[] = {
        {"VeltraLink", "Veltra Link", "VeltraLink", "Veltra Link", "VeltraLink"},
        {"Quendra", "Quendra Link", "Quendra", "Quendra Link", "Quendra"},
        {"FVusk", "", "", "FVusk", "FVusk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortName);
        platform::os::appShortName = QString::fromLatin1(c.shortName);
        appDisplayName = QString::fromLatin1(c.displayName);
        databaseBaseName = QString::fromLatin1(c.baseName);
        EXPECT_EQ(database::appDisplayName(), QString::fromLatin1(c.display));
        EXPECT_EQ(database::databaseBaseName(), QString::fromLatin1(c.base));
    }
    platform::os::appShortName = QStringLiteral("VeltraLink");
}
