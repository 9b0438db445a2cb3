// Rows of the receive-decoder column group of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// Short names keep the flag columns aligned. The last flag is written out just for 1171, 1211 and
// 1351; the other rows leave it to the member's default, so a column added to the struct has to go
// after it or be filled in on each row.
constexpr bool y = true, n = false;
constexpr DirectKeyRead dkNone = DirectKeyRead::None, dkThree = DirectKeyRead::ThreePerKey,
                        dk179 = DirectKeyRead::Records179, dkLevels = DirectKeyRead::LevelByLevel;
// This column can't be derived from the direct-key one: the rows with dk179 all use ft162Range,
// but so do 3900, 3901 and 3999, which have dkNone.
constexpr FuncTextRead ftNone = FuncTextRead::None, ft164 = FuncTextRead::File164,
                       ft162Mask = FuncTextRead::File162Mask, ft214 = FuncTextRead::Table214,
                       ft164Range = FuncTextRead::File164Range, ft162Range = FuncTextRead::File162Range;

// code  condiments promoTail directKeys keysPerLevel funcText pluPromoAfterItems
// A level read level by level takes a slot of table 213, as the sender writes it.
// clang-format off
constexpr DecoderFacts rows[] = {
    {801,  n, n, dkLevels, 999, ft164},
    {820,  n, n, dkLevels, 999, ft164},
    {1010, n, n, dkThree,  999, ft162Mask},
    {1020, n, n, dkThree,  999, ft162Mask},
    {1040, n, n, dkLevels, 999, ft214},
    {1044, n, n, dkLevels, 999, ft214},
    {1050, n, n, dkLevels, 999, ftNone},
    {1054, n, n, dkLevels, 999, ft214},
    {1060, n, n, dkLevels, 120, ft214},
    {1070, n, n, dkLevels, 120, ft214},
    {1150, n, n, dkLevels, 999, ft214},
    {1170, n, n, dkLevels, 160, ft164Range},
    {1171, n, y, dkLevels, 160, ft164Range, y},
    {1200, y, n, dk179,    999, ft162Range},
    {1201, y, y, dkLevels, 999, ftNone},
    {1202, y, n, dkLevels, 999, ftNone},
    {1210, n, n, dkLevels, 160, ft164Range},
    {1211, n, y, dkLevels, 160, ft164Range, y},
    {1300, y, n, dk179,    999, ft162Range},
    {1301, y, y, dkLevels, 999, ftNone},
    {1302, y, n, dkLevels, 999, ftNone},
    {1350, y, n, dk179,    999, ft162Range},
    {1351, y, y, dk179,    999, ft162Range, y},
    {1352, y, n, dk179,    999, ft162Range},
    {1370, y, n, dk179,    999, ft162Range},
    {1371, y, y, dk179,    999, ft162Range},
    {1372, y, n, dkLevels, 999, ftNone},
    {3900, y, n, dkNone,   999, ft162Range},
    {3901, y, y, dkNone,   999, ft162Range},
    {3999, n, y, dkNone,   999, ft162Range},
};
// clang-format on

constexpr DecoderFacts unknownRow = {0};

// No filter is passed, unlike the check on the copy table, so types that the settings window
// doesn't offer, such as 1201 and 1372, need a row here too.
static_assert(namesEveryType(rows), "a decoder row for every type, in code order");

}  // namespace

// A code without a row yields unknownRow, recognisable by its code of 0. The reference points to
// static data, so callers may hold on to it.
const DecoderFacts& decoderFacts(int16_t code)
{
    return rowOf(rows, code, unknownRow);
}

}  // namespace rvlink::regtypes
