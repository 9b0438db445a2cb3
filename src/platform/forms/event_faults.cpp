#include "platform/forms/event_faults.h"

#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/passed_faults.h"

#include <exception>

namespace platform::forms {

bool runEvent(const std::function<void()>& handler)
{
    if (storageFaultScopeOpen()) {
        handler();
        return true;
    }
    const std::optional<RuntimeError> fault = dao::takeStorageFault(handler);
    if (!fault)
        return true;
    // What the handler turned off until it was done comes back.
    setMousePointer(vbDefault);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* grid = qobject_cast<FlexGrid*>(w); grid && grid->Redraw() == FlexGrid::flexRDNone)
            grid->setRedraw(FlexGrid::flexRDBuffered);
    MsgBox(dao::storageFaultMessage(*fault), vbOKOnly | vbExclamation);
    return false;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // An event sent from inside a handler (a focus move it makes, a
    // sendEvent) belongs to that handler's action.
    if (storageFaultScopeOpen())
        return QApplication::notify(receiver, event);
    bool delivered = true;
    try {
        runEvent([&] { delivered = QApplication::notify(receiver, event); });
    } catch (...) {
        handleUnhandledException(std::current_exception());
    }
    return delivered;
}

}  // namespace platform::forms
