// Site database access: modes, reuse, refusal, record-set test and look-ups,
// and the link's layouts read from the database open now.

#include "db_fixture.h"

#include "link/comms_context.h"
#include "link/fds_layouts.h"

#include "platform/os.h"

using namespace platform::dao;

namespace {

// Each test starts with one FDS row on disk, register 000012 and file 17, in a file that
// createDatabase has already closed. The tests open it themselves through OpenVeltraDbase.
class Access : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it points currentDatabasePath at VeltraLink.mdb in
        // the data folder, and the file made next takes that same name so that OpenVeltraDbase
        // finds it.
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
    // An equal pointer shows that the second call kept the open object instead of closing and
    // reopening the file.
    EXPECT_EQ(TheDatabase, first);
    EXPECT_FALSE(DatabaseOpenExclusive);

    ASSERT_TRUE(OpenVeltraDbase(true));
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_TRUE(DatabaseOpenExclusive);
    // The copy taken earlier still refers to the shared object, so it can show that a change of
    // mode closes the old handle.
    EXPECT_FALSE(first->isOpen());
}

TEST_F(Access, ExclusiveRefusedWhileAnotherProcessHasTheFileLeavesItClosed)
{
    ASSERT_TRUE(OpenVeltraDbase(false));
    // A shared lock held elsewhere admits further shared users but no exclusive one. It lasts
    // until `other` goes out of scope at the end of the test.
    dbtest::OtherProcess other(sitePath, false);
    EXPECT_FALSE(OpenVeltraDbase(true));
    // A refused switch does not fall back to the shared database that was open before. Flag and
    // pointer are both cleared, so a caller has to open again, as the last check does.
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_EQ(TheDatabase, nullptr);
    // The refusal arrives as a false result, with the error number left in Err for the caller to
    // read.
    EXPECT_EQ(platform::Err.Number, 3356);
    EXPECT_TRUE(OpenVeltraDbase(false)) << "shared still works beside another shared user";
}

TEST_F(Access, ChangedPathKeepsTheOpenFileUntilClosed)
{
    const QString other = createDatabase(QStringLiteral("Other.mdb"), {QStringLiteral("CREATE TABLE Lonely (A LONG)")});
    ASSERT_TRUE(OpenVeltraDbase(false));
    currentDatabasePath = other;
    // The mode is unchanged, so the open database is reused and the new path is not looked at. FDS
    // exists only in the first file and Lonely only in the second, which tells the two apart.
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
    // Stepping past the only row puts the set at its end, so AnyData cannot pass by testing EOF_
    // alone: it must tell a used-up set from an empty one.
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
    // Asked before and after the query is created in the same open database, so the look-up has to
    // see definitions added since it was opened.
    EXPECT_FALSE(findQueryDef(db, QStringLiteral("qryMenuPlus")));
    db.CreateQueryDef(QStringLiteral("qryMenuPlus"), QStringLiteral("SELECT * FROM FDS"));
    EXPECT_TRUE(findQueryDef(db, QStringLiteral("qryMenuPlus")));
    EXPECT_FALSE(findQueryDef(db, QStringLiteral("QRYMENUPLUS")));
}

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
        // The unqualified names are the settings; the functions of the same names in `database`
        // apply the fallback. The last row leaves both settings empty, so both functions must
        // return FVusk.
        appDisplayName = QString::fromLatin1(c.displayName);
        databaseBaseName = QString::fromLatin1(c.baseName);
        EXPECT_EQ(database::appDisplayName(), QString::fromLatin1(c.display));
        EXPECT_EQ(database::databaseBaseName(), QString::fromLatin1(c.base));
    }
    // TearDown clears the display and base names but not this one, so the test puts back the value
    // SetUp gave it.
    platform::os::appShortName = QStringLiteral("VeltraLink");
}

// The link's layout look-ups follow the site database that OpenVeltraDbase opens.
class FdsOverTheSiteDatabase : public dbtest::SiteDatabase {
protected:
    // The caller's record count marks the file: whichever NumRecords the loader returns tells
    // which database it read.
    QString siteWithLayout(const QString& name, int records)
    {
        QString create = QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(50), RegType SHORT, FileNumber SHORT, "
                                        "NumFields SHORT, NumRecords LONG, LabelSize SHORT");
        for (int k = 1; k <= 79; ++k)
            create += QStringLiteral(", F%1Size SHORT").arg(k);
        create += QStringLiteral(", MaxBlockNo SHORT, DateUpdated TEXT(50))");
        return createDatabase(name,
                              {create,
                               QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, "
                                              "NumFields, NumRecords, LabelSize, F1Size) "
                                              "VALUES ('000001', 1350, 17, 1, %1, 2, 6)")
                                   .arg(records)});
    }
};

TEST_F(FdsOverTheSiteDatabase, LoaderReadsTheDatabaseOpenNow)
{
    currentDatabasePath = siteWithLayout(QStringLiteral("VeltraLink.mdb"), 101);
    const QString other = siteWithLayout(QStringLiteral("Other.mdb"), 202);
    ASSERT_TRUE(OpenVeltraDbase(false));
    comms_t ct;
    // The row stores 000001, so the look-up also relies on the short form 1 matching it.
    ct.layout.setRegisterNumber(QStringLiteral("1"));
    ASSERT_TRUE(GetFDSEntry(ct.layout, 17));
    EXPECT_EQ(ct.layout.cachedFds.NumRecords, 101);

    // Reopened exclusive: a new database object.
    ASSERT_TRUE(OpenVeltraDbase(true));
    // Emptied so that the 101 below must come from a new read and not from the entry loaded
    // before.
    ct.layout.cachedFds = FDSEntry{};
    ASSERT_TRUE(GetFDSEntry(ct.layout, 17));
    EXPECT_EQ(ct.layout.cachedFds.NumRecords, 101);

    // Another site database opened in its place.
    CloseVeltraDbase();
    // The path counts only once the database is closed; with it still open, the next call would
    // reuse the first file and give 101.
    currentDatabasePath = other;
    ASSERT_TRUE(OpenVeltraDbase(false));
    ct.layout.cachedFds = FDSEntry{};
    ASSERT_TRUE(GetFDSEntry(ct.layout, 17));
    EXPECT_EQ(ct.layout.cachedFds.NumRecords, 202);
}

}  // namespace
