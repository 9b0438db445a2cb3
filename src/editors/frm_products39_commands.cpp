// The product editor's commands: Add, Edit, Cancel, Delete, the linked-EAN
// window, the control states, the new-product defaults and the bulk marks.

#include "editors/frm_products39.h"

#include "common/gui_common.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "editors/editor_hooks.h"
#include "editors/frm_linked_ean.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

namespace {

// Moves the product form between browsing and entry. The captions of btAdd and btEdit hold the
// phase: the first click opens the fields, locks the grid and the other buttons and turns the
// caption into Ok; the second validates, writes through Primary2Db and goes back to browsing.
// EditState runs alongside as 2 for a new product, 1 for a change and 0 for neither. Deleting and
// bulk marking write by SQL instead, then call ReQueryData to read the grid again. The fields are
// filled by Primary2Right from the grid's current row, or by SetEntryDefaults for a blank product.
constexpr const char* kModule = "frmProducts39";
const QString kOk = QStringLiteral("&Ok");

}  // namespace

// Serves as both Add and Ok, told apart only by the button's caption, so every path that opens or
// ends an entry has to change the caption together with EditState.
void frmProducts39::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    if (btAdd->Caption() == QLatin1String("&Add")) {
        EditState = 2;
        btCancel->setEnabled(true);
        setCancelButton(btCancel);
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        btClose->setEnabled(false);
        // Locked during entry because selecting another row runs Primary2Right, which would
        // overwrite what is being typed.
        vsFgProd->setEnabled(false);
        ChangeControlState(QStringLiteral("True"));
        SetEntryDefaults();
        focusIfShown(mebCode);
        vsFgProd->setHighLight(FlexGrid::flexHighlightNever);
        btAdd->setCaption(kOk);
        return;
    }
    // A failed check leaves the caption, EditState and the open fields as they are, so the user
    // can correct the entry and press Ok again.
    ValidateEntries(false);
    if (bValidationFailed)
        return;
    btAdd->setCaption(QStringLiteral("&Add"));
    // Taken before the requery, because ReQueryData can call Primary2Right, which puts the
    // selected product's code into mebCode.
    const QString code = platform::vb::Trim(mebCode->Text());
    EditState = 0;
    // While this is set datProducts_Reposition returns at once, so a move of the record set cannot
    // refill the fields that Primary2Db is still reading.
    bSkipReposition = true;
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    Primary2Db(true, code);
    bSkipReposition = false;
    btCancel->setEnabled(false);
    setCancelButton(btClose);
    btEdit->setEnabled(true);
    btDelete->setEnabled(true);
    btClose->setEnabled(true);
    // The bound grid lists the new row once it is read again, at its place in
    // Code14 order (an indexed count); -1 when nothing was written.
    int32_t row = listRowOfCode(code);
    // A row of -1 still rereads the grid but selects nothing in it.
    ReQueryData(row, false);
    // Looked up again because the count gives the place in Code14 order, while the grid may be
    // sorted another way.
    const int32_t now = gridRowOfCode(code);
    // A code refused because it is stored in the same form is found here too, and its row is
    // selected. One refused only for its padded form, such as 42 when 042 is stored, gives -1 and
    // takes a branch below.
    if (now >= 1) {
        if (vsFgProd->Row() != now)
            vsFgProd->setRow(now);
        vsFgProd->ShowCell(now, 0);
    } else if (vsFgProd->Rows() > 1) {
        // The code was refused as already stored: show the grid's product again.
        Primary2Right();
    } else {
        // The grid holds no product, so the Edit and Delete buttons enabled above are switched off
        // again.
        SetEntryDefaults();
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
    }
    ChangeControlState(QStringLiteral("False"));
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    // Row 0 is the heading, so there is a product only when Rows exceeds 1.
    if (vsFgProd->Rows() > 1) {
        vsFgProd->setEnabled(true);
        mnuPluTools->setEnabled(true);
    }
    focusIfShown(btAdd);
    vsFgProd->setHighLight(FlexGrid::flexHighlightAlways);
}

// Works in the same two phases as btAdd_Click, but a successful save moves on to the next product,
// so a run of products can be edited in turn.
void frmProducts39::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    // vsFgProd_DblClick calls this method directly, so a disabled button has to be respected here
    // as well.
    if (!btEdit->isEnabled())
        return;
    // Kept for FlexGridMoveNext at the end of the save, which counts on from the row that was
    // edited.
    CurrentGridRow = vsFgProd->Row();
    if (btEdit->Caption() == QLatin1String("&Edit")) {
        EditState = 1;
        setDefaultButton(btEdit);
        btCancel->setEnabled(true);
        setCancelButton(btCancel);
        btAdd->setEnabled(false);
        btDelete->setEnabled(false);
        btClose->setEnabled(false);
        vsFgProd->setEnabled(false);
        ChangeControlState(QStringLiteral("True"));
        // ChangeControlState has just enabled the code box with the rest. It is closed again
        // because the save finds the stored row by this text, so this line must stay after that
        // call.
        mebCode->setEnabled(false);
        focusIfShown(&mebPrice(1));
        btEdit->setCaption(kOk);
        return;
    }
    ValidateEntries(true);
    if (bValidationFailed)
        return;
    EditState = 0;
    btEdit->setCaption(QStringLiteral("&Edit"));
    bSkipReposition = true;
    // The second argument selects the row to change; the code columns themselves are written only
    // for a new product.
    Primary2Db(false, mebCode->Text());
    bSkipReposition = false;
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    setDefaultButton(btAdd);
    btCancel->setEnabled(false);
    setCancelButton(btClose);
    btAdd->setEnabled(true);
    btDelete->setEnabled(true);
    btClose->setEnabled(true);
    vsFgProd->setEnabled(true);
    ChangeControlState(QStringLiteral("False"));
    // Runs after the save and after EditState is back to 0, since it loads another product into
    // the fields.
    FlexGridMoveNext(CurrentGridRow);
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    focusIfShown(btEdit);
}

// Ends either kind of entry without writing. Both captions are reset because the same button
// cancels an Add and an Edit, and a caption left at Ok would make the next click save.
void frmProducts39::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    EditState = 0;
    bCancelling = true;
    setCancelButton(btClose);
    btCancel->setEnabled(false);
    btClose->setEnabled(true);
    btAdd->setCaption(QStringLiteral("&Add"));
    btAdd->setEnabled(true);
    btEdit->setCaption(QStringLiteral("&Edit"));
    btEdit->setEnabled(true);
    // Edit and Delete stay enabled only if there is a product for them to act on.
    if (AnyData(datProducts->Recordset().rs())) {
        datProducts->Recordset().rs().MoveFirst();
        btEdit->setEnabled(true);
        btDelete->setEnabled(true);
    } else {
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
    }
    vsFgProd->setEnabled(true);
    ChangeControlState(QStringLiteral("False"));
    // Drops the typed values by reading the product of the grid's current row from the table
    // again. With no products stored it falls back to SetEntryDefaults.
    Primary2Right();
    bCancelling = false;
    vsFgProd->setHighLight(FlexGrid::flexHighlightAlways);
    focusIfShown(vsFgProd);
}

void frmProducts39::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    setMousePointer(vbHourglass);
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    if (AnyData(datProducts->Recordset().rs())) {
        const int answer = MsgBox(QStringLiteral("Please confirm deletion of Code: ") + mebCode->Text() +
                                      QStringLiteral(", ") + txtDesc(1).Text() + QStringLiteral("."),
                                  vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Delete Product"));
        // The grid's redraw and the pointer were changed before the question, so this early return
        // has to restore both.
        if (answer != vbYes) {
            setMousePointer(vbDefault);
            vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
            return;
        }
        doEvents();
        int32_t row = vsFgProd->Row();
        // The code comes from column 0 of the selected row, after a range check that keeps out the
        // heading and a row past the end.
        const QString code = row >= 1 && row < vsFgProd->Rows() ? vsFgProd->TextMatrix(row, 0) : QString();
        TheDatabase->Execute(QStringLiteral("DELETE FROM tblPluRetail WHERE Code = ?"),
                             platform::dao::Parameters{code});
        // The links carry the last six characters of the zero-padded code, as the
        // link window writes them: 0000000000000000042 is linked as 000042.
        if (removeLeadingZeros(code).size() <= 6)
            TheDatabase->Execute(QStringLiteral("DELETE FROM tblLinkedBarcodes WHERE PluNum = ?"),
                                 platform::dao::Parameters{productLinkForm(code)});
        // Steps the selection back to the product above the deleted one: row 5 becomes 4, while
        // row 1 stays 1 and shows the product that moved up. The call changes the variable row
        // itself.
        ReQueryData(row, true);
        if (AnyData(datProducts->Recordset().rs())) {
            mnuPluTools->setEnabled(true);
        } else {
            SetEntryDefaults();
            mnuPluTools->setEnabled(false);
            btEdit->setEnabled(false);
            btDelete->setEnabled(false);
            vsFgProd->setEnabled(false);
        }
    }
    btAdd->setEnabled(true);
    editors::hooks().updatePLUCountDisplay();
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    setMousePointer(vbDefault);
}

void frmProducts39::btEditEAN_Click()
{
    FS_PROC(kModule, "Sub btEditEAN_Click");
    const int productState = EditState;
    // The link window takes its product from these statics, so they are set before Show. A code of
    // 42 is passed as 000042.
    frmLinkedEAN::strLinkedPluNum = productLinkForm(platform::vb::Trim(mebCode->Text()));
    frmLinkedEAN::strLinkedPluDesc = txtDesc(1).Text();
    frmLinkedEAN::instance().Show(vbModal, this);
    // The link window keeps its own edit state in the one EditState; the product
    // entry behind it is still pending.
    EditState = productState;
}

// ---- control states and defaults ------------------------------------------------

void frmProducts39::ChangeControlState(const QString& state)
{
    FS_PROC(kModule, "Sub ChangeControlState", faults::fsArgs("state", state));
    const bool on = state.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    // Primary2Right sets bIsEan for codes of seven or more characters without leading zeros. Entry
    // type and linked codes stay closed for those, even during an edit.
    if (bIsEan) {
        cboPluEntryType->setEnabled(false);
        btEditEAN->setEnabled(false);
    } else {
        cboPluEntryType->setEnabled(on);
        btEditEAN->setEnabled(on);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cboDeptNo, cboKeyAttribute, mebMinimumStock, mebPluStock,
                                                      mebPromotionTable, mebUserCode, mebCode, mebCondimentTableNumber,
                                                      chkCondimentEntry, chkCondimentType})
        w->setEnabled(on);
    for (int n = 1; n <= 7; ++n)
        mebPoints(n).setEnabled(on);
    for (int n = 1; n <= 7; ++n)
        mebPrice(n).setEnabled(on);
    mebPromoGroup->setEnabled(on);
    for (int n = 1; n <= 7; ++n)
        txtDesc(n).setEnabled(on);
    for (int n = 1; n <= 7; ++n)
        txtDisplayDesc(n).setEnabled(on);
    cboKP(1).setEnabled(on);
    cboKP(2).setEnabled(on);
    for (int n = 0; n <= 7; ++n)
        chkTaxable(n).setEnabled(on);
    cboScale->setEnabled(on);

    // Shown and saved as stored, never changed here.
    for (int n = 1; n <= 7; ++n)
        mebPintPrice(n).setEnabled(false);
    for (int n = 1; n <= 7; ++n)
        mebRecipeTable(n).setEnabled(false);
    for (int n = 1; n <= 3; ++n)
        cboHourlyGroup(n).setEnabled(false);
    for (int n = 0; n <= 6; ++n)
        chkHappyHour(n).setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             cboCommissionGroup, cboLinkComboType, cboPriceShift, cboNonAccessedRecord, mebBaseQty, mebLinkCombo,
             mebPintQty, mebPluGroup, lblPointsMultiplier, mebPointsX, cboTareTableNo, mebPricingQty,
             chkPrintOnClkReport, chkPrintOnReceipt, chkAllowAccrue, chkAllowRedeem, chkUsePointsMultiplier})
        w->setEnabled(false);
}

// Fills the form for a blank product. These values are saved as they stand if the user leaves them
// alone, so a default changed here changes what new rows contain.
void frmProducts39::SetEntryDefaults()
{
    FS_PROC(kModule, "Sub SetEntryDefaults");
    // Uses setBoxText, as do the other masked boxes here, so that a wide value remembered for the
    // previous product is forgotten and cannot be saved into the new one.
    setBoxText(mebCode, QString());
    // The department list is refilled only when there are no products; otherwise the department
    // last shown stays selected. hasRecordset is tested first so that Recordset is not asked for
    // when there is none.
    if (!datProducts->hasRecordset() || !AnyData(datProducts->Recordset().rs()))
        populate_cboDeptNo();
    cboCommissionGroup->setListIndex(0);
    for (int i = 1; i <= 3; ++i)
        cboHourlyGroup(i).setListIndex(0);
    // Saved as list index plus one, so index 13 is stored as KeyAttribute 14. Primary2Right falls
    // back to the same index for a stored value out of range.
    cboKeyAttribute->setListIndex(13);
    for (int i = 1; i <= 2; ++i)
        cboKP(i).setListIndex(0);
    cboLinkComboType->setListIndex(0);
    cboNonAccessedRecord->setListIndex(0);
    cboPluEntryType->setListIndex(2);
    cboPriceShift->setListIndex(0);
    cboScale->setListIndex(0);
    // Looks for the entry reading 0 instead of assuming that it is the first, as Primary2Right
    // does for the stored number.
    cboTareTableNo->setListIndex(cboTareTableNo->findText(QStringLiteral("0")));
    chkCondimentEntry->setValue(vbUnchecked);
    chkCondimentType->setValue(vbUnchecked);
    for (int i = 0; i <= 6; ++i)
        chkHappyHour(i).setValue(vbUnchecked);
    chkPrintOnClkReport->setValue(vbUnchecked);
    // The one check box that starts ticked.
    chkPrintOnReceipt->setValue(vbChecked);
    chkAllowAccrue->setValue(vbUnchecked);
    chkAllowRedeem->setValue(vbUnchecked);
    chkUsePointsMultiplier->setValue(vbUnchecked);
    for (int i = 0; i <= 7; ++i)
        chkTaxable(i).setValue(vbUnchecked);
    const QString zero = QStringLiteral("0");
    for (MaskEdBox* m : {mebBaseQty, mebCondimentTableNumber, mebLinkCombo, mebMinimumStock})
        setBoxText(m, zero);
    for (int n = 1; n <= 7; ++n)
        setBoxText(&mebPintPrice(n), zero);
    setBoxText(mebPintQty, QStringLiteral("1"));
    setBoxText(mebPluGroup, QStringLiteral("1"));
    setBoxText(mebPluStock, zero);
    for (int n = 1; n <= 7; ++n)
        setBoxText(&mebPoints(n), zero);
    for (int n = 1; n <= 7; ++n)
        setBoxText(&mebPrice(n), zero);
    for (MaskEdBox* m : {mebPromoGroup, mebPointsX, mebPromotionTable})
        setBoxText(m, zero);
    for (int n = 1; n <= 7; ++n)
        setBoxText(&mebRecipeTable(n), zero);
    setBoxText(mebUserCode, QString());
    setBoxText(mebPricingQty, zero);
    for (int n = 1; n <= 7; ++n)
        txtDesc(n).setText(QString());
    lblDesc1->setCaption(QString());
    for (int n = 1; n <= 7; ++n)
        txtDisplayDesc(n).setText(QString());
    txtLongDesc->setText(QString());
}

// ---- bulk marks ------------------------------------------------------------------

void frmProducts39::mnuModifyAll_Click()
{
    FS_PROC(kModule, "Sub mnuModifyAll_Click");
    markAll(true);
}

void frmProducts39::mnuUnModifyAll_Click()
{
    FS_PROC(kModule, "Sub mnuUnModifyAll_Click");
    markAll(false);
}

// Asks first, then sets Modified to the given value on the whole table. Answering No returns
// before the pointer or the grid is touched.
void frmProducts39::markAll(bool value)
{
    FS_PROC(kModule, "Sub markAll", faults::fsArgs("value", value));
    const QString question = value
        ? QStringLiteral("Please confirm that you wish to flag ALL products as modified.")
        : QStringLiteral("Please confirm that you wish to remove the modified flag from ALL products.");
    if (MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton1, QStringLiteral("Products")) != vbYes)
        return;
    setMousePointer(vbHourglass);
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    // One statement over every row (those marked for deletion too), counted by the
    // engine: a row-by-row update through a record set costs some 80 s at 50,000.
    TheDatabase->Execute(QStringLiteral("UPDATE tblPluRetail SET Modified = ?"), platform::dao::dbFailOnError,
                         platform::dao::Parameters{value});
    // Read straight after the UPDATE, before ReQueryData uses the database again.
    const long counter = TheDatabase->RecordsAffected();
    // ReQueryData takes the row by reference, so it needs a variable. Marking removes no rows, and
    // the same row number is selected again.
    int32_t row = vsFgProd->Row();
    ReQueryData(row, false);
    setMousePointer(vbDefault);
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    vsFgProd->viewport()->update();
    MsgBox(QStringLiteral("Marked ") + QString::number(counter) +
               (value ? QStringLiteral(" records as Modified.") : QStringLiteral(" records as Un-Modified.")),
           vbOKOnly | vbInformation, QStringLiteral("Products"));
}
