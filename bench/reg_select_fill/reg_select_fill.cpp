// The register selection window over 2,000 registers: the window loaded (its
// grid filled from the listing query) and Select All pressed, beside reading
// the same query's rows and columns through the data layer. Reports both
// times and their ratio.
//
// Both sides run once unmeasured first, then several times by turns; the
// fastest time of each is reported (the machine is shared).

#include "app/frm_reg_select.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace platform::dao;

// Builds a throwaway site database in a temporary directory and opens it as the global
// TheDatabase. It then times two things against it: dataLayerRead, which runs the listing query
// itself, and windowFill, which shows the selection window and presses its button. makeDatabase
// must have closed its own connection before main opens the file for the timed part. Both timed
// functions return milliseconds, and main keeps the smallest of each and prints their quotient.
constexpr int kRegisters = 2000;
const char* kSql = "SELECT * from RegisterParameters order by  RegisterNumber ASC";

void makeDatabase(const QString& path)
{
    DatabasePtr db = DBEngine().Workspaces(0).CreateDatabase(path);
    db->Execute(QStringLiteral("CREATE TABLE RegisterParameters (RegisterNumber TEXT, RegisterName TEXT, "
                               "RegisterPort INTEGER, RegisterBaudRate LONG, RegisterParity TEXT, "
                               "RegisterModemNumber TEXT, RegisterModemHangup YESNO, RegType INTEGER, "
                               "RegisterCommsLog TEXT)"),
                dbFailOnError);
    sqlite3* h = db->handle();
    // A single transaction around all 2,000 inserts; without it SQLite would commit each row on
    // its own.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO RegisterParameters VALUES (?, ?, 1, 9600, 'None', ?, 0, ?, 'No')", -1, &st,
                       nullptr);
    for (int i = 0; i < kRegisters; ++i) {
        // numbers inserted out of order, so the order comes from the query
        const QByteArray number = QByteArray::number((i * 7919) % 999983 + 1).rightJustified(6, '0');
        // Every tenth register has no name (200 of them) and only every third has a modem number,
        // so empty cells are part of what is read and shown.
        const QByteArray name = i % 10 == 0 ? QByteArray() : "Till " + number;
        const QByteArray modem = i % 3 == 0 ? "0299 " + number : QByteArray();
        sqlite3_bind_text(st, 1, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        // A reset statement keeps its old bindings, so a missing name has to be bound as null or
        // the row would take the name of the register before it.
        if (name.isEmpty())
            sqlite3_bind_null(st, 2);
        else
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (modem.isEmpty())
            sqlite3_bind_null(st, 3);
        else
            sqlite3_bind_text(st, 3, modem.constData(), int(modem.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i % 2 ? 1300 : 3900);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    db->Close();
}

// The query's rows through the data layer, every column the window shows read as text.
[[gnu::noinline]] double dataLayerRead()
{
    QElapsedTimer t;
    t.start();
    RecordsetPtr rs = TheDatabase->OpenRecordset(QString::fromLatin1(kSql), dbOpenSnapshot);
    std::vector<QString> cells;
    // Room for all 8,000 cells is taken at once, so that the vector does not regrow and move its
    // strings during the read.
    cells.reserve(kRegisters * 4);
    for (; !rs->EOF_(); rs->MoveNext())
        for (const char* f : {"RegisterNumber", "RegType", "RegisterName", "RegisterModemNumber"})
            cells.push_back(rs->Fields(QString::fromLatin1(f)).Value().toString());
    rs->Close();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Keeps the compiler from dropping the strings as unused; it stands after the clock was read
    // and adds nothing to the time.
    benchmark::DoNotOptimize(cells.data());
    return ms;
}

// Times one full load of the window, from fetching the instance to the events left over after
// Select All.
[[gnu::noinline]] double windowFill()
{
    QElapsedTimer t;
    t.start();
    frmRegSelect& f = frmRegSelect::instance();
    f.Show();
    f.btnSelectAll->click();
    // Events still queued by the show and the click are handled before the clock is read, so their
    // cost counts as the window's.
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // A full grid has 2,001 rows, one more than the registers. A mismatch is only reported on
    // stderr; the time is still returned.
    if (f.vsFgRegisters->Rows() != kRegisters + 1 || !f.btCommand->isEnabled())
        std::fprintf(stderr, "reg_select_fill: the grid shows %d rows\n", f.vsFgRegisters->Rows());
    // Unloading comes after the clock was read, so closing the window is not measured and the next
    // round does not start with this one still loaded.
    frmRegSelect::unload();
    platform::forms::doEvents();
    return ms;
}

constexpr int kRuns = 5;

}  // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept. The variable must be set before QApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.mdb"));
    DBEngine().SystemDB(QString());
    DBEngine().DefaultUser(QStringLiteral("Admin"));
    DBEngine().DefaultPassword(QString());
    makeDatabase(path);
    TheDatabase = DBEngine().Workspaces(0).OpenDatabase(path);
    commsRunTitle = QStringLiteral("Send Data to Register");
    commsRunName = QStringLiteral("Send");
    dataLayerRead();  // warm
    windowFill();
    // Larger than any real time, so the first round always replaces it; rounds of 6.1, 5.8 and 6.0
    // ms leave 5.8.
    double raw = 1e300, window = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        raw = std::min(raw, dataLayerRead());
        window = std::min(window, windowFill());
    }
    std::printf("reg_select_fill: %d registers, window loaded and Select All (fastest of %d warm runs)\n", kRegisters,
                kRuns);
    std::printf("  data layer read %8.2f ms\n", raw);
    std::printf("  window + all    %8.2f ms\n", window);
    // The two minima may come from different rounds. 10 ms and 25 ms print 2.50 x; the target is
    // only printed and does not change the exit code.
    std::printf("  ratio           %8.2f x   (target: 3x)\n", window / raw);
    // The global lets go of the database before the engine is reset and before the temporary
    // directory is removed at the end of main.
    TheDatabase.reset();
    DBEngine().reset();
    return 0;
}
