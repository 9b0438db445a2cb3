#include "link/frame_readers.h"

namespace rvlink {

FrameRead takeMwsFrame(QByteArray& rx, QByteArray& frame)
{
    if (rx.size() < 2)
        return FrameRead::NeedMore;
    const int L = (uint8_t(rx.at(0)) << 8) | uint8_t(rx.at(1));
    if (L < kMinMwsFrameLength)
        return FrameRead::Bad;
    if (rx.size() < 7 || rx.size() < qsizetype(L) + 3)
        return FrameRead::NeedMore;
    frame = rx.left(L + 3);
    rx.remove(0, L + 3);
    return FrameRead::Frame;
}

bool httpAnswerOverflows(const QByteArray& rx)
{
    const qsizetype eol = rx.lastIndexOf("\r\n");
    const qsizetype tail = eol < 0 ? rx.size() : rx.size() - (eol + 2);
    // A CR at the very end may still be followed by its LF.
    return tail - (rx.endsWith('\r') ? 1 : 0) > kMaxHttpAnswerLine;
}

FrameRead takeHttpLine(QByteArray& rx, QByteArray& line)
{
    const qsizetype eol = rx.indexOf("\r\n");
    if (eol > kMaxHttpAnswerLine || (eol < 0 && httpAnswerOverflows(rx)))
        return FrameRead::Bad;
    if (eol < 0)
        return FrameRead::NeedMore;
    line = rx.left(eol);
    rx.remove(0, eol + 2);
    return FrameRead::Frame;
}

}  // namespace rvlink
