// The database tools' columns of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// The first flag, by keyboard, is y for 3900 alone.
constexpr bool y = true, n = false;

// Ascending by code.
// clang-format off
constexpr ToolFacts toolTable[] = {
    // code  smart card  by keyboard  image import  logo width
    {801, 0, n, y, 24},
    {820, 0, n, y, 30},
    {1010, 0, n, y, 24},
    {1020, 0, n, y, 24},
    {1040, 0, n, y, 24},
    {1044, 0, n, y, 24},
    {1050, 0, n, n, 0},
    {1054, 0, n, y, 24},
    {1060, 0, n, y, 24},
    {1070, 0, n, y, 24},
    {1150, 0, n, y, 21},
    {1170, 1171, n, y, 21},
    {1171, 0, n, y, 21},
    {1200, 0, n, y, 30},
    {1201, 0, n, n, 0},
    {1202, 0, n, n, 0},
    {1210, 1211, n, y, 21},
    {1211, 0, n, y, 21},
    {1300, 0, n, y, 30},
    {1301, 0, n, n, 0},
    {1302, 0, n, n, 0},
    {1350, 1351, n, y, 30},
    {1351, 0, n, y, 30},
    {1352, 0, n, y, 30},
    {1370, 1371, n, y, 30},
    {1371, 0, n, y, 30},
    {1372, 0, n, n, 0},
    {3900, 3901, y, y, 30},
    {3901, 0, n, y, 30},
    {3999, 0, n, y, 0},
};
// clang-format on

constexpr ToolFacts unknownTool{0};

// Keeps a new type from falling back to unknownTool unnoticed.
static_assert(namesEveryType(toolTable), "a tools row for every type, in code order");

}  // namespace

// An unlisted code gives a row with code 0 and no smart-card type.
const ToolFacts& toolFacts(int16_t code)
{
    return rowOf(toolTable, code, unknownTool);
}

// Collects the types that have a smart-card counterpart, by scanning the whole table. With the
// present rows it gives 1170, 1210, 1350, 1370 and 3900, in table order and so ascending.
std::vector<int16_t> smartCardSourceTypes()
{
    std::vector<int16_t> codes;
    // 0 means no counterpart. 1171 is itself the counterpart of 1170 and has 0, so it is left out.
    for (const ToolFacts& t : toolTable)
        if (t.smartCardType != 0)
            codes.push_back(t.code);
    return codes;
}

}  // namespace rvlink::regtypes
