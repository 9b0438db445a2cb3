// 10,000 products sent "ALL" to an emulated 1370 over MWS and HTTP on loopback
// and retrieved back in one transaction, against the same number of records of
// the same byte size handed straight to the record sender, and the same
// packets received by a handler that only walks their records (what
// link_throughput measures): program time per record of each, their ratios,
// and the peak memory growth of the retrieve against the hex text received.
// The floors are SQLite's own part alone (bare C API, same file, same rows):
// the encoder's columns read and Modified cleared for the send, the received
// rows inserted for the retrieve.
//
// The floors include the checks the table's schema demands: they run on the site's own
// file, whose check triggers SQLite runs for them as for the layer.
//
//   plu_round_trip [--records=10000] [--benchmark_filter=BM_PluRoundTrip/2 (MWS) or /1 (HTTP)]
// For a profile of one part: callgrind --toggle-collect= with the part's whole
// signature (a pattern such as '*sendPLUFile*' also matches the lambdas inside it
// and turns collection off in them): 'sendPLUFile(comms_t&, bool, bool)',
// 'GetPLUs(comms_t&)', or the signatures nm -C gives for rawSendSeconds,
// rawReceiveSeconds, floorSend and floorInsert. The emulated register's share
// (regsim::TcpRegister's slots) is not the program's: the timings leave it out.

#include "app/program_services.h"
#include "common/product_records.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/link_hooks.h"
#include "link/progress.h"
#include "link/record_fields.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "receive/dispatcher.h"
#include "receive/product_handlers.h"
#include "send/product_senders.h"
#include "labels_only.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

int records = 10000;
int host = 2;

using platform::dao::Parameters;

struct Site {
    QTemporaryDir dir;
    platform::dao::DatabasePtr db;
    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<platform::comm::Winsock> sock;
};

void exec(Site& s, const QString& sql, const Parameters& p = {})
{
    s.db->Execute(sql, platform::dao::dbFailOnError, p);
}

std::unique_ptr<Site> open(int kind)
{
    auto s = std::make_unique<Site>();
    auto& ws = platform::dao::DBEngine().Workspaces(0);
    mainWorkspace = &ws;
    s->db = ws.CreateDatabase(s->dir.filePath(QStringLiteral("site.mdb")));
    TheDatabase = s->db;
    QString fds = QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(15), RegType SHORT, FileNumber SHORT, "
                                 "NumFields SHORT, NumRecords LONG, LabelSize SHORT, DateUpdated DATETIME");
    for (int i = 1; i <= 79; ++i)
        fds += QStringLiteral(", F%1Size SHORT").arg(i);
    exec(*s, fds + QStringLiteral(")"));
    // clang-format off
    QString plu = QStringLiteral("CREATE TABLE tblPluRetail (Code TEXT(14) CONSTRAINT PrimaryKey PRIMARY KEY, "
                                 "Code14 TEXT(14), PluString TEXT(14), Modified BIT, [Delete] BIT, DateUpdated DATETIME");
    for (const char* c : {"DeptNum", "BaseQty", "ProgramPrintOnClerkReport", "ProgramPriceShift", "Program3to4",
                          "ProgramAmountEntry", "ProgramTax", "PS2PrintOnReceipt", "CommissionNo", "TareTableTareNo",
                          "TareTableScaleEntry", "CondimentProgram", "CondimentTableNo", "LinkSetType",
                          "LinkSetTableNo", "MixMatchTableNo", "GroupNumber", "KP1", "KP2", "HappyHour", "PintQty",
                          "PromoGroup", "KeyAttribute", "PromotionTableNo", "HourlyGroup1", "HourlyGroup2",
                          "HourlyGroup3", "PointsX", "GamingAllowAccrue", "GamingAllowRedeem", "GamingUseMultiplier"})
        plu += QStringLiteral(", %1 LONG").arg(QString::fromLatin1(c));
    // clang-format on
    for (int k = 1; k <= 7; ++k)
        plu += QStringLiteral(", RecipeTableNo%1 SHORT, Points%1 SHORT, Price%1 CURRENCY, PintPrice%1 CURRENCY, "
                              "Description%1 TEXT(40), DisplayDesc%1 TEXT(40)")
                   .arg(k);
    exec(*s, plu + QStringLiteral(")"));
    const QString address = QStringLiteral("127.0.0.%1").arg(140 + host++);
    s->reg = std::make_unique<regsim::TcpRegister>(1370, address, 80);
    if (!s->reg->listenHttp()) {
        s->reg = std::make_unique<regsim::TcpRegister>(1370, address, 18200 + host);
        s->reg->listenHttp();
    }
    s->reg->listenMws();
    regsim::defineProductFiles(s->reg->store(), 1370);
    const auto* f17 = s->reg->store().file(17);
    QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
    QString marks = QStringLiteral("?, 1370, 17, ?, ?, ?");
    Parameters p{address, int(f17->sizes.size()), records, f17->labelSize};
    for (int i = 0; i < f17->sizes.size(); ++i) {
        cols += QStringLiteral(", F%1Size").arg(i + 1);
        marks += QStringLiteral(", ?");
        p.append(f17->sizes[i]);
    }
    exec(*s, QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
    ws.BeginTrans();
    for (int i = 1; i <= records; ++i)
        exec(*s,
             QStringLiteral("INSERT INTO tblPluRetail (Code, DeptNum, Price1, Price2, Description1, Modified, "
                            "[Delete]) VALUES (?, ?, ?, 2.5, ?, Yes, No)"),
             Parameters{QString::number(i * 7), i % 99, (i % 5000) / 100.0, QStringLiteral("Product %1").arg(i)});
    ws.CommitTrans();
    rvlink::tcpLinks().httpPort = s->reg->httpPort();
    rvlink::tcpLinks().closePauseSeconds = 0;
    s->sock = std::make_unique<platform::comm::Winsock>();
    rvlink::connectSocketEvents(s->sock.get());
    comms_t& ct = currentComms;
    ct = comms_t{};
    ct.link.commsType = kind;
    ct.link.tcpSocket = s->sock.get();
    ct.layout.setRegisterNumber(address);
    ct.layout.regtype = 1370;
    ct.layout.maxPacketData = 990;
    ct.layout.countDigits = 4;
    ct.link.realmUser = QStringLiteral("admin");
    ct.link.realmPassword = QStringLiteral("secret");
    ct.run.runDatabase = s->db.get();
    ct.run.runWorkspace = &ws;
    return s;
}

// The same number of records of the PLU record's byte size, straight to the record sender.
[[gnu::noinline]] double rawSendSeconds(Site& s, int recordChars)
{
    dataSize_t sizes{};
    sizes[0] = int16_t((recordChars - 14) / 2);
    currentComms.layout.cachedFds.registerNumber = currentComms.layout.registerNumber();
    currentComms.layout.cachedFds.FileNumber = 17;
    currentComms.layout.cachedFds.numfields = 1;
    currentComms.layout.cachedFds.labelsize = 7;
    s.reg->store().defineFile(18, records, 7, {sizes[0]});
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= records; ++i) {
        const QByteArray rec = QByteArray::number(i).rightJustified(14, '0') + QByteArray(recordChars - 14, '1');
        if (sendFDSRecord(currentComms, 1, 18, records, 7, sizes, rec, 0, 1) != 1)
            return -1;
    }
    if (flushFDS(currentComms) != 1)
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

// The retrieve's packets again (its job), each record's label taken and nothing
// stored; -1 unless every record came.
[[gnu::noinline]] double rawReceiveSeconds(const QString& job)
{
    int32_t got = 0;
    benchsupport::takeLabelsOnly(got);
    currentComms.link.jobString = job;
    QElapsedTimer clock;
    clock.start();
    const int16_t r = establishRecvComms(currentComms, 3, false);
    const double s = clock.nsecsElapsed() / 1e9;
    rvlink::hooks().handlerDispatch = rvrecv::dispatchReceivePacket;
    return r == 1 && got == records ? s : -1;
}

// The columns the 1370's PLU encoder reads, as it asks for them.
QStringList encoderColumns(comms_t& ct)
{
    GetFDSEntry(ct.layout, 17);
    const FDSEntry layout = ct.layout.cachedFds;
    common::products::DescriptionLevels levels;
    common::products::pluDescriptionLevels(ct.layout.regtype, layout, levels);
    QStringList names{QStringLiteral("Code"), QStringLiteral("Description1")};
    const common::products::RowReader reader([&names](const QString& c) {
        if (!names.contains(c, Qt::CaseInsensitive))
            names << c;
        return QVariant();
    });
    common::products::Record rec;
    common::products::encodePlu(ct.layout.regtype, 17, layout, levels, ct.layout.hasFds15,
                                common::products::CodecSettings::current(), reader, rec);
    return names;
}

// The floors: what SQLite alone costs for the same rows, through the bare C API
// on the site's file (one prepared statement each, one transaction).
struct Floors {
    double sendS = -1;      // the encoder's columns of every row read, then Modified cleared row by row
    double retrieveS = -1;  // every received row inserted again into the emptied table
};

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The send's floor: the encoder's columns of every row read, then Modified cleared row by
// row; -1 unless every row came.
[[gnu::noinline]] double floorSend(sqlite3* db, const QStringList& present)
{
    QElapsedTimer clock;
    const QByteArray select = QStringLiteral("SELECT %1 FROM tblPluRetail WHERE \"Delete\" = 0")
                                  .arg(present.join(QLatin1Char(',')))
                                  .toUtf8();
    sqlite3_stmt* sel = nullptr;
    sqlite3_stmt* upd = nullptr;
    clock.start();
    run(db, "BEGIN");
    sqlite3_prepare_v2(db, select.constData(), -1, &sel, nullptr);
    sqlite3_prepare_v2(db, "UPDATE tblPluRetail SET Modified = 0 WHERE Code = ?", -1, &upd, nullptr);
    std::vector<std::string> codes;
    codes.reserve(size_t(records));
    const int n = sqlite3_column_count(sel);
    int64_t touch = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
        for (int i = 1; i < n; ++i) {
            switch (sqlite3_column_type(sel, i)) {
            case SQLITE_INTEGER: touch += sqlite3_column_int64(sel, i); break;
            case SQLITE_FLOAT: touch += int64_t(sqlite3_column_double(sel, i)); break;
            case SQLITE_TEXT: touch += sqlite3_column_bytes(sel, i); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(sel);
    bool ok = true;
    for (const std::string& c : codes) {
        sqlite3_bind_text(upd, 1, c.data(), int(c.size()), SQLITE_STATIC);
        ok = sqlite3_step(upd) == SQLITE_DONE && ok;
        sqlite3_reset(upd);
    }
    sqlite3_finalize(upd);
    ok = run(db, "COMMIT") && ok;
    benchmark::DoNotOptimize(touch);
    if (ok && codes.size() == size_t(records))
        return clock.nsecsElapsed() / 1e9;
    return -1;
}

// The rows as received, held apart: per column its storage class and value.
struct Cell {
    int type = SQLITE_NULL;
    int64_t i = 0;
    double d = 0;
    std::string t;
};
using Rows = std::vector<std::vector<Cell>>;

// The retrieve's floor: every received row inserted again into the emptied table; -1
// unless every row went in.
[[gnu::noinline]] double floorInsert(sqlite3* db, const QByteArray& insert, const Rows& rows, int n)
{
    QElapsedTimer clock;
    sqlite3_stmt* ins = nullptr;
    clock.start();
    run(db, "BEGIN");
    sqlite3_prepare_v2(db, insert.constData(), -1, &ins, nullptr);
    bool ok = true;
    for (const auto& r : rows) {
        for (int i = 0; i < n; ++i) {
            const Cell& c = r[size_t(i)];
            switch (c.type) {
            case SQLITE_INTEGER: sqlite3_bind_int64(ins, i + 1, c.i); break;
            case SQLITE_FLOAT: sqlite3_bind_double(ins, i + 1, c.d); break;
            case SQLITE_TEXT: sqlite3_bind_text(ins, i + 1, c.t.data(), int(c.t.size()), SQLITE_STATIC); break;
            case SQLITE_BLOB: sqlite3_bind_blob(ins, i + 1, c.t.data(), int(c.t.size()), SQLITE_STATIC); break;
            default: sqlite3_bind_null(ins, i + 1); break;
            }
        }
        ok = sqlite3_step(ins) == SQLITE_DONE && ok;
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    ok = run(db, "COMMIT") && ok;
    if (ok && rows.size() == size_t(records))
        return clock.nsecsElapsed() / 1e9;
    return -1;
}

// The table's rows taken, the table emptied (not timed), and the rows inserted again.
double floorRetrieve(sqlite3* db)
{
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM tblPluRetail", -1, &all, nullptr);
    const int n = sqlite3_column_count(all);
    QStringList names, marks;
    for (int i = 0; i < n; ++i) {
        names << QLatin1Char('"') + QString::fromUtf8(sqlite3_column_name(all, i)) + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    Rows rows;
    while (sqlite3_step(all) == SQLITE_ROW) {
        std::vector<Cell> r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Cell& c = r[size_t(i)];
            c.type = sqlite3_column_type(all, i);
            if (c.type == SQLITE_INTEGER)
                c.i = sqlite3_column_int64(all, i);
            else if (c.type == SQLITE_FLOAT)
                c.d = sqlite3_column_double(all, i);
            else if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB)
                c.t.assign(static_cast<const char*>(sqlite3_column_blob(all, i)), size_t(sqlite3_column_bytes(all, i)));
        }
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(all);
    run(db, "DELETE FROM tblPluRetail");
    const QByteArray insert = QStringLiteral("INSERT INTO tblPluRetail (%1) VALUES (%2)")
                                  .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                  .toUtf8();
    return floorInsert(db, insert, rows, n);
}

Floors measureFloors(const QString& path, const QStringList& sendColumns)
{
    Floors f;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return f;
    }
    // The table's checks call the engine's strictness flag: strict.
    sqlite3_create_function_v2(
        db, "orv_strict", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 1); }, nullptr, nullptr, nullptr);
    // Columns the table has, of those the encoder reads.
    QStringList present;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('tblPluRetail')", -1, &st, nullptr);
        QStringList all;
        while (sqlite3_step(st) == SQLITE_ROW)
            all << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& c : sendColumns)
            for (const QString& a : all)
                if (a.compare(c, Qt::CaseInsensitive) == 0)
                    present << QLatin1Char('"') + a + QLatin1Char('"');
    }
    run(db, "UPDATE tblPluRetail SET Modified = -1");
    f.sendS = floorSend(db, present);
    f.retrieveS = floorRetrieve(db);
    sqlite3_close(db);
    return f;
}

// Closes the site's database; the floors are measured on its file before it goes.
Floors close(std::unique_ptr<Site>& s, const QStringList& sendColumns)
{
    currentComms = comms_t{};
    TheDatabase.reset();
    mainWorkspace = nullptr;
    s->db->Close();
    s->db.reset();
    platform::dao::DBEngine().reset();
    const Floors f = measureFloors(s->dir.filePath(QStringLiteral("site.mdb")), sendColumns);
    s.reset();
    return f;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

long vmHwmKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return peakKb();
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return peakKb();
}

void BM_PluRoundTrip(benchmark::State& state)
{
    const int kind = int(state.range(0));
    for (auto _ : state) {
        auto site = open(kind);
        // The send run shows its progress window before it calls the sender, so the
        // window's first build (the font set-up of the process) is not the sender's.
        UpdateProgress(QStringLiteral("Send to ECR "), QStringLiteral("Send PLUs & EANs"),
                       QStringLiteral("Establishing Communications . . ."), true, true);
        const qint64 sendService0 = site->reg->serviceNs();
        QElapsedTimer clock;
        clock.start();
        const bool sent = sendPLUFile(currentComms, false, false);
        const double sendS = (clock.nsecsElapsed() - (site->reg->serviceNs() - sendService0)) / 1e9;
        const auto* f17 = site->reg->store().file(17);
        int recordChars = 14;
        for (const int size : f17->sizes)
            recordChars += 2 * size;
        if (!sent || f17->rows.size() != records) {
            state.SkipWithError("send failed");
            break;
        }
        resetPeak();
        const long before = vmHwmKb();
        const qint64 recvService0 = site->reg->serviceNs();
        clock.restart();
        mainWorkspace->BeginTrans();
        const bool got = GetPLUs(currentComms);
        mainWorkspace->CommitTrans();
        const double recvS = (clock.nsecsElapsed() - (site->reg->serviceNs() - recvService0)) / 1e9;
        const long growthKb = vmHwmKb() - before;
        if (!got) {
            state.SkipWithError("retrieve failed");
            break;
        }
        const QStringList sendColumns = encoderColumns(currentComms);
        const qint64 rawRecvService0 = site->reg->serviceNs();
        const double rawRecvWall = rawReceiveSeconds(currentComms.link.jobString);
        const double rawRecvS = rawRecvWall - (site->reg->serviceNs() - rawRecvService0) / 1e9;
        if (rawRecvWall < 0) {
            state.SkipWithError("raw receive failed");
            break;
        }
        const qint64 rawService0 = site->reg->serviceNs();
        const double rawS = rawSendSeconds(*site, recordChars) - (site->reg->serviceNs() - rawService0) / 1e9;
        const double hexKb = double(records) * recordChars / 1024.0;
        state.counters["record_bytes"] = recordChars / 2;
        state.counters["send_us_per_record"] = sendS * 1e6 / records;
        state.counters["retrieve_us_per_record"] = recvS * 1e6 / records;
        state.counters["raw_send_us_per_record"] = rawS * 1e6 / records;
        state.counters["send_vs_raw"] = rawS > 0 ? sendS / rawS : 0;
        state.counters["raw_receive_us_per_record"] = rawRecvS * 1e6 / records;
        state.counters["retrieve_vs_raw"] = rawRecvS > 0 ? recvS / rawRecvS : 0;
        state.counters["retrieve_rss_growth_kb"] = double(growthKb);
        state.counters["hex_received_kb"] = hexKb;
        state.counters["rss_growth_vs_hex"] = hexKb > 0 ? growthKb / hexKb : 0;
        const Floors floors = close(site, sendColumns);
        // The program's time holds the link's work and SQLite's: their sum over
        // the link's alone is the least each ratio can be.
        state.counters["floor_send_us_per_record"] = floors.sendS * 1e6 / records;
        state.counters["floor_send_vs_raw"] = rawS > 0 && floors.sendS > 0 ? floors.sendS / rawS : 0;
        state.counters["least_send_vs_raw"] = rawS > 0 && floors.sendS > 0 ? (rawS + floors.sendS) / rawS : 0;
        state.counters["floor_retrieve_us_per_record"] = floors.retrieveS * 1e6 / records;
        state.counters["floor_retrieve_vs_raw"] =
            rawRecvS > 0 && floors.retrieveS > 0 ? floors.retrieveS / rawRecvS : 0;
        state.counters["least_retrieve_vs_raw"] =
            rawRecvS > 0 && floors.retrieveS > 0 ? (rawRecvS + floors.retrieveS) / rawRecvS : 0;
    }
}

}  // namespace

BENCHMARK(BM_PluRoundTrip)->Arg(commsMws)->Arg(commsHttp)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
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
