#pragma once
// Register numbers, hex text, checksums, framing, line output and the receive
// of one packet (module VeltraComms).

#include "link/comms_context.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <concepts>
#include <cstdint>

// Control characters on the serial line.
constexpr char STX = 2, EOT = 4, ENQ = 5, ACK = 6, CR = 13, NAK = 21;

// ---- register numbers and hex text ------------------------------------------

// Kind of a register number: 0 plain number, 1 dotted IPv4 address (or mask), 2 invalid.
using regno_type_t = int32_t;

// Value of the hex byte in the first two characters (0..255), or -1 when either
// is not an upper-case hex digit. Missing characters count as "0".
int32_t scan_hexbyte(const QString& cp);
int32_t scan_hexbyte(const QByteArray& cp);
int32_t scan_hexbyte(const char* cp);
// Number written by hex text, two digits per byte, most significant first.
int32_t ScanHexNumber(const QString& str);
int32_t ScanHexNumber(const QByteArray& str);

// Num as ndigits upper-case hex digits (zeros in front, high digits cut).
// Negative 16-bit values and Booleans are written in four digits of two's
// complement, other negative values in eight.
QString numToHex(const QVariant& Num, int16_t ndigits);
QString numToHexValue(int64_t value, bool narrow, int16_t ndigits);
template <std::integral T>
QString numToHex(T Num, int16_t ndigits)
{
    constexpr bool narrow = std::is_same_v<T, bool> || (sizeof(T) == 2 && std::is_signed_v<T>);
    if constexpr (std::is_same_v<T, bool>)
        return numToHexValue(Num ? -1 : 0, true, ndigits);  // True is -1
    else
        return numToHexValue(static_cast<int64_t>(Num), narrow, ndigits);
}

// The first MAXSIZE characters of str as hex pairs, padded with "20" (or "00").
QString StrToHex(const QString& str, int16_t MAXSIZE, bool padwithnulls = false);
// v in fixed-width decimal by a pattern of zeros; never longer than fmt.
QString NNFormat(const QVariant& v, const QString& fmt);
// Canonical register number: six digits, or a dotted address unchanged.
QString RNFormat(const QVariant& v);
// Clears bit 7 of every byte (serial input).
void fixHighBits(QByteArray& s);
// Checks a register number or dotted address (or net mask).
bool verifyRegisterNumber(const QString& regno, regno_type_t& regnoType, bool isNetMask = false);

// ---- framing ---------------------------------------------------------------

// checksumType 0: the serial checksum (0 - sum) mod 256 over at most Count
// characters (0 = 9999), or -1 at a character outside "0-9A-F/-HR".
// Any other type: the plain byte sum mod 256.
int16_t calc_checksum(const QByteArray& Message, int16_t Count, int16_t checksumType);
// The wire form of one packet for the link kind of ct.
QByteArray buildPacket(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag, bool endFlag);
// Serial frame: STX, block digit, text, checksum, CR.
QByteArray buildSerialFrame(int32_t blockNumber, const QByteArray& Text);

// Printable form of link data: control characters by name, others as <xNN>.
QString fixComms(const QByteArray& s, bool decodeControlChars = true);

// ---- line output -----------------------------------------------------------
void WaitForOutputToFlush(LinkState& link);
void flushInputBuffer(comms_t& ct);
void sendDataToLink(comms_t& ct, const QByteArray& msg);

// Receives one packet into buf (serial results: 1 packet, 2 EOT, -1 EOT after
// NAK, 3 stopped, 0 failed; the MWS link adds 5 last packet and 6 end).
int16_t sendAck(comms_t& ct, bool abort, bool wait_for_response, QByteArray& buf, bool flagsOnlyForData = true);

namespace rvlink {
// Register types that take serial data one character per write.
bool oneCharWrites(int16_t regtype);
// The hex-pair packet forms of the record sender that the serial, HTTP and
// keyboard-file links share.
QByteArray hexFdsHeader(const comms_t& ct);
QByteArray hexRecordPacket(const comms_t& ct, bool last);
}  // namespace rvlink
