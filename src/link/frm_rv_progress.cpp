/*
 * Runs the progress window and holds the procedures that drive it. A run calls
 * SetProgressBarStartValues first, then Step_Progress for each record, and UpdateProgress for the
 * texts. All of them reach the window through instance(), which loads it if needed. The bar's
 * numbers live in the form's bar state, and nothing shows until showBar copies them to the widget.
 * Stop is passed on through the flags userAborted and modemAborted.
 */
#include "link/frm_rv_progress.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/link_session.h"
#include "link/session_drivers.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

bool perRecordProgress = false;

namespace {
// Outside the 24-bit range of BGR colours, so setLampColour can tell it from a real colour and use
// the palette's button colour.
constexpr int buttonFace = -1;
}  // namespace

frmRVProgress::frmRVProgress() : FormInstance(QStringLiteral("frmRVProgress"))
{
    setBorderStyle(platform::forms::BorderStyle::FixedDialog);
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
    // Twice the 8-pixel corner radius of the lamp's style, so the square is drawn as a circle.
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
    // Fixes the size computed above, 633 by 115 pixels once the fractions are cut off. A resize
    // after this line would have no effect.
    setFixedSize(size());
}

void frmRVProgress::Form_Load()
{
    FS_PROC("frmRVProgress", "Sub Form_Load");
    centreOnScreen();
    ProgressBar1->setVisible(true);
    // cmdStopComms_Click compares this exact text to decide whether to ask, so a changed label
    // must be changed there as well.
    cmdStopComms->setText(QStringLiteral("&Stop"));
    setLampColour(buttonFace);
}

void frmRVProgress::setLampColour(int bgr)
{
    // The value is kept as given, -1 included, so lampColour() returns what was set and not a
    // converted colour.
    lamp_ = bgr;
    if (bgr == buttonFace) {
        shpRegisterDetected->setStyleSheet(QStringLiteral("border-radius: 8px; background: palette(button);"));
        return;
    }
    const QColor c(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    shpRegisterDetected->setStyleSheet(QStringLiteral("border-radius: 8px; background: %1;").arg(c.name()));
}

void frmRVProgress::showBar()
{
    // Raise the maximum before the value: QProgressBar drops a value above its current maximum,
    // and the bar would stay where it was.
    ProgressBar1->setMaximum(int(bar.max));
    ProgressBar1->setValue(int(std::min(bar.value, bar.max)));
}

void frmRVProgress::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    // Only the program closes this window.
    Cancel = UnloadMode != platform::forms::vbFormCode;
}

void frmRVProgress::cmdStopComms_Click()
{
    FS_PROC("frmRVProgress", "Sub cmdStopComms_Click");
    // "Wait.." marks a stop that has been confirmed. A click in that state returns here without a
    // second question.
    if (cmdStopComms->text() != QLatin1String("&Stop")) {
        cmdStopComms->setText(QStringLiteral("Wait.."));
        return;
    }
    platform::os::beep();
    // Cancel is the default button, and any answer except OK leaves the transfer running with the
    // button ready for another try.
    const int answer = platform::forms::MsgBox(
        QStringLiteral("Please confirm you wish to stop this data transfer."),
        platform::forms::vbOKCancel + platform::forms::vbQuestion + platform::forms::vbDefaultButton2,
        QStringLiteral("Abort comms confirmation"));
    if (answer != platform::forms::vbOK) {
        cmdStopComms->setText(QStringLiteral("&Stop"));
        return;
    }
    cmdStopComms->setText(QStringLiteral("Wait.."));
    // Setting the flags ends nothing by itself. They are set before the register test, so that it
    // already runs with the stop on record.
    userAborted = true;
    modemAborted = true;  // what ModemStopComms does
    if (rvlink::linkOps(currentComms).loopBackAfterStop)
        registerCommsTest(currentComms);
}

// Every call sets all the texts and both visibilities, so nothing from the last call is kept: an
// empty pfInfo clears the line and a false display_btn hides the Stop button.
void UpdateProgress(const QString& pfCaption, const QString& pfCurrentCmd, const QString& pfInfo, bool display_btn,
                    bool display_led)
{
    FS_PROC("Progress", "Sub UpdateProgress",
            faults::fsArgs("pfCaption", pfCaption, "pfCurrentCmd", pfCurrentCmd, "pfInfo", pfInfo));
    frmRVProgress& f = frmRVProgress::instance();
    // The label has no buddy, so it would show a doubled ampersand as two.
    f.lbCurCmd->setText(QString(pfCurrentCmd).replace(QStringLiteral("&&"), QStringLiteral("&")));
    f.lbInfo->setText(pfInfo);
    f.setWindowTitle(pfCaption);
    f.cmdStopComms->setVisible(display_btn);
    f.shpRegisterDetected->setVisible(display_led);
}

// Limits how often texts are redrawn. The first call and a call with last set are let through,
// others only when 50 ms have passed since the last one let through. Calls at 0, 30 and 60 ms give
// true, false, true. The timer is static, so all callers share one limit.
bool progressTextDue(bool last)
{
    static QElapsedTimer shown;
    if (!last && shown.isValid() && shown.elapsed() < 50)
        return false;
    shown.start();
    return true;
}

void SetProgressBarStartValues(int32_t& rows_Max)
{
    FS_PROC("Progress", "Sub SetProgressBarStartValues", faults::fsArgs("rows_Max", rows_Max));
    frmRVProgress& f = frmRVProgress::instance();
    f.bar.value = 0;
    // The corrected number goes back to the caller through the reference, so its own count agrees
    // with the bar. Any value below 1 becomes 100, which also keeps the bar's maximum above zero.
    if (rows_Max < 1) {
        rows_Max = 100;
        rvlink::logNonComms(QStringLiteral("rows_Max was 0"));
    }
    f.bar.max = float(rows_Max);
    f.showBar();
}

// A run may have more records than were announced. When the bar is full, the step raises max by 30
// percent instead of the value: 100 of 100 becomes 100 of 130, and the next step gives 101. That
// step adds nothing to the value, and the bar visibly drops back.
void Step_Progress(ProgressBarState& pBar)
{
    if (pBar.max > pBar.value)
        pBar.value += 1;
    else
        pBar.max = std::floor(pBar.max * 1.3f);
}

void Step_Progress()
{
    FS_PROC("Progress", "Sub Step_Progress");
    frmRVProgress& f = frmRVProgress::instance();
    Step_Progress(f.bar);
    f.showBar();
}

// Steps one at a time so that the growth of max also works inside a batch: from 99 of 100, three
// steps give 100, then a max of 130, then 101. The bar is drawn once at the end, and a count of 0
// or less only redraws it.
void Step_Progress(int32_t count)
{
    FS_PROC("Progress", "Sub Step_Progress", faults::fsArgs("count", count));
    frmRVProgress& f = frmRVProgress::instance();
    for (int32_t i = 0; i < count; ++i)
        Step_Progress(f.bar);
    f.showBar();
}

// The texts are cleared in both cases. With unload_form false the window stays loaded, and its
// bar, lamp and button keep their state.
void ResetProgressForm(bool unload_form)
{
    FS_PROC("Progress", "Sub ResetProgressForm", faults::fsArgs("unload_form", unload_form));
    frmRVProgress& f = frmRVProgress::instance();
    f.lbCurCmd->clear();
    f.lbInfo->clear();
    f.setWindowTitle(QString());
    if (unload_form)
        frmRVProgress::unload();
}

void ShowProgressForm(int16_t show_modal)
{
    FS_PROC("Progress", "Sub ShowProgressForm", faults::fsArgs("show_modal", show_modal));
    frmRVProgress& f = frmRVProgress::instance();
    // Any non-zero value means modal. Qt takes up the modality when the window is shown, so this
    // comes before show().
    f.setWindowModality(show_modal ? Qt::ApplicationModal : Qt::NonModal);
    f.show();
}

void ShowCommsTestResult(int16_t result)
{
    FS_PROC("Progress", "Sub ShowCommsTestResult", faults::fsArgs("result", result));
    frmRVProgress& f = frmRVProgress::instance();
    // Only 1 counts as success, any other result as failure. The colours are BGR, so 0x00FF00 is
    // green and 0x0000FF is red.
    f.setLampColour(result == 1 ? 0x00FF00 : 0x0000FF);
    f.lbCurCmd->setText(result == 1 ? QStringLiteral("Comms OK") : QStringLiteral("Comms Failed"));
    f.lbInfo->clear();
}
