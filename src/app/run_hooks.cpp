/*
 * Gives the runs two calls into the main window: the count display is refreshed each time, the
 * menu item changes only while that window is loaded.
 */
#include "app/run_hooks.h"

#include "app/count_display.h"
#include "app/frm_main.h"
#include "comms_runs/run_services.h"

void installRunHooks()
{
    comms_runs::Hooks& h = comms_runs::hooks();
    h.updatePLUCountDisplay = [] { UpdatePLUCountDisplay(); };
    h.deleteFilesEnabled = [](bool enabled) {
        if (!frmMain::loaded())
            return;
        if (platform::forms::MenuItem* m = frmMain::instance().menu(QStringLiteral("mnuDeleteFiles")))
            m->setEnabled(enabled);
    };
}
