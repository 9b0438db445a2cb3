// The product editor's field checks, the record check before a save, the
// product code check and the wiring of every event.

#include "editors/products/frm_products39.h"

#include "common/forms/field_checks.h"
#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "editors/key_colour.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

namespace {

// Checks a product entry field by field as the focus leaves each box, and again in one pass before
// a save. The single checks report through the shared bValidationFailed flag and hold the focus
// through Cancel; ValidateEntries runs them in a fixed order and stops at the first failure.
// bCancelling keeps a check from asking questions while an entry is being abandoned or a question
// is already up. wireEvents ties the checks to the controls and then wires the commands.
constexpr const char* kModule = "frmProducts39";

// Product fields read numbers as VB's IsNumeric does, with the regional separators.
bool numeric(const QString& text, double* number)
{
    return platform::vb::isRegionalNumber(text, number);
}

// Accepts only the characters 0 to 9, not the digits of other scripts, and refuses an empty text,
// so a blank code fails here too.
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

}  // namespace

// Leaves its result in bValidationFailed, which the edit command reads afterwards. An edit skips
// the code check because a stored product keeps its code; the description check then clears the
// flag left by any earlier run.
void frmProducts39::ValidateEntries(bool edit)
{
    FS_PROC(kModule, "Sub ValidateEntries", faults::fsArgs("edit", edit));
    // Receives the Cancel answer of each check, which has no use here: the focus is moved by hand
    // and the flag decides.
    bool scratch = false;
    if (cboDeptNo->ListIndex() == -1) {
        entryError(QStringLiteral("Please select a valid Department Number."));
        bValidationFailed = true;
        focusIfShown(cboDeptNo);
        return;
    }
    if (!edit) {
        mebCode_Validate(scratch);
        if (bValidationFailed) {
            focusIfShown(mebCode);
            return;
        }
    }
    scratch = false;
    txtDesc_Validate(1, scratch);
    if (bValidationFailed) {
        focusIfShown(&txtDesc(1));
        return;
    }
    // Blank descriptions take the first one: with "Cola" in 1 and "Coke" in 3, box 2 becomes
    // "Cola" and 3 stays. The display texts are filled the same way, including number 1.
    const QString first = txtDesc(1).Text();
    for (int n = 2; n <= 7; ++n) {
        if (txtDesc(n).Text().isEmpty())
            txtDesc(n).setText(first);
    }
    for (int n = 1; n <= 7; ++n) {
        if (txtDisplayDesc(n).Text().isEmpty())
            txtDisplayDesc(n).setText(first);
    }
    scratch = false;
    // This check only sets the flag and never clears it, so it relies on the description check
    // above having left it false.
    mebPromoGroup_Validate(scratch);
    if (bValidationFailed) {
        focusIfShown(mebPromoGroup);
        return;
    }
    scratch = false;
    mebPointsX_Validate(scratch);
    if (bValidationFailed) {
        focusIfShown(mebPointsX);
        return;
    }
    // A price that is no number in the user's locale is refused, never saved as 0.
    if (QWidget* refused = fields_.normaliseNumbers()) {
        bValidationFailed = true;
        focusIfShown(refused);
        return;
    }
    // Reached only when nothing was refused. Painting stays off until later code, such as
    // Primary2Right, turns it on again.
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    scratch = false;
    // Pads the quantity and refuses nothing, so no test of the flag follows.
    mebPintQty_Validate(scratch);
}

// Looks at description 1 whichever box was left, since the others are filled from it. A blank one
// is allowed once the user confirms it.
void frmProducts39::txtDesc_Validate(int Index, bool& Cancel)
{
    FS_PROC(kModule, "Sub txtDesc_Validate", faults::fsArgs("Index", Index));
    bValidationFailed = false;
    if (bCancelling)
        return;
    if (!txtDesc(1).Text().isEmpty())
        return;
    // While the question is up, a second run of this check returns at the guard above instead of
    // asking again.
    bCancelling = true;
    const int answer =
        MsgBox(QStringLiteral("You have left the Description blank.  Please confirm that this is correct."),
               vbYesNo | vbQuestion | vbDefaultButton1, QStringLiteral("Confirm Field Contents"));
    bCancelling = false;
    if (answer == vbNo) {
        selectWholeText(&txtDesc(1));
        Cancel = true;
        bValidationFailed = true;
    } else {
        bValidationFailed = false;
    }
}

void frmProducts39::mebCode_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebCode_Validate");
    const QString code = platform::vb::Trim(mebCode->Text());
    if (!edit_.open())
        return;
    bValidationFailed = false;
    // Skips one check only: the cancelling mark is used up here.
    if (bCancelling) {
        bCancelling = false;
        return;
    }
    // Empties the box, unlike the duplicate case below, which keeps the code and selects it for
    // correction.
    auto refuse = [&](const QString& text) {
        entryError(text);
        fields_.setText(mebCode, QString());
        mebCode->setSelStart(0);
        mebCode->setSelLength(0);
        Cancel = true;
        bValidationFailed = true;
        bCancelling = false;
    };
    // Digits only: a sign, a decimal point or an exponent is no product code.
    if (!allDigits(code)) {
        refuse(QStringLiteral("The PLU/EAN Code cannot be left blank or contain non-numeric characters. "
                              "PLU Codes can be between 1 and 999999.  Codes "
                              "greater than this are EAN's.  NB.  On the KM-1200 and KM-1300 PLU numbers are "
                              "between 1 and 99999, numbers of 6 digits and above are EANs!!!"));
        return;
    }
    // Length is judged without leading zeros, so 0000123456 counts as six digits and is a PLU.
    const QString significant = removeLeadingZeros(code);
    if (significant == QLatin1String("0") || significant.size() > 14) {
        refuse(QStringLiteral("Please enter a valid PLU Code or EAN.  These must be numeric and "
                              "up to 14 characters.  PLU Codes can be between 1 and 999999.  Codes "
                              "greater than this are EAN's."));
        return;
    }
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("select Code from tblPluRetail where Code = ?"),
                                         platform::dao::dbOpenSnapshot, platform::dao::Parameters{code});
    // A duplicate still runs on to the lines below, so that bIsEan matches the code left in the
    // box and the record set is closed.
    if (AnyData(*rs)) {
        if (significant.size() > 6)
            entryError(QStringLiteral("EAN ") + code + QStringLiteral(" already exists."));
        else
            entryError(QStringLiteral("PLU Code ") + code + QStringLiteral(" already exists."));
        selectWholeText(mebCode);
        Cancel = true;
        bValidationFailed = true;
    }
    // 999999 is the last PLU and 1000000 the first EAN. An EAN has a fixed entry type and no
    // linked EANs.
    if (significant.size() > 6) {
        bIsEan = true;
        cboPluEntryType->setListIndex(2);
        cboPluEntryType->setEnabled(false);
        if (btEditEAN->isVisible())
            btEditEAN->setEnabled(false);
    } else {
        bIsEan = false;
    }
    rs->Close();
    bCancelling = false;
}

void frmProducts39::mebPromoGroup_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebPromoGroup_Validate");
    if (refuseAbove(fields_, mebPromoGroup, 2,
                    QStringLiteral("Promotion Groups are either 0, 1 or 2.  Please enter a valid number."), Cancel,
                    numeric))
        bValidationFailed = true;
}

void frmProducts39::mebPointsX_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebPointsX_Validate");
    bValidationFailed = false;
    // The limit is in hundredths: 999 is the 9.99 of the message.
    if (refuseAbove(fields_, mebPointsX, 999,
                    QStringLiteral("The DIZ Points Multiplier can be between 0.00 and 9.99.\r\n"
                                   "Please enter a valid number."),
                    Cancel, numeric))
        bValidationFailed = true;
}

void frmProducts39::mebPintQty_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebPintQty_Validate", faults::fsArgs("Cancel", Cancel));
    QString t = fields_.text(mebPintQty);
    if (t.size() >= 2)
        return;  // a stored quantity wider than the box stays as it is
    // Zeros go on the right because the first digit is the whole number: "1" becomes "10", shown
    // as 1.0, and an empty box becomes "00".
    while (t.size() < 2)
        t += QLatin1Char('0');
    fields_.setText(mebPintQty, t);
}

// ---- wiring and highlighting ----------------------------------------------------------

void frmProducts39::wireEvents()
{
    wireKeyColourSwatch(cboKeyAttribute);
    SSTab1->GotFocus = [this] { SSTab1_GotFocus(); };

    connect(vsFgProd, &FlexGrid::DblClick, this, [this] { vsFgProd_DblClick(); });

    mebCode->Validate = [this](bool& Cancel) { mebCode_Validate(Cancel); };
    // Leaving description 1 copies it into its label, before the field's colours change.
    txtDesc.wire([this](int index, TextBox& t) {
        if (index == 1)
            t.LostFocus = [this] { lblDesc1->setCaption(txtDesc(1).Text()); };
        // The index is captured by value because the handler runs long after this loop has ended.
        t.Validate = [this, index](bool& Cancel) { txtDesc_Validate(index, Cancel); };
    });
    mebPromoGroup->Validate = [this](bool& Cancel) { mebPromoGroup_Validate(Cancel); };
    mebPointsX->Validate = [this](bool& Cancel) { mebPointsX_Validate(Cancel); };
    mebPintQty->Validate = [this](bool& Cancel) { mebPintQty_Validate(Cancel); };
    // The check boxes, the code and the other boxes take the focus colours of the
    // table; every number box is checked when it is left.
    fields_.highlight(&bCancelling);
    wireCommands();
}
