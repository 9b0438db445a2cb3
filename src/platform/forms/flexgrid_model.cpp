/*
 * Answers the view's requests for text, bold and alignment: from lines_ for the heading and an
 * unbound grid, through the data control's record set for bound rows. For a bound row text() looks
 * in overlay_ first, then in the cached block, which readBlock() fills when it is missing. Sorting
 * a bound grid moves no data: it rewrites order_, through which record() turns a grid row into a
 * record number for overlay and reads alike. Writes pass through line(), which checks the row, and
 * changed(), which tells the view. While bound, bind() alone sets the shape, so setRows(),
 * setCols() and insertLine() raise an error.
 */
#include "platform/forms/flexgrid_model.h"

#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"

#include <QFont>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace platform::forms {

using namespace platform::dao;

namespace {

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

// The whole trimmed text must parse to count as a number: " 12 " gets the key 12, while "12 kg" is
// a text and sorts after every number. A text key keeps its outer spaces.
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

// Two empty cells, or texts that differ only in case, are less in neither direction, so the stable
// sort leaves them in their present order.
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
    // The end flags are read only when there is no current record to return to (a negative
    // position).
    explicit PositionKeeper(Recordset& rs) : rs_(rs)
    {
        pos_ = rs.AbsolutePosition();
        if (pos_ < 0) {
            eof_ = rs.EOF_();
            bof_ = rs.BOF();
        }
    }
    // Past the end is reached again by stepping on from the last record, before the start by
    // stepping back from the first; an empty set (both flags) is left alone. Errors are swallowed
    // because a destructor that throws while another error unwinds would end the program.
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

// Bound rows are read in blocks of about a screen's rows, so a screen shown reads
// two blocks at most.
constexpr int kBlockRows = 32;

}  // namespace

FlexGridModel::FlexGridModel(FlexGrid* g) : g_(g)
{
    cache_.setMaxCost(kBlocksKept);
    // A new grid has the heading and one empty row.
    lines_.resize(2);
    for (auto& l : lines_)
        l.resize(cols_);
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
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
        // An invalid value leaves the view to its own font, so only bold cells carry one.
        return {};
    case Qt::TextAlignmentRole: return alignment(g_->ColAlignment(c), text(r, c));
    default: return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation o, int role) const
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

// In general alignment, or with a code out of range, numbers go right and other texts, empty ones
// too, go left. Otherwise a / 3 gives the horizontal and a % 3 the vertical place: 7 gives 2 and
// 1, so right and vertically centred.
QVariant FlexGridModel::alignment(int a, const QString& text)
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

void FlexGridModel::setRows(int n)
{
    if (bound_)
        platform::raise(30016, QStringLiteral("Invalid operation on a bound grid"));
    // At least the heading stays, since row 0 is read without a check for an empty lines_.
    n = std::max(n, 1);
    const int old = rows();
    if (n > old) {
        // The notice counts model rows, one less than grid rows: growing from 2 to 5 adds grid
        // rows 2 to 4, told as 1 to 3.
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

void FlexGridModel::setCols(int n)
{
    if (bound_)
        platform::raise(30016, QStringLiteral("Invalid operation on a bound grid"));
    n = std::max(n, 0);
    if (n > cols_) {
        beginInsertColumns({}, cols_, n - 1);
        cols_ = n;
        // Every line must hold cols_ cells, the heading too, because readers check columns against
        // cols_ alone. Cells cut off here are lost: widening again brings empty ones.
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

void FlexGridModel::insertLine(int at, const QStringList& cells)
{
    if (bound_)
        platform::raise(30016, QStringLiteral("Invalid operation on a bound grid"));
    // Any place outside the rows below the heading means the end, so the heading is never pushed
    // down.
    at = at < 1 || at > rows() ? rows() : at;
    beginInsertRows({}, at - 1, at - 1);
    Line l;
    l.resize(cols_);
    // Surplus cells are dropped and missing ones stay empty.
    for (int c = 0; c < cols_ && c < cells.size(); ++c)
        l.text[size_t(c)] = cells[c];
    lines_.insert(lines_.begin() + at, std::move(l));
    endInsertRows();
}

void FlexGridModel::clearCells()
{
    if (bound_) {
        // Only what the program set goes: the record set's texts show again and the heading stays.
        // An unbound grid loses its heading texts too, but keeps its rows.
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

// Out of range reads as empty, whereas setText() raises an error for a bad row.
QString FlexGridModel::text(int r, int c) const
{
    if (r < 0 || r >= rows() || c < 0 || c >= cols_)
        return {};
    if (!bound_ || r == 0)
        return lines_[size_t(r)].text[size_t(c)];
    // The written mark matters because a row made bold also has an overlay line; without the mark
    // its empty texts would hide the record's.
    if (auto it = overlay_.find(record(r)); it != overlay_.end() && it->second.written[size_t(c)])
        return it->second.text[size_t(c)];
    return boundText(r, c);
}

// line() checks the row; the column must already lie within 0 to cols_ - 1.
void FlexGridModel::setText(int r, int c, const QString& t)
{
    line(r).text[size_t(c)] = t;
    if (bound_ && r > 0)
        line(r).written[size_t(c)] = 1;
    changed(r, c);
}

bool FlexGridModel::bold(int r, int c) const
{
    if (r < 0 || r >= rows() || c < 0 || c >= cols_)
        return false;
    if (!bound_ || r == 0)
        return lines_[size_t(r)].bold[size_t(c)] != 0;
    // Looked up with find(), not line(), so that drawing a row adds no overlay entry.
    auto it = overlay_.find(record(r));
    return it != overlay_.end() && it->second.bold[size_t(c)];
}

void FlexGridModel::setBold(int r, int c, bool b)
{
    line(r).bold[size_t(c)] = b ? 1 : 0;
    changed(r, c);
}

// A plain switch that does not nest: the first hold(false) ends the holding. Changes to rows 3 and
// 7 become one notice for model rows 2 to 6, all columns.
void FlexGridModel::hold(bool on)
{
    held_ = on;
    if (on || heldLast_ < 0)
        return;
    // Rows may have been removed while held, so the range is cut to those that still exist.
    const int first = heldFirst_, last = std::min(heldLast_, rows() - 1);
    heldFirst_ = INT_MAX;
    heldLast_ = -1;
    if (first <= last && cols_ > 0)
        emit dataChanged(index(first - 1, 0), index(last - 1, cols_ - 1));
}

void FlexGridModel::bind(DataControl* data)
{
    beginResetModel();
    data_ = data;
    // Overlay, order and cache all speak of the old set's record numbers or rows and would show
    // wrong cells over a new one.
    overlay_.clear();
    order_.clear();
    cache_.clear();
    lines_.resize(1);
    bound_ = data != nullptr;
    records_ = 0;
    if (data && data->hasRecordset()) {
        Recordset& rs = data->Recordset().rs();
        cols_ = rs.Fields().Count();
        // The count is taken only here, so rows() keeps this number until the next bind().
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

// Element r - 1 belongs to grid row r. Bound, it walks the set itself and bypasses the cache, so a
// long column does not push out the blocks on screen.
std::vector<QString> FlexGridModel::columnTexts(int col) const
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
        // The set must not move while a row is edited; the result then holds written texts only.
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

void FlexGridModel::sortRows(int col, bool descending)
{
    const std::vector<QString> texts = columnTexts(col);
    std::vector<SortKey> keys;
    keys.reserve(texts.size());
    for (const QString& t : texts)
        keys.push_back(keyOf(t));
    std::vector<int> perm(texts.size());
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = int(i);
    // Descending swaps the arguments instead of negating the result, which would call equal keys
    // less than each other and break the sort's ordering rule. Equal rows thus keep their order
    // both ways.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        return descending ? keyLess(keys[size_t(b)], keys[size_t(a)]) : keyLess(keys[size_t(a)], keys[size_t(b)]);
    });
    emit layoutAboutToBeChanged();
    if (bound_) {
        std::vector<int> next(perm.size());
        // perm speaks of present grid rows, so it goes through the old order: with order_ {2, 0,
        // 1} and perm {1, 2, 0} the new order is {0, 1, 2}.
        for (size_t i = 0; i < perm.size(); ++i)
            next[i] = record(perm[i] + 1);
        order_.swap(next);
        // Blocks are kept by grid row and are now stale; the overlay is kept by record and stays
        // valid.
        cache_.clear();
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

// data_ turns null when the control is destroyed, so a grid still marked bound can get null here.
Recordset* FlexGridModel::recordset() const
{
    if (!data_ || !data_->hasRecordset())
        return nullptr;
    return &data_->Recordset().rs();
}

FlexGridModel::Line& FlexGridModel::line(int r)
{
    if (r < 0 || r >= rows())
        platform::raise(30009, QStringLiteral("Invalid Row value"));
    if (!bound_ || r == 0)
        return lines_[size_t(r)];
    // The first write to a bound row creates its overlay line, which is then sized to the columns.
    Line& l = overlay_[record(r)];
    if (int(l.text.size()) != cols_)
        l.resize(cols_);
    return l;
}

void FlexGridModel::changed(int r, int c)
{
    if (r == 0) {
        // Heading changes are told at once, even while held.
        emit headerDataChanged(Qt::Horizontal, c, c);
    } else if (held_) {
        heldFirst_ = std::min(heldFirst_, r);
        heldLast_ = std::max(heldLast_, r);
    } else {
        emit dataChanged(index(r - 1, c), index(r - 1, c));
    }
}

QString FlexGridModel::boundText(int r, int c) const
{
    // Grid row 70 lies in block 69 / 32 = 2 at offset 5; with 4 columns its column 2 is element 5
    // * 4 + 2 = 22.
    const int block = (r - 1) / kBlockRows;
    const std::vector<QString>* texts = cache_.object(block);
    if (!texts) {
        auto read = std::make_unique<std::vector<QString>>();
        // A refused read is not cached, so the next drawing asks again.
        if (!readBlock(block, read.get()))
            return {};
        texts = read.get();
        // The cache takes ownership. The pointer stays good for the read below because a block
        // costs 1, well under the limit.
        cache_.insert(block, read.release());
    }
    const size_t at = size_t((r - 1) % kBlockRows) * size_t(cols_) + size_t(c);
    return at < texts->size() ? (*texts)[at] : QString();
}

bool FlexGridModel::readBlock(int block, std::vector<QString>* texts) const
{
    Recordset* rs = recordset();
    if (!rs)
        return false;
    if (rs->EditMode() != dbEditNone) {
        // Many cells of one drawing arrive here, but only one timer is started. The redraw it
        // causes asks for the block again, and so on until the edit ends.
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
    // The last block may be short: with 70 rows below the heading, block 2 covers rows 65 to 70.
    const int last = std::min(rows() - 1, first + kBlockRows - 1);
    texts->assign(size_t(std::max(last - first + 1, 0)) * size_t(cols_), QString());
    try {
        PositionKeeper keep(*rs);
        for (int r = first; r <= last; ++r) {
            // Each row is sought by number, since after a sort neighbouring rows need not be
            // neighbouring records.
            rs->AbsolutePosition(record(r));
            for (int c = 0; c < cols_; ++c)
                (*texts)[size_t(r - first) * size_t(cols_) + size_t(c)] = cellText(rs->Fields(c));
        }
    } catch (const RuntimeError&) {
        // a row gone under the set reads as empty
    }
    return true;
}

}  // namespace platform::forms
