/*
 * Writes the fault report to a temporary log file, wraps it in a MIME message and pipes that to
 * the configured mail program. pfMailErrorReport drives it: it points the shared errorLogPath at
 * the report file, has pfWriteErrorLog fill it, sends the text through pfMailMessage, then deletes
 * the file and restores the path. Subject and body read the global FaultRecord, so it must still
 * hold the fault being reported. The stages have their own catch blocks, so a failed one does not
 * stop the next.
 */
#include "faults/fs_mail.h"

#include "faults/fault_record.h"
#include "faults/fs_error_log.h"
#include "faults/fs_texts.h"
#include "faults/mod_fail_safe.h"
#include "platform/os.h"

#include <QFile>
#include <QProcess>

namespace faults {

namespace {

// With the one-second wait after a kill, these limits hold the fault handler for about 36 s at
// worst (5 + 30 + 1).
constexpr int kStartMs = 5000;
constexpr int kSendMs = 30000;

// A header value stays on its line.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QByteArray headerText(const QString& s)
{
    const QString v = oneLine(s);
    for (QChar c : v) {
        // Plain printable ASCII goes out as it is; one character outside it turns the whole value
        // into a base64 encoded word, as mail headers carry only ASCII.
        if (c.unicode() >= 0x7F || c.unicode() < 0x20)
            return "=?UTF-8?B?" + v.toUtf8().toBase64() + "?=";
    }
    return v.toLatin1();
}

QByteArray wrapped(const QByteArray& base64)
{
    QByteArray out;
    // 100 characters become a row of 76 and one of 24; empty input gives no row.
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

}  // namespace

QString pfReportFilePath()
{
    QString folder = platform::os::appPath();
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    // Root becomes empty so that the result is "/!error!.log" and not "//!error!.log".
    if (folder == QLatin1String("/"))
        folder.clear();
    return folder + QStringLiteral("/!error!.log");
}

QString pfMailSubject()
{
    return QStringLiteral("Remote Error Report From ") + platform::os::exeName() + QStringLiteral(", Ver ") +
        pfVersionText() + QStringLiteral(" [Error ") + QString::number(FaultRecord.number) + QLatin1Char(']');
}

QString pfMailBody()
{
    return QStringLiteral("Orvanix Remote Error Logging reports error ") + QString::number(FaultRecord.number) +
        QStringLiteral(" (") + FaultRecord.description + QStringLiteral(")") + QStringLiteral(" occurred in ") +
        platform::os::exeName() + QStringLiteral(". The attached log file has complete details.");
}

QString pfMailAttachmentName()
{
    return platform::os::exeName() + QStringLiteral("error.log");
}

QByteArray pfMailMessage(const QString& to, const QByteArray& attachment)
{
    // Both parts are base64, whose alphabet has no "_" or "-", so the boundary cannot turn up
    // inside them.
    const QByteArray boundary = "=_fault_report_" + QByteArray::number(qHash(attachment), 16);
    const QByteArray name = headerText(pfMailAttachmentName());
    QByteArray m;
    m += "To: " + headerText(to) + "\r\n";
    m += "Subject: " + headerText(pfMailSubject()) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    m += "\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    m += wrapped(pfMailBody().toUtf8().toBase64());
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=windows-1252; name=\"" + name + "\"\r\n";
    m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    m += wrapped(attachment.toBase64());
    m += "--" + boundary + "--\r\n";
    return m;
}

void pfMailErrorReport()
{
    const QString kept = errorLogPath;
    const QString report = pfReportFilePath();
    try {
        errorLogPath = report;
        pfWriteErrorLog();
    } catch (...) {
    }
    try {
        QByteArray attachment;
        QFile f(report);
        // If the report cannot be opened the mail still goes out, with an empty attachment.
        if (f.open(QIODevice::ReadOnly))
            attachment = f.readAll();
        f.close();
        // The recipients come from the message's own To header ("-t"), so the
        // address never reaches the command line.
        const QStringList command = QProcess::splitCommand(mailProgram());
        if (!command.isEmpty()) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.setStandardOutputFile(QProcess::nullDevice());
            // Waits block without running the program's events: the fault
            // handler must not let event handlers run while it reports.
            p.start(command.first(), command.mid(1));
            if (p.waitForStarted(kStartMs)) {
                p.write(pfMailMessage(mailAddress, attachment));
                // End of input tells the mail program that the message is complete; without it the
                // wait below could run to its limit.
                p.closeWriteChannel();
                if (!p.waitForFinished(kSendMs)) {
                    p.kill();
                    p.waitForFinished(1000);
                }
            }
        }
    } catch (...) {
    }
    try {
        QFile::remove(report);
    } catch (...) {
    }
    errorLogPath = kept;
}

}  // namespace faults
