// A grid bound to a data control over 50,000 products (three columns, ORDER BY
// Code14), shown and scrolled to the end, beside the raw SQLite statements that
// read the row count and the rows the grid shows at the top and at the end.
// Reports both times and the heap each leaves in use, and their ratios.
//
// Both sides run once unmeasured first (the file in the system's cache, Qt's fonts,
// style and glyphs loaded), then several times by turns; the fastest time of each
// is reported (the machine is shared), and the largest heap.

#include "platform/dao/dao.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace platform::dao;
using platform::forms::DataControl;
using platform::forms::FlexGrid;

constexpr int kRows = 50000;
constexpr int kShown = 27;  // the product list's height: heading and 27 rows

const char* kGridSql = "SELECT Code AS [PLU/EAN Code], Description1 AS [Description], "
                       "IIf(Modified <> 0, \"Yes\", \"\") AS [Mod] FROM tblPluRetail ORDER BY [Code14] ASC";
const char* kRawSql = "SELECT Code, Description1, CASE WHEN Modified <> 0 THEN 'Yes' ELSE '' END "
                      "FROM tblPluRetail ORDER BY Code14 LIMIT ? OFFSET ?";

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void makeDatabase(const QString& path)
{
    DatabasePtr db = DBEngine().Workspaces(0).CreateDatabase(path);
    db->Execute(QStringLiteral("CREATE TABLE tblPluRetail (Code TEXT(14), Code14 TEXT(14), Description1 TEXT(40), "
                               "Description2 TEXT(40), Price1 CURRENCY, DeptNum LONG, Modified YESNO)"),
                dbFailOnError);
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX Code14 ON tblPluRetail (Code14)"), dbFailOnError);
    sqlite3* h = db->handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO tblPluRetail VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
        // codes inserted out of order, so the order comes from the index
        const long long code = (i * 7919LL) % 100000 + 1;
        const QByteArray c = QByteArray::number(code), c14 = c.rightJustified(14, '0');
        const QByteArray d1 = "Product " + c, d2 = "Second line " + c;
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, d1.constData(), int(d1.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, d2.constData(), int(d2.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, 1.25 + i % 100);
        sqlite3_bind_int(st, 6, i % 30 + 1);
        sqlite3_bind_int(st, 7, i % 5 == 0 ? -1 : 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    db->Close();
    DBEngine().reset();
}

struct Result {
    double ms = 0;
    size_t heap = 0;
    double refreshMs = 0;
};

// Count, the first rows shown and the last rows shown, held as texts.
[[gnu::noinline]] Result rawRead(const QString& path)
{
    Result r;
    const size_t before = heapInUse();
    QElapsedTimer t;
    t.start();
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM tblPluRetail", -1, &st, nullptr);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    std::vector<QString> cells;
    sqlite3_prepare_v2(h, kRawSql, -1, &st, nullptr);
    for (int offset : {0, n - kShown}) {
        sqlite3_bind_int(st, 1, kShown);
        sqlite3_bind_int(st, 2, offset);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 3; ++c)
                cells.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.heap = heapInUse() - before;
    benchmark::DoNotOptimize(cells.data());
    sqlite3_close(h);
    return r;
}

[[gnu::noinline]] Result gridOpen(const QString& path)
{
    Result r;
    const size_t before = heapInUse();
    QElapsedTimer t;
    t.start();
    DataControl data;
    FlexGrid grid;
    grid.setCols(3);
    grid.setColWidth(0, 1395);
    grid.setColWidth(1, 1995);
    grid.setColWidth(2, 555);
    data.setDatabaseName(path);
    data.setRecordSource(QString::fromLatin1(kGridSql));
    grid.setDataSource(&data);
    grid.resize(300, grid.RowHeight(0) / 15 + 27 * grid.verticalHeader()->defaultSectionSize() + 4);
    const qint64 refreshStart = t.nsecsElapsed();
    data.Refresh();
    r.refreshMs = double(t.nsecsElapsed() - refreshStart) / 1e6;
    grid.show();
    grid.repaint();
    grid.setTopRow(grid.Rows() - 1);
    grid.repaint();
    QApplication::processEvents();
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.heap = heapInUse() - before;
    if (grid.Rows() != kRows + 1 || grid.TextMatrix(grid.Rows() - 1, 0).isEmpty())
        std::fprintf(stderr, "grid_open: the grid shows %d rows\n", grid.Rows());
    grid.setDataSource(nullptr);
    DBEngine().reset();
    return r;
}

constexpr int kRuns = 5;

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.mdb"));
    DBEngine().SystemDB(QString());
    DBEngine().DefaultUser(QStringLiteral("Admin"));
    DBEngine().DefaultPassword(QString());
    makeDatabase(path);
    rawRead(path);  // warm: the file in the system's cache, Qt's fonts and style loaded
    gridOpen(path);
    Result raw{1e300, 0, 0}, bound{1e300, 0, 1e300};
    for (int i = 0; i < kRuns; ++i) {
        const Result a = rawRead(path), b = gridOpen(path);
        raw.ms = std::min(raw.ms, a.ms);
        raw.heap = std::max(raw.heap, a.heap);
        bound.ms = std::min(bound.ms, b.ms);
        bound.heap = std::max(bound.heap, b.heap);
        bound.refreshMs = std::min(bound.refreshMs, b.refreshMs);
    }
    std::printf("grid_open: %d products, %d rows shown at the top and at the end (fastest of %d warm runs)\n", kRows,
                kShown, kRuns);
    std::printf("  raw statements  %8.2f ms  heap %8zu KB\n", raw.ms, raw.heap / 1024);
    std::printf("  bound grid      %8.2f ms  heap %8zu KB\n", bound.ms, bound.heap / 1024);
    std::printf("  of which the data control's Refresh (record set open and grid reload) %.2f ms\n", bound.refreshMs);
    std::printf("  ratio           %8.2f x   memory %6.2f x   (targets: 3x time, 2x memory)\n", bound.ms / raw.ms,
                double(bound.heap) / double(std::max<size_t>(raw.heap, 1)));
    return 0;
}
