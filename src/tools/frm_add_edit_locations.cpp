#include "tools/frm_add_edit_locations.h"

#include "common/forms/gui_common.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"
#include "tools/frm_locations.h"

#include <QFileInfo>
#include <QGroupBox>
#include <cmath>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmAddEditLocations";
}  // namespace

frmAddEditLocations::frmAddEditLocations() : FormInstance(QStringLiteral("frmAddEditLocations"))
{
    setBorderStyle(BorderStyle::FixedDialog);
    setStartUpPosition(StartUpPosition::CenterOwner);
    setClientSizeTwips(6660, 2640);
    QWidget* c = clientArea();
    Frame1 = new QGroupBox(QStringLiteral("Location Details"), c);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 120, 120, 6420, 1815);
    struct Caption {
        const char* text;
        int y;
    };
    for (const Caption& l : {Caption{"Number:", 360}, Caption{"Description:", 780}, Caption{"Database:", 1200}}) {
        auto* label = new Label(Frame1, {}, QString::fromLatin1(l.text));
        label->setAlignment(vbRightJustify);
        placeTwips(label, 120, l.y, 1095, 255);
    }
    mebLocNum = new MaskEdBox(Frame1, QStringLiteral("mebLocNum"));
    mebLocNum->setMaxLength(64);
    mebLocNum->setFormat(QStringLiteral("0"));
    mebLocNum->setToolTip(QStringLiteral("The Location Number"));
    placeTwips(mebLocNum, 1320, 315, 855, 315);
    txtLocDesc = new TextBox(Frame1, QStringLiteral("txtLocDesc"));
    txtLocDesc->setToolTip(QStringLiteral("The Name of the Location"));
    placeTwips(txtLocDesc, 1320, 735, 4935, 315);
    txtDatabaseName = new TextBox(Frame1, QStringLiteral("txtDatabaseName"));
    txtDatabaseName->setToolTip(QStringLiteral(
        "The Database Name (including Drive and Path) of the Database to be linked to this location."));
    placeTwips(txtDatabaseName, 1320, 1155, 4455, 315);
    cmdOpenDialog = new CommandButton(Frame1, QStringLiteral("cmdOpenDialog"), QStringLiteral(". . ."));
    placeTwips(cmdOpenDialog, 5835, 1155, 420, 315);

    btOk = new CommandButton(c, QStringLiteral("btOk"), QStringLiteral("O&k"));
    btOk->setToolTip(QStringLiteral("Accept the changes"));
    btOk->CausesValidation = false;
    btOk->setDefault(true);
    placeTwips(btOk, 3960, 2085, 1215, 435);
    btCancel = new CommandButton(c, QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"));
    btCancel->setToolTip(QStringLiteral("Cancel the changes"));
    btCancel->CausesValidation = false;
    btCancel->setCancel(true);
    placeTwips(btCancel, 5325, 2085, 1215, 435);

    mebLocNum->Validate = [this](bool& Cancel) { mebLocNum_Validate(Cancel); };
    // Every box has its text selected and is yellow while it has the focus.
    for (QWidget* box : {static_cast<QWidget*>(mebLocNum), static_cast<QWidget*>(txtLocDesc),
                         static_cast<QWidget*>(txtDatabaseName)}) {
        Control* control = controlOf(box);
        control->GotFocus = [box] { HandleGotFocus(box, false); };
        control->LostFocus = [box] { HandleLostFocus(box, false); };
    }
    btOk->Click = [this] { btOk_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    cmdOpenDialog->Click = [this] { cmdOpenDialog_Click(); };
}

void frmAddEditLocations::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    bFormLoading = true;
    const bool adding = EditState == 2;
    mebLocNum->setEnabled(adding);
    setCaption(adding ? QStringLiteral("Add Location") : QStringLiteral("Edit Location "));
}

void frmAddEditLocations::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (bFormLoading) {
        // The caller fills the boxes after the load: the edited number is known now.
        if (EditState == 2) {
            focusIfShown(mebLocNum);
        } else {
            setCaption(QStringLiteral("Edit Location ") + mebLocNum->Text());
            focusIfShown(txtLocDesc);
        }
    }
    bFormLoading = false;
    setMousePointer(vbDefault);
}

void frmAddEditLocations::mebLocNum_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebLocNum_Validate");
    bValidationFailed = false;
    const QString text = mebLocNum->Text();
    double number = 0;
    bool refused = !platform::vb::isDecimalNumber(text.trimmed(), &number);
    if (!refused && (number < 1 || number > 9999)) {
        MsgBox(QStringLiteral("Valid Location Numbers are between 1 and 9999.  Please enter a valid number."),
               vbOKOnly + vbExclamation, QStringLiteral("Entry Error"));
        refused = true;
    }
    if (!refused)
        return;
    focusIfShown(mebLocNum);
    mebLocNum->setSelStart(0);
    mebLocNum->setSelLength(int(text.size()));
    Cancel = true;
    bValidationFailed = true;
    platform::os::beep();
}

void frmAddEditLocations::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    bool cancel = false;
    mebLocNum_Validate(cancel);
    if (bValidationFailed)
        return;
    double number = 0;
    platform::vb::isDecimalNumber(mebLocNum->Text().trimmed(), &number);
    frmLocations& list = frmLocations::instance();
    list.LocationLocNum = int16_t(std::nearbyint(number));  // halves to the even neighbour
    list.LocationLocDesc = txtLocDesc->Text();
    list.LocationDatabaseName = txtDatabaseName->Text();
    list.bAddEditLocationCancelled = false;
    Unload(vbFormCode);
}

void frmAddEditLocations::cancelDialog()
{
    frmLocations::instance().bAddEditLocationCancelled = true;
    Unload(vbFormCode);
}

void frmAddEditLocations::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    if (bFormLoading)
        return;
    cancelDialog();
}

void frmAddEditLocations::Form_QueryUnload(bool& /*Cancel*/, int UnloadMode)
{
    // The close box is Cancel: the list never acts on earlier values.
    if (UnloadMode == vbFormControlMenu)
        frmLocations::instance().bAddEditLocationCancelled = true;
}

void frmAddEditLocations::cmdOpenDialog_Click()
{
    FS_PROC(kModule, "Sub cmdOpenDialog_Click");
    const QString wanted = databaseBaseName + QStringLiteral(".mdb");
    try {
        for (;;) {
            CommonDialog dlg;
            dlg.owner = this;
            dlg.CancelError = true;
            dlg.InitDir = dataDirectory;
            dlg.DialogTitle = QStringLiteral("Open ") + appShortName + QStringLiteral(" Files");
            dlg.Filter = QStringLiteral("Access Databases (*.mdb)|*.mdb");
            dlg.FilterIndex = 1;
            dlg.DefaultExt = QStringLiteral("mdb");
            dlg.Flags = cdlOFNFileMustExist;
            dlg.FileName = appShortName + QStringLiteral(".mdb");
            dlg.ShowOpen();
            const QString chosen = dlg.FileName;
            if (chosen.isEmpty()) {
                focusIfShown(btOk);
                return;
            }
            const QString name = QFileInfo(chosen).fileName();
            if (name.toLower() != wanted.toLower()) {
                if (MsgBox(QStringLiteral("We don't know about ") + name +
                               QStringLiteral(".  The database we need is called ") + databaseBaseName +
                               QStringLiteral(".mdb.  Do you want to select a different file?"),
                           vbYesNo + vbExclamation, QStringLiteral("File Selection Error")) == vbYes)
                    continue;
                cancelDialog();
                return;
            }
            auto db = mainWorkspace->OpenDatabase(chosen);
            const bool current = findTbl(*db, QStringLiteral("LocationMaster"));
            db->Close();
            if (current) {
                txtDatabaseName->setText(chosen);
                // Back from the browse dialog, Enter accepts the entry.
                focusIfShown(btOk);
                return;
            }
            if (MsgBox(name + QStringLiteral(" is missing a required table.  ") + QStringLiteral("You will need to open ") +
                           chosen + QStringLiteral(" with ") + appTitle() +
                           QStringLiteral(" to update the database before adding to the Locations.   ") +
                           QStringLiteral("Do you want to select a different file?"),
                       vbYesNo + vbExclamation, QStringLiteral("Out of Date Database")) == vbYes)
                continue;
            txtDatabaseName->setText(QString());
            cancelDialog();
            return;
        }
    } catch (const platform::RuntimeError& e) {
        // Cancel, and a file that cannot be opened or examined: the choice ends quietly.
        platform::noteError(e);
    }
}
