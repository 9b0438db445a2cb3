// The communication runs' columns of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// In runTable y switches a column's behaviour on. In familyTable y means that the family refuses
// the transfer, so a row of n, as for 390, lets all three through.
constexpr bool y = true, n = false;

// Ascending by code.
// clang-format off
constexpr RunFacts runTable[] = {
    // code link  srv- keys- ean49 cap801 logoW  all   glu  touchR  eanR- clerkQ
    {801,  0,    y,   y,    n,    y,     n,     n,    n,   n,      y,    n},
    {820,  0,    y,   y,    n,    n,     n,     n,    n,   n,      y,    n},
    {1010, 0,    n,   n,    n,    n,     n,     n,    n,   n,      y,    n},
    {1020, 0,    n,   n,    n,    n,     n,     n,    n,   n,      y,    n},
    {1040, 0,    n,   n,    n,    n,     n,     n,    n,   n,      y,    n},
    {1044, 0,    n,   n,    y,    n,     n,     n,    n,   n,      n,    n},
    {1050, 0,    n,   n,    n,    n,     n,     n,    n,   n,      n,    n},
    {1054, 0,    n,   n,    y,    n,     n,     n,    n,   n,      n,    n},
    {1060, 0,    n,   n,    n,    n,     n,     n,    n,   n,      y,    n},
    {1070, 0,    n,   n,    n,    n,     n,     n,    n,   n,      y,    n},
    {1150, 0,    n,   n,    n,    n,     n,     n,    n,   n,      y,    n},
    {1170, 178,  n,   n,    y,    n,     n,     y,    y,   n,      n,    y},
    {1171, 0,    n,   n,    y,    n,     n,     n,    y,   n,      n,    y},
    {1200, 0,    n,   n,    n,    n,     y,     y,    y,   n,      y,    y},
    {1201, 0,    n,   n,    n,    n,     n,     n,    n,   n,      n,    n},
    {1202, 0,    n,   n,    n,    n,     n,     n,    n,   n,      n,    n},
    {1210, 178,  n,   n,    y,    n,     n,     y,    y,   n,      n,    y},
    {1211, 0,    n,   n,    y,    n,     n,     n,    y,   n,      n,    y},
    {1300, 0,    n,   n,    n,    n,     y,     y,    y,   n,      y,    y},
    {1301, 0,    n,   n,    n,    n,     n,     n,    n,   n,      n,    n},
    {1302, 0,    n,   n,    n,    n,     n,     n,    n,   n,      n,    n},
    {1350, 0,    n,   n,    n,    n,     y,     n,    n,   n,      y,    y},
    {1351, 0,    n,   n,    n,    n,     y,     n,    n,   n,      y,    y},
    {1352, 0,    n,   n,    n,    n,     y,     n,    n,   n,      y,    y},
    {1370, 13,   n,   n,    n,    n,     y,     y,    y,   n,      y,    y},
    {1371, 0,    n,   n,    n,    n,     y,     n,    y,   n,      y,    y},
    {1372, 0,    n,   n,    n,    n,     n,     n,    n,   n,      n,    n},
    {3900, 13,   n,   y,    n,    n,     y,     y,    y,   y,      y,    y},
    {3901, 0,    n,   y,    n,    n,     y,     n,    y,   y,      y,    y},
    {3999, 13,   n,   n,    n,    n,     n,     n,    n,   n,      n,    n},
};
// clang-format on

constexpr RunFacts unknownRun{0};

// Ascending by family; the touch-screen types' families refuse nothing.
// clang-format off
constexpr RunFamilyFacts familyTable[] = {
    // family condiments- menus- touch-send-
    {80,  y, y, y},
    {82,  y, y, y},
    {101, y, y, y},
    {102, y, y, y},
    {104, y, y, y},
    {105, y, y, y},
    {106, y, y, y},
    {107, y, y, y},
    {115, y, y, y},
    {117, y, y, y},
    {120, n, n, y},
    {121, y, y, y},
    {130, n, n, y},
    {135, n, y, y},
    {137, n, n, y},
    {390, n, n, n},
    {399, n, n, n},
};
// clang-format on

constexpr RunFamilyFacts unknownFamily{0};

// A type added to the main rows without a row here fails the build instead of running with
// unknownRun's defaults.
static_assert(namesEveryType(runTable), "a run row for every type, in code order");
// Families are checked apart from types because several types share one row: 1350, 1351 and 1352
// all use 135. The member pointer names the field to compare, and a leftover family that no type
// belongs to fails the build as well.
static_assert(namesEveryFamily(familyTable, &RunFamilyFacts::family),
              "a family row for the family of every type and no other, in order");

}  // namespace

// The link column holds the same numbers as linkSend in the record-codec rows: 178 for 1170 and
// 1210, 13 for 1370, 3900 and 3999, 0 elsewhere. Nothing at compile time compares the two, so
// change them together.
const RunFacts& runFacts(int16_t code)
{
    // An unlisted code gets unknownRun, whose code is 0 and whose other fields keep their
    // defaults.
    return rowOf(runTable, code, unknownRun);
}

// Takes a type code, not a family number; the family is worked out inside.
const RunFamilyFacts& runFamilyFacts(int16_t code)
{
    // The last argument makes the search compare the family field. For 1351 the family is 135,
    // whose row is n, y, y: condiments are let through, PLU menus and touch-screen sends are
    // refused.
    return rowOf(familyTable, familyOf(code), unknownFamily, &RunFamilyFacts::family);
}

}  // namespace rvlink::regtypes
