// CPU spent by the wait helper while nothing arrives, and how fast data wakes it.

#include "platform/forms/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// CPU time of the whole process, so work done by other threads during a wait counts too.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_IdleWait3s(benchmark::State& state)
{
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // The condition is never true, so the wait lasts its full 3000 ms. If 0.03 s of CPU goes
        // by in 3 s, the share is 0.01, shown as 1 percent.
        platform::forms::waitUntil([] { return false; }, 3000);
        const double share = (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
        state.counters["cpu_share_pct"] = share * 100.0;
    }
}
BENCHMARK(BM_IdleWait3s)->Iterations(1)->Unit(benchmark::kMillisecond);

// The benchmark's own time also includes the pause before each send; the wake-up time is the
// median_us counter.
void BM_WakeLatency(benchmark::State& state)
{
    QTcpServer server;
    // No port is given, so the system picks a free one, which serverPort then reports.
    server.listen(QHostAddress::LocalHost);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    platform::forms::waitUntil([&] { return server.hasPendingConnections(); }, 2000);
    // The server owns this socket, so it is not deleted here.
    QTcpSocket* peer = server.nextPendingConnection();
    platform::forms::waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 2000);

    std::vector<double> micros;
    for (auto _ : state) {
        // Let the loop fall asleep, then send from the peer.
        platform::forms::waitForEvents(5);
        QElapsedTimer t;
        peer->write("x");
        peer->flush();
        // Started after the flush, so the cost of sending is left out.
        t.start();
        platform::forms::waitUntil([&] { return client.bytesAvailable() > 0; }, 1000);
        micros.push_back(double(t.nsecsElapsed()) / 1000.0);
        // Empties the buffer; a byte left over would make the next round's wait succeed at once.
        client.readAll();
    }
    // The median keeps a few slow wake-ups from distorting the figure. With 200 samples it is
    // index 100, the upper of the two middle values.
    std::sort(micros.begin(), micros.end());
    if (!micros.empty())
        state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_WakeLatency)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
