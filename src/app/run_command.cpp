/*
 * Runs the program's run command without a window: the command line is parsed into Options, the
 * site database is opened, the registers are chosen and each one goes through sending, retrieving
 * or both. The run code asks for its choices through the Tabs object in Options, and its progress
 * texts, result lines and questions come back through ConsoleRunWindows and the DialogScript
 * answerer. Result lines go to standard output and the rest of the talk to standard error, with
 * the counts and flags for both kept in one shared Console. The register passes lean on global
 * state such as CommsParams and the open database, so they work one register at a time within a
 * process. With --jobs, runJobs instead starts this same program once per register and puts the
 * outputs together in order. The order of start-up matters: parse, install the services, take the
 * lock, open the database, then choose registers.
 */
#include "app/run_command.h"

#include "app/editor_windows.h"
#include "app/frm_splash.h"
#include "app/program_services.h"
#include "app/run_questions.h"
#include "app/start_up.h"
#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "common/windows/comms_test.h"
#include "comms_runs/run_globals.h"
#include "comms_runs/tab_values.h"
#include "comms_runs/veltra_retrieve.h"
#include "comms_runs/veltra_send.h"
#include "database/database_access.h"
#include "database/database_files.h"
#include "database/database_version.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_log_file.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/run_windows.h"
#include "link/veltra_comms.h"
#include "modem/fr_modem_status.h"
#include "modem/modem.h"
#include "modem/modem_hooks.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

using namespace platform::forms;

namespace {

// The numeric order counts: runJobs keeps the highest status of its processes, so a database
// failure (3) outranks a failed step (1).
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitDatabase = 3;
const char* const kProgram = "VeltraLink run";

// Writes to standard error, so a script reading standard output gets no messages mixed in with the
// result lines.
void say(const QString& text)
{
    FS_PROC("RunCommand", "Sub say");
    std::fprintf(stderr, "%s: %s\n", kProgram, text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// ---- the tabs' values from the command line -----------------------------------

class CommandLineTabValues final : public RunTabValues {
public:
    // Send tab.
    bool sendTime = false, sendLogo = false, sendDept = false, sendEanLinks = false, sendFunctionText = false,
         sendRam = false, sendSrv = false, sendAutoKeys = false, sendFreeKey = false, sendDirectKey = false,
         sendCondiments = false, sendMenus = false, sendTouchScreen = false, sendTcpConfig = false,
         sendAllFiles = false;
    // Stands when no PLU kind is named. The values in kPluKinds are 0, 1 and 4, so 3 matches none
    // of them.
    int16_t pluOption = 3;
    // Retrieve tab.
    bool getFds = false, getRam = false, getAllFiles = false, getLogo = false, getFunctionText = false,
         getSrv = false, getCondiments = false, getMenus = false, getFreeKeys = false, getDirectKeys = false,
         getAutoKeys = false, getTouchScreen = false, getTcpConfig = false, getDepartments = false, getPlus = false,
         getEans = false, getEanLinks = false;
    // Stands when no GLU kind is named; kGluKinds sets 1 or 2.
    int16_t glu = 0;
    // Stands when --sales is not given. parse() sets 0 for x, 1 for z and 3 for clear, and
    // retrieveQuestion() returns to 2 when the clearing is declined.
    int16_t sales = 2;

    bool chkSendTime() const override { return sendTime; }
    bool ChkSendLogo() const override { return sendLogo; }
    bool chkSendDept() const override { return sendDept; }
    bool chkSendEanLinks() const override { return sendEanLinks; }
    bool ChkSendFunctionText() const override { return sendFunctionText; }
    bool chkSendAllRamData() const override { return sendRam; }
    bool chkSendSRVparm() const override { return sendSrv; }
    bool chkSendAutoKeys() const override { return sendAutoKeys; }
    bool chkSendFreeKey() const override { return sendFreeKey; }
    bool chkSendDirectKey() const override { return sendDirectKey; }
    bool chkSendCondimentFile() const override { return sendCondiments; }
    bool chkSendPluMenuPreset() const override { return sendMenus; }
    bool chkSendTouchScreen() const override { return sendTouchScreen; }
    bool chkSendTcpConfig() const override { return sendTcpConfig; }
    bool chkBlow() const override { return sendAllFiles; }
    int16_t pluSendOption() const override { return pluOption; }
    // Changes the choices while a run may be reading them. Ticking the free keys also unticks the
    // RAM image, but if the free keys were already ticked, the RAM choice is left as it is.
    void tickSendFreeKey() override
    {
        if (sendFreeKey)
            return;
        sendFreeKey = true;
        sendRam = false;
    }

    bool chkGetAndUpdateFDS() const override { return getFds; }
    bool chkGetAllRamData() const override { return getRam; }
    bool chkSuck() const override { return getAllFiles; }
    bool chkGetlogo() const override { return getLogo; }
    bool chkGetFunctionText() const override { return getFunctionText; }
    bool chkGetSRVParameters() const override { return getSrv; }
    bool chkGetCondiments() const override { return getCondiments; }
    bool chkGetPluMenus() const override { return getMenus; }
    // Asking for the direct keys counts as asking for the free keys too, so --retrieve direct-keys
    // answers true here although getFreeKeys stays false.
    bool chkGetFreekeys() const override { return getFreeKeys || getDirectKeys; }
    bool chkGetDirectKeys() const override { return getDirectKeys; }
    bool chkGetAutoKeys() const override { return getAutoKeys; }
    bool chkGetTouchScreen() const override { return getTouchScreen; }
    bool chkGetTcpConfig() const override { return getTcpConfig; }
    bool chkGetDepartments() const override { return getDepartments; }
    bool chkGetPLUs() const override { return getPlus; }
    bool chkGetEANs() const override { return getEans; }
    bool chkGetEanLinks() const override { return getEanLinks; }
    int16_t optGluBuffer() const override { return glu; }
    int16_t optCallingSales() const override { return sales; }
};

using Tabs = CommandLineTabValues;

// A KIND of --send or --retrieve: its box (or option), whether "all" ticks it
// as the tab's "Tick All" does, and whether it writes the site's shared tables.
struct Kind {
    const char* name;
    // A pointer to the member that holds the box, so that one table row can tick its flag in any
    // Tabs object and parseKinds() needs no branch for each kind.
    bool Tabs::* box;
    bool inAll;
    // Carried over into Options::shared, which keeps the run in one process whatever --jobs says.
    bool shared;
    const char* help;
};

// Both parseKinds() and kindsHelp() read this table, so a new row is accepted and shown in the
// help at once. Departments and EAN links are in "all" and also shared, so --send all makes the
// whole run a shared one.
constexpr Kind kSendKinds[] = {
    {"time", &Tabs::sendTime, true, false, "PCs Date & Time"},
    {"logo", &Tabs::sendLogo, true, false, "Receipt Logo"},
    {"departments", &Tabs::sendDept, true, true, "Dept Information"},
    {"ean-links", &Tabs::sendEanLinks, true, true, "PLU Linked EANs"},
    {"function-text", &Tabs::sendFunctionText, true, false, "Function Text"},
    {"ram", &Tabs::sendRam, false, false, "ECR RAM Image"},
    {"srv", &Tabs::sendSrv, true, false, "SRV Parameters"},
    {"auto-keys", &Tabs::sendAutoKeys, true, false, "Auto Keys"},
    {"free-keys", &Tabs::sendFreeKey, true, false, "Free Key Table"},
    {"direct-keys", &Tabs::sendDirectKey, true, false, "Direct Keys"},
    {"condiments", &Tabs::sendCondiments, true, false, "Condiment Tables"},
    {"plu-menus", &Tabs::sendMenus, true, false, "PLU Menu Preset"},
    {"touch-screen", &Tabs::sendTouchScreen, true, false, "Touch Screen"},
    {"tcp-config", &Tabs::sendTcpConfig, true, false, "TCP/IP Config"},
    {"all-files", &Tabs::sendAllFiles, false, false, "All ECR Files"},
};
// The "Send PLU & EAN Options" items.
struct PluKind {
    const char* name;
    int16_t option;
    const char* help;
};
// These rows set one number rather than a box, so the last one named wins, and "all" does not
// touch them: --send all leaves pluOption at 3.
constexpr PluKind kPluKinds[] = {
    {"plus", 0, "every PLU and EAN, Modified marks cleared"},
    {"plus-modified", 1, "the modified PLUs and EANs, Modified marks cleared"},
    {"plus-modified-keep", 4, "the modified PLUs and EANs, Modified marks kept"},
};

// The four shared rows are left out of "all", so --retrieve all can still be spread over
// processes, while --retrieve plus cannot.
constexpr Kind kRetrieveKinds[] = {
    {"fds", &Tabs::getFds, true, false, "File Data Structure"},
    {"ram", &Tabs::getRam, false, false, "ECR RAM Image"},
    {"all-files", &Tabs::getAllFiles, false, false, "All ECR Files"},
    {"logo", &Tabs::getLogo, true, false, "Receipt Logo"},
    {"function-text", &Tabs::getFunctionText, true, false, "Function Text"},
    {"srv", &Tabs::getSrv, true, false, "SRV Parameters"},
    {"condiments", &Tabs::getCondiments, true, false, "Condiment Tables"},
    {"plu-menus", &Tabs::getMenus, true, false, "PLU Menu Preset"},
    {"free-keys", &Tabs::getFreeKeys, true, false, "Free Key Table"},
    {"direct-keys", &Tabs::getDirectKeys, true, false, "Direct Keys"},
    {"auto-keys", &Tabs::getAutoKeys, true, false, "Auto Keys"},
    {"touch-screen", &Tabs::getTouchScreen, true, false, "Touch Screen"},
    {"tcp-config", &Tabs::getTcpConfig, true, false, "TCP/IP Config"},
    {"departments", &Tabs::getDepartments, false, true, "Departments"},
    {"plus", &Tabs::getPlus, false, true, "PLUs"},
    {"eans", &Tabs::getEans, false, true, "EANs"},
    {"ean-links", &Tabs::getEanLinks, false, true, "PLU Linked EANs"},
};
// The "GLU Buffer Options" items.
constexpr PluKind kGluKinds[] = {
    {"glu-z", 1, "Z read of the GLU buffer"},
    {"glu-x", 2, "X read of the GLU buffer"},
};

// Filled by parse(). After that only the questions asked before a pass, and the run code's
// tickSendFreeKey(), change the tabs in it.
struct Options {
    QString database;
    QStringList registers;  // empty: all
    Tabs tabs;
    bool send = false;
    bool retrieve = false;
    bool shared = false;  // a step writes the site's shared tables
    QString out;
    int jobs = 1;
    double wait = 30;
    bool json = false;
    // Such a process skips the run lock, because the process that started it holds the lock until
    // its jobs have ended. It also leaves the version update of the database to that process.
    bool job = false;  // one register's process of a run with --jobs
    QStringList forwarded;  // the options a register's process is given
};

// Built from the same tables that parseKinds() searches, so the help lists the names that are
// accepted. The width of -20 pads each name on the right to line up the descriptions.
QString kindsHelp()
{
    FS_PROC("RunCommand", "Function kindsHelp");
    QString h = QStringLiteral("\nKINDS of --send (comma-separated; \"all\" is every box but ram and all-files):\n");
    for (const Kind& k : kSendKinds)
        h += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(k.name), -20).arg(QString::fromLatin1(k.help));
    for (const PluKind& k : kPluKinds)
        h += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(k.name), -20).arg(QString::fromLatin1(k.help));
    h += QStringLiteral("\nKINDS of --retrieve (\"all\" is every box but ram, all-files and the product "
                        "tables):\n");
    for (const Kind& k : kRetrieveKinds)
        h += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(k.name), -20).arg(QString::fromLatin1(k.help));
    for (const PluKind& k : kGluKinds)
        h += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(k.name), -20).arg(QString::fromLatin1(k.help));
    h += QStringLiteral(
        "\nEach result line goes to standard output: register, step, Ok or Failed and reason, separated by tabs\n"
        "(with --json one object a line). Each question a run asks is answered by its option or its default\n"
        "button; question and answer go to standard error.\n"
        "Exit status: 0 every line Ok, 1 a step failed, 2 a bad command line, 3 the database cannot be opened,\n"
        "is no site database or is still held by another program after --wait seconds.\n");
    return h;
}

// Parses a list of KINDS into the tabs; false with the message naming the option.
template <size_t N, size_t M>
bool parseKinds(const QString& option, const QStringList& values, const Kind (&kinds)[N], const PluKind (&items)[M],
                int16_t Tabs::* itemField, Options& o, QString& error)
{
    FS_PROC("RunCommand", "Function parseKinds");
    for (const QString& value : values) {
        for (const QString& raw : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Names are matched without regard to case or surrounding blanks, so "Logo, TIME"
            // works. The error message below shows the part as it was typed.
            const QString name = raw.trimmed().toLower();
            bool known = false;
            if (name == QLatin1String("all")) {
                known = true;
                for (const Kind& k : kinds)
                    if (k.inAll) {
                        // Boxes are only switched on here, so naming a kind twice, or next to
                        // "all", makes no difference.
                        o.tabs.*(k.box) = true;
                        o.shared = o.shared || k.shared;
                    }
            }
            // This runs after "all" too, but no kind bears that name, so nothing matches a second
            // time.
            for (const Kind& k : kinds)
                if (name == QLatin1String(k.name)) {
                    o.tabs.*(k.box) = true;
                    o.shared = o.shared || k.shared;
                    known = true;
                }
            for (const PluKind& k : items)
                if (name == QLatin1String(k.name)) {
                    // A later item replaces an earlier one: "plus,plus-modified" ends with option
                    // 1.
                    o.tabs.*itemField = k.option;
                    // Only the PLU options write the shared tables; the GLU options do not.
                    o.shared = o.shared || itemField == &Tabs::pluOption;
                    known = true;
                }
            // Kinds before the unknown one have already been ticked. That does no harm, because
            // parse() ends the run on false.
            if (!known) {
                error = QStringLiteral("--%1: unknown kind '%2' (see --help)").arg(option, raw);
                return false;
            }
        }
    }
    return true;
}

// ---- the console's run windows and answerer ------------------------------------

struct Console {
    // One JSON object a line instead of fields separated by tabs.
    bool json = false;
    bool progress = false;  // standard error is a terminal
    // Set in a process started by runJobs(). The starting process has already told the questions
    // and command lines, which would otherwise appear once more for each register.
    bool quietQuestions = false;
    // Lines with the word Failed that this process has written; a count above 0 makes the exit
    // status 1.
    int failed = 0;
    // The last text told in each of the three places, indexed by the first argument of
    // tellProgress().
    QString lastProgress[3];
};

// One object for the process, made on the first call, so the window callbacks and the plain
// functions share the same counts and flags.
Console& console()
{
    FS_PROC("RunCommand", "Function console");
    static Console c;
    return c;
}

// Flushes after each line, so a program reading through a pipe sees a result as soon as the step
// ends and not when the buffer fills.
void writeOut(const QByteArray& line)
{
    FS_PROC("RunCommand", "Sub writeOut");
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Each result line passes through here, which is why the failures are counted here. The lines of
// commandLine() carry an empty word and so do not count.
void emitLine(const QString& ecr, const QString& step, const QString& word, const QString& reason)
{
    FS_PROC("RunCommand", "Sub emitLine");
    Console& c = console();
    if (word == QLatin1String("Failed"))
        ++c.failed;
    if (c.json) {
        QJsonObject o;
        // A plain local time is written without its offset in ISO form. Converting it to a time
        // with a fixed offset adds it, as in 2024-05-01T10:00:00+02:00, so a reader can place the
        // time without knowing the zone.
        o[QStringLiteral("time")] = QDateTime::currentDateTime().toOffsetFromUtc(
            QDateTime::currentDateTime().offsetFromUtc()).toString(Qt::ISODate);
        o[QStringLiteral("register")] = ecr;
        o[QStringLiteral("step")] = step;
        o[QStringLiteral("result")] = word;
        o[QStringLiteral("reason")] = reason;
        writeOut(QJsonDocument(o).toJson(QJsonDocument::Compact));
        return;
    }
    writeOut((ecr + QLatin1Char('\t') + step + QLatin1Char('\t') + word + QLatin1Char('\t') + reason).toUtf8());
}

// One of the progress window's texts (0 caption, 1 command, 2 information),
// each told when it changes.
void tellProgress(int which, const QString& text)
{
    FS_PROC("RunCommand", "Sub tellProgress");
    Console& c = console();
    // Nothing is told when standard error is no terminal. Blank texts are dropped without being
    // remembered, so A, blank, A tells A once, while A, B, A tells three lines.
    if (!c.progress || text.trimmed().isEmpty() || text == c.lastProgress[which])
        return;
    c.lastProgress[which] = text;
    std::fprintf(stderr, "  %s\n", text.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
}

// The progress texts and result lines told on the console; the rest of the
// windows draws nothing.
class ConsoleRunWindows final : public rvlink::QuietRunWindows {
public:
    void progressCaption(const QString& text) override { tellProgress(0, text); }
    void progressCommand(const QString& text) override { tellProgress(1, text); }
    void progressInfo(const QString& text) override { tellProgress(2, text); }
    // Steps report their results through this call, which brings them to the same output and
    // failure count as the command's own lines.
    void resultText(const rvlink::ResultLine& l) override { emitLine(l.ecr, l.operation, l.word, l.reason); }
};

QString buttonName(int result)
{
    FS_PROC("RunCommand", "Function buttonName");
    switch (result) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Cancel");
    case vbAbort: return QStringLiteral("Abort");
    case vbRetry: return QStringLiteral("Retry");
    case vbIgnore: return QStringLiteral("Ignore");
    case vbYes: return QStringLiteral("Yes");
    case vbNo: return QStringLiteral("No");
    default: return QString::number(result);
    }
}

// Every question gets its default button (or the text an input box proposes);
// a save dialog takes the proposed name in the output folder; other file
// dialogs are cancelled. Question and answer go to standard error.
DialogAnswer answer(const DialogPrompt& p, const DialogAnswer& fallback, const QString& outFolder)
{
    FS_PROC("RunCommand", "Function answer");
    // Starts from the default answer, so messages and input boxes go back unchanged and only the
    // file dialogs are altered below.
    DialogAnswer a = fallback;
    QString told;
    switch (p.kind) {
    case DialogPrompt::Message: told = buttonName(a.result); break;
    case DialogPrompt::Input: told = a.text.isEmpty() ? QStringLiteral("Cancel") : a.text; break;
    case DialogPrompt::SaveFile:
        a.kind = p.kind;
        // Without --out the file goes to the folder the dialog proposes. The name is made
        // absolute, so the file does not depend on the current folder when it is written.
        a.text = QDir(outFolder.isEmpty() ? p.folder : outFolder).absoluteFilePath(p.text);
        told = a.text;
        break;
    default:
        a.kind = p.kind;
        a.text.clear();
        told = QStringLiteral("Cancel");
        break;
    }
    // In a process started by runJobs() the answer is still given, only not told.
    if (!console().quietQuestions)
        say(QStringLiteral("question \"%1\": %2 -- answer: %3").arg(p.title, p.text.simplified(), told));
    return a;
}

// ---- the database --------------------------------------------------------------

// Held for the whole run: another run on the same database waits for it.
class RunLock {
public:
    // Closing the descriptor gives up the lock, so the lock lasts exactly as long as this object.
    // When take() was not called or could not open the file, there is nothing to close.
    ~RunLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool take(const QString& database, double waitSeconds)
    {
        // The lock is on a file beside the database and not on the database itself. The file stays
        // after a run; what counts is the lock held on it, so a leftover file blocks no one.
        const QByteArray path = QFile::encodeName(database + QStringLiteral(".run.lock"));
        // O_CLOEXEC keeps the descriptor out of the processes runJobs() starts. A process that
        // inherited it would keep the lock alive after this one has closed it.
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return true;  // a folder we cannot write to: nothing to share it with
        QElapsedTimer t;
        t.start();
        // flock has no time limit of its own, so the lock is tried without blocking every 100 ms.
        // The time is checked after a try, so --wait 0 still tries once.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (t.elapsed() >= qint64(waitSeconds * 1000))
                return false;
            QThread::msleep(100);
        }
        return true;
    }

private:
    int fd_ = -1;
};

bool setting(int n)
{
    FS_PROC("RunCommand", "Function setting");
    return NullSafeBoolean(getConfig(int16_t(n)));
}

// Opens the site database as the window's start-up does, waiting up to the
// given seconds while another program holds it. The exit status on failure.
int openSiteDatabase(const Options& o, RunLock& lock)
{
    FS_PROC("RunCommand", "Function openSiteDatabase");
    signOnAndNameInstallation();
    readConfigFile(true, appShortName + QStringLiteral(".cfg"));
    // Set after the configuration file has been read, so that --database has the last word on the
    // path.
    if (!o.database.isEmpty())
        currentDatabasePath = o.database;
    if (!QFileInfo(workgroupFilePath).isFile()) {
        say(QStringLiteral("there is no workgroup file ") + workgroupFilePath);
        return kExitDatabase;
    }
    try {
        mainWorkspace = &platform::dao::DBEngine().Workspaces(0);
    } catch (const platform::RuntimeError& e) {
        say(QStringLiteral("cannot sign on to the workgroup: ") + e.description());
        return kExitDatabase;
    }
    currentComms.run.runWorkspace = mainWorkspace;
    // Done before the lock is taken, because the lock file is named after this path: the lock must
    // belong to the file the run really opens.
    if (const QString found = platform::os::findFile(currentDatabasePath); !found.isEmpty())
        currentDatabasePath = found;
    if (!QFileInfo(currentDatabasePath).isFile()) {
        say(QStringLiteral("there is no database ") + currentDatabasePath);
        return kExitDatabase;
    }
    // Another run waits for this one; the window may hold the database open
    // meanwhile (shared): it is brought to the current version only when no one
    // does, as the window's start-up brings it.
    if (!o.job && !lock.take(currentDatabasePath, o.wait)) {
        // A lock that cannot be had in time ends with the database status, the same as a database
        // that cannot be opened.
        say(QStringLiteral("another run still holds %1 after %2 seconds").arg(currentDatabasePath).arg(o.wait));
        return kExitDatabase;
    }
    // The time starts afresh here. With --wait 30 a run may spend up to 30 seconds on the lock and
    // then about 30 more on opening the database.
    QElapsedTimer t;
    t.start();
    const qint64 waitMs = qint64(o.wait * 1000);
    for (;;) {
        // The version update needs this first kind of open to succeed. It is closed again before
        // updateDatabaseVersion() works on the file, and the run then goes on with the ordinary
        // open. If that last open fails, the loop tries again until the time is up.
        if (!o.job && OpenVeltraDbase(true)) {
            CloseVeltraDbase();
            // A failed update ends the run at once; waiting longer is meant only for a database
            // that cannot be opened.
            if (!updateDatabaseVersion(currentDatabasePath))
                return kExitDatabase;
            if (OpenVeltraDbase(false))
                break;
        } else if (OpenVeltraDbase(false)) {
            // A database someone else has open is good enough when its version is current. If it
            // is older, it is closed and tried again, in the hope that the other program lets go
            // and the update can be made. A job takes it as it is, since the starting process has
            // been through this loop.
            if (o.job || GetDatabaseVersion(currentDatabasePath) >= kCurrentDatabaseVersion)
                break;
            CloseVeltraDbase();
        }
        // Checked after a full try, so --wait 0 makes one attempt and then gives up.
        if (t.elapsed() >= waitMs) {
            say(QStringLiteral("cannot open the database %1: %2").arg(currentDatabasePath, platform::Err.Description));
            return kExitDatabase;
        }
        QThread::msleep(200);
    }
    // chooseRegisters() reads this table, so a file that opens but lacks it is turned away here
    // with a plain message.
    if (!findTbl(*TheDatabase, QStringLiteral("RegisterParameters"))) {
        say(currentDatabasePath + QStringLiteral(" is not a site database"));
        return kExitDatabase;
    }
    perRecordProgress = false;
    logFileOpen = false;
    commsTraceEnabled = setting(2);
    return kExitOk;
}

// ---- the registers ---------------------------------------------------------------

QString typeText(const QVariant& v)
{
    FS_PROC("RunCommand", "Function typeText");
    double n = 0;
    // A value that is no number gives "0", so the toInt() in chooseRegisters() has digits to read.
    if (!isNumericValue(NullSafeNum(v), &n))
        return QStringLiteral("0");
    // Cuts the fraction off toward zero: 7.9 gives "7" and -7.9 gives "-7". The fixed format keeps
    // large numbers free of an exponent, which toInt() would not accept.
    return QString::number(std::trunc(n), 'f', 0);
}

// The registers as the selection window lists them, those of the list in its
// order; false with the message when the list names one the database lacks.
bool chooseRegisters(const QStringList& wanted, std::vector<SelectedRegister>& chosen, QString& error)
{
    FS_PROC("RunCommand", "Function chooseRegisters");
    // The whole table is read first, so that the wanted numbers can be compared in more than one
    // spelling and an unknown one can be named in the message.
    std::vector<SelectedRegister> all;
    platform::dao::RecordsetPtr rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * from RegisterParameters order by  RegisterNumber ASC"), platform::dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        SelectedRegister s;
        s.RegisterNumber = rs->Fields(QStringLiteral("RegisterNumber")).text();
        s.RegType = int16_t(typeText(rs->Fields(QStringLiteral("RegType")).Value()).toInt());
        all.push_back(s);
    }
    // No list means all registers, in ascending order of their numbers.
    if (wanted.isEmpty()) {
        chosen = all;
        return true;
    }
    for (const QString& w : wanted) {
        // The number is compared as typed and also with both sides passed through
        // removeLeadingZeros(), so it need not be written exactly as the table stores it.
        const QString key = removeLeadingZeros(w.trimmed());
        bool found = false;
        for (const SelectedRegister& s : all)
            if (s.RegisterNumber == w.trimmed() || removeLeadingZeros(s.RegisterNumber) == key) {
                // The first match is taken and the order of the list is kept: --registers 5,2 runs
                // 5 before 2. A number given twice gives two entries.
                chosen.push_back(s);
                found = true;
                break;
            }
        if (!found) {
            error = QStringLiteral("--registers: there is no register %1 in %2").arg(w, currentDatabasePath);
            return false;
        }
    }
    return true;
}

// ---- one command over the registers ------------------------------------------------

void commandLine(const QString& operation, const QString& comment)
{
    // A line about the command as a whole, so its register and result fields stay empty. A job
    // writes none, since the starting process has written it.
    FS_PROC("RunCommand", "Sub commandLine");
    if (!console().quietQuestions)
        emitLine(QString(), operation, QString(), comment);
}

// The question SEND asks before its loop: the Calvera transaction IDs stay as
// they are (its default button; no option allows them to change).
void sendQuestion(const Tabs& tabs, const std::vector<SelectedRegister>& regs)
{
    FS_PROC("RunCommand", "Sub sendQuestion");
    // Set before the early return, so that changes are barred on each path, also when the question
    // is not asked.
    calvTransChangeAllowed = false;
    if (!tabs.sendTcpConfig || !calveraRegisterChosen(regs))
        return;
    // The prompt is still raised, so that question and answer are told on standard error like the
    // others.
    askCalveraChanges();
    commandLine(QStringLiteral("Calvera Transaction ID's"), QStringLiteral("Changes not allowed"));
}

// The questions of RETRIEVE: the memory image's warning is answered OK (its
// option asked for the image), the clearing of the sales by its default button.
void retrieveQuestion(Tabs& tabs)
{
    FS_PROC("RunCommand", "Sub retrieveQuestion");
    if (tabs.getRam) {
        // The answer has to be handed over before the prompt is raised, as the prompt is answered
        // while askMemoryImageWarning() runs. The answerer alone would give the default button.
        if (DialogScript* script = DialogScript::active())
            script->answer(vbOK);
        askMemoryImageWarning();
        if (!console().quietQuestions)
            say(QStringLiteral("question \"Please be aware . . .\": the memory image is not editable -- answer: OK "
                               "(--retrieve ram)"));
        return;
    }
    // Only the clearing (3) needs a question; the two reads go ahead without one.
    if (tabs.sales != 3)
        return;
    // Declining puts the choice back to its starting value, as if --sales had not been given. The
    // other things to retrieve stay ticked.
    if (!askClearSales())
        tabs.sales = 2;
}

// Drops a modem's line; HangupModem writes its line.
void hangUpModem()
{
    FS_PROC("RunCommand", "Sub hangUpModem");
    // Does nothing when no line is up, so it can be called after a register and again at the end
    // of the run.
    if (!CommsParams.modemConnected)
        return;
    HangupModem(currentComms.layout, true, nullptr);
    // The record of the connection is cleared after the hang-up and before the hook is told, so
    // the hook finds the line already marked as down.
    CommsParams.modemConnected = false;
    CommsParams.connectedNumber.clear();
    modem::hooks().lineDropped();
}

void failedLine(const QString& number, const QString& step, const QString& reason)
{
    FS_PROC("RunCommand", "Sub failedLine");
    // A local copy goes into the call, which keeps the caller's text apart from whatever is done
    // with it there.
    QString r = reason;
    RefreshCommsResult(RNFormat(number), step, false, r, false);
}

// One register's run as the window's loop and frame run it: its settings, the
// comms log, the comms test, then the run.
void runRegister(const SelectedRegister& entry, void (*run)())
{
    FS_PROC("RunCommand", "Sub runRegister");
    bool setUp = false;
    // Two things must hold to go on: no reason is returned and setUp has become true. If setUp
    // stays false without a reason, the description of the last error is reported instead.
    const QString reason = setUpRegisterComms(entry.RegisterNumber, setUp);
    if (!reason.isEmpty() || !setUp) {
        failedLine(entry.RegisterNumber, QStringLiteral("Register Settings"),
                   reason.isEmpty() ? platform::Err.Description : reason);
        return;
    }
    // Comes after the settings have been loaded, since it is the current register's log setting
    // that is wanted.
    useRegisterLogSetting();
    // The dial-status window's dial, without showing it; the dial writes its own line.
    if (registerDialDue()) {
        frModemStatus& status = frModemStatus::instance();
        // handleDialModem() returns 0 for a connection. Anything else skips the register, without
        // a further line here.
        const bool connected = status.handleDialModem(status.lblFrModemStatus) == 0;
        // Unloaded before the result is looked at, so the window is gone on both paths and the
        // next register starts with a new one.
        frModemStatus::unload();
        if (!connected)
            return;
    }
    // Cleared for each register, so that an abort during one does not stop the next.
    userAborted = false;
    modemAborted = false;
    ShowProgressForm(0);
    try {
        // The run starts only when the comms test succeeds; otherwise the register is finished and
        // the clean-up below follows.
        if (CommsTest(false))
            run();
    } catch (const platform::RuntimeError& e) {
        // The run of this register ends; the others go on.
        failedLine(entry.RegisterNumber, QStringLiteral("Run Stopped"),
                   QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description()));
    } catch (const std::exception& e) {
        // Other standard exceptions are also turned into a Failed line, so one register cannot end
        // the whole pass.
        failedLine(entry.RegisterNumber, QStringLiteral("Run Stopped"), QString::fromLocal8Bit(e.what()));
    }
    // Reached after a normal run, a failed test and a caught error alike, so the progress state is
    // put back in each case.
    ResetProgressForm(true);
    // Without this setting the line stays up for the next register, and runHere() drops it at the
    // end.
    if (CommsParams.modemHangup)
        hangUpModem();
}

void runPass(const QString& verb, void (*run)(), const std::vector<SelectedRegister>& regs)
{
    FS_PROC("RunCommand", "Sub runPass");
    // These globals describe one pass. A run that both sends and retrieves sets them twice, so the
    // second pass does not start with the errors, start time or verb of the first.
    commsErrorSeen = false;
    userAborted = false;
    commsRunStart = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    commsRunVerb = verb;
    // Closed before and after the registers, so no log file left open from earlier is carried into
    // this pass or out of it.
    CloseTheLogFile();
    for (const SelectedRegister& entry : regs)
        if (!entry.RegisterNumber.isEmpty())
            runRegister(entry, run);
    CloseTheLogFile();
}

// Both commands over the registers in this process.
void runHere(Options& o, const std::vector<SelectedRegister>& regs)
{
    FS_PROC("RunCommand", "Sub runHere");
    // Sending goes over all registers before retrieving begins. For registers 1 and 2 the order is
    // send 1, send 2, retrieve 1, retrieve 2.
    if (o.send) {
        sendQuestion(o.tabs, regs);
        runPass(QStringLiteral("Sending"), &VeltraSend, regs);
    }
    if (o.retrieve) {
        retrieveQuestion(o.tabs);
        runPass(QStringLiteral("Retrieving"), &VeltraRetrieve, regs);
    }
    // A line the registers' settings kept up ends with the run.
    hangUpModem();
}

// ---- many registers at once -------------------------------------------------------

struct Job {
    // Owns its process, so a Job can be moved but not copied.
    SelectedRegister reg;
    bool serial = false;
    std::unique_ptr<QProcess> process;
    // Stays true after the process object is freed, which is what keeps startMore() from starting
    // the register again.
    bool done = false;
    int status = 0;
};

// Each register in a process of its own, up to jobs at a time, those on a
// serial port one after another; the output of each comes out whole, in the
// order of the selection, as soon as those before it are out.
int runJobs(Options& o, const std::vector<SelectedRegister>& regs)
{
    FS_PROC("RunCommand", "Function runJobs");
    // The signal handlers keep pointers to these entries, so nothing may be added or removed once
    // the first process has started.
    std::deque<Job> jobs;
    for (const SelectedRegister& r : regs) {
        Job j;
        j.reg = r;
        // The register's settings must be loaded before the question about the port, because the
        // answer is read from the shared settings. This needs the database, so it is done before
        // the database is closed below.
        database::storageFault([&] {
            setCommsParamsForRegno(r.RegisterNumber);
            j.serial = commsParamsUseSerialPort();
        });
        jobs.push_back(std::move(j));
    }
    // The questions before the loop, once for all.
    if (o.send)
        sendQuestion(o.tabs, regs);
    // The answers here serve the messages. Each process gets the options as they were typed and
    // settles the same questions again, quietly, with the same default answers.
    if (o.retrieve)
        retrieveQuestion(o.tabs);
    // Each process opens the database for itself, so this one lets go of it first. The run lock
    // stays held, which keeps other runs out meanwhile.
    CloseVeltraDbase();

    const QString program = QCoreApplication::applicationFilePath();
    // The index of the first register whose output has not been written; those before it are
    // finished.
    size_t printed = 0;
    int running = 0;
    bool serialBusy = false;
    int worst = kExitOk;
    QEventLoop loop;
    // Starts as many registers as there are free places, going through the list from the front
    // each time. With --jobs 2 and registers 1 and 2 serial and 3 on TCP/IP, 1 and 3 start
    // together, and 2 follows once 1 has released the port.
    auto startMore = [&] {
        for (Job& j : jobs) {
            if (running >= o.jobs)
                break;
            // A process that exists is running or waiting to be printed. After printing the
            // pointer is empty, so done has to be checked as well.
            if (j.process || j.done || (j.serial && serialBusy))
                continue;
            j.process = std::make_unique<QProcess>();
            // The word run comes first because isRunCommand() looks for it there. --jobs is not
            // passed on, so the new process works with the default of 1 and starts none of its
            // own.
            QStringList args{QStringLiteral("run")};
            args << o.forwarded << QStringLiteral("--registers") << j.reg.RegisterNumber << QStringLiteral("--job");
            Job* self = &j;
            QObject::connect(j.process.get(), &QProcess::finished, &loop, [&, self](int code, QProcess::ExitStatus st) {
                self->done = true;
                // A process that crashed has no meaningful exit code, so it counts as a failed
                // step.
                self->status = st == QProcess::NormalExit ? code : kExitFailed;
                --running;
                if (self->serial)
                    serialBusy = false;
                loop.quit();
            });
            QObject::connect(j.process.get(), &QProcess::errorOccurred, &loop, [&, self](QProcess::ProcessError e) {
                // When a process cannot start, finished does not follow, so the place is freed
                // here. A crash sends both signals, and handling it here too would count the same
                // process down twice.
                if (e != QProcess::FailedToStart)
                    return;
                say(QStringLiteral("cannot start the run of register %1").arg(self->reg.RegisterNumber));
                self->done = true;
                self->status = kExitFailed;
                --running;
                if (self->serial)
                    serialBusy = false;
                loop.quit();
            });
            // Counted before start(), because the handlers count down again and the count must
            // already include this process when one of them runs.
            ++running;
            if (j.serial)
                serialBusy = true;
            j.process->start(program, args);
        }
    };
    while (printed < jobs.size()) {
        startMore();
        // Stops at the first unfinished register. If 3 ends before 1 and 2, its output waits in
        // its process object; once 1 and 2 are out, 3 follows at once.
        while (printed < jobs.size() && jobs[printed].done) {
            Job& j = jobs[printed++];
            const QByteArray err = j.process->readAllStandardError();
            const QByteArray out = j.process->readAllStandardOutput();
            std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
            std::fflush(stderr);
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            std::fflush(stdout);
            // A job that rejects its command line counts as a failed step, since the user's own
            // command line was accepted. Statuses 0, 1 and 3 from three jobs give 3.
            worst = std::max(worst, j.status == kExitUsage ? kExitFailed : j.status);
            // Freed here and not in the handlers, where the process would be destroyed in the
            // middle of its own signal.
            j.process.reset();
        }
        // The event loop runs until a process ends. Then the loop above prints what it can and
        // fills the free place.
        if (printed < jobs.size())
            loop.exec();
    }
    return worst;
}

// ---- the command line --------------------------------------------------------------

int parse(const QStringList& arguments, Options& o)
{
    // Returns kExitOk to go on, -1 when the help or version has been printed and the run should
    // end with success, or else the exit status. Messages are said here, so the caller only has to
    // return.
    FS_PROC("RunCommand", "Function parse");
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Sends to and retrieves from the site's registers and reads their sales, without a window."));
    // Lets -sales x be read like --sales x and not as a row of one-letter options.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the program's version."));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The site database (default: the one the window opens)."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption registers(
        QStringLiteral("registers"),
        QStringLiteral("The registers by their numbers as the register window lists them, comma-separated, or "
                       "all (the default)."),
        QStringLiteral("all|LIST"));
    const QCommandLineOption sales(QStringLiteral("sales"),
                                   QStringLiteral("X read and save, Z read and save, or clear the sales."),
                                   QStringLiteral("x|z|clear"));
    const QCommandLineOption retrieve(QStringLiteral("retrieve"), QStringLiteral("What to retrieve (see KINDS)."),
                                      QStringLiteral("KINDS"));
    const QCommandLineOption send(QStringLiteral("send"), QStringLiteral("What to send (see KINDS)."),
                                  QStringLiteral("KINDS"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("The folder of the sales and GLU files (default: the one the "
                                                "window's save dialog proposes)."),
                                 QStringLiteral("FOLDER"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Work on up to N TCP/IP registers at a time (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption wait(QStringLiteral("wait"),
                                  QStringLiteral("Wait up to SECONDS for a database another program holds "
                                                 "(default 30)."),
                                  QStringLiteral("SECONDS"), QStringLiteral("30"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON object a result line."));
    QCommandLineOption job(QStringLiteral("job"));
    // For use by runJobs() only, so the help does not show it.
    job.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOptions({help, version, database, registers, sales, retrieve, send, out, jobs, wait, json, job});
    // parse() only reports an error, where process() would end the program itself with its own
    // message and status.
    if (!p.parse(arguments)) {
        say(p.errorText() + QStringLiteral(" (see --help)"));
        return kExitUsage;
    }
    if (p.isSet(help)) {
        QString text = p.helpText();
        // The help text names the executable alone, since the word run was taken off before
        // parsing. It is put back so that the usage line can be typed as shown.
        text.replace(QStringLiteral("Usage: ") + arguments.value(0) + QStringLiteral(" [options]"),
                     QStringLiteral("Usage: VeltraLink run [options]"));
        std::fputs((text + kindsHelp()).toLocal8Bit().constData(), stdout);
        return -1;
    }
    if (p.isSet(version)) {
        const faults::ProgramVersion v = faults::programVersion();
        std::printf("VeltraLink %s\n", makeVersionText(v.major, v.minor, v.revision).toLocal8Bit().constData());
        return -1;
    }
    if (!p.positionalArguments().isEmpty()) {
        say(QStringLiteral("unexpected argument '%1' (see --help)").arg(p.positionalArguments().first()));
        return kExitUsage;
    }
    QString error;
    o.json = p.isSet(json);
    o.job = p.isSet(job);
    // Made absolute against the folder the command was given in, so that the path means the same
    // file throughout the run and in the processes it starts.
    if (p.isSet(database))
        o.database = QFileInfo(p.value(database)).absoluteFilePath();
    // An absent option, an empty one and "all" in any case leave the list empty, which
    // chooseRegisters() takes as all registers.
    const QString chosen = p.value(registers).trimmed();
    if (!chosen.isEmpty() && chosen.compare(QLatin1String("all"), Qt::CaseInsensitive) != 0)
        o.registers = chosen.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (p.isSet(sales)) {
        const QString s = p.value(sales).toLower();
        if (s == QLatin1String("x"))
            o.tabs.sales = 0;
        else if (s == QLatin1String("z"))
            o.tabs.sales = 1;
        else if (s == QLatin1String("clear"))
            o.tabs.sales = 3;
        else {
            say(QStringLiteral("--sales: '%1' is none of x, z, clear").arg(p.value(sales)));
            return kExitUsage;
        }
        // The sales are read in the retrieve pass, so --sales alone is enough to have that pass
        // run.
        o.retrieve = true;
    }
    if (p.isSet(retrieve)) {
        // --retrieve may be given more than once and the lists add up, whereas for --sales the
        // last value counts.
        if (!parseKinds(QStringLiteral("retrieve"), p.values(retrieve), kRetrieveKinds, kGluKinds, &Tabs::glu, o,
                        error)) {
            say(error);
            return kExitUsage;
        }
        o.retrieve = true;
    }
    if (p.isSet(send)) {
        if (!parseKinds(QStringLiteral("send"), p.values(send), kSendKinds, kPluKinds, &Tabs::pluOption, o, error)) {
            say(error);
            return kExitUsage;
        }
        o.send = true;
    }
    if (!o.send && !o.retrieve) {
        say(QStringLiteral("nothing to do: give --sales, --retrieve or --send (see --help)"));
        return kExitUsage;
    }
    if (p.isSet(out)) {
        o.out = QFileInfo(p.value(out)).absoluteFilePath();
        // The folder must exist already; it is not created here.
        if (!QFileInfo(o.out).isDir()) {
            say(QStringLiteral("--out: %1 is no folder").arg(p.value(out)));
            return kExitUsage;
        }
    }
    bool ok = false;
    // Without the option the default of "1" comes through the same check. Zero, negative numbers
    // and fractions are refused.
    o.jobs = p.value(jobs).toInt(&ok);
    if (!ok || o.jobs < 1) {
        say(QStringLiteral("--jobs: '%1' is no whole number from 1").arg(p.value(jobs)));
        return kExitUsage;
    }
    // Fractions are allowed, so 0.5 waits half a second; 0 means one try without waiting.
    o.wait = p.value(wait).toDouble(&ok);
    if (!ok || o.wait < 0) {
        say(QStringLiteral("--wait: '%1' is no number of seconds").arg(p.value(wait)));
        return kExitUsage;
    }
    // What each register's process is given: the same run, no jobs of its own.
    if (!o.database.isEmpty())
        o.forwarded << QStringLiteral("--database") << o.database;
    // Passed on as typed and with repeats, so each process reads them through this same function
    // and comes to the same choices.
    for (const QCommandLineOption* opt : {&sales, &retrieve, &send})
        for (const QString& v : p.values(*opt))
            o.forwarded << QStringLiteral("--") + opt->names().first() << v;
    if (!o.out.isEmpty())
        o.forwarded << QStringLiteral("--out") << o.out;
    o.forwarded << QStringLiteral("--wait") << p.value(wait);
    if (o.json)
        o.forwarded << QStringLiteral("--json");
    return kExitOk;
}

}  // namespace

// Tests the raw arguments, so the choice between window and command can be made before an
// application object exists. Only the exact word in first place counts.
bool isRunCommand(int argc, char** argv)
{
    return argc > 1 && qstrcmp(argv[1], "run") == 0;
}

int runCommandMain(int argc, char** argv)
{
    FS_PROC("RunCommand", "Function runCommandMain");
    // No display is needed: the windows the run code makes stay off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin when the application object is made, so the variable must be
    // set before this line.
    platform::forms::Application app(argc, argv);
    QStringList arguments = app.arguments();
    // The program's name stays in front, because the parser skips the first entry.
    arguments.removeAt(1);  // "run"
    Options o;
    // Comes before the services are installed, so help, version and a bad command line end without
    // touching the database. The -1 for help or version becomes exit status 0.
    if (const int status = parse(arguments, o); status != kExitOk)
        return status < 0 ? kExitOk : status;

    installProgramServices();
    platform::forms::setAppTitle(applicationTitle);
    // Static because its address is handed over and must stay valid for as long as the run code
    // may report to it.
    static ConsoleRunWindows consoleWindows;
    rvlink::setRunWindows(&consoleWindows);
    installModemHooks();
    Console& c = console();
    c.json = o.json;
    // Progress is for a person at a terminal. A job stays silent, as its output is collected and
    // written out later.
    c.progress = !o.job && ::isatty(STDERR_FILENO);
    c.quietQuestions = o.job;
    // Lives until the function returns, so prompts raised anywhere in the run reach the answerer,
    // and retrieveQuestion() finds it through active().
    DialogScript answers([](const QString& problem) { say(problem); });
    const QString outFolder = o.out;
    answers.setAnswerer([outFolder](const DialogPrompt& p, const DialogAnswer& fallback) {
        return answer(p, fallback, outFolder);
    });
    // What would end the program ends the run with its message said.
    bool startingUp = true;
    // During start-up any such end gives 3. Afterwards a code of 0 becomes 1, because a run cut
    // short must not look like a success, and other codes pass unchanged. The buffers are flushed
    // by hand since _exit() does not do it.
    platform::setEndProgramHandler([&startingUp](int code) {
        std::fflush(nullptr);
        ::_exit(startingUp ? kExitDatabase : (code == 0 ? kExitFailed : code));
    });
    // The run code reads the choices through this pointer, so changes made to o.tabs by the
    // questions are seen as well, and o has to outlive the passes.
    setRunTabValues(&o.tabs);
    commsResultShown = true;

    // An installed program's user folder, as the window's start makes it.
    if (!prepareProgramFolder())
        return kExitDatabase;
    // Declared at this level so that the lock is kept until the function returns, also while
    // runJobs() waits for its processes.
    RunLock lock;
    if (int status = openSiteDatabase(o, lock); status != kExitOk)
        return status;
    // From here on, an end of the program counts as a failed run and no longer as a database that
    // could not be opened.
    startingUp = false;
    std::vector<SelectedRegister> regs;
    QString error;
    // An unknown register counts as a bad command line, although it can be noticed only after the
    // database is open.
    if (!chooseRegisters(o.registers, regs, error)) {
        say(error);
        return kExitUsage;
    }
    selectedRegisters = regs;
    // Steps on the shared tables run one register at a time, in order.
    if (o.jobs > 1 && !o.shared && regs.size() > 1) {
        // With --send all --jobs 4 this is not reached, because departments and EAN links are
        // shared. A single register also runs in this process.
        const int status = runJobs(o, regs);
        setRunTabValues(nullptr);
        return status;
    }
    runHere(o, regs);
    CloseVeltraDbase();
    setRunTabValues(nullptr);
    // The status rests on the Failed lines written by this process. In the branch above, it comes
    // from the processes' own statuses instead.
    return c.failed > 0 ? kExitFailed : kExitOk;
}
