#include "link/comms_context.h"

#include "faults/fs_guard.h"
#include "faults/fs_secrets.h"
#include "link/veltra_comms.h"
#include "platform/os.h"

comms_t currentComms;
bool userAborted = false;
bool modemAborted = false;
int32_t commsErrorCode = 0;
int32_t commsErrorNumber = 0;
QString commsErrorSource;
bool commsTraceEnabled = false;
bool registerLogEnabled = false;
bool commsLogActive = false;

namespace {

QString jobChars(const QString& job)
{
    return job.size() >= 3 ? job.mid(1, 2) : QString();
}

rvlink::LineSink& traceSink()
{
    static rvlink::LineSink sink;
    return sink;
}

rvlink::LineSink& nonCommsSink()
{
    static rvlink::LineSink sink;
    return sink;
}

rvlink::HandlerDispatch& dispatcher()
{
    static rvlink::HandlerDispatch d;
    return d;
}

}  // namespace

bool isRJEJob(const QString& job)
{
    FS_PROC("VeltraComms", "Function isRJEJob", faults::fsArgs("job", job));
    return job.size() >= 2 && job.at(1) == QLatin1Char('3');
}

bool isSendJob(const QString& job)
{
    FS_PROC("VeltraComms", "Function isSendJob", faults::fsArgs("job", job));
    const QString c = jobChars(job);
    return c == QLatin1String("10") || c == QLatin1String("92") || c == QLatin1String("40");
}

bool isRamSendJob(const QString& job)
{
    FS_PROC("VeltraComms", "Function isRamSendJob", faults::fsArgs("job", job));
    return jobChars(job) == QLatin1String("40");
}

namespace rvlink {

void setTraceSink(LineSink sink)
{
    FS_PROC("VeltraComms", "Sub setTraceSink");
    traceSink() = std::move(sink);
}

void setNonCommsLogSink(LineSink sink)
{
    FS_PROC("VeltraComms", "Sub setNonCommsLogSink");
    nonCommsSink() = std::move(sink);
}

bool tracing()
{
    return commsLogActive && commsTraceEnabled && traceSink();
}

void trace(const QString& line)
{
    FS_PROC("VeltraComms", "Sub trace");
    if (tracing())
        traceSink()(faults::maskSecrets(line));
}

void logNonComms(const QString& line)
{
    FS_PROC("VeltraComms", "Sub logNonComms");
    if (nonCommsSink())
        nonCommsSink()(faults::maskSecrets(line));
}

namespace {

QString packetText(const QByteArray& data, TraceForm form)
{
    const bool names = form == TraceForm::controlNames;
    static const QByteArray auth("Authorization: Basic ");
    const qsizetype at = data.indexOf(auth);
    if (at < 0)
        return fixComms(data, names);
    const qsizetype from = at + auth.size();
    qsizetype to = data.indexOf("\r\n", from);
    if (to < 0)
        to = data.size();
    return fixComms(data.left(from), names) + fixComms(data.mid(to), names);
}

}  // namespace

void traceSent(const QByteArray& data, TraceForm form)
{
    FS_PROC("VeltraComms", "Sub traceSent");
    if (tracing())
        traceSink()(faults::maskSecrets(QStringLiteral("Send: ") + packetText(data, form)));
}

void traceReceived(const QByteArray& data, TraceForm form, QStringView note)
{
    FS_PROC("VeltraComms", "Sub traceReceived");
    if (!tracing())
        return;
    QString line = QStringLiteral("Recv: ");
    if (note.isEmpty())
        line += packetText(data, form);
    else
        line += note.toString() + QStringLiteral(" (") + packetText(data, form) + QLatin1Char(')');
    traceSink()(faults::maskSecrets(line));
}

void addTraceSecret(const QString& secret)
{
    if (secret.isEmpty())
        return;
    const QByteArray bytes = platform::os::toCp1252(secret);
    faults::addSecret(secret);
    faults::addSecret(QString::fromLatin1(bytes.toHex().toUpper()));
    faults::addSecret(QString::fromLatin1(bytes.toHex()));
    faults::addSecret(fixComms(bytes, false));
    faults::addSecret(fixComms(bytes, true));
}

void clearTraceSecrets()
{
    faults::clearSecrets();
}

QString maskSecrets(QString line)
{
    return faults::maskSecrets(std::move(line));
}

void setHandlerDispatch(HandlerDispatch dispatch)
{
    FS_PROC("VeltraComms", "Sub setHandlerDispatch");
    dispatcher() = std::move(dispatch);
}

int16_t handler_dispatch(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)
{
    FS_PROC("VeltraComms", "Function handler_dispatch",
            faults::fsArgs("Handler", handler, "packet", packet));
    if (dispatcher())
        return dispatcher()(ct, handler, packet, buf);
    switch (handler) {
    case 0:
    case 19:  // status handler: accepts every packet
        return 0;
    case 46: {  // on-line status: byte 3 is the code, byte 4 the on-line mark
        auto byteAt = [&](int i) {
            static const char hex[] = "0123456789ABCDEF";
            if (buf.size() < i + 2)
                return -1;
            const char* a = static_cast<const char*>(memchr(hex, buf.at(i), 16));
            const char* b = static_cast<const char*>(memchr(hex, buf.at(i + 1), 16));
            if (!a || !b || buf.at(i) == 0 || buf.at(i + 1) == 0)
                return -1;
            return int((a - hex) * 16 + (b - hex));
        };
        if (byteAt(4) == ct.staticInt1 && byteAt(6) > 0)
            ct.onLineStatus = -1;
        return 0;
    }
    default:
        return 1;
    }
}

LinkTiming& timing()
{
    static LinkTiming t;
    return t;
}

}  // namespace rvlink
