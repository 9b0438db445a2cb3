// The touch-screen keyboards' columns of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// Ascending by code.
// clang-format off
constexpr TouchScreenFacts touchTable[] = {
    // Rows: 24 screen names, 3564 free keys, 720 direct keys and 710 key-size bytes.
    // code  attributes  with TCP/IP  rows  layouts  179: records label field 1
    {3900,   569,        571,         5018, 55,      256,    1,    30},
    {3901,   613,        613,         5018, 55,      256,    1,    30},
    {3999,   0,          0,           0,    0,       256,    1,    30},
};
// clang-format on

constexpr TouchScreenFacts unknownTouch{0};

static_assert(namesEveryType(touchTable, &RegisterType::touchScreen),
              "a touch-screen row for every type with such a keyboard, in code order");

}  // namespace

const TouchScreenFacts& touchScreenFacts(int16_t code)
{
    return rowOf(touchTable, code, unknownTouch);
}

int16_t expectedKeyAttributes(int16_t code, bool hasFds15)
{
    const TouchScreenFacts& t = touchScreenFacts(code);
    return hasFds15 ? t.keyAttributesWithTcpip : t.keyAttributes;
}

}  // namespace rvlink::regtypes
