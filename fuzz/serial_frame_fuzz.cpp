// The serial packet reader on any bytes a register may send, as the port
// delivers them: in chunks, each chunk appended before the reader looks again.

#include "fuzz_support.h"
#include "link/frame_readers.h"
#include "link/veltra_comms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = size_t(data[0] % 16) + 1;  // bytes per port read
    QByteArray input;
    for (size_t at = 1; at < size; at += chunk) {
        QByteArray part = fuzz::bytes(data + at, std::min(chunk, size - at));
        fixHighBits(part);
        input += part;
        QByteArray text;
        const rvlink::SerialRead read = rvlink::readSerialFrame(input, text);
        if (read == rvlink::SerialRead::Frame && text.size() > input.size())
            __builtin_trap();
        if (read != rvlink::SerialRead::NeedMore)
            input.clear();  // the link answers and collects afresh
    }
    return 0;
}
