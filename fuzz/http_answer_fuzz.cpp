// The HTTP answer reader on any bytes a register may send: byte 0 picks a job
// kind and whether the reader waits for a line of stars; the rest is the
// socket's buffer, read line by line until nothing is left.

#include "fuzz_support.h"
#include "link/frame_readers.h"
#include "link/veltra_http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    comms_t ct;
    ct.link.commsType = commsHttp;
    ct.link.jobKind.rje = data[0] & 1;
    ct.link.jobKind.send = data[0] & 2;
    const bool stars = data[0] & 4;
    ct.link.rxBuffer = fuzz::bytes(data + 1, size - 1);
    ct.link.rxPending = true;
    for (int i = 0; i < 1000 && ct.link.rxPending && !ct.link.rxBuffer.isEmpty(); ++i) {
        QByteArray buf;
        const qsizetype before = ct.link.rxBuffer.size();
        if (waitForTCPIPResponse(ct, buf, stars) == 0 && ct.link.rxBuffer.size() == before)
            break;
    }
    (void)rvlink::httpAnswerOverflows(fuzz::bytes(data, size));
    return 0;
}
