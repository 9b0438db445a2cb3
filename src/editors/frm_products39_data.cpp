// The product editor: one row of tblPluRetail shown in the fields and saved
// from them, and the product grid (selection, sorting, requery, moving on).

#include "editors/frm_products39.h"

#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

namespace {

// Carries a product between its table row and the form, and keeps grid, record set and fields on
// the same product. Primary2Right reads the code from the grid's current row and fills the fields;
// Primary2Db writes them back, and its encodings must mirror the decodings there. showNumber,
// boxText and setBoxText share overflow_, which remembers stored values that a masked box cannot
// show in full. The grid handlers end in Primary2Right, while bSkipReposition silences
// datProducts_Reposition during saves and requeries. Row numbers come from counting Code14 values,
// so productCode14 must build the same text wherever it is stored or compared.
constexpr const char* kModule = "frmProducts39";

// Gives 0 when the value does not convert, and stops at the ends of the 16-bit range instead of
// wrapping: 40000 becomes 32767.
int16_t wholeNumber(const QVariant& v)
{
    int32_t n = 0;
    if (!toInt32HalfEven(NullSafeNum(v), n))
        return 0;
    return int16_t(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX));
}

// Passes on the box's current item count, so the list must be filled before a product is shown.
int listIndex(const QVariant& v, const ComboBox* cb)
{
    return NullSafeListIndex(v, cb->ListCount(), 0);
}

QString numberText(const QVariant& v)
{
    return NullSafeNum(v).toString();
}

}  // namespace

// Pads with zeros on the left and keeps the last 14 characters: 42 becomes 00000000000042. Equal
// length makes text order the same as number order for digit codes, which the row count in
// listRowOfCode needs. A code longer than 14 loses its leading characters.
QString productCode14(const QString& code)
{
    return (QStringLiteral("00000000000000") + code).right(14);
}

// Keeps the last six characters: 42 gives 000042, but 1000042 gives 000042 as well. That is why
// btDelete_Click removes links only for codes of at most six characters without leading zeros;
// otherwise deleting the long code would take the links of product 42.
QString productLinkForm(const QString& code)
{
    return (QStringLiteral("000000") + code).right(6);
}

// Matches the code as exact text, so 42 does not find 042. The snapshot is for reading only, and
// the caller closes it.
platform::dao::RecordsetPtr frmProducts39::productRow(const QString& code)
{
    return TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = ?"), dbOpenSnapshot,
                                      platform::dao::Parameters{code});
}

// Asks for a single row, so the cost does not grow with the table.
bool frmProducts39::productsExist() const
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 Code FROM tblPluRetail"), dbOpenSnapshot);
    const bool any = AnyData(*rs);
    rs->Close();
    return any;
}

// Must be used for values that come from the table; defaults go through setBoxText. The text is
// set first and read back, because only the box knows what its mask leaves of it.
void frmProducts39::showNumber(MaskEdBox* box, const QString& text)
{
    box->setText(text);
    // A stored value wider than the box's mask is kept whole while the box shows it
    // unchanged, so a save never cuts it (PintQty 100 would become 10).
    if (box->Text() != text)
        overflow_.insert(box, {text, box->Text()});
    else
        overflow_.remove(box);
}

// Returns the full stored value only while the box still shows its shortened form. With 100 stored
// and 10 shown, an untouched box saves 100; once the user types 12, the texts differ and 12 is
// saved.
QString frmProducts39::boxText(const MaskEdBox* box) const
{
    const auto it = overflow_.constFind(box);
    if (it != overflow_.constEnd() && box->Text() == it->second)
        return it->first;
    return box->Text();
}

// Forgets any remembered wide value before setting the text, so that boxText returns what the box
// shows.
void frmProducts39::setBoxText(MaskEdBox* box, const QString& text)
{
    overflow_.remove(box);
    box->setText(text);
}

// Shows the product of the grid's current row, read fresh from the table and not from the grid's
// record set. It may be called again for the same row, which is how the other methods discard or
// refresh what the fields hold.
void frmProducts39::Primary2Right()
{
    FS_PROC(kModule, "Sub Primary2Right");
    const int32_t row = vsFgProd->Row();
    const QString code = row >= 1 && row < vsFgProd->Rows() ? vsFgProd->TextMatrix(row, 0) : QString();
    // One indexed look-up: the row found also says the table is not empty.
    auto rs = productRow(code);
    if (!AnyData(*rs)) {
        rs->Close();
        // Defaults appear only when the table is empty. The second query runs only after the
        // look-up has failed.
        if (!productsExist())
            SetEntryDefaults();
        return;  // a code no longer stored: the fields stay as they are
    }
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    // Reads from the open record set, so rs may be closed only after the last field has been
    // fetched.
    auto f = [&](const char* name) { return rs->Fields(QString::fromLatin1(name)).Value(); };

    showNumber(mebCode, numberText(f("Code")));
    // Counts the characters without leading zeros: 0000000000042 counts 2 and is false,
    // 5000000000012 counts 13 and is true. ChangeControlState uses the result to keep entry type
    // and linked codes closed.
    bIsEan = removeLeadingZeros(mebCode->Text()).size() >= 7;
    cboCommissionGroup->setListIndex(listIndex(f("CommissionNo"), cboCommissionGroup));
    {
        // List entries begin with the department number, followed by a space and more text, so
        // only the first word is compared. An unknown number leaves -1, that is, nothing selected.
        const QString dept = numberText(f("DeptNum"));
        int found = -1;
        for (int i = 0; i < cboDeptNo->ListCount(); ++i) {
            if (SSplit(cboDeptNo->List(i), QStringLiteral(" ")).at(0) == dept) {
                found = i;
                break;
            }
        }
        cboDeptNo->setListIndex(found);
    }
    // The name is built inside the call because the pointer from constData is valid only until the
    // end of the statement; kept in a variable, it would point to freed memory.
    for (int i = 1; i <= 3; ++i)
        cboHourlyGroup(i).setListIndex(
            listIndex(f(QStringLiteral("HourlyGroup%1").arg(i).toLatin1().constData()), &cboHourlyGroup(i)));
    {
        // Stored from 1 to 16, listed from 0 to 15: 5 selects index 4. Anything outside that range
        // selects index 13, the default for new products.
        const int16_t key = wholeNumber(f("KeyAttribute"));
        cboKeyAttribute->setListIndex(key >= 1 && key <= 16 ? key - 1 : 13);
    }
    cboKP(1).setListIndex(listIndex(f("KP1"), &cboKP(1)));
    cboKP(2).setListIndex(listIndex(f("KP2"), &cboKP(2)));
    cboLinkComboType->setListIndex(listIndex(f("LinkSetType"), cboLinkComboType));
    cboNonAccessedRecord->setListIndex(listIndex(f("ProgramNonAccessedRecord"), cboNonAccessedRecord));
    cboPluEntryType->setListIndex(listIndex(f("ProgramAmountEntry"), cboPluEntryType));
    cboPriceShift->setListIndex(listIndex(f("ProgramPriceShift"), cboPriceShift));
    cboScale->setListIndex(listIndex(f("TareTableScaleEntry"), cboScale));
    {
        // The stored number is turned into text and searched for among the entries, so the choice
        // depends on what the entry says and not on its position.
        const QString tare = QString::number(listIndex(f("TareTableTareNo"), cboTareTableNo));
        cboTareTableNo->setListIndex(cboTareTableNo->findText(tare));
    }
    {
        // Two flags in one number: bit 1 is the entry box and bit 2 the type box, so 3 ticks both
        // and 2 only the type.
        const int16_t cond = wholeNumber(f("CondimentProgram"));
        chkCondimentEntry->setValue(cond & 1 ? vbChecked : vbUnchecked);
        chkCondimentType->setValue(cond & 2 ? vbChecked : vbUnchecked);
    }
    {
        // One bit for each box, lowest first. A stored 5 leaves remainders 1, 0, 1 and then zeros,
        // which ticks boxes 0 and 2.
        int16_t hh = wholeNumber(f("HappyHour"));
        for (int i = 0; i <= 6; ++i) {
            chkHappyHour(i).setValue(hh % 2 ? vbChecked : vbUnchecked);
            hh = int16_t(hh / 2);
        }
    }
    // Whatever does not read as 0 counts as ticked, while a save writes only 1 or 0.
    chkPrintOnClkReport->setValue(numberText(f("ProgramPrintOnClerkReport")) != QLatin1String("0") ? vbChecked
                                                                                                   : vbUnchecked);
    chkPrintOnReceipt->setValue(numberText(f("PS2PrintOnReceipt")) != QLatin1String("0") ? vbChecked : vbUnchecked);
    chkAllowAccrue->setValue(NullSafeBoolean(f("GamingAllowAccrue")) ? vbChecked : vbUnchecked);
    chkAllowRedeem->setValue(NullSafeBoolean(f("GamingAllowRedeem")) ? vbChecked : vbUnchecked);
    chkUsePointsMultiplier->setValue(NullSafeBoolean(f("GamingUseMultiplier")) ? vbChecked : vbUnchecked);
    {
        // Unpacked like HappyHour, but over eight boxes, so values up to 255 are shown in full.
        int16_t tax = wholeNumber(f("ProgramTax"));
        for (int i = 0; i <= 7; ++i) {
            chkTaxable(i).setValue(tax % 2 ? vbChecked : vbUnchecked);
            tax = int16_t(tax / 2);
        }
    }
    showNumber(mebBaseQty, numberText(f("BaseQty")));
    showNumber(mebCondimentTableNumber, numberText(f("CondimentTableNo")));
    showNumber(mebLinkCombo, numberText(f("LinkSetTableNo")));
    showNumber(mebMinimumStock, numberText(f("PluMinimumStock")));
    for (int n = 1; n <= 7; ++n)
        showNumber(&mebPintPrice(n), numberText(f(QStringLiteral("PintPrice%1").arg(n).toLatin1().constData())));
    // Shown with at least two digits: 5 appears as 05 and 100 stays 100, which showNumber then
    // remembers if the mask cuts it.
    showNumber(mebPintQty, platform::vb::Format(NullSafeNum(f("PintQty")), QStringLiteral("00")));
    showNumber(mebPluGroup, numberText(f("GroupNumber")));
    showNumber(mebPluStock, numberText(f("PluStock")));
    for (int n = 1; n <= 7; ++n)
        showNumber(&mebPoints(n), numberText(f(QStringLiteral("Points%1").arg(n).toLatin1().constData())));
    for (int n = 1; n <= 7; ++n)
        showNumber(&mebPrice(n), numberText(f(QStringLiteral("Price%1").arg(n).toLatin1().constData())));
    showNumber(mebPromoGroup, numberText(f("PromoGroup")));
    {
        // An empty value stays empty instead of turning into 000; a 5 is shown as 005.
        const QString px = NullSafeStr(f("PointsX")).toString();
        showNumber(mebPointsX, px.isEmpty() ? px : platform::vb::Format(px, QStringLiteral("000")));
    }
    showNumber(mebPromotionTable, numberText(f("PromotionTableNo")));
    for (int n = 1; n <= 7; ++n)
        showNumber(&mebRecipeTable(n), numberText(f(QStringLiteral("RecipeTableNo%1").arg(n).toLatin1().constData())));
    showNumber(mebUserCode, NullSafeStr(f("UserCode")).toString());
    showNumber(mebPricingQty, NullSafeStr(f("PricingQty")).toString());
    for (int n = 1; n <= 7; ++n)
        txtDesc(n).setText(NullSafeStr(f(QStringLiteral("Description%1").arg(n).toLatin1().constData())).toString());
    lblDesc1->setCaption(txtDesc(1).Text());
    for (int n = 1; n <= 7; ++n)
        txtDisplayDesc(n).setText(
            NullSafeStr(f(QStringLiteral("DisplayDesc%1").arg(n).toLatin1().constData())).toString());
    txtLongDesc->setText(NullSafeStr(f("LongDescription")).toString());
    rs->Close();
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
}

// Matters only when adding, since an edit keeps its code. A code counts as taken if either its
// exact text or its padded form is stored: with 042 in the table, 42 is refused because both pad
// to 00000000000042.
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

// Writes the fields to a new row or to the row whose Code is plu_Num. It returns nothing, so after
// a refused code or a vanished row the caller has to look in the table; btAdd_Click does so with
// listRowOfCode.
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
    // A dynaset, because unlike the snapshots used elsewhere here it can be written to.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = ?"), dbOpenDynaset,
                                         platform::dao::Parameters{plu_Num});
    if (add) {
        rs->AddNew();
        // The code columns are set only in this branch, so an edit can never move a product to
        // another code.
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
    auto set = [&](const QString& name, const QVariant& v) { rs->Fields(name).setValue(v); };
    // Goes through boxText, so a value too wide for its box is written back whole instead of as
    // shown.
    auto setText = [&](const char* name, const MaskEdBox* box) { set(QString::fromLatin1(name), boxText(box)); };
    set(QStringLiteral("CommissionNo"), cboCommissionGroup->ListIndex());
    set(QStringLiteral("DeptNum"), SSplit(cboDeptNo->Text(), QStringLiteral(" ")).at(0));
    // The lists are stored as their index, except KeyAttribute, which is stored as index plus one
    // to match Primary2Right.
    for (int i = 1; i <= 3; ++i)
        set(QStringLiteral("HourlyGroup%1").arg(i), cboHourlyGroup(i).ListIndex());
    set(QStringLiteral("KeyAttribute"), cboKeyAttribute->ListIndex() + 1);
    set(QStringLiteral("KP1"), cboKP(1).ListIndex());
    set(QStringLiteral("KP2"), cboKP(2).ListIndex());
    set(QStringLiteral("LinkSetType"), cboLinkComboType->ListIndex());
    set(QStringLiteral("ProgramNonAccessedRecord"), cboNonAccessedRecord->ListIndex());
    set(QStringLiteral("ProgramAmountEntry"), cboPluEntryType->ListIndex());
    set(QStringLiteral("ProgramPriceShift"), cboPriceShift->ListIndex());
    set(QStringLiteral("TareTableScaleEntry"), cboScale->ListIndex());
    set(QStringLiteral("TareTableTareNo"), cboTareTableNo->ListIndex());
    set(QStringLiteral("CondimentProgram"),
        (chkCondimentType->Value() == vbChecked ? 2 : 0) + (chkCondimentEntry->Value() == vbChecked ? 1 : 0));
    // Reverses the unpacking in Primary2Right: boxes 0 and 2 ticked give 1 + 4 = 5.
    int hh = 0;
    for (int i = 0; i <= 6; ++i)
        hh += chkHappyHour(i).Value() == vbChecked ? 1 << i : 0;
    set(QStringLiteral("HappyHour"), hh);
    set(QStringLiteral("ProgramPrintOnClerkReport"), chkPrintOnClkReport->Value() == vbChecked ? 1 : 0);
    set(QStringLiteral("PS2PrintOnReceipt"), chkPrintOnReceipt->Value() == vbChecked ? 1 : 0);
    set(QStringLiteral("GamingAllowAccrue"), chkAllowAccrue->Value() == vbChecked);
    set(QStringLiteral("GamingAllowRedeem"), chkAllowRedeem->Value() == vbChecked);
    set(QStringLiteral("GamingUseMultiplier"), chkUsePointsMultiplier->Value() == vbChecked);
    // Box 7 adds 128, so eight ticked boxes give 255.
    int tax = 0;
    for (int i = 0; i <= 7; ++i)
        tax += chkTaxable(i).Value() == vbChecked ? 1 << i : 0;
    set(QStringLiteral("ProgramTax"), tax);
    setText("BaseQty", mebBaseQty);
    setText("CondimentTableNo", mebCondimentTableNumber);
    setText("LinkSetTableNo", mebLinkCombo);
    setText("PluMinimumStock", mebMinimumStock);
    // These boxes are closed to the user but written all the same, so their stored values have to
    // survive being shown.
    for (int n = 1; n <= 7; ++n)
        set(QStringLiteral("PintPrice%1").arg(n), boxText(&mebPintPrice(n)));
    setText("PintQty", mebPintQty);
    setText("GroupNumber", mebPluGroup);
    setText("PluStock", mebPluStock);
    for (int n = 1; n <= 7; ++n)
        set(QStringLiteral("Points%1").arg(n), boxText(&mebPoints(n)));
    for (int n = 1; n <= 7; ++n)
        set(QStringLiteral("Price%1").arg(n), boxText(&mebPrice(n)));
    setText("PromoGroup", mebPromoGroup);
    setText("PointsX", mebPointsX);
    setText("PromotionTableNo", mebPromotionTable);
    for (int n = 1; n <= 7; ++n)
        set(QStringLiteral("RecipeTableNo%1").arg(n), boxText(&mebRecipeTable(n)));
    setText("UserCode", mebUserCode);
    setText("PricingQty", mebPricingQty);
    for (int n = 1; n <= 7; ++n)
        set(QStringLiteral("Description%1").arg(n), txtDesc(n).Text());
    for (int n = 1; n <= 7; ++n)
        set(QStringLiteral("DisplayDesc%1").arg(n), txtDisplayDesc(n).Text());
    set(QStringLiteral("LongDescription"), txtLongDesc->Text());
    set(QStringLiteral("Modified"), true);

    // The bound grid shows the new row after the caller's requery; an edit
    // changes the row's cells at once.
    if (!add) {
        // Column 1 holds the first description and column 2 the modified mark. The range check
        // keeps the heading from being overwritten when no product is selected.
        const int32_t row = vsFgProd->Row();
        if (row >= 1 && row < vsFgProd->Rows()) {
            vsFgProd->setTextMatrix(row, 1, txtDesc(1).Text());
            vsFgProd->setTextMatrix(row, 2, QStringLiteral("Yes"));
        }
    }
    // The values set above reach the table only here; closing without Update would drop them.
    rs->Update();
    rs->Close();
}

// ---- grid ----------------------------------------------------------------------

void frmProducts39::datProducts_Reposition()
{
    if (bSkipReposition)
        return;
    FS_PROC(kModule, "Sub datProducts_Reposition");
    if (AnyData(datProducts->Recordset().rs())) {
        Primary2Right();
        mnuPluTools->setEnabled(true);
    } else {
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        SetEntryDefaults();
        mnuPluTools->setEnabled(false);
    }
    setMousePointer(vbDefault);
}

// Shows the newly selected product. Grid rows count from 1 below the heading and record positions
// from 0, so row 1 belongs to position 0.
void frmProducts39::vsFgProd_SelChange()
{
    const int32_t r = vsFgProd->Row();
    if (r < 1 || r >= vsFgProd->Rows())
        return;
    FS_PROC(kModule, "Sub vsFgProd_SelChange");
    doEvents();
    // The record set follows the grid without its Reposition: Primary2Right below
    // shows the product once.
    if (datProducts->hasRecordset() && r - 1 < datProducts->Recordset().RecordCount())
        datProducts->Recordset().rs().AbsolutePosition(r - 1);
    Primary2Right();
}

void frmProducts39::vsFgProd_DblClick()
{
    FS_PROC(kModule, "Sub vsFgProd_DblClick");
    // A double click on the heading is left out. btEdit_Click checks for itself whether editing is
    // allowed.
    if (vsFgProd->MouseRow() != 0)
        btEdit_Click();
}

// Remembers the product by its code, because after the sort its row number may belong to another
// one. vsFgProd_AfterSort uses the code to select it again.
void frmProducts39::vsFgProd_BeforeSort(int Col, int& Order)
{
    FS_PROC(kModule, "Sub vsFgProd_BeforeSort", faults::fsArgs("Col", Col, "Order", Order));
    const int32_t r = vsFgProd->Row();
    sSelectedCode = r >= 1 && r < vsFgProd->Rows() ? vsFgProd->TextMatrix(r, 0) : QString();
}

void frmProducts39::vsFgProd_AfterSort(int Col, int Order)
{
    FS_PROC(kModule, "Sub vsFgProd_AfterSort", faults::fsArgs("Col", Col, "Order", Order));
    // Searches column 0 from row 1, below the heading. With nothing remembered, or the code not
    // found, the selection stays where the sort left it.
    const int32_t r = sSelectedCode.isEmpty() ? -1 : vsFgProd->FindRow(sSelectedCode, 1, 0);
    if (r < 1)
        return;
    // If the product has kept its row number there is no change of selection to react to, so the
    // fields are filled directly.
    if (vsFgProd->Row() == r)
        Primary2Right();
    else
        vsFgProd->setRow(r);
    vsFgProd->setCol(0);
    vsFgProd->ShowCell(r, 0);
}

// Gives the grid row a stored code has in Code14 order, or -1 if it is not stored. With three
// smaller codes in the table the count is 3 and the row is 4, since row 0 is the heading.
int32_t frmProducts39::listRowOfCode(const QString& code) const
{
    // Checked first because the count below gives a number even for a code that is not in the
    // table.
    auto stored = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 Code FROM tblPluRetail WHERE Code = ?"),
                                             dbOpenSnapshot, platform::dao::Parameters{code});
    const bool found = AnyData(*stored);
    stored->Close();
    if (!found)
        return -1;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tblPluRetail WHERE Code14 < ?"),
                                         dbOpenSnapshot, platform::dao::Parameters{productCode14(code)});
    const int32_t row = rs->EOF_() ? -1 : rs->Fields(0).Value().toInt() + 1;
    rs->Close();
    return row;
}

int32_t frmProducts39::gridRowOfCode(const QString& code) const
{
    // In Code14 order the row is known from an indexed count; a grid the user has
    // sorted is searched.
    const int32_t row = listRowOfCode(code);
    if (row < 0)
        return -1;
    // The counted row is used only if its cell really holds the code, which also covers a row
    // beyond the end of the grid.
    if (row < vsFgProd->Rows() && vsFgProd->TextMatrix(row, 0) == code)
        return row;
    return vsFgProd->FindRow(code, 1, 0);
}

// Rereads the grid's data and selects row_to_Set. The argument is changed for the caller when
// is_Delete is set: 5 comes back as 4, while 1 stays 1.
void frmProducts39::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    // Rereading moves the record set, and its Reposition would show a product before the wanted
    // row is selected.
    bSkipReposition = true;
    if (is_Delete && row_to_Set != 1)
        --row_to_Set;
    datProducts->Recordset().Requery();
    // A row outside the grid, such as -1 for a code that was not found, is ignored after the
    // reread.
    if (vsFgProd->Rows() > 1 && row_to_Set >= 1 && row_to_Set < vsFgProd->Rows()) {
        vsFgProd->setRow(row_to_Set);
        vsFgProd->setCol(0);
        // Called explicitly because the row number may be the same as before while the product in
        // that row is a different one.
        Primary2Right();
        vsFgProd->ShowCell(row_to_Set, 0);
    }
    // Always ends as false, not as the value found on entry, so a caller that needs Reposition
    // kept quiet afterwards has to set the flag again.
    bSkipReposition = false;
}

// Selects the row after startingRow and wraps from the last to the first product: with 4 rows,
// heading included, 2 leads to 3 and 3 to 1.
void frmProducts39::FlexGridMoveNext(int32_t startingRow)
{
    FS_PROC(kModule, "Sub FlexGridMoveNext", faults::fsArgs("startingRow", startingRow));
    const int32_t next = startingRow == vsFgProd->Rows() - 1 ? 1 : startingRow + 1;
    if (next >= 1 && next < vsFgProd->Rows()) {
        // With a single product the next row is the same row, so the fields are reloaded directly
        // instead of through a change of selection.
        if (vsFgProd->Row() == next)
            Primary2Right();
        else
            vsFgProd->setRow(next);
        vsFgProd->ShowCell(vsFgProd->Row(), 0);
    }
}
