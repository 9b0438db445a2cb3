#pragma once
// The receive handlers and their dispatcher: the link hands every received
// packet of a receive session to handler_dispatch, which installProgramServices()
// points here.

#include "link/comms_context.h"

#include <QByteArray>
#include <cstdint>

namespace receive {

// Runs handler `handler` on packet `packet` (index from 0); 0 when the packet
// was accepted. Handlers 0 and 19 accept every packet, 46 is the on-line
// status handler; any other number refuses (1).
int16_t dispatchHandler(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf);

// On-line status: byte 3 of the packet is the register's code, byte 4 its
// on-line mark; a packet with the awaited code (ct.staticInt1) and a mark sets
// ct.onLineStatus to -1.
int16_t onLineStatusHandler(comms_t& ct, const QByteArray& buf);

}  // namespace receive
