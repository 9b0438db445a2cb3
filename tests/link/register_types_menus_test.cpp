// The PLU menu and condiment editors' column group of the register-type table.

#include "fixtures.h"
#include "link/register_types.h"

namespace {

// Checks which register types have their menu and condiment slots locked against editing, and
// which have a fixed number of condiment slots. Both tests look up sample codes, among them some
// without a row, which get the defaults: not locked and no fixed slots.
class RegisterTypeSlotEditors : public testsupport::ScriptedTest {};

TEST_F(RegisterTypeSlotEditors, OlderModelsOnlyShowTheirMenusAndTables)
{
    struct Case {
        int16_t code;
        bool locked;
    };
    // Code 1015 lies between the locked 1010 and 1020 yet is not locked, so the lock goes by exact
    // code and not by range.
    for (const Case& c : {Case{801, true}, Case{820, true}, Case{1010, true}, Case{1020, true}, Case{1040, true},
                          Case{1044, true}, Case{1050, true}, Case{1054, true}, Case{1060, true}, Case{1070, true},
                          Case{1150, true}, Case{1170, true}, Case{1171, true}, Case{1210, true}, Case{1211, true},
                          Case{1200, false}, Case{1201, false}, Case{1202, false}, Case{1300, false},
                          Case{1302, false}, Case{1350, false}, Case{1352, false}, Case{1370, false},
                          Case{1372, false}, Case{3900, false}, Case{3901, false}, Case{3999, false},
                          Case{1015, false}, Case{0, false}, Case{-1, false}}) {
        EXPECT_EQ(rvlink::regtypes::slotEditsLocked(c.code), c.locked) << c.code;
    }
    // An unknown code gets the row of defaults.
    EXPECT_EQ(rvlink::regtypes::slotEditorFacts(1015).code, 0);
}

// The fixed count and the description taken from the PLU go together in these samples: 1350, 1351
// and 1352 have both, the others neither. A count of 0 means no fixed number.
TEST_F(RegisterTypeSlotEditors, The1350sKeepTwentyCondimentSlotsNamedAfterTheirFirstPlu)
{
    struct Case {
        int16_t code;
        int16_t fixedSlots;
        bool descFromPlu;
    };
    for (const Case& c : {Case{1350, 20, true}, Case{1351, 20, true}, Case{1352, 20, true}, Case{1300, 0, false},
                          Case{1370, 0, false}, Case{3901, 0, false}, Case{1201, 0, false}, Case{1015, 0, false}}) {
        EXPECT_EQ(rvlink::regtypes::slotEditorFacts(c.code).fixedCondimentSlots, c.fixedSlots) << c.code;
        EXPECT_EQ(rvlink::regtypes::slotEditorFacts(c.code).condimentDescFromPlu, c.descFromPlu) << c.code;
    }
}

}  // namespace
