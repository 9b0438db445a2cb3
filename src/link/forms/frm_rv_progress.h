#pragma once
// The progress window every run keeps on screen and its Stop button; the
// procedures that drive it (module Progress) are in link/progress.h.

#include "link/progress.h"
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
// Installs the progress and results windows in runWindows().
void installRunWindows();
}  // namespace rvlink
