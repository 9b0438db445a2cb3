// 10,000 products sent "ALL" to an emulated 1370 over MWS and HTTP on loopback
// and retrieved back in one transaction, against the same number of records of
// the same byte size handed straight to the record sender (what
// link_throughput measures): program time per record of each, their ratio,
// and the peak memory growth of the retrieve against the hex text received.
//
//   plu_round_trip [--records=10000]

#include "app/program_services.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/record_sender.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "receive/product_handlers.h"
#include "send/product_senders.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sys/resource.h>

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
    ct.commsType = kind;
    ct.tcpSocket = s->sock.get();
    ct.registerNumber = ct.dbRegisterNumber = address;
    ct.regtype = 1370;
    ct.maxPacketData = 990;
    ct.countDigits = 4;
    ct.realmUser = QStringLiteral("admin");
    ct.realmPassword = QStringLiteral("secret");
    ct.runDatabase = s->db.get();
    ct.runWorkspace = &ws;
    return s;
}

void close(std::unique_ptr<Site>& s)
{
    currentComms = comms_t{};
    TheDatabase.reset();
    mainWorkspace = nullptr;
    s->db->Close();
    s->db.reset();
    platform::dao::DBEngine().reset();
    s.reset();
}

// The same number of records of the PLU record's byte size, straight to the record sender.
double rawSendSeconds(Site& s, int recordChars)
{
    dataSize_t sizes{};
    sizes[0] = int16_t((recordChars - 14) / 2);
    currentComms.cachedFds.registerNumber = currentComms.registerNumber;
    currentComms.cachedFds.FileNumber = 17;
    currentComms.cachedFds.numfields = 1;
    currentComms.cachedFds.labelsize = 7;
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
        const qint64 rawService0 = site->reg->serviceNs();
        const double rawS = rawSendSeconds(*site, recordChars) - (site->reg->serviceNs() - rawService0) / 1e9;
        const double hexKb = double(records) * recordChars / 1024.0;
        state.counters["record_bytes"] = recordChars / 2;
        state.counters["send_us_per_record"] = sendS * 1e6 / records;
        state.counters["retrieve_us_per_record"] = recvS * 1e6 / records;
        state.counters["raw_send_us_per_record"] = rawS * 1e6 / records;
        state.counters["send_vs_raw"] = rawS > 0 ? sendS / rawS : 0;
        state.counters["retrieve_rss_growth_kb"] = double(growthKb);
        state.counters["hex_received_kb"] = hexKb;
        state.counters["rss_growth_vs_hex"] = hexKb > 0 ? growthKb / hexKb : 0;
        close(site);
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
