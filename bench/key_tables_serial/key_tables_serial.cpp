// A 500-key auto-key table (25,000 bytes) sent to and retrieved from an
// emulated 1170 on a pseudo-terminal paced at 9600 baud: wall time against the
// line time of the characters that crossed (characters x 10 / baud, 8N1) and
// the CPU share of wall time. The emulator runs in this process, so its CPU is
// counted too; the pseudo-terminal paces only what the register sends.
//
//   key_tables_serial [--keys=500] [--baud=9600]

#include "send_fixture.h"

#include "app/program_services.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "receive/rv_recv.h"
#include "send/rv_send.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstring>
#include <sys/resource.h>

namespace {

int keys = 500;
// Used twice, to pace the pseudo-terminal and to work out the line time in report, so both follow
// the option.
int baud = 9600;

// User plus system time of the whole process: 1 s and 250,000 microseconds make 1.25. Only the
// difference between two calls is of use.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The figures for one direction of the transfer; chars counts what crossed both ways, replies
// included.
struct Leg {
    double wall = 0, cpu = 0;
    qint64 chars = 0;
};

// Uses the test fixture outside a test runner, so run has to call SetUp and TearDown itself,
// around everything that needs the register or the database.
class KeyTables : public sendtest::SiteFixture {
public:
    void TestBody() override {}
    bool run(Leg& send, Leg& retrieve, int& rowsBack)
    {
        SetUp();
        makeRegister(1170, commsSerial);
        pty->setBaud(baud);
        layout(17, 100, 3, {6});
        QString cols = QStringLiteral("RegisterNumber, RegType, KeyNumber");
        QString marks = QStringLiteral("?, 1170, ?");
        // Adds SKSN1 to SKSN25 with a placeholder for each. With the register and key numbers that
        // makes 27 placeholders, matching the 27 values appended below; RegType is written into
        // the SQL.
        for (int j = 1; j <= 25; ++j) {
            cols += QStringLiteral(", SKSN%1").arg(j);
            marks += QStringLiteral(", ?");
        }
        mainWorkspace->BeginTrans();
        for (int k = 1; k <= keys; ++k) {
            // Each cell gets its own number: key 1 holds 26 to 50, key 500 holds 12,501 to 12,525.
            // The mask keeps larger tables within two bytes, so 65,536 wraps to 0.
            platform::dao::Parameters p{regno, k};
            for (int j = 1; j <= 25; ++j)
                p.append((k * 25 + j) & 0xFFFF);
            exec(QStringLiteral("INSERT INTO tblAutoKey (%1) VALUES (%2)").arg(cols, marks), p);
        }
        mainWorkspace->CommitTrans();

        auto measure = [&](Leg& leg, const std::function<bool()>& step) {
            // The terminal's counts keep growing over its life, so each leg notes where they stand
            // before its step and keeps the difference.
            const qint64 in0 = pty->rawInput().size(), out0 = pty->bytesSent();
            const double cpu0 = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            const bool ok = step();
            leg.wall = double(wall.nsecsElapsed()) / 1e9;
            leg.cpu = cpuSeconds() - cpu0;
            leg.chars = (pty->rawInput().size() - in0) + (pty->bytesSent() - out0);
            return ok;
        };
        bool ok = measure(send, [&] { return SendAutoKeys(currentComms); });
        // Retrieves only if the send succeeded. The transaction is opened and ended inside the
        // measured step, so the commit counts in the wall time, and a failed retrieve is rolled
        // back.
        ok = ok && measure(retrieve, [&] {
                 mainWorkspace->BeginTrans();
                 const bool got = GetAutoKeys(currentComms);
                 got ? mainWorkspace->CommitTrans() : mainWorkspace->Rollback();
                 return got;
             });
        // Read before TearDown, while the fixture's database is still open.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tblAutoKey WHERE RegisterNumber = ?"),
                                    platform::dao::dbOpenSnapshot, platform::dao::Parameters{regno});
        rowsBack = rs->Fields(0).Value().toInt();
        rs->Close();
        TearDown();
        return ok;
    }
};

void report(benchmark::State& state, const char* name, const Leg& leg)
{
    // 48,000 characters at 9600 baud give 50 s. A wall time over line time near 1 means the line,
    // not the program, sets the pace.
    const double line = double(leg.chars) * 10.0 / baud;
    state.counters[std::string(name) + "_chars"] = double(leg.chars);
    state.counters[std::string(name) + "_wall_s"] = leg.wall;
    state.counters[std::string(name) + "_line_s"] = line;
    state.counters[std::string(name) + "_wall_over_line"] = line > 0 ? leg.wall / line : 0;
    state.counters[std::string(name) + "_cpu_pct"] = leg.wall > 0 ? 100.0 * leg.cpu / leg.wall : 0;
}

void BM_AutoKeyTableSerial(benchmark::State& state)
{
    for (auto _ : state) {
        KeyTables bench;
        Leg send, retrieve;
        int rowsBack = 0;
        // A wrong row count fails the run even when both transfers report success.
        if (!bench.run(send, retrieve, rowsBack) || rowsBack != keys) {
            state.SkipWithError("send or retrieve failed");
            return;
        }
        report(state, "send", send);
        report(state, "retrieve", retrieve);
        state.counters["rows_back"] = rowsBack;
    }
}
BENCHMARK(BM_AutoKeyTableSerial)->Iterations(1)->Unit(benchmark::kSecond);

// Removes this program's options by packing the others down in place. out starts at 1 to keep the
// program name: with --keys=50 --x, --x moves to slot 1 and argc becomes 2.
void takeOptions(int& argc, char** argv)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        auto take = [&](const char* name, int& value) {
            const size_t n = std::strlen(name);
            if (std::strncmp(argv[i], name, n) != 0)
                return false;
            value = std::atoi(argv[i] + n);
            return true;
        };
        if (take("--keys=", keys) || take("--baud=", baud))
            continue;
        argv[out++] = argv[i];
    }
    argc = out;
}

}  // namespace

int main(int argc, char** argv)
{
    takeOptions(argc, argv);
    // Qt reads this when the application object is made, so it has to be set before that; a
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::ScriptedDialogs dialogs;  // a stray message box fails, never hangs
    installProgramServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
