// The PLU menu editor window: its register choice, the two grids and how the
// links grid follows the current menu, which grid is current and what the
// buttons show, the double clicks, the relink through the picker, and Close.

#include "menu_fixture.h"

#include "app/program_services.h"
#include "common/gui_common.h"
#include "database/database_access.h"
#include "editors/frm_plu_lookup.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QGroupBox>

using namespace platform::forms;
using menutest::addMenu;
using menutest::addMenuRegister;
using menutest::addProduct;
using menutest::click;
using menutest::column;
using menutest::doubleClick;
using menutest::slotsOf;

namespace {

// The checks run in the callback given to openWindow, while the window is up, and each callback
// ends by closing it. Rows and lastRegisterNumberUsed must be set before that call, because the
// window reads them as it loads.
class MenuWindow : public MenuEditorFixture {};

TEST_F(MenuWindow, LoadsTheLastRegisterUsedWithItsMenusAndTheFirstMenusLinks)
{
    addMenuRegister(QStringLiteral("000001"), 1300, QStringLiteral("Front"));
    // The last two numbers are the PLU label size and the size of field 1 of the menu file; 75
    // over 7 leaves a remainder that the slot count drops.
    addMenuRegister(QStringLiteral("000012"), 1200, QStringLiteral("Bar"), 7, 75);
    addRegister(QStringLiteral("000020"), 1300);  // no menu file: not listed
    // Menu 4 is added before menu 2, so the grid's order of 2, 4 below comes from sorting by
    // number and not from the order of the rows.
    addMenu(reg, 1200, 4, QStringLiteral("Hot"), {"123", "", ""});
    addMenu(reg, 1200, 2, QStringLiteral("Cold"), {"45", "FC000000000004"});
    // A menu of another register, which must not appear in the grid.
    addMenu(QStringLiteral("000001"), 1300, 9, QStringLiteral("Theirs"), {"1"});
    addProduct(QStringLiteral("45"), QStringLiteral("Tea"));
    // 000012 is second in the list, so finding it selected shows that the stored number is used
    // and not simply the first entry.
    lastRegisterNumberUsed = reg;
    openWindow([&](frmPluMenus& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("PLU Menu Preset"));
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 2);
        EXPECT_EQ(f.ecr.cbRegno->List(0), QStringLiteral("000001")) << "numbers only";
        EXPECT_EQ(f.ecr.cbRegno->Text(), reg);
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1200"));
        EXPECT_EQ(currentComms.registerNumber, reg);
        EXPECT_EQ(currentComms.regtype, 1200);
        EXPECT_EQ(currentComms.NumPluDigits, 14) << "twice the PLU label";
        EXPECT_EQ(f.MenuPluCapacity, 10) << "75 over 7";
        EXPECT_EQ(f.NumPluCharacters, 14);
        EXPECT_EQ(EditState, 0);
        EXPECT_FALSE(f.formLoading());

        EXPECT_EQ(f.vsFgMenus->TextMatrix(0, 0), QStringLiteral("Menu #"));
        EXPECT_EQ(f.vsFgMenus->TextMatrix(0, 1), QStringLiteral("Description"));
        EXPECT_EQ(column(f.vsFgMenus, 0), (QStringList{"2", "4"}));
        EXPECT_EQ(column(f.vsFgMenus, 1), (QStringList{"Cold", "Hot"}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 0), (QStringList{"1", "2"}));
        // A product is shown with all 14 digits and a link with its last two characters, so
        // FC000000000004 reads "04". The description of a link is "Menu - " followed by that of
        // the menu it points to.
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"00000000000045", "04"}));
        EXPECT_EQ(column(f.vsFgMenuLinks, 3), (QStringList{"Tea", "Menu - Hot"}));

        // The current grid is tracked apart from the keyboard focus, which is on the register list
        // at this point, as checked below.
        EXPECT_TRUE(f.menusGridCurrent());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Menu"));
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit Menu"));
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete Menu"));
        EXPECT_EQ(f.btEdit->toolTip(), QStringLiteral("Edit the Description for the current PLU Menu Preset."));
        for (CommandButton* b : {f.btAdd, f.btEdit, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // Enter edits the current menu and Escape closes the window.
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_EQ(QApplication::focusWidget(), f.ecr.cbRegno);
        EXPECT_EQ(mousePointer(), vbDefault);
        close(f);
    });
}

TEST_F(MenuWindow, LayoutKeepsNamesPlacesAndTexts)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 1, QStringLiteral("One"), {""});
    openWindow([&](frmPluMenus& f) {
        // The controls sit in nested frames, so positions are mapped to the form's client area
        // before they are compared.
        auto at = [&](QWidget* w) { return w->mapTo(f.clientArea(), QPoint(0, 0)); };
        // The expected places go through the same twips conversion as the form's units, so the
        // check does not depend on the screen's resolution.
        auto twips = [](int x, int y) { return QPoint(twipsToPixels(x), twipsToPixels(y)); };
        EXPECT_EQ(at(f.ecr.Frame1), twips(120, 150));
        EXPECT_EQ(f.ecr.Frame1->title(), QStringLiteral("Current ECR"));
        EXPECT_EQ(at(f.fraLinks), twips(5640, 120));
        // title() returns the raw text, in which a doubled ampersand stands for a single one on
        // screen.
        EXPECT_EQ(f.fraLinks->title(), QStringLiteral("PLU's && Menus Linked to Menu"));
        EXPECT_EQ(f.fraMenus->title(), QStringLiteral("PLU Menu Presets"));
        EXPECT_EQ(at(f.btAdd), twips(120, 6000));
        EXPECT_EQ(at(f.btEdit), twips(1680, 6000));
        EXPECT_EQ(at(f.btDelete), twips(3240, 6000));
        EXPECT_EQ(at(f.btClose), twips(10300, 6000));
        EXPECT_EQ(f.lblInfo->Caption(), QStringLiteral("DoubleClick in a grid to Add/Edit the data"));
        EXPECT_EQ(f.ecr.lblRegisterType->toolTip(), QStringLiteral("The selected Register Type"));
        // The menus grid is 16 row heights tall and the links grid 22, each with 50 twips added,
        // so a change of row height has to carry through to both.
        EXPECT_EQ(f.vsFgMenus->height(), twipsToPixels(16 * f.vsFgMenus->RowHeight(0) + 50));
        EXPECT_EQ(f.vsFgMenuLinks->height(), twipsToPixels(22 * f.vsFgMenuLinks->RowHeight(0) + 50));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(f.vsFgMenuLinks->TextMatrix(0, c),
                      (QStringList{"PLU Seq", "PLU/Menu #", "Menu", "Description"}[c]));
        // The heights follow the row height while the frames have sizes of their own, so it is
        // checked that the bottom edge of each grid stays inside its frame.
        EXPECT_TRUE(at(f.vsFgMenus).y() + f.vsFgMenus->height() <= at(f.fraMenus).y() + f.fraMenus->height());
        EXPECT_TRUE(at(f.vsFgMenuLinks).y() + f.vsFgMenuLinks->height() <= at(f.fraLinks).y() + f.fraLinks->height());
        close(f);
    });
}

// The links grid shows what the stored join of the slots to qryMenuPlus14
// shows, row for row: codes of the register's own menus, of products, of
// neither, empty slots and links to deleted menus.
TEST_F(MenuWindow, LinksShowWhatTheStoredMenuAndProductListGives)
{
    addMenuRegister(reg, 1300);
    addMenuRegister(QStringLiteral("000013"), 1300);
    addProduct(QStringLiteral("123"), QStringLiteral("Cola"));
    // This code is entered with a leading zero, while the slot below is given "456". Padded to 14
    // digits, both are 00000000000456.
    addProduct(QStringLiteral("0456"), QStringLiteral("Leading zero"));
    addProduct(QStringLiteral("5012345678900"), QStringLiteral("Crisps"));
    // Nine slots cover the different outcomes: products, links to existing menus, a link from menu
    // 3 to itself, menu 9, which belongs to the other register, a product code that is not on
    // file, and an empty slot.
    addMenu(reg, 1300, 3, QStringLiteral("Drinks"),
            {"123", "FC000000000007", "FC000000000009", "999", "", "456", "FC000000000003", "5012345678900",
             "FC000000000008"});
    addMenu(reg, 1300, 7, QStringLiteral("Wine"), {""});
    addMenu(reg, 1300, 8, QString(), {""});  // no description
    addMenu(QStringLiteral("000013"), 1300, 9, QStringLiteral("Theirs"), {""});
    // The left join keeps slots that match nothing, with empty cells for the menu flag and
    // description. A row of the joined list counts for this register if it carries its number or
    // '0', so menus stay with their register and rows under '0' serve all of them.
    const QString stored = QStringLiteral(
        "Select PluMenuPreset.MenuPluSeq as [PLU Seq], iif(left(MenuPluNum,2)=\"FC\",right(MenuPluNum,2),MenuPluNum)"
        "as [PLU/Menu #], qryMenuPlus14.IsMenu AS [Menu], qryMenuPlus14.Description From PluMenuPreset "
        "LEFT JOIN qryMenuPlus14 ON PluMenuPreset.MenuPluNum = qryMenuPlus14.Code AND (PluMenuPreset.RegisterNumber "
        "= qryMenuPlus14.RegisterNumber OR qryMenuPlus14.RegisterNumber = '0') Where PluMenuPreset.RegisterNumber = ? "
        "and MenuNumber = 3 Order by MenuPluSeq");
    // The expected rows come from running the query itself, so the grid is held to its result in
    // all four columns.
    QStringList want;
    auto rs = TheDatabase->OpenRecordset(stored, platform::dao::dbOpenSnapshot, platform::dao::Parameters{reg});
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << rs->Fields(c).Value().toString();
        want << cells.join(QLatin1Char('|'));
    }
    rs->Close();
    // One row per slot: a code that matched two rows of the joined list would raise the number
    // above nine.
    ASSERT_EQ(want.size(), 9);
    // These two rows are spelled out so that the comparison further down cannot pass on two
    // equally wrong results. The -1 is the database's value for true.
    EXPECT_EQ(want[1], QStringLiteral("2|07|-1|Menu - Wine"));
    EXPECT_EQ(want[2], QStringLiteral("3|09||")) << "another register's menu";
    openWindow([&](frmPluMenus& f) {
        QStringList shown;
        for (int r = 1; r < f.vsFgMenuLinks->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << f.vsFgMenuLinks->TextMatrix(r, c);
            shown << cells.join(QLatin1Char('|'));
        }
        // The comparison is by text, so an empty cell in the grid and a Null from the query count
        // as equal.
        EXPECT_EQ(shown, want);
        close(f);
    });
}

TEST_F(MenuWindow, TheLinksFollowTheMenuChosenInTheMenusGrid)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 1, QStringLiteral("One"), {"11"});
    addMenu(reg, 1300, 2, QStringLiteral("Two"), {"21"});
    addMenu(reg, 1300, 5, QStringLiteral("Five"), {"51", "52", "FC000000000007"});
    openWindow([&](frmPluMenus& f) {
        // Row 3 holds menu 5, the third in number order. The recordset counts from 0, hence
        // position 2 below.
        click(f.vsFgMenus, 3);
        EXPECT_EQ(f.datMenuPreset->Recordset().AbsolutePosition(), 2);
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"00000000000051", "00000000000052", "07"}));
        // The code of a missing menu still shows as 07, but the menu flag stays blank because
        // nothing was joined to it.
        EXPECT_EQ(column(f.vsFgMenuLinks, 2), (QStringList{"", "", ""})) << "menu 7 does not exist";
        // Changing the row from code, without a mouse click, has to move the links along as well.
        f.vsFgMenus->setRow(1);
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), QStringList{"00000000000011"});
        close(f);
    });
}

TEST_F(MenuWindow, TheCurrentGridSetsTheButtons)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 1, QStringLiteral("Full"), {"11", ""});
    addMenu(reg, 1300, 2, QStringLiteral("Empty"), {"", ""});
    openWindow([&](frmPluMenus& f) {
        // Clicking a row of the links grid makes that grid current, and the captions of Add and
        // Delete change from menus to links. A link has no description to edit, so Edit is hidden
        // and disabled.
        click(f.vsFgMenuLinks, 1);
        EXPECT_FALSE(f.menusGridCurrent());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Link"));
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete Link"));
        EXPECT_FALSE(f.btEdit->isVisible());
        EXPECT_FALSE(f.btEdit->isEnabled());
        // Delete depends on the menu having a filled slot somewhere, not on the slot in the
        // current row. Menu 2, whose slots are all empty, gives the opposite result below.
        EXPECT_TRUE(f.btDelete->isEnabled()) << "the menu has a filled slot";
        EXPECT_EQ(f.btAdd->toolTip(), QStringLiteral("Add PLU/Menu Links to the current PLU Menu Preset."));
        EXPECT_EQ(f.btDelete->toolTip(),
                  QStringLiteral("Delete the selected PLU/Menu Link from the current PLU Menu Preset."));

        // Going back to the menus grid brings Edit back, and the change to row 2 loads the links
        // of menu 2 for the next check.
        click(f.vsFgMenus, 2);
        EXPECT_TRUE(f.menusGridCurrent());
        EXPECT_TRUE(f.btEdit->isVisible());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Menu"));
        click(f.vsFgMenuLinks, 1);
        EXPECT_FALSE(f.btDelete->isEnabled()) << "every slot of menu 2 is empty";
        EXPECT_TRUE(f.btAdd->isEnabled());

        // While a command is pending the buttons stay as they are.
        EditState = 2;
        click(f.vsFgMenus, 1);
        EXPECT_TRUE(f.menusGridCurrent());
        // The current grid has changed, but the caption still belongs to the links grid, because
        // the button update is held back while EditState is not 0.
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Link"));
        // EditState is program-wide, so it is put back before the window closes.
        EditState = 0;
        close(f);
    });
}

TEST_F(MenuWindow, ARegisterWithoutMenusOffersAddAndClose)
{
    addMenuRegister(reg, 1300);
    openWindow([&](frmPluMenus& f) {
        EXPECT_TRUE(f.noMenus());
        // Rows counts the heading, so 1 means that there is no data.
        EXPECT_EQ(f.vsFgMenus->Rows(), 1);
        EXPECT_EQ(f.vsFgMenuLinks->Rows(), 1);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Menu"));
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_TRUE(f.btEdit->isVisible());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        // With no menu there is nothing to link to, so even a click in the links grid must not
        // turn Add into a command for links.
        click(f.vsFgMenuLinks, 0);
        EXPECT_TRUE(f.menusGridCurrent()) << "no menu: the current grid stays";
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Menu"));
        // Below the heading: the Add command, which opens the dialog.
        modals->onModal(QStringLiteral("frmAddEditMenus"), [](Form& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Add PLU Menu"));
            d.Unload(vbFormControlMenu);
        });
        // Row 1 does not exist here, so the helper aims at the space below the heading, where a
        // double click means Add.
        doubleClick(f.vsFgMenus, 1);
        EXPECT_EQ(modals->shown().back(), QStringLiteral("frmAddEditMenus"));
        close(f);
    });
}

// For this model the editor only disables the buttons. The double click handlers do not ask
// whether a button is enabled, so both dialogs can still be opened.
TEST_F(MenuWindow, OlderModelsShowTheirMenusWithOnlyCloseButDoubleClicksStillRun)
{
    addMenuRegister(reg, 1020);
    addMenu(reg, 1020, 1, QStringLiteral("Old"), {"11", ""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    openWindow([&](frmPluMenus& f) {
        // Used again after each action, because switching grids and coming back from a dialog both
        // update the buttons, and neither may enable them.
        auto onlyClose = [&] {
            EXPECT_FALSE(f.btAdd->isEnabled());
            EXPECT_FALSE(f.btEdit->isEnabled());
            EXPECT_FALSE(f.btDelete->isEnabled());
            EXPECT_TRUE(f.btClose->isEnabled());
            EXPECT_EQ(f.cancelButton(), f.btClose);
        };
        EXPECT_EQ(column(f.vsFgMenus, 1), QStringList{"Old"});
        onlyClose();
        click(f.vsFgMenuLinks, 1);
        onlyClose();
        // The caption follows the current grid even though the button is disabled.
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Link"));
        // The relink runs on a double click all the same.
        modals->onModal(QStringLiteral("frmPluLookup"), [](Form& p) {
            EXPECT_EQ(p.Caption(), QStringLiteral("Edit PLU Menu 1 [ECR 000012]"));
            static_cast<frmPluLookup&>(p).cmdClose_Click();
        });
        doubleClick(f.vsFgMenuLinks, 1);
        // Coming back from the picker ends the pending edit and updates the buttons, which must
        // not enable them for this model.
        onlyClose();
        click(f.vsFgMenus, 1);
        // The dialogs shown so far are counted first, so that exactly one more is expected after
        // the double click.
        const size_t shown = modals->shown().size();
        modals->onModal(QStringLiteral("frmAddEditMenus"), [](Form& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Edit PLU Menu"));
            d.Unload(vbFormControlMenu);
        });
        doubleClick(f.vsFgMenus, 1);
        EXPECT_EQ(modals->shown().size(), shown + 1);
        close(f);
    });
}

// What counts is the row under the mouse, not the current row: a heading does nothing, a menu
// opens the edit dialog, and the space below the menus opens the add dialog. Below the links
// nothing happens.
TEST_F(MenuWindow, DoubleClicksOnTheMenusGridByTheRowUnderTheMouse)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 6, QStringLiteral("Six"), {""});
    openWindow([&](frmPluMenus& f) {
        // Since the window is in the list already, the checks compare against this count and not
        // against zero.
        const size_t shown = modals->shown().size();  // the window itself
        doubleClick(f.vsFgMenus, 0);
        doubleClick(f.vsFgMenuLinks, 0);
        // The menu has one slot, so row 5 stands for the space below it.
        doubleClick(f.vsFgMenuLinks, 5);  // below the last slot
        EXPECT_EQ(modals->shown().size(), shown) << "the headings and below the links: nothing";
        modals->onModal(QStringLiteral("frmAddEditMenus"), [](Form& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Edit PLU Menu"));
            d.Unload(vbFormControlMenu);
        });
        doubleClick(f.vsFgMenus, 1);
        modals->onModal(QStringLiteral("frmAddEditMenus"), [](Form& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Add PLU Menu"));
            d.Unload(vbFormControlMenu);
        });
        // The one menu is still the current row here, yet the title is that of adding, which shows
        // that the current row does not decide.
        doubleClick(f.vsFgMenus, 5);
        EXPECT_EQ(modals->shown().size(), shown + 2);
        close(f);
    });
}

TEST_F(MenuWindow, ARelinkReplacesTheSlotAndSelectsItsRow)
{
    addMenuRegister(reg, 1300);
    addMenu(reg, 1300, 4, QStringLiteral("Four"), {"11", "FC000000000006", "33", ""});
    addMenu(reg, 1300, 6, QStringLiteral("Six"), {""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    addProduct(QStringLiteral("77"), QStringLiteral("Seventy-seven"));
    openWindow([&](frmPluMenus& f) {
        // The handler reads the job values while the picker is open: the menu and slot being
        // edited, and that the slot now holds a link. FC000000000006 is what the label turns into
        // "Menu 6".
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            EXPECT_EQ(EditState, 1);
            EXPECT_EQ(LookupMenuNumber, 4);
            EXPECT_EQ(LookupMenuPluSeq, 2);
            EXPECT_TRUE(LookupLinkIsMenu);
            EXPECT_EQ(p.lblLastAdded->Caption(), QStringLiteral("Editing Sequence 2, currently linked to Menu 6"));
            // One double click is enough. The handler does not close the picker, so in this mode
            // the choice itself ends it, whereas adding goes on until Close.
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("77"), 1, 0));
        });
        doubleClick(f.vsFgMenuLinks, 2);
        // The code is replaced in place: slot 2 goes from the link to product 77, and its
        // neighbours do not move.
        EXPECT_EQ(slotsOf(reg, 4), (QStringList{"1:11:Four", "2:77", "3:33", "4:-"}));
        // The grid is filled again after the change, so the row has to be selected anew for the
        // user to stay on the slot just edited.
        EXPECT_EQ(f.vsFgMenuLinks->Row(), 2) << "the relinked slot";
        EXPECT_EQ(column(f.vsFgMenuLinks, 3).value(1), QStringLiteral("Seventy-seven"));
        EXPECT_FALSE(LookupForPluMenu);
        EXPECT_EQ(EditState, 0);
        EXPECT_TRUE(f.btEdit->isEnabled());
        // The links grid is still current, so Edit stays hidden although it is enabled again.
        EXPECT_FALSE(f.btEdit->isVisible());
        EXPECT_TRUE(f.btDelete->isEnabled());

        // Relinking an empty slot fills it; the renumbering keeps it after the others.
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("11"), 1, 0));
        });
        doubleClick(f.vsFgMenuLinks, 4);
        // Product 11 is now in slots 1 and 4: the same code may occur twice in a menu. Slot 4 was
        // the last one and is now filled, so the renumbering has nothing to move.
        EXPECT_EQ(slotsOf(reg, 4), (QStringList{"1:11:Four", "2:77", "3:33", "4:11"}));
        // The row to select is searched for by its code, so with a code that occurs twice the
        // selection goes to row 1 and not to the slot that was edited.
        EXPECT_EQ(f.vsFgMenuLinks->Row(), 1) << "the first row holding the code handed back";
        close(f);
    });
}

TEST_F(MenuWindow, ChoosingAnotherRegisterMakesTheMenusGridCurrent)
{
    addMenuRegister(reg, 1300);
    // 35 over 7 gives 5 slots, a different number from the first register's, so a count that was
    // not worked out again would be noticed.
    addMenuRegister(QStringLiteral("000014"), 1300, {}, 7, 35);
    addMenu(reg, 1300, 1, QStringLiteral("Ours"), {"11"});
    addMenu(QStringLiteral("000014"), 1300, 3, QStringLiteral("Theirs"), {"31", "32"});
    openWindow([&](frmPluMenus& f) {
        click(f.vsFgMenuLinks, 1);
        ASSERT_FALSE(f.menusGridCurrent());
        // The list holds 000012 and 000014, so index 1 is the second register. The links grid is
        // current before the change, which makes the switch back to the menus grid visible.
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_TRUE(f.menusGridCurrent());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Menu"));
        EXPECT_EQ(currentComms.registerNumber, QStringLiteral("000014"));
        EXPECT_EQ(column(f.vsFgMenuLinks, 1), (QStringList{"00000000000031", "00000000000032"}));
        EXPECT_EQ(f.MenuPluCapacity, 5);
        // A grid left at flexRDNone would no longer repaint, so both must be out of that state
        // once the new register is loaded.
        EXPECT_NE(f.vsFgMenus->Redraw(), FlexGrid::flexRDNone);
        EXPECT_NE(f.vsFgMenuLinks->Redraw(), FlexGrid::flexRDNone);
        close(f);
    });
}

// The second register has a menu layout, which is enough to be listed, but no PLU layout to give
// the size of a code. Both its slot count and its digit count must become 0.
TEST_F(MenuWindow, ASlotCountOfZeroWhateverTheRegisterBefore)
{
    addMenuRegister(reg, 1300);
    menutest::addLayout(QStringLiteral("000014"), 1300, 171, 1, 70);  // no PLU layout
    addRegister(QStringLiteral("000014"), 1300);
    openWindow([&](frmPluMenus& f) {
        // The first register gives 10, so a value left over from it could not pass for the 0
        // expected next.
        EXPECT_EQ(f.MenuPluCapacity, 10);
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_EQ(f.MenuPluCapacity, 0);
        EXPECT_EQ(currentComms.NumPluDigits, 0);
        close(f);
    });
}

// The number is recorded by the Close button alone. Leaving through the close box keeps the one
// stored before, so choosing a register there has no lasting effect.
TEST_F(MenuWindow, CloseRecordsTheRegisterAndTheCloseBoxDoesNot)
{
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
    addMenuRegister(QStringLiteral("000001"), 1300);
    addMenuRegister(QStringLiteral("000012"), 1300);
    addMenuRegister(QStringLiteral("10.0.0.5"), 1300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because the case before may have recorded another register. It
        // also differs from the register chosen below, so an unchanged value can be told from a
        // recorded one.
        lastRegisterNumberUsed = QStringLiteral("000001");
        openWindow([&](frmPluMenus& f) {
            // Looked up by its text, so the case does not rely on how dotted addresses sort among
            // the serial numbers.
            f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(c.regno));
            if (c.closeButton)
                f.btClose->click();
            else
                f.Unload(vbFormControlMenu);
        });
        // Both ways out have to unload the form, or the next pass would not start with a fresh
        // one.
        EXPECT_FALSE(frmPluMenus::loaded());
        EXPECT_EQ(lastRegisterNumberUsed, c.recorded);
        EXPECT_EQ(mousePointer(), vbDefault);
    }
}

// One number has a menu layout but no register row, and the other a register row but no menu
// layout. The list needs both for the same number, so it stays empty.
TEST_F(MenuWindow, NoListedRegisterLeavesTheGridsEmptyAndTheButtonsAsDesigned)
{
    // The main window opens the editor for a layout of any register row.
    menutest::addLayout(QStringLiteral("000099"), 1300, 171, 1, 70);
    addRegister(QStringLiteral("000012"), 1300);
    openWindow([&](frmPluMenus& f) {
        EXPECT_EQ(f.ecr.cbRegno->ListCount(), 0);
        EXPECT_EQ(f.vsFgMenus->Rows(), 1);
        EXPECT_EQ(f.vsFgMenuLinks->Rows(), 1);
        // With no register chosen the button update has not run, so the captions are still the
        // plain ones of the design and all four buttons are enabled.
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete"));
        for (CommandButton* b : {f.btAdd, f.btEdit, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled());
        // The handler picks its command by the button's caption, and the plain "&Add" belongs to
        // neither grid.
        f.btAdd_Click();  // no caption of a command: nothing
        EXPECT_EQ(modals->shown(), std::vector<QString>{QStringLiteral("frmPluMenus")});
        close(f);
    });
}

}  // namespace

namespace {

TEST_F(MenuWindow, TheEditMenuItemOpensItAndWithoutAMenuLayoutNothingOpens)
{
    addRegister(reg, 1300);
    // A PLU layout alone is not enough: the check before opening is for a layout of the menu file.
    menutest::addLayout(reg, 1300, 17, 7, 16);
    // The answer is set before the click, because the message box appears while the click is being
    // handled.
    dialogs->answer(vbOK, QStringLiteral("There is no data to edit.  If you have registers in the database that "
                                         "support PLU Menus, then RETRIEVE the FDS Data before attempting to edit "
                                         "PLU Menus again."));
    frmMain::instance().cmdPluMenus->click();
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Edit PLU Menus"));
    EXPECT_FALSE(frmPluMenus::loaded());

    // With the menu layout in place the same register now passes the check, and nothing else has
    // changed in between.
    menutest::addLayout(reg, 1300, 171, 1, 70);
    // This time the menu item is triggered instead of the button on the main window, so both ways
    // into the editor are covered.
    openModal(
        QStringLiteral("frmPluMenus"),
        [] { frmMain::instance().menu(QStringLiteral("mnuEditMenus"))->action()->trigger(); },
        [](Form& form) {
            EXPECT_EQ(static_cast<frmPluMenus&>(form).ecr.cbRegno->Text(), QStringLiteral("000012"));
            static_cast<frmPluMenus&>(form).btClose_Click();
        });
    EXPECT_FALSE(frmPluMenus::loaded());
}

}  // namespace
