// The TCP/IP configuration window's gaming switches: the interface list, the
// ComputaGame lock and the transaction-ID controls.

#include "editors/tcp_config/frm_tcp_config.h"

#include "common/forms/gui_common.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmTcpConfig";
constexpr long kWhite = 0xFFFFFF;
const QString kWarning =
    QStringLiteral("Warning - edit these settings with care, as they must be unique for each ECR in the Site!");
}  // namespace

// Runs in two phases. First the preset's values are written, then the controls are switched on or
// off to suit the chosen interface. Index 5, for example, selects entry 0 in the points tab, 2 in
// the track list, 2 and 1 in the two rounding lists and sets pre-check to 1, then locks the points
// tab and pre-check and frees the re-convert rate.
void frmTcpConfig::cboGamingInterface_Click()
{
    FS_PROC(kModule, "Sub cboGamingInterface_Click");
    if (edit_.state() != EditCommands::Editing)
        return;  // a row shown, reset or restored: no presets
    // -1: the control is left as it is.
    struct Preset {
        int pointsTab, mcrTrack, accrueRounding, redeemRounding, preCheck;
        bool transIds, computaGame;
    };
    static constexpr Preset rovanPoints{2, 2, -1, -1, -1, false, false};
    static constexpr Preset calvera{0, 1, -1, -1, -1, true, false};
    static constexpr Preset computaGame{0, 2, 2, 1, 1, false, true};
    static constexpr Preset other{2, -1, -1, -1, -1, false, false};
    const int index = cboGamingInterface->ListIndex();
    // Indexes 0 and 1 share one preset. Any index not named here, including -1 for no selection,
    // falls to the last one, which sets just the points tab, to 2.
    const Preset& p = index == 0 || index == 1 ? rovanPoints
                      : index == 2             ? calvera
                      : index == 5             ? computaGame
                                               : other;
    // Values only where the control is enabled now.
    auto choose = [](ComboBox* list, int i) {
        if (i >= 0 && Enabled(list))
            list->setListIndex(i);
    };
    // These writes must stay ahead of the state changes below: choose skips a disabled list, so
    // locking first would lose the preset's points tab value.
    choose(cboGamingPointsTab, p.pointsTab);
    choose(cboMCRTrack, p.mcrTrack);
    choose(cboGamingAccrueRounding, p.accrueRounding);
    choose(cboGamingRedeemRounding, p.redeemRounding);
    if (p.preCheck >= 0 && Enabled(chkGamingPreCheckPoints))
        chkGamingPreCheckPoints->setValue(p.preCheck);
    ChangeStateTransIdThings(p.transIds);
    // The argument means "controls usable", hence the negation: choosing the ComputaGame preset
    // passes false.
    ChangeStateComputaGameThings(!p.computaGame);
    txtGamingComputaGameReConvertRate->setEnabled(p.computaGame);
    SetEntryDivisor();
    RefreshLevelBoxes();
}

// True enables the two controls and false locks them; their values stay as they are.
void frmTcpConfig::ChangeStateComputaGameThings(bool state)
{
    FS_PROC(kModule, "Sub ChangeStateComputaGameThings", faults::fsArgs("state", state));
    cboGamingPointsTab->setEnabled(state);
    chkGamingPreCheckPoints->setEnabled(state);
}

// Puts the ID boxes into their closed state. The flag, the tooltip and the disabled boxes change
// together, because the edit button reads the flag to decide what its next click does.
void frmTcpConfig::InitTransIdThings()
{
    FS_PROC(kModule, "Sub InitTransIdThings");
    ids_.setOpen(false);
    cmdEditTransactionID->setToolTip(kWarning);
    for (TextBox* box : {txtGamingTransIdCurrent, txtGamingTransIdHigh, txtGamingTransIdLow}) {
        box->setEnabled(false);
        box->setBackColor(kWhite);
    }
}

// Leaves the three ID boxes alone, since they follow the edit button's open and closed state.
void frmTcpConfig::ChangeStateTransIdThings(bool state)
{
    FS_PROC(kModule, "Sub ChangeStateTransIdThings", faults::fsArgs("state", state));
    fraTransactionIDs->setEnabled(state);
    // The button needs both an interface with transaction IDs and a row being edited.
    cmdEditTransactionID->setEnabled(state && edit_.state() == EditCommands::Editing);
    for (Label* l : {lblTransIdLow, lbltransIdHigh, lblTransIdCurrent})
        l->setEnabled(state);
}

// One button does two jobs: the first click opens the boxes, the next one checks them and closes
// them if they pass.
void frmTcpConfig::cmdEditTransactionID_Click()
{
    FS_PROC(kModule, "Sub cmdEditTransactionID_Click");
    if (!ids_.open()) {
        ids_.setOpen(true);
        cmdEditTransactionID->setToolTip(
            QStringLiteral("Accept the changes to the Transaction ID's  NB: this does not write data back to the "
                           "database!"));
        for (TextBox* box : {txtGamingTransIdCurrent, txtGamingTransIdHigh, txtGamingTransIdLow})
            box->setEnabled(true);
        // Comes after the loop, as a disabled box cannot take the focus.
        focusIfShown(txtGamingTransIdLow);
        return;
    }
    // The range is written by Ok only.
    acceptTransIds();
}

// Returns true once the IDs are valid and the boxes closed. On false the boxes stay open, so the
// user can correct the entry.
bool frmTcpConfig::acceptTransIds()
{
    switch (HandleTransIdValidate()) {
    case 0: InitTransIdThings(); return true;
    case 1:
        SetFocusOn(txtGamingTransIdLow);
        entryError = true;
        return false;
    case 2:
        SetFocusOn(txtGamingTransIdCurrent);
        entryError = true;
        return false;
    default: return false;  // the number check has told the user and set entryError
    }
}

// Returns 0 when all is well, 1 when the range is reversed, 2 when the current ID lies outside it
// and 3 when a box fails the number check.
int16_t frmTcpConfig::HandleTransIdValidate()
{
    FS_PROC(kModule, "Function HandleTransIdValidate");
    const std::pair<TextBox*, const char*> boxes[] = {{txtGamingTransIdLow, "Edit Transaction ID Low"},
                                                      {txtGamingTransIdHigh, "Edit Transaction ID High"},
                                                      {txtGamingTransIdCurrent, "Edit Transaction ID Current"}};
    // Stops at the first bad box, so the user gets one message at a time. Each ID may run from 0
    // to 1000000.
    for (const auto& [box, title] : boxes) {
        if (!HandleNumericEntryValidate(box, 0, 1000000, QStringLiteral("##,##0"), QString::fromLatin1(title))) {
            // The tabs are switched first so that the box is in view when it gets the focus.
            SSTabTcp->setTab(3);
            SSTabGaming->setTab(0);
            SetFocusOn(box);
            return 3;
        }
    }
    // The boxes now show whole numbers with grouping ("1,500").
    auto number = [](TextBox* box) {
        double d = 0;
        platform::vb::isRegionalGroupedNumber(box->Text(), &d);
        return d;
    };
    const double low = number(txtGamingTransIdLow);
    const double high = number(txtGamingTransIdHigh);
    const double current = number(txtGamingTransIdCurrent);
    // Equal bounds pass; the current ID must then be that same number.
    if (low > high) {
        MsgBox(QStringLiteral("Transaction ID Low must be less than Transaction ID High!"), vbExclamation | vbOKOnly);
        return 1;
    }
    // Both ends belong to the range: with 100 and 1,500, a current ID of 1,500 passes and 1,501
    // returns 2.
    if (current < low || current > high) {
        MsgBox(QStringLiteral("Transaction ID Current must be between Transaction ID Low and Transaction ID High!"),
               vbExclamation | vbOKOnly);
        return 2;
    }
    return 0;
}
