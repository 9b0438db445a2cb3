// The register data copy's columns of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// Keep-lists name the types that stay on offer when a register is the source of a copy;
// copyKindExcludes turns them round into the types to drop. They sit at namespace scope because
// CopyKeeps holds a pointer to the codes, not the codes themselves. One list can serve several
// rows: k1171 belongs to both 1171 and 1211.
constexpr int16_t k1171[] = {1171, 1211};
constexpr int16_t k1200[] = {1200, 1300};
constexpr int16_t k1350[] = {1350, 1351, 1352};
constexpr int16_t k1351[] = {1351};
constexpr int16_t k1352[] = {1352};
constexpr int16_t k1370[] = {1370, 1371};
constexpr int16_t k1371[] = {1371};
constexpr int16_t k3900[] = {3900, 3901};
// Leaves out 1350, 1351 and 1352, which share the family of these six. A kind 4 copy from 1200
// therefore excludes those three, while a copy from 1350, whose own list for the kind is empty,
// excludes nothing.
constexpr int16_t kMenus[] = {1200, 1300, 1370, 1371, 3900, 3901};
// The two touch lists hold one code each, so a kind 5 copy from 3900 excludes even 3901. Being
// non-empty is also what makes copiesTouchScreen true for these types.
constexpr int16_t kTouch3900[] = {3900};
constexpr int16_t kTouch3901[] = {3901};

// Takes the array by reference so that the count comes from its type and can't drift from the
// list. The result points into the argument, which must have static storage.
template <size_t N>
constexpr CopyKeeps keep(const int16_t (&codes)[N])
{
    return {codes, int16_t(N)};
}
// An empty list means no restriction, not that nothing is kept: copyKindExcludes returns no codes
// for it.
constexpr CopyKeeps none{};

using F = CopyFamily;

// Ascending by code; the types of no family are offered every type.
// clang-format off
constexpr CopyFacts copyTable[] = {
    // code  family    kind 1        kinds 2, 6, 7  kind 4         kind 5
    {801,  F::F801,  none,         none,          none,          none},
    {820,  F::F801,  none,         none,          none,          none},
    {1010, F::F1010, none,         none,          none,          none},
    {1020, F::F1010, none,         none,          none,          none},
    {1040, F::F1040, none,         none,          none,          none},
    {1044, F::F1040, none,         none,          none,          none},
    {1050, F::None,  none,         none,          none,          none},
    {1054, F::F1040, none,         none,          none,          none},
    {1060, F::F1060, none,         none,          none,          none},
    {1070, F::F1060, none,         none,          none,          none},
    {1150, F::F1150, none,         none,          none,          none},
    {1170, F::F1170, none,         none,          none,          none},
    {1171, F::F1170, keep(k1171),  none,          none,          none},
    {1200, F::F1200, keep(k1200),  keep(k1200),   keep(kMenus),  none},
    {1210, F::F1170, none,         none,          none,          none},
    {1211, F::F1170, keep(k1171),  none,          none,          none},
    {1300, F::F1200, keep(k1200),  keep(k1200),   keep(kMenus),  none},
    {1350, F::F1200, keep(k1350),  keep(k1350),   none,          none},
    {1351, F::F1200, keep(k1351),  keep(k1350),   none,          none},
    {1352, F::F1200, keep(k1352),  keep(k1350),   none,          none},
    {1370, F::F1200, keep(k1370),  keep(k1370),   keep(kMenus),  none},
    {1371, F::F1200, keep(k1371),  keep(k1370),   keep(kMenus),  none},
    {3900, F::F1200, none,         keep(k3900),   keep(kMenus),  keep(kTouch3900)},
    {3901, F::F1200, none,         keep(k3900),   keep(kMenus),  keep(kTouch3901)},
    {3999, F::None,  none,         none,          none,          none},
};
// clang-format on

constexpr CopyFacts unknownCopy{0, CopyFamily::None, {}, {}, {}, {}};

// Only the offered types need a row, so codes such as 1201 or 1372, which other column groups
// list, are absent here and resolve to unknownCopy.
static_assert(namesEveryType(copyTable, &RegisterType::offered),
              "a copy row for every type the settings window offers, in code order");

// A keep-list holds its own row's code and only types of its row's family.
constexpr bool keepsOwnFamily(const CopyFacts& row, const CopyKeeps& keeps)
{
    // No list means no restriction, so there is nothing to check.
    if (keeps.count == 0)
        return true;
    bool own = false;
    for (int16_t i = 0; i < keeps.count; ++i) {
        const CopyFacts& kept = rowOf(copyTable, keeps.codes[i], unknownCopy);
        // Code 0 marks the fallback row, so a mistyped code fails the build here. A code of
        // another family would have no effect at run time, since copyKindExcludes walks the
        // source's family alone.
        if (kept.code == 0 || kept.family != row.family)
            return false;
        own = own || kept.code == row.code;
    }
    // Without its own code in the list, a type would be excluded as a target for copies from
    // itself. Giving k1171 to row 1210 would fail here: both codes are in the right family, but
    // neither is 1210.
    return own;
}
constexpr bool keepListsHoldTheirFamily()
{
    for (const CopyFacts& row : copyTable)
        if (!keepsOwnFamily(row, row.keys) || !keepsOwnFamily(row, row.tables) || !keepsOwnFamily(row, row.menus) ||
            !keepsOwnFamily(row, row.touch))
            return false;
    return true;
}
static_assert(keepListsHoldTheirFamily(), "every keep-list holds its own type and only types of its family");

}  // namespace

// Returns a reference into the static table. A code without a row yields unknownCopy, with family
// None and empty lists, so the functions below need no separate check for unknown codes.
const CopyFacts& copyFacts(int16_t code)
{
    return rowOf(copyTable, code, unknownCopy);
}

std::vector<int16_t> copyFamilyTypes(int16_t source)
{
    std::vector<int16_t> out;
    const CopyFamily family = copyFacts(source).family;
    // Without this return, 1050 and 3999 would match each other through None and look like a
    // family. The empty result stands for no family, not for no permitted target.
    if (family == CopyFamily::None)
        return out;
    // The source is part of its own result, and the order is that of the table: 1044 gives 1040,
    // 1044, 1054.
    for (const CopyFacts& row : copyTable) {
        if (row.family == family)
            out.push_back(row.code);
    }
    return out;
}

// Returns the source's family minus the keep-list for the kind. Kind 1 from 1171 starts with 1170,
// 1171, 1210, 1211, keeps 1171 and 1211, and so returns 1170 and 1210. Types outside the family
// are not reported here; copyFamilyTypes settles those.
std::vector<int16_t> copyKindExcludes(int16_t kind, int16_t source)
{
    const CopyFacts& facts = copyFacts(source);
    CopyKeeps keeps;
    switch (kind) {
    case 1: keeps = facts.keys; break;
    case 2:
    case 6:
    case 7: keeps = facts.tables; break;
    case 4: keeps = facts.menus; break;
    case 5: keeps = facts.touch; break;
    // Kinds without a column, such as 3, leave the list empty and so exclude nothing.
    default: break;
    }
    std::vector<int16_t> out;
    // Must come before the loop: with an empty range the search would find nothing, and the whole
    // family, source included, would be excluded.
    if (keeps.count == 0)
        return out;
    const int16_t* begin = keeps.codes;
    const int16_t* end = keeps.codes + keeps.count;
    for (int16_t code : copyFamilyTypes(source)) {
        if (std::find(begin, end, code) == end)
            out.push_back(code);
    }
    return out;
}

bool copiesTouchScreen(int16_t code)
{
    return copyFacts(code).touch.count > 0;
}

}  // namespace rvlink::regtypes
