// The kit's initialisation file and what each form of reading makes of it.

#include "kit_fixture.h"

#include "faults/mod_fail_safe.h"
#include "platform/os.h"

using namespace faults;

TEST_F(KitTest, NoIniFileGivesTheDefaultsAndMailsNobody)
{
    fsSTART();
    EXPECT_TRUE(kitStarted);
    EXPECT_TRUE(writeToDisk);
    EXPECT_EQ(errorLogPath, programFile(QStringLiteral("VeltraLinkError.log")));
    // No support address is configured, so nothing is mailed.
    EXPECT_TRUE(mailAddress.isEmpty());
    EXPECT_TRUE(forceSystemInfo);
    // The flags are stored as negative numbers: -1 stands for the digit 1, as the table in
    // EveryFormOfReading shows.
    EXPECT_EQ(displayMode, -1);
    EXPECT_EQ(includeArguments, -1);
    EXPECT_EQ(includeResources, 0);
    EXPECT_EQ(includeMemory, 0);
    EXPECT_EQ(includeUser, 0);
    EXPECT_FALSE(captureToDisk);
    EXPECT_FALSE(circularLogOn);
    EXPECT_EQ(circularLogPath, programFile(QStringLiteral("circ0001.log")));
    EXPECT_EQ(tracePrefix, QStringLiteral("[VeltraLink] "));
    EXPECT_EQ(localErrorSource, QStringLiteral("VeltraLink"));
    EXPECT_EQ(callStackEntry(0), QStringLiteral("FailSafe(tm) : Program START <12-31-2004, 13:45:01>"));
}

TEST_F(KitTest, NoIniFileMailsTheSupportAddressWhenOneIsSet)
{
    // Set before fsSTART, because the start is what carries the support address over into
    // mailAddress.
    setSupportMailAddress(QStringLiteral("support@example.com"));
    fsSTART();
    EXPECT_EQ(mailAddress, QStringLiteral("support@example.com"));
}

// A file that exists but holds no keys is not the same as no file. Disk writing and display mode,
// on without a file, are off here, while the resources, memory and user entries go from 0 to -1.
TEST_F(KitTest, EmptyIniFileTurnsEverythingOff)
{
    writeIni("");
    fsSTART();
    EXPECT_FALSE(writeToDisk);
    EXPECT_TRUE(errorLogPath.isEmpty());
    EXPECT_TRUE(mailAddress.isEmpty());
    EXPECT_FALSE(forceSystemInfo);
    EXPECT_EQ(displayMode, 0);
    EXPECT_EQ(includeArguments, -1);
    EXPECT_EQ(includeResources, -1);
    EXPECT_EQ(includeMemory, -1);
    EXPECT_EQ(includeUser, -1);
}

TEST_F(KitTest, StartUpRunsOnce)
{
    writeIni("[log file]\nWrite To Disk=1\nCapture To Disk=1\n");
    fsSTART();
    const QByteArray first = readLog();
    // Emptying the file would turn disk writing off if it were read again. The flag staying on and
    // the unchanged log show that the second start did nothing.
    writeIni("");
    fsSTART();
    EXPECT_TRUE(writeToDisk);
    EXPECT_EQ(readLog(), first);
}

TEST_F(KitTest, EveryFormOfReading)
{
    // The condition is a function because it must look at the kit's globals after fsSTART has read
    // the text, not when the table is built.
    struct Case {
        const char* ini;
        std::function<bool()> holds;
        const char* what;
    };
    const QString prog = programDir();
    // The keys are not all read alike. Write To Disk takes a leading number, so " 2x" is on and
    // "yes" is off. Silent Run takes one character, so "10" gives -1, and Display Mode=2 gives -2.
    // The circular log sizes must fit 16 bits: 40000 is above 32767 and becomes 0, as "abc" does,
    // while missing sizes give 1024 and 10. A circular log name has its backslashes turned round
    // and is placed under the program folder, even when it starts with a drive.
    const Case cases[] = {
        {"[log file]\nWrite To Disk=1\n", [&] { return errorLogPath == prog + "/error.log"; }, "no Log File key"},
        {"[log file]\nWrite To Disk=1\nLog File=\n", [&] { return errorLogPath == prog + "/error.log"; },
         "empty Log File"},
        {"[log file]\nWrite To Disk=1\nLog File=app.log\n", [&] { return errorLogPath == prog + "/app.log"; },
         "bare name"},
        {"[log file]\nWrite To Disk=1\nLog File=/var/tmp/x/app.log\n",
         [&] { return errorLogPath == "/var/tmp/x/app.log"; }, "full path"},
        {"[log file]\nWrite To Disk=1\nLog File=C:\\logs\\app.log\n",
         [&] { return errorLogPath == platform::os::localPath("C:\\logs\\app.log"); }, "windows path"},
        {"[log file]\nLog File=app.log\n", [&] { return !writeToDisk && errorLogPath.isEmpty(); },
         "log file without write"},
        {"[LOG FILE]\nwrite to disk=5\n", [&] { return writeToDisk; }, "names without case, 5 is on"},
        {"[log file]\nWrite To Disk= 2x\n", [&] { return writeToDisk; }, "leading number"},
        {"[log file]\nWrite To Disk=yes\n", [&] { return !writeToDisk; }, "a word is off"},
        {"[log file]\nWrite To Disk=0\n", [&] { return !writeToDisk; }, "0 is off"},
        {"[preferences]\nSilent Run=10\n", [&] { return silentRun == -1; }, "one character taken"},
        {"[preferences]\nDisplay Mode=2\n", [&] { return displayMode == -2; }, "minus its digit"},
        {"[preferences]\nDisplay Mode=x\n", [&] { return displayMode == 0; }, "not a digit"},
        {"[include]\nArguments=2\nMemory=2\nResources=7\nUser=0\n",
         [&] { return includeArguments == -2 && includeMemory == -2 && includeResources == -7 && includeUser == 0; },
         "include values"},
        {"[Log File]\nCircularLog=10\n",
         [&] { return circularLogOn && circularRecordSize == 1024 && circularMaxRecords == 10; }, "first character 1"},
        {"[Log File]\nCircularLog=yes\n", [&] { return !circularLogOn && circularRecordSize == 0; }, "yes is off"},
        {"[Log File]\nCircularLog=1\n[CircularLog]\nRecordSize=abc\nMaxRecords=40000\n",
         [&] { return circularRecordSize == 0 && circularMaxRecords == 0; }, "not 16-bit whole numbers"},
        {"[CircularLog]\nFileName=C:\\logs\\c.log\n", [&] { return circularLogPath == prog + "/C:/logs/c.log"; },
         "name kept in the program folder"},
        {"[email]\nAddress=help@example.com\n", [&] { return mailAddress == "help@example.com"; }, "mail address"},
        {"[preferences]\nForce System Info=1\n", [&] { return forceSystemInfo; }, "force system info"},
    };
    for (const Case& c : cases) {
        // fsSTART works only once per reset, so without this each case would be checked against
        // the settings of the first.
        fsResetForTest();
        writeIni(c.ini);
        fsSTART();
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

TEST_F(KitTest, HiddenOrMissingIniFileCountsAsMissing)
{
    // A file under another name is not picked up, so the values for a missing file apply: writing
    // on and display mode -1.
    writeFile(programFile(QStringLiteral("other.INI")), "");
    fsSTART();
    EXPECT_TRUE(writeToDisk);
    EXPECT_EQ(displayMode, -1);
}

TEST_F(KitTest, IniFileNameIgnoresCase)
{
    writeFile(programFile(QStringLiteral("veltralink.ini")), "");
    fsSTART();
    // Writing is off only if the empty lower-case file was found; a missing file would have left
    // it on. The kit still reports the name in its own spelling.
    EXPECT_FALSE(writeToDisk);
    EXPECT_EQ(pfIniFileName(), QStringLiteral("VeltraLink.INI"));
}
