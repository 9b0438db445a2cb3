/*
 * Runs an editor of two grids, the lists of a register and the slots of the current list, with the
 * wording, tables and dialogs that differ taken from a SlotTable. build() makes and wires the
 * controls; onLoad() fills the register frame, and a chosen register runs choose(), which opens
 * the lists, while moving to a list opens its slots. Add and Edit go through edit_ to a modal
 * dialog or the picker, Delete acts after a confirmation, and the grids are then read again. The
 * steps share listsCurrent, noLists, offer_ and SkipSelChange, so the order in which these are set
 * matters.
 */
#include "editors/slots/slot_editor.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/slot_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/events.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <QScopedValueRollback>

using namespace platform::forms;

SlotEditor::SlotEditor(Form* form, const SlotTable& table, int ecrLeft, int ecrTop, int ecrWidth)
    : ecr(form, form->clientArea(), ecrLeft, ecrTop, ecrWidth, 1335, "Frame1", RegisterFrame::kRegisterTag),
      form_(form),
      t_(table)
{
}

// ---- the controls -----------------------------------------------------------------

void SlotEditor::build(const Side& listSide, const Side& slotSide)
{
    // The kit's register frame shows the register larger here.
    ecr.showLarge(true);

    // The rows of both windows; the names and captions that differ are the SlotTable's.
    constexpr FontSpec kSansSerif = {"MS Sans Serif", 8.25};
    const SlotTable::Side& l = t_.controls.listSide;
    const SlotTable::Side& r = t_.controls.slotSide;
    const ControlRow rows[] = {
        {.kind = Kind::Frame, .name = l.frame, .caption = l.caption, .rect = {120, 1560, 5450, 4335}},
        {.kind = Kind::Grid, .name = l.grid, .rect = {120, 240, 5205, 3900}, .parent = l.frame, .font = kSansSerif},
        {.kind = Kind::Frame, .name = r.frame, .caption = r.caption, .rect = {5640, 120, 5630, 5775}},
        {.kind = Kind::Grid, .name = r.grid, .rect = {120, 240, 5370, 3900}, .parent = r.frame, .font = kSansSerif},
        {.kind = Kind::Button, .name = "btAdd", .caption = "&Add", .rect = {120, 6000, 1335, 405}, .flags = flag::Bold,
         .font = kSansSerif},
        {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {1680, 6000, 1335, 405},
         .flags = flag::Bold, .font = kSansSerif},
        {.kind = Kind::Button, .name = "btDelete", .caption = "&Delete", .rect = {3240, 6000, 1335, 405},
         .flags = flag::Bold, .font = kSansSerif},
        {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {10300, 6000, 975, 405},
         .flags = flag::Bold, .font = kSansSerif},
        {.kind = Kind::Label, .name = "lblInfo", .caption = "DoubleClick in a grid to Add/Edit the data",
         .rect = {t_.controls.infoLeft, 6120, 3615, 195}, .flags = flag::AlignCenter | flag::Bold, .font = kSansSerif},
    };
    // The members and handlers are the window's and this kit's, not the
    // form's own: each member is handed its control by name, each button its
    // Click below.
    const ControlSet made = buildControls(*form_, rows);
    // Writes through the window's own member pointers, so its named frame, grid and data control
    // are valid once build() returns. This has to come before the RecordGrids below, which are
    // made from those grids and data controls.
    auto side = [&](const Side& s, const SlotTable::Side& names) {
        *s.frame = made.get<QGroupBox>(QString::fromLatin1(names.frame));
        *s.grid = made.get<FlexGrid>(QString::fromLatin1(names.grid));
        // The grids' data controls are no controls a table makes.
        *s.data = new DataControl(form_);
        (*s.data)->setObjectName(QString::fromLatin1(names.data));
    };
    side(listSide, l);
    side(slotSide, r);
    btAdd = made.get<CommandButton>(QStringLiteral("btAdd"));
    btEdit = made.get<CommandButton>(QStringLiteral("btEdit"));
    btDelete = made.get<CommandButton>(QStringLiteral("btDelete"));
    btClose = made.get<CommandButton>(QStringLiteral("btClose"));
    lblInfo = made.get<Label>(QStringLiteral("lblInfo"));

    // The grids keep the record sets' order: a heading click sorts nothing.
    lists_ = new RecordGrid(*listSide.grid, *listSide.data);
    lists_->setUp(listSide.columns, 2);
    lists_->grid()->setExplorerBar(FlexGrid::flexExNone);
    slots_ = new RecordGrid(*slotSide.grid, *slotSide.data);
    slots_->setUp(slotSide.columns, 2);
    slots_->grid()->setExplorerBar(FlexGrid::flexExNone);
    lists_->grid()->setRows(1);  // empty until a register is chosen
    slots_->grid()->setRows(1);
    // The trace name follows the slot grid's name: a grid called vsFgMenuLinks gives "Sub
    // vsFgMenuLinks_DblClick". It is a member because relink() passes on a pointer to its
    // characters.
    relinkProc_ = QByteArray("Sub ") + r.grid + "_DblClick";

    btAdd->Click = [this] { btAdd_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btDelete->Click = [this] { btDelete_Click(); };
    btClose->Click = [this] { btClose_Click(); };
    // Must be set before onLoad() fills the frame, since the register is chosen during that call.
    ecr.chosen = [this] { choose(); };

    EditCommands::Setup s;
    s.form = form_;
    s.dialog = true;
    edit_.setUp(std::move(s));
    // Both Add and Edit arrive here with their state; runDialog() picks the dialog or the picker
    // from it.
    edit_.runDialog = [this](int32_t state) { runDialog(state); };

    // A selection the window makes itself loads the slots once, when it moves
    // the record set; the grid's own selection changes load them at once.
    lists_->showRecord = [this] {
        if (!SkipSelChange)
            showSlots();
    };
    // Without a list there is nothing to read slots for, so the slot grid gets the window's own
    // empty query.
    lists_->showNoRecords = [this] { openNoSlots(); };
    FlexGrid* lg = lists_->grid();
    FlexGrid* sg = slots_->grid();
    // The current grid follows the focus and the mouse while the register has a list.
    auto focus = [this](bool listsGrid) {
        // The outer lambda fixes which grid is meant and returns the handler. The test for rows
        // runs at each event, so the same handler serves registers with and without lists.
        return [this, listsGrid] {
            if (lists_->hasRows())
                HandleGridGotFocus(listsGrid);
        };
    };
    QObject::connect(lg, &FlexGrid::GotFocus, lg, focus(true));
    QObject::connect(sg, &FlexGrid::GotFocus, sg, focus(false));
    // The mouse handler drops the button and position: a press anywhere in the grid makes it
    // current, just as the focus does.
    QObject::connect(lg, &FlexGrid::MouseDown, lg, [f = focus(true)](int, int, double, double) { f(); });
    QObject::connect(sg, &FlexGrid::MouseDown, sg, [f = focus(false)](int, int, double, double) { f(); });
    QObject::connect(lg, &FlexGrid::DblClick, lg, [this] { listsDblClick(); });
    QObject::connect(sg, &FlexGrid::DblClick, sg, [this] { slotsDblClick(); });
}

// ---- loading and the register choice ---------------------------------------------

void SlotEditor::onLoad()
{
    FS_PROC(t_.form, "Sub Form_Load");
    setMousePointer(vbHourglass);
    SkipSelChange = false;
    // Both record sets need their database before the register frame is filled below, because that
    // already opens the lists.
    slots_->data()->setDatabaseName(currentDatabasePath);
    lists_->data()->setDatabaseName(currentDatabasePath);
    lists_->fitRows(16);
    slots_->fitRows(22);
    form_->setCancelButton(btClose);
    form_->setDefaultButton(btEdit);
    // The current side and the browsing state are set before the register is chosen, as
    // SetupCmdButtons() reads both for the captions.
    listsCurrent = true;
    edit_.setState(EditCommands::Browsing);
    // removeSlot() empties a slot by writing a code of this many zeros.
    NumPluCharacters = 14;
    // Choosing the register loads it before the load goes on; Close waits for the end.
    ecr.fill(t_.listFile, false, false);
    ecr.loaded();
    setMousePointer(vbDefault);
}

void SlotEditor::onActivate()
{
    FS_PROC(t_.form, "Sub Form_Activate");
    // Coming back from a dialog or message box activates the form again; the focus must then stay
    // in the grid or button in use.
    if (form_->firstActivation())
        focusIfShown(ecr.cbRegno);
}

void SlotEditor::onUnload()
{
    FS_PROC(t_.form, "Sub Form_Unload");
    // The pointer is put back in case the window closes while a command still shows the hourglass.
    setMousePointer(vbDefault);
}

// The frame has shown the register and set currentComms before the lists load.
void SlotEditor::choose()
{
    FS_PROC(t_.form, "Sub cbRegno_Click");
    setMousePointer(vbHourglass);
    {
        // The guard lives in the inner block, so the grids draw again, with lists and slots both
        // loaded, before the pointer goes back to normal.
        RedrawOff off(*this);
        openLists();
        if (chosen)
            chosen();
        // Set before SetupCmdButtons(), which takes captions and tips from the current side.
        // noLists in turn depends on openLists() having run.
        listsCurrent = true;
        noLists = !lists_->hasRows();
        if (noLists)
            SetupCmdButtons(true, false, false, true);
        else
            SetupCmdButtons(true, true, true, true);
        // A capacity of 0 makes btAdd_Click() refuse a new list and primary2Db() append nothing.
        capacity = t_.capacity(currentComms.layout.registerNumber(), currentComms.layout.regtype);
        // The picker's filter and the sender's code width follow the register's PLU label.
        currentComms.layout.NumPluDigits = pluCodeDigits(currentComms.layout.registerNumber());
    }
    setMousePointer(vbDefault);
}

void SlotEditor::btClose_Click()
{
    FS_PROC(t_.form, "Sub btClose_Click");
    ecr.close();
}

// ---- grids and buttons ------------------------------------------------------------

// The current list changed.
void SlotEditor::showSlots()
{
    // The slots are opened first, so that a slotsChanged hook finds the new list's slots in the
    // grid.
    openSlots();
    changed();
}

// The hook is optional; it runs after the slots are read again, whether through a move to another
// list, an added slot, a deletion or a relink.
void SlotEditor::changed()
{
    if (slotsChanged)
        slotsChanged();
}

// The four arguments are wishes: a register type whose slot edits are locked disables Add, Edit
// and Delete whatever is passed and leaves Close enabled. Tips and captions come from
// listsCurrent, so that must be right before the call.
void SlotEditor::SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state)
{
    FS_PROC(t_.form, "Sub SetupCmdButtons",
            faults::fsArgs("Add_state", Add_state, "Edit_state", Edit_state, "Delete_state", Delete_state,
                           "Close_state", Close_state));
    QString suffix;
    if (listsCurrent) {
        btEdit->setToolTip(t_.words.listEditTip);
        btAdd->setToolTip(t_.words.listAddTip);
        btDelete->setToolTip(t_.words.listDeleteTip);
        btEdit->setVisible(true);
        suffix = t_.words.list;
    } else {
        btAdd->setToolTip(t_.words.slotAddTip);
        btDelete->setToolTip(t_.words.slotDeleteTip);
        // Slots have no Edit button; a double click relinks them instead.
        btEdit->setVisible(false);
        suffix = t_.words.slot;
    }
    // Remembers which side the buttons now describe. It can differ from listsCurrent when the
    // focus moves while a dialog is open, and btAdd_Click() compares the two.
    offer_ = listsCurrent ? Offer::Lists : Offer::Slots;
    if (rvlink::regtypes::slotEditsLocked(currentComms.layout.regtype)) {
        btAdd->setEnabled(false);
        btDelete->setEnabled(false);
        btEdit->setEnabled(false);
        btClose->setEnabled(true);
        btClose->setCancel(true);
    } else {
        btAdd->setEnabled(Add_state);
        btDelete->setEnabled(Delete_state);
        btEdit->setEnabled(Edit_state);
        btClose->setEnabled(Close_state);
        // Close answers the Esc key just while it is enabled.
        btClose->setCancel(Close_state);
    }
    // The caption of the command that runs stays as it is.
    if (edit_.state() != EditCommands::Adding)
        btAdd->setCaption(QStringLiteral("&Add ") + suffix);
    if (edit_.state() != EditCommands::Editing)
        btEdit->setCaption(QStringLiteral("&Edit ") + suffix);
    btDelete->setCaption(QStringLiteral("&Delete ") + suffix);
}

void SlotEditor::HandleGridGotFocus(bool listsGrid)
{
    FS_PROC(t_.form, "Sub HandleGridGotFocus", faults::fsArgs("listsGrid", listsGrid));
    // The current side follows the focus even while a dialog is open, but the buttons are left
    // alone then, so offer_ keeps the side they were last set up for.
    listsCurrent = listsGrid;
    if (edit_.open())
        return;  // a dialog or the picker is open
    if (listsGrid)
        SetupCmdButtons(true, !noLists, !noLists, true);
    else
        SetupCmdButtons(true, false, slotsFilled(), true);
}

// Returns 0 when there is no current record, so 0 cannot stand for a real list. Otherwise it reads
// the first column of the list query, which must be the list's number.
int32_t SlotEditor::currentList() const
{
    if (!lists_->hasRows())
        return 0;
    DataRecordset& rs = lists_->data()->Recordset();
    if (rs.EOF_() || rs.BOF())
        return 0;
    return NullSafeNum(rs.Fields(0).Value()).toInt();
}

bool SlotEditor::selectList(const QString& key)
{
    FS_PROC(t_.form, "Function selectList", faults::fsArgs("key", key));
    // Row 0 is the heading, so a found list has row 1 or more. Anything lower leaves grid and
    // record set where they are and returns false.
    const int32_t row = lists_->rowOf(key);
    if (row >= 1) {
        FlexGrid* g = lists_->grid();
        {
            // Moving the grid's selection would load the slots, and so would moving the record set
            // below; with the flag set during the first, they load once.
            const QScopedValueRollback<bool> skip(SkipSelChange, true);
            g->setRow(row);
            g->setCol(0);
            g->ShowCell(row, 0);
        }
        // The record set counts from 0 and the grid's records from row 1: a list found in row 3 is
        // record 2.
        lists_->data()->Recordset().AbsolutePosition(row - 1);
    }
    // Cleared outright and not restored, so a guard held by a caller would end here as well.
    SkipSelChange = false;
    return row >= 1;
}

bool SlotEditor::selectSlot(const QString& key, int col)
{
    FS_PROC(t_.form, "Function selectSlot", faults::fsArgs("key", key, "col", col));
    // The column to search is the caller's choice: removeSlot() passes 0 to find a slot by its
    // sequence number.
    const int32_t row = slots_->rowOf(key, -1, col);
    if (row < 1)
        return false;
    slots_->select(row);
    return true;
}

void SlotEditor::listsDblClick()
{
    FS_PROC(t_.form, "Sub listsDblClick");
    // A row above 0 is a list and is edited, a negative one means the pointer is over no row and
    // adds a list, and the heading, row 0, does nothing.
    const int row = lists_->grid()->MouseRow();
    if (row > 0)
        btEdit_Click();
    else if (row < 0)
        btAdd_Click();
}

void SlotEditor::slotsDblClick()
{
    FS_PROC(t_.form, "Sub slotsDblClick");
    // The heading and the empty area below the rows hold no slot to relink.
    if (slots_->grid()->MouseRow() > 0)
        relink();
}

// Saves how each grid was drawing before turning it off, so guards can nest: an inner one finds
// flexRDNone and leaves it so, and the outer one turns buffered drawing back on.
SlotEditor::RedrawOff::RedrawOff(SlotEditor& e)
    : e_(e), lists_(e.lists_->grid()->Redraw()), slots_(e.slots_->grid()->Redraw())
{
    e_.lists_->grid()->setRedraw(FlexGrid::flexRDNone);
    e_.slots_->grid()->setRedraw(FlexGrid::flexRDNone);
}

// Back as it was: buffered, unless an outer guard still holds it off.
SlotEditor::RedrawOff::~RedrawOff()
{
    e_.lists_->grid()->setRedraw(lists_ == FlexGrid::flexRDNone ? FlexGrid::flexRDNone : FlexGrid::flexRDBuffered);
    e_.slots_->grid()->setRedraw(slots_ == FlexGrid::flexRDNone ? FlexGrid::flexRDNone : FlexGrid::flexRDBuffered);
}

// ---- the commands -----------------------------------------------------------------
// Add and Edit act on the grid whose commands the buttons offer while it is
// current; Delete on the current grid.

void SlotEditor::btAdd_Click()
{
    FS_PROC(t_.form, "Sub btAdd_Click");
    const RedrawOff off(*this);
    // When the focus has moved to the other grid without the buttons being set up again, the
    // caption names one side and the command would act on the other, so nothing is done.
    if (offer_ != (listsCurrent ? Offer::Lists : Offer::Slots))
        return;
    // The capacity matters for a new list, whose slots are made in that number; adding to an
    // existing list goes on without it.
    if (listsCurrent && capacity == 0) {
        MsgBox(QStringLiteral("Sorry, there has been no File Data Structure (FDS) retrieved from this ECR.\r\n\r\n") +
                   t_.words.needs,
               vbOKOnly | vbExclamation, QStringLiteral("Adding ") + t_.words.noun);
        return;
    }
    edit_.add();
}

void SlotEditor::btEdit_Click()
{
    FS_PROC(t_.form, "Sub btEdit_Click");
    const RedrawOff off(*this);
    // Tested on what the button offers, not on the grid with the focus; slots are changed through
    // relink().
    if (offer_ == Offer::Lists)
        edit_.edit();
}

void SlotEditor::runDialog(int32_t state)
{
    // An edit is a list's in any case, since btEdit_Click() lets nothing else through. An addition
    // depends on the grid that is current.
    if (state == EditCommands::Editing)
        editList();
    else if (listsCurrent)
        addList();
    else
        addSlots();
}

void SlotEditor::addList()
{
    // The empty record marks an addition; editList() passes the current list's columns here.
    t_.dialog.show(form_, {});
    if (*t_.dialog.cancelled)
        return;
    const QString number = t_.dialog.number();
    // Tested before the maximum, so that a number already in use leads to its list even when the
    // register is full.
    if (listExists(t_, currentComms.layout.registerNumber(), number.toInt())) {
        btClose->setCancel(true);
        MsgBox(t_.words.listName + QLatin1Char(' ') + number + QStringLiteral(" already exists."),
               vbOKOnly | vbInformation, QStringLiteral("Add Table Result"));
        // Reads the lists again and moves to the existing one, which the user may have wanted to
        // reach.
        openLists();
        selectList(number);
        SetupCmdButtons(true, true, true, true);
        return;
    }
    // With a maximum of 20, a register with 19 lists takes one more and a register with 20 takes
    // none.
    if (listCount(t_, currentComms.layout.registerNumber()) >= t_.maxLists) {
        MsgBox(QStringLiteral("Sorry, you already have the maximum of %1 ").arg(t_.maxLists) + t_.words.nouns +
                   QLatin1Char('.'),
               vbOKOnly | vbExclamation, QStringLiteral("Error Adding ") + t_.words.noun);
        return;
    }
    // The record is written before the lists are opened again; otherwise the new number would not
    // be there to select.
    primary2Db(true);
    openLists();
    if (lists_->grid()->Rows() > 1)
        lists_->selectKey(number);
    SetupCmdButtons(true, true, true, true);
    btAdd->setDefault(false);
}

// False means there was no list to link to and the picker was not shown. True says it was shown
// and closed again, not that something was picked. The current list's number is stored first,
// because resequence() uses it afterwards.
bool SlotEditor::openPicker()
{
    if (!lists_->hasRows())
        return false;
    *t_.lookupList = int16_t(currentList());
    if (t_.linksLists)
        LookupForPluMenu = true;
    // The hourglass is still set when this returns; both callers put the normal pointer back.
    setMousePointer(vbHourglass);
    frmPluLookup::instance().Show(vbModal, form_);
    return true;
}

void SlotEditor::addSlots()
{
    // Everything but Add is disabled while the picker is open.
    SetupCmdButtons(true, false, false, false);
    if (!openPicker())
        return;
    setMousePointer(vbDefault);
    // Renumbering comes before the grid is read again, so that the sequence numbers shown are
    // those in the table.
    resequence();
    slots_->requery();
    changed();
    {
        const QScopedValueRollback<bool> skip(SkipSelChange, true);
        // The last code added is empty when nothing has been picked yet; there is then no slot to
        // look for.
        if (slotsFilled() && !t_.lastAdded->isEmpty())
            selectSlot(*t_.lastAdded);
    }
    SetupCmdButtons(true, true, true, true);
}

void SlotEditor::editList()
{
    // Noted before the dialog and the refresh, which may leave the record set on another record;
    // selectList() uses it to return to the same list.
    const int32_t list = currentList();
    btEdit->setDefault(true);
    // The dialog's boxes take the current list's columns (empty without one).
    QStringList record;
    if (lists_->hasRows()) {
        DataRecordset& rs = lists_->data()->Recordset();
        // The dialog fills its boxes by position, so the order of the query's columns counts: a
        // menu query gives the number, then the description.
        for (int i = 0; i < rs.Fields().Count(); ++i)
            record << NullSafeStr(rs.Fields(i).Value()).toString();
    }
    t_.dialog.show(form_, record);
    if (*t_.dialog.cancelled)
        return;
    btEdit->setDefault(false);
    primary2Db(false);
    lists_->data()->Refresh();
    selectList(QString::number(list));
    focusIfShown(btEdit);
}

void SlotEditor::btDelete_Click()
{
    FS_PROC(t_.form, "Sub btDelete_Click");
    // With no lists there is neither a list nor a slot to delete. Past this test the current list
    // is stored for both branches, and resequence() relies on it too.
    if (!lists_->hasRows())
        return;
    *t_.lookupList = int16_t(currentList());
    if (listsCurrent)
        removeList();
    else
        removeSlot();
}

void SlotEditor::removeList()
{
    const int16_t list = *t_.lookupList;
    const QString number = QString::number(list);
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete the current ") + t_.words.listName +
                   QStringLiteral(" [") + number + QStringLiteral("]."),
               vbYesNo | vbQuestion, QStringLiteral("Deleting ") + t_.words.listName) == vbNo)
        return;
    setMousePointer(vbHourglass);
    // A list that is already gone from the table is no error: the deletion is skipped and the
    // refresh below takes it out of the grid.
    if (listExists(t_, currentComms.layout.registerNumber(), list)) {
        // A result of 0 is success. On any other the grid is not refreshed and the buttons stay as
        // they were.
        if (const int32_t error = deleteList(t_, currentComms.layout.registerNumber(), list); error != 0) {
            MsgBox(QStringLiteral("There was an error [") + QString::number(error) + QStringLiteral("] removing ") +
                       t_.words.listName + QLatin1Char(' ') + number + QStringLiteral(" removed from ECR ") +
                       ecr.registerNumber() + QLatin1Char('.'),
                   vbOKOnly | vbCritical, QStringLiteral("Delete Result"));
            setMousePointer(vbDefault);
            return;
        }
    }
    lists_->data()->Refresh();
    // Asks the table and not the grid, and updates noLists on the way, which HandleGridGotFocus()
    // uses later.
    if (listsExist())
        SetupCmdButtons(true, true, true, true);
    else
        SetupCmdButtons(true, false, false, true);
    setMousePointer(vbDefault);
}

void SlotEditor::removeSlot()
{
    const int32_t row = slots_->grid()->Row();
    const int32_t seq = NullSafeNum(slots_->key(row, 0)).toInt();
    const QString code = slots_->key(row, 1);
    if (code == kEmptySlot) {
        MsgBox(
            t_.words.slotName + QLatin1Char(' ') + QString::number(seq) + QStringLiteral(" has already been deleted."),
            vbOKOnly | vbExclamation, t_.words.emptySlotTitle);
        return;
    }
    // A link to another list says so; anything else is a PLU.
    const bool toList = t_.linksLists && NullSafeNum(slots_->key(row, 2)).toInt() == -1;
    const QString kind = toList ? QStringLiteral("Next ") + t_.words.list : QStringLiteral("PLU");
    // The question shows the last six characters of the code: 00012345678905 appears as 678905,
    // while a menu shown as 07 stays 07.
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete the current ") + kind + QStringLiteral(" [") +
                   code.right(6) + QStringLiteral("]."),
               vbYesNo | vbQuestion, t_.words.deleteSlotTitle) == vbNo)
        return;
    if (t_.slotDeleteReselects)
        doEvents();
    setMousePointer(vbHourglass);
    // The slot is overwritten with a code of zeros, 14 of them as set in onLoad(), and no record
    // is deleted here.
    writeSlot(t_, currentComms.layout.registerNumber(), *t_.lookupList, seq, QString(NumPluCharacters, QLatin1Char('0')));
    resequence();
    slots_->requery();
    SetupCmdButtons(true, false, slotsFilled(), true);
    changed();
    // Selects by sequence number and not by code, as the old code is no longer in the slot.
    if (t_.slotDeleteReselects && slots_->grid()->Rows() > 1)
        selectSlot(QString::number(seq), 0);
    setMousePointer(vbDefault);
}

// ---- relinking a slot ------------------------------------------------------------

void SlotEditor::relink()
{
    FS_PROC(t_.form, relinkProc_.constData());
    // Code and sequence are stored for the picker before it opens, so that it works on the slot
    // that was double-clicked.
    const int32_t row = slots_->grid()->Row();
    *t_.lookupCode = slots_->key(row, 1);
    *t_.lookupSeq = int16_t(NullSafeNum(slots_->key(row, 0)).toInt());
    if (t_.linksLists) {
        const QString list = slots_->key(row, 2);
        // A cell of -1 tells the picker that the link is a menu; 0 and an empty cell do not.
        LookupLinkIsMenu = !list.isEmpty() && list.toInt() != 0;
    }
    bool opened = false;
    // Run as an edit so that focus changes during the picker do not set up the buttons again. The
    // lambda writes to the local flag, which is read straight afterwards.
    edit_.run(EditCommands::Editing, [&] { opened = openPicker(); });
    if (!opened)
        return;
    resequence();
    // Takes back the flag openPicker() has set for editors whose slots can link to lists.
    if (t_.linksLists)
        LookupForPluMenu = false;
    slots_->requery();
    if (slotsFilled() && !t_.lastAdded->isEmpty())
        selectSlot(*t_.lastAdded);
    SetupCmdButtons(true, true, true, true);
    changed();
    setMousePointer(vbDefault);
}

// ---- the records -----------------------------------------------------------------

bool SlotEditor::primary2Db(bool add)
{
    FS_PROC(t_.form, "Function Primary2Db", faults::fsArgs("add", add));
    // The list is the one named in the dialog, not the one current in the grid, so this must
    // follow a dialog that was closed with Ok.
    const int32_t list = t_.dialog.number().toInt();
    if (add) {
        // Without a capacity there is no number of slots to create, so nothing is appended.
        if (capacity > 0)
            appendList(t_, currentComms.layout.registerNumber(), currentComms.layout.regtype, list, capacity, t_.dialog.header());
        noLists = false;
    } else {
        writeListHeader(t_, currentComms.layout.registerNumber(), list, t_.dialog.header());
    }
    // Both branches end in false, so the result does not tell whether anything was written.
    return false;
}

// Looks in the table itself, so it is right even before the grid has been read again, and brings
// noLists in line with the answer.
bool SlotEditor::listsExist()
{
    const bool any = registerHasLists(t_, currentComms.layout.registerNumber());
    noLists = !any;
    return any;
}

bool SlotEditor::slotsFilled()
{
    const QString list = lists_->currentKey(0);
    // An empty key means no current list; the answer is then false without a query.
    return !list.isEmpty() && listHasFilledSlot(t_, currentComms.layout.registerNumber(), list.toInt());
}

void SlotEditor::resequence()
{
    // Works on the stored list number, not on the grid's current one, so btDelete_Click() or
    // openPicker() must have set it first.
    resequenceSlots(t_, RNFormat(ecr.registerNumber()), *t_.lookupList);
}
