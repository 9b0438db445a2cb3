#include "link/comms_log_file.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/config_values.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QDateTime>
#include <QFile>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

QString logFileName;
bool logFileOpen = false;

namespace {

std::unique_ptr<QFile>& logFile()
{
    static std::unique_ptr<QFile> f;
    return f;
}

// A write to the log failed and was reported in this run (reset when the log opens).
bool logWriteReported = false;

}  // namespace

void rvlink::writeLogLine(const QString& line)
{
    if (!logFile())
        return;
    const QByteArray bytes = platform::os::toCp1252(line) + "\r\n";
    QFile& f = *logFile();
    const qint64 n = f.write(bytes);
    bool ok = n == bytes.size() && f.flush();
    // A disk that took part of the line gives no cause for the rest: the rest
    // once more either goes or fails with the cause.
    if (!ok && n >= 0) {
        f.unsetError();
        ok = (n == bytes.size() || f.write(bytes.mid(n)) == bytes.size() - n) && f.flush();
    }
    if (ok || logWriteReported)
        return;
    logWriteReported = true;
    platform::forms::MsgBox(QStringLiteral("The comms log file ") + logFileName +
                                QStringLiteral(" cannot be written: ") + f.errorString() +
                                QStringLiteral(". The run goes on without it."),
                            platform::forms::vbExclamation, platform::forms::appTitle());
}

bool commsLogWriteFailed()
{
    return logWriteReported;
}

QString logVersionLine()
{
    FS_PROC("CommsLog", "Function logVersionLine");
    return (QString(55, QLatin1Char('-')) + QStringLiteral("Ver:") + versionText).right(55);
}

QString logDateTimeLine()
{
    FS_PROC("CommsLog", "Function logDateTimeLine");
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("Date/Time: ") + now.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" at ") +
        now.toString(QStringLiteral("HH:mm:ss"));
}

void ClearReadOnlyFlag(const QString& filespec)
{
    FS_PROC("OutputFiles", "Sub ClearReadOnlyFlag", faults::fsArgs("filespec", filespec));
    const QString path = platform::os::localPath(filespec);
    if (platform::os::isNormalFile(path) && platform::os::isReadOnly(path))
        platform::os::setReadOnly(path, false);
}

// A log that cannot be opened is its caller's error: a caller that goes on
// without the log catches it, any other traps it.
void OpenTheLogFile()
{
    FS_TRACE("CommsLog", "Sub OpenTheLogFile");
    if (logFileOpen)
        return;
    ClearReadOnlyFlag(logFileName);
    // The trace lines tell a register's settings: the log is the user's alone.
    const int fd = ::open(QFile::encodeName(platform::os::localPath(logFileName)).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    auto f = std::make_unique<QFile>();
    if (fd < 0 || !f->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        platform::raise(75, {}, QStringLiteral("CommsLog"));
    }
    logFile() = std::move(f);
    logWriteReported = false;
    logFileOpen = true;
    commsLogActive = true;
}

void CloseTheLogFile()
{
    FS_PROC("CommsLog", "Sub CloseTheLogFile");
    if (!logFileOpen)
        return;
    logFile()->close();
    logFile().reset();
    logFileOpen = false;
    commsLogActive = false;
}

void LogNonCommsMessage(const QString& logfile_message)
{
    FS_PROC("CommsLog", "Sub LogNonCommsMessage", faults::fsArgs("logfile_message", logfile_message));
    // A run that holds the log open keeps it: closing it here would silence
    // the rest of the run's result and trace lines.
    const bool wasOpen = logFileOpen;
    const bool wasActive = commsLogActive;
    OpenTheLogFile();
    rvlink::writeLogLine(QString());
    rvlink::writeLogLine(logVersionLine());
    rvlink::writeLogLine(logDateTimeLine());
    rvlink::writeLogLine(QString());
    rvlink::writeLogLine(logfile_message);
    if (!wasOpen)
        CloseTheLogFile();
    else
        commsLogActive = wasActive;
}

void WriteToVeltraLinkCommsLog(const QString& line)
{
    FS_PROC("CommsLog", "Sub WriteToVeltraLinkCommsLog", faults::fsArgs("line", line));
    if (logFileOpen)
        rvlink::writeLogLine(line);
}

void logTrace(const QString& trace)
{
    FS_PROC("CommsLog", "Sub logTrace", faults::fsArgs("trace", trace));
    if (logFileOpen && platform::vb::NullSafeBoolean(getConfig(2)))
        rvlink::writeLogLine(trace);
}
