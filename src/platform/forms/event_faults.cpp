#include "platform/forms/event_faults.h"

#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/passed_faults.h"

#include <QApplication>

namespace platform::forms {

bool runEvent(const std::function<void()>& handler)
{
    if (storageFaultScopeOpen()) {
        handler();
        return true;
    }
    const dao::TransactionMark mark;
    try {
        // The trace guards the fault unwinds through pass it on to here.
        const StorageFaultScope scope;
        handler();
        return true;
    } catch (const RuntimeError& e) {
        mark.rollBack();
        if (!dao::isStorageFault(e))
            throw;
        noteRaisedStorageFault(false);
        noteError(e);
        // What the handler turned off until it was done comes back.
        setMousePointer(vbDefault);
        for (QWidget* w : QApplication::allWidgets())
            if (auto* grid = qobject_cast<FlexGrid*>(w); grid && grid->Redraw() == FlexGrid::flexRDNone)
                grid->setRedraw(FlexGrid::flexRDBuffered);
        MsgBox(dao::storageFaultMessage(e), vbOKOnly | vbExclamation);
        return false;
    } catch (...) {
        mark.rollBack();
        throw;
    }
}

}  // namespace platform::forms
