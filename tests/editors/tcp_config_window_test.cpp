// The TCP/IP configuration window: its layout, the register list and the
// no-data texts, the Edit, Ok, Cancel and Close states with Enter and Escape,
// the closing question and the tab controls' focus hand-over.

#include "tcp_config_fixture.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// The tests compare these texts whole, double spaces and line breaks included, so any change of
// wording in the window has to be made here too. This one is expected for a register that has a
// layout but no stored configuration row.
const QString kRowMissing = QStringLiteral(
    "There is no TCP/IP Config data for this ECR.  \r\nBefore editing, you must 'Retrieve' the TCP/IP Config from "
    "the ECR.\r\n\r\nNB: This option is only applicable to the Orvanix TCP/IP Interfaces for Veltra ECR's.");
// Expected when the register's layout is gone from the FDS table, even though its configuration
// row is still stored.
const QString kLayoutMissing = QStringLiteral(
    "There is no entry for TCP/IP Configuration in the FDS.  The register either doesn't support this, or isn't "
    "configured for it.\r\n\r\nNB: This option is only applicable to the Orvanix TCP/IP Interfaces for Veltra ECR's.");
// Passed along with each scripted answer in the closing test, where it is the question shown when
// the window is closed during an edit.
const QString kPending = QStringLiteral("You have pending edits.  Do you want to abandon them?");

// Reads the list by index into a QStringList, so that one expectation can check the number, the
// order and the text of the entries. An empty list gives an empty result.
QStringList entries(ComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i)
        out << list->List(i);
    return out;
}

class TcpConfigWindow : public TcpConfigFixture {};

// No register is added here, so what is checked is the state the window has from its own load:
// captions, list contents, chosen entries and locks. The second half opens it again through the
// menu.
TEST_F(TcpConfigWindow, OpensFromTheButtonAndTheMenuWithItsTabsListsAndCaptions)
{
    openWindow([&](frmTcpConfig& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("TCP/IP Configuration"));
        EXPECT_EQ(f.borderStyle(), BorderStyle::FixedSingle);
        // Tabs count from 0: by the captions checked below, 3 is "Gaming" on the outer control and
        // 1 is "Accrue" on the inner one.
        EXPECT_EQ(f.SSTabTcp->Tab(), 3);
        EXPECT_EQ(f.SSTabGaming->Tab(), 1);
        QStringList outer, inner;
        for (int i = 0; i < 4; ++i) {
            outer << f.SSTabTcp->TabCaption(i);
            inner << f.SSTabGaming->TabCaption(i);
        }
        EXPECT_EQ(outer, (QStringList{"TCP/IP", "Modem", "Email", "Gaming"}));
        EXPECT_EQ(inner, (QStringList{"Server", "Accrue", "Redeem", "Misc"}));
        // The inner tab control lives on page 3 of the outer one, so its entries can be seen only
        // while the outer control shows "Gaming".
        EXPECT_EQ(f.SSTabGaming->parentWidget(), f.SSTabTcp->page(3));
        // Lists, their entries and the entry chosen at load.
        struct ListCase {
            ComboBox* list;
            int count;
            QString first, last, chosen;
        } lists[] = {
            {f.cboGamingInterface, 10, "RovanPoints", "Ideal Reward Centre", "RovanPoints"},
            {f.cboMCRTrack, 4, "Disabled", "Track 3", "Disabled"},
            {f.cboConnectUsing, 2, "Modem", "Direct", "Modem"},
            {f.cboModemBaudRate, 8, "300", "38400", "9600"},
            {f.cboModemRetries, 100, "0", "99", "0"},
            {f.cboGamingServerTimeout, 100, "0", "99", "10"},
            {f.cboGamingCountdownTimer, 100, "0", "99", "5"},
            {f.cboGamingServerRedeemTimeout, 100, "0", "99", "10"},
            {f.cboGamingPointsTab, 3, "0", "2", "0"},
            {f.cboGamingAccrueRounding, 3, "4/5", "Down", "4/5"},
            {f.cboGamingPointsCalc, 2, "Transaction $", "Item", "Transaction $"},
            {f.cboGamingCardDigitsToDisplay, 10, "0", "9", "0"},
            {f.cboGamingMemberPricelevel, 8, "0", "7", "1"},
        };
        // The count and both ends stand for the whole list. With a count of 100 the last entry is
        // read at index 99 and must be "99". The trace names the list, as the expectations alone
        // would not tell which row failed.
        for (const ListCase& c : lists) {
            SCOPED_TRACE(c.list->objectName().toStdString());
            EXPECT_EQ(c.list->ListCount(), c.count);
            EXPECT_EQ(c.list->List(0), c.first);
            EXPECT_EQ(c.list->List(c.count - 1), c.last);
            EXPECT_EQ(c.list->Text(), c.chosen);
            EXPECT_FALSE(c.list->isEditable());
        }
        EXPECT_EQ(f.txtISPPassword->PasswordChar(), QStringLiteral("*"));
        EXPECT_EQ(f.txtISPPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.txtGamingAccrueConv->Alignment(), vbRightJustify);
        EXPECT_EQ(f.cmdEditTransactionID->Caption(), QStringLiteral("Edit ID's"));
        EXPECT_EQ(f.btCancel->Caption(), QStringLiteral("Ca&ncel"));
        // In VB forms a button with this property off can take the focus without the box being
        // left running its validation. That lets an edit holding a bad value still be cancelled.
        EXPECT_FALSE(f.btCancel->CausesValidation);
        EXPECT_EQ(f.chkGamingPreCheckPoints->toolTip(),
                  QStringLiteral("Allow Pre-Check of points in Pay-ByPoints (before contacting server)."));
        EXPECT_EQ(f.cboGamingCountdownTimer->toolTip(),
                  QStringLiteral("How long  (in seconds) you have to start a transaction after the Gaming Server "
                                 "responds."));
        // Every entry control is on a page of the tab controls, locked.
        for (QWidget* w : {static_cast<QWidget*>(f.txtGatewayAddress), static_cast<QWidget*>(f.cboModemBaudRate),
                           static_cast<QWidget*>(f.chkAllowManualCardEntryMGRmode), static_cast<QWidget*>(f.fraAccrue)})
            EXPECT_FALSE(Enabled(w)) << w->objectName().toStdString();
        EXPECT_TRUE(f.lblNoData->Caption().isEmpty());
        EXPECT_FALSE(f.grab().isNull());
        close(f);
    });
    // The Edit menu's item opens the same window.
    modals->onModal(QStringLiteral("frmTcpConfig"), [](Form& form) {
        // The handler is registered before the menu item is triggered, and it closes the window
        // itself, because nothing after trigger() could do so while a modal form is open.
        makeReady(form);
        static_cast<frmTcpConfig&>(form).btClose_Click();
    });
    frmMain::instance().menu(QStringLiteral("mnuTcpConfig"))->action()->trigger();
    doEvents();
    // Shows that the handler was used up, which means the menu really opened the window. Without
    // this line a menu item that did nothing would pass.
    EXPECT_EQ(modals->pending(), 0u);
}

TEST_F(TcpConfigWindow, ListsRegistersWithOneLayoutOfFile15AndSaysWhyOneCannotBeEdited)
{
    addTcpRegister(QStringLiteral("000012"), QStringLiteral("Bar"));
    addConfig(QStringLiteral("000012"));
    addTcpRegister(QStringLiteral("000013"));  // a layout, no row
    addTcpRegister(QStringLiteral("000014"), QStringLiteral("No layout"), false);
    addConfig(QStringLiteral("000014"));
    addTcpRegister(QStringLiteral("127.0.0.9"));
    addConfig(QStringLiteral("127.0.0.9"));
    lastRegisterNumberUsed = QStringLiteral("000013");
    openWindow([&](frmTcpConfig& f) {
        // A named register is listed as number, dash and name, an unnamed one by its number alone.
        // 000014 is left out for want of a layout, although it has a row.
        EXPECT_EQ(entries(f.cbRegno), (QStringList{"000012 - Bar", "000013", "127.0.0.9"}));
        // The last register used is shown: it has no row.
        EXPECT_EQ(f.cbRegno->ListIndex(), 1);
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000013"));
        EXPECT_EQ(currentComms.layout.regtype, 1370);
        EXPECT_EQ(f.lblRegisterType->text(), QStringLiteral("1370"));
        EXPECT_EQ(f.lblNoData->Caption(), kRowMissing);
        EXPECT_FALSE(f.btEdit->isEnabled());
        // Escape goes to Close while viewing, also when there is nothing that could be edited.
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_EQ(QApplication::focusWidget(), f.cbRegno);

        f.cbRegno->setListIndex(0);
        EXPECT_TRUE(f.lblNoData->Caption().isEmpty());
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_EQ(f.lblRegisterName->text(), QStringLiteral("Bar"));
        // The layout removed while the window is open: the other text.
        exec(QStringLiteral("DELETE FROM FDS WHERE RegisterNumber = '000012'"));
        // Entry 0 is already the one shown, so another entry is chosen first. Coming back to 0 is
        // then a real change that makes the window look the register up again.
        f.cbRegno->setListIndex(2);
        f.cbRegno->setListIndex(0);
        // The configuration row of 000012 is still stored, so the missing layout alone decides
        // which text appears. The entry itself stays in the list, which was filled before the
        // delete.
        EXPECT_EQ(f.lblNoData->Caption(), kLayoutMissing);
        EXPECT_FALSE(f.btEdit->isEnabled());
        // Leaves a register chosen that differs from the 000013 set before opening, so the value
        // checked after closing can only have been written by Close.
        f.cbRegno->setListIndex(2);
        close(f);
    });
    // Close records the register shown, as listed.
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("127.0.0.9"));

    // A last register used that is not listed: the first entry.
    lastRegisterNumberUsed = QStringLiteral("000014");
    openWindow([&](frmTcpConfig& f) {
        // 000014 has no layout and so cannot be selected. The window falls back to index 0 instead
        // of showing no register.
        EXPECT_EQ(f.cbRegno->ListIndex(), 0);
        // Closed by its close box: nothing recorded.
        f.Unload(vbFormControlMenu);
    });
    // The window was showing entry 0, yet the old value stands, so recording belongs to the Close
    // button and not to unloading in general.
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000014"));
}

// The only register has no layout, so the list is empty and ListIndex is -1. The name, the type
// and the no-data text must then stay blank as well.
TEST_F(TcpConfigWindow, WithoutAnyRegisterTheListStaysEmptyAndCloseRecordsNothingChosen)
{
    addTcpRegister(QStringLiteral("000014"), QStringLiteral("No layout"), false);
    lastRegisterNumberUsed = QStringLiteral("000014");
    openWindow([&](frmTcpConfig& f) {
        EXPECT_EQ(f.cbRegno->ListCount(), 0);
        EXPECT_EQ(f.cbRegno->ListIndex(), -1);
        EXPECT_TRUE(f.lblRegisterName->text().isEmpty());
        EXPECT_TRUE(f.lblRegisterType->text().isEmpty());
        EXPECT_TRUE(f.lblNoData->Caption().isEmpty());
        EXPECT_FALSE(f.btEdit->isEnabled());
        // Calls the handler directly, past the disabled button. It has to refuse by itself when no
        // register is chosen, or EditState would become 1 with nothing to edit.
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_FALSE(frmTcpConfig::loaded());
    // Closing writes the empty choice over the earlier "000014". QString() compares equal to an
    // empty string.
    EXPECT_EQ(lastRegisterNumberUsed, QString());
}

// Walks one window through viewing, editing, Cancel, editing again and Ok. EditState is 0 while
// viewing and 1 while editing, and btEdit serves as both Edit and Ok, depending on that state.
TEST_F(TcpConfigWindow, EditOkCancelAndCloseMoveTheButtonsRolesAndLocks)
{
    addTcpRegister(QStringLiteral("000012"), QStringLiteral("Bar"));
    addConfig(QStringLiteral("000012"), {{"GamingServerPort", 80}});
    openWindow([&](frmTcpConfig& f) {
        // Picks the entry controls by the prefixes txt, cbo and chk, so a new control named that
        // way is covered without a change here. The txtGamingTransId boxes and
        // txtGamingComputaGameReConvertRate are left out because they stay locked during an edit,
        // which is checked separately below.
        auto entriesEnabled = [&](bool on) {
            for (QWidget* w : f.controls<QWidget>()) {
                const QString n = w->objectName();
                if ((n.startsWith(QLatin1String("txt")) || n.startsWith(QLatin1String("cbo")) ||
                     n.startsWith(QLatin1String("chk"))) &&
                    !n.startsWith(QLatin1String("txtGamingTransId")) &&
                    n != QLatin1String("txtGamingComputaGameReConvertRate")) {
                    EXPECT_EQ(Enabled(w), on) << n.toStdString();
                }
            }
        };
        // Viewing.
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_FALSE(f.btCancel->isEnabled());
        entriesEnabled(false);
        EXPECT_FALSE(f.txtGatewayAddress->isEnabled());

        // Edit on the "Gaming" tab: the gateway box takes the focus, the tab stays.
        ASSERT_EQ(f.SSTabTcp->Tab(), 3);
        // A real click moves the focus as a user's would, which a direct call of btEdit_Click
        // would not do.
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        // Escape changes over from Close to Cancel for as long as the edit lasts, and Close itself
        // is disabled.
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        EXPECT_TRUE(f.btCancel->isEnabled());
        EXPECT_FALSE(f.btClose->isEnabled());
        // Another register cannot be chosen during an edit, so the boxes keep belonging to the
        // register they were loaded from.
        EXPECT_FALSE(f.cbRegno->isEnabled());
        entriesEnabled(true);
        EXPECT_FALSE(Enabled(f.txtGamingTransIdLow));
        EXPECT_FALSE(Enabled(f.txtGamingComputaGameReConvertRate));
        EXPECT_FALSE(f.cmdEditTransactionID->isEnabled());
        // The gateway box belongs to outer tab 0, as the last test's table shows, so it holds the
        // focus while its page is hidden behind "Gaming".
        EXPECT_EQ(QApplication::focusWidget(), f.txtGatewayAddress);
        EXPECT_EQ(f.SSTabTcp->Tab(), 3);

        // Cancel: viewing again with the stored values.
        f.txtGamingServerPort->setText(QStringLiteral("81"));
        QTest::mouseClick(f.btCancel, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        // The flag stays set after Cancel and is cleared by the next Edit, as the expectation
        // after the following btEdit_Click shows.
        EXPECT_TRUE(f.usrCancelSet());
        // The typed 81 was never stored, so the box has to be filled from the row again, which
        // holds 80.
        EXPECT_EQ(f.txtGamingServerPort->Text(), QStringLiteral("80"));
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btCancel->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        EXPECT_TRUE(f.cbRegno->isEnabled());
        EXPECT_EQ(f.cancelButton(), f.btClose);
        entriesEnabled(false);

        // Ok stores; the details show the new name, the list keeps the old.
        f.btEdit_Click();
        EXPECT_FALSE(f.usrCancelSet());
        f.txtGamingRegisterName->setText(QStringLiteral("Lounge"));
        // The same handler as two lines before, but EditState is now 1, so this call stores
        // instead of starting an edit.
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.lblRegisterName->text(), QStringLiteral("Lounge"));
        // The list text was made when the window loaded and is not rebuilt by Ok, while the label
        // above it already shows the stored name.
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("000012 - Bar"));
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_TRUE(f.cbRegno->isEnabled());
        entriesEnabled(false);
        close(f);
    });
    // Read straight from the database after the window is gone, so the result does not depend on
    // what its labels showed.
    EXPECT_EQ(value(QStringLiteral("SELECT RegisterName FROM RegisterParameters WHERE RegisterNumber = '000012'")),
              QVariant(QStringLiteral("Lounge")));
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
}

// The first window covers the keys, the second the closing question. Both use the same register,
// whose stored port of 80 shows at the end whether abandoned edits were really dropped.
TEST_F(TcpConfigWindow, EnterEditsAndStoresEscapeCancelsWithoutTheCheckAndClosingAsks)
{
    addTcpRegister(QStringLiteral("000012"), QStringLiteral("Bar"));
    // The rate is stored in millionths: 1500000 is shown as 1500000 / 1000000 = 1.500000, the text
    // expected after Escape.
    addConfig(QStringLiteral("000012"), {{"GamingAccrueConv", 1500000}, {"GamingServerPort", 80}});
    openWindow([&](frmTcpConfig& f) {
        // Enter while viewing edits, Enter while editing stores.
        press(Qt::Key_Return);
        ASSERT_EQ(EditState, 1);
        // Types into whatever box Edit gave the focus to. That GatewayAddress then holds the text
        // proves it was the gateway box.
        type(QApplication::focusWidget(), QStringLiteral("10.0.0.1"));
        press(Qt::Key_Return);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(stored(QStringLiteral("000012"), QStringLiteral("GatewayAddress")), QVariant("10.0.0.1"));

        // Escape in a box holding a bad rate: no message, the stored rate back.
        f.btEdit_Click();
        // The rate box is on the inner tab 1, which must be shown before the box can take the
        // focus.
        f.SSTabGaming->setTab(1);
        focus(f.txtGamingAccrueConv);
        type(f.txtGamingAccrueConv, QStringLiteral("abc"));
        press(Qt::Key_Escape);
        EXPECT_EQ(EditState, 0);
        // "abc" is no valid rate, so an empty prompt list shows that Escape reached Cancel without
        // the rate check speaking up.
        EXPECT_TRUE(dialogs->prompts().empty());
        EXPECT_EQ(f.txtGamingAccrueConv->Text(), QStringLiteral("1.500000"));
        // Escape while viewing closes, recording the register.
        lastRegisterNumberUsed.clear();
        // With the edit over, Escape belongs to Close again. The recorded register was cleared
        // just before, so the value checked below comes from this key press.
        press(Qt::Key_Escape);
        doEvents();
    });
    EXPECT_FALSE(frmTcpConfig::loaded());
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));

    openWindow([&](frmTcpConfig& f) {
        f.btEdit_Click();
        f.txtGamingServerPort->setText(QStringLiteral("81"));
        // The answer is queued before close() because the question is asked while the window is
        // closing.
        dialogs->answer(vbNo, kPending);
        f.close();
        doEvents();
        // Stops the test here if no question came, since the next lines read the first prompt.
        ASSERT_EQ(dialogs->prompts().size(), 1u);
        // The second button of vbYesNo is No, so pressing Enter at the question keeps the edits.
        EXPECT_EQ(dialogs->prompts()[0].buttons, vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("TCP/IP Configuration"));
        // No calls the closing off: the window stays loaded, still editing, with the typed 81 in
        // its box.
        EXPECT_TRUE(frmTcpConfig::loaded());
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.txtGamingServerPort->Text(), QStringLiteral("81"));
        dialogs->answer(vbYes, kPending);
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frmTcpConfig::loaded());
    // EditState outlives the window, so abandoning an edit has to put it back to 0 for the next
    // one that opens.
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(stored(QStringLiteral("000012"), QStringLiteral("GamingServerPort")).toInt(), 80);
}

// Focus arriving on a tab control is passed to an entry only during an edit. While viewing, the
// entries are locked and the tab control keeps it.
TEST_F(TcpConfigWindow, TheTabControlsHandTheFocusToTheFirstEntryOfTheTabShown)
{
    addTcpRegister(QStringLiteral("000012"));
    addConfig(QStringLiteral("000012"));
    openWindow([&](frmTcpConfig& f) {
        // Viewing: only the inner tab switches.
        f.SSTabGaming->setTab(3);
        focus(f.SSTabTcp);
        // The inner control was put on tab 3 above, so it is the focus reaching the outer control
        // that brings it back to 1.
        EXPECT_EQ(f.SSTabGaming->Tab(), 1);
        EXPECT_EQ(QApplication::focusWidget(), f.SSTabTcp);

        f.btEdit_Click();
        // Each row shows one tab, puts the focus on its tab control and names the entry that must
        // end up with it. Outer tab 3 leads to an entry inside the inner control.
        struct Case {
            TabControl* tabs;
            int tab;
            QWidget* target;
        } cases[] = {
            {f.SSTabTcp, 0, f.txtGatewayAddress},    {f.SSTabTcp, 1, f.cboModemBaudRate},
            {f.SSTabTcp, 2, f.txtSMTPServer},        {f.SSTabTcp, 3, f.cboGamingAccrueAcc},
            {f.SSTabGaming, 0, f.cboGamingInterface}, {f.SSTabGaming, 2, f.cboGamingRedeemAcc},
            {f.SSTabGaming, 3, f.cboGamingServerTimeout},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.target->objectName().toStdString());
            // The inner control is on the outer page 3, so that page must be in front before the
            // inner control can take the focus.
            if (c.tabs == f.SSTabGaming)
                f.SSTabTcp->setTab(3);
            // Takes the focus away from the previous case's entry, so that the tab control gets it
            // afresh in every case.
            focus(f.btEdit);
            c.tabs->setTab(c.tab);
            focus(c.tabs);
            EXPECT_EQ(QApplication::focusWidget(), c.target);
        }
        // Ends the edit first, as closing during one would bring up the question about pending
        // edits.
        f.btCancel_Click();
        close(f);
    });
}

}  // namespace
