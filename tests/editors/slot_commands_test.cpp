// The slot editors' commands, the PLU menu editor's and the condiment
// editor's alike: adding a list through the dialog (and the refusals of a
// missing layout, a number in use and the most lists a register holds),
// editing its header, deleting a list or one slot, and adding slots through
// the picker; then each window's own (menu links, next links, the 1350s).

#include "slot_fixture.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "editors/slots/slot_tables.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

using namespace platform::forms;

namespace {

// Each test of this suite runs once for each editor in SlotKinds; K supplies that editor's table,
// grids, texts and limits. The base depends on K, so inherited members need this->. Expected rows
// read "slot:PLU", with "-" for an empty slot, and slot 1 also carries the list's header, which
// K::head() builds because the editors' headers differ.
template <class K>
class SlotCommands : public SlotEditorFixture<K> {
};
TYPED_TEST_SUITE(SlotCommands, SlotKinds, KindNames);

// The new number lies between two existing ones, so the test also shows that the list is sorted
// into place and found again there, not just put at the end.
TYPED_TEST(SlotCommands, AddListMakesItsSlotsEmptyWithTheHeaderOnSlotOneAndSelectsIt)
{
    using K = TypeParam;
    const QString reg = this->reg;
    // The field is sized for ten slots with 5 left over; the remainder must not make an eleventh
    // slot.
    K::addRegister(reg, 1300, {}, 7, K::fieldOne(10) + 5);
    K::addList(reg, 1300, 3, QStringLiteral("Three"), {""});
    K::addList(reg, 1300, 20, QStringLiteral("Twenty"), {""});
    this->openWindow([&](typename K::Form& f) {
        // The answers are number, description, OK or Cancel, and link. They are set before the
        // click because the dialog opens and closes inside it.
        this->dialogAnswers(QStringLiteral("12"), QStringLiteral("Drinks"), true, QStringLiteral("6"));
        f.btAdd->click();
        EXPECT_EQ(EditState, 0);
        QStringList want{QStringLiteral("1:-:") + K::head(QStringLiteral("Drinks"), 6)};
        for (int i = 2; i <= 10; ++i)
            want << QStringLiteral("%1:-").arg(i);
        EXPECT_EQ(K::listOf(reg, 12), want);
        // All ten rows, not only the one with the header, must have no update date.
        EXPECT_EQ(this->count(
                      K::table() +
                      QStringLiteral(" WHERE %1 = 12 AND RegType = 1300 AND DateUpdated IS NULL").arg(K::listColumn())),
                  10);
        // The order is numeric; as text, 12 and 20 would come before 3.
        EXPECT_EQ(column(K::listGrid(f), 0), (QStringList{"3", "12", "20"}));
        // Grid row 0 is the heading, while AbsolutePosition counts from 0. List 12 is the second
        // list, so it is row 2 and position 1; grid and recordset must agree.
        EXPECT_EQ(K::listGrid(f)->Row(), 2);
        EXPECT_EQ(K::listData(f)->Recordset().AbsolutePosition(), 1);
        // Ten slots and the heading row.
        EXPECT_EQ(K::slotGrid(f)->Rows(), 11) << "the new list's slots";
        EXPECT_NE(f.defaultButton(), f.btAdd);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::list());
        EXPECT_TRUE(f.btEdit->isEnabled());
        // Painting is switched off with flexRDNone; a command that left a grid so would leave it
        // frozen on the screen.
        EXPECT_NE(K::listGrid(f)->Redraw(), FlexGrid::flexRDNone);
        EXPECT_NE(K::slotGrid(f)->Redraw(), FlexGrid::flexRDNone);

        // A cancelled dialog writes nothing.
        this->dialogAnswers(QStringLiteral("13"), QStringLiteral("No"), false);
        f.btAdd->click();
        EXPECT_EQ(this->listRows(13), 0);
        EXPECT_EQ(EditState, 0);
        this->close(f);
    });
}

// Three adds follow one another on the same window: a number in use, the last list that fits, and
// one too many. Each depends on the rows the one before left.
TYPED_TEST(SlotCommands, AddListRefusesANumberInUseMakesTheLastListAndRefusesOneMore)
{
    using K = TypeParam;
    const QString reg = this->reg;
    K::addRegister(reg, 1300);
    // One list short of the limit, so that a single add still fits.
    for (int l = 1; l < K::maxLists; ++l)
        K::addList(reg, 1300, l, QStringLiteral("L%1").arg(l), {""});
    this->openWindow([&](typename K::Form& f) {
        this->dialogAnswers(QStringLiteral("4.5"), QStringLiteral("Again"));  // list 4
        // Queues the button to press and the text the message box must show; prompts() holds the
        // boxes already shown, the latest last.
        this->dialogs->answer(vbOK, K::listName() + QStringLiteral(" 4 already exists."));
        f.btAdd->click();
        EXPECT_EQ(this->dialogs->prompts().back().title, QStringLiteral("Add Table Result"));
        EXPECT_EQ(this->dialogs->prompts().back().icon(), vbInformation);
        EXPECT_EQ(K::listOf(reg, 4), QStringList{QStringLiteral("1:-:") + K::head(QStringLiteral("L4"))});
        // Lists 1 to 4 fill rows 1 to 4, so list 4 is row 4 and position 3. Its slot grid has two
        // rows, the heading and its single slot, which shows that the refused add gave it no new
        // slots.
        EXPECT_EQ(K::listGrid(f)->Row(), 4) << "the list of that number is current";
        EXPECT_EQ(K::listData(f)->Recordset().AbsolutePosition(), 3);
        EXPECT_EQ(K::slotGrid(f)->Rows(), 2);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_TRUE(f.btDelete->isEnabled());

        this->dialogAnswers(QString::number(K::maxLists), QStringLiteral("Last"));
        f.btAdd->click();
        // The list added through the dialog gets the register's ten slots, unlike the one-slot
        // lists inserted above.
        EXPECT_EQ(this->listRows(K::maxLists), 10);
        EXPECT_EQ(K::listGrid(f)->Row(), K::maxLists);

        // One more: the dialog opens, then the refusal; nothing is written.
        // (A retrieved list 0, which the dialog would not take, leaves 30 free.)
        K::addList(reg, 1300, 0, QString(), {""});
        // List 0 adds one and deleting list 30 takes one away, so the register is still full. As
        // number 30 is now free, the refusal can come only from the count and not from a number in
        // use.
        this->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 30").arg(K::table(), K::listColumn()));
        this->dialogAnswers(QStringLiteral("30.5"), QStringLiteral("Too many"));
        this->dialogs->answer(vbOK, K::maximum());
        f.btAdd->click();
        // The number is typed before the limit is tested, so the dialog is the last form shown and
        // the refusal comes as a message box after it.
        EXPECT_EQ(this->modals->shown().back(), QString::fromLatin1(K::dialog));
        EXPECT_EQ(this->dialogs->prompts().back().title, K::maximumTitle());
        EXPECT_EQ(this->dialogs->prompts().back().icon(), vbExclamation);
        EXPECT_EQ(this->listRows(30), 0);
        EXPECT_EQ(EditState, 0);
        this->close(f);
    });
}

// The slot count comes from the PLU layout. Without it a new list would have no known size, so the
// command has to stop before it asks for anything.
TYPED_TEST(SlotCommands, AddListWithoutASlotCountShowsTheLayoutMessageAndNoDialog)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1300, {}, -1);  // no PLU layout
    this->openWindow([&](typename K::Form& f) {
        ASSERT_EQ(K::capacity(f), 0);
        // Taken after the window has opened, so that only a form opened by the click would change
        // the count.
        const size_t shown = this->modals->shown().size();
        this->dialogs->answer(vbOK, K::noLayout());
        f.btAdd->click();
        EXPECT_EQ(this->dialogs->prompts().back().title, K::noLayoutTitle());
        EXPECT_EQ(this->dialogs->prompts().back().icon(), vbExclamation);
        EXPECT_EQ(this->modals->shown().size(), shown) << "no dialog";
        EXPECT_EQ(this->count(K::table()), 0);
        // The early way out must leave both grids painting and EditState at 0, just as a finished
        // add does.
        EXPECT_NE(K::listGrid(f)->Redraw(), FlexGrid::flexRDNone);
        EXPECT_NE(K::slotGrid(f)->Redraw(), FlexGrid::flexRDNone);
        EXPECT_EQ(EditState, 0);
        this->close(f);
    });
}

// The header lives on slot 1 of the list, beside that slot's PLU. The test therefore looks at the
// slots as well as the header, and at a second list that must stay as it was.
TYPED_TEST(SlotCommands, EditChangesOnlyTheCurrentListsHeader)
{
    using K = TypeParam;
    const QString reg = this->reg;
    K::addRegister(reg, 1300);
    K::addList(reg, 1300, 2, QStringLiteral("Two"), {"21"});
    // The last argument is the link, 6 here. Slot 1 is empty but still carries the header.
    K::addList(reg, 1300, 5, QStringLiteral("Five"), {"", "51", "52"}, 6);
    this->openWindow([&](typename K::Form& f) {
        click(K::listGrid(f), 2);
        // This runs while the dialog is open, inside the Edit click below, so its checks see the
        // window in the middle of the command: EditState is 1 here and 0 again after the click.
        this->modals->onModal(QString::fromLatin1(K::dialog), [&](Form& form) {
            auto& d = static_cast<typename K::Dialog&>(form);
            EXPECT_EQ(d.Caption(), K::editCaption());
            EXPECT_EQ(K::boxes(d), K::record(QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("Five")));
            // The number tells which rows belong to the list, so it is shown but cannot be
            // changed.
            EXPECT_FALSE(K::numberBox(d)->isEnabled());
            EXPECT_EQ(EditState, 1);
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit ") + K::list());
            EXPECT_EQ(f.defaultButton(), f.btEdit);
            K::typeLink(d, QStringLiteral("8"));
            d.txtDescription->setText(QStringLiteral("Mains"));
            d.btOk->click();
        });
        f.btEdit->click();
        // Description and link change on slot 1 only; its empty PLU and the PLUs 51 and 52 stay
        // where they were.
        EXPECT_EQ(K::listOf(reg, 5),
                  (QStringList{QStringLiteral("1:-:") + K::head(QStringLiteral("Mains"), 8), "2:51", "3:52"}))
            << "the slots unchanged";
        EXPECT_EQ(K::listOf(reg, 2), QStringList{QStringLiteral("1:21:") + K::head(QStringLiteral("Two"))});
        EXPECT_EQ(column(K::listGrid(f), K::listDescriptionColumn), (QStringList{"Two", "Mains"}));
        EXPECT_EQ(K::listGrid(f)->Row(), 2);
        // The edited list is still current in both grid and recordset: row 2 is position 1.
        EXPECT_EQ(K::listData(f)->Recordset().AbsolutePosition(), 1);
        EXPECT_NE(f.defaultButton(), f.btEdit);
        EXPECT_EQ(EditState, 0);

        // Cancelled, the Edit button stays the default.
        this->dialogAnswers(QString(), QStringLiteral("Not kept"), false);
        f.btEdit->click();
        // After an accepted edit the default moved away from Edit; after a cancelled one it does
        // not.
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(K::listOf(reg, 5).first(), QStringLiteral("1:-:") + K::head(QStringLiteral("Mains"), 8));

        // An empty description is stored as such.
        this->dialogAnswers(QString(), QString(), true, QStringLiteral("8"));
        f.btEdit->click();
        // The emptied box must not bring back the old description, and the link 8 is kept.
        EXPECT_EQ(K::listOf(reg, 5).first(), QStringLiteral("1:-:") + K::head(QString(), 8));
        EXPECT_EQ(EditState, 0);
        this->close(f);
    });
}

// Deletes the second of two lists, then the remaining one, to cover both a window that moves on to
// another list and one with nothing left to show.
TYPED_TEST(SlotCommands, DeletingAListAsksAndTheLastOneLeavesAddAndClose)
{
    using K = TypeParam;
    const QString reg = this->reg;
    K::addRegister(reg, 1300);
    K::addList(reg, 1300, 3, QStringLiteral("Three"), {"31"});
    K::addList(reg, 1300, 7, QStringLiteral("Seven"), {"71", ""});
    // The same list number on another register; a delete that left the register out of its
    // condition would remove this row too.
    K::addList(QStringLiteral("000013"), 1300, 7, QStringLiteral("Theirs"), {"1"});
    this->openWindow([&](typename K::Form& f) {
        click(K::listGrid(f), 2);
        const QString ask = QStringLiteral("Please confirm that you wish to delete the current ") + K::listName() +
            QStringLiteral(" [7].");
        this->dialogs->answer(vbNo, ask);
        f.btDelete->click();
        EXPECT_EQ(this->dialogs->prompts().back().title, QStringLiteral("Deleting ") + K::listName());
        EXPECT_EQ(this->dialogs->prompts().back().buttons, vbYesNo | vbQuestion);
        // listRows() counts the number over both registers: two slots here and one on 000013.
        EXPECT_EQ(this->listRows(7), 3) << "No keeps it";

        this->dialogs->answer(vbYes, ask);
        f.btDelete->click();
        EXPECT_TRUE(K::listOf(reg, 7).isEmpty());
        EXPECT_EQ(K::listOf(QStringLiteral("000013"), 7),
                  QStringList{QStringLiteral("1:1:") + K::head(QStringLiteral("Theirs"))});
        EXPECT_EQ(column(K::listGrid(f), 0), QStringList{"3"});
        // The slot grid must follow to the list that is left. It shows PLUs padded to 14 digits,
        // so 31 appears as 00000000000031.
        EXPECT_EQ(column(K::slotGrid(f), 1), QStringList{"00000000000031"});
        EXPECT_TRUE(f.btEdit->isEnabled());

        click(K::listGrid(f), 1);
        this->dialogs->answer(vbYes);
        f.btDelete->click();
        EXPECT_TRUE(K::listOf(reg, 3).isEmpty());
        EXPECT_TRUE(K::noLists(f));
        // Only the heading rows remain, so Edit and Delete have nothing to act on.
        EXPECT_EQ(K::listGrid(f)->Rows(), 1);
        EXPECT_EQ(K::slotGrid(f)->Rows(), 1);
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        this->close(f);
    });
}

// Makes the database itself refuse the delete, to show that the command reports the error and
// leaves table, grid and mouse pointer as they were.
TYPED_TEST(SlotCommands, AFailedListDeleteIsToldAndKeepsEveryRow)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1300);
    K::addList(this->reg, 1300, 7, QStringLiteral("Seven"), {"71", ""});
    // A related row the delete may not orphan makes the statement fail.
    const QString table = K::table(), listColumn = K::listColumn();
    this->exec(QStringLiteral("CREATE TABLE ListUse (%1 INTEGER)").arg(listColumn));
    this->exec(QStringLiteral("INSERT INTO ListUse (%1) VALUES (7)").arg(listColumn));
    // Attributes of 0 make an enforced relation without cascading deletes. The row for list 7 in
    // ListUse therefore blocks the delete with error 3200 instead of being deleted along with it.
    auto rel = TheDatabase->CreateRelation(QStringLiteral("ListUsed"), table, QStringLiteral("ListUse"), 0);
    auto field = rel->CreateField(listColumn);
    field->ForeignName(listColumn);
    rel->Fields().Append(field);
    TheDatabase->Relations().Append(rel);
    this->openWindow([&](typename K::Form& f) {
        // One click shows two boxes, the question and then the error, and the answers are used in
        // that order.
        this->dialogs->answer(vbYes);
        this->dialogs->answer(vbOK,
                              QStringLiteral("There was an error [3200] removing ") + K::listName() +
                                  QStringLiteral(" 7 removed from ECR 000012."));
        f.btDelete->click();
        EXPECT_EQ(this->dialogs->prompts().back().title, QStringLiteral("Delete Result"));
        EXPECT_EQ(this->dialogs->prompts().back().icon(), vbCritical);
        // Both slots must survive; a delete that had removed one of them would leave a list with a
        // gap.
        EXPECT_EQ(this->listRows(7), 2);
        EXPECT_EQ(column(K::listGrid(f), 0), QStringList{"7"});
        // The pointer has to be put back on the failing path as well, or the window would look
        // busy.
        EXPECT_EQ(mousePointer(), vbDefault);
        this->close(f);
    });
}

// Covers an empty slot, a filled slot with others behind it, and the only filled slot of a list.
// The number of slots never changes: a delete empties one and moves the filled ones to the front.
TYPED_TEST(SlotCommands, DeletingASlotEmptiesItAndRenumbers)
{
    using K = TypeParam;
    const QString reg = this->reg;
    K::addRegister(reg, 1300);
    K::addList(reg, 1300, 3, QStringLiteral("Three"), {"12345678", "", "22"}, 4);
    K::addList(reg, 1300, 4, QStringLiteral("One"), {"33", ""});
    this->openWindow([&](typename K::Form& f) {
        click(K::slotGrid(f), 2);
        this->dialogs->answer(vbOK, K::emptySlot(2));
        // Counted just before the click, so exactly one more box proves that the notice came
        // without a question.
        const size_t prompts = this->dialogs->prompts().size();
        f.btDelete->click();
        ASSERT_EQ(this->dialogs->prompts().size(), prompts + 1) << "nothing asked";
        EXPECT_EQ(this->dialogs->prompts().back().title, K::emptySlotTitle());

        click(K::slotGrid(f), 1);
        // The question shows the last six digits: 12345678 becomes 345678, and 33, padded to 14
        // digits, becomes 000033 further down.
        const QString ask = QStringLiteral("Please confirm that you wish to delete the current PLU [345678].");
        this->dialogs->answer(vbNo, ask);
        f.btDelete->click();
        EXPECT_EQ(this->dialogs->prompts().back().title, K::deleteSlotTitle());
        EXPECT_EQ(this->dialogs->prompts().back().buttons, vbYesNo | vbQuestion);
        EXPECT_EQ(K::listOf(reg, 3).first(), QStringLiteral("1:12345678:") + K::head(QStringLiteral("Three"), 4));
        this->dialogs->answer(vbYes, ask);
        f.btDelete->click();
        // Slot 1 is emptied, then 22 moves from slot 3 to slot 1 and the empty slots follow. The
        // header with link 4 stays on slot 1 and does not move with a PLU.
        EXPECT_EQ(K::listOf(reg, 3),
                  (QStringList{QStringLiteral("1:22:") + K::head(QStringLiteral("Three"), 4), "2:-", "3:-"}));
        EXPECT_EQ(column(K::slotGrid(f), 1), (QStringList{"00000000000022", kEmptySlot, kEmptySlot}));
        // The selection stays on row 1, which now shows 22, so Delete can be used again at once.
        EXPECT_EQ(K::slotGrid(f)->Row(), 1) << "the deleted slot's number";
        EXPECT_TRUE(f.btDelete->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btEdit->isVisible());

        // The only filled slot of a list: then Add and Close only.
        click(K::listGrid(f), 2);
        // List 4 is the second list; its slot 1 holds 33 and its slot 2 is empty.
        click(K::slotGrid(f), 1);
        this->dialogs->answer(vbYes,
                              QStringLiteral("Please confirm that you wish to delete the current PLU [000033]."));
        f.btDelete->click();
        EXPECT_EQ(K::listOf(reg, 4), (QStringList{QStringLiteral("1:-:") + K::head(QStringLiteral("One")), "2:-"}));
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        // Empty slots still fill the grid here, so the button follows the filled slots and not the
        // row count.
        EXPECT_FALSE(f.btDelete->isEnabled()) << "no filled slot left";
        EXPECT_TRUE(f.btClose->isEnabled());
        this->close(f);
    });
}

// Starts with a filled slot between empty ones, to tell filling the first empty slot from adding
// behind the last filled one.
TYPED_TEST(SlotCommands, AddSlotsFillsTheEmptySlotsThroughThePickerAndSelectsTheLastOne)
{
    using K = TypeParam;
    const QString reg = this->reg;
    K::addRegister(reg, 1300);
    K::addList(reg, 1300, 2, QStringLiteral("Two"), {"", "11", "", ""});
    K::addList(reg, 1300, 9, QStringLiteral("Nine"), {""});
    for (const char* code : {"11", "45", "123"})
        addProduct(QString::fromLatin1(code), QStringLiteral("P") + QString::fromLatin1(code));
    this->openWindow([&](typename K::Form& f) {
        click(K::slotGrid(f), 1);
        ASSERT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::slot());
        // The picker is open inside the Add click, so these checks see the editor while it waits:
        // EditState is 2, and the list being filled is 2.
        this->modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            this->makeReady(form);
            auto& p = static_cast<frmPluLookup&>(form);
            EXPECT_EQ(p.Caption(), K::addPicker(2));
            EXPECT_EQ(EditState, 2);
            EXPECT_EQ(K::lookupList(), 2);
            EXPECT_TRUE(f.btAdd->isEnabled());
            EXPECT_FALSE(f.btDelete->isEnabled());
            EXPECT_FALSE(f.btClose->isEnabled()) << "only Add while the picker is open";
            EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::slot()) << "the command's caption stays";
            // The search starts at row 1 to pass over the heading and looks in column 0; each
            // double click adds one PLU.
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("45"), 1, 0));
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("123"), 1, 0));
            p.cmdClose->click();
        });
        f.btAdd->click();
        // 45 takes slot 1, the first empty one. Slot 2 already holds 11, so 123 goes to slot 3,
        // and slot 4 stays empty.
        EXPECT_EQ(K::listOf(reg, 2),
                  (QStringList{QStringLiteral("1:45:") + K::head(QStringLiteral("Two")), "2:11", "3:123", "4:-"}));
        // The code last added is kept in its 14-digit form, as the slot grid shows it, and row 3
        // is the row with that code.
        EXPECT_EQ(K::lastAdded(), QStringLiteral("00000000000123"));
        EXPECT_EQ(K::slotGrid(f)->Row(), 3) << "the last PLU added";
        // column() leaves out the heading, so index 2 is slot 3.
        EXPECT_EQ(column(K::slotGrid(f), K::slotDescriptionColumn).value(2), QStringLiteral("P123"));
        EXPECT_EQ(EditState, 0);
        for (CommandButton* b : {f.btAdd, f.btEdit, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        this->close(f);
    });
}

// ---- the PLU menu editor's own ----------------------------------------------------

class MenuCommands : public SlotEditorFixture<MenuEditor> {};

// A link is stored in a slot like a PLU: FC, zeros and the menu number in the last two digits.
// What the window calls it depends on whether that menu still exists, which the test checks before
// and after deleting menu 7.
TEST_F(MenuCommands, DeletingAMenuLeavesTheLinksToItAndALinkToAMenuIsANextMenu)
{
    using menutest::addMenu;
    using menutest::slotsOf;
    MenuEditor::addRegister(reg, 1300);
    addMenu(reg, 1300, 3, QStringLiteral("Three"), {"FC000000000007", "12"});
    addMenu(reg, 1300, 4, QStringLiteral("Four"), {"1234", "FC000000000003"});
    addMenu(reg, 1300, 7, QStringLiteral("Seven"), {"71", ""});
    openWindow([&](frmPluMenus& f) {
        click(f.vsFgMenus, 2);
        // Row 2 is menu 4, whose second slot links to menu 3. That menu exists, so the question
        // says Next Menu and gives the two digits 03.
        click(f.vsFgMenuLinks, 2);
        dialogs->answer(vbNo, QStringLiteral("Please confirm that you wish to delete the current Next Menu [03]."));
        f.btDelete->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Deleting Menu PLU"));
        EXPECT_EQ(slotsOf(reg, 4).value(1), QStringLiteral("2:FC000000000003"));

        click(f.vsFgMenus, 3);
        dialogs->answer(vbYes,
                        QStringLiteral("Please confirm that you wish to delete the current PLU Menu Preset [7]."));
        f.btDelete->click();
        click(f.vsFgMenus, 1);
        // The link to the deleted menu 7 stays in slot 1 of menu 3 and still shows its two digits,
        // but it has no description any more.
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"07", "00000000000012"}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 2), (QStringList{"", ""}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 3), (QStringList{"", ""}));
        // Its link is now a "PLU" to the delete command.
        click(f.vsFgMenuLinks, 1);
        dialogs->answer(vbYes, QStringLiteral("Please confirm that you wish to delete the current PLU [07]."));
        f.btDelete->click();
        // Deleting the link moves 12 up to slot 1, where the header Three stays.
        EXPECT_EQ(slotsOf(reg, 3), (QStringList{"1:12:Three", "2:-"}));
        close(f);
    });
}

// Mixes a PLU and a menu link in one visit to the picker, then shows that the renumbering treats
// both alike.
TEST_F(MenuCommands, AddLinkAddsMenusByTheirTwoDigitsAndTheRenumberingKeepsThemInOrder)
{
    using menutest::addMenu;
    using menutest::slotsOf;
    MenuEditor::addRegister(reg, 1300, {}, 7, 42);  // six slots
    addMenu(reg, 1300, 2, QStringLiteral("Two"), {"11", "", "33", "", "", ""});
    addMenu(reg, 1300, 9, QStringLiteral("Nine"), {""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    addProduct(QStringLiteral("45"), QStringLiteral("Tea"));
    openWindow([&](frmPluMenus& f) {
        click(f.vsFgMenuLinks, 1);
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            // Tells the picker that it serves the menu editor, whose slots can also take menus.
            EXPECT_TRUE(LookupForPluMenu);
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("45"), 1, 0));
            // The second option makes the picker list menus instead of PLUs, so the 9 looked up
            // next is a menu.
            p.optAddPlus(1).setValue(true);
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("9"), 1, 0));
            p.cmdClose->click();
        });
        f.btAdd->click();
        // 45 fills the gap at slot 2; slot 3 holds 33, so the link to menu 9 goes to slot 4.
        EXPECT_EQ(slotsOf(reg, 2), (QStringList{"1:11:Two", "2:45", "3:33", "4:FC000000000009", "5:-", "6:-"}));
        EXPECT_EQ(frmPluMenus::LastMenuPluAdded, QStringLiteral("09"));
        // A link is remembered as 09, the way the grid shows it. Looking for the stored FC code
        // would not find its row.
        EXPECT_EQ(f.vsFgMenuLinks->Row(), 4) << "the link last added, by its two digits";
        EXPECT_EQ(column(f.vsFgMenuLinks, 3).value(3), QStringLiteral("Menu - Nine"));
        EXPECT_TRUE(LookupForPluMenu) << "it stays set after an addition";

        // Closing the picker at once adds nothing; the slots are renumbered all the same.
        exec(QStringLiteral("UPDATE PluMenuPreset SET MenuPluNum = '00000000000000' WHERE MenuNumber = 2 AND "
                            "MenuPluSeq = 2"));
        // The statement above took 45 out of slot 2 straight in the table, behind the window's
        // back. Adding nothing still closes that gap: 33 moves to slot 2 and the link to slot 3.
        pickerAdds({});
        f.btAdd->click();
        EXPECT_EQ(slotsOf(reg, 2), (QStringList{"1:11:Two", "2:33", "3:FC000000000009", "4:-", "5:-", "6:-"}));
        close(f);
    });
}

// ---- the condiment editor's own ---------------------------------------------------

class CondimentCommands : public SlotEditorFixture<CondimentEditor> {};

// The check has to be made before the picker closes; afterwards a reload of the grid at the end of
// the command could hide a late update.
TEST_F(CondimentCommands, AnAddedPluShowsInTheGridWhileThePickerIsOpen)
{
    CondimentEditor::addRegister(reg, 1300);
    condotest::addTable(reg, 1300, 2, 0, QStringLiteral("Two"), {"", "11"});
    addProduct(QStringLiteral("45"), QStringLiteral("Mustard"));
    openWindow([&](frmCondiments& f) {
        click(f.vsFgCondPlus, 1);
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            makeReady(form);
            auto& p = static_cast<frmPluLookup&>(form);
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("45"), 1, 0));
            EXPECT_EQ(column(f.vsFgCondPlus, 1).value(0), QStringLiteral("00000000000045")) << "shown at once";
            p.cmdClose->click();
        });
        f.btAdd->click();
        close(f);
    });
}

// A 1350 table's description follows its slot 1 through the commands too.
TEST_F(CondimentCommands, The1350sRenewTheDescriptionAfterAddsAndDeletes)
{
    using condotest::tableOf;
    // The PLU field is 71 long on this register, which gives a new table the twenty slots counted
    // at the end.
    CondimentEditor::addRegister(reg, 1350, {}, 7, 71);
    condotest::addTable(reg, 1350, 1, 0, QString(), {"", ""});
    addProduct(QStringLiteral("11"), QStringLiteral("Mayo"));
    addProduct(QStringLiteral("22"), QStringLiteral("Relish"));
    openWindow([&](frmCondiments& f) {
        click(f.vsFgCondPlus, 1);
        // 11 goes to slot 1 and 22 to slot 2. Only the PLU in slot 1 gives the description, so it
        // must read Mayo although Relish was added last.
        pickerAdds({QStringLiteral("11"), QStringLiteral("22")});
        f.btAdd->click();
        EXPECT_EQ(tableOf(reg, 1).first(), QStringLiteral("1:11:0:Mayo"));
        click(f.vsFgCondPlus, 1);
        dialogs->answer(vbYes, QStringLiteral("Please confirm that you wish to delete the current PLU [000011]."));
        f.btDelete->click();
        // With 11 gone, 22 moves up to slot 1 and its name becomes the description. It has to be
        // renewed after the renumbering, or it would still come from the deleted PLU.
        EXPECT_EQ(tableOf(reg, 1), (QStringList{"1:22:0:Relish", "2:-"}));
        // The table grid has to show the new name too, not only the database.
        EXPECT_EQ(f.vsFgCondTables->TextMatrix(1, 2), QStringLiteral("Relish"));

        // The table dialog's description is locked, a new table's empty.
        click(f.vsFgCondTables, 1);
        dialogAnswers(QStringLiteral("2"), QStringLiteral("ignored"), true, QStringLiteral("1"));
        f.btAdd->click();
        // The link 1 is stored but the typed description is not: the new table's slot 1 is empty,
        // so there is no PLU to name it.
        EXPECT_EQ(tableOf(reg, 2).first(), QStringLiteral("1:-:1:"));
        EXPECT_EQ(listRows(2), 20);
        close(f);
    });
}

}  // namespace
