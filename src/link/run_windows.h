#pragma once
// The windows a run shows, as the libraries that run registers reach them: the
// progress window (frmRVProgress) and the communications results window
// (frmCommsResult), both in link_forms. installProgramServices() installs
// link_forms' windows here (rvlink::installRunWindows); a call while one is
// missing raises 91 naming it.

#include "platform/hooks.h"

#include <QString>
#include <cstdint>

namespace rvlink {

// The progress window's controls that the touch-screen keyboard transfers set
// themselves: the bar shown, the current-command and information lines.
class ProgressControls {
public:
    virtual ~ProgressControls() = default;
    virtual void showBar() = 0;
    virtual void setCommand(const QString& text) = 0;
    virtual void setInfo(const QString& text) = 0;
};

// One line of the results window, by its columns: "Ok" or "Failed" in word.
struct ResultLine {
    QString time;  // hh:mm:ss
    QString ecr;
    QString operation;
    QString word;
    QString reason;
};

struct RunWindows {
    // The progress window: its caption, current command and information texts,
    // whether the Stop button and the lamp show.
    platform::Hook<void(const QString& caption)> progressCaption{"rvlink::runWindows().progressCaption"};
    platform::Hook<void(const QString& text)> progressCommand{"rvlink::runWindows().progressCommand"};
    platform::Hook<void(const QString& text)> progressInfo{"rvlink::runWindows().progressInfo"};
    platform::Hook<void(bool shown)> progressLampShown{"rvlink::runWindows().progressLampShown"};
    platform::Hook<void(float value, float max)> progressBar{"rvlink::runWindows().progressBar"};
    // Lamp colour as BGR (VB's colour value).
    platform::Hook<void(int bgr)> progressLamp{"rvlink::runWindows().progressLamp"};
    platform::Hook<void(bool shown)> stopButtonShown{"rvlink::runWindows().stopButtonShown"};
    platform::Hook<void(bool enabled)> stopButtonEnabled{"rvlink::runWindows().stopButtonEnabled"};
    platform::Hook<void(int16_t modal)> showProgress{"rvlink::runWindows().showProgress"};
    platform::Hook<void()> hideProgress{"rvlink::runWindows().hideProgress"};
    platform::Hook<void()> unloadProgress{"rvlink::runWindows().unloadProgress"};
    // Draws the shown progress window on the screen now, before a step that
    // holds the event loop (a wait for the database).
    platform::Hook<void()> paintProgress{"rvlink::runWindows().paintProgress"};
    // Nothing where no window is shown.
    platform::Hook<ProgressControls*()> progressControls{"rvlink::runWindows().progressControls"};

    // The results window: one line added to what it shows.
    platform::Hook<void(const ResultLine& line)> resultText{"rvlink::runWindows().resultText"};
};
RunWindows& runWindows();
// Windows that draw nothing, for runs without a screen (the fuzz targets).
void installQuietRunWindows();

}  // namespace rvlink
