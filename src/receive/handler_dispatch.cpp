#include "receive/handler_dispatch.h"

#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/link_session.h"
#include "link/record_fields.h"

namespace receive {

namespace {

// The hex byte at 0-based position i, or -1.
int hexByteAt(const QByteArray& buf, int i)
{
    if (buf.size() < i + 2)
        return -1;
    return bytecodes::hexPair(uint8_t(buf.at(i)), uint8_t(buf.at(i + 1)));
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
