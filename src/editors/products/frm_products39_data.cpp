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

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using Field = FieldBindings::Field;
using Saved = FieldBindings::Saved;

namespace {

constexpr const char* kModule = "frmProducts39";

QString numberText(const QVariant& v)
{
    return NullSafeNum(v).toString();
}

QString col(const char* name, int n)
{
    return QString::fromLatin1(name).arg(n);
}

}  // namespace

QString productCode14(const QString& code)
{
    return (QStringLiteral("00000000000000") + code).right(14);
}

QString productLinkForm(const QString& code)
{
    return (QStringLiteral("000000") + code).right(6);
}

void frmProducts39::bindFields()
{
    const QString zero = QStringLiteral("0");
    auto& f = fields_;
    // The code is saved by Primary2Db with its 14-character forms, on an add only.
    f.add(Field::number("Code", mebCode).addOnly().saved(Saved::Never).normalised(false).byDefault(QString())
              .highlight(FieldBindings::Highlight::ColourOnly));
    f.add(Field::listPosition("CommissionNo", cboCommissionGroup).readOnly().byDefault(0));
    // Its list is filled afresh when an empty table gets its defaults.
    f.add(Field::listEntry("DeptNum", cboDeptNo).shown(numberText).otherwise(-1));
    for (int i = 1; i <= 3; ++i)
        f.add(Field::listPosition(col("HourlyGroup%1", i), &cboHourlyGroup(i)).readOnly().byDefault(0));
    f.add(Field::listPositionPlus1("KeyAttribute", cboKeyAttribute).otherwise(13).byDefault(13));
    for (int i = 1; i <= 2; ++i)
        f.add(Field::listPosition(col("KP%1", i), &cboKP(i)).byDefault(0));
    f.add(Field::listPosition("LinkSetType", cboLinkComboType).readOnly().byDefault(0));
    f.add(Field::listPosition("ProgramNonAccessedRecord", cboNonAccessedRecord).readOnly().byDefault(0));
    f.add(Field::listPosition("ProgramAmountEntry", cboPluEntryType).byDefault(2));
    f.add(Field::listPosition("ProgramPriceShift", cboPriceShift).readOnly().byDefault(0));
    f.add(Field::listPosition("TareTableScaleEntry", cboScale).byDefault(0));
    f.add(Field::listPosition("TareTableTareNo", cboTareTableNo).readOnly().byDefault(0));
    f.add(Field::bits("CondimentProgram", {chkCondimentEntry, chkCondimentType}).byDefault(0));
    QList<CheckBox*> happyHours, taxes;
    for (int i = 0; i <= 6; ++i)
        happyHours << &chkHappyHour(i);
    for (int i = 0; i <= 7; ++i)
        taxes << &chkTaxable(i);
    f.add(Field::bits("HappyHour", happyHours).readOnly().byDefault(0));
    f.add(Field::yesNo("ProgramPrintOnClerkReport", chkPrintOnClkReport).readOnly().byDefault(false));
    f.add(Field::yesNo("PS2PrintOnReceipt", chkPrintOnReceipt).readOnly().byDefault(true));
    f.add(Field::yesNo("GamingAllowAccrue", chkAllowAccrue).readOnly().byDefault(false));
    f.add(Field::yesNo("GamingAllowRedeem", chkAllowRedeem).readOnly().byDefault(false));
    f.add(Field::yesNo("GamingUseMultiplier", chkUsePointsMultiplier).readOnly().byDefault(false));
    // The hidden box of bit 6 passes its bit on.
    f.add(Field::bits("ProgramTax", taxes).byDefault(0));
    f.add(Field::number("BaseQty", mebBaseQty).readOnly().byDefault(zero));
    f.add(Field::number("CondimentTableNo", mebCondimentTableNumber).byDefault(zero));
    f.add(Field::number("LinkSetTableNo", mebLinkCombo).readOnly().byDefault(zero));
    f.add(Field::number("PluMinimumStock", mebMinimumStock).byDefault(zero));
    for (int n = 1; n <= 7; ++n)
        f.add(Field::number(col("PintPrice%1", n), &mebPintPrice(n)).readOnly().byDefault(zero));
    // Shown as tenths in its "9.#" box (5 as 0.5); its own check pads it.
    f.add(Field::number("PintQty", mebPintQty)
              .shown([](const QVariant& v) { return platform::vb::Format(NullSafeNum(v), QStringLiteral("00")); })
              .readOnly()
              .normalised(false)
              .byDefault(QStringLiteral("1")));
    f.add(Field::number("GroupNumber", mebPluGroup).readOnly().byDefault(QStringLiteral("1")));
    f.add(Field::number("PluStock", mebPluStock).byDefault(zero));
    for (int n = 1; n <= 7; ++n)
        f.add(Field::number(col("Points%1", n), &mebPoints(n)).byDefault(zero));
    for (int n = 1; n <= 7; ++n)
        f.add(Field::number(col("Price%1", n), &mebPrice(n)).byDefault(zero));
    f.add(Field::number("PromoGroup", mebPromoGroup).normalised(false).byDefault(zero));
    f.add(Field::hundredths("PointsX", mebPointsX).readOnly().byDefault(zero));
    f.add(Field::number("PromotionTableNo", mebPromotionTable).byDefault(zero));
    for (int n = 1; n <= 7; ++n)
        f.add(Field::number(col("RecipeTableNo%1", n), &mebRecipeTable(n)).readOnly().byDefault(zero));
    f.add(Field::text("UserCode", mebUserCode).byDefault(QString()));
    f.add(Field::text("PricingQty", mebPricingQty).readOnly().normalised().byDefault(zero));
    for (int n = 1; n <= 7; ++n)
        f.add(Field::text(col("Description%1", n), &txtDesc(n)).byDefault(QString()));
    for (int n = 1; n <= 7; ++n)
        f.add(Field::text(col("DisplayDesc%1", n), &txtDisplayDesc(n)).byDefault(QString()));
    f.add(Field::text("LongDescription", txtLongDesc).byDefault(QString()));
    f.add(Field::constant("Modified", true));
}

platform::dao::RecordsetPtr frmProducts39::productRow(const QString& code)
{
    return TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = ?"), dbOpenSnapshot,
                                      platform::dao::Parameters{code});
}

bool frmProducts39::productsExist() const
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 Code FROM tblPluRetail"), dbOpenSnapshot);
    const bool any = AnyData(*rs);
    rs->Close();
    return any;
}

void frmProducts39::Primary2Right()
{
    FS_PROC(kModule, "Sub Primary2Right");
    // One indexed look-up: the row found also says the table is not empty.
    auto rs = productRow(grid_->currentKey());
    if (!AnyData(*rs)) {
        rs->Close();
        if (!productsExist())
            SetEntryDefaults();
        return;  // a code no longer stored: the fields stay as they are
    }
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    fields_.show(*rs);
    bIsEan = removeLeadingZeros(mebCode->Text()).size() >= 7;
    lblDesc1->setCaption(txtDesc(1).Text());
    rs->Close();
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
}

bool frmProducts39::CodesExist(const QString& nCode, const QString& nCode14, bool doing_add)
{
    FS_PROC(kModule, "Function CodesExist", faults::fsArgs("nCode", nCode, "nCode14", nCode14, "doing_add", doing_add));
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

void frmProducts39::Primary2Db(bool add, const QString& plu_Num)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add, "plu_Num", plu_Num));
    const QString code = platform::vb::Trim(mebCode->Text());
    const QString code14 = productCode14(code);
    if (CodesExist(code, code14, add)) {
        MsgBox(QStringLiteral("Something funny happened there.  The code you tried to enter [") + code +
                   QStringLiteral("], already exists in the database."),
               vbOKOnly | vbExclamation, QStringLiteral("Error Adding Product"));
        return;
    }
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = ?"), dbOpenDynaset,
                                         platform::dao::Parameters{plu_Num});
    if (add) {
        rs->AddNew();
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

    // The bound grid shows the new row after the caller's requery; an edit
    // changes the row's cells at once.
    const int32_t row = vsFgProd->Row();
    if (!add && grid_->isDataRow(row)) {
        vsFgProd->setTextMatrix(row, 1, txtDesc(1).Text());
        vsFgProd->setTextMatrix(row, 2, QStringLiteral("Yes"));
    }
    rs->Update();
    rs->Close();
}

// ---- grid ----------------------------------------------------------------------

void frmProducts39::vsFgProd_DblClick()
{
    FS_PROC(kModule, "Sub vsFgProd_DblClick");
    if (vsFgProd->MouseRow() != 0)
        btEdit_Click();
}

void frmProducts39::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    grid_->requery(row_to_Set, is_Delete);
}

void frmProducts39::FlexGridMoveNext(int32_t startingRow)
{
    FS_PROC(kModule, "Sub FlexGridMoveNext", faults::fsArgs("startingRow", startingRow));
    grid_->select(startingRow == vsFgProd->Rows() - 1 ? 1 : startingRow + 1);
}
