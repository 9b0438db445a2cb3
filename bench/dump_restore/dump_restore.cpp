// Dump and restore of an emulated KM-1300 over MWS on loopback (in this
// process): 40 files and the 63 tables, about 2 MB of record text. Each
// direction is set against the bare receive or send of the same packets (the
// link alone, as bench/link_throughput drives it), so the figures show what
// the dump file, its parsing and the progress window add.
//
//   dump_restore [--records=500]   (records per file)

#include "app/program_services.h"
#include "common/comms_setup.h"
#include "common/output_files.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_hooks.h"
#include "link/record_fields.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "receive/register_dump.h"
#include "send/dump_restore.h"
#include "labels_only.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

int records = 500;  // per file: 40 x 500 x 100 hex characters = 2 MB
int host = 2;
constexpr int firstFile = 20, files = 40;
const QVector<int> sizes{20, 20, 8};  // with a 2-byte label: 100 hex characters a record

struct Register {
    std::unique_ptr<regsim::TcpRegister> reg;
    QString address;
};

Register makeRegister(bool withRows)
{
    Register r;
    r.address = QStringLiteral("127.0.0.%1").arg(150 + host++);
    r.reg = std::make_unique<regsim::TcpRegister>(1300, r.address, 80);
    r.reg->listenMws();
    regsim::RecordStore& s = r.reg->store();
    for (int f = firstFile; f < firstFile + files; ++f) {
        s.defineFile(f, records, 2, sizes);
        if (!withRows)
            continue;
        for (int k = 1; k <= records; ++k)
            s.file(f)->rows[regsim::hex4(k)] = {QByteArray(40, "0123456789ABCDEF"[k % 16]),
                                                regsim::hex4(k * f).repeated(10), regsim::hex4(f).repeated(4)};
    }
    for (int t = 192; t <= 254; ++t)
        for (int a = 0; a < 256; ++a)
            if (withRows)
                s.tables[t][a] = uint8_t(a ^ t);
    return r;
}

void useRegister(const Register& r, platform::comm::Winsock& sock)
{
    comms_t& ct = currentComms;
    ct = comms_t{};
    ct.link.commsType = commsMws;
    ct.link.tcpSocket = &sock;
    ct.layout.setRegisterNumber(r.address);
    ct.layout.regtype = 1300;
    ct.layout.maxPacketData = 990;
    ct.layout.countDigits = 4;
}

// The same jobs as the dump, each packet parsed into its fields and dropped.
int16_t rawReceive()
{
    int32_t got = 0;
    benchsupport::takeLabelsOnly(got);
    currentComms.link.jobString = QStringLiteral("/90-00/");
    if (establishRecvComms(currentComms, 7, true) != 1)
        return 0;
    for (int f = firstFile; f < firstFile + files + 63; ++f) {
        const int number = f < firstFile + files ? f : 192 + (f - firstFile - files);
        currentComms.link.jobString = QStringLiteral("/20-00/%1/").arg(number, 2, 16, QLatin1Char('0')).toUpper();
        if (establishRecvComms(currentComms, 7) != 1)
            return 0;
    }
    installProgramServices();
    return got >= files * records ? 1 : 0;
}

// The same records and table bytes as the restore, handed straight to the record sender.
int16_t rawSend()
{
    dataSize_t ds{};
    for (int i = 0; i < sizes.size(); ++i)
        ds[size_t(i)] = int16_t(sizes[i]);
    FDSEntry& e = currentComms.layout.cachedFds;
    e.registerNumber = currentComms.layout.registerNumber();
    e.numfields = int16_t(sizes.size());
    e.labelsize = 2;
    e.NumRecords = records;
    for (int f = firstFile; f < firstFile + files; ++f) {
        e.FileNumber = int16_t(f);
        for (int k = 1; k <= records; ++k) {
            const QByteArray rec = regsim::hex4(k) + QByteArray(40, "0123456789ABCDEF"[k % 16]) +
                regsim::hex4(k * f).repeated(10) + regsim::hex4(f).repeated(4);
            if (sendFDSRecord(currentComms, 0, int16_t(f), records, 2, ds, rec, k, 1) != 1)
                return 0;
        }
        if (flushFDS(currentComms) != 1)
            return 0;
    }
    for (int t = 192; t <= 254; ++t) {
        QByteArray bytes;
        for (int a = 0; a < 256; ++a)
            bytes += regsim::hex2(a ^ t);
        if (sendFDSRecord(currentComms, 0, int16_t(-t), 0, 0, dataSize_t{}, bytes, 0, 256) != 1 ||
            flushFDS(currentComms) != 1)
            return 0;
    }
    return 1;
}

// What the retrieve and send runs do before they call the dump or the
// restore: the progress window (built at its first use) shows the step.
void runProgress(const QString& caption, const QString& step)
{
    UpdateProgress(
        caption + currentComms.layout.registerNumber(), step,
        QStringLiteral("Establishing ") + GetCommsType(currentComms) + QStringLiteral(" Communications . . ."), true,
        true);
}

double seconds(const std::function<bool()>& f, bool& ok)
{
    QElapsedTimer clock;
    clock.start();
    ok = f();
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_DumpRestore(benchmark::State& state)
{
    QTemporaryDir dir;
    platform::comm::Winsock sock;
    rvlink::connectSocketEvents(&sock);
    rvlink::tcpLinks().closePauseSeconds = 0;
    for (auto _ : state) {
        bool ok = false;
        const Register source = makeRegister(true);
        useRegister(source, sock);
        const double raw_receive = seconds([] { return rawReceive() == 1; }, ok);
        if (!ok)
            state.SkipWithError("raw receive failed");
        useRegister(source, sock);
        const QString file = dir.filePath(QStringLiteral("Suck.txt"));
        OutputFileName = file;
        runProgress(QStringLiteral("Retrieve from ECR "), QStringLiteral("Retrieving All ECR Files"));
        const double dump = seconds([] { return suck_Veltra_register(currentComms); }, ok);
        if (!ok)
            state.SkipWithError("dump failed");
        const qint64 bytes = QFileInfo(file).size();

        const Register bare = makeRegister(false);
        useRegister(bare, sock);
        const double raw_send = seconds([] { return rawSend() == 1; }, ok);
        if (!ok)
            state.SkipWithError("raw send failed");
        const Register target = makeRegister(false);
        useRegister(target, sock);
        OutputFileName = file;
        runProgress(QStringLiteral("Send to ECR "), QStringLiteral("Send All ECR Files"));
        const double restore = seconds([] { return blow_Veltra_register(currentComms); }, ok);
        if (!ok)
            state.SkipWithError("restore failed");

        state.counters["dump_file_MB"] = double(bytes) / 1e6;
        state.counters["raw_receive_s"] = raw_receive;
        state.counters["dump_s"] = dump;
        state.counters["dump_vs_raw"] = dump / raw_receive;
        state.counters["raw_send_s"] = raw_send;
        state.counters["restore_s"] = restore;
        state.counters["restore_vs_raw"] = restore / raw_send;
    }
}

}  // namespace

BENCHMARK(BM_DumpRestore)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            records = std::atoi(argv[i] + 10);
    installProgramServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
