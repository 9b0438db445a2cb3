// The register-type facts of the memory image and the whole-register dump: a
// column group of the one register-type table, keyed by type code.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>
#include <span>

namespace rvlink::regtypes {

namespace {

constexpr bool y = true, n = false;
// The list group is independent of the dump flag: 1350 and 1351 use f120 and 3999 uses f390
// although their dump column is n. Neighbouring types can differ as well, since 1352 has no lists
// at all.
constexpr DumpRestoreLists none = DumpRestoreLists::None, f117 = DumpRestoreLists::Family117,
                           f120 = DumpRestoreLists::Family120, f390 = DumpRestoreLists::Family390;

// code  split pause dump skipPluFiles restoreLists
// clang-format off
constexpr DumpFacts table[] = {
    {801,  y, n, n, n, none},
    {820,  n, n, n, n, none},
    {1010, y, n, n, n, none},
    {1020, y, n, n, n, none},
    {1040, n, n, n, n, none},
    {1044, n, y, n, n, none},
    {1050, n, n, n, n, none},
    {1054, n, y, n, n, none},
    {1060, n, n, n, n, none},
    {1070, n, n, n, n, none},
    {1150, n, n, n, n, none},
    {1170, n, n, y, n, f117},
    {1171, n, n, y, n, f117},
    {1200, n, n, y, y, f120},
    {1201, n, n, n, n, none},
    {1202, n, n, n, n, none},
    {1210, n, n, y, n, f117},
    {1211, n, n, y, n, f117},
    {1300, n, n, y, y, f120},
    {1301, n, n, n, n, none},
    {1302, n, n, n, n, none},
    {1350, n, n, n, n, f120},
    {1351, n, n, n, n, f120},
    {1352, n, n, n, n, none},
    {1370, n, n, y, y, f120},
    {1371, n, n, y, y, f120},
    {1372, n, n, n, n, none},
    {3900, n, n, y, y, f390},
    {3901, n, n, y, y, f390},
    {3999, n, n, n, n, f390},
};
// clang-format on

constexpr DumpFacts unknown = {0, n, n, n, n, none};

// The file numbers of each list group: layouts not compared, sections not sent.
constexpr int16_t compare117[] = {14, 15, 16, 162, 163, 164};
// Adds 193 and 216 to compare117. For those two files the layout is still compared, but the
// section is not sent.
constexpr int16_t sections117[] = {14, 15, 16, 162, 163, 164, 193, 216};
constexpr int16_t compare120[] = {14, 15, 16, 247, 252};
// Holds the same files as compare120, yet the two are looked up separately, so a file meant for
// both has to be added to both.
constexpr int16_t sections120[] = {14, 15, 16, 247, 252};
constexpr int16_t compare390[] = {14, 15, 16, 179, 195, 204, 205, 206, 252};
// Adds 247 to compare390; the other nine files are in both lists.
constexpr int16_t sections390[] = {14, 15, 16, 179, 195, 204, 205, 206, 247, 252};

// The span views a static array, so nothing is copied and the result stays valid after the call.
std::span<const int16_t> compareList(DumpRestoreLists l)
{
    switch (l) {
    case DumpRestoreLists::Family117: return compare117;
    case DumpRestoreLists::Family120: return compare120;
    case DumpRestoreLists::Family390: return compare390;
    case DumpRestoreLists::None: break;
    }
    // An empty span makes contains return false, so types without lists skip nothing.
    return {};
}

std::span<const int16_t> sectionList(DumpRestoreLists l)
{
    switch (l) {
    case DumpRestoreLists::Family117: return sections117;
    case DumpRestoreLists::Family120: return sections120;
    case DumpRestoreLists::Family390: return sections390;
    case DumpRestoreLists::None: break;
    }
    return {};
}

// A linear search, so the lists above need not stay sorted.
bool contains(std::span<const int16_t> list, int16_t file)
{
    return std::find(list.begin(), list.end(), file) != list.end();
}

static_assert(namesEveryType(table), "a dump row for every type, in code order");

}  // namespace

// An unlisted code gets the fallback row, with its flags off and no restore lists, so both restore
// queries below answer false for it.
const DumpFacts& dumpFacts(int16_t code)
{
    return rowOf(table, code, unknown);
}

// Goes from type to list group to file list. File 14 gives true for 1351, which is in f120, and
// false for 1352, which has no group.
bool restoreSkipsLayoutCompare(int16_t code, int16_t file)
{
    return contains(compareList(dumpFacts(code).restoreLists), file);
}

// Can be true where restoreSkipsLayoutCompare is false, as for type 1170 with file 193 or type
// 3900 with file 247. Callers need to ask both questions.
bool restoreSkipsSection(int16_t code, int16_t file)
{
    return contains(sectionList(dumpFacts(code).restoreLists), file);
}

}  // namespace rvlink::regtypes
