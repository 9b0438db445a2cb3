#include "link_doubles.h"

#include "link/link_hooks.h"
#include "link/run_windows.h"

namespace testsupport {

void installLinkDoubles()
{
    rvlink::Hooks& h = rvlink::hooks();
    // No handler is built in: a packet for one ends the session, as a handler
    // number outside the table does.
    h.handlerDispatch = [](comms_t&, int16_t handler, int32_t, QByteArray&) -> int16_t { return handler == 0 ? 0 : 1; };
    rvlink::installQuietRunWindows();
}

}  // namespace testsupport
