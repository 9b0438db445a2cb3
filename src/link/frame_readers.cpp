/*
 * Cuts register input into MWS frames, HTTP lines and serial packets. The two take functions
 * remove a frame from the front of rx only when they return Frame. On NeedMore the caller keeps
 * the buffer, adds bytes and calls again. readSerialFrame only looks at its input, so there the
 * caller does the clearing.
 */
#include "link/frame_readers.h"

#include "link/veltra_comms.h"

namespace rvlink {

FrameRead takeMwsFrame(QByteArray& rx, QByteArray& frame)
{
    if (rx.size() < 2)
        return FrameRead::NeedMore;
    // The high byte comes first: 0x01 0x02 is 258. The casts keep bytes above 0x7F from turning
    // negative.
    const int L = (uint8_t(rx.at(0)) << 8) | uint8_t(rx.at(1));
    if (L < kMinMwsFrameLength)
        return FrameRead::Bad;
    // The 7-byte floor matters only for L of 2 or 3. From L = 4 on, L + 3 is at least 7 anyway.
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

SerialRead readSerialFrame(const QByteArray& input, QByteArray& text)
{
    constexpr char STX = 2, EOT = 4, CR = 13;
    // Checked first, so an EOT wins even when a whole packet is in the same input.
    if (input.contains(EOT))
        return SerialRead::Eot;
    const qsizetype crAt = input.indexOf(CR);  // 0-based; position crAt + 1
    if (crAt < 0)
        return input.size() > kMaxSerialFrameInput ? SerialRead::BadPacket : SerialRead::NeedMore;
    const qsizetype crPos = crAt + 1;
    // Six bytes is a packet with one text character: STX, digit, character, two checksum
    // characters, CR.
    if (crPos < 6 || input.at(0) != STX || input.at(1) < '0' || input.at(1) > '9')
        return SerialRead::BadPacket;
    // Block digit and text: CR position minus 4 characters from position 2.
    const int16_t sum = calc_checksum(input.mid(1, crPos - 4), 0, 0);
    const int32_t sent = scan_hexbyte(input.mid(crPos - 3, 2));
    if (sum < 0 && sent >= 0) {
        // The bytes as they came add up: the register sent them so.
        const int16_t plain = calc_checksum(input.mid(1, crPos - 4), 0, 1);
        // The sent checksum brings the byte sum to a multiple of 256: a sum of 48 needs 208. The
        // outer modulo turns 256 into 0 for a sum of 0.
        if ((256 - plain) % 256 == sent)
            return SerialRead::NotHex;
    }
    if (sum < 0 || sent < 0 || sum != sent)
        return SerialRead::BadChecksum;
    // For STX, "1", "AB", two checksum characters and CR, crPos is 7: the checksum covers "1AB",
    // is read from offset 4, and the text is the 2 characters "AB".
    text = input.mid(2, crPos - 5);
    return SerialRead::Frame;
}

}  // namespace rvlink
