// The run command over sixteen emulated MWS registers (in this process), each
// answering an X read of 2,000 PLU sales lines at a register's pace (a frame
// every 20 ms): the wall time of "VeltraLink run --sales x --jobs 8" against
// "--jobs 1" (jobs8_over_jobs1, at most 0.3), and of "--jobs 1" against the
// main window's RETRIEVE of the same registers, run in this process
// (jobs1_over_window, at most 1.1). All three runs are taken in one process
// run, one after the other.
//
//   run_command

#include "app/frm_main.h"
#include "app/frm_reg_select.h"
#include "app/frm_splash.h"
#include "app/program_services.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "regsim_profiles.h"
#include "tcp_register.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRegisters = 16;
constexpr int kSalesLines = 2000;
constexpr int kFrameDelayMs = 20;

// Created on first use and removed with its contents when the process ends. The program folder and
// the output folders of all three runs lie in it.
QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}
QString programDir()
{
    return home().filePath(QStringLiteral("program"));
}

// The emulators stay alive here for all three runs. They work inside this process, so they can
// answer only while its event loop is running.
std::vector<std::unique_ptr<regsim::TcpRegister>> registers;

QString address(int i)
{
    return QStringLiteral("127.0.0.%1").arg(200 + i);
}

// The program folder of the build, with the program itself, and its database's registers.
bool makeSite()
{
    QDir().mkpath(programDir());
    const QString built = QFileInfo(QStringLiteral(VELTRALINK_EXE)).absolutePath();
    for (const char* name : {"Orvanix.mdw", "Installation.ini", "dbUpdates.mdb", "Veltralink.mdb"})
        if (!QFile::copy(QDir(built).filePath(QString::fromLatin1(name)),
                         QDir(programDir()).filePath(QString::fromLatin1(name))))
            return false;
    const QString exe = QDir(programDir()).filePath(QStringLiteral("VeltraLink"));
    // A hard link avoids copying the executable, but it fails across file systems, and then the
    // file is copied.
    if (::link(VELTRALINK_EXE, QFile::encodeName(exe).constData()) != 0 &&
        !QFile::copy(QStringLiteral(VELTRALINK_EXE), exe))
        return false;
    // Points this process at the copied folder, so that the main window run and the command runs
    // use the same site.
    platform::os::setProgramIdentity(programDir(), QStringLiteral("VeltraLink"));
    platform::os::setInstanceLockHome(home().path());

    const platform::dao::DatabasePtr db = platform::dao::DBEngine().Workspaces(0).OpenDatabase(
        QDir(programDir()).filePath(QStringLiteral("Veltralink.mdb")), false, false, QString());
    for (int i = 0; i < kRegisters; ++i) {
        auto reg = std::make_unique<regsim::TcpRegister>(1300, address(i), 18300 + i);
        // Listening fails if the address or port can't be used, and main then gives up with a
        // message about the loopback addresses.
        if (!reg->listenMws())
            return false;
        regsim::defineProfile(reg->store(), 1300);
        // Every emulator holds the same 2,000 lines. For k = 60 the key is made from 61 and the
        // total from 420 and 10.
        for (int k = 0; k < kSalesLines; ++k)
            reg->store().addSale(17, regsim::bcdKey(k + 1, 7), {regsim::packedTotal(k * 7 % 100000, k % 50)});
        reg->setFrameDelay(kFrameDelayMs);
        db->Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, "
                                   "RegisterPort, RegisterBaudRate, RegisterParity, RegisterDataBits, "
                                   "RegisterStopBits, RegisterCommsRetries, RegisterLogoWidth, RegisterNetName, "
                                   "RegisterNetPassword, RegisterTransportType, RegisterCommsLog, RegisterModified, "
                                   "RegisterKbdCopied, RegisterModemHangup) VALUES (?, 1300, 'Till', 1, 9600, "
                                   "'None', 8, 1, '0', '24', 'admin', 'secret', 2, 'No', No, No, No)"),
                    platform::dao::dbFailOnError, platform::dao::Parameters{address(i)});
        // One FDS row per file of the profile. The number of size columns varies, so names,
        // markers and values grow together: three sizes add F1Size, F2Size and F3Size, three
        // question marks and three parameters.
        for (const regsim::FileLayout& f : regsim::profileFiles(1300)) {
            QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
            QString marks = QStringLiteral("?, 1300, ?, ?, ?, ?");
            platform::dao::Parameters p{address(i), f.file, int(f.sizes.size()), f.records, f.label};
            for (int k = 0; k < f.sizes.size(); ++k) {
                cols += QStringLiteral(", F%1Size").arg(k + 1);
                marks += QStringLiteral(", ?");
                p.append(f.sizes[k]);
            }
            db->Execute(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks),
                        platform::dao::dbFailOnError, p);
        }
        registers.push_back(std::move(reg));
    }
    // Closed before the main window or the command opens the same database.
    db->Close();
    return true;
}

// Seconds of "VeltraLink run --sales x --jobs n"; -1 when it failed.
double commandRun(int jobs)
{
    // Each number of jobs has its own folder, so the file count at the end sees only this run's
    // output.
    const QString out = home().filePath(QStringLiteral("jobs%1").arg(jobs));
    QDir().mkpath(out);
    QProcess p;
    // An event loop is used instead of waitForFinished, which would block this thread and leave
    // the emulators unable to answer the child.
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that can't start doesn't emit finished. Without this connection the loop would
    // wait for ever.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    p.start(QDir(programDir()).filePath(QStringLiteral("VeltraLink")),
            {QStringLiteral("run"), QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), out,
             QStringLiteral("--jobs"), QString::number(jobs)});
    loop.exec();  // the emulators answer meanwhile
    // The time includes starting the program, as a user of the command would see it.
    const double s = clock.nsecsElapsed() / 1e9;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
        return -1;
    }
    // A clean exit isn't enough: there must be one file for each of the 16 registers, or the time
    // is discarded.
    return QDir(out).entryList(QDir::Files).size() == kRegisters ? s : -1;
}

// Seconds of the main window's RETRIEVE with its X read over every register.
double windowRun()
{
    using namespace platform::forms;
    const QString out = home().filePath(QStringLiteral("window"));
    QDir().mkpath(out);
    DialogScript dialogs([](const QString& problem) { std::fprintf(stderr, "%s\n", qPrintable(problem)); });
    // A save dialog is answered with its suggested name inside the output folder, so the files can
    // be counted. Other dialogs get the fallback answer.
    dialogs.setAnswerer([out](const DialogPrompt& p, const DialogAnswer& fallback) {
        DialogAnswer a = fallback;
        if (p.kind == DialogPrompt::SaveFile) {
            a.kind = p.kind;
            a.text = QDir(out).filePath(p.text);
        }
        return a;
    });
    ModalScript modals([](const QString& problem) { std::fprintf(stderr, "%s\n", qPrintable(problem)); });
    // Must be registered before the click on cmdRetrieve, because the register selection opens
    // during that click. It selects every register and presses the form's command button.
    modals.onModal(QStringLiteral("frmRegSelect"), [](Form& form) {
        auto& f = static_cast<frmRegSelect&>(form);
        f.btnSelectAll->click();
        f.btCommand->click();
    });
    frmMain& main = frmMain::instance();
    main.optCallingSales(0).setValue(true);
    QElapsedTimer clock;
    clock.start();
    // The retrieve runs inside this click, so the time from here to its return is the time of the
    // whole run.
    main.cmdRetrieve->click();
    const double s = clock.nsecsElapsed() / 1e9;
    return QDir(out).entryList(QDir::Files).size() == kRegisters ? s : -1;
}

void BM_RunCommandJobs(benchmark::State& state)
{
    for (auto _ : state) {
        // The runs follow one another so that they don't compete for the same emulators or the
        // processor.
        const double window = windowRun();
        const double one = commandRun(1);
        const double eight = commandRun(8);
        // A single failed run makes both ratios useless, so no counters are set at all.
        if (window < 0 || one < 0 || eight < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.counters["window_s"] = window;
        state.counters["jobs1_s"] = one;
        state.counters["jobs8_s"] = eight;
        // With one job at 40 s and eight at 10 s this would be 0.25, inside the limit of 0.3.
        state.counters["jobs8_over_jobs1"] = eight / one;
        state.counters["jobs1_over_window"] = one / window;
    }
}

}  // namespace

// One iteration, since each one already makes three full retrievals at the emulators' slow pace.
BENCHMARK(BM_RunCommandJobs)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // Set before the application object is created. The command's processes inherit it and so need
    // no display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::forms::Application app(argc, argv);
    installProgramServices();
    platform::forms::setAppTitle(applicationTitle);
    platform::setEndProgramHandler([](int) {});
    // The site has to exist before the main window starts, because makeSite also sets the program
    // folder the window works from.
    if (!makeSite()) {
        std::fprintf(stderr, "run_command: cannot make the site (loopback addresses 127.0.0.200-215)\n");
        return 1;
    }
    frmSplash::instance();
    showMainWindow();
    // windowRun needs the main window's controls, so the bench stops here if the window isn't
    // loaded.
    if (!frmMain::loaded()) {
        std::fprintf(stderr, "run_command: the main window did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window is unloaded while the application object still exists.
    frmMain::instance().unloadOnError();
    return 0;
}
