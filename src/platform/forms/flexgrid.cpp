#include "platform/forms/flexgrid.h"

#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/data_control.h"
#include "platform/forms/vb.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <list>
#include <optional>
#include <unordered_map>

namespace platform::forms {

using namespace platform::dao;

namespace {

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

// A value as the grid shows it: Null empty, numbers in full.
QString cellText(const Field& f)
{
    return f.text();
}

// Generic sort key: numbers as numbers (before texts), empty cells first.
struct SortKey {
    int kind = 0;  // 0 empty, 1 number, 2 text
    double number = 0;
    QString text;
};

SortKey keyOf(const QString& s)
{
    SortKey k;
    const QString t = s.trimmed();
    if (t.isEmpty())
        return k;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok) {
        k.kind = 1;
        k.number = d;
    } else {
        k.kind = 2;
        k.text = s;
    }
    return k;
}

bool keyLess(const SortKey& a, const SortKey& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.kind == 1)
        return a.number < b.number;
    if (a.kind == 2)
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    return false;
}

// Restores a record set's current record after the grid has read rows through it.
class PositionKeeper {
public:
    explicit PositionKeeper(Recordset& rs) : rs_(rs)
    {
        pos_ = rs.AbsolutePosition();
        if (pos_ < 0) {
            eof_ = rs.EOF_();
            bof_ = rs.BOF();
        }
    }
    ~PositionKeeper()
    {
        try {
            if (pos_ >= 0) {
                rs_.AbsolutePosition(pos_);
            } else if (bof_ && eof_) {
            } else if (eof_) {
                rs_.MoveLast();
                rs_.MoveNext();
            } else if (bof_) {
                rs_.MoveFirst();
                rs_.MovePrevious();
            }
        } catch (const RuntimeError&) {
        }
    }

private:
    Recordset& rs_;
    long pos_ = -1;
    bool eof_ = false, bof_ = false;
};

constexpr int kBlockRows = 64;
constexpr size_t kBlocksKept = 16;

}  // namespace

// ---- model ---------------------------------------------------------------------------
// Row 0 (the heading) is the view's horizontal header; model row i is grid row i + 1.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid* g) : g_(g)
    {
        lines_.resize(2);
        for (auto& l : lines_)
            l.resize(cols_);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows() - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int r = index.row() + 1, c = index.column();
        switch (role) {
        case Qt::DisplayRole: return text(r, c);
        case Qt::FontRole:
            if (bold(r, c)) {
                QFont f = g_->font();
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::TextAlignmentRole: return alignment(g_->ColAlignment(c), text(r, c));
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= cols_)
            return {};
        switch (role) {
        case Qt::DisplayRole: return text(0, section);
        case Qt::FontRole:
            if (bold(0, section)) {
                QFont f = g_->font();
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::TextAlignmentRole: return alignment(g_->FixedAlignment(section), text(0, section));
        default: return {};
        }
    }

    static QVariant alignment(int a, const QString& text)
    {
        Qt::Alignment h = Qt::AlignLeft;
        Qt::Alignment v = Qt::AlignVCenter;
        if (a == FlexGrid::flexAlignGeneral || a < 0 || a > 9) {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            h = ok ? Qt::AlignRight : Qt::AlignLeft;
        } else {
            h = a / 3 == 0 ? Qt::AlignLeft : a / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight;
            v = a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
        }
        return QVariant::fromValue(h | v);
    }

    // ---- shape ----
    int rows() const { return bound_ ? records_ + 1 : int(lines_.size()); }
    int cols() const { return cols_; }
    bool bound() const { return bound_; }

    void setRows(int n)
    {
        if (bound_)
            platform::raise(30016, QStringLiteral("Invalid operation on a bound grid"));
        n = std::max(n, 1);
        const int old = rows();
        if (n > old) {
            beginInsertRows({}, old - 1, n - 2);
            lines_.resize(size_t(n));
            for (int r = old; r < n; ++r)
                lines_[size_t(r)].resize(cols_);
            endInsertRows();
        } else if (n < old) {
            beginRemoveRows({}, n - 1, old - 2);
            lines_.resize(size_t(n));
            endRemoveRows();
        }
    }

    void setCols(int n)
    {
        if (bound_)
            platform::raise(30016, QStringLiteral("Invalid operation on a bound grid"));
        n = std::max(n, 0);
        if (n > cols_) {
            beginInsertColumns({}, cols_, n - 1);
            cols_ = n;
            for (auto& l : lines_)
                l.resize(n);
            endInsertColumns();
        } else if (n < cols_) {
            beginRemoveColumns({}, n, cols_ - 1);
            cols_ = n;
            for (auto& l : lines_)
                l.resize(n);
            endRemoveColumns();
        }
    }

    void insertLine(int at, const QStringList& cells)
    {
        if (bound_)
            platform::raise(30016, QStringLiteral("Invalid operation on a bound grid"));
        at = at < 1 || at > rows() ? rows() : at;
        beginInsertRows({}, at - 1, at - 1);
        Line l;
        l.resize(cols_);
        for (int c = 0; c < cols_ && c < cells.size(); ++c)
            l.text[size_t(c)] = cells[c];
        lines_.insert(lines_.begin() + at, std::move(l));
        endInsertRows();
    }

    void clearCells()
    {
        if (bound_) {
            overlay_.clear();
        } else {
            for (auto& l : lines_) {
                std::fill(l.text.begin(), l.text.end(), QString());
                std::fill(l.bold.begin(), l.bold.end(), 0);
            }
        }
        emit headerDataChanged(Qt::Horizontal, 0, std::max(cols_ - 1, 0));
        if (rows() > 1 && cols_ > 0)
            emit dataChanged(index(0, 0), index(rows() - 2, cols_ - 1));
    }

    // ---- cells ----
    int record(int r) const { return order_.empty() ? r - 1 : order_[size_t(r - 1)]; }

    QString text(int r, int c) const
    {
        if (r < 0 || r >= rows() || c < 0 || c >= cols_)
            return {};
        if (!bound_ || r == 0)
            return lines_[size_t(r)].text[size_t(c)];
        if (auto it = overlay_.find(record(r)); it != overlay_.end() && it->second.written[size_t(c)])
            return it->second.text[size_t(c)];
        return boundText(r, c);
    }

    void setText(int r, int c, const QString& t)
    {
        line(r).text[size_t(c)] = t;
        if (bound_ && r > 0)
            line(r).written[size_t(c)] = 1;
        changed(r, c);
    }

    bool bold(int r, int c) const
    {
        if (r < 0 || r >= rows() || c < 0 || c >= cols_)
            return false;
        if (!bound_ || r == 0)
            return lines_[size_t(r)].bold[size_t(c)] != 0;
        auto it = overlay_.find(record(r));
        return it != overlay_.end() && it->second.bold[size_t(c)];
    }

    void setBold(int r, int c, bool b)
    {
        line(r).bold[size_t(c)] = b ? 1 : 0;
        changed(r, c);
    }

    // While redrawing is off, cell changes are gathered and told in one
    // notice when it comes back on.
    void hold(bool on)
    {
        held_ = on;
        if (on || heldLast_ < 0)
            return;
        const int first = heldFirst_, last = std::min(heldLast_, rows() - 1);
        heldFirst_ = INT_MAX;
        heldLast_ = -1;
        if (first <= last && cols_ > 0)
            emit dataChanged(index(first - 1, 0), index(last - 1, cols_ - 1));
    }

    // ---- binding ----
    void bind(DataControl* data)
    {
        beginResetModel();
        data_ = data;
        overlay_.clear();
        order_.clear();
        cache_.clear();
        lru_.clear();
        lines_.resize(1);
        bound_ = data != nullptr;
        records_ = 0;
        if (data && data->hasRecordset()) {
            Recordset& rs = data->Recordset().rs();
            cols_ = rs.Fields().Count();
            records_ = int(rs.RecordCount());
            lines_[0] = Line{};
            lines_[0].resize(cols_);
            for (int c = 0; c < cols_; ++c)
                lines_[0].text[size_t(c)] = rs.Fields(c).Name();
        } else if (!data) {
            lines_.resize(2);
        }
        for (auto& l : lines_)
            l.resize(cols_);
        endResetModel();
    }

    // ---- sorting and searching ----
    std::vector<QString> columnTexts(int col) const
    {
        const int n = rows() - 1;
        std::vector<QString> out(size_t(std::max(n, 0)));
        if (!bound_) {
            for (int r = 1; r <= n; ++r)
                out[size_t(r - 1)] = lines_[size_t(r)].text[size_t(col)];
            return out;
        }
        // one pass in record order, then written texts on top
        std::vector<QString> byRecord(size_t(std::max(n, 0)));
        if (Recordset* rs = recordset(); rs && n > 0) {
            if (rs->EditMode() == dbEditNone) {
                try {
                    PositionKeeper keep(*rs);
                    rs->MoveFirst();
                    for (int i = 0; i < n && !rs->EOF_(); ++i) {
                        byRecord[size_t(i)] = cellText(rs->Fields(col));
                        rs->MoveNext();
                    }
                } catch (const RuntimeError&) {
                }
            }
        }
        for (const auto& [rec, l] : overlay_)
            if (rec >= 0 && rec < n && l.written[size_t(col)])
                byRecord[size_t(rec)] = l.text[size_t(col)];
        for (int r = 1; r <= n; ++r)
            out[size_t(r - 1)] = byRecord[size_t(record(r))];
        return out;
    }

    void sortRows(int col, bool descending)
    {
        const std::vector<QString> texts = columnTexts(col);
        std::vector<SortKey> keys;
        keys.reserve(texts.size());
        for (const QString& t : texts)
            keys.push_back(keyOf(t));
        std::vector<int> perm(texts.size());
        for (size_t i = 0; i < perm.size(); ++i)
            perm[i] = int(i);
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
            return descending ? keyLess(keys[size_t(b)], keys[size_t(a)]) : keyLess(keys[size_t(a)], keys[size_t(b)]);
        });
        emit layoutAboutToBeChanged();
        if (bound_) {
            std::vector<int> next(perm.size());
            for (size_t i = 0; i < perm.size(); ++i)
                next[i] = record(perm[i] + 1);
            order_.swap(next);
            cache_.clear();
            lru_.clear();
        } else {
            std::vector<Line> next;
            next.reserve(lines_.size());
            next.push_back(std::move(lines_[0]));
            for (int p : perm)
                next.push_back(std::move(lines_[size_t(p + 1)]));
            lines_.swap(next);
        }
        emit layoutChanged();
    }

private:
    Recordset* recordset() const
    {
        if (!data_ || !data_->hasRecordset())
            return nullptr;
        return &data_->Recordset().rs();
    }

    Line& line(int r)
    {
        if (r < 0 || r >= rows())
            platform::raise(30009, QStringLiteral("Invalid Row value"));
        if (!bound_ || r == 0)
            return lines_[size_t(r)];
        Line& l = overlay_[record(r)];
        if (int(l.text.size()) != cols_)
            l.resize(cols_);
        return l;
    }

    void changed(int r, int c)
    {
        if (r == 0) {
            emit headerDataChanged(Qt::Horizontal, c, c);
        } else if (held_) {
            heldFirst_ = std::min(heldFirst_, r);
            heldLast_ = std::max(heldLast_, r);
        } else {
            emit dataChanged(index(r - 1, c), index(r - 1, c));
        }
    }

    QString boundText(int r, int c) const
    {
        const int block = (r - 1) / kBlockRows;
        auto it = cache_.find(block);
        if (it == cache_.end()) {
            std::vector<QString> texts;
            if (!readBlock(block, &texts))
                return {};
            if (cache_.size() >= kBlocksKept) {
                cache_.erase(lru_.back());
                lru_.pop_back();
            }
            it = cache_.emplace(block, std::move(texts)).first;
            lru_.push_front(block);
        } else if (lru_.front() != block) {
            lru_.remove(block);
            lru_.push_front(block);
        }
        const size_t at = size_t((r - 1) % kBlockRows) * size_t(cols_) + size_t(c);
        return at < it->second.size() ? it->second[at] : QString();
    }

    // Reads one block of shown rows through the data control's record set, which is
    // left on its current record. While the program edits a row the set is not moved;
    // the rows are drawn again a little later.
    bool readBlock(int block, std::vector<QString>* texts) const
    {
        Recordset* rs = recordset();
        if (!rs)
            return false;
        if (rs->EditMode() != dbEditNone) {
            if (!retryPending_) {
                retryPending_ = true;
                QTimer::singleShot(100, g_, [this] {
                    retryPending_ = false;
                    g_->viewport()->update();
                });
            }
            return false;
        }
        const int first = block * kBlockRows + 1;
        const int last = std::min(rows() - 1, first + kBlockRows - 1);
        texts->assign(size_t(std::max(last - first + 1, 0)) * size_t(cols_), QString());
        try {
            PositionKeeper keep(*rs);
            for (int r = first; r <= last; ++r) {
                rs->AbsolutePosition(record(r));
                for (int c = 0; c < cols_; ++c)
                    (*texts)[size_t(r - first) * size_t(cols_) + size_t(c)] = cellText(rs->Fields(c));
            }
        } catch (const RuntimeError&) {
            // a row gone under the set reads as empty
        }
        return true;
    }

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
    mutable std::unordered_map<int, std::vector<QString>> cache_;
    mutable std::list<int> lru_;
    mutable bool retryPending_ = false;
};

// Draws the selection as the highlight mode says, never a focus rectangle.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    explicit FlexGridDelegate(FlexGrid* g) : QStyledItemDelegate(g), g_(g) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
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
    QAbstractItemView::setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setMouseTracking(true);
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
    h->viewport()->installEventFilter(this);
    // the selection looks the same whether the grid has the focus or not
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    QElapsedTimer started;
    started.start();
    clock_ = [started] { return started.elapsed(); };
    row_ = rowSel_ = 1;
    syncSelection();
}

FlexGrid::~FlexGrid()
{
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

void FlexGrid::setRows(int rows)
{
    model_->setRows(rows);
    const int n = Rows();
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
    return pixelsToTwips(horizontalHeader()->sectionSize(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    if (colWidth_.size() < size_t(Cols()))
        colWidth_.resize(size_t(Cols()), -1);
    colWidth_[size_t(col)] = twips;
    horizontalHeader()->resizeSection(col, twipsToPixels(twips));
}

int FlexGrid::ColAlignment(int col) const
{
    return col >= 0 && size_t(col) < colAlign_.size() ? colAlign_[size_t(col)] : flexAlignGeneral;
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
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

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (row == 0) {
        const QHeaderView* hv = horizontalHeader();
        // A height set by setRowHeight holds before the grid is first shown too.
        if (hv->minimumHeight() > 0 && hv->minimumHeight() == hv->maximumHeight())
            return pixelsToTwips(hv->minimumHeight());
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
    return pixelsToTwips(viewport()->geometry().top() + rowViewportPosition(row - 1));
}

int FlexGrid::TopRow() const
{
    if (Rows() <= 1)
        return 0;
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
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
    setHorizontalScrollBarPolicy(bars & flexScrollBarHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bars & flexScrollBarVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// ---- current cell and selection ----

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    setSelectionState(row, col_, row, col_);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    setSelectionState(row_, col, row_, col);
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    setSelectionState(row_, col_, row, colSel_);
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    setSelectionState(row_, col_, rowSel_, col);
}

void FlexGrid::Select(int row, int col, int rowSel, int colSel)
{
    if (row < 0 || row >= Rows() || rowSel >= Rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (col < 0 || col >= Cols() || colSel >= Cols())
        platform::raise(30010, QStringLiteral("Invalid Col value"));
    setSelectionState(row, col, rowSel < 0 ? row : rowSel, colSel < 0 ? col : colSel);
}

void FlexGrid::setSelectionMode(int mode)
{
    selectionMode_ = mode;
    syncSelection();
}

void FlexGrid::setHighLight(int mode)
{
    highLight_ = mode;
    viewport()->update();
}

bool FlexGrid::drawsSelection() const
{
    return highLight_ == flexHighlightAlways || (highLight_ == flexHighlightWithFocus && hasFocus());
}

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
    if (rows <= 1 || cols <= 0 || row_ < 1) {
        sm->clearSelection();
        return;
    }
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
    for (int c = 0; c < Cols(); ++c)
        setCellFontBold(row, c, bold);
}

void FlexGrid::setRedraw(int redraw)
{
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
    if (data_)
        disconnect(data_, nullptr, this, nullptr);
    data_ = data;
    if (data)
        connect(data, &DataControl::recordsetReloaded, this, &FlexGrid::reloadFromData);
    reloadFromData();
}

DataControl* FlexGrid::DataSource() const
{
    return data_;
}

void FlexGrid::reloadFromData()
{
    model_->bind(data_);
    // a reset forgets the sections' sizes
    for (size_t c = 0; c < colWidth_.size() && int(c) < Cols(); ++c)
        if (colWidth_[c] >= 0)
            horizontalHeader()->resizeSection(int(c), twipsToPixels(colWidth_[c]));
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
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

void FlexGrid::noteMouse(const QPoint& gridPos)
{
    QHeaderView* h = horizontalHeader();
    if (h->isVisible() && h->geometry().contains(gridPos)) {
        mouseRow_ = 0;
        mouseCol_ = h->logicalIndexAt(gridPos.x() - h->geometry().left());
        return;
    }
    const QPoint vp = gridPos - viewport()->geometry().topLeft();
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
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    noteMouse(p);
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && mouseRow_ >= 1 && mouseCol_ >= 0)
        setSelectionState(mouseRow_, mouseCol_, mouseRow_, mouseCol_);
    mouseEventOut(true, event, p);
    event->accept();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    noteMouse(p);
    mouseEventOut(false, event, p);
    if (event->button() == Qt::LeftButton)
        emit Click();
    event->accept();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    noteMouse(p);
    mouseEventOut(true, event, p);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    event->accept();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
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
        if (event->type() == QEvent::MouseButtonPress) {
            setFocus(Qt::MouseFocusReason);
            headerPressCol_ = me->button() == Qt::LeftButton ? mouseCol_ : -1;
            mouseEventOut(true, me, p);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            mouseEventOut(false, me, p);
            if (me->button() == Qt::LeftButton) {
                if (explorerBar_ != flexExNone && headerPressCol_ >= 0 && headerPressCol_ == mouseCol_)
                    sortByColumn(mouseCol_);
                emit Click();
            }
            headerPressCol_ = -1;
        } else {
            mouseEventOut(true, me, p);
            if (me->button() == Qt::LeftButton)
                emit DblClick();
        }
        return true;
    }
    default: return QTableView::eventFilter(watched, event);
    }
}

// ---- sorting ----

void FlexGrid::sortByColumn(int col)
{
    if (!isEnabled())
        return;
    if (col < 0 || col >= Cols())
        return;
    int order = col == sortCol_ && sortOrder_ == flexSortGenericAscending ? flexSortGenericDescending
                                                                          : flexSortGenericAscending;
    emit BeforeSort(col, order);
    if (order != flexSortGenericAscending && order != flexSortGenericDescending)
        return;
    model_->sortRows(col, order == flexSortGenericDescending);
    sortCol_ = col;
    sortOrder_ = order;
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
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const int rows = Rows();
    auto moveTo = [&](int row, int col) {
        if (rows <= 1 || Cols() <= 0)
            return;
        row = std::clamp(row, 1, rows - 1);
        col = std::clamp(col, 0, Cols() - 1);
        setSelectionState(row, col, row, col);
        ShowCell(row, col);
    };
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
        int k = 13;
        emit KeyPress(k);
        return;
    }
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: event->ignore(); return;
    default: break;
    }
    const QString t = event->text();
    if (t.isEmpty() || ctrl || (event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    int k = t.at(0).unicode();
    emit KeyPress(k);
    if (k >= 32)
        typeAhead(QChar(k));
}

void FlexGrid::typeAhead(QChar c)
{
    if (autoSearch_ == flexSearchNone || Rows() <= 1 || col_ < 0 || col_ >= Cols())
        return;
    const qint64 now = clock_();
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
