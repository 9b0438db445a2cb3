/*
 * Edits one location's number, description and database path and returns them through public
 * members of frmLocations. Form_Load sets the mode, the caller fills the boxes, and the first
 * activation completes the caption and focus. Ok checks the number, stores the values and clears
 * the cancelled flag, while Cancel, the close box and giving up on a wrong database set it. The
 * browse step repeats the open dialog until a database with the expected name and table is chosen
 * or the user stops.
 */
#include "tools/frm_add_edit_locations.h"

#include "common/forms/gui_common.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/control_table.h"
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

using F = frmAddEditLocations;
// The caption tells adding from editing; it is set as the dialog loads.
constexpr WindowRow kWindow = {"", BorderStyle::FixedDialog, StartUpPosition::CenterOwner, 6660, 2640};
// A row's member entry names the form pointer that buildControls fills, and its parent entry
// refers to a frame by name, so renaming Frame1 means changing the rows inside it too. Ok carries
// NoValidation, and btOk_Click therefore runs the number check itself.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "Frame1", .caption = "Location Details", .rect = {120, 120, 6420, 1815},
     .member = to<&F::Frame1>},
    {.kind = Kind::Label, .name = "", .caption = "Number:", .rect = {120, 360, 1095, 255}, .parent = "Frame1",
     .flags = flag::AlignRight},
    {.kind = Kind::Label, .name = "", .caption = "Description:", .rect = {120, 780, 1095, 255}, .parent = "Frame1",
     .flags = flag::AlignRight},
    {.kind = Kind::Label, .name = "", .caption = "Database:", .rect = {120, 1200, 1095, 255}, .parent = "Frame1",
     .flags = flag::AlignRight},
    {.kind = Kind::Masked, .name = "mebLocNum", .rect = {1320, 315, 855, 315}, .parent = "Frame1",
     .tip = "The Location Number", .maxLength = 64, .format = "0", .member = to<&F::mebLocNum>},
    {.kind = Kind::Text, .name = "txtLocDesc", .rect = {1320, 735, 4935, 315}, .parent = "Frame1",
     .tip = "The Name of the Location", .member = to<&F::txtLocDesc>},
    {.kind = Kind::Text, .name = "txtDatabaseName", .rect = {1320, 1155, 4455, 315}, .parent = "Frame1",
     .tip = "The Database Name (including Drive and Path) of the Database to be linked to this location.",
     .member = to<&F::txtDatabaseName>},
    {.kind = Kind::Button, .name = "cmdOpenDialog", .caption = ". . .", .rect = {5835, 1155, 420, 315},
     .parent = "Frame1", .member = to<&F::cmdOpenDialog>, .click = call<&F::cmdOpenDialog_Click>},
    {.kind = Kind::Button, .name = "btOk", .caption = "O&k", .rect = {3960, 2085, 1215, 435},
     .tip = "Accept the changes", .flags = flag::Default | flag::NoValidation, .member = to<&F::btOk>,
     .click = call<&F::btOk_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {5325, 2085, 1215, 435},
     .tip = "Cancel the changes", .flags = flag::Cancel | flag::NoValidation, .member = to<&F::btCancel>,
     .click = call<&F::btCancel_Click>},
};
}  // namespace

frmAddEditLocations::frmAddEditLocations() : FormInstance(QStringLiteral("frmAddEditLocations"))
{
    setUpWindow(*this, kWindow);
    buildControls(*this, kControls);
    // The control pointers have no initial value and are filled by buildControls, so handlers can
    // be attached only after that call.
    mebLocNum->Validate = [this](bool& Cancel) { mebLocNum_Validate(Cancel); };
    // Every box has its text selected and is yellow while it has the focus.
    for (QWidget* box : {static_cast<QWidget*>(mebLocNum), static_cast<QWidget*>(txtLocDesc),
                         static_cast<QWidget*>(txtDatabaseName)}) {
        // The handlers capture box by value because they run long after the loop variable is gone.
        Control* control = controlOf(box);
        control->GotFocus = [box] { HandleGotFocus(box, false); };
        control->LostFocus = [box] { HandleLostFocus(box, false); };
    }
}

void frmAddEditLocations::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Stays true until the first activation has finished; btCancel_Click ignores clicks until
    // then.
    bFormLoading = true;
    const bool adding = EditState == 2;
    mebLocNum->setEnabled(adding);
    setCaption(adding ? QStringLiteral("Add Location") : QStringLiteral("Edit Location "));
}

void frmAddEditLocations::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // Runs once per load. Later activations, such as the return from a message box, skip it and
    // leave the focus alone.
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

// Accepts a number from 1 to 9999, both ends included. The result goes out twice: Cancel answers
// the control's own validation, and bValidationFailed answers btOk_Click. The flag is reset at the
// start, so an earlier refusal does not block a corrected entry. Text that is no number is refused
// with a beep and no message, while 0 or 10000 also brings up the range message.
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
    // Selects the whole refused entry so that typing replaces it. The length comes from the
    // untrimmed text, which includes blanks at either end.
    mebLocNum->setSelStart(0);
    mebLocNum->setSelLength(int(text.size()));
    Cancel = true;
    bValidationFailed = true;
    platform::os::beep();
}

void frmAddEditLocations::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    // Needed only for the handler's signature; the verdict is read from bValidationFailed.
    bool cancel = false;
    mebLocNum_Validate(cancel);
    if (bValidationFailed)
        return;
    // The check above keeps its verdict but not the value, so the text is parsed again, trimmed in
    // the same way.
    double number = 0;
    platform::vb::isDecimalNumber(mebLocNum->Text().trimmed(), &number);
    frmLocations& list = frmLocations::instance();
    // The range check has already run, so the result fits int16_t. A fraction is rounded here:
    // 12.5 is stored as 12 and 13.5 as 14.
    list.LocationLocNum = int16_t(std::nearbyint(number));  // halves to the even neighbour
    list.LocationLocDesc = txtLocDesc->Text();
    list.LocationDatabaseName = txtDatabaseName->Text();
    // Stored before Unload, so flag and values are complete when the dialog closes. Unloading with
    // vbFormCode keeps Form_QueryUnload from setting the flag again, as it does that only for
    // vbFormControlMenu.
    list.bAddEditLocationCancelled = false;
    Unload(vbFormCode);
}

void frmAddEditLocations::cancelDialog()
{
    // Has to be set here, because an unload with vbFormCode is not the case in which
    // Form_QueryUnload sets it.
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

// Each pass of the loop shows a new open dialog. After a refused file, Yes starts the next pass,
// while No cancels the whole location dialog and not just the file choice. Cancelling the open
// dialog raises an error, since CancelError is set, and so leaves through the catch with the
// database box unchanged.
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
            // Compares the file name alone and without regard to case, so the database may lie in
            // any folder.
            if (name.toLower() != wanted.toLower()) {
                if (MsgBox(QStringLiteral("We don't know about ") + name +
                               QStringLiteral(".  The database we need is called ") + databaseBaseName +
                               QStringLiteral(".mdb.  Do you want to select a different file?"),
                           vbYesNo + vbExclamation, QStringLiteral("File Selection Error")) == vbYes)
                    continue;
                cancelDialog();
                return;
            }
            // Opened just long enough to look for the table, and closed before a message appears,
            // so the file is not held while the user decides.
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
