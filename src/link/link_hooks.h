#pragma once
// The link's upward call: the receive handlers, which live above the link.
// installProgramServices() installs it; a call while it is missing raises 91
// naming it.

#include "link/comms_context.h"
#include "platform/hooks.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rvlink {

struct Hooks {
    // The receive handlers: handler number, packet index from 0, packet text;
    // 0 when the packet was accepted.
    platform::Hook<int16_t(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)> handlerDispatch{
        "rvlink::hooks().handlerDispatch"};
};
Hooks& hooks();

}  // namespace rvlink
