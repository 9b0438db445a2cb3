#pragma once
// Every event of the program's windows is delivered here (Application::notify):
// key, mouse and focus events, a control's Validate, GotFocus and LostFocus, a
// Click, timers, signals wired with connect() and queued calls. A user's
// action that meets a fault of the database's storage (another program
// holding it, a full disk, a failed read or write) fails as that action, never
// as a fault of the program: the handler stops, what it began on the database
// is rolled back, a message gives the data layer's reason and the window goes
// on as the handler left it. Any other exception that leaves a handler ends
// the program through platform::handleUnhandledException (the fatal message
// and the error log); none crosses the event loop.

#include <QApplication>
#include <functional>

namespace platform::forms {

// Runs an event handler as one action of the user's: every handler the forms
// layer runs (a control's Click, Change, KeyPress, Validate, GotFocus,
// LostFocus, a timer's Tick, a menu item) goes through here, in the frame that
// calls it, so that a storage fault is taken there and unwinds none of the
// window system's frames. Inside an action (a handler run by another one, a
// step of a run) it only runs, so the fault reaches the outermost. False when
// a storage fault stopped the handler; any other error goes on.
bool runEvent(const std::function<void()>& handler);

// The program's application object: every event it delivers outside an
// action is one too, for what no control's handler takes (a window's own
// slot, a queued call), and no exception leaves it.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform::forms
