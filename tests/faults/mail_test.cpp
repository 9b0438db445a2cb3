// The mailed fault report, through a recording stand-in for sendmail.

#include "kit_fixture.h"

#include "faults/fs_guard.h"
#include "faults/fs_mail.h"
#include "platform/errors.h"

#include <QFile>

using namespace faults;

namespace {

void divides()
{
    FS_PROC("Calc", "Sub divides");
    // Error 11 is the one whose text, "Division by zero", the tests look for in the mail and the
    // log.
    platform::raise(11);
}

// Splits a recorded message into headers and MIME parts.
struct Mail {
    QByteArray headers;
    QList<QByteArray> parts;  // each: part headers, blank line, body
};

Mail parse(const QByteArray& message)
{
    Mail m;
    const int end = message.indexOf("\r\n\r\n");
    // Keeps the first "\r\n" of the blank line, so the last header still ends like the others.
    m.headers = message.left(end + 2);
    const int b = m.headers.indexOf("boundary=\"");
    // The search text is 10 characters long, so the value starts at b + 10 and runs to the next
    // quote. MIME puts "--" before it wherever a part starts.
    const QByteArray boundary = "--" + m.headers.mid(b + 10, m.headers.indexOf('"', b + 10) - b - 10);
    const QByteArray joined = message.mid(end + 4);
    qsizetype at = joined.indexOf(boundary);
    while (at >= 0) {
        const qsizetype next = joined.indexOf(boundary, at + boundary.size());
        // The closing marker holds the boundary too, so it ends the last part and then finds no
        // successor: three markers give two parts. A body without the boundary gives none.
        if (next < 0)
            break;
        // The 2 skips the line end after the marker. The part runs right up to the next marker, so
        // it keeps the "\r\n" before that.
        m.parts.append(joined.mid(at + boundary.size() + 2, next - at - boundary.size() - 2));
        at = next;
    }
    return m;
}

QByteArray decodedBody(const QByteArray& part)
{
    const int blank = part.indexOf("\r\n\r\n");
    // The encoded text may be wrapped over several lines, so the line ends are taken out before
    // decoding.
    return QByteArray::fromBase64(part.mid(blank + 4).replace("\r\n", ""));
}

}  // namespace

class MailTest : public KitTest {
protected:
    void SetUp() override
    {
        // iniPath builds its name from exeName, so writeIni fills Shop.INI in these tests.
        exeName = QStringLiteral("Shop");
        KitTest::SetUp();
        // Records its arguments and the message it is given, as sendmail -t would take it.
        script_ = dataFile(QStringLiteral("sendmail"));
        // The script writes beside itself, in the data folder, where the tests read args.txt and
        // message.eml through dataFile. printf repeats its format for each argument, so a lone -t
        // is recorded as "-t\n".
        writeFile(script_,
                  "#!/bin/sh\n"
                  "d=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$@\" > \"$d/args.txt\"\n"
                  "cat > \"$d/message.eml\"\n");
        // A freshly written file can't be run until its owner has the execute permission.
        QFile::setPermissions(script_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString script_;
};

TEST_F(MailTest, SubjectBodyAndAttachment)
{
    writeIni("[email]\nAddress=support@example.com\nMail Program=" + script_.toUtf8() +
             " -t\n[log file]\nWrite To Disk=1\n[preferences]\nDisplay Mode=0\n");
    // The answer has to be in place before the fault, because the message is shown while divides()
    // is still running.
    answerFatalMessage();
    EXPECT_THROW(divides(), platform::RuntimeError);
    // The version {3, 2, 17} from the fixture appears as 3.02 and build 0017, and dbVer is the 12
    // its database source returns.
    EXPECT_EQ(pfMailSubject(),
              QStringLiteral("Remote Error Report From Shop, Ver 3.02.WD [build 0017, dbVer = 12] [Error 11]"));
    EXPECT_EQ(pfMailAttachmentName(), QStringLiteral("Shoperror.log"));
    EXPECT_EQ(readFile(dataFile(QStringLiteral("args.txt"))), QByteArray("-t\n"));

    const Mail m = parse(readFile(dataFile(QStringLiteral("message.eml"))));
    EXPECT_TRUE(m.headers.startsWith(
        "To: support@example.com\r\n"
        "Subject: Remote Error Report From Shop, Ver 3.02.WD [build 0017, dbVer = 12] [Error 11]\r\n"));
    ASSERT_EQ(m.parts.size(), 2);
    EXPECT_EQ(decodedBody(m.parts[0]),
              QByteArray("Orvanix Remote Error Logging reports error 11 (Division by zero) occurred "
                         "in Shop. The attached log file has complete details."));
    EXPECT_TRUE(m.parts[1].contains("Content-Disposition: attachment; filename=\"Shoperror.log\"\r\n"));
    // The attachment is the same report the error log received.
    const QByteArray log = readLog();
    EXPECT_TRUE(log.startsWith("12-31-2004 13:45:01 - start data capture\r\n"));
    // Compares the decoded attachment byte for byte with the log, so a change to only one of the
    // two outputs fails here.
    EXPECT_EQ(decodedBody(m.parts[1]), log);
    EXPECT_FALSE(QFile::exists(pfReportFilePath()));
    EXPECT_EQ(pfReportFilePath(), programDir() + QStringLiteral("/!error!.log"));
    EXPECT_EQ(errorLogPath, programFile(QStringLiteral("error.log")));
}

TEST_F(MailTest, LeftOverReportFileTravelsWithTheNewOne)
{
    writeIni("[email]\nAddress=support@example.com\nMail Program=" + script_.toUtf8() + " -t\n");
    writeFile(pfReportFilePath(), "earlier report\r\n");
    answerFatalMessage();
    EXPECT_THROW(divides(), platform::RuntimeError);
    const Mail m = parse(readFile(dataFile(QStringLiteral("message.eml"))));
    ASSERT_EQ(m.parts.size(), 2);
    const QByteArray attached = decodedBody(m.parts[1]);
    // The older text comes first: the new report is appended to the file left behind, and both go
    // out as one attachment.
    EXPECT_TRUE(attached.startsWith("earlier report\r\n12-31-2004 13:45:01 - start data capture\r\n"));
    EXPECT_FALSE(QFile::exists(pfReportFilePath()));
}

TEST_F(MailTest, NothingIsMailedWithoutAnAddress)
{
    // No initialisation file and no support address.
    setMailProgram(script_ + QStringLiteral(" -t"));
    answerFatalMessage();
    EXPECT_THROW(divides(), platform::RuntimeError);
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("message.eml"))));
    // With no INI file the log is written by default. Finding it shows that the fault was reported
    // and only the mail was left out.
    EXPECT_TRUE(QFile::exists(programFile(QStringLiteral("ShopError.log"))));
}

TEST_F(MailTest, SupportAddressWithoutIniFile)
{
    setSupportMailAddress(QStringLiteral("help@example.com"));
    setMailProgram(script_ + QStringLiteral(" -t"));
    answerFatalMessage();
    EXPECT_THROW(divides(), platform::RuntimeError);
    const Mail m = parse(readFile(dataFile(QStringLiteral("message.eml"))));
    EXPECT_TRUE(m.headers.startsWith("To: help@example.com\r\n"));
}

TEST_F(MailTest, FailingOrMissingMailProgramIsIgnored)
{
    writeIni("[email]\nAddress=support@example.com\nMail Program=" + dataFile(QStringLiteral("absent")).toUtf8() +
             " -t\n[log file]\nWrite To Disk=1\n");
    answerFatalMessage();
    EXPECT_THROW(divides(), platform::RuntimeError);
    // The report file is removed even though the mail program could not be started, so the next
    // mail doesn't carry this report again.
    EXPECT_FALSE(QFile::exists(pfReportFilePath()));
    EXPECT_TRUE(readLog().contains("Division by zero"));
    EXPECT_EQ(endCodes.size(), 1u);
}

TEST_F(MailTest, HeaderValuesStayOnTheirLine)
{
    // The record is filled by hand and no fault is raised; the message is built straight from
    // these values.
    FaultRecord.number = 3021;
    FaultRecord.description = QStringLiteral("two\r\nBcc: other@example.com");
    const QByteArray message = pfMailMessage(QStringLiteral("a@example.com\nBcc: b@example.com"), QByteArray());
    const QByteArray headers = message.left(message.indexOf("\r\n\r\n"));
    // Looking for "\nBcc:" covers both kinds of break, as "\r\n" also ends in a line feed. The
    // break in the address turns into a space, so the text stays part of the To line.
    EXPECT_FALSE(headers.contains("\nBcc:"));
    EXPECT_TRUE(headers.startsWith("To: a@example.com Bcc: b@example.com\r\n"));
}
