// The department editor's field checks, the Minus box and the group, the
// record check before a save and the wiring of every event.

#include "editors/departments/frm_departments.h"

#include "common/forms/field_checks.h"
#include "common/forms/record_grid.h"
#include "database/database_access.h"
#include "editors/key_colour.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <cmath>

using namespace platform::forms;
using platform::vb::isDecimalNumber;

namespace {

constexpr const char* kModule = "frmDepartments";
const QString kNumberRange = QStringLiteral("Please enter a valid Department Number between 1 and 99.");

}  // namespace

void frmDepartments::ValidateEntries(bool edit)
{
    FS_PROC(kModule, "Sub ValidateEntries", faults::fsArgs("edit", edit));
    // Each check with a Cancel flag of its own; the first refusal ends the check.
    auto refused = [this](void (frmDepartments::*check)(bool&), QWidget* field) {
        bool cancel = false;
        (this->*check)(cancel);
        if (bEntryInvalid)
            focusIfShown(field);
        return bEntryInvalid;
    };
    if (!edit && refused(&frmDepartments::mebCode_Validate, mebCode))
        return;
    if (refused(&frmDepartments::txtDesc_Validate, txtDesc))
        return;
    if (txtDispDesc->Text().isEmpty())
        fields_.setText(txtDispDesc, txtDesc->Text());
    if (refused(&frmDepartments::mebGroup_Validate, mebGroup) ||
        refused(&frmDepartments::mebPromoGroup_Validate, mebPromoGroup) ||
        refused(&frmDepartments::mebPointsX_Validate, mebPointsX))
        return;
    // The HALO check too: Enter on Ok leaves the focus in its box, where a
    // click would have run it.
    bool haloCancel = false;
    mebHalo_Validate(haloCancel);
    if (refused(&frmDepartments::mebPrice_Validate, mebPrice))
        return;
    bEntryInvalid = false;
}

void frmDepartments::mebCode_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebCode_Validate");
    if (!edit_.open())
        return;
    bEntryInvalid = false;
    if (bCancelling)
        return;
    const QString code = platform::vb::Trim(mebCode->Text());
    auto refuse = [&](const QString& text) {
        entryError(text);
        selectWholeText(mebCode);
        Cancel = true;
        bEntryInvalid = true;
    };
    double n = 0;
    if (!isDecimalNumber(code, &n)) {
        refuse(QStringLiteral("The Department Number cannot be blank or contain non-numeric characters.  ") +
               kNumberRange);
        return;
    }
    if (n != std::floor(n) || n < 1 || n > 99) {
        refuse(kNumberRange);
        return;
    }
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 DeptNum FROM tblDepartments WHERE DeptNum = ?"),
                                         platform::dao::dbOpenSnapshot, platform::dao::Parameters{int(n)});
    const bool stored = AnyData(*rs);
    rs->Close();
    if (stored)
        refuse(QStringLiteral("Department Number ") + code + QStringLiteral(" already exists."));
}

void frmDepartments::txtDesc_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtDesc_Validate");
    bEntryInvalid = false;
    if (bCancelling || !txtDesc->Text().isEmpty())
        return;  // blanks are a description
    entryError(QStringLiteral("The Department Description cannot be left blank. "
                              "Please enter a Description up to 16 characters."));
    Cancel = true;
    bEntryInvalid = true;
}

void frmDepartments::mebGroup_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebGroup_Validate");
    bEntryInvalid = false;
    if (!bCancelling) {
        // The Minus box follows the group here without its reaction: 10 is the
        // minus group, typed as 10 and kept as 0.
        double g = 0;
        if (isDecimalNumber(mebGroup->Text(), &g)) {
            if (g == 10) {
                chkMinus->setValue(vbChecked);
                fields_.setText(mebGroup, QStringLiteral("0"));
            } else if (g != 0) {
                chkMinus->setValue(vbUnchecked);
            }
        }
        auto refuse = [&](const QString& text) {
            entryError(text);
            selectWholeText(mebGroup);
            Cancel = true;
            bEntryInvalid = true;
        };
        if (!isDecimalNumber(mebGroup->Text(), &g)) {
            refuse(QStringLiteral("The Department Group cannot be left blank.  "
                                  "Valid Department Groups for Standard ECR's are between 1 and 10.  "
                                  "Availability of Groups 11 to 18 depend on ECR initialisation."));
        } else if (g == 0) {
            chkMinus->setValue(vbChecked);
        } else if (g < 1 || g > 18) {
            refuse(QStringLiteral("Please enter a valid Department Group between 1 and 18."));
        }
    }
    bCancelling = false;
}

void frmDepartments::chkMinus_Click()
{
    FS_PROC(kModule, "Sub chkMinus_Click");
    // A failure here ends the reaction quietly.
    try {
        if (chkMinus->Value() == vbChecked) {
            fields_.setText(mebGroup, QStringLiteral("0"));
            return;
        }
        fields_.setText(mebGroup, QStringLiteral("1"));
        focusIfShown(mebGroup);
        selectWholeText(mebGroup);
    } catch (const platform::RuntimeError&) {
    }
}

void frmDepartments::mebPromoGroup_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebPromoGroup_Validate");
    bEntryInvalid = refuseAbove(fields_, mebPromoGroup, 2,
                                QStringLiteral("Promotion Groups are either 0, 1 or 2.  Please enter a valid number."),
                                Cancel, isDecimalNumber);
}

void frmDepartments::mebPointsX_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebPointsX_Validate");
    // The box is never editable here: a stored multiplier wider than its mask
    // (1234 shows 1.23) is the register's and stays, it is no entry to refuse.
    if (fields_.keepsStored(mebPointsX)) {
        bEntryInvalid = false;
        return;
    }
    bEntryInvalid = refuseAbove(fields_, mebPointsX, 999,
                                QStringLiteral("The DIZ Points Multiplier can be between 0.00 and 9.99.\r\n"
                                               "Please enter a valid number."),
                                Cancel, isDecimalNumber);
}

void frmDepartments::mebHalo_Validate(bool&)
{
    FS_PROC(kModule, "Sub mebHalo_Validate");
    if (!isDecimalNumber(fields_.text(mebHalo)))
        fields_.setText(mebHalo, QStringLiteral("0"));
}

void frmDepartments::mebPrice_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub mebPrice_Validate");
    // A price that is no number in the user's locale is refused, never saved as
    // 0. An accepted price leaves the flag as the checks before it set it.
    if (refuseNoNumber(fields_, mebPrice, Cancel, platform::vb::isRegionalDecimalNumber))
        bEntryInvalid = true;
}

// ---- wiring ---------------------------------------------------------------------

void frmDepartments::wireEvents()
{
    btAdd->Click = [this] { btAdd_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btDelete->Click = [this] { btDelete_Click(); };
    btClose->Click = [this] { btClose_Click(); };
    mnuExit->Click = [this] { mnuExit_Click(); };
    SSTab1->GotFocus = [this] { SSTab1_GotFocus(); };
    wireKeyColourSwatch(cboKeyAttribute);
    connect(vsFgDept, &FlexGrid::DblClick, this, [this] { vsFgDept_DblClick(); });
    // Only the user's change of the box moves the group; the program's does not.
    chkMinus->UserClick = [this] { chkMinus_Click(); };

    mebCode->Validate = [this](bool& Cancel) { mebCode_Validate(Cancel); };
    txtDesc->Validate = [this](bool& Cancel) { txtDesc_Validate(Cancel); };
    mebGroup->Validate = [this](bool& Cancel) { mebGroup_Validate(Cancel); };
    mebPromoGroup->Validate = [this](bool& Cancel) { mebPromoGroup_Validate(Cancel); };
    mebPointsX->Validate = [this](bool& Cancel) { mebPointsX_Validate(Cancel); };
    mebHalo->Validate = [this](bool& Cancel) { mebHalo_Validate(Cancel); };
    mebPrice->Validate = [this](bool& Cancel) { mebPrice_Validate(Cancel); };
    // The focus colours of the table: the number yellow without its text
    // selected, the other boxes by bCancelling, the check boxes always.
    fields_.highlight(&bCancelling);
    wireCommands();
}
