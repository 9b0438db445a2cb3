/*
 * Prepares and takes down the surroundings of one communications run, and gives tests the means to
 * drive and read it. SetUp opens the site database and points the program's hooks at members of
 * the fixture; makeRegister then starts an emulated register, writes its RegisterParameters row
 * and has currentComms derived from that row. The layout and row helpers must follow makeRegister,
 * because they use the regno, register type and store it sets. After a run, jobs, received,
 * sentFiles and lines read back what the register and the results window got. TearDown puts the
 * global state back before the database goes.
 */
#include "run_fixture.h"
#include "db_engine.h"
#include "layer_hooks.h"
#include "site_database.h"
#include "link_timings.h"
#include "loopback.h"

#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/local_names.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/veltra_mws.h"

#include <stdexcept>

namespace runtest {

namespace {
// Addresses and numbers of their own, apart from those of the other link tests.
testsupport::LoopbackRange hosts(90, 127);
// Counts on through the whole process and is not reset by SetUp, so serial registers made without
// a number get 120, 121 and so on.
int nextSerialNumber = 120;
}  // namespace

using platform::dao::Parameters;

void RunFixture::SetUp()
{
    TempFolders::SetUp();
    testsupport::useFastLinkTimings();
    userAborted = false;
    commsErrorCode = -1;
    logFileName = QStringLiteral("VeltraLinkLog.Txt");
    dataDirectory = dataDir();
    // The settings are copied before setting 20 is switched off; the other way round, TearDown
    // would restore the changed value.
    savedConfig = ConfigValues;
    ConfigValues[20] = false;
    testsupport::resetEngineToAdmin();
    currentDatabasePath = dataFile(QStringLiteral("Veltralink.mdb"));
    db = testsupport::openBuiltSiteDatabase(currentDatabasePath);
    rvlink::connectSocketEvents(&sock);
    common::hooks().mainSerialPort = [this] { return &serial; };
    common::hooks().mainSocket = [this] { return &sock; };
    currentComms = comms_t{};
    CommsParams = CommsParams_t{};
    setRunTabValues(&tabs);
    comms_runs::Hooks& h = comms_runs::hooks();
    // These hooks record into the fixture instead of driving a main window. They capture this, so
    // they must not be called once the fixture is gone.
    h.updatePLUCountDisplay = [this] { ++countRefreshes; };
    h.deleteFilesEnabled = [this](bool e) { mainWindowCalls << QStringLiteral("deleteFiles %1").arg(e); };
    h.changeStateCommandButtons = [this](const QString& s) { mainWindowCalls << QStringLiteral("buttons ") + s; };
    commsRunVerb = QStringLiteral("Sending");
    // Opens the results window before the run: lines() returns nothing while commsResultShown is
    // false.
    frmCommsResult::instance();
}

void RunFixture::TearDown()
{
    setRunTabValues(nullptr);
    // Needs the sender still held in currentComms.send, so it comes before the next line
    // overwrites the structure.
    resetFDSSender(currentComms.send);
    currentComms = comms_t{};
    if (serial.PortOpen())
        serial.setPortOpen(false);
    platform::comm::setPortDevice(7, QString());
    rvlink::timing() = rvlink::LinkTiming{};
    reg.reset();
    pty.reset();
    // A run that broke off may leave nested transactions. They are rolled back one level at a
    // time, while the database is still open.
    while (mainWorkspace && mainWorkspace->transactionLevel() > 0)
        mainWorkspace->Rollback();
    TheDatabase.reset();
    db->Close();
    db.reset();
    mainWorkspace = nullptr;
    platform::dao::DBEngine().reset();
    ConfigValues = savedConfig;
    if (commsResultShown)
        frmCommsResult::unload();
    frmRVProgress::unload();
    testsupport::installRunHooks();
    TempFolders::TearDown();
}

// Fatal assertions here return from this function only, so the calling test goes on with a
// half-made register unless it checks for itself. The new regno, store and currentComms replace
// those of an earlier call; database rows of the earlier register stay.
void RunFixture::makeRegister(int16_t type, int kind, int number)
{
    // A new store for each register, so no records or layouts carry over. It is shared with the
    // emulated register, which lets a test inspect or change the contents directly.
    store = std::make_shared<regsim::RecordStore>();
    // One register at a time: the one of an earlier call goes.
    reg.reset();
    pty.reset();
    if (kind == commsSerial) {
        if (number == 0)
            number = nextSerialNumber++;
        // Padded to six digits: 120 becomes "000120".
        regno = QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
        pty = std::make_unique<regsim::PtyRegister>(type, number);
        pty->useStore(store);
        ASSERT_TRUE(pty->open());
        platform::comm::setPortDevice(7, pty->devicePath());
    } else {
        regno = hosts.take();
        reg = std::make_unique<regsim::TcpRegister>(type, regno, 80);
        // Port 80 may be taken or need privileges, so a second register is tried on a high port.
        // The port that worked is handed to the link below.
        if (!reg->listenHttp()) {
            reg = std::make_unique<regsim::TcpRegister>(type, regno, 18000 + hosts.lastNumber());
            if (!reg->listenHttp())
                throw std::runtime_error("no HTTP listener on " + regno.toStdString());
        }
        if (!reg->listenMws())
            throw std::runtime_error("no MWS listener on " + regno.toStdString());
        reg->shareStore(store);
        rvlink::tcpLinks().httpPort = reg->httpPort();
    }
    // The port number 7 matches the device path set above for serial links. The transport type is
    // 2 for MWS and 1 for both serial and HTTP; the last assertion checks that the intended kind
    // came out of the setup.
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterPort, "
                        "RegisterBaudRate, RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, "
                        "RegisterLogoWidth, RegisterNetName, RegisterNetPassword, RegisterTransportType, "
                        "RegisterCommsLog, RegisterModified, RegisterKbdCopied) "
                        "VALUES (?, ?, 'Till', 7, 9600, 'None', 8, 1, '0', '24', 'admin', 'secret', ?, 'No', No, No)"),
         Parameters{regno, type, kind == commsMws ? 2 : 1});
    setCommsParamsForRegno(regno);
    ASSERT_TRUE(setRvCtFromCommsParams());
    currentComms.run.runWorkspace = mainWorkspace;
    ASSERT_EQ(currentComms.link.commsType, kind);
}

// Keeps the FDS row and the register's own file definition the same. Sizes {6, 0, 3} give
// NumFields 3 with F1Size 6, F2Size 0 and F3Size 3; a zero keeps its place, so later fields keep
// their numbers.
void RunFixture::layout(int16_t file, int32_t records, int16_t label, const QVector<int>& sizes)
{
    QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    Parameters p{regno, currentComms.layout.regtype, file, int(sizes.size()), records, label};
    // Column, placeholder and value are added together; the three lists must stay in the same
    // order.
    for (int i = 0; i < sizes.size(); ++i) {
        cols += QStringLiteral(", F%1Size").arg(i + 1);
        marks += QStringLiteral(", ?");
        p.append(sizes[i]);
    }
    // A second call for the same file replaces its row instead of adding another.
    exec(QStringLiteral("DELETE FROM FDS WHERE RegisterNumber = ? AND FileNumber = ?"), Parameters{regno, file});
    exec(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
    store->defineFile(file, records, label, sizes);
    // Drops the cached entry, which could otherwise still describe the layout just replaced.
    currentComms.layout.cachedFds = FDSEntry{};
}

void RunFixture::presetLayouts()
{
    // A scratch store is filled only to learn which files the type has; layout() then defines each
    // of them in the database and in the real store.
    regsim::RecordStore preset;
    regsim::defineProductFiles(preset, currentComms.layout.regtype);
    for (auto it = preset.files().begin(); it != preset.files().end(); ++it)
        layout(int16_t(it.key()), it->numRecords, int16_t(it->labelSize), it->sizes);
}

void RunFixture::profileLayouts()
{
    for (const regsim::FileLayout& f : regsim::profileFiles(currentComms.layout.regtype))
        layout(int16_t(f.file), f.records, int16_t(f.label), f.sizes);
    // Works on the register's store alone. Called without the loop above, it gives the register
    // files that have no FDS row.
    regsim::defineProfile(*store, currentComms.layout.regtype);
}

QList<QByteArray> RunFixture::jobs() const
{
    // makeRegister leaves only one of pty and reg set, so this picks the link in use. Calling it
    // before makeRegister would follow a null pointer.
    return pty ? pty->jobs() : reg->jobs();
}

QList<QByteArray> RunFixture::received() const
{
    return pty ? pty->received() : reg->received();
}

QList<int> RunFixture::sentFiles() const
{
    QList<int> out;
    for (const QByteArray& p : received()) {
        if (!p.startsWith("/HDR1/"))
            continue;
        // The file number is read first; when it is 0, the table number two characters further on
        // is taken and negated. "11" gives 17, while "00" followed by "D0" gives -208.
        const int file = regsim::hexByte(p, 7);
        const int number = file != 0 ? file : -regsim::hexByte(p, 9);
        // Only neighbouring repeats are merged: 17, 17, 1, 17 gives 17, 1, 17.
        if (out.isEmpty() || out.last() != number)
            out.append(number);
    }
    return out;
}

void RunFixture::onJob(const std::function<void(int, const QByteArray&)>& f)
{
    // The counter is shared because the callable may be copied, and the copies must count
    // together. It starts again with each onJob call. The connection has no context object and
    // lasts as long as the register, so whatever f captures must still exist when a job arrives.
    auto count = std::make_shared<int>(0);
    const auto call = [f, count](const QByteArray& job) { f(++*count, job); };
    if (pty)
        QObject::connect(pty.get(), &regsim::PtyRegister::jobReceived, call);
    else
        QObject::connect(reg.get(), &regsim::TcpRegister::jobReceived, call);
}

void RunFixture::plus(int n, int firstCode, bool modified)
{
    for (int i = 0; i < n; ++i) {
        const QString code = QString::number(firstCode + i);
        exec(
            QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, [Delete]) "
                           "VALUES (?, ?, ?, 1.5, 1, ?, No)"),
            Parameters{code, code.rightJustified(14, QLatin1Char('0')), QStringLiteral("ITEM %1").arg(code), modified});
    }
}

void RunFixture::eans(int n, bool modified)
{
    for (int i = 0; i < n; ++i) {
        // Starting at 10000 keeps the last part at five digits, so the codes have 13:
        // 5000000010000, 5000000010001 and so on. Code14 adds one leading zero.
        const QString code = QStringLiteral("50000000%1").arg(10000 + i);
        exec(
            QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, [Delete]) "
                           "VALUES (?, ?, ?, 2, 1, ?, No)"),
            Parameters{code, code.rightJustified(14, QLatin1Char('0')), QStringLiteral("EAN %1").arg(i), modified});
    }
}

void RunFixture::depts(int n)
{
    for (int i = 1; i <= n; ++i)
        exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription, Price) VALUES (?, ?, 0)"),
             Parameters{i, QStringLiteral("DEPT %1").arg(i)});
}

void RunFixture::condimentTable(int table)
{
    for (int slot = 1; slot <= 10; ++slot)
        exec(QStringLiteral(
                 "INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq, CondoPluNum, "
                 "CondoDesc, CondoLink) VALUES (?, ?, ?, ?, ?, 'SAUCE', 0)"),
             Parameters{regno, currentComms.layout.regtype, table, slot,
                        QStringLiteral("%1").arg(slot, 14, 10, QLatin1Char('0'))});
}

void RunFixture::srv(int job, const char* value)
{
    exec(QStringLiteral("INSERT INTO SRVparameter (RegisterNumber, RegType, SRVjob, SRVvalue) VALUES (?, ?, ?, ?)"),
         Parameters{regno, currentComms.layout.regtype, job, QString::fromLatin1(value)});
}

void RunFixture::everyGroupsRows()
{
    // Fills the first two placeholders, register and type. The rows belong to the type current at
    // this moment, so changing regtype afterwards no longer matches them.
    const Parameters rt{regno, currentComms.layout.regtype};
    exec(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) "
                        "VALUES (?, ?, 1, 'OPEN 24H')"),
         rt);
    exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, ?, 10, 'TOTAL')"),
         rt);
    exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RegType, RecordNumber, Data) VALUES (?, ?, 0, ?)"),
         Parameters{regno, currentComms.layout.regtype, QStringLiteral("0011223344556677")});
    srv(901, "0101");
    srv(902, "0202");
    exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber, SKSN1) VALUES (?, ?, 7, 258)"),
         rt);
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, ?, 1, 258)"),
         rt);
    // Only three code levels are given; a test that needs a full record has to set the others.
    exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, CodeLevel1, CodeLevel2, "
                        "CodeLevel3) VALUES (?, ?, 12, '00000000000001', '00000000000002', '00000000000003')"),
         rt);
    condimentTable(1);
    condimentTable(2);
    // Ten slots of one menu, number 3, so they make up a single menu.
    for (int slot = 1; slot <= 10; ++slot)
        exec(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuPluSeq, MenuPluNum, "
                            "MenuDesc) VALUES (?, ?, 3, ?, ?, 'DRINKS')"),
             Parameters{regno, currentComms.layout.regtype, slot, QStringLiteral("%1").arg(slot, 14, 10, QLatin1Char('0'))});
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber) VALUES (?)"), Parameters{regno});
    exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType) VALUES (?, ?)"), rt);
}

std::vector<Line> RunFixture::lines() const
{
    std::vector<Line> out;
    if (!commsResultShown)
        return out;
    for (const QString& l : frmCommsResult::instance().text().split(QStringLiteral("\r\n"))) {
        // The window text has fixed columns: operation at 28, word at 59, reason from 70. A line
        // shorter than 69 characters cannot hold the whole word column; at 69 or 70 characters the
        // reason is empty.
        if (l.size() < 69)
            continue;
        const QString word = l.mid(59, 10).trimmed();
        if (word != QLatin1String("Ok") && word != QLatin1String("Failed"))
            continue;
        out.push_back({l.mid(28, 30).trimmed(), word, l.mid(70)});
    }
    return out;
}

void RunFixture::expectLines(const std::vector<Line>& want) const
{
    const std::vector<Line> got = lines();
    // Fatal, because the loop indexes want by the size of got.
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].op, want[i].op) << i;
        EXPECT_EQ(got[i].word, want[i].word) << i;
        if (!want[i].reason.isEmpty()) {
            EXPECT_EQ(got[i].reason, want[i].reason) << i;
        }
    }
}

}  // namespace runtest
