#pragma once
// The windows a run shows, as the libraries that run registers reach them: the
// progress window (frmRVProgress) and the communications results window
// (frmCommsResult), both in link_forms, which implements RunWindows over them
// (rvlink::installRunWindows sets it).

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

// The run windows' library implements this and installProgramServices() sets
// it; tests set a stand-in.
class RunWindows {
public:
    virtual ~RunWindows() = default;

    // The progress window: its caption, current command and information texts,
    // whether the Stop button and the lamp show.
    virtual void progressCaption(const QString& caption) = 0;
    virtual void progressCommand(const QString& text) = 0;
    virtual void progressInfo(const QString& text) = 0;
    virtual void progressLampShown(bool shown) = 0;
    virtual void progressBar(float value, float max) = 0;
    // Lamp colour as BGR (VB's colour value).
    virtual void progressLamp(int bgr) = 0;
    virtual void stopButtonShown(bool shown) = 0;
    virtual void stopButtonEnabled(bool enabled) = 0;
    virtual void showProgress(int16_t modal) = 0;
    virtual void hideProgress() = 0;
    virtual void unloadProgress() = 0;
    // Draws the shown progress window on the screen now, before a step that
    // holds the event loop (a wait for the database).
    virtual void paintProgress() = 0;
    // Nothing where no window is shown.
    virtual ProgressControls* progressControls() = 0;

    // The results window: one line added to what it shows.
    virtual void resultText(const ResultLine& line) = 0;
};

// Windows that draw nothing, for runs without a screen; a run that tells some
// of it elsewhere overrides those.
class QuietRunWindows : public RunWindows {
public:
    void progressCaption(const QString&) override {}
    void progressCommand(const QString&) override {}
    void progressInfo(const QString&) override {}
    void progressLampShown(bool) override {}
    void progressBar(float, float) override {}
    void progressLamp(int) override {}
    void stopButtonShown(bool) override {}
    void stopButtonEnabled(bool) override {}
    void showProgress(int16_t) override {}
    void hideProgress() override {}
    void unloadProgress() override {}
    void paintProgress() override {}
    ProgressControls* progressControls() override { return nullptr; }
    void resultText(const ResultLine&) override {}
};

// The windows set; raises 91 naming "rvlink::runWindows()" while none is.
RunWindows& runWindows();
// Sets (or, with null, withdraws) the windows the runs draw on; gives the ones
// set before.
RunWindows* setRunWindows(RunWindows* windows);
// Sets windows that draw nothing (the fuzz targets, tests without a screen).
void installQuietRunWindows();

}  // namespace rvlink
