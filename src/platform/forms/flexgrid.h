#pragma once
// The FlexGrid: row 0 is the heading, rows 1.. the data; VB row and column numbers
// (32-bit), twips geometry, its own current cell and selection, heading sort and
// type-ahead search. Unbound it holds its cells; bound to a data control it reads
// the record set's rows as they are shown (row r is record r - 1), so a grid over
// 50,000 records never holds them all.

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

namespace platform::forms {

class DataControl;
class FlexGridModel;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // ColAlignment / FixedAlignment
    static constexpr int flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2, flexAlignCenterTop = 3,
                         flexAlignCenterCenter = 4, flexAlignCenterBottom = 5, flexAlignRightTop = 6,
                         flexAlignRightCenter = 7, flexAlignRightBottom = 8, flexAlignGeneral = 9;
    // HighLight
    static constexpr int flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2;
    // SelectionMode
    static constexpr int flexSelectionFree = 0, flexSelectionByRow = 1;
    // ScrollBars
    static constexpr int flexScrollBarNone = 0, flexScrollBarHorizontal = 1, flexScrollBarVertical = 2,
                         flexScrollBarBoth = 3;
    // Redraw
    static constexpr int flexRDNone = 0, flexRDDirect = 1, flexRDBuffered = 2;
    // Sort orders (BeforeSort/AfterSort)
    static constexpr int flexSortNone = 0, flexSortGenericAscending = 1, flexSortGenericDescending = 2;
    // AutoSearch
    static constexpr int flexSearchNone = 0, flexSearchFromTop = 1, flexSearchFromCursor = 2;
    // ExplorerBar: a heading click sorts (and shows the direction)
    static constexpr int flexExNone = 0, flexExSort = 1, flexExSortShow = 5;

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // ---- shape and cells ----
    int Rows() const;
    void setRows(int rows);  // unbound only; at least the heading row
    int Cols() const;
    void setCols(int cols);  // unbound only
    QString TextMatrix(int row, int col) const;
    // Also on a bound grid: the grid shows the text, the record set is not written.
    void setTextMatrix(int row, int col, const QString& text);
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }
    // A row from tab-separated cells, at index (the end when -1). Unbound only.
    void AddItem(const QString& item, int index = -1);
    // Empties every cell (texts and bold) of an unbound grid.
    void Clear();
    // The first row from startRow (the first data row when -1) whose cell in col
    // equals item, or -1.
    int FindRow(const QString& item, int startRow = -1, int col = 0, bool caseSensitive = true) const;

    // ---- geometry (twips) ----
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);  // the last column stretches to the grid's width
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int alignment);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Top edge of the row in the grid (twips; moves as the grid scrolls).
    int RowPos(int row) const;
    int TopRow() const;
    void setTopRow(int row);
    void ShowCell(int row, int col);
    void setScrollBars(int bars);

    // ---- current cell and selection ----
    // Setting Row or Col makes the selection that cell (its row in row mode) and
    // raises SelChange when anything changed.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    int ColSel() const { return colSel_; }
    void setColSel(int col);
    void Select(int row, int col, int rowSel = -1, int colSel = -1);
    void setSelectionMode(int mode);
    int HighLight() const { return highLight_; }
    void setHighLight(int mode);

    // ---- look ----
    bool CellFontBold() const { return CellFontBold(row_, col_); }
    void setCellFontBold(bool bold) { setCellFontBold(row_, col_, bold); }
    bool CellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    void setRowFontBold(int row, bool bold);
    // 0 no drawing; any other value draws (2 buffered, as 1).
    int Redraw() const { return redraw_; }
    void setRedraw(int redraw);

    // ---- mouse, sort, search ----
    // The cell under the mouse at its last event: row 0 on the heading, -1 below the
    // last row; column -1 right of the last column.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    void setExplorerBar(int mode) { explorerBar_ = mode; }
    void setAutoSearch(int mode) { autoSearch_ = mode; }
    // Seconds of pause after which typing starts a new search.
    void setAutoSearchDelay(int seconds) { autoSearchDelay_ = seconds; }
    // The search's clock in milliseconds (monotonic by default; tests set their own).
    void setClock(std::function<qint64()> clock);

    // ---- binding ----
    // Binds to a data control (nullptr unbinds): headings from the column names,
    // row r = record r - 1, Null as "", reloaded whenever the control opens or
    // requeries its record set.
    void setDataSource(DataControl* data);

signals:
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void SelChange();
    // KeyAscii by reference: 0 discards the key (no search). Enter is 13.
    void KeyPress(int& KeyAscii);
    // Button 1 left, 2 right, 4 middle; Shift 1 shift, 2 ctrl, 4 alt; x and y in twips.
    void MouseDown(int Button, int Shift, double x, double y);
    void MouseUp(int Button, int Shift, double x, double y);
    // Order by reference: flexSortNone cancels the sort.
    void BeforeSort(int Col, int& Order);
    void AfterSort(int Col, int Order);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FlexGridModel;
    friend class FlexGridDelegate;
    void reloadFromData();
    void noteMouse(const QPoint& gridPos);
    void mouseEventOut(bool down, QMouseEvent* event, const QPoint& gridPos);
    void headerMouse(QMouseEvent* event, const QPoint& gridPos);
    void setSelectionState(int row, int col, int rowSel, int colSel);
    void syncSelection();
    void sortByColumn(int col);
    void typeAhead(QChar c);
    bool drawsSelection() const;

    std::unique_ptr<FlexGridModel> model_;
    QPointer<DataControl> data_;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    int selectionMode_ = flexSelectionFree;
    int highLight_ = flexHighlightAlways;
    int redraw_ = flexRDDirect;
    bool selectionPending_ = false;  // the view's selection to follow when redrawing is back on
    int scrollBars_ = flexScrollBarBoth;
    int mouseRow_ = -1, mouseCol_ = -1;
    int explorerBar_ = flexExNone;
    int sortCol_ = -1, sortOrder_ = flexSortNone;
    int headerPressCol_ = -1;
    int autoSearch_ = flexSearchNone;
    int autoSearchDelay_ = 2;
    std::function<qint64()> clock_;
    QString search_;
    qint64 lastSearchKey_ = 0;
    std::vector<int> colAlign_, fixedAlign_, colWidth_;
};

}  // namespace platform::forms
