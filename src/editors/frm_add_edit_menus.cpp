/*
 * Runs a two-field dialog, a menu number and a description, and passes what was typed to
 * frmPluMenus through that class's static members. Form_Load reads EditState and keeps the answer
 * in adding_, so the caller must set EditState before the form loads. btOk_Click checks the
 * number, stores the results and sets confirmed_ before it unloads. Form_Unload reads that flag to
 * tell an accepted closing from a cancelled one.
 */
#include "editors/frm_add_edit_menus.h"

#include "common/gui_common.h"
#include "editors/frm_plu_menus.h"
#include "editors/slot_dialog.h"
#include "faults/fs_guard.h"
#include "platform/forms/fonts.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmAddEditMenus";
// Forms colours are in BGR order, so blue sits in the high byte.
constexpr long kBlue = 0xFF0000;
}  // namespace

frmAddEditMenus::frmAddEditMenus() : FormInstance(QStringLiteral("frmAddEditMenus"))
{
    setBorderStyle(BorderStyle::Sizable);
    setStartUpPosition(StartUpPosition::CenterOwner);
    setClientSizeTwips(5280, 1665);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = clientArea();

    Label1 = new Label(c, QStringLiteral("Label1"), QStringLiteral("Menu #"));
    Label1->setForeColor(kBlue);
    Label1->setAutoSize(true);
    placeTwips(Label1, 240, 240, 600, 195);
    MaskEdBoxMenu = new MaskEdBox(c, QStringLiteral("MaskEdBoxMenu"));
    setUpNumberBox(MaskEdBoxMenu);
    MaskEdBoxMenu->setToolTip(QStringLiteral("The Menu Number."));
    placeTwips(MaskEdBoxMenu, 240, 480, 735, 375);
    Label3 = new Label(c, QStringLiteral("Label3"), QStringLiteral("Description"));
    Label3->setForeColor(kBlue);
    Label3->setAutoSize(true);
    placeTwips(Label3, 1200, 240, 900, 195);
    txtDescription = new TextBox(c, QStringLiteral("txtDescription"));
    txtDescription->setToolTip(QStringLiteral("The Name of the PLU Menu."));
    // The description's column holds 255 characters.
    txtDescription->setMaxLength(255);
    placeTwips(txtDescription, 1200, 480, 3855, 375);
    btOk = new CommandButton(c, QStringLiteral("btOk"), QStringLiteral("O&k"));
    btOk->setFont(bold);
    btOk->setToolTip(QStringLiteral("Accept the changes"));
    // A click on Ok doesn't fire the number box's Validate, so btOk_Click has to run the check
    // itself.
    btOk->CausesValidation = false;
    placeTwips(btOk, 2880, 1080, 975, 375);
    btCancel = new CommandButton(c, QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"));
    btCancel->setFont(bold);
    btCancel->setToolTip(QStringLiteral("Cancel the changes"));
    // Without this, a bad or empty number would hold the focus in the box and the user couldn't
    // cancel.
    btCancel->CausesValidation = false;
    placeTwips(btCancel, 4080, 1080, 975, 375);
    setDefaultButton(btOk);
    setCancelButton(btCancel);
    setTabOrder({MaskEdBoxMenu, txtDescription, btOk, btCancel});

    MaskEdBoxMenu->Validate = [this](bool& Cancel) { MaskEdBoxMenu_Validate(Cancel); };
    MaskEdBoxMenu->GotFocus = [this] { HandleGotFocus(MaskEdBoxMenu, false); };
    MaskEdBoxMenu->LostFocus = [this] { HandleLostFocus(MaskEdBoxMenu, false); };
    txtDescription->GotFocus = [this] { HandleGotFocus(txtDescription, false); };
    txtDescription->LostFocus = [this] { HandleLostFocus(txtDescription, false); };
    btOk->Click = [this] { btOk_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
}

void frmAddEditMenus::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // The mode is copied once, so a later change of EditState can't turn an open dialog from
    // adding to editing.
    adding_ = EditState == 2;
    MaskEdBoxMenu->setEnabled(adding_);
    setCaption(adding_ ? QStringLiteral("Add PLU Menu") : QStringLiteral("Edit PLU Menu"));
}

void frmAddEditMenus::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // Only the first activation places the focus; coming back to the window later leaves it where
    // the user had it.
    if (!activated_)
        focusIfShown(adding_ ? static_cast<QWidget*>(MaskEdBoxMenu) : txtDescription);
    activated_ = true;
}

void frmAddEditMenus::MaskEdBoxMenu_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub MaskEdBoxMenu_Validate");
    if (!MaskEdBoxMenu->isEnabled())
        return;  // the number of the menu being edited
    double n = 0;
    // An unreadable or empty number is refused without a message text, while a readable one
    // outside the range gets the explanation below. For example, 0 and 51 are refused, 1 and 50
    // pass.
    if (!numberInBox(MaskEdBoxMenu, n)) {
        refuseNumber(MaskEdBoxMenu, QString(), true);
        Cancel = true;
    } else if (n < 1 || n > 50) {
        refuseNumber(MaskEdBoxMenu,
                     QStringLiteral("Valid PLU Menu Numbers are between 1 and 50.  Please enter a valid number."),
                     true);
        Cancel = true;
    }
}

void frmAddEditMenus::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    bool refused = false;
    // When editing, the number box is disabled and this check returns at once without refusing.
    MaskEdBoxMenu_Validate(refused);
    if (refused)
        return;
    double n = 0;
    numberInBox(MaskEdBoxMenu, n);
    // When adding, the check above has limited the number to 1 to 50, so the narrowing to int16_t
    // loses nothing.
    frmPluMenus::MenuNumToAdd = int16_t(wholeNumber(n));
    frmPluMenus::MenuDescToAdd = txtDescription->Text();
    frmPluMenus::bAddEditPluMenuCancelled = false;
    // Must come before Unload, because Form_Unload reads it and would otherwise report a cancel.
    confirmed_ = true;
    Unload(vbFormCode);
}

void frmAddEditMenus::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    // A cancel that arrives before the first activation is ignored, so the dialog can't be closed
    // while it is still coming up.
    if (!activated_)
        return;
    Unload(vbFormCode);
}

void frmAddEditMenus::Form_Unload(bool&)
{
    FS_PROC(kModule, "Sub Form_Unload");
    // Any closing but Ok (Cancel, Esc, the close box) is a cancel.
    if (!confirmed_)
        frmPluMenus::bAddEditPluMenuCancelled = true;
}
