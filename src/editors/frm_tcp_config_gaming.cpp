// The TCP/IP configuration window's gaming switches: the interface list, the
// ComputaGame lock and the transaction-ID controls.

#include "editors/frm_tcp_config.h"

#include "common/gui_common.h"
#include "faults/fs_guard.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmTcpConfig";
constexpr long kWhite = 0xFFFFFF;
}  // namespace

void frmTcpConfig::cboGamingInterface_Click()
{
    FS_PROC(kModule, "Sub cboGamingInterface_Click");
    if (EditState != 1)
        return;  // a row shown, reset or restored: no presets
}

void frmTcpConfig::ChangeStateComputaGameThings(bool state)
{
    // The points tab and the pre-check switch are enabled and disabled as a pair.
    FS_PROC(kModule, "Sub ChangeStateComputaGameThings", faults::fsArgs("state", state));
    cboGamingPointsTab->setEnabled(state);
    chkGamingPreCheckPoints->setEnabled(state);
}

void frmTcpConfig::InitTransIdThings()
{
    FS_PROC(kModule, "Sub InitTransIdThings");
    cmdEditTransactionID->setCaption(QStringLiteral("Edit ID's"));
    cmdEditTransactionID->setToolTip(
        QStringLiteral("Warning - edit these settings with care, as they must be unique for each ECR in the Site!"));
    // The three ID boxes start disabled, and ChangeStateTransIdThings does not enable them: it
    // handles the frame, the button and the labels only. White is set explicitly as their
    // background.
    for (TextBox* box : {txtGamingTransIdCurrent, txtGamingTransIdHigh, txtGamingTransIdLow}) {
        box->setEnabled(false);
        box->setBackColor(kWhite);
    }
}

void frmTcpConfig::ChangeStateTransIdThings(bool state)
{
    FS_PROC(kModule, "Sub ChangeStateTransIdThings", faults::fsArgs("state", state));
    fraTransactionIDs->setEnabled(state);
    // Needs both conditions: with state true but EditState other than 1, the frame and labels are
    // enabled while the button stays off. The method must therefore be called again after
    // EditState changes, as it reads the value only at the call.
    cmdEditTransactionID->setEnabled(state && EditState == 1);
    for (Label* l : {lblTransIdLow, lbltransIdHigh, lblTransIdCurrent})
        l->setEnabled(state);
}
