#pragma once
// The FlexGrid's model: row 0 (the heading) is the view's horizontal header; model row i
// is grid row i + 1. Unbound it holds the cells; bound it reads the data control's
// record set in blocks as they are shown, with the texts and bold the program set on top.

#include <QAbstractTableModel>
#include <QCache>
#include <QPointer>
#include <QStringList>
#include <climits>
#include <unordered_map>
#include <vector>

namespace platform::dao {
class Recordset;
}

namespace platform::forms {

class DataControl;
class FlexGrid;

class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid* g);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows() - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    static QVariant alignment(int a, const QString& text);

    // ---- shape ----
    int rows() const { return bound_ ? records_ + 1 : int(lines_.size()); }
    int cols() const { return cols_; }
    bool bound() const { return bound_; }
    void setRows(int n);
    void setCols(int n);
    void insertLine(int at, const QStringList& cells);
    void clearCells();

    // ---- cells ----
    int record(int r) const { return order_.empty() ? r - 1 : order_[size_t(r - 1)]; }
    QString text(int r, int c) const;
    void setText(int r, int c, const QString& t);
    bool bold(int r, int c) const;
    void setBold(int r, int c, bool b);

    // While redrawing is off, cell changes are gathered and told in one
    // notice when it comes back on.
    void hold(bool on);

    // ---- binding ----
    void bind(DataControl* data);

    // ---- sorting and searching ----
    std::vector<QString> columnTexts(int col) const;
    void sortRows(int col, bool descending);

private:
    struct Line {
        std::vector<QString> text;
        std::vector<char> bold;
        std::vector<char> written;  // bound rows: which texts the program wrote
        void resize(int cols)
        {
            text.resize(size_t(cols));
            bold.resize(size_t(cols), 0);
            written.resize(size_t(cols), 0);
        }
    };

    platform::dao::Recordset* recordset() const;
    Line& line(int r);
    void changed(int r, int c);
    QString boundText(int r, int c) const;

    // Reads one block of shown rows through the data control's record set, which is
    // left on its current record. While the program edits a row the set is not moved;
    // the rows are drawn again a little later.
    bool readBlock(int block, std::vector<QString>* texts) const;
    FlexGrid* g_;
    bool held_ = false;
    int heldFirst_ = INT_MAX, heldLast_ = -1;
    int cols_ = 2;
    std::vector<Line> lines_;  // unbound: every row; bound: the heading
    bool bound_ = false;
    QPointer<DataControl> data_;
    int records_ = 0;
    std::vector<int> order_;                 // bound, after a sort: grid row - 1 -> record
    std::unordered_map<int, Line> overlay_;  // bound: texts and bold the program set, by record
    // Bound: the texts of the blocks of rows read last (1,024 rows), by block.
    static constexpr qsizetype kBlocksKept = 32;
    mutable QCache<int, std::vector<QString>> cache_;
    mutable bool retryPending_ = false;
};

}  // namespace platform::forms
