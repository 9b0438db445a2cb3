#pragma once
// The fault kit: its settings and start-up, the procedure trace with its three
// outputs (capture into the error log, circular log, trace monitor), the fault
// handler and the fatal exit.

#include "faults/fault_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Set while the main window has begun to load. Owned by the application
// shell, which sets it; defined here until the shell exists.
extern bool mainFormLoaded;

namespace faults {

// ---- kit settings (read once by fsSTART) --------------------------------------
// The on/off settings are bools, except those read as minus the first digit
// of their value (Silent Run, Display Mode, the include flags): they keep that
// number, 0 for off and anything else for on.
extern bool circularLogOn;
extern QString circularLogPath;
extern int circularRecordSize;
extern int circularMaxRecords;
extern bool forceSystemInfo;  // read; nothing acts on it
extern QString mailAddress;
extern bool writeToDisk;
extern bool captureToDisk;
extern QString errorLogPath;
extern int16_t silentRun;  // read; nothing acts on it
extern int16_t displayMode;
extern int16_t includeResources;
extern int16_t includeMemory;
extern int16_t includeArguments;
extern int16_t includeUser;

// ---- start-up state -----------------------------------------------------------
extern bool kitStarted;
extern QString tracePrefix;  // "[" exe name "] "
extern qint64 startTime;     // ms timer at start-up
extern bool monitorPresent;
extern QString localErrorSource;

// ---- trace state --------------------------------------------------------------
constexpr int kCallStackLevels = 1000;
extern int callDepth;
extern int traceLineCount;
extern qint64 entryOverhead, exitOverhead, overheadStart;
extern int circularRecordIndex;

// Entry n of the trace call stack as text (n 0 to 1000; empty when cleared).
QString callStackEntry(int n);

// ---- entry points -------------------------------------------------------------
// Start-up; runs once, later calls return at once.
void fsSTART();
// Procedure entry: module (source file), procedure ("Sub X" / "Function X"),
// argument text. Never fails towards the caller.
void fsPUSH(const char* module, const char* procedure, const QString& arguments);
// Procedure exit, with the same module and procedure.
void fsPOP(const char* module, const char* procedure);
inline void fsPOP(const char* module, const char* procedure, const QString&)
{
    fsPOP(module, procedure);
}
// Records the current run-time error (platform::Err, with the place it was
// raised at) for the trapping procedure.
void fsERROR(const char* module, const char* procedure);
// The fatal exit that follows fsERROR: the fatal message, whenever the fault
// comes, then the end of the program (platform::endProgram). The message
// points at the error log, or says why the report could not be written there.
void fsFatalExit();
// True once the fatal exit has run (only a test's end-program handler returns).
bool programEnding();

QString pfIniFileName();
QString pfUserName();

// The trace line of the innermost level (kind 0 entry, else exit), CR LF ended.
QString pfTraceLine(qint64& adjustment, int16_t kind);
// Writes one line to every trace output that is on.
void pfTraceOut(const QString& line);
// Appends one captured line and CR LF to the error log while writeToDisk.
void pfAppendLogLine(const QString& line);
// "00000.000" with a full stop whatever the locale.
QString pfFormatSeconds(double seconds);

// ---- program facts other subsystems own -----------------------------------------
// The kit sits below every other subsystem, so what it reads of them reaches it
// through these; until they are set the kit uses the defaults given.
struct ProgramVersion {
    int major = 0, minor = 0, revision = 0;
};
ProgramVersion programVersion();  // default: the build's version
void setProgramVersion(const ProgramVersion& version);
// CurrentDatabaseVersion of the database layer (default 0).
void setDatabaseVersionSource(std::function<int()> source);
int currentDatabaseVersion();

// The support mail address: the kit's mail address when it has no
// initialisation file, and the address the fatal message names. Empty unless
// the program sets it, and nothing is mailed to an empty address.
QString supportMailAddress();
void setSupportMailAddress(const QString& address);

// The mail program: a sendmail-compatible command line that reads the message
// with its recipients on standard input. The kit INI's [email] "Mail Program"
// wins over this setting; the default is "/usr/sbin/sendmail -t".
QString mailProgram();
void setMailProgram(const QString& commandLine);

// Folder searched at start-up for the trace monitor's local socket
// (default: the user's own runtime folder, see monitor::runtimeFolder).
QString monitorFolder();
void setMonitorFolder(const QString& folder);

// ---- clock and machine (tests replace them) ------------------------------------
struct KitEnvironment {
    std::function<qint64()> msTimer;            // the millisecond timer
    std::function<QDateTime()> now;             // local date and time
    std::function<int()> memoryLoad;            // percent of memory in use
    std::function<qint64()> availablePhysical;  // bytes
};
void setKitEnvironment(const KitEnvironment& env);  // empty members keep the system's

// Puts every kit setting and state back as at program start (tests only).
void fsResetForTest();

// Dates and times as the kit writes them: "12-31-2004" and "13:45:01".
QString kitDate(const QDateTime& t);
QString kitTime(const QDateTime& t);
QDateTime kitNow();

}  // namespace faults
