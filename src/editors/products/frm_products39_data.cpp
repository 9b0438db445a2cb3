// The product editor: the binding of tblPluRetail's columns to the fields, one
// row shown in them and saved from them, and the product grid (requery,
// moving on, the row of a code).

#include "editors/products/frm_products39.h"

#include "common/null_safe.h"
#include "common/forms/record_grid.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

namespace bound = common::bound;

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using Saved = FieldBindings::Saved;

namespace {

// Moves products between tblPluRetail and the entry fields, and keeps the grid in step. One table,
// kFields, describes each column with its control, default and access; bindFields hands it to
// fields_, which must happen before Primary2Right shows a row or Primary2Db stores one through it.
// The grid's current key decides which row is shown, while the caller names the row to be saved.
// Loading a row also sets bIsEan, which the control states depend on.
constexpr const char* kModule = "frmProducts39";

// PintQty in tenths: "00" for the stored number.
QString tenthsText(const QVariant& v)
{
    // Two digits put the tenths in the right place of the box: 5 becomes "05" and reads 0.5, 12
    // becomes "12" and reads 1.2. Without the zero, 5 would land in the whole-number place.
    return platform::vb::Format(NullSafeNum(v), QStringLiteral("00"));
}

// tblPluRetail's columns and the fields that show them, in the order shown.
// The code is saved by Primary2Db with its 14-character forms, on an add only;
// the department list is filled afresh when an empty table gets its defaults;
// PintQty is shown as tenths in its "9.#" box (5 as 0.5) and padded by its own
// check; the hidden box of tax bit 6 passes its bit on.
constexpr FieldRow kFields[] = {
    {.kind = bound::Number, .column = "Code", .control = "mebCode", .text = "", .access = bound::AddOnly,
     .saved = Saved::Never, .highlight = FieldBindings::Highlight::ColourOnly,
     .flags = common::fieldflag::NotNormalised},
    {.kind = bound::List, .column = "CommissionNo", .control = "cboCommissionGroup", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::Entry, .column = "DeptNum", .control = "cboDeptNo", .otherwise = -1, .shown = plainNumberText},
    {.kind = bound::List, .column = "HourlyGroup%1", .control = "cboHourlyGroup", .index = 1, .elements = 3,
     .value = 0, .access = bound::ReadOnly},
    {.kind = bound::ListPlus1, .column = "KeyAttribute", .control = "cboKeyAttribute", .value = 13, .otherwise = 13},
    {.kind = bound::List, .column = "KP%1", .control = "cboKP", .index = 1, .elements = 2, .value = 0},
    {.kind = bound::List, .column = "LinkSetType", .control = "cboLinkComboType", .value = 0, .access = bound::ReadOnly},
    {.kind = bound::List, .column = "ProgramNonAccessedRecord", .control = "cboNonAccessedRecord", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::List, .column = "ProgramAmountEntry", .control = "cboPluEntryType", .value = 2},
    {.kind = bound::List, .column = "ProgramPriceShift", .control = "cboPriceShift", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::List, .column = "TareTableScaleEntry", .control = "cboScale", .value = 0},
    {.kind = bound::List, .column = "TareTableTareNo", .control = "cboTareTableNo", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::Bits, .column = "CondimentProgram", .control = "chkCondimentEntry|chkCondimentType", .value = 0},
    {.kind = bound::Bits, .column = "HappyHour", .control = "chkHappyHour", .index = 0, .elements = 7, .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "ProgramPrintOnClerkReport", .control = "chkPrintOnClkReport", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "PS2PrintOnReceipt", .control = "chkPrintOnReceipt", .value = 1,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "GamingAllowAccrue", .control = "chkAllowAccrue", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "GamingAllowRedeem", .control = "chkAllowRedeem", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "GamingUseMultiplier", .control = "chkUsePointsMultiplier", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::Bits, .column = "ProgramTax", .control = "chkTaxable", .index = 0, .elements = 8, .value = 0},
    {.kind = bound::Number, .column = "BaseQty", .control = "mebBaseQty", .text = "0", .access = bound::ReadOnly},
    {.kind = bound::Number, .column = "CondimentTableNo", .control = "mebCondimentTableNumber", .text = "0"},
    {.kind = bound::Number, .column = "LinkSetTableNo", .control = "mebLinkCombo", .text = "0",
     .access = bound::ReadOnly},
    {.kind = bound::Number, .column = "PluMinimumStock", .control = "mebMinimumStock", .text = "0"},
    {.kind = bound::Number, .column = "PintPrice%1", .control = "mebPintPrice", .index = 1, .elements = 7,
     .text = "0", .access = bound::ReadOnly},
    {.kind = bound::Number, .column = "PintQty", .control = "mebPintQty", .text = "1", .access = bound::ReadOnly,
     .flags = common::fieldflag::NotNormalised, .shown = tenthsText},
    {.kind = bound::Number, .column = "GroupNumber", .control = "mebPluGroup", .text = "1", .access = bound::ReadOnly},
    {.kind = bound::Number, .column = "PluStock", .control = "mebPluStock", .text = "0"},
    {.kind = bound::Number, .column = "Points%1", .control = "mebPoints", .index = 1, .elements = 7, .text = "0"},
    {.kind = bound::Number, .column = "Price%1", .control = "mebPrice", .index = 1, .elements = 7, .text = "0"},
    {.kind = bound::Number, .column = "PromoGroup", .control = "mebPromoGroup", .text = "0",
     .flags = common::fieldflag::NotNormalised},
    {.kind = bound::Text, .column = "PointsX", .control = "mebPointsX", .text = "0", .access = bound::ReadOnly,
     .shown = hundredthsText},
    {.kind = bound::Number, .column = "PromotionTableNo", .control = "mebPromotionTable", .text = "0"},
    {.kind = bound::Number, .column = "RecipeTableNo%1", .control = "mebRecipeTable", .index = 1, .elements = 7,
     .text = "0", .access = bound::ReadOnly},
    {.kind = bound::Text, .column = "UserCode", .control = "mebUserCode", .text = ""},
    {.kind = bound::Text, .column = "PricingQty", .control = "mebPricingQty", .text = "0", .access = bound::ReadOnly,
     .flags = common::fieldflag::Normalised},
    {.kind = bound::Text, .column = "Description%1", .control = "txtDesc", .index = 1, .elements = 7, .text = ""},
    {.kind = bound::Text, .column = "DisplayDesc%1", .control = "txtDisplayDesc", .index = 1, .elements = 7,
     .text = ""},
    {.kind = bound::Text, .column = "LongDescription", .control = "txtLongDesc", .text = ""},
    {.kind = bound::Constant, .column = "Modified", .value = 1},
};

}  // namespace

// Pads to exactly 14 characters: "42" becomes "00000000000042". A longer text loses characters
// from its left, which costs only zeros for codes that passed mebCode_Validate, as they have at
// most 14 significant digits.
QString productCode14(const QString& code)
{
    return (QStringLiteral("00000000000000") + code).right(14);
}

// Gives the six-character form used for linked EANs: "42" becomes "000042". A longer code loses
// its leading digits, so 1234567 gives "234567", the same as PLU 234567; deleteProduct therefore
// checks the length before it deletes links by this form.
QString productLinkForm(const QString& code)
{
    return (QStringLiteral("000000") + code).right(6);
}

void frmProducts39::bindFields(const ControlSet& controls)
{
    fields_.add(kFields, controls);
}

// The snapshot may hold no row. The caller tests it with AnyData and closes it.
platform::dao::RecordsetPtr frmProducts39::productRow(const QString& code)
{
    return TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = ?"), dbOpenSnapshot,
                                      platform::dao::Parameters{code});
}

// Reads at most one row, so the answer costs the same however large the table is.
bool frmProducts39::productsExist() const
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 Code FROM tblPluRetail"), dbOpenSnapshot);
    const bool any = AnyData(*rs);
    rs->Close();
    return any;
}

// Shows the product of the grid's current row in the fields. It also runs after a cancelled entry,
// where it puts the stored values back over whatever was typed.
void frmProducts39::Primary2Right()
{
    FS_PROC(kModule, "Sub Primary2Right");
    // One indexed look-up: the row found also says the table is not empty.
    auto rs = productRow(grid_->currentKey());
    // Two cases end up here: an empty table, which gets the new-product defaults, and a key whose
    // row has gone while others remain.
    if (!AnyData(*rs)) {
        rs->Close();
        if (!productsExist())
            SetEntryDefaults();
        return;  // a code no longer stored: the fields stay as they are
    }
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    fields_.show(*rs);
    // Seven significant digits or more make an EAN, the same limit as in mebCode_Validate.
    // ChangeControlState reads the flag when an edit opens, so it has to follow the product shown.
    bIsEan = removeLeadingZeros(mebCode->Text()).size() >= 7;
    lblDesc1->setCaption(txtDesc(1).Text());
    rs->Close();
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
}

// Looks for the code both as typed and in its padded form. If 0042 is stored and 42 is typed, the
// first query finds nothing, but both pad to 00000000000042 and the second query finds the row.
bool frmProducts39::CodesExist(const QString& nCode, const QString& nCode14, bool doing_add)
{
    FS_PROC(kModule, "Function CodesExist", faults::fsArgs("nCode", nCode, "nCode14", nCode14, "doing_add", doing_add));
    // An edit writes back to its own row, so finding its code there is no clash.
    if (!doing_add)
        return false;
    auto byCode = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 Code FROM tblPluRetail WHERE Code = ?"),
                                             dbOpenSnapshot, platform::dao::Parameters{nCode});
    bool found = AnyData(*byCode);
    byCode->Close();
    auto by14 = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 Code FROM tblPluRetail WHERE Code14 = ?"),
                                           dbOpenSnapshot, platform::dao::Parameters{nCode14});
    found = found || AnyData(*by14);
    by14->Close();
    return found;
}

// Writes the fields to the row of plu_Num, or to a new row on an add. On an add the code itself
// comes from the box, not from the argument.
void frmProducts39::Primary2Db(bool add, const QString& plu_Num)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add, "plu_Num", plu_Num));
    const QString code = platform::vb::Trim(mebCode->Text());
    const QString code14 = productCode14(code);
    // The field check looked at Code alone; this one covers Code14 as well. On a clash nothing is
    // written, and the caller's next steps still run.
    if (CodesExist(code, code14, add)) {
        MsgBox(QStringLiteral("Something funny happened there.  The code you tried to enter [") + code +
                   QStringLiteral("], already exists in the database."),
               vbOKOnly | vbExclamation, QStringLiteral("Error Adding Product"));
        return;
    }
    // On an add this normally selects no row and only supplies the columns for AddNew.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = ?"), dbOpenDynaset,
                                         platform::dao::Parameters{plu_Num});
    if (add) {
        rs->AddNew();
        // These three are set by hand because the field table never stores the code.
        rs->Fields(QStringLiteral("Code")).setValue(code);
        rs->Fields(QStringLiteral("Code14")).setValue(code14);
        rs->Fields(QStringLiteral("PluString")).setValue(code14);
    } else {
        if (!AnyData(*rs)) {
            rs->Close();  // no stored row of that code: nothing to change, nothing added
            return;
        }
        rs->Edit();
    }
    fields_.store(*rs, add);
    // The values set since AddNew or Edit reach the table only with this call; closing without it
    // would drop them.
    rs->Update();
    rs->Close();

    // The bound grid shows the new row after the caller's requery; an edit
    // changes the row's cells once the database has it.
    const int32_t row = vsFgProd->Row();
    // Patching two cells saves a requery after each edit. The row test keeps the text out of the
    // heading and out of an empty grid.
    if (!add && grid_->isDataRow(row)) {
        vsFgProd->setTextMatrix(row, 1, txtDesc(1).Text());
        vsFgProd->setTextMatrix(row, 2, QStringLiteral("Yes"));
    }
}

// ---- grid ----------------------------------------------------------------------

void frmProducts39::vsFgProd_DblClick()
{
    FS_PROC(kModule, "Sub vsFgProd_DblClick");
    // Row 0 is the heading, where a double click must not open an entry. btEdit_Click itself
    // ignores the call while the Edit button is disabled.
    if (vsFgProd->MouseRow() != 0)
        btEdit_Click();
}

void frmProducts39::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    grid_->requery(row_to_Set, is_Delete);
}

// Goes to the row after the one edited, so that products can be worked through in order. Rows()
// counts the heading: with 11 rows, row 4 leads to 5, and row 10, the last, wraps round to 1.
void frmProducts39::FlexGridMoveNext(int32_t startingRow)
{
    FS_PROC(kModule, "Sub FlexGridMoveNext", faults::fsArgs("startingRow", startingRow));
    grid_->select(startingRow == vsFgProd->Rows() - 1 ? 1 : startingRow + 1);
}
