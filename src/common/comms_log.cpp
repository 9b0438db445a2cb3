#include "common/comms_log.h"

#include "common/comms_setup.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "common/reg_lookups.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/link_session.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QDateTime>
#include <QFile>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

bool logFileOpen = false;
std::array<int64_t, 4> SalesTotals{};

namespace {

std::unique_ptr<QFile>& logFile()
{
    static std::unique_ptr<QFile> f;
    return f;
}

// A write to the log failed and was reported in this run (reset when the log opens).
bool logWriteReported = false;

// A log that cannot be written says so once a run; the run goes on without it.
void writeLine(const QString& line)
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

}  // namespace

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

void AppendHeaderToLogFile(bool include_ecr_details, bool ignore_WantToCommsLog)
{
    FS_TRACE("CommsLog", "Sub AppendHeaderToLogFile",
             faults::fsArgs("include_ecr_details", include_ecr_details, "ignore_WantToCommsLog", ignore_WantToCommsLog));
    if (!ignore_WantToCommsLog && !registerLogEnabled)
        return;
    OpenTheLogFile();
    writeLine(QString());
    writeLine(logVersionLine());
    writeLine(logDateTimeLine());
    if (include_ecr_details) {
        if (rvlink::linkOps(currentComms).overTcpip)
            writeLine(QStringLiteral("ECR ") + RNFormat(currentComms.layout.registerNumber) + QStringLiteral(", ") +
                      EcrDescription(currentComms.layout.regtype) + QStringLiteral(" using TCP/IP"));
        else
            writeLine(CommsSettings(currentComms));
    }
    writeLine(QString());
}

void LogNonCommsMessage(const QString& logfile_message)
{
    FS_PROC("CommsLog", "Sub LogNonCommsMessage", faults::fsArgs("logfile_message", logfile_message));
    // A run that holds the log open keeps it: closing it here would silence
    // the rest of the run's result and trace lines.
    const bool wasOpen = logFileOpen;
    const bool wasActive = commsLogActive;
    OpenTheLogFile();
    writeLine(QString());
    writeLine(logVersionLine());
    writeLine(logDateTimeLine());
    writeLine(QString());
    writeLine(logfile_message);
    if (!wasOpen)
        CloseTheLogFile();
    else
        commsLogActive = wasActive;
}

void WriteToVeltraLinkCommsLog(const QString& line)
{
    FS_PROC("CommsLog", "Sub WriteToVeltraLinkCommsLog", faults::fsArgs("line", line));
    if (logFileOpen)
        writeLine(line);
}

void logTrace(const QString& trace)
{
    FS_PROC("CommsLog", "Sub logTrace", faults::fsArgs("trace", trace));
    if (logFileOpen && NullSafeBoolean(getConfig(2)))
        writeLine(trace);
}

void initTotalSales()
{
    FS_PROC("CommsLog", "Sub initTotalSales");
    SalesTotals.fill(0);
}

void VuskLogTotalSales(const QString& desc)
{
    FS_PROC("CommsLog", "Sub VuskLogTotalSales", faults::fsArgs("desc", desc));
}
