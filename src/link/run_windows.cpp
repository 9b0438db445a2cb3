#include "link/run_windows.h"

namespace rvlink {

RunWindows& runWindows()
{
    static RunWindows w;
    return w;
}

void installQuietRunWindows()
{
    RunWindows& w = runWindows();
    w.progressCaption = [](const QString&) {};
    w.progressCommand = [](const QString&) {};
    w.progressInfo = [](const QString&) {};
    w.progressLampShown = [](bool) {};
    w.progressBar = [](float, float) {};
    w.progressLamp = [](int) {};
    w.stopButtonShown = [](bool) {};
    w.stopButtonEnabled = [](bool) {};
    w.showProgress = [](int16_t) {};
    w.hideProgress = [] {};
    w.unloadProgress = [] {};
    w.paintProgress = [] {};
    w.progressControls = []() -> ProgressControls* { return nullptr; };
    w.resultText = [](const ResultLine&) {};
}

}  // namespace rvlink
