#pragma once
// The event loop as the program's wait loops use it.

#include <QList>
#include <QPointer>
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

// While one lives, the links leave what arrives unread: a question that holds
// a transfer (the bytes wait until it has been answered).
class LinksHeld {
public:
    LinksHeld();
    ~LinksHeld();
    LinksHeld(const LinksHeld&) = delete;
    LinksHeld& operator=(const LinksHeld&) = delete;
    static bool active();
};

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

// When it goes, gives the activation back to the owner, else to the window
// that was active when it was made, as Windows does when a modal window or a
// message box closes: the keyboard (Alt and a menu's letter) works on that
// window again without a click.
class ActivationReturn {
public:
    explicit ActivationReturn(QWidget* owner = nullptr);
    ~ActivationReturn();
    ActivationReturn(const ActivationReturn&) = delete;
    ActivationReturn& operator=(const ActivationReturn&) = delete;

private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> before_;
};

}  // namespace platform::forms
