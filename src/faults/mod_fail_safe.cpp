/*
 * Keeps a trace call stack of the running procedures and turns an error into a fault report.
 * Guards enter through detail::enter and leave through detail::leave, which push and pop entries
 * and, when an output is on, send a line to the log file, the circular log or the monitor. An
 * error reaches handleFault through a guard's trap, the terminate handler or the platform's
 * unhandled-exception handler; it fills FaultRecord from platform::Err and the stack, then mails
 * and logs it. fsFatalExit then tells the user and ends the program. The state is plain globals
 * without locking.
 */
#include "faults/mod_fail_safe.h"

#include "faults/fs_error_log.h"
#include "faults/fs_kit.h"
#include "faults/fs_guard.h"
#include "faults/fs_mail.h"
#include "faults/fs_monitor.h"
#include "faults/fs_secrets.h"
#include "faults/fs_system_report.h"
#include "faults/fs_texts.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "platform/passed_faults.h"
#include "platform/vb_runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

bool mainFormLoaded = false;

namespace faults {

bool circularLogOn = false;
QString circularLogPath;
int circularRecordSize = 0;
int circularMaxRecords = 0;
bool forceSystemInfo = false;
QString mailAddress;
bool writeToDisk = false;
bool captureToDisk = false;
QString errorLogPath;
int16_t silentRun = 0;
int16_t displayMode = 0;
int16_t includeResources = 0;
int16_t includeMemory = 0;
int16_t includeArguments = 0;
int16_t includeUser = 0;

bool kitStarted = false;
QString tracePrefix;
qint64 startTime = 0;
bool monitorPresent = false;
QString localErrorSource;

// Counts real nesting and may exceed kCallStackLevels; code that indexes g_stack must cap it
// first.
int callDepth = 0;
int traceLineCount = 0;
// The overheads are the milliseconds that tracing itself took, measured once for entry and once
// for exit and later taken off the elapsed time. A nonzero overheadStart means a measurement is
// under way.
qint64 entryOverhead = 0, exitOverhead = 0, overheadStart = 0;
int circularRecordIndex = 0;

FaultRecordType FaultRecord;

namespace {

// ---- the trace call stack ----------------------------------------------------
// An entry keeps the guard's literals and its argument list and is written out
// as text only when a line, a balance check that is not plain, or a fault
// needs it.
struct StackEntry {
    // Cleared on pop while the other fields may keep old values, so test this before reading them.
    bool used = false;
    // The pointer is kept and the text is not copied, so the string must outlive the entry; string
    // literals do.
    const char* module = nullptr;  // null: body holds the whole entry
    const char* procedure = nullptr;
    const ArgText* ref = nullptr;  // the running guard's arguments
    QString args;                  // the arguments once the guard is gone
    QString body;
};

// Indexed by depth from 1. Slot 0 stays unused, because level 0 is the fixed text in g_entry0.
StackEntry g_stack[kCallStackLevels + 1];
QString g_entry0;

bool g_programEnding = false;
bool g_inFault = false;  // the handler is reporting a fault
QString g_logFailure;    // why the last fault's report is not in the error log
int g_circularFd = -1;

}  // namespace

using kit::facts;

// Uses the monotonic clock, so changing the system time does not disturb elapsed times. A reading
// of 12 s and 345678901 ns gives 12345. A timer set in the environment facts takes precedence.
qint64 kit::msTimer()
{
    if (facts().env.msTimer)
        return facts().env.msTimer();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

using kit::msTimer;

namespace {

QString tabs(int n)
{
    return n > 0 ? QString(n, QLatin1Char('\t')) : QString();
}

// The entry as fsPUSH stores it: indent, module, procedure and arguments, without
// the depth in front.
QString entryBody(int n)
{
    // The index is not checked here; the caller must pass 0 to kCallStackLevels. Secrets are
    // masked when the text is read, so the stored entry may still hold them.
    const StackEntry& e = g_stack[n];
    if (!e.used)
        return QString();
    if (!e.module)
        return maskSecrets(e.body);
    return tabs(n - 1) + QString::fromUtf8(e.module) + QStringLiteral(" : ") + QString::fromUtf8(e.procedure) +
        QStringLiteral(" : ") + maskSecrets(e.ref ? e.ref->get() : e.args);
}

// Level 2 reads " 2 : \tOrders : Save : 5". The fault handler splits this at " : " and takes parts
// 1 and 2 as module and procedure, so a change of format must be made there as well.
QString entryText(int n)
{
    if (n == 0)
        return g_entry0;
    if (n < 0 || n > kCallStackLevels || !g_stack[n].used)
        return QString();
    return QLatin1Char(' ') + QString::number(n) + QStringLiteral(" : ") + entryBody(n);
}

bool outputOn()
{
    return captureToDisk || circularLogOn || monitorPresent;
}

// ---- circular log --------------------------------------------------------------

bool writeAt(int fd, qint64 offset, const QByteArray& bytes)
{
    // A short write counts as failure, as does the -1 of an error.
    return ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(offset)) == bytes.size();
}

int openCircular()
{
    return ::open(QFile::encodeName(circularLogPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

void circularOut(const QString& line)
{
    // The file is opened on the first line if it is not open yet. If that fails, the circular log
    // is switched off so that later lines do not try again.
    if (g_circularFd < 0) {
        g_circularFd = openCircular();
        if (g_circularFd < 0) {
            circularLogOn = false;
            return;
        }
        writeAt(g_circularFd, 0, QByteArrayLiteral("HM100"));
    }
    ++circularRecordIndex;
    // Records are numbered from 1, and after the last one the oldest is overwritten.
    if (circularRecordIndex > circularMaxRecords)
        circularRecordIndex = 1;
    if (circularRecordSize <= 0)
        return;
    // The zero padding wipes what a longer, older record left in the slot, and truncating keeps a
    // long line out of the next slot. The first 512 bytes are kept for the header: with a record
    // size of 128, record 3 starts at 2 * 128 + 512 = 768.
    QByteArray record = platform::os::toCp1252(line) + QByteArray(1024, '\0');
    record.truncate(circularRecordSize);
    // pwrite goes straight to the system, so every record is on disk at once.
    writeAt(g_circularFd, qint64(circularRecordIndex - 1) * circularRecordSize + 512, record);
}

// ---- monitor -------------------------------------------------------------------

void monitorOut(const QString& line)
{
    // The length is sent as a 16-bit value, so a longer line is dropped because its length would
    // not fit.
    if (line.size() > 32767)
        return;
    const QByteArray bytes = platform::os::toCp1252(line);
    if (monitor::send(monitor::WM_SETTEXT, int32_t(int16_t(line.size())), bytes) != monitor::kPauseAnswer)
        return;
    // The monitor asks the program to pause until it says the pause is over.
    const platform::forms::ShownWindowsDisabled paused;
    for (;;) {
        if (monitor::send(monitor::kPauseQuery, 1) == 0)
            break;
        platform::forms::waitForEvents(20);
        if (monitor::send(monitor::kPauseQuery, 2) != 0)
            break;
    }
}

void storeEntry(int n, const char* m, const char* p, const ArgText* ref, const QString* text)
{
    StackEntry& e = g_stack[n];
    e.used = true;
    // fsPUSH passes its arguments as text that may be gone after the call, so the entry is
    // composed now. A guard's arguments outlive the call, and a pointer to them avoids building
    // text that may not be needed.
    if (text) {
        e.module = nullptr;
        e.procedure = nullptr;
        e.ref = nullptr;
        e.body = tabs(n - 1) + QString::fromUtf8(m) + QStringLiteral(" : ") + QString::fromUtf8(p) +
            QStringLiteral(" : ") + *text;
    } else {
        e.module = m;
        e.procedure = p;
        e.ref = ref;
    }
}

// Returns the level the entry was stored at, or 0 when nothing was stored; release ignores 0.
// Exceptions are swallowed so that tracing cannot break the procedure being traced.
int push(const char* m, const char* p, const ArgText* ref, const QString* text)
{
    if (!kitStarted)
        fsSTART();
    int level = 0;
    try {
        if (traceLineCount == 0 && monitorPresent)
            overheadStart = msTimer() - startTime;
        // Depth is counted even beyond the stored levels, so that each later pop still finds its
        // matching push.
        ++callDepth;
        if (callDepth >= 1 && callDepth <= kCallStackLevels) {
            storeEntry(callDepth, m, p, ref, text);
            level = callDepth;
            if (outputOn()) {
                ++traceLineCount;
                pfTraceOut(pfTraceLine(entryOverhead, 0));
            }
        } else if (outputOn()) {
            // Too deep to store or print, but the line number still advances, so a gap in the
            // numbers shows that calls were left out.
            ++traceLineCount;
        }
        // If the first entry began at 40 ms and its output was done at 43 ms, entryOverhead
        // becomes 3, and later entry lines show 3 ms less.
        if (overheadStart != 0) {
            entryOverhead = (msTimer() - startTime) - overheadStart;
            overheadStart = 0;
        }
    } catch (...) {
    }
    return level;
}

bool balanced(int n, const char* m, const char* p)
{
    const StackEntry& e = g_stack[n];
    if (!e.used)
        return false;
    // Equal pointers settle the usual case without comparing characters. The same text can sit at
    // different addresses, so strcmp follows.
    if (e.module && (e.module == m || std::strcmp(e.module, m) == 0) &&
        (e.procedure == p || std::strcmp(e.procedure, p) == 0))
        return true;
    const QString want = QString::fromUtf8(m) + QStringLiteral(" : ") + QString::fromUtf8(p);
    return entryText(n).contains(want);
}

void pop(const char* m, const char* p)
{
    if (!kitStarted)
        return;
    try {
        if (traceLineCount == 1 && monitorPresent)
            overheadStart = msTimer() - startTime;
        // Nothing was stored for these levels, so there is no entry to compare or print.
        if (callDepth > kCallStackLevels) {
            --callDepth;
        } else if (callDepth >= 1 && balanced(callDepth, m, p)) {
            // The line must be written while the entry is still in use and callDepth still points
            // to it, since pfTraceLine reads both.
            if (outputOn()) {
                ++traceLineCount;
                pfTraceOut(pfTraceLine(exitOverhead, -1));
            }
            StackEntry& e = g_stack[callDepth];
            e.used = false;
            e.ref = nullptr;
            --callDepth;
        } else {
            // The pop does not match the innermost entry, so the recorded nesting can no longer be
            // relied on and tracing starts again from depth 0. Old entries stay in their slots,
            // but loops that start at callDepth do not reach them.
            callDepth = 0;
        }
        if (overheadStart != 0) {
            exitOverhead = (msTimer() - startTime) - overheadStart;
            overheadStart = 0;
        }
    } catch (...) {
    }
}

// A guard going away while the stack still points at its arguments leaves
// their text in the entry.
void release(const ArgText* args, int level)
{
    if (level < 1 || level > kCallStackLevels)
        return;
    StackEntry& e = g_stack[level];
    // The slot may have been popped or reused by another guard since, and that guard's pointer
    // must stay.
    if (e.ref != args)
        return;
    try {
        e.args = args->get();
    } catch (...) {
    }
    // Cleared even if copying the text failed; otherwise the entry would point at arguments that
    // no longer exist.
    e.ref = nullptr;
}

// Any new global state belongs here too, or it would leak from one test into the next. The
// terminate handler stays installed.
void resetState()
{
    circularLogOn = false;
    circularLogPath.clear();
    circularRecordSize = circularMaxRecords = 0;
    forceSystemInfo = false;
    mailAddress.clear();
    writeToDisk = captureToDisk = false;
    errorLogPath.clear();
    silentRun = displayMode = includeResources = includeMemory = includeArguments = includeUser = 0;
    kitStarted = false;
    tracePrefix.clear();
    startTime = 0;
    monitorPresent = false;
    localErrorSource.clear();
    callDepth = traceLineCount = 0;
    entryOverhead = exitOverhead = overheadStart = 0;
    circularRecordIndex = 0;
    FaultRecord = FaultRecordType();
    for (StackEntry& e : g_stack)
        e = StackEntry();
    g_entry0.clear();
    g_programEnding = false;
    g_inFault = false;
    g_logFailure.clear();
    if (g_circularFd >= 0)
        ::close(g_circularFd);
    g_circularFd = -1;
    monitor::close();
}

}  // namespace

void kit::startCircularLog()
{
    g_circularFd = openCircular();
    if (g_circularFd >= 0)
        writeAt(g_circularFd, 4, QByteArray::number(circularRecordSize) + QByteArrayLiteral("HM100"));
}

// Leaves callDepth alone; push raises it only after fsSTART has returned.
void kit::startCallStack(const QString& entry0)
{
    for (StackEntry& e : g_stack)
        e = StackEntry();
    g_entry0 = entry0;
}

void fsResetForTest()
{
    resetState();
}

bool programEnding()
{
    return g_programEnding;
}

QString callStackEntry(int n)
{
    return entryText(n);
}

// ---- trace ---------------------------------------------------------------------

void fsPUSH(const char* module, const char* procedure, const QString& arguments)
{
    push(module, procedure, nullptr, &arguments);
}

void fsPOP(const char* module, const char* procedure)
{
    pop(module, procedure);
}

QString pfFormatSeconds(double seconds)
{
    // Always a full stop, whatever the locale.
    const bool negative = seconds < 0;
    // Rounding to whole thousandths before splitting lets the carry reach the seconds: 1.9996
    // becomes 2000 and prints as "00002.000", where rounding the fraction alone would give 1000.
    const long long thousandths = std::llround(std::fabs(seconds) * 1000.0);
    QString out = QStringLiteral("%1.%2")
                      .arg(thousandths / 1000, 5, 10, QLatin1Char('0'))
                      .arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + out : out;
}

// Kind 0 writes an entry line and any other kind an exit line, both for the entry at callDepth.
// The adjustment is in milliseconds: 1500 elapsed with an adjustment of 3 prints as 00001.497.
QString pfTraceLine(qint64& adjustment, int16_t kind)
{
    const qint64 elapsed = (msTimer() - startTime) - adjustment;
    const double seconds = double(elapsed) / 1000.0;
    QString line = tracePrefix + QLatin1Char('[') + QStringLiteral("%1").arg(traceLineCount, 5, 10, QLatin1Char('0')) +
        QStringLiteral("] [") + pfFormatSeconds(seconds);
    if (kind == 0) {
        line += QStringLiteral("] ->") + entryBody(callDepth);
    } else {
        const QString entry = entryText(callDepth);
        // Cuts off the depth in front, so an exit line shows the same indented text as its entry
        // line.
        const int sep = entry.indexOf(QStringLiteral(" : "));
        line += QStringLiteral("] <-") + (sep >= 0 ? entry.mid(sep + 3) : QString());
    }
    // The second colon stands before the arguments, so "->Orders : Save : 5" is cut to "->Orders :
    // Save". This must come before memory and user are added, or they would be cut off too.
    if (includeArguments != -1) {
        const int first = line.indexOf(QLatin1Char(':'));
        const int second = first >= 0 ? line.indexOf(QLatin1Char(':'), first + 1) : -1;
        if (second >= 0)
            line = platform::vb::RTrim(line.left(second));
    }
    if (includeResources != 0 || includeMemory != 0) {
        int load = 0;
        qint64 avail = 0;
        const KitEnvironment& env = facts().env;
        // Both replacements must be set; with just one, both values come from the system.
        if (env.memoryLoad && env.availablePhysical) {
            load = env.memoryLoad();
            avail = env.availablePhysical();
        } else {
            const platform::os::MemoryStatus m = platform::os::memoryStatus();
            load = m.memoryLoad;
            avail = qint64(m.availPhys);
        }
        if (includeResources != 0)
            line += QStringLiteral(" : [res = ") + QString::number(load) + QLatin1Char('%');
        if (includeMemory != 0) {
            line += includeResources != 0 ? QStringLiteral(", mem = ") : QStringLiteral(" : [mem = ");
            line += QString::number(avail) + QLatin1Char(']');
        } else {
            line += QLatin1Char(']');
        }
    }
    if (includeUser != 0)
        line += QStringLiteral(" : ") + pfUserName();
    line += QStringLiteral("\r\n");
    return line;
}

// Opens and closes the file for each line, so no handle stays open between calls. A file that
// cannot be opened drops the line silently. With writeToDisk off, captureToDisk alone writes
// nothing.
void pfAppendLogLine(const QString& line)
{
    if (!writeToDisk)
        return;
    QFile f(errorLogPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    f.write(platform::os::toCp1252(maskSecrets(line)) + QByteArrayLiteral("\r\n"));
}

// Masks once for all three outputs. Each output has its own try block, so one that fails does not
// keep the line from the others.
void pfTraceOut(const QString& text)
{
    const QString line = maskSecrets(text);
    try {
        if (captureToDisk)
            pfAppendLogLine(line);
    } catch (...) {
    }
    try {
        if (circularLogOn)
            circularOut(line);
    } catch (...) {
    }
    try {
        if (monitorPresent)
            monitorOut(line);
    } catch (...) {
    }
}

// ---- fault handler -------------------------------------------------------------

namespace {
void handleFault(const QString& argModule, const QString& argProcedure);
}

void fsERROR(const char* module, const char* procedure)
{
    handleFault(QString::fromUtf8(module), QString::fromUtf8(procedure));
}

namespace {

void handleFault(const QString& argModule, const QString& argProcedure)
{
    g_inFault = true;
    struct Done {
        ~Done() { g_inFault = false; }
    } done;
    // Copied first, because the steps below can raise and handle errors of their own and so change
    // platform::Err.
    const platform::ErrObject err = platform::Err;
    // An exception the program did not raise itself leaves no error behind.
    const int number = err.Number != 0 ? err.Number : 51;
    const QString description = err.Number != 0 ? err.Description : platform::errorText(51);
    const int location = err.Number != 0 ? err.Location : 0;
    QString traceModule, traceProcedure;
    try {
        // Started before the source is compared, so the program's own source
        // name is known even when a fault is the kit's first call.
        if (!kitStarted)
            fsSTART();
        FaultRecord.source =
            err.Source + (err.Source == localErrorSource ? QStringLiteral(" (local)") : QStringLiteral(" (remote)"));
        FaultRecord.category = pfCategoryName(pfErrCategory(number)) + pfMsg(16);
        // Finds the innermost stored entry. The cap matters when calls nest deeper than the stack
        // stores.
        for (int n = std::min(callDepth, kCallStackLevels); n >= 1; --n) {
            const QString entry = entryText(n);
            if (entry.isEmpty())
                continue;
            QStringList parts = entry.split(QStringLiteral(" : "));
            auto clean = [](QString s) {
                while (s.startsWith(QLatin1Char('\t')) || s.startsWith(QLatin1Char(' ')))
                    s.remove(0, 1);
                return platform::vb::RTrim(s);
            };
            traceModule = clean(parts.value(1));
            traceProcedure = clean(parts.value(2));
            break;
        }
    } catch (...) {
        pfErr(51, QStringLiteral("fsERROR()"));
        platform::Err.Clear();
        return;
    }
    // When the reporting procedure is not the innermost traced one, both are shown: a fault
    // reported by Main while the stack ends in Orders reads "Main << Orders". Case and outer
    // spaces do not count as a difference.
    auto join = [](const QString& arg, const QString& trace) {
        if (platform::vb::Trim(arg).compare(platform::vb::Trim(trace), Qt::CaseInsensitive) == 0)
            return trace;
        return arg + QStringLiteral(" << ") + trace;
    };
    try {
        FaultRecord.module = join(argModule, traceModule);
        FaultRecord.procedure = join(argProcedure, traceProcedure);
    } catch (...) {
    }
    FaultRecord.line = location;
    FaultRecord.file = err.Number != 0 ? err.File : QString();
    FaultRecord.number = number;
    FaultRecord.description = maskSecrets(description);
    try {
        pfTraceOut(tracePrefix + pfMsg(16).trimmed().toUpper() + QLatin1Char(' ') + QString::number(number) +
                   QStringLiteral(" at ") + FaultRecord.module + QStringLiteral(" : ") + FaultRecord.procedure +
                   QStringLiteral(" : Line ") + QString::number(location) + QStringLiteral(" : ") + description +
                   QStringLiteral("\r\n"));
    } catch (...) {
    }
    try {
        FaultRecord.callTree.clear();
        // Goes from the outermost call inwards, so callTree[0] is level 1.
        for (int n = 1; n <= std::min(callDepth, kCallStackLevels); ++n)
            FaultRecord.callTree.append(entryText(n));
    } catch (...) {
    }
    FaultRecord.systemState.clear();
    try {
        if (displayMode != 0)
            pfSystemReport(FaultRecord.systemState);
    } catch (...) {
    }
    try {
        // Mail and log come last because FaultRecord has to be complete by then. Each step has its
        // own try block, so a failed mail does not prevent the log.
        if (!mailAddress.isEmpty())
            pfMailErrorReport();
    } catch (...) {
    }
    g_logFailure.clear();
    try {
        // An empty result means the report was written; fsFatalExit puts any other text in its
        // message.
        if (writeToDisk)
            g_logFailure = pfWriteErrorLog();
    } catch (...) {
    }
    platform::Err.Clear();
}

// An exception that no handler above it catches ends in std::terminate
// without unwinding, so no guard sees it: the innermost traced procedure traps
// it here instead.
std::terminate_handler g_previousTerminate = nullptr;

// An exception that ends the program outside every guard's trap: recorded
// as a fault of the innermost traced procedure, then the fatal exit.
void reportUncaught(std::exception_ptr error)
{
    // Must come before handleFault, which takes the error from platform::Err and not from the
    // exception.
    platform::noteError(platform::runtimeErrorOf(std::move(error)));
    QString module, procedure;
    for (int n = std::min(callDepth, kCallStackLevels); n >= 1; --n) {
        const StackEntry& e = g_stack[n];
        if (!e.used)
            continue;
        const QStringList parts = entryText(n).split(QStringLiteral(" : "));
        module = parts.value(1).trimmed();
        procedure = parts.value(2).trimmed();
        break;
    }
    handleFault(module, procedure);
    fsFatalExit();
}

[[noreturn]] void onTerminate()
{
    static bool once = false;
    // std::terminate can also be called without an exception, and then there is nothing to report.
    // The once flag stops a second report if reporting itself ends up here again.
    if (!once && !g_programEnding && kitStarted && std::current_exception()) {
        once = true;
        reportUncaught(std::current_exception());
    }
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

}  // namespace

void kit::installTerminateHandler()
{
    // An exception that leaves an event handler ends the program as one that
    // leaves main does.
    platform::setUnhandledExceptionHandler([](std::exception_ptr error) {
        if (!g_programEnding && !g_inFault)
            reportUncaught(std::move(error));
    });
    // A second std::set_terminate would return onTerminate as the previous handler, and it would
    // then call itself without end.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_previousTerminate = std::set_terminate(onTerminate);
}

void fsFatalExit()
{
    // Set before anything else, so that errors raised while the message is shown are not reported
    // as new faults.
    g_programEnding = true;
    try {
        const QString exe = platform::os::exeName();
        // The short name is empty until start-up has read the edition.
        const QString& shortName = platform::os::appShortName;
        const QString log = exe + QStringLiteral("Error.log");
        QString text = (shortName.isEmpty() ? exe : shortName) +
            QStringLiteral(" encountered a fatal error and has terminated!  ");
        if (!g_logFailure.isEmpty()) {
            text += QStringLiteral("Information regarding this fault could not be written to the file ") + log +
                QStringLiteral(": ") + g_logFailure + QLatin1Char('.');
        } else {
            text += QStringLiteral("Information regarding this fault is in the file ") + log + QLatin1Char('.');
            // Without a support address nothing was forwarded, so nothing is claimed.
            if (!supportMailAddress().isEmpty())
                text += QStringLiteral("  If this computer is configured for email, the file has been forwarded to ") +
                    supportMailAddress() + QLatin1Char('.');
        }
        platform::forms::MsgBox(text, platform::forms::vbCritical | platform::forms::vbOKOnly,
                                exe + QStringLiteral(" stopped"));
    } catch (...) {
    }
    // Stands outside the try block, so the program ends even if the message could not be built or
    // shown.
    platform::endProgram(1);
}

// ---- the guard's side ----------------------------------------------------------

namespace detail {

int enter(const char* module, const char* procedure, const ArgText* args)
{
    return push(module, procedure, args, nullptr);
}

void leave(const char* module, const char* procedure, const ArgText* args, int level)
{
    pop(module, procedure);
    // A matching pop has already dropped the pointer. This covers a pop that did not match, where
    // the entry would still point at the guard's arguments.
    release(args, level);
}

void trap(const char* module, const char* procedure, const ArgText* args, int level)
{
    // A storage fault of the database on its way to the step, copy, import
    // or tool that takes it as its own failure: no fault of the program.
    if (platform::storageFaultPassesOn()) {
        // There is no pop on this path, so the entry and its depth stay on the stack, now with a
        // copy of the arguments.
        release(args, level);
        return;
    }
    // After the fatal exit only a test's end handler lets the program go on; the
    // fault is then not reported again by every guard it unwinds through.
    // A procedure the handler itself calls (the link layer's comms block) that
    // fails leaves its error to the report step that called it.
    if (!g_programEnding && !g_inFault) {
        // The report comes before release so that it reads the arguments through the live guard.
        fsERROR(module, procedure);
        release(args, level);
        fsFatalExit();
    }
    release(args, level);
}

// Does not pop either: callDepth stays as it was, and the entry keeps its arguments as text for a
// later report.
void unwind(const ArgText* args, int level)
{
    release(args, level);
}

}  // namespace detail

}  // namespace faults
