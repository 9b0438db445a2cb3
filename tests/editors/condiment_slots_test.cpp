// The condiment tables' slots: the slot count of a register by its type and
// layouts, and the renumbering that puts the filled slots first with the
// table's link and description kept on slot 1.

#include "slot_fixture.h"

#include "editors/slots/slot_tables.h"

using condotest::addCondimentRegister;
using condotest::addTable;
using condotest::tableOf;

namespace {

class CondimentSlots : public EditorData {
protected:
    const QString reg = QStringLiteral("000012");
};

TEST_F(CondimentSlots, SlotCountIsFixedForThe1350sAndElseWhatTheSenderFitsInARecord)
{
    struct Case {
        const char* what;
        int16_t type;
        int label, f1Size;  // -1: no layout of that file
        int16_t expected;
    } cases[] = {
        {"a 1351 without layouts", 1351, -1, -1, 20},
        {"a 1350 whose layouts say ten", 1350, 7, 71, 20},
        {"141 less the link byte over 7", 1300, 7, 141, 20},
        {"140 less the link byte over 7", 1300, 7, 140, 19},
        {"a 3901", 3901, 7, 71, 10},
        {"no PLU layout", 1300, -1, 141, 0},
        {"no condiment layout", 1200, 7, -1, 0},
        {"a PLU label of 0", 1370, 0, 141, 0},
        // Types without a rule of their own count as the sender does.
        {"a 1201 with both layouts", 1201, 7, 71, 10},
        {"a 3999 with neither", 3999, -1, -1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString r = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
        addCondimentRegister(r, c.type, {}, c.label, c.f1Size);
        EXPECT_EQ(condimentCapacity(r, c.type), c.expected);
    }
}

TEST_F(CondimentSlots, RenumberingPutsFilledSlotsFirstAndKeepsLinkAndDescriptionOnSlotOne)
{
    struct Case {
        const char* what;
        QStringList codes;
        QStringList after;
    } cases[] = {
        {"A, empty, B, empty, C", {"11", "", "22", "", "33"}, {"1:11:6:Chips", "2:22", "3:33", "4:-", "5:-"}},
        {"slot 1 just emptied", {"", "22", "", "33"}, {"1:22:6:Chips", "2:33", "3:-", "4:-"}},
        {"all empty", {"", "", ""}, {"1:-:6:Chips", "2:-", "3:-"}},
        {"all filled", {"11", "22"}, {"1:11:6:Chips", "2:22"}},
    };
    int table = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addTable(reg, 1300, ++table, 6, QStringLiteral("Chips"), c.codes);
        resequenceSlots(condimentSlots, reg, table);
        EXPECT_EQ(tableOf(reg, table), c.after);
    }
    // Another register's table of the same number is left alone.
    addTable(QStringLiteral("000013"), 1300, 2, 0, QStringLiteral("Theirs"), {"", "9"});
    resequenceSlots(condimentSlots, reg, 2);
    EXPECT_EQ(tableOf(QStringLiteral("000013"), 2), (QStringList{"1:-:0:Theirs", "2:9"}));
}

}  // namespace
