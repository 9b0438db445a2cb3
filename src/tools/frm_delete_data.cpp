#include "tools/frm_delete_data.h"

#include "common/comms_log.h"
#include "common/gui_common.h"
#include "common/reg_records.h"
#include "common/stored_data.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "tools/tools_hooks.h"

#include <QGroupBox>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmDeleteData";

bool noStockData()
{
    return !TableDataExists(QStringLiteral("tblDepartments")) && !TableDataExists(QStringLiteral("tblPluRetail"));
}
}  // namespace

void mnuDeleteData_Click()
{
    FS_PROC("frmMain", "Sub mnuDeleteData_Click");
    if (NoRegistersExist() && noStockData()) {
        MsgBox(QStringLiteral("Sorry, there is no data to delete."), vbOKOnly + vbInformation);
        return;
    }
    ShowDeleteDataForm();
}

void ShowDeleteDataForm()
{
    FS_PROC("frmMain", "Sub ShowDeleteDataForm");
    platform::os::beep();
    const int answer = MsgBox(QStringLiteral("BE WARNED! This option allows you to delete data from the database.  ") +
                                  QStringLiteral("Are you sure you want to continue?"),
                              vbYesNo + vbDefaultButton2 + vbCritical, QStringLiteral("Enter Delete Data"));
    if (answer != vbYes)
        return;
    setMousePointer(vbHourglass);
    frmDeleteData::instance().Show(vbModal, tools::hooks().mainWindow());
}

frmDeleteData::frmDeleteData() : FormInstance(QStringLiteral("frmDeleteData"))
{
    setCaption(QStringLiteral("Delete Data"));
    setBorderStyle(BorderStyle::FixedDialog);
    setStartUpPosition(StartUpPosition::CenterScreen);
    setClientSizeTwips(5700, 4020);
    QWidget* area = clientArea();
    cbRegno->Click = [this] { cbRegno_Click(); };

    Frame2 = new QGroupBox(QStringLiteral("Delete Data Options"), area);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 120, 1560, 5450, 1335);
    struct Option {
        const char* caption;
        const char* tip;
    };
    const Option options[] = {
        {"PLU && Department Data", "This will delete ALL Department and PLU data from the database"},
        {"Register && Its Data", "This will delete ALL data for the selected register from the database."},
        {"Don't Delete Any Data", "Do nothing"},
    };
    for (int i = 0; i < 3; ++i) {
        auto* o = optDeleteData.add(i, new OptionButton(Frame2, {}, QString::fromLatin1(options[i].caption)));
        o->setToolTip(QString::fromLatin1(options[i].tip));
        placeTwips(o, 240, 300 + i * 330, 4935, 255);
    }
    optDeleteData(2).setValue(true);

    lblNoData = new Label(area, QStringLiteral("lblNoData"));
    lblNoData->setAlignment(vbCenter);
    placeTwips(lblNoData, 120, 3000, 5450, 255);
    btDelete = new CommandButton(area, QStringLiteral("btDelete"), QStringLiteral("&Delete"));
    placeTwips(btDelete, 2955, 3420, 1215, 435);
    btDelete->Click = [this] { btDelete_Click(); };
    btCancel = new CommandButton(area, QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"));
    placeTwips(btCancel, 4335, 3420, 1215, 435);
    btCancel->CausesValidation = false;
    btCancel->setDefault(true);
    btCancel->Click = [this] { btCancel_Click(); };
}

void frmDeleteData::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    justLoaded_ = true;
    centreOnScreen();
    lblNoData->setCaption(QString());
    btCancel->setCancel(true);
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
    registerType_ = int16_t(GetRegisterType(this, true, registerNumber_).toInt());
}

void frmDeleteData::DisplayNoDataMessage()
{
    FS_PROC(kModule, "Sub DisplayNoDataMessage");
    const bool stock = Enabled(&optDeleteData(0));
    const bool registers = Enabled(&optDeleteData(1));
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
        if (NoRegistersExist()) {
            optDeleteData(1).setEnabled(false);
        } else {
            DeleteRegister(registerNumber_, registerType_);
            GUIpopulate_cbRegno(this, 195, true, false);
            LoadRegDetailsFrame(this);
            if (cbRegno->ListCount() == 0)
                optDeleteData(1).setEnabled(false);
        }
        optDeleteData(2).setValue(true);
        DisplayNoDataMessage();
    }
    tools::hooks().updatePLUCountDisplay();
    setMousePointer(vbDefault);
}

bool frmDeleteData::DeleteStockData()
{
    FS_PROC(kModule, "Function DeleteStockData");
    if (!ZotRegisterFromDatabase(registerNumber_, true)) {
        MsgBox(QStringLiteral("There was a problem removing the PLU and Department data from the database."),
               vbOKOnly + vbCritical, QStringLiteral("Delete Result"));
        return false;
    }
    MsgBox(QStringLiteral("All PLU and Department data has been removed from the database."), vbOKOnly + vbInformation,
           QStringLiteral("Delete Confirmed"));
    LogNonCommsMessage(QStringLiteral("Info: PLU, EAN & Department data removed from the database."));
    return true;
}

void frmDeleteData::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    if (justLoaded_)
        return;
    tools::hooks().setLastRegisterNumberUsed(RNFormat(currentComms.registerNumber));
    Unload();
}
