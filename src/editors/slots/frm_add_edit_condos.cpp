/*
 * Collects and checks the number, next link and description of one condiment table. The
 * constructor describes the window to the base dialog and hooks a check to each number box, and
 * accepted() runs those same checks again on the way to Ok. handBack() then copies the boxes into
 * static members of frmCondiments, so the results outlive the dialog.
 */
#include "editors/slots/frm_add_edit_condos.h"

#include "editors/slots/frm_condiments.h"
#include "faults/fs_guard.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmAddEditCondos";

using F = frmAddEditCondos;
constexpr ControlRow kNumbers[] = {
    boxLabel<&F::Label1>("Label1", "Table #", 240, 600),
    numberBox<&F::MaskEdBoxTable>("MaskEdBoxTable", "The Condiment Table Number", 240),
    boxLabel<&F::Label2>("Label2", "Next Link", 1080, 700),
    numberBox<&F::MaskEdBoxNextTable>("MaskEdBoxNextTable", "The next Condiment Table to link to.", 1080),
};
}  // namespace

frmAddEditCondos::frmAddEditCondos() : SlotListDialog(QStringLiteral("frmAddEditCondos"))
{
    // cancelled and descriptionLocked are passed as addresses of frmCondiments statics, so the
    // dialog works with the editor's current values and not with copies taken here.
    build({.module = kModule,
           .clientHeight = 1635,
           .numbers = kNumbers,
           .descriptionLeft = 1920,
           .descriptionWidth = 3135,
           .descriptionTip = "The Name of the Condiment Table.",
           .addCaption = QStringLiteral("Add Condiment Table"),
           .editCaption = QStringLiteral("Edit Condiment Table"),
           .editFocus = 1,
           .cancelled = &frmCondiments::bAddEditCondoCancelled,
           .descriptionLocked = &frmCondiments::bIs1350Condo});
    MaskEdBoxTable->Validate = [this](bool& Cancel) { MaskEdBoxTable_Validate(Cancel); };
    MaskEdBoxNextTable->Validate = [this](bool& Cancel) { MaskEdBoxNextTable_Validate(Cancel); };
}

// In edit mode too: the number the editor filled in is checked as well.
void frmAddEditCondos::MaskEdBoxTable_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub MaskEdBoxTable_Validate");
    if (!listNumberPasses(MaskEdBoxTable, 99,
                          QStringLiteral("Valid Condiment Table Numbers are between 1 and 99.  Please enter a valid "
                                         "number.")))
        Cancel = true;
}

// A next link that is no number is no link: 0.
void frmAddEditCondos::MaskEdBoxNextTable_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub MaskEdBoxNextTable_Validate");
    double n = 0;
    // Zero is allowed here, unlike in the table number. 99 passes, 100 and -1 are refused and set
    // Cancel, and text that numberInBox() rejects is rewritten without cancelling.
    if (!numberInBox(MaskEdBoxNextTable, n)) {
        MaskEdBoxNextTable->setText(QStringLiteral("0"));
    } else if (n < 0 || n > 99) {
        refuseNumber(MaskEdBoxNextTable,
                     QStringLiteral("Next Table Links are between 0 and 99.  Please enter a valid number."), false);
        Cancel = true;
    }
}

bool frmAddEditCondos::accepted()
{
    // Must start false, because the checks only ever set it to true. The second check is skipped
    // after a refusal, so one Ok does not complain about both boxes.
    bool refused = false;
    MaskEdBoxTable_Validate(refused);
    if (!refused)
        MaskEdBoxNextTable_Validate(refused);
    return !refused;
}

void frmAddEditCondos::handBack()
{
    // No range is checked here; that is left to accepted(). Going through wholeNumber() hands over
    // plain digits instead of the raw box text.
    frmCondiments::CondoTableNum = QString::number(wholeNumber(MaskEdBoxTable));
    frmCondiments::CondoNextTable = QString::number(wholeNumber(MaskEdBoxNextTable));
    frmCondiments::CondoTableDesc = txtDescription->Text();
}
