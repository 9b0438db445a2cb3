// Condiment tables and a direct key file read over MWS from emulated
// registers (in this process): 999 condiment tables of 30 slots (file 20 of
// a 1300) and the 999 keys of a 1040's table 213, each once into handler 19
// (accepts every packet, decodes nothing) and once through their decoders
// into a site database inside one transaction. Reports the wall time of both
// and the ratio decoded / accepted.
//
// The floor cases store the rows the decoders stored, read back from the
// table, once more into the same table of the same site database (its indexes
// and triggers as they stand) with the bare sqlite3 calls: one prepared
// insert, one transaction. floor_ms is that insert alone; ratio is
// (accept-only + floor) / accept-only, the least a decoding receive can take
// against accept-only while the packets must still come in and SQLite must
// still store the rows. no_triggers_ms is the same insert with the
// connection's triggers off, for comparison (the column checks not run).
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
#include "platform/forms/fonts.h"
#include "stored_rows.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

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
    ct.link.commsType = commsMws;
    ct.link.tcpSocket = r.sock.get();
    ct.layout.setRegisterNumber(address);
    ct.layout.regtype = type;
    ct.layout.NumPluDigits = 12;
    return r;
}

// One transfer; with decode the decoder's table is open and the writes are
// committed in one transaction. Seconds, or -1 when the transfer failed.
double transfer(Site& site, int16_t type, bool decode)
{
    comms_t& ct = currentComms;
    ct.run.runDatabase = site.db.get();
    TheDatabase = site.db;
    if (type == 1300) {
        comms_params_init(ct, false, 0, 20, false, false, 1, -1);
        ct.link.jobString += QStringLiteral("//9/");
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
        ct.run.currentRecordset = rs.get();
        r = establishRecvComms(ct, type == 1300 ? 17 : 11, false, true);
        rs->Close();
        ct.run.currentRecordset = nullptr;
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

using benchsupport::Row;

// The rows stored again with the bare sqlite3 calls; seconds, or -1 on failure.
double bareInsert(sqlite3* db, const char* table, const std::vector<Row>& rows, const std::string& insert)
{
    sqlite3_exec(db, (std::string("DELETE FROM \"") + table + "\"").c_str(), nullptr, nullptr, nullptr);
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (size_t r = 0; ok && r < rows.size(); ++r) {
        benchsupport::bindRow(st, rows[r]);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    const double s = clock.nsecsElapsed() / 1e9;
    return ok ? s : -1;
}

enum class Case { Accepted, Decoded, Floor };

void run(benchmark::State& state, int16_t type, Case what, int rows)
{
    for (auto _ : state) {
        Site site;
        Reg r = open(type);
        const double accepted = transfer(site, type, false);
        r = open(type);
        double s = what == Case::Accepted ? accepted : transfer(site, type, true);
        double floor = 0, bare = 0;
        if (what == Case::Floor && s >= 0) {
            const char* table = type == 1300 ? "CondimentTables" : "DirectKey";
            std::string insert;
            const std::vector<Row> stored = benchsupport::storedRows(site.db->handle(), table, insert);
            floor = stored.size() == size_t(rows) ? bareInsert(site.db->handle(), table, stored, insert) : -1;
            // For comparison only: the same insert with the connection's triggers off (the
            // file's column checks not run), which no writer of a site database may do.
            sqlite3_db_config(site.db->handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
            bare = floor < 0 ? -1 : bareInsert(site.db->handle(), table, stored, insert);
            sqlite3_db_config(site.db->handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
            s = floor < 0 ? -1 : accepted + floor;
        }
        if (s < 0 || accepted < 0) {
            state.SkipWithError("transfer failed");
            break;
        }
        state.counters["ms"] = s * 1e3;
        state.counters["accept_only_ms"] = accepted * 1e3;
        state.counters["ratio"] = s / accepted;
        state.counters["rows_per_s"] = rows / s;
        if (what == Case::Floor) {
            state.counters["floor_ms"] = floor * 1e3;
            state.counters["no_triggers_ms"] = bare * 1e3;
            state.counters["no_triggers_ratio"] = (accepted + bare) / accepted;
        }
    }
}

void BM_CondimentsIntoHandler19(benchmark::State& st)
{
    run(st, 1300, Case::Accepted, 999 * 30);
}
void BM_CondimentsDecoded(benchmark::State& st)
{
    run(st, 1300, Case::Decoded, 999 * 30);
}
void BM_CondimentsFloor(benchmark::State& st)
{
    run(st, 1300, Case::Floor, 999 * 30);
}
void BM_DirectKeysIntoHandler19(benchmark::State& st)
{
    run(st, 1040, Case::Accepted, 999);
}
void BM_DirectKeysDecoded(benchmark::State& st)
{
    run(st, 1040, Case::Decoded, 999);
}
void BM_DirectKeysFloor(benchmark::State& st)
{
    run(st, 1040, Case::Floor, 999);
}

}  // namespace

BENCHMARK(BM_CondimentsIntoHandler19)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CondimentsDecoded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CondimentsFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectKeysIntoHandler19)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectKeysDecoded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectKeysFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramServices();
    // In the program the main window has made the font mapping at start-up, before any
    // retrieve shows its progress window.
    platform::forms::installFontMapping();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
