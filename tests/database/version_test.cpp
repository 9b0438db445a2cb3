// The structure version and the upgrade driver with stand-in steps.

#include "db_fixture.h"

#include "database/database_compact.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QFile>

using namespace platform::dao;
using namespace platform::forms;

namespace {

class Driver : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        // The hook is called while the original file is still in place. Here it just counts; the
        // test of a failed compaction puts a raising hook in its stead.
        database::beforeCompactedFileReplaces = [this](const QString&) { ++compactions; };
        // Step n takes a database from version n to n + 1, so steps 0 to 37 end at 38, the current
        // version. A new version needs this bound raised along with the expected 38s and ranges in
        // the tests.
        for (int n = 0; n <= 37; ++n)
            registerUpgradeStep(n, [this, n] {
                // The number is noted before the SQL runs, so a step that fails afterwards still
                // shows in ran. The table is the trace in the file: it survives if the step's
                // transaction was committed and is gone if it was rolled back.
                ran.push_back(n);
                TheDatabase->Execute(QStringLiteral("CREATE TABLE Step%1 (A LONG)").arg(n), dbFailOnError);
                // A null string reports success. Text returned here would be taken as the step's
                // failure tag.
                return QString();
            });
    }
    // A site database at the given version (none: no DatabaseVersion table).
    void makeSite(std::optional<int> version, const QStringList& more = {})
    {
        QStringList sql{QStringLiteral("CREATE TABLE tblPluRetail (Code LONG, Description1 TEXT(40))"),
                        QStringLiteral("CREATE TABLE PluMenuPreset (RegisterNumber TEXT(20), MenuNumber LONG, "
                                       "MenuPluSeq LONG, MenuDesc TEXT(40), MenuPluNum TEXT(14))")};
        // Without a version the table is left out altogether, so a test can pass its own form of
        // DatabaseVersion in the further statements, which run after these.
        if (version) {
            sql << QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)");
            sql << QStringLiteral("INSERT INTO DatabaseVersion VALUES (%1)").arg(*version);
        }
        createDatabase(QStringLiteral("VeltraLink.mdb"), sql + more);
    }
    QStringList versions()
    {
        // Every row is returned as text, so comparing with a one-element list checks the number
        // and also that no second row was added.
        return column(sitePath, QStringLiteral("SELECT DatabaseVersionNumber FROM DatabaseVersion"));
    }
    bool hasTable(const QString& name)
    {
        // The file is opened for this question and closed again before the answer is returned, so
        // no handle stays behind to disturb a later upgrade run in the same test.
        auto db = openFile(sitePath);
        const bool found = findTbl(*db, name);
        db->Close();
        return found;
    }
    // Both ends are included: range(20, 37) holds 18 numbers. A from above to gives an empty list.
    static std::vector<int> range(int from, int to)
    {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }

    // The count and the list below add up over a whole test, so a test that upgrades more than
    // once clears what it compares.
    int compactions = 0;
    std::vector<int> ran;
};

TEST_F(Driver, CurrentVersionGetsOnlyTheFinalPass)
{
    makeSite(
        38,
        {QStringLiteral("CREATE TABLE Registers (RegNum LONG)"), QStringLiteral("CREATE TABLE Defaults (A TEXT(10))"),
         QStringLiteral("CREATE TABLE MyobParameters (A LONG)")});
    // At 38 no step is due and nothing is compacted, yet the final pass still changes the file:
    // the three old tables are dropped and Description1 comes to accept empty text.
    EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
    EXPECT_EQ(compactions, 0);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(endedWith);
    EXPECT_TRUE(dialogs->prompts().empty());
    // The upgrade has to leave the database closed and no transaction open; the helpers below open
    // the file on their own.
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    EXPECT_EQ(CurrentDatabaseVersion, 38);
    EXPECT_FALSE(hasTable(QStringLiteral("Registers")));
    EXPECT_FALSE(hasTable(QStringLiteral("Defaults")));
    EXPECT_FALSE(hasTable(QStringLiteral("MyobParameters")));
    EXPECT_TRUE(hasTable(QStringLiteral("tblPluRetail")));
    auto db = openFile(sitePath);
    EXPECT_TRUE(
        db->TableDefs()(QStringLiteral("tblPluRetail")).Fields()(QStringLiteral("Description1")).AllowZeroLength());
    // No step set recreateMenuQueries in this run, so no menu query is expected.
    EXPECT_FALSE(findQueryDef(*db, QStringLiteral("qryMenuPlus")));
}

TEST_F(Driver, VersionsOutsideTheChainAreTreatedAsCurrent)
{
    // The chain covers 0 to 37 and ends at 38. Numbers above it and below zero run no step, and
    // the stored number stays as it was rather than being set to 38. The value -1 is told apart
    // from 0, which starts the whole chain.
    for (int v : {39, 1000, -1}) {
        SCOPED_TRACE(v);
        makeSite(v);
        EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(compactions, 0);
        EXPECT_EQ(versions(), QStringList{QString::number(v)});
        // Each round builds its database at the same path, so the file of this round has to go
        // first.
        QFile::remove(sitePath);
    }
}

TEST_F(Driver, Version20GetsOneCompactionAndEighteenRaises)
{
    makeSite(20);
    // This takes the place of the fixture's step 33, so 33 appears once in ran and no Step33 table
    // is made. The flag it sets is acted on by the driver, which the query qryMenuPlus14 shows
    // below.
    registerUpgradeStep(33, [this] {
        ran.push_back(33);
        recreateMenuQueries = true;
        return QString();
    });
    EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
    // One compaction serves the whole run, however many steps follow: here 18, from 20 to 37.
    EXPECT_EQ(compactions, 1);
    EXPECT_EQ(ran, range(20, 37));
    EXPECT_EQ(versions(), QStringList{QStringLiteral("38")});
    EXPECT_EQ(CurrentDatabaseVersion, 38);
    // The tables in the file must agree with ran: the last step left its table and the step before
    // the starting version did not run.
    EXPECT_TRUE(hasTable(QStringLiteral("Step37")));
    EXPECT_FALSE(hasTable(QStringLiteral("Step19")));
    auto db = openFile(sitePath);
    EXPECT_TRUE(findQueryDef(*db, QStringLiteral("qryMenuPlus14")));
    EXPECT_FALSE(endedWith);
}

TEST_F(Driver, UnversionedDatabasesStartWithTheFirstPass)
{
    struct Case {
        const char* name;
        QStringList statements;
    } cases[] = {
        {"no table", {}},
        {"table without rows", {QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)")}},
        {"row with 0",
         {QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)"),
          QStringLiteral("INSERT INTO DatabaseVersion VALUES (0)")}},
        {"empty value",
         {QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)"),
          QStringLiteral("INSERT INTO DatabaseVersion VALUES (NULL)")}},
    };
    // All four forms count as version 0: the full 38 steps run, and the end is a single row with
    // 38, whether a row had to be added, updated or the table itself created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        compactions = 0;
        // No version is passed, so the case's own statements are the sole source of the
        // DatabaseVersion table.
        makeSite(std::nullopt, c.statements);
        EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
        EXPECT_EQ(ran, range(0, 37));
        EXPECT_EQ(compactions, 1);
        EXPECT_EQ(versions(), QStringList{QStringLiteral("38")});
        QFile::remove(sitePath);
    }
}

TEST_F(Driver, StepStoppingOnAFailureRollsBackAndShowsItsTag)
{
    makeSite(20);
    // The step makes a table and a row and then returns a tag instead of raising an error. Both
    // writes succeeded by themselves, so their absence afterwards proves the rollback.
    registerUpgradeStep(25, [this] {
        ran.push_back(25);
        TheDatabase->Execute(QStringLiteral("CREATE TABLE Step25 (A LONG)"), dbFailOnError);
        TheDatabase->Execute(QStringLiteral("INSERT INTO tblPluRetail VALUES (1, 'gone')"), dbFailOnError);
        return QStringLiteral("db25-TEST");
    });
    // The first brackets are for an error description, empty here because nothing was raised; the
    // second carry the tag the step returned.
    dialogs->answer(vbOK, QStringLiteral("Error updating current VeltraLink database.  [] - [db25-TEST]"));
    EXPECT_FALSE(updateDatabaseVersion(currentDatabasePath));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("VeltraLink"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbCritical);
    EXPECT_TRUE(endedWith);
    EXPECT_EQ(ran, range(20, 25));
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    // Each step is committed together with its number: step 24 left 25 behind, and the failed step
    // 25 did not raise it. Step24 therefore exists and Step25 does not.
    EXPECT_EQ(versions(), QStringList{QStringLiteral("25")});
    EXPECT_TRUE(hasTable(QStringLiteral("Step24")));
    EXPECT_FALSE(hasTable(QStringLiteral("Step25")));
    EXPECT_EQ(rowCount(sitePath, QStringLiteral("tblPluRetail")), 0);

    // The next start resumes with the failed step.
    ran.clear();
    // The outcome of the first start is cleared, since the second call stands for a new start of
    // the program.
    endedWith.reset();
    registerUpgradeStep(25, [this] {
        ran.push_back(25);
        return QString();
    });
    EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
    // Steps 20 to 24 are not repeated. They could not be, as their CREATE TABLE would meet the
    // tables already there.
    EXPECT_EQ(ran, range(25, 37));
    EXPECT_EQ(versions(), QStringList{QStringLiteral("38")});
}

TEST_F(Driver, RunTimeErrorInAStepShowsItsDescription)
{
    makeSite(30);
    // The failing step does not enter itself in ran. Step 30 succeeds before it, which is why the
    // version ends at 31.
    registerUpgradeStep(31, [] {
        TheDatabase->Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"), dbFailOnError);
        return QString();
    });
    // No expected text is given, because the description comes from the database engine; its form
    // is checked below instead.
    dialogs->answer(vbOK);
    EXPECT_FALSE(updateDatabaseVersion(currentDatabasePath));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    const QString text = dialogs->prompts()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error updating current VeltraLink database.  [")));
    // No step tag to name: the text ends with the description.
    EXPECT_TRUE(text.endsWith(QLatin1Char(']'))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" - ["))) << text.toStdString();
    // The text must be longer than the same message with empty brackets, so a description was
    // really filled in.
    EXPECT_GT(text.size(), QStringLiteral("Error updating current VeltraLink database.  []").size());
    EXPECT_EQ(versions(), QStringList{QStringLiteral("31")});
    EXPECT_TRUE(endedWith);
}

TEST_F(Driver, MissingStepEndsInTheFailureReport)
{
    makeSite(36);
    clearUpgradeSteps();
    // With no step registered for 36 the driver makes the tag from the number itself, and the
    // version stays where it was.
    dialogs->answer(vbOK, QStringLiteral("Error updating current VeltraLink database.  [] - [db36]"));
    EXPECT_FALSE(updateDatabaseVersion(currentDatabasePath));
    EXPECT_EQ(versions(), QStringList{QStringLiteral("36")});
}

TEST_F(Driver, DatabaseHeldByAnotherProcessStopsTheUpgrade)
{
    makeSite(20);
    // The other process holds the file during the call, so the failure comes from opening it and
    // no step is reached.
    dbtest::OtherProcess other(sitePath, false);
    dialogs->answer(vbOK);
    EXPECT_FALSE(updateDatabaseVersion(currentDatabasePath));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    const QString text = dialogs->prompts()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error updating current VeltraLink database.  [")));
    // The open failed before any step: the reason closes the text.
    EXPECT_TRUE(text.endsWith(QLatin1Char(']'))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" - ["))) << text.toStdString();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(endedWith);
    // The hold has to end before versions() can open the file for itself.
    other.release();
    EXPECT_EQ(versions(), QStringList{QStringLiteral("20")});
}

TEST_F(Driver, ReadOnlyQuestion)
{
    const QString text =
        QStringLiteral("The database that VeltraLink has tried to open is 'Read Only'.  Do you wish to "
                       "clear this flag and proceed?  \r\n\r\nSelecting 'No' will terminate VeltraLink.");
    // Version 37 leaves a single step to run, so the Yes answer below is easily told from the No
    // answer by ran.
    makeSite(37);
    platform::os::setReadOnly(sitePath, true);
    dialogs->answer(vbNo, text);
    EXPECT_FALSE(updateDatabaseVersion(currentDatabasePath));
    EXPECT_TRUE(endedWith);
    EXPECT_TRUE(ran.empty());
    // No must leave the file exactly as found, with its flag still set.
    EXPECT_TRUE(platform::os::isReadOnly(sitePath));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Opening database - Warning"));
    // The second button, No, is the default, so pressing Enter without reading does not clear the
    // flag.
    EXPECT_EQ(dialogs->prompts()[0].buttons, vbYesNo + vbQuestion + vbDefaultButton2);

    endedWith.reset();
    dialogs->answer(vbYes, text);
    EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
    EXPECT_FALSE(platform::os::isReadOnly(sitePath));
    EXPECT_EQ(ran, std::vector<int>{37});
    EXPECT_FALSE(endedWith);
}

TEST_F(Driver, FailedFirstCompactionEndsTheProgramWithTheDatabaseUnchanged)
{
    makeSite(20);
    // Error 61 is Visual Basic's "Disk full". Raised from the hook, it stops the compaction before
    // the new file takes the old one's place.
    database::beforeCompactedFileReplaces = [](const QString&) { platform::raise(61); };
    dialogs->answer(vbOK,
                    QStringLiteral("The Compaction of the database was not successful as there is not enough "
                                   "space on the disk. The database is unchanged. Veltra Link will now terminate."));
    EXPECT_FALSE(updateDatabaseVersion(currentDatabasePath));
    EXPECT_TRUE(endedWith);
    // The compaction comes before the first step, so its failure leaves no step run, no
    // transaction open and version 20 in the file.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    EXPECT_EQ(versions(), QStringList{QStringLiteral("20")});
}

}  // namespace
