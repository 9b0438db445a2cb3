// The record texts of the table senders, from plain values.

#include "send/send_records.h"

#include <gtest/gtest.h>

namespace {

using namespace rvsend;

// Twelve digits are six bytes and ten are five, so count and datum must agree. Types 1300 and 1170
// carry a zero byte between date and time: 23 07 05 00 09 03. Seconds are dropped without
// rounding, as 09:03:59 gives 0903.
TEST(SendRecords, DateTimeByType)
{
    struct Case {
        int16_t type;
        QDateTime when;
        const char* datum;
        int32_t count;
    } cases[] = {
        {1300, QDateTime(QDate(2023, 7, 5), QTime(9, 3, 59)), "230705000903", 6},
        {801, QDateTime(QDate(2023, 7, 5), QTime(9, 3, 59)), "2307050903", 5},
        {820, QDateTime(QDate(2023, 12, 31), QTime(23, 59)), "2312312359", 5},
        {1170, QDateTime(QDate(2000, 1, 2), QTime(0, 0)), "000102000000", 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateTimeDatum(c.type, c.when), QString::fromLatin1(c.datum)) << c.type;
        EXPECT_EQ(dateTimeCount(c.type), c.count) << c.type;
    }
}

// Only the low 16 bits are sent, so 0x12345 gives 2345, or 4523 where the type swaps the two
// bytes. A code such as 0x0101 looks the same either way; 0x0A02 shows the order.
TEST(SendRecords, KeyCodesInTheRegistersByteOrder)
{
    struct Case {
        int16_t type;
        int64_t code;
        const char* hex;
    } cases[] = {
        {1300, 0x0101, "0101"}, {1300, 0x0A02, "0A02"}, {1300, 65535, "FFFF"}, {1300, 0x12345, "2345"},
        {1020, 0x0101, "0101"}, {1020, 0x0A02, "020A"}, {1020, 65535, "FFFF"}, {1020, 0x12345, "4523"},
        {1010, 0x0102, "0201"}, {1060, 0x0102, "0102"}, {1300, 0, "0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyCodeHex(c.type, c.code), QString::fromLatin1(c.hex)) << c.type << " " << c.code;
    // 65535 must come back positive, which a signed 16-bit result could not give.
    EXPECT_EQ(swapBytes(0x1234), 0x3412);
    EXPECT_EQ(swapBytes(65535), 65535);
}

// Cutting keeps the rightmost digits, but a leading FC survives: FC000000000012 at six digits is
// FC and the last four, 0012. An empty entry becomes zeros.
TEST(SendRecords, MenuEntries)
{
    struct Case {
        const char* stored;
        int16_t digits;
        const char* sent;
    } cases[] = {
        {"00000000001234", 6, "001234"},
        {"FC000000000012", 6, "FC0012"},
        {"123456", 6, "123456"},
        {"FC0012", 6, "FC0012"},
        {"00000001234567", 14, "00000001234567"},
        {"FC000000000012", 14, "FC000000000012"},
        {"", 6, "000000"},
        {"1234567", 6, "234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuEntry(QString::fromLatin1(c.stored), c.digits), QString::fromLatin1(c.sent)) << c.stored;
}

// Each character becomes two hex digits, and the text is filled with 20 or cut to the width, which
// counts characters. The caret becomes FF or FD by type.
TEST(SendRecords, TextsTowardTheRegister)
{
    EXPECT_EQ(registerText(QStringLiteral("TOTAL"), 1300, 12),
              QStringLiteral("544F54414C") + QStringLiteral("20").repeated(7));
    EXPECT_EQ(registerText(QStringLiteral("A^"), 1300, 2), QStringLiteral("41FF"));
    EXPECT_EQ(registerText(QStringLiteral("A^"), 1170, 2), QStringLiteral("41FD"));
    EXPECT_EQ(registerText(QStringLiteral("CHEQUE123"), 1040, 8), QStringLiteral("4348455155453132"));
    EXPECT_EQ(registerText(QString(), 1040, 3), QStringLiteral("202020"));
}

// The text is trimmed, then centred in logowidth, or in width when logowidth is 0 or larger. An
// odd space goes to the right: ODD in 30 leaves 27, split 13 and 14.
TEST(SendRecords, LogoLinesCentredInTheUsableWidth)
{
    struct Case {
        const char* text;
        int16_t logowidth, width;
        QString line;
    } cases[] = {
        {"  OPEN 24H ", 0, 24, QString(8, ' ') + "OPEN 24H" + QString(8, ' ')},
        {"OPEN 24H", 24, 32, QString(8, ' ') + "OPEN 24H" + QString(16, ' ')},
        {"OPEN 24H", 40, 24, QString(8, ' ') + "OPEN 24H" + QString(8, ' ')},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 24, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"ODD", 0, 30, QString(13, ' ') + "ODD" + QString(14, ' ')},
        {"", 0, 21, QString(21, ' ')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logoLine(QString::fromLatin1(c.text), c.logowidth, c.width), c.line) << c.text;
}

}  // namespace
