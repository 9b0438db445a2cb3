#include "app/editor_windows.h"

#include "app/count_display.h"
#include "app/editor_openers.h"
#include "app/frm_main.h"
#include "app/program_services.h"
#include "app/run_hooks.h"
#include "editors/editor_hooks.h"
#include "editors/frm_free_keys.h"
#include "editors/frm_function_text.h"
#include "editors/frm_products39.h"
#include "editors/register_settings_command.h"
#include "reports/frm_report_print.h"

#include <QApplication>

void installEditorWindows()
{
    editors::Hooks& h = editors::hooks();
    // No modem link yet: a register with a telephone number cannot be dialled,
    // so its test does not run (as after a failed dial).
    h.dialRegister = [](const QString&) { return false; };
    // The register's own hang-up after the comms test.
    h.hangupModem = [] {
        if (frmMain::loaded())
            frmMain::instance().registerHangup();
    };
    h.updatePLUCountDisplay = [] { UpdatePLUCountDisplay(); };
    setEditorOpener(QStringLiteral("cmdEditECR"), [] { RegisterSettingsCommand(); });
    setEditorOpener(QStringLiteral("frmProducts39"),
                    [] { frmProducts39::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmFreeKeys"),
                    [] { frmFreeKeys::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    setEditorOpener(QStringLiteral("frmFunctionText"),
                    [] { frmFunctionText::instance().Show(platform::forms::vbModal, QApplication::activeWindow()); });
    // File > "Print Reports": the report window, owned by the main window.
    setEditorOpener(QStringLiteral("frmReportPrint"), [] {
        frmReportPrint::instance().Show(platform::forms::vbModal,
                                        frmMain::loaded() ? &frmMain::instance() : QApplication::activeWindow());
    });
    installRunHooks();
}
