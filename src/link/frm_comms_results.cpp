/*
 * Formats the outcome of each register operation as one line and delivers it to the results window
 * and the log. RefreshCommsResult is the centre: it picks the word and the reason, lets
 * GetErrorReason fill in a missing one, has commsResultLine lay out the columns, and then appends
 * the line to the window if that is loaded. The window keeps the whole list in text_ and copies it
 * to the box after each change. commsRunVerb and commsRunStart must be set before the window
 * loads, since Form_Load reads them.
 */
#include "link/frm_comms_results.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/link_hooks.h"
#include "platform/vb_runtime.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>
#include <functional>

// Tested before frmCommsResult::instance() is called, because instance() would load a closed
// window again.
bool commsResultShown = false;
bool commsErrorSeen = false;
QString commsRunVerb;
QString commsRunStart;

// The text follows the global commsErrorCode as it stands at the call, so ask before another
// operation changes it. A code without a case of its own, 0 included, reads "No register
// detected", while -1 is "Unknown Error".
QString GetErrorReason(const QString& doing, bool CommsLogOnly)
{
    FS_PROC("frmCommsResult", "Function GetErrorReason", faults::fsArgs("doing", doing, "CommsLogOnly", CommsLogOnly));
    switch (commsErrorCode) {
    case 22: return QStringLiteral("Comms Stopped by User");
    case 39: return QStringLiteral("Username/Password was bad");
    case 40: return QStringLiteral("TCP/IP Socket died");
    case 41: return QStringLiteral("TCP/IP Socket timed out");
    case 42: return QStringLiteral("Timed out (RS232 comms)");
    case 43: return QStringLiteral("Timed out (TCP/IP or MWS)");
    case 46:
        // This reason is put together from commsErrorNumber and commsErrorSource, so both must
        // still belong to the same failure.
        return QStringLiteral("Error ") + QString::number(commsErrorNumber) + QStringLiteral(" from ") +
            commsErrorSource;
    case 47: return QStringLiteral("Cannot write to output file");
    case 48: return QStringLiteral("FDS problem during send");
    case 50: return QStringLiteral("Database Update Failed");
    case -1: return QStringLiteral("Unknown Error");
    default: return QStringLiteral("No register detected");
    }
}

QString commsResultLine(const QString& time, const QString& ecr, const QString& operation, const QString& resultWord,
                        const QString& reason)
{
    // A long name keeps its last 15 characters: "Store 12 Register 3" becomes "e 12 Register 3".
    const QString e = ecr.size() > 15 ? ecr.right(15) : ecr;
    // The reason starts after 11 + 1 + 15 + 1 + 30 + 1 + 10 + 1 = 70 characters, and the heading
    // texts in Form_Load are spaced to match. Passing true makes leftJustified cut operation and
    // resultWord to their widths. The time is padded but never cut, so "12:30:05" gets three
    // spaces in front, and a text over 11 characters would push the other columns right.
    return time.rightJustified(11, QLatin1Char(' ')) + QLatin1Char(' ') + e.rightJustified(15, QLatin1Char(' ')) +
        QLatin1Char(' ') + operation.leftJustified(30, QLatin1Char(' '), true) + QLatin1Char(' ') +
        resultWord.leftJustified(10, QLatin1Char(' '), true) + QLatin1Char(' ') + reason;
}

// fail_reason goes both ways: a reason from the caller is used as it is, and one chosen here is
// handed back to the caller.
void RefreshCommsResult(const QString& ecr, const QString& operation, bool Result, QString& fail_reason,
                        bool operation_requires_reset)
{
    FS_PROC("frmCommsResult", "Sub RefreshCommsResult",
            faults::fsArgs("ecr", ecr, "operation", operation, "Result", Result, "fail_reason", fail_reason));
    // Without a register name nothing happens at all: no line, no log entry, and commsErrorSeen
    // stays as it was even for a failure.
    if (ecr.isEmpty())
        return;
    // A success is written only while the window is loaded, and this return skips the log as well.
    // Failures go on.
    if (Result && !commsResultShown)
        return;
    QString word;
    if (Result) {
        word = QStringLiteral("Ok");
        // On success this replaces whatever reason the caller passed, so that the reset is what
        // the user reads.
        if (operation_requires_reset)
            fail_reason = QStringLiteral("ECR requires a SRV Reset");
    } else {
        word = QStringLiteral("Failed");
        commsErrorSeen = true;
        // Only an empty reason is looked up, so a more exact text from the caller is not
        // overwritten by the general one.
        if (fail_reason.isEmpty())
            fail_reason = GetErrorReason(operation, false);
    }
    const QString line =
        commsResultLine(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), ecr, operation, word, fail_reason);
    // A window the user closed stays closed: a failure is still seen and logged.
    if (commsResultShown)
        frmCommsResult::instance().appendText(line + QStringLiteral("\r\n"));
    // The padding in front of the time serves the window's columns only. Trimmed, the entry reads
    // like "Sending: 12:30:05" followed by the other columns.
    if (registerLogEnabled)
        rvlink::hooks().commsLogLine(commsRunVerb + QStringLiteral(": ") + platform::vb::LTrim(line));
}

frmCommsResult::frmCommsResult() : FormInstance(QStringLiteral("frmCommsResult"))
{
    setStartUpPosition(platform::forms::StartUpPosition::Manual);
    setWindowTitle(QStringLiteral("Communications Results"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.25);
    lblResultHeadings = new QLabel(clientArea());
    lblResultHeadings->setObjectName(QStringLiteral("lblResultHeadings"));
    // The same font as the box below, since headings and lines are aligned by counting characters.
    lblResultHeadings->setFont(mono);
    txtCommsResults = new QPlainTextEdit(clientArea());
    txtCommsResults->setObjectName(QStringLiteral("txtCommsResults"));
    txtCommsResults->setReadOnly(true);
    txtCommsResults->setFont(mono);
    lblCommsResultInfo = new QLabel(clientArea());
    lblCommsResultInfo->setObjectName(QStringLiteral("lblCommsResultInfo"));
    lblCommsResultInfo->setAlignment(Qt::AlignCenter);
    btClose = new QPushButton(QStringLiteral("&Ok"), clientArea());
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, [this] { btClose_Click(); });
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(lblResultHeadings);
    layout->addWidget(txtCommsResults);
    layout->addWidget(lblCommsResultInfo);
    layout->addWidget(btClose, 0, Qt::AlignRight);
    resize(8 * 96, int(3.7 * 96));
    setBorderStyle(platform::forms::BorderStyle::FixedDialog);
}

void frmCommsResult::Form_Load()
{
    FS_PROC("frmCommsResult", "Sub Form_Load");
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        // Splits the free space one to three, which leaves the window nearer the top left corner.
        // On a screen 1024 wide a window 768 wide gets x = 64.
        move((r.width() - width()) / 4, (r.height() - height()) / 4);
    }
    commsResultShown = true;
    if (commsRunVerb == QLatin1String("Sending")) {
        lblResultHeadings->setText(
            QStringLiteral("       Time          To ECR Operation                      Result     Comment"));
        lblCommsResultInfo->clear();
    } else {
        // One space fewer on each side of "From" than of "To" would need is made up by its longer
        // word, so "ECR" ends at character 27 in both headings.
        lblResultHeadings->setText(
            QStringLiteral("       Time        From ECR Operation                      Result     Comment"));
        if (commsRunVerb == QLatin1String("Export"))
            lblCommsResultInfo->setText(QStringLiteral("Details of the Path and Filenames of the Export Files\r\n"
                                                       "are in the log file [") +
                                        rvlink::hooks().logFileName() + QStringLiteral("]."));
        else
            lblCommsResultInfo->clear();
    }
    // The empty fields are still padded, which puts "Started" in the comment column. The
    // assignment drops lines from an earlier load.
    text_ = commsResultLine(commsRunStart, QString(), QString(), QString(), QStringLiteral("Started")) +
        QStringLiteral("\r\n");
    txtCommsResults->setPlainText(text_);
}

void frmCommsResult::Form_Unload(bool& Cancel)
{
    FS_PROC("frmCommsResult", "Sub Form_Unload");
    commsResultShown = false;
}

void frmCommsResult::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

QString frmCommsResult::text() const
{
    return text_;
}

void frmCommsResult::appendText(const QString& text)
{
    // The lines keep their CR LF; the box shows them.
    text_ += text;
    // The box is filled from text_ each time and is never read back, so text() keeps the CR LF
    // pairs exactly as they were appended.
    txtCommsResults->setPlainText(text_);
}

void frmCommsResult::btClose_Click()
{
    FS_PROC("frmCommsResult", "Sub btClose_Click");
    Unload();
}
