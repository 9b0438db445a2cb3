// The department editor's records: the binding of tblDepartments' columns to
// the fields, one department shown and saved, a new department's values, the
// duplicate test and the Add, Edit, Cancel and Delete commands.

#include "editors/departments/frm_departments.h"

#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

namespace bound = common::bound;

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

namespace {

constexpr const char* kModule = "frmDepartments";
const QString kOk = QStringLiteral("&Ok");
// ChangeControlState takes both its state and its colour as text, so white is held here as the
// decimal string "16777215".
const QString kWhite = QString::number(0xFFFFFF);

// Short names for two flags, so that each row of kFields stays readable. The comment on the table
// says what keeping an unlisted value means for a list.
constexpr auto kKeeps = common::fieldflag::KeepsUnlisted;
constexpr auto kNot = common::fieldflag::NotNormalised;

// tblDepartments' columns and the fields that show them, in the order shown. A
// list keeps a stored value it has no entry for while it shows the first entry
// in its place (a tare table of 12 from a register stays 12); the tax boxes
// keep the bits beyond the six. A new department starts at commission group 0,
// not at the one shown before; a blank HALO is saved as no value (its check
// runs only when the box is left); the number is saved by Primary2Db, on an
// add only.
constexpr FieldRow kFields[] = {
    {.kind = bound::List, .column = "ProgramSICS", .control = "cboSICS", .value = 0, .access = bound::ReadOnly,
     .flags = kKeeps},
    {.kind = bound::List, .column = "CommissionNo", .control = "cboCommissionGroup", .value = 0,
     .access = bound::ReadOnly, .flags = kKeeps},
    {.kind = bound::List, .column = "ProgramAmountEntry", .control = "cboDeptEntryType", .value = 3, .flags = kKeeps},
    {.kind = bound::List, .column = "ProgramItemVP", .control = "cboItemVP", .value = 0, .access = bound::ReadOnly,
     .flags = kKeeps},
    {.kind = bound::List, .column = "ProgramReceiptType", .control = "cboReceiptType", .value = 0,
     .access = bound::ReadOnly, .flags = kKeeps},
    {.kind = bound::List, .column = "TareTableScaleEntry", .control = "cboScale", .value = 0,
     .access = bound::ReadOnly, .flags = kKeeps},
    {.kind = bound::List, .column = "KP%1", .control = "cboKP", .index = 1, .elements = 2, .value = 0,
     .flags = kKeeps},
    {.kind = bound::ListPlus1, .column = "KeyAttribute", .control = "cboKeyAttribute", .value = 10, .otherwise = 10},
    {.kind = bound::Number, .column = "Halo", .control = "mebHalo", .text = "17",
     .nullWhenEmpty = FieldBindings::Saved::Always, .flags = kNot},
    {.kind = bound::List, .column = "TareTableTareNo", .control = "cboTareTableNo", .value = 0,
     .access = bound::ReadOnly, .flags = kKeeps},
    {.kind = bound::Number, .column = "PromoGroup", .control = "mebPromoGroup", .text = "0", .flags = kNot},
    {.kind = bound::Text, .column = "PointsX", .control = "mebPointsX", .text = "0", .access = bound::ReadOnly,
     .shown = hundredthsText},
    {.kind = bound::Number, .column = "DeptNum", .control = "mebCode", .saved = FieldBindings::Saved::Never,
     .highlight = FieldBindings::Highlight::ColourOnly, .flags = kNot},
    {.kind = bound::Number, .column = "Group", .control = "mebGroup", .text = "1", .flags = kNot},
    {.kind = bound::Number, .column = "Price", .control = "mebPrice", .text = "0", .flags = kNot},
    {.kind = bound::Text, .column = "DEPTDescription", .control = "txtDesc"},
    {.kind = bound::Text, .column = "DEPTDispDesc", .control = "txtDispDesc"},
    {.kind = bound::YesNo, .column = "ProgramPrintOnClerkReport", .control = "chkPrintOnClkReport", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "PS2PrintOnReceipt", .control = "chkPrintOnReceipt", .value = 1,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "Discount", .control = "chkMinus", .value = 0},
    {.kind = bound::YesNo, .column = "GamingAllowAccrue", .control = "chkAllowAccrue", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "GamingAllowRedeem", .control = "chkAllowRedeem", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::YesNo, .column = "GamingUseMultiplier", .control = "chkUsePointsMultiplier", .value = 0,
     .access = bound::ReadOnly},
    {.kind = bound::Bits, .column = "ProgramTax", .control = "chkTaxable", .index = 0, .elements = 6, .value = 0,
     .flags = common::fieldflag::KeepsOtherBits},
};

}  // namespace

// Hands the whole table to fields_ in one step. From then on fields_.show, fields_.store and
// fields_.showDefaults work from these rows, so a column that needs no special handling is added
// to the form by adding a row to kFields.
void frmDepartments::bindFields(const ControlSet& controls)
{
    fields_.add(kFields, controls);
}

// Fetches one department by its number, passed as a parameter and not built into the SQL text. The
// caller picks the recordset type: Primary2Right reads through a snapshot, Primary2Db needs a
// dynaset because it calls AddNew or Edit. An unknown number gives an empty recordset, so callers
// test it with AnyData, and they also close it.
platform::dao::RecordsetPtr frmDepartments::departmentRow(const QVariant& number, int type)
{
    return TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblDepartments WHERE DeptNum = ?"), type,
                                      platform::dao::Parameters{number});
}

// One row is enough to answer the question, hence TOP 1. Primary2Right uses the answer to tell an
// empty table from a single department that has gone.
bool frmDepartments::departmentsExist() const
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 DeptNum FROM tblDepartments"), dbOpenSnapshot);
    // The test needs the open recordset, so its result is kept before the Close.
    const bool any = AnyData(*rs);
    rs->Close();
    return any;
}

// Shows the department of the grid's current row, read afresh from the database and not from the
// grid's cells. The grid calls it through showRecord, and a cancelled entry calls it to put the
// stored values back. A key that is no number converts to 0 and is looked up as department 0.
void frmDepartments::Primary2Right()
{
    FS_PROC(kModule, "Sub Primary2Right");
    auto rs = departmentRow(grid_->currentKey().toInt(), dbOpenSnapshot);
    if (!AnyData(*rs)) {
        rs->Close();
        // With no department left at all the fields go to their defaults. The argument false
        // leaves out the blanking of the number and the descriptions that an add gets.
        if (!departmentsExist())
            SetEntryDefaults(false);
        return;  // a number no longer stored: the fields stay as they are
    }
    fields_.show(*rs);
    rs->Close();
}

// Tells whether an add would repeat a stored number. The text is trimmed and converted first, so "
// 12 " is looked up as 12, and text that is no number is looked up as 0.
bool frmDepartments::CodesExist(const QString& nDept, bool doing_add)
{
    FS_PROC(kModule, "Function CodesExist", faults::fsArgs("nDept", nDept, "doing_add", doing_add));
    // An edit keeps its number, so the query would find the very row being edited and refuse the
    // save.
    if (!doing_add)
        return false;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 DeptNum FROM tblDepartments WHERE DeptNum = ?"),
                                         dbOpenSnapshot, platform::dao::Parameters{platform::vb::Trim(nDept).toInt()});
    const bool found = AnyData(*rs);
    rs->Close();
    return found;
}

// Writes the fields to tblDepartments, as a new row when add is true and otherwise into the row
// numbered dept_Num. The order matters: open the record for change, fill it, test for a duplicate,
// then Update. Until Update nothing reaches the table, so both early returns leave it as it was.
void frmDepartments::Primary2Db(bool add, int16_t dept_Num)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add, "dept_Num", dept_Num));
    const QString code = platform::vb::Trim(mebCode->Text());
    auto rs = departmentRow(dept_Num, dbOpenDynaset);
    if (add) {
        rs->AddNew();
        // The DeptNum row of kFields is marked Saved::Never, so fields_.store leaves this column
        // out and an add has to set it here.
        rs->Fields(QStringLiteral("DeptNum")).setValue(code);
    } else {
        if (!AnyData(*rs)) {
            rs->Close();  // deleted by another user of the file: nothing to change, nothing added
            return;
        }
        rs->Edit();
    }
    fields_.store(*rs, add);
    // The new row is still pending at this point, so the query can find no more than a department
    // stored earlier, not the one being added.
    if (CodesExist(code, add)) {
        MsgBox(QStringLiteral("Something funny happened there.  The Department you tried to enter [") + code +
                   QStringLiteral("], already exists in the database."),
               vbOKOnly | vbExclamation, QStringLiteral("Error Adding Department"));
        // Drops the pending AddNew before the recordset is closed, so that nothing of the refused
        // department is stored.
        rs->CancelUpdate();
        rs->Close();
        return;
    }
    // Taken from the record and not from mebGroup, so the grid shows the value as the column holds
    // it. It has to be read before Update and Close end the access to this record.
    const QString group = rs->Fields(QStringLiteral("Group")).text();
    rs->Update();
    rs->Close();
    // The bound grid lists a new row after the caller's requery; an edit
    // changes the row's cells once the database has it.
    const int32_t row = vsFgDept->Row();
    // Column 1 of the grid is the description and column 2 the group. The isDataRow test keeps a
    // heading, or no selection, from being overwritten.
    if (!add && grid_->isDataRow(row)) {
        vsFgDept->setTextMatrix(row, 1, txtDesc->Text());
        vsFgDept->setTextMatrix(row, 2, group);
    }
}

// Puts the starting values into the fields. An add passes true for a blank entry; false is for
// showing an empty table.
void frmDepartments::SetEntryDefaults(bool is_add)
{
    FS_PROC(kModule, "Sub SetEntryDefaults", faults::fsArgs("is_add", is_add));
    if (is_add) {
        // These three boxes have no default in kFields, so an add has to blank them itself, or the
        // department shown before could be left standing in them.
        for (QWidget* box : std::initializer_list<QWidget*>{mebCode, txtDesc, txtDispDesc})
            fields_.setText(box, QString());
    }
    fields_.showDefaults();
}

// ---- commands ----------------------------------------------------------------------

void frmDepartments::wireCommands()
{
    // Moving to another grid row leads here, so the fields follow the selection.
    grid_->showRecord = [this] { Primary2Right(); };
    // Without a row there is nothing for Edit or Delete to act on, so both are switched off and
    // the fields show their defaults. Add is left alone, as it is the way out of an empty table.
    grid_->showNoRecords = [this] {
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        SetEntryDefaults(false);
    };
    grid_->keepSelectionOnSort();
    // The setup gives edit_ the buttons and the grid; the callbacks below say what each stage
    // means for a department. They run in the order opened, validate, save, saved, or end with
    // cancelled.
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
    // Passed by address, so edit_ and this form work with the same flag.
    s.cancelling = &bCancelling;
    edit_.setUp(std::move(s));
    // Opens the fields for an add or an edit, and puts the cursor where typing starts: the number
    // for an add, the price for an edit.
    edit_.opened = [this](int32_t state) {
        ChangeControlState(QStringLiteral("True"), kWhite);
        if (state == EditCommands::Adding) {
            SetEntryDefaults(true);
            focusIfShown(mebCode);
        } else {
            // Has to follow ChangeControlState, so that the number box ends up locked whatever
            // that call did to it. The edit is saved under the grid's key, not under this box.
            mebCode->setEnabled(false);  // a department keeps its number
            focusIfShown(mebPrice);
        }
    };
    // ValidateEntries returns nothing and reports through bEntryInvalid, so the flag is turned
    // round here to give edit_ its answer. The argument is true for an edit.
    edit_.validate = [this](int32_t state) {
        ValidateEntries(state == EditCommands::Editing);
        return !bEntryInvalid;
    };
    edit_.save = [this](int32_t state) {
        if (state == EditCommands::Adding) {
            // Kept in a member because the saved callback needs the number again to find the new
            // row in the grid.
            savedNumber_ = int16_t(platform::vb::Trim(mebCode->Text()).toInt());
            Primary2Db(true, savedNumber_);
        } else {
            // The key comes from the grid row, and the requery follows the write so that the list
            // is read with the change in it.
            Primary2Db(false, int16_t(grid_->currentKey().toInt()));
            grid_->requery();
        }
    };
    // Runs after the save. An add moves the grid to the new department and refreshes the PLU count
    // display; an edit goes on from the row it was started on.
    edit_.saved = [this](int32_t state) {
        if (state == EditCommands::Adding) {
            const QString number = QString::number(savedNumber_);
            const QString table = QStringLiteral("tblDepartments"), column = QStringLiteral("DeptNum");
            grid_->showAdded(number, RecordGrid::listRowOf(table, column, savedNumber_, column, savedNumber_));
            ChangeControlState(QStringLiteral("False"), kWhite);
            focusIfShown(btAdd);
            comms_runs::hooks().updatePLUCountDisplay();
        } else {
            ChangeControlState(QStringLiteral("False"), kWhite);
            // CurrentGridRow was noted by btEdit_Click before the entry opened, so the move starts
            // from the edited row even though save has requeried the grid since.
            FlexGridMoveNext(CurrentGridRow);
            focusIfShown(btEdit);
        }
    };
    // Locks the fields, then reads the stored row again, which replaces whatever was typed.
    edit_.cancelled = [this](int32_t) {
        ChangeControlState(QStringLiteral("False"), kWhite);
        Primary2Right();
    };
    edit_.removing = [this] { deleteDepartment(); };
}

void frmDepartments::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    edit_.add();
}

// Starts an edit of the selected department.
void frmDepartments::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    // A disabled button means there is no record to edit, as showNoRecords sets it, so the handler
    // stops before it touches CurrentGridRow.
    if (!btEdit->isEnabled())
        return;
    CurrentGridRow = vsFgDept->Row();
    edit_.edit();
}

void frmDepartments::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    edit_.cancel();
}

void frmDepartments::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    edit_.remove();
}

// Asks, checks for linked products, then deletes. It has no early return: each outcome runs on to
// the last two lines, which give back the mouse pointer and the grid's redrawing.
void frmDepartments::deleteDepartment()
{
    setMousePointer(vbHourglass);
    vsFgDept->setRedraw(FlexGrid::flexRDNone);
    // vbDefaultButton2 makes No the default answer, so a stray Enter does not delete.
    const int answer = MsgBox(QStringLiteral("Please confirm deletion of Department: ") + mebCode->Text() +
                                  QStringLiteral(", ") + txtDesc->Text() + QStringLiteral("."),
                              vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Delete Product"));
    if (answer == vbYes) {
        const int number = grid_->currentKey().toInt();
        // A department that a row of tblPluRetail still refers to is not deleted, since that
        // product would be left pointing at a missing number. One such row is enough to refuse.
        auto used = TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 DeptNum FROM tblPluRetail WHERE DeptNum = ?"),
                                               dbOpenSnapshot, platform::dao::Parameters{number});
        const bool linked = AnyData(*used);
        used->Close();
        if (linked) {
            MsgBox(QStringLiteral("Department ") + mebCode->Text() + QStringLiteral(" is currently ") +
                       QStringLiteral("linked to a Product and cannot be deleted."),
                   vbOKOnly | vbExclamation, QStringLiteral("Delete Error"));
        } else {
            // The position is noted before the delete and handed to the requery, because the row
            // itself is gone by then.
            int32_t row = vsFgDept->Row();
            TheDatabase->Execute(QStringLiteral("DELETE FROM tblDepartments WHERE DeptNum = ?"),
                                 platform::dao::Parameters{number});
            ReQueryData(row, true);
            // After the last department has gone, the boxes are blanked, as they would still show
            // it, and the empty grid is disabled.
            if (!grid_->hasRows()) {
                SetEntryDefaults(true);
                vsFgDept->setEnabled(false);
            }
            comms_runs::hooks().updatePLUCountDisplay();
        }
    }
    setMousePointer(vbDefault);
    vsFgDept->setRedraw(FlexGrid::flexRDBuffered);
}
