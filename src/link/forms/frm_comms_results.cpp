/*
 * Shows the results of one communications run as a growing monospaced list. Form_Load picks the
 * headings from commsRunVerb and starts text_ with a "Started" line, so commsRunVerb and
 * commsRunStart must be set before the window is loaded. After that appendText adds to text_, and
 * showText writes the whole text to the box again. text_ is the master copy and the box only
 * displays it. commsResultShown is raised on load and dropped on unload, which tells other code
 * whether the window is there.
 */
#include "link/forms/frm_comms_results.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_log_file.h"
#include "platform/forms/controls.h"
#include "platform/vb_runtime.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>
#include <functional>

frmCommsResult::frmCommsResult() : FormInstance(QStringLiteral("frmCommsResult"))
{
    // Qt's own widgets in Qt layouts, not a control table: a table makes the
    // forms' controls, whose labels wrap and keep their text at the top, at
    // places in twips; this window's labels keep one line, centred in the
    // height its layout gives them.
    setStartUpPosition(platform::forms::StartUpPosition::Manual);
    setWindowTitle(QStringLiteral("Communications Results"));
    // The columns are lined up with spaces, so the heading label and the results box must share
    // one fixed-pitch font. With another font in either, the headings would no longer stand over
    // their columns.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.25);
    lblResultHeadings = new QLabel(clientArea());
    lblResultHeadings->setObjectName(QStringLiteral("lblResultHeadings"));
    lblResultHeadings->setFont(mono);
    txtCommsResults = new QTextEdit(clientArea());
    txtCommsResults->setObjectName(QStringLiteral("txtCommsResults"));
    txtCommsResults->setReadOnly(true);
    txtCommsResults->setAcceptRichText(false);
    txtCommsResults->setFont(mono);
    lblCommsResultInfo = new QLabel(clientArea());
    lblCommsResultInfo->setObjectName(QStringLiteral("lblCommsResultInfo"));
    lblCommsResultInfo->setAlignment(Qt::AlignCenter);
    auto* ok = new platform::forms::CommandButton(clientArea(), QStringLiteral("btClose"), QStringLiteral("&Ok"));
    btClose = ok;
    // Enter presses Ok wherever the focus is, also in the results text.
    setDefaultButton(ok);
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
    // A quarter of the free space goes to the left and above, not half, so the window sits up and
    // left of the centre. A window 768 wide on a screen 1920 wide gets x = (1920 - 768) / 4 = 288.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move((r.width() - width()) / 4, (r.height() - height()) / 4);
    }
    commsResultShown = true;
    if (commsRunVerb == QLatin1String("Sending")) {
        lblResultHeadings->setText(
            QStringLiteral("       Time          To ECR Operation                      Result     Comment"));
        lblCommsResultInfo->clear();
    } else {
        lblResultHeadings->setText(
            QStringLiteral("       Time        From ECR Operation                      Result     Comment"));
        // The verb is compared exactly. Whatever is not "Sending", an empty verb included, gets
        // the "From ECR" headings, and only "Export" also gets the note about the log file.
        if (commsRunVerb == QLatin1String("Export"))
            lblCommsResultInfo->setText(QStringLiteral("Details of the Path and Filenames of the Export Files\r\n"
                                                       "are in the log file [") +
                                        logFileName + QStringLiteral("]."));
        else
            lblCommsResultInfo->clear();
    }
    // This assigns instead of appending, so each load begins a new list.
    text_ = commsResultLine(commsRunStart, QString(), QString(), QString(), QStringLiteral("Started")) +
        QStringLiteral("\r\n");
    showText();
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

// Returns the text with its CR LF pairs, which the box's own document would give back as single
// line feeds.
QString frmCommsResult::text() const
{
    return text_;
}

void frmCommsResult::appendText(const QString& text)
{
    // The lines keep their CR LF; the box shows them.
    text_ += text;
    showText();
}

// A comment too long for the window wraps within its column, under the
// comment above it.
void frmCommsResult::showText()
{
    // Setting plain text replaces the document's blocks, so the indent has to be applied again
    // after it, on each call.
    txtCommsResults->setPlainText(text_);
    // A line with empty fields is only the padding in front of the comment, so its width in the
    // box's font is where the comment column starts.
    const QString columns = commsResultLine(QString(), QString(), QString(), QString(), QString());
    const qreal indent = QFontMetricsF(txtCommsResults->font()).horizontalAdvance(columns);
    QTextBlockFormat hanging;
    hanging.setLeftMargin(indent);
    // The margin moves each line right and the negative indent pulls the first one back. With a
    // column start of 490 pixels, the first line begins at 490 - 490 = 0 and its wrapped rest at
    // 490.
    hanging.setTextIndent(-indent);
    QTextCursor all(txtCommsResults->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(hanging);
}

void frmCommsResult::btClose_Click()
{
    FS_PROC("frmCommsResult", "Sub btClose_Click");
    Unload();
}
