#include "link/keyboard_files.h"

#include "faults/fs_guard.h"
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
    return QLatin1String(prefix) + QStringLiteral("%1").arg(int(link.keyboardNumber), 2, 10, QLatin1Char('0')) +
        QStringLiteral(".kb");
}

namespace {

int16_t kbdSendJob(comms_t& ct, const QString& job)
{
    if (ct.link.jobKind.rje || ct.link.jobKind.ramSend)
        return 0;
    const QString name = keyboardFileName(ct.link, ct.link.fileNumber);
    if (name.isEmpty())
        return 0;
    ct.link.kbdStream.reset();
    if (ct.link.jobKind.send) {
        auto f = std::make_shared<QFile>(QDir::current().filePath(name));
        // A folder that cannot be written fails the job like a refusal.
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        ct.link.kbdStream = f;
        return 1;
    }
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
    QByteArray line;
    line.reserve(Text.size() + 2);
    line += '"';
    line += Text;
    line += '"';
    return line;
}

void kbdSendData(comms_t& ct, const QByteArray& msg)
{
    if (ct.link.kbdStream)
        ct.link.kbdStream->write(msg + "\r\n");
}

int16_t kbdSendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag)
{
    const QByteArray line = buildPacket(ct, pktType, Text, lastFlag, false);
    rvlink::traceSent(line);
    sendDataToLink(ct, line);
    return 1;
}

int16_t kbdSendAck(comms_t& ct, bool, bool wait_for_response, QByteArray& buf, bool)
{
    if (!wait_for_response)
        return 1;
    if (!ct.link.kbdStream)
        return 0;
    if (ct.link.kbdStream->atEnd())
        return 2;
    platform::forms::doEvents();
    QByteArray line = ct.link.kbdStream->readLine();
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

void kbdClose(comms_t& ct)
{
    if (ct.link.kbdStream)
        ct.link.kbdStream->close();
    ct.link.kbdStream.reset();
}

}  // namespace

namespace rvlink {

const LinkOps& keyboardFileLinkOps()
{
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
        .endSend = [](comms_t&) { return true; },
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
