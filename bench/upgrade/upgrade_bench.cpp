// The whole upgrade chain on a version-0 site database with 50,000 products and
// 20 registers (each with its file layouts, direct keys and function texts).

#include "database/legacy_structure.h"
#include "database/schema_updates.h"
#include "database/upgrade_driver.h"

#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

using namespace platform::dao;

namespace {

// User plus system time of the whole process, all threads included. 2.5 s of user and 1.25 s of
// system time give 3 + 0.75 = 3.75. Only the difference between two calls is meaningful here.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A figure of /proc/self/status in MB: VmHWM is the peak resident set since the last
// resetPeakRss, VmRSS the resident set now.
double statusMb(const char* key)
{
    // The key must include its colon, since what follows it is parsed as a number. For "VmRSS:
    // 20480 kB" the rest is trimmed, its first word 20480 is taken and divided by 1024, giving 20.
    // An unreadable file or an absent key gives 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double peakRssMb()
{
    return statusMb("VmHWM:");
}

// Writing 5 makes the kernel set VmHWM back to the current resident set. The text leaves QFile's
// buffer when the object is destroyed on return. If the file can't be opened, the peak still
// includes everything before this call.
void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Needs the legacy tables to exist already. All rows go into one transaction, so the commit is
// paid once and not per row. Each register adds 1 + 1 + 60 + 50 = 112 rows, so 20 registers add
// 2,240 beside the products and departments.
void fill(Database& db, int products, int registers)
{
    Workspace& ws = DBEngine().Workspaces(0);
    ws.BeginTrans();
    auto plu = db.OpenRecordset(QStringLiteral("tblPluRetail"), dbOpenTable);
    for (int i = 1; i <= products; ++i) {
        plu->AddNew();
        const QString code = QString::number(i);
        plu->Fields(QStringLiteral("Code")).setValue(code);
        // Pads with zeros on the left to 14 digits: 123 becomes 00000000000123.
        plu->Fields(QStringLiteral("Code14")).setValue(code.rightJustified(14, QLatin1Char('0')));
        plu->Fields(QStringLiteral("Barcode")).setValue(code);
        // Stays within 1 to 20, the department numbers added below, so each product has its
        // department: product 19 gets 20 and product 20 gets 1.
        plu->Fields(QStringLiteral("Dept#")).setValue(1 + i % 20);
        plu->Fields(QStringLiteral("Description")).setValue(QStringLiteral("ITEM %1").arg(i));
        plu->Fields(QStringLiteral("Price1")).setValue(1.25);
        plu->Fields(QStringLiteral("Program")).setValue(i % 256);
        plu->Fields(QStringLiteral("HourlyGroupNo")).setValue(10203);
        plu->Update();
    }
    plu->Close();
    for (int d = 1; d <= 20; ++d)
        database::legacy::addRow(
            db, QStringLiteral("tblDepartments"),
            {{"Dept#", d}, {"DEPTDescription", QStringLiteral("DEPT %1").arg(d)}, {"Program", d * 7}});
    for (int r = 1; r <= registers; ++r) {
        database::legacy::addRow(db, QStringLiteral("Registers"),
                                 {{"regnum", r}, {"regtype", 1370}, {"modified", false}});
        database::legacy::addRow(db, QStringLiteral("FDS"),
                                 {{"RegisterNumber", r},
                                  {"RegType", 1370},
                                  {"FileNumber", 17},
                                  {"NumFields", 3},
                                  {"NumRecords", 5000},
                                  {"LabelSize", 7}});
        for (int k = 1; k <= 60; ++k)
            database::legacy::addRow(
                db, QStringLiteral("DirectKey"),
                {{"RegisterNumber", r}, {"RegType", 1370}, {"KeyNumber", k}, {"KeyType1", 2}, {"KeyValue1", k}});
        for (int f = 1; f <= 50; ++f)
            database::legacy::addRow(db, QStringLiteral("FuncText"),
                                     {{"RegisterNumber", r},
                                      {"RegType", 1370},
                                      {"FuncNo", f},
                                      {"FuncText", QStringLiteral("TEXT %1").arg(f)}});
    }
    ws.CommitTrans();
}

// The databases are built with the timer paused, and it runs again just before runChain. The
// counters are assigned, not summed, so they would show the last iteration if there were more than
// one.
void BM_WholeChain(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        DBEngine().reset();
        Workspace& ws = DBEngine().Workspaces(0);
        const QString updates = dir.filePath(QStringLiteral("dbUpdates.mdb"));
        const QString path = dir.filePath(QStringLiteral("Veltralink.mdb"));
        {
            // Both databases are closed before the chain starts, as it is given their paths and
            // not these objects.
            auto db = ws.CreateDatabase(updates);
            database::schemaUpdates::createSchemaUpdateDatabase(*db);
            db->Close();
            db = ws.CreateDatabase(path);
            database::legacy::createLegacyDatabase(*db);
            fill(*db, int(state.range(0)), 20);
            db->Close();
        }
        // Must come before resetPeakRss, which starts the new peak at the current resident set.
        // Freed pages still held by the heap would raise startRss, and the chain could reuse them
        // without showing any growth.
        malloc_trim(0);  // the fill's freed heap goes back to the system first
        resetPeakRss();
        const double startRss = statusMb("VmRSS:");  // the program and its libraries
        // Read last before the timer resumes, so the setup's CPU time stays out of chain_cpu_s.
        const double before = cpuSeconds();
        state.ResumeTiming();
        const UpgradeResult r = database::upg::runChain(ws, path, updates);
        state.PauseTiming();
        if (r.failed)
            state.SkipWithError(
                qPrintable(QStringLiteral("chain stopped at %1: %2").arg(r.version).arg(r.description)));
        // Peak RSS of the chain alone (the fill's high-water mark was reset).
        state.counters["chain_cpu_s"] = cpuSeconds() - before;
        state.counters["peak_rss_MB"] = peakRssMb();
        state.counters["start_rss_MB"] = startRss;
        // A peak of 180 MB from a start of 60 MB counts as 120 MB for the chain.
        state.counters["chain_rss_MB"] = peakRssMb() - startRss;  // what the chain adds
        // Taken after the chain, so this is the size of the file as the chain left it.
        state.counters["db_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        DBEngine().reset();
        state.ResumeTiming();
    }
    state.counters["products"] = double(state.range(0));
}
// One iteration, because each one has to build the whole database again. UseRealTime reports wall
// time, which includes waiting for the disk; the CPU share is in chain_cpu_s.
BENCHMARK(BM_WholeChain)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
