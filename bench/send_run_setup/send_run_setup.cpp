// The send run's set-up on a site of 50,000 products and 20 registers (the
// built blank site database with rows added): from
// VeltraSend's entry, with only Date & Time ticked, to the first packet of
// its job at an MWS register (emulated in this process), against raw SQLite
// running the same counts on the same file. The counts are those the run
// makes before its first step:
//   PLUs      SELECT Count(*) FROM tblPluRetail WHERE length(Code) <= 6
//   modified  ... WHERE Modified <> 0 AND length(Code) <= 6
//   EANs      ... WHERE length(Code) > 6
//   modified  ... WHERE Modified <> 0 AND length(Code) > 6
//   tables    SELECT Count(*) FROM CondimentTables WHERE RegisterNumber = ? AND CondoPluSeq = 1
//   menus     SELECT Count(*) FROM PluMenuPreset WHERE RegisterNumber = ? AND MenuPluSeq = 1
// plus the register's modified mark (RegisterParameters by RegisterNumber).
//
//   send_run_setup

#include "app/program_services.h"
#include "common/comms_setup.h"
#include "comms_runs/tab_values.h"
#include "comms_runs/veltra_send.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "tcp_register.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Times a send run up to its first packet and sets that beside the bare cost of the queries it
// starts with. buildSite fills a scratch copy of the blank database, a fixed set of tab values
// stands in for the user's ticks, and the emulated register's packet signal stops the clock.
// rawCounts then reads the same file through a SQLite connection of its own. The workspace,
// database, comms context and tab values reach the run through globals, so they must be set before
// VeltraSend is called.
struct DateTimeOnly : RunTabValues {
    int16_t pluSendOption() const override { return 3; }
    // The one yes/no answer that is true; another true here would add work to the run and change
    // what is measured.
    bool chkSendTime() const override { return true; }
    bool ChkSendLogo() const override { return false; }
    bool chkSendDept() const override { return false; }
    bool chkSendEanLinks() const override { return false; }
    bool ChkSendFunctionText() const override { return false; }
    bool chkSendAllRamData() const override { return false; }
    bool chkSendSRVparm() const override { return false; }
    bool chkSendAutoKeys() const override { return false; }
    bool chkSendFreeKey() const override { return false; }
    bool chkSendDirectKey() const override { return false; }
    bool chkSendCondimentFile() const override { return false; }
    bool chkSendPluMenuPreset() const override { return false; }
    bool chkSendTouchScreen() const override { return false; }
    bool chkSendTcpConfig() const override { return false; }
    bool chkBlow() const override { return false; }
    // A request to tick the box is dropped, so chkSendFreeKey stays false whatever the run asks.
    void tickSendFreeKey() override {}
    bool chkGetAndUpdateFDS() const override { return false; }
    int16_t optGluBuffer() const override { return 0; }
    int16_t optCallingSales() const override { return 2; }
    bool chkGetAllRamData() const override { return false; }
    bool chkSuck() const override { return false; }
    bool chkGetlogo() const override { return false; }
    bool chkGetFunctionText() const override { return false; }
    bool chkGetSRVParameters() const override { return false; }
    bool chkGetCondiments() const override { return false; }
    bool chkGetPluMenus() const override { return false; }
    bool chkGetFreekeys() const override { return false; }
    bool chkGetDirectKeys() const override { return false; }
    bool chkGetAutoKeys() const override { return false; }
    bool chkGetTouchScreen() const override { return false; }
    bool chkGetTcpConfig() const override { return false; }
    bool chkGetDepartments() const override { return false; }
    bool chkGetPLUs() const override { return false; }
    bool chkGetEANs() const override { return false; }
    bool chkGetEanLinks() const override { return false; }
};

// One address ties the parts together: the first register row, the emulator's listener, the run's
// parameters and the raw queries. If they differed, the run would not reach the emulator or the
// counts would find no rows.
const QString kRegister = QStringLiteral("127.0.0.171");

// db must have been opened from mainWorkspace, whose single transaction is meant to cover the
// 56,021 inserts.
void buildSite(platform::dao::Database& db)
{
    using platform::dao::Parameters;
    mainWorkspace->BeginTrans();
    for (int i = 0; i < 50000; ++i) {
        // The code's length decides which counts a row falls in. The first 40,000 codes, 1 to
        // 40000, have at most five digits and count as PLUs; the other 10,000 have thirteen, such
        // as 5000000140000 for i = 40000, and count as EANs. Every seventh row is marked modified:
        // 5,715 PLUs and 1,428 EANs.
        const QString code = i < 40000 ? QString::number(i + 1) : QStringLiteral("5000000%1").arg(100000 + i);
        db.Execute(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, "
                                  "[Delete]) VALUES (?, ?, 'ITEM', 1.5, 1, ?, No)"),
                   Parameters{code, code.rightJustified(14, QLatin1Char('0')), i % 7 == 0});
    }
    for (int r = 0; r < 20; ++r) {
        const QString rn = r == 0 ? kRegister : QStringLiteral("127.0.1.%1").arg(r);
        db.Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, "
                                  "RegisterTransportType, RegisterNetName, RegisterNetPassword, RegisterCommsRetries, "
                                  "RegisterLogoWidth, RegisterCommsLog, RegisterModified, RegisterKbdCopied) "
                                  "VALUES (?, 1300, 'Till', 2, 'admin', 'secret', '0', '0', 'No', No, No)"),
                   Parameters{rn});
        // Each register gets 150 rows in each of the two tables, but only sequence 1 is counted,
        // so a count for one register gives 30.
        for (int t = 1; t <= 30; ++t)
            for (int s = 1; s <= 5; ++s) {
                db.Execute(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, "
                                          "CondoPluSeq, CondoPluNum) VALUES (?, 1300, ?, ?, '1')"),
                           Parameters{rn, t, s});
                db.Execute(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuPluSeq, "
                                          "MenuPluNum) VALUES (?, 1300, ?, ?, '1')"),
                           Parameters{rn, t, s});
            }
    }
    // The layout of the PLU file, which the date-and-time send reads.
    db.Execute(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, "
                              "F1Size) VALUES (?, 1300, 17, 1, 100, 7, 9)"),
               Parameters{kRegister});
    mainWorkspace->CommitTrans();
}

// Returns the seconds for preparing, running and finalizing the seven statements; opening and
// closing the connection fall outside the clock.
double rawCounts(const QString& path)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const char* sql[] = {
        "SELECT Count(*) FROM tblPluRetail WHERE length(Code) <= 6",
        "SELECT Count(*) FROM tblPluRetail WHERE Modified <> 0 AND length(Code) <= 6",
        "SELECT Count(*) FROM tblPluRetail WHERE length(Code) > 6",
        "SELECT Count(*) FROM tblPluRetail WHERE Modified <> 0 AND length(Code) > 6",
        "SELECT Count(*) FROM CondimentTables WHERE RegisterNumber = ?1 AND CondoPluSeq = 1",
        "SELECT Count(*) FROM PluMenuPreset WHERE RegisterNumber = ?1 AND MenuPluSeq = 1",
        "SELECT RegisterModified FROM RegisterParameters WHERE RegisterNumber = ?1",
    };
    const QByteArray rn = kRegister.toUtf8();
    QElapsedTimer clock;
    clock.start();
    for (const char* s : sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, s, -1, &st, nullptr);
        // The four product counts have no parameter. Binding to them just returns a range error,
        // which is ignored, so one loop serves every statement. SQLITE_STATIC means SQLite keeps
        // no copy, so rn must outlive the statements.
        sqlite3_bind_text(st, 1, rn.constData(), int(rn.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
    }
    const double t = clock.nsecsElapsed() / 1e9;
    sqlite3_close(h);
    return t;
}

void BM_EntryToFirstJob(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the register and socket.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.mdb"));
    // The blank site database the build writes beside the program folder.
    const QString blank = QCoreApplication::applicationDirPath() + QStringLiteral("/../shipped/Veltralink.mdb");
    if (!QFile::copy(blank, path)) {
        state.SkipWithError("no blank site database");
        return;
    }
    // QFile::copy carries the source's permissions over, so a read-only blank would give a copy
    // that buildSite could not write to.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto& engine = platform::dao::DBEngine();
    engine.SystemDB(QString());
    engine.DefaultUser(QStringLiteral("Admin"));
    engine.DefaultPassword(QString());
    auto& ws = engine.Workspaces(0);
    mainWorkspace = &ws;
    auto db = ws.OpenDatabase(path);
    TheDatabase = db;
    currentDatabasePath = path;
    buildSite(*db);
    regsim::TcpRegister reg(1300, kRegister, 18310);
    if (!reg.listenMws()) {
        state.SkipWithError("no MWS listener");
        return;
    }
    // Matches the FDS row written by buildSite: file 17, 100 records, a label of 7 and one field
    // of 9. Change both together.
    reg.store().defineFile(17, 100, 7, {9});
    platform::comm::Winsock sock;
    rvlink::connectSocketEvents(&sock);
    rvlink::tcpLinks().closePauseSeconds = 0;
    DateTimeOnly tabs;
    // tabs is a local, so the pointer is cleared again before this function ends.
    setRunTabValues(&tabs);
    // Asked for here so that making the form does not fall inside the timed stretch.
    frmCommsResult::instance();
    double toJob = 0;
    QElapsedTimer clock;
    // With no context object the lambda is called directly as the signal is emitted, so the time
    // is read at the packet's arrival. The test on toJob keeps the first packet 0; a later job's
    // packet 0 does not overwrite it.
    QObject::connect(&reg, &regsim::TcpRegister::packetReceived, [&](int index) {
        if (index == 0 && toJob == 0)
            toJob = clock.nsecsElapsed() / 1e9;
    });
    for (auto _ : state) {
        // Register, socket and workspace are chosen before the clock starts, so that the figure
        // begins at VeltraSend's entry.
        setCommsParamsForRegno(kRegister);
        setRvCtFromCommsParams();
        currentComms.link.tcpSocket = &sock;
        currentComms.run.runWorkspace = &ws;
        toJob = 0;
        clock.start();
        // Runs to its end, although the figure stops at the first packet. The benchmark's own time
        // column therefore covers more than entry_to_first_job_ms.
        VeltraSend();
    }
    // Zero means no packet 0 came. There is no return here, so the teardown below still runs.
    if (toJob == 0)
        state.SkipWithError("the date-and-time job did not reach the register");
    rawCounts(path);  // once to warm the page cache as the run's own counts did
    // buildSite has committed, so this separate read-only connection sees its rows.
    const double raw = rawCounts(path);
    state.counters["entry_to_first_job_ms"] = toJob * 1e3;
    state.counters["raw_sqlite_counts_ms"] = raw * 1e3;
    // For example, 0.030 s to the job against 0.020 s of raw queries gives 1.5.
    state.counters["ratio"] = raw > 0 ? toJob / raw : 0;
    setRunTabValues(nullptr);
    frmCommsResult::unload();
    // Only the global's hold is dropped here; db still holds the database, so it can be closed
    // through it.
    TheDatabase.reset();
    db->Close();
}

}  // namespace

// A fixed single iteration keeps the library from calling the function again to settle on a count,
// which would rebuild the whole site.
BENCHMARK(BM_EntryToFirstJob)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
