// The keyboard editors' catalogue and key-group choice for the register shown.

#include "editors/keyboards/keyboard_tables.h"
#include "fixtures.h"
#include "link/comms_context.h"

namespace {

class KeyboardTables : public testsupport::ScriptedTest {
protected:
    void TearDown() override
    {
        currentComms = comms_t{};
        KeyFunctionTable.clear();
        KeyGroupTable.clear();
        ScriptedTest::TearDown();
    }
};

TEST_F(KeyboardTables, EachEditorReadsItsCatalogueAndAGrouplessTypeKeepsTheGroupsShownBefore)
{
    // An 820: the free key editor reads the 1350 catalogue, the auto key editor its own.
    currentComms.layout.regtype = 820;
    EXPECT_EQ(freeKeyFunctionTable(), QStringLiteral("FreeKeyFunction1350"));
    EXPECT_EQ(KeyFunctionTable, QString());
    EXPECT_EQ(autoKeyFunctionTable(), QStringLiteral("FreeKeyFunction820"));
    EXPECT_EQ(KeyFunctionTable, QStringLiteral("FreeKeyFunction820"));
    EXPECT_TRUE(chooseKeyGroupTable(820));
    EXPECT_EQ(KeyGroupTable, QStringLiteral("SKG820"));
    // A 1202 has no key groups: those of the register shown before stay.
    currentComms.layout.regtype = 1202;
    EXPECT_EQ(autoKeyFunctionTable(), QStringLiteral("FreeKeyFunction1202"));
    EXPECT_FALSE(chooseKeyGroupTable(1202));
    EXPECT_EQ(KeyGroupTable, QStringLiteral("SKG820"));
    EXPECT_EQ(keyGroupOf(7689), 30);
    EXPECT_EQ(keyGroupOf(kInhibitKey), 255);
}

}  // namespace
