// Reports > "GLU Totals Report": a GLU buffer file into the report file of the
// data directory, opened in the text editor.

#include "tools_fixture.h"

#include "common/local_names.h"
#include "link/comms_context.h"
#include "platform/forms/msgbox.h"
#include "tools/glu_totals_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform::forms;

namespace {

// Padded to the same widths as the rows below it: 8 characters for the GLU, 14 for the balance, 14
// for the date and 9 for the time.
const QByteArray kHeading = "     GLU,   New Balance,     Last Used,     Time\r\n";

class GluTotals : public ToolsFixture {
protected:
    // Chooses the buffer in the open dialog and answers the first message and
    // the one that ends the report.
    void runReport(const QString& buffer)
    {
        // Answers are queued in the order the prompts come up, and before the trigger, since the
        // command asks for them while it runs.
        dialogs->answerOpen(buffer);
        dialogs->answer(vbOK, QStringLiteral("VeltraLink is about to collect the GLU New Balance Totals from the GLU "
                                             "Buffer file [") +
                                  buffer + QStringLiteral("]."));
        // No text is given here because the closing message depends on the outcome; each test
        // reads it from lastPrompt().
        dialogs->answer(vbOK);
        trigger("mnuGluTotalsReport");
    }
    QString log() { return QString::fromLatin1(readFile(programFile(logFileName))); }
};

TEST_F(GluTotals, TheReportIsNamedAfterTheRegisterPartOfTheBufferName)
{
    // The date does not reach the name, so two days of one register share a report. Of the six
    // digits after the R the hundreds are lost: 000105 gives 005 and 000100 gives 000, while
    // 000012 gives 12. A name without that part gets a 0 in front, and only its last extension is
    // replaced.
    const std::pair<const char*, const char*> cases[] = {
        {"20240115R000012XGLU.CSV", "12XGLU.TXT"}, {"20240116R000012XGLU.CSV", "12XGLU.TXT"},
        {"20240115R000105ZGLU.CSV", "005ZGLU.TXT"}, {"20240115R000100XGLU.CSV", "000XGLU.TXT"},
        {"GLU.CSV", "0GLU.TXT"},                     {"Till.2.GLU.csv", "0Till.2.GLU.TXT"},
    };
    for (const auto& [buffer, report] : cases)
        EXPECT_EQ(GluTotalsReportName(QString::fromLatin1(buffer)), QString::fromLatin1(report)) << buffer;
}

TEST_F(GluTotals, EachPositiveBalanceIsALineWithTheDateAndTimeOfTheLastFirstRecord)
{
    // The quoted second field tells the records apart. A "0001" sets the date and time for the
    // "0005" records after it, whatever number those start with; a "0005" has its balance in the
    // fourth field. So 150324 and 0935 go with GLU 12, and 010125 and 1805 with the last two.
    const QString buffer = writeFile(dataFile(QStringLiteral("reads/20240115R000105ZGLU.CSV")),
                                     "3,\"0005\",0,75,0\r\n"               // before any "0001": no date
                                     "12,\"0001\",0,150324,0,0935\r\n"
                                     "12,\"0005\",100,250.5,0\r\n"
                                     "13,\"0005\",100,0,0\r\n"             // no balance: no line
                                     "14,\"0005\",100,-5,0\r\n"
                                     "15,\"0005\",100,,0\r\n"
                                     "16,\"0002\",1,99,2\r\n"              // other records only count
                                     "17,\"0001\",0,010125,0,1805\r\n"
                                     "1234567890,\"0005\",0,1234567.891,0\r\n"
                                     "18,\"0005\",0,123456789012,0");      // the last line without its end
    dialogs->answerOpen(buffer);
    dialogs->answer(vbOK);
    dialogs->answer(vbOK, QStringLiteral("A GLU Totals report was saved to 005ZGLU.TXT."));
    trigger("mnuGluTotalsReport");

    ASSERT_EQ(dialogs->prompts().size(), 3u);
    expectOpenDialog(dialogs->prompts()[0], "Open VeltraLink GLU Buffer Files", "CSV Files (*.csv)|*.csv", "*GLU.csv");
    EXPECT_EQ(dialogs->prompts()[1].title, QStringLiteral("GLU Totals Report"));
    EXPECT_EQ(dialogs->prompts()[1].icon(), vbInformation);
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Export Result"));
    EXPECT_EQ(lastPrompt().icon(), vbInformation);

    // Written into the data directory, not beside the buffer.
    const QString report = QDir(dataDirectory).filePath(QStringLiteral("005ZGLU.TXT"));
    // Columns keep their width by dropping characters on the left: 1234567890 becomes 34567890,
    // and $123,456,789,012.00, at 19 characters, loses its first five. Amounts are rounded to two
    // decimals, so 1234567.891 just fits the 14. GLU 3 came before any "0001" and has blanks for
    // date and time.
    EXPECT_EQ(readFile(report), kHeading + "00000003,        $75.00,              ,         \r\n"
                                           "00000012,       $250.50,    15/03/2024,    09:35\r\n"
                                           "34567890, $1,234,567.89,    01/01/2025,    18:05\r\n"
                                           "00000018,456,789,012.00,    01/01/2025,    18:05\r\n");
    // The buffer was picked in the reads folder, yet the run has to end in the data directory.
    EXPECT_EQ(QDir::currentPath(), dataDirectory);
    EXPECT_EQ(editorArguments(), QStringList{report});
    EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nInfo: GLU Totals Report saved to 005ZGLU.TXT\r\n")));
    EXPECT_TRUE(registerLogEnabled);
}

TEST_F(GluTotals, AnEmptyBufferWritesNoReport)
{
    // A file that exists but holds nothing is a normal outcome with its own message, unlike the
    // unreadable buffers of the next test.
    const QString buffer = writeFile(dataFile(QStringLiteral("GLU.CSV")), "");
    runReport(buffer);
    ASSERT_EQ(dialogs->prompts().size(), 3u);
    EXPECT_EQ(lastPrompt().text, QStringLiteral("There was no GLU Data to Export."));
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Export Result"));
    EXPECT_EQ(lastPrompt().icon(), vbExclamation);
    // 0GLU.TXT is the name GLU.CSV would have given the report.
    EXPECT_FALSE(QFile::exists(QDir(dataDirectory).filePath(QStringLiteral("0GLU.TXT"))));
    EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nInfo: No GLU Data to Export\r\n")));
    EXPECT_FALSE(editorStarted());
}

TEST_F(GluTotals, ABufferThatCannotBeReadLeavesThePreviousReportAsItWas)
{
    // Two valid records come ahead of the bad one, so the failure strikes when there is already a
    // line to write. A report written in place would have lost its old content by then.
    const QByteArray good = "12,\"0001\",0,150324,0,0935\r\n12,\"0005\",0,20,0\r\n";
    const QByteArray previous = kHeading + "00000007,        $99.00,    01/01/2024,    10:00\r\n";
    struct Case {
        const char* name;
        QByteArray content;  // empty: no file at all
        QByteArray before;   // the report before the run; empty: none
    };
    // In turn: a quote that is never closed, a balance that is no number, the same with no earlier
    // report, and a buffer that does not exist. Each has its own register number, so the third
    // does not find a report left by another case.
    const Case cases[] = {
        {"20240115R000001XGLU.CSV", good + "13,\"0005,0,20,0\r\n14,\"0005\",0,30,0\r\n", previous},
        {"20240115R000002XGLU.CSV", good + "13,\"0005\",0,lots,0\r\n", previous},
        {"20240115R000004XGLU.CSV", good + "13,\"0005\",0,lots,0\r\n", {}},
        {"20240115R000003XGLU.CSV", {}, previous},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString buffer = dataFile(QString::fromLatin1(c.name));
        if (!c.content.isEmpty())
            writeFile(buffer, c.content);
        const QString report = QDir(dataDirectory).filePath(GluTotalsReportName(QString::fromLatin1(c.name)));
        if (!c.before.isEmpty())
            writeFile(report, c.before);
        runReport(buffer);
        EXPECT_EQ(lastPrompt().text, QStringLiteral("There was a problem processing the file ") + buffer +
                                         QStringLiteral(".  It may not be a valid VeltraLink GLU Buffer file."));
        EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Exporting GLU Buffer"));
        EXPECT_EQ(lastPrompt().icon(), vbExclamation);
        // A failed run neither removes an earlier report nor creates one where there was none.
        EXPECT_EQ(QFile::exists(report), !c.before.isEmpty());
        if (!c.before.isEmpty()) {
            EXPECT_EQ(readFile(report), c.before);
        }
        // Catches a temporary file named after the report with a suffix added, which a failed run
        // must not leave behind.
        EXPECT_EQ(QDir(dataDirectory).entryList({QStringLiteral("*.TXT.*")}, QDir::Files), QStringList());
        EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nInfo: GLU Totals Export Failed\r\n")));
    }
    // Checked after the loop, so it covers all four runs.
    EXPECT_FALSE(editorStarted());
}

TEST_F(GluTotals, ALinkAtTheReportNameIsReplacedNotWrittenThrough)
{
    const QString outside = dataFile(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString target = QDir(outside).filePath(QStringLiteral("victim.txt"));
    const QString missing = QDir(outside).filePath(QStringLiteral("made.txt"));
    writeFile(target, "keep me");
    const QString buffer = writeFile(dataFile(QStringLiteral("GLU.CSV")), "12,\"0005\",0,20,0\r\n");
    const QString report = QDir(dataDirectory).filePath(QStringLiteral("0GLU.TXT"));
    // One link leads to an existing file and one to nothing. Writing through the first would
    // overwrite victim.txt; through the second it would create made.txt.
    for (const QString& to : {target, missing}) {
        SCOPED_TRACE(to.toStdString());
        // QFile::link does not overwrite, so the report left by the first round has to go before
        // the second link is made.
        QFile::remove(report);
        ASSERT_TRUE(QFile::link(to, report));
        runReport(buffer);
        EXPECT_EQ(lastPrompt().text, QStringLiteral("A GLU Totals report was saved to 0GLU.TXT."));
        // The saved report must be a plain file in the link's place.
        EXPECT_FALSE(QFileInfo(report).isSymLink());
        EXPECT_EQ(readFile(report), kHeading + "00000012,        $20.00,              ,         \r\n");
        EXPECT_EQ(readFile(target), QByteArray("keep me"));
        EXPECT_FALSE(QFile::exists(missing));
    }
}

TEST_F(GluTotals, AReportThatCannotBeWrittenIsReported)
{
    const QString site = dataFile(QStringLiteral("site"));
    // Written before the folder turns read-only, as the buffer lies in the same folder the report
    // is meant for.
    const QString buffer = writeFile(QDir(site).filePath(QStringLiteral("GLU.CSV")), "12,\"0005\",0,20,0\r\n");
    dataDirectory = site;
    testsupport::ReadOnlyFolder readOnly(site);
    // Where write protection has no effect the report would be saved, and the test would prove
    // nothing.
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    dialogs->answerOpen(buffer);
    dialogs->answer(vbOK);
    // This message carries the full path, while the one for a saved report has just the file name.
    dialogs->answer(vbOK, QStringLiteral("The GLU Totals report ") + QDir(site).filePath(QStringLiteral("0GLU.TXT")) +
                              QStringLiteral(" could not be written."));
    trigger("mnuGluTotalsReport");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Exporting GLU Buffer"));
    EXPECT_FALSE(editorStarted());
    EXPECT_TRUE(endCodes.empty());  // a log that cannot be opened is no fault of the program
}

TEST_F(GluTotals, CancelPutsTheWorkingDirectoryBack)
{
    // Set explicitly, so that the check at the end does not rest on whatever directory an earlier
    // test left behind.
    QDir::setCurrent(dataDir());
    // A null path stands for Cancel. The command must stop there, hence a single prompt and no
    // further answers queued.
    dialogs->answerOpen(QString());
    trigger("mnuGluTotalsReport");
    EXPECT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(QDir::currentPath(), dataDirectory);
}

}  // namespace
