#include "platform/forms/event_faults.h"

#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/passed_faults.h"

#include <exception>

namespace platform::forms {

namespace {

// The action a storage fault stopped: what its handler turned off until it was
// done comes back, and the message gives the data layer's reason.
void reportStoppedAction(const RuntimeError& fault)
{
    setMousePointer(vbDefault);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* grid = qobject_cast<FlexGrid*>(w); grid && grid->Redraw() == FlexGrid::flexRDNone)
            grid->setRedraw(FlexGrid::flexRDBuffered);
    MsgBox(dao::storageFaultMessage(fault), vbOKOnly | vbExclamation);
}

}  // namespace

bool runEvent(const std::function<void()>& handler)
{
    if (actionUnderWay()) {
        handler();
        return true;
    }
    const ActionScope action;
    const std::optional<RuntimeError> fault = dao::takeStorageFault(handler);
    if (!fault)
        return true;
    reportStoppedAction(*fault);
    return false;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // An event sent from inside an action (a focus move it makes, a
    // sendEvent) belongs to that action.
    if (actionUnderWay() || storageFaultScopeOpen())
        return QApplication::notify(receiver, event);
    bool delivered = true;
    try {
        // The controls' handlers take their faults themselves (runEvent), in
        // the frame that called them, so that no fault unwinds the window
        // system's own frames; a window's own slot or a queued call ends here.
        const std::optional<RuntimeError> fault =
            dao::takeStorageFault([&] { delivered = QApplication::notify(receiver, event); });
        if (fault)
            reportStoppedAction(*fault);
    } catch (...) {
        handleUnhandledException(std::current_exception());
    }
    return delivered;
}

}  // namespace platform::forms
