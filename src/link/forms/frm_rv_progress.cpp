/*
 * Builds the progress window with its lamp and Stop button, and connects it and the results window
 * to the link code. installRunWindows registers one FormRunWindows, and the link code then works
 * through that interface without naming a form. Its methods look the form up through instance() at
 * each call, so the first call also loads it. In the other direction, the Stop button reaches a
 * running transfer through the shared flags userAborted and modemAborted.
 */
#include "link/forms/frm_rv_progress.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/forms/frm_comms_results.h"
#include "link/link_session.h"
#include "link/run_windows.h"
#include "link/session_drivers.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {
// Stands for "no colour of its own". A BGR colour fills 24 bits and is never negative, so -1
// cannot clash with a real one.
constexpr int buttonFace = -1;
}  // namespace

frmRVProgress::frmRVProgress() : FormInstance(QStringLiteral("frmRVProgress"))
{
    // Qt's own widgets in Qt layouts, not a control table: a table makes the
    // forms' controls, whose labels wrap and keep their text at the top, at
    // places in twips; this window's labels keep one line, centred in the
    // height its layout gives them.
    setBorderStyle(platform::forms::BorderStyle::FixedDialog);
    // Taking the close button away is not enough, as the window system can still ask for a close
    // from the keyboard. Form_QueryUnload refuses those requests.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowTitle(QStringLiteral("Progress"));
    Frame3 = new QFrame(clientArea());
    Frame3->setObjectName(QStringLiteral("Frame3"));
    lbCurCmd = new QLabel(Frame3);
    lbCurCmd->setObjectName(QStringLiteral("lbCurCmd"));
    lbCurCmd->setAlignment(Qt::AlignCenter);
    lbCurCmd->setFrameShape(QFrame::Box);
    QFont bold = lbCurCmd->font();
    bold.setBold(true);
    lbCurCmd->setFont(bold);
    ProgressBar1 = new QProgressBar(Frame3);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* fl = new QVBoxLayout(Frame3);
    auto* caption = new QLabel(QStringLiteral("Currently Processing:"), Frame3);
    fl->addWidget(caption);
    fl->addWidget(lbCurCmd);
    fl->addWidget(ProgressBar1);
    lbInfo = new QLabel(clientArea());
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    shpRegisterDetected = new QWidget(clientArea());
    shpRegisterDetected->setObjectName(QStringLiteral("shpRegisterDetected"));
    // The side is twice the 8-pixel radius in setLampColour's style sheet, which makes the lamp a
    // circle. Change both together.
    shpRegisterDetected->setFixedSize(16, 16);
    cmdStopComms = new QPushButton(clientArea());
    cmdStopComms->setObjectName(QStringLiteral("cmdStopComms"));
    cmdStopComms->setToolTip(QStringLiteral("Clicking this button will ask for confirmation that you want to stop "
                                            "this data transfer to/from the register."));
    connect(cmdStopComms, &QPushButton::clicked, this, [this] { cmdStopComms_Click(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbInfo, 1);
    bottom->addWidget(shpRegisterDetected);
    bottom->addWidget(cmdStopComms);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(Frame3);
    layout->addLayout(bottom);
    resize(int(6.6 * 96), int(1.2 * 96));
    // This freezes the size set just above, so it must come after resize.
    setFixedSize(size());
}

void frmRVProgress::Form_Load()
{
    FS_PROC("frmRVProgress", "Sub Form_Load");
    centreOnScreen();
    ProgressBar1->setVisible(true);
    // The button's text is also its state: cmdStopComms_Click asks its question only while it
    // reads exactly "&Stop". Setting it here makes the button ready again for a newly loaded
    // window.
    cmdStopComms->setText(QStringLiteral("&Stop"));
    setLampColour(buttonFace);
}

void frmRVProgress::setLampColour(int bgr)
{
    lamp_ = bgr;
    if (bgr == buttonFace) {
        shpRegisterDetected->setStyleSheet(QStringLiteral("border-radius: 8px; background: palette(button);"));
        return;
    }
    // Red is in the low byte, the reverse of the usual RGB order. 0x0000FF gives (255, 0, 0),
    // which is red, and c.name() turns it into "#ff0000".
    const QColor c(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    shpRegisterDetected->setStyleSheet(QStringLiteral("border-radius: 8px; background: %1;").arg(c.name()));
}

void frmRVProgress::showBar(float value, float max)
{
    // The maximum must be set first, because QProgressBar ignores a value outside its range. The
    // value is also held to max: 120 of 100 shows as 100. Fractions are cut off, and a max that
    // becomes 0 with the minimum at 0 makes Qt show a busy bar.
    ProgressBar1->setMaximum(int(max));
    ProgressBar1->setValue(int(std::min(value, max)));
}

void frmRVProgress::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    // Only the program closes this window.
    Cancel = UnloadMode != platform::forms::vbFormCode;
}

void frmRVProgress::cmdStopComms_Click()
{
    FS_PROC("frmRVProgress", "Sub cmdStopComms_Click");
    // Any other text means a stop was already confirmed, so further clicks neither ask again nor
    // repeat the steps below.
    if (cmdStopComms->text() != QLatin1String("&Stop")) {
        cmdStopComms->setText(QStringLiteral("Wait.."));
        return;
    }
    platform::os::beep();
    // Declared outside the block so that it outlives the hold. The hold ends with the block,
    // before the flags are set and the register test can run.
    int answer = platform::forms::vbCancel;
    {
        // The transfer waits while the question is open.
        const platform::forms::LinksHeld held;
        // The second button, Cancel, is the default, so pressing Enter by accident does not stop
        // the transfer.
        answer = platform::forms::MsgBox(
            QStringLiteral("Please confirm you wish to stop this data transfer."),
            platform::forms::vbOKCancel + platform::forms::vbQuestion + platform::forms::vbDefaultButton2,
            QStringLiteral("Abort comms confirmation"));
    }
    if (answer != platform::forms::vbOK) {
        cmdStopComms->setText(QStringLiteral("&Stop"));
        return;
    }
    cmdStopComms->setText(QStringLiteral("Wait.."));
    // The stop is only signalled here. Both flags are set before the register test below, which
    // runs just for links whose operations ask for it.
    userAborted = true;
    modemAborted = true;  // what ModemStopComms does
    if (rvlink::linkOps(currentComms).loopBackAfterStop)
        registerCommsTest(currentComms);
}

namespace rvlink {

namespace {
// Keeps no pointer to the window but fetches it at each call, so this object stays usable after
// the window has been unloaded and loaded again.
class WindowControls : public ProgressControls {
public:
    void showBar() override
    {
        QProgressBar* bar = frmRVProgress::instance().ProgressBar1;
        bar->setVisible(true);
        // Only the lower end is set. Value and maximum come through frmRVProgress::showBar.
        bar->setMinimum(0);
    }
    void setCommand(const QString& text) override { frmRVProgress::instance().lbCurCmd->setText(text); }
    void setInfo(const QString& text) override { frmRVProgress::instance().lbInfo->setText(text); }
};
}  // namespace

void FormRunWindows::progressCaption(const QString& caption)
{
    frmRVProgress::instance().setWindowTitle(caption);
}

void FormRunWindows::progressCommand(const QString& text)
{
    frmRVProgress::instance().lbCurCmd->setText(text);
}

void FormRunWindows::progressInfo(const QString& text)
{
    frmRVProgress::instance().lbInfo->setText(text);
}

void FormRunWindows::progressLampShown(bool shown)
{
    frmRVProgress::instance().shpRegisterDetected->setVisible(shown);
}

void FormRunWindows::progressBar(float value, float max)
{
    frmRVProgress::instance().showBar(value, max);
}

void FormRunWindows::progressLamp(int bgr)
{
    frmRVProgress::instance().setLampColour(bgr);
}

void FormRunWindows::stopButtonShown(bool shown)
{
    frmRVProgress::instance().cmdStopComms->setVisible(shown);
}

void FormRunWindows::stopButtonEnabled(bool enabled)
{
    frmRVProgress::instance().cmdStopComms->setEnabled(enabled);
}

void FormRunWindows::showProgress(int16_t modal)
{
    frmRVProgress& f = frmRVProgress::instance();
    // Qt applies a change of modality only when a window is next shown, so it is set before
    // show().
    f.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    // In front and active, over the results window a run shows first.
    f.show();
    f.raise();
    f.activateWindow();
}

void FormRunWindows::hideProgress()
{
    // Hiding keeps the window loaded with its texts, lamp and button state. After unloadProgress
    // the next use runs Form_Load again and resets lamp and button.
    frmRVProgress::instance().hide();
}

void FormRunWindows::unloadProgress()
{
    frmRVProgress::unload();
}

void FormRunWindows::paintProgress()
{
    frmRVProgress& f = frmRVProgress::instance();
    // A hidden window is never exposed, so the wait below would only use up its whole time limit.
    if (!f.isVisible())
        return;
    // A window drawn before the window system maps it stays an empty frame.
    platform::forms::waitUntil([&f] { return f.windowHandle() && f.windowHandle()->isExposed(); }, 2000);
    // repaint() draws at once instead of queueing the work for the event loop, which a busy run
    // may not reach soon. The result of the wait is not checked, so drawing is tried after a
    // timeout too.
    f.repaint();
    QGuiApplication::sync();
}

ProgressControls* FormRunWindows::progressControls()
{
    // The one static object is lent to each caller, who must not delete it.
    static WindowControls controls;
    return &controls;
}

void FormRunWindows::resultText(const ResultLine& l)
{
    // commsResultLine gives a line without its end, so the CR LF is added here to keep the next
    // result on a line of its own.
    frmCommsResult::instance().appendText(commsResultLine(l.time, l.ecr, l.operation, l.word, l.reason) +
                                          QStringLiteral("\r\n"));
}

void installRunWindows()
{
    // Static because setRunWindows is given its address, which must stay valid after this function
    // returns. A second call passes the same object.
    static FormRunWindows windows;
    setRunWindows(&windows);
}

}  // namespace rvlink
