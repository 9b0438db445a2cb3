// Cost of the trace guard per guarded call: with every trace output off (the
// normal run) and with capture into the error log on.

#include "faults/fs_guard.h"
#include "platform/os.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Points at the directory that lives on main's stack. main sets it before the benchmarks run,
// because startKit uses it without a null check.
QTemporaryDir* g_dir = nullptr;

// Called before the timed loop, so the setup is not measured. The library may call a benchmark
// function several times while it looks for an iteration count, and each call then starts with a
// fresh settings file and no old log. The settings must be on disk before fsSTART.
void startKit(const QByteArray& ini)
{
    faults::fsResetForTest();
    platform::os::setProgramIdentity(g_dir->path(), QStringLiteral("Bench"));
    QFile f(g_dir->filePath(QStringLiteral("Bench.INI")));
    // Truncate matters because the ini texts differ in length: an empty one must leave nothing of
    // a longer one behind.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(ini);
    f.close();
    QFile::remove(g_dir->filePath(QStringLiteral("error.log")));
    faults::setMonitorFolder(g_dir->path());
    faults::fsSTART();
}

// Kept out of line, like the two functions below, so that the loops measure a real call.
__attribute__((noinline)) int guardedNoArgs(int x)
{
    FS_PROC("Bench", "Function guardedNoArgs");
    return x + 1;
}

__attribute__((noinline)) int guardedArgs(int conf, const QString& name)
{
    FS_PROC("Config", "Function getConfig", faults::fsArgs("conf", conf, "name", name));
    return conf + int(name.size());
}

// The same body as guardedArgs without the guard, so the difference between their times is the
// guard plus the building of its arguments.
__attribute__((noinline)) int plain(int conf, const QString& name)
{
    return conf + int(name.size());
}

const QString kName = QStringLiteral("Front Bar");

void BM_Unguarded(benchmark::State& state)
{
    // Each result feeds the next argument, and the mask keeps that argument within 0 to 255. With
    // the 9 characters of kName, v runs 0, 9, 18 up to 252, then 261, which masks to 5 and gives
    // 14.
    int v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v = plain(v & 0xff, kName));
}
BENCHMARK(BM_Unguarded);

void BM_GuardOutputsOff_NoArgs(benchmark::State& state)
{
    startKit("");
    int v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v = guardedNoArgs(v & 0xff));
}
BENCHMARK(BM_GuardOutputsOff_NoArgs);

void BM_GuardOutputsOff_TwoArgs(benchmark::State& state)
{
    startKit("");
    int v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v = guardedArgs(v & 0xff, kName));
}
BENCHMARK(BM_GuardOutputsOff_TwoArgs);

void BM_GuardCaptureOn_TwoArgs(benchmark::State& state)
{
    startKit("[log file]\nWrite To Disk=1\nCapture To Disk=1\n[include]\nResources=0\nMemory=0\nUser=0\n");
    int v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v = guardedArgs(v & 0xff, kName));
}
BENCHMARK(BM_GuardCaptureOn_TwoArgs);

// Leaves out the [include] section that the benchmark above sets to 0, and otherwise uses the same
// log settings, so the two times can be compared directly.
void BM_GuardCaptureOn_WithMemory(benchmark::State& state)
{
    startKit("[log file]\nWrite To Disk=1\nCapture To Disk=1\n");
    int v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v = guardedArgs(v & 0xff, kName));
}
BENCHMARK(BM_GuardCaptureOn_WithMemory);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while dir still exists; its destructor deletes the folder when main returns.
    faults::fsResetForTest();
    return 0;
}
