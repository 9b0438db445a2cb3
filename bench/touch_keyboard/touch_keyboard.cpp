// The 5,631-row keyboard of a KM-3901 (3564 free keys, 24 screen names, 613
// key attributes, 720 direct keys, 710 key-size bytes) retrieved from and sent
// to an emulated register over MWS on loopback, in this process, into a copy
// of the built blank site database.
//
// The floors, measured in the same run: the same six receive jobs through the
// bare link (every packet taken, its records counted, nothing decoded or
// stored) plus the same rows inserted with the bare sqlite3 calls (one
// prepared insert per table, one transaction); and the same five send jobs
// through the bare link (the records' hex handed straight to the record
// sender) plus the same rows read with the bare sqlite3 calls (one prepared
// select per table, one transaction). The register's own time is taken off
// every figure, and each is the least of its rounds. retrieve_vs_floor and
// send_vs_floor are the program's time over its floor.
//
// Each floor part is a function of its own, for a profile of one (callgrind
// --toggle-collect= with the exact signature from nm -C, e.g. bareSelect's).
//
//   touch_keyboard [--rounds=5]

#include "app/program_services.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/job_strings.h"
#include "link/link_hooks.h"
#include "link/record_fields.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "receive/dispatcher.h"
#include "regsim_profiles.h"
#include "stored_rows.h"
#include "tcp_register.h"
#include "touchscreen/hdlr3900.h"
#include "touchscreen/send3900.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 5631;
int host = 2;
int rounds = 5;

const char* const kTables[] = {"FDS", "FreeKey3900", "KeyboardName3900", "KeyAttribute3900", "DirectKey3900",
                               "KeySize3900"};

struct Site {
    QTemporaryDir dir;
    platform::dao::DatabasePtr db;
    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<platform::comm::Winsock> sock;
};

std::unique_ptr<Site> open()
{
    auto s = std::make_unique<Site>();
    const QString path = s->dir.filePath(QStringLiteral("Veltralink.mdb"));
    QFile::copy(QStringLiteral(ORV_SHIPPED_DIR "/Veltralink.mdb"), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto& engine = platform::dao::DBEngine();
    engine.SystemDB(QString());
    engine.DefaultUser(QStringLiteral("Admin"));
    engine.DefaultPassword(QString());
    mainWorkspace = &engine.Workspaces(0);
    s->db = mainWorkspace->OpenDatabase(path);
    TheDatabase = s->db;
    const QString address = QStringLiteral("127.0.0.%1").arg(150 + host++);
    s->reg = std::make_unique<regsim::TcpRegister>(3901, address, 18300 + host);
    s->reg->listenMws();
    regsim::defineProfile(s->reg->store(), 3901);
    rvlink::tcpLinks().closePauseSeconds = 0;
    s->sock = std::make_unique<platform::comm::Winsock>();
    rvlink::connectSocketEvents(s->sock.get());
    comms_t& ct = currentComms;
    ct = comms_t{};
    ct.link.commsType = commsMws;
    ct.link.tcpSocket = s->sock.get();
    ct.layout.setRegisterNumber(address);
    ct.layout.regtype = 3901;
    ct.layout.maxPacketData = 990;
    ct.layout.countDigits = 4;
    ct.run.runDatabase = s->db.get();
    ct.run.runWorkspace = mainWorkspace;
    return s;
}

// The register's time inside a measured stretch is taken off it.
template <class F>
double programSeconds(Site& s, F&& f)
{
    const qint64 service0 = s.reg->serviceNs();
    QElapsedTimer clock;
    clock.start();
    if (!f())
        return -1;
    return double(clock.nsecsElapsed() - (s.reg->serviceNs() - service0)) / 1e9;
}

// The six receive jobs with every packet taken and its records counted.
[[gnu::noinline]] double bareReceive(Site& s, int32_t& counted)
{
    comms_t& ct = currentComms;
    rvlink::hooks().handlerDispatch = [&counted](comms_t& c, int16_t, int32_t packet, QByteArray& buf) -> int16_t {
        if (!rvlink::receivedBytes(c, buf))
            return 1;
        if (packet == 0 || buf.startsWith("/HDR1/")) {
            scan_fds(c, buf, false);
            return 0;
        }
        int32_t n = 0, a = 0;
        int16_t base = 0;
        getNrecs(c, buf, n, base, a);
        counted += n;
        return 0;
    };
    const double t = programSeconds(s, [&] {
        ct.link.jobString = QStringLiteral("/90-00/");
        if (establishRecvComms(ct, 1, true, true) != 1)
            return false;
        for (const int file : {195, 204, 205, 206, 179}) {
            comms_params_init(ct, file != 179, 0, int16_t(file), false, false, 0, 0);
            if (establishRecvComms(ct, 1, false, true) != 1)
                return false;
        }
        return true;
    });
    rvlink::hooks().handlerDispatch = rvrecv::dispatchReceivePacket;
    return t;
}

QByteArray hexOf(const QMap<int, uint8_t>& bytes, int at, int n)
{
    QByteArray raw(n, '\0');
    for (int i = 0; i < n; ++i)
        raw[i] = char(bytes.value(at + i));
    return raw.toHex().toUpper();
}

// The five send jobs with the records' hex made beforehand and handed
// straight to the record sender.
[[gnu::noinline]] double bareSend(Site& s)
{
    comms_t& ct = currentComms;
    regsim::RecordStore& store = s.reg->store();
    struct Rec {
        int16_t file;
        int32_t addr, count;
        int16_t block;
        QByteArray hex;
    };
    std::vector<Rec> recs;
    for (const auto& [table, size] : {std::pair{195, 10}, {205, 17}, {206, 18}}) {
        const QMap<int, uint8_t>& t = store.tables[table];
        for (int a = 0; a < int(t.size()); a += size)
            recs.push_back({int16_t(-table), a, size, 0, hexOf(t, a, size)});
    }
    const auto* f179 = store.file(179);
    for (auto b = f179->blocks.begin(); b != f179->blocks.end(); ++b)
        for (auto r = b->begin(); r != b->end(); ++r)
            recs.push_back({179, 0, 1, int16_t(b.key()), r.key() + r.value().value(0)});
    for (int a = 0; a < int(store.tables[204].size()); ++a)
        recs.push_back({-204, a, 1, 0, hexOf(store.tables[204], a, 1)});
    GetFDSEntry(ct.layout, 179);
    const dataSize_t sizes179 = fds_data_sizes(ct.layout, 179, {1});
    const dataSize_t none{};
    return programSeconds(s, [&] {
        int16_t file = recs.front().file;
        for (const Rec& r : recs) {
            if (r.file != file) {
                if (flushFDS(ct) != 1)
                    return false;
                file = r.file;
            }
            const int16_t ok = r.file == 179 ? sendBlockFDSRecord(ct, 0, 179, sizes179, r.block, 2, r.hex, 1)
                                             : sendFDSRecord(ct, 0, r.file, 0, 0, none, r.hex, r.addr, r.count);
            if (ok != 1)
                return false;
        }
        return flushFDS(ct) == 1;
    });
}

using benchsupport::Row;

struct Stored {
    std::string insert;
    std::vector<Row> rows;
};

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The stored rows of the six tables written again (the tables emptied first,
// not timed); seconds, or -1.
[[gnu::noinline]] double bareInsert(sqlite3* db, size_t& rows)
{
    std::vector<Stored> all;
    for (const char* t : kTables) {
        Stored stored;
        stored.rows = benchsupport::storedRows(db, t, stored.insert);
        all.push_back(std::move(stored));
        rows += all.back().rows.size();
        run(db, (std::string("DELETE FROM \"") + t + "\"").c_str());
    }
    QElapsedTimer clock;
    clock.start();
    bool ok = run(db, "BEGIN");
    for (const Stored& s : all) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, s.insert.c_str(), -1, &st, nullptr) == SQLITE_OK && ok;
        for (const Row& row : s.rows) {
            benchsupport::bindRow(st, row);
            ok = sqlite3_step(st) == SQLITE_DONE && ok;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    ok = run(db, ok ? "COMMIT" : "ROLLBACK") && ok;
    return ok ? double(clock.nsecsElapsed()) / 1e9 : -1;
}

// The five tables' rows of the register read in the send's order, every
// column touched; seconds, or -1.
[[gnu::noinline]] double bareSelect(sqlite3* db, const QString& reg, size_t& rows)
{
    const char* selects[] = {
        "SELECT * FROM FreeKey3900 WHERE RegisterNumber = ? ORDER BY KeySize, KeyBoard, Keye",
        "SELECT * FROM KeyboardName3900 WHERE RegisterNumber = ? ORDER BY KeyBoard",
        "SELECT * FROM KeyAttribute3900 WHERE RegisterNumber = ? ORDER BY AttributeIndex",
        "SELECT * FROM DirectKey3900 WHERE RegisterNumber = ? ORDER BY BlockNumber, KeyPosition",
        "SELECT * FROM KeySize3900 WHERE RegisterNumber = ? ORDER BY Address",
    };
    const QByteArray key = reg.toUtf8();
    QElapsedTimer clock;
    clock.start();
    bool ok = run(db, "BEGIN");
    int64_t touch = 0;
    for (const char* sql : selects) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && ok;
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < n; ++c)
                touch += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c)
                                                                   : sqlite3_column_int64(st, c);
        }
        sqlite3_finalize(st);
    }
    ok = run(db, "COMMIT") && ok;
    benchmark::DoNotOptimize(touch);
    return ok ? double(clock.nsecsElapsed()) / 1e9 : -1;
}

// The least of each figure over the rounds: on a shared machine a round may
// lose the processor at any point, and the least is the figure least hit.
struct Figures {
    double retrieve = 1e9, send = 1e9, linkReceive = 1e9, linkSend = 1e9, select = 1e9, insert = 1e9;
    void keep(double& kept, double v) { kept = v < 0 || kept < 0 ? -1 : std::min(kept, v); }
};

void BM_TouchKeyboard(benchmark::State& state)
{
    for (auto _ : state) {
        auto site = open();
        comms_t& ct = currentComms;
        Figures f;
        size_t selected = 0;
        for (int round = 0; round < rounds; ++round) {
            f.keep(f.retrieve, programSeconds(*site, [&] {
                mainWorkspace->BeginTrans();
                const bool ok = GetFreeKeyTable3900(ct, true, nullptr);
                if (ok)
                    mainWorkspace->CommitTrans();
                else
                    mainWorkspace->Rollback();
                return ok;
            }));
            f.keep(f.send, programSeconds(*site, [&] { return SendKeyData(ct, true, nullptr); }));
            int32_t counted = 0;
            f.keep(f.linkReceive, bareReceive(*site, counted));
            f.keep(f.linkSend, bareSend(*site));
            size_t inserted = 0;
            selected = 0;
            f.keep(f.select, bareSelect(site->db->handle(), ct.layout.registerNumber(), selected));
            f.keep(f.insert, bareInsert(site->db->handle(), inserted));
        }
        if (f.retrieve < 0 || f.send < 0 || f.linkReceive < 0 || f.linkSend < 0 || f.select < 0 || f.insert < 0 ||
            selected != size_t(kRows)) {
            state.SkipWithError("a transfer failed");
            break;
        }
        const double retrieveFloor = f.linkReceive + f.insert, sendFloor = f.linkSend + f.select;
        state.counters["retrieve_ms"] = f.retrieve * 1e3;
        state.counters["retrieve_floor_ms"] = retrieveFloor * 1e3;
        state.counters["retrieve_link_ms"] = f.linkReceive * 1e3;
        state.counters["retrieve_sqlite_ms"] = f.insert * 1e3;
        state.counters["retrieve_vs_floor"] = f.retrieve / retrieveFloor;
        state.counters["send_ms"] = f.send * 1e3;
        state.counters["send_floor_ms"] = sendFloor * 1e3;
        state.counters["send_link_ms"] = f.linkSend * 1e3;
        state.counters["send_sqlite_ms"] = f.select * 1e3;
        state.counters["send_vs_floor"] = f.send / sendFloor;
        state.counters["rows"] = double(selected);
        currentComms = comms_t{};
        TheDatabase.reset();
        site->db->Close();
        site->db.reset();
        mainWorkspace = nullptr;
        platform::dao::DBEngine().reset();
    }
}

}  // namespace

BENCHMARK(BM_TouchKeyboard)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
    installProgramServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
