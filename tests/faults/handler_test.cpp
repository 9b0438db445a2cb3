// The fault handler, the fault record and the error log's report.

#include "kit_fixture.h"

#include "fixtures.h"

#include "faults/fs_error_log.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDir>

using namespace faults;

namespace {

// The places the errors below are raised at.
platform::SourceLocation divisionAt, componentAt;

// The line number as decimal text, ready to be joined into the expected log.
QByteArray lineOf(const platform::SourceLocation& at)
{
    return QByteArray::number(at.line());
}

// Raises error 11 when the divisor is 0, with its own guard in place, so the error is trapped in
// the procedure that raised it.
int getConfig(int conf, int divisor)
{
    FS_PROC("Config", "Function getConfig", fsArgs("conf", conf));
    // The place is stored and raised in one expression, so divisionAt holds exactly the line the
    // report must name, and the tests survive lines being added above.
    if (divisor == 0)
        platform::raise(11, {}, {}, divisionAt = platform::SourceLocation::current());
    return conf / divisor;
}

// The outer of the two guarded procedures: with its callee it makes a call stack two entries deep.
void GetLocalNames()
{
    FS_PROC("CommonCode", "Sub GetLocalNames");
    getConfig(35, 0);
}

// Raised by a component, not by the program: no guard of its own.
void componentFails()
{
    platform::raise(3021, {}, QStringLiteral("DAO.Recordset"), componentAt = platform::SourceLocation::current());
}

// Its error goes to the caller's trap, without an exit trace.
void passesOn()
{
    FS_TRACE("Helpers", "Sub passesOn");
    componentFails();
}

// Stands for a report step that goes wrong. It has a guard of its own, so its error 91 meets the
// fault handler while the first fault is still being reported.
void failingWriter()
{
    FS_PROC("CommonCode", "Sub fsCommsTrace");
    platform::raise(91);
}

// Has the guard that traps what componentFails raises two calls further down; passesOn in between
// only leaves its entry in the trace.
void trapsCallee()
{
    FS_PROC("Main", "Sub trapsCallee");
    passesOn();
}

}  // namespace

// Compares the complete log file, byte for byte, with system state left out, and the fault record
// it was made from.
TEST_F(KitTest, ErrorLogReportOfTheExample)
{
    writeIni("[log file]\nWrite To Disk=1\n[preferences]\nDisplay Mode=0\n");
    answerFatalMessage();
    // Ending the program is only recorded in endCodes here, so the error goes on up through the
    // outer guard and reaches the test.
    EXPECT_THROW(GetLocalNames(), platform::RuntimeError);
    ASSERT_EQ(endCodes.size(), 1u);  // ended once, not once per guard
    EXPECT_EQ(FaultRecord.number, 11);
    EXPECT_EQ(FaultRecord.line, int(divisionAt.line()));
    EXPECT_EQ(FaultRecord.file, QStringLiteral("tests/faults/handler_test.cpp"));
    EXPECT_EQ(FaultRecord.module, QStringLiteral("Config"));
    EXPECT_EQ(FaultRecord.procedure, QStringLiteral("Function getConfig"));
    // An error the program raises itself is marked "(local)"; one with a component as its source
    // is marked "(remote)", as a later test shows.
    EXPECT_EQ(FaultRecord.source, QStringLiteral("VeltraLink (local)"));
    EXPECT_EQ(FaultRecord.category, QStringLiteral("General run-time error"));
    EXPECT_TRUE(FaultRecord.systemState.isEmpty());
    EXPECT_EQ(platform::Err.Number, 0);  // cleared
    // The stack stays as it was at the fault.
    EXPECT_EQ(callDepth, 2);

    // Written with plain line feeds and passed through crlf. The depth in the tree is the number
    // of tabs: one after the first Call, two after the second, three before the trapped error.
    const QByteArray expected = crlf("12-31-2004 13:45:01 - start data capture\n"
                                     "*****************************************************************\n" +
                                     programDir().toUtf8() +
                                     "/VeltraLink ver 3.02.WD [build 0017, dbVer = 12]\n"
                                     "Command Line:       '-c'\n"
                                     "Register Number:    ''\n"
                                     "Register Name:      ''\n"
                                     "Register Type:      '0'\n"
                                     "Comms Type:         '0'\n"
                                     "Comms Port:         ''\n"
                                     "Comms Baud Rate:    ''\n"
                                     "Comms Parameters:   ''\n"
                                     "Static Int1:        '0'\n"
                                     "Static Int2:        '0'\n"
                                     "Static String:      ''\n"
                                     "Error Information\n"
                                     "\t*Error 1\n"
                                     "              Category      General run-time error\n"
                                     "              Source        VeltraLink (local)\n"
                                     "              Module        Config\n"
                                     "              Source File   tests/faults/handler_test.cpp\n"
                                     "              Procedure     Function getConfig\n"
                                     "              Line Number   " +
                                     lineOf(divisionAt) +
                                     "\n"
                                     "              Error No.     11\n"
                                     "              Description   Division by zero\n"
                                     "\n"
                                     "\n"
                                     "Call Tree & Arguments\n"
                                     "               1 : Call\tCommonCode : Sub GetLocalNames : ()\n"
                                     "               2 : Call\t\tConfig : Function getConfig : (conf=35)\n"
                                     "               3 : Trap\t\t\tRuntime error 11, Division by zero on line " +
                                     lineOf(divisionAt) +
                                     "\n"
                                     "\n"
                                     "              \n"
                                     "12-31-2004 13:45:01 - stop data capture\n");
    EXPECT_EQ(readLog(), expected);
}

// With capture switched on as well, the trace lines go to the same file as the report. The order
// is what matters: both calls, then the one-line error, then the report with its own heading.
TEST_F(KitTest, FaultLineAndCapturedReportShareTheLog)
{
    writeIni("[log file]\nWrite To Disk=1\nCapture To Disk=1\n[include]\nResources=0\nMemory=0\nUser=0\n");
    answerFatalMessage();
    EXPECT_THROW(GetLocalNames(), platform::RuntimeError);
    const QByteArray log = readLog();
    // Only the start is compared, up to the heading of the report. The calls carry running
    // numbers, 00001 and 00002, and the inner one is indented by a tab.
    EXPECT_TRUE(
        log.startsWith(crlf("[VeltraLink] 12-31-2004 13:45:01 - start data capture\n\n"
                            "[VeltraLink] [00001] [00000.000] ->CommonCode : Sub GetLocalNames : ()\n\n"
                            "[VeltraLink] [00002] [00000.000] ->\tConfig : Function getConfig : (conf=35)\n\n"
                            "[VeltraLink] ERROR 11 at Config : Function getConfig : Line " +
                            lineOf(divisionAt) +
                            " : Division by zero\n\n"
                            "12-31-2004 13:45:01 - start data capture\n")));
}

TEST_F(KitTest, CommsBlockFromTheLinkLayer)
{
    writeIni("[log file]\nWrite To Disk=1\n");
    // Replaces the block of communication details with two lines, followed by an error from
    // failingWriter.
    setCommsTraceWriter([](QIODevice& file) {
        file.write("Register Number:    '000012'\r\n");
        file.write("Register Name:      'Front Bar'\r\n");
        // A writer that fails part way stays inside its own step of the report.
        failingWriter();
    });
    answerFatalMessage();
    EXPECT_THROW(GetLocalNames(), platform::RuntimeError);
    // What was written before the failure stays, and the report goes straight on with the error
    // information.
    EXPECT_TRUE(readLog().contains(crlf("Command Line:       '-c'\n"
                                        "Register Number:    '000012'\n"
                                        "Register Name:      'Front Bar'\n"
                                        "Error Information\n")));
    // The writer's error 91 neither ends the program a second time nor takes the place of the 11
    // in the record.
    EXPECT_EQ(endCodes.size(), 1u);
    EXPECT_EQ(FaultRecord.number, 11);
}

// The error starts in a component, passes through a procedure that is only traced and is trapped
// one level higher, so the record has to name two procedures.
TEST_F(KitTest, CallerTrapsAnErrorThatLeftItsCallee)
{
    writeIni("[log file]\nWrite To Disk=1\n");
    answerFatalMessage();
    EXPECT_THROW(trapsCallee(), platform::RuntimeError);
    // The trapping procedure stands first and the last one on the stack follows after "<<".
    EXPECT_EQ(FaultRecord.module, QStringLiteral("Main << Helpers"));
    EXPECT_EQ(FaultRecord.procedure, QStringLiteral("Sub trapsCallee << Sub passesOn"));
    EXPECT_EQ(FaultRecord.source, QStringLiteral("DAO.Recordset (remote)"));
    EXPECT_EQ(FaultRecord.category, QStringLiteral("Data Access error"));
    // The place is the component's raise, not the trapping procedure's.
    EXPECT_EQ(FaultRecord.line, int(componentAt.line()));
    EXPECT_EQ(FaultRecord.file, QStringLiteral("tests/faults/handler_test.cpp"));
    // The trap line follows the trapping procedure's own entry.
    EXPECT_EQ(pfCallTreeLines(),
              (QStringList{
                  QStringLiteral(" 1 : Call\tMain : Sub trapsCallee : ()"),
                  QStringLiteral(" 2 : Trap\t\tRuntime error 3021, No current record. on line ") +
                      QString::number(componentAt.line()),
                  QStringLiteral(" 3 : Call\t\t\tHelpers : Sub passesOn : ()"),
                  QStringLiteral(" 4 : Error\t\t\tRuntime error 3021, No current record."),
              }));
}

// Sets the error by hand and calls the handler directly, with no procedure on the stack. Here
// nothing is thrown.
TEST_F(KitTest, FaultWithAnEmptyStack)
{
    writeIni("[log file]\nWrite To Disk=1\n[preferences]\nDisplay Mode=0\n");
    platform::Err.Number = 5;
    platform::Err.Description = QStringLiteral("Invalid procedure call or argument");
    platform::Err.Source = QStringLiteral("VeltraLink");
    fsERROR("Config", "Function getConfig");
    // There is no stack entry to name after the "<<", so that side stays empty, and the tree in
    // the report is only a blank line.
    EXPECT_EQ(FaultRecord.module, QStringLiteral("Config << "));
    EXPECT_EQ(FaultRecord.procedure, QStringLiteral("Function getConfig << "));
    EXPECT_TRUE(FaultRecord.callTree.isEmpty());
    EXPECT_TRUE(readLog().contains(crlf("Call Tree & Arguments\n\n              \n")));
}

// The handler is given other capitals and surrounding blanks. It must still find the entry on the
// stack, and the record takes the stack's spelling. Had the two been seen as different procedures,
// the record would show both, joined by "<<".
TEST_F(KitTest, TraceTextWinsOverCaseAndBlanks)
{
    writeIni("");
    fsPUSH("Config", "Function getConfig", QStringLiteral("()"));
    platform::Err.Number = 13;
    fsERROR(" config ", "FUNCTION GETCONFIG");
    EXPECT_EQ(FaultRecord.module, QStringLiteral("Config"));
    EXPECT_EQ(FaultRecord.procedure, QStringLiteral("Function getConfig"));
}

// Fills the record by hand and checks only how the stack is turned into tree lines. A stack entry
// matches when its module and procedure are those of the trapping procedure.
TEST_F(KitTest, CallTreeShapes)
{
    struct Case {
        QStringList stack;
        const char* module;
        int line;
        QStringList tree;
    };
    // With entries 1 and 2 both matching, a Trap follows each, so two stack entries become four
    // lines and the second Call moves from two tabs to three.
    const Case cases[] = {
        // One entry that is not the trapping procedure: no Error line.
        {{QStringLiteral(" 1 : A : Sub a : ()")}, "B", 0, {QStringLiteral(" 1 : Call\tA : Sub a : ()")}},
        // Two entries, neither matching: an Error line at the last Call's level.
        {{QStringLiteral(" 1 : A : Sub a : ()"), QStringLiteral(" 2 : \tA : Sub b : ()")},
         "B",
         0,
         {QStringLiteral(" 1 : Call\tA : Sub a : ()"), QStringLiteral(" 2 : Call\t\tA : Sub b : ()"),
          QStringLiteral(" 3 : Error\t\tRuntime error 9, Subscript out of range")}},
        // A procedure twice in the stack gets a Trap after each.
        {{QStringLiteral(" 1 : B : Sub p : (n=1)"), QStringLiteral(" 2 : \tB : Sub p : (n=2)")},
         "B",
         110,
         {QStringLiteral(" 1 : Call\tB : Sub p : (n=1)"),
          QStringLiteral(" 2 : Trap\t\tRuntime error 9, Subscript out of range on line 110"),
          QStringLiteral(" 3 : Call\t\t\tB : Sub p : (n=2)"),
          QStringLiteral(" 4 : Trap\t\t\t\tRuntime error 9, Subscript out of range on line 110")}},
        {{}, "B", 0, {}},
    };
    for (const Case& c : cases) {
        // Starts every case from an empty record, so nothing of the previous case gets into its
        // tree.
        FaultRecord = FaultRecordType();
        FaultRecord.number = 9;
        FaultRecord.description = QStringLiteral("Subscript out of range");
        // Gives the module the joined form the handler produces, such as "B << x", so that only
        // the part before the "<<" may decide a match.
        FaultRecord.module = QString::fromLatin1(c.module) + QStringLiteral(" << x");
        FaultRecord.procedure = QStringLiteral("Sub p");
        FaultRecord.line = c.line;
        FaultRecord.callTree = c.stack;
        EXPECT_EQ(pfCallTreeLines(), c.tree) << c.stack.join(QLatin1Char('|')).toStdString();
    }
}

// Switching off the log stops the files, not the fault handling: the record is filled and the
// program still ends once.
TEST_F(KitTest, WithEverythingOffOnlyTheFaultLineRemains)
{
    writeIni("[preferences]\nDisplay Mode=0\n");
    answerFatalMessage();
    EXPECT_THROW(GetLocalNames(), platform::RuntimeError);
    EXPECT_EQ(FaultRecord.number, 11);
    // Both names are checked, as the report goes to one or the other depending on the settings.
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("error.log"))));
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("VeltraLinkError.log"))));
    EXPECT_EQ(endCodes.size(), 1u);
}

// The fatal message comes with every fault that ends the program, while it
// starts and after; it points at the error log only when the report is there.
TEST_F(KitTest, FatalMessageWheneverAFaultEndsTheProgram)
{
    // A small disk of its own, 65536 bytes, lets the log run out of room without touching the real
    // one.
    const QString disk = dataFile(QStringLiteral("disk"));
    testsupport::SmallDisk small(disk, 64 * 1024);
    const QString inLog = QStringLiteral("VeltraLink encountered a fatal error and has terminated!  Information "
                                         "regarding this fault is in the file VeltraLinkError.log.");
    const QString notWritten =
        QStringLiteral("VeltraLink encountered a fatal error and has terminated!  Information regarding this fault "
                       "could not be written to the file VeltraLinkError.log: No space left on device.");
    // mainLoaded and fullDisk set the scene, and mail is the support address. The address appears
    // in the message only when the report was written; on the full disk it is left out even though
    // it is set.
    struct Case {
        const char* name;
        bool mainLoaded;
        bool fullDisk;
        const char* mail;
        QString text;
    };
    const Case cases[] = {
        {"starting", false, false, "", inLog},
        {"after start-up", true, false, "", inLog},
        {"after start-up, mailed", true, false, "support@example.com",
         inLog + QStringLiteral("  If this computer is configured for email, the file has been forwarded to "
                                "support@example.com.")},
        {"starting, full disk", false, true, "", notWritten},
        {"after start-up, full disk", true, true, "support@example.com", notWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullDisk && !small.mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";  // the full-disk cases come last
        // Clears what the previous case left in the kit and in endCodes, so each case meets its
        // fault as the first one.
        fsResetForTest();
        endCodes.clear();
        // The full-disk cases name a log on the small disk, the others one in the program folder.
        // The message says VeltraLinkError.log for both.
        const QString log = c.fullDisk ? QDir(disk).filePath(QStringLiteral("error.log"))
                                       : programFile(QStringLiteral("error.log"));
        writeIni("[log file]\nWrite To Disk=1\nLog File=" + log.toUtf8() + "\n");
        if (c.fullDisk)
            small.fillLeaving(4096);
        setSupportMailAddress(QString::fromLatin1(c.mail));
        mainFormLoaded = c.mainLoaded;
        // The prompts of all cases gather in one list, so the new one is found by comparing with
        // the number before the fault. In the third case, for example, it must grow from 2 to 3.
        const size_t before = dialogs->prompts().size();
        // The answer has to be waiting before the fault, because the message is shown while
        // GetLocalNames is still running.
        dialogs->answer(platform::forms::vbOK);
        EXPECT_THROW(GetLocalNames(), platform::RuntimeError);
        ASSERT_EQ(dialogs->prompts().size(), before + 1);
        const auto& p = dialogs->prompts().back();
        EXPECT_EQ(p.title, QStringLiteral("VeltraLink stopped"));
        EXPECT_EQ(p.icon(), platform::forms::vbCritical);
        EXPECT_EQ(p.buttonSet(), platform::forms::vbOKOnly);
        EXPECT_EQ(p.text, c.text);
        // Compares the whole list, so it checks the exit code 1 and that the program ended just
        // once.
        EXPECT_EQ(endCodes, std::vector<int>{1});
    }
}

// Covers a fault so early in start-up that the name normally used in the message is still empty.
TEST_F(KitTest, FatalMessageNamesTheExecutableBeforeTheEditionIsKnown)
{
    // The short name stays empty until start-up has read the edition.
    writeIni("");
    mainFormLoaded = false;
    // With the short name gone, the "VeltraLink" that opens the expected text has to come from
    // somewhere else. Otherwise the message would begin with a blank.
    platform::os::appShortName.clear();
    dialogs->answer(platform::forms::vbOK);
    EXPECT_THROW(GetLocalNames(), platform::RuntimeError);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].text,
              QStringLiteral("VeltraLink encountered a fatal error and has terminated!  Information regarding "
                             "this fault is in the file VeltraLinkError.log."));
    EXPECT_EQ(endCodes.size(), 1u);
}
