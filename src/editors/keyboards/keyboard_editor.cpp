/*
 * Implements the grid shared by the keyboard and text editors, as a layer over RecordGrid and
 * FlexGrid. A window sets it up once, then for each register holds a Filling while it sets the row
 * count, writes the cells and calls showData. That last call sets hasData_, which decides whether
 * activation, isDataRow and keyOfRow treat any row as data.
 */
#include "editors/keyboards/keyboard_editor.h"

#include "common/forms/gui_common.h"
#include "faults/fs_guard.h"
#include "platform/forms/controls.h"
#include "platform/forms/control_table.h"
#include "platform/forms/form.h"
#include "platform/forms/vb.h"

#include <QHeaderView>

using platform::forms::FlexGrid;

namespace {
constexpr const char* kModule = "KeyboardEditor";
constexpr int kRowHeight = 225;  // twips: 20 rows, the search help and Close fit the window
}  // namespace

void setUpKeyboardWindow(platform::forms::Form& form, const platform::forms::WindowRow& window)
{
    setUpWindow(form, window);
    form.setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    form.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

KeyGrid::KeyGrid(FlexGrid* grid, const std::vector<RecordGrid::Column>& columns, int searchMode, int searchDelay,
                 bool sorts)
    : QObject(grid), grid_(grid), records_(new RecordGrid(grid))
{
    records_->setUp(columns, searchDelay, kRowHeight);
    grid_->setRows(1);  // the heading alone until a register with rows is loaded
    grid_->setAutoSearch(searchMode);
    if (!sorts)
        grid_->setExplorerBar(FlexGrid::flexExNone);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Both checks are needed: a hidden grid keeps its old rows, and calling an empty std::function
    // would throw.
    records_->activated = [this] {
        if (hasData_ && activated)
            activated();
    };
}

void KeyGrid::setLabels(QWidget* searchHelp, QWidget* noData)
{
    searchHelp_ = searchHelp;
    noData_ = noData;
    // The no-data label lies beneath the grid.
    if (noData_)
        noData_->lower();
}

void KeyGrid::fitRows(int rows)
{
    records_->fitRows(rows);
}

// Call it once per grid, as each call adds another pair of connections. showData reads tracking_
// to update the position itself.
void KeyGrid::trackCurrentCell()
{
    tracking_ = true;
    auto follow = [this] { UpdateCurrentPosn(grid_, false); };
    connect(grid_, &FlexGrid::GotFocus, this, follow);
    connect(grid_, &FlexGrid::SelChange, this, follow);
}

void KeyGrid::setPopupMenu(platform::forms::Form* form, platform::forms::MenuItem* menu)
{
    records_->setPopupMenu(form, menu);
}

// Fillings must not be nested: the inner one's end turns drawing on again while the outer one is
// still filling.
KeyGrid::Filling::Filling(KeyGrid& keys) : keys_(keys)
{
    keys_.grid_->setRedraw(FlexGrid::flexRDNone);
}

KeyGrid::Filling::~Filling()
{
    keys_.grid_->setRedraw(FlexGrid::flexRDBuffered);
    keys_.grid_->viewport()->update();
}

// The heading takes row 0, so n = 3 gives four rows with data in 1 to 3, and n = 0 leaves the
// heading alone.
void KeyGrid::setDataRows(int32_t n)
{
    FS_PROC(kModule, "Sub setDataRows", faults::fsArgs("n", n));
    grid_->setRows(1);  // drops the rows of the register shown before
    grid_->setRows(n + 1);
}

void KeyGrid::showData(bool data)
{
    FS_PROC(kModule, "Sub showData", faults::fsArgs("data", data));
    hasData_ = data;
    grid_->setVisible(data);
    if (searchHelp_)
        searchHelp_->setVisible(data);
    // Shown in both cases, since a visible grid covers it.
    if (noData_)
        noData_->setVisible(true);
    // With the heading alone there is no row 1 to make current.
    if (data && grid_->Rows() > 1) {
        grid_->setTopRow(1);
        grid_->setRow(1);
        if (tracking_)
            UpdateCurrentPosn(grid_, false);  // also when row 1 was current already
    }
}

bool KeyGrid::isDataRow(int32_t row) const
{
    return hasData_ && row >= 1 && row < grid_->Rows();
}

// An empty or non-numeric cell in column 0 also gives -1, so callers must check for it before
// using the key.
int32_t KeyGrid::keyOfRow(int32_t row) const
{
    if (!isDataRow(row))
        return -1;
    bool ok = false;
    const int32_t key = grid_->TextMatrix(row, 0).toInt(&ok);
    return ok ? key : -1;
}
