#pragma once
// Cutting register input into frames: serial packets, MWS binary frames and
// HTTP answer lines, taken from the bytes a port or socket has delivered so far.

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

// A serial packet: STX, block digit, text, two checksum characters, CR. What
// the bytes collected so far (high bits already cleared) hold.
enum class SerialRead {
    NeedMore,     // no CR yet
    Eot,          // an EOT came: the register ends the transfer
    Frame,        // a whole packet with a good checksum
    BadPacket,    // not a packet, or no CR within the cap
    BadChecksum,  // a packet whose checksum does not match
    NotHex,       // a packet as sent (its bytes add up to the checksum) whose text holds characters outside hex
};
// No packet is longer than 995 characters: input without CR past this cap is
// answered as a bad packet instead of being collected for the whole wait.
constexpr qsizetype kMaxSerialFrameInput = 4096;
// On Frame, text is the packet's text (without STX, block digit and checksum).
SerialRead readSerialFrame(const QByteArray& input, QByteArray& text);

}  // namespace rvlink
