// The slot editor windows, the PLU menu editor and the condiment editor alike:
// the register choice (slot count, the PLU code width), the two grids and how
// the slots grid follows the current list, which grid is current and what the
// buttons show, the double clicks, the relink through the picker, and Close;
// then what each window shows of its own (menu links, next links, the 1350s'
// descriptions).

#include "slot_fixture.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>

using namespace platform::forms;

namespace {

// The body is empty because the fixture base does all the work. That base depends on K, so a test
// reaches its members through this->, as in this->reg, and what differs between the editors
// through K::. Free helpers such as addProduct and click need no prefix.
template <class K>
class SlotWindow : public SlotEditorFixture<K> {
};
// The whole set of typed tests runs once for each kind in SlotKinds. A test added here must
// therefore hold for both editors, and what only one of them shows goes into the fixtures further
// down.
TYPED_TEST_SUITE(SlotWindow, SlotKinds, KindNames);

TYPED_TEST(SlotWindow, LoadsTheLastRegisterUsedWithItsListsAndTheFirstListsSlots)
{
    using K = TypeParam;
    const QString reg = this->reg;
    K::addRegister(QStringLiteral("000001"), 1300, QStringLiteral("Front"));
    // 75 over 7 for a menu, 71 less the link byte over 7 for a table: the remainder dropped.
    K::addRegister(reg, 1200, QStringLiteral("Bar"), 7, K::fieldOne(10) + 5);
    this->addRegister(QStringLiteral("000020"), 1300);  // no layout of the list file: not listed
    // List 4 is stored before list 2, so the order 2, 4 expected in the grid shows sorting by
    // number and not the order of adding. The lists also differ in slot count, three against two,
    // which tells whose slots are on show.
    K::addList(reg, 1200, 4, QStringLiteral("Hot"), {"123", "", ""});
    K::addList(reg, 1200, 2, QStringLiteral("Cold"), {"45", "999"}, 4);
    // A list of another register. It must not turn up in the grid, where a load that forgot to
    // filter by register would give a third row, 9.
    K::addList(QStringLiteral("000001"), 1300, 9, QStringLiteral("Theirs"), {"1"});
    addProduct(QStringLiteral("45"), QStringLiteral("Tea"));
    // Set before the window opens, because the form picks its register while loading. 000001 comes
    // first in the combo box, so finding this register selected shows that the value was used and
    // not simply the first entry.
    lastRegisterNumberUsed = reg;
    // The callback gets the form while it is open, and openWindow comes back once the form has
    // gone. The callback therefore has to end by closing the form.
    this->openWindow([&](typename K::Form& f) {
        EXPECT_EQ(f.Caption(), K::caption());
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 2);
        EXPECT_EQ(f.ecr.cbRegno->List(0), QStringLiteral("000001")) << "numbers only";
        EXPECT_EQ(f.ecr.cbRegno->Text(), reg);
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1200"));
        EXPECT_EQ(currentComms.layout.registerNumber(), reg);
        EXPECT_EQ(currentComms.layout.regtype, 1200);
        // The register was added with a PLU label of 7, which makes 14 digits here and 14
        // characters in the form below.
        EXPECT_EQ(currentComms.layout.NumPluDigits, 14) << "twice the PLU label";
        EXPECT_EQ(K::capacity(f), 10);
        EXPECT_EQ(f.NumPluCharacters, 14);
        EXPECT_EQ(EditState, 0);
        EXPECT_FALSE(f.formLoading());

        for (int c = 0; c < K::listHeadings().size(); ++c)
            EXPECT_EQ(K::listGrid(f)->TextMatrix(0, c), K::listHeadings()[c]);
        for (int c = 0; c < K::slotHeadings().size(); ++c)
            EXPECT_EQ(K::slotGrid(f)->TextMatrix(0, c), K::slotHeadings()[c]);
        EXPECT_EQ(column(K::listGrid(f), 0), (QStringList{"2", "4"}));
        EXPECT_EQ(column(K::listGrid(f), K::listDescriptionColumn), (QStringList{"Cold", "Hot"}));
        // Nothing has been clicked yet: loading alone makes the first row, list 2, the current one
        // and fills the slots grid from it.
        EXPECT_EQ(column(K::slotGrid(f), 0), (QStringList{"1", "2"}));
        // Codes are shown padded with zeros to the 14 digits of the register, so the stored 45
        // appears as twelve zeros and 45.
        EXPECT_EQ(column(K::slotGrid(f), 1), (QStringList{"00000000000045", "00000000000999"}));
        EXPECT_EQ(column(K::slotGrid(f), K::slotDescriptionColumn), (QStringList{"Tea", ""})) << "999 is no product";

        EXPECT_TRUE(K::listsCurrent(f));
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::list());
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit ") + K::list());
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete ") + K::list());
        EXPECT_EQ(f.btEdit->toolTip(), K::listEditTip());
        for (CommandButton* b : {f.btAdd, f.btEdit, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_EQ(QApplication::focusWidget(), f.ecr.cbRegno);
        EXPECT_EQ(mousePointer(), vbDefault);
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, LayoutKeepsNamesPlacesAndTexts)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1300);
    K::addList(this->reg, 1300, 1, QStringLiteral("One"), {""});
    this->openWindow([&](typename K::Form& f) {
        // The controls sit inside frames, so their own positions are relative to different
        // parents. Mapping the top left corner to the client area puts them all in one coordinate
        // system, that of the form.
        auto at = [&](QWidget* w) { return w->mapTo(f.clientArea(), QPoint(0, 0)); };
        // The expected places are written in twips and converted by the same function as the
        // heights below, so the comparison does not depend on the pixel size of a twip.
        auto twips = [](int x, int y) { return QPoint(twipsToPixels(x), twipsToPixels(y)); };
        EXPECT_EQ(at(f.ecr.Frame1), twips(120, K::ecrTop));
        EXPECT_EQ(f.ecr.Frame1->title(), QStringLiteral("Current ECR"));
        EXPECT_EQ(at(K::listFrame(f)), twips(120, 1560));
        EXPECT_EQ(K::listFrame(f)->title(), K::listTitle());
        EXPECT_EQ(at(K::slotFrame(f)), twips(5640, 120));
        EXPECT_EQ(K::slotFrame(f)->title(), K::slotTitle());
        EXPECT_EQ(at(f.btAdd), twips(120, 6000));
        EXPECT_EQ(at(f.btEdit), twips(1680, 6000));
        EXPECT_EQ(at(f.btDelete), twips(3240, 6000));
        EXPECT_EQ(at(f.btClose), twips(10300, 6000));
        EXPECT_EQ(at(f.lblInfo), twips(K::infoLeft, 6120));
        EXPECT_EQ(f.lblInfo->Caption(), QStringLiteral("DoubleClick in a grid to Add/Edit the data"));
        EXPECT_EQ(f.ecr.lblRegisterType->toolTip(), QStringLiteral("The selected Register Type"));
        FlexGrid* lists = K::listGrid(f);
        FlexGrid* slotGrid = K::slotGrid(f);
        // The height comes from the row height in force, not from a fixed number: 16 rows, heading
        // included, plus 50 twips. The slots grid follows the same formula with 22 rows.
        EXPECT_EQ(lists->height(), twipsToPixels(16 * lists->RowHeight(0) + 50));
        EXPECT_EQ(slotGrid->height(), twipsToPixels(22 * slotGrid->RowHeight(0) + 50));
        // Since the grid height follows the row height, a taller row could push the grid out of
        // its frame. Comparing the bottom edges in form coordinates catches that.
        EXPECT_TRUE(at(lists).y() + lists->height() <= at(K::listFrame(f)).y() + K::listFrame(f)->height());
        EXPECT_TRUE(at(slotGrid).y() + slotGrid->height() <= at(K::slotFrame(f)).y() + K::slotFrame(f)->height());
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, TheSlotsFollowTheListChosenInTheListsGrid)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1300);
    K::addList(this->reg, 1300, 1, QStringLiteral("One"), {"11"});
    K::addList(this->reg, 1300, 2, QStringLiteral("Two"), {"21"});
    this->openWindow([&](typename K::Form& f) {
        // A list added meanwhile, shown as the grid reloads.
        K::addList(this->reg, 1300, 5, QStringLiteral("Five"), {"51", "52"});
        K::openLists(f);
        // After the reload the rows are lists 1, 2 and 5, so grid row 3 is the new list. The
        // recordset counts from 0 and the grid has a heading in row 0, hence position 2 for row 3.
        click(K::listGrid(f), 3);
        EXPECT_EQ(K::listData(f)->Recordset().AbsolutePosition(), 2);
        EXPECT_EQ(column(K::slotGrid(f), 0), (QStringList{"1", "2"}));
        EXPECT_EQ(column(K::slotGrid(f), 1), (QStringList{"00000000000051", "00000000000052"}));
        // The row is moved from code, without a click. The slots must follow the row change itself
        // and not just the mouse.
        K::listGrid(f)->setRow(1);
        EXPECT_EQ(column(K::slotGrid(f), 1), QStringList{"00000000000011"});
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, TheCurrentGridSetsTheButtons)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1300);
    K::addList(this->reg, 1300, 1, QStringLiteral("Full"), {"11", ""});
    K::addList(this->reg, 1300, 2, QStringLiteral("Empty"), {"", ""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    this->openWindow([&](typename K::Form& f) {
        // A click on a grid makes it the current one, and the three command buttons then speak of
        // slots. A slot has no edit command, so btEdit is both hidden and disabled.
        click(K::slotGrid(f), 1);
        EXPECT_FALSE(K::listsCurrent(f));
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::slot());
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete ") + K::slot());
        EXPECT_FALSE(f.btEdit->isVisible());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_TRUE(f.btDelete->isEnabled()) << "the list has a filled slot";
        EXPECT_EQ(f.btAdd->toolTip(), K::slotAddTip());
        EXPECT_EQ(f.btDelete->toolTip(), K::slotDeleteTip());

        // Going back to the lists grid does two things: it restores the list captions and the Edit
        // button, and it makes list 2 current, so that the next click on the slots grid judges
        // Delete by a list without filled slots.
        click(K::listGrid(f), 2);
        EXPECT_TRUE(K::listsCurrent(f));
        EXPECT_TRUE(f.btEdit->isVisible());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::list());
        click(K::slotGrid(f), 1);
        EXPECT_FALSE(f.btDelete->isEnabled()) << "every slot of list 2 is empty";
        EXPECT_TRUE(f.btAdd->isEnabled());

        // While a command is pending (the picker open) the buttons stay as they are.
        this->modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& p) {
            // The signal is raised by hand because the modal picker is in front of the grid. The
            // current grid does change to the lists, yet the captions and states stay those of the
            // slot command under way.
            Q_EMIT K::listGrid(f)->GotFocus();
            EXPECT_TRUE(K::listsCurrent(f));
            EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::slot());
            EXPECT_FALSE(f.btDelete->isEnabled());
            EXPECT_FALSE(f.btEdit->isVisible());
            static_cast<frmPluLookup&>(p).cmdClose_Click();
        });
        // This click returns only after the picker has closed, so the handler for it has to be
        // registered beforehand. The same order, handler first and action second, holds wherever a
        // test opens a modal form.
        f.btAdd->click();
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, ARegisterWithoutListsOffersAddAndCloseAndAnAddBelowTheHeading)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1300);
    this->openWindow([&](typename K::Form& f) {
        EXPECT_TRUE(K::noLists(f));
        EXPECT_EQ(K::listGrid(f)->Rows(), 1);
        EXPECT_EQ(K::slotGrid(f)->Rows(), 1);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::list());
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_TRUE(f.btEdit->isVisible());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        // With no list there is only the heading row to click. Making the slots grid current would
        // offer to add a slot to a list that does not exist, so the lists grid has to stay
        // current.
        click(K::slotGrid(f), 0);
        EXPECT_TRUE(K::listsCurrent(f)) << "no list: the current grid stays";
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::list());
        // Below the heading: the Add command, which opens the dialog.
        this->modals->onModal(QString::fromLatin1(K::dialog), [](Form& d) {
            EXPECT_EQ(d.Caption(), K::addCaption());
            d.Unload(vbFormControlMenu);
        });
        // The grid has one row, the heading in row 0, so row 1 stands for the empty area under it.
        doubleClick(K::listGrid(f), 1);
        EXPECT_EQ(this->modals->shown().back(), QString::fromLatin1(K::dialog));
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, OlderModelsShowTheirListsWithOnlyCloseButDoubleClicksStillRun)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1020);
    K::addList(this->reg, 1020, 1, QStringLiteral("Old"), {"11", ""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    this->openWindow([&](typename K::Form& f) {
        // Checked again after the load, a change of grid and a finished command, since these are
        // moments at which the button states could be set anew and Add, Edit or Delete wrongly
        // come back.
        auto onlyClose = [&] {
            EXPECT_FALSE(f.btAdd->isEnabled());
            EXPECT_FALSE(f.btEdit->isEnabled());
            EXPECT_FALSE(f.btDelete->isEnabled());
            EXPECT_TRUE(f.btClose->isEnabled());
            EXPECT_EQ(f.cancelButton(), f.btClose);
        };
        EXPECT_EQ(column(K::listGrid(f), K::listDescriptionColumn), QStringList{"Old"});
        onlyClose();
        click(K::slotGrid(f), 1);
        onlyClose();
        // The captions still follow the current grid on these models. Only the enabled states are
        // held back.
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::slot());
        // The relink runs on a double click all the same.
        this->modals->onModal(QStringLiteral("frmPluLookup"), [](Form& p) {
            EXPECT_EQ(p.Caption(), K::relinkPicker(1));
            static_cast<frmPluLookup&>(p).cmdClose_Click();
        });
        doubleClick(K::slotGrid(f), 1);
        onlyClose();
        click(K::listGrid(f), 1);
        // The count is taken after the picker and before the dialog, so one more at the end means
        // that the edit dialog opened and that the three double clicks after it opened nothing.
        const size_t shown = this->modals->shown().size();
        this->modals->onModal(QString::fromLatin1(K::dialog), [](Form& d) {
            EXPECT_EQ(d.Caption(), K::editCaption());
            d.Unload(vbFormControlMenu);
        });
        doubleClick(K::listGrid(f), 1);
        EXPECT_EQ(this->modals->shown().size(), shown + 1);
        // The heading rows and below the slots: nothing.
        doubleClick(K::listGrid(f), 0);
        doubleClick(K::slotGrid(f), 0);
        doubleClick(K::slotGrid(f), 5);
        EXPECT_EQ(this->modals->shown().size(), shown + 1);
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, DoubleClicksOnTheListsGridGoByTheRowUnderTheMouse)
{
    using K = TypeParam;
    K::addRegister(this->reg, 1300);
    K::addList(this->reg, 1300, 6, QStringLiteral("Six"), {""});
    this->openWindow([&](typename K::Form& f) {
        // The count is compared rather than the list of names, because the window under test is
        // itself one of the modal forms already shown.
        const size_t shown = this->modals->shown().size();  // the window itself
        doubleClick(K::listGrid(f), 0);
        doubleClick(K::slotGrid(f), 0);
        doubleClick(K::slotGrid(f), 5);  // below the last slot
        EXPECT_EQ(this->modals->shown().size(), shown) << "the headings and below the slots: nothing";
        this->modals->onModal(QString::fromLatin1(K::dialog), [](Form& d) {
            EXPECT_EQ(d.Caption(), K::editCaption());
            d.Unload(vbFormControlMenu);
        });
        doubleClick(K::listGrid(f), 1);
        this->modals->onModal(QString::fromLatin1(K::dialog), [](Form& d) {
            EXPECT_EQ(d.Caption(), K::addCaption());
            d.Unload(vbFormControlMenu);
        });
        // There is one list, so row 5 lies below the data and the double click means Add, while
        // row 1 above meant Edit. The two expected captions tell the commands apart, since both
        // use the same dialog.
        doubleClick(K::listGrid(f), 5);
        EXPECT_EQ(this->modals->shown().size(), shown + 2);
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, ARelinkReplacesTheSlotRenumbersAndSelectsItsRow)
{
    using K = TypeParam;
    const QString reg = this->reg;
    K::addRegister(reg, 1300);
    K::addList(reg, 1300, 4, QStringLiteral("Four"), {"11", "22", "33", ""}, 5);
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    addProduct(QStringLiteral("77"), QStringLiteral("Seventy-seven"));
    this->openWindow([&](typename K::Form& f) {
        // The handler runs while the relink is pending, the one time when the values handed to the
        // picker can be seen: EditState is 1 here and must be back at 0 once the picker has
        // closed.
        this->modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            EXPECT_EQ(EditState, 1);
            EXPECT_EQ(K::lookupList(), 4);
            EXPECT_EQ(K::lookupSeq(), 2);
            EXPECT_EQ(p.Caption(), K::relinkPicker(4));
            EXPECT_EQ(p.lblLastAdded->Caption(), K::relinking(2, QStringLiteral("22")));
            // FindRow searches column 0 from row 1 on, which skips the heading. The double click
            // on the row found is the choice, and it also ends the picker, so no close call
            // follows.
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("77"), 1, 0));
        });
        doubleClick(K::slotGrid(f), 2);
        // listOf gives one text for each slot, number and code, with a dash for an empty one. The
        // first also carries the data of the list as a whole, which a relink of slot 2 must leave
        // as it was.
        EXPECT_EQ(K::listOf(reg, 4),
                  (QStringList{QStringLiteral("1:11:") + K::head(QStringLiteral("Four"), 5), "2:77", "3:33", "4:-"}));
        EXPECT_EQ(K::slotGrid(f)->Row(), 2) << "the relinked slot";
        EXPECT_EQ(column(K::slotGrid(f), K::slotDescriptionColumn).value(1), QStringLiteral("Seventy-seven"));
        EXPECT_EQ(EditState, 0);
        // Enabled but not visible: the command is over, so the states have been set again, and the
        // slots grid is still current, so Edit stays hidden.
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btEdit->isVisible());
        EXPECT_TRUE(f.btDelete->isEnabled());

        // Relinking an empty slot fills it; the renumbering keeps it after the others.
        this->modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("11"), 1, 0));
        });
        doubleClick(K::slotGrid(f), 4);
        const QStringList relinked{QStringLiteral("1:11:") + K::head(QStringLiteral("Four"), 5), "2:77", "3:33",
                                   "4:11"};
        EXPECT_EQ(K::listOf(reg, 4), relinked);
        // Code 11 is now in slots 1 and 4. The row is looked up by code and not by slot number, so
        // the selection lands on row 1 although slot 4 is the one that changed.
        EXPECT_EQ(K::slotGrid(f)->Row(), 1) << "the first row holding the code handed back";

        // A relink closed without a choice leaves the slot and the selection.
        K::lastAdded().clear();
        this->modals->onModal(QStringLiteral("frmPluLookup"),
                              [](Form& p) { static_cast<frmPluLookup&>(p).cmdClose_Click(); });
        // The picker is closed without a choice, so the contents must equal those after the last
        // relink, and EditState must still return to 0 or the window would go on treating a
        // command as pending.
        doubleClick(K::slotGrid(f), 3);
        EXPECT_EQ(K::listOf(reg, 4), relinked);
        EXPECT_EQ(EditState, 0);
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, ChoosingARegisterMakesTheListsGridCurrentAndSetsItsSlotCount)
{
    using K = TypeParam;
    K::addRegister(QStringLiteral("000011"), 1300);
    K::addRegister(QStringLiteral("000012"), 1300, {}, 7, K::fieldOne(5));
    K::addRegister(QStringLiteral("000013"), 1300, {}, -1);  // no PLU layout
    K::addList(QStringLiteral("000011"), 1300, 1, QStringLiteral("Ours"), {"11"});
    K::addList(QStringLiteral("000012"), 1300, 3, QStringLiteral("Theirs"), {"31", "32"});
    lastRegisterNumberUsed = QStringLiteral("000011");
    this->openWindow([&](typename K::Form& f) {
        EXPECT_EQ(K::capacity(f), 10);
        // The slots grid is made current first. Without this step the check in the loop that the
        // lists grid is current would pass even if choosing a register left the current grid
        // alone.
        click(K::slotGrid(f), 1);
        ASSERT_FALSE(K::listsCurrent(f));
        // Register 000013 comes twice, after one with 5 slots and after one with 10. A count or
        // code width left over from the register before would show as something other than 0.
        struct Case {
            const char* regno;
            int16_t slotCount, digits;
        } cases[] = {{"000012", 5, 14}, {"000013", 0, 0}, {"000011", 10, 14}, {"000013", 0, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.regno);
            // Setting the index from code runs the same register change as a choice by the user.
            // The first case differs from the register loaded at the start, so a real change takes
            // place in each round.
            f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(QString::fromLatin1(c.regno)));
            EXPECT_EQ(currentComms.layout.registerNumber(), QString::fromLatin1(c.regno));
            EXPECT_EQ(K::capacity(f), c.slotCount) << "whatever the register before";
            EXPECT_EQ(currentComms.layout.NumPluDigits, c.digits);
            EXPECT_TRUE(K::listsCurrent(f));
            EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add ") + K::list());
            // Drawing must be on again after the change, also for 000013, which has no lists to
            // load. A grid left with drawing off would keep showing the register before.
            EXPECT_NE(K::listGrid(f)->Redraw(), FlexGrid::flexRDNone);
            EXPECT_NE(K::slotGrid(f)->Redraw(), FlexGrid::flexRDNone);
        }
        // The loop ends on 000013, which has no lists, so 000012 is chosen once more to see that
        // its slots come back after an empty register.
        f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(QStringLiteral("000012")));
        EXPECT_EQ(column(K::slotGrid(f), 1), (QStringList{"00000000000031", "00000000000032"}));
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, CloseRecordsTheRegisterAndTheCloseBoxDoesNot)
{
    using K = TypeParam;
    // The cases pair a way of leaving the window with the number expected afterwards. The close
    // box case expects 000001, the value set before opening, although 000012 was chosen.
    struct Case {
        const char* what;
        QString regno;
        bool closeButton;
        QString recorded;
    } cases[] = {
        {"Close, a serial register", QStringLiteral("000012"), true, QStringLiteral("000012")},
        {"Close, a TCP/IP register", QStringLiteral("10.0.0.5"), true, QStringLiteral("10.0.0.5")},
        {"the close box", QStringLiteral("000012"), false, QStringLiteral("000001")},
    };
    K::addRegister(QStringLiteral("000001"), 1300);
    K::addRegister(QStringLiteral("000012"), 1300);
    K::addRegister(QStringLiteral("10.0.0.5"), 1300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in each round, because a case that ends with Close leaves its own register
        // here and would spoil the start of the next.
        lastRegisterNumberUsed = QStringLiteral("000001");
        this->openWindow([&](typename K::Form& f) {
            f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(c.regno));
            if (c.closeButton)
                f.btClose->click();
            else
                f.Unload(vbFormControlMenu);
        });
        EXPECT_FALSE(K::Form::loaded());
        EXPECT_EQ(lastRegisterNumberUsed, c.recorded);
        EXPECT_EQ(mousePointer(), vbDefault);
    }
}

TYPED_TEST(SlotWindow, NoListedRegisterLeavesTheGridsEmptyAndTheButtonsAsDesigned)
{
    using K = TypeParam;
    // The main window opens the editor for a layout of any register row.
    menutest::addLayout(QStringLiteral("000099"), 1300, K::listFile, 1, 71);
    // The two halves do not meet: 000099 has a layout but no register row, and this register has a
    // row but no layout of the list file. Neither can be listed, so the combo box stays empty.
    this->addRegister(this->reg, 1300);
    this->openWindow([&](typename K::Form& f) {
        EXPECT_EQ(f.ecr.cbRegno->ListCount(), 0);
        EXPECT_EQ(K::listGrid(f)->Rows(), 1);
        EXPECT_EQ(K::slotGrid(f)->Rows(), 1);
        // The captions lack the word for a list or slot because no register was chosen, and so no
        // grid was ever made current to complete them.
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete"));
        for (CommandButton* b : {f.btAdd, f.btEdit, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled());
        // No register, no command: nothing opens.
        f.btAdd_Click();
        // The handlers are called directly, since the buttons are enabled and could be clicked.
        // Each must return without opening a form, which leaves the window itself as the sole
        // entry in the list below.
        f.btEdit_Click();
        f.btDelete_Click();
        EXPECT_EQ(this->modals->shown(), std::vector<QString>{QString::fromLatin1(K::form)});
        this->close(f);
    });
}

TYPED_TEST(SlotWindow, TheEditMenuItemOpensItAndWithoutALayoutOfTheListFileNothingOpens)
{
    using K = TypeParam;
    this->addRegister(this->reg, 1300);
    // A layout exists, but of file 17 and not of the list file, so the main window has to look at
    // the file number and not just at whether the register has layouts.
    menutest::addLayout(this->reg, 1300, 17, 7, 16);
    // The answer is queued before the click, as the message box waits for it.
    this->dialogs->answer(vbOK, K::noData());
    (frmMain::instance().*K::button)->click();
    EXPECT_EQ(this->dialogs->prompts().back().title, K::noDataTitle());
    EXPECT_FALSE(K::Form::loaded());

    menutest::addLayout(this->reg, 1300, K::listFile, 1, 71);
    // The first half went through the button of the main window, this one goes through the menu
    // item, so both ways in are covered. With the layout added, the same register now opens the
    // editor.
    this->openModal(
        QString::fromLatin1(K::form),
        [] { frmMain::instance().menu(QString::fromLatin1(K::menuItem))->action()->trigger(); },
        [](Form& form) {
            EXPECT_EQ(static_cast<typename K::Form&>(form).ecr.cbRegno->Text(), QStringLiteral("000012"));
            static_cast<typename K::Form&>(form).btClose_Click();
        });
    EXPECT_FALSE(K::Form::loaded());
}

// ---- the PLU menu editor's own ----------------------------------------------------

class MenuWindow : public SlotEditorFixture<MenuEditor> {};

// The links grid shows what the stored join of the slots to qryMenuPlus14
// shows, row for row: codes of the register's own menus, of products, of
// neither, empty slots and links to deleted menus.
TEST_F(MenuWindow, LinksShowWhatTheStoredMenuAndProductListGives)
{
    using menutest::addMenu;
    MenuEditor::addRegister(reg, 1300);
    MenuEditor::addRegister(QStringLiteral("000013"), 1300);
    addProduct(QStringLiteral("123"), QStringLiteral("Cola"));
    addProduct(QStringLiteral("0456"), QStringLiteral("Leading zero"));
    addProduct(QStringLiteral("5012345678900"), QStringLiteral("Crisps"));
    // Nine slots, one for each kind of link: a product, an own menu (7), a menu of register 000013
    // (9), an unknown code, an empty slot, 456 against a product entered as 0456, the menu itself
    // (3), a 13-digit product and a menu without a description (8).
    addMenu(reg, 1300, 3, QStringLiteral("Drinks"),
            {"123", "FC000000000007", "FC000000000009", "999", "", "456", "FC000000000003", "5012345678900",
             "FC000000000008"});
    addMenu(reg, 1300, 7, QStringLiteral("Wine"), {""});
    addMenu(reg, 1300, 8, QString(), {""});  // no description
    addMenu(QStringLiteral("000013"), 1300, 9, QStringLiteral("Theirs"), {""});
    // The left join keeps slots without a match, with empty last columns. Rows under register '0'
    // match whatever the register, others only their own. The iif cuts a code starting with FC to
    // its last two characters, so FC000000000007 becomes 07.
    const QString stored = QStringLiteral(
        "Select PluMenuPreset.MenuPluSeq as [PLU Seq], iif(left(MenuPluNum,2)=\"FC\",right(MenuPluNum,2),MenuPluNum)"
        "as [PLU/Menu #], qryMenuPlus14.IsMenu AS [Menu], qryMenuPlus14.Description From PluMenuPreset "
        "LEFT JOIN qryMenuPlus14 ON PluMenuPreset.MenuPluNum = qryMenuPlus14.Code AND (PluMenuPreset.RegisterNumber "
        "= qryMenuPlus14.RegisterNumber OR qryMenuPlus14.RegisterNumber = '0') Where PluMenuPreset.RegisterNumber = ? "
        "and MenuNumber = 3 Order by MenuPluSeq");
    // The expected rows come from running the query, not from a list typed here, so the grid is
    // held to the query's result. Null values turn into empty texts, as an empty grid cell reads.
    QStringList want;
    auto rs = TheDatabase->OpenRecordset(stored, platform::dao::dbOpenSnapshot, platform::dao::Parameters{reg});
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << rs->Fields(c).Value().toString();
        want << cells.join(QLatin1Char('|'));
    }
    rs->Close();
    // Nine slots must give nine rows: a slot matching two codes would add one. It also has to hold
    // before the rows are read by index.
    ASSERT_EQ(want.size(), 9);
    EXPECT_EQ(want[1], QStringLiteral("2|07|-1|Menu - Wine"));
    EXPECT_EQ(want[2], QStringLiteral("3|09||")) << "another register's menu";
    openWindow([&](frmPluMenus& f) {
        QStringList shown;
        // Row 0 is the heading, so the data starts at 1. The cells are joined in the same way as
        // the query's, which makes the two lists comparable as they stand.
        for (int r = 1; r < f.vsFgMenuLinks->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << f.vsFgMenuLinks->TextMatrix(r, c);
            shown << cells.join(QLatin1Char('|'));
        }
        EXPECT_EQ(shown, want);
        close(f);
    });
}

TEST_F(MenuWindow, ALinkToAMenuShowsItsTwoDigitsAndTheMenusDescription)
{
    using menutest::addMenu;
    MenuEditor::addRegister(reg, 1300);
    addMenu(reg, 1300, 2, QStringLiteral("Cold"), {"45", "FC000000000004"});
    addMenu(reg, 1300, 4, QStringLiteral("Hot"), {"123"});
    addMenu(reg, 1300, 5, QStringLiteral("Five"), {"51", "FC000000000007"});
    addProduct(QStringLiteral("45"), QStringLiteral("Tea"));
    openWindow([&](frmPluMenus& f) {
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"00000000000045", "04"}));
        // The column holds a yes/no value as a number: 0 for the product and -1, which is true,
        // for the menu.
        EXPECT_EQ(column(f.vsFgMenuLinks, 2), (QStringList{"0", "-1"}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 3), (QStringList{"Tea", "Menu - Hot"}));
        // Row 3 is menu 5, since the menus are 2, 4 and 5. Its link to menu 7 still shows the two
        // digits, which come from the code alone, while flag and description need the menu to
        // exist.
        click(f.vsFgMenus, 3);
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"00000000000051", "07"}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 2), (QStringList{"", ""})) << "menu 7 does not exist";
        close(f);
    });
}

// Relinking a link to a menu: the picker is told so, and serves a menu only
// while it is open.
TEST_F(MenuWindow, ARelinkOfAMenuLinkTellsThePickerItIsAMenu)
{
    using menutest::addMenu;
    MenuEditor::addRegister(reg, 1300);
    addMenu(reg, 1300, 4, QStringLiteral("Four"), {"11", "FC000000000006", "33", ""});
    addMenu(reg, 1300, 6, QStringLiteral("Six"), {""});
    addProduct(QStringLiteral("77"), QStringLiteral("Seventy-seven"));
    openWindow([&](frmPluMenus& f) {
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            EXPECT_TRUE(LookupForPluMenu);
            EXPECT_TRUE(LookupLinkIsMenu);
            // The stored FC000000000006 reaches the picker as its last two digits, 06, while the
            // caption below gives the number without the leading zero.
            EXPECT_EQ(LookupMenuLinkedCode, QStringLiteral("06"));
            EXPECT_EQ(p.lblLastAdded->Caption(), QStringLiteral("Editing Sequence 2, currently linked to Menu 6"));
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("77"), 1, 0));
        });
        doubleClick(f.vsFgMenuLinks, 2);
        // A product code replaces the menu link in slot 2, and the other slots keep their places,
        // the empty one included.
        EXPECT_EQ(menutest::slotsOf(reg, 4), (QStringList{"1:11:Four", "2:77", "3:33", "4:-"}));
        EXPECT_FALSE(LookupForPluMenu);
        close(f);
    });
}

// ---- the condiment editor's own ---------------------------------------------------

class CondimentWindow : public SlotEditorFixture<CondimentEditor> {};

TEST_F(CondimentWindow, TheTablesGridShowsEachTablesNextLinkAndThePickerServesACondimentTable)
{
    CondimentEditor::addRegister(reg, 1300);
    // Table 4 has no next link, and table 2 below links on to table 4. In number order, table 2
    // first, the link column therefore reads 4, 0.
    condotest::addTable(reg, 1300, 4, 0, QStringLiteral("Sauces"), {"123"});
    condotest::addTable(reg, 1300, 2, 4, QStringLiteral("Sides"), {"45"});
    addProduct(QStringLiteral("45"), QStringLiteral("Chips"));
    // Set to true on purpose, as a menu editor would leave it while its picker is open. The check
    // that it is false in the open window then shows that the condiment editor clears it itself.
    LookupForPluMenu = true;
    openWindow([&](frmCondiments& f) {
        EXPECT_EQ(column(f.vsFgCondTables, 1), (QStringList{"4", "0"}));
        EXPECT_FALSE(LookupForPluMenu);
        EXPECT_FALSE(frmCondiments::bIs1350Condo);
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            EXPECT_FALSE(p.optAddPlus(0).isEnabled()) << "PLUs only";
            p.cmdClose_Click();
        });
        doubleClick(f.vsFgCondPlus, 1);
        close(f);
    });
}

// The 1350s name a table after the PLU in its slot 1, for the table current
// in the grid and no other; other types keep what was typed.
TEST_F(CondimentWindow, The1350sRenewTheCurrentTablesDescriptionFromItsFirstPlu)
{
    using condotest::addTable;
    using condotest::tableOf;
    // The -1 leaves out the PLU layout, which gives a 1300 a slot count of 0. The 1350s must not
    // depend on it: their count is expected to be 20.
    CondimentEditor::addRegister(reg, 1351, {}, -1, 71);
    CondimentEditor::addRegister(QStringLiteral("000013"), 1300);
    CondimentEditor::addRegister(QStringLiteral("000014"), 1352, {}, -1, 71);
    addProduct(QStringLiteral("11"), QStringLiteral("Ketchup"));
    // The three tables start with the same typed description and differ in slot 1: a known
    // product, an empty slot and a code without a product. What each description becomes thus
    // depends on slot 1 alone.
    addTable(reg, 1351, 1, 0, QStringLiteral("Typed"), {"11", ""});
    addTable(reg, 1351, 2, 0, QStringLiteral("Typed"), {"", ""});
    addTable(reg, 1351, 3, 0, QStringLiteral("Typed"), {"999", ""});
    addTable(QStringLiteral("000013"), 1300, 1, 0, QStringLiteral("Typed"), {"11"});
    lastRegisterNumberUsed = reg;
    openWindow([&](frmCondiments& f) {
        EXPECT_TRUE(frmCondiments::bIs1350Condo);
        EXPECT_EQ(f.CondoPluCapacity, 20) << "whatever the layouts";
        // The text reads slot, code, next link, description. Table 1 is current as soon as the
        // window has loaded, so its description has already been replaced in the database as well
        // as in the grid.
        EXPECT_EQ(tableOf(reg, 1).first(), QStringLiteral("1:11:0:Ketchup"));
        EXPECT_EQ(f.vsFgCondTables->TextMatrix(1, 2), QStringLiteral("Ketchup"));
        EXPECT_EQ(tableOf(reg, 2).first(), QStringLiteral("1:-:0:Typed")) << "not yet current";
        click(f.vsFgCondTables, 2);
        // Becoming current is enough to write the description. With nothing to name the table
        // after, the typed text is replaced by an empty one and not kept.
        EXPECT_EQ(tableOf(reg, 2).first(), QStringLiteral("1:-:0:")) << "an empty slot 1";
        click(f.vsFgCondTables, 3);
        EXPECT_EQ(tableOf(reg, 3).first(), QStringLiteral("1:999:0:")) << "no such product";

        f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(QStringLiteral("000013")));
        EXPECT_FALSE(frmCondiments::bIs1350Condo);
        // Slot 1 holds the same code 11 as table 1 of the 1351, and its product exists, yet the
        // typed text stays. The register type decides, and the flag checked above had to change
        // with the register.
        EXPECT_EQ(tableOf(QStringLiteral("000013"), 1).first(), QStringLiteral("1:11:0:Typed"));
        f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(QStringLiteral("000014")));
        EXPECT_EQ(f.CondoPluCapacity, 20) << "a 1352 without a PLU layout";
        close(f);
    });
}

}  // namespace
