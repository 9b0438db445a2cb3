#include "link/progress.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/run_windows.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

bool perRecordProgress = false;
ProgressBarState progressBar;

namespace {

// The bar as it was last handed to the window: its range and the whole percent it shows.
// A step that moves neither is not handed on, since the bar would redraw to show nothing
// new (a row at a time, that redraw costs more than the row); its range, its start and its
// end always are. Forgotten when the bar starts again or the window is reset.
struct ShownBar {
    int max = -1;
    int percent = -1;
};
ShownBar shown;

void showBar(bool always = true)
{
    const int max = int(progressBar.max);
    const int value = int(std::min(progressBar.value, progressBar.max));
    const int percent = max > 0 ? int(int64_t(value) * 100 / max) : 0;
    if (!always && max == shown.max && percent == shown.percent && value != max)
        return;
    shown = {max, percent};
    rvlink::runWindows().progressBar(progressBar.value, progressBar.max);
}

}  // namespace

void showProgressBar()
{
    showBar();
}

void UpdateProgress(const QString& pfCaption, const QString& pfCurrentCmd, const QString& pfInfo, bool display_btn,
                    bool display_led)
{
    FS_PROC("Progress", "Sub UpdateProgress",
            faults::fsArgs("pfCaption", pfCaption, "pfCurrentCmd", pfCurrentCmd, "pfInfo", pfInfo));
    rvlink::RunWindows& w = rvlink::runWindows();
    // The label has no buddy, so it would show a doubled ampersand as two.
    w.progressCommand(QString(pfCurrentCmd).replace(QStringLiteral("&&"), QStringLiteral("&")));
    w.progressInfo(pfInfo);
    w.progressCaption(pfCaption);
    w.stopButtonShown(display_btn);
    w.progressLampShown(display_led);
}

int recordTextsMs = 50;

namespace progress_detail {

bool textsDue(bool last)
{
    static QElapsedTimer drawn;
    if (!last && drawn.isValid() && drawn.elapsed() < recordTextsMs)
        return false;
    drawn.start();
    return true;
}

void drawTexts(const ProgressTexts& texts, bool last)
{
    UpdateProgress(texts.caption, texts.command, texts.info, texts.button, texts.lamp);
    showBar(last);
}

}  // namespace progress_detail

void SetProgressBarStartValues(int32_t& rows_Max)
{
    FS_PROC("Progress", "Sub SetProgressBarStartValues", faults::fsArgs("rows_Max", rows_Max));
    progressBar.value = 0;
    if (rows_Max < 1) {
        rows_Max = 100;
        rvlink::logNonComms(QStringLiteral("rows_Max was 0"));
    }
    progressBar.max = float(rows_Max);
    showProgressBar();
}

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
    Step_Progress(progressBar);
    showBar(false);
}

void Step_Progress(int32_t count)
{
    FS_PROC("Progress", "Sub Step_Progress", faults::fsArgs("count", count));
    for (int32_t i = 0; i < count; ++i)
        Step_Progress(progressBar);
    showProgressBar();
}

void ResetProgressForm(bool unload_form)
{
    FS_PROC("Progress", "Sub ResetProgressForm", faults::fsArgs("unload_form", unload_form));
    rvlink::RunWindows& w = rvlink::runWindows();
    shown = ShownBar{};
    w.progressCommand(QString());
    w.progressInfo(QString());
    w.progressCaption(QString());
    if (unload_form)
        w.unloadProgress();
}

void ShowProgressForm(int16_t show_modal)
{
    FS_PROC("Progress", "Sub ShowProgressForm", faults::fsArgs("show_modal", show_modal));
    rvlink::runWindows().showProgress(show_modal);
}

void PaintProgressForm()
{
    FS_PROC("Progress", "Sub PaintProgressForm");
    rvlink::runWindows().paintProgress();
}

void ShowCommsTestResult(int16_t result)
{
    FS_PROC("Progress", "Sub ShowCommsTestResult", faults::fsArgs("result", result));
    rvlink::RunWindows& w = rvlink::runWindows();
    w.progressLamp(result == 1 ? 0x00FF00 : 0x0000FF);
    w.progressCommand(result == 1 ? QStringLiteral("Comms OK") : QStringLiteral("Comms Failed"));
    w.progressInfo(QString());
}
