// The PLU menu editor's commands: adding a menu through the dialog (and the
// refusals of a missing layout, a number in use and the fifty menus),
// editing a description, deleting a menu or one link, and adding links
// through the picker.

#include "menu_fixture.h"

#include "common/gui_common.h"
#include "database/database_access.h"
#include "editors/frm_add_edit_menus.h"
#include "editors/frm_plu_lookup.h"
#include "editors/slot_tables.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

using namespace platform::forms;
using menutest::addMenu;
using menutest::addMenuRegister;
using menutest::addProduct;
using menutest::click;
using menutest::column;
using menutest::doubleClick;
using menutest::slotsOf;

namespace {

// Drives the menu editor's Add, Edit and Delete buttons and compares the stored slots with what
// the grids show. A menu is a set of PluMenuPreset rows, one per slot, with the description kept
// on slot 1; slotsOf renders them as slot:link:description, with a hyphen for an empty slot. The
// same buttons act on menus or on links, depending on the grid clicked last. Dialogs, the picker
// and message boxes run inside the button click, so their handlers and answers are queued first,
// in the order they will be needed. EditState is 1 during an edit, 2 during an add and 0
// afterwards.
class MenuCommands : public MenuEditorFixture {
protected:
    // The next PLU menu dialog: typed into and confirmed (or cancelled).
    void dialogAnswers(const QString& number, const QString& description, bool ok = true)
    {
        // The arguments are captured by copy because the dialog opens after this helper has
        // returned.
        modals->onModal(QStringLiteral("frmAddEditMenus"), [=](Form& form) {
            makeReady(form);
            auto& d = static_cast<frmAddEditMenus&>(form);
            // The number goes in only if its box takes input; otherwise the argument is ignored,
            // so a caller that edits a menu can leave it empty.
            if (d.MaskEdBoxMenu->isEnabled())
                d.MaskEdBoxMenu->setText(number);
            d.txtDescription->setText(description);
            (ok ? d.btOk : d.btCancel)->click();
        });
    }
    // The next picker: the listed codes double-clicked in turn, then closed.
    void pickerAdds(const QStringList& codes, bool menus = false)
    {
        modals->onModal(QStringLiteral("frmPluLookup"), [=](Form& form) {
            makeReady(form);
            auto& p = static_cast<frmPluLookup&>(form);
            // The picker lists either PLUs or menus, so the choice has to be made before the codes
            // are looked up.
            if (menus)
                p.optAddPlus(1).setValue(true);
            // The search starts at row 1 to pass over the heading. An empty list makes no
            // double-click, and the picker is simply closed.
            for (const QString& code : codes)
                doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(code, 1, 0));
            p.cmdClose->click();
        });
    }
    // With one row per slot this is the menu's slot count, and 0 means that the menu does not
    // exist.
    int menuRows(int menu) { return count(QStringLiteral("PluMenuPreset WHERE MenuNumber = ?"), {menu}); }
};

TEST_F(MenuCommands, AddMenuMakesTheMenuWithEverySlotEmptyAndSelectsIt)
{
    // These figures give ten slots, the whole sevens in 75; the picker test passes 42 and gets
    // six.
    addMenuRegister(reg, 1300, {}, 7, 75);
    addMenu(reg, 1300, 3, QStringLiteral("Three"), {""});
    addMenu(reg, 1300, 20, QStringLiteral("Twenty"), {""});
    openWindow([&](frmPluMenus& f) {
        dialogAnswers(QStringLiteral("12"), QStringLiteral("Drinks"));
        f.btAdd->click();
        EXPECT_EQ(EditState, 0);
        // The new menu gets a row for every slot at once, all empty, with the description on the
        // first one alone.
        QStringList want{QStringLiteral("1:-:Drinks")};
        for (int i = 2; i <= 10; ++i)
            want << QStringLiteral("%1:-").arg(i);
        EXPECT_EQ(slotsOf(reg, 12), want);
        EXPECT_EQ(count(QStringLiteral("PluMenuPreset WHERE MenuNumber = 12 AND RegType = 1300")), 10);
        EXPECT_EQ(column(f.vsFgMenus, 0), (QStringList{"3", "12", "20"}));
        EXPECT_EQ(f.vsFgMenus->Row(), 2);
        // AbsolutePosition counts from 0 and grid rows from 1 below the heading, so position 1 and
        // row 2 are the same menu, 12, sorted in between 3 and 20.
        EXPECT_EQ(f.datMenuPreset->Recordset().AbsolutePosition(), 1);
        EXPECT_EQ(f.vsFgMenuLinks->Rows(), 11) << "the new menu's slots";
        EXPECT_NE(f.defaultButton(), f.btAdd);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Menu"));
        EXPECT_TRUE(f.btEdit->isEnabled());
        // Painting must be on again after the refill, or the grids would go on showing their old
        // contents.
        EXPECT_NE(f.vsFgMenus->Redraw(), FlexGrid::flexRDNone);
        EXPECT_NE(f.vsFgMenuLinks->Redraw(), FlexGrid::flexRDNone);

        // A cancelled dialog writes nothing.
        dialogAnswers(QStringLiteral("13"), QStringLiteral("No"), false);
        f.btAdd->click();
        EXPECT_EQ(menuRows(13), 0);
        EXPECT_EQ(EditState, 0);
        close(f);
    });
}

TEST_F(MenuCommands, AddMenuRefusesANumberInUseAndMakesTheFiftiethMenu)
{
    addMenuRegister(reg, 1300);
    // Forty-nine menus leave room for exactly one more, so the same window can show both a refused
    // number and the last menu that fits.
    for (int m = 1; m <= 49; ++m)
        addMenu(reg, 1300, m, QStringLiteral("M%1").arg(m), {""});
    openWindow([&](frmPluMenus& f) {
        // The entry is rounded, not cut off: 3.5 becomes 4, so the clash is with menu 4 and the
        // message names that number.
        dialogAnswers(QStringLiteral("3.5"), QStringLiteral("Again"));  // menu 4
        dialogs->answer(vbOK, QStringLiteral("PLU Menu Preset 4 already exists."));
        f.btAdd->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Add Table Result"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbInformation);
        // The description is still M4, not Again: a refused add must not write over the menu that
        // holds the number.
        EXPECT_EQ(slotsOf(reg, 4), QStringList{"1:-:M4"});
        EXPECT_EQ(f.vsFgMenus->Row(), 4) << "the menu of that number is current";
        EXPECT_EQ(f.datMenuPreset->Recordset().AbsolutePosition(), 3);
        // One heading row and the single slot this menu was seeded with.
        EXPECT_EQ(f.vsFgMenuLinks->Rows(), 2);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_TRUE(f.btDelete->isEnabled());

        dialogAnswers(QStringLiteral("50"), QStringLiteral("Fiftieth"));
        f.btAdd->click();
        // The new menu has the ten slots of the layout, although the seeded ones have a single row
        // each.
        EXPECT_EQ(menuRows(50), 10);
        EXPECT_EQ(f.vsFgMenus->Row(), 50);
        close(f);
    });
}

TEST_F(MenuCommands, FiftyMenusStillOpenTheDialogThenRefuse)
{
    // Retrieved menus may carry numbers the dialog does not take.
    addMenuRegister(reg, 1300);
    // Numbers 2 to 51 make fifty menus and leave 1 free, so the refusal below can come only from
    // the count and not from a number in use.
    for (int m = 2; m <= 51; ++m)
        addMenu(reg, 1300, m, QString(), {""});
    openWindow([&](frmPluMenus& f) {
        dialogAnswers(QStringLiteral("1"), QStringLiteral("One too many"));
        dialogs->answer(vbOK, QStringLiteral("Sorry, you already have the maximum of 50 PLU Menus."));
        f.btAdd->click();
        // The limit is checked after the dialog, so the user has already typed a number and a
        // description when the message appears.
        EXPECT_EQ(modals->shown().back(), QStringLiteral("frmAddEditMenus"));
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Error Adding PLU Menu"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
        EXPECT_EQ(menuRows(1), 0);
        EXPECT_EQ(EditState, 0);
        close(f);
    });
}

TEST_F(MenuCommands, AddMenuWithoutASlotCountShowsTheLayoutMessageAndNoDialog)
{
    menutest::addLayout(reg, 1300, 171, 1, 70);
    addRegister(reg, 1300);
    openWindow([&](frmPluMenus& f) {
        // Everything below depends on a slot count of 0; with any other value the add would go on
        // to the dialog.
        ASSERT_EQ(f.MenuPluCapacity, 0);
        // Counted before the click, so that the same count afterwards proves no dialog was opened.
        const size_t shown = modals->shown().size();
        dialogs->answer(vbOK, QStringLiteral("Sorry, there has been no File Data Structure (FDS) retrieved from this "
                                             "ECR.\r\n\r\nTo add PLU Menus you need at least the FDS as well as "
                                             "Product Data.  Without the Product Data you can't add any PLU Links to "
                                             "the PLU Menu, and for it to be meaningful this should be the same as "
                                             "the ECR."));
        f.btAdd->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Adding PLU Menu"));
        EXPECT_EQ(modals->shown().size(), shown);
        EXPECT_EQ(count(QStringLiteral("PluMenuPreset")), 0);
        // The early way out must leave painting on in both grids, just as a completed add does.
        EXPECT_NE(f.vsFgMenus->Redraw(), FlexGrid::flexRDNone);
        EXPECT_NE(f.vsFgMenuLinks->Redraw(), FlexGrid::flexRDNone);
        EXPECT_EQ(EditState, 0);
        close(f);
    });
}

TEST_F(MenuCommands, EditChangesOnlyTheCurrentMenusDescription)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 2, QStringLiteral("Two"), {"21"});
    addMenu(reg, 1300, 5, QStringLiteral("Five"), {"", "51", "52"});
    openWindow([&](frmPluMenus& f) {
        // Menu 5 is on row 2. It is selected first so that the test can tell the current menu from
        // the first one.
        click(f.vsFgMenus, 2);
        modals->onModal(QStringLiteral("frmAddEditMenus"), [&](Form& form) {
            auto& d = static_cast<frmAddEditMenus&>(form);
            EXPECT_EQ(d.MaskEdBoxMenu->Text(), QStringLiteral("5"));
            EXPECT_EQ(d.txtDescription->Text(), QStringLiteral("Five"));
            // EditState is already 1 while the dialog is open, which sets an edit apart from an
            // add.
            EXPECT_EQ(EditState, 1);
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit Menu"));
            d.txtDescription->setText(QStringLiteral("Mains"));
            d.btOk->click();
        });
        f.btEdit->click();
        // The description changes on slot 1 alone; the links to 51 and 52 keep their slots, and
        // menu 2 is untouched.
        EXPECT_EQ(slotsOf(reg, 5), (QStringList{"1:-:Mains", "2:51", "3:52"}));
        EXPECT_EQ(slotsOf(reg, 2), QStringList{"1:21:Two"});
        EXPECT_EQ(column(f.vsFgMenus, 1), (QStringList{"Two", "Mains"}));
        EXPECT_EQ(f.vsFgMenus->Row(), 2);
        EXPECT_EQ(f.datMenuPreset->Recordset().AbsolutePosition(), 1);
        EXPECT_EQ(EditState, 0);

        // Cancelled, the Edit button stays the default.
        modals->onModal(QStringLiteral("frmAddEditMenus"), [](Form& form) {
            makeReady(form);
            static_cast<frmAddEditMenus&>(form).btCancel->click();
        });
        f.btEdit->click();
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(slotsOf(reg, 5).first(), QStringLiteral("1:-:Mains"));

        // An empty description is stored as such.
        dialogAnswers(QString(), QString());
        f.btEdit->click();
        EXPECT_EQ(slotsOf(reg, 5).first(), QStringLiteral("1:-:"));
        close(f);
    });
}

TEST_F(MenuCommands, DeletingAMenuLeavesTheLinksToIt)
{
    addMenuRegister(reg, 1300);
    // A link to a menu is stored as FC followed by the menu number padded with zeros, so slot 1
    // points to menu 7, which is about to be deleted.
    addMenu(reg, 1300, 3, QStringLiteral("Three"), {"FC000000000007", "12"});
    addMenu(reg, 1300, 7, QStringLiteral("Seven"), {"71", ""});
    openWindow([&](frmPluMenus& f) {
        click(f.vsFgMenus, 2);
        dialogs->answer(vbNo, QStringLiteral("Please confirm that you wish to delete the current PLU Menu Preset [7]."));
        f.btDelete->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Deleting PLU Menu Preset"));
        EXPECT_EQ(dialogs->prompts().back().buttons, vbYesNo | vbQuestion);
        EXPECT_EQ(menuRows(7), 2);

        dialogs->answer(vbYes);
        f.btDelete->click();
        EXPECT_EQ(menuRows(7), 0);
        EXPECT_EQ(column(f.vsFgMenus, 0), QStringList{"3"});
        // The link to menu 7 stays and still shows as 07, but its other columns are blank because
        // the menu they would describe is gone.
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"07", "00000000000012"}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 2), (QStringList{"", ""}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 3), (QStringList{"", ""}));
        EXPECT_TRUE(f.btEdit->isEnabled());

        // Its link is now a "PLU" to the delete command.
        click(f.vsFgMenuLinks, 1);
        dialogs->answer(vbYes, QStringLiteral("Please confirm that you wish to delete the current PLU [07]."));
        f.btDelete->click();
        // The remaining link moves up into slot 1, while the description Three stays with the slot
        // and is not lost with the deleted link.
        EXPECT_EQ(slotsOf(reg, 3), (QStringList{"1:12:Three", "2:-"}));

        // The last click was in the link grid, so the menu grid is clicked again; otherwise Delete
        // would go for a link instead of the whole menu.
        click(f.vsFgMenus, 1);
        dialogs->answer(vbYes);
        f.btDelete->click();
        EXPECT_EQ(count(QStringLiteral("PluMenuPreset")), 0);
        EXPECT_TRUE(f.noMenus());
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        // Only the heading row is left.
        EXPECT_EQ(f.vsFgMenus->Rows(), 1);
        close(f);
    });
}

TEST_F(MenuCommands, AFailedMenuDeleteIsToldAndKeepsEveryRow)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 7, QStringLiteral("Seven"), {"71", ""});
    // A related row the delete may not orphan makes the statement fail.
    exec(QStringLiteral("CREATE TABLE MenuUse (MenuNumber INTEGER)"));
    exec(QStringLiteral("INSERT INTO MenuUse (MenuNumber) VALUES (7)"));
    // With attributes of 0 the relation is enforced without cascading, so deleting menu 7 while
    // MenuUse refers to it fails with error 3200 instead of removing the related row too.
    auto rel = TheDatabase->CreateRelation(QStringLiteral("MenuUsed"), QStringLiteral("PluMenuPreset"),
                                           QStringLiteral("MenuUse"), 0);
    // The field is named for the PluMenuPreset side and ForeignName gives its partner in MenuUse.
    // It has to be in the relation before the relation is appended to the database.
    auto field = rel->CreateField(QStringLiteral("MenuNumber"));
    field->ForeignName(QStringLiteral("MenuNumber"));
    rel->Fields().Append(field);
    TheDatabase->Relations().Append(rel);
    openWindow([&](frmPluMenus& f) {
        // Two answers are queued in the order of the boxes: first the confirmation, then the
        // report of the failure.
        dialogs->answer(vbYes);
        dialogs->answer(vbOK, QStringLiteral("There was an error [3200] removing PLU Menu Preset 7 removed from ECR "
                                             "000012."));
        f.btDelete->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Delete Result"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbCritical);
        EXPECT_EQ(menuRows(7), 2);
        EXPECT_EQ(column(f.vsFgMenus, 0), QStringList{"7"});
        // The pointer must be back to normal after a failed delete too, not just after one that
        // worked.
        EXPECT_EQ(mousePointer(), vbDefault);
        close(f);
    });
}

TEST_F(MenuCommands, DeletingALinkEmptiesItsSlotAndRenumbers)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 4, QStringLiteral("Four"), {"1234", "FC000000000012", "77", ""});
    addMenu(reg, 1300, 12, QStringLiteral("Twelve"), {""});
    openWindow([&](frmPluMenus& f) {
        // Slot 4 is empty, so the command reports that at once and asks for no confirmation.
        click(f.vsFgMenuLinks, 4);
        dialogs->answer(vbOK, QStringLiteral("PLU Menu link 4 has already been deleted."));
        f.btDelete->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Deleting PLU/Menu Link"));

        click(f.vsFgMenuLinks, 2);
        dialogs->answer(vbNo, QStringLiteral("Please confirm that you wish to delete the current Next Menu [12]."));
        f.btDelete->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Deleting Menu PLU"));
        // The list counts from 0, so value(1) is slot 2; answering No has left its link in place.
        EXPECT_EQ(slotsOf(reg, 4).value(1), QStringLiteral("2:FC000000000012"));

        click(f.vsFgMenuLinks, 1);
        // The message names the PLU in six digits, whereas the link grid shows PLUs in fourteen.
        dialogs->answer(vbYes, QStringLiteral("Please confirm that you wish to delete the current PLU [001234]."));
        f.btDelete->click();
        // The gap closes: the menu link moves from slot 2 to 1, 77 from 3 to 2, and the empty
        // slots gather at the end. The row count stays at four and Four stays on slot 1.
        EXPECT_EQ(slotsOf(reg, 4), (QStringList{"1:FC000000000012:Four", "2:77", "3:-", "4:-"}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"12", "00000000000077", kEmptySlot, kEmptySlot}));
        EXPECT_TRUE(f.btDelete->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btEdit->isVisible());

        // Two links are left. Each delete moves the next one up, so row 1 is the right row both
        // times.
        for (int i = 0; i < 2; ++i) {
            click(f.vsFgMenuLinks, 1);
            dialogs->answer(vbYes);
            f.btDelete->click();
        }
        EXPECT_EQ(slotsOf(reg, 4), (QStringList{"1:-:Four", "2:-", "3:-", "4:-"}));
        EXPECT_FALSE(f.btDelete->isEnabled()) << "no filled slot left";
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        close(f);
    });
}

TEST_F(MenuCommands, AddLinkFillsTheEmptySlotsThroughThePickerAndSelectsTheLastOne)
{
    addMenuRegister(reg, 1300, {}, 7, 42);  // six slots
    addMenu(reg, 1300, 2, QStringLiteral("Two"), {"11", "", "33", "", "", ""});
    addMenu(reg, 1300, 9, QStringLiteral("Nine"), {""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    addProduct(QStringLiteral("45"), QStringLiteral("Tea"));
    openWindow([&](frmPluMenus& f) {
        click(f.vsFgMenuLinks, 1);
        // Clicking the link grid turns Add into Add Link. If that failed, the click below would
        // open the menu dialog and not the picker, so the test stops here.
        ASSERT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Link"));
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            EXPECT_EQ(p.Caption(), QStringLiteral("Add PLU's to Menu 2 [ECR 000012]"));
            EXPECT_EQ(EditState, 2);
            EXPECT_TRUE(f.btAdd->isEnabled());
            EXPECT_FALSE(f.btDelete->isEnabled());
            EXPECT_FALSE(f.btClose->isEnabled()) << "only Add while the picker is open";
            EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Link")) << "the command's caption stays";
            // A double-click fills the first empty slot: 45 goes into slot 2. Slot 3 already holds
            // 33, so menu 9, picked next, lands in slot 4.
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("45"), 1, 0));
            p.optAddPlus(1).setValue(true);
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("9"), 1, 0));
            p.cmdClose->click();
        });
        f.btAdd->click();
        EXPECT_EQ(slotsOf(reg, 2), (QStringList{"1:11:Two", "2:45", "3:33", "4:FC000000000009", "5:-", "6:-"}));
        EXPECT_EQ(frmPluMenus::LastMenuPluAdded, QStringLiteral("09"));
        EXPECT_EQ(f.vsFgMenuLinks->Row(), 4) << "the link last added, by its two digits";
        // The column list starts at 0, so value(3) belongs to grid row 4, the new link to menu 9.
        EXPECT_EQ(column(f.vsFgMenuLinks, 3).value(3), QStringLiteral("Menu - Nine"));
        EXPECT_EQ(EditState, 0);
        // The flag is still set after the picker has closed.
        EXPECT_TRUE(LookupForPluMenu);
        EXPECT_TRUE(f.btClose->isEnabled());
        EXPECT_TRUE(f.btEdit->isEnabled());

        // Closing the picker at once adds nothing; the slots are renumbered all the same.
        exec(QStringLiteral("UPDATE PluMenuPreset SET MenuPluNum = '00000000000000' WHERE MenuNumber = 2 AND "
                            "MenuPluSeq = 2"));
        pickerAdds({});
        f.btAdd->click();
        // Slot 2 was emptied directly in the table, leaving a gap. Renumbering closes it: 33 moves
        // from slot 3 to 2 and the link to menu 9 from 4 to 3.
        EXPECT_EQ(slotsOf(reg, 2), (QStringList{"1:11:Two", "2:33", "3:FC000000000009", "4:-", "5:-", "6:-"}));
        close(f);
    });
}

}  // namespace
