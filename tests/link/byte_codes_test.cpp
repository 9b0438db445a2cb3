// The link's byte conversions: hex text and bytes, packed decimal, digits.

#include "link/byte_codes.h"

#include <gtest/gtest.h>
#include <limits>

namespace bytecodes = rvlink::bytecodes;

namespace {

TEST(ByteCodes, EveryByteToHexAndBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QByteArray hex = bytecodes::bytesToHex(all);
    EXPECT_EQ(hex, all.toHex().toUpper());
    EXPECT_EQ(bytecodes::hexToBytes(hex), all);
    EXPECT_EQ(bytecodes::hexNumber(QByteArrayView("01FF")), 511u);
}

// A number in a fixed count of hex digits (high digits beyond it dropped, a
// short number padded with zeros) and a byte's pair appended to a text.
TEST(ByteCodes, NumbersAndBytesAppendedAsHex)
{
    const struct {
        uint32_t value;
        int digits;
        const char* hex;
    } cases[] = {
        {0, 2, "00"}, {0xAB, 2, "AB"}, {0x1AB, 2, "AB"}, {0x1AB, 4, "01AB"}, {0xFFFFFFFF, 8, "FFFFFFFF"}, {5, 0, ""},
    };
    for (const auto& c : cases) {
        QByteArray out("x");
        bytecodes::appendHex(out, c.value, c.digits);
        EXPECT_EQ(out, QByteArray("x") + c.hex) << c.value << " in " << c.digits;
    }
    QString text = QStringLiteral("x");
    for (uint8_t b : {uint8_t(0x00), uint8_t(0x9F), uint8_t(0xFF)})
        bytecodes::appendHexByte(text, b);
    EXPECT_EQ(text, QStringLiteral("x009FFF"));
}

TEST(ByteCodes, HexDigitsAndPairs)
{
    const struct {
        char a, b;
        int pair;
    } cases[] = {
        {'0', '0', 0}, {'9', 'F', 0x9F}, {'F', 'F', 255}, {'A', '0', 160}, {'a', '0', -1},
        {'0', 'f', -1}, {'G', '0', -1},  {'0', ':', -1},  {'@', '1', -1}, {'\0', '0', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytecodes::hexPair(uint8_t(c.a), uint8_t(c.b)), c.pair) << c.a << c.b;
    EXPECT_EQ(bytecodes::hexDigit(u'\uFF10'), -1);  // a full-width 0
    EXPECT_EQ(bytecodes::hexChar(0x1B), 'B');
}

// A field that starts or ends inside a byte reads its nibbles, high first.
TEST(ByteCodes, HexCharactersFromAnyNibble)
{
    const QByteArray bytes("\x12\xAB\xF0", 3);
    const struct {
        qsizetype from, n;
        const char* hex;
    } cases[] = {{0, 6, "12ABF0"}, {1, 4, "2ABF"}, {3, 1, "B"}, {5, 1, "0"}, {2, 0, ""}, {1, 3, "2AB"}, {0, 3, "12A"},
                 {2, 1, "A"}};
    for (const auto& c : cases) {
        QByteArray out(c.n, '-');
        bytecodes::hexCharsOf(bytes.constData(), c.from, c.n, out.data());
        EXPECT_EQ(out, QByteArray(c.hex)) << c.from << " " << c.n;
    }
}

// Hex pairs as a sending side writes them: a pair that is none gives FF.
TEST(ByteCodes, HexToBytesOfDamagedAndOddTexts)
{
    EXPECT_EQ(bytecodes::hexToBytes("41G142"), QByteArray("A\xFF" "B"));
    EXPECT_EQ(bytecodes::hexToBytes("414"), QByteArray("A"));
    EXPECT_EQ(bytecodes::hexToBytes(""), QByteArray());
}

TEST(ByteCodes, TextOfHexPairs)
{
    const struct {
        const char* hex;
        bool trim;
        QByteArray text;
    } cases[] = {
        {"414200434400", true, "AB"},
        {"41202020", true, "A"},
        {"41202020", false, "A   "},
        {"2041", true, " A"},
        {"414", true, ""},
        {"", true, ""},
        {"41zz4a42", true, "AB"},  // pairs that are no upper-case hex are left out
        {"4100", false, "A"},
        {"00", false, ""},
        {"FD80FF", false, "\xFD\x80\xFF"},
        {"2020", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytecodes::hexText(c.hex, c.trim), c.text) << c.hex << " " << c.trim;
}

TEST(ByteCodes, PackedDecimalAndDigits)
{
    // Packed decimal: the nibbles are the digits.
    const struct {
        const char* hex;
        bool ok;
        int64_t value;
    } packed[] = {
        {"", true, 0},
        {"00", true, 0},
        {"99", true, 99},
        {"0042", true, 42},
        {"123456789012345678", true, 123456789012345678},
        {"09223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"09223372036854775808", false, 0},
        {"00000000000000000000000012", true, 12},  // leading zeros are no limit
        {"A1", false, 0},
        {"1F", false, 0},
    };
    for (const auto& c : packed) {
        int64_t v = -1;
        EXPECT_EQ(bytecodes::packedDecimal(QByteArray::fromHex(c.hex), v), c.ok) << c.hex;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.hex;
        }
    }

    const struct {
        const char* text;
        bool ok;
        uint64_t value;
    } cases[] = {
        {"0", true, 0},
        {"000123", true, 123},
        {"999999999", true, 999999999},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"", false, 0},
        {"+1", false, 0},
        {"-1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"12A", false, 0},
        {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        uint64_t v = 7;
        EXPECT_EQ(bytecodes::decimalNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7u) << c.text;
    }
}

}  // namespace
