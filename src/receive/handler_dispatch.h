#pragma once
// The built-in on-line status handler (number 46 of the dispatcher in
// receive/dispatcher.h, which installProgramServices() makes the link's
// handler_dispatch).

#include "link/comms_context.h"

#include <QByteArray>
#include <cstdint>

namespace rvrecv {

// On-line status: byte 3 of the packet is the register's code, byte 4 its
// on-line mark; a packet with the awaited code (ct.staticInt1) and a mark sets
// ct.onLineStatus to -1.
int16_t onLineStatusHandler(OnLineCheck& onLine, const QByteArray& buf);

}  // namespace rvrecv
