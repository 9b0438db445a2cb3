// The register data copy's column group of the register-type table: which
// types a source is offered, and what each ticked kind takes away.

#include "fixtures.h"
#include "link/register_types.h"

#include <vector>

namespace {

using Codes = std::vector<int16_t>;

// Checks which register types a copy source is offered and which of them each ticked kind removes.
// The family lists serve both as sources and as expected results. They are compared as vectors, so
// the order of the codes counts as well as their presence.
class RegisterTypeCopy : public testsupport::ScriptedTest {};

const Codes k801{801, 820};
const Codes k1010{1010, 1020};
const Codes k1040{1040, 1044, 1054};
const Codes k1060{1060, 1070};
const Codes k1150{1150};
const Codes k1170{1170, 1171, 1210, 1211};
const Codes k1200{1200, 1300, 1350, 1351, 1352, 1370, 1371, 3900, 3901};

// Each member of a family must give the whole family, itself included. For sources outside the
// families the expected list is empty, and that means no restriction rather than nothing to offer.
TEST_F(RegisterTypeCopy, EachSourceIsOfferedItsFamilyOnly)
{
    struct Case {
        Codes sources;
        Codes family;
    };
    for (const Case& c : {Case{k801, k801}, Case{k1010, k1010}, Case{k1040, k1040}, Case{k1060, k1060},
                          Case{k1150, k1150}, Case{k1170, k1170}, Case{k1200, k1200},
                          // Outside every family: every type is offered.
                          Case{{1050, 3999, 0, 4242}, {}}}) {
        for (int16_t source : c.sources)
            EXPECT_EQ(rvlink::regtypes::copyFamilyTypes(source), c.family) << source;
    }
}

// Every kind in a case is tried with every source, so {2, 6, 7} with {1350, 1351, 1352} makes nine
// checks against one list.
TEST_F(RegisterTypeCopy, TickedKindsTakeTheirTypesAway)
{
    struct Case {
        Codes kinds;
        Codes sources;
        Codes excluded;
    };
    // No case excludes its own source. The rules are not symmetric: for kind 1, source 1370 keeps
    // 1371, but source 1371 loses 1370. Kind 5 is the narrowest: from 3900 it removes the other
    // eight of the nine types in k1200.
    const Case cases[] = {
        {{1}, {1171, 1211}, {1170, 1210}},
        {{1}, {1200, 1300}, {1350, 1351, 1352, 1370, 1371, 3900, 3901}},
        {{1}, {1350}, {1200, 1300, 1370, 1371, 3900, 3901}},
        {{1}, {1351}, {1200, 1300, 1350, 1352, 1370, 1371, 3900, 3901}},
        {{1}, {1352}, {1200, 1300, 1350, 1351, 1370, 1371, 3900, 3901}},
        {{1}, {1370}, {1200, 1300, 1350, 1351, 1352, 3900, 3901}},
        {{1}, {1371}, {1200, 1300, 1350, 1351, 1352, 1370, 3900, 3901}},
        {{2, 6, 7}, {1200, 1300}, {1350, 1351, 1352, 1370, 1371, 3900, 3901}},
        {{2, 6, 7}, {1350, 1351, 1352}, {1200, 1300, 1370, 1371, 3900, 3901}},
        {{2, 6, 7}, {1370, 1371}, {1200, 1300, 1350, 1351, 1352, 3900, 3901}},
        {{2, 6, 7}, {3900, 3901}, {1200, 1300, 1350, 1351, 1352, 1370, 1371}},
        {{4}, {1200, 1300, 1370, 1371, 3900, 3901}, {1350, 1351, 1352}},
        {{5}, {3900}, {1200, 1300, 1350, 1351, 1352, 1370, 1371, 3901}},
        {{5}, {3901}, {1200, 1300, 1350, 1351, 1352, 1370, 1371, 3900}},
        // Pairs no rule lists narrow nothing.
        {{3, 8, 9}, {801, 1150, 1170, 1171, 1200, 1351, 3900, 3901, 3999}, {}},
        {{1}, {1170, 1210, 3900, 3901, 820, 1040}, {}},
        {{4}, {1350, 1351, 1352, 1171}, {}},
        {{2, 5, 6, 7}, {1170, 1211, 1150, 1050, 3999}, {}},
        {{5}, {1200, 1300, 1350, 1370}, {}},
    };
    for (const Case& c : cases) {
        for (int16_t kind : c.kinds) {
            for (int16_t source : c.sources)
                EXPECT_EQ(rvlink::regtypes::copyKindExcludes(kind, source), c.excluded)
                    << "kind " << kind << ", source " << source;
        }
    }
}

TEST_F(RegisterTypeCopy, OnlyTheTouchScreenTypesCopyAKeyboard)
{
    // Both answers are checked over the family: true for 3900 and 3901, false for the other seven.
    for (int16_t code : k1200)
        EXPECT_EQ(rvlink::regtypes::copiesTouchScreen(code), code == 3900 || code == 3901) << code;
    EXPECT_FALSE(rvlink::regtypes::copiesTouchScreen(3999));
    // A code of 0 marks the row of defaults that an unknown type gets.
    EXPECT_EQ(rvlink::regtypes::copyFacts(4242).code, 0);
}

}  // namespace
