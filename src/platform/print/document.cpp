/*
 * Lays out text and tables in twips on pages and paints those pages to a painter, a paged device
 * or a PDF. StartDoc empties the document and opens it, Text and the table calls place content
 * from the current position (x_, y_), and EndDoc closes it. A table is gathered in building_ from
 * StartTable on, filled by AddTable, adjusted through setTableCell, then moved to tables_ and
 * split over pages by EndTable. A page refers to a table by its index in tables_ and a range of
 * rows, so both lists are cleared together. A finished document still takes text on a chosen page
 * between StartOverlay and EndOverlay.
 */
#include "platform/print/document.h"

#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"
#include "platform/print/metrics.h"

#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace platform::print {

QFont printFont(const FontSpec& spec)
{
    QFont f(forms::printFace(spec.name));
    // The pixel size is counted in twips, 20 to the point, because paint() scales the painter to
    // one unit per twip: 10 points gives 200. The floor of 1 is needed since Qt refuses a pixel
    // size of zero.
    f.setPixelSize(std::max(1, int(std::lround(spec.size * 20))));
    f.setBold(spec.bold);
    // Outlines as designed: a width is the same on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QSizeF paperSize(QPageSize::PageSizeId paper, int orientation)
{
    // Letter, 8.5 by 11 inches, gives 12240 by 15840 twips; landscape swaps the two.
    const QSizeF in = QPageSize(paper).size(QPageSize::Inch) * kTwipsPerInch;
    return orientation == orLandscape ? in.transposed() : in;
}

Document::Document() = default;
Document::~Document() = default;

void Document::notify()
{
    // Text() and EndTable() do not notify, so a listener hears of a document when it is started,
    // ended or killed and when an overlay ends, not while content is being added.
    if (changed)
        changed();
}

// ---- page set-up -----------------------------------------------------------

void Document::setOrientation(int orientation)
{
    if (orientation != orPortrait && orientation != orLandscape)
        platform::raise(380);
    // Pages already made keep their shape, since newPage() copies the settings into each page; the
    // change shows from the next new page on.
    page_.orientation = orientation;
}

// Returns the first problem found as a message for the user, or an empty text when the settings
// can be used. setPageSettings() relies on that empty text.
QString settingsProblem(const PageSettings& s)
{
    if (s.orientation != orPortrait && s.orientation != orLandscape)
        return QStringLiteral("The orientation must be portrait or landscape.");
    if (s.marginLeft < 0 || s.marginTop < 0 || s.marginRight < 0 || s.marginBottom < 0)
        return QStringLiteral("The margins cannot be negative.");
    const QSizeF size = paperSize(s.paper, s.orientation);
    // Equality is refused too, so that some printable area remains: on 12240 twips of width,
    // margins of 6120 and 6120 fail.
    if (s.marginLeft + s.marginRight >= size.width() || s.marginTop + s.marginBottom >= size.height())
        return QStringLiteral("The margins leave no room on the paper.");
    return {};
}

void Document::setPageSettings(const PageSettings& s)
{
    // The whole set is checked before any of it is stored, so a refused set leaves the former
    // settings in force.
    if (!settingsProblem(s).isEmpty())
        platform::raise(380);
    page_ = s;
}

double Document::PageWidth() const
{
    // Measures the paper now set, which may differ from the paper of pages made earlier.
    return paperSize(page_.paper, page_.orientation).width();
}

double Document::PageHeight() const
{
    return paperSize(page_.paper, page_.orientation).height();
}

// ---- font and text ---------------------------------------------------------

void Document::setFontSize(double points)
{
    // Written as a negation so that a NaN is refused along with zero and negative sizes.
    if (!(points > 0))
        platform::raise(380);
    font_.size = points;
}

void Document::setTextAlign(int align)
{
    if (align < taLeft || align > taRight)
        platform::raise(380);
    align_ = align;
}

double Document::TextWidth(const QString& text) const
{
    return textWidth(metricsFor(font_), text);
}

double Document::TextHeight(const QString& text) const
{
    const QFontMetricsF& m = metricsFor(font_);
    // The first line counts with the font's height and each line break adds one line spacing, so a
    // text with two breaks measures height + 2 * lineSpacing. A break at the very end counts as
    // well.
    return m.height() + double(text.count(QLatin1Char('\n'))) * m.lineSpacing();
}

// ---- pages -----------------------------------------------------------------

Page& Document::newPage()
{
    // The page takes its own copy of size, orientation and paper, which lets one document mix
    // formats. The position then moves to the top left margin corner.
    Page p;
    p.size = paperSize(page_.paper, page_.orientation);
    p.orientation = page_.orientation;
    p.paper = page_.paper;
    pages_.push_back(std::move(p));
    x_ = page_.marginLeft;
    y_ = page_.marginTop;
    return pages_.back();
}

Page& Document::currentPage()
{
    // The first page is made when something first needs it, so page settings changed after
    // StartDoc still reach it. Making it resets x_ and y_, so callers must call this before they
    // read the position.
    return pages_.empty() ? newPage() : pages_.back();
}

void Document::drop(bool open)
{
    // Also discards a table still being built and closes an overlay. Page settings, font and
    // alignment are kept for the next document.
    pages_.clear();
    tables_.clear();
    building_.reset();
    overlay_ = 0;
    open_ = open;
    ended_ = false;
    x_ = page_.marginLeft;
    y_ = page_.marginTop;
    notify();
}

void Document::StartDoc()
{
    drop(true);
}

void Document::EndDoc()
{
    // A second call, or one without StartDoc, does nothing and sends no notice.
    if (!open_)
        return;
    // A table left unfinished is laid out now, while its rows can still add pages.
    if (building_)
        EndTable();
    currentPage();  // a finished document has a page, even a blank one
    open_ = false;
    ended_ = true;
    notify();
}

void Document::KillDoc()
{
    // Leaves the document neither open nor ended, so Text() and StartOverlay() raise error 5 until
    // it is started again.
    drop(false);
}

int Document::PageCount() const
{
    return int(pages_.size());
}

const Page& Document::page(int number) const
{
    if (number < 1 || number > PageCount())
        platform::raise(380);
    return pages_[size_t(number - 1)];
}

void Document::Text(const QString& text)
{
    // An overlay writes to its chosen page; otherwise the text goes to the last page of an open
    // document. With neither there is nowhere to write, which is error 5.
    Page* target = nullptr;
    if (overlay_ > 0)
        target = &pages_[size_t(overlay_ - 1)];
    else if (open_)
        target = &currentPage();
    else
        platform::raise(5);
    const double w = TextWidth(text);
    const double limit = PrintableRight();
    // Alignment works between the current x_ and the right edge, not across the whole page. With
    // x_ 1440, the edge at 10800 and a text 2000 wide, left is 5120 when centred and 8800 when
    // right-aligned.
    double left = x_;
    if (align_ == taCenter)
        left = x_ + (limit - x_ - w) / 2;
    else if (align_ == taRight)
        left = limit - w;
    PageText t;
    t.box = QRectF(left, y_, w, TextHeight(text));
    t.text = text;
    t.font = font_;
    t.align = align_;
    t.overlay = overlay_ > 0;
    target->texts.push_back(std::move(t));
    // The next text continues where this one ends; y_ is left as it was.
    x_ = left + w;
}

void Document::StartOverlay(int page)
{
    // Overlays need the final pages, so they are refused before EndDoc. The position is not reset
    // here: overlay text starts from wherever x_ and y_ stand.
    if (!ended_)
        platform::raise(5);
    if (page < 1 || page > PageCount())
        platform::raise(380);
    overlay_ = page;
}

void Document::EndOverlay()
{
    if (overlay_ == 0)
        return;
    overlay_ = 0;
    notify();
}

// ---- painting --------------------------------------------------------------

namespace {

// Horizontal room kept inside a cell on each side, and above and below its text.
double cellPadding(double width)
{
    // Five percent of the width, at most 60 twips: a column of 1000 keeps 50 on each side, one of
    // 1200 or more keeps 60. Row measuring and painting both use it, so text wraps within the same
    // room in each.
    return std::min(60.0, width * 0.05);
}
double rowPadding(double lineHeight)
{
    return lineHeight * 0.05;
}

Qt::Alignment horizontal(int align)
{
    return align == taRight ? Qt::AlignRight : align == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

template <class F>
void forEachCell(const PageTable& part, const Table& t, F&& f)
{
    // Visits the header row and then the part's own rows, left to right and top to bottom. Rows
    // count from 0 (the header) and columns from 1, while the column vectors count from 0. Each
    // cell's text is a pointer into the table and lasts no longer than the table does.
    double y = part.top;
    auto row = [&](int r) {
        double x = t.left;
        const double h = t.rowHeight[size_t(r)];
        for (int c = 1; c <= t.cols; ++c) {
            const double w = t.colWidth[size_t(c - 1)];
            PageCell cell;
            cell.table = part.table;
            cell.row = r;
            cell.col = c;
            cell.box = QRectF(x, y, w, h);
            cell.text = &t.cell(r, c);
            cell.align = t.colAlign[size_t(c - 1)];
            cell.wrap = t.colWrap[size_t(c - 1)] != 0;
            cell.bold = t.rowBold[size_t(r)] != 0;
            cell.back = t.rowBack[size_t(r)];
            f(cell);
            x += w;
        }
        y += h;
    };
    row(0);
    for (int r = part.firstRow; r < part.firstRow + part.rowCount; ++r)
        row(r);
}

// The rules of a table's rows on a page: a box round each cell.
void drawRules(QPainter& p, const PageTable& part, const Table& t)
{
    double right = t.left;
    for (double w : t.colWidth)
        right += w;
    QList<QLineF> lines;
    // One line at the top, one under the header and one under each row, plus one more vertical
    // than there are columns: 4 columns and 10 rows make 12 + 5 = 17.
    lines.reserve(t.cols + part.rowCount + 3);
    double y = part.top;
    lines << QLineF(t.left, y, right, y);
    y += t.rowHeight[0];
    lines << QLineF(t.left, y, right, y);
    for (int r = part.firstRow; r < part.firstRow + part.rowCount; ++r) {
        y += t.rowHeight[size_t(r)];
        lines << QLineF(t.left, y, right, y);
    }
    double x = t.left;
    // The verticals come last because y has by now reached the bottom of the part.
    lines << QLineF(x, part.top, x, y);
    for (double w : t.colWidth) {
        x += w;
        lines << QLineF(x, part.top, x, y);
    }
    p.drawLines(lines);
}

void paintCells(QPainter& p, const PageTable& part, const Table& t)
{
    FontSpec spec = t.font;
    spec.bold = false;
    const QFont plain = printFont(spec);
    const QFontMetricsF mPlain = metricsFor(spec);
    spec.bold = true;
    const QFont bold = printFont(spec);
    const QFontMetricsF mBold = metricsFor(spec);
    // Starting at -1 makes the first cell with text set its font; after that the font changes only
    // when boldness does.
    int shown = -1;  // the painter's font: 0 plain, 1 bold
    forEachCell(part, t, [&](const PageCell& c) {
        // A negative colour means no fill. The fill comes before the test for empty text so that
        // empty cells are coloured too.
        if (c.back >= 0)
            p.fillRect(c.box, forms::vbColor(c.back));
        const QString& text = *c.text;
        if (text.isEmpty())
            return;
        if (shown != int(c.bold)) {
            p.setFont(c.bold ? bold : plain);
            shown = int(c.bold);
        }
        const QFontMetricsF& m = c.bold ? mBold : mPlain;
        const double pad = cellPadding(c.box.width());
        const double room = c.box.width() - 2 * pad;
        const double w = textWidth(m, text);
        if (c.wrap && (w > room || text.contains(QLatin1Char('\n')))) {
            const double vpad = rowPadding(m.height());
            // The clip keeps wrapped text inside a row whose height was set too small for it. The
            // font was set before save(), so restore() leaves it in place and shown stays true.
            p.save();
            p.setClipRect(c.box);
            p.drawText(c.box.adjusted(pad, vpad, -pad, -vpad),
                       int(horizontal(c.align) | Qt::AlignVCenter | Qt::TextWordWrap), text);
            p.restore();
            return;
        }
        QString cut;
        const QString* drawn = &text;
        double tw = w;
        // The shortened text is measured again, because right and centre alignment below must use
        // the width really drawn.
        if (w > room) {
            cut = m.elidedText(text, Qt::ElideRight, std::max(0.0, room));
            tw = textWidth(m, cut);
            drawn = &cut;
        }
        double x = c.box.left() + pad;
        if (c.align == taRight)
            x = c.box.right() - pad - tw;
        else if (c.align == taCenter)
            x = c.box.left() + (c.box.width() - tw) / 2;
        // Drawing at a point takes the baseline, not the top. In a row of 264 with a font height
        // of 240 and an ascent of 190, it lies 12 + 190 = 202 below the row's top.
        const double baseline = c.box.top() + (c.box.height() - m.height()) / 2 + m.ascent();
        p.drawText(QPointF(x, baseline), *drawn);
    });
}

}  // namespace

std::vector<PageCell> Document::cells(int number) const
{
    std::vector<PageCell> out;
    for (const PageTable& part : page(number).tables)
        forEachCell(part, *tables_[size_t(part.table)], [&](const PageCell& c) { out.push_back(c); });
    return out;
}

void Document::paint(QPainter& p, int number, double dpi) const
{
    const Page& pg = page(number);
    p.save();
    // From here one unit is one twip on every device; at 1200 dpi a twip is 1200 / 1440, about
    // 0.83 dots.
    p.scale(dpi / kTwipsPerInch, dpi / kTwipsPerInch);
    for (const PageTable& part : pg.tables) {
        const Table& t = *tables_[size_t(part.table)];
        p.setPen(Qt::black);
        paintCells(p, part, t);
        // The rules are drawn after the cells so that background fills cannot cover them. The pen
        // is 10 twips, half a point.
        p.setPen(QPen(Qt::black, 10));
        drawRules(p, part, t);
    }
    p.setPen(Qt::black);
    for (const PageText& t : pg.texts) {
        p.setFont(printFont(t.font));
        // The box already starts at the aligned left edge worked out by Text(), so the drawing is
        // left-aligned whatever t.align says.
        p.drawText(QRectF(t.box.left(), t.box.top(), t.box.width() + 1, t.box.height()),
                   int(Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip), t.text);
    }
    p.restore();
}

bool Document::paintPages(QPagedPaintDevice& device, int from, int to) const
{
    // Zero, a negative number or one past the end means up to the last page. An empty document
    // then has from 1 and to 0 and returns false.
    if (to <= 0 || to > PageCount())
        to = PageCount();
    from = std::max(from, 1);
    if (from > to)
        return false;
    auto layoutOf = [](const Page& pg) {
        return QPageLayout(QPageSize(pg.paper),
                           pg.orientation == orLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    // The first page's layout has to be set before the painter begins, since beginning starts that
    // page.
    device.setPageLayout(layoutOf(page(from)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int n = from; n <= to; ++n) {
        if (n > from) {
            const QPageLayout next = layoutOf(page(n));
            // A new layout applies from the next newPage(), so it is set just before that call.
            if (!next.isEquivalentTo(device.pageLayout()))
                device.setPageLayout(next);
            device.newPage();
        }
        paint(painter, n, device.logicalDpiX());
    }
    return painter.end();
}

bool Document::writePdf(const QString& path) const
{
    if (PageCount() == 0)
        return false;
    {
        // The inner block destroys the writer, and so closes the file, before the file is looked
        // for.
        QPdfWriter pdf(path);
        pdf.setResolution(1200);
        if (!paintPages(pdf))
            return false;
    }
    return QFile::exists(path);
}

// ---- tables ----------------------------------------------------------------

QString cellText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: return dao::dateText(v.toDateTime());
    case QMetaType::QDate: return dao::dateText(v.toDate().startOfDay());
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3; the upper case
    // turns 1e+20 into 1E+20.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15).toUpper();
    default: return v.toString();
    }
}

namespace {

// A width or height: a number of twips, or a measure text with its unit.
double measure(const QVariant& v)
{
    bool ok = false;
    double n = 0;
    if (v.typeId() != QMetaType::QString) {
        n = v.toDouble(&ok);
    } else {
        // "2.5 cm" gives about 1417 twips, "72pt" gives 1440, and a bare "300" stays 300. The
        // second trim allows blanks before the unit. The decimal sign is a point in every locale.
        QString s = v.toString().trimmed().toLower();
        double unit = 1;
        for (const auto& [suffix, twips] : {std::pair{"in", 1440.0}, {"mm", 1440 / 25.4}, {"cm", 1440 / 2.54},
                                            {"pt", 20.0}, {"tw", 1.0}}) {
            if (s.endsWith(QLatin1String(suffix))) {
                s.chop(2);
                unit = twips;
                break;
            }
        }
        n = s.trimmed().toDouble(&ok) * unit;
    }
    // An empty text or one that is no number fails the conversion and raises 380, as a negative
    // measure does.
    if (!ok || n < 0)
        platform::raise(380);
    return n;
}

}  // namespace

void Document::StartTable()
{
    // Tables cannot be nested, and one can be started only in an open document.
    if (!open_ || building_)
        platform::raise(5);
    building_ = std::make_shared<Table>();
    building_->font = font_;
}

void Document::AddTable(const QString& format, const QString& header, const QList<QVariantList>& body)
{
    // A table is filled once: a second call finds cols already set and raises error 5.
    if (!building_ || building_->cols > 0)
        platform::raise(5);
    Table& t = *building_;
    const QStringList formats = format.split(QLatin1Char('|'));
    const QStringList heads = header.split(QLatin1Char('|'));
    // The longest of the three lists decides. Two formats, three headings and two body columns
    // make three columns, the third one inch wide with empty body cells. Splitting an empty text
    // still yields one entry, so there is at least one column.
    t.cols = int(std::max({formats.size(), heads.size(), body.size()}));
    t.rows = 0;
    for (const QVariantList& column : body)
        t.rows = std::max(t.rows, int(column.size()));
    t.align = align_;
    t.font = font_;
    const size_t rows = size_t(t.rows) + 1, cols = size_t(t.cols);
    t.cells.assign(rows * cols, QString());
    for (size_t c = 0; c < cols; ++c) {
        if (c < size_t(heads.size()))
            t.cells[c] = heads[qsizetype(c)];
        if (c >= size_t(body.size()))
            continue;
        const QVariantList& column = body[qsizetype(c)];
        // The body is given column by column but stored row by row after the header: with 3
        // columns, the first value of the second column lands at 1 * 3 + 1 = 4.
        for (size_t r = 0; r < size_t(column.size()); ++r)
            t.cells[(r + 1) * cols + c] = cellText(column[qsizetype(r)]);
    }
    t.colWidth.assign(cols, kTwipsPerInch);
    for (size_t c = 0; c < cols && c < size_t(formats.size()); ++c) {
        if (!formats[qsizetype(c)].trimmed().isEmpty())
            t.colWidth[c] = measure(formats[qsizetype(c)]);
    }
    t.colAlign.assign(cols, taLeft);
    t.colWrap.assign(cols, 1);
    // A height of -1 stands for automatic and a background of -1 for none; layoutTable() and
    // paintCells() test for negative values.
    t.rowHeight.assign(rows, -1);
    t.rowBold.assign(rows, 0);
    t.rowBack.assign(rows, -1);
}

void Document::EndTable()
{
    if (!building_)
        platform::raise(5);
    tables_.push_back(std::move(building_));
    building_.reset();
    // The table is stored first because the layout, and each page's part, refer to it by index.
    // With building_ empty, its settings can no longer be read or changed.
    layoutTable(int(tables_.size()) - 1);
}

Table& Document::openTable() const
{
    if (!building_)
        platform::raise(5);
    return *building_;
}

double Document::autoRowHeight(const Table& t, int row) const
{
    FontSpec spec = t.font;
    spec.bold = t.rowBold[size_t(row)] != 0;
    const QFontMetricsF& m = metricsFor(spec);
    // Starts from one line, so a row of empty cells still has a height. Only wrapping cells that
    // overflow their width or hold a line break can raise it, as these are the ones painted over
    // several lines.
    double text = m.height();
    for (int c = 1; c <= t.cols; ++c) {
        const QString& s = t.cell(row, c);
        if (!t.colWrap[size_t(c - 1)] || s.isEmpty())
            continue;
        const double width = t.colWidth[size_t(c - 1)];
        const double room = width - 2 * cellPadding(width);
        if (textWidth(m, s) <= room && !s.contains(QLatin1Char('\n')))
            continue;
        const QRectF r = m.boundingRect(QRectF(0, 0, std::max(room, 1.0), 1e9), int(Qt::TextWordWrap), s);
        text = std::max(text, r.height());
    }
    return text + 2 * rowPadding(m.height());
}

QVariant Document::TableCell(TableSetting setting, int row, int col) const
{
    const Table& t = openTable();
    // Checked only by the settings that use a column, so a row setting ignores whatever col holds;
    // checkRow does the same for rows.
    auto checkCol = [&] {
        if (col < 1 || col > t.cols)
            platform::raise(381);
        return size_t(col - 1);
    };
    auto checkRow = [&] {
        if (row < 0 || row > t.rows)
            platform::raise(381);
        return size_t(row);
    };
    switch (setting) {
    case tcCols: return t.cols;
    case tcRows: return t.rows;
    case tcColWidth: return t.colWidth[checkCol()];
    case tcColAlign: return t.colAlign[checkCol()];
    case tcColWrap: return t.colWrap[checkCol()] != 0;
    case tcRowHeight: {
        const size_t r = checkRow();
        // An automatic height is worked out for the answer but not stored, so later changes of
        // column width or boldness still count.
        return t.rowHeight[r] >= 0 ? t.rowHeight[r] : autoRowHeight(t, row);
    }
    case tcFontBold: return t.rowBold[checkRow()] != 0;
    case tcBackColor: return qlonglong(t.rowBack[checkRow()]);
    }
    platform::raise(380);
}

void Document::setTableCell(TableSetting setting, int row, int col, const QVariant& value)
{
    Table& t = openTable();
    auto forCols = [&](auto set) {
        if (col == kAll) {
            for (size_t c = 0; c < size_t(t.cols); ++c)
                set(c);
        } else if (col >= 1 && col <= t.cols) {
            set(size_t(col - 1));
        } else {
            platform::raise(381);
        }
    };
    auto forRows = [&](auto set) {
        if (row == kAll) {
            // All rows includes the header, row 0.
            for (size_t r = 0; r <= size_t(t.rows); ++r)
                set(r);
        } else if (row >= 0 && row <= t.rows) {
            set(size_t(row));
        } else {
            platform::raise(381);
        }
    };
    switch (setting) {
    case tcCols:
    // The counts follow from AddTable and are read-only: error 383.
    case tcRows: platform::raise(383);
    case tcColWidth: {
        // The value is converted before the first column is touched, so a bad one changes nothing.
        const double w = measure(value);
        forCols([&](size_t c) { t.colWidth[c] = w; });
        return;
    }
    case tcColAlign: {
        const int a = value.toInt();
        if (a < taLeft || a > taRight)
            platform::raise(380);
        forCols([&](size_t c) { t.colAlign[c] = a; });
        return;
    }
    case tcColWrap: forCols([&](size_t c) { t.colWrap[c] = value.toBool() ? 1 : 0; }); return;
    case tcRowHeight: {
        const double h = measure(value);
        forRows([&](size_t r) { t.rowHeight[r] = h; });
        return;
    }
    case tcFontBold: forRows([&](size_t r) { t.rowBold[r] = value.toBool() ? 1 : 0; }); return;
    case tcBackColor: {
        const long colour = long(value.toLongLong());
        forRows([&](size_t r) { t.rowBack[r] = colour; });
        return;
    }
    }
    platform::raise(380);
}

// Places the rows from CurrentY down, page by page; the header row heads the
// rows on every page. A row taller than a page gets a page of its own.
void Document::layoutTable(int index)
{
    Table& t = *tables_[size_t(index)];
    double width = 0;
    for (double w : t.colWidth)
        width += w;
    const double left = PrintableLeft(), room = PrintableRight() - left;
    // A table wider than the room starts at the left margin instead of moving left of it. With
    // 9360 of room and 5000 of width, the offset is 2180 centred and 4360 to the right.
    t.left = t.align == taCenter ? left + std::max(0.0, (room - width) / 2)
        : t.align == taRight     ? left + std::max(0.0, room - width)
                                 : left;
    // Automatic heights are fixed here, once widths and boldness are final, so page breaks and
    // painting use the same numbers.
    for (int r = 0; r <= t.rows; ++r) {
        if (t.rowHeight[size_t(r)] < 0)
            t.rowHeight[size_t(r)] = autoRowHeight(t, r);
    }
    const double header = t.rowHeight[0];
    // Comes before y_ is read, because making the first page moves it to the top margin.
    currentPage();
    auto bottom = [&] { return pages_.back().size.height() - page_.marginBottom; };
    double y = y_;
    const double first = t.rows > 0 ? t.rowHeight[1] : 0;
    // Keeps the header with the first row: at y 14000 with both 264 high and the bottom at 14400,
    // they would end at 14528, so they move on. At the top margin a new page would gain nothing
    // and leave a blank one.
    if (y + header + first > bottom() && y > page_.marginTop) {
        newPage();
        y = y_;
    }
    PageTable part{index, y, 1, 0};
    y += header;
    for (int r = 1; r <= t.rows; ++r) {
        const double h = t.rowHeight[size_t(r)];
        // A part must hold a row before it may be closed, so a row taller than the page is placed
        // anyway and overruns the bottom. Without that test, pages with a bare header would
        // appear.
        if (y + h > bottom() && part.rowCount > 0) {
            // Stored before newPage(), after which pages_.back() is the next page.
            pages_.back().tables.push_back(part);
            newPage();
            y = y_;
            part = PageTable{index, y, r, 0};
            y += header;
        }
        y += h;
        ++part.rowCount;
    }
    // Stores the last part, which for a table without rows is the header alone.
    pages_.back().tables.push_back(part);
    x_ = page_.marginLeft;
    y_ = y;
}

}  // namespace platform::print
