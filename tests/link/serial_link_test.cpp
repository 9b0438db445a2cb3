// The serial link against the register emulator on a pseudo-terminal.

#include "link_doubles.h"
#include "fixtures.h"
#include "link_timings.h"
#include "link/link_hooks.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/frame_readers.h"
#include "link/job_strings.h"
#include "link/link_session.h"
#include "link/run_windows.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/comm/mscomm.h"
#include "receive/handler_dispatch.h"
#include "platform/forms/events.h"
#include "regsim.h"
#include "trace_log.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using regsim::Fault;

// Drives the link's session functions through a real MSComm port on a pseudo-terminal, with
// PtyRegister answering at the other end. A test scripts the register with files, refusals and
// faults, runs a call on the global currentComms, and then checks the result, commsErrorCode and
// the register's counters. Received packets reach the test through the handlerDispatch hook that
// recordPackets installs. The timings, hooks, abort flags and currentComms are shared with other
// tests, so SetUp gives them known values and TearDown puts them back.
class SerialLink : public testsupport::ScriptedTest {
protected:
    void SetUp() override
    {
        reg = std::make_unique<regsim::PtyRegister>(1020, 1);
        ASSERT_TRUE(reg->open());
        // Port number 3 must lead to the pseudo-terminal before the port is opened, because
        // setPortOpen finds its device by that number.
        platform::comm::setPortDevice(3, reg->devicePath());
        port = std::make_unique<platform::comm::MSComm>();
        port->setCommPort(3);
        port->setSettings(QStringLiteral("9600,N,8,1"));
        port->setDTREnable(true);  // a pseudo-terminal has no modem lines: tolerated
        port->setRTSEnable(true);
        port->setPortOpen(true);

        // The timings are shared by the whole program, so the copy is taken before they are
        // shortened; taken later, TearDown would restore the short ones.
        saved = rvlink::timing();
        testsupport::useFastLinkTimings();
        // Set after the fast timings so that this value holds: silence costs a test 0.4 seconds
        // for each attempt.
        rvlink::timing().responseSeconds = 0.4;
        testsupport::installLinkDoubles();
        userAborted = false;
        modemAborted = false;
        // A value no failure here leaves behind, so a code found after a call was set by that
        // call.
        commsErrorCode = -1;

        ct = &currentComms;
        *ct = comms_t{};
        ct->link.commsType = commsSerial;
        // The link gets a plain pointer and the fixture keeps ownership, so the port must outlive
        // its use through currentComms.
        ct->link.serialPort = port.get();
        ct->layout.setRegisterNumber(QStringLiteral("000001"));
        ct->layout.regtype = 1020;
        // Retries come on top of the first attempt: 2 allows three attempts in all.
        ct->link.retries = 2;
    }
    void TearDown() override
    {
        // recordPackets installs a hook that holds the address of this fixture, so the doubles go
        // back in before the fixture is destroyed.
        testsupport::installLinkDoubles();
        rvlink::timing() = saved;
        userAborted = false;
        // Cleared before the port is destroyed, so that currentComms is not left with a pointer to
        // a dead port.
        currentComms = comms_t{};
        port.reset();
        platform::comm::setPortDevice(3, QString());
    }

    // Records every packet the session hands over.
    void recordPackets(int failAt = -1)
    {
        // Packets are numbered from 0, so the default failAt of -1 matches none and each packet is
        // accepted with 0.
        rvlink::hooks().handlerDispatch = [this, failAt](comms_t&, int16_t handler, int32_t index,
                                                         QByteArray& buf) -> int16_t {
            // Recorded before the result is chosen, so the packet that is failed is in the list
            // too: failAt 2 leaves three entries.
            seen.emplace_back(index, buf);
            lastHandler = handler;
            return index == failAt ? 1 : 0;
        };
    }

    // Lets the emulator take what is still on the line.
    void settle()
    {
        // The register's counters and raw input lag behind the link's calls; tests that check the
        // last bytes sent must come through here first.
        platform::forms::waitUntil([&] { return reg->idle(); }, 2000);
        // The condition never holds, so this is a plain pause of 30 ms for bytes that arrive just
        // after the register looked idle.
        platform::forms::waitUntil([] { return false; }, 30);
    }

    std::unique_ptr<regsim::PtyRegister> reg;
    std::unique_ptr<platform::comm::MSComm> port;
    comms_t* ct = nullptr;
    rvlink::LinkTiming saved;
    std::vector<std::pair<int32_t, QByteArray>> seen;
    int16_t lastHandler = -1;
};

QList<QByteArray> samplePackets()
{
    // A header and three data packets. The second data packet reads 0002, 01, 00, then 02123456:
    // address 2, one record, more to come, and the record itself.
    return {"/HDR1/110000030000000001000203", "0001010001ABCDEF", "0002010002123456", "000301000300FF00"};
}

// The checksum covers the block digit and the text, and is the two's complement of their sum's low
// byte: "0" is 0x30 and "A" is 0x41, together 0x71, and 0x100 - 0x71 gives 8F.
TEST_F(SerialLink, FramesOnTheWireInBothDirections)
{
    // Register to program: "A" at block 0 is STX "0A8F" CR.
    EXPECT_EQ(regsim::PtyRegister::frame(0, "A"),
              QByteArray("\x02"
                         "0A8F\r"));
    reg->setFile(0x11, {"A"});
    // File 17 is hex 11, the number under which the register was given its file.
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    recordPackets();
    EXPECT_EQ(establishRecvComms(*ct, 5), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, "A");

    // Program to register: the identification, the job and the same frame.
    ASSERT_EQ(sendIdEnq(*ct), 1);
    ct->link.blockNumber = 0;
    ASSERT_EQ(sendJob(*ct, QStringLiteral("/10-00/")), 1);
    // Set back to 0 after the job, so that the data frame carries block digit 0 and matches the
    // frame received above byte for byte.
    ct->link.blockNumber = 0;
    ASSERT_EQ(sendMsg(*ct, pktRecordData, "A", true), 1);
    EXPECT_EQ(sendEot(*ct, false), 1);
    settle();
    const QByteArray raw = reg->rawInput();
    // The identification is three EOT, the register number and ENQ.
    EXPECT_TRUE(raw.contains(QByteArray("\x04\x04\x04"
                                        "000001\x05")));
    EXPECT_TRUE(raw.contains(QByteArray("\x02"
                                        "0/10-00/")));
    EXPECT_TRUE(raw.endsWith(QByteArray("\x02"
                                        "0A8F\r\x04")));
    EXPECT_EQ(reg->received(), QList<QByteArray>({"A"}));
    // The job string decides the kind of session: /10-00/ marks it as a send.
    EXPECT_TRUE(ct->link.jobKind.send);
    EXPECT_FALSE(ct->link.jobKind.rje);
}

TEST_F(SerialLink, LoopBackSucceeds)
{
    struct Shown : rvlink::QuietRunWindows {
        QStringList commands;
        void progressCommand(const QString& text) override { commands << text; }
    } shown;
    {
        // The guard's block ends before the checks, so the link no longer uses the local window
        // object when the test returns.
        const testsupport::UseRunWindows use(shown);
        EXPECT_EQ(registerCommsTest(*ct), 1);
    }
    EXPECT_EQ(shown.commands, QStringList{QStringLiteral("Comms OK")});
    EXPECT_EQ(ct->link.jobString, "/99-00/");
    EXPECT_EQ(reg->jobs(), QList<QByteArray>({"/99-00/"}));
    EXPECT_EQ(reg->identifications(), 1);
    EXPECT_EQ(ct->link.packetCount, 0);
}

// A refused job reaches the session's caller as -1 with no packet handed over, while sendJob
// itself reports a refusal as 2.
TEST_F(SerialLink, RefusedJobGivesMinusOne)
{
    reg->refuseJobs("/20-");
    recordPackets();
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), -1);
    EXPECT_TRUE(seen.empty());
    // A file the register does not hold is refused the same way.
    EXPECT_EQ(sendIdEnq(*ct), 1);
    EXPECT_EQ(sendJob(*ct, QStringLiteral("/20-00/42/")), 2);
}

// Each failure the register causes reads as its cause in the results line.
TEST_F(SerialLink, ARefusedSendJobAndDataThatIsNoHexNameTheirCause)
{
    reg->refuseJobs("/10-");
    ASSERT_EQ(sendIdEnq(*ct), 1);
    ct->link.blockNumber = 0;
    EXPECT_EQ(sendJob(*ct, QStringLiteral("/10-00/")), 2);
    EXPECT_EQ(GetErrorReason(QStringLiteral("Sending"), false), QStringLiteral("Refused by ECR"));
    settle();

    // A frame whose text is no hex, sent again on every NAK.
    reg->setFile(0x11, {"/HDR1/110000030000000001000203", "0001010001ABCDEG"});
    recordPackets();
    // Cleared so that the reason read below comes from this retrieve and not from the refused
    // send.
    commsErrorCode = -1;
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_NE(establishRecvComms(*ct, 5), 1);
    // The header was good and had been handed over before the bad frame; the frame ending in G
    // never reaches the handler.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(GetErrorReason(QStringLiteral("Retrieving"), false), QStringLiteral("Bad Data Received from ECR"));
}

// Silence is 0 from sendIdEnq but -2 from the whole session, with code 42.
TEST_F(SerialLink, SilentRegisterTimesOutAfterEveryAttempt)
{
    reg->setSilent(true);
    ct->link.retries = 1;
    EXPECT_EQ(registerCommsTest(*ct), -2);
    EXPECT_EQ(commsErrorCode, 42);
    settle();
    EXPECT_EQ(reg->identifications(), 2);  // retries + 1 attempts
    ct->link.retries = 0;
    EXPECT_EQ(sendIdEnq(*ct), 0);
    settle();
    // The counter runs on over both calls: two attempts with one retry, then a single one with
    // none.
    EXPECT_EQ(reg->identifications(), 3);
}

// Attempts number retries + 1, so -1 gives none: nothing is written, and the result is the same 0
// as for silence.
TEST_F(SerialLink, NegativeRetriesMakeNoAttempt)
{
    ct->link.retries = -1;
    EXPECT_EQ(sendIdEnq(*ct), 0);
    QByteArray buf;
    EXPECT_EQ(sendAck(*ct, false, true, buf), 0);
    settle();
    EXPECT_EQ(reg->identifications(), 0);
}

TEST_F(SerialLink, NakThenSuccess)
{
    reg->addFault(Fault::NakFrame);  // the job frame is refused once
    EXPECT_EQ(registerCommsTest(*ct), 1);
    // The refused job frame and its repeat make two frames, but the register accepts just one job.
    EXPECT_EQ(reg->framesReceived(), 2);
    EXPECT_EQ(reg->jobs().size(), 1);

    reg->addFault(Fault::NakId);  // so is the identification
    EXPECT_EQ(registerCommsTest(*ct), 1);
    // One identification from the first session, then the refused one and its repeat.
    EXPECT_EQ(reg->identifications(), 3);
}

// Three faults use up the three attempts that two retries allow. A register that answers with NAK
// gives -1, where a silent one gives 0.
TEST_F(SerialLink, NakOnEveryIdentificationAttempt)
{
    ct->link.retries = 2;
    for (int i = 0; i < 3; ++i)
        reg->addFault(Fault::NakId);
    EXPECT_EQ(sendIdEnq(*ct), -1);
    EXPECT_EQ(reg->identifications(), 3);
}

// After sendEot turns the line round, the first frame arrives with a bad checksum, the link
// answers NAK, and the register ends with EOT instead of sending the frame again.
TEST_F(SerialLink, EotAnsweringANakGivesMinusOne)
{
    reg->setFile(0x11, samplePackets());
    reg->addFault(Fault::BadChecksum);
    reg->addFault(Fault::EotOnNak);
    ASSERT_EQ(sendIdEnq(*ct), 1);
    ct->link.blockNumber = 0;
    ASSERT_EQ(sendJob(*ct, QStringLiteral("/20-00/11/")), 1);
    ASSERT_EQ(sendEot(*ct, true), 1);
    QByteArray buf;
    EXPECT_EQ(sendAck(*ct, false, true, buf), -1);

    // The same in a session: no packet is handed over and the session fails.
    reg->addFault(Fault::BadChecksum);
    reg->addFault(Fault::EotOnNak);
    recordPackets();
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SerialLink, HighBitsAreCleared)
{
    reg->setFile(0x11, samplePackets());
    for (int i = 0; i < 8; ++i)
        reg->addFault(Fault::HighBits);  // ACK, ACK, ENQ and the first frames
    recordPackets();
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), 1);
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[i].second, samplePackets()[i]);
    // The top bits have to go before the checksum is compared. Otherwise the frames would be
    // refused and sent again intact, and the packets alone would not show it.
    EXPECT_EQ(reg->naksReceived(), 0);
}

TEST_F(SerialLink, StopDuringAWait)
{
    rvlink::timing().responseSeconds = 30;  // only the Stop can end these waits
    // The timer can fire only while Qt events are processed, so this also shows that the wait
    // keeps the event loop running.
    QTimer::singleShot(50, [] { userAborted = true; });
    QByteArray buf;
    EXPECT_EQ(sendAck(*ct, false, true, buf), 3);
    EXPECT_EQ(commsErrorCode, 42);

    userAborted = false;
    QTimer::singleShot(50, [] { userAborted = true; });
    EXPECT_EQ(wait_for_resp(ct->link, ACK, 30), 3);
    EXPECT_EQ(commsErrorCode, 22);

    // Already set: at once, without reading.
    commsErrorCode = -1;
    EXPECT_EQ(wait_for_resp(ct->link, ACK, 30), 3);
    EXPECT_EQ(commsErrorCode, 22);

    // Stopped in the middle of a session: the session gives 0.
    userAborted = false;
    reg->setSilent(true);
    QTimer::singleShot(50, [] { userAborted = true; });
    EXPECT_EQ(establishLoopBackComms(*ct), 0);
    EXPECT_EQ(commsErrorCode, 22);
}

TEST_F(SerialLink, OneFileRetrieveHandsPacketsInOrder)
{
    const QList<QByteArray> packets = regsim::syntheticFile(0x11, 25, 242);
    reg->setFile(0x11, packets);
    recordPackets();
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), 1);
    EXPECT_EQ(lastHandler, 5);
    ASSERT_EQ(seen.size(), size_t(packets.size()));
    for (qsizetype i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(seen[i].first, i);
        EXPECT_EQ(seen[i].second, packets[i]);
    }
    EXPECT_EQ(reg->jobs(), QList<QByteArray>({"/20-00/11/"}));
}

TEST_F(SerialLink, DamagedFramesAreAskedForAgain)
{
    // Frame 1 arrives with noise in front, then cut short, then with a bad
    // checksum, then not at all, and at last intact.
    reg->setFile(0x11, samplePackets());
    // Frame 1 is spoilt four times in a row, more than the fixture's two retries cover.
    ct->link.retries = 5;
    // The second argument is how many events pass before the fault strikes, and the kinds count
    // different events: transmissions here, frames for the next two.
    reg->addFault(Fault::Noise, 4);        // 5th transmission: ACK, ACK, ENQ, frame 0, frame 1
    reg->addFault(Fault::Truncated, 2);    // 3rd frame sent
    reg->addFault(Fault::BadChecksum, 3);  // 4th frame sent
    reg->addFault(Fault::Silent, 6);       // identification, ENQ, frames: the 5th frame
    recordPackets();
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), 1);
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].first, i);
        EXPECT_EQ(seen[i].second, samplePackets()[i]);
    }
    EXPECT_EQ(reg->pendingFaults(), 0);
    EXPECT_GE(reg->naksReceived(), 3);
}

TEST_F(SerialLink, EndlessLineWithoutCarriageReturnIsRefused)
{
    reg->setFile(0x11, samplePackets());
    ct->link.retries = 5;
    // One frame passes and the flood takes the place of the second. The reader gives up at its
    // size cap, and the link asks again with a NAK.
    reg->addFault(Fault::Flood, 1);
    recordPackets();
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].second, samplePackets()[1]);
    EXPECT_GE(reg->naksReceived(), 1);
}

TEST_F(SerialLink, TraceLinesOnlyWhileLogAndTraceAreOn)
{
    // Held in an optional so that the log can be closed before the checks, once its lines are
    // copied.
    std::optional<testsupport::TraceLog> log(std::in_place);
    commsLogActive = true;
    commsTraceEnabled = false;
    EXPECT_EQ(establishLoopBackComms(*ct), 1);
    EXPECT_TRUE(log->lines().isEmpty());
    commsTraceEnabled = true;
    EXPECT_EQ(establishLoopBackComms(*ct), 1);
    const QStringList lines = log->lines();
    log.reset();
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "Send: /99-00/ for receive");
    EXPECT_EQ(lines[1], "Send: <EOT><EOT><EOT>000001<ENQ>");
    EXPECT_EQ(lines[2], "Recv: <ACK>");
    // The sum of "0/99-00/" is 0x18D; its low byte 8D taken from 0x100 leaves the checksum 73.
    EXPECT_TRUE(lines.contains(QStringLiteral("Send: <STX>0/99-00/73<CR>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Recv: EOT (<EOT>)")));
}

TEST_F(SerialLink, SilenceInTheMiddleOfARetrieve)
{
    reg->setFile(0x11, samplePackets());
    ct->link.retries = 1;
    reg->addFault(Fault::Silent, 3);  // identification, ENQ and frame 0 go; frame 1 does not
    // Faults of one kind are used in order, so this one strikes right after the last and silences
    // the repeat of frame 1, the only retry allowed.
    reg->addFault(Fault::Silent, 0);
    recordPackets();
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), -2);
    EXPECT_EQ(commsErrorCode, 42);
    EXPECT_EQ(seen.size(), 1u);
}

// The handler's 1 for packet 2 ends the session with -4, and no later packet is handed over.
TEST_F(SerialLink, HandlerFailureBreaksTheSessionOff)
{
    reg->setFile(0x11, regsim::syntheticFile(0x11, 6, 60));
    recordPackets(2);
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), -4);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].first, 2);
    settle();
    EXPECT_GE(reg->eotsReceived(), 2);  // the turn of the line, then the break
}

TEST_F(SerialLink, EmptyRetrieveAndUnknownHandler)
{
    reg->setFile(0x11, {});
    comms_params_init(*ct, false, 0, 17, false, false, 0, 0);
    EXPECT_EQ(establishRecvComms(*ct, 5), 1);  // no packets: nothing to hand over
    EXPECT_EQ(ct->link.packetCount, 0);
    // Without a receiving side installed, an unknown handler refuses the first packet.
    reg->setFile(0x11, samplePackets());
    EXPECT_EQ(establishRecvComms(*ct, 77), -4);
}

TEST_F(SerialLink, OneWritePerCharacterForTheSlowModels)
{
    const struct {
        int regtype;
        bool perChar;
    } cases[] = {{801, true}, {1010, true}, {1020, true}, {1200, false}, {820, false}, {1350, false}};
    const QByteArray frame = buildSerialFrame(0, "/10-00/");
    for (const auto& c : cases) {
        ct->layout.regtype = int16_t(c.regtype);
        ASSERT_EQ(sendIdEnq(*ct), 1) << c.regtype;
        ct->link.blockNumber = 0;
        // Counted after the identification, so the difference is the job frame alone: 12 writes
        // for its 12 bytes on a slow model, otherwise one.
        const int before = port->writeCalls();
        ASSERT_EQ(sendJob(*ct, QStringLiteral("/10-00/")), 1) << c.regtype;
        EXPECT_EQ(port->writeCalls() - before, c.perChar ? frame.size() : 1) << c.regtype;
        // Ends the session so that the next model starts with a new identification.
        sendEot(*ct, false);
        settle();
    }
    EXPECT_EQ(reg->framesReceived(), 6);
}

TEST_F(SerialLink, ReportJobAndOnLineStatus)
{
    // The receive layer's on-line status handler takes the status record.
    rvlink::hooks().handlerDispatch = [](comms_t& c, int16_t handler, int32_t, QByteArray& buf) -> int16_t {
        // Other handler numbers fail, so a result of 1 below proves that the status record came in
        // under number 46.
        return handler == 46 ? rvrecv::onLineStatusHandler(c.onLine, buf) : 1;
    };
    ct->layout.regtype = 1200;
    EXPECT_EQ(establishRptComms(*ct, QStringLiteral("/32-31/0180////01/")), 1);
    settle();
    EXPECT_EQ(reg->reports(), QList<QByteArray>({"/32-31/0180////01/"}));
    EXPECT_EQ(registerOnLineStatusCheck(*ct, 1), 1);
    EXPECT_EQ(ct->link.jobString, "/99-01/");
    EXPECT_EQ(ct->onLine.staticInt1, 1);
    EXPECT_EQ(registerOnLineStatusCheck(*ct, 3), -6);  // another code
    reg->setOnLineMark(0);
    EXPECT_EQ(registerOnLineStatusCheck(*ct, 1), -6);  // not on line yet
    reg->setSilent(true);
    ct->link.retries = 0;
    EXPECT_EQ(registerOnLineStatusCheck(*ct, 1), -2);
    EXPECT_EQ(establishRptComms(*ct, QStringLiteral("/32-11/0150/")), -2);
}

// EOT in reply to a data frame is final: sendMsg gives 2 without using its retries, so the
// register has seen just the job and one packet.
TEST_F(SerialLink, EotAnsweringAPacketEndsAtOnce)
{
    ASSERT_EQ(sendIdEnq(*ct), 1);
    ct->link.blockNumber = 0;
    ASSERT_EQ(sendJob(*ct, QStringLiteral("/10-00/")), 1);
    reg->addFault(Fault::EotFrame);
    EXPECT_EQ(sendMsg(*ct, pktRecordData, "0001010001ABCDEF", false), 2);
    EXPECT_EQ(reg->framesReceived(), 2);
}

TEST(Wait, EndsOnModemAbort)
{
    modemAborted = true;
    Wait(600);  // returns at once
    modemAborted = false;
    QTimer::singleShot(20, [] { modemAborted = true; });
    Wait(600);
    // Wait leaves the flag as it found it, so the test clears it; left set, it would cut short
    // later waits.
    EXPECT_TRUE(modemAborted);
    modemAborted = false;
    Wait(0);
    Wait(-1);
    Wait(0.05f);
}

}  // namespace

// Feeds readSerialFrame whole and broken buffers without a port. Its result tells the link whether
// to read on, accept the packet or refuse it.
TEST(FrameReaders, SerialPacketsEotAndBadInput)
{
    const QByteArray good = buildSerialFrame(3, "/10-00/");
    QByteArray badSum = good;
    // The byte before the CR is the checksum's last digit. It is changed to another hex digit, so
    // the sum is wrong while the form stays right.
    badSum[badSum.size() - 2] = badSum.at(badSum.size() - 2) == '0' ? '1' : '0';
    // "3" and "4G4G" add up to 0x129: the checksum 0xD7.
    const QByteArray notHex = QByteArray("\x02") + "34G4GD7\r";
    const QByteArray notHexBadSum = QByteArray("\x02") + "34G4GD8\r";
    struct Case {
        const char* name;
        QByteArray input;
        rvlink::SerialRead result;
    };
    const Case cases[] = {
        {"whole packet", good, rvlink::SerialRead::Frame},
        {"no CR yet", good.left(good.size() - 1), rvlink::SerialRead::NeedMore},
        {"EOT anywhere",
         "\x02"
         "3AB\x04",
         rvlink::SerialRead::Eot},
        {"no STX", good.mid(1), rvlink::SerialRead::BadPacket},
        {"block not a digit",
         "\x02"
         "XAB12\r",
         rvlink::SerialRead::BadPacket},
        {"CR too early",
         "\x02"
         "3A\r",
         rvlink::SerialRead::BadPacket},
        {"checksum", badSum, rvlink::SerialRead::BadChecksum},
        {"checksum not hex", good.left(good.size() - 3) + "ZZ\r", rvlink::SerialRead::BadChecksum},
        // Text outside hex, summed right and wrong.
        {"text not hex", notHex, rvlink::SerialRead::NotHex},
        {"text not hex, checksum", notHexBadSum, rvlink::SerialRead::BadChecksum},
        {"at the cap", QByteArray(rvlink::kMaxSerialFrameInput, 'A'), rvlink::SerialRead::NeedMore},
        {"past the cap", QByteArray(rvlink::kMaxSerialFrameInput + 1, 'A'), rvlink::SerialRead::BadPacket},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text;
        EXPECT_EQ(rvlink::readSerialFrame(c.input, text), c.result);
        // The text is handed out for a good frame and stays empty for the other results, so a
        // caller cannot pick up part of a bad one.
        EXPECT_EQ(text, c.result == rvlink::SerialRead::Frame ? QByteArray("/10-00/") : QByteArray());
    }
}
