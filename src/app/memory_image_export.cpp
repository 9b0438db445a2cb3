/*
 * Runs the export of register memory images from selection to results window. The modal selection
 * window and this command communicate through globals: the mode flag and run texts go in,
 * registerSelectionMade and selectedRegisters come back. Each chosen register is then put into the
 * shared currentComms and exported in turn, with the outcome read from commsResultShown and
 * commsErrorSeen.
 */
#include "app/memory_image_export.h"

#include "app/frm_main.h"
#include "app/frm_reg_select.h"
#include "common/config.h"
#include "comms_runs/run_globals.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/forms/frm_comms_results.h"
#include "link/progress.h"
#include "platform/forms/vb.h"
#include "common/null_safe.h"
#include "send/memory_image.h"

#include <QTime>

using namespace platform::forms;

void mnuExportAllRam_Click()
{
    FS_PROC("frmMain", "Sub mnuExportAllRam_Click");
    frmMain& main = frmMain::instance();
    // Off again however the command ends (a database it cannot read too).
    struct SelectMode {
        SelectMode() { allRamSelectMode = true; }
        ~SelectMode() { allRamSelectMode = false; }
        SelectMode(const SelectMode&) = delete;
        SelectMode& operator=(const SelectMode&) = delete;
    } const mode;
    commsRunTitle = QStringLiteral("Export All RAM Data to Register");
    commsRunName = QStringLiteral("Export");
    // Both flags are cleared before the window opens, so that a choice or an error left by an
    // earlier run cannot count for this one.
    registerSelectionMade = false;
    commsErrorSeen = false;
    setMousePointer(vbHourglass);
    frmRegSelect::instance().Show(vbModal, &main);
    if (registerSelectionMade) {
        commsRunStart = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        commsRunVerb = QStringLiteral("Export");
        // A window still open from an earlier run keeps its lines; the export's follow them.
        frmCommsResult& results = frmCommsResult::instance();
        results.setCaption(QStringLiteral("All Ram Export Results"));
        results.Show(vbModeless, &main);
        ShowProgressForm(0);
        // The loop walks its own copy, so a change to the global list during an export cannot
        // invalidate the iteration.
        const std::vector<SelectedRegister> chosen = selectedRegisters;
        for (const SelectedRegister& entry : chosen) {
            // Number and type are set together before the call, as the export gets its register
            // through currentComms alone.
            currentComms.layout.setRegisterNumber(entry.RegisterNumber);
            currentComms.layout.regtype = entry.RegType;
            // A register that fails has its result line; the others go on.
            ExportAllRamData(currentComms);
        }
        ResetProgressForm(true);
        if (commsResultShown)
            frmCommsResult::instance().appendText(
                commsResultLine(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), QString(), QString(),
                                QString(), QStringLiteral("Finished")) +
                QStringLiteral("\r\n"));
        // The window closes by itself only if setting 33 is on and no error was seen; otherwise
        // its lines stay up to be read.
        if (NullSafeBoolean(getConfig(33)) && !commsErrorSeen && commsResultShown)
            frmCommsResult::unload();
    }
    setMousePointer(vbDefault);
}
