// The modem setup window from the main window's "Modem Conf&ig": its states,
// adding, changing and deleting setups, what is stored, the name checks, and
// Program Modem against the emulated modem on port 7.

#include "editor_fixture.h"

#include "app/frm_main.h"
#include "common/comms_setup.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "modem/fr_modem_config.h"
#include "modem/modem.h"
#include "modem_port.h"
#include "modemsim.h"
#include "storage_faults.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace platform::forms;
using platform::dao::Parameters;

// Each test runs its checks in a callback passed to open(), because the window is modal and the
// call returns once it has closed. The fixture also resets the state shared with the rest of the
// program (port 7, modem timings, CommsParams), so that one test's run does not leak into the
// next.
class ModemConfig : public EditorFixture<frModemConfig> {
protected:
    ModemConfig() : EditorFixture(QStringLiteral("frModemConfig"), &frmMain::cmdModemConfig) {}
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Counts beeps instead of sounding them, so a test can tell how many keystrokes were
        // refused. The handler captures this fixture object.
        platform::os::setBeepHandler([this] { ++beeps; });
        // Short waits keep the modem tests fast. The reply wait stays far longer than the others
        // because the emulated modem needs time to answer. TearDown puts the defaults back.
        ModemTiming& t = modemTiming();
        t.reply = 0.5;
        t.settle = t.unanswered = t.afterHangup = t.lineDrop = t.reopen = 0.01;
        t.escapeGuard = 0.06;
    }
    void TearDown() override
    {
        // The port is closed before the emulated modem behind it is destroyed, and port 7 loses
        // its device after that. Both come before the base TearDown, while the main window's
        // MSComm1 can still be reached.
        if (frmMain::instance().MSComm1->PortOpen())
            frmMain::instance().MSComm1->setPortOpen(false);
        modem_.reset();
        platform::comm::setPortDevice(7, QString());
        modemTiming() = ModemTiming{};
        CommsParams = CommsParams_t{};
        EditorFixture::TearDown();
    }

    // Opens the window through the main window's button; action drives it. A
    // window the action leaves browsing is closed with Cancel.
    void open(const std::function<void(frModemConfig&)>& action)
    {
        // The action is captured by value, so the callback does not depend on the caller's
        // reference.
        openWindow([action](frModemConfig& f) {
            action(f);
            // loaded() is tested first because an action may already have closed the window, and f
            // must not be touched then. In an edit state Cancel would just return to browsing, so
            // the click is limited to EditState 0.
            if (frModemConfig::loaded() && EditState == 0)
                f.btCancel->click();
        });
    }
    // Sends real mouse events, so the focus moves as it does for a user. The name check on leaving
    // the name box depends on that; QWidget buttons' own click() would not move the focus.
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // A stored setup: preamble 2 waited for, "&K3" and "S0=1", postamble 2 at profile 4, port 2, 9600, Even, 8, 2.
    void addSetup(const QString& name)
    {
        // Port, baud rate, data bits and stop bits are stored as zero-based list positions, while
        // parity is stored as its text. Port 1 therefore shows as "2", baud rate 4 as "9600", data
        // bits 1 as "8" and stop bits 1 as "2".
        exec(QStringLiteral("INSERT INTO ModemConfig (ModemConfigName, ModemConfigPreamble, ModemConfigPreambleWait, "
                            "ModemConfigString1, ModemConfigString2, ModemConfigString3, ModemConfigStringWait1, "
                            "ModemConfigStringWait2, ModemConfigStringWait3, ModemConfigPostamble, "
                            "ModemConfigPostambleWait, ModemConfigPostambleProfileNum, ModemConfigPort, "
                            "ModemConfigBaudRate, ModemConfigParity, ModemConfigDataBits, ModemConfigStopBits) "
                            "VALUES (?, 2, Yes, '&K3', 'S0=1', '', Yes, No, Yes, 2, No, 4, 1, 4, 'Even', 1, 1)"),
             Parameters{name});
    }
    // Reads one row as a list of values in the order of the columns. The column list is pasted
    // into the SQL while the name is bound as a parameter. An empty result means there is no such
    // row; a row with a Null column still gives one element.
    QVariantList stored(const QString& name, const QString& columns)
    {
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT %1 FROM ModemConfig WHERE ModemConfigName = ?").arg(columns),
            platform::dao::dbOpenSnapshot, Parameters{name});
        QVariantList out;
        if (!rs->EOF_())
            for (int i = 0; i < rs->Fields().Count(); ++i)
                out << rs->Fields(i).Value();
        rs->Close();
        return out;
    }
    int setups() { return count(QStringLiteral("ModemConfig")); }
    // The five line settings and the profile as the lists show them.
    static QStringList lineSettings(frModemConfig& f)
    {
        return {f.cboPortNumber->Text(),    f.cboModemBaudRate->Text(), f.cboModemParity->Text(),
                f.cboModemDataBits->Text(), f.cboModemStopBits->Text(), f.cboProfileNumber->Text()};
    }
    // Creates the emulated modem on first use, so a test decides when port 7 gets a device. After
    // modem_.reset() the next call makes a new one with an empty command log.
    modemsim::PtyModem& modem()
    {
        if (!modem_)
            modem_ = testsupport::modemOnPort(7);
        return *modem_;
    }

    int beeps = 0;
    // Null until modem() is called. Tests also reset it to start over with a new modem.
    std::unique_ptr<modemsim::PtyModem> modem_;
};

// What the window shows of its state.
struct Seen {
    // The tests fill this struct by position, so the field order is part of every expected value.
    // Swapping two of the bools would still compile and silently change what the tables mean.
    int editState;
    bool listShown, listEnabled, nameShown, fieldsEnabled;
    QString add, change, cancel;
    bool addEnabled, changeEnabled, deleteEnabled, commandEnabled;
    // A field added to the struct must go into both ties, or a difference in it passes unnoticed.
    bool operator==(const Seen& o) const
    {
        return std::tie(editState, listShown, listEnabled, nameShown, fieldsEnabled, add, change, cancel, addEnabled,
                        changeEnabled, deleteEnabled, commandEnabled) ==
            std::tie(o.editState, o.listShown, o.listEnabled, o.nameShown, o.fieldsEnabled, o.add, o.change, o.cancel,
                     o.addEnabled, o.changeEnabled, o.deleteEnabled, o.commandEnabled);
    }
};
// GoogleTest finds this by argument lookup and uses it in failure messages. Bools print as 1 or 0
// and the two list flags stand side by side, so "list 10" is a list that is shown but disabled.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{state " << s.editState << ", list " << s.listShown << s.listEnabled << ", name " << s.nameShown
        << ", fields " << s.fieldsEnabled << ", " << s.add.toStdString() << " " << s.addEnabled << ", "
        << s.change.toStdString() << " " << s.changeEnabled << ", delete " << s.deleteEnabled << ", "
        << s.cancel.toStdString() << ", command " << s.commandEnabled << "}";
}
Seen seen(frModemConfig& f)
{
    // Samples one control from each group of the form. One disabled sample is enough to make the
    // flag false, so false does not prove that the whole form is disabled, only that it is not
    // fully enabled.
    const bool fields = f.cboPortNumber->isEnabled() && f.txtString(1).isEnabled() && f.optPreamble(2).isEnabled() &&
        f.chkWaitPostamble->isEnabled() && f.cboProfileNumber->isEnabled();
    // isVisible() is also false when a parent is hidden, so this is meaningful only while the
    // window is open.
    return {int(EditState),
            f.cboModemConfigName->isVisible(),
            f.cboModemConfigName->isEnabled(),
            f.txtModemConfigName->isVisible(),
            fields,
            f.btAddSetup->Caption(),
            f.btChangeDetails->Caption(),
            f.btCancel->Caption(),
            f.btAddSetup->isEnabled(),
            f.btChangeDetails->isEnabled(),
            f.btDeleteSetup->isEnabled(),
            f.btCommand->isEnabled()};
}

const QString kAdd = QStringLiteral("Add New Setup"), kChange = QStringLiteral("Change Details");

TEST_F(ModemConfig, TheStatesOfTheWindow)
{
    // An empty enter means the window is checked just as it opened. stored says whether a setup
    // named "Office" exists beforehand.
    struct Case {
        const char* name;
        bool stored;
        std::function<void(frModemConfig&)> enter;
        Seen expected;
    };
    // The order matters: entries 0 and 2 are the two browsing states and are used again below as
    // what Cancel must return to. The two adding rows differ in one flag, the enabled state of the
    // hidden list, which follows whether a setup is stored.
    const Case cases[] = {
        {"empty", false, {}, {0, true, false, false, false, kAdd, kChange, "Cancel", true, false, false, false}},
        {"adding, none stored", false, [](frModemConfig& f) { click(f.btAddSetup); },
         {2, false, false, true, true, "Save New Setup", kChange, "Cancel Add", true, false, false, false}},
        {"browsing", true, {}, {0, true, true, false, false, kAdd, kChange, "Cancel", true, true, true, true}},
        {"adding", true, [](frModemConfig& f) { click(f.btAddSetup); },
         {2, false, true, true, true, "Save New Setup", kChange, "Cancel Add", true, false, false, false}},
        {"changing", true, [](frModemConfig& f) { click(f.btChangeDetails); },
         {1, true, false, false, true, kAdd, "Save Details", "Cancel Change", false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts by clearing what the one before stored.
        exec(QStringLiteral("DELETE FROM ModemConfig"));
        if (c.stored)
            addSetup(QStringLiteral("Office"));
        // Capturing by reference is fine here because open() does not return until the window is
        // done.
        open([&](frModemConfig& f) {
            if (c.enter)
                c.enter(f);
            EXPECT_EQ(seen(f), c.expected);
            if (EditState == 0)
                return;
            // Cancel goes back to browsing as the window was before.
            f.btCancel->click();
            EXPECT_EQ(seen(f), c.stored ? cases[2].expected : cases[0].expected);
        });
        // The window must be gone before the next case opens it again. One left in an edit state
        // would show up here, since open() closes it only while browsing.
        EXPECT_FALSE(frModemConfig::loaded());
    }
}

TEST_F(ModemConfig, AnEmptyTableShowsTheLoadDefaults)
{
    open([&](frModemConfig& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Modem Setup Utility"));
        EXPECT_EQ(f.cboModemConfigName->ListCount(), 0);
        // These are the values set when the window loads, in the order port, baud rate, parity,
        // data bits, stop bits, profile.
        EXPECT_EQ(lineSettings(f), (QStringList{"1", "19200", "Odd", "7", "1", "0"}));
        EXPECT_EQ(f.cboProfileNumber->ListCount(), 10);
        EXPECT_EQ(f.cboPortNumber->ListCount(), 16);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(f.txtString(i).Text().isEmpty());
            EXPECT_EQ(f.chkWaitString(i).Value(), vbChecked);
        }
        EXPECT_TRUE(f.optPreamble(0).Value());
        EXPECT_TRUE(f.optPostamble(0).Value());
        EXPECT_EQ(f.chkWaitPreamble->Value(), vbChecked);
        EXPECT_EQ(f.chkWaitPostamble->Value(), vbChecked);
        EXPECT_EQ(f.chkWaitString(1).toolTip(), QStringLiteral("Wait for an OK response from sending String 1 "));
        // Qt takes a single ampersand as a shortcut marker, so the doubled one is what makes the
        // label read "&F." on screen.
        EXPECT_EQ(f.optPreamble(3).text(), QStringLiteral("Netcomm Factory Reset (&&F.)"));
        EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Program Modem"));
        EXPECT_EQ(f.defaultButton(), f.btCommand);
        EXPECT_EQ(f.cancelButton(), f.btCancel);
    });
}

TEST_F(ModemConfig, TheEditMenuOpensItToo)
{
    bool shown = false;
    // The handler has to be registered before the menu click, because the click does not return
    // until the modal window closes, and it is this handler that closes it.
    modals->onModal(QStringLiteral("frModemConfig"), [&](Form& form) {
        shown = true;
        static_cast<frModemConfig&>(form).btCancel->click();
    });
    frmMain::instance().menu(QStringLiteral("mnuEditModems"))->Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(mousePointer(), vbDefault);
}

TEST_F(ModemConfig, AddingTheFirstSetupStoresListPositions)
{
    open([&](frModemConfig& f) {
        click(f.btAddSetup);
        // Pressing Add must put the cursor in the name box. A failed ASSERT here leaves just this
        // callback, not the whole test.
        ASSERT_EQ(QApplication::focusWidget(), f.txtModemConfigName);
        // Eight keys are typed. The single and the double quote are dropped with a beep each,
        // which leaves the six letters of "Office" and two beeps.
        QTest::keyClicks(f.txtModemConfigName, QStringLiteral("Off'i\"ce"));
        EXPECT_EQ(f.txtModemConfigName->Text(), QStringLiteral("Office"));
        EXPECT_EQ(beeps, 2);
        f.cboPortNumber->setListIndex(2);       // "3"
        f.cboModemBaudRate->setListIndex(4);    // "9600"
        f.cboModemParity->setListIndex(2);      // "None"
        f.cboModemDataBits->setListIndex(1);    // "8"
        f.optPreamble(3).setValue(true);
        // The spaces and the lower case are deliberate input: the text must reach the table
        // exactly as typed, with no trimming.
        f.txtString(2).setText(QStringLiteral(" at&k3 "));
        f.chkWaitString(2).setValue(vbUnchecked);
        f.optPostamble(2).setValue(true);
        f.cboProfileNumber->setListIndex(3);
        click(f.btAddSetup);  // Save New Setup
        EXPECT_EQ(seen(f), (Seen{0, true, true, false, false, kAdd, kChange, "Cancel", true, true, true, true}));
        EXPECT_EQ(f.cboModemConfigName->Text(), QStringLiteral("Office"));
    });
    // Port "3" is stored as 2, "9600" as 4 and data bits "8" as 1. Stop bits were not touched, so
    // they keep the load default "1", which is position 0.
    EXPECT_EQ(stored(QStringLiteral("Office"),
                     QStringLiteral("ModemConfigPort, ModemConfigBaudRate, ModemConfigDataBits, ModemConfigStopBits, "
                                    "ModemConfigParity, ModemConfigPreamble, ModemConfigString2, "
                                    "ModemConfigStringWait2, ModemConfigPostamble, ModemConfigPostambleProfileNum")),
              (QVariantList{2, 4, 1, 0, "None", 3, " at&k3 ", false, 2, 3}));
}

TEST_F(ModemConfig, ANewSetupStartsWithTheLineSettingsShownAndIsShownWhenSaved)
{
    addSetup(QStringLiteral("Shop"));
    open([&](frModemConfig& f) {
        // With one setup stored, the window opens showing it. These values come from addSetup().
        EXPECT_EQ(lineSettings(f), (QStringList{"2", "9600", "Even", "8", "2", "4"}));
        click(f.btAddSetup);
        // The line settings stay, the rest is blank with every box ticked.
        EXPECT_EQ(lineSettings(f), (QStringList{"2", "9600", "Even", "8", "2", "0"}));
        EXPECT_TRUE(f.txtString(1).Text().isEmpty());
        // "Shop" is stored with this wait switched off, so a tick here shows that the boxes are
        // reset instead of carried over.
        EXPECT_EQ(f.chkWaitString(2).Value(), vbChecked);
        QTest::keyClicks(f.txtModemConfigName, QStringLiteral("Yard"));
        click(f.btAddSetup);
        // The new setup, though "Shop" comes first by name.
        EXPECT_EQ(f.cboModemConfigName->Text(), QStringLiteral("Yard"));
        EXPECT_EQ(f.cboModemConfigName->ListCount(), 2);
    });
    // Port position 1 ("2") and "Even" were not entered for the new setup; they are the values
    // left on screen from "Shop".
    EXPECT_EQ(stored(QStringLiteral("Yard"), QStringLiteral("ModemConfigPort, ModemConfigParity")),
              (QVariantList{1, "Even"}));
}

TEST_F(ModemConfig, NamesThatAreRefused)
{
    addSetup(QStringLiteral("Office"));
    open([&](frModemConfig& f) {
        // The answers below are queued before the click that raises the box, because the box is
        // modal and the click returns after it has been answered.
        click(f.btAddSetup);
        // Blank: refused, the focus stays, nothing saved.
        dialogs->answer(vbOK, QStringLiteral("Modem Configuration Name cannot be left blank. Select it and click "
                                             "Change Details to change the Name."));
        click(f.btAddSetup);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Add New Setup"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
        EXPECT_EQ(QApplication::focusWidget(), f.txtModemConfigName);
        EXPECT_EQ(f.btAddSetup->Caption(), QStringLiteral("Save New Setup"));
        // Another case of a stored name is the same name.
        QTest::keyClicks(f.txtModemConfigName, QStringLiteral("OFFICE"));
        dialogs->answer(vbOK, QStringLiteral("Modem Configuration OFFICE is already defined. Select it and click "
                                             "Change Details to change the Name."));
        // Here nothing is saved: moving the focus out of the name box is enough to run the check,
        // and a refusal brings the focus back.
        click(&f.txtString(1));
        EXPECT_EQ(QApplication::focusWidget(), f.txtModemConfigName);
        // Esc abandons the add without asking about the name.
        f.txtModemConfigName->setText(QString());
        // Esc triggers the window's cancel button. The name is blank at this point and no answer
        // is queued, so the name check must not run on this path.
        QTest::keyClick(f.txtModemConfigName, Qt::Key_Escape);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.cboModemConfigName->Text(), QStringLiteral("Office"));
    });
    EXPECT_EQ(setups(), 1);
}

TEST_F(ModemConfig, BadStoredValuesShowTheFirstEntries)
{
    // The positions lie outside their lists: port 16 is one past the last of 16 entries (0 to 15),
    // profile 12 is past the ten profiles, stop bits 2 has no entry and data bits are -1. The baud
    // rate is Null and the wait columns are left out.
    exec(QStringLiteral("INSERT INTO ModemConfig (ModemConfigName, ModemConfigPreamble, ModemConfigPostamble, "
                        "ModemConfigPostambleProfileNum, ModemConfigPort, ModemConfigBaudRate, ModemConfigParity, "
                        "ModemConfigDataBits, ModemConfigStopBits) VALUES ('Odd one', 7, 5, 12, 16, NULL, 'Mark', "
                        "-1, 2)"));
    open([&](frModemConfig& f) {
        // The parity names no entry: the list keeps the load's "Odd".
        EXPECT_EQ(lineSettings(f), (QStringList{"1", "115200", "Odd", "7", "1", "0"}));
        EXPECT_TRUE(f.optPreamble(0).Value());
        EXPECT_TRUE(f.optPostamble(0).Value());
        EXPECT_EQ(f.chkWaitPreamble->Value(), vbUnchecked);  // Null
        EXPECT_TRUE(f.txtString(3).Text().isEmpty());
    });
}

TEST_F(ModemConfig, SavingAChangeShowsTheFirstSetupAndDeletingTheLastEmptiesTheWindow)
{
    addSetup(QStringLiteral("Annex"));
    addSetup(QStringLiteral("Shop"));
    open([&](frModemConfig& f) {
        // The list is sorted by name, so position 1 is "Shop".
        f.cboModemConfigName->setListIndex(1);
        click(f.btChangeDetails);
        f.txtString(3).setText(QStringLiteral("X4"));
        click(f.btChangeDetails);  // Save Details
        // Unlike saving a new setup, saving a change goes back to the first name in the list and
        // not to the setup just edited.
        EXPECT_EQ(f.cboModemConfigName->Text(), QStringLiteral("Annex"));
        // Cancel Change reloads the stored values of the same setup.
        f.cboModemConfigName->setListIndex(1);
        click(f.btChangeDetails);
        f.txtString(3).setText(QStringLiteral("lost"));
        click(f.btCancel);
        EXPECT_EQ(f.cboModemConfigName->Text(), QStringLiteral("Shop"));
        EXPECT_EQ(f.txtString(3).Text(), QStringLiteral("X4"));

        // Delete asks twice; Cancel at either keeps the setup.
        dialogs->answer(vbCancel, QStringLiteral("Confirm Delete of Configuration Shop."));
        click(f.btDeleteSetup);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Delete Register"));
        // This time the first box is accepted and the second refused, so both exits from the
        // delete are covered before the row count is checked.
        dialogs->answer(vbOK, QStringLiteral("Confirm Delete of Configuration Shop."));
        dialogs->answer(vbCancel, QStringLiteral("Modem Configuration Shop has data. Are you sure you want to delete it?"));
        click(f.btDeleteSetup);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Delete Modem Config"));
        EXPECT_EQ(setups(), 2);
        for (const char* name : {"Shop", "Annex"}) {
            // Looked up by name because deleting a setup moves the positions of those after it.
            f.cboModemConfigName->setListIndex(f.cboModemConfigName->findText(QString::fromLatin1(name)));
            dialogs->answer(vbOK);
            dialogs->answer(vbOK);
            click(f.btDeleteSetup);
        }
        // The same state as the "empty" case above: deleting the last setup must leave the window
        // as if it had opened on an empty table.
        EXPECT_EQ(seen(f), (Seen{0, true, false, false, false, kAdd, kChange, "Cancel", true, false, false, false}));
        EXPECT_EQ(lineSettings(f), (QStringList{"1", "19200", "Odd", "7", "1", "0"}));
    });
    EXPECT_EQ(stored(QStringLiteral("Shop"), QStringLiteral("ModemConfigString3")), QVariantList{});
    EXPECT_EQ(setups(), 0);
}

TEST_F(ModemConfig, SavingASetupThatIsGoneSaysSoAndKeepsTheEdit)
{
    // What another program or a second window did to the setup being changed.
    struct Case {
        // An empty renamedRow means no row is left. For the rename it holds the empty String 3
        // from addSetup(), which shows that the typed "kept" was not written to the renamed row.
        const char* name;
        const char* statement;
        QVariantList renamedRow;  // ModemConfigString3 of "Elsewhere" afterwards
    } cases[] = {
        {"deleted", "DELETE FROM ModemConfig WHERE ModemConfigName = 'Shop'", {}},
        {"renamed", "UPDATE ModemConfig SET ModemConfigName = 'Elsewhere' WHERE ModemConfigName = 'Shop'", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM ModemConfig"));
        addSetup(QStringLiteral("Shop"));
        open([&](frModemConfig& f) {
            click(f.btChangeDetails);
            f.txtString(3).setText(QStringLiteral("kept"));
            // Runs between starting the change and saving it, so the window still holds a name
            // that the table no longer has.
            exec(QString::fromLatin1(c.statement));
            dialogs->answer(vbOK, QStringLiteral("Modem Configuration Shop no longer exists"));
            // Comparing with the count from before the click shows that exactly one box came up,
            // with no second error after it.
            const size_t asked = dialogs->prompts().size();
            click(f.btChangeDetails);  // Save Details
            ASSERT_EQ(dialogs->prompts().size(), asked + 1);
            EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Save Details"));
            EXPECT_EQ(dialogs->prompts().back().buttons, vbOKOnly + vbExclamation);
            // Still changing, with what was typed.
            EXPECT_EQ(EditState, 1);
            EXPECT_EQ(f.btChangeDetails->Caption(), QStringLiteral("Save Details"));
            EXPECT_EQ(f.txtString(3).Text(), QStringLiteral("kept"));
            click(f.btCancel);  // Cancel Change
            EXPECT_EQ(EditState, 0);
            // The setup shown has no row: nothing acts on it but Add.
            EXPECT_TRUE(f.btAddSetup->isEnabled());
            EXPECT_FALSE(f.btChangeDetails->isEnabled());
            EXPECT_FALSE(f.btDeleteSetup->isEnabled());
            EXPECT_FALSE(f.btCommand->isEnabled());
        });
        EXPECT_EQ(stored(QStringLiteral("Elsewhere"), QStringLiteral("ModemConfigString3")), c.renamedRow);
        EXPECT_EQ(setups(), c.renamedRow.isEmpty() ? 0 : 1);
    }
}

TEST_F(ModemConfig, TheWindowHoldsNoReadBetweenTheDealersActions)
{
    addSetup(QStringLiteral("Annex"));
    addSetup(QStringLiteral("Shop"));
    open([&](frModemConfig& f) {
        // Opened, a setup chosen, a change cancelled: another program writes at once.
        EXPECT_EQ(testsupport::otherProgramCannotWrite(currentDatabasePath).toStdString(), "");
        // Choosing a setup makes the window read its row. The next check confirms that the data
        // arrived, so the read has really taken place before the lock is tested.
        f.cboModemConfigName->setListIndex(1);
        EXPECT_EQ(f.txtString(1).Text(), QStringLiteral("&K3"));
        EXPECT_EQ(testsupport::otherProgramCannotWrite(currentDatabasePath).toStdString(), "");
        click(f.btChangeDetails);
        click(f.btCancel);
        EXPECT_EQ(testsupport::otherProgramCannotWrite(currentDatabasePath).toStdString(), "");
    });
}

TEST_F(ModemConfig, ClosingWhileChangingAsksAboutThePendingEdits)
{
    addSetup(QStringLiteral("Shop"));
    open([&](frModemConfig& f) {
        click(f.btChangeDetails);
        f.txtString(1).setText(QStringLiteral("changed"));
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        // The same close is tried twice. After No the window must stay loaded with the edit
        // intact; after Yes it goes, and open() then skips its own Cancel.
        f.close();
        EXPECT_TRUE(frModemConfig::loaded());
        EXPECT_EQ(dialogs->prompts().back().buttons, vbYesNo + vbQuestion + vbDefaultButton2);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Modem Setup Utility"));
        dialogs->answer(vbYes, QStringLiteral("You have pending edits."));
        f.close();
        EXPECT_FALSE(frModemConfig::loaded());
    });
    EXPECT_EQ(stored(QStringLiteral("Shop"), QStringLiteral("ModemConfigString1")), QVariantList{"&K3"});
}

// ---- Program Modem ---------------------------------------------------------------

class ProgramModem : public ModemConfig {
protected:
    // A setup on port 7 at 9600,N,8,1: preamble "&F.", String 1 "at&k3",
    // String 2 "&k4", postamble as profile 3, every box ticked.
    void setUpOnPort7()
    {
        // Position 6 is port "7", the one the emulated modem sits on, and position 4 is "9600".
        // String 3 is empty, so a full run has four stages: preamble, two strings and postamble.
        exec(QStringLiteral("INSERT INTO ModemConfig (ModemConfigName, ModemConfigPreamble, ModemConfigPreambleWait, "
                            "ModemConfigString1, ModemConfigString2, ModemConfigString3, ModemConfigStringWait1, "
                            "ModemConfigStringWait2, ModemConfigStringWait3, ModemConfigPostamble, "
                            "ModemConfigPostambleWait, ModemConfigPostambleProfileNum, ModemConfigPort, "
                            "ModemConfigBaudRate, ModemConfigParity, ModemConfigDataBits, ModemConfigStopBits) "
                            "VALUES ('Netcomm', 3, Yes, 'at&k3', '&k4', '', Yes, Yes, Yes, 2, Yes, 3, 6, 4, 'None', "
                            "1, 0)"));
    }
};

TEST_F(ProgramModem, SendsEveryStageTwiceAndSummarisesThem)
{
    setUpOnPort7();
    modem();
    bool blocked = false;
    open([&](frModemConfig& f) {
        // The window is the context object, so Qt drops the connection when the window goes, while
        // the modem lives on until TearDown.
        QObject::connect(&modem(), &modemsim::PtyModem::commandReceived, &f, [&](const QByteArray&) {
            if (blocked)
                return;
            // Set before the click below, so that a further command arriving during these checks
            // does not run them again.
            blocked = true;
            // A second press and a close do nothing while it works.
            EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Working . . ."));
            // If this press started a second run, the command list checked at the end would hold
            // more than eight entries.
            f.btCommand->click();
            f.close();
            EXPECT_TRUE(frModemConfig::loaded());
            EXPECT_FALSE(f.btCancel->isEnabled());
            EXPECT_FALSE(f.cboModemConfigName->isEnabled());
        });
        // Each stage is listed once although it is sent twice. "AT" is put in front of the stored
        // text as it is, so "at&k3" becomes "ATat&k3", and the empty String 3 gives no line.
        dialogs->answer(vbOK, QStringLiteral("The selected setup has been \r\nsuccessfuly sent to the modem \r\n"
                                             "connected to Com7.\r\n\r\nThe following AT commands\r\nwere sent;\r\n\r\n"
                                             "AT&F.\r\nATat&k3\r\nAT&k4\r\nAT&W3\r\n"));
        click(f.btCommand);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Program Result"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbInformation);
        EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Program Modem"));
        EXPECT_TRUE(f.btDeleteSetup->isEnabled());
        EXPECT_TRUE(f.lblModemStatus->Caption().isEmpty());
    });
    EXPECT_TRUE(blocked);
    // Four stages sent twice each make eight commands. The modem reports them in upper case, and
    // the "AT&F." reset without a closing carriage return.
    EXPECT_EQ(modem().commands(), (QList<QByteArray>{"AT&F.", "AT&F.", "ATAT&K3\r", "ATAT&K3\r", "AT&K4\r", "AT&K4\r",
                                                     "AT&W3\r", "AT&W3\r"}));
    EXPECT_FALSE(frmMain::instance().MSComm1->PortOpen());
    // The run leaves the chosen line settings in the shared parameters, turned from list entries
    // into values: "None" has become "N".
    EXPECT_EQ(CommsParams.comPort, 7);
    EXPECT_EQ(CommsParams.baudRate, 9600);
    EXPECT_EQ(CommsParams.parity, QStringLiteral("N"));
    EXPECT_EQ(CommsParams.dataBits, 8);
    EXPECT_EQ(CommsParams.stopBits, 1);
}

TEST_F(ProgramModem, AFailedStageEndsTheRunWithItsBox)
{
    struct Case {
        const char* name;
        std::function<void(modemsim::PtyModem&)> modem;
        const char* text;
        const char* title;
        QList<QByteArray> heard;  // the stages before the failing one stay sent
    };
    // A stage is sent a second time only after its first reply is good. With an error at "AT&K4"
    // the modem has heard both rounds of the first two stages and one of the third, five commands
    // in all.
    const Case cases[] = {
        {"error at stage 3", [](modemsim::PtyModem& m) { m.replyTo("AT&K4", "ERROR"); },
         "Modem returned an error while processing the setup string.", "Modem Setup Error",
         {"AT&F.", "AT&F.", "ATAT&K3\r", "ATAT&K3\r", "AT&K4\r"}},
        // An earlier hang-up's request is forgotten: a silent modem is no modem.
        {"silent",
         [](modemsim::PtyModem& m) {
             // A silent modem logs nothing here, so the expected command list is empty.
             m.setSilent(true);
             hangupRequested = true;
         },
         "No modem detected on Com7.", "Error Initialising Modem", {}},
        {"another reply", [](modemsim::PtyModem& m) { m.replyTo("ATAT&K3", "RING"); },
         "Sending the setup to the modem connected to Com7 failed.", "Failed", {"AT&F.", "AT&F.", "ATAT&K3\r"}},
    };
    setUpOnPort7();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new modem for each case drops the replies scripted for the previous one and empties
        // its log.
        modem_.reset();
        c.modem(modem());
        open([&](frModemConfig& f) {
            dialogs->answer(vbOK, QString::fromLatin1(c.text));
            click(f.btCommand);
            EXPECT_EQ(dialogs->prompts().back().title, QString::fromLatin1(c.title));
            EXPECT_EQ(dialogs->prompts().back().icon(), vbCritical);
            EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Program Modem"));
        });
        EXPECT_EQ(modem().commands(), c.heard);
        EXPECT_FALSE(frmMain::instance().MSComm1->PortOpen());
    }
}

TEST_F(ProgramModem, ALineThatIsUpIsHungUpFirst)
{
    setUpOnPort7();
    // Without a script for this number the modem would not go online, and the wait below would
    // fail.
    modem().scriptDial("5551234", modemsim::DialScript::connect());
    platform::comm::MSComm* port = frmMain::instance().MSComm1;
    port->setCommPort(7);
    port->setPortOpen(true);
    port->Output("ATD5551234\r");
    ASSERT_TRUE(waitUntil([&] { return modem().online(); }, 2000));
    // The test dials directly on the port, so it has to set by hand the shared state that tells
    // the program a call is up.
    CommsParams.modemConnected = true;
    CommsParams.connectedNumber = QStringLiteral("5551234");
    frmMain::instance().fraModemStatus->setVisible(true);
    open([&](frModemConfig& f) {
        dialogs->answer(vbOK, QStringLiteral("successfuly sent"));
        click(f.btCommand);
    });
    const QList<QByteArray> heard = modem().commands();
    ASSERT_GE(heard.size(), 4);
    // Entry 0 is the test's own dial command. The escape and the hang-up must follow it, before
    // the first preamble.
    EXPECT_EQ(heard.mid(1, 3), (QList<QByteArray>{"+++", "ATH0\r", "AT&F."}));
    EXPECT_FALSE(CommsParams.modemConnected);
    EXPECT_FALSE(frmMain::instance().fraModemStatus->isVisible());
}

TEST_F(ProgramModem, APortThatCannotBeOpenedOffersRetry)
{
    setUpOnPort7();
    // Points port 7 at a path that does not exist, so that opening it fails.
    platform::comm::setPortDevice(7, dataFile(QStringLiteral("no-such-tty")));
    open([&](frModemConfig& f) {
        // The expected text is a fragment, since the start of the message holds an error that
        // depends on the system. The prefix is checked separately below.
        dialogs->answer(vbCancel, QStringLiteral(") when trying to use Com7."));
        click(f.btCommand);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Action"));
        EXPECT_EQ(dialogs->prompts().back().buttons, vbRetryCancel + vbExclamation);
        EXPECT_TRUE(dialogs->prompts().back().text.startsWith(QStringLiteral("Error ")));
        EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Program Modem"));
        EXPECT_TRUE(f.btAddSetup->isEnabled());
        // Retry once the port is there.
        dialogs->answer(vbRetry, QStringLiteral("when trying to use Com7."), [&] { modem(); });
        dialogs->answer(vbOK, QStringLiteral("successfuly sent"));
        click(f.btCommand);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Program Result"));
    });
    // Eight commands are one complete run, so the failed attempts to open the port added nothing.
    EXPECT_EQ(modem().commands().size(), 8);
}

}  // namespace
