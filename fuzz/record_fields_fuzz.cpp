// The record accessors on any block a register may send: byte 0 picks the link
// and register type, byte 1 the length of a layout description that follows;
// the rest is a record block as the link received it, decoded as the dispatcher
// does and cut into its records and fields as the receivers do.

#include "fuzz_support.h"
#include "link/fds.h"
#include "link/record_fields.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    comms_t ct = fuzz::contextFor(data[0]);
    const size_t layoutSize = std::min<size_t>(data[1], size - 2);
    QByteArray layout = fuzz::bytes(data + 2, layoutSize);
    if (rvlink::receivedBytes(ct, layout))
        scan_fds(ct, layout, false);
    QByteArray buf = fuzz::bytes(data + 2 + layoutSize, size - 2 - layoutSize);
    const QByteArray received = buf;
    if (!rvlink::receivedBytes(ct, buf))
        buf = received;  // the readers take any bytes

    int32_t nrecs = 0, address = 0;
    int16_t base = 0;
    getNrecs(ct, buf, nrecs, base, address);
    const int32_t len = int32_t(2 * buf.size());
    const int32_t step = std::max<int32_t>(ct.layout.recordLength, 2);
    // Every record the header claims, bounded by the block (a count may lie).
    for (int32_t r = 0, at = base; r < nrecs && at <= len + step; ++r, at += step) {
        for (int16_t f = 0; f <= ct.layout.fieldCount && f < 80; ++f) {
            (void)fld(ct, buf, int16_t(at), f, 0, ct.layout.fieldLength[size_t(f)]);
            (void)nfld(ct, buf, int16_t(at), f, 0, 0);
            (void)nfld(ct, buf, int16_t(at), f, 2, 4);
        }
        (void)bufferByte(buf, at, 1);
        (void)byteChar(ct, bufferByte(buf, at, 1));
        (void)rvlink::hextoasc(fld(ct, buf, int16_t(at), 0, 0, ct.layout.fieldLength[0]));
    }
    // Odd and edge positions.
    for (int32_t off : {-3, 0, 1, 2, len - 1, len, len + 1, len + 2})
        for (int32_t b : {0, 1, int32_t(base)}) {
            (void)bufferByte(buf, off, b);
        }
    (void)rvlink::hextoasc(received);
    (void)rvlink::hextoasc(received, false);
    return 0;
}
