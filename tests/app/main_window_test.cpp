// The main window: counts, editor launches and their refusals, the exit
// question, help, the support notice and the About box.

#include "app_fixture.h"

#include "faults/mod_fail_safe.h"
#include <QPalette>
#include <QGroupBox>

#include "app/context_ids.h"
#include "app/count_display.h"
#include "app/editor_openers.h"
#include "app/frm_about.h"
#include "app/frm_main.h"
#include "common/stored_data.h"
#include "database/database_access.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"
#include "reports/frm_report_print.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QEvent>
#include <QTest>

using namespace platform::forms;

namespace {

// The program's own texts, written out here so that a change to them shows.
const QString kHelpNote = QStringLiteral(
    "Please note that VeltraLink uses the RovanLink help file.  Some features shown and described in the RovanLink "
    "helpfile are not available in VeltraLink.");
// Expected alone in the Support dialog and, after the help note and a blank line, in the Help
// dialog. The text is compared whole, so the \r\n pairs count as much as the words.
const QString kSupportNotice = QStringLiteral(
    "VeltraLink is provided by Veltra to its dealers as a programming utility, and service tool.  Veltra advise their "
    "dealers that VeltraLink is provided on 'as is' basis.  Therefore its suitability for use by any given business "
    "can only be determined by consultation between the end user and the suppling dealer.  It is also Veltra's "
    "expectation that if a dealer chooses to supply VeltraLink to an end user, the dealer should provide support to "
    "such installations, and provide any required training, documentation, and attend to installation and operation "
    "concerns.  Veltra's role is to provide 'back up' to the installing dealer.\r\n\r\nPlease note that Orvanix "
    "Systems Ltd do not provide support to end users or dealers.");

// Sends the events straight to the window, so its activation handling runs even where no window
// system moves the focus. Deactivation goes first to make the second event a real change of state.
// sendEvent delivers before it returns, so the counts can be checked at once.
void activate(frmMain& f)
{
    QEvent off(QEvent::WindowDeactivate);
    QApplication::sendEvent(&f, &off);
    QEvent on(QEvent::WindowActivate);
    QApplication::sendEvent(&f, &on);
}

// Adds a row without telling the window, so the counts on screen are out of date until something
// makes the window read the table again.
void addProduct(const char* code, bool modified)
{
    platform::dao::RecordsetPtr rs =
        TheDatabase->OpenRecordset(QStringLiteral("tblPluRetail"), platform::dao::dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")).setValue(QString::fromLatin1(code));
    // The code padded with zeros to fourteen digits: "4" is stored as "00000000000004".
    rs->Fields(QStringLiteral("Code14")).setValue(QString::fromLatin1(code).rightJustified(14, QLatin1Char('0')));
    rs->Fields(QStringLiteral("Modified")).setValue(modified);
    // AddNew and the field values only fill a buffer; without Update the row would be lost.
    rs->Update();
}

}  // namespace

class MainWindow : public AppFixture {
protected:
    // Starts the program and hands out its window. Rows and configuration a test needs at start
    // have to be written before the call. EXPECT_TRUE is used because the ASSERT macros work only
    // in functions that return nothing.
    frmMain& started()
    {
        start();
        EXPECT_TRUE(frmMain::loaded());
        return frmMain::instance();
    }
    // Openers are registered by name outside the window, and many capture local counters of a test
    // by reference. Emptying them here keeps a later launch from running one whose counters are
    // gone.
    void TearDown() override
    {
        for (const char* f : {"frmRegisterLogo", "frmFunctionText", "frmFreeKeys", "frDKeys", "frmProducts39",
                              "frmDepartments", "frmCondiments", "frmPluMenus", "frAutoKeys", "frModemConfig",
                              "frmTcpConfig", "cmdEditECR"})
            setEditorOpener(QString::fromLatin1(f), {});
        AppFixture::TearDown();
    }
};

TEST_F(MainWindow, CountsComeFromTheTablesAndFollowActivationAndTheProductEditor)
{
    // Added before the window starts, so the first counts checked are the ones it reads while
    // loading.
    addThreeProductsTwoDepartments();
    frmMain& f = started();
    EXPECT_EQ(f.cmdEditProducts->toolTip(), QStringLiteral("Edit Products (2 records, 1 modified)"));
    EXPECT_EQ(f.cmdEditDepartments->toolTip(), QStringLiteral("Edit Departments (2 records)"));
    EXPECT_EQ(f.txtTotalPLURecords->text(), QStringLiteral("2"));
    EXPECT_EQ(f.txtModifiedPLURecords->text(), QStringLiteral("1"));

    // One more modified product takes the tooltip from 2 records and 1 modified to 3 and 2, but
    // only once activation makes the window read again.
    addProduct("4", true);
    activate(f);
    EXPECT_EQ(f.cmdEditProducts->toolTip(), QStringLiteral("Edit Products (3 records, 2 modified)"));

    int opened = 0;
    // Takes the place of the editor and runs inside the click, so it sees what a launch sets up
    // before the window opens. The product it adds is not modified: the total goes from 3 to 4
    // while the modified count stays at 2.
    setEditorOpener(QStringLiteral("frmProducts39"), [&] {
        ++opened;
        EXPECT_EQ(mousePointer(), vbHourglass);
        EXPECT_TRUE(f.editorLaunchBusy);
        addProduct("5", false);
    });
    // Returns only when the opener has finished. The counts checked afterwards are new without any
    // activation in between, so the launch itself must have refreshed them.
    f.cmdEditProducts->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(f.editorLaunchBusy);
    EXPECT_EQ(f.cmdEditProducts->toolTip(), QStringLiteral("Edit Products (4 records, 2 modified)"));
    EXPECT_EQ(f.txtTotalPLURecords->text(), QStringLiteral("4"));
}

TEST_F(MainWindow, TableAndLayoutTestsDecideWhetherTheEditorsOpen)
{
    frmMain& f = started();
    // Counts real openings; a refused launch has to leave its counter as it was.
    int freeKeys = 0, condiments = 0, menus = 0;
    setEditorOpener(QStringLiteral("frmFreeKeys"), [&] { ++freeKeys; });
    setEditorOpener(QStringLiteral("frmCondiments"), [&] { ++condiments; });
    setEditorOpener(QStringLiteral("frmPluMenus"), [&] { ++menus; });
    // Two registers are needed so that a layout held by the second alone can show whether the
    // launch looks beyond the first.
    exec("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES ('000001', 1170)");
    exec("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES ('000002', 1170)");
    EXPECT_FALSE(NoRegistersExist());

    // Registers, but no free keys at all.
    dialogs->answer(vbOK, QStringLiteral("Sorry, there is no Free Key data to edit."));
    f.cmdFreeKey->click();
    EXPECT_EQ(freeKeys, 0);
    // Free keys only of a register that is no longer in the register list.
    exec("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES ('000099', 1170, 1, 0)");
    // The check asks only whether the table has rows. A key of register 000099 is enough, although
    // the list holds just 000001 and 000002, so the next click opens the editor without a message.
    EXPECT_TRUE(TableDataExists(QStringLiteral("FreeKey")));
    f.cmdFreeKey->click();
    EXPECT_EQ(freeKeys, 1);

    // Of two registers only the second has a condiment layout: it opens; no
    // register has a PLU menu layout: refused.
    exec("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, F1Size, F2Size) "
         "VALUES ('000002', 1170, 20, 2, 10, 4, 8)");
    // Layouts are looked up by file number. The row just added has 20, which the condiment launch
    // needs; the PLU menu launch needs 171, and no row has it.
    EXPECT_TRUE(FdsEntryExists(20));
    EXPECT_FALSE(FdsEntryExists(171));
    f.cmdCondiments->click();
    EXPECT_EQ(condiments, 1);
    dialogs->answer(vbOK, QStringLiteral("support PLU Menus"));
    f.cmdPluMenus->click();
    EXPECT_EQ(menus, 0);

    // The layout stays but the register list is empty: refused.
    exec("DELETE * FROM RegisterParameters");
    // The layout with file number 20 is still there, so it is the empty register list alone that
    // causes the refusal, and the counter stays at 1.
    EXPECT_TRUE(NoRegistersExist());
    dialogs->answer(vbOK, QStringLiteral("support Condiment Tables"));
    f.cmdCondiments->click();
    EXPECT_EQ(condiments, 1);
    EXPECT_FALSE(f.editorLaunchBusy);
}

// One launch that has to be refused: the button to click and the dialog expected in answer.
struct Refusal {
    const char* button;
    const char* text;
    const char* title;  // "": the application title
    int icon;
};

TEST_F(MainWindow, LaunchesRefuseWithTheirMessagesAndClearTheBusyFlag)
{
    addThreeProductsTwoDepartments();
    frmMain& f = started();
    // Only the departments go, so the product launch is refused for want of departments and not
    // for want of products.
    TheDatabase->Execute(QStringLiteral("DELETE * FROM tblDepartments"));
    const Refusal cases[] = {
        {"cmdLogoText", "Sorry, there is no Register Logo data to edit.", "", vbInformation},
        {"cmdFunctionText", "Sorry, there is no Function Text data to edit.", "", vbInformation},
        {"cmdFreeKey", "Sorry, there is no Free Key data to edit.", "", vbInformation},
        {"cmdDirectKeys", "Sorry, there is no Direct Key data to edit.", "", vbInformation},
        {"cmdEditProducts", "You must have some Department Data before Modifying the Product Data.", "Missing Data",
         vbExclamation},
        {"cmdCondiments",
         "There is no data to edit.  If you have registers in the database that support Condiment Tables, then "
         "RETRIEVE the FDS Data before attempting to edit Condiment Tables again.",
         "Edit Condiment Tables", vbExclamation},
        {"cmdPluMenus",
         "There is no data to edit.  If you have registers in the database that support PLU Menus, then RETRIEVE the "
         "FDS Data before attempting to edit PLU Menus again.",
         "Edit PLU Menus", vbExclamation},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.button);
        // Prompts pile up over the loop, so the size taken beforehand shows that this click
        // brought up exactly one.
        const size_t before = dialogs->prompts().size();
        dialogs->answer(vbOK);
        f.findChild<CommandButton*>(QString::fromLatin1(c.button))->click();
        ASSERT_EQ(dialogs->prompts().size(), before + 1);
        const DialogPrompt& p = dialogs->prompts().back();
        EXPECT_EQ(p.text, QString::fromLatin1(c.text));
        // *c.title is the first character, which is zero for an empty text and so selects the
        // application title. cmdLogoText takes that way, while cmdCondiments is held to "Edit
        // Condiment Tables".
        EXPECT_EQ(p.title, *c.title ? QString::fromLatin1(c.title) : appTitle());
        EXPECT_EQ(p.icon(), c.icon);
        EXPECT_EQ(p.buttonSet(), vbOKOnly);
        // A refusal has to undo what the launch set up. With the flag left on, the next button in
        // the table would do nothing and its expected message would be missing.
        EXPECT_FALSE(f.editorLaunchBusy);
        EXPECT_EQ(mousePointer(), vbDefault);
    }
    // The Edit menu items give their buttons' refusals.
    dialogs->answer(vbOK, QStringLiteral("Sorry, there is no Free Key data to edit."));
    // Triggering the action runs the same path as choosing the item from the menu. The queued text
    // makes sure that the message belongs to this item.
    f.menu(QStringLiteral("mnuEditFreeKeys"))->action()->trigger();
    dialogs->answer(vbOK, QStringLiteral("You must have some Department Data"));
    f.menu(QStringLiteral("mnuEditPlu"))->action()->trigger();
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Missing Data"));
}

TEST_F(MainWindow, EveryEditMenuItemOpensItsWindow)
{
    frmMain& f = started();
    // Enough data for every guarded launch to open its window.
    exec("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES ('000001', 1170)");
    // The two layout rows are for the condiment launch, file number 20, and the PLU menu launch,
    // file number 171. Both belong to the register just listed, since a layout without registers
    // is refused.
    exec("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, F1Size, F2Size) "
         "VALUES ('000001', 1170, 20, 2, 10, 4, 8)");
    exec("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, F1Size, F2Size) "
         "VALUES ('000001', 1170, 171, 2, 10, 4, 8)");
    exec("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) VALUES ('000001', 1170, 1, 'Hi')");
    exec("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncTextOrg, FuncText) "
         "VALUES ('000001', 1170, 1, 'CASH', 'CASH')");
    exec("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES ('000001', 1170, 1, 0)");
    exec("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, IsPreset) VALUES ('000001', 1170, 1, 0)");
    exec("INSERT INTO tblDepartments (DeptNum) VALUES (1)");
    // The last name, cmdEditECR, is included although no item should open it: with an opener
    // registered, a launch by mnuEditEcr would show up in the list.
    const char* windows[] = {"frmRegisterLogo", "frmFunctionText", "frmFreeKeys", "frDKeys",      "frAutoKeys",
                             "frmProducts39",   "frmDepartments",  "frmCondiments", "frmPluMenus", "frModemConfig",
                             "frmTcpConfig",    "cmdEditECR"};
    QStringList opened;
    // The name is captured by value because the loop variable changes, the list by reference
    // because all openers write to the same one.
    for (const char* w : windows)
        setEditorOpener(QString::fromLatin1(w), [&opened, w] { opened << QString::fromLatin1(w); });
    struct Case {
        const char* item;
        const char* caption;
        const char* window;  // "": the item does nothing
    };
    const Case cases[] = {
        {"mnuEditLogo", "Edit Logos", "frmRegisterLogo"},
        {"mnuEditFunctionText", "Edit Function Text", "frmFunctionText"},
        {"mnuEditEcr", "Edit ECRs", ""},
        {"mnuEditFreeKeys", "Edit Free Keys", "frmFreeKeys"},
        {"mnuEditDirectKeys", "Edit Direct Keys", "frDKeys"},
        {"mnuEditAutoKeys", "Edit Auto Keys", "frAutoKeys"},
        {"mnuEditPlu", "Edit Products", "frmProducts39"},
        {"mnuEditDept", "Edit Departments", "frmDepartments"},
        {"mnuEditCondiments", "Edit Condiment Tables", "frmCondiments"},
        {"mnuEditMenus", "Edit PLU Menus", "frmPluMenus"},
        {"mnuEditModems", "Edit Modem Configurations", "frModemConfig"},
        {"mnuTcpConfig", "Edit TCP/IP Configurations", "frmTcpConfig"},
    };
    QStringList items;
    for (MenuItem* m : f.menu(QStringLiteral("mnuEdit"))->items())
        items << m->Name();
    QStringList listed;
    for (const Case& c : cases)
        listed << QString::fromLatin1(c.item);
    // Holds the menu against the table, so an item added, removed or moved in the menu fails here
    // until the table follows.
    EXPECT_EQ(items, listed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        opened.clear();
        MenuItem* m = f.menu(QString::fromLatin1(c.item));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Caption(), QString::fromLatin1(c.caption));
        m->action()->trigger();
        // Comparing the whole list shows that the right window opened, that it opened once and
        // that no other did. For mnuEditEcr the list has to stay empty.
        EXPECT_EQ(opened, *c.window ? QStringList{QString::fromLatin1(c.window)} : QStringList{});
        EXPECT_FALSE(f.editorLaunchBusy);
        // A launch that finds a window leaves the hourglass on, for that window to reset. These
        // openers do not reset it, so the test does so before the next item; otherwise an item
        // expected to leave the default pointer could inherit the hourglass.
        EXPECT_EQ(mousePointer(), *c.window ? vbHourglass : vbDefault);
        setMousePointer(vbDefault);
    }
    EXPECT_TRUE(dialogs->prompts().empty());
}

TEST_F(MainWindow, BusyFlagBlocksTheGuardedLaunchesWhileOneRuns)
{
    frmMain& f = started();
    // Without a department the product launch would be refused anyway, and the zero count further
    // down could not be put down to the busy flag.
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblDepartments (DeptNum) VALUES (1)"));
    int departments = 0, products = 0;
    setEditorOpener(QStringLiteral("frmProducts39"), [&] { ++products; });
    // The clicks inside happen while the outer click has not yet returned, just as a second launch
    // would come while an editor is open. cmdEditDepartments and its menu item are among them, so
    // a count of 1 also shows that a launch does not enter itself.
    setEditorOpener(QStringLiteral("frmDepartments"), [&] {
        ++departments;
        EXPECT_TRUE(f.editorLaunchBusy);
        // While this editor is open every guarded launch does nothing, not even
        // its refusal message (the scripted dialogs would fail on one).
        for (const char* b : {"cmdCondiments", "cmdPluMenus", "cmdDirectKeys", "cmdEditDepartments", "cmdFreeKey",
                              "cmdFunctionText", "cmdLogoText", "cmdEditProducts"})
            f.findChild<CommandButton*>(QString::fromLatin1(b))->click();
        f.menu(QStringLiteral("mnuEditDept"))->action()->trigger();
    });
    f.cmdEditDepartments->click();
    EXPECT_EQ(departments, 1);
    EXPECT_EQ(products, 0);
    EXPECT_FALSE(f.editorLaunchBusy);
    // The same button that did nothing inside the opener now takes the counter from 0 to 1, so the
    // flag was cleared and not just unread.
    f.cmdEditProducts->click();  // works again afterwards
    EXPECT_EQ(products, 1);
    // A launch with no window resets the hourglass.
    setEditorOpener(QStringLiteral("frAutoKeys"), {});
    // With an empty opener no window comes up that could reset the pointer, so the launch has to
    // do it itself.
    f.cmdAutoKeys->click();
    EXPECT_EQ(mousePointer(), vbDefault);
}

TEST_F(MainWindow, ExitQuestionBeepsTwiceAndCancelKeepsEverything)
{
    frmMain& f = started();
    MenuItem* exit = f.menu(QStringLiteral("mnuF_exit"));
    EXPECT_EQ(exit->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    dialogs->answer(vbCancel);
    exit->action()->trigger();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    const DialogPrompt& p = dialogs->prompts()[0];
    EXPECT_EQ(p.text, QStringLiteral("You are about to close VeltraLink, please remember to backup your data files."));
    EXPECT_EQ(p.title, QStringLiteral("Close VeltraLink"));
    // Compares the whole sum, so an extra flag fails too. The second default button is Cancel: a
    // plain Enter keeps the program running.
    EXPECT_EQ(p.buttons, vbOKCancel + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(frmMain::loaded());
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_TRUE(helpCalls.empty());
    EXPECT_TRUE(endCodes.empty());

    dialogs->answer(vbOK);
    exit->action()->trigger();
    // The counter runs on from the first question, so two more beeps make four.
    EXPECT_EQ(beeps, 4);
    EXPECT_FALSE(DatabaseIsOpen);
    // Accepting closes the database, tells the help system to quit and ends the program with code
    // 0; after Cancel none of the three had happened.
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].command, HELP_QUIT);
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
}

TEST_F(MainWindow, WithoutExitConfirmationTheProgramEndsAtOnce)
{
    // The file has to be written before started(), so that the setting is in place when the
    // program loads.
    writeConfig("exitconfirmation = false\r\n");
    frmMain& f = started();
    // Calls the handler directly with no answer queued, so there must be neither a question nor
    // its beeps, while the database is still closed and the end code is still 0.
    f.mnuF_exit_Click();
    EXPECT_EQ(beeps, 0);
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
}

TEST_F(MainWindow, HelpShowsTheNoteThenAsksForTheTopicsOfTheProgramFoldersHelpFile)
{
    frmMain& f = started();
    MenuItem* help = f.menu(QStringLiteral("mnuH_Help"));
    EXPECT_EQ(help->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    dialogs->answer(vbOK);
    help->action()->trigger();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("VeltraLink Help"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbInformation);
    // Compared whole, so the order of the two texts and the blank line between them are fixed too.
    EXPECT_EQ(dialogs->prompts()[0].text, kHelpNote + QStringLiteral("\r\n\r\n") + kSupportNotice);
    ASSERT_EQ(helpCalls.size(), 1u);
    // The full path in the program folder is expected, so the help file is found whatever the
    // current directory is.
    EXPECT_EQ(helpCalls[0].file, programFile(QStringLiteral("RovanLink.HLP")));
    EXPECT_EQ(helpCalls[0].command, HELP_FINDER);
    EXPECT_TRUE(helpCalls[0].mainOwner);
}

TEST_F(MainWindow, SupportAndAboutBox)
{
    frmMain& f = started();
    dialogs->answer(vbOK);
    f.menu(QStringLiteral("mnuSupport"))->action()->trigger();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Support"));
    EXPECT_EQ(dialogs->prompts()[0].text, kSupportNotice);

    int opened = 0;
    // Two rounds show that the box can be opened again after it was closed. The handler is
    // registered anew for each showing.
    for (int i = 0; i < 2; ++i) {
        // Runs while the box is up, inside the menu trigger. The exit click has to come last: it
        // closes the box and so lets the trigger return.
        modals->onModal(QStringLiteral("frAbout"), [&](Form& form) {
            auto& a = static_cast<frAbout&>(form);
            ++opened;
            EXPECT_EQ(a.windowTitle(), QStringLiteral("About VeltraLink"));
            const faults::ProgramVersion ver = faults::programVersion();
            EXPECT_EQ(a.lblVersion->Caption(),
                      aboutVersionLabel(QStringLiteral("VeltraLink"), ver.major, ver.minor, ver.revision));
            EXPECT_TRUE(a.lblText->Caption().startsWith(QStringLiteral("VeltraLink was developed by ")));
            // Version in the desktop colour; copyright transparent, Arial 8.25
            // bold italic; the maker's lines Arial 9.75, bold and black.
            EXPECT_EQ(a.lblVersion->ForeColor(), 0x80000001);
            // ... which stands out from the window it is drawn on.
            EXPECT_NE(a.lblVersion->palette().color(QPalette::WindowText), a.palette().color(QPalette::Window));
            EXPECT_EQ(a.lblVersion->font().family(), QStringLiteral("Arial"));
            EXPECT_DOUBLE_EQ(a.lblVersion->font().pointSizeF(), 12.0);
            EXPECT_FALSE(a.lblCopyright->autoFillBackground());
            EXPECT_DOUBLE_EQ(a.lblCopyright->font().pointSizeF(), 8.25);
            EXPECT_TRUE(a.lblCopyright->font().bold() && a.lblCopyright->font().italic());
            EXPECT_EQ(a.lblText->font().family(), QStringLiteral("Arial"));
            EXPECT_DOUBLE_EQ(a.lblText->font().pointSizeF(), 9.75);
            EXPECT_TRUE(a.lblText->font().bold());
            EXPECT_EQ(mousePointer(), vbDefault);
            // A cancel button is the one that Escape presses, so the box can be left from the
            // keyboard.
            EXPECT_TRUE(a.cmdExit->Cancel());
            // Queued right before the click because the support notice comes up inside it, on top
            // of the About box.
            dialogs->answer(vbOK);
            a.cmdSupportInfo->click();
            a.cmdExit->click();
        });
        f.menu(QStringLiteral("mnuH_About"))->action()->trigger();
    }
    EXPECT_EQ(opened, 2);
    // One notice from the Support menu item and one from each of the two About boxes.
    EXPECT_EQ(dialogs->prompts().size(), 3u);
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Support"));
    EXPECT_EQ(dialogs->prompts().back().text, kSupportNotice);
}

TEST_F(MainWindow, CtrlHAndCtrlQFromTheKeyboard)
{
    frmMain& f = started();
    // Other tests trigger the menu actions themselves; here real key presses have to reach them,
    // which needs an active window.
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    dialogs->answer(vbOK, helpFileNote());
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].file, QDir(programDir()).filePath(QStringLiteral("RovanLink.HLP")));
    EXPECT_EQ(helpCalls[0].command, HELP_FINDER);
    // Cancel keeps the program running. The text makes sure that the question answered is the
    // closing one and not a second help note.
    dialogs->answer(vbCancel, QStringLiteral("You are about to close VeltraLink"));
    QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(endCodes.empty());
    EXPECT_EQ(dialogs->prompts().size(), 2u);
}

TEST_F(MainWindow, MenuTreeHasEveryNamedSeparatorInOrder)
{
    frmMain& f = started();
    QStringList file;
    // The list follows the order of the menu, so the comparison below fixes the positions as well
    // as the names.
    for (MenuItem* m : f.menu(QStringLiteral("mnuFile"))->items())
        file << m->Name();
    EXPECT_EQ(file,
              (QStringList{"mnuFileOpen", "y", "mnuOpenDatabase", "mnuCreateCustFile", "x", "sda", "azz",
                           "mnuPrintReports", "mnuPrintSeparator", "mnuDeleteFiles", "zzz", "mnuF_exit"}));
    // Looks separators up by name throughout the window's menus, so some of these belong to menus
    // other than File. A missing name gives null, and ASSERT_NE stops the test before the pointer
    // is used.
    for (const char* sep : {"y", "x", "lineA", "lineB", "mnuScaleSeparator", "azz", "mnuPrintSeparator", "zzz", "z",
                            "q", "mnuSupportSeparator"}) {
        ASSERT_NE(f.menu(QString::fromLatin1(sep)), nullptr) << sep;
        EXPECT_TRUE(f.menu(QString::fromLatin1(sep))->isSeparator()) << sep;
    }
    QStringList help;
    for (MenuItem* m : f.menu(QStringLiteral("mnuHelp"))->items())
        help << m->Name();
    EXPECT_EQ(help, (QStringList{"mnuH_About", "mnuH_Help", "mnuSupportSeparator", "mnuSupport"}));
}

TEST_F(MainWindow, PrintReportsOpensTheReportWindowModally)
{
    frmMain& f = started();
    // Gives the report one department to print, which fits on the single page expected below.
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription) VALUES (3, 'Bar')"));
    // Runs while the menu trigger is still waiting for the window to close, so the checks on the
    // open window have to stand in here. Escape at the end closes it and lets the trigger return.
    modals->onModal(QStringLiteral("frmReportPrint"), [&](Form& form) {
        auto& r = static_cast<frmReportPrint&>(form);
        EXPECT_TRUE(r.isModalShown());
        EXPECT_EQ(r.Caption(), QStringLiteral("RovanLink Reports"));
        EXPECT_EQ(r.WindowState(), vbMaximized);
        // It fills the screen's available area, also where no window manager maximises it.
        EXPECT_EQ(r.geometry().size(), r.screen()->availableGeometry().size());
        r.btnExecute->click();
        EXPECT_EQ(r.vsPrnReport->PageCount(), 1);
        // Escape closes it, wherever the focus is.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
        // The key press needs an exposed and active window; without both, a failure to close would
        // say nothing about how the form handles Escape.
        QApplication::setActiveWindow(&r);
        // The focus is put into a combo box, a control that could take Escape for itself, so that
        // closing has to work from there as well.
        r.cbSource->setFocus();
        QTest::keyClick(r.cbSource, Qt::Key_Escape);
        // The window has to be unloaded and not merely hidden, so that the next call starts with a
        // new one.
        EXPECT_FALSE(r.isLoaded());
    });
    f.menu(QStringLiteral("mnuPrintReports"))->action()->trigger();
    // Compares the whole list, so a second modal window, or the same one shown twice, would fail.
    EXPECT_EQ(modals->shown(), std::vector<QString>{QStringLiteral("frmReportPrint")});
    EXPECT_FALSE(frmReportPrint::loaded());
}
