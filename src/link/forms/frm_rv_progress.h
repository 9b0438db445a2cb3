#pragma once
// The progress window every run keeps on screen and its Stop button; the
// procedures that drive it (module Progress) are in link/progress.h.

#include "link/progress.h"
#include "link/run_windows.h"
#include "platform/forms/form.h"

#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// instance() loads the window (hidden) on first use; only unload() closes it.
class frmRVProgress : public platform::forms::FormInstance<frmRVProgress> {
public:
    QFrame* Frame3;
    QLabel* lbCurCmd;
    QProgressBar* ProgressBar1;
    QLabel* lbInfo;
    QWidget* shpRegisterDetected;
    QPushButton* cmdStopComms;

    // Module Progress's bar (the touch-screen transfers set it themselves), drawn.
    ProgressBarState& bar = progressBar;
    void showBar() { showBar(bar.value, bar.max); }
    void showBar(float value, float max);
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
};

namespace rvlink {
// The run windows as this window and the results window (frmCommsResult) show them.
class FormRunWindows : public RunWindows {
public:
    void progressCaption(const QString& caption) override;
    void progressCommand(const QString& text) override;
    void progressInfo(const QString& text) override;
    void progressLampShown(bool shown) override;
    void progressBar(float value, float max) override;
    void progressLamp(int bgr) override;
    void stopButtonShown(bool shown) override;
    void stopButtonEnabled(bool enabled) override;
    void showProgress(int16_t modal) override;
    void hideProgress() override;
    void unloadProgress() override;
    void paintProgress() override;
    ProgressControls* progressControls() override;
    void resultText(const ResultLine& line) override;
};
// Sets the windows of this library as runWindows().
void installRunWindows();
}  // namespace rvlink
