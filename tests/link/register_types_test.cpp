// The register-type table: a few facts of each rule against the values the
// link, set-up and editor tests pin, and the addressed-file count of every type.

#include "link/comms_context.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/type_rows.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using regtypes::CountWidth;
using regtypes::TypeChangeDrop;

class RegisterTypes : public testsupport::ScriptedTest {};

TEST_F(RegisterTypes, FactsOfEachRule)
{
    const struct {
        int16_t code;
        const char* description;
        int16_t levels, maxPacketData, countDigits;
        CountWidth count;
        int marker;
        bool oneChar, job21, keyEnd, mws, kbd, barcode, pauses;
        int16_t clerk, cashier;
        TypeChangeDrop drop;
        int16_t fds, allramMws;
    } cases[] = {
        // code  description     lv  data dg count   mark 1ch   job21  keyEnd mws    kbd    bc     pause  clk csh drop
        {801, "an RZ-801", 0, 990, 4, CountWidth::Wide, 253, true, true, true, false, false, false, false, 81, 0,
         TypeChangeDrop::Nothing, 2, 460},
        {820, "an RZ-820", 0, 990, 4, CountWidth::Wide, 253, false, true, true, false, false, false, false, 0, 81,
         TypeChangeDrop::Nothing, 2, 460},
        {1020, "an RZ-1020", 3, 990, 4, CountWidth::Wide, 253, true, true, false, false, false, false, false, 65, 81,
         TypeChangeDrop::Nothing, 15, 1990},
        {1044, "an RZ-1040S", 1, 990, 4, CountWidth::Wide, 253, false, true, false, false, false, false, true, 65, 81,
         TypeChangeDrop::Nothing, 15, 900},
        {1054, "an RZ-1050S", 1, 990, 4, CountWidth::Wide, 253, false, true, false, false, false, false, true, 65, 81,
         TypeChangeDrop::Nothing, 15, 900},
        {1150, "an RZ-1150", 1, 242, 2, CountWidth::Narrow, 253, false, true, false, false, false, false, false, 0, 65,
         TypeChangeDrop::Nothing, 12, 845},
        {1170, "an RZ-1170", 3, 242, 2, CountWidth::Narrow, 253, false, true, false, false, false, false, false, 81, 65,
         TypeChangeDrop::LayoutsImageTextsAndSrv, 22, 3800},
        {1200, "a KM-1200", 3, 990, 4, CountWidth::Wide, 255, false, false, false, true, false, true, false, 81, 65,
         TypeChangeDrop::LayoutsAndImage, 52, 248},
        {1202, "an RZ-1202", 3, 242, 2, CountWidth::Narrow, 253, false, true, false, false, false, false, false, 81, 65,
         TypeChangeDrop::Nothing, 0, 0},
        {1300, "a KM-1300", 3, 990, 4, CountWidth::Wide, 255, false, false, false, true, false, true, false, 81, 65,
         TypeChangeDrop::LayoutsAndImage, 52, 248},
        {1350, "an RZ-1350", 3, 242, 2, CountWidth::Narrow, 255, false, true, false, false, false, false, false, 81, 0,
         TypeChangeDrop::Nothing, 52, 4820},
        {1370, "an RZ-1370", 10, 990, 4, CountWidth::Wide, 255, false, true, false, false, false, false, false, 81, 0,
         TypeChangeDrop::LayoutsImageTextsAndSrv, 60, 3000},
        {1372, "an RZ-1372", 10, 242, 2, CountWidth::Narrow, 253, false, true, false, false, false, false, false, 81,
         65, TypeChangeDrop::Nothing, 0, 0},
        {3901, "a KM-3901", 10, 990, 4, CountWidth::Wide, 255, false, true, false, false, false, false, false, 81, 0,
         TypeChangeDrop::Nothing, 60, 2400},
        {3999, "a KM-3999", 0, 990, 4, CountWidth::Wide, 255, false, true, false, false, true, false, false, 81, 65,
         TypeChangeDrop::LayoutsImageTextsAndSrv, 60, 2400},
        // An unknown code: the defaults the program has always given it.
        {4242, "an RZ-4242", 0, 242, 2, CountWidth::Unset, 253, false, true, false, false, false, false, false, 81, 65,
         TypeChangeDrop::Nothing, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const regtypes::RegisterType& t = regtypes::registerType(c.code);
        EXPECT_EQ(regtypes::isKnownType(c.code), c.count != CountWidth::Unset);
        EXPECT_EQ(regtypes::ecrDescription(c.code), QString::fromLatin1(c.description));
        EXPECT_EQ(regtypes::keyboardLevels(c.code), c.levels);
        EXPECT_EQ(t.maxPacketData, c.maxPacketData);
        EXPECT_EQ(t.countDigits, c.countDigits);
        EXPECT_EQ(t.addressedCount, c.count);
        EXPECT_EQ(regtypes::wideAddressedCount(c.code), c.count == CountWidth::Wide);
        EXPECT_EQ(regtypes::narrowAddressedCount(c.code), c.count == CountWidth::Narrow);
        EXPECT_EQ(int(t.doubleWidthMarker), c.marker);
        EXPECT_EQ(regtypes::writesOneCharAtATime(c.code), c.oneChar);
        EXPECT_EQ(regtypes::takesJob21(c.code), c.job21);
        EXPECT_EQ(regtypes::keyRangeToFileSize(c.code), c.keyEnd);
        EXPECT_EQ(regtypes::defaultsToMws(c.code), c.mws);
        EXPECT_EQ(regtypes::isKeyboardFileType(c.code), c.kbd);
        EXPECT_EQ(regtypes::tagsBarcodeType(c.code), c.barcode);
        EXPECT_EQ(regtypes::pausesAroundSendHeader(c.code), c.pauses);
        EXPECT_EQ(t.clerkFile, c.clerk);
        EXPECT_EQ(t.cashierFile, c.cashier);
        EXPECT_EQ(t.typeChangeDrop, c.drop);
        EXPECT_EQ(t.packets.fds, c.fds);
        EXPECT_EQ(t.packets.allramMws, c.allramMws);
    }
    // Codes no row has keep the old grouping by tens for their keyboard levels.
    EXPECT_EQ(regtypes::keyboardLevels(1015), 3);
    EXPECT_EQ(regtypes::keyboardLevels(1375), 10);
    EXPECT_EQ(regtypes::keyboardLevels(5000), 0);
}

// Every register type reads the records of an addressed-file block after its
// header: a 990-character type past a two-byte count, every other type past a
// one-byte count.
TEST_F(RegisterTypes, EveryTypeFindsTheRecordsOfAnAddressedBlock)
{
    const int16_t codes[] = {801,  820,  1010, 1020, 1040, 1044, 1050, 1054, 1060, 1070, 1150, 1170, 1171, 1200, 1201,
                             1202, 1210, 1211, 1300, 1301, 1302, 1350, 1351, 1352, 1370, 1371, 1372, 3900, 3901, 3999};
    for (const int16_t code : codes) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(regtypes::isKnownType(code));
        comms_t ct;
        ct.regtype = code;
        ct.rxFileNumber = -2;
        const bool wide = regtypes::registerType(code).maxPacketData == 990;
        // Address 0x0010, three records 0A 0B 0C.
        const QByteArray block = wide ? QByteArray("0010000300") + "0A0B0C" : QByteArray("00100300") + "0A0B0C";
        int32_t n = 0, address = 0;
        int16_t base = 0;
        getNrecs(ct, block, n, base, address);
        EXPECT_EQ(address, 16);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(base, wide ? 11 : 9);
        EXPECT_EQ(bufferByte(ct, block, base, base), 10);
        EXPECT_EQ(bufferByte(ct, block, base + 4, base), 12);
    }
}

// A received capacity table of a type 1201 register (file 2, an addressed
// file): one count byte, then the table's bytes.
TEST_F(RegisterTypes, Type1201TableGivesItsBytes)
{
    comms_t ct;
    ct.regtype = 1201;
    ct.rxFileNumber = -2;
    const QByteArray packet("0000"
                            "04"
                            "00"
                            "63"
                            "0A"
                            "FF"
                            "02");
    int32_t n = 0, address = -1;
    int16_t base = 0;
    getNrecs(ct, packet, n, base, address);
    EXPECT_EQ(address, 0);
    ASSERT_EQ(n, 4);
    ASSERT_EQ(base, 9);
    QList<int32_t> bytes;
    for (int32_t i = 0; i < n; ++i)
        bytes << bufferByte(ct, packet, base + 2 * i, base);
    EXPECT_EQ(bytes, (QList<int32_t>{0x63, 0x0A, 0xFF, 0x02}));
    // An unknown code still leaves the position as the caller passed it.
    ct.regtype = 4242;
    base = 0;
    getNrecs(ct, packet, n, base, address);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(n, 4);
}

// Every column group states at compile time that it names each type code of
// the main rows; the check itself, on small groups against three codes.
TEST(TypeRows, GroupNamesEveryTypeOrSaysItDoesNot)
{
    struct Row {
        int16_t code;
    };
    constexpr int16_t codes[] = {10, 20, 30};
    const struct {
        const char* what;
        std::vector<Row> rows;
        std::vector<int16_t> absent;
        bool named;
    } cases[] = {
        {"every code", {{10}, {20}, {30}}, {}, true},
        {"a code left out on purpose", {{10}, {30}}, {20}, true},
        {"a code left out silently", {{10}, {30}}, {}, false},
        {"a code both named and left out", {{10}, {20}, {30}}, {20}, false},
        {"a code the main rows lack", {{10}, {20}, {25}, {30}}, {}, false},
        {"an absent code the main rows lack", {{10}, {20}, {30}}, {40}, false},
        {"rows out of order", {{10}, {30}, {20}}, {}, false},
        {"a code twice", {{10}, {20}, {20}, {30}}, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(regtypes::namesEveryType<Row>(c.rows, codes, c.absent), c.named) << c.what;

    // The main rows are the codes every group is held to.
    EXPECT_EQ(regtypes::kTypeCodes.size(), std::size(regtypes::mainrows::table));
    for (int16_t code : regtypes::kTypeCodes)
        EXPECT_TRUE(regtypes::isKnownType(code)) << code;
}

// The lookup every group shares: a row by its key, else the group's unknown row.
TEST(TypeRows, RowOfFindsTheKeyOrGivesTheUnknownRow)
{
    struct Row {
        int16_t code;
        int value;
    };
    constexpr Row rows[] = {{5, 50}, {7, 70}, {9, 90}};
    constexpr Row unknown{0, -1};
    static_assert(regtypes::rowOf(rows, int16_t(7), unknown).value == 70);
    const struct {
        int16_t code;
        int value;
    } cases[] = {{5, 50}, {9, 90}, {4, -1}, {6, -1}, {10, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(regtypes::rowOf(rows, c.code, unknown).value, c.value) << c.code;
}

}  // namespace
