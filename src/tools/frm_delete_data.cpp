/*
 * Deletes stored data after a warning: either one register with its data, or the PLU and
 * department data. mnuDeleteData_Click turns away an empty database, ShowDeleteDataForm asks for
 * confirmation and opens the window modally, and Form_Load disables the options that have nothing
 * to delete. The first activation fills the register list, and cbRegno_Click keeps the chosen
 * number and type for btDelete_Click. After a deletion the choice falls back to "Don't Delete Any
 * Data", and the enabled state of the options decides which message is shown.
 */
#include "tools/frm_delete_data.h"

#include "common/comms_log.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "common/reg_records.h"
#include "common/stored_data.h"
#include "comms_runs/run_services.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "tools/database_checks.h"
#include "tools/tools_hooks.h"

#include <QGroupBox>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmDeleteData";

// Rows in either table make this false, so the option stays available when only departments or
// only PLUs are left.
bool noStockData()
{
    return !TableDataExists(QStringLiteral("tblDepartments")) && !TableDataExists(QStringLiteral("tblPluRetail"));
}
}  // namespace

void mnuDeleteData_Click()
{
    FS_PROC("frmMain", "Sub mnuDeleteData_Click");
    bool nothing = false;
    // The lambda passes its result out through the captured variable; when databaseAnswers returns
    // false that variable is not consulted and the command ends here.
    if (!tools::databaseAnswers([&] { nothing = NoRegistersExist() && noStockData(); }))
        return;
    if (nothing) {
        MsgBox(QStringLiteral("Sorry, there is no data to delete."), vbOKOnly + vbInformation);
        return;
    }
    ShowDeleteDataForm();
}

void ShowDeleteDataForm()
{
    FS_PROC("frmMain", "Sub ShowDeleteDataForm");
    platform::os::beep();
    // vbDefaultButton2 makes No the default, so pressing Enter straight away leaves the data
    // alone.
    const int answer = MsgBox(QStringLiteral("BE WARNED! This option allows you to delete data from the database.  ") +
                                  QStringLiteral("Are you sure you want to continue?"),
                              vbYesNo + vbDefaultButton2 + vbCritical, QStringLiteral("Enter Delete Data"));
    if (answer != vbYes)
        return;
    // The hourglass stays up until Form_Activate puts the normal pointer back, so it is set only
    // once the window is certain to be shown.
    setMousePointer(vbHourglass);
    frmDeleteData::instance().Show(vbModal, tools::hooks().mainWindow());
}

namespace {
using F = frmDeleteData;
constexpr WindowRow kWindow = {"Delete Data", BorderStyle::FixedDialog, StartUpPosition::CenterScreen, 5700, 4020};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "Frame2", .caption = "Delete Data Options", .rect = {120, 1560, 5450, 1335},
     .member = to<&F::Frame2>},
    {.kind = Kind::Option, .name = "optDeleteData", .caption = "PLU && Department Data", .rect = {240, 300, 4935, 255},
     .parent = "Frame2", .index = 0, .tip = "This will delete ALL Department and PLU data from the database",
     .member = to<&F::optDeleteData>},
    {.kind = Kind::Option, .name = "optDeleteData", .caption = "Register && Its Data", .rect = {240, 630, 4935, 255},
     .parent = "Frame2", .index = 1, .tip = "This will delete ALL data for the selected register from the database.",
     .member = to<&F::optDeleteData>},
    {.kind = Kind::Option, .name = "optDeleteData", .caption = "Don't Delete Any Data", .rect = {240, 960, 4935, 255},
     .parent = "Frame2", .index = 2, .tip = "Do nothing", .flags = flag::Checked, .member = to<&F::optDeleteData>},
    {.kind = Kind::Label, .name = "lblNoData", .rect = {120, 3000, 5450, 255}, .flags = flag::AlignCenter,
     .member = to<&F::lblNoData>},
    {.kind = Kind::Button, .name = "btDelete", .caption = "&Delete", .rect = {2955, 3420, 1215, 435},
     .member = to<&F::btDelete>, .click = call<&F::btDelete_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {4335, 3420, 1215, 435},
     .flags = flag::Default | flag::NoValidation, .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
};
}  // namespace

frmDeleteData::frmDeleteData() : FormInstance(QStringLiteral("frmDeleteData"))
{
    setUpWindow(*this, kWindow);
    cbRegno->Click = [this] { cbRegno_Click(); };
    buildControls(*this, kControls);
}

void frmDeleteData::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    justLoaded_ = true;
    centreOnScreen();
    lblNoData->setCaption(QString());
    btCancel->setCancel(true);
    // Disabling an option also moves the choice to option 2, so a disabled option cannot stay
    // chosen. DisplayNoDataMessage has to come after both tests because it reads the enabled
    // states instead of asking the database again.
    if (NoRegistersExist()) {
        optDeleteData(1).setEnabled(false);
        optDeleteData(2).setValue(true);
    }
    if (noStockData()) {
        optDeleteData(0).setEnabled(false);
        optDeleteData(2).setValue(true);
    }
    DisplayNoDataMessage();
}

void frmDeleteData::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // The list is filled on the first activation only; a later one keeps the register the user has
    // chosen. The flag drops after the filling, and until then btCancel_Click does nothing.
    if (justLoaded_) {
        GUIpopulate_cbRegno(this, 195, true, false);
        focusIfShown(cbRegno);
    }
    justLoaded_ = false;
    setMousePointer(vbDefault);
}

void frmDeleteData::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    LoadRegDetailsFrame(this);
    registerNumber_ = GetRegisterNumber(this);
    // A type that does not convert to a number becomes 0.
    registerType_ = int16_t(GetRegisterType(this, true, registerNumber_).toInt());
}

void frmDeleteData::DisplayNoDataMessage()
{
    FS_PROC(kModule, "Sub DisplayNoDataMessage");
    const bool stock = Enabled(&optDeleteData(0));
    const bool registers = Enabled(&optDeleteData(1));
    // With both options enabled the label is hidden and its caption is left as it was, since no
    // branch below applies.
    lblNoData->setVisible(!stock || !registers);
    if (!stock && !registers)
        lblNoData->setCaption(QStringLiteral("No Register, Plu or Department data to delete."));
    else if (!registers)
        lblNoData->setCaption(QStringLiteral("No registers to delete."));
    else if (!stock)
        lblNoData->setCaption(QStringLiteral("No Plu or Department data to delete."));
    repaint();
}

void frmDeleteData::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    setMousePointer(vbHourglass);
    if (optDeleteData(0).Value()) {
        // A deletion that failed changed nothing: the option stays for another try.
        if (DeleteStockData())
            optDeleteData(0).setEnabled(false);
        optDeleteData(2).setValue(true);
        DisplayNoDataMessage();
    } else if (optDeleteData(1).Value()) {
        // The registers are tested again at the moment of deletion, because the option may have
        // been enabled on the strength of an earlier look.
        if (NoRegistersExist()) {
            optDeleteData(1).setEnabled(false);
        } else {
            DeleteRegister(registerNumber_, registerType_);
            // The list and the frame are read again so that the deleted register is no longer
            // offered; an empty list then means that the last one has gone.
            GUIpopulate_cbRegno(this, 195, true, false);
            LoadRegDetailsFrame(this);
            if (cbRegno->ListCount() == 0)
                optDeleteData(1).setEnabled(false);
        }
        // Falling back to option 2 means that a second press of Delete removes nothing until the
        // user chooses again.
        optDeleteData(2).setValue(true);
        DisplayNoDataMessage();
    }
    comms_runs::hooks().updatePLUCountDisplay();
    setMousePointer(vbDefault);
}

bool frmDeleteData::DeleteStockData()
{
    FS_PROC(kModule, "Function DeleteStockData");
    if (!ZotRegisterFromDatabase(registerNumber_, true)) {
        MsgBox(QStringLiteral("There was a problem removing the PLU and Department data from the database.") +
                   storageFaultNote(),
               vbOKOnly + vbCritical, QStringLiteral("Delete Result"));
        return false;
    }
    MsgBox(QStringLiteral("All PLU and Department data has been removed from the database."), vbOKOnly + vbInformation,
           QStringLiteral("Delete Confirmed"));
    // Only a successful removal reaches the log; a failure has already returned above.
    LogNonCommsMessage(QStringLiteral("Info: PLU, EAN & Department data removed from the database."));
    return true;
}

void frmDeleteData::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    if (justLoaded_)
        return;
    lastRegisterNumberUsed = currentComms.layout.registerNumber();
    Unload();
}
