// The upgrade chain run by the start-up driver on a version-0 site database.

#include "db_fixture.h"

#include "database/legacy_structure.h"
#include "database/plu_menu_queries.h"
#include "database/schema_updates.h"
#include "database/upgrade_steps.h"

#include "platform/forms/msgbox.h"

using namespace platform::dao;
using namespace platform::forms;

namespace {

// Lays out what a first start would find: the schema-update database in the program folder and a
// version-0 site with one register and one product, so that the steps have rows to convert. Both
// files are closed before a test runs.
class ChainDriver : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        // The injection point is a global, and -1 makes no step fail. It is reset here and in
        // TearDown so that a test stopped halfway cannot make a later one fail.
        upgradeFailureInjectedAt = -1;
        auto ws = DBEngine().CreateWorkspace(QStringLiteral("fixture"), QStringLiteral("Admin"), QString());
        auto updates = ws->CreateDatabase(programFile(QStringLiteral("dbUpdates.mdb")));
        database::schemaUpdates::createSchemaUpdateDatabase(*updates);
        updates->Close();
        auto site = ws->CreateDatabase(sitePath);
        database::legacy::createLegacyDatabase(*site);
        database::legacy::addRow(
            *site, QStringLiteral("Registers"),
            {{QStringLiteral("regnum"), 12}, {QStringLiteral("regtype"), 1202}, {QStringLiteral("modified"), true}});
        database::legacy::addRow(*site, QStringLiteral("tblPluRetail"),
                                 {{QStringLiteral("Code"), QStringLiteral("123")},
                                  {QStringLiteral("Code14"), QStringLiteral("00000000000123")},
                                  {QStringLiteral("Description"), QStringLiteral("COLA")},
                                  {QStringLiteral("Price1"), 1.5}});
        site->Close();
        ws->Close();
    }
    void TearDown() override
    {
        upgradeFailureInjectedAt = -1;
        SiteDatabase::TearDown();
    }
    // Returns every row of the version table, so comparing with a one-item list also catches a
    // missing or second row.
    QStringList versions()
    {
        return column(sitePath, QStringLiteral("SELECT DatabaseVersionNumber FROM DatabaseVersion"));
    }
};

TEST_F(ChainDriver, StartUpBringsVersionZeroToTheCurrentVersion)
{
    // TearDown clears the registered steps, so each test has to register the chain before it calls
    // the driver.
    registerUpgradeChain();
    EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
    // The handler installed by the base fixture fills endedWith when the program is told to end;
    // empty means the start-up was allowed to go on.
    EXPECT_FALSE(endedWith);
    EXPECT_TRUE(dialogs->prompts().empty());
    EXPECT_FALSE(DatabaseIsOpen);
    // Level 0 shows that no step left its transaction open.
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    EXPECT_EQ(CurrentDatabaseVersion, 38);
    EXPECT_EQ(versions(), QStringList{QStringLiteral("38")});
    // Step 33 found the register and asked the final pass for the menu queries.
    EXPECT_TRUE(recreateMenuQueries);

    // The register moved to the register list, the product kept its values
    // under the renamed columns, the reference rows came from dbUpdates.mdb.
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT RegisterNumber FROM RegisterParameters")),
              QStringList{QStringLiteral("000012")});
    // The register went in as type 1202 and number 12; the upgraded list holds 1200 and the
    // six-digit text 000012.
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT RegType FROM RegisterParameters")),
              QStringList{QStringLiteral("1200")});
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT Description1 FROM tblPluRetail")),
              QStringList{QStringLiteral("COLA")});
    // PluString carries the fourteen-digit Code14 value, not the short Code 123.
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT PluString FROM tblPluRetail")),
              QStringList{QStringLiteral("00000000000123")});
    EXPECT_EQ(rowCount(sitePath, QStringLiteral("FDS820")), 9);
    EXPECT_EQ(rowCount(sitePath, QStringLiteral("KeyColours3900")), 16);
    // Selecting through the query proves that it runs against the upgraded tables, not merely that
    // it exists.
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT Description FROM qryMenuPlus WHERE IsMenu = 0")),
              QStringList{QStringLiteral("COLA")});
    auto db = openFile(sitePath);
    EXPECT_TRUE(findTbl(*db, QStringLiteral("LocationMaster")));
    EXPECT_FALSE(findTbl(*db, QStringLiteral("Registers")));
    EXPECT_FALSE(findTbl(*db, QStringLiteral("Defaults")));
    EXPECT_TRUE(
        findField(db->TableDefs()(QStringLiteral("tblTcpConfig")), QStringLiteral("GamingDisallowPartVisaTend")));
    db->Close();
}

TEST_F(ChainDriver, FailingStepIsRolledBackAndTheNextStartGoesOn)
{
    registerUpgradeChain();
    // The step that starts from version 20 fails and is rolled back. The steps before it are
    // already committed, so the file stays at 20 and does not return to 0.
    upgradeFailureInjectedAt = 20;
    // The answer is queued beforehand because the message box comes up inside the driver call.
    dialogs->answer(vbOK, QStringLiteral("Error updating current VeltraLink database.  [Injected failure]"));
    EXPECT_FALSE(updateDatabaseVersion(currentDatabasePath));
    EXPECT_EQ(endedWith, 1);
    EXPECT_EQ(versions(), QStringList{QStringLiteral("20")});
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);

    upgradeFailureInjectedAt = -1;
    // The 1 from the failed run would otherwise still be there and spoil the check after the
    // second start.
    endedWith.reset();
    EXPECT_TRUE(updateDatabaseVersion(currentDatabasePath));
    EXPECT_FALSE(endedWith);
    EXPECT_EQ(versions(), QStringList{QStringLiteral("38")});
}

}  // namespace
