// The register settings window: the list, showing one register, adding and
// changing registers under the edit states, and closing with pending edits.

#include "register_fixture.h"
#include "leave_box.h"

#include "app/frm_main.h"
#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/realm_password.h"
#include "common/reg_lookups.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "comms_runs/run_globals.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// Adds nothing to the fixture except the suite's name. Each test puts its window checks in a
// callback to openWindow, and that callback must end by closing the window. Checks placed after
// the call read what remains: globals and stored rows. The mode is read from the global EditState,
// which is 0 while viewing, 1 in Change Details and 2 while adding.
class RegisterWindow : public RegisterWindowFixture {};

QString shown(const ComboBox* cb)
{
    return cb->Text();
}

// Returns the index of the first option that is set, so the result can be compared with a stored
// RegisterTransportType. With no option set it returns -1, which fails a comparison instead of
// passing for transport 0.
int transportShown(frCommSettings& f)
{
    for (int i = 0; i < 3; ++i)
        if (f.opTransport(i).Value())
            return i;
    return -1;
}

// With no registers stored, the buttons that act on a selected register must be off, while adding,
// cancelling and the firmware query stay available.
TEST_F(RegisterWindow, EmptyListOpensInTheViewStateAndCancelClosesWithoutATest)
{
    openWindow([&](frCommSettings& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Configure ECR's"));
        EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Test Comms"));
        EXPECT_EQ(mousePointer(), vbDefault);
        EXPECT_EQ(f.cbRegno->ListCount(), 0);
        // A lower bound, not an exact count, so that adding register types does not break the
        // test. The next check makes sure the filled list still has nothing selected.
        EXPECT_GT(f.cbRegisterType->ListCount(), 20);
        EXPECT_EQ(f.cbRegisterType->ListIndex(), -1);
        for (CommandButton* b : {f.btChangeDetails, f.btCommand, f.btDeleteRegister, f.btChangeSerialToTcp})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (CommandButton* b : {f.btAddRegister, f.btCancel, f.btROMVersion})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{f.tbRegisterName, f.cbPortNumber, f.cbRegisterType,
                                                          &f.lblCommon(0), &f.opTransport(1), f.chkModemHangup})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.labelLocalIP->isEnabled());
        EXPECT_TRUE(f.labelLocalIP->Caption().startsWith(QStringLiteral("VeltraLink IP Address: ")));
        EXPECT_NE(f.labelLocalIP->Caption(), QStringLiteral("VeltraLink IP Address: 0.0.0.0"));
        // isVisibleTo asks whether the button would be visible if the form were, so the answer
        // reflects the button's own state and not that of its parents.
        EXPECT_FALSE(f.cmdChangeRegType->isVisibleTo(&f));
        EXPECT_EQ(f.defaultButton(), f.btCommand);
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        EXPECT_EQ(f.tbNetworkPassword->PasswordChar(), QStringLiteral("*"));
        EXPECT_EQ(f.tbNetworkPassword->MaxLength(), 30);
        EXPECT_EQ(f.cbRetries->ListCount(), 12);
        // The twelve entries have indexes 0 to 11, and the one at index 10 is blank. An entry's
        // index is therefore not its number: a stored retry count of 10 must be found by its text,
        // as DisplayRules checks.
        EXPECT_EQ(f.cbRetries->List(10), QString());
        // The key goes to the register list and not to the Cancel button, so the close shows that
        // Escape works from another control. Events are processed first so that the focus change
        // has settled before the key arrives.
        f.cbRegno->setFocus();
        doEvents();
        QTest::keyClick(f.cbRegno, Qt::Key_Escape);  // Esc is Cancel
    });
    EXPECT_FALSE(frCommSettings::loaded());
    EXPECT_FALSE(registerSelectionMade);
    // One modal window in total: the settings window itself. A second one would mean that
    // cancelling had gone on to open something else.
    EXPECT_EQ(modals->shown().size(), 1u);
}

// Rows are added out of order to show that the list sorts by the number's text: 000003, then
// 000012, then 10.0.0.5. A name is appended after " - ", and a register without one shows its bare
// number.
TEST_F(RegisterWindow, ListsRegistersAndPreselectsTheLastOneUsed)
{
    addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    addRegister(QStringLiteral("000003"), 1170);
    addRegister(QStringLiteral("10.0.0.5"), 1200, QStringLiteral("Till"));
    lastRegisterNumberUsed = QStringLiteral("10.0.0.5");
    openWindow([&](frCommSettings& f) {
        ASSERT_EQ(f.cbRegno->ListCount(), 3);
        EXPECT_EQ(f.cbRegno->List(0), QStringLiteral("000003"));
        EXPECT_EQ(f.cbRegno->List(1), QStringLiteral("000012 - Bar"));
        EXPECT_EQ(f.cbRegno->List(2), QStringLiteral("10.0.0.5 - Till"));
        EXPECT_EQ(f.cbRegno->ListIndex(), 2);
        EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Till"));
        // Changing the selection from code must refresh the fields just as a user's choice does,
        // so name and type now come from the row of 000012.
        f.cbRegno->setListIndex(1);
        EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Bar"));
        EXPECT_TRUE(shown(f.cbRegisterType).startsWith(QStringLiteral("1020 - ")));
        for (CommandButton* b : {f.btChangeDetails, f.btCommand, f.btDeleteRegister})
            EXPECT_TRUE(b->isEnabled());
        EXPECT_FALSE(f.tbRegisterName->isEnabled());  // shown read-only
        f.btCancel->click();
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("10.0.0.5"));  // choosing does not change it
    // A last used number that matches no row falls back to the first entry, index 0, instead of
    // leaving the list without a selection.
    lastRegisterNumberUsed = QStringLiteral("nothing");
    openWindow([&](frCommSettings& f) {
        EXPECT_EQ(f.cbRegno->ListIndex(), 0);
        f.btCancel->click();
    });
}

// What the window shows of a stored row: no row, empty columns, and values no
// list entry matches.
TEST_F(RegisterWindow, DisplayRules)
{
    // Inserted directly with just a number and a type, so that the cases below decide what the
    // other columns hold.
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES ('000001', 1020)"));
    // One stored row and the text each box must show for it. The expected values are strings
    // because the boxes are compared by their shown text, not by list index.
    struct Case {
        const char* regno;
        const char* sets;  // SQL assignments for the row, "" for none, nullptr: no row at all
        // Written to RegType before the row is read. In the case without a row it is 0, which the
        // type check below turns into the expected 3900.
        int16_t type;
        const char *port, *baud, *parity, *timeout, *retries, *commsLog, *logo;
        // Index of the option expected to be set, as transportShown returns it.
        int transport;
    };
    // A missing row and an empty one differ: without a row the timeout is 120 and retries 2, while
    // Null columns give 30 and 0. Values that match no entry fall back, so baud 115200 shows 38400
    // and port 17 shows 1. Parity is case sensitive: 'E' shows Even but 'e' shows Odd. For an
    // address with no stored transport the type decides: 1300 and 1200 give 2, 1170 gives 1. A
    // stored transport wins, as 1300 with 1 stored shows 1.
    const Case cases[] = {
        {"000099", nullptr, 0, "1", "38400", "Odd", "120", "2", "Yes", "30", 0},
        {"000001", "", 1020, "1", "38400", "Odd", "30", "0", "Yes", "30", 0},
        {"000001", "RegisterParity = 'E', RegisterCommsRetries = '10'", 1020, "1", "38400", "Even", "30", "10", "Yes",
         "30", 0},
        {"000001", "RegisterParity = 'e', RegisterCommsRetries = '1'", 1020, "1", "38400", "Odd", "30", "1", "Yes",
         "30", 0},
        {"000001", "RegisterBaudRate = 115200, RegisterPort = 17, RegisterCommsLog = 'No', RegisterLogoWidth = '40'",
         1020, "1", "38400", "Odd", "30", "0", "No", "40", 0},
        {"000001", "RegisterBaudRate = 9600, RegisterPort = 3, RegisterParity = 'None', RegisterModemTimeout = 180",
         1020, "3", "9600", "None", "180", "0", "Yes", "30", 0},
        {"192.168.1.20", "", 1300, "1", "38400", "Odd", "30", "0", "Yes", "30", 2},
        {"192.168.1.21", "", 1200, "1", "38400", "Odd", "30", "0", "Yes", "30", 2},
        {"192.168.1.22", "", 1170, "1", "38400", "Odd", "30", "0", "Yes", "30", 1},
        {"192.168.1.23", "RegisterTransportType = 1", 1300, "1", "38400", "Odd", "30", "0", "Yes", "30", 1},
    };
    // These rows start with a number alone; the loop sets their type. No row is made for 000099,
    // which is the case of a register that does not exist.
    for (const char* ip : {"192.168.1.20", "192.168.1.21", "192.168.1.22", "192.168.1.23"})
        exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber) VALUES (?)"), {QString::fromLatin1(ip)});
    openWindow([&](frCommSettings& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.regno) + " " + (c.sets ? c.sets : "(no row)"));
            if (c.sets) {
                // Clears the columns under test before each case, because several cases share row
                // 000001. Without this, the 'No' stored for RegisterCommsLog in one case would
                // still be there in the next, which expects Yes.
                exec(QStringLiteral("UPDATE RegisterParameters SET RegType = ?, RegisterParity = Null, "
                                    "RegisterCommsRetries = Null, RegisterBaudRate = Null, RegisterPort = Null, "
                                    "RegisterCommsLog = Null, RegisterLogoWidth = Null, RegisterModemTimeout = Null, "
                                    "RegisterTransportType = Null WHERE RegisterNumber = ?"),
                     {c.type, QString::fromLatin1(c.regno)});
                // An empty string means no assignments, and an UPDATE with nothing after SET would
                // not be valid SQL. The assignments are pasted into the statement because column
                // names cannot be bound as parameters; the number is bound.
                if (*c.sets)
                    exec(QStringLiteral("UPDATE RegisterParameters SET %1 WHERE RegisterNumber = ?")
                             .arg(QLatin1String(c.sets)),
                         {QString::fromLatin1(c.regno)});
            }
            // Reads the row directly instead of selecting it in the list, since 000099 has no list
            // entry to select. It also picks up rows changed while the window is open.
            f.readRegisterParams(QString::fromLatin1(c.regno));
            EXPECT_EQ(shown(f.cbPortNumber), QLatin1String(c.port));
            EXPECT_EQ(shown(f.cbBaudRate), QLatin1String(c.baud));
            EXPECT_EQ(shown(f.cbParity), QLatin1String(c.parity));
            EXPECT_EQ(shown(f.cbModemTimeout), QLatin1String(c.timeout));
            EXPECT_EQ(shown(f.cbRetries), QLatin1String(c.retries));
            EXPECT_EQ(shown(f.cbCommsLog), QLatin1String(c.commsLog));
            EXPECT_EQ(shown(f.cbLogoWidth), QLatin1String(c.logo));
            // Data bits and stop bits are not set by any case, so they must show 7 and 1
            // throughout.
            EXPECT_EQ(shown(f.cbDataBits), QStringLiteral("7"));
            EXPECT_EQ(shown(f.cbStopBits), QStringLiteral("1"));
            // The space after the code stops a longer code with the same leading digits from
            // matching. Type 0, the case without a row, is expected to show 3900.
            EXPECT_TRUE(shown(f.cbRegisterType).startsWith(QString::number(c.type ? c.type : 3900) + QLatin1Char(' ')));
            EXPECT_EQ(transportShown(f), c.transport);
            EXPECT_EQ(f.tbRegisterName->Text(), QString());
            EXPECT_EQ(f.chkModemHangup->Value(), vbUnchecked);
        }
        f.btCancel->click();
    });
}

// Runs accepted and refused numbers through one open window, so each case must also leave the view
// state ready for the next one.
TEST_F(RegisterWindow, AddingNormalisesNumbersAndRefusesBadOnes)
{
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused, the add stays with the number selected
    };
    const Case cases[] = {{"12", "000012"},   {"0001234", "001234"},    {"999999", "999999"},
                          {"0", nullptr},     {"1000000", nullptr},     {"12a", nullptr},
                          {"1.5", nullptr},   {"10.0.0.1", "10.0.0.1"}, {"10.0.0.01", "10.0.0.01"},
                          {"10.0.0", nullptr}, {"127.0.0.300", nullptr}};
    openWindow([&](frCommSettings& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // Taken anew for each case because accepted numbers add rows as the loop goes on.
            const int before = count(QStringLiteral("RegisterParameters"));
            // The reply has to be queued before the add, because the message appears while
            // addThroughWindow is still running.
            if (!c.stored)
                dialogs->answer(vbOK, QStringLiteral("\"%1\" is not a register number.  Please enter a number from 1 "
                                                     "to 999999 or an IP address such as 10.0.0.1.")
                                          .arg(QString::fromLatin1(c.typed)));
            addThroughWindow(f, QString::fromLatin1(c.typed), 1020);
            if (!c.stored) {
                EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Add New Register"));
                EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
                EXPECT_EQ(count(QStringLiteral("RegisterParameters")), before);
                // A refusal must not end the add: the mode, the button's caption, the focus and
                // the selected text all stay ready for a corrected number.
                EXPECT_EQ(EditState, 2);
                EXPECT_EQ(f.btAddRegister->Caption(), QStringLiteral("Save New Register"));
                EXPECT_EQ(QApplication::focusWidget(), f.tbRegno);
                EXPECT_EQ(f.tbRegno->selectedText(), QString::fromLatin1(c.typed));
                // Ends the refused add so that the next case starts from the view state. After a
                // cancelled add the default button is Test Comms, whereas after a save it is
                // Cancel.
                f.btCancel->click();  // Cancel Add
                EXPECT_EQ(f.defaultButton(), f.btCommand);
                continue;
            }
            EXPECT_EQ(EditState, 0);
            EXPECT_EQ(f.btAddRegister->Caption(), QStringLiteral("Add New Register"));
            EXPECT_EQ(f.btCancel->Caption(), QStringLiteral("Cancel"));
            EXPECT_FALSE(f.tbRegno->isVisibleTo(&f));
            EXPECT_TRUE(f.cbRegno->isVisibleTo(&f));
            EXPECT_EQ(count(QStringLiteral("RegisterParameters")), before + 1);
            // The list text may carry a name after the number, so the first word alone is compared
            // with the stored form.
            EXPECT_EQ(SSplit(f.cbRegno->Text(), QStringLiteral(" ")).at(0), QLatin1String(c.stored));
            // The helper's argument continues past the table name into a WHERE clause. Exactly one
            // row must have the normalised number, and a newly added register must be marked as
            // modified.
            EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterNumber = ? AND RegisterModified = True"),
                            {QString::fromLatin1(c.stored)}),
                      1);
            EXPECT_EQ(f.defaultButton(), f.btCancel);  // after a save
        }
        // "10.0.0.01" and "10.0.0.1" are two registers.
        EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterNumber LIKE '10.0.0.*'")), 2);
        f.btCancel->click();
    });
}

// A new register's number that is none (127.0.0.300), left by each of the
// ways a dealer leaves it: a move to a field or to Save says why and keeps the
// add with the number selected, never leaving the focus on a button; Escape,
// Enter (Cancel Add is the default) and Cancel end the add without a word.
TEST_F(RegisterWindow, ARefusedNumberByKeyAndMouse)
{
    using testsupport::LeaveBy;
    // The flag tells whether the refusal message is expected. The first three ways abandon the
    // add, so the number is never judged; the other three move on to another control and trigger
    // the check.
    const testsupport::LeaveCase cases[] = {
        {"Escape", LeaveBy::Escape, false},
        {"Enter", LeaveBy::Enter, false},
        {"a click on Cancel Add", LeaveBy::ClickCancel, false},
        {"a click elsewhere", LeaveBy::ClickElsewhere, true},
        {"Tab", LeaveBy::Tab, true},
        {"a click on Save New Register", LeaveBy::ClickSave, true},
    };
    const QString typed = QStringLiteral("127.0.0.300");
    openWindow([&](frCommSettings& f) {
        for (const testsupport::LeaveCase& c : cases) {
            SCOPED_TRACE(c.name);
            QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), f.tbRegno);
            QTest::keyClicks(f.tbRegno, typed);
            // Counted before leaving the box, so that both a missing message and a repeated one
            // are caught. Saving is the likeliest place for a repeat, since the focus change and
            // the save could each check the number.
            const size_t before = dialogs->prompts().size();
            if (c.refused)
                dialogs->answer(vbOK, QStringLiteral("\"127.0.0.300\" is not a register number.  Please enter a "
                                                     "number from 1 to 999999 or an IP address such as 10.0.0.1."));
            testsupport::leaveBox(c.by, f.tbRegno, f.btCancel, f.tbRegisterName, f.btAddRegister);
            doEvents();
            EXPECT_EQ(dialogs->prompts().size(), before + (c.refused ? 1 : 0));
            // Neither a refusal nor a cancel may store a row, and no round saves its corrected
            // number, so the count stays 0 through the whole loop.
            EXPECT_EQ(count(QStringLiteral("RegisterParameters")), 0);
            if (!c.refused) {
                EXPECT_EQ(EditState, 0);
                continue;
            }
            EXPECT_EQ(EditState, 2);
            EXPECT_EQ(f.btAddRegister->Caption(), QStringLiteral("Save New Register"));
            EXPECT_EQ(QApplication::focusWidget(), f.tbRegno);
            EXPECT_EQ(f.tbRegno->selectedText(), typed);
            // Corrected, the number is taken.
            QTest::keyClicks(f.tbRegno, QStringLiteral("12"));
            QTest::keyClick(f.tbRegno, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), f.tbRegisterName);
            // Cancels even though the number is now valid, because the next round needs the view
            // state and an empty table.
            QTest::mouseClick(f.btCancel, Qt::LeftButton);
            EXPECT_EQ(EditState, 0);
        }
        f.btCancel->click();
    });
}

// Follows an add from the first click to the stored row. An existing register is shown first, so
// that values left over from it would be noticed among the defaults.
TEST_F(RegisterWindow, NewSerialRegisterStartsWithTheDefaultsAndStoresTheWindowsValues)
{
    addRegister(QStringLiteral("000005"), 1170, QStringLiteral("Old"));
    // Ticks the hang-up box for the existing register. The box must be clear once the add starts,
    // which shows that the add resets the fields instead of keeping those of the register on view.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModemHangup = True"));
    openWindow([&](frCommSettings& f) {
        EXPECT_EQ(f.chkModemHangup->Value(), vbChecked);
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(f.btCancel->Caption(), QStringLiteral("Cancel Add"));
        EXPECT_EQ(f.defaultButton(), f.btCancel);
        EXPECT_EQ(QApplication::focusWidget(), f.tbRegno);
        // The number is typed into a text box that takes the exact place of the register list, so
        // the two must share one geometry.
        EXPECT_EQ(f.tbRegno->geometry(), f.cbRegno->geometry());
        EXPECT_EQ(shown(f.cbPortNumber), QStringLiteral("1"));
        EXPECT_EQ(shown(f.cbBaudRate), QStringLiteral("38400"));
        EXPECT_EQ(shown(f.cbParity), QStringLiteral("Odd"));
        // Two retries and a timeout of 120 are the values DisplayRules expects when there is no
        // row, not the 0 and 30 of a row with empty columns.
        EXPECT_EQ(shown(f.cbRetries), QStringLiteral("2"));
        EXPECT_EQ(shown(f.cbModemTimeout), QStringLiteral("120"));
        EXPECT_EQ(shown(f.cbCommsLog), QStringLiteral("Yes"));
        // An add starts with no type selected, unlike reading a missing row, which shows 3900. The
        // user has to choose one, and the save below is refused until that happens.
        EXPECT_EQ(f.cbRegisterType->ListIndex(), -1);
        EXPECT_EQ(f.tbRegisterName->Text(), QString());
        EXPECT_EQ(f.chkModemHangup->Value(), vbUnchecked);
        EXPECT_EQ(transportShown(f), 0);
        QTest::keyClicks(f.tbRegno, QStringLiteral("12"));
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);  // the number check runs
        EXPECT_EQ(QApplication::focusWidget(), f.tbRegisterName);
        // A plain number means a serial register, so the network name and transport 2 are off
        // while the port can be set.
        EXPECT_FALSE(f.tbNetworkName->isEnabled());
        EXPECT_FALSE(f.opTransport(2).isEnabled());
        EXPECT_TRUE(f.cbPortNumber->isEnabled());
        QTest::keyClicks(f.tbRegisterName, QStringLiteral("Bar"));
        // Moves the baud rate off its default so that the stored value must come from the window.
        // Index 2 is 9600, as the row read at the end confirms.
        f.cbBaudRate->setListIndex(2);
        f.tbModemNumber->setText(QString());
        // No type chosen.
        dialogs->answer(vbOK, QStringLiteral("Please select a register type."));
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        EXPECT_EQ(dialogs->prompts().back().buttons, vbOKOnly);
        // The refused save keeps the add open and puts the focus on the missing field, so choosing
        // a type and saving again is enough.
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(QApplication::focusWidget(), f.cbRegisterType);
        chooseType(f, 1020);
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("000012 - Bar"));
        f.btCancel->click();
    });
    // Read from the database after the window has closed, so these checks cover what was stored
    // and not what the boxes showed.
    auto rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = '000012'"),
                                   platform::dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    auto f = [&](const char* c) { return rs->Fields(QString::fromLatin1(c)).Value(); };
    EXPECT_EQ(f("RegType").toInt(), 1020);
    EXPECT_EQ(f("RegisterBaudRate").toInt(), 9600);
    EXPECT_EQ(f("RegisterPort").toInt(), 1);
    EXPECT_EQ(f("RegisterParity").toString(), QStringLiteral("Odd"));
    EXPECT_EQ(f("RegisterCommsRetries").toString(), QStringLiteral("2"));
    EXPECT_EQ(f("RegisterModemTimeout").toInt(), 120);
    EXPECT_EQ(f("RegisterCommsLog").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(f("RegisterModemNumber").toString(), QString());
    EXPECT_FALSE(platform::dao::isNull(f("RegisterModemNumber")));  // empty text, not Null, on an add
    EXPECT_EQ(f("RegisterTransportType").toInt(), 0);
    EXPECT_TRUE(f("RegisterModified").toBool());
}

// The typed 12 is normalised to 000012 before the comparison, so it collides with the existing row
// although the texts differ. The duplicate is checked both on leaving the number box and again on
// saving.
TEST_F(RegisterWindow, DuplicateNumberIsRefusedKeepsTheFocusAndAddsNoRow)
{
    addRegister(QStringLiteral("000012"), 1020);
    const QString already = QStringLiteral(
        "Register 000012 is already defined. Select it and click Change Details to change the settings.");
    openWindow([&](frCommSettings& f) {
        dialogs->answer(vbOK, already);
        addThroughWindow(f, QStringLiteral("12"), 1170);
        // An assertion and not an expectation, because the next lines index the first prompt and
        // must not run when there is none.
        ASSERT_EQ(dialogs->prompts().size(), 1u);
        EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Add New Register"));
        EXPECT_EQ(dialogs->prompts()[0].icon(), vbExclamation);
        EXPECT_EQ(QApplication::focusWidget(), f.tbRegno);
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(f.btAddRegister->Caption(), QStringLiteral("Save New Register"));
        // Leaving through Firmware Version validates nothing; the save checks again.
        dialogs->answer(vbOK, QStringLiteral("No data available for this ECR."));
        QTest::mouseClick(f.btROMVersion, Qt::LeftButton);
        // The focus has really left the number box, so the second duplicate message below cannot
        // come from leaving it.
        EXPECT_EQ(QApplication::focusWidget(), f.btROMVersion);
        dialogs->answer(vbOK, already);
        // Clicked from code, with the focus already off the number box, so the message must come
        // from the save's own check. The three prompts are then the duplicate, the firmware
        // message and the duplicate again.
        f.btAddRegister->click();
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(dialogs->prompts().size(), 3u);
        EXPECT_EQ(count(QStringLiteral("RegisterParameters")), 1);
        f.btCancel->click();  // Cancel Add
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.defaultButton(), f.btCommand);
        // Cancelling the add returns to the register that was there before, not to the number that
        // was refused.
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("000012"));
        f.btCancel->click();
    });
    EXPECT_EQ(count(QStringLiteral("RegisterParameters")), 1);
}

// Leaving the number box with an address in it selects transport 2, turns the serial fields off
// and turns the network fields on.
TEST_F(RegisterWindow, AddressSelectsMwsAndLeavesOnlyTheNetworkFields)
{
    openWindow([&](frCommSettings& f) {
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        QTest::keyClicks(f.tbRegno, QStringLiteral("10.0.0.5"));
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);
        EXPECT_EQ(transportShown(f), 2);
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.tbRegisterName, f.cbRegisterType, f.cbCommsLog, f.cbLogoWidth,
                                             f.cbRetries, f.tbNetworkName, f.tbNetworkPassword, &f.opTransport(1),
                                             &f.opTransport(2), &f.lblTcp(0), &f.lblCommon(3), f.lblRegType})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // The number box itself is among the disabled controls, so an accepted address cannot be
        // changed into a serial number during the same add.
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.tbRegno, &f.opTransport(0), f.cbPortNumber, f.cbBaudRate, f.cbParity,
                                             f.tbModemNumber, f.chkModemHangup, &f.lblSerial(0), f.labelRegNo})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        chooseType(f, 1300);
        f.opTransport(1).setValue(true);  // Web can still be chosen
        f.tbNetworkName->setText(QStringLiteral("admin"));
        // Forty characters are typed against a limit of 30, so the last ten must be dropped by the
        // box itself. The same 30 are expected after the save has read the row back.
        QTest::keyClicks(f.tbNetworkPassword, QString(40, QLatin1Char('p')));
        EXPECT_EQ(f.tbNetworkPassword->Text(), QString(30, QLatin1Char('p')));  // typing stops at 30
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(transportShown(f), 1);
        EXPECT_EQ(f.tbNetworkPassword->Text(), QString(30, QLatin1Char('p')));
        f.btCancel->click();
    });
    // Reads the raw column. It must differ from the typed password, and UnprotectRealmPassword
    // must turn it back into the same 30 characters.
    const QString stored =
        value(QStringLiteral("SELECT RegisterNetPassword FROM RegisterParameters WHERE RegisterNumber = '10.0.0.5'"))
            .toString();
    EXPECT_NE(stored, QString(30, QLatin1Char('p')));
    EXPECT_EQ(UnprotectRealmPassword(stored), QString(30, QLatin1Char('p')));
    // No WHERE is needed because this add made the table's sole row. The stored 1 is the option
    // chosen by hand, not the 2 that the address had selected.
    EXPECT_EQ(value(QStringLiteral("SELECT RegisterTransportType FROM RegisterParameters")).toInt(), 1);
}

// Covers a cancelled change and then a saved one on the same register, with a second register
// present to show that the selection does not jump to it.
TEST_F(RegisterWindow, ChangeDetailsSavesTheFieldsButNotTheNumberTypeOrMark)
{
    addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    addRegister(QStringLiteral("000013"), 1020);
    // Sets up two later checks: a modem number that the change will erase, and a cleared modified
    // mark that the change must leave cleared.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModemNumber = '0123', RegisterModified = False"));
    // Makes the other register the last one used. If the window reloaded its selection from this
    // value after the save, it would show 000013 instead of 000012.
    lastRegisterNumberUsed = QStringLiteral("000013");
    openWindow([&](frCommSettings& f) {
        f.cbRegno->setListIndex(0);
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.btChangeDetails->Caption(), QStringLiteral("Save Details"));
        EXPECT_EQ(f.btCancel->Caption(), QStringLiteral("Cancel Change"));
        EXPECT_EQ(f.defaultButton(), f.btCancel);
        // The list is locked during a change so that the edits cannot end up on another register.
        // Type and transport are locked too, as a change does not alter them.
        for (QWidget* w : std::initializer_list<QWidget*>{f.cbRegno, f.btAddRegister, f.btCommand, f.btDeleteRegister,
                                                          f.cbRegisterType, f.tbNetworkName, &f.opTransport(0)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{f.tbRegisterName, f.cbBaudRate, f.tbModemNumber,
                                                          f.chkModemHangup, &f.lblSerial(2), &f.lblCommon(1)})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // Cancel Change re-reads the row.
        f.tbRegisterName->setText(QStringLiteral("Lost"));
        f.btCancel->click();
        EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.defaultButton(), f.btCommand);
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        f.tbRegisterName->setText(QStringLiteral("Bar 2"));
        f.tbModemNumber->setText(QString());
        // Index 1 is 19200, which the stored row is checked for below.
        f.cbBaudRate->setListIndex(1);
        f.chkModemHangup->setValue(vbChecked);
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btCancel->Caption(), QStringLiteral("Cancel"));
        EXPECT_EQ(f.defaultButton(), f.btCancel);
        // The register just saved stays shown with its new settings, not the
        // last one used, so Test Comms tests it.
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("000012 - Bar 2"));
        EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Bar 2"));
        EXPECT_EQ(f.cbBaudRate->ListIndex(), 1);
        // Other code asks the window for its register through this call, so it must agree with the
        // list and return the number without the name.
        EXPECT_EQ(GetRegisterNumber(&f), QStringLiteral("000012"));
        f.btCancel->click();
    });
    auto rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = '000012'"),
                                   platform::dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields(QStringLiteral("RegisterName")).Value().toString(), QStringLiteral("Bar 2"));
    EXPECT_EQ(rs->Fields(QStringLiteral("RegisterBaudRate")).Value().toInt(), 19200);
    // Erasing the modem number in a change stores Null, whereas a new register saved with an empty
    // one stores empty text. Code that reads the column has to accept both.
    EXPECT_TRUE(platform::dao::isNull(rs->Fields(QStringLiteral("RegisterModemNumber")).Value()));
    EXPECT_TRUE(rs->Fields(QStringLiteral("RegisterModemHangup")).Value().toBool());
    // A change leaves the mark as it was, here False, while an add sets it to True.
    EXPECT_FALSE(rs->Fields(QStringLiteral("RegisterModified")).Value().toBool());
    EXPECT_EQ(rs->Fields(QStringLiteral("RegType")).Value().toInt(), 1020);
    EXPECT_EQ(count(QStringLiteral("RegisterParameters")), 2);
}

// In Change Details by keys: each label's letter focuses the box it labels,
// so a modem number typed after Alt+M lands in Modem Number, not in the name.
TEST_F(RegisterWindow, ALabelsAccessKeyFocusesTheBoxItLabels)
{
    addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    openWindow([&](frCommSettings& f) {
        f.cbRegno->setListIndex(0);
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        ASSERT_EQ(EditState, 1);
        // Pairs each access key with the box it must focus. Alt+M comes last on purpose: the
        // digits typed after the loop go to whatever box has the focus then.
        const struct {
            Qt::Key key;
            QWidget* box;
        } keys[] = {
            {Qt::Key_P, f.cbPortNumber}, {Qt::Key_N, f.tbRegisterName}, {Qt::Key_A, f.cbParity},
            {Qt::Key_B, f.cbBaudRate},   {Qt::Key_D, f.cbDataBits},     {Qt::Key_S, f.cbStopBits},
            {Qt::Key_O, f.cbModemTimeout}, {Qt::Key_L, f.cbCommsLog},   {Qt::Key_E, f.cbRetries},
            {Qt::Key_W, f.cbLogoWidth},  {Qt::Key_M, f.tbModemNumber},
        };
        for (const auto& k : keys) {
            // Sent to the box that has the focus at that moment, so the keys are tried from a
            // different field each time, as a user would move through the form.
            QTest::keyClick(QApplication::focusWidget(), k.key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), k.box)
                << "Alt+" << char(k.key) << " focused "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5551234"));
        EXPECT_EQ(f.tbModemNumber->Text(), QStringLiteral("5551234"));
        EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Bar"));
        f.btCancel->click();

        // Transport Type's letter focuses the option chosen now, and leaves it chosen.
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        QTest::keyClicks(f.tbRegno, QStringLiteral("10.0.0.5"));
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);
        // Selecting the address chose transport 2, so 1 is picked by hand. The access key must
        // then follow the current choice and not go to a fixed option.
        QTest::mouseClick(&f.opTransport(1), Qt::LeftButton);
        ASSERT_EQ(transportShown(f), 1);
        QTest::keyClick(f.tbRegisterName, Qt::Key_Y, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), &f.opTransport(1));
        // Lets any work queued by the focus change run first, so that an option which became
        // selected merely by receiving the focus would be caught.
        doEvents();
        EXPECT_EQ(transportShown(f), 1);
        // The first click is Cancel Add, which returns to the view state; the second one closes
        // the window.
        f.btCancel->click();
        f.btCancel->click();
    });
}

// Closes the window twice during an add. Answering No must keep the window, the mode and the typed
// text; answering Yes must discard them and store nothing.
TEST_F(RegisterWindow, PendingEditsOnCloseAskWithNoTheDefault)
{
    openWindow([&](frCommSettings& f) {
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        QTest::keyClicks(f.tbRegno, QStringLiteral("44"));
        // Moves the focus off the number box so that 44 is checked and accepted before the close,
        // leaving the pending edits as the one thing to ask about.
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);
        QTest::keyClicks(f.tbRegisterName, QStringLiteral("Kept"));
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        f.close();
        doEvents();
        ASSERT_EQ(dialogs->prompts().size(), 1u);
        // vbDefaultButton2 makes No the default, so pressing Enter without reading keeps the
        // edits.
        EXPECT_EQ(dialogs->prompts()[0].buttons, vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Configure ECR's"));
        EXPECT_TRUE(frCommSettings::loaded());
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Kept"));
        EXPECT_EQ(f.tbRegno->Text(), QStringLiteral("44"));
        dialogs->answer(vbYes, QStringLiteral("You have pending edits."));
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frCommSettings::loaded());
    // The mode is a global that outlives the window, so abandoning an add must reset it or the
    // next window would start out in the add state.
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(count(QStringLiteral("RegisterParameters")), 0);
}

// Checks both directions: the focused box turns yellow, and the box that was left returns to
// white.
TEST_F(RegisterWindow, FocusedTextBoxesTurnYellow)
{
    addRegister(QStringLiteral("000012"), 1020);
    openWindow([&](frCommSettings& f) {
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        QTest::mouseClick(f.tbModemNumber, Qt::LeftButton);
        EXPECT_EQ(f.tbModemNumber->palette().color(QPalette::Base), QColor(255, 255, 0));
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);
        EXPECT_EQ(f.tbModemNumber->palette().color(QPalette::Base), QColor(255, 255, 255));
        // The first click cancels the change and the second closes the window.
        f.btCancel->click();
        f.btCancel->click();
    });
}

}  // namespace

namespace {

// By keyboard alone: an address typed as the number and Tab leave the focus in
// Register Name, which takes typing at once; Cancel Add leaves no disabled box
// painted as focused.
TEST_F(RegisterWindow, TabFromAnAddressTypesIntoTheNameAndCancelLeavesNoYellowBox)
{
    openWindow([&](frCommSettings& f) {
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), f.tbRegno);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10.0.0.5"));
        // Accepting an address disables the number box while Tab is moving the focus away from it.
        // The focus must still arrive in Register Name and not skip past it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.tbRegisterName);
        EXPECT_EQ(f.tbRegisterName->palette().color(QPalette::Base), QColor(255, 255, 0));
        // Typed into whatever widget has the focus, so the text reaches the name only if the box
        // really accepts keys and is not merely painted as focused.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bar"));
        EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Bar"));

        QTest::mouseClick(f.btCancel, Qt::LeftButton);
        doEvents();
        // Cancel Add disables Register Name while it is still yellow. Every disabled text box is
        // checked, since any of them could have kept the colour after losing the focus this way.
        for (TextBox* t : f.controls<TextBox>()) {
            if (!t->isEnabled()) {
                EXPECT_NE(t->palette().color(QPalette::Base), QColor(255, 255, 0)) << t->objectName().toStdString();
            }
        }
        f.btCancel->click();
    });
}

}  // namespace
