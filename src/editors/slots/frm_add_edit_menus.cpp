/*
 * Collects and checks the number and description of one PLU menu. The constructor describes the
 * window and hooks the number check to its box, accepted() repeats that check for Ok, and
 * handBack() leaves the results in static members of frmPluMenus.
 */
#include "editors/slots/frm_add_edit_menus.h"

#include "editors/slots/frm_plu_menus.h"
#include "faults/fs_guard.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmAddEditMenus";

using F = frmAddEditMenus;
constexpr ControlRow kNumbers[] = {
    boxLabel<&F::Label1>("Label1", "Menu #", 240, 600),
    numberBox<&F::MaskEdBoxMenu>("MaskEdBoxMenu", "The Menu Number.", 240),
};
}  // namespace

frmAddEditMenus::frmAddEditMenus() : SlotListDialog(QStringLiteral("frmAddEditMenus"))
{
    build({.module = kModule,
           .clientHeight = 1665,
           .numbers = kNumbers,
           .descriptionLeft = 1200,
           .descriptionWidth = 3855,
           .descriptionTip = "The Name of the PLU Menu.",
           .addCaption = QStringLiteral("Add PLU Menu"),
           .editCaption = QStringLiteral("Edit PLU Menu"),
           .editFocus = -1,
           .cancelled = &frmPluMenus::bAddEditPluMenuCancelled});
    MaskEdBoxMenu->Validate = [this](bool& Cancel) { MaskEdBoxMenu_Validate(Cancel); };
}

// A disabled box skips the range check altogether, because && stops before listNumberPasses(). The
// condiment table dialog differs: it checks its number in edit mode as well.
void frmAddEditMenus::MaskEdBoxMenu_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub MaskEdBoxMenu_Validate");
    // The number of the menu being edited passes.
    if (MaskEdBoxMenu->isEnabled() &&
        !listNumberPasses(MaskEdBoxMenu, 50,
                          QStringLiteral("Valid PLU Menu Numbers are between 1 and 50.  Please enter a valid number.")))
        Cancel = true;
}

bool frmAddEditMenus::accepted()
{
    // Starts false because the check only sets it to true and never clears it.
    bool refused = false;
    MaskEdBoxMenu_Validate(refused);
    return !refused;
}

void frmAddEditMenus::handBack()
{
    // A newly entered number has passed the limit of 50 by now, so narrowing it to int16_t loses
    // nothing.
    frmPluMenus::MenuNumToAdd = int16_t(wholeNumber(MaskEdBoxMenu));
    frmPluMenus::MenuDescToAdd = txtDescription->Text();
}
