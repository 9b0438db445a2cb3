#pragma once
// The record grid of an editor window (editors' kit): a FlexGrid with one
// heading row, bound to a data control (or filled by the window when it has
// none), set up from a column list and kept in step with the window:
//
// - a change of the grid's selection moves the record set to the row (without
//   Reposition) and asks the window to show the row's record (showRecord);
// - the data control's Reposition shows the record, or tells the window that
//   there are no rows (showNoRecords), except while a Quiet guard lives;
// - select() makes a row current and shows it even when it already was;
//   requery() is the shared body of every window's ReQueryData;
// - optional: a heading sort that keeps the selected record, a pop-up menu on
//   the right button over the cell under the mouse, and `activated` on a double
//   click or Enter on a data row.
//
//   grid_ = new RecordGrid(vsFgProd, datProducts);  // the grid owns it
//   grid_->setUp({{1395}, {1995, FlexGrid::flexAlignLeftCenter}, {555, FlexGrid::flexAlignCenterCenter}}, 8);
//   grid_->showRecord = [this] { Primary2Right(); };
//   grid_->open("SELECT Code AS [PLU/EAN Code] ... ORDER BY Code14");
//   grid_->requery(row, true);  // after a delete: the row above is current

#include "platform/dao/dao.h"
#include "platform/forms/flexgrid.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::forms {
class DataControl;
class Form;
class MenuItem;
}  // namespace platform::forms

class RecordGrid : public QObject {
public:
    using FlexGrid = platform::forms::FlexGrid;

    struct Column {
        int width;  // twips; the last column stretches to the grid's edge
        int alignment = FlexGrid::flexAlignGeneral;
    };

    RecordGrid(FlexGrid* grid, platform::forms::DataControl* data = nullptr);

    FlexGrid* grid() const { return grid_; }
    platform::forms::DataControl* data() const { return data_; }

    // The columns (headings centred), rows of rowHeight twips, whole-row
    // selection always highlighted, a vertical scroll bar only, a heading click
    // sorting with the direction shown, and type-ahead in the current column
    // from the current row, restarting after searchDelay seconds of pause.
    void setUp(const std::vector<Column>& columns, int searchDelay, int rowHeight = 240);
    // The grid's height: `rows` rows of the heading's height plus 50 twips.
    void fitRows(int rows);

    // Opens the data control on the site database with a SELECT whose outside
    // values are parameters, and binds the grid to it.
    void open(const QString& sql, const platform::dao::Parameters& params = {});

    // The record set holds rows (an unbound grid: the grid has data rows).
    bool hasRows() const;
    bool isDataRow(int32_t row) const;
    // The text of a cell of a data row; "" for any other row.
    QString key(int32_t row, int col = 0) const;
    QString currentKey(int col = 0) const;
    // The data row whose cell holds key: `expected` when it does (a row known
    // from an indexed count), else the first such row; -1 when none does.
    int32_t rowOf(const QString& key, int32_t expected = -1, int col = 0) const;

    // Makes a data row current (column 0), shows its record, scrolls it into view.
    void select(int32_t row);
    // select(rowOf(key, expected)); false when no row holds the key.
    bool selectKey(const QString& key, int32_t expected = -1);
    // ReQueryData: after a delete (is_Delete) the row above the deleted one
    // (row 1 stays row 1; the caller's row changes too); reads the record set
    // again without Reposition (an unbound grid keeps its rows) and selects
    // row_to_Set when it is a data row.
    void requery(int32_t& row_to_Set, bool is_Delete);
    // Reads the record set again without Reposition, selecting nothing.
    void requery();
    // After an addition: reads the record set again at `expected` (the row the
    // added record takes, listRowOf; -1: none) and makes the row whose cell
    // holds key current. Without such a row the current row's record is shown
    // again (showRecord), or showNoRecords runs when there are no rows.
    void showAdded(const QString& key, int32_t expected);
    // The data row a stored record takes in a grid listing `table` in
    // orderColumn's order: 1 + the rows before orderValue; -1 when no row's
    // keyColumn holds key. Two indexed look-ups, whatever the table's size.
    static int32_t listRowOf(const QString& table, const QString& keyColumn, const QVariant& key,
                             const QString& orderColumn, const QVariant& orderValue);
    // The record set back to its first record (without Reposition), as a
    // cancelled entry leaves it.
    void moveFirst();

    // While a Quiet lives, Reposition does nothing (a window writing its record).
    class Quiet {
    public:
        explicit Quiet(RecordGrid& grid) : grid_(grid), was_(grid.quiet_) { grid_.quiet_ = true; }
        ~Quiet() { grid_.quiet_ = was_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        RecordGrid& grid_;
        bool was_;
    };
    bool quiet() const { return quiet_; }

    // A heading sort keeps the selected record current.
    void keepSelectionOnSort();
    // The right button makes the cell under the mouse current (on a data row)
    // and pops up the menu's items; GridMouseRow and GridMouseCol name the cell.
    void setPopupMenu(platform::forms::Form* form, platform::forms::MenuItem* menu);

    // The window's handlers.
    std::function<void()> showRecord;     // show the current row's record
    std::function<void()> showNoRecords;  // Reposition on an empty record set
    std::function<void()> activated;      // double click or Enter on a data row

private:
    void selectionChanged();
    void repositioned();

    FlexGrid* grid_;
    platform::forms::DataControl* data_;
    bool quiet_ = false;
    QString sortKey_;
};
