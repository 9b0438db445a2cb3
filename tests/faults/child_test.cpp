// A program that meets a run-time error three procedures deep, run as a child
// process so that the real end of the program can be watched.

#include "fixtures.h"

#include <QProcess>

namespace {

// The defaults are a failed run, so a result that was never filled in cannot pass the checks for a
// normal exit with code 1.
struct ChildRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
};

}  // namespace

// Starts the child with two temporary folders and judges it by what it leaves there: the error log
// in the program folder; the raise line, the dialogs and the marker files in the output folder.
// The files are read after the child has ended.
class ChildTest : public testsupport::TempFolders {
protected:
    // Turns the flags into the child's arguments, for example (true, false) into "1" and
    // "nocatch". A plain string literal would convert to bool and land in this overload, so
    // callers giving a mode must pass a QString.
    ChildRun run(bool mainLoaded, bool mainCatches)
    {
        return run(mainLoaded ? QStringLiteral("1") : QStringLiteral("0"),
                   mainCatches ? QStringLiteral("catch") : QStringLiteral("nocatch"));
    }
    ChildRun run(const QString& mainLoaded, const QString& mode)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the child run without a display. The child sets the same value itself only when the
        // variable is empty.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // The order has to match the child's argv[1] to argv[4]; with fewer arguments it returns 2
        // before doing anything.
        p.start(QStringLiteral(FAULTS_CHILD), {programDir(), dataDir(), mainLoaded, mode});
        ChildRun r;
        // Waits up to 120000 ms, two minutes. A child still running then fails the test here and
        // is killed when the QProcess is destroyed.
        EXPECT_TRUE(p.waitForFinished(120000));
        r.exitCode = p.exitCode();
        r.status = p.exitStatus();
        // Collected from standard error only, to be printed when the exit status is not the
        // expected one.
        r.out = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // The line the child raised its error on.
    QByteArray raiseLine() { return readFile(dataFile(QStringLiteral("raise-line"))); }
    // The expected call tree, one tab deeper for each level. getConfig(35) computes 35 - 35 = 0
    // and raises error 11. The line number comes from the child's own file, so call this after
    // run(); edits to the child's source then need no change here.
    QByteArray tree()
    {
        return "Call Tree & Arguments\r\n"
               "               1 : Call\tfrmSplash : Sub Form_Load : ()\r\n"
               "               2 : Call\t\tCommonCode : Sub GetLocalNames : (startup=True)\r\n"
               "               3 : Call\t\t\tConfig : Function getConfig : (conf=35)\r\n"
               "               4 : Trap\t\t\t\tRuntime error 11, Division by zero on line " +
            raiseLine() + "\r\n\r\n";
    }
};

TEST_F(ChildTest, FaultWhileStartingShowsTheFatalMessageAndEnds)
{
    // No initialisation file: the error log next to the program, with the system state.
    const ChildRun r = run(false, true);
    // The fault must end in an orderly exit with code 1, not in a crash.
    EXPECT_EQ(r.status, QProcess::NormalExit) << r.out.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    const QByteArray log = readFile(programFile(QStringLiteral("VeltraLinkError.log")));
    EXPECT_TRUE(log.contains(tree()));
    // An empty raise line would leave the expected texts without their number, so the test stops
    // before comparing further.
    ASSERT_FALSE(raiseLine().isEmpty());
    EXPECT_TRUE(log.contains("              Module        Config\r\n"
                             "              Source File   tests/faults/faults_child.cpp\r\n"
                             "              Procedure     Function getConfig\r\n"
                             "              Line Number   " +
                             raiseLine() + "\r\n"));
    EXPECT_TRUE(log.contains("\r\nSystem State Information\r\nApplication"));
    // 16 is vbCritical with vbOKOnly, which adds 0. The child writes one line per dialog, so
    // comparing the whole file also shows that no second dialog came.
    EXPECT_EQ(readFile(dataFile(QStringLiteral("dialogs.txt"))),
              QByteArray("16|VeltraLink stopped|VeltraLink encountered a fatal error and has terminated!  Information "
                         "regarding this fault is in the file VeltraLinkError.log.\n"));
    // Nothing after the fault ran: no code after the call, no exit handlers, no destructors.
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("after-call"))));
    // main was started with "catch" and would have caught the error, so the program must have
    // ended before the error travelled that far.
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("caught-in-main"))));
    // std::exit would run both the exit handlers and the static destructors, so the absence of
    // these two files rules it out as the way the program ends.
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("atexit"))));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("static-destructor"))));
}

TEST_F(ChildTest, FaultAfterTheMainFormLoadedShowsTheSameMessageAndEnds)
{
    writeFile(programFile(QStringLiteral("VeltraLink.INI")),
              "[log file]\nWrite To Disk=1\n[preferences]\nDisplay Mode=0\n");
    // Nothing above the procedures catches the error: the kit still traps it.
    const ChildRun r = run(true, false);
    EXPECT_EQ(r.status, QProcess::NormalExit) << r.out.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    const QByteArray log = readFile(programFile(QStringLiteral("error.log")));
    EXPECT_TRUE(log.contains(tree() + "              \r\n"));
    EXPECT_EQ(readFile(dataFile(QStringLiteral("dialogs.txt"))),
              QByteArray("16|VeltraLink stopped|VeltraLink encountered a fatal error and has terminated!  Information "
                         "regarding this fault is in the file VeltraLinkError.log.\n"));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("after-call"))));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("caught-in-main"))));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("atexit"))));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("static-destructor"))));
}

// These modes throw standard C++ exceptions, which carry no run-time error number, so the report
// has to give them one.
TEST_F(ChildTest, AnExceptionNotOfTheProgramsOwnShowsTheFatalMessageAndWritesTheReport)
{
    struct Case {
        const char* mode;
        QByteArray error;
    };
    // std::runtime_error becomes error 51 with its text after "Internal error: ", and
    // std::bad_alloc becomes error 7. "slot" and "connected" throw inside the event loop, "main"
    // before it starts.
    const Case cases[] = {
        {"slot", "              Error No.     51\r\n              Description   Internal error: the list ran out\r\n"},
        {"connected", "              Error No.     7\r\n              Description   Out of memory\r\n"},
        {"main", "              Error No.     51\r\n              Description   Internal error: the list ran out\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const QString log = programFile(QStringLiteral("VeltraLinkError.log"));
        const QString dialogs = dataFile(QStringLiteral("dialogs.txt"));
        // The cases share their folders, and "slot" and "main" expect the same text, so a log or
        // dialog file left over could make a later case pass.
        QFile::remove(log);
        QFile::remove(dialogs);
        const ChildRun r = run(QStringLiteral("1"), QString::fromLatin1(c.mode));
        EXPECT_EQ(r.status, QProcess::NormalExit) << r.out.toStdString();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(readFile(dialogs),
                  QByteArray("16|VeltraLink stopped|VeltraLink encountered a fatal error and has terminated!  "
                             "Information regarding this fault is in the file VeltraLinkError.log.\n"));
        EXPECT_TRUE(readFile(log).contains(c.error)) << readFile(log).toStdString();
        EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("after-call"))));
    }
}
