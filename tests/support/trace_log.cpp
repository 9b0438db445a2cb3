#include "trace_log.h"

#include "link/comms_context.h"
#include "link/comms_log_file.h"
#include "link/config_values.h"

#include <QFile>

namespace testsupport {

TraceLog::TraceLog() : previousName_(logFileName)
{
    logFileName = dir_.filePath(QStringLiteral("VeltraLinkLog.Txt"));
    ConfigValues[2] = true;
    OpenTheLogFile();
    commsTraceEnabled = true;
}

TraceLog::~TraceLog()
{
    CloseTheLogFile();
    ConfigValues[2] = QVariant();
    commsLogActive = commsTraceEnabled = false;
    logFileName = previousName_;
}

QStringList TraceLog::lines() const
{
    QFile f(dir_.filePath(QStringLiteral("VeltraLinkLog.Txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    out.removeLast();  // after the last line's end
    return out;
}

QStringList TraceLog::messages() const
{
    // A block: an empty line, the version line, the date line, an empty line
    // and the message.
    const QStringList all = lines();
    QStringList out;
    for (qsizetype i = 2; i < all.size(); ++i) {
        if (all[i - 1].isEmpty() && all[i - 2].startsWith(QLatin1String("Date/Time: ")))
            out << all[i];
    }
    return out;
}

}  // namespace testsupport
