/*
 * Shows a table in VB's numbering on top of a QTableView: grid row 0 is the horizontal header and
 * grid row r is model row r - 1. The grid keeps its own current cell and selection;
 * setSelectionState changes them and raises SelChange, and syncSelection copies them into the
 * view's selection model, which is output only. Mouse and key events bypass the base class, update
 * that state first and then raise the VB-style signals inside runEvent. Heading events arrive
 * through an event filter on the header's viewport. While redrawing is off the view's selection is
 * only marked as pending, and setRedraw catches up.
 */
#include "platform/forms/flexgrid.h"

#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/data_control.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/flexgrid_model.h"
#include "platform/forms/vb.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform::forms {

using namespace platform::dao;

// Draws the selection as the highlight mode says, never a focus rectangle.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    // The grid is also the Qt parent, so it deletes the delegate and g_ stays valid as long as the
    // delegate is used.
    explicit FlexGridDelegate(FlexGrid* g) : QStyledItemDelegate(g), g_(g) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        // The selection model may still hold the cells, as with flexHighlightWithFocus while the
        // focus is elsewhere; dropping the state here only keeps them from being painted as
        // selected.
        if (!g_->drawsSelection())
            option->state &= ~QStyle::State_Selected;
    }

private:
    FlexGrid* g_;
};

// ---- FlexGrid ------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(std::make_unique<FlexGridModel>(this))
{
    setModel(model_.get());
    setItemDelegate(new FlexGridDelegate(this));
    setEditTriggers(NoEditTriggers);
    // Qt's own mouse and key selection is off; syncSelection writes to the selection model
    // directly, which this mode does not prevent.
    QAbstractItemView::setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setMouseTracking(true);
    // TopRow and setTopRow depend on this mode: the scroll bar's value is then a row index and not
    // a pixel offset.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(1);
    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setStretchLastSection(true);
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setMouseTracking(true);
    h->viewport()->setMouseTracking(true);
    // Mouse events over the headings go to the header's viewport and not to the grid, so they are
    // caught there and handled in eventFilter.
    h->viewport()->installEventFilter(this);
    // the selection looks the same whether the grid has the focus or not
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    QElapsedTimer started;
    started.start();
    // The lambda holds a copy of the started timer, so the clock counts milliseconds from the
    // grid's construction and needs no member of its own.
    clock_ = [started] { return started.elapsed(); };
    row_ = rowSel_ = 1;
    syncSelection();
}

FlexGrid::~FlexGrid()
{
    // Members are destroyed before the QTableView base, so the view lets go of the model while
    // model_ still exists.
    setModel(nullptr);
}

// ---- shape and cells ----

int FlexGrid::Rows() const
{
    return model_->rows();
}
int FlexGrid::Cols() const
{
    return model_->cols();
}

// Keeps the current row and the selection's end inside the new row count. The fields are written
// directly, so no SelChange is raised even when the current row moves.
void FlexGrid::setRows(int rows)
{
    model_->setRows(rows);
    const int n = Rows();
    // Cut to 5 rows, a grid whose current row was 8 goes to row 4, the last one. A current row of
    // 0 moves to the first data row once there is one, and with the heading alone both numbers
    // become 0.
    if (row_ >= n || rowSel_ >= n || (row_ == 0 && n > 1)) {
        row_ = std::clamp(row_, 1, std::max(n - 1, 0));
        rowSel_ = std::clamp(rowSel_, 1, std::max(n - 1, 0));
        if (n == 1)
            row_ = rowSel_ = 0;
    }
    syncSelection();
}

void FlexGrid::setCols(int cols)
{
    model_->setCols(cols);
    const int n = Cols();
    // With 4 columns left, a current column of 6 becomes 3; with none left it becomes 0. As in
    // setRows, no SelChange is raised.
    col_ = std::clamp(col_, 0, std::max(n - 1, 0));
    colSel_ = std::clamp(colSel_, 0, std::max(n - 1, 0));
    syncSelection();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    return model_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    model_->setText(row, col, text);
}

// The current row moves only from the heading to row 1, when the grid gets its first data row. A
// line inserted above the current row leaves the row number as it is, so the current cell then
// shows another line's text.
void FlexGrid::AddItem(const QString& item, int index)
{
    model_->insertLine(index, item.split(QLatin1Char('\t')));
    if (row_ == 0 && Rows() > 1)
        row_ = rowSel_ = 1;
    syncSelection();
}

void FlexGrid::Clear()
{
    model_->clearCells();
}

int FlexGrid::FindRow(const QString& item, int startRow, int col, bool caseSensitive) const
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A startRow of 0 includes the heading in the search, a negative one starts at row 1, and one
    // past the end finds nothing. The whole cell has to match, not just its beginning.
    for (int r = std::max(startRow < 0 ? 1 : startRow, 0); r < Rows(); ++r)
        if (model_->text(r, col).compare(item, cs) == 0)
            return r;
    return -1;
}

// ---- geometry ----

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    // The size on the screen, which for the stretched last column can differ from the width given
    // to setColWidth.
    return pixelsToTwips(horizontalHeader()->sectionSize(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    // Widths are remembered as well as applied, because reloadFromData has to set them again. Here
    // -1 marks a column whose width was never set and which keeps the header's own size.
    if (colWidth_.size() < size_t(Cols()))
        colWidth_.resize(size_t(Cols()), -1);
    colWidth_[size_t(col)] = twips;
    horizontalHeader()->resizeSection(col, twipsToPixels(twips));
}

int FlexGrid::ColAlignment(int col) const
{
    // A column without an entry, even one out of range, answers flexAlignGeneral and raises
    // nothing, unlike the setter.
    return col >= 0 && size_t(col) < colAlign_.size() ? colAlign_[size_t(col)] : flexAlignGeneral;
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    // The list grows only as far as the column being set, and the gaps are filled with
    // flexAlignGeneral. Setting column 3 first makes four entries, of which 0 to 2 are general.
    if (colAlign_.size() <= size_t(col))
        colAlign_.resize(size_t(col) + 1, flexAlignGeneral);
    colAlign_[size_t(col)] = alignment;
    viewport()->update();
}

int FlexGrid::FixedAlignment(int col) const
{
    return col >= 0 && size_t(col) < fixedAlign_.size() ? fixedAlign_[size_t(col)] : flexAlignGeneral;
}

void FlexGrid::setFixedAlignment(int col, int alignment)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    if (fixedAlign_.size() <= size_t(col))
        fixedAlign_.resize(size_t(col) + 1, flexAlignGeneral);
    fixedAlign_[size_t(col)] = alignment;
    horizontalHeader()->viewport()->update();
}

// Row 0 is measured on the horizontal header and the others on the vertical header's sections,
// which stay usable though that header is hidden.
int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (row == 0) {
        const QHeaderView* hv = horizontalHeader();
        // A height set by setRowHeight holds before the grid is first shown too.
        if (hv->minimumHeight() > 0 && hv->minimumHeight() == hv->maximumHeight())
            return pixelsToTwips(hv->minimumHeight());
        // A header that is not visible may have no real height yet, so its size hint stands in.
        const int h = hv->isVisible() ? hv->height() : hv->sizeHint().height();
        return pixelsToTwips(h);
    }
    return pixelsToTwips(verticalHeader()->sectionSize(row - 1));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (row == 0)
        horizontalHeader()->setFixedHeight(twipsToPixels(twips));
    else
        verticalHeader()->resizeSection(row - 1, twipsToPixels(twips));
}

int FlexGrid::RowPos(int row) const
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (row == 0)
        return pixelsToTwips(horizontalHeader()->geometry().top());
    // rowViewportPosition counts from the viewport's top edge, so the viewport's own offset is
    // added to get a position in the grid. A row scrolled out above gives a smaller value than the
    // first visible row, possibly a negative one.
    return pixelsToTwips(viewport()->geometry().top() + rowViewportPosition(row - 1));
}

int FlexGrid::TopRow() const
{
    if (Rows() <= 1)
        return 0;
    // Scroll value 0 means that data row 1 is on top; a grid with only its heading answers 0.
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    // Row 5 sets the scroll value 4. The scroll bar limits the value to its range, so near the end
    // TopRow can answer less than was asked for. Row 0 is accepted but scrolls nothing, as the
    // heading is always in place.
    if (row >= 1)
        verticalScrollBar()->setValue(row - 1);
}

void FlexGrid::ShowCell(int row, int col)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    if (row >= 1)
        scrollTo(model_->index(row - 1, col), EnsureVisible);
}

void FlexGrid::setScrollBars(int bars)
{
    scrollBars_ = bars;
    // The mode is a set of bits: 1 allows the horizontal bar, 2 the vertical one, 3 both. An
    // allowed bar still appears only when it is needed.
    setHorizontalScrollBarPolicy(bars & flexScrollBarHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bars & flexScrollBarVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// ---- current cell and selection ----

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    // Both ends of the selection go to the new cell, so an extended selection collapses. Row 0 is
    // allowed as the current row, but syncSelection then highlights nothing.
    setSelectionState(row, col_, row, col_);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    setSelectionState(row_, col, row_, col);
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    // Moves only the end column; the current cell and the end row stay, which is how a selection
    // is widened across columns.
    setSelectionState(row_, col_, rowSel_, col);
}

void FlexGrid::Select(int row, int col, int rowSel, int colSel)
{
    if (row < 0 || row >= Rows() || rowSel >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (col < 0 || col >= Cols() || colSel >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    // A negative end means the same row or column as the start, so Select(3, 1) selects the single
    // cell 3, 1.
    setSelectionState(row, col, rowSel < 0 ? row : rowSel, colSel < 0 ? col : colSel);
}

void FlexGrid::setSelectionMode(int mode)
{
    // Row mode widens only what the view highlights; col_ and colSel_ keep their values, and no
    // SelChange is raised.
    selectionMode_ = mode;
    syncSelection();
}

void FlexGrid::setHighLight(int mode)
{
    highLight_ = mode;
    syncSelection();
    viewport()->update();
}

bool FlexGrid::drawsSelection() const
{
    return highLight_ == flexHighlightAlways || (highLight_ == flexHighlightWithFocus && hasFocus());
}

// The one place that raises SelChange. Equal values return early, so setting the current cell
// again raises nothing. The fields and the view are updated before the signal, so a handler that
// reads Row or Col gets the new cell.
void FlexGrid::setSelectionState(int row, int col, int rowSel, int colSel)
{
    if (row == row_ && col == col_ && rowSel == rowSel_ && colSel == colSel_)
        return;
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    syncSelection();
    emit SelChange();
}

// Rebuilds the view's selection from row_, col_, rowSel_ and colSel_. It has to be called after
// any change to these, to the row or column count or to the modes, as the view does not follow
// them by itself.
void FlexGrid::syncSelection()
{
    QItemSelectionModel* sm = selectionModel();
    if (!sm)
        return;
    // With redrawing off the view's selection follows once, when it comes back on.
    if (redraw_ == flexRDNone) {
        selectionPending_ = true;
        return;
    }
    const int rows = Rows(), cols = Cols();
    // Never highlighted: the view holds no selection, so no style paints one.
    if (rows <= 1 || cols <= 0 || row_ < 1 || highLight_ == flexHighlightNever) {
        sm->clearSelection();
        return;
    }
    // The ends may come in either order. Row 4 with end row 2 gives r1 = 2 and r2 = 4, which are
    // model rows 1 to 3. An end on the heading is raised to row 1.
    const int r1 = std::max(std::min(row_, rowSel_), 1), r2 = std::min(std::max(row_, rowSel_), rows - 1);
    int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
    if (selectionMode_ == flexSelectionByRow)
        c1 = 0, c2 = cols - 1;
    c1 = std::clamp(c1, 0, cols - 1);
    c2 = std::clamp(c2, 0, cols - 1);
    sm->select(QItemSelection(model_->index(r1 - 1, c1), model_->index(r2 - 1, c2)),
               QItemSelectionModel::ClearAndSelect);
}

// ---- look ----

bool FlexGrid::CellFontBold(int row, int col) const
{
    return model_->bold(row, col);
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    model_->setBold(row, col, bold);
}

void FlexGrid::setRowFontBold(int row, bool bold)
{
    // Goes through the checked setter, so a bad row is raised at the first column.
    for (int c = 0; c < Cols(); ++c)
        setCellFontBold(row, c, bold);
}

void FlexGrid::setRedraw(int redraw)
{
    // Must be set before syncSelection is called below, which would otherwise only mark the
    // selection as pending again. The calls do not nest: a single one with a drawing mode ends any
    // number of flexRDNone calls.
    redraw_ = redraw;
    model_->hold(redraw == flexRDNone);
    if (redraw != flexRDNone && selectionPending_) {
        selectionPending_ = false;
        syncSelection();
    }
    setUpdatesEnabled(redraw != flexRDNone);
    if (redraw != flexRDNone) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

// ---- binding ----

void FlexGrid::setDataSource(DataControl* data)
{
    // Drops the old connection first, so a former control no longer reloads this grid and binding
    // the same control twice does not reload it twice.
    if (data_)
        disconnect(data_, nullptr, this, nullptr);
    data_ = data;
    if (data)
        connect(data, &DataControl::recordsetReloaded, this, &FlexGrid::reloadFromData);
    // Runs for nullptr too, so that unbinding also resets the selection, sort and search.
    reloadFromData();
}

// Binds the model afresh and puts the grid back to its starting state: first data row, first
// column, scrolled to the top. The current cell is set directly, so no SelChange is raised.
void FlexGrid::reloadFromData()
{
    model_->bind(data_);
    // a reset forgets the sections' sizes
    for (size_t c = 0; c < colWidth_.size() && int(c) < Cols(); ++c)
        if (colWidth_[c] >= 0)
            horizontalHeader()->resizeSection(int(c), twipsToPixels(colWidth_[c]));
    // The heading order no longer counts for the reloaded rows, so the next click on any heading
    // sorts ascending.
    sortCol_ = -1;
    sortOrder_ = flexSortNone;
    horizontalHeader()->setSortIndicatorShown(false);
    search_.clear();
    row_ = rowSel_ = Rows() > 1 ? 1 : 0;
    col_ = colSel_ = 0;
    verticalScrollBar()->setValue(0);
    syncSelection();
}

void FlexGrid::setClock(std::function<qint64()> clock)
{
    clock_ = std::move(clock);
}

// ---- mouse ----

namespace {

int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int vbShift(Qt::KeyboardModifiers m)
{
    // The bits add up: Shift and Ctrl together give 3.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// Records the cell under a point given in grid coordinates. The handlers call it before they raise
// a signal, so that MouseRow and MouseCol already belong to the event being reported.
void FlexGrid::noteMouse(const QPoint& gridPos)
{
    QHeaderView* h = horizontalHeader();
    if (h->isVisible() && h->geometry().contains(gridPos)) {
        mouseRow_ = 0;
        mouseCol_ = h->logicalIndexAt(gridPos.x() - h->geometry().left());
        return;
    }
    const QPoint vp = gridPos - viewport()->geometry().topLeft();
    // rowAt answers -1 below the last row, and that stays -1; any other model row is shifted by
    // one, so model row 0 is grid row 1.
    const int r = vp.y() < 0 ? -1 : rowAt(vp.y());
    mouseRow_ = r < 0 ? -1 : r + 1;
    mouseCol_ = columnAt(vp.x());
}

void FlexGrid::mouseEventOut(bool down, QMouseEvent* event, const QPoint& gridPos)
{
    const int b = vbButton(event->button());
    const int s = vbShift(event->modifiers());
    const double x = pixelsToTwips(gridPos.x()), y = pixelsToTwips(gridPos.y());
    if (down)
        emit MouseDown(b, s, x, y);
    else
        emit MouseUp(b, s, x, y);
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    runEvent([&] {
        if (!isEnabled()) {
            event->ignore();
            return;
        }
        // The event's position counts from the viewport, while noteMouse and the signals count
        // from the grid's own corner, heading included.
        const QPoint p = viewport()->mapTo(this, event->position().toPoint());
        noteMouse(p);
        setFocus(Qt::MouseFocusReason);
        // Only the left button on a data cell moves the current cell; a right click leaves it.
        // SelChange comes before MouseDown, so a MouseDown handler finds the clicked cell already
        // current.
        if (event->button() == Qt::LeftButton && mouseRow_ >= 1 && mouseCol_ >= 0)
            setSelectionState(mouseRow_, mouseCol_, mouseRow_, mouseCol_);
        mouseEventOut(true, event, p);
        event->accept();
    });
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    runEvent([&] {
        if (!isEnabled()) {
            event->ignore();
            return;
        }
        const QPoint p = viewport()->mapTo(this, event->position().toPoint());
        noteMouse(p);
        mouseEventOut(false, event, p);
        // Click follows MouseUp and does not depend on where the button went down or whether a
        // cell is under the mouse; a handler can tell from MouseRow and MouseCol.
        if (event->button() == Qt::LeftButton)
            emit Click();
        event->accept();
    });
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    runEvent([&] {
        if (!isEnabled()) {
            event->ignore();
            return;
        }
        const QPoint p = viewport()->mapTo(this, event->position().toPoint());
        noteMouse(p);
        // The second press of a double click arrives here and not in mousePressEvent. The whole
        // sequence is MouseDown, MouseUp, Click, MouseDown, DblClick, MouseUp, Click.
        mouseEventOut(true, event, p);
        if (event->button() == Qt::LeftButton)
            emit DblClick();
        event->accept();
    });
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Only notes the cell. The base class is not called, so dragging selects nothing.
    noteMouse(viewport()->mapTo(this, event->position().toPoint()));
    event->accept();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != horizontalHeader()->viewport())
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (!isEnabled())
            return true;  // a disabled grid takes no click, sort or double click
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = horizontalHeader()->viewport()->mapTo(this, me->position().toPoint());
        noteMouse(p);
        if (event->type() == QEvent::MouseMove)
            return true;
        // The event is consumed after this, so the header itself never handles the mouse and its
        // columns cannot be resized by dragging.
        runEvent([&] { headerMouse(me, p); });
        return true;
    }
    default: return QTableView::eventFilter(watched, event);
    }
}

void FlexGrid::headerMouse(QMouseEvent* me, const QPoint& p)
{
    if (me->type() == QEvent::MouseButtonPress) {
        setFocus(Qt::MouseFocusReason);
        // Remembers where a left press began, so that the release sorts only on the same heading:
        // pressed on column 2 and released on column 3 raises Click without sorting. Other buttons
        // store -1.
        headerPressCol_ = me->button() == Qt::LeftButton ? mouseCol_ : -1;
        mouseEventOut(true, me, p);
    } else if (me->type() == QEvent::MouseButtonRelease) {
        mouseEventOut(false, me, p);
        if (me->button() == Qt::LeftButton) {
            // The test for 0 or more is needed because a press and a release right of the last
            // column both give -1.
            if (explorerBar_ != flexExNone && headerPressCol_ >= 0 && headerPressCol_ == mouseCol_)
                sortByColumn(mouseCol_);
            emit Click();
        }
        // The second press of a double click does not set the column again, so its release finds
        // -1 and a double click sorts only once.
        headerPressCol_ = -1;
    } else {
        mouseEventOut(true, me, p);
        if (me->button() == Qt::LeftButton)
            emit DblClick();
    }
}

// ---- sorting ----

void FlexGrid::sortByColumn(int col)
{
    if (!isEnabled())
        return;
    if (col < 0 || col >= Cols())
        return;
    // Clicks on the same heading alternate: ascending, descending, ascending. Another column
    // starts ascending.
    int order = col == sortCol_ && sortOrder_ == flexSortGenericAscending ? flexSortGenericDescending
                                                                          : flexSortGenericAscending;
    emit BeforeSort(col, order);
    // BeforeSort may have changed order: a handler can swap the direction, and any value other
    // than the two directions cancels. A cancelled sort leaves sortCol_ and sortOrder_ alone, so
    // the next click offers the same order again.
    if (order != flexSortGenericAscending && order != flexSortGenericDescending)
        return;
    model_->sortRows(col, order == flexSortGenericDescending);
    sortCol_ = col;
    sortOrder_ = order;
    // flexExSort sorts without an arrow; only flexExSortShow displays one.
    if (explorerBar_ == flexExSortShow) {
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(
            col, order == flexSortGenericAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    syncSelection();
    viewport()->update();
    emit AfterSort(col, order);
}

// ---- keys ----

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    runEvent([&] {
        if (!isEnabled()) {
            event->ignore();
            return;
        }
        const int rows = Rows();
        auto moveTo = [&](int row, int col) {
            if (rows <= 1 || Cols() <= 0)
                return;
            // Clamping makes the keys stop at the edges: Up on row 1 stays there, and
            // setSelectionState then raises no SelChange.
            row = std::clamp(row, 1, rows - 1);
            col = std::clamp(col, 0, Cols() - 1);
            setSelectionState(row, col, row, col);
            ShowCell(row, col);
        };
        // One row less than fits, so that a line of the old page stays in view: a height of 200
        // pixels with rows of 20 gives 9. It is at least 1, so the page keys move even in a very
        // low grid.
        const int page = std::max(viewport()->height() / std::max(verticalHeader()->defaultSectionSize(), 1) - 1, 1);
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
        case Qt::Key_Up: moveTo(row_ - 1, col_); return;
        case Qt::Key_Down: moveTo(row_ + 1, col_); return;
        case Qt::Key_PageUp: moveTo(row_ - page, col_); return;
        case Qt::Key_PageDown: moveTo(row_ + page, col_); return;
        case Qt::Key_Home: ctrl ? moveTo(1, col_) : moveTo(row_, 0); return;
        case Qt::Key_End: ctrl ? moveTo(rows - 1, col_) : moveTo(row_, Cols() - 1); return;
        case Qt::Key_Left: moveTo(row_, col_ - 1); return;
        case Qt::Key_Right: moveTo(row_, col_ + 1); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter is reported but never reaches the type-ahead search, whatever the handler does
            // with the value.
            int k = 13;
            emit KeyPress(k);
            return;
        }
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        // Left unaccepted, so that the parent window can act on them.
        case Qt::Key_Backtab: event->ignore(); return;
        default: break;
        }
        const QString t = event->text();
        // Keys without text and combinations with Ctrl or Alt are passed on, which leaves
        // shortcuts to the window.
        if (t.isEmpty() || ctrl || (event->modifiers() & Qt::AltModifier)) {
            event->ignore();
            return;
        }
        int k = t.at(0).unicode();
        emit KeyPress(k);
        // Tests the value after the handler has seen it, so a changed character is the one
        // searched and 0 ends it. Control characters such as Backspace (8) raise KeyPress but do
        // not search.
        if (k >= 32)
            typeAhead(QChar(k));
    });
}

// Collects typed characters and moves to the first row whose cell in the current column begins
// with them, ignoring case. Without a match the current cell stays, but the text is kept, so
// further keys extend it until a pause.
void FlexGrid::typeAhead(QChar c)
{
    if (autoSearch_ == flexSearchNone || Rows() <= 1 || col_ < 0 || col_ >= Cols())
        return;
    const qint64 now = clock_();
    // With a delay of 2, a key that comes 1999 ms after the last one extends the text and one
    // after 2000 ms starts a new one.
    if (search_.isEmpty() || now - lastSearchKey_ >= qint64(autoSearchDelay_) * 1000)
        search_.clear();
    search_ += c;
    lastSearchKey_ = now;
    // no wrap-around: from the current row (or the top) to the last
    const int start = autoSearch_ == flexSearchFromTop ? 1 : std::max(row_, 1);
    for (int r = start; r < Rows(); ++r) {
        if (model_->text(r, col_).startsWith(search_, Qt::CaseInsensitive)) {
            setSelectionState(r, col_, r, col_);
            ShowCell(r, col_);
            return;
        }
    }
}

// ---- focus ----

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // In this mode drawsSelection depends on the focus, so the cells need repainting although the
    // selection has not changed.
    if (highLight_ == flexHighlightWithFocus)
        viewport()->update();
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (highLight_ == flexHighlightWithFocus)
        viewport()->update();
    emit LostFocus();
}

}  // namespace platform::forms
