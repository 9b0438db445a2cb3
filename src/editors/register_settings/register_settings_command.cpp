/*
 * Runs one pass of the register settings command: a modal settings window, then, if a register was
 * chosen there, a communications test with results, log and progress windows. The steps talk to
 * each other through shared globals such as registerSelectionMade, dialNumber and CommsParams, so
 * their order matters. The run can end early at two points, when no selection was made and when
 * dialling fails.
 */
#include "editors/register_settings/register_settings_command.h"

#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/null_safe.h"
#include "common/windows/comms_test.h"
#include "comms_runs/run_globals.h"
#include "editors/editor_hooks.h"
#include "editors/register_settings/fr_comm_settings.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTime>

using namespace platform::forms;

void RegisterSettingsCommand()
{
    FS_PROC("RegisterSettings", "Sub RegisterSettingsCommand");
    commsRunTitle = QStringLiteral("Configure ECR's");
    commsRunName = QStringLiteral("Test Comms");
    // Cleared before the modal window opens, so that a choice left from an earlier run cannot
    // start a test when this window is just closed.
    registerSelectionMade = false;
    QWidget* owner = QApplication::activeWindow();
    setMousePointer(vbHourglass);
    frCommSettings::instance().Show(vbModal, owner);

    userAborted = false;
    // Done ahead of the selection check, so old results go away even when no new test follows.
    if (commsResultShown)
        frmCommsResult::unload();
    if (!registerSelectionMade)
        return;

    commsRunStart = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    commsRunVerb = QStringLiteral("Sending");
    frmCommsResult& results = frmCommsResult::instance();
    results.setCaption(QStringLiteral("Communications Results - ") + commsRunVerb);
    results.Show(vbModeless, owner);

    // Closes a log that an earlier run left open after a failed dial.
    CloseTheLogFile();
    registerLogEnabled = CommsParams.logCommsSetting == QLatin1String("Yes");
    AppendHeaderToLogFile(true, false);

    // Only a numeric telephone number is dialled, and only when the line is
    // not up to it already.
    dialNumber.clear();
    if (isNumericValue(CommsParams.phoneNumber)) {
        dialNumber = CommsParams.phoneNumber.trimmed();
        // The comparison comes first, so a line already up to this number skips the dialling;
        // dialNumber is filled either way.
        if (CommsParams.phoneNumber != CommsParams.connectedNumber && !editors::hooks().dialRegister(dialNumber))
            return;  // the log stays open until the next command closes it
    }

    ShowProgressForm(false);
    CommsTest(true);
    ResetProgressForm(true);
    if (CommsParams.modemHangup)
        editors::hooks().hangupModem();
    CloseTheLogFile();
}
