// The product editor's commands: Add, Edit, Cancel, Delete, the linked-EAN
// window, the control states, the new-product defaults and the bulk marks.

#include "editors/products/frm_products39.h"

#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "common/rv_misc.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "editors/products/frm_linked_ean.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

namespace {

constexpr const char* kModule = "frmProducts39";
const QString kOk = QStringLiteral("&Ok");

}  // namespace

void frmProducts39::wireCommands()
{
    grid_->showRecord = [this] { Primary2Right(); };
    grid_->showNoRecords = [this] {
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        SetEntryDefaults();
        mnuPluTools->setEnabled(false);
    };
    grid_->keepSelectionOnSort();
    EditCommands::Setup s;
    s.form = this;
    s.add = {btAdd, QStringLiteral("&Add"), kOk};
    s.edit = {btEdit, QStringLiteral("&Edit"), kOk};
    s.del = btDelete;
    s.cancel = btCancel;
    s.close = btClose;
    s.grid = grid_;
    // Edit takes Enter while its entry is open and gives it back to Add on Ok; Cancel leaves it.
    s.enter.browsing = btAdd;
    s.enter.editing = btEdit;
    s.enter.afterEdit = btAdd;
    s.cancelling = &bCancelling;
    edit_.setUp(std::move(s));
    edit_.opened = [this](int32_t state) {
        ChangeControlState(QStringLiteral("True"));
        if (state == EditCommands::Adding) {
            SetEntryDefaults();
            focusIfShown(mebCode);
        } else {
            mebCode->setEnabled(false);  // a stored product keeps its code
            focusIfShown(&mebPrice(1));
        }
    };
    edit_.validate = [this](int32_t state) {
        ValidateEntries(state == EditCommands::Editing);
        return !bValidationFailed;
    };
    edit_.save = [this](int32_t state) {
        if (state == EditCommands::Adding) {
            savedCode_ = platform::vb::Trim(mebCode->Text());
            Primary2Db(true, savedCode_);
        } else {
            Primary2Db(false, mebCode->Text());
        }
    };
    edit_.saved = [this](int32_t state) {
        if (state == EditCommands::Adding)
            showAdded();
        ChangeControlState(QStringLiteral("False"));
        if (state == EditCommands::Adding) {
            if (grid_->hasRows())
                mnuPluTools->setEnabled(true);
            focusIfShown(btAdd);
        } else {
            FlexGridMoveNext(CurrentGridRow);
            focusIfShown(btEdit);
        }
    };
    edit_.cancelled = [this](int32_t) {
        ChangeControlState(QStringLiteral("False"));
        Primary2Right();
        bCancelling = false;
        focusIfShown(vsFgProd);
    };
    edit_.removing = [this] { deleteProduct(); };
}

void frmProducts39::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    edit_.add();
}

void frmProducts39::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    if (!btEdit->isEnabled())
        return;
    CurrentGridRow = vsFgProd->Row();
    edit_.edit();
}

void frmProducts39::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    edit_.cancel();
}

void frmProducts39::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    edit_.remove();
}

void frmProducts39::showAdded()
{
    // The bound grid lists the new row once it is read again, at its place in
    // Code14 order; nothing was written when the code was refused as stored.
    grid_->showAdded(savedCode_, RecordGrid::listRowOf(QStringLiteral("tblPluRetail"), QStringLiteral("Code"),
                                                       savedCode_, QStringLiteral("Code14"),
                                                       productCode14(savedCode_)));
}

void frmProducts39::deleteProduct()
{
    setMousePointer(vbHourglass);
    vsFgProd->setRedraw(FlexGrid::flexRDNone);
    if (grid_->hasRows()) {
        const int answer = MsgBox(QStringLiteral("Please confirm deletion of Code: ") + mebCode->Text() +
                                      QStringLiteral(", ") + txtDesc(1).Text() + QStringLiteral("."),
                                  vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Delete Product"));
        if (answer != vbYes) {
            setMousePointer(vbDefault);
            vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
            return;
        }
        doEvents();
        int32_t row = vsFgProd->Row();
        const QString code = grid_->currentKey();
        // The product and its links go together or not at all.
        mainWorkspace->BeginTrans();
        TheDatabase->Execute(QStringLiteral("DELETE FROM tblPluRetail WHERE Code = ?"),
                             platform::dao::Parameters{code});
        // The links carry the last six characters of the zero-padded code, as the
        // link window writes them: 0000000000000000042 is linked as 000042.
        if (removeLeadingZeros(code).size() <= 6)
            TheDatabase->Execute(QStringLiteral("DELETE FROM tblLinkedBarcodes WHERE PluNum = ?"),
                                 platform::dao::Parameters{productLinkForm(code)});
        mainWorkspace->CommitTrans();
        ReQueryData(row, true);
        if (grid_->hasRows()) {
            mnuPluTools->setEnabled(true);
        } else {
            SetEntryDefaults();
            mnuPluTools->setEnabled(false);
            vsFgProd->setEnabled(false);
        }
    }
    comms_runs::hooks().updatePLUCountDisplay();
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    setMousePointer(vbDefault);
}

void frmProducts39::btEditEAN_Click()
{
    FS_PROC(kModule, "Sub btEditEAN_Click");
    const int productState = EditState;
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
    fields_.setEditable(on);
    // An EAN's entry type stays "Preset", and only a PLU has linked EANs.
    cboPluEntryType->setEnabled(on && !bIsEan);
    btEditEAN->setEnabled(on && !bIsEan);
    lblPointsMultiplier->setEnabled(false);
}

void frmProducts39::SetEntryDefaults()
{
    FS_PROC(kModule, "Sub SetEntryDefaults");
    fields_.showDefaults();
    if (!grid_->hasRows())
        populate_cboDeptNo();
    lblDesc1->setCaption(QString());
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
    const long counter = TheDatabase->RecordsAffected();
    int32_t row = vsFgProd->Row();
    ReQueryData(row, false);
    setMousePointer(vbDefault);
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    vsFgProd->viewport()->update();
    MsgBox(QStringLiteral("Marked ") + QString::number(counter) +
               (value ? QStringLiteral(" records as Modified.") : QStringLiteral(" records as Un-Modified.")),
           vbOKOnly | vbInformation, QStringLiteral("Products"));
}
