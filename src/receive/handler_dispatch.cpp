#include "receive/handler_dispatch.h"

#include "faults/fs_guard.h"

#include <cstring>

namespace receive {

namespace {

// The hex byte at 0-based position i, or -1.
int hexByteAt(const QByteArray& buf, int i)
{
    static const char hex[] = "0123456789ABCDEF";
    if (buf.size() < i + 2)
        return -1;
    const char* a = static_cast<const char*>(memchr(hex, buf.at(i), 16));
    const char* b = static_cast<const char*>(memchr(hex, buf.at(i + 1), 16));
    if (!a || !b || buf.at(i) == 0 || buf.at(i + 1) == 0)
        return -1;
    return int((a - hex) * 16 + (b - hex));
}

}  // namespace

int16_t onLineStatusHandler(comms_t& ct, const QByteArray& buf)
{
    FS_PROC("Receive", "Function onLineStatusHandler");
    if (hexByteAt(buf, 4) == ct.staticInt1 && hexByteAt(buf, 6) > 0)
        ct.onLineStatus = -1;
    return 0;
}

int16_t dispatchHandler(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)
{
    FS_PROC("Receive", "Function dispatchHandler", faults::fsArgs("Handler", handler, "packet", packet));
    switch (handler) {
    case 0:
    case 19:  // status handler: accepts every packet
        return 0;
    case 46:
        return onLineStatusHandler(ct, buf);
    default:
        return 1;
    }
}

}  // namespace receive
