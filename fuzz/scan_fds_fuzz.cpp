// The layout parser on any description a register may send: byte 0 picks the
// link, the rest is the description.

#include "fuzz_support.h"
#include "link/fds.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    comms_t ct = fuzz::contextFor(data[0]);
    scan_fds(ct, fuzz::bytes(data + 1, size - 1), false);  // parsing only: no database here
    // The tables the senders and readers index stay within their bounds.
    if (ct.layout.fieldCount < 0 || ct.layout.fieldCount > 80)
        std::abort();
    int32_t total = 0;
    for (int i = 0; i < ct.layout.fieldCount; ++i) {
        if (ct.layout.fieldLength[size_t(i)] <= 0 || ct.layout.fieldOffset[size_t(i)] != total)
            std::abort();
        total += ct.layout.fieldLength[size_t(i)];
    }
    if (total != ct.layout.recordLength)
        std::abort();
    return 0;
}
