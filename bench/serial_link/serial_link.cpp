// A retrieve of one register file from the emulator over a pseudo-terminal
// paced at a line rate: achieved bytes per second against what the line and
// the framing allow, and the CPU the program side spends (the emulator runs as
// a child process, so it is not counted).
//
//   serial_link [--packets=2000] [--text=990] [--baud=9600] [--type=1020]

#include "link/link_hooks.h"
#include "link/comms_context.h"
#include "link/job_strings.h"
#include "link/session_drivers.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

// Runs one retrieve against a regsim child process and turns the bytes and times seen by a
// counting handler into rates and shares of the line. The child prints the device to open, the
// port is attached to currentComms, and establishRecvComms drives the transfer, calling the
// handler for each packet. These four settings are shared by both sides of the link; takeOptions
// may overwrite them, so it has to run before the benchmark.
int packets = 2000;
int textLen = 990;
int baud = 9600;
int regType = 1020;

// User plus system time of this process alone; RUSAGE_SELF leaves children out.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SerialRetrieve(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess sim;
        sim.start(QStringLiteral(REGSIM_PATH),
                  {QStringLiteral("--type"), QString::number(regType), QStringLiteral("--number"), QStringLiteral("1"),
                   QStringLiteral("--baud"), QString::number(baud), QStringLiteral("--synthetic"),
                   QStringLiteral("17:%1:%2").arg(packets).arg(textLen)});
        // Being started is not enough: the device name arrives as the first line of output, so a
        // whole line is awaited, up to 5 seconds.
        if (!sim.waitForStarted(5000) || !platform::forms::waitUntil([&] { return sim.canReadLine(); }, 5000)) {
            state.SkipWithError("regsim did not start");
            return;
        }
        // Drops the line's first four characters, leaving the device path.
        const QString device = QString::fromLocal8Bit(sim.readLine().trimmed()).mid(4);

        // Port 1 must be mapped to the device before it is opened below.
        platform::comm::setPortDevice(1, device);
        platform::comm::MSComm port;
        port.setCommPort(1);
        port.setSettings(QStringLiteral("%1,N,8,1").arg(baud));
        port.setPortOpen(true);
        currentComms = comms_t{};
        currentComms.link.commsType = commsSerial;
        currentComms.link.serialPort = &port;
        currentComms.layout.setRegisterNumber(QStringLiteral("000001"));
        currentComms.layout.regtype = int16_t(regType);
        currentComms.link.retries = 3;
        userAborted = false;

        int64_t frameBytes = 0, textBytes = 0, count = 0;
        QElapsedTimer firstPacket;
        double cpuAtFirst = 0;
        rvlink::hooks().handlerDispatch = [&](comms_t&, int16_t, int32_t index, QByteArray& buf) -> int16_t {
            // Packet 0 starts the steady clock on arrival, so its own bytes are left out of the
            // sums; it is still counted as a packet.
            if (index == 0) {
                firstPacket.start();
                cpuAtFirst = cpuSeconds();
            } else {
                frameBytes += buf.size() + 5;  // STX, block digit, checksum, CR
                textBytes += buf.size();
            }
            ++count;
            return 0;
        };
        comms_params_init(currentComms, false, 0, 17, false, false, 0, 0);
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const int16_t r = establishRecvComms(currentComms, 5);
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double steady = firstPacket.isValid() ? double(firstPacket.nsecsElapsed()) / 1e9 : 0;
        const double cpuSteady = cpuSeconds() - cpuAtFirst;
        const double cpuAll = cpuSeconds() - cpu0;
        // The handler refers to locals of this iteration, so it is removed before they go. Hook,
        // port and child are all dealt with ahead of the check below, so a failed retrieve leaves
        // none behind.
        rvlink::hooks().handlerDispatch = nullptr;
        port.setPortOpen(false);
        sim.terminate();
        sim.waitForFinished(3000);
        // count includes packet 0, so it must equal the full number asked for.
        if (r != 1 || count != packets) {
            state.SkipWithError("retrieve failed");
            return;
        }
        const double lineRate = baud / 10.0;                      // bytes per second, 8N1
        const double frame = textLen + 5.0;                       // a full frame
        // At the defaults the line carries 960 bytes a second and a frame is 995 bytes, so waiting
        // for a one-byte ACK leaves 960 * 995 / 996, about 959.
        const double allowed = lineRate * frame / (frame + 1.0);  // one ACK per frame
        const double achieved = double(frameBytes + 1) / steady;  // frames after the first, and the EOT
        state.counters["packets"] = double(count);
        state.counters["seconds"] = seconds;
        state.counters["frame_bytes_per_s"] = achieved;
        state.counters["text_bytes_per_s"] = double(textBytes) / steady;
        state.counters["line_share_pct"] = 100.0 * achieved / lineRate;
        state.counters["framing_share_pct"] = 100.0 * achieved / allowed;
        state.counters["cpu_share_pct"] = 100.0 * cpuSteady / steady;
        // Unlike cpu_share_pct, this also covers the opening exchange before packet 0.
        state.counters["cpu_share_whole_pct"] = 100.0 * cpuAll / seconds;
    }
}
BENCHMARK(BM_SerialRetrieve)->Iterations(1)->Unit(benchmark::kSecond);

// Takes our own --name=value options out of argv.
void takeOptions(int& argc, char** argv)
{
    // Starts at 1 to keep the program name. Arguments not taken slide down over those taken: with
    // --baud=19200 --benchmark_filter=x, baud becomes 19200, the filter moves to argv[1] and argc
    // drops to 2.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        auto take = [&](const char* name, int& value) {
            const size_t n = std::strlen(name);
            if (std::strncmp(argv[i], name, n) != 0)
                return false;
            // atoi gives 0 for text that is not a number.
            value = std::atoi(argv[i] + n);
            return true;
        };
        if (take("--packets=", packets) || take("--text=", textLen) || take("--baud=", baud) ||
            take("--type=", regType))
            continue;
        argv[out++] = argv[i];
    }
    argc = out;
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first so that Qt and the benchmark library see only the arguments left over.
    takeOptions(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
