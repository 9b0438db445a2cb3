// The fault kit's start-up: the program facts it reports and the reading of
// its initialisation file.

#include "faults/fs_kit.h"
#include "faults/fs_guard.h"
#include "faults/fs_monitor.h"
#include "faults/fs_texts.h"
#include "platform/errors.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <unistd.h>

namespace faults {

using kit::facts;
using kit::installTerminateHandler;
using kit::msTimer;
using kit::startCallStack;
using kit::startCircularLog;

namespace kit {

// Built on first use, so a setter called before fsSTART, even from another file's static
// initialiser, finds it ready.
Facts& facts()
{
    static Facts f;
    return f;
}

}  // namespace kit

namespace {

// ---- reading the initialisation file -------------------------------------------

QString iniValue(const QString& ini, const char* section, const char* key, const char* def, int taken)
{
    // The size is one more than the characters wanted, since the Windows call of this name counts
    // the terminating NUL.
    return platform::os::getPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key),
                                                 QString::fromLatin1(def), ini, taken + 1);
}

// Turns a setting's first digit into its negative: "1" gives -1, the Visual Basic True, "0" gives
// 0 and "2" gives -2. Later characters are not looked at, and empty or non-digit text gives 0.
int16_t minusDigit(const QString& v)
{
    if (!v.isEmpty() && v[0] >= QLatin1Char('0') && v[0] <= QLatin1Char('9'))
        return int16_t(-(v[0].unicode() - '0'));
    return 0;
}

int whole16(const QString& v)
{
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    // Anything but a whole number in the signed 16-bit range counts as 0: "1024" gives 1024, while
    // "1.5", "40000" and "abc" give 0.
    if (!ok || d != std::floor(d) || d < -32768 || d > 32767)
        return 0;
    return int(d);
}

QString programFile(const QString& name)
{
    QString folder = platform::os::appPath();
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return folder + QLatin1Char('/') + name;
}

// The error log goes in the program folder; an installed, read-only program
// folder sends it to the working folder, or else the home folder.
QString errorLogFile(const QString& name)
{
    const QString inProgram = programFile(name);
    const auto writable = [](const QString& folder) {
        return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    };
    const QString program = QFileInfo(inProgram).absolutePath();
    if (writable(program))
        return inProgram;
    // With a read-only program folder, "error.log" goes to the working folder if that is writable,
    // else to the home folder. When none can be written, the program-folder path is returned all
    // the same.
    for (const QString& folder : {platform::os::currentDir(), QDir::homePath()})
        if (writable(folder))
            return QDir(folder).filePath(QFileInfo(inProgram).fileName());
    return inProgram;
}

bool iniExists(const QString& path)
{
    const QString found = platform::os::findFile(path);
    // An empty executable name would make the file ".INI"; names that start with a dot count as no
    // file.
    return !found.isEmpty() && platform::os::isNormalFile(found) && !QFileInfo(found).fileName().startsWith('.');
}

}  // namespace

// ---- program facts -------------------------------------------------------------

ProgramVersion programVersion()
{
    return facts().version;
}
void setProgramVersion(const ProgramVersion& version)
{
    facts().version = version;
}
void setDatabaseVersionSource(std::function<int()> source)
{
    facts().databaseVersion = std::move(source);
}
int currentDatabaseVersion()
{
    // The source is a callback that may throw; the caller then gets 0, as it does when no source
    // is set.
    try {
        return facts().databaseVersion ? facts().databaseVersion() : 0;
    } catch (...) {
        return 0;
    }
}
QString supportMailAddress()
{
    return facts().supportAddress;
}
void setSupportMailAddress(const QString& address)
{
    facts().supportAddress = address;
}
QString mailProgram()
{
    return facts().mailProgram.isEmpty() ? QStringLiteral("/usr/sbin/sendmail -t") : facts().mailProgram;
}
void setMailProgram(const QString& commandLine)
{
    facts().mailProgram = commandLine;
}
QString monitorFolder()
{
    // A folder set by the program wins; otherwise runtimeFolder is asked on each call and may
    // return an empty string, which monitor::find takes as no monitor.
    return facts().monitorFolder.isEmpty() ? monitor::runtimeFolder() : facts().monitorFolder;
}
void setMonitorFolder(const QString& folder)
{
    facts().monitorFolder = folder;
}

void setKitEnvironment(const KitEnvironment& env)
{
    facts().env = env;
}

QDateTime kitNow()
{
    // A clock given in the environment replaces the system time, so stamps made from kitNow can be
    // fixed.
    return facts().env.now ? facts().env.now() : QDateTime::currentDateTime();
}
QString kitDate(const QDateTime& t)
{
    return t.toString(QStringLiteral("MM-dd-yyyy"));
}
QString kitTime(const QDateTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString pfIniFileName()
{
    return platform::os::exeName() + QStringLiteral(".INI");
}
QString pfUserName()
{
    return QString();
}

// ---- start-up ------------------------------------------------------------------

void fsSTART()
{
    // Later calls return here, also when the first run ended in an error, since kitStarted is set
    // before the main settings are read.
    if (kitStarted)
        return;
    QString ini;
    try {
        ini = programFile(pfIniFileName());
        // The circular log is read before the file's existence is checked: without a file the
        // default "0" keeps it off.
        circularLogOn = iniValue(ini, "Log File", "CircularLog", "0", 4).startsWith(QLatin1Char('1'));
        // The name always lands in the program folder, even with a folder of its own.
        QString name = iniValue(ini, "CircularLog", "FileName", "circ0001.log", 127);
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        circularLogPath = programFile(name);
        if (circularLogOn) {
            circularRecordSize = whole16(iniValue(ini, "CircularLog", "RecordSize", "1024", 127));
            circularMaxRecords = whole16(iniValue(ini, "CircularLog", "MaxRecords", "10", 127));
            startCircularLog();
        }
    } catch (...) {
    }
    try {
        const QDateTime now = kitNow();
        startCallStack(pfMsg(32) + QStringLiteral(" <") + kitDate(now) + QStringLiteral(", ") + kitTime(now) +
                       QLatin1Char('>'));
    } catch (...) {
    }
    kitStarted = true;
    try {
        // With a file, its values rule, and missing keys take the defaults given here. Without
        // one, the kit turns disk logging and system information on and takes the support address
        // for mail.
        if (iniExists(ini)) {
            forceSystemInfo = platform::vb::Val(iniValue(ini, "preferences", "Force System Info", "", 7)) > 0;
            mailAddress = iniValue(ini, "email", "Address", "", 254);
            writeToDisk = platform::vb::Val(iniValue(ini, "log file", "Write To Disk", "", 7)) > 0;
            captureToDisk = platform::vb::Val(iniValue(ini, "log file", "Capture To Disk", "", 7)) > 0;
            if (writeToDisk) {
                QString log = iniValue(ini, "log file", "Log File", "", 127);
                if (log.isEmpty())
                    log = QStringLiteral("error.log");
                // A name with a separator is taken as a path and goes through localPath; a bare
                // name lets errorLogFile choose the folder. If writing to disk is off,
                // errorLogPath keeps its earlier value.
                if (log.contains(QLatin1Char('\\')) || log.contains(QLatin1Char('/')))
                    errorLogPath = platform::os::localPath(log);
                else
                    errorLogPath = errorLogFile(log);
            }
            silentRun = minusDigit(iniValue(ini, "preferences", "Silent Run", "0", 1));
            displayMode = minusDigit(iniValue(ini, "preferences", "Display Mode", "0", 1));
            includeResources = minusDigit(iniValue(ini, "include", "Resources", "1", 1));
            includeMemory = minusDigit(iniValue(ini, "include", "Memory", "1", 1));
            includeArguments = minusDigit(iniValue(ini, "include", "Arguments", "1", 1));
            includeUser = minusDigit(iniValue(ini, "include", "User", "1", 1));
            const QString program = iniValue(ini, "email", "Mail Program", "", 254);
            // An empty entry leaves a program set through setMailProgram in place.
            if (!program.isEmpty())
                facts().mailProgram = program;
        } else {
            forceSystemInfo = true;
            mailAddress = supportMailAddress();
            writeToDisk = true;
            errorLogPath = errorLogFile(platform::os::exeName() + QStringLiteral("Error.log"));
            displayMode = -1;
            includeArguments = -1;
        }
        // Prefix, start time and monitor are set up before the first trace line, which uses the
        // prefix.
        tracePrefix = QLatin1Char('[') + platform::os::exeName() + QStringLiteral("] ");
        startTime = msTimer();
        monitorPresent = monitor::find(monitorFolder());
        pfTraceOut(tracePrefix + pfMsg(20) + QStringLiteral("\r\n"));
    } catch (const platform::RuntimeError& e) {
        pfErr(int16_t(e.number()), QStringLiteral("fsSTART()"));
        return;
    } catch (...) {
        pfErr(51, QStringLiteral("fsSTART()"));
        return;
    }
    installTerminateHandler();
    // The source name the program's own errors carry.
    const platform::ErrObject saved = platform::Err;
    // Raises an error on purpose just to read the source name it carries. The raise may change the
    // global Err, so its state is saved first and put back after the catch.
    try {
        platform::raise(5);
    } catch (const platform::RuntimeError& e) {
        localErrorSource = e.source();
    } catch (...) {
    }
    platform::Err = saved;
}

}  // namespace faults
