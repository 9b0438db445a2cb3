// Register numbers, hex text, checksums, frames and trace text.

#include "trace_log.h"
#include "link_doubles.h"
#include "link/link_hooks.h"
#include "link/byte_codes.h"
#include "link/comms_context.h"
#include "link/comms_trace.h"
#include "link/packet_counts.h"
#include "link/veltra_comms.h"

#include <memory>
#include <optional>
#include <QVariant>
#include <cstring>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Only the first two characters count, so "1234" gives 0x12 = 18. A single character is taken as
// the high digit: "A" is 10 * 16 = 160. An empty text gives 0, while lower-case or other
// characters give -1.
TEST(HexText, ScanHexByte)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"00", 0}, {"FF", 255}, {"ff", -1},   {"G0", -1}, {"0G", -1},
        {"", 0},   {"A", 160},  {"1234", 18}, {"7", 112}, {"ABC", 171},
    };
    // The QString and QByteArray overloads have to agree on every case.
    for (const auto& c : cases) {
        EXPECT_EQ(scan_hexbyte(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(scan_hexbyte(QByteArray(c.text)), c.value) << c.text;
        // The pair reader of the conversion module reads two characters as scan_hexbyte does.
        if (std::strlen(c.text) >= 2) {
            // hexPair has no notion of a missing second digit, so shorter texts are kept from it.
            // For "A" it would be handed the terminating zero, and for "" a character past it.
            EXPECT_EQ(rvlink::bytecodes::hexPair(uint8_t(c.text[0]), uint8_t(c.text[1])), c.value) << c.text;
        }
    }
}

TEST(HexText, ScanHexNumber)
{
    // The text is read in pairs, high byte first, and a lone digit gives 0. A bad pair does not
    // stop the reading but adds its -1: "01G0" is 1 * 256 - 1 = 255.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},       {"1", 0},   {"0102", 258}, {"010203", 66051}, {"7FFFFFFF", 2147483647},
        {"01G0", 255}, {"0G", -1}, {"010G", 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScanHexNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    // Wider than 32 bits: no overflow fault, the low bytes remain.
    EXPECT_EQ(ScanHexNumber(QStringLiteral("0100000002")), 2);
}

TEST(HexText, NumToHex)
{
    // An empty variant counts as 0. When the number needs more digits than asked for, the low ones
    // stay: 300 is 12C, so two digits give "2C".
    EXPECT_EQ(numToHex(QVariant(), 2), "00");
    EXPECT_EQ(numToHex(255, 2), "FF");
    EXPECT_EQ(numToHex(256, 2), "00");
    EXPECT_EQ(numToHex(4660, 4), "1234");
    EXPECT_EQ(numToHex(4660, 2), "34");
    EXPECT_EQ(numToHex(300, 2), "2C");
    EXPECT_EQ(numToHex(5, 4), "0005");
    // At most eight zeros are put in front, so a width of 12 gives only nine characters here.
    EXPECT_EQ(numToHex(5, 12), "000000005");
    // The width of the type decides the pattern of a negative number: a 16-bit -1 gives FFFF
    // behind zeros, a 32-bit one FFFFFFFF. true behaves as a 16-bit -1, both directly and inside a
    // QVariant.
    EXPECT_EQ(numToHex(int16_t(-1), 8), "0000FFFF");
    EXPECT_EQ(numToHex(int32_t(-1), 8), "FFFFFFFF");
    EXPECT_EQ(numToHex(true, 4), "FFFF");
    EXPECT_EQ(numToHex(false, 4), "0000");
    EXPECT_EQ(numToHex(QVariant(true), 8), "0000FFFF");
    EXPECT_EQ(numToHex(QVariant::fromValue<short>(-1), 8), "0000FFFF");
    EXPECT_EQ(numToHex(QVariant(-1), 8), "FFFFFFFF");
    EXPECT_EQ(numToHex(QVariant(QStringLiteral("300")), 4), "012C");
    EXPECT_EQ(numToHex(1234, 0), "");
}

TEST(HexText, StrToHex)
{
    // The second argument counts characters, not hex digits. Short texts are filled with spaces
    // (20), or with zero bytes when the third argument is true, and longer texts are cut.
    EXPECT_EQ(StrToHex(QStringLiteral("AB"), 4), "41422020");
    EXPECT_EQ(StrToHex(QStringLiteral("AB"), 4, true), "41420000");
    EXPECT_EQ(StrToHex(QStringLiteral("ABCDEF"), 3), "414243");
    EXPECT_EQ(StrToHex(QString(), 2), "2020");
    EXPECT_EQ(StrToHex(QStringLiteral("ABC"), 0), "");
    EXPECT_EQ(StrToHex(QStringLiteral("\u20AC"), 1), "80");  // the euro sign is byte 128
}

TEST(RegisterNumbers, NNFormatAndRNFormat)
{
    const QString six = QStringLiteral("000000");
    // The length of the format sets how many digits come back. Longer numbers keep their last
    // digits, so 1000000 becomes "000000", and the sign is dropped.
    EXPECT_EQ(NNFormat(7, QStringLiteral("00")), "07");
    EXPECT_EQ(NNFormat(1234567, six), "234567");
    EXPECT_EQ(NNFormat(-5, six), "000005");
    EXPECT_EQ(NNFormat(QStringLiteral("12"), QStringLiteral("0000")), "0012");
    EXPECT_EQ(NNFormat(0, six), "000000");
    EXPECT_EQ(NNFormat(999999, six), "999999");
    EXPECT_EQ(NNFormat(1000000, six), "000000");
    EXPECT_EQ(NNFormat(QVariant(), six), "000000");
    // Numbers beyond 64 bits: their last digits; a text beyond any number as it is.
    for (const QVariant& big : {QVariant(QStringLiteral("1E55")), QVariant(QStringLiteral("-1E55")), QVariant(9.5e18),
                                QVariant(-9.5e18)}) {
        // Only the shape is checked for these values, six characters that are all digits, not
        // which digits they are.
        const QString t = NNFormat(big, six);
        EXPECT_EQ(t.size(), 6) << big.toString().toStdString();
        EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) << t.toStdString();
    }
    // 9.5e18 lies above the largest signed 64-bit number, about 9.22e18, and still has to give its
    // 19 digits.
    EXPECT_EQ(NNFormat(9.5e18, QStringLiteral("0000000000000000000")), "9500000000000000000");
    EXPECT_EQ(NNFormat(QStringLiteral("1E552340000042"), QStringLiteral("00000000000000")), "1E552340000042");

    // RNFormat pads or cuts numbers to six digits but passes a dotted address through untouched.
    // Formatting its own result again changes nothing.
    EXPECT_EQ(RNFormat(12), "000012");
    EXPECT_EQ(RNFormat(QStringLiteral("12")), "000012");
    EXPECT_EQ(RNFormat(QVariant()), "000000");
    EXPECT_EQ(RNFormat(QStringLiteral("192.168.1.20")), "192.168.1.20");
    EXPECT_EQ(RNFormat(1234567), "234567");
    EXPECT_EQ(RNFormat(1), "000001");
    EXPECT_EQ(RNFormat(QStringLiteral("000001")), "000001");
    EXPECT_EQ(RNFormat(QStringLiteral("10.0.0.5")), "10.0.0.5");
}

TEST(RegisterNumbers, TheContextHoldsTheNumberInTheFormTheTablesKeyIt)
{
    // An empty string and an empty variant differ: the string stays empty, meaning no register is
    // chosen, while the variant becomes "000000". Spaces around a number are dropped before it is
    // padded.
    struct Case {
        QVariant entered;
        const char* held;
    } cases[] = {
        {1, "000001"},
        {QStringLiteral("1"), "000001"},
        {QStringLiteral("001"), "000001"},
        {QStringLiteral("000001"), "000001"},
        {QStringLiteral(" 12 "), "000012"},
        {12.0, "000012"},  // read as a double
        {QStringLiteral("1234567"), "234567"},  // beyond six digits: the last six
        {-5, "000005"},
        {QVariant(), "000000"},
        {QStringLiteral("10.0.0.5"), "10.0.0.5"},
        {QString(), ""},  // none chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered.toString().toStdString());
        // A fresh layout for each case keeps a number held from the previous one from hiding a
        // failed set.
        RegisterLayout layout;
        layout.setRegisterNumber(c.entered);
        EXPECT_EQ(layout.registerNumber(), QString::fromLatin1(c.held));
        // Set again from what it holds, it holds the same.
        layout.setRegisterNumber(layout.registerNumber());
        EXPECT_EQ(layout.registerNumber(), QString::fromLatin1(c.held));
    }
}

TEST(RegisterNumbers, FixHighBits)
{
    // The top bit is cleared in place: C1 becomes 41 and 8D becomes 0D, while 42 has no top bit
    // and stays.
    QByteArray s("\xC1\x42\x8D", 3);
    fixHighBits(s);
    EXPECT_EQ(s, QByteArray("\x41\x42\x0D", 3));
    QByteArray empty;
    fixHighBits(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(RegisterNumbers, VerifyRegisterNumber)
{
    const struct {
        const char* regno;
        bool mask;
        bool valid;
        int kind;
    } cases[] = {
        {"1", false, true, 0},
        {"999999", false, true, 0},
        {"0000001", false, true, 0},
        {"0", false, false, 2},
        {"1000000", false, false, 2},
        {"12A", false, false, 2},
        {"", false, false, 2},
        {"99999999999999", false, false, 2},
        {"192.168.0.1", false, true, 1},
        {"10.0.0.0", false, false, 2},
        {"0.1.2.3", false, false, 2},
        {"10.0.0.255", false, false, 2},
        {"10.255.0.1", false, true, 1},
        {"255.1.1.1", false, true, 1},
        {"10.0.0.256", false, false, 2},
        {"10.0..1", false, false, 2},
        {"10.0.0", false, false, 2},
        {"10.0.0.1.5", false, false, 2},
        {"1.5", false, false, 2},
        {"12.", false, false, 2},
        {"255.255.255.0", true, true, 1},
        {"255.255.255.0", false, false, 2},
        {"0.0.0.0", true, true, 1},
        {"12", true, true, 0},
        {" 12", false, false, 2},
        {"10.0.0.99999", false, false, 2},
    };
    for (const auto& c : cases) {
        // Starting from -1, which is no valid kind, shows whether the call sets the kind for
        // refused numbers as well.
        regno_type_t kind = -1;
        EXPECT_EQ(verifyRegisterNumber(QString::fromLatin1(c.regno), kind, c.mask), c.valid) << c.regno;
        EXPECT_EQ(kind, c.kind) << c.regno;
    }
}

TEST(RegisterNumbers, BadNumbersAreLoggedWhenTracing)
{
    std::optional<testsupport::TraceLog> log(std::in_place);
    commsTraceEnabled = true;
    regno_type_t kind = 0;
    verifyRegisterNumber(QStringLiteral("12A"), kind);
    verifyRegisterNumber(QString(), kind);
    verifyRegisterNumber(QStringLiteral("10.0.0.0"), kind);  // only the first two checks log
    commsTraceEnabled = false;
    // This number is refused too, but tracing is off by now, so it must add no line.
    verifyRegisterNumber(QStringLiteral("1 2"), kind);
    // The messages are copied out before the reset destroys the log. The 65 expected below is the
    // character code of the "A" in "12A".
    const QStringList lines = log->messages();
    log.reset();
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("Error: badregno -> Not numeric = '65'"),
                           QStringLiteral("Error: badregno -> Len(regno) = 0")}));
}

TEST(Framing, Checksum)
{
    // Block digit "0" and text "A": 48 + 65 = 113, checksum 256 - 113 = 0x8F.
    EXPECT_EQ(calc_checksum("0A", 0, 0), 0x8F);
    // With 1 as the last argument the plain sum modulo 256 comes back and the characters are not
    // checked, so the space that gives -1 above is simply added here.
    EXPECT_EQ(calc_checksum("0A", 0, 1), 113);
    EXPECT_EQ(calc_checksum("0AG", 0, 0), -1);
    EXPECT_EQ(calc_checksum("0a", 0, 0), -1);
    EXPECT_EQ(calc_checksum("0 A", 0, 0), -1);
    EXPECT_EQ(calc_checksum("0 A", 0, 1), (48 + 32 + 65) % 256);
    // The middle argument limits how many characters are read; 0 means the whole text.
    EXPECT_EQ(calc_checksum("0AG", 2, 0), 0x8F);  // Count stops before the G
    // The allowed characters go beyond hex digits: "/", "-", H and R pass where G does not. The
    // sum is 410, 154 modulo 256, so the checksum is 102. The outer modulo turns 256 into 0 when
    // the sum is a multiple of 256.
    EXPECT_EQ(calc_checksum("/HDR1/-", 0, 0), (256 - (47 + 72 + 68 + 82 + 49 + 47 + 45) % 256) % 256);
}

TEST(Framing, SerialFrame)
{
    // A frame is STX, the block digit, the text, two checksum digits and CR. The literal is split
    // after \x02 because the hex escape would otherwise swallow the "0A8F" behind it.
    EXPECT_EQ(buildSerialFrame(0, "A"),
              QByteArray("\x02"
                         "0A8F\r"));
    EXPECT_EQ(buildSerialFrame(13, "A").at(1), '3');  // only the last decimal digit
    comms_t ct;
    ct.link.commsType = commsSerial;
    ct.link.blockNumber = 0;
    // For a serial context buildPacket has to give the same bytes as buildSerialFrame with the
    // context's block number.
    EXPECT_EQ(buildPacket(ct, pktRecordData, "A", false, false),
              QByteArray("\x02"
                         "0A8F\r"));
    // A character outside the alphabet still goes, with "FF" for the checksum.
    EXPECT_EQ(buildSerialFrame(0, "a"),
              QByteArray("\x02"
                         "0aFF\r"));
}

TEST(TraceText, FixComms)
{
    EXPECT_EQ(fixComms(""), "");
    // By default control characters with a known name are shown by it. With false as the second
    // argument they appear as hex without a leading zero, so CR is <xD>.
    EXPECT_EQ(fixComms("\x02"
                       "1AB\r"),
              "<STX>1AB<CR>");
    EXPECT_EQ(fixComms("\x02"
                       "1AB\r",
                       false),
              "<x2>1AB<xD>");
    // Built by length, because a literal holding only a zero byte would be read as an empty text.
    EXPECT_EQ(fixComms(QByteArray(1, '\0')), "<x0>");
    // 1B and 16 have no name in this table and appear as hex even with names switched on, as do 7F
    // and the bytes above it. Printable characters, from space to "~", pass unchanged.
    EXPECT_EQ(fixComms("\x1B"), "<x1B>");
    EXPECT_EQ(fixComms("\x7F"), "<x7F>");
    EXPECT_EQ(fixComms("\xFF"), "<xFF>");
    EXPECT_EQ(fixComms("\x16"), "<x16>");
    EXPECT_EQ(fixComms(QByteArray("\x01\x00", 2), false), "<x1><x0>");
    EXPECT_EQ(fixComms(" ~"), " ~");
    EXPECT_EQ(fixComms("\x01\x03\x04\x05\x06\n\x15\x17"), "<SOH><ETX><EOT><ENQ><ACK><LF><NAK><ETB>");
}

TEST(TraceText, CommsContextBlock)
{
    comms_t ct;
    ct.layout.setRegisterNumber(QStringLiteral("000012"));
    ct.layout.registerName = QStringLiteral("Register 12");
    ct.layout.regtype = 1020;
    ct.link.jobString = QStringLiteral("/99-00/");
    ct.onLine.staticInt1 = -3;
    const QStringList lines = fsCommsTraceLines(ct);
    // The block has a fixed length and order, and the checks below go by position, so a wrong
    // count must end the test before the list is indexed.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "Register Number:    '000012'");
    EXPECT_EQ(lines[2], "Register Type:      '1020'");
    EXPECT_EQ(lines[3], "Comms Type:         '0'");
    EXPECT_EQ(lines[4], "Comms Port:         ''");  // no serial control yet
    EXPECT_EQ(lines[5], "Comms Baud Rate:    ''");
    EXPECT_EQ(lines[6], "Comms Parameters:   '/99-00/'");
    EXPECT_EQ(lines[7], "Static Int1:        '-3'");
    EXPECT_EQ(lines[9], "Static String:      ''");
}

TEST(PacketCounts, Table)
{
    comms_t ct;
    // Upper and lower case do not matter in the name, but a trailing space does: "FDS " finds
    // nothing and gives 0. An unknown register type such as 4242 gives 0 for "fds" yet still 3 for
    // "RomVersion". The connection can change the count as well: "AllRam" for type 1200 is 248
    // over commsMws and 3000 over the other two.
    const struct {
        const char* who;
        int regtype;
        int commsType;
        int count;
    } cases[] = {
        {"FDS", 1200, commsSerial, 52},          {"FDS", 1200, commsMws, 52},
        {"AllRam", 1200, commsHttp, 3000},       {"AllRam", 1200, commsSerial, 3000},
        {"AllRam", 1200, commsMws, 248},         {"FunctionText", 1300, commsMws, 3},
        {"FunctionText", 1300, commsSerial, 30}, {"FreeKey", 801, commsSerial, 0},
        {"DirectKey", 820, commsSerial, 0},      {"FreeKey", 3999, commsSerial, 0},
        {"DirectKey", 3900, commsSerial, 0},     {"FreeKey", 3901, commsSerial, 0},
        {"RomVersion", 4242, commsSerial, 3},    {"romversion", 801, commsSerial, 3},
        {"FDS ", 1020, commsSerial, 0},          {"fds", 4242, commsSerial, 0},
        {"AutoKeys", 1150, commsSerial, 500},    {"SRVparameters", 820, commsSerial, 3},
        {"allram", 1010, commsSerial, 1990},     {"functiontext", 1040, commsSerial, 1168},
        {"DIRECTKEY", 1060, commsSerial, 10},    {"freekey", 1352, commsSerial, 156},
        {"AutoKeys", 1371, commsSerial, 25},     {"AllRam", 3999, commsSerial, 2400},
    };
    for (const auto& c : cases) {
        // One context serves all the cases, so both fields the lookup depends on are set again
        // each time.
        ct.layout.regtype = int16_t(c.regtype);
        ct.link.commsType = c.commsType;
        EXPECT_EQ(GetPacketsToUpload(QString::fromLatin1(c.who), ct), c.count) << c.who << " " << c.regtype;
    }
}

}  // namespace
