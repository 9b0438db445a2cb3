/*
 * Carries a register conversation over a TCP socket in the style of HTTP. A job goes out as a GET
 * or POST request, data follow as serial frames on the same connection, and a send closes with an
 * end marker. Every answer comes back through waitForTCPIPResponse, which takes lines from the
 * link's receive buffer and turns them into result codes, leaving the cause of a failure in
 * commsErrorCode. The session code reaches all this through the table from httpLinkOps.
 */
#include "link/veltra_http.h"

#include "link/frame_readers.h"

#include "faults/fs_guard.h"
#include "link/comms_results.h"
#include "link/record_fields.h"
#include "link/veltra_comms.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/forms/events.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QElapsedTimer>
#include <cmath>

using platform::comm::sckConnected;

namespace {

// The number at the front of a text, as Val reads it (0 when there is none),
// its whole part held to the 16-bit range.
int16_t leadingNumber(const QByteArray& s)
{
    // The clamp comes before the cast because converting an out-of-range double to int16_t is
    // undefined; "70000" gives 32767.
    return int16_t(std::clamp(std::trunc(platform::vb::Val(QString::fromLatin1(s))), -32768.0, 32767.0));
}

int16_t httpSendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag)
{
    const QByteArray packet = buildPacket(ct, pktType, Text, lastFlag, false);
    // Checked just before sending, so a connection that has dropped gives error 40 and nothing is
    // written to it.
    const int state = rvlink::socketState(ct.link);
    if (state != sckConnected) {
        rvlink::trace(QStringLiteral("Send: Socket no longer connected (state = ") + QString::number(state) +
                      QLatin1Char(')'));
        commsErrorCode = 40;
        return 0;
    }
    ct.link.tcpSocket->SendData(packet);
    rvlink::traceSent(packet, rvlink::TraceForm::hex);
    // An rje job waits for an answer line after each packet and returns that result. Other jobs
    // return 1 once the packet is handed to the socket, and a refusal shows only in a later wait.
    // The copy is needed because the wait overwrites its buffer.
    if (ct.link.jobKind.rje) {
        QByteArray buf = Text;
        return waitForTCPIPResponse(ct, buf, false);
    }
    return 1;
}

int16_t httpSendEot(comms_t& ct, bool wait_for_enq)
{
    if (ct.link.jobKind.send) {
        const QByteArray end("!!EOF\r\n");
        // A dead socket is reported by the wait below.
        if (rvlink::socketState(ct.link) == sckConnected && !ct.link.socketError) {
            ct.link.tcpSocket->SendData(end);
            rvlink::traceSent(end, rvlink::TraceForm::hex);
        }
    }
    // With wait_for_enq set no answer is read, so 1 here does not confirm the data.
    if (wait_for_enq)
        return 1;
    QByteArray buf;
    int16_t r = waitForTCPIPResponse(ct, buf, false);
    // After the end marker only the "Return=" line confirms the data; stray
    // lines before it are not an answer.
    while (ct.link.jobKind.send && !ct.link.jobKind.rje && r == 1)
        r = waitForTCPIPResponse(ct, buf, false);
    // For a plain send, "Return=1" arrives as 2 and becomes 1, "Return=0" stays 0, and other
    // numbers pass through unchanged.
    return r == 2 ? 1 : r;
}

int16_t httpSendAck(comms_t& ct, bool, bool, QByteArray& buf, bool)
{
    return waitForTCPIPResponse(ct, buf, false);
}

int16_t httpSendIdEnq(comms_t& ct)
{
    // Opening the connection takes the place of the identification step; no bytes of its own are
    // sent here.
    return rvlink::tcpConnect(ct, rvlink::tcpLinks().httpPort);
}

// The end marker after the last record packet; only "Return=" confirms the data.
bool httpEndSend(comms_t& ct)
{
    return httpSendEot(ct, false) == 1;
}

QByteArray httpBuild(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool, bool)
{
    // Only the job packet becomes a request. The rest are framed with the link's current block
    // number, which must be set before the call.
    if (pktType == pktJob)
        return buildHttpRequest(ct.link, Text);
    return buildSerialFrame(ct.link.blockNumber, Text);
}

}  // namespace

namespace rvlink {

const LinkOps& httpLinkOps()
{
    // The initialisers must follow the order in which LinkOps declares its members. Records travel
    // as hex text, two characters per byte, so recordData hands them on unchanged.
    static const LinkOps ops{
        .name = "WEB",
        .sendIdEnq = httpSendIdEnq,
        .sendJob = sendJobAsPacket,
        .sendMsg = httpSendMsg,
        .sendEot = httpSendEot,
        .buildPacket = httpBuild,
        .sendAck = httpSendAck,
        .flushInput = [](comms_t&) {},
        .sendData = tcpSendData,
        .closeLink = closeMWSSocket,
        .charsPerByte = 2,
        .recordData = [](const QByteArray& hex) { return hex; },
        .lastBlockNumber = 9,
        .fdsHeader = hexFdsHeader,
        .recordPacket = hexRecordPacket,
        .endSend = httpEndSend,
        .recordBytes = hexPacketBytes,
        .binaryBlocks = false,
        .loopBackJob = "ct",
        .reportInRequest = true,
        .overTcpip = true,
        .keepsLayouts = true,
        .loopBackAfterStop = false,
        .pacesByStarLines = true,
    };
    return ops;
}

}  // namespace rvlink

QString encodeBase64(const QString& s)
{
    FS_PROC("VeltraComms", "Function encodeBase64");  // the text is a credential: never traced
    // Encoded from Windows-1252 bytes, one per character, not from UTF-8. "a:b" becomes "YTpi".
    return QString::fromLatin1(platform::os::toCp1252(s).toBase64());
}

QByteArray buildHttpRequest(LinkState& link, const QByteArray& job)
{
    FS_PROC("VeltraComms", "Function buildHttpRequest");
    QByteArray r;
    r += link.jobKind.send ? "POST" : "GET";
    r += " /";
    // The path becomes "/scomms.cgi" only when both flags are set. The job is copied in as given,
    // so it must already suit a request line, without blanks.
    if (link.synchronousTcp && link.jobKind.ramSend)
        r += 's';
    r += "comms.cgi?job=";
    r += job;
    r += " HTTP/1.0\r\n";
    r += "Authorization: Basic ";
    r += encodeBase64(link.realmUser + QLatin1Char(':') + link.realmPassword).toLatin1();
    // The empty line ends the request head; the frames of a POST follow later as separate sends.
    r += "\r\n\r\n";
    return r;
}

// Waits for one meaningful line and leaves it in buf. Returns 1 for a data line, 2 for "Return=1"
// on a job that is not rje, 0 on failure with commsErrorCode set, and otherwise the number the
// register gave.
int16_t waitForTCPIPResponse(comms_t& ct, QByteArray& buf, bool waitingForStars)
{
    FS_PROC("VeltraComms", "Function waitForTCPIPResponse", faults::fsArgs("waitingForStars", waitingForStars));
    // Started once per call, so skipped lines do not extend the time limit.
    QElapsedTimer clock;
    clock.start();
    while (true) {
        // Buffered lines are taken before the socket is examined, so an answer that arrived just
        // before the connection closed is still read.
        const rvlink::FrameRead read =
            ct.link.rxPending ? rvlink::takeHttpLine(ct.link.rxBuffer, buf) : rvlink::FrameRead::NeedMore;
        if (read == rvlink::FrameRead::Bad) {
            rvlink::trace(QStringLiteral("Recv: Answer line longer than ") +
                          QString::number(rvlink::kMaxHttpAnswerLine) + QStringLiteral(" characters"));
            // Without emptying the buffer, the next call would meet the same overlong line again.
            ct.link.rxBuffer.clear();
            ct.link.rxPending = false;
            commsErrorCode = 40;
            return 0;
        }
        if (read == rvlink::FrameRead::Frame) {
            // One arrival may hold several lines, so the flag stays set until the last is taken;
            // cleared earlier, the rest would go unread.
            if (ct.link.rxBuffer.isEmpty())
                ct.link.rxPending = false;
            rvlink::traceReceivedPacket(ct.layout, buf, 0, false, rvlink::TraceForm::hex);
            if (buf.startsWith("Return=")) {
                int16_t n = leadingNumber(buf.mid(7));
                // On an rje job 1 stays 1, so it looks the same as a data line, except that buf is
                // empty.
                if (n == 1 && !ct.link.jobKind.rje)
                    n = 2;
                else if (n == 0)
                    commsErrorCode = kRefusedByRegister;
                buf.clear();
                return n;
            }
            // Any such status line ends the wait with 0, whatever its number. The prefix is nine
            // characters long, so the status text starts at index 9.
            if (buf.startsWith("HTTP/1.0 ")) {
                if (buf.startsWith("HTTP/1.0 401 Unauthorized")) {
                    commsErrorCode = 39;
                } else {
                    // The status as the register wrote it ("403 Forbidden"), in reason.
                    commsErrorCode = kHttpStatusAnswer;
                    commsErrorDetail = platform::os::fromCp1252(buf.mid(9, 60)).simplified();
                }
                return 0;
            }
            // While waiting for stars, lines without a leading asterisk are dropped and reading
            // goes on.
            if (!waitingForStars || buf.startsWith('*'))
                return 1;
            continue;
        }
        // Reached only when no complete line is buffered. A lost connection is reported ahead of
        // an abort, and an abort ahead of the time limit.
        if (rvlink::socketState(ct.link) != sckConnected || ct.link.socketError) {
            commsErrorCode = 40;
            return 0;
        }
        if (userAborted) {
            commsErrorCode = 22;
            return 0;
        }
        if (clock.elapsed() >= rvlink::tcpLinks().httpReplySeconds * 1000.0) {
            commsErrorCode = 41;
            return 0;
        }
        // Nothing else in this loop lets new data or an abort come in, so the pause must keep
        // events running.
        platform::forms::waitForEvents(10);
    }
}
