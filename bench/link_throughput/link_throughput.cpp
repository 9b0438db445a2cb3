// A 5,000-record send and retrieve over MWS and HTTP on loopback against the
// emulated TCP/IP interface (in this process), and the time the program adds
// to one round trip: the round trip's wall time less the time the emulator's
// handlers took. The register's one-second pause after closing is left out.
//
//   link_throughput [--records=5000] [--trips=500]

#include "app/program_services.h"
#include "link/link_hooks.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/record_fields.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/link_session.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "labels_only.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

// Read at run time by the benchmarks, so the command line can change it until they start. A value
// above 999999 would no longer fit the six label digits that record() writes.
int records = 5000;
int trips = 500;
int host = 2;

// The socket is declared last and so destroyed first, while the register still exists.
// currentComms holds a bare pointer to the socket, good only as long as this Link lives; moving
// the Link out of open() leaves that pointer valid.
struct Link {
    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<platform::comm::Winsock> sock;
};

Link open(int kind)
{
    Link l;
    const QString address = QStringLiteral("127.0.0.%1").arg(100 + host++);
    l.reg = std::make_unique<regsim::TcpRegister>(1200, address, 80);
    // Where port 80 can't be had, a second register takes a high port instead. host has already
    // gone up by then, so the first link would use 18103.
    if (!l.reg->listenHttp()) {
        l.reg = std::make_unique<regsim::TcpRegister>(1200, address, 18100 + host);
        l.reg->listenHttp();
    }
    l.reg->listenMws();
    l.reg->store().defineFile(17, records, 3, {7, 0, 6, 16});
    // Taken from the register, not assumed to be 80, so the client follows the fallback port too.
    rvlink::tcpLinks().httpPort = l.reg->httpPort();
    rvlink::tcpLinks().closePauseSeconds = 0;
    l.sock = std::make_unique<platform::comm::Winsock>();
    rvlink::connectSocketEvents(l.sock.get());
    comms_t& ct = currentComms;
    // Wipes what an earlier benchmark left, so it must come before the fields below are set.
    ct = comms_t{};
    ct.link.commsType = kind;
    ct.link.tcpSocket = l.sock.get();
    ct.layout.setRegisterNumber(address);
    ct.layout.regtype = 1200;
    ct.layout.maxPacketData = 990;
    ct.layout.countDigits = 4;
    ct.link.realmUser = QStringLiteral("admin");
    ct.link.realmPassword = QStringLiteral("secret");
    // Filled by hand to agree with defineFile above: file 17, four fields, a three-byte label.
    ct.layout.cachedFds.registerNumber = address;
    ct.layout.cachedFds.FileNumber = 17;
    ct.layout.cachedFds.numfields = 4;
    ct.layout.cachedFds.labelsize = 3;
    ct.layout.cachedFds.NumRecords = records;
    return l;
}

QByteArray record(int i)
{
    // Hex text of 64 digits for 32 bytes: a 3-byte label, then fields of 7, 6 and 16 bytes; the
    // second field has size 0 and adds nothing. Record 10 starts 000010, then 310 in hex as
    // 00000000000136. A change here must also be made in sendAll's sizes and open()'s defineFile.
    return QByteArray::number(i).rightJustified(6, '0') +
        QByteArray::number(i * 31, 16).toUpper().rightJustified(14, '0') + QByteArray("000000001234") +
        QByteArray("0123456789ABCDEF").repeated(2);
}

int16_t sendAll()
{
    dataSize_t sizes{};
    sizes[0] = 7;
    sizes[2] = 6;
    sizes[3] = 16;
    for (int i = 1; i <= records; ++i)
        if (sendFDSRecord(currentComms, 0, 17, records, 3, sizes, record(i), i, 1) != 1)
            return 0;
    // The last step of the send, so its result stands for the whole; the callers take 1 as
    // success.
    return flushFDS(currentComms);
}

void BM_Send(benchmark::State& state)
{
    const int kind = int(state.range(0));
    for (auto _ : state) {
        Link l = open(kind);
        QElapsedTimer clock;
        // Starts after open(), so records_per_s covers the send alone, while the time the
        // benchmark library reports includes the set-up.
        clock.start();
        const int16_t r = sendAll();
        const double s = clock.nsecsElapsed() / 1e9;
        if (r != 1 || l.reg->store().file(17)->rows.size() != records)
            state.SkipWithError("send failed");
        state.counters["records_per_s"] = records / s;
    }
}

void BM_Retrieve(benchmark::State& state)
{
    const int kind = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Link l = open(kind);
        sendAll();
        int32_t got = 0;
        benchsupport::takeLabelsOnly(got);
        currentComms.link.jobString = QStringLiteral("/20-00/11/");
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const int16_t r = establishRecvComms(currentComms, 7);
        const double s = clock.nsecsElapsed() / 1e9;
        if (r != 1 || got != records)
            state.SkipWithError("retrieve failed");
        state.counters["records_per_s"] = records / s;
        // got is a local of this pass, so the dispatch hook is cleared before it goes out of
        // scope.
        rvlink::hooks().handlerDispatch = nullptr;
    }
}

// Report jobs wait for the register's answer after every packet: one round trip
// each (MWS on one connection; HTTP one connection per request, as HTTP/1.0 is).
void BM_RoundTrip(benchmark::State& state)
{
    const int kind = int(state.range(0));
    for (auto _ : state) {
        Link l = open(kind);
        std::vector<double> added;
        // MWS connects once here, outside the timed trips; over HTTP the connection is part of
        // each trip.
        if (kind == commsMws && sendIdEnq(currentComms) != 1)
            state.SkipWithError("no connection");
        for (int i = 0; i < trips; ++i) {
            const qint64 before = l.reg->serviceNs();
            QElapsedTimer clock;
            clock.start();
            int16_t r;
            if (kind == commsMws) {
                currentComms.link.jobKind.rje = true;
                // sendMsg answers 6 on success; it is turned into 1 so that both kinds share the
                // check below.
                r = sendMsg(currentComms, pktJob, "/32-11/0150/", false) == 6 ? 1 : 0;
            } else {
                r = establishRptComms(currentComms, QStringLiteral("/32-11/0150/"));
            }
            // With a wall time of 3 ms, of which the handlers took 2.2 ms, the program added 0.8
            // ms.
            const qint64 ns = clock.nsecsElapsed() - (l.reg->serviceNs() - before);
            if (r != 1) {
                state.SkipWithError("round trip failed");
                break;
            }
            added.push_back(ns / 1e6);
        }
        closeSessionLink(currentComms);
        std::sort(added.begin(), added.end());
        // The upper middle of the sorted times: with 500 trips, index 250. It is 0 if the first
        // trip failed.
        state.counters["median_ms_added"] = added.empty() ? 0 : added[added.size() / 2];
    }
}

}  // namespace

BENCHMARK(BM_Send)->Arg(commsMws)->Arg(commsHttp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retrieve)->Arg(commsMws)->Arg(commsHttp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip)->Arg(commsMws)->Arg(commsHttp)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must be set before QApplication is built, which picks its platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The hooks the program installs (settings, FDS rows, traces) as it starts.
    installProgramServices();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            records = std::atoi(argv[i] + 10);
        else if (std::strncmp(argv[i], "--trips=", 8) == 0)
            trips = std::atoi(argv[i] + 8);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
