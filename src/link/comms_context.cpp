#include "link/comms_context.h"

#include "faults/fs_guard.h"
#include "link/link_hooks.h"

comms_t currentComms;
bool userAborted = false;
bool modemAborted = false;
int32_t commsErrorCode = 0;
int32_t commsErrorNumber = 0;
QString commsErrorSource;
bool commsTraceEnabled = false;
bool commsLogActive = false;

namespace {

QString jobChars(const QString& job)
{
    return job.size() >= 3 ? job.mid(1, 2) : QString();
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

void trace(const QString& line)
{
    FS_PROC("VeltraComms", "Sub trace");
    if (commsLogActive && commsTraceEnabled)
        hooks().traceLine(line);
}

void logNonComms(const QString& line)
{
    FS_PROC("VeltraComms", "Sub logNonComms");
    hooks().nonCommsLogLine(line);
}

int16_t handler_dispatch(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)
{
    FS_PROC("VeltraComms", "Function handler_dispatch",
            faults::fsArgs("Handler", handler, "packet", packet));
    return hooks().handlerDispatch(ct, handler, packet, buf);
}

LinkTiming& timing()
{
    static LinkTiming t;
    return t;
}

}  // namespace rvlink
