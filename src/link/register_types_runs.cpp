// The communication runs' columns of the register-type table.

#include "link/register_types.h"

#include <algorithm>
#include <iterator>

namespace regtypes {

namespace {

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

// Ascending by family.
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
};
// clang-format on

constexpr RunFamilyFacts unknownFamily{0};

template <class T, std::size_t N>
constexpr bool ascending(const T (&rows)[N], int16_t T::*key)
{
    for (std::size_t i = 1; i < N; ++i)
        if (rows[i - 1].*key >= rows[i].*key)
            return false;
    return true;
}
static_assert(ascending(runTable, &RunFacts::code), "run rows in code order");
static_assert(ascending(familyTable, &RunFamilyFacts::family), "family rows in order");

}  // namespace

const RunFacts& runFacts(int16_t code)
{
    const auto* end = std::end(runTable);
    const auto* it =
        std::lower_bound(std::begin(runTable), end, code, [](const RunFacts& t, int16_t c) { return t.code < c; });
    return it != end && it->code == code ? *it : unknownRun;
}

const RunFamilyFacts& runFamilyFacts(int16_t code)
{
    const int16_t family = int16_t(code / 10);
    const auto* end = std::end(familyTable);
    const auto* it = std::lower_bound(std::begin(familyTable), end, family,
                                      [](const RunFamilyFacts& t, int16_t f) { return t.family < f; });
    return it != end && it->family == family ? *it : unknownFamily;
}

}  // namespace regtypes
