/*
 * Shows a register's condiment tables in one grid and the PLU slots of the current table in the
 * other, both read from CondimentTables, which holds one row for each slot. Choosing a register
 * runs cbRegno_Click, which reloads the tables; a change of the current table comes back through
 * editor_ to showTable, which reloads the slots. Changes go to the database first and the grids
 * are then read again. The dialogs exchange values with this form through its static members and
 * the shared Lookup variables and EditState, which have to be set before a dialog is shown.
 */
#include "editors/frm_condiments.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "common/record_grid.h"
#include "database/database_access.h"
#include "editors/frm_plu_lookup.h"
#include "editors/slot_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/forms/vb.h"


using namespace platform::forms;
using platform::dao::dbOpenSnapshot;
using platform::dao::Parameters;

namespace {
constexpr const char* kModule = "frmCondiments";

bool descFromPlu()
{
    // Asks for the type of the register in currentComms at the time of the call, so the answer
    // changes with the register chosen.
    return regtypes::slotEditorFacts(currentComms.regtype).condimentDescFromPlu;
}

}  // namespace

int16_t condimentCapacity(const QString& regno, int16_t regtype)
{
    FS_PROC(kModule, "Function condimentCapacity", faults::fsArgs("regno", regno, "regtype", regtype));
    // A fixed count above 0 wins and the register's file layouts aren't consulted; 0 or less means
    // the type has none.
    if (const int16_t fixed = regtypes::slotEditorFacts(regtype).fixedCondimentSlots; fixed > 0)
        return fixed;
    return slotCapacity(regno, 20, 1);  // the last byte of field 1 is the next link
}

frmCondiments::frmCondiments() : FormInstance(QStringLiteral("frmCondiments"))
{
    setCaption(QStringLiteral("Condiment Tables"));
    setBorderStyle(BorderStyle::FixedDialog);
    setStartUpPosition(StartUpPosition::CenterScreen);
    setClientSizeTwips(11385, 6570);
    // makeSlotWindow creates the frames, grids and buttons; the members below only point to them.
    // They must be assigned before the grids, the handlers and editor_ are set up with them.
    const SlotWindow w = makeSlotWindow(
        this, ecr, {"fraCondoTables", QStringLiteral("Condiment Tables"), "vsFgCondTables", "datCondTables"},
        {"fraCondoPlus", QStringLiteral("PLU's Linked to Condiment Table"), "vsFgCondPlus", "datCondoPlus"}, 5700);
    fraCondoTables = w.listFrame;
    vsFgCondTables = w.listGrid;
    datCondTables = w.listData;
    fraCondoPlus = w.slotFrame;
    vsFgCondPlus = w.slotGrid;
    datCondoPlus = w.slotData;
    btAdd = w.add;
    btEdit = w.edit;
    btDelete = w.del;
    btClose = w.close;
    lblInfo = w.info;
    // The grids keep the record sets' order: a heading click sorts nothing.
    tables_ = new RecordGrid(vsFgCondTables, datCondTables);
    // One entry for each column, in the order of the SELECT in SetCondoTableRecordsource: table,
    // next link, description. Update1350CondoDesc writes to column 2 by number, so a change of the
    // columns has to be made in all three places.
    tables_->setUp({{945, FlexGrid::flexAlignCenterCenter},
                    {1110, FlexGrid::flexAlignCenterCenter},
                    {3195, FlexGrid::flexAlignLeftCenter}},
                   2);
    vsFgCondTables->setExplorerBar(FlexGrid::flexExNone);
    plus_ = new RecordGrid(vsFgCondPlus, datCondoPlus);
    // The columns are sequence, PLU code and description. The commands read the sequence with
    // key(row, 0) and the code with key(row, 1), so their order matters.
    plus_->setUp({{810, FlexGrid::flexAlignCenterCenter},
                  {1500, FlexGrid::flexAlignCenterCenter},
                  {3000, FlexGrid::flexAlignLeftCenter}},
                 2);
    vsFgCondPlus->setExplorerBar(FlexGrid::flexExNone);
    // The one row left is the heading row; data starts at row 1, which is why other methods test
    // for Rows() > 1.
    vsFgCondTables->setRows(1);  // empty until a register is chosen
    vsFgCondPlus->setRows(1);

    btAdd->Click = [this] { btAdd_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btDelete->Click = [this] { btDelete_Click(); };
    btClose->Click = [this] { btClose_Click(); };
    ecr.chosen = [this] { cbRegno_Click(); };

    // The button captions are compared as text in btAdd_Click and btEdit_Click, for example with
    // "&Add Table" and "&Add PLU". A change to the words " Table" or " PLU" has to be matched
    // there, or the buttons do nothing.
    editor_.setUp(tables_, plus_, {btAdd, btEdit, btDelete, btClose},
                 {QStringLiteral(" Table"), QStringLiteral(" PLU"),
                  QStringLiteral("Add a new Table, Next Link Table and Description."),
                  QStringLiteral("Edit the Next Link Table and Description for the Current Condiment Table."),
                  QStringLiteral("Delete the current Condiment Table."),
                  QStringLiteral("Add PLU's to the current Condiment Table."),
                  QStringLiteral("Delete the selected PLU from the current Condiment Table.")});
    // editor_ knows nothing of condiments and calls back through these functions, so they must be
    // in place before a register is loaded.
    editor_.showSlots = [this] { showTable(); };
    editor_.slotsFilled = [this] { return CondoPlusExist(); };
    editor_.addCommand = [this] { btAdd_Click(); };
    editor_.editCommand = [this] { btEdit_Click(); };
    editor_.relink = [this] { vsFgCondPlus_DblClick(); };
    tables_->showNoRecords = [this] { showNoPlus(); };
}

QString frmCondiments::registerKey() const
{
    // Built from currentComms on each call, so it follows the register shown and must not be kept
    // across a change of register.
    return RNFormat(currentComms.registerNumber);
}

// ---- loading and the register choice ---------------------------------------------

void frmCondiments::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    setMousePointer(vbHourglass);
    editor_.SkipSelChange = false;
    // Both data controls need their database before ecr.fill below, since choosing a register
    // opens their record sets.
    datCondoPlus->setDatabaseName(currentDatabasePath);
    datCondTables->setDatabaseName(currentDatabasePath);
    tables_->fitRows(16);
    plus_->fitRows(22);
    setCancelButton(btClose);
    setDefaultButton(btEdit);
    LookupForPluMenu = false;
    editor_.listsCurrent = true;
    EditState = 0;
    // The length of the code that deletePlu writes into an emptied slot: fourteen zeros.
    NumPluCharacters = 14;
    // Choosing the register loads it before the load goes on; Close waits for the end.
    ecr.fill(20, false, false);
    ecr.loaded();
    setMousePointer(vbDefault);
}

void frmCondiments::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (firstActivation())
        focusIfShown(ecr.cbRegno);
}

void frmCondiments::Form_Unload(bool&)
{
    FS_PROC(kModule, "Sub Form_Unload");
    setMousePointer(vbDefault);
}

// The frame has shown the register and set currentComms before the tables
// load, so the current table's description is renewed for the register shown.
void frmCondiments::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    setMousePointer(vbHourglass);
    {
        // Holds off redrawing until the end of this block, so the grids don't flicker through
        // their intermediate states while they are filled.
        SlotEditor::RedrawOff off(editor_);
        SetCondoTableRecordsource();
        // The dialog locks the description for the register shown, its first table included.
        bIs1350Condo = descFromPlu();
        editor_.listsCurrent = true;
        // Depends on the tables having just been loaded. A register without tables offers Add and
        // Close only, as there is nothing to edit or delete.
        editor_.noLists = !tables_->hasRows();
        if (editor_.noLists)
            SetupCmdButtons(true, false, false, true);
        else
            SetupCmdButtons(true, true, true, true);
        // Kept for addTable, which refuses to make a table when this is 0, and for Primary2Db,
        // which creates that many slots.
        CondoPluCapacity = condimentCapacity(currentComms.registerNumber, currentComms.regtype);
        // The picker's filter follows the register's PLU label.
        currentComms.NumPluDigits = pluCodeDigits(currentComms.registerNumber);
    }
    setMousePointer(vbDefault);
}

void frmCondiments::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    ecr.close();
}

// ---- grids and buttons ------------------------------------------------------------

void frmCondiments::SetCondoTableRecordsource()
{
    FS_PROC(kModule, "Sub SetCondoTableRecordsource");
    // Each table has a row for every slot, so taking only slot 1 lists each table once. The next
    // link and the description shown are therefore those stored in the row of slot 1.
    tables_->open(QStringLiteral("SELECT CondoTable, CondoLink, CondoDesc FROM CondimentTables WHERE CondoPluSeq = 1 "
                                 "AND RegisterNumber = ? ORDER BY CondoTable"),
                  Parameters{ecr.registerNumber()});
}

void frmCondiments::SetCondoPlusRecordsource()
{
    FS_PROC(kModule, "Sub SetCondoPlusRecordsource");
    setMousePointer(vbHourglass);
    // The LEFT JOIN keeps slots whose code matches no product, such as empty ones. They appear
    // with a blank description instead of dropping out of the grid.
    plus_->open(QStringLiteral("SELECT CondimentTables.CondoPluSeq AS [PLU Seq], CondimentTables.CondoPluNum AS "
                               "[PLU Num], tblPluRetail.Description1 AS [Description] FROM CondimentTables LEFT JOIN "
                               "tblPluRetail ON CondimentTables.CondoPluNum = tblPluRetail.PluString WHERE "
                               "RegisterNumber = ? AND CondoTable = ? ORDER by CondoPluSeq"),
                Parameters{ecr.registerNumber(), editor_.currentList()});
    setMousePointer(vbDefault);
}

// The current table changed.
void frmCondiments::showTable()
{
    FS_PROC(kModule, "Sub showTable");
    // For types that name a table after its first PLU, merely selecting a table also writes its
    // description to the database, through the call below.
    SetCondoPlusRecordsource();
    if (descFromPlu())
        Update1350CondoDesc();
}

void frmCondiments::showNoPlus()
{
    FS_PROC(kModule, "Sub showNoPlus");
    // No rows, under the grid's own headings (not the table's field names).
    plus_->open(QStringLiteral("SELECT CondoPluSeq AS [PLU Seq], CondoPluNum AS [PLU Num], CondoDesc AS [Description] "
                               "FROM CondimentTables WHERE 0 = 1"));
}

void frmCondiments::SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state)
{
    editor_.setupCmdButtons(Add_state, Edit_state, Delete_state, Close_state);
}

void frmCondiments::HandleGridGotFocus(bool table_grid_clicked)
{
    editor_.handleGridGotFocus(table_grid_clicked);
}

// ---- relinking a slot ------------------------------------------------------------

void frmCondiments::vsFgCondPlus_DblClick()
{
    FS_PROC(kModule, "Sub vsFgCondPlus_DblClick");
    const int32_t row = vsFgCondPlus->Row();
    // The picker gets the slot's present code and its sequence number through these variables, so
    // they are read from the grid before it opens.
    LookupCondoLinkedPlu = plus_->key(row, 1);
    LookupCondoPluSeq = int16_t(NullSafeNum(plus_->key(row, 0)).toInt());
    if (!tables_->hasRows())
        return;
    LookupCondoTable = int16_t(editor_.currentList());
    // EditState 1 stands for relinking an existing slot; addPlus uses 2 for the same picker. It
    // goes back to 0 as soon as the modal picker returns.
    EditState = 1;
    setMousePointer(vbHourglass);
    frmPluLookup::instance().Show(vbModal, this);
    EditState = 0;
    // The order matters: the slots are put in sequence in the database, then the grid reads them
    // again, and only then can the slot be found and selected.
    ReSequenceCondoPlus();
    plus_->requery();
    // LastCondoPluAdded may be left from an earlier opening or be empty, so a slot is selected
    // only when there is a code to look for and the table has a filled slot.
    if (CondoPlusExist() && !LastCondoPluAdded.isEmpty())
        editor_.selectSlot(LastCondoPluAdded);
    SetupCmdButtons(true, true, true, true);
    // Slot 1 may now hold another product, so the description is renewed last, after the
    // resequencing.
    renewDescription();
    setMousePointer(vbDefault);
}

// The picker wrote a slot of the table shown.
void frmCondiments::reloadCondoPlus()
{
    FS_PROC(kModule, "Sub reloadCondoPlus");
    plus_->requery();
}

// ---- the table records -----------------------------------------------------------

bool frmCondiments::Primary2Db(bool add)
{
    FS_PROC(kModule, "Function Primary2Db", faults::fsArgs("add", add));
    // The order is fixed: next link first, description second. Update1350CondoDesc relies on it
    // when it starts at position 1 to write the description alone.
    const QVariantList header{NullSafeNum(CondoNextTable).toInt(), NullSafeStr(CondoTableDesc)};
    if (add) {
        if (CondoPluCapacity > 0)
            appendList(condimentSlots, registerKey(), currentComms.regtype, NullSafeStr(CondoTableNum).toInt(),
                       CondoPluCapacity, header);
        editor_.noLists = false;
    } else {
        // The table is taken from the grid and not from CondoTableNum, so an edit can't change a
        // table's number.
        writeListHeader(condimentSlots, registerKey(), tables_->currentKey(0).toInt(), header);
    }
    // The result is false on both paths and the callers in this class don't use it.
    return false;
}

bool frmCondiments::CondoTablesExist()
{
    FS_PROC(kModule, "Function CondoTablesExist");
    return registerHasLists(condimentSlots, registerKey());
}

bool frmCondiments::CondoPlusExist()
{
    FS_PROC(kModule, "Function CondoPlusExist");
    const QString table = tables_->currentKey(0);
    // Without a current table the answer is false and the database isn't asked.
    return !table.isEmpty() && listHasFilledSlot(condimentSlots, registerKey(), table.toInt());
}

// Works on LookupCondoTable, not on the grid's current table, so each caller has to set that
// variable first.
void frmCondiments::ReSequenceCondoPlus()
{
    FS_PROC(kModule, "Sub ReSequenceCondoPlus");
    resequenceSlots(condimentSlots, RNFormat(ecr.registerNumber()), LookupCondoTable);
}

// The current table takes the description of the product in its slot 1 (an
// empty one when the slot is empty or names no product).
void frmCondiments::Update1350CondoDesc()
{
    FS_PROC(kModule, "Sub Update1350CondoDesc");
    const int32_t table = editor_.currentList();
    // Because of the LEFT JOIN, a slot 1 that is empty or names no product still gives a row, with
    // a Null description. No row at all means the table itself isn't there.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT tblPluRetail.Description1 AS txtDesc FROM CondimentTables LEFT JOIN tblPluRetail ON "
                       "CondimentTables.CondoPluNum = tblPluRetail.PluString WHERE RegisterNumber = ? AND "
                       "CondoPluSeq = 1 AND CondoTable = ?"),
        dbOpenSnapshot, Parameters{registerKey(), table});
    const bool found = !rs->EOF_();
    // This overwrites the static member that also carries the dialog's result, so a description
    // typed in the dialog must be saved before anything calls this method.
    if (found)
        CondoTableDesc = NullSafeStr(rs->Fields(0).Value()).toString();
    rs->Close();
    if (!found)
        return;  // the register has no such table
    writeListHeader(condimentSlots, registerKey(), table, {CondoTableDesc}, 1);  // CondoDesc alone
    // The grid shows the stored description.
    if (const int32_t row = tables_->rowOf(QString::number(table)); row >= 1)
        vsFgCondTables->setTextMatrix(row, 2, CondoTableDesc);
}

// After a change of slots: the description follows the first PLU where the type asks it.
void frmCondiments::renewDescription()
{
    if (descFromPlu())
        Update1350CondoDesc();
}
