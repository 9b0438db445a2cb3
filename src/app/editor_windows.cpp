/*
 * Connects the main window to the editor and modem windows in both directions. Openers are stored
 * by form name for the main window's buttons and menus, and hooks let the opened windows report
 * back to it. The installation runs inside the main window's constructor, so the lambdas look up
 * frmMain when they are called, not when they are installed. Those that need the main window test
 * loaded() first, because instance() would otherwise load a new one.
 */
#include "app/editor_windows.h"

#include "app/context_ids.h"
#include "app/count_display.h"
#include "app/editor_openers.h"
#include "app/frm_main.h"
#include "app/program_services.h"
#include "app/run_hooks.h"
#include "app/tool_windows.h"
#include "editors/editor_hooks.h"
#include "editors/departments/frm_departments.h"
#include "editors/keyboards/fr_auto_keys.h"
#include "editors/keyboards/fr_dkeys.h"
#include "editors/slots/frm_condiments.h"
#include "editors/keyboards/frm_free_keys.h"
#include "editors/keyboards/frm_function_text.h"
#include "editors/slots/frm_plu_menus.h"
#include "editors/products/frm_products39.h"
#include "editors/keyboards/frm_register_logo.h"
#include "editors/tcp_config/frm_tcp_config.h"
#include "editors/register_settings/register_settings_command.h"
#include "modem/fr_modem_config.h"
#include "modem/fr_modem_status.h"
#include "modem/modem_hooks.h"
#include "platform/forms/menus.h"
#include "reports/frm_report_print.h"

#include <QApplication>
#include <QGroupBox>

void installEditorWindows()
{
    editors::Hooks& h = editors::hooks();
    // The comms test's dial: the dial-status window, its outcome the main
    // window's modemResult.
    h.dialRegister = [](const QString&) {
        // The modal Show returns when the dial window has closed. By then its outcome has come
        // through the setModemResult hook into modemResult, which the next line reads; the number
        // passed in is not used.
        frModemStatus::instance().Show(platform::forms::vbModal, QApplication::activeWindow());
        // Without a main window there is nowhere for the outcome to be kept, so the dial counts as
        // failed.
        return frmMain::loaded() && frmMain::instance().modemResult;
    };
    // The register's own hang-up after the comms test.
    h.hangupModem = [] {
        if (frmMain::loaded())
            frmMain::instance().registerHangup();
    };
    // This key is a command's name and not a form's: the opener runs a whole command. It must
    // match the string cmdEditECR_Click passes, as each key here must match its caller's.
    setEditorOpener(QStringLiteral("cmdEditECR"), [] { RegisterSettingsCommand(); });
    // instance() stands inside the lambda, so the window is created when the user first opens it
    // and costs nothing at start-up.
    setEditorOpener(QStringLiteral("frmProducts39"),
                    [] { frmProducts39::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmDepartments"),
                    [] { frmDepartments::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmFreeKeys"),
                    [] { frmFreeKeys::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmFunctionText"),
                    [] { frmFunctionText::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmRegisterLogo"),
                    [] { frmRegisterLogo::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frAutoKeys"),
                    [] { frAutoKeys::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frDKeys"),
                    [] { frDKeys::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    // "TCP/IP Con&fig" and Edit > "Edit TCP/IP Configurations".
    setEditorOpener(QStringLiteral("frmTcpConfig"),
                    [] { frmTcpConfig::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmCondiments"),
                    [] { frmCondiments::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmPluMenus"),
                    [] { frmPluMenus::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frModemConfig"),
                    [] { frModemConfig::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    // File > "Print Reports": the report window, owned by the main window.
    setEditorOpener(QStringLiteral("frmReportPrint"), [] {
        // Falls back to the active window as parent, so that the report window can open even when
        // no main window is loaded.
        frmReportPrint::instance().Show(platform::forms::vbModal,
                                        frmMain::loaded() ? &frmMain::instance() : QApplication::activeWindow());
    });
    installRunHooks();
    installModemHooks();
    installToolWindows();
}

void installModemHooks()
{
    // The hook table is shared with the modem windows. Assigning a member replaces what was there,
    // so running this again does no more than store the same functions.
    modem::Hooks& m = modem::hooks();
    m.setModemResult = [](bool result) {
        if (frmMain::loaded())
            frmMain::instance().modemResult = result;
    };
    // Switches Send and Retrieve together, since both runs use the same line.
    m.commandsEnabled = [](bool enabled) {
        if (!frmMain::loaded())
            return;
        frmMain::instance().cmdSend->setEnabled(enabled);
        frmMain::instance().cmdRetrieve->setEnabled(enabled);
    };
    m.handleModemHangup = [](platform::forms::Label* lab, bool force) {
        if (frmMain::loaded())
            frmMain::instance().handleModemHangup(lab, force);
    };
    m.lineConnected = [](const QString& number) {
        // Stored ahead of the test for the main window, so the number is kept even when there is
        // no window to show it.
        modemStatusNumber = number;
        if (!frmMain::loaded())
            return;
        frmMain& f = frmMain::instance();
        f.cmdHangupModem->setCaption(QStringLiteral("&Hangup"));
        f.fraModemStatus->setVisible(true);
        // Fetches the main window itself and enables its timer, so it has to stay below the
        // loaded() test.
        StartTiming();
        // The item is looked up by its name in the menu table; the test keeps a name that is not
        // found from being dereferenced.
        if (platform::forms::MenuItem* item = f.menu(QStringLiteral("mnuHangupModem")))
            item->setEnabled(true);
    };
    m.lineDropped = [] {
        if (!frmMain::loaded())
            return;
        // Stops the ticking before the frame goes, so the duration is not updated behind a hidden
        // frame.
        StopTiming();
        frmMain::instance().fraModemStatus->setVisible(false);
    };
}
