/*
 * Lets a session run against a file instead of a register. kbdSendJob must come first: it opens
 * ct.link.kbdStream, a ReplacingFile for a send or a plain QFile for a receive, and the later
 * steps tell the two apart through writing(). Sent packets are appended as lines until kbdEndSend
 * commits them; kbdSendAck hands lines back one per call. kbdClose ends either kind and discards a
 * send that was not committed.
 */
#include "link/keyboard_files.h"

#include "faults/fs_guard.h"
#include "link/record_fields.h"
#include "link/veltra_comms.h"
#include "link/veltra_mws.h"
#include "platform/forms/events.h"
#include "platform/os.h"

#include <QDir>
#include <QFile>

QString keyboardFileName(const LinkState& link, int16_t fileNumber)
{
    FS_PROC("VeltraComms", "Function keyboardFileName", faults::fsArgs("fileNumber", fileNumber));
    const char* prefix = nullptr;
    switch (fileNumber) {
    case 179: prefix = "Ddp"; break;
    case 195: prefix = "Fkl"; break;
    case 204: prefix = "Ksz"; break;
    case 205: prefix = "Kdn"; break;
    case 206: prefix = "Kat"; break;
    default: return QString();
    }
    // File 195 with keyboard number 7 gives "Fkl07.kb".
    return QLatin1String(prefix) + QStringLiteral("%1").arg(int(link.keyboardNumber), 2, 10, QLatin1Char('0')) +
        QStringLiteral(".kb");
}

namespace {

// The file being written, when the link writes one.
platform::os::ReplacingFile* writing(const comms_t& ct)
{
    // Null both when no stream is open and when the open one is being read.
    return dynamic_cast<platform::os::ReplacingFile*>(ct.link.kbdStream.get());
}

void writeFailed(const QString& why)
{
    commsErrorCode = 47;
    commsErrorDetail = why;
}

int16_t kbdSendJob(comms_t& ct, const QString& job)
{
    // Relies on the jobKind flags that ::sendJob sets just before it calls this step.
    if (ct.link.jobKind.rje || ct.link.jobKind.ramSend)
        return 0;
    const QString name = keyboardFileName(ct.link, ct.link.fileNumber);
    if (name.isEmpty())
        return 0;
    // Lets go of a stream left from an earlier job, so a failed open below leaves none behind.
    ct.link.kbdStream.reset();
    if (ct.link.jobKind.send) {
        // Written beside the file and put in its place when the send ends
        // whole: a failed write leaves the file that was there.
        auto f = std::make_shared<platform::os::ReplacingFile>(QDir::current().filePath(name));
        if (!f->open()) {
            writeFailed(f->errorString());
            return 0;
        }
        ct.link.kbdStream = f;
        return 1;
    }
    // Unlike a failed open for writing, a missing or unreadable file returns 0 without setting
    // commsErrorCode.
    const QString found = platform::os::findFile(QDir::current().filePath(name));
    if (found.isEmpty())
        return 0;
    auto f = std::make_shared<QFile>(found);
    if (!f->open(QIODevice::ReadOnly))
        return 0;
    ct.link.kbdStream = f;
    return 1;
}

QByteArray kbdBuild(comms_t&, pktType_t, const QByteArray& Text, bool, bool)
{
    // The packet is just the text in quotes; packet type and flags leave no mark in the file.
    QByteArray line;
    line.reserve(Text.size() + 2);
    line += '"';
    line += Text;
    line += '"';
    return line;
}

void kbdSendData(comms_t& ct, const QByteArray& msg)
{
    const QByteArray line = msg + "\r\n";
    // A short write can only be recorded here, as this step returns nothing; kbdSendMsg learns of
    // it from the file's error state.
    if (ct.link.kbdStream && ct.link.kbdStream->write(line) != line.size() && writing(ct))
        writeFailed(ct.link.kbdStream->errorString());
}

// A line the file does not take fails the step.
int16_t kbdSendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag)
{
    const QByteArray line = buildPacket(ct, pktType, Text, lastFlag, false);
    rvlink::traceSent(line);
    sendDataToLink(ct, line);
    platform::os::ReplacingFile* f = writing(ct);
    // With no file open for writing there is no error to find, and the step counts as done.
    return !f || f->error() == QFileDevice::NoError ? 1 : 0;
}

// The file written whole takes its name.
bool kbdEndSend(comms_t& ct)
{
    platform::os::ReplacingFile* f = writing(ct);
    // A receive has nothing to commit, so its end counts as confirmed.
    if (!f)
        return true;
    if (f->commit())
        return true;
    writeFailed(f->failure());
    return false;
}

int16_t kbdSendAck(comms_t& ct, bool, bool wait_for_response, QByteArray& buf, bool)
{
    // Returns 1 with a line in buf, or at once when no answer is wanted; 2 at the end of the file;
    // 0 without a stream. buf changes only when a line was read.
    if (!wait_for_response)
        return 1;
    if (!ct.link.kbdStream)
        return 0;
    if (ct.link.kbdStream->atEnd())
        return 2;
    platform::forms::doEvents();
    QByteArray line = ct.link.kbdStream->readLine();
    // Line ends go first, because the closing quote stands before them. At most one quote is then
    // taken from each side, so quotes within the text survive: "01A" in quotes comes back as 01A,
    // and an empty pair as an empty packet.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith('"'))
        line.remove(0, 1);
    if (line.endsWith('"'))
        line.chop(1);
    rvlink::traceReceived(line);
    buf = line;
    return 1;
}

// A file not written whole is dropped.
void kbdClose(comms_t& ct)
{
    // Writing is cancelled before the stream is released, so the release cannot put a partial file
    // in place.
    if (platform::os::ReplacingFile* f = writing(ct))
        f->cancelWriting();
    else if (ct.link.kbdStream)
        ct.link.kbdStream->close();
    ct.link.kbdStream.reset();
}

}  // namespace

namespace rvlink {

const LinkOps& keyboardFileLinkOps()
{
    // There is no register to greet or to take an EOT, so those steps simply succeed. The file
    // holds hex pairs as the caller has them, which is why recordData returns its input and
    // charsPerByte is 2.
    static const LinkOps ops{
        .name = "File",
        .sendIdEnq = [](comms_t&) -> int16_t { return 1; },
        .sendJob = kbdSendJob,
        .sendMsg = kbdSendMsg,
        .sendEot = [](comms_t&, bool) -> int16_t { return 1; },
        .buildPacket = kbdBuild,
        .sendAck = kbdSendAck,
        .flushInput = [](comms_t&) {},
        .sendData = kbdSendData,
        .closeLink = kbdClose,
        .charsPerByte = 2,
        .recordData = [](const QByteArray& hex) { return hex; },
        .lastBlockNumber = 9,
        .fdsHeader = hexFdsHeader,
        .recordPacket = hexRecordPacket,
        .endSend = kbdEndSend,
        .recordBytes = hexPacketBytes,
        .binaryBlocks = false,
        .loopBackJob = "/99-00/",
        .reportInRequest = false,
        .overTcpip = false,
        // A keyboard file's layout is no register's: it is not stored.
        .keepsLayouts = false,
        .loopBackAfterStop = false,
        .pacesByStarLines = false,
    };
    return ops;
}

}  // namespace rvlink
