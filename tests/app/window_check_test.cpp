// Every window the program opens, opened as its tests open it (from the main
// window's buttons and menus, the windows those open shown over the main
// window), held to the window check: controls inside their window, page or
// frame, no controls on top of each other, no cut captions. The offences are
// listed by window and control.

#include "access_key_check.h"
#include "editor_fixture.h"
#include "window_check.h"

#include "app/frm_about.h"
#include "app/frm_reg_select.h"
#include "app/frm_splash.h"
#include "app/program_services.h"
#include "common/reg_lookups.h"
#include "common/windows/frm_config.h"
#include "send/memory_image.h"
#include "comms_runs/run_globals.h"
#include "editors/keyboards/fr_auto_keys.h"
#include "editors/register_settings/fr_comm_settings.h"
#include "editors/keyboards/fr_dkey_edit.h"
#include "editors/keyboards/fr_dkeys.h"
#include "editors/slots/frm_add_edit_condos.h"
#include "editors/slots/frm_add_edit_menus.h"
#include "editors/slots/frm_condiments.h"
#include "editors/departments/frm_departments.h"
#include "editors/keyboards/frm_fkey_edit.h"
#include "editors/keyboards/frm_free_keys.h"
#include "editors/keyboards/frm_function_text.h"
#include "editors/keyboards/frm_key_function.h"
#include "editors/products/frm_linked_ean.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/frm_plu_menus.h"
#include "editors/products/frm_products39.h"
#include "editors/keyboards/frm_register_logo.h"
#include "editors/register_settings/frm_rom_version.h"
#include "editors/tcp_config/frm_tcp_config.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "modem/fr_modem_config.h"
#include "modem/fr_modem_status.h"
#include "platform/forms/events.h"
#include "platform/forms/menus.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "reports/frm_report_print.h"
#include "tools/frm_add_edit_locations.h"
#include "tools/frm_change_type.h"
#include "tools/frm_delete_data.h"
#include "tools/frm_duplicate_data.h"
#include "tools/frm_locations.h"
#include "tools/frm_text_view.h"
#include "tools/frm_view_data.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QPointer>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <functional>

using namespace platform::forms;

namespace {

// Sibling controls each window lays on top of each other by design: a box
// shown in place of a list, a no-data label beneath its grid.
const QSet<QString> kByDesign = {
    QStringLiteral("cbRegno+tbRegno"),
    // The main window's product picture reaches into the editors' frame below it.
    QStringLiteral("picVeltraLink+Frame3"),
    // The no-data label lies beneath the grid that hides when a register has no rows.
    QStringLiteral("lblNoDatamessage+vsFgFreeKeys"),
    QStringLiteral("lblNoData+vsFgFuncText"),
    // The splash window's picture lies in front of its frame's left half; its
    // notice line starts inside the large picture's height.
    QStringLiteral("Frame1+picVeltraLinkSmall"),
    QStringLiteral("Picture2+Label3"),
};

class Windows : public EditorData {
protected:
    void SetUp() override
    {
        EditorData::SetUp();
        addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
        // The selection window shows it chosen: its row bold.
        lastRegisterNumberUsed = QStringLiteral("000012");
        addDepartment(2, QStringLiteral("Food"));
        addProduct(QStringLiteral("1001"), QStringLiteral("Cola"));
        for (int file : {17, 20, 171, 164, 195, 179, 210, 212})
            addLayout(QStringLiteral("000012"), 1020, file, 7, 10);
        addCatalogueRow(1020, 261, QStringLiteral("CASH"));
        exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) "
                            "VALUES ('000012', 1020, 1, 261)"));
        exec(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) "
                            "VALUES ('000012', 1020, 1, 'Bar')"));
        exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncTextOrg, FuncText) "
                            "VALUES ('000012', 1020, 1, 'CASH', 'CASH')"));
        exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, IsPreset) "
                            "VALUES ('000012', 1020, 1, 0)"));
        exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber) VALUES ('000012', 1020, 1)"));
    }
    void TearDown() override
    {
        allRamSelectMode = keyboardConversionMode = false;
        EditorData::TearDown();
    }

    frmMain& main() { return frmMain::instance(); }
    void click(CommandButton* frmMain::*button) { (main().*button)->click(); }
    void menu(const char* item) { main().menu(QString::fromLatin1(item))->action()->trigger(); }

    // Runs the check on the next modal window of that name, then closes it;
    // settled first unless it must be checked as it opens.
    void checked(const QString& form, const std::function<void()>& show, bool settle = true)
    {
        modals->onModal(form, [this, form, settle](Form& f) {
            QPointer<Form> alive(&f);
            if (settle)
                makeReady(f);
            if (!alive || !alive->isVisible()) {
                ADD_FAILURE() << form.toStdString() << " closed itself before it could be checked";
                return;
            }
            inspect(f);
            f.Unload(vbFormCode);
        });
        show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doEvents();
        if (modals->pending() != 0) {
            ADD_FAILURE() << form.toStdString() << " was not shown";
            modals = std::make_unique<ModalScript>([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
        }
    }
    // A modeless window: shown, checked, unloaded.
    template <class F>
    void checkedModeless(const std::function<void()>& show = {})
    {
        if (show)
            show();
        else
            F::instance().Show(vbModeless, &main());
        doEvents();
        inspect(F::instance());
        F::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doEvents();
    }
    template <class F>
    void overMain(const QString& form, bool settle = true)
    {
        checked(form, [this] { F::instance().Show(vbModal, &main()); }, settle);
    }
    // Runs inspect on the next modal window of that name, settled, then closes it.
    void inspected(const QString& form, const std::function<void()>& show, const std::function<void(Form&)>& inspect)
    {
        modals->onModal(form, [&](Form& f) {
            makeReady(f);
            inspect(f);
            f.Unload(vbFormCode);
        });
        show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doEvents();
        EXPECT_EQ(modals->pending(), 0u) << form.toStdString() << " was not shown";
    }

    WindowCheck check{kByDesign};
    // What is done with each window opened.
    std::function<void(Form&)> inspect = [this](Form& f) { check.check(f); };

    struct Opening {
        const char* form;
        std::function<void()> open;
    };
    // Opens every window in turn and inspects it.
    void openEveryWindow();
};

void Windows::openEveryWindow()
{
    const std::vector<Opening> openings = {
        {"frmMain",
         [&] {
             makeReady(main());
             inspect(main());
         }},
        // The main window's buttons.
        {"frCommSettings", [&] { checked("frCommSettings", [&] { click(&frmMain::cmdEditECR); }); }},
        {"frmRegisterLogo", [&] { checked("frmRegisterLogo", [&] { click(&frmMain::cmdLogoText); }); }},
        {"frmFreeKeys", [&] { checked("frmFreeKeys", [&] { click(&frmMain::cmdFreeKey); }); }},
        {"frmProducts39", [&] { checked("frmProducts39", [&] { click(&frmMain::cmdEditProducts); }); }},
        {"frmCondiments", [&] { checked("frmCondiments", [&] { click(&frmMain::cmdCondiments); }); }},
        {"frModemConfig", [&] { checked("frModemConfig", [&] { click(&frmMain::cmdModemConfig); }); }},
        {"frmLocations", [&] { checked("frmLocations", [&] { click(&frmMain::cmdLocations); }); }},
        {"frmFunctionText", [&] { checked("frmFunctionText", [&] { click(&frmMain::cmdFunctionText); }); }},
        {"frDKeys", [&] { checked("frDKeys", [&] { click(&frmMain::cmdDirectKeys); }); }},
        {"frmDepartments", [&] { checked("frmDepartments", [&] { click(&frmMain::cmdEditDepartments); }); }},
        {"frmPluMenus", [&] { checked("frmPluMenus", [&] { click(&frmMain::cmdPluMenus); }); }},
        {"frmTcpConfig", [&] { checked("frmTcpConfig", [&] { click(&frmMain::cmdTcpConfig); }); }},
        {"frAutoKeys", [&] { checked("frAutoKeys", [&] { click(&frmMain::cmdAutoKeys); }); }},
        // The main window's menus.
        {"frmReportPrint", [&] { checked("frmReportPrint", [&] { menu("mnuPrintReports"); }); }},
        {"frAbout", [&] { checked("frAbout", [&] { menu("mnuH_About"); }); }},
        {"frmDeleteData",
         [&] {
             dialogs->answer(vbYes, QStringLiteral("BE WARNED!"));
             checked("frmDeleteData", [&] { menu("mnuDeleteData"); });
         }},
        {"frmChangeType", [&] { overMain<frmChangeType>("frmChangeType"); }},
        {"frmDuplicateData", [&] { checked("frmDuplicateData", [&] { menu("mnuCopyDataFiles"); }); }},
        {"frmViewData", [&] { checked("frmViewData", [&] { menu("mnuViewStoredData"); }); }},
        // The windows those open, shown over the main window as their tests show them.
        {"frFkeyEdit", [&] { overMain<frFkeyEdit>("frFkeyEdit"); }},
        {"frDkeyEdit", [&] { overMain<frDkeyEdit>("frDkeyEdit"); }},
        {"frmKeyFunction", [&] { overMain<frmKeyFunction>("frmKeyFunction"); }},
        {"frmLinkedEAN", [&] { overMain<frmLinkedEAN>("frmLinkedEAN"); }},
        {"frmPluLookup", [&] { overMain<frmPluLookup>("frmPluLookup"); }},
        {"frmAddEditCondos", [&] { overMain<frmAddEditCondos>("frmAddEditCondos"); }},
        {"frmAddEditMenus", [&] { overMain<frmAddEditMenus>("frmAddEditMenus"); }},
        {"frmAddEditLocations", [&] { overMain<frmAddEditLocations>("frmAddEditLocations"); }},
        {"frmRomVersion", [&] { overMain<frmRomVersion>("frmRomVersion"); }},
        {"frmConfig", [&] { overMain<frmConfig>("frmConfig"); }},
        // Its dial starts at once and closes it when no modem answers: checked as it opens.
        {"frModemStatus", [&] { overMain<frModemStatus>("frModemStatus", false); }},
        // The selection window in each of its modes.
        {"frmRegSelect (send)",
         [&] {
             commsRunTitle = QStringLiteral("Send Data to Register");
             commsRunName = QStringLiteral("Send");
             overMain<frmRegSelect>("frmRegSelect");
         }},
        {"frmRegSelect (retrieve)",
         [&] {
             commsRunTitle = QStringLiteral("Retrieve Data from Register");
             commsRunName = QStringLiteral("Retrieve");
             overMain<frmRegSelect>("frmRegSelect");
         }},
        {"frmRegSelect (memory image)",
         [&] {
             allRamSelectMode = true;
             overMain<frmRegSelect>("frmRegSelect");
             allRamSelectMode = false;
         }},
        {"frmRegSelect (keyboard conversion)",
         [&] {
             keyboardConversionMode = true;
             overMain<frmRegSelect>("frmRegSelect");
             keyboardConversionMode = false;
         }},
        // Progress, results, splash and the text window: modeless.
        {"frmRVProgress", [&] { checkedModeless<frmRVProgress>(); }},
        {"frmCommsResult", [&] { checkedModeless<frmCommsResult>(); }},
        {"frmSplash", [&] { checkedModeless<frmSplash>(); }},
        {"frmTextView",
         [&] {
             checkedModeless<frmTextView>([&] {
                 frmTextView::instance().showFile(writeFile(dataFile(QStringLiteral("log.txt")), "line\r\n"));
             });
         }},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.form);
        o.open();
    }
}

TEST_F(Windows, EveryWindowHoldsItsControlsWholeAndApart)
{
    openEveryWindow();
    EXPECT_TRUE(check.offences().isEmpty()) << check.offences().size() << " offences:\n"
                                            << check.offences().join(QLatin1Char('\n')).toStdString();
}

// Every window's access keys, pressed where the focus is: each does one
// thing (no two controls, nor two menus, share a letter), a menu's letter
// opens the menu, and a label's letter focuses the box it labels.
TEST_F(Windows, EveryWindowsAccessKeysDoOneThing)
{
    AccessKeyCheck keys;
    inspect = [&](Form& f) { keys.check(f); };
    openEveryWindow();
    EXPECT_TRUE(keys.offences().isEmpty()) << keys.offences().size() << " offences:\n"
                                           << keys.offences().join(QLatin1Char('\n')).toStdString();
}

// By keys, as a dealer works: Alt+P opens Products, Alt+C or a click on its
// Close closes it. The main window is active again at once with the focus on
// Products, not on a button a following Enter would press, and the very next
// key, Alt+F, opens the File menu.
TEST_F(Windows, AClosedEditorGivesTheMainWindowItsKeysAndItsFocusBack)
{
    for (bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "closed by a click" : "closed by Alt+C");
        makeReady(main());
        main().cmdSend->setFocus();
        doEvents();
        bool shown = false;
        modals->onModal(QStringLiteral("frmProducts39"), [&](Form& f) {
            makeReady(f);
            shown = true;
            QPointer<Form> open(&f);
            if (byMouse)
                QTest::mouseClick(static_cast<frmProducts39&>(f).btClose, Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
            // An access key presses its button a moment later, as a click shows.
            EXPECT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }, 2000));
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        ASSERT_TRUE(waitUntil([&] { return shown && !frmProducts39::loaded(); }, 5000));
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &main(); }, 2000));
        EXPECT_EQ(QApplication::focusWidget(), main().cmdEditProducts);
        QMenu* file = main().menu(QStringLiteral("mnuFile"))->menu();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main(), Qt::Key_F,
                        Qt::AltModifier);
        EXPECT_TRUE(waitUntil([&] { return file->isVisible(); }, 1000)) << "Alt+F opened no menu";
        file->hide();
        doEvents();
    }
}

// The register frame of each editor: the name its window gives it, and the
// tag only where the window gives one (a tag, never a tooltip).
TEST_F(Windows, RegisterFramesHaveTheirWindowsNameAndTag)
{
    const QString tag = QStringLiteral("Information displayed is for this Register.");
    struct Case {
        const char* form;
        std::function<void()> open;
        const char* frame;
        bool tagged;
    };
    const std::vector<Case> cases = {
        {"frmFreeKeys", [&] { click(&frmMain::cmdFreeKey); }, "Frame1", false},
        {"frDKeys", [&] { click(&frmMain::cmdDirectKeys); }, "Frame1", false},
        {"frAutoKeys", [&] { click(&frmMain::cmdAutoKeys); }, "Frame2", false},
        {"frmFunctionText", [&] { click(&frmMain::cmdFunctionText); }, "Frame1", false},
        {"frmRegisterLogo", [&] { click(&frmMain::cmdLogoText); }, "Frame1", false},
        {"frmTcpConfig", [&] { click(&frmMain::cmdTcpConfig); }, "Frame1", false},
        {"frmPluMenus", [&] { click(&frmMain::cmdPluMenus); }, "Frame1", true},
        {"frmCondiments", [&] { click(&frmMain::cmdCondiments); }, "Frame1", true},
        {"frmDuplicateData", [&] { menu("mnuCopyDataFiles"); }, "Frame1", true},
        {"frmChangeType", [&] { frmChangeType::instance().Show(vbModal, &main()); }, "Frame2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        inspected(QString::fromLatin1(c.form), c.open, [&](Form& f) {
            auto* frame = f.findChild<QGroupBox*>(QString::fromLatin1(c.frame));
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->isAncestorOf(f.findChild<QWidget*>(QStringLiteral("cbRegno"))));
            EXPECT_EQ(frame->toolTip(), QString());
            EXPECT_EQ(frame->property("Tag").toString(), c.tagged ? tag : QString());
        });
    }
}

}  // namespace
