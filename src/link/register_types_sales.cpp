// The sales column group of the register-type table: what the sales reads,
// the Z clearing and the GLU buffer reads depend on.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// Only a few rows set some of these flags: fixed is y for 801 and 820, job00 for 1010 and 1020,
// polls for 1200 and 1300, raw*1 for 1170 and 1210.
constexpr bool y = true, n = false;
// How the PLU range is given when sales are cleared. rng is the usual form and the unknown row's;
// p801 and p820 each serve the one type they name, p9999 serves 1150, and pAll serves 1200 and
// 1300.
constexpr PluClearForm rng = PluClearForm::LabelRange, p801 = PluClearForm::Fixed801, p820 = PluClearForm::Fixed820,
                       p9999 = PluClearForm::Range9999, pAll = PluClearForm::NoRange;
// c1170 serves 1170 and 1210 but not 1171 and 1211. c1300 serves 1200 and 1300, the two rows whose
// customer file is 95 instead of 146.
constexpr CustomerForm cNone = CustomerForm::None, c1170 = CustomerForm::Form1170, c1300 = CustomerForm::Form1300;
// The GLU family is not simply the start of the code: 1210 and 1211 use g1170, and 3999 has gNone
// although 3900 and 3901 use g3900.
constexpr GluFamily gNone = GluFamily::None, g1170 = GluFamily::F1170, g1350 = GluFamily::F1350,
                    g1370 = GluFamily::F1370, g3900 = GluFamily::F3900;
// h1170 is also the default, used by types as far apart as 801 and 3999. h1370 covers the 1350
// models, 1370, 1371, 3900 and 3901.
constexpr HashWidths h1170 = HashWidths::Form1170, h1300 = HashWidths::Form1300, h1370 = HashWidths::Form1370;

// code  noDesc noEan tx49 job00 fixed pluClear polls custFile custForm glu  hash  wide* raw*1 tlog
// clang-format off
constexpr SalesFacts table[] = {
    {801,  n, n, n, n, y, p801,  n, 146, cNone, gNone, h1170, n, n, n},
    {820,  n, n, n, n, y, p820,  n, 146, cNone, gNone, h1170, n, n, n},
    {1010, n, y, y, y, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1020, n, y, y, y, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1040, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1044, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1050, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1054, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1060, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1070, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1150, n, n, n, n, n, p9999, n, 146, cNone, gNone, h1170, n, n, n},
    {1170, n, n, n, n, n, rng,   n, 146, c1170, g1170, h1170, n, y, n},
    {1171, n, n, n, n, n, rng,   n, 146, cNone, g1170, h1170, n, n, n},
    {1200, y, y, y, n, n, pAll,  y, 95,  c1300, gNone, h1300, n, n, y},
    {1201, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1202, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1210, n, n, n, n, n, rng,   n, 146, c1170, g1170, h1170, n, y, n},
    {1211, n, n, n, n, n, rng,   n, 146, cNone, g1170, h1170, n, n, n},
    {1300, y, y, y, n, n, pAll,  y, 95,  c1300, gNone, h1300, n, n, y},
    {1301, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1302, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {1350, y, y, y, n, n, rng,   n, 146, cNone, g1350, h1370, n, n, n},
    {1351, y, y, y, n, n, rng,   n, 146, cNone, g1350, h1370, n, n, n},
    {1352, y, y, y, n, n, rng,   n, 146, cNone, g1350, h1370, n, n, n},
    {1370, y, y, y, n, n, rng,   n, 146, cNone, g1370, h1370, y, n, y},
    {1371, y, y, y, n, n, rng,   n, 146, cNone, g1370, h1370, y, n, n},
    {1372, n, n, n, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
    {3900, y, y, y, n, n, rng,   n, 146, cNone, g3900, h1370, y, n, y},
    {3901, y, y, y, n, n, rng,   n, 146, cNone, g3900, h1370, y, n, n},
    {3999, y, y, y, n, n, rng,   n, 146, cNone, gNone, h1170, n, n, n},
};
// clang-format on

constexpr SalesFacts unknown = {0, n, n, n, n, n, rng, n, 146, cNone, gNone, h1170, n, n, n};

// Breaks the build if a type is left out, as it would otherwise be read and cleared by the unknown
// row.
static_assert(namesEveryType(table), "a sales row for every type, in code order");

}  // namespace

// The reference is to a constant, so it stays valid after the call.
const SalesFacts& salesFacts(int16_t code)
{
    // An unlisted code gets the same settings as 1201, including rng and customer file 146, rather
    // than an error.
    return rowOf(table, code, unknown);
}

}  // namespace rvlink::regtypes
