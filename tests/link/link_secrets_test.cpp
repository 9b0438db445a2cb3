// The same send and retrieve of a password on every link kind, with the comms
// trace, the fault kit's trace (captured to disk and in its circular log) and
// its error log all on: the password is in none of them.

#include "trace_log.h"
#include "link_doubles.h"
#include "link_timings.h"
#include "common/null_safe.h"
#include "faults/fs_guard.h"
#include "faults/fs_secrets.h"
#include "faults/mod_fail_safe.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/link_hooks.h"
#include "link/record_fields.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "link/veltra_mws.h"
#include "platform/comm/mscomm.h"
#include "platform/comm/socket.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "regsim.h"
#include "tcp_register.h"
#include "fixtures.h"

#include <memory>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Sends two records of file 195 over a link, retrieves them, then raises a fault with a password
// on the trace stack and searches the comms trace, error.log and circ0001.log for two passwords.
// SetUp turns the traces on, makeLink fills the global currentComms for one link kind, and
// serveBack hands the serial register its own received data for the retrieve. The outputs are
// first checked for expected content, so an empty log cannot pass. The fault kit has to be reset
// before its files are read, because that closes them.
const QString kRealmPassword = QStringLiteral("Rlm#9pwd");
const QString kPacketPassword = QStringLiteral("Pk7!word");

// Raised with the password among its arguments: the fault reaches the error log.
void failsHoldingThePassword(const QString& password)
{
    // The routine name and the argument name given here make up the text "failsHoldingThePassword
    // : (password=****)" that the test looks for in error.log, so change them together.
    FS_PROC("LinkSecrets", "Sub failsHoldingThePassword", faults::fsArgs("password", password));
    platform::raise(5);
}

// The parameter is the commsType. The fixture owns the register, pty, socket and port, while
// currentComms holds bare pointers to the socket and port, so it has to be cleared before they go.
class EveryLinkKind : public testsupport::TempFolders, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        faults::fsResetForTest();
        faults::setMonitorFolder(dataDir());
        // These settings switch on the disk capture and the circular log; the test later reads
        // circ0001.log from the same program folder.
        writeFile(programFile(exeName + QStringLiteral(".INI")),
                  "[Log File]\nCircularLog=1\nWrite To Disk=1\nCapture To Disk=1\n"
                  "[CircularLog]\nRecordSize=256\nMaxRecords=5000\n");
        // Collects the exit code instead of letting the fault end the test program; the test
        // expects exactly one code.
        savedEnd_ = platform::setEndProgramHandler([this](int code) { endCodes.push_back(code); });
        testsupport::useFastLinkTimings();
        // Set after the fast timings so that this response time is the one that stands.
        rvlink::timing().responseSeconds = 1.0;
        traceLog = std::make_unique<testsupport::TraceLog>();
        commsLogActive = commsTraceEnabled = true;
        userAborted = modemAborted = false;
    }
    void TearDown() override
    {
        testsupport::installLinkDoubles();
        traceLog.reset();
        // Secrets are dropped here so that the next link kind again starts with passwords nothing
        // has been told about.
        rvlink::clearTraceSecrets();
        commsLogActive = commsTraceEnabled = false;
        // Drops the pointers to port and sock before the port is closed and the socket destroyed.
        currentComms = comms_t{};
        if (port.PortOpen())
            port.setPortOpen(false);
        platform::comm::setPortDevice(7, QString());
        reg.reset();
        pty.reset();
        sock.reset();
        faults::fsResetForTest();
        faults::setMonitorFolder(QString());
        platform::setEndProgramHandler(savedEnd_);
        mainFormLoaded = false;
        platform::Err.Clear();
        rvlink::timing() = rvlink::LinkTiming{};
        TempFolders::TearDown();
    }

    // Sets up currentComms and, for the serial and TCP kinds, a register to talk to. An ASSERT in
    // here returns from this method only, so the caller has to check HasFatalFailure itself.
    void makeLink(int kind)
    {
        comms_t& ct = currentComms;
        ct.link.commsType = kind;
        ct.layout.regtype = 1350;
        ct.layout.maxPacketData = 242;
        ct.layout.countDigits = 2;
        ct.link.retries = 0;
        ct.link.realmUser = QStringLiteral("admin");
        ct.link.realmPassword = kRealmPassword;
        ct.layout.setRegisterNumber(QStringLiteral("000001"));
        if (kind == commsHttp || kind == commsMws) {
            const QString host = QStringLiteral("127.0.0.%1").arg(kind == commsHttp ? 61 : 62);
            reg = std::make_unique<regsim::TcpRegister>(1350, host, 80);
            // Port 80 may be refused or taken. The port is a constructor argument, so the fallback
            // builds a new register on 18100 plus the kind.
            if (!reg->listenHttp()) {
                reg = std::make_unique<regsim::TcpRegister>(1350, host, 18100 + kind);
                ASSERT_TRUE(reg->listenHttp());
            }
            ASSERT_TRUE(reg->listenMws());
            reg->setRealm(QStringLiteral("admin"), kRealmPassword);
            // Ten records, a one-byte label and one field of 8: the same shape as the cached
            // layout below, which has to agree with it.
            reg->store().defineFile(195, 10, 1, {8});
            // Takes the port actually in use, so the client follows the fallback too.
            rvlink::tcpLinks().httpPort = reg->httpPort();
            sock = std::make_unique<platform::comm::Winsock>();
            rvlink::connectSocketEvents(sock.get());
            ct.link.tcpSocket = sock.get();
            // On the TCP links the host address replaces "000001". This has to precede the copy
            // into the cached layout's registerNumber.
            ct.layout.setRegisterNumber(host);
        } else if (kind == commsSerial) {
            pty = std::make_unique<regsim::PtyRegister>(1350, 1);
            ASSERT_TRUE(pty->open());
            // Port 7 has to be mapped to the pty's path before it is opened.
            platform::comm::setPortDevice(7, pty->devicePath());
            port.setCommPort(7);
            port.setSettings(QStringLiteral("9600,N,8,1"));
            port.setPortOpen(true);
            ct.link.serialPort = &port;
        } else {
            // The keyboard file kind has no register or device here; it only replaces the type,
            // packet size and count digits set above.
            ct.layout.regtype = 3999;
            ct.layout.maxPacketData = 990;
            ct.layout.countDigits = 4;
        }
        FDSEntry e;
        e.registerNumber = ct.layout.registerNumber();
        e.FileNumber = 195;
        e.numfields = 1;
        e.NumRecords = 10;
        e.labelsize = 1;
        e.fieldSize[0] = 8;
        // The same field size is held twice: fieldSize counts from 0, fieldSizeByNumber from 1.
        e.fieldSizeByNumber[1] = 8;
        ct.layout.cachedFds = e;
    }

    // The register's copy of file 195 served back for a retrieve.
    void serveBack()
    {
        // Only the serial kind has a pty; the others return at once.
        if (!pty)
            return;
        // Waits up to two seconds for the line to go quiet, so that the last packet is among those
        // copied.
        platform::forms::waitUntil([&] { return pty->idle(); }, 2000);
        const QList<QByteArray> got = pty->received();
        // The first message is the header and the rest are data, so fewer than two cannot hold a
        // record.
        ASSERT_GE(got.size(), 2);
        regsim::RecordStore store;
        store.defineFile(195, 10, 1, {8});
        ASSERT_TRUE(store.write(got.first(), got.mid(1), false));
        // The job string and the 242 limit match the retrieve request and the packet size that
        // makeLink sets.
        pty->setFile(195, store.retrieve("/20-00/C3/", 242));
    }

    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<regsim::PtyRegister> pty;
    std::unique_ptr<platform::comm::Winsock> sock;
    platform::comm::MSComm port;
    std::unique_ptr<testsupport::TraceLog> traceLog;
    std::vector<int> endCodes;
    platform::EndProgramHandler savedEnd_;
};

TEST_P(EveryLinkKind, PasswordsReachNoTraceNorLog)
{
    makeLink(GetParam());
    // Without this the test would go on with a half-built link.
    if (HasFatalFailure())
        return;
    comms_t& ct = currentComms;
    // Read as from the database, before anything knows it is a secret.
    EXPECT_EQ(NullSafeStr(QVariant(kRealmPassword)).toString(), kRealmPassword);
    // Only the packet password is registered here; the realm password is not, yet the search at
    // the end expects neither.
    rvlink::addTraceSecret(kPacketPassword);

    // Send: two records of file 195, one holding the password as hex pairs.
    dataSize_t sizes{};
    sizes[0] = 8;
    // Label 01, then eight characters as sixteen hex digits: 50 6B 37 21 77 6F 72 64. The password
    // fills the field exactly, so no padding blurs the comparison.
    const QByteArray secretRecord = "01" + StrToHex(kPacketPassword, 8).toLatin1();
    ASSERT_EQ(sendFDSRecord(ct, 0, 195, 10, 1, sizes, secretRecord, 1, 1), 1);
    // Label 02 with the hex of ABCDEFGH, a plain record to compare against.
    ASSERT_EQ(sendFDSRecord(ct, 0, 195, 10, 1, sizes, "024142434445464748", 2, 1), 1);
    ASSERT_EQ(flushFDS(ct), 1);
    serveBack();

    // Retrieve it again.
    std::vector<std::pair<QByteArray, QByteArray>> rows;
    // Stands in for the program's packet handler: packet 0 goes to scan_fds, and later packets add
    // a label and value to rows for each record. It returns 1 when no bytes were received.
    rvlink::hooks().handlerDispatch = [&rows](comms_t& c, int16_t, int32_t packet, QByteArray& buf) -> int16_t {
        if (!rvlink::receivedBytes(c, buf))  // the bytes a handler is given
            return 1;
        if (packet == 0) {
            scan_fds(c, buf);
            return 0;
        }
        int32_t n = 0, a = 0;
        int16_t base = 0;
        getNrecs(c, buf, n, base, a);
        // getNrecs leaves base at the first record; each step moves it on by one record length.
        for (int i = 0; i < n; ++i, base = int16_t(base + c.layout.recordLength))
            rows.emplace_back(nfld(c, buf, base, 0, 0, -1), nfld(c, buf, base, 1, 0, -1));
        return 0;
    };
    ct.link.fileNumber = 195;
    ct.link.jobString = QStringLiteral("/20-00/C3/");
    ASSERT_EQ(establishRecvComms(ct, 7), 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, QByteArray("01"));
    // Proves that the password really crossed the link and came back, so its absence from the
    // traces means something.
    EXPECT_EQ(rows[0].second, QByteArray(kPacketPassword.toLatin1().toHex().toUpper()));
    EXPECT_EQ(rvlink::hextoasc(rows[0].second), kPacketPassword.toLatin1());
    EXPECT_EQ(rows[1].second, QByteArray("4142434445464748"));

    // A fault while the password is an argument on the trace stack.
    dialogs->answer(platform::forms::vbOK, QStringLiteral(" encountered a fatal error and has terminated!"));
    EXPECT_THROW(failsHoldingThePassword(kRealmPassword), platform::RuntimeError);
    EXPECT_EQ(endCodes.size(), 1u);
    faults::fsResetForTest();  // closes the outputs

    const QByteArray errorLog = readFile(programFile(QStringLiteral("error.log")));
    const QByteArray circular = readFile(programFile(QStringLiteral("circ0001.log")));
    const QString comms = traceLog->lines().join(QLatin1Char('\n'));
    // Every output was written, with the packets and guard arguments in it.
    EXPECT_TRUE(comms.contains(QLatin1String("Send: ")) && comms.contains(QLatin1String("Recv: ")));
    // The mask has to show up, which tells a hidden password from one that was never traced.
    EXPECT_TRUE(comms.contains(QLatin1String("****")));
    EXPECT_TRUE(errorLog.contains("Sub sendFDSRecord") || errorLog.contains("Function sendFDSRecord"));
    EXPECT_TRUE(errorLog.contains("failsHoldingThePassword : (password=****)"));
    EXPECT_TRUE(errorLog.contains("ERROR 5"));
    EXPECT_TRUE(circular.contains("Function sendMsg"));

    for (const QString& pw : {kRealmPassword, kPacketPassword}) {
        const QByteArray bytes = pw.toLatin1();
        // Plain text, hex in either case, and the Base64 of "admin:" plus the password, which is
        // how HTTP Basic authentication carries it.
        const QByteArray forms[] = {bytes, bytes.toHex().toUpper(), bytes.toHex(), ("admin:" + bytes).toBase64()};
        for (const QByteArray& f : forms) {
            EXPECT_FALSE(comms.contains(QString::fromLatin1(f))) << f.constData();
            EXPECT_FALSE(errorLog.contains(f)) << f.constData();
            EXPECT_FALSE(circular.contains(f)) << f.constData();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, EveryLinkKind, ::testing::Values(commsSerial, commsHttp, commsMws, commsKbdFile),
                         [](const auto& i) {
                             // Test names have to be unique, so another link kind needs its own
                             // case; a second one falling to the default would repeat
                             // KeyboardFile.
                             switch (i.param) {
                             case commsSerial: return "Serial";
                             case commsHttp: return "Http";
                             case commsMws: return "Mws";
                             default: return "KeyboardFile";
                             }
                         });

}  // namespace
