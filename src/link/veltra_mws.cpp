/*
 * Carries a register session over one TCP connection as binary frames, and supplies the connection
 * handling and socket events that the HTTP link shares. The session code reaches the functions
 * through the table from mwsLinkOps: a session begins with tcpConnect, mwsSendMsg puts frames on
 * the socket, and waitForMWSResponse takes answers off rxBuffer one frame at a time. The Winsock1
 * handlers fill rxBuffer and set rxPending, txComplete and socketError in currentComms.link. The
 * waiting functions poll those fields and call waitForEvents between polls, which gives the
 * handlers their chance to run. Results are small integers, 1 for success, 0 for failure and 3 for
 * a user stop, with the reason in commsErrorCode.
 */
#include "link/veltra_mws.h"

#include "link/frame_readers.h"

#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/comms_results.h"
#include "link/keyboard_files.h"
#include "link/link_session.h"
#include "link/veltra_comms.h"
#include "link/veltra_http.h"
#include "platform/comm/socket.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/os.h"

#include <QElapsedTimer>
#include <QObject>

using platform::comm::sckClosed;
using platform::comm::sckConnected;

namespace rvlink {

// One settings object serves the whole process. It is handed out by reference, so a changed port
// or wait takes effect the next time it is read.
TcpLinkSettings& tcpLinks()
{
    static TcpLinkSettings s;
    return s;
}

// A link without a socket control counts as closed. A caller that has seen sckConnected here may
// therefore use tcpSocket without a null test, as mwsSendMsg does.
int socketState(const LinkState& link)
{
    return link.tcpSocket ? link.tcpSocket->State() : sckClosed;
}

// After a socket error, or without a control, the bytes are dropped without a result. The caller
// learns of the dead connection from the wait that follows.
void tcpSendData(comms_t& ct, const QByteArray& msg)
{
    FS_PROC("VeltraComms", "Sub tcpSendData");
    if (!ct.link.socketError && ct.link.tcpSocket)
        ct.link.tcpSocket->SendData(msg);
}

// Starts the connection and then polls until it stands, an error event comes in, the user stops or
// the time runs out. Failure leaves 49 in commsErrorCode when Connect itself raises, 43 when no
// connection came about, and 22 after a user stop.
int16_t tcpConnect(comms_t& ct, int port)
{
    FS_PROC("VeltraComms", "Function tcpConnect", faults::fsArgs("port", port));
    platform::comm::Winsock* sock = ct.link.tcpSocket;
    if (!sock)
        platform::raise(91);
    // The close includes its pause even when the socket was closed already, so a connection
    // attempt takes at least closePauseSeconds.
    closeMWSSocket(ct);
    sock->setProtocol(platform::comm::sckTCPProtocol);
    sock->setRemoteHost(ct.layout.registerNumber());
    sock->setRemotePort(port);
    // Local port 0 lets the system pick a free port.
    sock->setLocalPort(0);
    // Reset after the close and before Connect. Bytes left from the earlier connection would be
    // read as the first answer of this one, and a socketError still set would end the loop below
    // on its first pass.
    ct.link.rxPending = false;
    ct.link.socketError = false;
    ct.link.rxBuffer.clear();
    addTraceSecret(ct.link.realmPassword);
    try {
        sock->Connect();
    } catch (const platform::RuntimeError& e) {
        commsErrorCode = 49;
        trace(QStringLiteral("Send: ") +
              fixComms(platform::os::toCp1252(
                  QStringLiteral("RunTime ") + QString::number(e.number()) + QStringLiteral(", ") + e.description() +
                  QStringLiteral(" happened trying to connect to ") + ct.layout.registerNumber())));
        return 0;
    }
    QElapsedTimer clock;
    clock.start();
    // Events run before the state is judged, so the outcome of Connect can arrive even on the
    // first pass. The limit is in seconds and the clock in milliseconds, hence the factor 1000.
    while (true) {
        platform::forms::waitForEvents(10);
        if (sock->State() == sckConnected || ct.link.socketError || userAborted ||
            clock.elapsed() >= timing().tcpConnectSeconds * 1000.0)
            break;
    }
    // The stop is judged before the state: a connection that came up in the same moment is closed
    // again and the result is still 3.
    if (userAborted) {
        commsErrorCode = 22;
        // The handlers that set socketError have already closed the control, so the close and its
        // pause are left out then.
        if (!ct.link.socketError)
            closeMWSSocket(ct);
        return 3;
    }
    if (sock->State() != sckConnected) {
        commsErrorCode = 43;
        if (!ct.link.socketError)
            closeMWSSocket(ct);
        return 0;
    }
    return 1;
}

// The control is also the context object of each connection, so the handlers are disconnected when
// it is destroyed. Call this once per control: Qt cannot recognise equal lambdas as duplicates,
// and a second call would run each handler twice per event.
void connectSocketEvents(platform::comm::Winsock* sock)
{
    FS_PROC("VeltraComms", "Sub connectSocketEvents");
    QObject::connect(sock, &platform::comm::Winsock::DataArrival, sock, [](int n) { Winsock1_DataArrival(n); });
    QObject::connect(sock, &platform::comm::Winsock::Error, sock, [](int, const QString&) { Winsock1_Error(); });
    QObject::connect(sock, &platform::comm::Winsock::SendComplete, sock, [] { Winsock1_SendComplete(); });
    QObject::connect(sock, &platform::comm::Winsock::SendProgress, sock,
                     [](int sent, int remaining) { Winsock1_SendProgress(sent, remaining); });
}

namespace {

// Sends one frame and waits for an answer just where one is due: after the job packet and the last
// packet of a send, and after each packet of an rje job. In a send, a packet between those two
// returns 1 as soon as it is handed to the socket.
int16_t mwsSendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag)
{
    const QByteArray packet = buildPacket(ct, pktType, Text, lastFlag, false);
    if (socketState(ct.link) != sckConnected) {
        trace(QStringLiteral("Send: Socket no longer connected (state = ") + QString::number(socketState(ct.link)) +
              QLatin1Char(')'));
        commsErrorCode = 40;
        return 0;
    }
    // Cleared before SendData. Clearing it afterwards could wipe out the completion event of this
    // very packet, and waitForMWSSendCompletion would go on waiting for it.
    ct.link.txComplete = false;
    ct.link.tcpSocket->SendData(packet);
    traceSent(packet, TraceForm::hex);
    int16_t result = 1;
    if (((pktType == pktJob || lastFlag) && ct.link.jobKind.send) || ct.link.jobKind.rje) {
        if (lastFlag && ct.link.jobKind.send) {
            const int16_t done = waitForMWSSendCompletion(ct.link);
            if (done != 1) {
                platform::forms::doEvents();
                return done;
            }
        }
        // The wait overwrites its buffer, so it gets a copy. The text of the answer ends here; the
        // caller sees the result code alone.
        QByteArray reply = Text;
        result = waitForMWSResponse(ct, reply, false);
    }
    platform::forms::doEvents();
    return result;
}

// This link has no acknowledgement character. Waiting for a response just means reading the next
// frame; otherwise an empty closing frame with the end flag (128) is sent. The abort argument
// makes no difference.
int16_t mwsSendAck(comms_t& ct, bool, bool wait_for_response, QByteArray& buf, bool flagsOnlyForData)
{
    try {
        if (wait_for_response)
            return waitForMWSResponse(ct, buf, flagsOnlyForData);
        const QByteArray end = buildPacket(ct, pktMwsRecvClose, QByteArray(), false, true);
        ct.link.tcpSocket->SendData(end);
        traceSent(end, TraceForm::hex);
        platform::forms::doEvents();
        return 1;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

void mwsFlushInput(comms_t& ct)
{
    if (!ct.link.tcpSocket)
        return;
    while (ct.link.tcpSocket->BytesReceived() > 0 && !ct.link.socketError)
        ct.link.tcpSocket->GetData();
}

// There is no identification exchange: an open connection takes its place. waitForMWSResponse sets
// mwsLastPacket but does not clear it, so each session has to start by clearing it.
int16_t mwsSendIdEnq(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function mwsSendIdEnq");
    ct.link.mwsLastPacket = false;
    return tcpConnect(ct, tcpLinks().mwsPort);
}

// Raw record data: the caller's hex pairs as bytes.
QByteArray mwsRecordData(const QByteArray& hexPairs)
{
    // Lower-case digits are hex too.
    return bytecodes::hexToBytes(hexPairs.toUpper());
}

// High byte first: 300 becomes 1 and 44 (1 * 256 + 44). Bits above the low 16 are cut off.
void appendWord(QByteArray& out, int32_t v)
{
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

// The fixed part is 16 bytes long: the 6-character tag, two file numbers, the two-byte record
// maximum, three zero bytes, two flags and the label size. One size byte per field follows, so 5
// fields give 21 bytes.
QByteArray mwsFdsHeader(const comms_t& ct)
{
    FS_PROC("VeltraComms", "Function mwsFdsHeader");
    // A negative field count gives a header without sizes, and a count above 79 is cut to 79.
    const int n = std::clamp<int>(ct.layout.cachedFds.numfields, 0, 79);
    QByteArray h("/HDR1/");
    h += char(ct.send.hdrRecordFile & 0xFF);
    h += char(ct.send.hdrAddressedFile & 0xFF);
    appendWord(h, ct.send.hdrMaxRecord);
    h += QByteArray(3, '\0');
    h += char(ct.send.hdrFlagA & 0xFF);
    h += char(ct.send.hdrFlagB & 0xFF);
    h += char(ct.send.hdrLabelSize & 0xFF);
    for (int i = 0; i < n; ++i)
        h += char(ct.send.hdrFieldSizes[i] & 0xFF);
    return h;
}

// Address and count in two bytes each; the end of a block travels in the frame's code.
QByteArray mwsRecordPacket(const comms_t& ct, bool)
{
    FS_PROC("VeltraComms", "Function mwsRecordPacket");
    QByteArray text;
    // A first address of 10 with 3 records starts the text with 0, 10, 0, 3; sendBuffer follows
    // unchanged.
    appendWord(text, ct.send.bufferFirstAddress);
    appendWord(text, ct.send.bufferRecordCount);
    text += ct.send.sendBuffer;
    return text;
}

// A send ends with a closing packet of its own, not with EOT.
bool mwsEndSend(comms_t& ct)
{
    ::sendMsg(ct, pktMwsSendClose, QByteArray(), false);
    return true;
}

}  // namespace

const LinkOps& mwsLinkOps()
{
    // Built on the first call and shared from then on. The block limit of 255 is the largest
    // number that fits the frame's single block byte, and charsPerByte is 1 because record data
    // travels as bytes and not as hex pairs. sendEot reports success without sending, as this link
    // has no turn of the line to pass on.
    static const LinkOps ops{
        .name = "MWS",
        .sendIdEnq = mwsSendIdEnq,
        .sendJob = sendJobAsPacket,
        .sendMsg = mwsSendMsg,
        .sendEot = [](comms_t&, bool) -> int16_t { return 1; },
        .buildPacket = buildMwsFrame,
        .sendAck = mwsSendAck,
        .flushInput = mwsFlushInput,
        .sendData = tcpSendData,
        .closeLink = closeMWSSocket,
        .charsPerByte = 1,
        .recordData = mwsRecordData,
        .lastBlockNumber = 255,
        .fdsHeader = mwsFdsHeader,
        .recordPacket = mwsRecordPacket,
        .endSend = mwsEndSend,
        .recordBytes = [](QByteArray&) { return true; },
        .binaryBlocks = true,
        .loopBackJob = "/99-00/",
        .reportInRequest = false,
        .overTcpip = true,
        .keepsLayouts = true,
        .loopBackAfterStop = false,
        .pacesByStarLines = false,
    };
    return ops;
}

}  // namespace rvlink

QByteArray buildMwsFrame(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag, bool endFlag)
{
    FS_PROC("VeltraComms", "Function buildMwsFrame",
            faults::fsArgs("pktType", pktType, "lastFlag", lastFlag, "endFlag", endFlag));
    // The length counts node, block, code, the zero byte and the text, but neither itself nor the
    // checksum. A text of 3 bytes gives L = 7 and a frame of 10 bytes, which is why the reader
    // takes the frame size less 3.
    const int L = int(Text.size()) + 4;
    int node = 0;
    // The node is the fourth number of the local address: one ending in .25 gives 25. Without a
    // socket, or when that part is no number, it stays 0.
    if (ct.link.tcpSocket) {
        const QString ip = ct.link.tcpSocket->LocalIP();
        node = ip.section(QLatin1Char('.'), 3, 3).toInt();
    }
    QByteArray frame;
    frame.reserve(Text.size() + 7);
    frame += char((L >> 8) & 0xFF);
    frame += char(L & 0xFF);
    frame += char(node & 0xFF);
    frame += char(ct.link.blockNumber & 0xFF);
    // The flags are added to the type, so a type must stay below 64 or it would run into them.
    // Type 3 as last packet gives 67, and the reader gets the type back with & 63.
    frame += char((pktType + (lastFlag ? 64 : 0) + (endFlag ? 128 : 0)) & 0xFF);
    frame += char(0);
    frame += Text;
    // The checksum is taken over what the frame holds so far, so nothing may be added between this
    // line and the text.
    frame += char(calc_checksum(frame, 0, 1) & 0xFF);
    return frame;
}

// The buffer is looked at before the stop flag, the connection and the clock, so a complete frame
// that came in before the connection died is still delivered.
int16_t waitForMWSResponse(comms_t& ct, QByteArray& buf, bool flagsOnlyForData)
{
    FS_PROC("VeltraComms", "Function waitForMWSResponse", faults::fsArgs("flagsOnlyForData", flagsOnlyForData));
    QElapsedTimer clock;
    clock.start();
    while (true) {
        QByteArray frame;
        const rvlink::FrameRead read =
            ct.link.rxPending ? rvlink::takeMwsFrame(ct.link.rxBuffer, frame) : rvlink::FrameRead::NeedMore;
        if (read == rvlink::FrameRead::Bad) {
            // No frame is shorter than its code byte: the stream is out of step.
            rvlink::traceReceived(ct.link.rxBuffer.left(16), rvlink::TraceForm::hex, u"Bad Frame Length");
            // After a bad length there is no telling where the next frame starts, so the whole
            // buffer goes and the caller gets 0 with code 40.
            ct.link.rxBuffer.clear();
            ct.link.rxPending = false;
            commsErrorCode = 40;
            return 0;
        }
        if (read == rvlink::FrameRead::Frame) {
            const int L = frame.size() - 3;
            {
                // One arrival can bring several frames. While bytes remain, rxPending stays set
                // and the next call reads them without waiting for another event.
                if (ct.link.rxBuffer.isEmpty())
                    ct.link.rxPending = false;
                const int code = uint8_t(frame.at(4));
                // A length below 4 holds no text.
                buf = L > 4 ? frame.mid(6, L - 4) : QByteArray();
                // 67 and 69 are types 3 and 5 with the last flag (64). The note is kept apart from
                // the result because with flagsOnlyForData a 67 is returned as plain data.
                if (code == 67 || code == 69)
                    ct.link.mwsLastPacket = true;
                int16_t result;
                // The order decides where several tests fit. Code 67 gives 1 with flagsOnlyForData
                // and 5 without it. 130 (128 + 2) lacks the 64 bit, so it gets as far as the
                // refusal test, and other codes with just the end flag give 6.
                if ((code & 64) == 0 && (code & 128) == 0)
                    result = 1;
                else if ((code & 63) == 3 && flagsOnlyForData)
                    result = 1;
                else if (code & 64)
                    result = 5;
                else if (code == 130) {
                    result = -1;
                    commsErrorCode = kRefusedByRegister;
                } else
                    result = 6;
                rvlink::traceReceivedPacket(ct.layout, frame, 6, true, rvlink::TraceForm::hex);
                return result;
            }
        }
        if (userAborted) {
            commsErrorCode = 22;
            rvlink::trace(QStringLiteral("Recv: Comms Stopped By User"));
            return 3;
        }
        if (rvlink::socketState(ct.link) != sckConnected || ct.link.socketError) {
            commsErrorCode = 40;
            rvlink::trace(QStringLiteral("Recv: Socket Died"));
            return 0;
        }
        // The clock starts once on entry and part of a frame does not restart it: the whole frame
        // has to arrive within mwsReplySeconds.
        if (clock.elapsed() >= rvlink::tcpLinks().mwsReplySeconds * 1000.0) {
            commsErrorCode = 41;
            rvlink::trace(QStringLiteral("Recv: Socket Timed Out"));
            return 0;
        }
        platform::forms::waitForEvents(10);
    }
}

// Waits for the flag that Winsock1_SendComplete sets, without a time limit of its own. The
// connection is judged first, so a packet that went out on a connection since lost counts as
// failed.
int16_t waitForMWSSendCompletion(LinkState& link)
{
    FS_PROC("VeltraComms", "Function waitForMWSSendCompletion");
    while (true) {
        platform::forms::waitForEvents(10);
        if (rvlink::socketState(link) != sckConnected) {
            rvlink::trace(QStringLiteral("Send: Socket no longer connected (state = ") +
                          QString::number(rvlink::socketState(link)) + QLatin1Char(')'));
            commsErrorCode = 40;
            return 0;
        }
        if (link.txComplete)
            return 1;
        if (userAborted) {
            commsErrorCode = 22;
            rvlink::trace(QStringLiteral("Recv: Comms Stopped By User"));
            return 3;
        }
    }
}

void closeMWSSocket(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub closeMWSSocket");
    if (ct.link.tcpSocket && ct.link.tcpSocket->State() != sckClosed) {
        ct.link.tcpSocket->Close();
        // Close() takes effect at once; a bound keeps a broken control from hanging the run.
        platform::forms::waitUntil([&] { return ct.link.tcpSocket->State() == sckClosed || ct.link.socketError; }, 5000);
    }
    // The pause runs whether or not there was something to close. It is spent in event steps of 1
    // to 10 ms, so events are still handled: with 400 ms left it waits 10, with 4 ms left it waits
    // 4. A pause of 0 skips the loop.
    QElapsedTimer clock;
    clock.start();
    const double pause = rvlink::tcpLinks().closePauseSeconds * 1000.0;
    while (clock.elapsed() < pause)
        platform::forms::waitForEvents(int(std::max<double>(1.0, std::min<double>(10.0, pause - clock.elapsed()))));
}

// An arrival need not match a frame or a line, so the bytes are appended and the reading functions
// cut them up.
void Winsock1_DataArrival(int bytesTotal)
{
    FS_PROC("frmMain", "Sub Winsock1_DataArrival", faults::fsArgs("bytesTotal", bytesTotal));
    if (!currentComms.link.tcpSocket)
        return;
    currentComms.link.rxBuffer += currentComms.link.tcpSocket->GetData();
    currentComms.link.rxPending = true;
    // An HTTP answer line that outgrows any register's answer ends the link
    // here, before it can take the process's memory.
    if (currentComms.link.commsType == commsHttp && rvlink::httpAnswerOverflows(currentComms.link.rxBuffer)) {
        rvlink::trace(QStringLiteral("Recv: Answer line longer than ") + QString::number(rvlink::kMaxHttpAnswerLine) +
                      QStringLiteral(" characters"));
        // Buffer and flag are cleared so that no reader takes part of the oversized line for an
        // answer; socketError then tells the waiting code that the link has ended.
        currentComms.link.rxBuffer.clear();
        currentComms.link.rxPending = false;
        currentComms.link.socketError = true;
        currentComms.link.tcpSocket->Close();
    }
}

// The flag outlasts the event: it ends the running waits and makes tcpSendData drop its bytes
// until tcpConnect clears it.
void Winsock1_Error()
{
    FS_PROC("frmMain", "Sub Winsock1_Error");
    if (currentComms.link.tcpSocket)
        currentComms.link.tcpSocket->Close();
    currentComms.link.socketError = true;
}

void Winsock1_SendComplete()
{
    FS_PROC("frmMain", "Sub Winsock1_SendComplete");
    currentComms.link.txComplete = true;
}

void Winsock1_SendProgress(int bytesSent, int bytesRemaining)
{
    FS_PROC("frmMain", "Sub Winsock1_SendProgress",
            faults::fsArgs("bytesSent", bytesSent, "bytesRemaining", bytesRemaining));
    currentComms.link.txBytesRemaining = bytesRemaining;
}
