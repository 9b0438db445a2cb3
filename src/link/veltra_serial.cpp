/*
 * Runs the register's serial dialogue: it bids for the line with ENQ, sends framed packets that
 * the register acknowledges, and receives frames by answering the one before. What is sent goes
 * through wait_for_resp, which waits for a single control character, while serialSendAck reads
 * whole frames. Both directions repeat an exchange up to link.retries times after the first
 * attempt. serialSendEot clears lastRxFrame when the turn passes to the register, and
 * serialSendAck uses it to recognise repeated frames. serialLinkOps hands these functions to the
 * session code.
 */
#include "link/veltra_serial.h"

#include "faults/fs_guard.h"
#include "link/comms_results.h"
#include "link/session_drivers.h"
#include "link/frame_readers.h"
#include "link/record_fields.h"
#include "link/veltra_comms.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/os.h"

#include <QElapsedTimer>

// Reads until a deciding character turns up and skips the others: 1 for the expected one, -1 for
// NAK, 2 for EOT. A user stop gives 3, and 0 means time-out (code 42) or a port error (code 46).
// NAK and EOT are tested first, so neither can serve as resp_char. Characters behind the deciding
// one in the same chunk are dropped with it.
int16_t wait_for_resp(LinkState& link, int16_t resp_char, double timeout)
{
    FS_PROC("VeltraComms", "Function wait_for_resp", faults::fsArgs("resp_char", resp_char, "timeout", timeout));
    try {
        // The raise for a missing port lies inside the try, so it ends as result 0 with code 46
        // and does not reach the caller.
        platform::comm::MSComm* port = link.serialPort;
        if (!port)
            platform::raise(91);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeout * 1000.0 && !userAborted) {
            if (port->InBufferCount() <= 0) {
                platform::forms::waitForEvents(10);
                continue;
            }
            QByteArray input = port->Input();
            fixHighBits(input);
            rvlink::traceReceived(input);
            for (const char c : input) {
                if (c == NAK)
                    return -1;
                if (c == EOT)
                    return 2;
                if (c == char(resp_char))
                    return 1;
            }
        }
        if (userAborted) {
            commsErrorCode = 22;
            return 3;
        }
        commsErrorCode = 42;
        return 0;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        commsErrorCode = 46;
        commsErrorNumber = e.number();
        commsErrorSource = QStringLiteral("Wait For Response");
        return 0;
    }
}

namespace {

// Each attempt sends three EOT, the register number and ENQ, then waits for ACK. With retries at 3
// that makes up to 4 attempts; a NAK, an EOT or silence leads to the next one.
int16_t serialIdEnq(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function serialIdEnq");
    int16_t result = 0;
    for (int attempt = 0; attempt <= ct.link.retries; ++attempt) {
        Wait(float(rvlink::timing().idPauseSeconds));
        QByteArray id(3, EOT);
        id += platform::os::toCp1252(ct.layout.registerNumber());
        id += ENQ;
        // Emptied before the bid goes out: an ACK left over from earlier would be taken as the
        // answer to this one.
        ct.link.serialPort->setInBufferCount(0);
        rvlink::traceSent(id);
        ct.link.serialPort->Output(id);
        WaitForOutputToFlush(ct.link);
        result = wait_for_resp(ct.link, ACK, rvlink::timing().responseSeconds);
        if (userAborted || result == 1)
            break;
    }
    if (userAborted) {
        commsErrorCode = 22;
        return 3;
    }
    return result;
}

// A missing port is the caller's fault: raised before the attempts begin.
int16_t serialOpen(comms_t& ct)
{
    if (!ct.link.serialPort)
        platform::raise(91);
    return serialIdEnq(ct);
}

// ACK (1) and EOT (2) end the sending, and the caller has to tell them apart. After a NAK or
// silence the packet is built and sent again.
int16_t serialSendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag)
{
    for (int attempt = 0; attempt <= ct.link.retries; ++attempt) {
        flushInputBuffer(ct);
        const QByteArray packet = buildPacket(ct, pktType, Text, lastFlag, false);
        rvlink::traceSent(packet);
        sendDataToLink(ct, packet);
        const int16_t r = wait_for_resp(ct.link, ACK, rvlink::timing().responseSeconds);
        if (r == 1 || r == 2)
            return r;
        // The last attempt sets the code. With retries at 2, a NAK to the third packet reports a
        // refusal, while silence there leaves the 42 that wait_for_resp has set.
        if (r == -1 && attempt == ct.link.retries)
            commsErrorCode = kRefusedByRegister;  // refused on every attempt
    }
    return 0;
}

// A job the register answers with EOT is refused (a receive, a send or a report alike).
int16_t serialSendJob(comms_t& ct, const QString& job)
{
    FS_PROC("VeltraComms", "Function serialSendJob", faults::fsArgs("job", job));
    const int16_t r = rvlink::sendJobAsPacket(ct, job);
    if (r == 2)
        commsErrorCode = kRefusedByRegister;
    return r;
}

// Gives the line to the register. Without wait_for_enq one EOT is sent and counts as done;
// otherwise EOT is repeated until the register bids with ENQ. Port errors, a missing port among
// them, become result 0.
int16_t serialSendEot(comms_t& ct, bool wait_for_enq)
{
    try {
        if (!ct.link.serialPort)
            platform::raise(91);
        for (int attempt = 0; attempt <= ct.link.retries; ++attempt) {
            const QByteArray eot(1, EOT);
            rvlink::traceSent(eot);
            ct.link.serialPort->Output(eot);
            WaitForOutputToFlush(ct.link);
            if (!wait_for_enq)
                return 1;
            // Without this, a first frame equal to the last one of the turn before would be
            // dropped by serialSendAck as a repeat.
            ct.link.lastRxFrame.clear();  // the register's frames of this turn start now
            if (wait_for_resp(ct.link, ENQ, rvlink::timing().responseSeconds) == 1)
                return 1;
            if (userAborted)
                break;
        }
        return 0;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

// A serial frame holds the block number and the text. It has no place for the packet type or the
// flags, so those arguments are ignored.
QByteArray serialBuild(comms_t& ct, pktType_t, const QByteArray& Text, bool, bool)
{
    return buildSerialFrame(ct.link.blockNumber, Text);
}

void serialFlushInput(comms_t& ct)
{
    if (ct.link.serialPort)
        ct.link.serialPort->setInBufferCount(0);
}

void serialSendData(comms_t& ct, const QByteArray& msg)
{
    if (!ct.link.serialPort)
        platform::raise(91);  // object variable not set
    if (rvlink::oneCharWrites(ct.layout.regtype)) {
        // These models lose characters when a packet arrives in one burst.
        for (const char c : msg)
            ct.link.serialPort->Output(QByteArray(1, c));
    } else {
        ct.link.serialPort->Output(msg);
    }
    // Waited for here so that the caller's time limit for the answer starts after the packet has
    // gone out.
    WaitForOutputToFlush(ct.link);
}

// Answers the previous frame and reads the next one into buf. Returns 1 for a new frame, 2 when
// the register ends with EOT, -1 when it does so after a NAK, 3 for a user stop and 0 when the
// attempts are used up.
int16_t serialSendAck(comms_t& ct, bool abort, bool wait_for_response, QByteArray& buf)
{
    FS_PROC("VeltraComms", "Function serialSendAck");
    bool timedOut = false, dataSeen = false;
    platform::comm::MSComm* port = ct.link.serialPort;
    if (!port)
        platform::raise(91);
    const double limit = rvlink::timing().responseSeconds;
    bool repeated = false;
    int repeats = 0;      // a register that only ever repeats itself still ends
    bool notHex = false;  // the last attempt's packet was sent so, with text that is no hex
    for (int i = 0; i <= ct.link.retries; ++i) {
        port->setInputLen(0);
        bool nakSent = false;
        char answer;
        // The answer follows from the attempt before. The first pass and a repeated frame get ACK.
        // Complete silence gets ACK again, as the register may have missed the first one. A
        // damaged frame, or one cut off by the time-out, gets NAK to have it sent again.
        if (abort) {
            answer = EOT;
        } else if (i == 0 || repeated || (timedOut && !dataSeen)) {
            answer = ACK;
        } else {
            answer = NAK;
            nakSent = true;
        }
        const QByteArray out(1, answer);
        rvlink::traceSent(out);
        port->Output(out);
        WaitForOutputToFlush(ct.link);
        // Reset after the answer has been chosen, because that choice reads what the previous
        // attempt left in these flags.
        timedOut = false;
        dataSeen = false;
        repeated = false;
        if (!wait_for_response)
            return 1;

        QByteArray input;
        QElapsedTimer clock;
        clock.start();
        bool nextAttempt = false;
        // The limit covers the whole frame; a chunk that arrives does not extend it.
        while (clock.elapsed() < limit * 1000.0 && !userAborted) {
            if (port->InBufferCount() == 0) {
                platform::forms::waitForEvents(10);
                continue;
            }
            dataSeen = true;
            QByteArray chunk = port->Input();
            fixHighBits(chunk);
            input += chunk;
            // Checking the frame traces it: its passwords are secrets first.
            if (input.contains(CR))
                rvlink::noteReceivedPasswords(ct.layout, input, 2, false);
            QByteArray text;
            const rvlink::SerialRead read = rvlink::readSerialFrame(input, text);
            if (read == rvlink::SerialRead::NeedMore)
                continue;
            if (read == rvlink::SerialRead::Eot) {
                rvlink::traceReceived(input, rvlink::TraceForm::controlNames, u"EOT");
                // EOT in reply to a NAK means the register gave up instead of sending the frame
                // again. Otherwise it is the normal end of its turn.
                return nakSent ? -1 : 2;
            }
            if (read == rvlink::SerialRead::Frame) {
                // The block digit belongs to the comparison: two successive frames may carry the
                // same text and still be different records.
                const QByteArray body = input.mid(1, 1) + text;  // block digit and text
                rvlink::traceReceivedPacket(ct.layout, input, 2, false);
                // A register that missed our ACK sends the same frame again
                // (same block digit, same text): acknowledge it and take
                // the next one, so its records are not handled twice.
                if (!ct.link.lastRxFrame.isEmpty() && body == ct.link.lastRxFrame) {
                    repeated = true;
                    break;
                }
                ct.link.lastRxFrame = body;
                buf = text;
                return 1;
            }
            notHex = read == rvlink::SerialRead::NotHex;
            rvlink::traceReceived(input, rvlink::TraceForm::controlNames,
                                  notHex                                        ? u"Not Hex"
                                      : read == rvlink::SerialRead::BadChecksum ? u"Bad Checksum"
                                                                                : u"Bad Packet");
            nextAttempt = true;
            break;
        }
        // A repeat on attempt 0 sets i to -1 and the loop brings it back to 0, so ACK goes out
        // again at no cost. From the eleventh repeat on, each one uses up an attempt and leaves
        // code 42.
        if (repeated && ++repeats <= 10) {
            --i;  // a repeat is no failed attempt
            continue;
        }
        if (nextAttempt)
            continue;
        // A silent attempt cancels the earlier finding, so kBadDataReceived is reported when the
        // final attempt, too, brought text that is no hex.
        notHex = false;
        commsErrorCode = 42;
        rvlink::traceReceived(input, rvlink::TraceForm::controlNames, u"Timeout");
        if (userAborted)
            return 3;
        timedOut = true;
    }
    if (notHex) {
        // Sent again and again as it is: the register's data cannot be read.
        commsErrorCode = kBadDataReceived;
    }
    return 0;
}

// Turns port errors, the missing port included, into result 0, so that the session code needs to
// look at the result alone.
int16_t serialAck(comms_t& ct, bool abort, bool wait_for_response, QByteArray& buf, bool)
{
    try {
        return serialSendAck(ct, abort, wait_for_response, buf);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

// The last record packet is followed by EOT; the register gives no answer to it.
bool serialEndSend(comms_t& ct)
{
    serialSendEot(ct, false);
    return true;
}

}  // namespace

namespace rvlink {

const LinkOps& serialLinkOps()
{
    // The values follow from the text form of the frames: a byte of record data takes two hex
    // characters, so recordData passes the hex on unchanged, and the block number is a single
    // digit, so it ends at 9. closeLink does nothing, as the functions here do not open the port
    // either.
    static const LinkOps ops{
        .name = "Serial",
        .sendIdEnq = serialOpen,
        .sendJob = serialSendJob,
        .sendMsg = serialSendMsg,
        .sendEot = serialSendEot,
        .buildPacket = serialBuild,
        .sendAck = serialAck,
        .flushInput = serialFlushInput,
        .sendData = serialSendData,
        .closeLink = [](comms_t&) {},
        .charsPerByte = 2,
        .recordData = [](const QByteArray& hex) { return hex; },
        .lastBlockNumber = 9,
        .fdsHeader = hexFdsHeader,
        .recordPacket = hexRecordPacket,
        .endSend = serialEndSend,
        .recordBytes = hexPacketBytes,
        .binaryBlocks = false,
        .loopBackJob = "/99-00/",
        .reportInRequest = false,
        .overTcpip = false,
        .keepsLayouts = true,
        .loopBackAfterStop = true,
        .pacesByStarLines = false,
    };
    return ops;
}

}  // namespace rvlink
