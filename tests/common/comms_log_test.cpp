/*
 * Checks the text log of a communication run and the writer of exported files by reading back the
 * exact bytes on disk. Both are driven through program-wide variables: a test sets the file name
 * and switches, calls the open, write and close functions, then compares the file, the flags and
 * commsErrorCode. A file is closed before it is read, since written lines may still sit in a
 * buffer. Where a failure shows a message, its answer is queued before the call that raises it.
 * Full disks are played by /dev/full and by a small mounted one.
 */
#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/output_files.h"
#include "fixtures.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "platform/os.h"

#include <QDir>
#include <QRegularExpression>

namespace {

class CommsLog : public testsupport::TempFolders {
protected:
    // These globals outlive a test, so they are set anew here: a fixed version text, which the
    // header test compares exactly, and both switches off, so a test that wants the register log
    // or trace lines turns them on itself.
    void SetUp() override
    {
        TempFolders::SetUp();
        logFileName = QStringLiteral("VeltraLinkLog.Txt");
        versionText = QStringLiteral("5.07.WD [build 0012]");
        registerLogEnabled = false;
        ConfigValues[2] = false;
    }
    // The log is closed before the base class's TearDown, so that a test stopped by a failed
    // ASSERT does not leave its handle open for the next one.
    void TearDown() override
    {
        CloseTheLogFile();
        registerLogEnabled = false;
        TempFolders::TearDown();
    }
    // Splitting at \n leaves the \r on each full line, which is why the expected lines end in
    // "\r"; a log ending in a line break gives one empty last entry.
    QList<QByteArray> lines() { return readFile(dataFile(logFileName)).split('\n'); }
};

TEST_F(CommsLog, VersionLineIsAlways55Characters)
{
    // "Ver:5.07.WD [build 0012]" has 24 characters, so 31 dashes before it make 55.
    const QString line = logVersionLine();
    EXPECT_EQ(line.size(), 55);
    EXPECT_EQ(line, QString(31, QLatin1Char('-')) + QStringLiteral("Ver:5.07.WD [build 0012]"));
    EXPECT_TRUE(logDateTimeLine().contains(
        QRegularExpression(QStringLiteral("^Date/Time: \\d\\d/\\d\\d/\\d{4} at \\d\\d:\\d\\d:\\d\\d$"))));
}

TEST_F(CommsLog, HeaderWithTheRegisterLineOfASerialRegister)
{
    AppendHeaderToLogFile(true, false);  // the register's log is off: nothing
    EXPECT_FALSE(QFile::exists(dataFile(logFileName)));
    registerLogEnabled = true;
    // The register line is put together from these globals: type 1020 gives "RZ-1020", port 1
    // gives "COM1", and the four line settings give "9600,N,8,1".
    currentComms.link.commsType = commsSerial;
    currentComms.layout.setRegisterNumber(QStringLiteral("000012"));
    currentComms.layout.regtype = 1020;
    CommsParams.comPort = 1;
    CommsParams.baudRate = 9600;
    CommsParams.parity = QStringLiteral("N");
    CommsParams.dataBits = 8;
    CommsParams.stopBits = 1;
    AppendHeaderToLogFile(true, false);
    EXPECT_TRUE(logFileOpen);
    EXPECT_TRUE(commsLogActive);
    CloseTheLogFile();
    const auto l = lines();
    // An ASSERT, because entries up to l[4] are read below. The header opens with an empty line
    // and has another after the register line.
    ASSERT_GE(l.size(), 5);
    EXPECT_EQ(l[0], "\r");
    EXPECT_EQ(l[1], logVersionLine().toLatin1() + "\r");
    EXPECT_EQ(l[3], "ECR 000012, an RZ-1020 on COM1 at 9600,N,8,1\r");
    EXPECT_EQ(l[4], "\r");
}

TEST_F(CommsLog, AMessageDuringARunKeepsTheRunsLogOpen)
{
    registerLogEnabled = true;
    AppendHeaderToLogFile(false, false);
    WriteToVeltraLinkCommsLog(QStringLiteral("Rslt: first"));
    // The message must go through the handle the run already holds. If it closed the log
    // afterwards, as it does outside a run, "Rslt: second" would be dropped like a write to a
    // closed log.
    LogNonCommsMessage(QStringLiteral("Info: a message"));
    EXPECT_TRUE(logFileOpen);
    EXPECT_TRUE(commsLogActive);
    WriteToVeltraLinkCommsLog(QStringLiteral("Rslt: second"));
    CloseTheLogFile();
    const QByteArray log = readFile(dataFile(logFileName));
    EXPECT_TRUE(log.contains("Rslt: first\r\n"));
    EXPECT_TRUE(log.contains("\r\nInfo: a message\r\n"));
    EXPECT_TRUE(log.endsWith("Rslt: second\r\n"));
    // Outside a run the message opens and closes the log.
    LogNonCommsMessage(QStringLiteral("Info: alone"));
    EXPECT_FALSE(logFileOpen);
    EXPECT_TRUE(readFile(dataFile(logFileName)).endsWith("Info: alone\r\n"));
}

TEST_F(CommsLog, ClosedLogAndTraceSwitch)
{
    // A write with no log open is dropped silently and does not create the file.
    WriteToVeltraLinkCommsLog(QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(dataFile(logFileName)));
    OpenTheLogFile();
    OpenTheLogFile();  // the first handle stays
    logTrace(QStringLiteral("Send: off"));
    ConfigValues[2] = true;
    logTrace(QStringLiteral("Send: on"));
    CloseTheLogFile();
    // Comparing the whole file also proves that "lost" and "Send: off" left no trace, and that
    // opening the log writes no header by itself.
    EXPECT_EQ(readFile(dataFile(logFileName)), QByteArray("Send: on\r\n"));
    // A read-only log is made writable again.
    platform::os::setReadOnly(dataFile(logFileName), true);
    OpenTheLogFile();
    WriteToVeltraLinkCommsLog(QStringLiteral("again"));
    CloseTheLogFile();
    EXPECT_EQ(readFile(dataFile(logFileName)), QByteArray("Send: on\r\nagain\r\n"));
}

TEST_F(CommsLog, SalesTotals)
{
    SalesTotals = {0, 5, 6, 7};
    // Logging the totals leaves them as they were; initTotalSales is what clears entries 1 to 3.
    VuskLogTotalSales(QStringLiteral("x"));
    EXPECT_EQ(SalesTotals[2], 6);
    initTotalSales();
    EXPECT_EQ(SalesTotals[1] + SalesTotals[2] + SalesTotals[3], 0);
}

class OutputFiles : public testsupport::TempFolders {};

TEST_F(OutputFiles, CreateReplacesAndReportsFailures)
{
    // The old content is longer than the new line, so any of it left behind would show after
    // "a,b".
    writeFile(dataFile(QStringLiteral("out.csv")), "old content that is long");
    OutputFileName = QStringLiteral("out.csv");
    ASSERT_TRUE(createOutputFile());
    writeOutputLine(QStringLiteral("a,b"));
    closeOutputFile();
    EXPECT_EQ(readFile(dataFile(QStringLiteral("out.csv"))), QByteArray("a,b\r\n"));
    EXPECT_EQ(outputStream, nullptr);

    // Cleared first, so that the 47 below can only come from the refused create.
    commsErrorCode = 0;
    platform::os::setReadOnly(dataFile(QStringLiteral("out.csv")), true);
    dialogs->answer(platform::forms::vbOK, QStringLiteral("Permission denied opening file out.csv."));
    EXPECT_FALSE(createOutputFile());
    EXPECT_EQ(commsErrorCode, 47);

    OutputFileName = QStringLiteral("missing/out.csv");
    dialogs->answer(platform::forms::vbOK,
                    QStringLiteral("Exporting data to file missing/out.csv was not successful (Error 76).  "
                                   "The folder does not exist."));
    EXPECT_FALSE(createOutputFile());
    EXPECT_EQ(dialogs->prompts().back().icon(), 0);
}

TEST_F(OutputFiles, ALineOfBytesIsWrittenAsTheSameLineAsText)
{
    QByteArray all;
    // Codes 1 to 255 make 255 bytes, and the line end brings the file to 257: no character may
    // become two bytes or be dropped, not even the CR and LF inside the line.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    for (const char* name : {"text.csv", "bytes.csv"}) {
        OutputFileName = QString::fromLatin1(name);
        ASSERT_TRUE(createOutputFile());
        // The argument's type picks the overload: a QString here, the raw QByteArray below.
        if (QByteArray(name) == "text.csv")
            EXPECT_TRUE(writeOutputLine(QString::fromLatin1(all)));
        else
            EXPECT_TRUE(writeOutputLine(all));
        EXPECT_TRUE(closeOutputFile());
    }
    const QByteArray text = readFile(dataFile(QStringLiteral("text.csv")));
    EXPECT_EQ(text.size(), 257);
    EXPECT_EQ(readFile(dataFile(QStringLiteral("bytes.csv"))), text);

    // A code 80-9F after bytes above 9F, at the end, or alone.
    for (const QByteArray& line : {QByteArray("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"
                                              "abcdefg\x9F"
                                              "12345678"),
                                   QByteArray("abcdefgh"
                                              "abc\x85"),
                                   QByteArray("\x80"), QByteArray("\xA0\xFF")}) {
        // Creating the file replaces it, so each round compares its own line alone. In the first
        // line the 9F is byte 16 of 24, in the second the 85 is the last of 12.
        OutputFileName = QStringLiteral("text.csv");
        ASSERT_TRUE(createOutputFile());
        EXPECT_TRUE(writeOutputLine(QString::fromLatin1(line)));
        EXPECT_TRUE(closeOutputFile());
        OutputFileName = QStringLiteral("bytes.csv");
        ASSERT_TRUE(createOutputFile());
        EXPECT_TRUE(writeOutputLine(line));
        EXPECT_TRUE(closeOutputFile());
        EXPECT_EQ(readFile(dataFile(QStringLiteral("bytes.csv"))), readFile(dataFile(QStringLiteral("text.csv"))))
            << line.toHex().toStdString();
    }
}

TEST_F(OutputFiles, ReadOnlyAttribute)
{
    const QString f = writeFile(dataFile(QStringLiteral("a.txt")), "x");
    // A missing file counts as not read-only, and clearing the flag on one, as below, must not
    // create it.
    EXPECT_FALSE(isFileReadOnly(dataFile(QStringLiteral("none.txt"))));
    EXPECT_FALSE(isFileReadOnly(f));
    platform::os::setReadOnly(f, true);
    EXPECT_TRUE(isFileReadOnly(f));
    ClearReadOnlyFlag(f);
    EXPECT_FALSE(isFileReadOnly(f));
    ClearReadOnlyFlag(dataFile(QStringLiteral("none.txt")));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("none.txt"))));
}

}  // namespace

namespace {

// A full disk (/dev/full takes no byte): the first failed write says so, and
// the file, its writes and its close all report failure with code 47.
TEST_F(OutputFiles, FullDiskIsReportedAndSeenByTheCaller)
{
    const struct {
        const char* name;
        int lines;
    } cases[] = {{"one buffered line fails at the close", 1}, {"a long file fails while writing", 100000}};
    // One short line fits in the buffer, so its write succeeds and the failure appears at the
    // close. 100000 lines of 17 bytes, line end included, are 1.7 million bytes, which forces real
    // writes inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commsErrorCode = 0;
        OutputFileName = QStringLiteral("/dev/full");
        ASSERT_TRUE(createOutputFile());
        dialogs->answer(platform::forms::vbOK,
                        QStringLiteral("Exporting data to file /dev/full was not successful (Error 61).  "
                                       "The disk is full."));
        int written = 0;
        while (written < c.lines && writeOutputLine(QStringLiteral("0001,COLA,12.50")))
            ++written;
        // Checked for the long case only: with a single buffered line nothing has failed yet at
        // this point.
        if (c.lines > 1) {
            EXPECT_LT(written, c.lines);
            EXPECT_EQ(commsErrorCode, 47);
            EXPECT_FALSE(writeOutputLine(QStringLiteral("later")));
        }
        EXPECT_FALSE(closeOutputFile());
        EXPECT_EQ(commsErrorCode, 47);
        EXPECT_EQ(outputStream, nullptr);
        // The address difference is the case's index, so one message is expected after the first
        // case and two after the second: the later write and the close add none.
        EXPECT_EQ(dialogs->prompts().size(), size_t(&c - cases + 1));
    }
    // A sound file afterwards closes cleanly.
    commsErrorCode = 0;
    OutputFileName = QStringLiteral("out.csv");
    ASSERT_TRUE(createOutputFile());
    EXPECT_TRUE(writeOutputLine(QStringLiteral("a")));
    EXPECT_TRUE(closeOutputFile());
    EXPECT_EQ(commsErrorCode, 0);
    EXPECT_EQ(readFile(dataFile(QStringLiteral("out.csv"))), QByteArray("a\r\n"));
}

TEST_F(CommsLog, LogThatCannotBeWrittenSaysSoOnceARunAndTheRunGoesOn)
{
    // A disk with no room at all, and one with room for part of a line.
    const QString folder = dataFile(QStringLiteral("disk"));
    testsupport::SmallDisk disk(folder, 1024 * 1024);
    if (disk.mounted())
        disk.fillLeaving(8192);
    struct Case {
        QString log;
        bool available;
    } cases[] = {
        {QStringLiteral("/dev/full"), true},
        {QDir(folder).filePath(QStringLiteral("VeltraLinkLog.Txt")), disk.mounted()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log.toStdString());
        if (!c.available)
            continue;  // no tmpfs can be mounted here
        logFileName = c.log;
        dialogs->answer(platform::forms::vbOK);
        const size_t asked = dialogs->prompts().size();
        OpenTheLogFile();
        // A record is 14 + 3000 characters plus the line end, 3016 bytes. Two fit in the 8192
        // bytes left on the small disk and the third, reaching 9048, does not, so several writes
        // come after the disk is full.
        for (int i = 0; i < 5; ++i)
            WriteToVeltraLinkCommsLog(QStringLiteral("Sent record %1 ").arg(i) + QString(3000, QLatin1Char('x')));
        // A failed write leaves the log marked open, so the run's later writes need no special
        // handling.
        EXPECT_TRUE(logFileOpen);
        CloseTheLogFile();
        // The count was taken before the run, so exactly one message may come from five records
        // and the close together.
        ASSERT_EQ(dialogs->prompts().size(), asked + 1);
        EXPECT_EQ(dialogs->prompts().back().text.toStdString(),
                  (QStringLiteral("The comms log file ") + c.log +
                   QStringLiteral(" cannot be written: No space left on device. The run goes on without it."))
                      .toStdString());
    }
    // A second run says so again.
    dialogs->answer(platform::forms::vbOK, QStringLiteral("cannot be written: No space left on device"));
    // logFileName still names the last log tried, which has no room left; where the small disk
    // could not be mounted, that is /dev/full.
    OpenTheLogFile();
    WriteToVeltraLinkCommsLog(QStringLiteral("Sent record"));
    CloseTheLogFile();
}

}  // namespace
