// The MWS frame reader on any bytes a register may send: the input is the
// socket's buffer; the reader takes frames until it has none left. With no
// socket the reader never waits.

#include "fuzz_support.h"
#include "link/frame_readers.h"
#include "link/veltra_mws.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    comms_t ct;
    ct.link.commsType = commsMws;
    ct.link.rxBuffer = fuzz::bytes(data + 1, size - 1);
    ct.link.rxPending = true;
    const bool flagsOnly = data[0] & 1;
    for (int i = 0; i < 1000 && ct.link.rxPending && !ct.link.rxBuffer.isEmpty(); ++i) {
        QByteArray buf;
        const qsizetype before = ct.link.rxBuffer.size();
        if (waitForMWSResponse(ct, buf, flagsOnly) == 0 && ct.link.rxBuffer.size() == before)
            break;
    }
    // The cutter alone, fed one byte at a time.
    QByteArray rx, frame;
    for (size_t k = 1; k < size; ++k) {
        rx += char(data[k]);
        while (rvlink::takeMwsFrame(rx, frame) == rvlink::FrameRead::Frame) {
        }
    }
    return 0;
}
