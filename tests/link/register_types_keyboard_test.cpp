// The keyboard, text and logo editors' column group of the register-type
// table: every type's catalogues, key groups, logo width, quick-edit keys and
// direct-key refusal, and what an unknown code gets.

#include "fixtures.h"
#include "link/register_types.h"

#include <set>

namespace {

using regtypes::DirectKeyRefusal;
using regtypes::QuickEditKeys;

class RegisterTypeKeyboard : public testsupport::ScriptedTest {};

TEST_F(RegisterTypeKeyboard, EveryTypeNamesItsCataloguesGroupsAndWidths)
{
    constexpr auto no = DirectKeyRefusal::None, unsupported = DirectKeyRefusal::NotSupported,
                   touch = DirectKeyRefusal::NotAvailable;
    constexpr auto q801 = QuickEditKeys::Q801, q820 = QuickEditKeys::Q820, q1010 = QuickEditKeys::Q1010,
                   q1200 = QuickEditKeys::Q1200, qNone = QuickEditKeys::None;
    // Logo widths: the width with the register's own setting 40, then with 0.
    const struct {
        int16_t code;
        int freeKeys, autoKeys;
        const char* groups;
        int logo40, logo0;
        QuickEditKeys quick;
        DirectKeyRefusal direct;
    } cases[] = {
        {801, 1350, 801, "SKG820", 24, 24, q801, unsupported},
        {820, 1350, 820, "SKG820", 30, 30, q820, unsupported},
        {1010, 1020, 1020, "SKG1020", 24, 24, q1010, no},
        {1020, 1020, 1020, "SKG1020", 24, 24, q1010, no},
        {1040, 1040, 1040, "SKGs", 24, 24, q1010, no},
        {1044, 1044, 1044, "SKGs", 24, 24, q1010, no},
        {1050, 1050, 1050, "", 0, 0, qNone, no},
        {1054, 1044, 1044, "SKGs", 24, 24, q1010, no},
        {1060, 1060, 1060, "SKGs", 24, 24, q1010, no},
        {1070, 1060, 1060, "SKGs", 24, 24, q1010, no},
        {1150, 1150, 1150, "SKGs", 21, 21, q1010, no},
        {1170, 1170, 1170, "SKGs", 21, 21, q1010, no},
        {1171, 1171, 1171, "SKGs", 21, 21, q1010, no},
        {1200, 1300, 1300, "SKGb", 30, 30, q1200, no},
        {1201, 1201, 1201, "SKGb", 0, 0, q1200, no},
        {1202, 1202, 1202, "", 0, 0, qNone, no},
        {1210, 1170, 1170, "SKGs", 21, 21, q1010, no},
        {1211, 1211, 1211, "SKGs", 21, 21, q1010, no},
        {1300, 1300, 1300, "SKGb", 30, 30, q1200, no},
        {1301, 1301, 1301, "SKGb", 0, 0, q1200, no},
        {1302, 1302, 1302, "", 0, 0, qNone, no},
        {1350, 1350, 1350, "SKGb", 40, 30, q1200, no},
        {1351, 1351, 1351, "SKGb", 40, 30, q1200, no},
        {1352, 1352, 1352, "SKGb", 40, 30, q1200, no},
        {1370, 1370, 1370, "SKGb", 40, 30, q1200, no},
        {1371, 1371, 1371, "SKGb", 40, 30, q1200, no},
        {1372, 1372, 1372, "", 0, 0, qNone, no},
        {3900, 1350, 3900, "SKGb", 40, 30, q1200, touch},
        {3901, 1350, 3901, "SKGb", 40, 30, q1200, touch},
        {3999, 3999, 3999, "", 0, 0, qNone, touch},
        // Unknown codes: the catalogue of their own code, nothing else.
        {4242, 4242, 4242, "", 0, 0, qNone, no},
        {0, 0, 0, "", 0, 0, qNone, no},
    };
    std::set<int16_t> listed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        listed.insert(c.code);
        EXPECT_EQ(regtypes::freeKeyCatalogueTable(c.code), QStringLiteral("FreeKeyFunction%1").arg(c.freeKeys));
        EXPECT_EQ(regtypes::autoKeyCatalogueTable(c.code), QStringLiteral("FreeKeyFunction%1").arg(c.autoKeys));
        EXPECT_EQ(regtypes::keyGroupTableName(c.code), QString::fromLatin1(c.groups));
        EXPECT_EQ(regtypes::editorLogoWidth(c.code, 40), c.logo40);
        EXPECT_EQ(regtypes::editorLogoWidth(c.code, 0), c.logo0);
        EXPECT_EQ(regtypes::keyboardFacts(c.code).quickEdit, c.quick);
        EXPECT_EQ(regtypes::keyboardFacts(c.code).directKeys, c.direct);
    }
    // Every type of the main table has its row here, and the cases cover them all.
    for (int code = -1; code < 10000; ++code) {
        if (!regtypes::isKnownType(int16_t(code)))
            continue;
        EXPECT_EQ(regtypes::keyboardFacts(int16_t(code)).code, code);
        EXPECT_TRUE(listed.count(int16_t(code))) << code;
    }
}

}  // namespace
