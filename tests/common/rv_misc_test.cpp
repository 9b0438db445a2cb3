/*
 * Pins down the text, number and field conversions behind the register link, mostly by fixed
 * inputs and the exact texts or numbers they must give. Several helpers change their argument in
 * place as well as returning a result, so those cases check both. Barcode and layout cases also
 * depend on the program-wide ConfigValues, which each of them sets before the call. The layout
 * cases go through the layout cached in the comms context, and the row stamp cases depend on the
 * real clock moving on.
 */
#include "common/config.h"
#include "common/rv_misc.h"
#include "fds_rows.h"
#include "fixtures.h"
#include "link/fds_layouts.h"
#include "link/record_fields.h"
#include "link/veltra_comms.h"  // its StrToHex overloads must stay unambiguous beside ours
#include "platform/os.h"

namespace {

// A text without the separator, even an empty one, still gives two entries, the second empty, so
// index 1 exists in each case here. Empty parts are kept, parts are not trimmed, and the separator
// is matched by case.
TEST(TextHelpers, SSplit)
{
    const auto S = [](const char* s, const char* sep) {
        return SSplit(QString::fromLatin1(s), QString::fromLatin1(sep));
    };
    EXPECT_EQ(S("1 Front Bar", " "), QStringList({"1", "Front", "Bar"}));
    EXPECT_EQ(S("000012", " "), QStringList({"000012", ""}));
    EXPECT_EQ(S("key = value", "="), QStringList({"key ", " value"}));
    EXPECT_EQ(S("debuggingmode", "="), QStringList({"debuggingmode", ""}));
    EXPECT_EQ(S("a,,b", ","), QStringList({"a", "", "b"}));
    EXPECT_EQ(S("a,b,", ","), QStringList({"a", "b", ""}));
    EXPECT_EQ(S("", ","), QStringList({"", ""}));
    EXPECT_EQ(S("aXb", "x"), QStringList({"aXb", ""}));
}

TEST(TextHelpers, LeadingZerosAndNulls)
{
    // The last digit is kept, so "000" gives "0", and an empty text also becomes "0". A leading
    // blank stops the removal.
    EXPECT_EQ(removeLeadingZeros("000123"), "123");
    EXPECT_EQ(removeLeadingZeros("000"), "0");
    EXPECT_EQ(removeLeadingZeros(""), "0");
    EXPECT_EQ(removeLeadingZeros("1020"), "1020");
    EXPECT_EQ(removeLeadingZeros(" 012"), " 012");
    QString s = QStringLiteral("KEY") + QChar(0) + QStringLiteral("xyz");
    // Cuts the string in place at its first null character; a null at the very start leaves it
    // empty.
    truncateAtNull(s);
    EXPECT_EQ(s, "KEY");
    s = QStringLiteral("plain");
    truncateAtNull(s);
    EXPECT_EQ(s, "plain");
    s = QString(QChar(0)) + QStringLiteral("x");
    truncateAtNull(s);
    EXPECT_EQ(s, "");
}

TEST(TextHelpers, FileBaseName)
{
    // The extension starts at the last dot of the file name, so a dot in a folder name does not
    // count. A drive colon ends the folder part just as a backslash does, and the second argument
    // keeps that part.
    EXPECT_EQ(GetFileBaseName("C:\\Data\\Shop.mdb"), "Shop");
    EXPECT_EQ(GetFileBaseName("C:\\Data\\Shop.mdb", true), "C:\\Data\\Shop");
    EXPECT_EQ(GetFileBaseName("Shop.old.mdb"), "Shop.old");
    EXPECT_EQ(GetFileBaseName("Shop"), "Shop");
    EXPECT_EQ(GetFileBaseName("C:Shop.mdb"), "Shop");
    EXPECT_EQ(GetFileBaseName("C:\\Old.dir\\Shop"), "Shop");
    EXPECT_EQ(GetFileBaseName("C:\\Old.dir\\Shop", true), "C:\\Old.dir\\Shop");
    EXPECT_EQ(GetFileBaseName("Shop."), "Shop");
    EXPECT_EQ(GetFileBaseName(""), "");
}

class LineCount : public testsupport::TempFolders {};

TEST_F(LineCount, CountsEveryLine)
{
    // A last line without a line break counts, while a closing line break adds no further line, so
    // "a\r\nb" and "a\r\nb\r\n" both give 2. The 70000-byte lines must count once each, however
    // the reader takes in the file.
    const std::pair<QByteArray, int> cases[] = {{"", 0},
                                                {"a\r\nb", 2},
                                                {"a\r\nb\r\n", 2},
                                                {"\r\n\r\n", 2},
                                                {QByteArray(70000, 'a') + "\nb\n" + QByteArray(70000, 'c'), 3}};
    for (const auto& [content, n] : cases) {
        const QString p = writeFile(dataFile(QStringLiteral("lines.txt")), content);
        EXPECT_EQ(countLinesInStream(p), n) << content.toStdString();
    }
}

TEST(FieldEncodings, FlagsAndBits)
{
    EXPECT_FALSE(ConvToYesNo(0));
    EXPECT_TRUE(ConvToYesNo(1));
    EXPECT_TRUE(ConvToYesNo(-5));
    QVariant b;
    // A null value counts as no and is replaced by false in the caller's variable; a true value
    // gives the second argument, the bit to set.
    EXPECT_EQ(ConvFromYesNo(b, 4), 0);
    EXPECT_EQ(b, QVariant(false));
    b = true;
    EXPECT_EQ(ConvFromYesNo(b, 4), 4);
    b = false;
    EXPECT_EQ(ConvFromYesNo(b, 4), 0);
    // 180 is 10110100 in binary: shifted right by 4 it is 1011, and the lowest 2 bits of that are
    // 11, which is 3. bitsBack goes the other way, 3 shifted left by 4 being 48.
    EXPECT_EQ(bitS(180, 4, 2), 3);
    EXPECT_EQ(bitS(180, 0, 8), 180);
    EXPECT_EQ(bitS(1, 1, 1), 0);
    EXPECT_EQ(bitsBack(3, 4), 48);
    EXPECT_EQ(numToBinary(5, 8), "00000101");
    EXPECT_EQ(numToBinary(0, 4), "0000");
    // Only the lowest 8 bits are kept: 300 less 256 is 44, or 00101100. A negative number gives an
    // empty text.
    EXPECT_EQ(numToBinary(300, 8), "00101100");
    EXPECT_EQ(numToBinary(-1, 8), "");
}

struct BarcodeCase {
    int16_t regtype;
    int16_t file;
    const char* code;
    const char* expected;
};

class BarcodeEntryFormat : public ::testing::TestWithParam<BarcodeCase> {};

TEST_P(BarcodeEntryFormat, FormatsByTypeFileAndLength)
{
    const auto& c = GetParam();
    // With this setting on, FormatPluNumber returns the code untouched, so it has to be off for
    // these cases.
    ConfigValues[25] = false;
    comms_t ct;
    ct.layout.regtype = c.regtype;
    EXPECT_EQ(FormatPluNumber(ct, QString::fromLatin1(c.code), c.file), QString::fromLatin1(c.expected));
}

// Register type, file and number of digits choose the leading format digit, and zeros fill the
// code up to 14. For type 1300 in file 17, 6 digits lead with 6, 12 with 5 and 13 with 1, while 10
// digits stay as they are. Blanks and leading zeros go before the digits are counted: "  000042 "
// counts as 2 digits, not 6, and so gets zeros alone.
INSTANTIATE_TEST_SUITE_P(Codes, BarcodeEntryFormat,
                         ::testing::Values(BarcodeCase{1300, 17, "12345", "00000000012345"},
                                           BarcodeCase{1300, 17, "123456", "60000000123456"},
                                           BarcodeCase{1300, 49, "12345678", "20000012345678"},
                                           BarcodeCase{1300, 17, "123456789012", "50123456789012"},
                                           BarcodeCase{1300, 17, "1234567890123", "11234567890123"},
                                           BarcodeCase{1300, 17, "1234567890", "1234567890"},
                                           BarcodeCase{1300, 17, "  000042 ", "00000000000042"},
                                           BarcodeCase{1200, 17, "20000012345678", "20000012345678"},
                                           BarcodeCase{1170, 49, "12345678", "10000012345678"},
                                           BarcodeCase{1170, 17, "12345678", "12345678"},
                                           BarcodeCase{1170, 49, "123456789012", "40123456789012"},
                                           BarcodeCase{1170, 49, "1234567890123", "1234567890123"}));

TEST(FieldEncodings, SkipBarcodeFormattingAndFormatDigitRemoval)
{
    comms_t ct;
    ct.layout.regtype = 1200;
    ConfigValues[25] = true;
    EXPECT_EQ(FormatPluNumber(ct, " 0042", 17), " 0042");
    ConfigValues[25] = false;
    QString b = QStringLiteral("20000012345678");
    // A 14-digit code loses its first digit, the format digit; the second argument then refills it
    // to 14 with zeros. The shorter "1234" has no format digit to lose, so it is only filled. The
    // argument is changed along with the result.
    EXPECT_EQ(removeBarcodeFormatChr(b, false), "0000012345678");
    EXPECT_EQ(b, "0000012345678");
    b = QStringLiteral("20000012345678");
    EXPECT_EQ(removeBarcodeFormatChr(b, true), "00000012345678");
    b = QStringLiteral("1234");
    EXPECT_EQ(removeBarcodeFormatChr(b, true), "00000000001234");
    b = QStringLiteral("1234");
    EXPECT_EQ(removeBarcodeFormatChr(b, false), "1234");
}

TEST(FieldEncodings, HexTexts)
{
    // The length counts characters, two hex digits each: "AB" at length 4 gets two fill bytes, and
    // a longer text is cut. A null fill leaves a short text short.
    EXPECT_EQ(StrToHex("AB", 4, "20"), "41422020");
    EXPECT_EQ(StrToHex("ABCDEF", 4, "00"), "41424344");
    EXPECT_EQ(StrToHex("", 2, "00"), "0000");
    EXPECT_EQ(StrToHex("AB", 4, QString()), "4142");
    EXPECT_EQ(StrToHex("AB", 0, "20"), "");
    EXPECT_EQ(StrToHex(QStringLiteral("AB"), 4), "41422020");  // the link's form: blanks
    EXPECT_EQ(StrToHex(QStringLiteral("AB"), 4, true), "41420000");
    EXPECT_EQ(StrToHex(QString(QChar(0x20AC)), 1, "20"), "80");  // the euro sign is byte 128
    // Decoding stops at the first 00 byte, so the 43 and 44 after it are dropped. Trailing blanks
    // are removed unless the second argument is false, and an odd number of digits gives an empty
    // text.
    EXPECT_EQ(rvlink::hextoasc("414200434400"), "AB");
    EXPECT_EQ(rvlink::hextoasc("414243"), "ABC");
    EXPECT_EQ(rvlink::hextoasc("41202020"), "A");
    EXPECT_EQ(rvlink::hextoasc("41202020", false), "A   ");
    EXPECT_EQ(rvlink::hextoasc("414"), "");
    EXPECT_EQ(rvlink::hextoasc(""), "");
    EXPECT_EQ(rvlink::hextoasc("2041"), " A");
    EXPECT_EQ(rvlink::hextoasc("41zz4a42"), "AB");  // pairs that are no upper-case hex are left out
    // Every byte but 0 survives a round trip.
    QString all;
    // Starts at 1 because a 00 byte would end the decoded text.
    for (int c = 1; c < 256; ++c)
        all += QChar(platform::os::cp1252ToUnicode(uint8_t(c)));
    EXPECT_EQ(platform::os::fromCp1252(rvlink::hextoasc(StrToHex(all, 255, "00").toLatin1(), false)), all);
    QString fld = QStringLiteral("0102");
    // The length is in bytes of two hex digits, so 4 means 8 digits, filled with zeros on the
    // right. A field that is already longer is not cut.
    fixField1Length(fld, 4);
    EXPECT_EQ(fld, "01020000");
    fld = QStringLiteral("010203");
    fixField1Length(fld, 2);
    EXPECT_EQ(fld, "010203");
}

TEST(FieldEncodings, DoubleWidthMarker)
{
    // Types 1300 and 1370 mark double width with 255; types 1020, 1170 and 1202 use 253. Towards
    // the register, "^" and the other group's marker both become the type's own. On the way back
    // only its own marker turns into "^": for 1370 the pair 253, 255 becomes 253, "^".
    const QChar c255(platform::os::cp1252ToUnicode(255));
    const QChar c253(platform::os::cp1252ToUnicode(253));
    EXPECT_EQ(ConvertDoubleWidthCharacter("^BIG", 1370, toRegister), QString(c255) + "BIG");
    EXPECT_EQ(ConvertDoubleWidthCharacter(QString(c253) + c255, 1370, fromRegister), QString(c253) + "^");
    EXPECT_EQ(ConvertDoubleWidthCharacter(QString(c253), 1370, toRegister), QString(c255));
    EXPECT_EQ(ConvertDoubleWidthCharacter("^A", 1170, toRegister), QString(c253) + "A");
    EXPECT_EQ(ConvertDoubleWidthCharacter(QString(c253) + c255, 1170, fromRegister), QString("^") + c255);
    EXPECT_EQ(ConvertDoubleWidthCharacter(QString(c255), 1202, toRegister), QString(c253));
    // The markers travel as bytes 253 and 255.
    EXPECT_EQ(StrToHex(ConvertDoubleWidthCharacter("^", 1300, toRegister), 1, "20"), "FF");
    EXPECT_EQ(StrToHex(ConvertDoubleWidthCharacter("^", 1020, toRegister), 1, "20"), "FD");
}

TEST(FieldEncodings, SignedFields)
{
    // The last letter carries the sign. scan_signed takes a capital D as minus and a small d as
    // plus, while decodePSfield also reads b as minus.
    EXPECT_EQ(scan_signed("00012345D"), -12345);
    EXPECT_EQ(scan_signed("00012345C"), 12345);
    EXPECT_EQ(scan_signed("00012345d"), 12345);
    EXPECT_EQ(decodePSfield("000001234C"), 1234);
    EXPECT_EQ(decodePSfield("000001234D"), -1234);
    EXPECT_EQ(decodePSfield("000001234b"), -1234);
    EXPECT_EQ(decodePSfield("00000X12C"), 0);
    // Plain digits and the texts the general number conversion takes give the same numbers.
    const struct {
        // The part before the sign letter may hold blanks, a sign, a fraction or an exponent.
        // Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4.
        const char* text;
        // A number beyond 32 bits gives 0: 2147483647 is still read, 2147483648 is not.
        int32_t value;
    } cases[] = {{"C", 0},
                 {"2147483647C", 2147483647},
                 {"2147483648C", 0},
                 {"000000000000000001D", -1},
                 {" 123 C", 123},
                 {"2.5C", 2},
                 {"3.5D", -4},
                 {"+7C", 7},
                 {"-7C", -7},
                 {"1e3C", 1000},
                 {"12345678901234567890C", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(scan_signed(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(decodePSfield(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

// Rows of one packet share the time its first row was stamped; outside
// a packet each row reads the clock.
TEST(RowStamps, OnePerPacketAndTheClockOutsideOne)
{
    const QDateTime before = QDateTime::currentDateTime();
    QDateTime stamp;
    {
        const PacketStamp packet;
        stamp = rowStamp();
        EXPECT_GE(stamp, before);
        // Waits until the clock has passed the stamp. Without this, two readings in the same
        // millisecond would be equal even if the stamp were not kept.
        while (QDateTime::currentDateTime() <= stamp) {
        }
        EXPECT_EQ(rowStamp(), stamp);
        {
            // A nested packet takes a stamp of its own, and the outer packet's stamp is back in
            // force once it ends.
            const PacketStamp inner;
            EXPECT_GT(rowStamp(), stamp);
        }
        EXPECT_EQ(rowStamp(), stamp);
    }
    EXPECT_GT(rowStamp(), stamp);

    // The packet's time is its first row's, so a packet that stores no row reads no clock.
    {
        const PacketStamp packet;
        const QDateTime made = QDateTime::currentDateTime();
        // The packet already exists while the clock moves on, so a stamp taken when it was made
        // could not be later than this time.
        while (QDateTime::currentDateTime() <= made) {
        }
        EXPECT_GT(rowStamp(), made);
    }
}

TEST(FieldEncodings, Ipv4)
{
    // Each part becomes two hex digits: 192 is C0, 168 is A8, 1 is 01 and 10 is 0A.
    EXPECT_EQ(unmung_ipaddr(QStringLiteral("192.168.1.10")), "C0A8010A");
    EXPECT_EQ(unmung_ipaddr(QStringLiteral("10.0.0.1")), "0A000001");
    // Besides malformed texts, a first part of 0 and a last part of 0 or 255 are refused, and all
    // of them give eight zeros.
    for (const char* bad : {"0.1.2.3", "1.2.3.0", "1.2.3.255", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.x", "", "12"})
        EXPECT_EQ(unmung_ipaddr(QString::fromLatin1(bad)), "00000000") << bad;
    QVariant null;
    EXPECT_EQ(unmung_ipaddr(null), "00000000");
    // The null argument itself has been turned into an empty string.
    EXPECT_EQ(null, QVariant(QString()));
    // The second argument lets a subnet mask through, which otherwise fails for its last part of
    // 0.
    EXPECT_EQ(unmung_ipaddr(QStringLiteral("255.255.255.0"), true), "FFFFFF00");
    EXPECT_EQ(unmung_ipaddr(QStringLiteral("255.255.255.0")), "00000000");
    // The way back takes the four raw bytes, not their hex text.
    EXPECT_EQ(mung_ipaddr(QByteArray::fromHex("0A000001")), "10.0.0.1");
    EXPECT_EQ(mung_ipaddr(QByteArray::fromHex("C0A8010A")), "192.168.1.10");
}

TEST(FieldEncodings, DescriptionLevels)
{
    struct C {
        int16_t len;
        int16_t levels;
        bool v2;
    };
    // Lengths that fit no arrangement, such as 48 and 50, give -1. One more character can change
    // the reading: 60 gives 5 levels, 61 gives 3 with the flag raised.
    for (const C& c : {C{48, -1, false}, C{60, 5, false}, C{61, 3, true}, C{90, 3, true}, C{50, -1, false},
                       C{12, 1, false}, C{112, 7, false}, C{141, 7, true}, C{210, 7, true}}) {
        // Must start as false for each case, since a flag that is already true can stay so, as the
        // check after the loop shows.
        bool v2 = false;
        EXPECT_EQ(descNum1370(c.len, v2), c.levels) << c.len;
        EXPECT_EQ(v2, c.v2) << c.len;
    }
    bool v2 = true;
    EXPECT_EQ(descNum1370(60, v2), 5);
    EXPECT_TRUE(v2);  // left as it was
}

TEST(FieldEncodings, LayoutDependentValues)
{
    testsupport::FdsRows fds;
    const QString regno = QStringLiteral("000012");
    // The two layouts differ in the ninth field size, 6 for file 17 and 0 for file 1. With the
    // setting on, that size decides between "0240" and "0140".
    fds.add(regno, 17, 100, 2, {1, 1, 1, 1, 1, 1, 1, 1, 6});
    fds.add(regno, 1, 100, 2, {1, 1, 1, 1, 1, 1, 1, 1, 0});
    comms_t ct;
    ct.layout.setRegisterNumber(regno);
    ConfigValues[0] = false;
    EXPECT_EQ(z2modeParam(ct, 140, 17), "0140");
    EXPECT_FALSE(fileHasTermField(ct, 17));
    EXPECT_TRUE(ct.layout.cachedFds.registerNumber.isEmpty());  // the setting off loads no layout
    ConfigValues[0] = true;
    EXPECT_EQ(z2modeParam(ct, 140, 17), "0240");
    EXPECT_TRUE(fileHasTermField(ct, 17));
    // Empties the cached layout so that the next call has to look up the one for its own file.
    ct.layout.cachedFds = FDSEntry{};
    EXPECT_EQ(z2modeParam(ct, 140, 1), "0140");  // field 9 of no size
    ct.layout.cachedFds = FDSEntry{};
    EXPECT_EQ(z2modeParam(ct, 140, 49), "0140");  // no layout for the file
    EXPECT_FALSE(fileHasTermField(ct, 49));
    // ConfigValues outlives the test, so the setting is switched off again for those that follow.
    ConfigValues[0] = false;
}

}  // namespace
