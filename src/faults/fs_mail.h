#pragma once
// The mailed fault report: the error log's report of the fault, attached to a
// mail with a one-line summary, handed to a sendmail-compatible program.

#include <QByteArray>
#include <QString>

namespace faults {

// Report file in the program folder; it exists only while a report is mailed.
QString pfReportFilePath();
QString pfMailSubject();
QString pfMailBody();
// The name the recipient sees: the executable's name and "error.log".
QString pfMailAttachmentName();
// The whole message as the mail program reads it (headers with To and
// Subject, the body, the attachment).
QByteArray pfMailMessage(const QString& to, const QByteArray& attachment);

// Mails the report of the current FaultRecord to mailAddress; failures ignored.
void pfMailErrorReport();

}  // namespace faults
