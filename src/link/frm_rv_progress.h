#pragma once
// The progress window every run keeps on screen, the procedures that drive it
// (module Progress) and its Stop button.

#include "platform/forms/form.h"

#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The bar's value and maximum as the window keeps them (single precision).
struct ProgressBarState {
    float value = 0;
    float max = 100;
};

// instance() loads the window (hidden) on first use; only unload() closes it.
class frmRVProgress : public platform::forms::FormInstance<frmRVProgress> {
public:
    QFrame* Frame3;
    QLabel* lbCurCmd;
    QProgressBar* ProgressBar1;
    QLabel* lbInfo;
    QWidget* shpRegisterDetected;
    QPushButton* cmdStopComms;

    ProgressBarState bar;
    void showBar();
    // Lamp colour as BGR (VB's colour value).
    void setLampColour(int bgr);
    int lampColour() const { return lamp_; }

    void cmdStopComms_Click();

private:
    friend class platform::forms::FormInstance<frmRVProgress>;
    frmRVProgress();
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    int lamp_ = -1;
    friend void ResetProgressForm(bool);
};

extern bool perRecordProgress;

void UpdateProgress(const QString& pfCaption, const QString& pfCurrentCmd, const QString& pfInfo,
                    bool display_btn = true, bool display_led = true);
void SetProgressBarStartValues(int32_t& rows_Max);
// Whether the per-record texts are due: always for the last record, else at
// most every 50 ms (redrawing them per record would cost more than the record).
bool progressTextDue(bool last);
void Step_Progress(ProgressBarState& pBar);
void Step_Progress();  // the window's own bar
// Steps the window's bar count times and shows it once: for steps taken
// between two paints (the window is painted between packets only).
void Step_Progress(int32_t count);
void ResetProgressForm(bool unload_form = true);
void ShowProgressForm(int16_t show_modal);
// The result of a communications test: lamp green and "Comms OK" for 1, red
// and "Comms Failed" otherwise.
void ShowCommsTestResult(int16_t result);
