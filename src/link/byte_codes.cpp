/*
 * Converts the register link's hex text to bytes, text and numbers and back, and reads
 * packed-decimal and plain decimal digits. The readers take hex two characters at a time through
 * hexPair, which answers -1 for a damaged pair, and each of them settles for itself what that pair
 * becomes. The code overloads let one template serve byte and UTF-16 text. Nothing is kept between
 * calls, and the functions that write through a char pointer rely on the caller for enough room.
 */
#include "link/byte_codes.h"

#include <charconv>
#include <limits>

namespace rvlink::bytecodes {

namespace {

char16_t code(char c)
{
    return uint8_t(c);
}

char16_t code(QChar c)
{
    return c.unicode();
}

template <class Text>
uint32_t pairsNumber(const Text& hex)
{
    // Wraps like the register's 32-bit arithmetic; a damaged pair adds -1.
    uint32_t value = 0;
    // "010G" gives 1 * 256 - 1 = 255, since the damaged second pair takes one away instead of
    // adding a byte.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        value = value * 256u + uint32_t(hexPair(code(hex[i]), code(hex[i + 1])));
    return value;
}

}  // namespace

void hexCharsOf(const char* in, qsizetype from, qsizetype n, char* out)
{
    if (n <= 0)
        return;
    // For bytes 12 34 56, from 3 and n 3 start at byte 34, write its low digit 4 and then the pair
    // 56. With n 2 the last step writes just the 5.
    const char* b = in + from / 2;
    qsizetype j = 0;
    if (from % 2 != 0)
        out[j++] = hexChar(uint8_t(*b++));  // the low nibble of the first byte
    for (; j + 1 < n; j += 2, ++b) {
        const uint8_t v = uint8_t(*b);
        out[j] = hexChar(v >> 4);
        out[j + 1] = hexChar(v);
    }
    if (j < n)
        out[j] = hexChar(uint8_t(*b) >> 4);  // the high nibble of the last
}

QByteArray bytesToHex(QByteArrayView bytes)
{
    QByteArray hex(2 * bytes.size(), Qt::Uninitialized);
    hexCharsOf(bytes.data(), 0, hex.size(), hex.data());
    return hex;
}

char* writeHex(char* out, uint32_t value, int digits)
{
    // digits may be at most 8, because a shift by 32 bits or more is undefined. Fewer digits than
    // the value needs drop its high ones.
    for (int i = digits - 1; i >= 0; --i)
        *out++ = hexChar(value >> (4 * i));
    return out;
}

void appendHex(QByteArray& out, uint32_t value, int digits)
{
    if (digits <= 0)
        return;
    const qsizetype at = out.size();
    out.resize(at + digits);
    writeHex(out.data() + at, value, digits);
}

void appendHexByte(QString& out, uint8_t byte)
{
    const qsizetype at = out.size();
    out.resize(at + 2);
    QChar* d = out.data() + at;
    d[0] = QLatin1Char(hexChar(byte >> 4));
    d[1] = QLatin1Char(hexChar(byte));
}

QByteArray hexToBytes(QByteArrayView hex)
{
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    char* p = out.data();
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        *p++ = char(hexPair(code(hex[i]), code(hex[i + 1])) & 0xFF);
    return out;
}

qsizetype hexTextBytes(QByteArrayView hex, char* out)
{
    if (hex.size() % 2 != 0)
        return 0;
    qsizetype n = 0;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int v = hexPair(code(hex[i]), code(hex[i + 1]));
        if (v == 0)
            break;
        // "41GG4200" gives the two bytes 41 42: GG is skipped and 00 ends the text.
        if (v > 0)
            out[n++] = char(v);
    }
    return n;
}

QByteArray hexText(QByteArrayView hex, bool trimSpaces)
{
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    qsizetype n = hexTextBytes(hex, out.data());
    if (trimSpaces)
        while (n > 0 && out[n - 1] == ' ')
            --n;
    out.truncate(n);
    return out;
}

uint32_t hexNumber(QByteArrayView hex)
{
    return pairsNumber(hex);
}

uint32_t hexNumber(QStringView hex)
{
    return pairsNumber(hex);
}

bool packedDecimal(QByteArrayView bytes, int64_t& value)
{
    value = 0;
    const bool fits = bytes.size() <= 9;  // 18 digits always do
    for (const char c : bytes) {
        for (const int digit : {uint8_t(c) >> 4, uint8_t(c) & 15}) {
            if (digit > 9)
                return false;
            // Tests before multiplying, so the check itself can't overflow: after
            // 922337203685477580 a 7 still fits and an 8 is refused.
            if (!fits && value > (std::numeric_limits<int64_t>::max() - digit) / 10)
                return false;
            value = value * 10 + digit;
        }
    }
    return true;
}

bool decimalNumber(QByteArrayView text, uint64_t& out)
{
    if (text.isEmpty())
        return false;
    const char* const end = text.data() + text.size();
    uint64_t v = 0;
    const auto [at, error] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character that is no digit, so a number that ends before the
    // text does is refused; out is then left unchanged.
    if (error != std::errc() || at != end)
        return false;
    out = v;
    return true;
}

}  // namespace rvlink::bytecodes
