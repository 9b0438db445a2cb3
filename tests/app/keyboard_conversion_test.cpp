// Tools > "Convert Touch Screen Keyboard to Gaming" from the main window: the
// registers with a standard touch-screen keyboard offered in the selection
// window, each chosen one converted, its result line and its modified mark.

#include "command_fixture.h"

#include "database/database_access.h"
#include "app/frm_reg_select.h"
#include "comms_runs/run_globals.h"
#include "database/site_schema.h"
#include "link/forms/frm_comms_results.h"

#include <gtest/gtest.h>

namespace {

using cmdtest::failed;
using cmdtest::Line;
using cmdtest::ok;
using platform::dao::Parameters;

// Clicks the conversion command in the main window over register rows written straight to the
// database, then checks the result lines, the key attribute counts and the modified marks. SetUp
// points the schema update path at a small database whose two rows are the keys a conversion adds,
// and TearDown puts the former path back. A test inserts its keyboards and arranges the answer to
// the selection window first, because the click runs the whole command.
class KeyboardConversionCommand : public cmdtest::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // The setter returns the path it replaces, which is kept for TearDown.
        saved = setSchemaUpdateDatabasePath(dataFile(QStringLiteral("updates.mdb")));
        auto u = mainWorkspace->CreateDatabase(dataFile(QStringLiteral("updates.mdb")));
        u->Execute(QStringLiteral("CREATE TABLE GamingNewAttrs (AttributeIndex LONG, Attribute INTEGER, "
                                  "KeyName TEXT, V0_1 YESNO)"));
        u->Execute(QStringLiteral("INSERT INTO GamingNewAttrs VALUES (285, 1, 'GAMING A', True)"));
        u->Execute(QStringLiteral("INSERT INTO GamingNewAttrs VALUES (286, 2, 'GAMING B', True)"));
        u->Close();
    }
    void TearDown() override
    {
        // Without this, later tests in the same process would look for the updates in this test's
        // folder.
        setSchemaUpdateDatabasePath(saved);
        CommandFixture::TearDown();
    }
    // A register row of the type with a keyboard of n key attributes.
    void keyboard(const char* number, int16_t type, int n)
    {
        // The mark starts as No, so a Yes found later was set by the command.
        exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterModified) "
                            "VALUES (?, ?, 'Till', No)"),
             Parameters{QString::fromLatin1(number), type});
        // One transaction holds all the key rows, several hundred of them, instead of a commit for
        // each.
        mainWorkspace->BeginTrans();
        // Indexes run from 0 to n - 1, so 569 keys end at index 568.
        for (int i = 0; i < n; ++i)
            exec(QStringLiteral("INSERT INTO KeyAttribute3900 (RegisterNumber, RegType, AttributeIndex, Attribute, "
                                "Keyname) VALUES (?, ?, ?, 0, 'K')"),
                 Parameters{QString::fromLatin1(number), type, i});
        mainWorkspace->CommitTrans();
    }
    int attributes(const char* number)
    {
        return count(QStringLiteral("KeyAttribute3900 WHERE RegisterNumber = ?"),
                     Parameters{QString::fromLatin1(number)});
    }
    bool modified(const char* number)
    {
        // A register that does not exist counts as not modified.
        return count(QStringLiteral("RegisterParameters WHERE RegisterNumber = ? AND "
                                    "RegisterModified = Yes"),
                     Parameters{QString::fromLatin1(number)}) == 1;
    }

    QString saved;
};

TEST_F(KeyboardConversionCommand, TheChosenStandardKeyboardsAreConverted)
{
    // A standard keyboard has 569 attributes here; the two reference rows bring it to 571, the
    // size of the gaming one below.
    keyboard("000021", 3900, 569);
    keyboard("000022", 3900, 569);
    keyboard("000023", 3900, 571);  // already gaming: not offered
    keyboard("000024", 3901, 569);  // not a convertible type: not offered
    // Stays at -1 if the window never opens, which differs from a window with no registers.
    int offered = -1;
    modals->onModal(QStringLiteral("frmRegSelect"), [&offered](platform::forms::Form& form) {
        auto& f = static_cast<frmRegSelect&>(form);
        // The grid's first row is its heading: three rows mean two registers offered.
        offered = f.vsFgRegisters->Rows() - 1;
        EXPECT_EQ(f.vsFgRegisters->TextMatrix(1, 3), QStringLiteral("Standard"));
        f.btnSelectAll->click();
        f.btCommand->click();
    });
    main().menu(QStringLiteral("mnuConvertkeyboardToGaming"))->Click();
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(lines(), (std::vector<Line>{ok(QStringLiteral("000021"), "Convert KM-3900 Keyboard",
                                             "To Gaming, 2 keys added"),
                                          ok(QStringLiteral("000022"), "Convert KM-3900 Keyboard",
                                             "To Gaming, 2 keys added"),
                                          own("", "Finished")}));
    EXPECT_EQ(attributes("000021"), 571);
    EXPECT_EQ(attributes("000022"), 571);
    // Still 571, not 573: the gaming keyboard was not given the keys twice.
    EXPECT_EQ(attributes("000023"), 571);
    EXPECT_TRUE(modified("000021"));
    EXPECT_TRUE(modified("000022"));
    EXPECT_FALSE(modified("000023"));
    EXPECT_FALSE(keyboardConversionMode);
}

TEST_F(KeyboardConversionCommand, ARefusedConversionLeavesTheRegisterUnmarked)
{
    // The shipped reference table has no rows: a standard keyboard is refused.
    auto u = mainWorkspace->OpenDatabase(dataFile(QStringLiteral("updates.mdb")));
    // Only the rows go and the table stays, so the refusal comes from having no keys to add.
    u->Execute(QStringLiteral("DELETE FROM GamingNewAttrs"));
    u->Close();
    keyboard("000021", 3900, 569);
    choose();
    main().menu(QStringLiteral("mnuConvertkeyboardToGaming"))->Click();
    // A refused register gets its own line, and the run still ends with the closing one.
    EXPECT_EQ(lines(), (std::vector<Line>{failed(QStringLiteral("000021"), "Convert KM-3900 Keyboard", "Bad Upgrade"),
                                          own("", "Finished")}));
    // The count is unchanged, so a refusal leaves no partly converted keyboard.
    EXPECT_EQ(attributes("000021"), 569);
    EXPECT_FALSE(modified("000021"));
}

}  // namespace
