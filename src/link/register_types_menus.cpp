// The PLU menu and condiment editors' columns of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

constexpr bool y = true, n = false;

// Ascending by code. The locked types are the models of the families 80, 82,
// 101, 102, 104 to 107, 115, 117 and 121. The 1350 models keep 20 condiment
// slots a table and name a table after its first PLU.
// clang-format off
constexpr SlotEditorFacts slotEditorTable[] = {
    // code  edits locked, fixed condiment slots, condiment description from the PLU
    {801,  y},
    {820,  y},
    {1010, y},
    {1020, y},
    {1040, y},
    {1044, y},
    {1050, y},
    {1054, y},
    {1060, y},
    {1070, y},
    {1150, y},
    {1170, y},
    {1171, y},
    {1200, n},
    {1201, n},
    {1202, n},
    {1210, y},
    {1211, y},
    {1300, n},
    {1301, n},
    {1302, n},
    {1350, n, 20, y},
    {1351, n, 20, y},
    {1352, n, 20, y},
    {1370, n},
    {1371, n},
    {1372, n},
    {3900, n},
    {3901, n},
    {3999, n},
};
// clang-format on

constexpr SlotEditorFacts unknownSlotEditor{0};

static_assert(namesEveryType(slotEditorTable), "a slot editor row for every type, in code order");

}  // namespace

const SlotEditorFacts& slotEditorFacts(int16_t code)
{
    return rowOf(slotEditorTable, code, unknownSlotEditor);
}

bool slotEditsLocked(int16_t code)
{
    return slotEditorFacts(code).editsLocked;
}

}  // namespace rvlink::regtypes
