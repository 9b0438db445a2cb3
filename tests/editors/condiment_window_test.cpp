// The condiment editor window: its register choice (slot count, the PLU code
// width, the description rule of the 1350s), the two grids and how the PLU
// grid follows the current table, which grid is current and what the
// buttons show, the double clicks, the relink through the picker, and Close.

#include "condiment_fixture.h"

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
using condotest::addCondimentRegister;
using condotest::addTable;
using condotest::tableOf;
using menutest::addProduct;
using menutest::click;
using menutest::column;
using menutest::doubleClick;

namespace {

class CondimentWindow : public CondimentEditorFixture {};

TEST_F(CondimentWindow, LoadsTheLastRegisterUsedWithItsTablesAndTheFirstTablesPlus)
{
    addCondimentRegister(QStringLiteral("000001"), 1300, QStringLiteral("Front"));
    addCondimentRegister(reg, 1300, QStringLiteral("Bar"), 7, 141);
    addRegister(QStringLiteral("000020"), 1300);  // no condiment file: not listed
    // Table 4 is stored before table 2, so the order 2, 4 expected in the grid cannot come from
    // the order of insertion.
    addTable(reg, 1300, 4, 0, QStringLiteral("Sauces"), {"123", "", ""});
    addTable(reg, 1300, 2, 4, QStringLiteral("Sides"), {"45", "999"});
    // This table belongs to the other listed register. It must stay out of the grid, where the
    // columns below expect tables 2 and 4 alone.
    addTable(QStringLiteral("000001"), 1300, 9, 0, QStringLiteral("Theirs"), {"1"});
    addProduct(QStringLiteral("45"), QStringLiteral("Chips"));
    // Set before the window opens, because the window picks its register while loading. This
    // register is second in the list, so finding it selected shows that the first entry was not
    // simply taken.
    lastRegisterNumberUsed = reg;
    openWindow([&](frmCondiments& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Condiment Tables"));
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 2);
        EXPECT_EQ(f.ecr.cbRegno->List(0), QStringLiteral("000001")) << "numbers only";
        EXPECT_EQ(f.ecr.cbRegno->Text(), reg);
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1300"));
        EXPECT_EQ(currentComms.registerNumber, reg);
        EXPECT_EQ(currentComms.regtype, 1300);
        EXPECT_EQ(currentComms.NumPluDigits, 14) << "twice the PLU label";
        EXPECT_EQ(f.CondoPluCapacity, 20) << "(141 - 1) over 7";
        EXPECT_FALSE(LookupForPluMenu);
        EXPECT_FALSE(frmCondiments::bIs1350Condo);

        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(f.vsFgCondTables->TextMatrix(0, c), (QStringList{"CondoTable", "CondoLink", "CondoDesc"}[c]));
            EXPECT_EQ(f.vsFgCondPlus->TextMatrix(0, c), (QStringList{"PLU Seq", "PLU Num", "Description"}[c]));
        }
        // The helper's column leaves the heading row out, so the first value here is grid row 1.
        // The PLU columns further down belong to table 2, the first row, and not to table 4, which
        // was stored first.
        EXPECT_EQ(column(f.vsFgCondTables, 0), (QStringList{"2", "4"}));
        EXPECT_EQ(column(f.vsFgCondTables, 1), (QStringList{"4", "0"}));
        EXPECT_EQ(column(f.vsFgCondTables, 2), (QStringList{"Sides", "Sauces"}));
        EXPECT_EQ(column(f.vsFgCondPlus, 1), (QStringList{"00000000000045", "00000000000999"}));
        EXPECT_EQ(column(f.vsFgCondPlus, 2), (QStringList{"Chips", ""})) << "999 is no product";

        EXPECT_TRUE(f.tablesGridCurrent());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Table"));
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit Table"));
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete Table"));
        EXPECT_EQ(f.btEdit->toolTip(),
                  QStringLiteral("Edit the Next Link Table and Description for the Current Condiment Table."));
        for (CommandButton* b : {f.btAdd, f.btEdit, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_EQ(QApplication::focusWidget(), f.ecr.cbRegno);
        EXPECT_EQ(mousePointer(), vbDefault);

        // The third row of another register's tables: record position 2, its slots in order.
        addTable(reg, 1300, 7, 0, QStringLiteral("Seven"), {"71", "72"});
        // Table 7 was inserted behind the window's back, so the grid has to read its tables again
        // before it has a third row to click.
        f.SetCondoTableRecordsource();
        click(f.vsFgCondTables, 3);
        // Grid rows count the heading as row 0 while record positions start at 0 with the first
        // table, so row 3 is position 2.
        EXPECT_EQ(f.datCondTables->Recordset().AbsolutePosition(), 2);
        EXPECT_EQ(column(f.vsFgCondPlus, 0), (QStringList{"1", "2"}));
        EXPECT_EQ(column(f.vsFgCondPlus, 1), (QStringList{"00000000000071", "00000000000072"}));
        close(f);
    });
}

TEST_F(CondimentWindow, LayoutKeepsNamesPlacesAndTexts)
{
    addCondimentRegister(reg, 1300);
    openWindow([&](frmCondiments& f) {
        // The controls sit in different parents, so each position is mapped to the client area.
        // Comparing plain widget positions would measure from the enclosing frame instead.
        auto at = [&](QWidget* w) { return w->mapTo(f.clientArea(), QPoint(0, 0)); };
        auto twips = [](int x, int y) { return QPoint(twipsToPixels(x), twipsToPixels(y)); };
        EXPECT_EQ(at(f.ecr.Frame1), twips(120, 120));
        EXPECT_EQ(f.fraCondoTables->title(), QStringLiteral("Condiment Tables"));
        EXPECT_EQ(at(f.fraCondoPlus), twips(5640, 120));
        EXPECT_EQ(f.fraCondoPlus->title(), QStringLiteral("PLU's Linked to Condiment Table"));
        EXPECT_EQ(at(f.btClose), twips(10300, 6000));
        EXPECT_EQ(at(f.lblInfo), twips(5700, 6120));
        EXPECT_EQ(f.lblInfo->Caption(), QStringLiteral("DoubleClick in a grid to Add/Edit the data"));
        // The height is worked out in twips, sixteen rows of the heading's height plus 50, and
        // converted once at the end. Converting row by row could round differently and miss the
        // expected pixel count.
        EXPECT_EQ(f.vsFgCondTables->height(), twipsToPixels(16 * f.vsFgCondTables->RowHeight(0) + 50));
        EXPECT_EQ(f.vsFgCondPlus->height(), twipsToPixels(22 * f.vsFgCondPlus->RowHeight(0) + 50));
        close(f);
    });
}

TEST_F(CondimentWindow, TheCurrentGridSetsTheButtons)
{
    addCondimentRegister(reg, 1300);
    addTable(reg, 1300, 1, 0, QStringLiteral("Full"), {"11", ""});
    addTable(reg, 1300, 2, 0, QStringLiteral("Empty"), {"", ""});
    openWindow([&](frmCondiments& f) {
        // A single click in a grid makes it the current one. Add and Delete then change their
        // meaning from tables to PLUs, and Edit is hidden because it applies to tables.
        click(f.vsFgCondPlus, 1);
        EXPECT_FALSE(f.tablesGridCurrent());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add PLU"));
        EXPECT_EQ(f.btDelete->Caption(), QStringLiteral("&Delete PLU"));
        EXPECT_FALSE(f.btEdit->isVisible());
        EXPECT_TRUE(f.btDelete->isEnabled()) << "the table has a filled slot";
        EXPECT_EQ(f.btAdd->toolTip(), QStringLiteral("Add PLU's to the current Condiment Table."));
        EXPECT_EQ(f.btDelete->toolTip(), QStringLiteral("Delete the selected PLU from the current Condiment Table."));

        click(f.vsFgCondTables, 2);
        EXPECT_TRUE(f.tablesGridCurrent());
        EXPECT_TRUE(f.btEdit->isVisible());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Table"));
        // The click on row 2 of the tables has put table 2 in the PLU grid. Its two slots exist as
        // rows but hold no code, so there is nothing to delete, while Add stays available.
        click(f.vsFgCondPlus, 1);
        EXPECT_FALSE(f.btDelete->isEnabled()) << "every slot of table 2 is empty";
        EXPECT_TRUE(f.btAdd->isEnabled());

        // While a command is pending the buttons stay as they are.
        EditState = 2;
        // The click would otherwise turn the captions back to the table commands, as it did above.
        // With a command pending they must still read as the PLU grid left them.
        click(f.vsFgCondTables, 1);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add PLU"));
        // Put back by hand, since no real command is running that would end and clear it.
        EditState = 0;
        close(f);
    });
}

TEST_F(CondimentWindow, ARegisterWithoutTablesOffersAddAndCloseAndAnAddBelowTheHeading)
{
    addCondimentRegister(reg, 1300);
    openWindow([&](frmCondiments& f) {
        EXPECT_TRUE(f.noCondoTables());
        // One row means the heading alone.
        EXPECT_EQ(f.vsFgCondTables->Rows(), 1);
        EXPECT_EQ(f.vsFgCondPlus->Rows(), 1);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add Table"));
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        click(f.vsFgCondPlus, 0);
        EXPECT_TRUE(f.tablesGridCurrent()) << "no table: the current grid stays";
        // The reply has to be registered before the double click, because the dialog is shown and
        // must be unloaded while that double click is still being handled.
        modals->onModal(QStringLiteral("frmAddEditCondos"), [](Form& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Add Condiment Table"));
            d.Unload(vbFormControlMenu);
        });
        // Row 1 lies below the last row of a grid that has just its heading. Without tables this
        // still opens the Add dialog, so that the first table can be entered by a double click.
        doubleClick(f.vsFgCondTables, 1);
        EXPECT_EQ(modals->shown().back(), QStringLiteral("frmAddEditCondos"));
        close(f);
    });
}

TEST_F(CondimentWindow, OlderModelsShowTheirTablesWithOnlyCloseButDoubleClicksStillRun)
{
    addCondimentRegister(reg, 1020);
    addTable(reg, 1020, 1, 0, QStringLiteral("Old"), {"11", ""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    openWindow([&](frmCondiments& f) {
        // Checked again after each change of grid and after each dialog. Those are the moments at
        // which the buttons are set anew, and for this type Add, Edit and Delete must come out
        // disabled each time.
        auto onlyClose = [&] {
            EXPECT_FALSE(f.btAdd->isEnabled());
            EXPECT_FALSE(f.btEdit->isEnabled());
            EXPECT_FALSE(f.btDelete->isEnabled());
            EXPECT_TRUE(f.btClose->isEnabled());
        };
        EXPECT_EQ(column(f.vsFgCondTables, 2), QStringList{"Old"});
        onlyClose();
        click(f.vsFgCondPlus, 1);
        onlyClose();
        modals->onModal(QStringLiteral("frmPluLookup"), [](Form& p) {
            EXPECT_EQ(p.Caption(), QStringLiteral("Edit Condiment Table 1 [ECR 000012]"));
            static_cast<frmPluLookup&>(p).cmdClose_Click();
        });
        // The picker opens for slot 1 although the Edit button is disabled. Its caption names the
        // table and the register, which shows that the double click took both from the current
        // rows.
        doubleClick(f.vsFgCondPlus, 1);
        onlyClose();
        click(f.vsFgCondTables, 1);
        modals->onModal(QStringLiteral("frmAddEditCondos"), [](Form& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Edit Condiment Table"));
            d.Unload(vbFormControlMenu);
        });
        // The picker has already been shown once, so the dialogs are counted from here instead of
        // from zero.
        const size_t shown = modals->shown().size();
        doubleClick(f.vsFgCondTables, 1);
        EXPECT_EQ(modals->shown().size(), shown + 1);
        // The heading rows and below the slots: nothing.
        doubleClick(f.vsFgCondTables, 0);
        doubleClick(f.vsFgCondPlus, 0);
        // The table has two slots, so row 5 lies below them. Here that opens nothing, unlike the
        // double click below the heading of a register that has no tables.
        doubleClick(f.vsFgCondPlus, 5);
        EXPECT_EQ(modals->shown().size(), shown + 1);
        close(f);
    });
}

TEST_F(CondimentWindow, ARelinkReplacesTheSlotRenumbersAndSelectsItsRow)
{
    addCondimentRegister(reg, 1300);
    // Three filled slots and an empty one at the end: the table is already in the order that
    // renumbering gives, so the comparison afterwards shows the change in slot 2 alone.
    addTable(reg, 1300, 4, 5, QStringLiteral("Four"), {"11", "22", "33", ""});
    addProduct(QStringLiteral("11"), QStringLiteral("Eleven"));
    addProduct(QStringLiteral("77"), QStringLiteral("Seventy-seven"));
    openWindow([&](frmCondiments& f) {
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            auto& p = static_cast<frmPluLookup&>(form);
            // These values are checked inside the picker because they tell it what it is opened
            // for: an edit, table 4, slot 2. Once it has closed, EditState is back at 0.
            EXPECT_EQ(EditState, 1);
            EXPECT_EQ(LookupCondoTable, 4);
            EXPECT_EQ(LookupCondoPluSeq, 2);
            EXPECT_EQ(p.lblLastAdded->Caption(), QStringLiteral("Editing Condiment PLU 2, currently linked to PLU 22"));
            EXPECT_FALSE(p.optAddPlus(0).isEnabled());
            // Double clicking a product in the picker makes the choice, and this also lets the
            // outer double click return.
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("77"), 1, 0));
        });
        doubleClick(f.vsFgCondPlus, 2);
        // Code 22 gives way to 77 in the same slot. Link 5 and the description stay on slot 1.
        EXPECT_EQ(tableOf(reg, 4), (QStringList{"1:11:5:Four", "2:77", "3:33", "4:-"}));
        EXPECT_EQ(f.vsFgCondPlus->Row(), 2) << "the relinked slot";
        // Index 1 is the second slot, since the heading row is not counted.
        EXPECT_EQ(column(f.vsFgCondPlus, 2).value(1), QStringLiteral("Seventy-seven"));
        EXPECT_EQ(EditState, 0);
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btEdit->isVisible());
        EXPECT_TRUE(f.btDelete->isEnabled());

        // A relink closed without a choice leaves the slot and the selection.
        frmCondiments::LastCondoPluAdded.clear();
        modals->onModal(QStringLiteral("frmPluLookup"),
                        [](Form& p) { static_cast<frmPluLookup&>(p).cmdClose_Click(); });
        // The picker closes without a choice, so all four rows must read exactly as they did after
        // the first relink.
        doubleClick(f.vsFgCondPlus, 3);
        EXPECT_EQ(tableOf(reg, 4), (QStringList{"1:11:5:Four", "2:77", "3:33", "4:-"}));
        close(f);
    });
}

// The 1350s name a table after the PLU in its slot 1, for the table current
// in the grid and no other; other types keep what was typed.
TEST_F(CondimentWindow, The1350sRenewTheCurrentTablesDescriptionFromItsFirstPlu)
{
    // There is no PLU layout here, and field 1 of 71 bytes would give ten slots by the layout
    // rule, (71 - 1) / 7. The 20 expected below therefore comes from the type.
    addCondimentRegister(reg, 1351, {}, -1, 71);
    addCondimentRegister(QStringLiteral("000013"), 1300);
    addProduct(QStringLiteral("11"), QStringLiteral("Ketchup"));
    addTable(reg, 1351, 1, 0, QStringLiteral("Typed"), {"11", ""});
    addTable(reg, 1351, 2, 0, QStringLiteral("Typed"), {"", ""});
    addTable(reg, 1351, 3, 0, QStringLiteral("Typed"), {"999", ""});
    addTable(QStringLiteral("000013"), 1300, 1, 0, QStringLiteral("Typed"), {"11"});
    lastRegisterNumberUsed = reg;
    openWindow([&](frmCondiments& f) {
        EXPECT_TRUE(frmCondiments::bIs1350Condo);
        EXPECT_EQ(f.CondoPluCapacity, 20) << "whatever the layouts";
        // The new description is in the database as soon as the window has loaded, not just in the
        // grid. Loading makes table 1 current, and its slot 1 holds product 11, Ketchup.
        EXPECT_EQ(tableOf(reg, 1).first(), QStringLiteral("1:11:0:Ketchup"));
        EXPECT_EQ(f.vsFgCondTables->TextMatrix(1, 2), QStringLiteral("Ketchup"));
        EXPECT_EQ(tableOf(reg, 2).first(), QStringLiteral("1:-:0:Typed")) << "not yet current";
        // Making the table current is what renews its description. Slot 1 is empty, so "Typed" is
        // replaced by an empty text while link 0 stays, which tableOf writes as "1:-:0:".
        click(f.vsFgCondTables, 2);
        EXPECT_EQ(tableOf(reg, 2).first(), QStringLiteral("1:-:0:")) << "an empty slot 1";
        click(f.vsFgCondTables, 3);
        EXPECT_EQ(tableOf(reg, 3).first(), QStringLiteral("1:999:0:")) << "no such product";

        // Slot 1 of this table also holds product 11, so a rule still switched on from the 1351
        // would rename it to Ketchup.
        f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(QStringLiteral("000013")));
        EXPECT_FALSE(frmCondiments::bIs1350Condo);
        EXPECT_EQ(tableOf(QStringLiteral("000013"), 1).first(), QStringLiteral("1:11:0:Typed"));
        close(f);
    });
}

TEST_F(CondimentWindow, ChoosingARegisterSetsItsSlotCountWhateverTheRegisterBefore)
{
    addCondimentRegister(QStringLiteral("000011"), 1300, {}, 7, 141);
    addCondimentRegister(QStringLiteral("000012"), 1201, {}, -1, 71);  // no PLU layout
    addCondimentRegister(QStringLiteral("000013"), 1201, {}, 7, 71);
    addCondimentRegister(QStringLiteral("000014"), 1352, {}, -1, 71);
    lastRegisterNumberUsed = QStringLiteral("000011");
    openWindow([&](frmCondiments& f) {
        struct Case {
            const char* regno;
            // The order matters: 000012 has no PLU layout and follows a register of twenty slots
            // both times. A count left over from the register before would show as 20 instead of
            // 0. For 000013, (71 - 1) / 7 gives 10.
            int16_t slotCount;
        } cases[] = {{"000011", 20}, {"000012", 0}, {"000013", 10}, {"000014", 20}, {"000012", 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.regno);
            f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(QString::fromLatin1(c.regno)));
            EXPECT_EQ(f.CondoPluCapacity, c.slotCount);
            EXPECT_TRUE(f.tablesGridCurrent());
            // A grid left at flexRDNone would no longer paint. The check runs after each choice,
            // including the register with no slots, so no way through the loading may leave the
            // redraw switched off.
            EXPECT_NE(f.vsFgCondTables->Redraw(), FlexGrid::flexRDNone);
        }
        close(f);
    });
}

TEST_F(CondimentWindow, CloseRecordsTheRegisterAndTheCloseBoxDoesNot)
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
    addCondimentRegister(QStringLiteral("000001"), 1300);
    addCondimentRegister(QStringLiteral("000012"), 1300);
    addCondimentRegister(QStringLiteral("10.0.0.5"), 1300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because a Close in the case before has overwritten it.
        lastRegisterNumberUsed = QStringLiteral("000001");
        openWindow([&](frmCondiments& f) {
            // Choosing a register does not record it by itself: the last case also chooses 000012,
            // yet 000001 is still recorded after the close box.
            f.ecr.cbRegno->setListIndex(f.ecr.cbRegno->findText(c.regno));
            if (c.closeButton)
                f.btClose->click();
            else
                f.Unload(vbFormControlMenu);
        });
        // Looked at after openWindow has returned, when both ways of closing must have ended the
        // window.
        EXPECT_FALSE(frmCondiments::loaded());
        EXPECT_EQ(lastRegisterNumberUsed, c.recorded);
        EXPECT_EQ(mousePointer(), vbDefault);
    }
}

TEST_F(CondimentWindow, NoListedRegisterLeavesTheGridsEmptyAndTheButtonsAsDesigned)
{
    // Each half of what a listed register needs is given to a different number: 000099 has a
    // condiment layout but no register row, and 000012 has the row but no layout. Neither may
    // appear in the list.
    menutest::addLayout(QStringLiteral("000099"), 1300, 20, 1, 71);
    addRegister(QStringLiteral("000012"), 1300);
    openWindow([&](frmCondiments& f) {
        EXPECT_EQ(f.ecr.cbRegno->ListCount(), 0);
        EXPECT_EQ(f.vsFgCondTables->Rows(), 1);
        EXPECT_EQ(f.vsFgCondPlus->Rows(), 1);
        // With no register to choose, no grid becomes current, so the captions never gain "Table"
        // or "PLU" and all four buttons stay enabled.
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        for (CommandButton* b : {f.btAdd, f.btEdit, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled());
        close(f);
    });
}

TEST_F(CondimentWindow, TheEditMenuItemOpensItAndWithoutACondimentLayoutNothingOpens)
{
    addRegister(reg, 1300);
    // The PLU label alone is not enough. The condiment layout, file 20, is what decides whether
    // the window opens.
    menutest::addLayout(reg, 1300, 17, 7, 16);
    // Queued before the click, because the message is answered while the click is still being
    // handled.
    dialogs->answer(vbOK, QStringLiteral("There is no data to edit.  If you have registers in the database that "
                                         "support Condiment Tables, then RETRIEVE the FDS Data before attempting to "
                                         "edit Condiment Tables again."));
    frmMain::instance().cmdCondiments->click();
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Edit Condiment Tables"));
    EXPECT_FALSE(frmCondiments::loaded());

    // The one change between the refusal and the opening is this layout, so nothing else can
    // account for the different result.
    menutest::addLayout(reg, 1300, 20, 1, 71);
    openModal(
        QStringLiteral("frmCondiments"),
        [] { frmMain::instance().menu(QStringLiteral("mnuEditCondiments"))->action()->trigger(); },
        [](Form& form) {
            EXPECT_EQ(static_cast<frmCondiments&>(form).ecr.cbRegno->Text(), QStringLiteral("000012"));
            // The window is modal: the menu item's trigger does not return until it is closed
            // here.
            static_cast<frmCondiments&>(form).btClose_Click();
        });
    EXPECT_FALSE(frmCondiments::loaded());
}

}  // namespace
