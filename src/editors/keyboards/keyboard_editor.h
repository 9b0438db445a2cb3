#pragma once
// What the keyboard and text editors share (free keys, function texts,
// direct keys, auto keys, logo lines), on the editors' kit.
//
// setUpKeyboardWindow: the window's shell, without minimise and maximise
// buttons.
//
// KeyGrid: the grid of such an editor, unbound and filled by the window from
// its query. One heading row; the whole current row selected and kept
// highlighted; no editing in cells; columns the user cannot resize; a heading
// click sorting by its column with the direction shown; type-ahead in the
// current column (from the current row, or from the top) restarting after a
// pause on the grid's clock; `activated` on a double click or Enter on a data
// row; the right button making the cell under the mouse current and popping up
// the window's menu. Beside it, the search help below it and the no-data label
// that lies beneath it and is seen only while the grid is hidden.
//
// Rows are tied to their records by the number in column 0 (rowOfKey,
// keyOfRow), never by their position, so an edit after a sort still concerns
// the record whose number its row shows. A register without data (no rows, or
// a catalogue the database lacks, or type 0) hides the grid; the grid keeps
// its rows but no row counts as a data row until a load finds data again.
//
//   KeyGrid keys_{vsFgFreeKeys, {{795, FlexGrid::flexAlignCenterCenter}, {4305, ...}}};
//   keys_.setLabels(lblSearchHelp, lblNoDatamessage);
//   keys_.setPopupMenu(this, mnuEdit);  // the window's hidden menu "&Edit"
//   keys_.activated = [this] { editFreeKeyFunction(); };
//   void Form_Load() { keys_.fitRows(); }
//   void load() {
//       KeyGrid::Filling filling(keys_);
//       ... keys_.setDataRows(n); fill rows 1..n ...; keys_.showData(true);   // or showData(false)
//   }

#include "common/forms/record_grid.h"
#include "platform/forms/control_table.h"
#include "platform/forms/flexgrid.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace platform::forms {
class CommandButton;
class Form;
class Label;
class MenuItem;
}  // namespace platform::forms

void setUpKeyboardWindow(platform::forms::Form& form, const platform::forms::WindowRow& window);

// The rows of a grid editor's window below its "Current ECR" frame: the bold
// no-data label lying beneath the grid, the grid, the search help below it
// (its top and height in twips) and the bold "&Close" button (the window's Esc
// button), handed to the window's members NoData, Grid, lblSearchHelp and
// btClose; Close runs its btClose_Click.
//   constexpr auto kGrid = keyGridRows<F, &F::lblNoData, &F::vsFgFuncText>("lblNoData", "vsFgFuncText", 6150, 1200);
template <class F, auto NoData, auto Grid>
constexpr std::array<platform::forms::ControlRow, 4> keyGridRows(const char* noDataName, const char* gridName,
                                                                 int searchHelpTop, int searchHelpHeight)
{
    using namespace platform::forms;
    constexpr FontSpec kDialog = {"MS Sans Serif", 8.25};
    return {{
        {.kind = Kind::Label, .name = noDataName, .rect = {480, 3600, 4720, 735},
         .flags = flag::AlignCenter | flag::WordWrap | flag::Bold, .font = kDialog, .member = to<NoData>},
        {.kind = Kind::Grid, .name = gridName, .rect = {240, 1560, 5200, 4920}, .member = to<Grid>},
        {.kind = Kind::Label, .name = "lblSearchHelp", .rect = {120, searchHelpTop, 5415, searchHelpHeight},
         .flags = flag::AlignCenter | flag::WordWrap, .member = to<&F::lblSearchHelp>},
        {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {2280, 7440, 1095, 375},
         .flags = flag::Cancel | flag::Bold, .font = kDialog, .member = to<&F::btClose>,
         .click = call<&F::btClose_Click>},
    }};
}

class KeyGrid : public QObject {
public:
    using FlexGrid = platform::forms::FlexGrid;

    // searchMode: FlexGrid::flexSearchFromCursor or flexSearchFromTop; the
    // typed text restarts after searchDelay seconds without typing.
    KeyGrid(FlexGrid* grid, const std::vector<RecordGrid::Column>& columns,
            int searchMode = FlexGrid::flexSearchFromCursor, int searchDelay = 8, bool sorts = true);

    FlexGrid* grid() const { return grid_; }
    RecordGrid& records() const { return *records_; }

    // The search help (shown with the grid) and the no-data label (seen while
    // the grid is hidden); either may be null.
    void setLabels(QWidget* searchHelp, QWidget* noData);
    // The grid's height: `rows` rows of the heading's height, plus 50 twips.
    void fitRows(int rows = 20);
    // The cell the next edit concerns follows the current cell (GridMouseRow
    // and GridMouseCol), as the grid gains the focus and its selection changes.
    void trackCurrentCell();
    void setPopupMenu(platform::forms::Form* form, platform::forms::MenuItem* menu);

    // While it lives the grid does not draw; at its end the grid draws again,
    // buffered, with one repaint.
    class Filling {
    public:
        explicit Filling(KeyGrid& keys);
        ~Filling();
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        KeyGrid& keys_;
    };
    // n data rows below the heading, their cells empty.
    void setDataRows(int32_t n);
    // After a register's load: with data the grid and the search help show and
    // row 1 becomes current; without, both are hidden and the no-data label is
    // seen (the grid keeps what it held).
    void showData(bool data);

    // A data row of a load that found data.
    bool isDataRow(int32_t row) const;
    // The number in column 0 of a data row; -1 for any other row.
    int32_t keyOfRow(int32_t row) const;

    // A double click or Enter on a data row of a load that found data.
    std::function<void()> activated;

private:
    FlexGrid* grid_;
    RecordGrid* records_;
    QWidget* searchHelp_ = nullptr;
    QWidget* noData_ = nullptr;
    bool hasData_ = false;
    bool tracking_ = false;
};
