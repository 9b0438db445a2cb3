// Copying register data: 40 registers of type 1300, the source holding 300
// free keys, 200 direct keys, 50 auto keys, 60 condiment tables of 10 slots,
// 100 menus of 20 slots, 300 function texts, 100 SRV parameters, 10 logo lines
// and a TCP/IP row; kinds 1-4 and 6-9 copied to the 39 others, one
// transaction a kind and target (312). Timed through the copy routines with a
// progress bar step and an event pass a row (as the window runs them), again
// without either, and the same transactions with the bare sqlite3 C API on a
// copy of the same file (the floor). Reports the times, their ratio to the
// floor (target at most 5) and the peak memory.

#include "app/program_services.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "platform/dao/dao.h"
#include "platform/forms/controls.h"
#include "platform/forms/events.h"
#include "tools/register_copy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace copydata = tools::copydata;

namespace {

// Builds one site file, then lets each benchmark copy that file into its own temporary directory
// and copy register 000001's data to registers 000002 to 000040 there. runLayer goes through the
// copydata routines, which get their target through the global currentComms, while BM_Floor does
// the same work with copyBare on a plain SQLite connection. The times are left in globals, which
// main combines into ratios after all benchmarks have run. buildSite must therefore come before
// the benchmarks, and the summary after them.
constexpr int kRegisters = 40;

// Pads to six digits, so regno(1) is 000001 and regno(40) is 000040. Source rows, targets and the
// bare copy all use this form, and the text must match exactly for a row to be found.
QString regno(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Takes the three codes that mean success, from plain calls and from sqlite3_step alike; anything
// else prints the connection's last message and ends the process, so no time is reported for a
// broken run.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// The site's tables check their values through this function.
sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // SQL functions belong to the connection, not to the file, so each raw connection has to
    // register this one before it writes. Here it takes no arguments and always answers 1.
    sqlite3_create_function(
        db, "orv_strict", 0, SQLITE_UTF8, nullptr, [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 1); },
        nullptr, nullptr);
    return db;
}

// Inserts n rows of values made by row(k) (text per column) into table.
void fill(sqlite3* db, const char* table, const char* columns, int columnCount, int n,
          const std::function<QStringList(int)>& row)
{
    // One placeholder a column: three columns give "?, ?, ?".
    QString marks;
    for (int i = 0; i < columnCount; ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(QLatin1String(table), QLatin1String(columns), marks)
                                 .toUtf8()
                                 .constData(),
                             -1, &st, nullptr),
          db);
    for (int k = 0; k < n; ++k) {
        const QStringList values = row(k);
        // SQLite numbers parameters from 1, hence i + 1. row(k) must return a value for every
        // column, since a parameter left unbound keeps the value of the row before. An empty
        // string is stored as empty text, not as null.
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toUtf8();
            // SQLite has to take its own copy, because v is gone before the statement is stepped.
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// Set by main before the benchmarks run. They only copy from this file, so each starts from the
// same rows whatever an earlier one wrote.
QString siteFile;

void buildSite(const QString& path)
{
    QFile::copy(QStringLiteral(ORV_SHIPPED_DIR "/Veltralink.mdb"), path);
    // The copy takes over the permissions of the shipped file, which may be read-only; the inserts
    // below need it writable.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3* db = openRaw(path);
    exec(db, "BEGIN");
    fill(db, "RegisterParameters", "RegisterNumber, RegType, RegisterTicked", 3, kRegisters,
         [](int k) { return QStringList{regno(k + 1), "1300", "0"}; });
    const QString src = regno(1);
    const QString s = QStringLiteral("1300");
    // Three file definitions for the source register. The NumRecords of files 20 and 171, 60 and
    // 100, equal the numbers of condiment tables and menus filled below.
    fill(db, "FDS", "RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, F1Size", 7, 3, [&](int k) {
        const char* rows[3][4] = {{"17", "1000", "7", "70"}, {"20", "60", "2", "70"}, {"171", "100", "2", "140"}};
        return QStringList{src, s, rows[k][0], "1", rows[k][1], rows[k][2], rows[k][3]};
    });
    fill(db, "FreeKey", "RegisterNumber, RegType, KeyNumber, KeyValue", 4, 300,
         [&](int k) { return QStringList{src, s, QString::number(k + 1), QString::number(256 + k)}; });
    fill(db, "DirectKey", "RegisterNumber, RegType, KeyNumber, IsPreset, CodeLevel1, CodeLevel2, CodeLevel3", 7, 200,
         [&](int k) {
             return QStringList{src, s, QString::number(300 + k), "0", QStringLiteral("%1").arg(k, 14, 10, QChar('0')),
                                "FE0001", "FF00000000000"};
         });
    fill(db, "tblAutoKey", "RegisterNumber, RegType, KeyNumber, SKSN1, SKSN2, SKSN3, Layout1", 7, 50, [&](int k) {
        return QStringList{src, s, QString::number(k + 1), "513", "514", "515", "1"};
    });
    // k counts slots through all tables: k = 37 gives table 4, slot 8. Only the first slot of a
    // table (k % 10 == 0) carries the description and a link of 3; the others get empty text and
    // 0.
    fill(db, "CondimentTables", "RegisterNumber, RegType, CondoTable, CondoLink, CondoDesc, CondoPluSeq, CondoPluNum", 7,
         600, [&](int k) {
             return QStringList{src, s, QString::number(k / 10 + 1), QString::number(k % 10 == 0 ? 3 : 0),
                                k % 10 == 0 ? QStringLiteral("Table") : QString(), QString::number(k % 10 + 1),
                                QStringLiteral("%1").arg(k, 14, 10, QChar('0'))};
         });
    // Same scheme with 20 slots a menu: k = 45 is menu 3, slot 6, and k = 40, its first slot,
    // holds the description.
    fill(db, "PluMenuPreset", "RegisterNumber, RegType, MenuNumber, MenuDesc, MenuPluSeq, MenuPluNum", 6, 2000,
         [&](int k) {
             return QStringList{src, s, QString::number(k / 20 + 1), k % 20 == 0 ? QStringLiteral("Menu") : QString(),
                                QString::number(k % 20 + 1), QStringLiteral("%1").arg(k, 14, 10, QChar('0'))};
         });
    fill(db, "FuncText", "RegisterNumber, RegType, FuncNo, FuncText, FuncTextOrg", 5, 300, [&](int k) {
        return QStringList{src, s, QString::number(k + 1), QStringLiteral("TEXT %1").arg(k), "ORIGINAL"};
    });
    fill(db, "SRVParameter", "RegisterNumber, RegType, SRVjob, SRVvalue", 4, 100,
         [&](int k) { return QStringList{src, s, QString::number(901 + k), "00FF"}; });
    fill(db, "tblLogoText", "RegisterNumber, RegType, LogoLine, LogoText, DateUpdated", 5, 10, [&](int k) {
        return QStringList{src, s, QString::number(k + 1), QStringLiteral("LOGO LINE %1").arg(k), "01/02/2024"};
    });
    // This table is filled without a RegType, and with a single row, so each target receives one
    // row of this kind.
    fill(db, "tblTcpConfig", "RegisterNumber, GatewayAddress, GamingSystemID, GamingServerPort", 4, 1,
         [&](int) { return QStringList{src, "10.0.0.1", "7", "5000"}; });
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The window's way: the bar and label set and an event pass a row.
class BarProgress : public copydata::Progress {
public:
    // With perRow false every override returns at once, which leaves the routines' own work and
    // the virtual calls in the time.
    explicit BarProgress(bool perRow) : perRow_(perRow), bar_(nullptr), label_(nullptr) {}
    void start(int total, const QString& text) override
    {
        if (!perRow_)
            return;
        bar_.setMin(0);
        bar_.setMax(total);
        bar_.setValue(0);
        label_.setCaption(QString());
        label_.setCaption(text);
    }
    void step(int value) override
    {
        if (perRow_)
            bar_.setValue(value);
    }
    void clearLabel() override
    {
        if (perRow_)
            label_.setCaption(QString());
    }
    void yield() override
    {
        if (perRow_)
            platform::forms::doEvents();
    }
    // Does nothing in either mode, so a wait asked for by a routine never enters the measured
    // time.
    void pause(double) override {}

private:
    bool perRow_;
    platform::forms::ProgressBar bar_;
    platform::forms::Label label_;
};

// Each stays 0 when its benchmark did not run, for example when a filter on the command line
// leaves it out; the summary in main tests for that before dividing.
double layerMs = 0, bareLayerMs = 0, floorMs = 0;
long rowsWritten = 0;

// Runs all eight kinds for the 39 targets on a fresh copy of the site and returns milliseconds.
// The file copy, the opening, the row check and the closing lie outside the clock.
double runLayer(bool perRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.mdb"));
    QFile::copy(siteFile, path);
    auto& engine = platform::dao::DBEngine();
    mainWorkspace = &engine.Workspaces(0);
    TheDatabase = mainWorkspace->OpenDatabase(path);
    BarProgress progress(perRow);
    const copydata::Source src{regno(1), progress};
    QElapsedTimer t;
    t.start();
    bool ok = true;
    for (int r = 2; r <= kRegisters; ++r) {
        const QString target = regno(r);
        // Routines such as CopyFreeKeys are given no target, so it reaches them through
        // currentComms. It is set again before each call so that no routine depends on what the
        // one before left there.
        auto point = [&] {
            currentComms.layout.setRegisterNumber(target);
            currentComms.layout.regtype = 1300;
        };
        point();
        // The &= does not short-circuit: a failed copy does not stop the later ones, and the
        // failure is acted on once the clock has been read.
        ok &= copydata::CopyFreeKeys(src);
        point();
        ok &= copydata::CopyAutoKeys(src);
        point();
        ok &= copydata::CopyCondiments(src, src.number, 1300, target, 1300);
        point();
        ok &= copydata::CopyPluMenus(src, src.number, 1300, target, 1300);
        point();
        ok &= copydata::CopySrvParameters(src);
        point();
        ok &= copydata::CopyFunctionText(src);
        point();
        ok &= copydata::CopyTcpConfig(src, false);
        point();
        ok &= copydata::CopyLogo(src);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!ok) {
        std::fprintf(stderr, "a copy failed\n");
        std::exit(1);
    }
    // A cheap check that rows really arrived: 2,000 menu slots for each of 40 registers, the
    // source included, make 80,000.
    platform::dao::RecordsetPtr rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM PluMenuPreset"), platform::dao::dbOpenSnapshot);
    if (rs->Fields(0).Value().toInt() != 2000 * kRegisters) {
        std::fprintf(stderr, "menus: %d rows\n", rs->Fields(0).Value().toInt());
        std::exit(1);
    }
    rs->Close();
    // The database is closed and released and the workspace pointer, which was taken from the
    // engine, is cleared before the engine is reset. The next run fetches both again.
    TheDatabase->Close();
    TheDatabase.reset();
    mainWorkspace = nullptr;
    engine.reset();
    return ms;
}

// One transaction: delete the target's rows, select the source's, insert each.
void copyBare(sqlite3* db, const char* table, const QByteArray& source, const QByteArray& target, bool own = true)
{
    // SQLite does not nest BEGIN, so a caller that joins several tables in one transaction passes
    // own as false and issues BEGIN and COMMIT itself.
    if (own)
        exec(db, "BEGIN");
    sqlite3_stmt* del = nullptr;
    check(sqlite3_prepare_v2(db, QByteArray("DELETE FROM ").append(table).append(" WHERE RegisterNumber = ?"), -1,
                             &del, nullptr),
          db);
    // Bound without a copy; target belongs to the caller and outlives the statements of this
    // function.
    sqlite3_bind_text(del, 1, target.constData(), int(target.size()), SQLITE_STATIC);
    check(sqlite3_step(del), db);
    sqlite3_finalize(del);
    sqlite3_stmt* sel = nullptr;
    check(sqlite3_prepare_v2(db, QByteArray("SELECT * FROM ").append(table).append(" WHERE RegisterNumber = ?"), -1,
                             &sel, nullptr),
          db);
    sqlite3_bind_text(sel, 1, source.constData(), int(source.size()), SQLITE_STATIC);
    const int cols = sqlite3_column_count(sel);
    int regCol = -1;
    QByteArray marks;
    for (int i = 0; i < cols; ++i) {
        marks += i ? ", ?" : "?";
        // Finds the one column that must change on the way. SQLite column names ignore case, so
        // the comparison does too.
        if (qstricmp(sqlite3_column_name(sel, i), "RegisterNumber") == 0)
            regCol = i;
    }
    sqlite3_stmt* ins = nullptr;
    // No column list is given, so the values must come in table order, which is the order SELECT *
    // delivers them in.
    check(sqlite3_prepare_v2(db, QByteArray("INSERT INTO ").append(table).append(" VALUES (").append(marks).append(")"),
                             -1, &ins, nullptr),
          db);
    // The table is read and written at the same time. That works because the new rows carry the
    // target's number and never match the WHERE of the select; source and target must therefore
    // differ.
    while (sqlite3_step(sel) == SQLITE_ROW) {
        for (int i = 0; i < cols; ++i) {
            if (i == regCol)
                sqlite3_bind_text(ins, i + 1, target.constData(), int(target.size()), SQLITE_STATIC);
            else
                sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sel, i));
        }
        check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
        ++rowsWritten;
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(sel);
    if (own)
        exec(db, "COMMIT");
}

void BM_Floor(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("raw.mdb"));
        QFile::copy(siteFile, path);
        sqlite3* db = openRaw(path);
        rowsWritten = 0;
        const QByteArray source = regno(1).toUtf8();
        // Started after the file copy and the opening, as in runLayer, so that both times cover
        // the same part of the work.
        QElapsedTimer t;
        t.start();
        for (int r = 2; r <= kRegisters; ++r) {
            const QByteArray target = regno(r).toUtf8();
            exec(db, "BEGIN");  // kind 1: two tables in one transaction
            copyBare(db, "FreeKey", source, target, false);
            copyBare(db, "DirectKey", source, target, false);
            exec(db, "COMMIT");
            // Seven tables with a transaction each; with the pair above that makes 8 a target and
            // 312 for 39 targets.
            for (const char* table : {"tblAutoKey", "CondimentTables", "PluMenuPreset", "SRVParameter", "FuncText",
                                      "tblTcpConfig", "tblLogoText"})
                copyBare(db, table, source, target);
        }
        floorMs = double(t.nsecsElapsed()) / 1e6;
        sqlite3_close(db);
    }
    // The framework's own time also includes copying and opening the file; this counter holds the
    // copying of rows alone.
    state.counters["ms"] = floorMs;
    state.counters["rows"] = double(rowsWritten);
}

void BM_CopyRoutines(benchmark::State& state)
{
    for (auto _ : state)
        layerMs = runLayer(true);
    state.counters["ms"] = layerMs;
}

void BM_CopyRoutinesWithoutProgress(benchmark::State& state)
{
    for (auto _ : state)
        bareLayerMs = runLayer(false);
    state.counters["ms"] = bareLayerMs;
}

// One iteration each, because every run needs a fresh file and the globals keep just the last
// result.
BENCHMARK(BM_Floor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRoutines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRoutinesWithoutProgress)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramServices();
    auto& engine = platform::dao::DBEngine();
    engine.SystemDB(QString());
    engine.DefaultUser(QStringLiteral("Admin"));
    engine.DefaultPassword(QString());
    QTemporaryDir site;
    // The directory object lives until main returns, so the file is there for every benchmark that
    // copies it.
    siteFile = site.filePath(QStringLiteral("site.mdb"));
    buildSite(siteFile);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage use{};
    // The peak is that of the whole process, the building of the site and the bare copy included.
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024.
    getrusage(RUSAGE_SELF, &use);
    // With a floor of 500 ms, 1500 ms with progress and 1200 ms without, the ratios are 3.00 and
    // 2.40 and the progress share is (1500 - 1200) / 1500 = 20%. The target is printed, not
    // enforced.
    std::printf("copy of 8 kinds to %d registers (%d transactions, %ld rows written by the floor):\n"
                "  routines %.1f ms (ratio %.2f, target <= 5), without progress %.1f ms (ratio %.2f),\n"
                "  bare sqlite3 %.1f ms; progress and event pass share %.0f%%; peak memory %ld MB\n",
                kRegisters - 1, 8 * (kRegisters - 1), rowsWritten, layerMs, floorMs > 0 ? layerMs / floorMs : 0.0,
                bareLayerMs, floorMs > 0 ? bareLayerMs / floorMs : 0.0, floorMs,
                layerMs > 0 ? 100.0 * (layerMs - bareLayerMs) / layerMs : 0.0, long(use.ru_maxrss / 1024));
    return 0;
}
