// 100,000 rows of a 40-column product table: written with AddNew/Update in one
// transaction and read back with MoveNext, beside the same work on raw prepared
// SQLite statements. Reports both, their ratio and the peak memory.
//
// The floor's table is the one the layer makes from the same definition, so SQLite runs
// the same column checks on each row the floor inserts (the layer's check triggers: text
// sizes, number ranges, Yes/No as -1/0); only the calls that reach SQLite differ.
//
//   dao_bulk [--rows=N] [--benchmark_filter=BM_RawSqlite|BM_DaoLayer|BM_OpenOrderedSet]
// Each phase is a function of its own, for a profile of one (callgrind --toggle-collect=
// '*rawWrite*', '*rawRead*', '*layerWrite*', '*layerRead*').

#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace platform::dao;

// Only the 40-column benchmarks use this; the ordered-set benchmark keeps its own fixed kProducts.
// main never lets it fall below 1.
int kRows = 100000;  // --rows=N for a smaller run (profiling)

// 10 texts, 10 prices, 10 flags, 5 longs, 5 shorts
struct Column {
    // The layer side finds a field by this name, while the raw side goes by the column's position
    // in the vector.
    QString name;
    const char* ddl;
    int kind;
};  // kind: 0 text 1 currency 2 flag 3 long 4 short
// The order here is the order of the table's columns. The raw side depends on it, since it inserts
// without a column list and reads SELECT * by index. The parts add up to 1 + 9 + 10 + 10 + 5 + 5 =
// 40, a number main prints as fixed text, so a change here needs one there.
std::vector<Column> columns()
{
    std::vector<Column> c;
    c.push_back({"Code14", "TEXT(14)", 0});
    for (int i = 1; i <= 9; ++i)
        c.push_back({QStringLiteral("Description%1").arg(i), "TEXT(40)", 0});
    for (int i = 1; i <= 10; ++i)
        c.push_back({QStringLiteral("Price%1").arg(i), "CURRENCY", 1});
    for (int i = 1; i <= 10; ++i)
        c.push_back({QStringLiteral("Flag%1").arg(i), "YESNO", 2});
    for (int i = 1; i <= 5; ++i)
        c.push_back({QStringLiteral("Link%1").arg(i), "LONG", 3});
    for (int i = 1; i <= 5; ++i)
        c.push_back({QStringLiteral("Group%1").arg(i), "SHORT", 4});
    return c;
}

// The value depends on nothing but the row and the column, so both sides store the same data. It
// is built inside the timed loops of both, and its cost therefore weighs on both figures alike.
QVariant valueFor(const Column& c, int row, int col)
{
    switch (c.kind) {
    case 0:
        // Column 0 is the code, padded to 14 digits: row 42 gives 00000000000042, which just fills
        // TEXT(14).
        return col == 0 ? QStringLiteral("%1").arg(row, 14, 10, QLatin1Char('0'))
                        : QStringLiteral("Item %1 col %2").arg(row).arg(col);
    // The modulus bounds the price. Row 12345 in column 10 gives 2345 / 100 + 10 = 33.45.
    case 1: return double(row % 10000) / 100.0 + col;
    case 2: return (row + col) % 2 == 0;
    case 3: return row * 7 + col;
    // Stays below 30000 and so within a signed 16-bit number: row 99,999 in column 39 gives
    // 100,038 % 30000 = 10,038.
    default: return (row + col) % 30000;
    }
}

QString ddl(const std::vector<Column>& cols)
{
    QStringList d;
    for (const auto& c : cols)
        d << QStringLiteral("[%1] %2").arg(c.name, QLatin1String(c.ddl));
    return QStringLiteral("CREATE TABLE Products (%1)").arg(d.join(", "));
}

// The highest resident size the process has reached so far, in kilobytes on Linux. It never goes
// down, so the raw benchmark has to stay registered before the layer's: in the other order the raw
// figure would contain the layer's peak.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Zero means the phase has not run, for instance because a filter left it out. main prints the
// comparison only when both write times are above zero.
double rawWrite = 0, rawRead = 0, layerWrite = 0, layerRead = 0;
long rawPeak = 0, layerPeak = 0;

// The table as the layer defines it, with its checks, in a file of its own.
void createTable(const QString& path, const std::vector<Column>& cols)
{
    // The layer's database is closed before returning, so the caller can open the file on a plain
    // SQLite connection of its own.
    Workspace& ws = DBEngine().Workspaces(0);
    auto db = ws.CreateDatabase(path);
    db->Execute(ddl(cols), dbFailOnError);
    db->Close();
}

// One statement is prepared once and run again for each row, all inside one transaction; without
// the BEGIN each insert would be a commit of its own and the disk would dominate the time.
[[gnu::noinline]] void rawWriteRows(sqlite3* db, const std::vector<Column>& cols)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    QStringList q;
    for (size_t i = 0; i < cols.size(); ++i)
        q << "?";
    sqlite3_stmt* ins = nullptr;
    // There is no column list, so the question marks fill the table's columns in the order given
    // by columns().
    sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO Products VALUES (%1)").arg(q.join(",")).toUtf8().constData(),
                       -1, &ins, nullptr);
    for (int r = 0; r < kRows; ++r) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const QVariant v = valueFor(cols[c], r, int(c));
            const int i = int(c) + 1;
            switch (cols[c].kind) {
            case 0: {
                const QString s = v.toString();
                // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite
                // take its own copy, which it needs because s is gone before the statement is
                // stepped.
                sqlite3_bind_text16(ins, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            case 1: sqlite3_bind_double(ins, i, v.toDouble()); break;
            // A true QVariant would convert to 1, but the table's Yes/No check wants -1, so the
            // value is chosen by hand.
            case 2: sqlite3_bind_int(ins, i, v.toBool() ? -1 : 0); break;
            default: sqlite3_bind_int(ins, i, v.toInt());
            }
        }
        // A refused row is reported and the loop goes on; the row is then absent from the count
        // rawReadRows returns.
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::fprintf(stderr, "dao_bulk: raw insert failed: %s\n", sqlite3_errmsg(db));
        // The statement must be reset before it can be bound again. Old bindings survive a reset,
        // but each parameter is bound anew for the next row.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Each text is turned into a QString and each number is fetched, so the raw side also pays for
// delivering values and not just for stepping. Returns the number of rows read.
[[gnu::noinline]] long rawReadRows(sqlite3* db, const std::vector<Column>& cols)
{
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Products", -1, &sel, nullptr);
    double sum = 0;
    long n = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const int i = int(c);
            switch (cols[c].kind) {
            case 0: {
                // The byte count is halved to get UTF-16 units: a 14-character code is 28 bytes.
                // The QString copies the characters, since SQLite's buffer lasts only until the
                // next step.
                const QString s = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(sel, i)),
                                                     sqlite3_column_bytes16(sel, i) / 2);
                sum += s.size();
                break;
            }
            case 1: sum += sqlite3_column_double(sel, i); break;
            default: sum += sqlite3_column_int(sel, i);
            }
        }
        ++n;
    }
    sqlite3_finalize(sel);
    // Gives the sum a use, so the compiler cannot drop the column reads as dead work.
    benchmark::DoNotOptimize(sum);
    return n;
}

// The table is made and the connection opened before the clock starts, so write_s and read_s cover
// just the two phases. The time the benchmark library prints for itself includes the set-up as
// well.
void BM_RawSqlite(benchmark::State& state)
{
    const auto cols = columns();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath("raw.db");
        createTable(path, cols);
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // Selects the rollback journal that is deleted at the end of each transaction, whatever
        // mode the file was left in.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        // the checks ask whether a failing row raises: it does
        sqlite3_create_function_v2(
            db, "orv_strict", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 1); }, nullptr, nullptr, nullptr);
        QElapsedTimer t;
        t.start();
        rawWriteRows(db, cols);
        rawWrite = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        const long n = rawReadRows(db, cols);
        rawRead = double(t.nsecsElapsed()) / 1e9;
        sqlite3_close(db);
        state.counters["rows"] = double(n);
    }
    rawPeak = peakKb();
    state.counters["write_s"] = rawWrite;
    state.counters["read_s"] = rawRead;
}
// One pass only: each iteration builds a whole database, and the library would otherwise choose
// the number of repeats itself.
BENCHMARK(BM_RawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);

// The transaction belongs to the workspace, not the database, so db must have been opened in
// Workspaces(0), as BM_DaoLayer does. The record set is closed before the commit.
[[gnu::noinline]] void layerWriteRows(Database& db, const std::vector<Column>& cols)
{
    Workspace& ws = DBEngine().Workspaces(0);
    ws.BeginTrans();
    auto rs = db.OpenRecordset("Products", dbOpenTable);
    for (int r = 0; r < kRows; ++r) {
        rs->AddNew();
        // Each field is looked up by name for each cell, 40 lookups a row, and this is part of
        // what is measured.
        for (size_t c = 0; c < cols.size(); ++c)
            rs->Fields(cols[c].name).setValue(valueFor(cols[c], r, int(c)));
        // AddNew only starts a new row in the record set's buffer; Update is what stores it.
        rs->Update();
    }
    rs->Close();
    ws.CommitTrans();
}

[[gnu::noinline]] long layerReadRows(Database& db, const std::vector<Column>& cols)
{
    // EOF_ is tested before the first read, so an empty table gives 0 rows without touching a
    // field.
    auto rd = db.OpenRecordset("SELECT * FROM Products", dbOpenSnapshot);
    double sum = 0;
    long n = 0;
    while (!rd->EOF_()) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const QVariant v = rd->Fields(cols[c].name).Value();
            // The sum exists to make use of each value. It is not compared with the raw side's
            // sum.
            sum += cols[c].kind == 0 ? v.toString().size() : v.toDouble();
        }
        ++n;
        rd->MoveNext();
    }
    benchmark::DoNotOptimize(sum);
    rd->Close();
    return n;
}

// Follows the same steps as BM_RawSqlite with the same definition, but keeps the layer's own
// database open for both phases.
void BM_DaoLayer(benchmark::State& state)
{
    const auto cols = columns();
    for (auto _ : state) {
        QTemporaryDir dir;
        Workspace& ws = DBEngine().Workspaces(0);
        auto db = ws.CreateDatabase(dir.filePath("site.mdb"));
        db->Execute(ddl(cols), dbFailOnError);
        QElapsedTimer t;
        t.start();
        layerWriteRows(*db, cols);
        layerWrite = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        const long n = layerReadRows(*db, cols);
        layerRead = double(t.nsecsElapsed()) / 1e9;
        db->Close();
        state.counters["rows"] = double(n);
    }
    layerPeak = peakKb();
    state.counters["write_s"] = layerWrite;
    state.counters["read_s"] = layerRead;
}
BENCHMARK(BM_DaoLayer)->Iterations(1)->Unit(benchmark::kMillisecond);

// 50,000 products in a table shaped like tblPluRetail: open "SELECT * FROM tblPluRetail ORDER BY
// Code14", read the first row and move to row 25,000; beside the raw statements that do the
// same (the rowid list in that order, then one row by rowid). The set-up's 50,000 INSERTs with
// parameters are timed too, beside the same statement run raw, without the layer's conversion,
// on a table the layer made from the same definition (so with the same checks).
double rawOpen = 0, layerOpen = 0, rawFill = 0, layerFill = 0;
// Must stay above 25,000, the row both sides move to, and must share no factor with 7919, or
// productRow would repeat codes.
const int kProducts = 50000;
const int kFillTurns = 3;
// Names 11 of the table's 14 columns; Delete, Open and DateUpdated are left out. productRow must
// list its values in this same order.
const char* kInsertProduct = "INSERT INTO tblPluRetail (PLUNo, Code14, Description, Description2, Price1, Price2, "
                             "Price3, DeptNo, GroupNo, TaxRate, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Makes the same empty table for the raw fill and for the layer's. Delete is in brackets because
// it is an SQL keyword.
void createProducts(Database& db)
{
    db.Execute("CREATE TABLE tblPluRetail (PLUNo LONG, Code14 TEXT(14), Description TEXT(40), Description2 TEXT(40),"
               " Price1 CURRENCY, Price2 CURRENCY, Price3 CURRENCY, DeptNo SHORT, GroupNo SHORT, TaxRate BYTE,"
               " Status LONG, [Delete] YESNO, Open YESNO, DateUpdated TEXT(20),"
               " CONSTRAINT PrimaryKey PRIMARY KEY (PLUNo))",
               dbFailOnError);
    // With this index SQLite can walk the rows in Code14 order instead of sorting them.
    db.Execute("CREATE INDEX Code14 ON tblPluRetail (Code14)", dbFailOnError);
}

// a number order that is not the code order
Parameters productRow(int i)
{
    // 7919 is prime and does not divide 50,000, so each code from 0 to 49,999 comes up exactly
    // once: i = 1 gives 7919, i = 7 gives 55,433 % 50,000 = 5,433. The largest product, about 396
    // million, fits in an int.
    return {i + 1, QStringLiteral("%1").arg((i * 7919) % kProducts, 14, 10, QLatin1Char('0')),
            QStringLiteral("Product %1").arg(i), QStringLiteral("Second line %1").arg(i), 1.5 + i % 100, 2.5,
            3.5, i % 50, i % 20, 1, 0};
}

// One Execute call for each row with the same SQL text, all in one transaction, so the difference
// from rawFillProducts is the cost of the calls.
[[gnu::noinline]] void fillProducts(Database& db)
{
    Workspace& ws = DBEngine().Workspaces(0);
    ws.BeginTrans();
    for (int i = 0; i < kProducts; ++i)
        db.Execute(kInsertProduct, dbFailOnError, productRow(i));
    ws.CommitTrans();
}

[[gnu::noinline]] void rawFillProducts(sqlite3* h)
{
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h, kInsertProduct, -1, &ins, nullptr);
    for (int i = 0; i < kProducts; ++i) {
        // Built inside the loop, as in fillProducts, so both timings include it.
        const Parameters row = productRow(i);
        for (int k = 0; k < row.size(); ++k) {
            const QVariant& v = row[k];
            // The binding follows the type the QVariant holds: text as UTF-8, a double as a
            // double, and the remaining values, which are ints, as 64-bit integers.
            if (v.typeId() == QMetaType::QString) {
                const QByteArray u = v.toString().toUtf8();
                sqlite3_bind_text(ins, k + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(ins, k + 1, v.toDouble());
            } else {
                sqlite3_bind_int64(ins, k + 1, v.toLongLong());
            }
        }
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::fprintf(stderr, "dao_bulk: raw insert failed: %s\n", sqlite3_errmsg(h));
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// Two measurements share this benchmark: the fills, repeated in turns, and then the ordered open,
// run once on the database the last turn left open.
void BM_OpenOrderedSet(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        Workspace& ws = DBEngine().Workspaces(0);
        QElapsedTimer t;
        // the fills in turns, the fastest of each: a busy machine slows some of them
        DatabasePtr db;
        for (int turn = 0; turn < kFillTurns; ++turn) {
            auto floor = ws.CreateDatabase(dir.filePath(QStringLiteral("floor%1.mdb").arg(turn)));
            createProducts(*floor);
            floor->Execute("DELETE FROM tblPluRetail", dbFailOnError);  // its checks written
            t.start();
            // Runs on the layer's own connection, so no function has to be registered here as
            // BM_RawSqlite does on the connection it opens itself.
            rawFillProducts(floor->handle());
            const double raw = double(t.nsecsElapsed()) / 1e9;
            floor->Close();
            // Closes the previous turn's database. The last one is not closed here, because the
            // open test below reads it.
            if (db)
                db->Close();
            db = ws.CreateDatabase(dir.filePath(QStringLiteral("plu%1.mdb").arg(turn)));
            createProducts(*db);
            t.start();
            fillProducts(*db);
            const double layer = double(t.nsecsElapsed()) / 1e9;
            // The first turn assigns; taking the minimum with the initial 0 would always leave 0.
            rawFill = turn == 0 ? raw : std::min(rawFill, raw);
            layerFill = turn == 0 ? layer : std::min(layerFill, layer);
        }
        sqlite3* h = db->handle();
        // raw: the rowid list in Code14 order, then the rows at 0 and 25,000 by rowid
        t.restart();
        double sum = 0;
        {
            sqlite3_stmt* keys = nullptr;
            sqlite3_prepare_v2(h, "SELECT rowid FROM tblPluRetail ORDER BY Code14", -1, &keys, nullptr);
            std::vector<sqlite3_int64> ids;
            while (sqlite3_step(keys) == SQLITE_ROW)
                ids.push_back(sqlite3_column_int64(keys, 0));
            sqlite3_finalize(keys);
            sqlite3_stmt* row = nullptr;
            sqlite3_prepare_v2(h, "SELECT * FROM tblPluRetail WHERE rowid = ?", -1, &row, nullptr);
            // Positions count from zero, so 25000 is the 25,001st row in code order.
            for (size_t at : {size_t(0), size_t(25000)}) {
                sqlite3_bind_int64(row, 1, ids[at]);
                if (sqlite3_step(row) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(row); ++c)
                        sum += sqlite3_column_bytes(row, c);
                sqlite3_reset(row);
            }
            sqlite3_finalize(row);
        }
        rawOpen = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        {
            auto rs = db->OpenRecordset("SELECT * FROM tblPluRetail ORDER BY Code14", dbOpenDynaset);
            for (int c = 0; c < rs->Fields().Count(); ++c)
                sum += rs->Fields(c).text().size();
            // Move counts from the current record, which is still the first one after opening, so
            // this lands on the same row as ids[25000].
            rs->Move(25000);
            for (int c = 0; c < rs->Fields().Count(); ++c)
                sum += rs->Fields(c).text().size();
            // Shows that the move landed right: the codes are 0 to 49,999 without gaps, so
            // position 25,000 should read 25000.
            state.counters["code_at_25000"] = rs->Fields("Code14").Value().toDouble();
        }
        // Taken after the inner block, so releasing the record set is counted, just as the raw
        // time includes finalizing its statements and freeing the id list.
        layerOpen = double(t.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(sum);
        db->Close();
    }
    state.counters["raw_s"] = rawOpen;
    state.counters["layer_s"] = layerOpen;
    state.counters["fill_raw_s"] = rawFill;
    state.counters["fill_layer_s"] = layerFill;
}
BENCHMARK(BM_OpenOrderedSet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            // atoi gives 0 for text that is not a number, so --rows=abc runs with one row.
            kRows = std::max(1, std::atoi(argv[i] + 7));
            // Takes the option out before Qt and the benchmark library see the arguments. The
            // later ones move down a place, and stepping i back makes the loop look at the one
            // that moved into this slot.
            for (int k = i; k + 1 < argc; ++k)
                argv[k] = argv[k + 1];
            --argc;
            --i;
        }
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filtered run has only one side, and the ratios would then divide by zero or mean nothing.
    if (rawWrite > 0 && layerWrite > 0) {
        std::printf("dao_bulk: %d rows x 40 columns\n", kRows);
        std::printf("  raw sqlite3: write %.3f s, read %.3f s, total %.3f s\n", rawWrite, rawRead, rawWrite + rawRead);
        std::printf("  dao layer  : write %.3f s, read %.3f s, total %.3f s\n", layerWrite, layerRead,
                    layerWrite + layerRead);
        std::printf("  ratio layer/raw: write %.2f, read %.2f, total %.2f (target <= 1.5)\n", layerWrite / rawWrite,
                    layerRead / rawRead, (layerWrite + layerRead) / (rawWrite + rawRead));
        std::printf("  peak memory (max RSS): after raw %ld kB, after layer %ld kB (target <= 2x raw + 20 MB)\n",
                    rawPeak, layerPeak);
    }
    if (rawOpen > 0 && layerOpen > 0)
        std::printf("ordered set on %d products, first row and row 25,000: raw %.2f ms, layer %.2f ms, ratio %.2f "
                    "(target <= 3)\n",
                    kProducts, rawOpen * 1e3, layerOpen * 1e3, layerOpen / rawOpen);
    if (rawFill > 0 && layerFill > 0)
        std::printf("%d INSERTs with parameters: raw statement %.3f s, Execute %.3f s, ratio %.2f (target <= 1.1)\n",
                    kProducts, rawFill, layerFill, layerFill / rawFill);
    return 0;
}
