#pragma once
// The event loop as the program's wait loops use it.

#include <QList>
#include <functional>

class QWidget;

namespace platform::forms {

// Processes the pending window and socket events (VB's DoEvents).
void doEvents();

// Processes pending events; when none were pending, sleeps on the event loop
// until the next event arrives or maxMs passes. Every polling loop calls this
// between checks, so a wait never spins a core and data wakes it at once.
void waitForEvents(int maxMs = 10);

// Polls done() through waitForEvents until it is true or timeoutMs passes
// (a negative time-out waits for ever). Returns done()'s last value.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// Disables every shown, enabled top-level window while it lives (a pause the
// program waits out) and enables them again when it goes.
class ShownWindowsDisabled {
public:
    ShownWindowsDisabled();
    ~ShownWindowsDisabled();
    ShownWindowsDisabled(const ShownWindowsDisabled&) = delete;
    ShownWindowsDisabled& operator=(const ShownWindowsDisabled&) = delete;

private:
    QList<QWidget*> disabled_;
};

}  // namespace platform::forms
