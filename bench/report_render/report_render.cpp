// The "Products - 7 Prices" report over 50,000 products: RenderRecordset on the
// report window's record set until the print preview shows every page, beside
// its floor: bare SQLite reading the same SELECT, the same "0.00" formatting,
// each cell measured once and drawn into QPicture pages of the same size.
//
// Each side runs in a process of its own (so each has its own peak resident
// memory), by turns, several times; the fastest time of each is reported with
// the largest peak, and where the program's time goes.

#include "platform/dao/dao.h"
#include "platform/forms/events.h"
#include "platform/print/metrics.h"
#include "platform/print/preview.h"
#include "platform/vb_runtime.h"
#include "reports/report_render.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace platform::dao;
using namespace platform::print;

constexpr int kProducts = 50000;
constexpr int kRuns = 3;

// Must list the same ten columns in the same order as kRawSql and sort by the same column, or the
// two sides no longer do the same work. Only the aliases differ, and floorSide writes those as its
// header row.
const char* kReportSql = "SELECT Code ,Description1 AS Description, DeptNum AS Dept, Price1, Price2, Price3, Price4, "
                         "Price5, Price6, Price7 FROM tblPluRetail order by Code14 asc";
const char* kRawSql = "SELECT Code, Description1, DeptNum, Price1, Price2, Price3, Price4, Price5, Price6, Price7 "
                      "FROM tblPluRetail ORDER BY Code14";

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The peak covers the whole life of the process and doesn't go down again, so it has to be read
// before any extra work that shouldn't count. Linux gives ru_maxrss in kilobytes.
long peakRssKb()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void fill(const QString& path)
{
    DatabasePtr db = DBEngine().Workspaces(0).OpenDatabase(path);
    // The handle belongs to the open database. It is only borrowed here, and closing db at the end
    // is what releases it.
    sqlite3* h = db->handle();
    // A single transaction for the 50,000 inserts, which would otherwise be committed one at a
    // time.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO tblPluRetail (Code, Code14, Description1, DeptNum, Price1, Price2, Price3, "
                       "Price4, Price5, Price6, Price7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < kProducts; ++i) {
        // PLU numbers and EAN codes, out of order
        const long long code = i % 4 == 0 ? 5012345000000LL + i * 7LL : (i * 7919LL) % 900000 + 1;
        // Code14 is the code padded with zeros to 14 digits, so sorting it as text gives numeric
        // order. i = 1 gives 7920 and "00000000007920"; i = 4 gives 5012345000028 and
        // "05012345000028". The codes don't repeat: 7919 shares no factor with 900000, and i stays
        // below 900000.
        const QByteArray c = QByteArray::number(code), c14 = c.rightJustified(14, '0');
        const QByteArray d = "Product " + c + (i % 3 == 0 ? " large size" : "");
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i % 30 + 1);
        // Prices run from 0.00 to at most 2499.99. For i = 1 and p = 2 the sum is 13 + 202 = 215,
        // which is stored as 2.15 in parameter 7.
        for (int p = 0; p < 7; ++p)
            sqlite3_bind_double(st, 5 + p, double((i * 13 + p * 101) % 250000) / 100.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    db->Close();
}

// ---- the floor --------------------------------------------------------------

int floorSide(const QString& path)
{
    // Reads everything into one flat list, measures the list, then draws it. The timer runs on
    // throughout, and each phase's time is the elapsed time less the phases before it.
    QElapsedTimer t;
    t.start();
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, kRawSql, -1, &st, nullptr);
    constexpr int cols = 10;
    // Row by row, ten cells to a row, with the header as row 0: column c of row r is at r * cols +
    // c. The measuring and drawing below both rely on this layout.
    std::vector<QString> cells;
    cells.reserve(size_t(kProducts + 1) * cols);
    for (const char* name : {"Code", "Description", "Dept", "Price1", "Price2", "Price3", "Price4", "Price5", "Price6",
                             "Price7"})
        cells.push_back(QString::fromLatin1(name));
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            // The first two columns are text, the third is the whole department number, and the
            // remaining seven are prices formatted as "0.00".
            if (c < 2)
                cells.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            else if (c == 2)
                cells.push_back(QString::number(sqlite3_column_int(st, c)));
            else
                cells.push_back(platform::vb::Format(sqlite3_column_double(st, c), QStringLiteral("0.00")));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    const double readMs = ms(t);

    const FontSpec body{QStringLiteral("Arial"), 10, false}, bold{QStringLiteral("Arial"), 10, true};
    const QFontMetricsF m = metricsFor(body), mb = metricsFor(bold);
    std::vector<float> widths(cells.size());
    std::vector<double> colWidth(cols, 0);
    // The first ten cells are the header and are measured in bold, as they will be drawn. Each
    // column becomes 1.4 times as wide as its widest cell, header included.
    for (size_t i = 0; i < cells.size(); ++i) {
        widths[i] = float((i < cols ? mb : m).horizontalAdvance(cells[i]));
        colWidth[i % cols] = std::max(colWidth[i % cols], double(widths[i]) * 1.4);
    }
    const double measureMs = ms(t) - readMs;

    // Landscape A4 with inch margins, rows 1.1 lines high, the header on every page.
    const QSizeF page = paperSize(QPageSize::A4, orLandscape);
    // Lengths are in twips, 1440 to the inch, so two margins take 2880 off the page height.
    const double rowH = m.height() * 1.1, usable = page.height() - 2 * 1440;
    // One row's height is taken off first for the repeated header, and the division rounds down so
    // that a partly fitting row goes to the next page.
    const int perPage = int((usable - rowH) / rowH);
    const int rows = int(cells.size() / cols) - 1;
    const QFont plainFont = printFont(body), boldFont = printFont(bold);
    std::vector<QPicture> pages;
    pages.reserve(size_t(rows / perPage + 1));
    // Data rows start at 1 because row 0 is the header. With 40 rows to a page, the pages would
    // start at rows 1, 41, 81 and so on.
    for (int first = 1; first <= rows; first += perPage) {
        pages.emplace_back();
        // The painter is destroyed at the end of each pass, which finishes the picture before the
        // next one is added to the vector.
        QPainter p(&pages.back());
        auto drawRow = [&](int r, double y) {
            double x = 1440;
            for (int c = 0; c < cols; ++c) {
                const size_t i = size_t(r) * cols + size_t(c);
                // Only the description is left-aligned, 60 in from its column's left edge. The
                // others end 60 short of the right edge, using the width already measured: with x
                // = 1440, a column of 1400 and a text of 900, left is 1440 + 1400 - 60 - 900 =
                // 1880.
                const double left = c == 1 ? x + 60 : x + colWidth[size_t(c)] - 60 - widths[i];
                // drawText takes the baseline, so the ascent is added to the top of the row.
                p.drawText(QPointF(left, y + m.ascent()), cells[i]);
                x += colWidth[size_t(c)];
            }
        };
        p.setFont(boldFont);
        drawRow(0, 1440);
        p.setFont(plainFont);
        // The bound is the smaller of the page's end and the end of the data, so the last page may
        // be short.
        for (int r = first; r < std::min(rows + 1, first + perPage); ++r)
            drawRow(r, 1440 + rowH * (r - first + 1));
    }
    const double drawMs = ms(t) - readMs - measureMs;
    // runSide reads this line by position: "result", the total time, the peak, then pairs of a
    // name and its value. programSide prints the same form.
    std::printf("result %.1f %ld read %.1f measure %.1f draw %.1f pages %zu\n", ms(t), peakRssKb(), readMs, measureMs,
                drawMs, pages.size());
    return 0;
}

// ---- the program ------------------------------------------------------------

int programSide(const QString& path)
{
    // This side runs in a new process, so the engine settings made in main have to be made again
    // before the database is opened.
    DBEngine().SystemDB(QString());
    DBEngine().DefaultUser(QStringLiteral("Admin"));
    DBEngine().DefaultPassword(QString());
    DatabasePtr db = DBEngine().Workspaces(0).OpenDatabase(path);
    PrintPreview preview(nullptr, QStringLiteral("vsPrnReport"));
    preview.resize(1200, 900);
    // The window is shown and its events handled before the timer starts, so that opening it isn't
    // counted.
    preview.show();
    platform::forms::doEvents();
    const reports::ReportTexts texts{QStringLiteral("Products from "), QStringLiteral("Product"),
                                     QStringLiteral(" - sorted by Code."), path};

    QElapsedTimer t;
    t.start();
    preview.setOrientation(orLandscape);
    RecordsetPtr rs = db->OpenRecordset(QString::fromLatin1(kReportSql), dbOpenDynaset);
    reports::RenderRecordset(preview, *rs, 0, texts);
    const double renderMs = ms(t);
    // RenderRecordset can return while the preview still has a refresh pending. The total runs
    // until that is done, and the difference is reported as the preview's share.
    platform::forms::waitUntil([&] { return !preview.refreshPending(); }, -1);
    const double totalMs = ms(t);
    // Taken before the second read below, which holds the whole record set in memory again and
    // could raise the peak.
    const long peak = peakRssKb();
    if (preview.previewPageCount() != preview.PageCount())
        std::fprintf(stderr, "report_render: the preview shows %d of %d pages\n", preview.previewPageCount(),
                     preview.PageCount());

    // Where the render's time goes: the same reading and measuring again, alone.
    t.restart();
    RecordsetPtr again = db->OpenRecordset(QString::fromLatin1(kReportSql), dbOpenDynaset);
    // In DAO, a dynaset's RecordCount covers only the records visited so far. Going to the last
    // record makes it complete, and going back lets GetRows start at the first.
    again->MoveLast();
    again->MoveFirst();
    QList<QVariantList> body = again->GetRows(again->RecordCount());
    const double readMs = ms(t);
    t.restart();
    // Using the sum in the exit code keeps the measuring loop from being dropped as having no
    // effect.
    double sum = 0;
    for (const QVariantList& column : body)
        for (const QVariant& v : column)
            sum += preview.TextWidth(cellText(v));
    const double measureMs = ms(t);
    std::printf("result %.1f %ld render %.1f preview %.1f read %.1f measure %.1f pages %d\n", totalMs, peak, renderMs,
                totalMs - renderMs, readMs, measureMs, preview.PageCount());
    return sum > 0 ? 0 : 1;
}

// The starting time is larger than any real run, so the first result replaces it. A run that gave
// no result keeps 1e300 and so can't become the fastest.
struct Run {
    double ms = 1e300;
    long peak = 0;
    QStringList line;
};

// Starts this same executable again with "--side", which main handles before anything else, and
// waits for it without a time limit.
Run runSide(const QString& side, const QString& path)
{
    QProcess p;
    // The child's errors go straight to this process's error output, leaving its standard output
    // for the result line.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--side"), side, path});
    p.waitForFinished(-1);
    // Any other output is skipped; the first line starting with "result " is used.
    for (const QString& line : QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("result ")))
            continue;
        Run r;
        r.line = line.split(QLatin1Char(' '));
        r.ms = r.line.value(1).toDouble();
        r.peak = r.line.value(2).toLong();
        return r;
    }
    std::fprintf(stderr, "report_render: the %s side gave no result\n", qPrintable(side));
    return {};
}

// Returns the word after the name: for "read" in "... read 120.5 measure ..." it gives "120.5".
// The value stays text and is printed as it is, with "?" when the name is absent.
QString field(const Run& r, const char* name)
{
    const qsizetype i = r.line.indexOf(QString::fromLatin1(name));
    return i >= 0 ? r.line.value(i + 1) : QStringLiteral("?");
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is created, which is when Qt chooses its platform. The
    // child processes inherit it, and a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child processes stop here and must not build another database. Any side other than "floor"
    // runs the program's side.
    if (args.size() == 4 && args[1] == QLatin1String("--side"))
        return args[2] == QLatin1String("floor") ? floorSide(args[3]) : programSide(args[3]);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veltralink.mdb"));
    if (!QFile::copy(QDir(QStringLiteral(ORV_SHIPPED_DIR)).filePath(QStringLiteral("Veltralink.mdb")), path)) {
        // Without the blank database there is nothing to measure, so the bench says so and ends
        // with 0.
        std::fprintf(stderr, "report_render: no blank database in %s\n", ORV_SHIPPED_DIR);
        return 0;
    }
    // QFile::copy carries over the source's permissions, which may be read-only, and fill has to
    // write.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    DBEngine().SystemDB(QString());
    DBEngine().DefaultUser(QStringLiteral("Admin"));
    DBEngine().DefaultPassword(QString());
    fill(path);
    // The engine is reset so that this process is done with the file before the children open it.
    DBEngine().reset();

    Run floor, program;
    for (int i = 0; i < kRuns; ++i) {
        const Run f = runSide(QStringLiteral("floor"), path), p = runSide(QStringLiteral("program"), path);
        if (f.ms < floor.ms)
            floor = f;
        if (p.ms < program.ms)
            program = p;
        // The peak is the largest of all the runs and may come from another run than the fastest
        // time.
        floor.peak = std::max(floor.peak, f.peak);
        program.peak = std::max(program.peak, p.peak);
    }
    std::printf("report_render: \"Products - 7 Prices\", %d products, %s pages (fastest of %d runs each)\n", kProducts,
                qPrintable(field(program, "pages")), kRuns);
    std::printf("  floor (sqlite3, format, measure once, QPicture pages) %9.1f ms  peak %7ld KB\n", floor.ms,
                floor.peak);
    std::printf("    read and format %s ms, measure %s ms, draw %s ms\n", qPrintable(field(floor, "read")),
                qPrintable(field(floor, "measure")), qPrintable(field(floor, "draw")));
    std::printf("  RenderRecordset until the preview is shown          %9.1f ms  peak %7ld KB\n", program.ms,
                program.peak);
    std::printf("    RenderRecordset %s ms (of it, alone: the record set read %s ms, measuring %s ms),\n"
                "    the preview drawing every page %s ms\n",
                qPrintable(field(program, "render")), qPrintable(field(program, "read")),
                qPrintable(field(program, "measure")), qPrintable(field(program, "preview")));
    // The floor's peak is 0 if none of its runs gave a result, so it is raised to at least 1
    // before dividing.
    std::printf("  ratio %.2f x  memory %.2f x  (target: 2x the floor's time)\n", program.ms / floor.ms,
                double(program.peak) / double(std::max(floor.peak, 1L)));
    return 0;
}
