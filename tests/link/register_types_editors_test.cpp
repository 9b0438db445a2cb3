// The register settings window's column group of the register-type table.

#include "fixtures.h"
#include "link/register_types.h"

namespace {

// Checks which register types can be converted to TCP/IP and which may be chosen as the target of
// a type change. One table of codes drives both lookups, and it includes codes that must be
// refused.
class RegisterTypeEditors : public testsupport::ScriptedTest {};

TEST_F(RegisterTypeEditors, ConvertibleTypesAndRetypeTargets)
{
    struct Case {
        int16_t code;
        bool toTcpip, retype;
    };
    // Each convertible type here is also a retype target, but not the reverse: 1350, 1171 and 801
    // are targets only.
    for (const Case& c :
         {Case{1170, true, true}, Case{1200, true, true}, Case{1210, true, true}, Case{1300, true, true},
          Case{1370, true, true}, Case{3900, true, true}, Case{3999, true, true}, Case{1350, false, true},
          Case{1171, false, true}, Case{801, false, true}, Case{1050, false, false}, Case{1201, false, false},
          Case{1202, false, false}, Case{1302, false, false}, Case{1372, false, false}, Case{9999, false, false},
          Case{0, false, false}, Case{-1, false, false}}) {
        EXPECT_EQ(rvlink::regtypes::convertsToTcpip(c.code), c.toTcpip) << c.code;
        EXPECT_EQ(rvlink::regtypes::isRetypeTarget(c.code), c.retype) << c.code;
    }
    // An unknown code gets the row of defaults.
    EXPECT_EQ(rvlink::regtypes::editorFacts(4242).code, 0);
    // A known code must return its own row.
    EXPECT_EQ(rvlink::regtypes::editorFacts(1370).code, 1370);
}

}  // namespace
