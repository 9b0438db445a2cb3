// The same retrieve and the same buffered send over HTTP, MWS and keyboard
// files against the emulated register's TCP/IP interface, its failure scripts,
// and the byte forms the register relies on.

#include "trace_log.h"
#include "link/link_hooks.h"
#include "link_doubles.h"
#include "link_timings.h"
#include "loopback.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/frame_readers.h"
#include "link/comms_results.h"
#include "link/forms/frm_comms_results.h"
#include "link/keyboard_files.h"
#include "link/record_fields.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "link/veltra_http.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/forms/events.h"
#include "receive/handler_dispatch.h"
#include "regsim.h"
#include "tcp_register.h"
#include "platform/comm/mscomm.h"
#include "fixtures.h"

#include <memory>
#include <optional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

using regsim::TcpFault;
using regsim::TcpRegister;

// Each register gets its own loopback address.
testsupport::LoopbackRange hosts(11, 30);

// One record as the retrieve handlers cut it: its label and fields 1 and 3. Field 2 is left out
// because file 17 gives it size 0. PrintTo lets a failed comparison show the three texts.
struct Row {
    QByteArray label, f1, f3;
    bool operator==(const Row& o) const { return label == o.label && f1 == o.f1 && f3 == o.f3; }
    friend void PrintTo(const Row& r, std::ostream* os)
    {
        *os << r.label.constData() << "|" << r.f1.constData() << "|" << r.f3.constData();
    }
};

// Runs sends and retrieves from the global currentComms against an emulated register, over the
// link kind the test picks. makeRegister starts the register and describes it to the link, and has
// to come before sendRecords or retrieve. Sent records gather in the send buffer and go out as
// packets, and the register's store shows what arrived; retrieved packets come back through the
// handlerDispatch hook as rows. The socket, the hooks, the trace flags and currentComms are shared
// state that TearDown resets.
class TcpLinkTest : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        testsupport::useFastLinkTimings();
        sock = std::make_unique<platform::comm::Winsock>();
        // Joins the socket's events to the link, which must be done before a session uses the
        // socket.
        rvlink::connectSocketEvents(sock.get());
        traceLog = std::make_unique<testsupport::TraceLog>();
        commsLogActive = commsTraceEnabled = true;
        userAborted = false;
        modemAborted = false;
        commsErrorCode = -1;
    }
    void TearDown() override
    {
        // retrieve leaves a hook that refers to the rows of a finished test, so the doubles are
        // installed again here.
        testsupport::installLinkDoubles();
        traceLog.reset();
        commsLogActive = commsTraceEnabled = false;
        // currentComms holds a plain pointer to the socket and is cleared before the socket is
        // destroyed.
        currentComms = comms_t{};
        reg.reset();
        sock.reset();
        TempFolders::TearDown();
    }

    // A register of a type on the next loopback address, link kind 1 or 2.
    void makeRegister(int kind, int16_t type = 1350)
    {
        // A new address for each call, so a test may call this in a loop without meeting the
        // listener of the register it replaces.
        const QString host = hosts.take();
        reg = std::make_unique<TcpRegister>(type, host, 80);
        if (!reg->listenHttp()) {  // no right to bind port 80: a high port
            // Adding the address number makes the port differ between registers as well.
            reg = std::make_unique<TcpRegister>(type, host, 18000 + hosts.lastNumber());
            if (!reg->listenHttp())  // a throw stops the test: later steps need the register
                throw std::runtime_error("no HTTP listener on " + host.toStdString());
        }
        if (!reg->listenMws())
            throw std::runtime_error("no MWS listener on " + host.toStdString());
        // Taken from the register, since it may have fallen back to the high port.
        rvlink::tcpLinks().httpPort = reg->httpPort();
        // File 17 has room for 100 records with a 2-byte label and fields of 6, 0 and 3 bytes. The
        // cacheLayout call below gives the link the same layout; the two must agree or the records
        // would be cut differently at each end.
        reg->store().defineFile(17, 100, 2, {6, 0, 3});
        comms_t& ct = currentComms;
        ct.link.commsType = kind;
        ct.link.tcpSocket = sock.get();
        ct.layout.setRegisterNumber(host);
        ct.layout.regtype = type;
        // These types take packets of 990 characters and four count digits, the others 242 and
        // two.
        const bool wide = type == 1200 || type == 1300 || type == 3999;
        ct.layout.maxPacketData = wide ? 990 : 242;
        ct.layout.countDigits = wide ? 4 : 2;
        // One attempt only, so a scripted fault shows in the result and is not hidden by a repeat.
        ct.link.retries = 0;
        ct.link.realmUser = QStringLiteral("admin");
        ct.link.realmPassword = QStringLiteral("secret");
        // No file is pending, so the first record sent opens a new one and nothing of an earlier
        // send is carried on.
        ct.send.pendingFile = 0;
        cacheLayout(17, 100, 2, {6, 0, 3});
    }

    void cacheLayout(int16_t file, int32_t records, int16_t label, const QVector<int>& sizes)
    {
        FDSEntry e;
        // The entry is tied to the register number in use now, so this must run after
        // setRegisterNumber, and again when the number changes.
        e.registerNumber = currentComms.layout.registerNumber();
        e.FileNumber = file;
        e.numfields = int16_t(sizes.size());
        e.NumRecords = records;
        e.labelsize = label;
        for (int i = 0; i < sizes.size(); ++i) {
            // The same size is stored twice: fieldSize counts the fields from 0, fieldSizeByNumber
            // from 1.
            e.fieldSize[i] = int16_t(sizes[i]);
            e.fieldSizeByNumber[i + 1] = int16_t(sizes[i]);
        }
        currentComms.layout.cachedFds = e;
    }

    static QByteArray rec(int n)
    {
        // The record is 22 hex characters: 4 of label, 12 for field 1 and 6 for field 3. For n = 7
        // they are 0007, then 7 * 7 = 49 as 000000000031, then ABCDEF.
        return QByteArray::number(n).rightJustified(4, '0') +
            QByteArray::number(n * 7, 16).toUpper().rightJustified(12, '0') + QByteArray("ABCDEF");
    }

    // Sends records 1..n of file 17 (fields 1 and 3).
    int16_t sendRecords(int n)
    {
        // Sizes are in bytes and counted from 0, so index 2 is field 3; field 2 stays at 0.
        dataSize_t sizes{};
        sizes[0] = 6;
        sizes[2] = 3;
        for (int i = 1; i <= n; ++i) {
            // Handed over in lower case so that the upper-case text at the register shows the
            // conversion done by the send.
            const int16_t r = sendFDSRecord(currentComms, 0, 17, 100, 2, sizes, rec(i).toLower(), i, 1);
            if (r != 1)
                return r;
        }
        // Records wait in the buffer until a packet is full. The flush sends the rest and ends the
        // session, and its result covers a failure that comes only then.
        return flushFDS(currentComms);
    }

    // Retrieves a file through a recording handler: the description goes to
    // scan_fds, every record of the blocks is cut into its fields.
    int16_t retrieve(const QString& job, std::vector<Row>& rows)
    {
        // The hook keeps a reference to the caller's rows, so it is good only while they live; a
        // test that runs another session must install its own.
        rvlink::hooks().handlerDispatch = [&rows](comms_t& ct, int16_t, int32_t packet, QByteArray& buf) -> int16_t {
            if (!rvlink::receivedBytes(ct, buf))  // the bytes a handler is given
                return 1;
            if (packet == 0) {
                // Packet 0 describes the file. scan_fds puts that layout into ct, and getNrecs and
                // nfld need it to cut the packets that follow.
                scan_fds(ct, buf);
                return 0;
            }
            int32_t n = 0, address = 0;
            int16_t base = 0;
            getNrecs(ct, buf, n, base, address);
            // getNrecs sets base to the first record; from there each record starts one record
            // length further on.
            for (int i = 0; i < n; ++i, base = int16_t(base + ct.layout.recordLength))
                rows.push_back(
                    {nfld(ct, buf, base, 0, 0, -1), nfld(ct, buf, base, 1, 0, -1), nfld(ct, buf, base, 3, 0, -1)});
            return 0;
        };
        // The job is given as a string here, so no comms_params_init call is needed before the
        // session.
        currentComms.link.jobString = job;
        return establishRecvComms(currentComms, 7);
    }

    std::unique_ptr<platform::comm::Winsock> sock;
    std::unique_ptr<TcpRegister> reg;
    std::unique_ptr<testsupport::TraceLog> traceLog;
    QStringList traceLines() const { return traceLog->lines(); }
};

// Runs a test once for HTTP and once for MWS; the parameter is the link kind that goes to
// makeRegister.
class BothSocketLinks : public TcpLinkTest, public ::testing::WithParamInterface<int> {};

TEST_P(BothSocketLinks, SendThenRetrieveTheSameFile)
{
    makeRegister(GetParam());
    ASSERT_EQ(sendRecords(25), 1);
    const auto* f = reg->store().file(17);
    ASSERT_EQ(f->rows.size(), 25);
    EXPECT_EQ(f->rows.value("0007").value(0), QByteArray("000000000031"));
    EXPECT_EQ(f->rows.value("0007").value(2), QByteArray("ABCDEF"));
    // The header travels first, byte-exact; records upper-cased.
    ASSERT_FALSE(reg->received().isEmpty());
    // Hex 11 is file 17 and 0064 its 100 records; the header ends with the label size 02 and the
    // field sizes 06, 00 and 03.
    EXPECT_EQ(reg->received().first(), QByteArray("/HDR1/11000064000000010102060003"));

    std::vector<Row> rows;
    ASSERT_EQ(retrieve(QStringLiteral("/20-00/11/"), rows), 1);
    ASSERT_EQ(rows.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        const QByteArray r = rec(i + 1);
        EXPECT_EQ(rows[i], (Row{r.left(4), r.mid(4, 12), r.mid(16)})) << i;
    }
    EXPECT_EQ(currentComms.layout.rxFileNumber, 17);
    // Counted in hex characters: 4 for the label, 12 for field 1 and 6 for field 3.
    EXPECT_EQ(currentComms.layout.recordLength, 22);
    EXPECT_EQ(platform::comm::sckClosed, sock->State());
}

TEST_P(BothSocketLinks, OnLineStatusCheckReadsTheStatusRecord)
{
    // The receive layer's on-line status handler takes the status record.
    rvlink::hooks().handlerDispatch = [](comms_t& ct, int16_t handler, int32_t, QByteArray& buf) -> int16_t {
        return handler == 46 ? rvrecv::onLineStatusHandler(ct.onLine, buf) : 1;
    };
    makeRegister(GetParam(), 1300);
    reg->store().statusCode = 3;
    EXPECT_EQ(registerOnLineStatusCheck(currentComms, 3), 1);
    EXPECT_EQ(registerOnLineStatusCheck(currentComms, 2), -6);
    // The register answers "not done" once and is then ready, so the same check fails first and
    // passes when repeated.
    reg->store().statusNotDone = 1;
    EXPECT_EQ(registerOnLineStatusCheck(currentComms, 3), -6);  // not done yet
    EXPECT_EQ(registerOnLineStatusCheck(currentComms, 3), 1);
}

TEST_P(BothSocketLinks, KeyRangeAndFieldMaskNarrowTheRetrieve)
{
    makeRegister(GetParam());
    ASSERT_EQ(sendRecords(20), 1);
    std::vector<Row> rows;
    // The range keeps labels 0005 to 0008, which makes four rows. The mask 8 leaves field 1 in and
    // takes field 3 out.
    ASSERT_EQ(retrieve(QStringLiteral("/20-00/11//0005-0008/8/"), rows), 1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, QByteArray("0005"));
    EXPECT_EQ(rows[0].f1, rec(5).mid(4, 12));
    EXPECT_TRUE(rows[0].f3.isEmpty());  // field 3 not selected: absent from the layout
}

// Each block gets its own header, which names the block and the number of blocks, so the three
// records travel as two header and data pairs.
TEST_P(BothSocketLinks, BlockModeAnnouncesEveryBlock)
{
    makeRegister(GetParam());
    reg->store().defineFile(195, 10, 1, {4});
    cacheLayout(195, 10, 1, {4});
    dataSize_t sizes{};
    sizes[0] = 4;
    ASSERT_EQ(sendBlockFDSRecord(currentComms, 1, 195, sizes, 1, 2, "0111111111", 1), 1);
    ASSERT_EQ(sendBlockFDSRecord(currentComms, 1, 195, sizes, 1, 2, "0222222222", 1), 1);
    // The session opens when the first full packet or flush goes: force it.
    ASSERT_EQ(sendBuffered(currentComms, false, false), 1);
    ASSERT_EQ(sendBlockFDSRecord(currentComms, 1, 195, sizes, 2, 2, "0333333333", 1), 1);
    ASSERT_EQ(flushFDS(currentComms), 1);
    const QList<QByteArray> got = reg->received();
    ASSERT_EQ(got.size(), 4);
    // C3 is file 195 and 000A its 10 records; 01 and 02 say block 1 of 2, followed by the label
    // size 01 and the field size 04.
    EXPECT_EQ(got[0], QByteArray("/HDR1/C300000A000000010201") + "04");
    // Address 0000, two records, flag 00, then both records one after the other.
    EXPECT_EQ(got[1], QByteArray("000002000111111111") + "0222222222");
    EXPECT_EQ(got[2], QByteArray("/HDR1/C300000A000000020201") + "04");
    EXPECT_TRUE(got[3].startsWith("0000010") && got[3].endsWith("0333333333"));
    EXPECT_EQ(reg->store().file(195)->rows.size(), 3);
}

// A fifth record would make 300 characters, and a ninth on MWS 270 bytes, so neither fits into
// 242. Ten records therefore go as 4, 4 and 2, or as 8 and 2, after the header.
TEST_P(BothSocketLinks, RecordFilePacketsFillUpTo242)
{
    // 242 characters on the hex links (four 60-character records), 242 bytes on MWS (eight).
    makeRegister(GetParam());
    reg->store().defineFile(18, 50, 2, {28});
    cacheLayout(18, 50, 2, {28});
    dataSize_t sizes{};
    sizes[0] = 28;
    for (int i = 1; i <= 10; ++i) {
        // i % 6 picks a letter from A to F, so the filling is valid hex; the label and 56 digits
        // make 60 characters.
        const QByteArray r = QByteArray::number(i).rightJustified(4, '0') + QByteArray(56, char('A' + i % 6));
        ASSERT_EQ(sendFDSRecord(currentComms, 0, 18, 50, 2, sizes, r, i, 1), 1);
    }
    ASSERT_EQ(flushFDS(currentComms), 1);
    const QList<QByteArray> got = reg->received();
    if (GetParam() == commsHttp) {
        ASSERT_EQ(got.size(), 4);
        EXPECT_EQ(got[1].left(8), QByteArray("00010400"));  // four records, more to come
        EXPECT_EQ(got[1].size(), 8 + 240);
        EXPECT_EQ(got[2].left(8), QByteArray("00050400"));
        EXPECT_EQ(got[3].left(8), QByteArray("00090201"));  // the last two, end flag
    } else {
        ASSERT_EQ(got.size(), 3);
        EXPECT_EQ(got[1].left(6), QByteArray("000108"));
        EXPECT_EQ(got[2].left(6), QByteArray("000902"));
    }
    EXPECT_EQ(reg->store().file(18)->rows.size(), 10);
}

// An addressed file is a run of bytes, so a packet may end inside an item. The 62 items are 124
// bytes, and 242 characters hold 121 of them: sixty whole items and the A1 of the next.
TEST_F(TcpLinkTest, AddressedFileSplitsAtThePacketBoundary)
{
    makeRegister(commsHttp);
    dataSize_t sizes{};
    for (int i = 0; i < 62; ++i)
        ASSERT_EQ(sendFDSRecord(currentComms, 0, -32, 0, 0, sizes, "A1B2", i * 2, 2), 1);
    ASSERT_EQ(flushFDS(currentComms), 1);
    const QList<QByteArray> got = reg->received();
    ASSERT_EQ(got.size(), 3);
    // Addressed file 32: zeros for the counts, flags and label, 00 per cached field.
    EXPECT_EQ(got[0], QByteArray("/HDR1/0020") + "0000" + "000000" + "0000" + "00" + "000000");
    // Address 0, count 79, which is 121 bytes, and flag 00 for more to come.
    EXPECT_EQ(got[1].left(8), QByteArray("00007900"));
    EXPECT_EQ(got[1].size(), 8 + 242);
    // The second packet starts at address 0079 with the B2 that was cut off. Its count is 03 bytes
    // and its flag 01 marks the end.
    EXPECT_EQ(got[2], QByteArray("00790301") + "B2A1B2");
    EXPECT_EQ(reg->store().tables[32].size(), 124);
}

// One script can end differently on the two links. ReturnZero spoils the HTTP confirmation and
// Code130 the MWS one, so the link that does not use that answer finishes its send with 1.
TEST_P(BothSocketLinks, FailureScriptsGiveTheirCodeAndText)
{
    struct Case {
        TcpFault fault;
        bool send;
        int16_t http, mws;  // results per link
        QString httpText, mwsText;
    };
    const Case cases[] = {
        {TcpFault::Drop, false, -2, -2, "TCP/IP Socket died", "TCP/IP Socket died"},
        {TcpFault::Silent, false, -2, -2, "TCP/IP Socket timed out", "TCP/IP Socket timed out"},
        {TcpFault::RefuseJob, false, -2, 0, "ECR answered HTTP 403 Forbidden", "Refused by ECR"},
        {TcpFault::ReturnZero, true, 0, 1, "Refused by ECR", ""},
        {TcpFault::Code130, true, 1, 0, "", "Refused by ECR"},
        {TcpFault::RefuseJob, true, 0, 0, "ECR answered HTTP 403 Forbidden", "Refused by ECR"},
    };
    const bool http = GetParam() == commsHttp;
    for (const Case& c : cases) {
        // A new register for each case, which also clears the sender and points the link at the
        // new address.
        makeRegister(GetParam());
        commsErrorCode = -1;
        reg->addFault(c.fault);
        int16_t r;
        if (c.send) {
            r = sendRecords(3);
        } else {
            std::vector<Row> rows;
            // Put straight into the store, so the retrieve has a record to fetch without a send
            // that could use up the fault.
            reg->store().file(17)->rows["0001"] = {"000000000001", "", "ABCDEF"};
            r = retrieve(QStringLiteral("/20-00/11/"), rows);
        }
        SCOPED_TRACE(int(c.fault));
        EXPECT_EQ(r, http ? c.http : c.mws);
        const QString text = http ? c.httpText : c.mwsText;
        // An empty text stands for a send that succeeds and has no reason to show.
        if (!text.isEmpty()) {
            EXPECT_EQ(GetErrorReason(QStringLiteral("Send"), false), text);
        }
        // A failed send leaves the sender idle: the next file starts afresh.
        EXPECT_EQ(currentComms.send.pendingFile, 0);
    }
}

// The address is changed after makeRegister to one where no register listens. The failed
// connection gives code 43, not the 40 of a socket that dies during a session.
TEST_P(BothSocketLinks, NoListenerIsAConnectionTimeOut)
{
    makeRegister(GetParam());
    currentComms.layout.setRegisterNumber(testsupport::loopbackHost(50));
    std::vector<Row> rows;
    EXPECT_EQ(retrieve(QStringLiteral("/20-00/11/"), rows), -2);
    EXPECT_EQ(commsErrorCode, 43);
    EXPECT_EQ(GetErrorReason(QString(), false), QStringLiteral("Timed out (TCP/IP or MWS)"));
}

// The link's name becomes part of the test's name, so a failure shows which link it belongs to.
INSTANTIATE_TEST_SUITE_P(Links, BothSocketLinks, ::testing::Values(commsHttp, commsMws),
                         [](const auto& i) { return i.param == commsHttp ? "Http" : "Mws"; });

// A send is one POST and a retrieve one GET, with the job string unescaped in the address line.
// Basic authorization carries user and password merely encoded, so the trace is searched for the
// encoded form as well as the plain password.
TEST_F(TcpLinkTest, HttpRequestIsByteExactAndTheTraceHoldsNoCredentials)
{
    makeRegister(commsHttp);
    ASSERT_EQ(sendRecords(2), 1);
    std::vector<Row> rows;
    ASSERT_EQ(retrieve(QStringLiteral("/20-00/11/"), rows), 1);
    const QList<QByteArray> heads = reg->requestHeads();
    ASSERT_EQ(heads.size(), 2);
    EXPECT_EQ(heads[0],
              QByteArray("POST /comms.cgi?job=/10-00/ HTTP/1.0\r\n"
                         "Authorization: Basic YWRtaW46c2VjcmV0\r\n\r\n"));
    EXPECT_EQ(heads[1],
              QByteArray("GET /comms.cgi?job=/20-00/11/ HTTP/1.0\r\n"
                         "Authorization: Basic YWRtaW46c2VjcmV0\r\n\r\n"));
    // Without lines the loop below would pass and prove nothing.
    ASSERT_FALSE(traceLines().isEmpty());
    for (const QString& l : traceLines()) {
        EXPECT_FALSE(l.contains(QLatin1String("YWRtaW46c2VjcmV0"))) << l.toStdString();
        EXPECT_FALSE(l.contains(QLatin1String("secret"))) << l.toStdString();
    }
    // The header line stays in the trace with its credentials cut out; what follows directly is
    // its CR LF, written as <xD><xA>.
    EXPECT_TRUE(traceLines().join('\n').contains(QLatin1String("Authorization: Basic <xD><xA>")));
}

// MWS carries records as bytes, so the password would be readable in the trace unless it was
// registered as a secret first.
TEST_F(TcpLinkTest, PasswordsInPacketsAreMaskedInTheTrace)
{
    makeRegister(commsMws);
    rvlink::addTraceSecret(QStringLiteral("gamepass"));
    reg->store().defineFile(15, 1, 1, {8});
    cacheLayout(15, 1, 1, {8});
    dataSize_t sizes{};
    sizes[0] = 8;
    // Label 01 and the password's eight characters as 16 hex digits, matching the one field of 8
    // bytes.
    const QByteArray data = "01" + QByteArray("gamepass").toHex().toUpper();
    ASSERT_EQ(sendFDSRecord(currentComms, 0, 15, 1, 1, sizes, data, 1, 1), 1);
    ASSERT_EQ(flushFDS(currentComms), 1);
    // The register still gets the real password: the masking changes the trace and not the data.
    EXPECT_EQ(reg->store().file(15)->rows.value("01").value(0), QByteArray("67616D6570617373"));
    ASSERT_FALSE(traceLines().isEmpty());
    for (const QString& l : traceLines()) {
        EXPECT_FALSE(l.contains(QLatin1String("gamepass"))) << l.toStdString();
        EXPECT_FALSE(l.contains(QLatin1String("secret"))) << l.toStdString();
    }
    // The list of secrets is shared, so it is emptied here and does not mask the lines of later
    // tests.
    rvlink::clearTraceSecrets();
}

TEST_F(TcpLinkTest, HttpWrongRealmPasswordIsUnauthorized)
{
    makeRegister(commsHttp);
    currentComms.link.realmPassword = QStringLiteral("wrong");
    std::vector<Row> rows;
    // The same refusal is -2 for a retrieve and 0 for a send, with code 39 in both cases.
    EXPECT_EQ(retrieve(QStringLiteral("/20-00/11/"), rows), -2);
    EXPECT_EQ(commsErrorCode, 39);
    EXPECT_EQ(GetErrorReason(QString(), false), QStringLiteral("Username/Password was bad"));
    EXPECT_EQ(sendRecords(1), 0);
    EXPECT_EQ(commsErrorCode, 39);
}

TEST_F(TcpLinkTest, HttpLinesAfterTheEndMarkerAreNoConfirmation)
{
    comms_t ct;
    // Closing a send over HTTP waits for the line Return=1. Other lines are passed over, so a
    // stray line alone ends in 0, while the same line followed by Return=1 gives 1.
    ct.link.commsType = commsHttp;
    ct.link.jobKind.send = true;
    ct.link.rxPending = true;
    ct.link.rxBuffer = "stray line\r\n";
    // The socket is closed: only lines already there can be read.
    rvlink::tcpLinks().httpReplySeconds = 0.2;
    EXPECT_EQ(sendEot(ct, false), 0);
    ct.link.rxBuffer = "stray line\r\nReturn=1\r\n";
    ct.link.rxPending = true;
    EXPECT_EQ(sendEot(ct, false), 1);
}

// Return=1 gives 2, or 1 when the job kind is rje. Return= without a number counts as 0 and fails
// with code 56, and other numbers are passed on. Status lines of HTTP/1.0 are failures, whereas
// one of HTTP/1.1 is an ordinary line with result 1.
TEST_F(TcpLinkTest, HttpAnswerLines)
{
    struct Case {
        QByteArray line;
        bool rje, stars;
        int16_t result;
        int32_t code;
        const char* reason = nullptr;  // the results line's, where it is not the code's alone
    };
    const Case cases[] = {
        {"Return=1", false, false, 2, -1},
        {"Return=1", true, false, 1, -1},
        {"Return=0", false, false, 0, 56},
        {"Return=", false, false, 0, 56},
        {"Return=7", false, false, 7, -1},
        {"HTTP/1.0 401 Unauthorized", false, false, 0, 39},
        {"HTTP/1.0 200 OK", false, false, 0, kHttpStatusAnswer, "ECR answered HTTP 200 OK"},
        {"HTTP/1.0  500  Internal\tError ", false, false, 0, kHttpStatusAnswer, "ECR answered HTTP 500 Internal Error"},
        {"HTTP/1.1 401 Unauthorized", false, false, 1, -1},
        {"", false, false, 1, -1},
        {"*", false, true, 1, -1},
    };
    for (const Case& c : cases) {
        comms_t ct;
        ct.link.commsType = commsHttp;
        ct.link.jobKind.rje = c.rje;
        ct.link.rxBuffer = c.line + "\r\nnext\r\n";
        // Tells the link that the buffer already holds input, so the call reads it and needs no
        // socket.
        ct.link.rxPending = true;
        commsErrorCode = -1;
        QByteArray buf;
        EXPECT_EQ(waitForTCPIPResponse(ct, buf, c.stars), c.result) << c.line.constData();
        EXPECT_EQ(commsErrorCode, c.code) << c.line.constData();
        if (c.reason) {
            EXPECT_EQ(GetErrorReason(QString(), false), QString::fromLatin1(c.reason));
        }
        // One call takes one line with its CR LF and leaves the next for the following call.
        EXPECT_EQ(ct.link.rxBuffer, QByteArray("next\r\n"));
    }
}

// Base64 turns three bytes into four characters. One byte left over is padded with two equals
// signs and two bytes with one: ":" and "ab:c" leave one, "ab:cd" leaves two, "a:b" none.
TEST(HttpBase64, PaddingByRemainder)
{
    EXPECT_EQ(encodeBase64(QStringLiteral(":")), QStringLiteral("Og=="));
    EXPECT_EQ(encodeBase64(QStringLiteral("a:b")), QStringLiteral("YTpi"));
    EXPECT_EQ(encodeBase64(QStringLiteral("ab:c")), QStringLiteral("YWI6Yw=="));
    EXPECT_EQ(encodeBase64(QStringLiteral("ab:cd")), QStringLiteral("YWI6Y2Q="));
    EXPECT_EQ(encodeBase64(QString()), QString());
}

TEST(MwsFrame, JobFrameIsByteExact)
{
    comms_t ct;
    ct.link.commsType = commsMws;
    const QByteArray f = buildMwsFrame(ct, pktJob, "/90-00/", false, false);
    // The length 13 is given because the bytes hold zeros, which would otherwise end the string.
    // The frame's own length field is 0x000B: the 14 bytes of the whole frame less 3.
    QByteArray expected("\x00\x0B\x00\x00\x00\x00/90-00/", 13);
    int sum = 0;
    for (const char c : expected)
        sum += uint8_t(c);
    // The last byte is the plain sum of the bytes before it, cut to 8 bits and not complemented as
    // on the serial line: here 0x15F, so 0x5F.
    expected += char(sum & 0xFF);
    EXPECT_EQ(f, expected);
    EXPECT_EQ(f.size(), 14);
    // Byte 4 is the frame's code: 68 for this data frame and 129 for the close.
    EXPECT_EQ(uint8_t(buildMwsFrame(ct, pktRecordData, "", true, false).at(4)), 68);
    EXPECT_EQ(uint8_t(buildMwsFrame(ct, pktMwsRecvClose, "", false, true).at(4)), 129);
}

// Codes 67 to 69 carry data and give 5, with 67 and 69 marking the last packet. 129 gives 6, 130
// gives -1, and the remaining codes tried here give 1.
TEST(MwsFrame, ReceivedCodes)
{
    struct Case {
        int code;
        bool flagsOnlyForData;
        int16_t result;
        bool last;
    };
    const Case cases[] = {
        {67, false, 5, true},   {67, true, 1, true},     {68, false, 5, false}, {69, false, 5, true},
        {129, false, 6, false}, {130, false, -1, false}, {4, false, 1, false},  {63, false, 1, false},
    };
    for (const Case& c : cases) {
        comms_t ct;
        ct.link.commsType = commsMws;
        // Length 6 makes a frame of 9 bytes: the four here, the code, a zero, the two data bytes
        // and a closing byte.
        QByteArray frame("\x00\x06\x01\x00", 4);
        frame += char(c.code);
        frame += '\0';
        frame += "AB";
        frame += '\0';
        ct.link.rxBuffer = frame + frame;  // two frames at once: one per call
        ct.link.rxPending = true;
        QByteArray buf;
        EXPECT_EQ(waitForMWSResponse(ct, buf, c.flagsOnlyForData), c.result) << c.code;
        EXPECT_EQ(buf, QByteArray("AB"));
        EXPECT_EQ(ct.link.mwsLastPacket, c.last) << c.code;
        // The second frame stays in the buffer untouched and rxPending stays set, so the next call
        // can take it without waiting for the socket.
        EXPECT_EQ(ct.link.rxBuffer, frame);
        EXPECT_TRUE(ct.link.rxPending);
    }
}

// A read from the socket need not match a frame: it may bring part of one or several together. In
// both cases the 30 records must come out complete.
TEST_F(TcpLinkTest, MwsFramesSplitOrMergedAreAssembled)
{
    for (const TcpFault f : {TcpFault::SplitFrames, TcpFault::MergeFrames}) {
        makeRegister(commsMws);
        for (int i = 1; i <= 30; ++i)
            reg->store().file(17)->rows[QByteArray::number(i).rightJustified(4, '0')] = {"000000000001", "", "ABCDEF"};
        reg->addFault(f);
        std::vector<Row> rows;
        ASSERT_EQ(retrieve(QStringLiteral("/20-00/11/"), rows), 1);
        EXPECT_EQ(rows.size(), 30u);
    }
}

TEST_F(TcpLinkTest, MwsSendFramesCarryCodesAndBlocks)
{
    makeRegister(commsMws);
    ASSERT_EQ(sendRecords(2), 1);
    const QList<QByteArray> frames = reg->mwsFrames();
    ASSERT_EQ(frames.size(), 4);
    // The job, the header packet, the last data packet and the close, with block numbers rising by
    // one per frame.
    const int codes[] = {0, 3, 68, 129};
    const int blocks[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(uint8_t(frames[i].at(4)), codes[i]) << i;
        EXPECT_EQ(uint8_t(frames[i].at(3)), blocks[i]) << i;
        // The length is two bytes, high byte first, and is 3 less than the size of the frame.
        const int L = (uint8_t(frames[i].at(0)) << 8) | uint8_t(frames[i].at(1));
        EXPECT_EQ(frames[i].size(), L + 3);
    }
    EXPECT_EQ(frames[0].mid(6, 7), QByteArray("/10-00/"));
    // Record frame: address 1, count 2, then the binary records.
    EXPECT_EQ(frames[2].mid(6, 4), QByteArray("\x00\x01\x00\x02", 4));
    // Seven bytes of frame around the data, four for address and count, and two records of 2 + 6 +
    // 3 bytes.
    EXPECT_EQ(frames[2].size(), 7 + 4 + 2 * 11);
}

TEST_F(TcpLinkTest, SerialCarriesTheSameSendAndRetrieve)
{
    // The reference: the same send to the TCP/IP interface over HTTP.
    makeRegister(commsHttp);
    ASSERT_EQ(sendRecords(25), 1);
    const QList<QByteArray> overHttp = reg->received();
    // The stored file cut into packets of up to 242 characters, for the serial register to play
    // back later.
    const QList<QByteArray> file = reg->store().retrieve("/20-00/11/", 242);

    regsim::PtyRegister pty(1350, 1);
    ASSERT_TRUE(pty.open());
    platform::comm::setPortDevice(7, pty.devicePath());
    platform::comm::MSComm port;
    port.setCommPort(7);
    port.setSettings(QStringLiteral("9600,N,8,1"));
    port.setPortOpen(true);
    const auto saved = rvlink::timing();
    rvlink::timing().responseSeconds = 1.0;
    comms_t& ct = currentComms;
    // Just the link and the register number change. Packet size and count digits stay as
    // makeRegister set them, which is why both links must send the same packets.
    ct.link.commsType = commsSerial;
    ct.link.serialPort = &port;
    ct.layout.setRegisterNumber(QStringLiteral("000001"));
    // The register number has changed, so the layout is cached again under the new one.
    cacheLayout(17, 100, 2, {6, 0, 3});
    ASSERT_EQ(sendRecords(25), 1);
    // The register may still be taking the last bytes when the send returns, so the comparison
    // waits until it is idle.
    platform::forms::waitUntil([&] { return pty.idle(); }, 2000);
    EXPECT_EQ(pty.received(), overHttp);

    pty.setFile(17, file);
    std::vector<Row> rows;
    ASSERT_EQ(retrieve(QStringLiteral("/20-00/11/"), rows), 1);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[24], (Row{"0025", rec(25).mid(4, 12), "ABCDEF"}));
    rvlink::timing() = saved;
    port.setPortOpen(false);
    platform::comm::setPortDevice(7, QString());
}

// The link writes the packets to a file, one quoted line each, and the retrieve reads them back
// through the usual handler. No register takes part.
TEST_F(TcpLinkTest, KeyboardFileSendAndRetrieve)
{
    comms_t& ct = currentComms;
    ct.link.commsType = commsKbdFile;
    ct.layout.setRegisterNumber(QStringLiteral("000001"));
    ct.layout.regtype = 3999;
    ct.layout.maxPacketData = 990;
    ct.layout.countDigits = 4;
    cacheLayout(195, 10, 1, {4});
    dataSize_t sizes{};
    sizes[0] = 4;
    ASSERT_EQ(sendFDSRecord(ct, 0, 195, 10, 1, sizes, "0111111111", 1, 1), 1);
    ASSERT_EQ(sendFDSRecord(ct, 0, 195, 10, 1, sizes, "0222222222", 2, 1), 1);
    ASSERT_EQ(flushFDS(ct), 1);
    // The second line reads as address 0001, two records and end flag 01, then the two records.
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Fkl00.kb"))),
              QByteArray("\"/HDR1/C300000A00000001010104\"\r\n\"000102010111111111"
                         "0222222222\"\r\n"));
    std::vector<Row> rows;
    // The file number chooses which keyboard file the retrieve opens.
    ct.link.fileNumber = 195;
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
        for (int i = 0; i < n; ++i, base = int16_t(base + c.layout.recordLength))
            rows.push_back({nfld(c, buf, base, 0, 0, -1), nfld(c, buf, base, 1, 0, -1), {}});
        return 0;
    };
    ct.link.jobString = QStringLiteral("/20-00/C3/");
    ASSERT_EQ(establishRecvComms(ct, 7), 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (Row{"02", "22222222", {}}));
    // The stream must be closed when the session ends, or the file would stay open.
    EXPECT_FALSE(ct.link.kbdStream);
    ct.link.fileNumber = 17;  // not a keyboard file: the job fails
    EXPECT_EQ(establishRecvComms(ct, 7), -2);
}

}  // namespace

namespace {

// 256 label-only records fit one 990-character packet, but the record count of
// a hex link is one byte: a new packet starts at 255. MWS counts in two bytes.
TEST_P(BothSocketLinks, ARecordCountOfOneByteStartsANewPacketAt255)
{
    makeRegister(GetParam(), 1200);
    reg->store().defineFile(19, 300, 1, {});
    cacheLayout(19, 300, 1, {});
    const dataSize_t sizes{};
    for (int i = 0; i < 256; ++i) {
        // The labels run from 00 to FF, one byte each, and there are no fields, so the 256 records
        // take just 512 characters.
        const QByteArray label = QByteArray::number(i, 16).toUpper().rightJustified(2, '0');
        ASSERT_EQ(sendFDSRecord(currentComms, 0, 19, 300, 1, sizes, label, i + 1, 1), 1) << i;
    }
    ASSERT_EQ(flushFDS(currentComms), 1);
    const QList<QByteArray> got = reg->received();
    if (GetParam() == commsHttp) {
        ASSERT_EQ(got.size(), 3);
        // Address 1 and count FF, which is 255, with flag 00 because one record is still to come.
        EXPECT_EQ(got[1].left(8), QByteArray("0001FF00"));
        EXPECT_EQ(got[1].size(), 8 + 255 * 2);
        // Address 0100 is record 256; a count of 01 and the end flag 01 come before its label FF.
        EXPECT_EQ(got[2], QByteArray("01000101FF"));
    } else {
        EXPECT_EQ(got.size(), 2);  // the header and one block of 256
    }
    EXPECT_EQ(reg->store().file(19)->rows.size(), 256);
}

// A table sent to a type 1201 register, as the register recorded the packet,
// read back through getNrecs: the one-byte count of the type's row, then the
// table's bytes (no header byte read as data).
TEST_F(TcpLinkTest, RecordedTablePacketOfA1201ReadsAsTheTablesBytes)
{
    makeRegister(commsHttp, 1201);
    dataSize_t sizes{};
    ASSERT_EQ(sendFDSRecord(currentComms, 0, -2, 0, 0, sizes, "630AFF02", 0, 4), 1);
    ASSERT_EQ(flushFDS(currentComms), 1);
    const QList<QByteArray> got = reg->received();
    ASSERT_EQ(got.size(), 2);
    const auto& table = reg->store().tables.value(2);
    ASSERT_EQ(table.size(), 4);

    // A fresh context with only the link kind, the register type and the file number, so nothing
    // left over from the send can help the reading.
    comms_t ct;
    ct.link.commsType = commsHttp;
    ct.layout.regtype = 1201;
    ct.layout.rxFileNumber = -2;
    QByteArray block = got[1];
    ASSERT_TRUE(rvlink::receivedBytes(ct, block));
    // The address starts at -1 so that the 0 checked below must come from getNrecs.
    int32_t n = 0, address = -1;
    int16_t base = 0;
    getNrecs(ct, block, n, base, address);
    EXPECT_EQ(address, 0);
    ASSERT_EQ(n, 4);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(bufferByte(block, base + 2 * i, 1), table.value(address + i)) << i;
}

}  // namespace

namespace {

// A frame is its length field plus 3 bytes. Length 2 gives 5 bytes, the shortest that still holds
// the code at byte 4; 0 and 1 are refused. FFFF asks for 65538 bytes and so waits for more.
TEST(FrameReaders, MwsLengthsBelowTwoAreRefusedAndFramesWaitForTheirBytes)
{
    struct Case {
        QByteArray rx;
        rvlink::FrameRead result;
        qsizetype frameSize;
    };
    const Case cases[] = {
        {QByteArray("\x00", 1), rvlink::FrameRead::NeedMore, 0},
        {QByteArray("\x00\x00\x01\x00\x43\x00\x00", 7), rvlink::FrameRead::Bad, 0},
        {QByteArray("\x00\x01\x01\x00\x43\x00\x00", 7), rvlink::FrameRead::Bad, 0},
        {QByteArray("\x00\x02\x01\x00\x43\x00\x00", 7), rvlink::FrameRead::Frame, 5},
        {QByteArray("\x00\x06\x01\x00\x04\x00"
                    "AB",
                    8),
         rvlink::FrameRead::NeedMore, 0},
        {QByteArray("\x00\x06\x01\x00\x04\x00"
                    "AB\x00",
                    9),
         rvlink::FrameRead::Frame, 9},
        {QByteArray("\xFF\xFF\x01\x00\x04\x00"
                    "AB\x00",
                    9),
         rvlink::FrameRead::NeedMore, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rx.toHex().constData());
        QByteArray rx = c.rx, frame;
        EXPECT_EQ(rvlink::takeMwsFrame(rx, frame), c.result);
        EXPECT_EQ(frame.size(), c.frameSize);
        // A frame is removed from the buffer when it is taken; with the other results the buffer
        // keeps its size.
        EXPECT_EQ(rx.size(), c.rx.size() - c.frameSize);
    }
}

// The cap applies to the text without its CR LF: a line of exactly that length is accepted, and
// one character more is refused whether or not its end has arrived.
TEST(FrameReaders, HttpLinesAreCappedAtTheLongestAnswer)
{
    const qsizetype cap = rvlink::kMaxHttpAnswerLine;
    struct Case {
        QByteArray rx;
        rvlink::FrameRead result;
    };
    const Case cases[] = {
        {QByteArray(cap, 'A'), rvlink::FrameRead::NeedMore},
        {QByteArray(cap, 'A') + "\r", rvlink::FrameRead::NeedMore},
        {QByteArray(cap, 'A') + "\r\n", rvlink::FrameRead::Frame},
        {QByteArray(cap + 1, 'A'), rvlink::FrameRead::Bad},
        {QByteArray(cap + 1, 'A') + "\r\n", rvlink::FrameRead::Bad},
        {"Return=1\r\n" + QByteArray(cap + 1, 'A'), rvlink::FrameRead::Frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rx.size());
        QByteArray rx = c.rx, line;
        EXPECT_EQ(rvlink::takeHttpLine(rx, line), c.result);
    }
    QByteArray rx = "Return=1\r\n" + QByteArray(cap + 1, 'A'), line;
    // The overlong remainder is noticed even behind a good line. takeHttpLine still delivers that
    // line first and refuses the remainder on the next call.
    EXPECT_TRUE(rvlink::httpAnswerOverflows(rx));
    ASSERT_EQ(rvlink::takeHttpLine(rx, line), rvlink::FrameRead::Frame);
    EXPECT_EQ(line, QByteArray("Return=1"));
    EXPECT_EQ(rvlink::takeHttpLine(rx, line), rvlink::FrameRead::Bad);
}

// A register answering a retrieve with a frame too short to hold its code: the
// link gives up (socket died), it does not read past the frame.
TEST_F(TcpLinkTest, MwsShortFrameFromTheRegisterIsRefused)
{
    makeRegister(commsMws);
    reg->addFault(TcpFault::ShortFrame);
    std::vector<Row> rows;
    EXPECT_NE(retrieve(QStringLiteral("/20-00/11/"), rows), 1);
    EXPECT_EQ(commsErrorCode, 40);
    EXPECT_TRUE(rows.empty());
    // Code 40 is shared with other broken sessions; the trace line is what names the short frame
    // as the cause.
    EXPECT_TRUE(traceLines().join(QLatin1Char('\n')).contains(QStringLiteral("Bad Frame Length")));
}

// 8 MB without CR LF: the link ends once the line passes the cap (not at the
// reply time-out, with the whole flood buffered).
TEST_F(TcpLinkTest, HttpAnswerWithoutLineEndIsCappedAndEndsTheLink)
{
    makeRegister(commsHttp);
    reg->addFault(TcpFault::EndlessLine);
    std::vector<Row> rows;
    EXPECT_NE(retrieve(QStringLiteral("/20-00/11/"), rows), 1);
    EXPECT_EQ(commsErrorCode, 40);
    EXPECT_TRUE(rows.empty());
    // What remains buffered stays within a single line's cap, however much the register has sent.
    EXPECT_LE(currentComms.link.rxBuffer.size(), rvlink::kMaxHttpAnswerLine);
    EXPECT_TRUE(traceLines().join(QLatin1Char('\n')).contains(QStringLiteral("Answer line longer than 4096")));
}

}  // namespace
