/*
 * Lays out the window shared by the two slot editors and links its lists grid to its slots grid.
 * makeSlotWindow creates the controls; SlotEditor::setUp then connects the grids' signals to
 * handlers that track the current grid, set the buttons and call the functions the window handed
 * in. listsCurrent decides what the buttons say, SkipSelChange holds back slot loading while code
 * moves the selection, and the global EditState marks a command in progress. setUp has to run
 * before the other methods, which use the grids without checking them.
 */
#include "editors/slot_editor.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "common/record_grid.h"
#include "common/register_frame.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "platform/forms/vb.h"

#include <QGroupBox>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "SlotEditor";
}  // namespace

// Restyles and moves the register labels that already exist in ecr, then creates the rest. The new
// widgets are parented to the form's client area, so Qt deletes them with it and the returned
// struct holds plain pointers that own nothing. infoLeft is a parameter because the information
// label is the one control whose position the caller picks.
SlotWindow makeSlotWindow(Form* form, RegisterFrame& ecr, const SlotWindow::Side& listSide,
                          const SlotWindow::Side& slotSide, int infoLeft)
{
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont big = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    QWidget* c = form->clientArea();

    Label& number = ecr.lblRegisterNumber(0);
    number.setFont(big);
    number.setAlignment(vbCenter);
    number.setAutoSize(true);
    placeTwips(&number, 120, 330, 975, 315);
    placeTwips(ecr.lblRegisterType, 4440, 240, 585, 390);
    placeTwips(ecr.lblRegisterName, 1200, 765, 3825, 390);
    ecr.lblRegisterType->setFont(big);
    ecr.lblRegisterName->setFont(big);

    SlotWindow w{};
    auto side = [&](const SlotWindow::Side& s, int x, int y, int frameWidth, int frameHeight, int gridWidth,
                    QGroupBox*& frame, FlexGrid*& grid, DataControl*& data) {
        frame = new QGroupBox(s.title, c);
        frame->setObjectName(QString::fromLatin1(s.frame));
        placeTwips(frame, x, y, frameWidth, frameHeight);
        grid = new FlexGrid(frame);
        grid->setObjectName(QString::fromLatin1(s.grid));
        grid->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, false));
        placeTwips(grid, 120, 240, gridWidth, 3900);
        data = new DataControl(form);
        data->setObjectName(QString::fromLatin1(s.data));
    };
    // The two frames line up at the bottom: 1560 + 4335 and 120 + 5775 both make 5895, just above
    // the buttons at 6000. The left frame ends at 120 + 5450 = 5570, short of the right one at
    // 5640. Change these numbers together.
    side(listSide, 120, 1560, 5450, 4335, 5205, w.listFrame, w.listGrid, w.listData);
    side(slotSide, 5640, 120, 5630, 5775, 5370, w.slotFrame, w.slotGrid, w.slotData);

    auto button = [&](const char* name, const QString& caption, int x, int width) {
        auto* b = new CommandButton(c, QString::fromLatin1(name), caption);
        b->setFont(bold);
        placeTwips(b, x, 6000, width, 405);
        return b;
    };
    w.add = button("btAdd", QStringLiteral("&Add"), 120, 1335);
    w.edit = button("btEdit", QStringLiteral("&Edit"), 1680, 1335);
    w.del = button("btDelete", QStringLiteral("&Delete"), 3240, 1335);
    w.close = button("btClose", QStringLiteral("&Close"), 10300, 975);
    w.info = new Label(c, QStringLiteral("lblInfo"), QStringLiteral("DoubleClick in a grid to Add/Edit the data"));
    w.info->setFont(bold);
    w.info->setAlignment(vbCenter);
    placeTwips(w.info, infoLeft, 6120, 3615, 195);
    return w;
}

// The handlers capture this, so the editor must live as long as the grids can send signals. The
// function members are tested when a signal arrives, not here, so the window may assign them after
// this call.
void SlotEditor::setUp(RecordGrid* listGrid, RecordGrid* slotGrid, Buttons buttons, Texts texts)
{
    lists_ = listGrid;
    slots_ = slotGrid;
    b_ = buttons;
    t_ = std::move(texts);
    // A selection the window makes itself loads the slots once, when it moves
    // the record set; the grid's own selection changes load them at once.
    lists_->showRecord = [this] {
        if (!SkipSelChange && showSlots)
            showSlots();
    };
    FlexGrid* lg = lists_->grid();
    FlexGrid* sg = slots_->grid();
    // The current grid follows the focus and the mouse while the register has a list.
    auto focus = [this](bool listsGrid) {
        return [this, listsGrid] {
            if (lists_->hasRows())
                handleGridGotFocus(listsGrid);
        };
    };
    QObject::connect(lg, &FlexGrid::GotFocus, lg, focus(true));
    QObject::connect(sg, &FlexGrid::GotFocus, sg, focus(false));
    // A press in a grid that already has the focus brings no GotFocus, so the mouse is watched as
    // well.
    QObject::connect(lg, &FlexGrid::MouseDown, lg, [f = focus(true)](int, int, double, double) { f(); });
    QObject::connect(sg, &FlexGrid::MouseDown, sg, [f = focus(false)](int, int, double, double) { f(); });
    QObject::connect(lg, &FlexGrid::DblClick, lg, [this] { listsDblClick(); });
    QObject::connect(sg, &FlexGrid::DblClick, sg, [this] { slotsDblClick(); });
}

// Works in three steps: tooltips and the caption suffix from listsCurrent, enabled states from the
// arguments or the lock, and captions last. Set listsCurrent before calling it, or the wording
// belongs to the other grid.
void SlotEditor::setupCmdButtons(bool addState, bool editState, bool deleteState, bool closeState)
{
    FS_PROC(kModule, "Sub SetupCmdButtons",
            faults::fsArgs("Add_state", addState, "Edit_state", editState, "Delete_state", deleteState, "Close_state",
                           closeState));
    QString suffix;
    if (listsCurrent) {
        b_.edit->setToolTip(t_.listEditTip);
        b_.add->setToolTip(t_.listAddTip);
        b_.del->setToolTip(t_.listDeleteTip);
        b_.edit->setVisible(true);
        suffix = t_.listWord;
    } else {
        b_.add->setToolTip(t_.slotAddTip);
        b_.del->setToolTip(t_.slotDeleteTip);
        b_.edit->setVisible(false);
        suffix = t_.slotWord;
    }
    if (regtypes::slotEditsLocked(currentComms.regtype)) {
        b_.add->setEnabled(false);
        b_.del->setEnabled(false);
        b_.edit->setEnabled(false);
        // Close stays usable here even when closeState is false, so that a locked register type
        // cannot trap the user in the window.
        b_.close->setEnabled(true);
        b_.close->setCancel(true);
    } else {
        b_.add->setEnabled(addState);
        b_.del->setEnabled(deleteState);
        b_.edit->setEnabled(editState);
        b_.close->setEnabled(closeState);
        b_.close->setCancel(closeState);
    }
    // The caption of the command that runs stays as it is: the command reads it.
    if (EditState != 2)
        b_.add->setCaption(QStringLiteral("&Add") + suffix);
    if (EditState != 1)
        b_.edit->setCaption(QStringLiteral("&Edit") + suffix);
    // With the suffix " Menu" this reads "&Delete Menu". Unlike Add and Edit, it is rewritten
    // whatever EditState holds.
    b_.del->setCaption(QStringLiteral("&Delete") + suffix);
}

void SlotEditor::handleGridGotFocus(bool listsGrid)
{
    FS_PROC(kModule, "Sub HandleGridGotFocus", faults::fsArgs("listsGrid", listsGrid));
    // Recorded before the EditState check, so a later setupCmdButtons call describes the grid that
    // was entered last even if a dialog was open at the time.
    listsCurrent = listsGrid;
    if (EditState != 0)
        return;  // a dialog or the picker is open
    if (listsGrid)
        setupCmdButtons(true, !noLists, !noLists, true);
    else
        setupCmdButtons(true, false, slotsFilled && slotsFilled(), true);
}

// A result of 0 stands for "no list" in three cases: no rows in the grid, or a record set before
// its first or past its last record.
int32_t SlotEditor::currentList() const
{
    if (!lists_->hasRows())
        return 0;
    platform::forms::DataRecordset& rs = lists_->data()->Recordset();
    // There is no current record at either end, so the field must not be read there.
    if (rs.EOF_() || rs.BOF())
        return 0;
    return NullSafeNum(rs.Fields(0).Value()).toInt();
}

bool SlotEditor::selectList(const QString& key)
{
    FS_PROC(kModule, "Function selectList", faults::fsArgs("key", key));
    const int32_t row = lists_->rowOf(key);
    if (row >= 1) {
        FlexGrid* g = lists_->grid();
        // Setting the row and column can raise selection changes, each of which would load the
        // slots. The flag holds them back until the record set moves below.
        SkipSelChange = true;
        g->setRow(row);
        g->setCol(0);
        g->ShowCell(row, 0);
        SkipSelChange = false;
        // Grid rows count from 1 under the heading row, while record positions count from 0: row 3
        // is position 2. The flag is already cleared here, so this move is what loads the slots.
        lists_->data()->Recordset().AbsolutePosition(row - 1);
    }
    // Leaves the flag false on the path where no row was found too, whatever the caller had set
    // before.
    SkipSelChange = false;
    return row >= 1;
}

bool SlotEditor::selectSlot(const QString& key, int col)
{
    FS_PROC(kModule, "Function selectSlot", faults::fsArgs("key", key, "col", col));
    const int32_t row = slots_->rowOf(key, -1, col);
    // Row 0 is the heading, so anything below 1 counts as not found and the present selection
    // stays.
    if (row < 1)
        return false;
    slots_->select(row);
    return true;
}

void SlotEditor::listsDblClick()
{
    FS_PROC(kModule, "Sub listsDblClick");
    // A positive row is a list, a negative one means the click fell below the rows, and 0 is the
    // heading, which does nothing.
    const int row = lists_->grid()->MouseRow();
    if (row > 0) {
        if (editCommand)
            editCommand();
    } else if (row < 0) {
        if (addCommand)
            addCommand();
    }
}

// Unlike the lists grid, a double click below the rows does nothing here, as slots are not added
// that way.
void SlotEditor::slotsDblClick()
{
    FS_PROC(kModule, "Sub slotsDblClick");
    if (slots_->grid()->MouseRow() > 0 && relink)
        relink();
}

// Both redraw modes are read in the initialiser list, before the body switches them off; read
// later, they would be saved as flexRDNone and the grids would stay frozen. A nested guard does
// save flexRDNone, so its end leaves drawing off and the outer guard turns it on again.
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
