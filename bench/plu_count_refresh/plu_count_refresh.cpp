// UpdatePLUCountDisplay on a site database of 50,000 products (a tenth of them
// deleted, a third modified) and 500 departments, beside the three COUNT
// queries it stands for run on raw SQLite statements. Reports both and their ratio.

#include "app/count_display.h"
#include "database/database_access.h"
#include "platform/dao/dao.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

using namespace platform::dao;

// With every tenth product deleted and every third modified, the fill gives 45000 live products,
// 15000 of them modified (16666 multiples of 3 less 1666 multiples of 30).
constexpr int kProducts = 50000;
constexpr int kDepartments = 500;

QString g_path;
double g_shell = 0, g_raw = 0;

void fill()
{
    Workspace& ws = DBEngine().Workspaces(0);
    DatabasePtr db = ws.OpenDatabase(g_path, false, false, QString());
    // One transaction around all 50,500 inserts, so that they don't each commit on their own.
    ws.BeginTrans();
    for (int i = 1; i <= kProducts; ++i)
        db->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, [Delete], Modified) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    Parameters{QString::number(i), QString::number(i).rightJustified(14, QLatin1Char('0')),
                               QStringLiteral("ITEM %1").arg(i), i % 10 == 0, i % 3 == 0});
    for (int d = 1; d <= kDepartments; ++d)
        db->Execute(QStringLiteral("INSERT INTO tblDepartments (DeptNum) VALUES (?)"), Parameters{d});
    ws.CommitTrans();
    db->Close();
}

void BM_UpdatePLUCountDisplay(benchmark::State& state)
{
    for (auto _ : state)
        UpdatePLUCountDisplay();
}

// Modified is tested with <> 0, so a true value counts whether it is stored as 1 or -1. Both the
// check of the fill and the floor run these same statements.
const char* const kRawSql[] = {"SELECT COUNT(*) FROM tblPluRetail WHERE \"Delete\" = 0",
                               "SELECT COUNT(*) FROM tblPluRetail WHERE \"Delete\" = 0 AND Modified <> 0",
                               "SELECT COUNT(*) FROM tblDepartments"};

// The three counts once, so a fill that went wrong shows.
void reportCounts()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::printf("counts:");
    for (const char* s : kRawSql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, s, -1, &st, nullptr);
        // COUNT(*) without grouping gives exactly one row, even on an empty table, so a single
        // step is enough.
        sqlite3_step(st);
        std::printf(" %d", sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
    }
    std::printf(" (products, modified, departments)\n");
    sqlite3_close(db);
}

void BM_RawCounts(benchmark::State& state)
{
    // Opened once outside the loop: the floor's time holds preparing, stepping and finalizing the
    // three statements, but not opening the file.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto& sql = kRawSql;
    for (auto _ : state) {
        for (const char* s : sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, s, -1, &st, nullptr);
            sqlite3_step(st);
            benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("Veltralink.mdb"));
    if (!QFile::copy(QDir(QStringLiteral(ORV_SHIPPED_DIR)).filePath(QStringLiteral("Veltralink.mdb")), g_path)) {
        std::fprintf(stderr, "plu_count_refresh: no blank database in %s\n", ORV_SHIPPED_DIR);
        return 0;
    }
    // The copy inherits the source's permissions; it has to be writable for fill().
    QFile::setPermissions(g_path, QFile::ReadOwner | QFile::WriteOwner);
    // The order matters: fill() closes its connection, the counts are printed from the finished
    // file, and only then is the database opened for UpdatePLUCountDisplay.
    fill();
    reportCounts();
    currentDatabasePath = g_path;
    mainWorkspace = &DBEngine().Workspaces(0);
    OpenVeltraDbase(false);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("UpdatePLUCountDisplay", BM_UpdatePLUCountDisplay)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThreeRawCountQueries", BM_RawCounts)->Unit(benchmark::kMillisecond);

    // The ratio from plain timings, so it is reported whatever reporter runs.
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& r : runs) {
                // Time per iteration in the unit of the registration. Both benchmarks use
                // milliseconds, so the two values can be divided directly.
                const double ms = r.GetAdjustedRealTime();
                // Has to match the registered name exactly; any other name is taken as the raw
                // counts. An Arg or Iterations on the registration would add a suffix and break
                // the match, and a third benchmark would overwrite g_raw.
                if (r.benchmark_name() == "UpdatePLUCountDisplay")
                    g_shell = ms;
                else
                    g_raw = ms;
            }
            // The base class still prints its usual table.
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // g_raw stays 0 when a filter leaves the raw benchmark out; then no ratio is printed.
    if (g_raw > 0)
        std::printf("UpdatePLUCountDisplay / raw counts: %.2f (target: within 1.5)\n", g_shell / g_raw);
    // The database is closed while its temporary folder still exists; the folder goes when main
    // returns.
    CloseVeltraDbase();
    benchmark::Shutdown();
    return 0;
}
