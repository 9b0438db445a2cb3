// The product export and import of a site database of 50,000 products, each
// through its menu command with the progress window up and the dialogs
// scripted, beside the bare work they stand for: for the import, the same file
// read, split with the CSV scanner and inserted by one prepared statement in
// one transaction into a copy of the same database; for the export, the same
// rows read with one statement and written as the same text by plain code.
// Reports the fastest of several runs and the ratios.

#include "app/program_services.h"
#include "common/csv.h"
#include "common/local_names.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "tools/import_export_commands.h"
#include "tools/tools_hooks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace platform::dao;

// Both import timings compare the stored rows against this count, so fill() must insert exactly
// this many distinct products.
constexpr int kProducts = 50000;
constexpr int kRuns = 3;

// The 50 columns of the product file, in its order.
const char* const kColumns[] = {
    "Code",          "DeptNum",       "Description1",  "Description2",  "Description3",  "Description4",
    "Description5",  "Description6",  "Description7",  "DisplayDesc1",  "DisplayDesc2",  "DisplayDesc3",
    "DisplayDesc4",  "DisplayDesc5",  "DisplayDesc6",  "DisplayDesc7",  "Price1",        "Price2",
    "Price3",        "Price4",        "Price5",        "Price6",        "Price7",        "Points1",
    "Points2",       "Points3",       "Points4",       "Points5",       "Points6",       "Points7",
    "PintPrice1",    "PintPrice2",    "PintPrice3",    "PintPrice4",    "PintPrice5",    "PintPrice6",
    "PintPrice7",    "PintQty",       "KeyAttribute",  "PointsX",       "ProgramAmountEntry", "ProgramTax",
    "KP1",           "KP2",           "CondimentTableNo", "CondimentProgram", "PS2PrintOnReceipt",
    "GamingAllowAccrue", "GamingAllowRedeem", "GamingUseMultiplier"};
// Taken from the array, so the placeholder list and the export and import loops follow when a
// column is added. The parameter numbers in fill() are written out by hand and must be moved to
// match.
constexpr int kColumnCount = int(std::size(kColumns));

QString g_dir, g_db, g_floorDb, g_file;

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

QByteArray columnList()
{
    // Yields "Code", "DeptNum", ... with each name in double quotes. The inserts and the bare
    // export share this one order, so field c of a line is always kColumns[c].
    QByteArray out;
    for (const char* c : kColumns)
        out += (out.isEmpty() ? "\"" : ", \"") + QByteArray(c) + "\"";
    return out;
}

// Code14 and PluString, then the file's columns.
sqlite3_stmt* insertStatement(sqlite3* h)
{
    // Parameters 1 and 2 are Code14 and PluString, and file column c is parameter c + 3, which
    // makes 52 in all. The caller owns the statement and must finalize it before closing the
    // connection.
    QByteArray sql = "INSERT INTO tblPluRetail (Code14, PluString, " + columnList() + ") VALUES (?, ?";
    for (int i = 0; i < kColumnCount; ++i)
        sql += ", ?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    return st;
}

sqlite3* rawOpen(const QString& path)
{
    sqlite3* h = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error and not a new empty database. The
    // caller closes the handle.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // The data layer's triggers call its own functions, which a bare
    // connection lacks.
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    return h;
}

// Products of every kind of value: descriptions with commas, Null fields,
// prices with cents, Yes and No.
void fill()
{
    sqlite3* h = rawOpen(g_db);
    // One transaction around the whole loop, so that SQLite does not commit 50,000 times.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = insertStatement(h);
    for (int i = 0; i < kProducts; ++i) {
        // Every tenth product gets a 13-digit code and the rest a short one: i = 10 gives
        // 5000000000010, i = 1 gives 7920, and i = 114 wraps round to 2767. 7919 shares no factor
        // with 900000, so no code repeats within the run.
        const long long code = i % 10 == 0 ? 5000000000000LL + i : (i * 7919LL) % 900000 + 1;
        const QByteArray c = QByteArray::number(code), c14 = c.rightJustified(14, '0');
        // SQLITE_TRANSIENT makes SQLite copy the bytes. The arrays here last for one pass, and d
        // below is gone before the step runs.
        sqlite3_bind_text(st, 1, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i % 99 + 1);
        // Fills five groups of seven side by side: descriptions from parameter 5, display
        // descriptions from 12, prices from 19, points from 26 and pint prices from 33. Only the
        // first three descriptions and the first display description hold text; the others are
        // Null.
        for (int n = 0; n < 7; ++n) {
            const QByteArray d = "Product, " + c + " line " + QByteArray::number(n);
            if (n < 3)
                sqlite3_bind_text(st, 5 + n, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, 5 + n);
            if (n == 0)
                sqlite3_bind_text(st, 12 + n, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, 12 + n);
            sqlite3_bind_double(st, 19 + n, n == 0 ? 1.25 + i % 100 : 0);
            sqlite3_bind_int(st, 26 + n, n);
            sqlite3_bind_double(st, 33 + n, n * 0.5);
        }
        // Parameter 40 is PintQty and 49 is PS2PrintOnReceipt. KeyAttribute, at 41, runs from 1 to
        // 16, the others from 0 to 4.
        for (int k = 40; k <= 49; ++k)
            sqlite3_bind_int(st, k, k == 41 ? i % 16 + 1 : (i + k) % 5);
        // The three Gaming columns hold Yes as -1 and No as 0, alternating: product 0 gets -1, 0,
        // -1.
        for (int k = 50; k <= 52; ++k)
            sqlite3_bind_int(st, k, (i + k) % 2 == 0 ? -1 : 0);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "product_import: insert failed: %s\n", sqlite3_errmsg(h));
        // A statement that has been stepped must be reset before it takes new values. A failed row
        // is reported and the loop goes on.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

double commandExport()
{
    // Nothing in this program writes this file except the export command, so each run starts
    // without the last run's copy.
    QFile::remove(g_file);
    // The script is set up before the clock starts and stays alive until the command has returned,
    // since the command's message is answered from it. A mismatch is printed to stderr.
    platform::forms::DialogScript s(
        [](const QString& problem) { std::fprintf(stderr, "product_import: %s\n", qPrintable(problem)); });
    s.answer(platform::forms::vbOK, QStringLiteral("Basic product data"));
    QElapsedTimer t;
    t.start();
    mnuExportProducts_Click();
    return ms(t);
}

// The same rows read by one statement and written as quoted text.
double bareExport()
{
    QElapsedTimer t;
    t.start();
    sqlite3* h = rawOpen(g_db);
    const QByteArray sql = "SELECT " + columnList() + " FROM tblPluRetail ORDER BY Code14";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    QFile out(QDir(g_dir).filePath(QStringLiteral("bare.csv")));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray line;
    while (sqlite3_step(st) == SQLITE_ROW) {
        line.clear();
        for (int c = 0; c < kColumnCount; ++c) {
            if (c > 0)
                line += ',';
            line += '"';
            switch (sqlite3_column_type(st, c)) {
            // Null leaves an empty pair of quotes.
            case SQLITE_NULL: break;
            case SQLITE_INTEGER: line += QByteArray::number(sqlite3_column_int64(st, c)); break;
            // Fifteen significant digits write 1.25 as 1.25, without binary rounding noise.
            case SQLITE_FLOAT: line += QByteArray::number(sqlite3_column_double(st, c), 'g', 15); break;
            default:
                line += platform::os::toCp1252(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            }
            line += '"';
        }
        line += "\r\n";
        out.write(line);
    }
    // Closed before the time is taken, so that writing out the buffered bytes counts.
    out.close();
    sqlite3_finalize(st);
    sqlite3_close(h);
    return ms(t);
}

double commandImport()
{
    platform::forms::DialogScript s(
        [](const QString& problem) { std::fprintf(stderr, "product_import: %s\n", qPrintable(problem)); });
    s.answerOpen(g_file);
    s.answer(platform::forms::vbOK, QStringLiteral("successfully updated"));
    QElapsedTimer t;
    t.start();
    mnuImportProductData_Click();
    // Read before the check below, so the counting query is not part of the time.
    const double elapsed = ms(t);
    RecordsetPtr rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tblPluRetail"), dbOpenSnapshot);
    // The table already held these products, so the same count also shows that the import did not
    // add them a second time.
    if (rs->Fields(0).Value().toInt() != kProducts)
        std::fprintf(stderr, "product_import: %d products imported\n", rs->Fields(0).Value().toInt());
    return elapsed;
}

// The file read and split with the CSV scanner, the table emptied and every
// line inserted by one prepared statement, in one transaction.
double bareImport()
{
    // QFile::copy does not overwrite, so the last run's copy goes first. Both steps stay outside
    // the time.
    QFile::remove(g_floorDb);
    QFile::copy(g_db, g_floorDb);
    QElapsedTimer t;
    t.start();
    sqlite3* h = rawOpen(g_floorDb);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "DELETE FROM tblPluRetail", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = insertStatement(h);
    QFile in(g_file);
    in.open(QIODevice::ReadOnly);
    int n = 0;
    // The first line holds the column names: it is scanned like the others but not inserted. A
    // line the scanner refuses is skipped too, and shows up as a short count at the end.
    for (bool header = true; !in.atEnd(); header = false) {
        QByteArray bytes = in.readLine();
        // Otherwise the line end would stay on the last field.
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (!ScanCSV(platform::os::fromCp1252(bytes)) || header)
            continue;
        const QByteArray code = CsvFields[0].toString().toUtf8();
        const QByteArray c14 = code.rightJustified(14, '0');
        sqlite3_bind_text(st, 1, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        for (int c = 0; c < kColumnCount; ++c) {
            const QVariant& v = CsvFields[size_t(c)];
            // Null must be bound explicitly, because sqlite3_reset keeps the bindings and the
            // previous product's value would be stored again.
            if (!v.isValid()) {
                sqlite3_bind_null(st, 3 + c);
                continue;
            }
            // Numbers are bound as text as well; SQLite converts them on storing where the column
            // has a numeric affinity.
            const QByteArray u = v.toString().toUtf8();
            sqlite3_bind_text(st, 3 + c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) == SQLITE_DONE)
            ++n;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    const double elapsed = ms(t);
    if (n != kProducts)
        std::fprintf(stderr, "product_import: the bare import stored %d rows\n", n);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    g_db = dir.filePath(QStringLiteral("Veltralink.mdb"));
    g_floorDb = dir.filePath(QStringLiteral("floor.mdb"));
    if (!QFile::copy(QDir(QStringLiteral(ORV_SHIPPED_DIR)).filePath(QStringLiteral("Veltralink.mdb")), g_db)) {
        std::fprintf(stderr, "product_import: no blank database in %s\n", ORV_SHIPPED_DIR);
        return 0;
    }
    // The copy takes over the permissions of its source, and a read-only one could not be filled.
    QFile::setPermissions(g_db, QFile::ReadOwner | QFile::WriteOwner);
    // Runs on its own connection, closed again before the data layer opens the file.
    fill();
    installProgramServices();
    // Set after installProgramServices(), so these two hold whatever it installs: no main window,
    // and no count display to add to the import's time.
    tools::hooks().mainWindow = []() -> QWidget* { return nullptr; };
    comms_runs::hooks().updatePLUCountDisplay = [] {};
    appShortName = QStringLiteral("VeltraLink");
    logFileName = appShortName + QStringLiteral("Log.Txt");
    dataDirectory = g_dir;
    // Relative file names now resolve in the temporary directory, which is removed at exit.
    QDir::setCurrent(g_dir);
    g_file = QDir(g_dir).filePath(QStringLiteral("VeltraLinkProducts.csv"));
    currentDatabasePath = g_db;
    mainWorkspace = &DBEngine().Workspaces(0);
    OpenVeltraDbase(false);

    // Larger than any real time, so the first run always replaces it.
    double exportMs = 1e300, bareExportMs = 1e300, importMs = 1e300, bareImportMs = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        // The order matters: both imports read the file the export command has just written, and
        // the bare import copies the database before the import command changes it.
        bareExportMs = std::min(bareExportMs, bareExport());
        exportMs = std::min(exportMs, commandExport());
        bareImportMs = std::min(bareImportMs, bareImport());
        importMs = std::min(importMs, commandImport());
    }
    std::printf("product_import: %d products, fastest of %d runs\n", kProducts, kRuns);
    // Each ratio divides two fastest times, which may come from different runs; 2.00 means the
    // command took twice as long as the bare work.
    std::printf("  export: command %.1f ms, bare %.1f ms, ratio %.2f\n", exportMs, bareExportMs,
                exportMs / bareExportMs);
    std::printf("  import: command %.1f ms, bare %.1f ms, ratio %.2f\n", importMs, bareImportMs,
                importMs / bareImportMs);
    return 0;
}
