// The register-type table: the defaults of an unknown code, the addressed-file
// count of every type, the checks every column group makes, and the
// emulator's own table of types against it.

#include "link/comms_context.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/type_rows.h"
#include "fixtures.h"
#include "regsim_profiles.h"
#include "regsim_store.h"

#include <gtest/gtest.h>

#include <QSet>

#include <vector>

namespace regtypes = rvlink::regtypes;

namespace {

using regtypes::CountWidth;
using regtypes::TypeChangeDrop;

class RegisterTypes : public testsupport::ScriptedTest {};

// A code no row has: the defaults the program has always given it.
TEST_F(RegisterTypes, AnUnknownCodeKeepsItsDefaults)
{
    const int16_t code = 4242;
    const regtypes::RegisterType& t = regtypes::registerType(code);
    EXPECT_FALSE(regtypes::isKnownType(code));
    EXPECT_EQ(regtypes::ecrDescription(code), QStringLiteral("an RZ-4242"));
    EXPECT_EQ(regtypes::keyboardLevels(code), 0);
    EXPECT_EQ(t.maxPacketData, 242);
    EXPECT_EQ(t.countDigits, 2);
    EXPECT_EQ(t.addressedCount, CountWidth::Unset);
    EXPECT_FALSE(regtypes::wideAddressedCount(code));
    EXPECT_FALSE(regtypes::narrowAddressedCount(code));
    EXPECT_EQ(int(t.doubleWidthMarker), 253);
    EXPECT_FALSE(regtypes::writesOneCharAtATime(code));
    EXPECT_TRUE(regtypes::takesJob21(code));
    EXPECT_FALSE(regtypes::keyRangeToFileSize(code));
    EXPECT_FALSE(regtypes::defaultsToMws(code));
    EXPECT_FALSE(regtypes::isKeyboardFileType(code));
    EXPECT_FALSE(regtypes::tagsBarcodeType(code));
    EXPECT_FALSE(regtypes::pausesAroundSendHeader(code));
    EXPECT_EQ(t.clerkFile, 81);
    EXPECT_EQ(t.cashierFile, 65);
    EXPECT_EQ(t.typeChangeDrop, TypeChangeDrop::Nothing);
    EXPECT_EQ(t.packets.fds, 0);
    EXPECT_EQ(t.packets.allramMws, 0);
    EXPECT_FALSE(regtypes::convertsToTcpip(code));
    EXPECT_FALSE(regtypes::isRetypeTarget(code));
    const regtypes::DumpFacts& d = regtypes::dumpFacts(code);
    EXPECT_FALSE(d.ramRowsSplit || d.ramJobPause || d.dumpSupported || d.dumpSkipsPluFiles);
    EXPECT_FALSE(regtypes::restoreSkipsLayoutCompare(code, 14));
    EXPECT_FALSE(regtypes::restoreSkipsSection(code, 14));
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
    for (const int16_t code : regtypes::kTypeCodes) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(regtypes::isKnownType(code));
        comms_t ct;
        ct.layout.regtype = code;
        ct.layout.rxFileNumber = -2;
        const bool wide = regtypes::registerType(code).maxPacketData == 990;
        // Address 0x0010, three records 0A 0B 0C, as the hex links hand them on.
        const QByteArray block =
            QByteArray::fromHex(wide ? QByteArray("0010000300") + "0A0B0C" : QByteArray("00100300") + "0A0B0C");
        int32_t n = 0, address = 0;
        int16_t base = 0;
        getNrecs(ct, block, n, base, address);
        EXPECT_EQ(address, 16);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(base, wide ? 11 : 9);
        EXPECT_EQ(bufferByte(block, base, 1), 10);
        EXPECT_EQ(bufferByte(block, base + 4, 1), 12);
    }
}

// A received capacity table of a type 1201 register (file 2, an addressed
// file): one count byte, then the table's bytes.
TEST_F(RegisterTypes, Type1201TableGivesItsBytes)
{
    comms_t ct;
    ct.layout.regtype = 1201;
    ct.layout.rxFileNumber = -2;
    const QByteArray packet = QByteArray::fromHex("0000"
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
        bytes << bufferByte(packet, base + 2 * i, 1);
    EXPECT_EQ(bytes, (QList<int32_t>{0x63, 0x0A, 0xFF, 0x02}));
    // An unknown code still leaves the position as the caller passed it.
    ct.layout.regtype = 4242;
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

// The emulator keeps its own table of types; it plays every type of the
// program's table as the table describes it: a factory profile (with its
// transaction and hourly sales files), the packet size, whether it answers
// "/90-00/" with its layouts, and where it keeps its transaction sales.
TEST(TypeRows, TheEmulatorPlaysEveryTypeOfTheTable)
{
    for (int16_t code : regtypes::kTypeCodes) {
        SCOPED_TRACE(code);
        QSet<int> files;
        for (const regsim::FileLayout& f : regsim::profileFiles(code))
            files.insert(f.file);
        EXPECT_TRUE(files.contains(97)) << "no factory profile";
        EXPECT_EQ(files.contains(33), !regtypes::salesFacts(code).transactionFile49);
        const regtypes::RegisterType& t = regtypes::registerType(code);
        EXPECT_EQ(regsim::packetChars(code), t.maxPacketData);
        EXPECT_EQ(regsim::sendsOwnLayouts(code), t.sends.layouts == regtypes::LayoutSource::AllLayouts);
    }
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
