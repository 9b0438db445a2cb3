// The slot lists of the PLU menu editor: the slot count of a register, making
// a menu and changing its description, the renumbering that puts the filled
// slots first, and the writes of the picker and the delete commands.

#include "slot_fixture.h"

#include "database/database_access.h"
#include "editors/slots/slot_tables.h"

using menutest::addMenu;
using menutest::slotsOf;

namespace {

// These cases call the slot functions directly on the database, without opening a window. The
// register number is text, so its leading zeros are part of the key.
class MenuSlots : public EditorData {
protected:
    const QString reg = QStringLiteral("000012");
};

// The count is a whole-number division: 75 / 7 gives 10 and 6 / 7 gives 0. The divisor comes from
// the label size of file 17 and the dividend from field 1 of file 171. If either layout is absent,
// or the label is 0, the result is 0.
TEST_F(MenuSlots, SlotCountIsField1OfTheMenuFileOverThePluLabel)
{
    struct Case {
        const char* what;
        int label, f1Size;  // -1: no layout of that file
        int16_t expected;
    } cases[] = {
        {"75 over 7, the remainder dropped", 7, 75, 10},
        {"70 over 7", 7, 70, 10},
        {"six-digit codes", 3, 30, 10},
        {"a field smaller than a code", 7, 6, 0},
        {"no menu file", 7, -1, 0},
        {"no PLU file", -1, 70, 0},
        {"neither", -1, -1, 0},
        {"a PLU label of 0", 0, 70, 0},
    };
    // Each case gets a register number of its own, 000001 upwards, so the layouts of one case
    // cannot supply what another leaves out.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString r = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
        if (c.label >= 0)
            menutest::addLayout(r, 1300, 17, c.label, 16);
        if (c.f1Size >= 0)
            menutest::addLayout(r, 1300, 171, 1, c.f1Size);
        EXPECT_EQ(slotCapacity(r, 171), c.expected);
    }
    // A dotted address is looked up as it stands.
    menutest::addLayout(QStringLiteral("10.0.0.5"), 1300, 17, 7, 16);
    // 140 over 7 gives 20.
    menutest::addLayout(QStringLiteral("10.0.0.5"), 1300, 171, 1, 140);
    EXPECT_EQ(slotCapacity(QStringLiteral("10.0.0.5"), 171), 20);
}

TEST_F(MenuSlots, ANewMenuHasItsSlotsEmptyAndTheDescriptionOnSlotOneOnly)
{
    appendList(pluMenuSlots, reg, 1300, 12, 10, {QStringLiteral("Drinks")});
    QStringList want{QStringLiteral("1:-:Drinks")};
    for (int i = 2; i <= 10; ++i)
        want << QStringLiteral("%1:-").arg(i);
    EXPECT_EQ(slotsOf(reg, 12), want);
    // slotsOf shows an empty text and fourteen zeros alike as "-", so the stored form of the empty
    // slots is checked by a query of its own.
    EXPECT_EQ(count(QStringLiteral("PluMenuPreset WHERE MenuPluNum = '00000000000000' AND RegType = 1300 "
                                   "AND DateUpdated IS NULL")),
              10);
    // A list counts once however many slot rows it has: ten rows here, one menu.
    EXPECT_EQ(listCount(pluMenuSlots, reg), 1);
    EXPECT_TRUE(listExists(pluMenuSlots, reg, 12));
    EXPECT_FALSE(listExists(pluMenuSlots, reg, 13));
    EXPECT_FALSE(listExists(pluMenuSlots, QStringLiteral("000013"), 12));
}

// The header is whichever row has slot number 1 at the time of the write. Slot 1 starts out empty
// here, so the renumbering turns the row of code 5 into slot 1, and that row must take the new
// text.
TEST_F(MenuSlots, TheHeaderWriteChangesTheDescriptionOfSlotOneAlone)
{
    addMenu(reg, 1300, 3, QStringLiteral("Old"), {QString(), QStringLiteral("5"), QStringLiteral("6")});
    addMenu(reg, 1300, 4, QStringLiteral("Other"), {QStringLiteral("7")});
    resequenceSlots(pluMenuSlots, reg, 3);  // the header row is now a later row
    writeListHeader(pluMenuSlots, reg, 3, {QStringLiteral("New")});
    EXPECT_EQ(slotsOf(reg, 3), (QStringList{"1:5:New", "2:6", "3:-"}));
    EXPECT_EQ(slotsOf(reg, 4), QStringList{"1:7:Other"});
    // slotsOf leaves out a Null description but adds a bare colon for an empty text, so "1:5:"
    // tells the two apart.
    writeListHeader(pluMenuSlots, reg, 3, {QStringLiteral("")});
    EXPECT_EQ(slotsOf(reg, 3).first(), QStringLiteral("1:5:"));  // an empty text, not Null
}

// The sort is stable: filled slots keep their order among themselves, and so do the empty ones.
// With 11, empty, 22, empty the old slots come out as 1, 3, 2, 4. The description belongs to the
// position and not to the row, so it passes to the row that becomes slot 1.
TEST_F(MenuSlots, RenumberingPutsFilledSlotsFirstAndKeepsTheDescriptionOnSlotOne)
{
    struct Case {
        const char* what;
        QStringList codes;
        QStringList after;  // with each row's tag: its old slot number
    } cases[] = {
        {"filled, empty, filled, empty", {"11", "", "22", ""}, {"1:11:Desc@1", "2:22@3", "3:-@2", "4:-@4"}},
        {"slot 1 just emptied", {"", "22", "33", ""}, {"1:22:Desc@2", "2:33@3", "3:-@1", "4:-@4"}},
        {"all empty", {"", "", ""}, {"1:-:Desc@1", "2:-@2", "3:-@3"}},
        {"all filled", {"11", "FC000000000003", "33"}, {"1:11:Desc@1", "2:FC000000000003@2", "3:33@3"}},
        {"an empty text and Null count as filled", {"", "null", "44"}, {"1:null:Desc@2", "2:44@3", "3:-@1"}},
    };
    int menu = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++menu;
        addMenu(reg, 1300, menu, QStringLiteral("Desc"), c.codes);
        // DateUpdated serves as a tag here. It holds the old slot number, so the result shows
        // which row moved where and that the renumbering leaves this column alone.
        for (int seq = 1; seq <= c.codes.size(); ++seq)
            exec(QStringLiteral("UPDATE PluMenuPreset SET DateUpdated = ? WHERE MenuNumber = ? AND MenuPluSeq = ?"),
                 {QString::number(seq), menu, seq});
        resequenceSlots(pluMenuSlots, reg, menu);
        EXPECT_EQ(slotsOf(reg, menu, true), c.after);
    }
    // Another register's menu of the same number is left alone.
    addMenu(QStringLiteral("000013"), 1300, 2, QStringLiteral("Theirs"), {QString(), QStringLiteral("9")});
    resequenceSlots(pluMenuSlots, reg, 2);
    // The other register's menu has its empty slot first, so a renumbering that ignored the
    // register number would show up as a changed order.
    EXPECT_EQ(slotsOf(QStringLiteral("000013"), 2), (QStringList{"1:-:Theirs", "2:9"}));
}

TEST_F(MenuSlots, FilledSlotsAndListsAreFoundPerRegisterAndMenu)
{
    EXPECT_FALSE(registerHasLists(pluMenuSlots, reg));
    addMenu(reg, 1300, 1, QStringLiteral("Empty"), {QString(), QString()});
    addMenu(reg, 1300, 2, QStringLiteral("Linked"), {QStringLiteral("FC000000000003"), QString()});
    EXPECT_TRUE(registerHasLists(pluMenuSlots, reg));
    // Menu 1 has rows, but all are empty, so it exists without having a filled slot. In menu 2 a
    // link to another menu counts as filled just as a product would.
    EXPECT_FALSE(listHasFilledSlot(pluMenuSlots, reg, 1));
    EXPECT_TRUE(listHasFilledSlot(pluMenuSlots, reg, 2));
    EXPECT_FALSE(listHasFilledSlot(pluMenuSlots, QStringLiteral("000013"), 2));
    EXPECT_EQ(listCount(pluMenuSlots, reg), 2);
}

// The fill returns the slot number it used, or 0 when no slot is empty. Slots 4 and 6 are open
// here, so three calls give 4, 6 and 0, and the third leaves the rows as they were.
TEST_F(MenuSlots, SlotWritesFillTheFirstExactlyEmptySlotOrANamedOne)
{
    addMenu(reg, 1300, 5, QStringLiteral("Bar"), {"1", "2", "3", "", "5", ""});
    EXPECT_EQ(fillFirstEmptySlot(pluMenuSlots, reg, 5, slotCode(QStringLiteral("123"))), 4);
    EXPECT_EQ(fillFirstEmptySlot(pluMenuSlots, reg, 5, menuLinkCode(QStringLiteral("7"))), 6);
    EXPECT_EQ(fillFirstEmptySlot(pluMenuSlots, reg, 5, slotCode(QStringLiteral("9"))), 0) << "full";
    EXPECT_EQ(slotsOf(reg, 5), (QStringList{"1:1:Bar", "2:2", "3:3", "4:123", "5:5", "6:FC000000000007"}));
    EXPECT_TRUE(writeSlot(pluMenuSlots, reg, 5, 2, kEmptySlot));
    // A named slot must already exist: slot 9 of a six-slot menu gives false, and no row is added
    // for it.
    EXPECT_FALSE(writeSlot(pluMenuSlots, reg, 5, 9, kEmptySlot));
    EXPECT_EQ(slotsOf(reg, 5)[1], QStringLiteral("2:-"));

    // A slot of an empty text or of Null is not empty.
    addMenu(reg, 1300, 6, QString(), {"null"});
    // addMenu pads an empty text to fourteen zeros, so a slot that really holds an empty text has
    // to be inserted directly.
    exec(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuPluSeq, MenuPluNum) "
                        "VALUES ('000012', 1300, 6, 2, '')"));
    EXPECT_EQ(fillFirstEmptySlot(pluMenuSlots, reg, 6, slotCode(QStringLiteral("1"))), 0);
}

TEST_F(MenuSlots, AListIsDeletedWholeAndOnlyForItsRegister)
{
    addMenu(reg, 1300, 7, QStringLiteral("Gone"), {"1", "2"});
    addMenu(reg, 1300, 3, QStringLiteral("Links to it"), {"FC000000000007"});
    addMenu(QStringLiteral("000013"), 1300, 7, QStringLiteral("Theirs"), {"1"});
    // The result 0 comes with a delete that removed two rows, so it is not a row count.
    EXPECT_EQ(deleteList(pluMenuSlots, reg, 7), 0);
    EXPECT_TRUE(slotsOf(reg, 7).isEmpty());
    // Links in other menus are not touched by the delete, so menu 3 still holds the code of the
    // menu that is gone.
    EXPECT_EQ(slotsOf(reg, 3), QStringList{"1:FC000000000007:Links to it"});
    EXPECT_EQ(slotsOf(QStringLiteral("000013"), 7), QStringList{"1:1:Theirs"});
}

}  // namespace
