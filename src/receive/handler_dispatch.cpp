#include "receive/handler_dispatch.h"

#include "faults/fs_guard.h"
#include "link/link_session.h"
#include "link/record_fields.h"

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
    // Bytes 3 and 4: hex pairs on the hex links, raw bytes on MWS.
    const int code = rvlink::rawRecordData(ct) ? bufferByte(ct, buf, 5, 1) : hexByteAt(buf, 4);
    const int mark = rvlink::rawRecordData(ct) ? bufferByte(ct, buf, 7, 1) : hexByteAt(buf, 6);
    if (code == ct.staticInt1 && mark > 0)
        ct.onLineStatus = -1;
    return 0;
}

}  // namespace receive
