// Rows of the record-codec column group of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

using P = PluGroup;
using E = EanGroup;
using D = DeptGroup;
// The short names keep a row on one line. bySize goes to 1200, 1300, 1370 and 1371, byDisplay to
// 3900, 3901 and 3999, and the other types and the unknown row take one.
constexpr DescLevels one = DescLevels::One, bySize = DescLevels::ByDescSize, byDisplay = DescLevels::ByDisplaySize;
// Cells are matched to fields by position alone, so two flags put in the wrong order still
// compile. Count along the header line above the rows when changing one: in row 1370 the lone y
// among the four flags after the levels is happy, not deptPromo.
constexpr bool y = true, n = false;

// code  plu  ean  dept  pluPad deptPad levels smart deptPromo happy fixedAE halo maxCode countsEans linkSend linkRetrieve
// clang-format off
constexpr RecordCodecFacts rows[] = {
    {801,  P::G801,  E::None,  D::G801,  0x00, 0x20, one,       n, n, n, y, 8,  -1,  y, 0,   13},
    {820,  P::G801,  E::None,  D::G801,  0x00, 0x20, one,       n, n, n, y, 7,  500, y, 0,   13},
    {1010, P::G1010, E::None,  D::G1010, 0x20, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1020, P::G1010, E::None,  D::G1010, 0x20, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1040, P::G1040, E::None,  D::G1040, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1044, P::G1040, E::G1044, D::G1044, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1050, P::None,  E::None,  D::None,  0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1054, P::G1040, E::G1044, D::G1044, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1060, P::G1040, E::None,  D::G1040, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1070, P::G1040, E::None,  D::G1040, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1150, P::G1150, E::None,  D::G1150, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1170, P::G1170, E::G1170, D::G1170, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 178, 178},
    {1171, P::G1170, E::G1170, D::G1170, 0x00, 0x20, one,       y, y, n, n, -1, 0,   y, 0,   178},
    {1200, P::G1200, E::None,  D::G1200, 0x00, 0x20, bySize,    n, n, n, n, -1, 0,   y, 0,   13},
    {1201, P::None,  E::None,  D::None,  0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1202, P::None,  E::None,  D::None,  0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1210, P::G1170, E::G1170, D::G1170, 0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 178, 178},
    {1211, P::G1170, E::G1170, D::G1170, 0x00, 0x20, one,       y, y, n, n, -1, 0,   y, 0,   178},
    {1300, P::G1200, E::None,  D::G1200, 0x00, 0x20, bySize,    n, n, n, n, -1, 0,   y, 0,   13},
    {1301, P::None,  E::None,  D::None,  0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1302, P::None,  E::None,  D::None,  0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {1350, P::G1200, E::None,  D::G1350, 0x00, 0x20, one,       n, n, n, n, -1, 0,   n, 0,   13},
    {1351, P::G1200, E::None,  D::G1350, 0x00, 0x20, one,       y, y, n, n, -1, 0,   n, 0,   13},
    {1352, P::G1200, E::None,  D::G1350, 0x00, 0x20, one,       n, n, n, n, -1, 0,   n, 0,   13},
    {1370, P::G1370, E::None,  D::G1370, 0x00, 0x20, bySize,    n, n, y, n, -1, 0,   y, 13,  13},
    {1371, P::G1370, E::None,  D::G1370, 0x00, 0x20, bySize,    y, y, y, n, -1, 0,   y, 0,   13},
    {1372, P::None,  E::None,  D::None,  0x00, 0x20, one,       n, n, n, n, -1, 0,   y, 0,   13},
    {3900, P::G1370, E::None,  D::G1370, 0x00, 0x00, byDisplay, n, n, n, n, -1, 0,   y, 13,  13},
    {3901, P::G1370, E::None,  D::G1370, 0x00, 0x00, byDisplay, y, y, n, n, -1, 0,   y, 0,   13},
    {3999, P::G1370, E::None,  D::G1370, 0x00, 0x00, byDisplay, n, y, n, n, -1, 0,   y, 13,  13},
};
// clang-format on

constexpr RecordCodecFacts unknownRow = {0, P::None, E::None, D::None, 0x00, 0x20, one, n, n, n, n, -1, 0, y, 0, 13};

// Stops the build when a type has no row here or the rows leave code order. Without it a newly
// added type would quietly be handled with unknownRow's values.
static_assert(namesEveryType(rows), "a record-codec row for every type, in code order");

}  // namespace

// Gives one of the constants above, which live as long as the program, so callers may keep the
// reference. An unlisted code is no error here: a caller that must tell it apart can compare the
// row's code with the one it asked for.
const RecordCodecFacts& recordCodecFacts(int16_t code)
{
    // A code without a row, say 999, gets unknownRow: no PLU, EAN or department group, and 13 in
    // the last column. Apart from its code that row equals the one of 1201, so an unknown type is
    // treated like a type whose records have no layout.
    return rowOf(rows, code, unknownRow);
}

}  // namespace rvlink::regtypes
