// The trace call stack, the trace lines and the three outputs.

#include "kit_fixture.h"

#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"

using namespace faults;

namespace {

// The guard writes its entry line at FS_PROC and its exit line when the scope ends. Moving the
// timer on by 1000 ms in between makes the exit lines, here and in the callers, read one second
// later than the entries.
void level3(int conf)
{
    FS_PROC("Config", "Function getConfig", fsArgs("conf", conf));
    KitTest::timerMs += 1000;
}
void level2()
{
    FS_PROC("CommonCode", "Sub GetLocalNames");
    level3(35);
}
void level1(const QString& who)
{
    FS_PROC("frmSplash", "Sub Form_Load", fsArgs("who", who, "flag", true));
    level2();
}

// Resources, memory and user are switched off so that the expected lines hold no readings.
// Arguments is left unset, and the lines still show the arguments.
constexpr const char* kCaptureOnly =
    "[log file]\nWrite To Disk=1\nCapture To Disk=1\n[include]\nResources=0\nMemory=0\nUser=0\n";

}  // namespace

TEST_F(KitTest, CapturedTraceLinesAreExact)
{
    writeIni(kCaptureOnly);
    // Trace times count from fsSTART, not from timer zero. Starting at 5000 proves it: the first
    // entry at 17345 ms reads 00012.345, and the exits after level3's extra second read 00013.345.
    timerMs = 5000;
    fsSTART();
    timerMs = 5000 + 12345;
    level1(QStringLiteral("me"));
    // One tab stands for each level below the first, and a blank line follows each entry. The
    // start line has no sequence number, which is why traceLineCount ends at 6 with seven lines in
    // the log.
    const QByteArray expected =
        crlf("[VeltraLink] 12-31-2004 13:45:01 - start data capture\n\n"
             "[VeltraLink] [00001] [00012.345] ->frmSplash : Sub Form_Load : (who=me, flag=True)\n\n"
             "[VeltraLink] [00002] [00012.345] ->\tCommonCode : Sub GetLocalNames : ()\n\n"
             "[VeltraLink] [00003] [00012.345] ->\t\tConfig : Function getConfig : (conf=35)\n\n"
             "[VeltraLink] [00004] [00013.345] <-\t\tConfig : Function getConfig : (conf=35)\n\n"
             "[VeltraLink] [00005] [00013.345] <-\tCommonCode : Sub GetLocalNames : ()\n\n"
             "[VeltraLink] [00006] [00013.345] <-frmSplash : Sub Form_Load : (who=me, flag=True)\n\n");
    EXPECT_EQ(readLog(), expected);
    EXPECT_EQ(traceLineCount, 6);
    EXPECT_EQ(callDepth, 0);
}

TEST_F(KitTest, IncludeSettingsShapeTheLine)
{
    struct Case {
        const char* include;
        const char* line;
    };
    // Of the values tried, only Arguments=1 prints the arguments; 0 and 2 both leave them out. The
    // bracket holds just the readings switched on, and User=1 adds a further " : " after it, with
    // nothing behind it here.
    const Case cases[] = {
        {"Resources=1\nMemory=1\nArguments=1\nUser=1\n",
         "[VeltraLink] [00001] [00000.000] ->Config : Function getConfig : (conf=35) : [res = 37%, mem = 123456789] : "
         "\n"},
        {"Resources=0\nMemory=1\nArguments=1\nUser=0\n",
         "[VeltraLink] [00001] [00000.000] ->Config : Function getConfig : (conf=35) : [mem = 123456789]\n"},
        {"Resources=1\nMemory=0\nArguments=1\nUser=0\n",
         "[VeltraLink] [00001] [00000.000] ->Config : Function getConfig : (conf=35) : [res = 37%]\n"},
        {"Resources=0\nMemory=0\nArguments=2\nUser=0\n",
         "[VeltraLink] [00001] [00000.000] ->Config : Function getConfig\n"},
        {"Resources=1\nMemory=1\nArguments=0\nUser=0\n",
         "[VeltraLink] [00001] [00000.000] ->Config : Function getConfig : [res = 37%, mem = 123456789]\n"},
    };
    for (const Case& c : cases) {
        // Settings, counters and the log have to go before the next case, or its line would not be
        // number 00001 at the third place of the file.
        fsResetForTest();
        QFile::remove(programFile(QStringLiteral("error.log")));
        writeIni(QByteArray("[log file]\nWrite To Disk=1\nCapture To Disk=1\n[include]\n") + c.include);
        fsSTART();
        fsPUSH("Config", "Function getConfig", QStringLiteral("(conf=35)"));
        // Splitting at the line feed leaves the carriage return on each piece. Piece 0 is the
        // start line, piece 1 the blank line after it and piece 2 the pushed line, to which the
        // comparison adds the line feed again.
        const QList<QByteArray> lines = readLog().split('\n');
        ASSERT_GE(lines.size(), 3) << c.include;
        EXPECT_EQ(lines[2] + "\n", crlf(c.line)) << c.include;
    }
}

// The stack is kept even when no output is on, but lines are not counted then. Entries are
// numbered from 1, and a matching exit clears the entry it leaves.
TEST_F(KitTest, StackWithoutOutputs)
{
    writeIni("");
    fsSTART();
    fsPUSH("CommonCode", "Sub GetLocalNames", QStringLiteral("()"));
    fsPUSH("Config", "Function getConfig", QStringLiteral("(conf=35)"));
    fsPUSH("Config", "Function getConfigValue", QStringLiteral("()"));
    fsPUSH("Config", "Sub deep", QStringLiteral("(a=1)"));
    EXPECT_EQ(callDepth, 4);
    EXPECT_EQ(traceLineCount, 0);
    EXPECT_EQ(callStackEntry(1), QStringLiteral(" 1 : CommonCode : Sub GetLocalNames : ()"));
    EXPECT_EQ(callStackEntry(3), QStringLiteral(" 3 : \t\tConfig : Function getConfigValue : ()"));
    EXPECT_EQ(callStackEntry(4), QStringLiteral(" 4 : \t\t\tConfig : Sub deep : (a=1)"));
    fsPOP("Config", "Sub deep");
    EXPECT_EQ(callDepth, 3);
    EXPECT_TRUE(callStackEntry(4).isEmpty());
    // The beginning of the innermost procedure's name balances too.
    fsPOP("Config", "Function getConfig");
    EXPECT_EQ(callDepth, 2);
    // An exit that does not match drops the whole stack, and clears nothing.
    fsPOP("Other", "Sub x");
    EXPECT_EQ(callDepth, 0);
    EXPECT_FALSE(callStackEntry(2).isEmpty());
    // An exit on an empty stack leaves the depth at 0 instead of taking it below.
    fsPOP("Config", "Function getConfig");
    EXPECT_EQ(callDepth, 0);
    // The next push reuses slot 1 and overwrites the entry left behind by the mismatch.
    fsPUSH("A", "Sub a", QStringLiteral("()"));
    EXPECT_EQ(callStackEntry(1), QStringLiteral(" 1 : A : Sub a : ()"));
}

TEST_F(KitTest, GuardsKeepTheStackBalanced)
{
    writeIni("");
    // There is no fsSTART call here; guards alone fill and empty the stack. The inner braces below
    // matter, since a guard pops only when its scope closes.
    level1(QStringLiteral("x"));
    EXPECT_EQ(callDepth, 0);
    {
        FS_PROC("M", "Sub outer", fsArgs("n", 7, "s", "text"));
        EXPECT_EQ(callStackEntry(1), QStringLiteral(" 1 : M : Sub outer : (n=7, s=text)"));
        {
            FS_PROC("M", "Sub inner");
            EXPECT_EQ(callDepth, 2);
        }
        EXPECT_EQ(callDepth, 1);
    }
    EXPECT_EQ(callDepth, 0);
}

TEST_F(KitTest, ArgumentsAreTheValuesAtEntry)
{
    writeIni("[log file]\nWrite To Disk=1\n[preferences]\nDisplay Mode=0\n");
    int n = 7;
    QString s = QStringLiteral("before");
    {
        FS_PROC("M", "Sub changes", fsArgs("n", n, "s", s, "c", "chars"));
        n = 9;
        s = QStringLiteral("after");
        // The variables have already changed, so this holds only if fsArgs turned them into text
        // on entry.
        EXPECT_EQ(callStackEntry(1), QStringLiteral(" 1 : M : Sub changes : (n=7, s=before, c=chars)"));
        {
            FS_PROC("M", "Sub inner");
            // The mismatch sets the depth to 0 while two guards are still alive. Their own exits
            // then meet an empty stack and must neither take the depth below 0 nor clear the
            // entries.
            fsPOP("Other", "Sub unbalanced");  // drops the stack; the entries stay behind
        }
    }
    // The guards are gone; what their entries held is still readable.
    EXPECT_EQ(callDepth, 0);
    EXPECT_EQ(callStackEntry(1), QStringLiteral(" 1 : M : Sub changes : (n=7, s=before, c=chars)"));
    EXPECT_EQ(callStackEntry(2), QStringLiteral(" 2 : \tM : Sub inner : ()"));
}

TEST_F(KitTest, BeyondAThousandLevels)
{
    writeIni(kCaptureOnly);
    fsSTART();
    // Depth and line count go on past 1000, but the text of level 1001 is not kept.
    for (int i = 0; i < 1002; ++i)
        fsPUSH("M", "Sub p", QStringLiteral("()"));
    EXPECT_EQ(callDepth, 1002);
    EXPECT_EQ(traceLineCount, 1002);
    EXPECT_TRUE(callStackEntry(1001).isEmpty());
    fsPOP("Nothing", "Sub matches");
    fsPOP("Nothing", "Sub matches");
    EXPECT_EQ(callDepth, 1000);
    EXPECT_EQ(traceLineCount, 1002);
    fsPOP("M", "Sub p");
    EXPECT_EQ(callDepth, 999);
    EXPECT_EQ(traceLineCount, 1003);
}

TEST_F(KitTest, PopBeforeStartChangesNothing)
{
    // An exit alone does not start the kit.
    fsPOP("M", "Sub p");
    EXPECT_FALSE(kitStarted);
    EXPECT_EQ(callDepth, 0);
}

TEST_F(KitTest, SecondsFormat)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Whole seconds are padded to five digits but not cut, so 123456.5 keeps six. The thousandths
    // are rounded (12.3456 gives .346), and a minus sign stands in front of the five digits.
    const Case cases[] = {
        {12.3456, "00012.346"}, {123456.5, "123456.500"}, {-1.5, "-00001.500"}, {0, "00000.000"}, {0.001, "00000.001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pfFormatSeconds(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST_F(KitTest, SequenceNumbersAboveFiveDigits)
{
    writeIni(kCaptureOnly);
    fsSTART();
    // Set one below the wanted number, because the push counts up before its line is written.
    traceLineCount = 123455;
    fsPUSH("M", "Sub p", QStringLiteral("()"));
    EXPECT_TRUE(readLog().contains("[VeltraLink] [123456] [00000.000] ->M : Sub p : ()\r\n\r\n"));
}

TEST_F(KitTest, CaptureNeedsWriteToDisk)
{
    writeIni("[log file]\nCapture To Disk=1\nLog File=x.log\n");
    fsSTART();
    fsPUSH("M", "Sub p", QStringLiteral("()"));
    // The line is still counted although neither the named file nor the default one is created.
    EXPECT_EQ(traceLineCount, 1);
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("x.log"))));
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("error.log"))));
}

TEST_F(KitTest, CircularLogHeaderRecordsAndWrap)
{
    writeIni("[Log File]\nCircularLog=1\n[CircularLog]\nFileName=ring.log\nRecordSize=64\nMaxRecords=3\n"
             "[include]\nResources=0\nMemory=0\nUser=0\n");
    fsSTART();
    fsPUSH("M", "Sub a", QStringLiteral("()"));
    fsPUSH("M", "Sub b", QStringLiteral("(x=1)"));
    fsPOP("M", "Sub b");  // the fourth line wraps to record 1
    const QByteArray file = readFile(programFile(QStringLiteral("ring.log")));
    // The size is the 512-byte header plus three records of 64 bytes, 704 in all. It does not grow
    // when the fourth line wraps.
    ASSERT_EQ(file.size(), 512 + 3 * 64);
    QByteArray header(512, '\0');
    header.replace(4, 7, "64HM100");
    EXPECT_EQ(file.left(512), header);
    // A record is the line with a single line end, filled up with zero bytes to the record size.
    // Record n starts at 512 + (n - 1) * 64, so the wrapped line is at 512.
    auto record = [](const QByteArray& line) {
        QByteArray r = line + QByteArray(64, '\0');
        return r.left(64);
    };
    EXPECT_EQ(file.mid(512, 64), record("[VeltraLink] [00003] [00000.000] <-\tM : Sub b : (x=1)\r\n"));
    EXPECT_EQ(file.mid(576, 64), record("[VeltraLink] [00001] [00000.000] ->M : Sub a : ()\r\n"));
    EXPECT_EQ(file.mid(640, 64), record("[VeltraLink] [00002] [00000.000] ->\tM : Sub b : (x=1)\r\n"));
    // The start line took record 1 first; a later run begins at record 1 again.
}

TEST_F(KitTest, CircularLogCutsLongLinesAndSkipsUnopenable)
{
    writeIni("[Log File]\nCircularLog=1\n[CircularLog]\nFileName=ring.log\nRecordSize=20\nMaxRecords=0\n");
    fsSTART();
    fsPUSH("M", "Sub a", QStringLiteral("()"));
    const QByteArray file = readFile(programFile(QStringLiteral("ring.log")));
    // MaxRecords=0 still leaves room for one record, so the pushed line replaces the start line.
    // The cut at 20 bytes falls right after the sequence number and leaves no room for a line end.
    ASSERT_EQ(file.size(), 512 + 20);
    EXPECT_EQ(file.mid(512), QByteArray("[VeltraLink] [00001]"));

    fsResetForTest();
    writeIni("[Log File]\nCircularLog=1\n[CircularLog]\nFileName=C:\\nowhere\\ring.log\n");
    fsSTART();
    EXPECT_FALSE(circularLogOn);  // switched off at its first write, silently
    fsPUSH("M", "Sub a", QStringLiteral("()"));
    // Losing the circular log does not stop the call stack.
    EXPECT_EQ(callDepth, 1);
}
