// The product, department, link and TCP/IP records: bytes of each type
// group, and every group read back by the decoder that shares its table.

#include "common/product_records.h"
#include "common/tcp_config_records.h"

#include <QCryptographicHash>
#include <QHash>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <vector>

namespace products = common::products;
namespace tcpconfig = common::tcpconfig;

namespace {

using Row = QHash<QString, QVariant>;

// Builds a layout from pairs of field number and size in bytes. Field numbers start at 1, while
// fieldSize is indexed from 0, so both tables are filled here and have to agree. numfields ends as
// the highest number given, not the count of pairs: fields 1, 3, 4 and 7 give 7, even when field 7
// has size 0.
FDSEntry layoutOf(int16_t label, std::initializer_list<std::pair<int, int>> sizes)
{
    FDSEntry l;
    l.labelsize = label;
    for (const auto& [field, size] : sizes) {
        l.fieldSizeByNumber[field] = int16_t(size);
        l.fieldSize[field - 1] = int16_t(size);
        l.numfields = std::max<int16_t>(l.numfields, int16_t(field));
    }
    return l;
}

// A received record's fields as hex text, as the encoder writes them, by
// field number (0 = label).
struct HexFields {
    QByteArray field[80];
};
// The same as the decoders take them: the bytes of each field.
struct FieldBytes {
    explicit FieldBytes(const HexFields& f)
    {
        for (int k = 0; k < 80; ++k) {
            // QByteArray::fromHex skips characters that are not hex digits, so a slip in the test
            // data would silently shift the bytes after it. Checking for an even length and hex
            // digits first reports the slip by field number.
            EXPECT_TRUE(f.field[k].size() % 2 == 0 &&
                        std::all_of(f.field[k].begin(), f.field[k].end(), [](char c) { return std::isxdigit(c); }))
                << "field " << k << " is hex text: " << f.field[k].constData();
            bytes[k] = QByteArray::fromHex(f.field[k]);
            views.field[k] = bytes[k];
        }
    }
    // The bytes are kept beside the views set from them. Callers hold the object until the decoder
    // has returned, as decode() does with its local.
    QByteArray bytes[80];
    products::ReceivedFields views;
};

// The record's key and fields, as the decoder takes them from a reply.
HexFields split(const products::Record& r, int16_t label)
{
    HexFields f;
    // Sizes count bytes and the text has two hex digits for each, so every offset is doubled. With
    // a label of 7 and a field 1 of 8 bytes, the key is characters 0 to 13, field 1 is 14 to 29
    // and the next field starts at 30.
    qsizetype at = 2 * label;
    f.field[0] = r.text.left(at).toLatin1();
    for (int k = 0; k < 79; ++k) {
        // sizes[k] belongs to field k + 1. A field of size 0 takes no text and stays empty in the
        // result, without moving the position for the fields after it.
        if (r.sizes[k] == 0)
            continue;
        f.field[k + 1] = r.text.mid(at, 2 * r.sizes[k]).toLatin1();
        at += 2 * r.sizes[k];
    }
    // If the encoder wrote more or less text than its size list says, the fields would be cut at
    // the wrong places, and this comparison of the end position shows it.
    EXPECT_EQ(at, r.text.size()) << "record length agrees with its field list";
    return f;
}

// Gives one field as hex text, with 0 for the key, by splitting the whole record; label must be
// the size the record was written with.
QString field(const products::Record& r, int16_t label, int n)
{
    const HexFields f = split(r, label);
    EXPECT_TRUE(n >= 0 && n < 80) << n;
    // A failed EXPECT lets the function run on, so the number is clamped to stay inside the 80
    // entries even after a bad one was reported.
    return QString::fromLatin1(f.field[std::clamp(n, 0, 79)]);
}

// Encodes one row the way the codec needs it: the description levels come from the type and layout
// first, and encodePlu takes them as input. The file number is 17 unless a test asks for 49.
// Failures are reported with EXPECT because a fatal assertion needs a function that returns void;
// the record is returned either way.
products::Record plu(int16_t type, const FDSEntry& l, const Row& row, bool fds15 = false,
                     products::CodecSettings s = {}, int16_t file = 17)
{
    products::DescriptionLevels levels;
    EXPECT_TRUE(products::pluDescriptionLevels(type, l, levels));
    products::Record r;
    EXPECT_TRUE(products::encodePlu(type, file, l, levels, fds15, s, products::hashReader(row), r)) << type;
    return r;
}

Row basicRow()
{
    return {{"Code", "123"},   {"DeptNum", 5},  {"BaseQty", 1},         {"ProgramPriceShift", 1},
            {"ProgramTax", 3}, {"Price1", 2.5}, {"Description1", "ABC"}};
}

TEST(PluRecord, WorkedExampleOfA1040)
{
    const FDSEntry l = layoutOf(7, {{1, 8}, {3, 3}, {4, 12}, {7, 0}});
    const products::Record r = plu(1040, l, basicRow());
    // The key holds the code in fourteen digits for its seven bytes. Field 1 opens with department
    // 05 and quantity 01. The price 2.5 is written in hundredths as 000250. ABC is 414243, and
    // nine zero bytes fill field 4 up to its 12 bytes.
    EXPECT_EQ(r.text, QStringLiteral("00000000000123") + "0501200300000000" + "000250" + "414243" + QString(18, '0'));
    EXPECT_EQ(r.sizes[0], 8);
    EXPECT_EQ(r.sizes[2], 3);
    EXPECT_EQ(r.sizes[3], 12);
    // A field that the layout lists with size 0 is not written, so it has no size in the record
    // either.
    EXPECT_EQ(r.sizes[6], 0);
}

TEST(PluRecord, EdgeCases)
{
    const FDSEntry l1370 = layoutOf(7, {{1, 36}, {3, 9}, {4, 24}});
    const FDSEntry l1170 = layoutOf(3, {{1, 11}, {3, 3}, {4, 12}});
    // Each case lays its extra columns over basicRow() and compares a slice of one field. Numbers
    // too wide for their place lose their leading digits: department 123 becomes 23, and PointsX
    // 12345 becomes 2345 behind the flag byte 05. The print byte joins two columns: PS21to7 of 5
    // shifted up one bit plus PS2PrintOnReceipt of 1 is 11, hex 0B.
    struct Case {
        const char* what;
        int16_t type;
        // The sizes also decide how field 4 is divided. For type 1370, 48 bytes are four texts of
        // 12 when field 3 has 12 bytes, but three of 16 when it has 9. 41 bytes are two texts of
        // 20 and a zero byte, and 21 bytes are one text.
        FDSEntry layout;
        Row extra;
        bool fds15;
        // The gaming setting alone does not add the gaming columns; fds15 has to be true as well.
        // The 1040 cases show both sides: with it the tail is 052345, without it the same bytes
        // are zeros.
        int16_t gaming;
        int fieldNo;  // 0: the key
        // Positions and lengths count hex digits, not bytes. A start of 64 with length 2 is the
        // byte at offset 32.
        int from, len;
        QString want;
        // clang-format off
    } cases[] = {
        {"key attribute 0 is 0E", 1370, l1370, {{"KeyAttribute", 0}}, false, 0, 1, 64, 2, "0E"},
        {"key attribute low byte", 1370, l1370, {{"KeyAttribute", 300}}, false, 0, 1, 64, 2, "2C"},
        {"dept 123 as 23", 1150, l1170, {{"DeptNum", 123}}, false, 0, 1, 0, 2, "23"},
        {"KP 12/3 as 23", 1150, l1170, {{"KP1", 12}, {"KP2", 3}}, false, 0, 1, 4, 2, "23"},
        {"print byte 0B", 1170, l1170, {{"PS2PrintOnReceipt", 1}, {"PS21to7", 5}}, false, 0, 1, 6, 2, "0B"},
        {"no happy hour at 24", 1370, l1370, {{"HappyHour", 7}}, false, 0, 1, 66, 2, "00"},
        {"happy hour at 41", 1370, layoutOf(7, {{1, 36}, {3, 9}, {4, 41}}), {{"HappyHour", 7}}, false, 0, 1, 66, 2,
         "07"},
        {"41: two of 20 and a zero byte", 1370, layoutOf(7, {{1, 36}, {3, 9}, {4, 41}}),
         {{"Description1", "A"}, {"Description2", "B"}}, false, 0, 4, 0, 82,
         "41" + QString(38, '0') + "42" + QString(38, '0') + "00"},
        {"21: one of 21", 1370, layoutOf(7, {{1, 36}, {3, 9}, {4, 21}}), {{"Description1", "A"}}, false, 0, 4, 0, 42,
         "41" + QString(40, '0')},
        {"48 with F3 12: four of 12", 1370, layoutOf(7, {{1, 36}, {3, 12}, {4, 48}}), {{"Description2", "B"}}, false,
         0, 4, 24, 2, "42"},
        {"48 with F3 9: three of 16", 1370, layoutOf(7, {{1, 36}, {3, 9}, {4, 48}}), {{"Description2", "B"}}, false,
         0, 4, 32, 2, "42"},
        {"1200 13 digits", 1200, layoutOf(7, {{1, 24}, {3, 9}, {4, 48}}), {{"Code", "4012345678901"}}, false, 0, 0,
         0, 14, "14012345678901"},
        {"1200 6 digits", 1200, layoutOf(7, {{1, 24}, {3, 9}, {4, 48}}), {{"Code", "123456"}}, false, 0, 0, 0, 14,
         "60000000123456"},
        {"1010 pads texts with spaces", 1010, layoutOf(3, {{1, 7}, {3, 3}, {4, 6}}), {}, false, 0, 4, 0, 12,
         "414243202020"},
        {"1040 gaming tail", 1040, layoutOf(7, {{1, 10}, {3, 3}, {4, 12}}),
         {{"PointsX", 12345}, {"GamingAllowAccrue", true}, {"GamingUseMultiplier", true}}, true, 2, 1, 0, 20,
         "05012003000000" + QStringLiteral("052345")},
        {"gaming setting without file 15", 1040, layoutOf(7, {{1, 10}, {3, 3}, {4, 12}}), {{"PointsX", 12345}},
         false, 2, 1, 12, 8, "00000000"},
        {"1171 promo group after the fill", 1171, l1170, {{"PromoGroup", 2}}, false, 0, 1, 20, 2, "02"},
        {"1171 points", 1171, layoutOf(3, {{1, 11}, {3, 3}, {4, 12}, {47, 4}}), {{"Points1", 77}, {"Points2", 12345}},
         false, 0, 47, 0, 8, "00772345"},
        {"price halves to even", 1040, layoutOf(7, {{1, 8}, {3, 3}, {4, 12}}), {{"Price1", 0.125}}, false, 0, 3, 0, 6,
         "000012"},
        {"^ is the marker", 1370, l1370, {{"Description1", "A^"}}, false, 0, 4, 0, 4, "41FF"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Columns in extra replace those of the basic row, so a case states just what differs from
        // it.
        Row row = basicRow();
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            row[it.key()] = it.value();
        products::CodecSettings s;
        s.gaming = c.gaming;
        const products::Record r = plu(c.type, c.layout, row, c.fds15, s);
        // mid() gives a shorter text when the field ends early, so a missing tail shows up as a
        // difference in this comparison.
        EXPECT_EQ(field(r, c.layout.labelsize, c.fieldNo).mid(c.from, c.len).toStdString(), c.want.toStdString())
            << c.what;
    }
}

TEST(PluRecord, DescriptionsTrimmedTo15AndRepeated)
{
    Row row = basicRow();
    row["Description1"] = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    products::CodecSettings s;
    s.trimDesc15 = true;
    // Field 4 has 48 bytes and field 3 has 9, which makes three levels of 16. The 18 letters are
    // cut to 15 and a zero byte fills the sixteenth place. The row has just Description1, so that
    // text stands in all three levels, and field 20 carries it too because the row has no display
    // text.
    const FDSEntry l = layoutOf(7, {{1, 36}, {3, 9}, {4, 48}, {20, 48}});
    const products::Record r = plu(3900, l, row, false, s);
    const QString fifteen = QStringLiteral("4142434445464748494A4B4C4D4E4F00");
    EXPECT_EQ(field(r, 7, 4), fifteen + fifteen + fifteen);
    EXPECT_EQ(field(r, 7, 20), fifteen + fifteen + fifteen);
}

TEST(PluRecord, EanKeysOfFile49GetTheFormatDigit)
{
    Row row = basicRow();
    row["Code"] = QStringLiteral("12345678");
    const FDSEntry l49 = layoutOf(7, {{1, 11}, {3, 6}, {4, 16}});
    // Type and code are the same in both records. In file 49 the key gets a 1 in front of the
    // padded code, in file 17 the first digit stays 0, so the key cannot be built from the type
    // and code alone.
    const products::Record ean = plu(1170, l49, row, false, {}, 49);
    EXPECT_EQ(field(ean, 7, 0), QStringLiteral("10000012345678"));
    const products::Record p = plu(1170, layoutOf(7, {{1, 11}, {3, 3}, {4, 12}}), row);
    EXPECT_EQ(field(p, 7, 0), QStringLiteral("00000012345678"));
}

TEST(PluRecord, LayoutsAndTypesWithoutARecord)
{
    products::DescriptionLevels levels;
    EXPECT_FALSE(products::pluDescriptionLevels(1370, layoutOf(7, {{3, 15}, {4, 48}}), levels));
    EXPECT_FALSE(products::pluDescriptionLevels(1200, layoutOf(7, {{3, 9}, {4, 50}}), levels));
    // The number of texts need not follow the prices: type 1300 has three prices in 9 bytes here,
    // yet 60 bytes of text give five levels of 12. Type 1040 takes the same odd 50 bytes as a
    // single text.
    ASSERT_TRUE(products::pluDescriptionLevels(1300, layoutOf(7, {{3, 9}, {4, 60}}), levels));
    EXPECT_EQ(levels.levels, 5);
    ASSERT_TRUE(products::pluDescriptionLevels(1040, layoutOf(7, {{3, 9}, {4, 50}}), levels));
    EXPECT_EQ(levels.levels, 1);
    products::Record r;
    // levels still holds the single level accepted for 1040. Type 1050 is refused here although
    // DecoderValues below reads a 1050 record, so being readable does not mean that a type can be
    // written.
    for (int16_t type : {1050, 1201, 1302, 1372, 4000})
        EXPECT_FALSE(products::encodePlu(type, 17, layoutOf(7, {{1, 8}}), levels, false, {},
                                         products::hashReader(basicRow()), r))
            << type;
    EXPECT_FALSE(
        products::encodePlu(1370, 49, layoutOf(7, {{1, 8}}), levels, false, {}, products::hashReader(basicRow()), r));
}

// A row with a value in every column a record can carry.
Row fullRow()
{
    Row r = {{"Code", "4711"},
             {"DeptNum", 12},
             {"BaseQty", 3},
             {"ProgramPrintOnClerkReport", 1},
             {"ProgramPriceShift", 2},
             {"Program3to4", 3},
             {"ProgramAmountEntry", 1},
             {"ProgramTax", 0x2A},
             {"CommissionNo", 7},
             {"MixMatchTableNo", 9},
             {"KP1", 4},
             {"KP2", 6},
             {"PS2PrintOnReceipt", 1},
             {"TareTableTareNo", 5},
             {"TareTableScaleEntry", 2},
             {"GroupNumber", 11},
             {"PintQty", 2},
             {"CondimentProgram", 3},
             {"CondimentTableNo", 14},
             {"LinkSetType", 2},
             {"LinkSetTableNo", 8},
             {"PromotionTableNo", 6},
             {"KeyAttribute", 21},
             {"HappyHour", 4},
             {"PromoGroup", 2},
             {"PointsX", 1234},
             {"GamingAllowAccrue", true},
             {"GamingAllowRedeem", false},
             {"GamingUseMultiplier", true}};
    // Seven levels are given whatever the layout has room for; the encoder takes those that fit.
    // The prices are multiples of 1.25 and 0.5, which a double holds exactly in at most two
    // decimals, so rounding to hundredths cannot change them on the way out and back.
    for (int k = 1; k <= 7; ++k) {
        r[QStringLiteral("RecipeTableNo%1").arg(k)] = 10 + k;
        r[QStringLiteral("Price%1").arg(k)] = 1.25 * k;
        r[QStringLiteral("PintPrice%1").arg(k)] = 0.5 * k;
        r[QStringLiteral("Points%1").arg(k)] = 100 + k;
        r[QStringLiteral("Description%1").arg(k)] = QStringLiteral("Level %1").arg(k);
        r[QStringLiteral("DisplayDesc%1").arg(k)] = QStringLiteral("Disp %1").arg(k);
    }
    for (int k = 1; k <= 3; ++k)
        r[QStringLiteral("HourlyGroup%1").arg(k)] = 20 + k;
    return r;
}

Row asRow(const products::Columns& cols)
{
    // A hash lets the decoded columns serve as an encoder's input again. Reading a column with
    // operator[] that was not decoded gives a null QVariant, so a 0 or false found that way means
    // either absent or zero. Tests that need to tell these apart use contains().
    Row r;
    for (const auto& [name, value] : cols)
        r[name] = value;
    return r;
}

// A received record of a file decoded: the columns its row gives, and its code.
bool decode(int16_t type, int16_t file, const HexFields& hex, int16_t levels, bool fds15,
            const products::CodecSettings& s, products::Columns& cols, QString& code14)
{
    const FieldBytes bytes(hex);
    const products::ReceivedFields& f = bytes.views;
    // The product decoder uses just the key and fields 1, 3, 4, 7, 20 and 47, passed in this
    // order. The FieldBytes local above stays alive until decodeProduct has returned.
    const products::ProductFields views{f.field[0], f.field[1],  f.field[3], f.field[4],
                                        f.field[7], f.field[20], f.field[47]};
    products::ProductRow row;
    // Cleared before decoding, so a refused record leaves no columns from an earlier call. code14
    // is set only on success and keeps its old value after a refusal.
    cols.clear();
    if (!products::decodeProduct(type, file, views, levels, fds15, s, row))
        return false;
    // Only columns marked as given are copied. The position c has to mean the same column in
    // given, in the name list and in value(), or values would come back under the wrong names.
    for (int c = 0; c < products::kProductColumnCount; ++c)
        if (row.given[size_t(c)])
            cols.emplace_back(products::productColumnNames()[size_t(c)], row.value(c));
    code14 = row.code14();
    return true;
}
// Reads a record as file 17. The number of levels has to be the one the record was written with,
// since field 4 by itself does not tell where one text ends.
bool decodePlu(int16_t type, const HexFields& f, int16_t levels, bool fds15,
               const products::CodecSettings& s, products::Columns& cols, QString& code14)
{
    return decode(type, 17, f, levels, fds15, s, cols, code14);
}
// Reads a record as file 49 with one description level, no file 15 and default settings.
bool decodeEan(int16_t type, const HexFields& f, products::Columns& cols, QString& code14)
{
    return decode(type, 49, f, 1, false, {}, cols, code14);
}

TEST(PluRecord, EveryGroupReadsBackWhatItWrote)
{
    // Each case is written from fullRow(), decoded and written again. Comparing the two texts, not
    // the two rows, leaves out columns for which the layout has no room, but finds each byte the
    // decoder loses or puts under another name.
    struct Case {
        int16_t type;
        FDSEntry layout;
        bool fds15;
        int16_t gaming;
        // clang-format off
    } cases[] = {
        {801, layoutOf(2, {{1, 3}, {3, 3}, {4, 12}}), false, 0},
        {820, layoutOf(2, {{1, 4}, {3, 3}, {4, 12}}), true, 1},
        {1020, layoutOf(3, {{1, 7}, {3, 6}, {4, 12}}), false, 0},
        {1044, layoutOf(7, {{1, 10}, {3, 9}, {4, 12}, {7, 6}}), true, 2},
        {1150, layoutOf(7, {{1, 8}, {3, 6}, {4, 12}}), false, 0},
        {1170, layoutOf(3, {{1, 13}, {3, 6}, {4, 16}, {7, 3}}), true, 2},
        {1211, layoutOf(3, {{1, 11}, {3, 6}, {4, 16}, {47, 4}}), false, 0},
        {1200, layoutOf(7, {{1, 24}, {3, 9}, {4, 48}}), false, 0},
        {1351, layoutOf(7, {{1, 25}, {3, 9}, {4, 16}, {47, 6}}), false, 0},
        {1370, layoutOf(7, {{1, 37}, {3, 9}, {4, 41}, {7, 6}}), true, 2},
        {1371, layoutOf(7, {{1, 35}, {3, 12}, {4, 48}, {47, 6}}), false, 0},
        {3900, layoutOf(7, {{1, 36}, {3, 9}, {4, 48}, {20, 48}}), false, 0},
        {3901, layoutOf(7, {{1, 36}, {3, 9}, {4, 32}, {20, 32}, {47, 4}}), false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        products::CodecSettings s;
        s.gaming = c.gaming;
        products::DescriptionLevels levels;
        ASSERT_TRUE(products::pluDescriptionLevels(c.type, c.layout, levels)) << c.type;
        const products::Record first = plu(c.type, c.layout, fullRow(), c.fds15, s);
        products::Columns cols;
        QString code14;
        // Writing and reading share the levels, the file 15 flag and the settings; with different
        // ones the decoder would look for the tail of field 1 in another place.
        ASSERT_TRUE(
            decodePlu(c.type, split(first, c.layout.labelsize), levels.levels, c.fds15, s, cols, code14))
            << c.type;
        const Row back = asRow(cols);
        EXPECT_EQ(back.value("Code").toString(), QStringLiteral("4711")) << c.type;
        EXPECT_EQ(code14, QStringLiteral("00000000004711")) << c.type;
        // One level has the size of field 4 divided by the number of levels, 48 / 3 = 16 for type
        // 3900, and the expected text is cut to that.
        EXPECT_EQ(back.value("Description1").toString().toStdString(),
                  QStringLiteral("Level 1").left(c.layout.fieldSizeByNumber[4] / levels.levels).toStdString())
            << c.type;
        EXPECT_DOUBLE_EQ(back.value("Price1").toDouble(), 1.25) << c.type;
        // What the record carries comes back: the row read back writes the same record.
        const products::Record again = plu(c.type, c.layout, back, c.fds15, s);
        EXPECT_EQ(again.text.toStdString(), first.text.toStdString()) << c.type;
    }
}

TEST(PluRecord, SmartCardTypesSendPointsXButDoNotReadItBack)
{
    products::CodecSettings s;
    s.gaming = 1;
    // Field 1 has 27 bytes: 24 of items, one for the promo group and two for PointsX. The last six
    // digits are therefore the promo group 02 and the points 1234.
    const FDSEntry l = layoutOf(7, {{1, 27}, {3, 9}, {4, 16}});
    const products::Record r = plu(1351, l, fullRow(), true, s);
    EXPECT_EQ(field(r, 7, 1).right(6).toStdString(), "021234");  // promo group, then PointsX
    products::Columns cols;
    QString code14;
    ASSERT_TRUE(decodePlu(1351, split(r, 7), 1, true, s, cols, code14));
    EXPECT_EQ(asRow(cols)["PromoGroup"].toInt(), 2);
    // The bytes hold 1234, but the decoder does not hand them on. A row read back from such a
    // record with gaming on would not write the same record again, and the round-trip cases above
    // run type 1351 with gaming off.
    EXPECT_EQ(asRow(cols)["PointsX"].toInt(), 0);
}

TEST(PluRecord, SmartCardPromoGroupAfterTheItemsOrBeforeTheTail)
{
    // Field 1 with more room than its items and tail need: 1171 and 1211 read
    // the byte after their 20 characters of items, 1351 after its 48, whatever
    // follows; 3901 the byte before the gaming tail.
    struct Case {
        int16_t type;
        // Each text holds a second byte that could be mistaken for the promo group, so counting
        // from the wrong end gives another number. Type 1351 has 01 after its items and 05 before
        // 1234 and must give 1. Type 3901 has 01 and 02 in the same places and must give 2.
        QByteArray f1;
        bool fds15;
        int16_t gaming;
        int promo;
        // clang-format off
    } cases[] = {
        {1171, "05010000A90300000000" "02" "0000" "07", false, 0, 2},
        {1211, "05010000A90300000000" "01" "00000000" "03", false, 0, 1},
        {1351, QByteArray(48, '0') + "01" "0000" "05" "1234", true, 1, 1},
        {3901, QByteArray(66, '0') + "01" "0000" "02" "1234", true, 1, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        HexFields f;
        f.field[0] = "001234";
        f.field[1] = c.f1;
        f.field[3] = "000099";
        f.field[20] = QByteArray(32, '0');
        products::CodecSettings s;
        s.gaming = c.gaming;
        products::Columns cols;
        QString code14;
        ASSERT_TRUE(decodePlu(c.type, f, 1, c.fds15, s, cols, code14)) << c.type;
        EXPECT_EQ(asRow(cols)["PromoGroup"].toInt(), c.promo) << c.type;
        EXPECT_EQ(asRow(cols)["PointsX"].toInt(), 0) << c.type;
    }
}

TEST(PluRecord, DecoderValues)
{
    // 1170 program byte A9, 801 the same byte, KeyAttribute 0 as 13.
    HexFields f;
    f.field[0] = "001234";
    f.field[1] = "0501000DA9030000000000";
    f.field[3] = "000099";
    // Four spaces and a zero byte leave Description1 out of the decoded columns altogether, which
    // is why the check below asks contains() and not for an empty text.
    f.field[4] = "2020202000";
    products::Columns cols;
    QString code14;
    ASSERT_TRUE(decodePlu(1170, f, 1, false, {}, cols, code14));
    Row r = asRow(cols);
    EXPECT_EQ(code14, QStringLiteral("00000000001234"));
    EXPECT_EQ(r["Code"].toString(), QStringLiteral("1234"));
    EXPECT_EQ(r["ProgramPrintOnClerkReport"].toInt(), 1);
    EXPECT_EQ(r["ProgramPriceShift"].toInt(), 1);
    EXPECT_EQ(r["Program3to4"].toInt(), 1);
    EXPECT_EQ(r["ProgramAmountEntry"].toInt(), 1);
    EXPECT_EQ(r["KeyAttribute"].toInt(), 13);
    EXPECT_DOUBLE_EQ(r["Price1"].toDouble(), 0.99);
    EXPECT_FALSE(r.contains("Description1")) << "a description of spaces comes back empty";

    // The first of the fourteen digits is a format digit and no part of the code, so code14 has 0
    // in its place. The fields not set again keep their values from the step before.
    f.field[0] = "10000000001234";
    // The meaning of the program byte depends on the type: A9 gives ProgramAmountEntry 1 in type
    // 1170 and 2 in type 801.
    f.field[1] = "05A9";
    ASSERT_TRUE(decodePlu(801, f, 1, false, {}, cols, code14));
    r = asRow(cols);
    EXPECT_EQ(code14, QStringLiteral("00000000001234"));
    EXPECT_EQ(r["ProgramAmountEntry"].toInt(), 2);
    EXPECT_EQ(r["PintQty"].toInt(), 10);

    f.field[0] = "00000000000000";
    f.field[1] = "0500";
    ASSERT_TRUE(decodePlu(1050, f, 1, false, {}, cols, code14));
    r = asRow(cols);
    EXPECT_EQ(r["Code"].toString(), QStringLiteral("0"));
    EXPECT_EQ(r["PintQty"].toInt(), 0);
    EXPECT_EQ(r["DeptNum"].toInt(), 5);

    f.field[1] = "0A00";  // not decimal digits
    EXPECT_FALSE(decodePlu(1050, f, 1, false, {}, cols, code14));
}

TEST(EanRecord, DecoderValues)
{
    HexFields f;
    f.field[0] = "24012345678901";
    // Most bytes here hold two decimal digits and are not binary numbers: hex 12 is quantity 12,
    // not 18, and hex 15 is commission 15. The third byte is a program byte, where 20 sets
    // ProgramPriceShift to 1.
    f.field[1] = "051220031500";
    // Six bytes hold two prices of three bytes each, 1.50 and 2.50. There are no bytes for a
    // third, and Price3 reads as 0.
    f.field[3] = "000150000250";
    f.field[4] = "41424300";
    products::Columns cols;
    QString code14;
    ASSERT_TRUE(decodeEan(1044, f, cols, code14));
    Row r = asRow(cols);
    EXPECT_EQ(code14, QStringLiteral("04012345678901"));
    EXPECT_EQ(r["Code"].toString(), QStringLiteral("4012345678901"));
    EXPECT_EQ(r["DeptNum"].toInt(), 5);
    EXPECT_EQ(r["BaseQty"].toInt(), 12);
    EXPECT_EQ(r["ProgramPriceShift"].toInt(), 1);
    EXPECT_EQ(r["ProgramTax"].toInt(), 3);
    EXPECT_EQ(r["CommissionNo"].toInt(), 15);
    EXPECT_EQ(r["ProgramAmountEntry"].toInt(), 2);
    EXPECT_DOUBLE_EQ(r["Price2"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(r["Price3"].toDouble(), 0);
    EXPECT_EQ(r["Description1"].toString(), QStringLiteral("ABC"));

    // The third byte changes from 20 to 03, which now comes back as ProgramNonAccessedRecord.
    f.field[1] = "051203031500";
    ASSERT_TRUE(decodeEan(1044, f, cols, code14));
    EXPECT_EQ(asRow(cols)["ProgramNonAccessedRecord"].toInt(), 3);

    // 1211 with the promo group after its group and points of 2 bytes.
    const FDSEntry l = layoutOf(7, {{1, 10}, {3, 3}, {4, 8}, {47, 2}});
    Row row = fullRow();
    row["Code"] = QStringLiteral("4012345678901");
    const products::Record rec = plu(1211, l, row, false, {}, 49);
    HexFields back = split(rec, 7);
    ASSERT_TRUE(decodeEan(1211, back, cols, code14));
    r = asRow(cols);
    EXPECT_EQ(r["PromoGroup"].toInt(), 2);
    EXPECT_EQ(r["Points1"].toInt(), 101);
    // A points value takes two bytes, so a field 47 of two bytes carries Points1 alone, although
    // the row written had Points2 as well.
    EXPECT_EQ(r["Points2"].toInt(), 0);
    EXPECT_EQ(r["MixMatchTableNo"].toInt(), 9);
}

TEST(ReceivedDigits, ValuesBeyondInt64AreDamagedFields)
{
    struct Case {
        QByteArray digits;
        bool ok;
        int64_t value;
    } cases[] = {
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", false, 0},
        {"99999999999999999999", false, 0},
        {QByteArray(40, '0') + "12", true, 12},  // leading zeros are no limit
        {"", true, 0},
        {"12A", false, 0},
    };
    for (const Case& c : cases) {
        // No accepted case expects -1, so a call that returned true without setting the value
        // would fail the comparison below. After a refusal the value is not looked at.
        int64_t v = -1;
        EXPECT_EQ(products::decimal(c.digits, v), c.ok) << c.digits.constData();
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.digits.constData();
        }
    }
    // A department whose price field is wider than any number: not stored.
    HexFields f;
    f.field[0] = "05";
    f.field[1] = "C3050F17020312010B";
    // 24 digits in 12 bytes, where an int64_t ends at 19 digits. The decoder refuses the whole
    // department instead of storing a wrapped price.
    f.field[3] = QByteArray(24, '9');
    products::Columns cols;
    int64_t dept = 0;
    QString desc;
    // The temporary FieldBytes lives until the end of the full expression, so its bytes outlast
    // the call that reads them.
    EXPECT_FALSE(products::decodeDept(1370, FieldBytes(f).views, false, {}, cols, dept, desc));
    // Labels with digits that are none are no product codes.
    f = {};
    // Resetting f above removes the wide price, so it cannot be the cause of the refusals that
    // follow. The keys contain hex letters and therefore do not read as decimal digits.
    f.field[0] = "0A3400";
    f.field[1] = "0501000DA9030000000000";
    QString code14;
    EXPECT_FALSE(decodePlu(1170, f, 1, false, {}, cols, code14));
    f.field[0] = "FFFFFF";
    EXPECT_FALSE(decodePlu(1170, f, 1, false, {}, cols, code14));
    f.field[0] = "FFFFFFFFFFFFFF";
    // The same field 1 is accepted for type 1044 in the EAN test above, where the key consists of
    // digits.
    f.field[1] = "051220031500";
    EXPECT_FALSE(decodeEan(1044, f, cols, code14));
}

TEST(DeptRecord, BytesByType)
{
    // The shared columns can be traced in the first case: group 03, halo 45, KP1 and KP2 as 12,
    // then further on tax 05 and commission 04. That case adds the flag byte 05 and PointsX 150 as
    // 0150 at the end.
    const Row base = {{"DeptNum", 7}, {"Price", 12.5},   {"Group", 3},
                      {"halo", 45},   {"ProgramTax", 5}, {"DEPTDescription", "Meat"},
                      {"KP1", 1},     {"KP2", 2},        {"CommissionNo", 4}};
    struct Case {
        const char* what;
        int16_t type;
        FDSEntry layout;
        // Laid over the base row. Discount makes a minus department, and this changes the group
        // byte as well: Group 3 goes out as 10 in a 1040 record.
        Row extra;
        bool fds15;
        int16_t gaming;
        int fieldNo;
        int from, len;
        // Text is filled up differently by type. In 1040 "Meat" in six bytes ends with two spaces,
        // 4D6561742020. In 3900 "Me^" in the five bytes of field 20 becomes 4D65FF0000: the caret
        // turns into the marker FF and zero bytes follow. That row has no display text, so the
        // department description is used.
        QString want;
        // clang-format off
    } cases[] = {
        {"1170 gaming tail", 1170, layoutOf(1, {{1, 12}, {3, 3}, {4, 12}}),
         {{"PointsX", 150}, {"GamingAllowAccrue", true}, {"GamingUseMultiplier", true}}, true, 2, 1, 0, 24,
         "034512000005040000050150"},
        {"1171 promo last", 1171, layoutOf(1, {{1, 12}, {3, 3}, {4, 12}}), {{"PromoGroup", 2}, {"PointsX", 150}},
         true, 2, 1, 16, 8, "00000002"},
        {"801 minus department", 801, layoutOf(1, {{1, 5}, {3, 3}, {4, 12}}), {{"Discount", true}}, false, 0, 1, 0,
         10, "0500000802"},
        {"820 halo 07", 820, layoutOf(1, {{1, 5}, {3, 3}, {4, 12}}), {}, false, 0, 1, 6, 4, "0700"},
        {"minus department group 10", 1040, layoutOf(1, {{1, 6}, {3, 3}, {4, 12}}), {{"Discount", true}}, false, 0,
         1, 0, 2, "10"},
        {"key attribute 0 is 0B", 1370, layoutOf(1, {{1, 10}, {3, 3}, {4, 12}}), {}, false, 0, 1, 16, 2, "0B"},
        {"no gaming: zeros to F1Size", 1170, layoutOf(1, {{1, 12}, {3, 3}, {4, 12}}), {{"PointsX", 150}}, false, 2,
         1, 16, 8, "00000000"},
        {"price", 1040, layoutOf(1, {{1, 6}, {3, 3}, {4, 12}}), {}, false, 0, 3, 0, 6, "001250"},
        {"largest price", 1040, layoutOf(1, {{1, 6}, {3, 3}, {4, 12}}), {{"Price", 9999.99}}, false, 0, 3, 0, 6,
         "999999"},
        {"text pads with spaces", 1040, layoutOf(1, {{1, 6}, {3, 3}, {4, 6}}), {}, false, 0, 4, 0, 12,
         "4D6561742020"},
        {"3900 pads with zeros and sends field 20", 3900, layoutOf(1, {{1, 10}, {3, 3}, {4, 6}, {20, 5}}),
         {{"DEPTDescription", "Me^"}}, false, 0, 20, 0, 10, "4D65FF0000"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Row row = base;
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            row[it.key()] = it.value();
        products::CodecSettings s;
        s.gaming = c.gaming;
        products::Record r;
        // The layouts have a label of one byte, and the same size has to be given to field() below
        // to split the record.
        ASSERT_TRUE(products::encodeDept(c.type, c.layout, c.fds15, s, products::hashReader(row), r)) << c.what;
        EXPECT_EQ(field(r, 1, c.fieldNo).mid(c.from, c.len).toStdString(), c.want.toStdString()) << c.what;
    }
    products::Record r;
    EXPECT_FALSE(products::encodeDept(1050, layoutOf(1, {{1, 6}}), false, {}, products::hashReader(base), r));
}

TEST(PriceFields, AValueTheDigitsCannotHoldMarksTheRecordUnfit)
{
    // Six digits, two of them decimals, no sign; more decimals are rounded.
    struct Case {
        // Rounding comes before the check. 9999.994 becomes 9999.99 and fits, 9999.996 becomes
        // 10000.00 with a seventh digit and does not. -0.004 becomes zero and loses its sign,
        // while -5 keeps it and is refused.
        const char* column;
        QVariant value;
        const char* unfit;  // "" when the record can be sent
        // clang-format off
    } cases[] = {
        {"Price1", 9999.99, ""}, {"Price1", 1.005, ""}, {"Price1", 9999.994, ""}, {"Price1", QVariant(), ""},
        {"Price1", 10000, "Price1"}, {"Price1", 12345.67, "Price1"}, {"Price1", 99999999, "Price1"},
        {"Price1", -5, "Price1"}, {"Price1", -0.004, ""}, {"Price1", 1e300, "Price1"}, {"Price3", 9999.996, "Price3"},
        {"PintPrice2", -1, "PintPrice2"}, {"Price4", 10000, ""},  // a level the layout has not
    };
    // clang-format on
    const FDSEntry layout = layoutOf(7, {{1, 36}, {3, 9}, {4, 41}, {7, 6}});
    for (const Case& c : cases) {
        Row row = basicRow();
        row[QString::fromLatin1(c.column)] = c.value;
        // plu() expects encodePlu to return true for these rows too. An unfit price is reported
        // only by the column name in r.unfit, so a caller has to look there before sending and
        // must not rely on the return value.
        const products::Record r = plu(1370, layout, row);
        EXPECT_EQ(r.unfit.toStdString(), c.unfit) << c.column << " " << c.value.toString().toStdString();
    }
    Row row = basicRow();
    row["Price1"] = 1.005;  // half a hundredth: to even
    EXPECT_EQ(field(plu(1370, layout, row), 7, 3).left(6).toStdString(), "000100");
    // Departments: the price in six digits as well, without its sign (a
    // minus department carries that in its flag).
    Row dept = {{"DeptNum", 5}, {"DEPTDescription", "MEAT"}};
    const struct {
        double price;
        const char* unfit;
        const char* digits;  // field 3 as sent
    } depts[] = {
        {9999.99, "", "999999"},      {10000.0, "Price", ""},  {-3.5, "", "000350"},
        {-9999.99, "", "999999"},     {-10000.0, "Price", ""}, {-0.004, "", "000000"},
        {-12345.67, "Price", ""},
    };
    for (const auto& d : depts) {
        dept["Price"] = d.price;
        products::Record r;
        ASSERT_TRUE(products::encodeDept(1040, layoutOf(1, {{1, 6}, {3, 3}, {4, 12}}), false, {},
                                         products::hashReader(dept), r));
        EXPECT_EQ(r.unfit.toStdString(), d.unfit) << d.price;
        // A first character of 0 means an empty text, a record fit to send. Only then are its
        // digits compared; what field 3 holds in an unfit record is left open.
        if (*d.unfit == 0) {
            EXPECT_EQ(field(r, 1, 3).toStdString(), d.digits) << d.price;
        }
    }
}

TEST(LinkRecord, KeyAndPluDigits)
{
    // Key and PLU are each filled with zeros on the left to two digits per byte of their size.
    // Sizes 7 and 3 turn 13 and 6 digits into 14 and 6, sizes 7 and 7 give 14 and 14.
    EXPECT_EQ(products::linkRecord("4012345678901", "000123", 7, 3), QStringLiteral("04012345678901000123"));
    EXPECT_EQ(products::linkRecord("14012345678901", "000123", 7, 7), QStringLiteral("1401234567890100000000000123"));
}

TEST(TcpConfigRecord, KindsAndReadBack)
{
    const Row row = {{"GamingInterface", 2},
                     {"GamingMCRTrack", 1},
                     {"GamingSystemID", 0x1234},
                     {"GamingMemberPricelevel", 3},
                     {"GamingVoidsRedeem", true},
                     {"GamingManualCardEntryVOID", true},
                     {"GamingServerPort", 8080},
                     {"GamingAccrueConv", 1500000},
                     {"GamingPointsTab", 2},
                     {"GamingAccrueRounding", 1},
                     {"GamingRedeemRounding", 2},
                     {"GamingCardDigitsToDisplay", 4},
                     {"GamingPosnEqualSign", 9},
                     {"GatewayAddress", "192.168.1.254"},
                     {"DNSServerAddress", ""},
                     {"modemtimeout", 30},
                     {"GamingTransIdCurrent", 1000000},
                     {"GamingAccrueMinLevel", 12345},
                     {"GamingRedeemMultiple", 1234567},
                     {"ISPPassword", "hush"},
                     {"TLogServerAddress", "10.0.0.1"}};
    const tcpconfig::Identity id{"127.0.0.9", "Bar", "admin", "pw"};
    const auto rd = products::hashReader(row);
    const QString k2 = tcpconfig::recordText(2, 32, rd, id, false);
    // One byte for the kind and 32 for the layout make 33 bytes, 66 hex digits. The slices below
    // start at 2 to step over the kind.
    EXPECT_EQ(k2.size(), 66);
    EXPECT_EQ(k2.mid(2 + 12, 4), QStringLiteral("2013"));
    // Two forms of number occur side by side. The port is binary, 8080 as 1F90, while the
    // conversion factor below is written in decimal digits, 1500000 as 0001500000. A reader has to
    // know the form of each place.
    EXPECT_EQ(k2.mid(2 + 16, 4), QStringLiteral("1F90"));
    EXPECT_EQ(k2.mid(2 + 20, 10), QStringLiteral("0001500000"));
    EXPECT_EQ(k2.mid(2 + 44, 4), QStringLiteral("4212"));
    EXPECT_EQ(k2.mid(2 + 48, 2), QStringLiteral("00"));
    // The last argument shows up in this byte alone among those checked: 01 when true, 00 when
    // false.
    EXPECT_EQ(tcpconfig::recordText(2, 32, rd, id, true).mid(2 + 48, 2), QStringLiteral("01"));
    const QString k3 = tcpconfig::recordText(3, 32, rd, id, false);
    // Each address takes four bytes. The first comes from id and not from the row, and the gateway
    // follows the FFFFFF00, for which the row has no column.
    EXPECT_EQ(k3.mid(2, 32), QStringLiteral("7F000009FFFFFF00C0A801FE00000000"));
    const QString k13 = tcpconfig::recordText(13, 32, rd, id, false);
    EXPECT_EQ(k13.mid(2 + 16, 8), QStringLiteral("000F4240"));
    EXPECT_EQ(k13.mid(2 + 24, 6), QStringLiteral("012345"));
    // Six digits are all there is room for, so 1234567 loses its leading digit and goes out as
    // 234567, while 12345 gets a zero in front.
    EXPECT_EQ(k13.mid(2 + 54, 6), QStringLiteral("234567"));
    EXPECT_EQ(tcpconfig::recordText(1, 8, rd, id, false), QStringLiteral("010000010001060213"));
    EXPECT_EQ(tcpconfig::recordText(20, 4, rd, id, false), QStringLiteral("1400000000"));
    // A text shorter than its room is filled with spaces, 7077 followed by 2020.
    EXPECT_EQ(tcpconfig::recordText(12, 4, rd, id, false), QStringLiteral("0C70772020"));
    // A text longer than its room is cut: three of the four letters are written. This differs from
    // kind 2 below, which keeps its full 28 bytes in a layout of 4.
    EXPECT_EQ(tcpconfig::recordText(6, 3, rd, id, false), QStringLiteral("06687573"));
    // A layout narrower than the content: handed on whole.
    EXPECT_EQ(tcpconfig::recordText(2, 4, rd, id, false).size(), 58);

    Row back;
    // decodeRecord gets the kind as an argument, so mid(2) drops the kind byte from the text. The
    // columns of all five kinds are gathered in one row; a name given by two kinds would keep the
    // later value.
    for (int kind : {2, 3, 6, 13, 14})
        for (const auto& [name, value] :
             tcpconfig::decodeRecord(kind,
                                     QByteArray::fromHex(tcpconfig::recordText(kind, 32, rd, id, false).mid(2).toLatin1())))
            back[name] = value;
    EXPECT_EQ(back["GamingMemberPricelevel"].toInt(), 3);
    EXPECT_TRUE(back["GamingVoidsRedeem"].toBool());
    EXPECT_FALSE(back["GamingManualCardEntryMGR"].toBool());
    EXPECT_TRUE(back["GamingManualCardEntryVOID"].toBool());
    // The row written has no such column; its place in the record was filled with zero and reads
    // back as that.
    EXPECT_EQ(back["GamingPointsCalc"].toInt(), 0);
    EXPECT_EQ(back["GamingPosnEqualSign"].toInt(), 9);
    EXPECT_EQ(back["GamingServerPort"].toInt(), 8080);
    EXPECT_EQ(back["GamingAccrueConv"].toInt(), 1500000);
    EXPECT_EQ(back["GamingCardDigitsToDisplay"].toInt(), 4);
    EXPECT_EQ(back["GatewayAddress"].toString(), QStringLiteral("192.168.1.254"));
    EXPECT_EQ(back["DNSServerAddress"].toString(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(back["modemtimeout"].toInt(), 30);
    EXPECT_EQ(back["GamingTransIdCurrent"].toInt(), 1000000);
    EXPECT_EQ(back["ISPPassword"].toString(), QStringLiteral("hush"));
    EXPECT_EQ(back["TLogServerAddress"].toString(), QStringLiteral("10.0.0.1"));
    // Numbers beyond the 32-bit columns and digits that are none store nothing.
    EXPECT_TRUE(tcpconfig::decodeRecord(13, QByteArray::fromHex("FFFFFFFF")).empty());
    EXPECT_TRUE(tcpconfig::decodeRecord(2, QByteArray::fromHex("0A")).empty());
}

}  // namespace

namespace {

// ---- every type of the codec table, against the bytes the encoders wrote before their rework ----

// Rows of every value kind a record set hands the encoders: numbers as integers,
// texts and doubles, Null, texts with the double-width marker, characters of
// code page 1252 and outside it, over-long texts, negative and rounded amounts.
std::vector<Row> variedRows()
{
    Row a = fullRow();
    a["Description1"] = QString::fromUtf8("Caf\xC3\xA9 ^ \xE2\x82\xAC \xE4\xB8\xAD and a text longer than any field");
    a["DisplayDesc2"] = QStringLiteral("^^");
    a["Price2"] = 12.345;
    a["Price3"] = 9999.995;
    a["PintPrice1"] = -2.5;
    a["PS21to7"] = 5;
    Row b = {{"Code", "4012345678901"},
             {"DeptNum", "12"},
             {"BaseQty", " 7 "},
             {"ProgramAmountEntry", 2.0},
             {"ProgramTax", QVariant()},
             {"KP1", qlonglong(123)},
             {"KP2", "x"},
             {"KeyAttribute", 0},
             {"Price1", "3.5"},
             {"Price2", 1234567.891},
             {"Description1", ""},
             {"Description2", "Second"},
             {"Points1", -77},
             {"PromoGroup", true},
             {"GamingAllowRedeem", "True"},
             {"PointsX", 99999},
             {"HappyHour", 300},
             // departments
             {"Discount", false},
             {"Group", 4},
             {"halo", "45"},
             {"Price", 12.5},
             {"ProgramReceiptType", 1},
             {"Program3", 1},
             {"ProgramSICS", 3},
             {"ProgramItemVP", 1},
             {"DEPTDescription", QString::fromUtf8("Fleisch ^\xC3\xA4")},
             {"DEPTDispDesc", ""}};
    Row c = {{"Code", "00123456"}, {"DeptNum", 7}, {"Discount", true}, {"Price", -3.5}};
    Row d = {{"Code", "12345678"}, {"DEPTDispDesc", "Disp"}, {"DeptNum", 123}, {"KeyAttribute", 300}};
    // The position of a row goes into the digests, so adding, changing or reordering rows moves
    // them, for types that have nothing to do with the change as well.
    return {a, b, c, d};
}

std::vector<FDSEntry> variedLayouts()
{
    // Each type meets each of these layouts, whether or not they suit it. The label sizes of 7, 3,
    // 2 and 1 bytes and the different divisions of field 4 also lead to refusals, and those are
    // part of the digest too.
    return {layoutOf(7, {{1, 36}, {3, 9}, {4, 48}, {7, 6}, {20, 48}, {47, 6}}),
            layoutOf(7, {{1, 37}, {3, 12}, {4, 41}, {20, 32}, {47, 4}}),
            layoutOf(7, {{1, 24}, {3, 9}, {4, 24}}),
            layoutOf(3, {{1, 11}, {3, 6}, {4, 16}, {7, 3}}),
            layoutOf(2, {{1, 3}, {3, 3}, {4, 12}}),
            layoutOf(1, {{1, 12}, {3, 3}, {4, 6}, {20, 5}})};
}

std::vector<products::CodecSettings> variedSettings()
{
    // The first entry keeps the defaults. The last two differ only in skipBarcodeFormat, so the
    // effect of that switch enters the digest by itself.
    std::vector<products::CodecSettings> out(4);
    out[1].gaming = 1;
    out[1].trimDesc15 = true;
    out[2].gaming = 2;
    out[2].skipBarcodeFormat = true;
    out[3].gaming = 2;
    return out;
}

// One digest per type and record kind over every layout, row, setting and
// file 15 presence.
QByteArray codecDigest(int16_t type, int kind)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    const std::vector<Row> rows = variedRows();
    const std::vector<FDSEntry> layouts = variedLayouts();
    const std::vector<products::CodecSettings> settings = variedSettings();
    for (size_t l = 0; l < layouts.size(); ++l)
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t s = 0; s < settings.size(); ++s)
                for (const bool fds15 : {false, true}) {
                    products::Record rec;
                    bool ok = false;
                    // The line starts with the positions of layout, row and setting and the file
                    // 15 flag, but not the type. Types that produce the same lines therefore share
                    // a digest: 801 and 820 do so for PLU records and differ for departments.
                    QString line = QStringLiteral("%1|%2|%3|%4|").arg(l).arg(r).arg(s).arg(fds15);
                    // kind is 0 for PLU, 1 for EAN and 2 for departments. Departments need no
                    // description levels, so that step belongs to the other two.
                    if (kind == 2) {
                        ok = products::encodeDept(type, layouts[l], fds15, settings[s], products::hashReader(rows[r]),
                                                  rec);
                    } else {
                        products::DescriptionLevels levels;
                        if (!products::pluDescriptionLevels(type, layouts[l], levels)) {
                            // A refused layout adds a line as well. If a change made the codec
                            // accept it, the digest would move although no existing record had
                            // changed.
                            h.addData((line + QStringLiteral("no levels\n")).toUtf8());
                            continue;
                        }
                        line += QStringLiteral("%1,%2|").arg(levels.levels).arg(levels.secondGeneration);
                        ok = products::encodePlu(type, kind == 0 ? 17 : 49, layouts[l], levels, fds15, settings[s],
                                                 products::hashReader(rows[r]), rec);
                    }
                    // A refused record is hashed as the word false, so a type without any record
                    // still has a steady digest, and 1050 and 1201 have the same one for PLU.
                    // rec.unfit is not hashed; the price tests above cover that.
                    line += ok ? rec.text : QStringLiteral("false");
                    // Sizes are added by field number, k + 1. This finds a shift of bytes between
                    // neighbouring fields that leaves the whole text the same.
                    for (int k = 0; ok && k < 79; ++k)
                        if (rec.sizes[size_t(k)] != 0)
                            line += QStringLiteral(" %1:%2").arg(k + 1).arg(rec.sizes[size_t(k)]);
                    h.addData((line + QLatin1Char('\n')).toUtf8());
                }
    // The first 16 hex digits, 8 of the 20 bytes of SHA-1, are what the table below stores, so
    // changing the length here means taking all its digests again.
    return h.result().toHex().left(16);
}

TEST(CodecTable, EveryTypeWritesTheBytesItWroteBeforeTheEncoderRework)
{
    // Digests of PLU (file 17), EAN (file 49) and department records, taken
    // from the encoders as they stood before the column-handle rework.
    struct Want {
        // The type and its digests for kinds 0, 1 and 2 in that order. A digest tells that some
        // record changed but not which; to find it, the lines built in codecDigest have to be
        // compared.
        int16_t type;
        const char* plu;
        const char* ean;
        const char* dept;
    };
    // clang-format off
    const Want wants[] = {
    {801, "b35df1c54fd7977e", "fed6839797305845", "6cfebcff2528c24f"},
    {820, "b35df1c54fd7977e", "fed6839797305845", "bce4be5c06737501"},
    {1010, "84cfddeb1a66f64c", "fed6839797305845", "dda37b3573771afa"},
    {1020, "84cfddeb1a66f64c", "fed6839797305845", "dda37b3573771afa"},
    {1040, "f4d2dea5742f2d84", "fed6839797305845", "b50342641bfdd324"},
    {1044, "f4d2dea5742f2d84", "185cc73ac43e1c46", "ae1ac571876b6dde"},
    {1050, "fed6839797305845", "fed6839797305845", "a8ab3363275bcd90"},
    {1054, "f4d2dea5742f2d84", "185cc73ac43e1c46", "ae1ac571876b6dde"},
    {1060, "f4d2dea5742f2d84", "fed6839797305845", "b50342641bfdd324"},
    {1070, "f4d2dea5742f2d84", "fed6839797305845", "b50342641bfdd324"},
    {1150, "e1c583f17689ecd4", "fed6839797305845", "2a043cb78b2990f1"},
    {1170, "6eab03315d414717", "7e35ef1f705d173a", "c05c450122d64245"},
    {1171, "f87b59eff7884b18", "114a5a783f6ba4e1", "a38aa87162d2c1ed"},
    {1200, "453cb52243734e53", "1751741075466de9", "6e2cada11fabcfad"},
    {1201, "fed6839797305845", "fed6839797305845", "a8ab3363275bcd90"},
    {1202, "fed6839797305845", "fed6839797305845", "a8ab3363275bcd90"},
    {1210, "6eab03315d414717", "7e35ef1f705d173a", "c05c450122d64245"},
    {1211, "f87b59eff7884b18", "114a5a783f6ba4e1", "a38aa87162d2c1ed"},
    {1300, "453cb52243734e53", "1751741075466de9", "6e2cada11fabcfad"},
    {1301, "fed6839797305845", "fed6839797305845", "a8ab3363275bcd90"},
    {1302, "fed6839797305845", "fed6839797305845", "a8ab3363275bcd90"},
    {1350, "59976db250b4ae84", "fed6839797305845", "b30912d2423a72b5"},
    {1351, "ae3fecb4715868aa", "fed6839797305845", "d8407f060e052198"},
    {1352, "59976db250b4ae84", "fed6839797305845", "b30912d2423a72b5"},
    {1370, "631b79ec319a4672", "1751741075466de9", "8de955d36b8d71f3"},
    {1371, "11c7314fe804418b", "1751741075466de9", "f0925f5afc00fe28"},
    {1372, "fed6839797305845", "fed6839797305845", "a8ab3363275bcd90"},
    {3900, "8895424554de0a75", "1499385b1634202c", "a1ac593fc5cd1536"},
    {3901, "6ce6e1233b77d274", "1499385b1634202c", "1a99c351260c4fce"},
    {3999, "8895424554de0a75", "1499385b1634202c", "1a99c351260c4fce"},
    {0, "fed6839797305845", "fed6839797305845", "a8ab3363275bcd90"},
    };
    // clang-format on
    const bool print = qEnvironmentVariableIsSet("ORV_PRINT_CODEC_DIGESTS");
    for (const Want& w : wants) {
        const QByteArray plu = codecDigest(w.type, 0), ean = codecDigest(w.type, 1), dept = codecDigest(w.type, 2);
        // Prints each row in the form of the table above when the environment variable is set,
        // before the comparisons, so the new digests appear even when they differ.
        if (print)
            std::printf("    {%d, \"%s\", \"%s\", \"%s\"},\n", w.type, plu.constData(), ean.constData(),
                        dept.constData());
        // EXPECT lets the loop go on after a difference, so one run shows each type and record
        // kind that a change has touched.
        EXPECT_EQ(plu, QByteArray(w.plu)) << "PLU records of " << w.type;
        EXPECT_EQ(ean, QByteArray(w.ean)) << "EAN records of " << w.type;
        EXPECT_EQ(dept, QByteArray(w.dept)) << "department records of " << w.type;
    }
}

}  // namespace
