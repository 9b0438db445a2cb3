// Sales sections read over MWS from the emulated register (in this process):
// 20,000 PLU records, 2,000 departments and 20,000 customer records forming
// 10,000 entries, each through its sales handler into the sales file and,
// for comparison, the same transfer into handler 0 (nothing decoded). The
// customer cost per record is also compared with a read of the same size
// that forms only three entries. A read and its baseline run in turns, seven
// times each; the medians are the figures (a single run swings with the
// machine, and a run of one side after the other sees it change).
//
// Each read is also set against the time its records take on the link
// itself: on a serial line at 9600 baud a 16-byte record (32 hex characters
// and framing) takes 33 ms; on TCP a packet costs one round trip, 0.5 ms on a
// LAN. The handler's own time (the read's less handler 0's) is reported as a
// share of each (handler_pct_of_serial_link, handler_pct_of_lan_link).
//
//   sales_read

#include "app/program_services.h"
#include "common/output_files.h"
#include "link/comms_context.h"
#include "link/forms/frm_rv_progress.h"
#include "link/job_strings.h"
#include "link/session_drivers.h"
#include "link/veltra_mws.h"
#include "link/link_hooks.h"
#include "platform/comm/socket.h"
#include "receive/dispatcher.h"
#include "sales/sales_state.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

int host = 2;

struct Reg {
    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<platform::comm::Winsock> sock;
};

Reg open()
{
    Reg r;
    const QString address = QStringLiteral("127.0.0.%1").arg(150 + host++);
    r.reg = std::make_unique<regsim::TcpRegister>(1300, address, 18200 + host);
    r.reg->listenMws();
    regsim::RecordStore& s = r.reg->store();
    s.defineFile(17, 20000, 7, {9});
    for (int i = 0; i < 20000; ++i)
        s.addSale(17, regsim::bcdKey(i + 1, 7), {regsim::packedTotal(i * 7 % 100000, i % 50)});
    s.defineFile(1, 2000, 2, {12, 9});
    for (int i = 0; i < 2000; ++i)
        s.addSale(1, regsim::bcdKey(i + 1, 2), {regsim::textHex("DEPT", 12), regsim::packedTotal(i + 1, 1)});
    rvlink::tcpLinks().closePauseSeconds = 0;
    r.sock = std::make_unique<platform::comm::Winsock>();
    rvlink::connectSocketEvents(r.sock.get());
    comms_t& ct = currentComms;
    ct = comms_t{};
    ct.link.commsType = commsMws;
    ct.link.tcpSocket = r.sock.get();
    ct.layout.setRegisterNumber(address);
    ct.layout.regtype = 1300;
    return r;
}

// Customers of 20 records each: kinds 1 and 2, then 18 item records over
// `items` codes.
void customers(regsim::RecordStore& s, int count, int items)
{
    s.defineFile(95, 1000, 4, {18});
    s.sales[95].clear();
    for (int c = 0; c < count; ++c) {
        const QByteArray key = regsim::bcdKey(c + 1, 4);
        s.addSale(95, key, {QByteArray("00000000150C000002500C").leftJustified(36, '0')});
        s.addSale(95, key, {QByteArray("00000000100C").leftJustified(36, '0')});
        for (int i = 0; i < 18; ++i)
            s.addSale(95, key, {regsim::bcdKey(100000 + i % items, 7) + "0000" + "000000199C" + "000100C"});
    }
}

// The process's CPU time of the last section (steadier than the clock on a busy machine).
double lastCpuSeconds = 0;
// The packets of the last section, its layout header included.
int lastPackets = 0;
int packets = 0;
// The customer entries the last section formed.
size_t lastEntries = 0;

double section(int16_t file, int16_t handler)
{
    // The read shows the section it is about to search for, as the sales run does.
    UpdateProgress(QStringLiteral("Retrieve from ECR ") + currentComms.layout.registerNumber(), ProgressCaption,
                   QStringLiteral("Searching for sales . . ."), true, true);
    comms_params_init(currentComms, false, 2, file, false, false, 0, 0);
    if (file == 95)
        currentComms.link.jobString = QStringLiteral("/20-00/5F/");
    SalesRead read(QDate::currentDate());
    QElapsedTimer clock;
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    packets = 0;
    clock.start();
    const int16_t r = establishRecvComms(currentComms, handler, false, true);
    lastPackets = packets;
    lastEntries = read.CustomerSalesTotals.entries().size();
    const double s = clock.nsecsElapsed() / 1e9;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    lastCpuSeconds = double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) / 1e9;
    return r == 1 ? s : -1;
}

// One timed section into handler from a fresh register whose store `fill`
// makes: microseconds per record, or -1 when the transfer failed.
double timedSection(int16_t file, int16_t handler, int records, const std::function<void(regsim::RecordStore&)>& fill)
{
    static QTemporaryDir dir;
    Reg r = open();
    if (fill)
        fill(r.reg->store());
    OutputFileName = dir.filePath(QStringLiteral("sales.csv"));
    createOutputFile();
    const double s = section(file, handler);
    closeOutputFile();
    return s < 0 ? -1 : s * 1e6 / records;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A read against its baseline, run in turns (so both see the machine alike):
// the medians of seven runs each and their ratio.
// With a handler 0 baseline, the handler's time against the link's for
// records of recordBytes bytes (records in all).
void compare(benchmark::State& state, const std::function<double()>& read, const std::function<double()>& baseline,
             const char* baselineName, int recordBytes = 0, int records = 0)
{
    for (auto _ : state) {
        std::vector<double> a, b;
        size_t entries = 0;  // the customer entries the read formed
        int dataPackets = 0;
        for (int turn = 0; turn < 7; ++turn) {
            a.push_back(read());
            entries = lastEntries;
            dataPackets = lastPackets - 1;
            b.push_back(baseline());
            if (a.back() < 0 || b.back() < 0) {
                state.SkipWithError("transfer failed");
                return;
            }
        }
        const double ma = median(a), mb = median(b);
        state.counters["us_per_record"] = ma;
        state.counters[std::string(baselineName) + "_us_per_record"] = mb;
        state.counters["records_per_s_vs_" + std::string(baselineName)] = mb / ma;
        if (std::string(baselineName) == "few_entries")
            state.counters["cost_per_record_vs_few_entries"] = ma / mb;
        if (entries > 1)
            state.counters["entries"] = double(entries);
        if (recordBytes > 0) {
            const double handler = ma - mb;
            const double serial = recordBytes * 33000.0 / 16;  // us a record at 9600 baud
            const double lan = 500.0 * dataPackets / records;  // a 0.5 ms round trip a packet
            state.counters["handler_us_per_record"] = handler;
            state.counters["serial_link_us_per_record"] = serial;
            state.counters["lan_link_us_per_record"] = lan;
            state.counters["handler_pct_of_serial_link"] = 100 * handler / serial;
            state.counters["handler_pct_of_lan_link"] = 100 * handler / lan;
        }
    }
}

// Customers of 20 records each over 8 item codes: 10,000 entries.
void manyCustomers(regsim::RecordStore& s)
{
    customers(s, 1000, 8);
}

// One customer of 20,000 records: three entries.
void oneCustomer(regsim::RecordStore& s)
{
    s.defineFile(95, 1000, 4, {18});
    const QByteArray key = regsim::bcdKey(1, 4);
    s.addSale(95, key, {QByteArray("00000000150C000002500C").leftJustified(36, '0')});
    s.addSale(95, key, {QByteArray("00000000100C").leftJustified(36, '0')});
    for (int i = 0; i < 19998; ++i)
        s.addSale(95, key, {regsim::bcdKey(100000, 7) + "0000" + "000000199C" + "000100C"});
}

void BM_Plu(benchmark::State& st)
{
    compare(
        st, [] { return timedSection(17, 5, 20000, {}); }, [] { return timedSection(17, 0, 20000, {}); }, "handler0",
        16, 20000);
}
void BM_Departments(benchmark::State& st)
{
    compare(
        st, [] { return timedSection(1, 6, 2000, {}); }, [] { return timedSection(1, 0, 2000, {}); }, "handler0", 23,
        2000);
}
void BM_Customers10000Entries(benchmark::State& st)
{
    compare(
        st, [] { return timedSection(95, 16, 20000, manyCustomers); },
        [] { return timedSection(95, 0, 20000, manyCustomers); }, "handler0", 22, 20000);
}
void BM_Customers10000EntriesAgainstFew(benchmark::State& st)
{
    compare(
        st, [] { return timedSection(95, 16, 20000, manyCustomers); },
        [] { return timedSection(95, 16, 20000, oneCustomer); }, "few_entries");
}

// One untimed read of each kind, so that no case pays for the process's
// first use of memory and files the program has long made by the time it reads.
void warmUp()
{
    QTemporaryDir dir;
    for (const auto& [file, handler] : {std::pair<int16_t, int16_t>{17, 5}, {1, 6}, {95, 16}}) {
        Reg r = open();
        if (file == 95)
            customers(r.reg->store(), 1000, 8);
        OutputFileName = dir.filePath(QStringLiteral("sales.csv"));
        createOutputFile();
        section(file, handler);
        closeOutputFile();
    }
}

}  // namespace

BENCHMARK(BM_Plu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Departments)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Customers10000Entries)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Customers10000EntriesAgainstFew)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramServices();
    // The packets of a read are counted on their way to the dispatcher.
    rvlink::hooks().handlerDispatch = [](comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf) {
        ++packets;
        return rvrecv::dispatchReceivePacket(ct, handler, packet, buf);
    };
    // The main window makes the progress window as it loads, before any read.
    frmRVProgress::instance();
    benchmark::Initialize(&argc, argv);
    warmUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
