// The condiment editor's Add, Edit and Delete: on the tables grid through the
// condiment table dialog, on the PLU grid through the picker. They go by the
// current grid and their buttons' captions, never by whether a button is
// enabled (a double click runs them too).

#include "editors/frm_condiments.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "common/record_grid.h"
#include "editors/frm_add_edit_condos.h"
#include "editors/frm_plu_lookup.h"
#include "editors/slot_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

using namespace platform::forms;

namespace {
// The same name as in frm_condiments.cpp, since both hold methods of the one form.
constexpr const char* kModule = "frmCondiments";
// Matches the dialog's range of table numbers, 1 to 99.
constexpr int32_t kMaxTables = 99;
}  // namespace

void frmCondiments::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    SlotEditor::RedrawOff off(editor_);
    if (editor_.listsCurrent && btAdd->Caption() == QLatin1String("&Add Table"))
        addTable();
    else if (!editor_.listsCurrent && btAdd->Caption() == QLatin1String("&Add PLU"))
        addPlus();
    // Reset here because addTable and addPlus set EditState to 2 and can return early at several
    // points; all of those paths pass through this line.
    EditState = 0;
}

void frmCondiments::addTable()
{
    // With no slots per table, Primary2Db would write nothing, so the user is told before the
    // dialog is opened.
    if (CondoPluCapacity == 0) {
        MsgBox(QStringLiteral("Sorry, there has been no File Data Structure (FDS) retrieved from this ECR.\r\n\r\n"
                              "To add Condiment tables you need at least the FDS as well as Product Data.  Without "
                              "the Product Data you can't add any PLU's to the Condiment Table, and for it to be "
                              "meaningful this should be the same as the ECR."),
               vbOKOnly | vbExclamation, QStringLiteral("Adding Condiment Table"));
        return;
    }
    // Must be set before the dialog loads, as it picks between adding and editing by this value.
    EditState = 2;
    frmAddEditCondos::instance().Show(vbModal, this);
    if (bAddEditCondoCancelled)
        return;
    const int32_t table = CondoTableNum.toInt();
    // An existing table is left as it is: the next link and description just typed are dropped,
    // and the grid is reloaded with that table selected.
    if (listExists(condimentSlots, registerKey(), table)) {
        btClose->setCancel(true);
        MsgBox(QStringLiteral("Condiment Table ") + CondoTableNum + QStringLiteral(" already exists."),
               vbOKOnly | vbInformation, QStringLiteral("Add Table Result"));
        SetCondoTableRecordsource();
        editor_.selectList(CondoTableNum);
        SetupCmdButtons(true, true, true, true);
        return;
    }
    // Tested after the duplicate check, so a number already in use is reported as such even when
    // the register is full. With 98 tables one more is accepted; with 99 it is refused.
    if (listCount(condimentSlots, registerKey()) >= kMaxTables) {
        MsgBox(QStringLiteral("Sorry, you already have the maximum of 99 Condiment Tables."),
               vbOKOnly | vbExclamation, QStringLiteral("Error Adding Condiment Table"));
        return;
    }
    // Saves the dialog's results before the grid is reloaded. Reloading can run showTable, and for
    // some register types that replaces CondoTableDesc with the name of the first PLU.
    Primary2Db(true);
    SetCondoTableRecordsource();
    if (vsFgCondTables->Rows() > 1)
        tables_->selectKey(CondoTableNum);
    SetupCmdButtons(true, true, true, true);
    btAdd->setDefault(false);
}

void frmCondiments::addPlus()
{
    EditState = 2;
    SetupCmdButtons(true, false, false, false);
    if (!tables_->hasRows())
        return;
    // Tells the picker which table to fill and is used again by ReSequenceCondoPlus after it
    // closes.
    LookupCondoTable = int16_t(editor_.currentList());
    setMousePointer(vbHourglass);
    frmPluLookup::instance().Show(vbModal, this);
    setMousePointer(vbDefault);
    // The picker may have changed several slots. They are put in order in the database before the
    // grid reads them again and the description is taken from slot 1.
    ReSequenceCondoPlus();
    plus_->requery();
    renewDescription();
    // Held while the slot is selected from code, so that editor_ doesn't treat it as a selection
    // made by the user.
    editor_.SkipSelChange = true;
    if (CondoPlusExist() && !LastCondoPluAdded.isEmpty())
        editor_.selectSlot(LastCondoPluAdded);
    editor_.SkipSelChange = false;
    SetupCmdButtons(true, true, true, true);
}

void frmCondiments::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    SlotEditor::RedrawOff off(editor_);
    // Remembered before the dialog opens, because the refresh after an edit can move the current
    // record; it is used to select the same table again.
    const int32_t table = editor_.currentList();
    if (btEdit->Caption() == QLatin1String("&Edit Table")) {
        // Set before the dialog is touched, so that it loads in its editing mode.
        EditState = 1;
        btEdit->setDefault(true);
        frmAddEditCondos& d = frmAddEditCondos::instance();
        DataRecordset& rs = datCondTables->Recordset();
        const bool any = tables_->hasRows();
        // The boxes are filled before Show, from the fields in the order of the tables query:
        // number, next link, description. An empty list gives blank boxes.
        d.MaskEdBoxTable->setText(any ? NullSafeStr(rs.Fields(0).Value()).toString() : QString());
        d.MaskEdBoxNextTable->setText(any ? NullSafeStr(rs.Fields(1).Value()).toString() : QString());
        d.txtDescription->setText(any ? NullSafeStr(rs.Fields(2).Value()).toString() : QString());
        d.Show(vbModal, this);
        if (!bAddEditCondoCancelled) {
            btEdit->setDefault(false);
            // As in addTable, the save comes before the refresh, which may overwrite
            // CondoTableDesc.
            Primary2Db(false);
            datCondTables->Refresh();
            editor_.selectList(QString::number(table));
            focusIfShown(btEdit);
        }
    }
    EditState = 0;
}

void frmCondiments::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    if (!tables_->hasRows())
        return;
    // Set for both branches: deleteTable and deletePlu take the table from here, and so does
    // ReSequenceCondoPlus.
    LookupCondoTable = int16_t(NullSafeNum(tables_->currentKey(0)).toInt());
    if (editor_.listsCurrent)
        deleteTable();
    else
        deletePlu();
}

void frmCondiments::deleteTable()
{
    const QString table = QString::number(LookupCondoTable);
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete the current Condiment Table [") + table +
                   QStringLiteral("]."),
               vbYesNo | vbQuestion, QStringLiteral("Deleting Condiment Table")) == vbNo)
        return;
    setMousePointer(vbHourglass);
    // A table that has already gone from the database is no error; the deletion is skipped and the
    // refresh below removes it from the grid.
    if (listExists(condimentSlots, registerKey(), LookupCondoTable)) {
        // deleteList gives 0 on success. On an error the method stops with the grid and buttons
        // unchanged.
        if (const int32_t error = deleteList(condimentSlots, registerKey(), LookupCondoTable); error != 0) {
            MsgBox(QStringLiteral("There was an error [") + QString::number(error) +
                       QStringLiteral("] removing Condiment Table ") + table + QStringLiteral(" removed from ECR ") +
                       currentComms.registerNumber + QStringLiteral("."),
                   vbOKOnly | vbCritical, QStringLiteral("Delete Result"));
            setMousePointer(vbDefault);
            return;
        }
    }
    datCondTables->Refresh();
    // Asks the database, not the grid, whether tables remain; after the last one only Add and
    // Close stay available.
    if (CondoTablesExist())
        SetupCmdButtons(true, true, true, true);
    else
        SetupCmdButtons(true, false, false, true);
    setMousePointer(vbDefault);
}

void frmCondiments::deletePlu()
{
    const int32_t row = vsFgCondPlus->Row();
    const int32_t seq = NullSafeNum(plus_->key(row, 0)).toInt();
    const QString code = plus_->key(row, 1);
    // An emptied slot keeps its row in the grid, so it can still be selected; there is nothing to
    // delete in it.
    if (code == kEmptySlot) {
        MsgBox(QStringLiteral("Condiment PLU ") + QString::number(seq) + QStringLiteral(" has already been deleted."),
               vbOKOnly | vbExclamation, QStringLiteral("Deleting Condiment PLU"));
        return;
    }
    // Only the last six digits are shown: 00000000012345 appears as 012345.
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete the current PLU [") + code.right(6) +
                   QStringLiteral("]."),
               vbYesNo | vbQuestion, QStringLiteral("Deleting Condiment PLU")) == vbNo)
        return;
    // Lets the closed message box be cleared from the screen before the database work begins.
    doEvents();
    setMousePointer(vbHourglass);
    // The slot isn't removed but overwritten with zeros, fourteen of them, so the table keeps its
    // number of slots.
    writeSlot(condimentSlots, registerKey(), LookupCondoTable, seq, QString(NumPluCharacters, QLatin1Char('0')));
    ReSequenceCondoPlus();
    plus_->requery();
    // Runs after the write, so Delete stays enabled only if another filled slot is left.
    SetupCmdButtons(true, false, CondoPlusExist(), true);
    renewDescription();
    // Selects by sequence number in column 0, because the deleted code can no longer be found.
    // After deleting slot 3 the selection is again on slot 3, whatever it holds now.
    if (vsFgCondPlus->Rows() > 1)
        editor_.selectSlot(QString::number(seq), 0);
    setMousePointer(vbDefault);
}
