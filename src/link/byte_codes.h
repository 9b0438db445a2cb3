#pragma once
// Byte conversions of the register link: hex text to bytes and back, packed
// decimal and decimal digits. Registers write hex digits in upper case, and
// only those are read as hex here.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>

namespace rvlink::bytecodes {

// The value of an upper-case hex digit, or -1.
inline int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
// The byte of the hex pair a b, or -1 when either is no upper-case hex digit.
inline int hexPair(char16_t a, char16_t b)
{
    const int hi = hexDigit(a), lo = hexDigit(b);
    if (hi < 0 || lo < 0)
        return -1;
    return hi * 16 + lo;
}
// The hex digit of the low four bits of v.
inline char hexChar(unsigned v)
{
    return "0123456789ABCDEF"[v & 15];
}
// QByteArray::mid(pos, n) of a view, without a copy (a pos before the start
// cuts n; a negative n gives nothing).
inline QByteArrayView midView(QByteArrayView v, qsizetype pos, qsizetype n)
{
    if (pos < 0) {
        n += pos;
        pos = 0;
    }
    if (n <= 0 || pos >= v.size())
        return {};
    return v.sliced(pos, std::min(n, v.size() - pos));
}

// The hex characters from .. from + n of the bytes at in (two a byte, the
// high digit first), written at out.
void hexCharsOf(const char* in, qsizetype from, qsizetype n, char* out);
// The hex pairs of the bytes.
QByteArray bytesToHex(QByteArrayView bytes);
// Writes value as digits hex digits at out, most significant first; returns
// the place after them.
char* writeHex(char* out, uint32_t value, int digits);
// Appends value as digits hex digits, most significant first.
void appendHex(QByteArray& out, uint32_t value, int digits);
// Appends the hex pair of the byte.
void appendHexByte(QString& out, uint8_t byte);
// The bytes of hex pairs; a pair that is none gives FF, an odd last digit is
// left out.
QByteArray hexToBytes(QByteArrayView hex);
// The bytes of hex pairs up to the first pair 00, written at out (room for
// hex.size() / 2); pairs that are no hex are left out. Returns their count:
// 0 for an empty text or one of odd length.
qsizetype hexTextBytes(QByteArrayView hex, char* out);
// The same as a byte array, trailing blanks removed on request.
QByteArray hexText(QByteArrayView hex, bool trimSpaces);
// The number hex pairs write, most significant first, kept to its low 32 bits;
// an odd last digit is left out.
uint32_t hexNumber(QByteArrayView hex);
uint32_t hexNumber(QStringView hex);

// The number of packed-decimal bytes (two digits a byte, the high nibble
// first); False when a nibble is no decimal digit or the number is beyond
// int64 (leading zeros are no limit). No bytes read 0.
bool packedDecimal(QByteArrayView bytes, int64_t& value);
// The number of a text of decimal digits only (no sign or blank); False for
// any other text, an empty one, or a number beyond 64 bits.
bool decimalNumber(QByteArrayView digits, uint64_t& out);

}  // namespace rvlink::bytecodes
