#pragma once
// Module Progress: the procedures every run calls to keep the progress window
// up to date, and the bar they step. The window itself (frmRVProgress) lives in
// link_forms; these draw it through rvlink::runWindows(), so the libraries that
// run registers need no window library.

#include <QString>
#include <cstdint>

// The bar's value and maximum as the window keeps them (single precision).
struct ProgressBarState {
    float value = 0;
    float max = 100;
};

extern bool perRecordProgress;
// The progress window's own bar.
extern ProgressBarState progressBar;
// Draws the window's bar as progressBar holds it (for the runs that set it).
void showProgressBar();

// The window's texts, drawn at once.
void UpdateProgress(const QString& pfCaption, const QString& pfCurrentCmd, const QString& pfInfo,
                    bool display_btn = true, bool display_led = true);

// The texts of one record of a step, and the bar as progressBar holds it, drawn when
// due: always for the step's last record (last true; a step may ask so for its first
// too), else at most every recordTextsMs (drawing them per record would cost more
// than the record). texts() makes the ProgressTexts, and is called only when they
// are drawn.
extern int recordTextsMs;  // 50
struct ProgressTexts {
    QString caption, command, info;
    bool button = true, lamp = true;
};
namespace progress_detail {
bool textsDue(bool last);
void drawTexts(const ProgressTexts& texts, bool last);
}  // namespace progress_detail
template <class Texts>
void UpdateProgress(bool last, const Texts& texts)
{
    if (progress_detail::textsDue(last))
        progress_detail::drawTexts(texts(), last);
}

void SetProgressBarStartValues(int32_t& rows_Max);
void Step_Progress(ProgressBarState& pBar);
void Step_Progress();  // the window's own bar
// Steps the window's bar count times and shows it once: for steps taken
// between two paints (the window is painted between packets only).
void Step_Progress(int32_t count);
void ResetProgressForm(bool unload_form = true);
void ShowProgressForm(int16_t show_modal);
// The progress window drawn on the screen as it stands, before a wait that
// holds the event loop.
void PaintProgressForm();
// The result of a communications test: lamp green and "Comms OK" for 1, red
// and "Comms Failed" otherwise.
void ShowCommsTestResult(int16_t result);
