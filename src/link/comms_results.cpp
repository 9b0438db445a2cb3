/*
 * Turns the outcome of one register operation into a fixed-width line for the results window and
 * the comms log. RefreshCommsResult picks the result word, asks GetErrorReason for a text when the
 * caller gave none, and has commsResultLine set the columns. The reason comes from the shared
 * commsErrorCode and its detail variables, so a failure has to be reported before another step
 * changes them.
 */
#include "link/comms_results.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_log_file.h"
#include "link/run_windows.h"
#include "platform/vb_runtime.h"

#include <QTime>

bool commsResultShown = false;
bool commsErrorSeen = false;
QString commsRunVerb;
QString commsRunStart;

// Both parameters only feed the fault record; the text depends on commsErrorCode and its details
// alone. A code without a case, 0 included, reads "No register detected".
QString GetErrorReason(const QString& doing, bool CommsLogOnly)
{
    FS_PROC("frmCommsResult", "Function GetErrorReason", faults::fsArgs("doing", doing, "CommsLogOnly", CommsLogOnly));
    switch (commsErrorCode) {
    case 22: return QStringLiteral("Comms Stopped by User");
    // The register answered, but holds no layout of the file the step needs.
    case 26: return QStringLiteral("Not Supported (No FDS)");
    case 39: return QStringLiteral("Username/Password was bad");
    case 40: return QStringLiteral("TCP/IP Socket died");
    case 41: return QStringLiteral("TCP/IP Socket timed out");
    case 42: return QStringLiteral("Timed out (RS232 comms)");
    case 43: return QStringLiteral("Timed out (TCP/IP or MWS)");
    case 46:
        return QStringLiteral("Error ") + QString::number(commsErrorNumber) + QStringLiteral(" from ") +
            commsErrorSource;
    case 47:
        return commsErrorDetail.isEmpty() ? QStringLiteral("Cannot write to output file")
                                          : QStringLiteral("Cannot write to output file: ") + commsErrorDetail;
    case 48: return QStringLiteral("FDS problem during send");
    case 50: return QStringLiteral("Database Update Failed");
    case kNoRecordsInLastSection: return QStringLiteral("ECR sent no records in its last section");
    case kRefusedByRegister: return QStringLiteral("Refused by ECR");
    case kBadDataReceived: return QStringLiteral("Bad Data Received from ECR");
    case kHttpStatusAnswer: return QStringLiteral("ECR answered HTTP ") + commsErrorDetail;
    case -1: return QStringLiteral("Unknown Error");
    default: return QStringLiteral("No register detected");
    }
}

QString commsResultLine(const QString& time, const QString& ecr, const QString& operation, const QString& resultWord,
                        const QString& reason)
{
    // The end of a long name is kept, since rightJustified pads but does not cut and would push
    // the later columns out of line.
    const QString e = ecr.size() > 15 ? ecr.right(15) : ecr;
    // Operation and result word are cut to their widths, so the reason starts after 70 characters:
    // 11 + 15 + 30 + 10 and four spaces.
    return time.rightJustified(11, QLatin1Char(' ')) + QLatin1Char(' ') + e.rightJustified(15, QLatin1Char(' ')) +
        QLatin1Char(' ') + operation.leftJustified(30, QLatin1Char(' '), true) + QLatin1Char(' ') +
        resultWord.leftJustified(10, QLatin1Char(' '), true) + QLatin1Char(' ') + reason;
}

void RefreshCommsResult(const QString& ecr, const QString& operation, bool Result, QString& fail_reason,
                        bool operation_requires_reset)
{
    FS_PROC("frmCommsResult", "Sub RefreshCommsResult",
            faults::fsArgs("ecr", ecr, "operation", operation, "Result", Result, "fail_reason", fail_reason));
    if (ecr.isEmpty())
        return;
    // A success without a window is not logged either; failures go on.
    if (Result && !commsResultShown)
        return;
    QString word;
    if (Result) {
        word = QStringLiteral("Ok");
        // Replaces the caller's text too, as fail_reason is a reference.
        if (operation_requires_reset)
            fail_reason = QStringLiteral("ECR requires a SRV Reset");
    } else {
        word = QStringLiteral("Failed");
        commsErrorSeen = true;
        // A reason the caller already set wins over the table.
        if (fail_reason.isEmpty())
            fail_reason = GetErrorReason(operation, false);
    }
    const rvlink::ResultLine entry{QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), ecr, operation, word,
                                   fail_reason};
    const QString line = commsResultLine(entry.time, ecr, operation, word, fail_reason);
    // A window the user closed stays closed: a failure is still seen and logged.
    if (commsResultShown)
        rvlink::runWindows().resultText(entry);
    // LTrim drops the padding of the time column, three spaces before "12:34:56".
    if (registerLogEnabled)
        WriteToVeltraLinkCommsLog(commsRunVerb + QStringLiteral(": ") + platform::vb::LTrim(line));
}
