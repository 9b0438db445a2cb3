// Renumbering and removing registers on a site database of 200 registers with
// about 400,000 per-register rows in the 17 per-register tables:
// ChangeRegisterNumber and ZotRegisterFromDatabase on 20 registers, beside the
// same statements run by raw sqlite3 on a copy of the file. Reports both times
// and their ratio (the target is at most 1.5).

#include "app/program_services.h"
#include "common/reg_records.h"
#include "database/database_access.h"
#include "database/register_numbers.h"
#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace platform::dao;

constexpr int kRegisters = 200;
constexpr int kRowsPerTable = 118;  // per register: 200 x 17 x 118 = 401,200 rows
constexpr int kWorked = 20;         // registers renumbered, then removed

// Pads to six digits, so 7 becomes "000007". buildSite stores the rows under these numbers, and
// both benchmarks pass them as the old numbers.
QString regno(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString address(int i)
{
    return QStringLiteral("10.0.%1.%2").arg(i / 200).arg(1 + i % 200);
}

// Ends the whole process on an error, so callers need no result check. SQLite allocates the
// message, hence the sqlite3_free.
void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        sqlite3_free(err);
        std::exit(1);
    }
}

// Runs one statement per (table, parameters) on a prepared statement.
void run(sqlite3* db, const QString& sql, const QStringList& params)
{
    // The statement is prepared and finalized on every call, so the raw times include SQLite's
    // parsing for each table and register.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray p = params[i].toUtf8();
        // SQLite numbers parameters from 1, the list from 0. SQLITE_TRANSIENT makes SQLite copy
        // the text, which is needed because p is gone before the statement is stepped.
        sqlite3_bind_text(st, i + 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    }
    // An UPDATE or DELETE does all its work in the first step. A SELECT is stepped until its rows
    // run out, and the rows are dropped.
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
}

// Set in main before the benchmarks run. Each benchmark works on its own copy, so the renumbering
// and removal in one don't change what the other starts from.
QString siteFile;
// Milliseconds from the latest iteration of each benchmark, kept here so that main can print the
// ratios after both have finished.
double layerRenumber = 0, layerZot = 0, rawRenumber = 0, rawZot = 0;

// The 17 tables through the data-access layer (so its metadata knows them),
// their rows through raw SQLite for speed.
void buildSite(const QString& path)
{
    Workspace& ws = DBEngine().Workspaces(0);
    DatabasePtr db = ws.CreateDatabase(path);
    for (const QString& t : registerTables()) {
        db->Execute(QStringLiteral("CREATE TABLE [%1] (RegisterNumber TEXT(15), RegType SHORT, Data TEXT(20))").arg(t));
        db->Execute(QStringLiteral("CREATE INDEX RegisterNumber ON [%1] (RegisterNumber)").arg(t));
    }
    // The layer lets go of the file before raw SQLite opens it for the bulk insert.
    db->Close();
    DBEngine().reset();
    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    // One transaction around all the inserts; without it SQLite would commit every row by itself,
    // which is far slower.
    exec(raw, QStringLiteral("BEGIN"));
    for (const QString& t : registerTables()) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, QStringLiteral("INSERT INTO \"%1\" VALUES (?, 1170, ?)").arg(t).toUtf8().constData(),
                           -1, &st, nullptr);
        // RegisterParameters gets a single row per register, the other tables kRowsPerTable each.
        const int rows = t == QLatin1String("RegisterParameters") ? 1 : kRowsPerTable;
        for (int r = 1; r <= kRegisters; ++r) {
            const QByteArray n = regno(r).toUtf8();
            for (int k = 0; k < rows; ++k) {
                const QByteArray data = QByteArray::number(k);
                sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, data.constData(), int(data.size()), SQLITE_TRANSIENT);
                sqlite3_step(st);
                // A statement must be reset before it can be bound and stepped again.
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
    }
    exec(raw, QStringLiteral("COMMIT"));
    sqlite3_close(raw);
}

void BM_DataAccessLayer(benchmark::State& state)
{
    // The copy and the opening of the database happen before the timer starts, so the two reported
    // times cover only the register work.
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.mdb"));
        QFile::copy(siteFile, path);
        Workspace& ws = DBEngine().Workspaces(0);
        // The two functions timed below take no database argument, so the open database and its
        // workspace are put in these globals first.
        TheDatabase = ws.OpenDatabase(path, false, false, QString());
        mainWorkspace = &ws;
        QDir::setCurrent(dir.path());
        QElapsedTimer t;
        t.start();
        // Register i goes from regno(i) to address(i), for instance from "000001" to 10.0.0.2. A
        // result other than 0 counts as a failure.
        for (int i = 1; i <= kWorked; ++i)
            if (ChangeRegisterNumber(address(i), regno(i), 1170, true, false) != 0)
                state.SkipWithError("renumbering failed");
        layerRenumber = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        // Removal looks for the new numbers, so it depends on the renumbering loop having run
        // first on this copy.
        for (int i = 1; i <= kWorked; ++i)
            if (!ZotRegisterFromDatabase(address(i), false))
                state.SkipWithError("removal failed");
        layerZot = double(t.nsecsElapsed()) / 1e6;
        // The globals are cleared before the engine is reset, because mainWorkspace points to a
        // workspace that came from the engine.
        TheDatabase->Close();
        TheDatabase.reset();
        mainWorkspace = nullptr;
        DBEngine().reset();
    }
    state.counters["renumber_ms"] = layerRenumber;
    state.counters["remove_ms"] = layerZot;
}

void BM_RawSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("raw.mdb"));
        QFile::copy(siteFile, path);
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        QElapsedTimer t;
        t.start();
        for (int i = 1; i <= kWorked; ++i) {
            // The same work: the number-in-use check over every table, then
            // one update per table, in one transaction.
            exec(db, QStringLiteral("BEGIN"));
            for (const QString& table : registerTables())
                run(db, QStringLiteral("SELECT RegisterNumber FROM \"%1\" WHERE RegisterNumber = ? LIMIT 1").arg(table),
                    {address(i)});
            for (const QString& table : registerTables())
                run(db, QStringLiteral("UPDATE \"%1\" SET RegisterNumber = ? WHERE RegisterNumber = ?").arg(table),
                    {address(i), regno(i)});
            exec(db, QStringLiteral("COMMIT"));
        }
        rawRenumber = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        for (int i = 1; i <= kWorked; ++i) {
            // One transaction per register, as in the renumbering, so each of the 20 removals pays
            // for its own commit.
            exec(db, QStringLiteral("BEGIN"));
            for (const QString& table : registerTables())
                run(db, QStringLiteral("DELETE FROM \"%1\" WHERE RegisterNumber = ?").arg(table), {address(i)});
            exec(db, QStringLiteral("COMMIT"));
        }
        rawZot = double(t.nsecsElapsed()) / 1e6;
        sqlite3_close(db);
    }
    state.counters["renumber_ms"] = rawRenumber;
    state.counters["remove_ms"] = rawZot;
}

// One iteration each. The framework's own time also includes copying the file, so the figures to
// compare are the counters and the lines main prints.
BENCHMARK(BM_RawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataAccessLayer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Done before buildSite, which already uses the data-access layer.
    installProgramServices();
    QTemporaryDir site;
    siteFile = site.filePath(QStringLiteral("site.mdb"));
    buildSite(siteFile);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The raw time stays 0 if its benchmark didn't run, for instance when a filter left it out;
    // the ratio is then printed as 0.00 instead of dividing by zero.
    std::printf("renumber %d registers: layer %.1f ms, raw %.1f ms, ratio %.2f (target <= 1.5)\n", kWorked,
                layerRenumber, rawRenumber, rawRenumber > 0 ? layerRenumber / rawRenumber : 0.0);
    std::printf("remove %d registers: layer %.1f ms, raw %.1f ms, ratio %.2f (target <= 1.5)\n", kWorked, layerZot,
                rawZot, rawZot > 0 ? layerZot / rawZot : 0.0);
    return 0;
}
