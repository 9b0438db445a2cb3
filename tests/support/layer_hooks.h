#pragma once
// The hooks of the layers that take a register's packets, for the mains of
// their tests: each installs what its layer and those below it register, over
// the link's stand-ins, and nothing of the program's windows.

#include "link_doubles.h"

#include "link/forms/frm_rv_progress.h"
#include "link/link_hooks.h"
#include "receive/dispatcher.h"
#include "receive/register_dump.h"
#include "sales/sales_handlers.h"
#include "touchscreen/hdlr3900.h"

namespace testsupport {

// The link's stand-ins, then the run windows of link_forms and the receive
// handlers registered with the link's packets dispatched to them.
inline void installReceiveHooks()
{
    installLinkDoubles();
    rvlink::Hooks& link = rvlink::hooks();
    rvlink::installRunWindows();
    rvrecv::registerBuiltInHandlers();
    rvrecv::registerImageAndDumpHandlers();
    link.handlerDispatch = rvrecv::dispatchReceivePacket;
}

// The receive layer's hooks and the sales handlers.
inline void installSalesHooks()
{
    installReceiveHooks();
    sales::registerSalesHandlers();
}

// What the runs take packets with: the sales layer's hooks and the touch-screen
// keyboards' handlers.
inline void installRunHooks()
{
    installSalesHooks();
    touchscreen::registerKeyboardHandlers();
}

}  // namespace testsupport
