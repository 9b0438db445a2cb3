// The register settings window's columns of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// Ascending by code.
// clang-format off
constexpr EditorFacts editorTable[] = {
    // code  to TCP/IP  retype target  keyboard to gaming
    {801, false, true},
    {820, false, true},
    {1010, false, true},
    {1020, false, true},
    {1040, false, true},
    {1044, false, true},
    {1050, false, false},
    {1054, false, true},
    {1060, false, true},
    {1070, false, true},
    {1150, false, true},
    {1170, true, true},
    {1171, false, true},
    {1200, true, true},
    {1210, true, true},
    {1211, false, true},
    {1300, true, true},
    {1350, false, true},
    {1351, false, true},
    {1352, false, true},
    {1370, true, true},
    {1371, false, true},
    {3900, true, true, true},
    {3901, false, true},
    {3999, true, true},
};
// clang-format on

constexpr EditorFacts unknownEditor{0, false, false};

// Types that are not offered may be missing from this table; they get unknownEditor, which answers
// false to the two queries below.
static_assert(namesEveryType(editorTable, &RegisterType::offered),
              "an editors row for every type the settings window offers, in code order");

}  // namespace

const EditorFacts& editorFacts(int16_t code)
{
    return rowOf(editorTable, code, unknownEditor);
}

// True for 1170, 1200, 1210, 1300, 1370, 3900 and 3999; their sister types, such as 1171 and 1371,
// answer false.
bool convertsToTcpip(int16_t code)
{
    return editorFacts(code).convertsToTcpip;
}
// Among the listed types 1050 alone is refused; codes without a row are refused too.
bool isRetypeTarget(int16_t code)
{
    return editorFacts(code).retypeTarget;
}
// Builds a new list in table order on each call. Row 3900 sets the flag explicitly, while the
// other rows leave it at the member's default.
std::vector<int16_t> keyboardToGamingTypes()
{
    std::vector<int16_t> codes;
    for (const EditorFacts& t : editorTable)
        if (t.keyboardToGaming)
            codes.push_back(t.code);
    return codes;
}

}  // namespace rvlink::regtypes
