// Condiment tables and a direct key file read over MWS from emulated
// registers (in this process): 999 condiment tables of 30 slots (file 20 of
// a 1300) and the 999 keys of a 1040's table 213, each once into handler 19
// (accepts every packet, decodes nothing) and once through their decoders
// into a site database inside one transaction. Reports the wall time of both
// and the ratio decoded / accepted.
//
//   receive_decode

#include "app/program_services.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/job_strings.h"
#include "link/session_drivers.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

int host = 2;

struct Site {
    QTemporaryDir dir;
    platform::dao::DatabasePtr db;
    Site()
    {
        auto& ws = platform::dao::DBEngine().Workspaces(0);
        db = ws.CreateDatabase(dir.filePath(QStringLiteral("site.mdb")));
        QString fds = QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(15), RegType SHORT, FileNumber SHORT, "
                                     "NumFields SHORT, NumRecords LONG, LabelSize SHORT, DateUpdated DATETIME");
        for (int i = 1; i <= 79; ++i)
            fds += QStringLiteral(", F%1Size SHORT").arg(i);
        db->Execute(fds + QStringLiteral(")"));
        db->Execute(
            QStringLiteral("CREATE TABLE CondimentTables (RegisterNumber TEXT(15), RegType SHORT, CondoTable SHORT, "
                           "CondoPluSeq SHORT, CondoPluNum TEXT(14), CondoDesc TEXT(40), CondoLink SHORT, "
                           "DateUpdated DATETIME)"));
        QString keys = QStringLiteral("CREATE TABLE DirectKey (RegisterNumber TEXT(15), RegType SHORT, KeyNumber LONG");
        for (int i = 1; i <= 10; ++i)
            keys += QStringLiteral(", CodeLevel%1 TEXT(20)").arg(i);
        db->Execute(keys +
                    QStringLiteral(", IsPreset BIT, DateUpdated DATETIME, "
                                   "CONSTRAINT PrimaryKey PRIMARY KEY (RegisterNumber, KeyNumber))"));
    }
};

struct Reg {
    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<platform::comm::Winsock> sock;
};

Reg open(int16_t type)
{
    Reg r;
    const QString address = QStringLiteral("127.0.0.%1").arg(170 + host++);
    r.reg = std::make_unique<regsim::TcpRegister>(type, address, 18400 + host);
    r.reg->listenMws();
    regsim::RecordStore& s = r.reg->store();
    if (type == 1300) {
        s.defineFile(20, 999, 2, {181, 0, 0, 12});
        for (int t = 1; t <= 999; ++t) {
            QByteArray plus;
            for (int j = 1; j <= 30; ++j)
                plus += QByteArray::number(t * 100 + j).rightJustified(12, '0');
            plus += QByteArray::number(t % 100).rightJustified(2, '0');
            s.file(20)->rows[QByteArray::number(t).rightJustified(4, '0')] = {
                plus, {}, {}, regsim::textHex("SIDES", 12)};
        }
    } else {
        for (int k = 0; k < 999; ++k)
            for (int b = 0; b < 3; ++b)
                s.tables[213][3 * k + b] = uint8_t(b == 0 ? 0xFE : (k >> (8 * (2 - b))) & 0xFF);
    }
    rvlink::tcpLinks().closePauseSeconds = 0;
    r.sock = std::make_unique<platform::comm::Winsock>();
    rvlink::connectSocketEvents(r.sock.get());
    comms_t& ct = currentComms;
    ct = comms_t{};
    ct.commsType = commsMws;
    ct.tcpSocket = r.sock.get();
    ct.registerNumber = address;
    ct.regtype = type;
    ct.NumPluDigits = 12;
    return r;
}

// One transfer; with decode the decoder's table is open and the writes are
// committed in one transaction. Seconds, or -1 when the transfer failed.
double transfer(Site& site, int16_t type, bool decode)
{
    comms_t& ct = currentComms;
    ct.runDatabase = site.db.get();
    TheDatabase = site.db;
    if (type == 1300) {
        comms_params_init(ct, false, 0, 20, false, false, 1, -1);
        ct.jobString += QStringLiteral("//9/");
    } else {
        comms_params_init(ct, false, 0, -213, false, false, 0, 0);
    }
    auto& ws = platform::dao::DBEngine().Workspaces(0);
    QElapsedTimer clock;
    clock.start();
    int16_t r = 0;
    if (decode) {
        const QString table = type == 1300 ? QStringLiteral("CondimentTables") : QStringLiteral("DirectKey");
        ws.BeginTrans();
        site.db->Execute(QStringLiteral("DELETE FROM %1").arg(table));
        auto rs = site.db->OpenRecordset(table, platform::dao::dbOpenTable);
        if (type != 1300)
            rs->Index(QStringLiteral("PrimaryKey"));
        ct.currentRecordset = rs.get();
        r = establishRecvComms(ct, type == 1300 ? 17 : 11, false, true);
        rs->Close();
        ct.currentRecordset = nullptr;
        if (r == 1)
            ws.CommitTrans();
        else
            ws.Rollback();
    } else {
        r = establishRecvComms(ct, 19, false, true);
    }
    const double s = clock.nsecsElapsed() / 1e9;
    return r == 1 ? s : -1;
}

void run(benchmark::State& state, int16_t type, bool decode, int rows)
{
    for (auto _ : state) {
        Site site;
        Reg r = open(type);
        const double accepted = transfer(site, type, false);
        r = open(type);
        const double s = decode ? transfer(site, type, true) : accepted;
        if (s < 0 || accepted < 0) {
            state.SkipWithError("transfer failed");
            break;
        }
        state.counters["ms"] = s * 1e3;
        state.counters["accept_only_ms"] = accepted * 1e3;
        state.counters["ratio"] = s / accepted;
        state.counters["rows_per_s"] = rows / s;
    }
}

void BM_CondimentsIntoHandler19(benchmark::State& st)
{
    run(st, 1300, false, 999 * 30);
}
void BM_CondimentsDecoded(benchmark::State& st)
{
    run(st, 1300, true, 999 * 30);
}
void BM_DirectKeysIntoHandler19(benchmark::State& st)
{
    run(st, 1040, false, 999);
}
void BM_DirectKeysDecoded(benchmark::State& st)
{
    run(st, 1040, true, 999);
}

}  // namespace

BENCHMARK(BM_CondimentsIntoHandler19)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CondimentsDecoded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectKeysIntoHandler19)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectKeysDecoded)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
