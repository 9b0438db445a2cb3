/*
 * Keeps a grid, an optional data control and the owning window on the same record. A move of the
 * grid's selection ends in selectionChanged, which positions the record set and calls showRecord;
 * a Reposition ends in repositioned, which calls showRecord or showNoRecords unless quiet_ is set.
 * A bound grid is prepared with setUp and open, and requery or showAdded bring it up to date after
 * the table changes. Grid rows count from 1 below the heading, while record positions count from
 * 0.
 */
#include "common/forms/record_grid.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/data_control.h"
#include "platform/forms/events.h"
#include "platform/forms/menus.h"
#include "platform/forms/vb.h"

#include <QHeaderView>

using platform::forms::DataControl;

namespace {
constexpr const char* kModule = "RecordGrid";
}  // namespace

// The window's handlers are tested when an event arrives, so they can be assigned after
// construction. Without a data control there is no Reposition to follow, and the grid's own rows
// are the data.
RecordGrid::RecordGrid(FlexGrid* grid, DataControl* data) : QObject(grid), grid_(grid), data_(data)
{
    connect(grid_, &FlexGrid::SelChange, this, [this] { selectionChanged(); });
    if (data_)
        connect(data_, &DataControl::Reposition, this, [this] { repositioned(); });
    connect(grid_, &FlexGrid::DblClick, this, [this] {
        if (activated && isDataRow(grid_->MouseRow()))
            activated();
    });
    connect(grid_, &FlexGrid::KeyPress, this, [this](int& KeyAscii) {
        // KeyAscii comes by reference, so writing 0 takes the Enter away from the grid. That also
        // happens on the heading row; with no activated handler the key passes unchanged.
        if (KeyAscii != 13 || !activated)
            return;
        KeyAscii = 0;  // Enter searches nothing
        if (isDataRow(grid_->Row()))
            activated();
    });
}

void RecordGrid::setUp(const std::vector<Column>& columns, int searchDelay, int rowHeight)
{
    grid_->setCols(int(columns.size()));
    grid_->setRowHeight(0, rowHeight);
    // Row 0 has its height set directly in twips; the other rows take theirs from the Qt header's
    // default size, which is in pixels.
    grid_->verticalHeader()->setDefaultSectionSize(platform::forms::twipsToPixels(rowHeight));
    for (int c = 0; c < int(columns.size()); ++c) {
        grid_->setColWidth(c, columns[size_t(c)].width);
        grid_->setColAlignment(c, columns[size_t(c)].alignment);
        grid_->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
    }
    grid_->setSelectionMode(FlexGrid::flexSelectionByRow);
    grid_->setHighLight(FlexGrid::flexHighlightAlways);
    grid_->setScrollBars(FlexGrid::flexScrollBarVertical);
    grid_->setExplorerBar(FlexGrid::flexExSortShow);
    grid_->setAutoSearch(FlexGrid::flexSearchFromCursor);
    grid_->setAutoSearchDelay(searchDelay);
}

// Multiplies by the height setUp gave the heading, so it belongs after setUp. With 240 twips,
// fitRows(10) gives 10 * 240 + 50 = 2450 twips before the conversion to pixels.
void RecordGrid::fitRows(int rows)
{
    grid_->resize(grid_->width(), platform::forms::twipsToPixels(rows * grid_->RowHeight(0) + 50));
}

// For a grid built with a data control. The database path, the SELECT and its parameters must be
// in place before Refresh, which acts on them.
void RecordGrid::open(const QString& sql, const platform::dao::Parameters& params)
{
    FS_PROC(kModule, "Sub open");
    data_->setDatabaseName(currentDatabasePath);
    data_->setRecordSource(sql, params);
    grid_->setDataSource(data_);
    data_->Refresh();
}

// Rows() counts the heading, so an unbound grid with Rows() of 1 is empty. For a bound one,
// hasRecordset is asked before Recordset() is touched.
bool RecordGrid::hasRows() const
{
    if (!data_)
        return grid_->Rows() > 1;
    return data_->hasRecordset() && AnyData(data_->Recordset().rs());
}

bool RecordGrid::isDataRow(int32_t row) const
{
    return row >= 1 && row < grid_->Rows();
}

QString RecordGrid::key(int32_t row, int col) const
{
    return isDataRow(row) ? grid_->TextMatrix(row, col) : QString();
}

QString RecordGrid::currentKey(int col) const
{
    return key(grid_->Row(), col);
}

// The expected row is only a hint: a match costs one cell comparison, and a wrong or out-of-range
// hint falls through to a search that starts at row 1, past the heading.
int32_t RecordGrid::rowOf(const QString& key, int32_t expected, int col) const
{
    if (isDataRow(expected) && grid_->TextMatrix(expected, col) == key)
        return expected;
    return grid_->FindRow(key, 1, col);
}

void RecordGrid::select(int32_t row)
{
    FS_PROC(kModule, "Sub select", faults::fsArgs("row", row));
    if (!isDataRow(row))
        return;
    if (grid_->Row() == row)
        selectionChanged();  // setting the same row raises no SelChange
    else
        grid_->setRow(row);
    grid_->setCol(0);
    grid_->ShowCell(row, 0);
}

bool RecordGrid::selectKey(const QString& key, int32_t expected)
{
    const int32_t row = rowOf(key, expected);
    if (row < 1)
        return false;
    select(row);
    return true;
}

// The Quiet guard holds back repositioned only; the select still reaches showRecord through
// selectionChanged. Deleting row 5 makes row 4 current, while deleting row 1 keeps row 1, now the
// next record. When no data rows are left nothing is selected and showNoRecords is not called
// here, so the caller handles the empty case.
void RecordGrid::requery(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub requery", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    const Quiet quiet(*this);
    if (is_Delete && row_to_Set != 1)
        --row_to_Set;
    if (data_)
        data_->Recordset().Requery();
    if (grid_->Rows() > 1)
        select(row_to_Set);
}

void RecordGrid::requery()
{
    FS_PROC(kModule, "Sub requery");
    const Quiet quiet(*this);
    if (data_)
        data_->Recordset().Requery();
}

void RecordGrid::showAdded(const QString& key, int32_t expected)
{
    FS_PROC(kModule, "Sub showAdded", faults::fsArgs("key", key, "expected", expected));
    int32_t row = expected;
    requery(row, false);
    // A negative row means the record is not listed, so no search is made and the branches below
    // refresh the window. Otherwise requery has already tried the expected row, and rowOf corrects
    // it if the key sits elsewhere.
    const int32_t now = row < 0 ? -1 : rowOf(key, row);
    if (now >= 1) {
        select(now);
    } else if (hasRows()) {
        if (showRecord)
            showRecord();
    } else if (showNoRecords) {
        showNoRecords();
    }
}

int32_t RecordGrid::listRowOf(const QString& table, const QString& keyColumn, const QVariant& key,
                              const QString& orderColumn, const QVariant& orderValue)
{
    FS_PROC(kModule, "Function listRowOf", faults::fsArgs("table", table, "key", key));
    using platform::dao::dbOpenSnapshot;
    // The key is looked up first because the count below would yield a row number even for a
    // record that is not stored.
    auto stored = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT TOP 1 [%1] FROM [%2] WHERE [%1] = ?").arg(keyColumn, table), dbOpenSnapshot,
        platform::dao::Parameters{key});
    const bool found = AnyData(*stored);
    stored->Close();
    if (!found)
        return -1;
    // Only rows strictly before orderValue count: 4 of them give row 5, and none gives row 1, the
    // first below the heading. Records with equal order values all get the row of the first one.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] < ?").arg(table, orderColumn), dbOpenSnapshot,
        platform::dao::Parameters{orderValue});
    const int32_t row = rs->EOF_() ? -1 : rs->Fields(0).Value().toInt() + 1;
    rs->Close();
    return row;
}

void RecordGrid::moveFirst()
{
    if (hasRows() && data_)
        data_->Recordset().rs().MoveFirst();
}

// Row numbers change in a sort, so the text of column 0 is remembered instead and looked up
// afterwards. Call this once per grid, since a further call adds a second pair of connections.
void RecordGrid::keepSelectionOnSort()
{
    connect(grid_, &FlexGrid::BeforeSort, this, [this](int, int&) { sortKey_ = currentKey(); });
    connect(grid_, &FlexGrid::AfterSort, this, [this](int, int) {
        FS_PROC(kModule, "Sub AfterSort");
        if (!sortKey_.isEmpty())
            selectKey(sortKey_);
    });
}

void RecordGrid::setPopupMenu(platform::forms::Form* form, platform::forms::MenuItem* menu)
{
    connect(grid_, &FlexGrid::MouseDown, this, [this, form, menu](int Button, int, double, double) {
        if (Button != 2)
            return;
        FS_PROC(kModule, "Sub MouseDown");
        UpdateCurrentPosn(grid_, true);
        // The cell is taken first: a window may follow the current cell into
        // GridMouseRow/GridMouseCol as the row moves.
        const int32_t row = GridMouseRow, col = GridMouseCol;
        // A click outside the data rows leaves the selection alone, but the menu still opens.
        if (isDataRow(row)) {
            grid_->setRow(row);
            if (col >= 0)
                grid_->setCol(col);
        }
        GridMouseRow = row;
        GridMouseCol = col;
        PopupMenu(form, menu);
    });
}

// Grid row 3 is record position 2. The record set is moved before showRecord so that the window
// reads the matching record; a row past RecordCount leaves the position as it was, yet showRecord
// still runs.
void RecordGrid::selectionChanged()
{
    const int32_t r = grid_->Row();
    if (!isDataRow(r))
        return;
    FS_PROC(kModule, "Sub SelChange");
    platform::forms::doEvents();
    // The record set follows the grid without its Reposition: the record is shown once.
    if (data_ && data_->hasRecordset() && r - 1 < data_->Recordset().RecordCount())
        data_->Recordset().rs().AbsolutePosition(r - 1);
    if (showRecord)
        showRecord();
}

void RecordGrid::repositioned()
{
    if (quiet_)
        return;
    FS_PROC(kModule, "Sub Reposition");
    if (hasRows()) {
        if (showRecord)
            showRecord();
    } else if (showNoRecords) {
        showNoRecords();
    }
}
