#pragma once
// Cutting register input into frames: MWS binary frames and HTTP answer lines,
// taken from the front of the bytes a socket has delivered so far.

#include <QByteArray>

namespace rvlink {

enum class FrameRead {
    NeedMore,  // no whole frame yet
    Frame,     // one frame taken off the front
    Bad,       // the input can hold no frame: the link is given up
};

// An MWS frame: a two-byte length L, then L + 1 bytes (node, block, code, 0,
// text, checksum). A length below 2 cannot reach the code byte and is refused;
// a frame is not read before 7 bytes (the shortest frame) have come.
constexpr int kMinMwsFrameLength = 2;
FrameRead takeMwsFrame(QByteArray& rx, QByteArray& frame);

// An HTTP answer line ends in CR LF. The longest line a register gives is one
// 990-character packet with its header; a line without CR LF past this cap
// (the serial reader's) is no register's answer.
constexpr qsizetype kMaxHttpAnswerLine = 4096;
FrameRead takeHttpLine(QByteArray& rx, QByteArray& line);
// The bytes after the last CR LF already pass the cap.
bool httpAnswerOverflows(const QByteArray& rx);

}  // namespace rvlink
