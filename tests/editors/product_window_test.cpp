// The product editor: the window, its lists, the grid and its navigation,
// showing and saving one product, the commands and the control states.

#include "product_fixture.h"

#include "app/frm_main.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace platform::forms;

namespace {

// Two departments exist before any product is added, one given a name and one not, so that the
// list shows both forms of entry.
class ProductWindow : public ProductEditorFixture {
protected:
    void SetUp() override
    {
        ProductEditorFixture::SetUp();
        addDepartment(2);
        addDepartment(5, QStringLiteral("Bar"));
    }
};

// Opens an edit of the product shown, lets change act on the fields and confirms it.
void editAndConfirm(frmProducts39& f, const std::function<void()>& change = {})
{
    // One button both opens and confirms the edit, with the caption &Ok in between. If the edit
    // does not open, the assertion leaves this helper before the second click, which would
    // otherwise open an edit instead of confirming one.
    f.btEdit_Click();
    ASSERT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
    if (change)
        change();
    f.btEdit_Click();
}

TEST_F(ProductWindow, DepartmentsListInNumberOrderWithTheFirstSelected)
{
    // Added last, and sorted as text 12 would come before 2 and 5, so its place at the end shows
    // an order by number.
    addDepartment(12);
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        QStringList items;
        for (int i = 0; i < f.cboDeptNo->ListCount(); ++i)
            items << f.cboDeptNo->List(i);
        // A named department is listed as number, dash and name; the other shows its number alone.
        EXPECT_EQ(items, (QStringList{"2", "5 - Bar", "12"}));
        EXPECT_EQ(f.cboDeptNo->Text(), QStringLiteral("2"));
        close(f);
    });
}

TEST_F(ProductWindow, OpensOnTheLowestCodeWithTablesUpAndTheGridFocused)
{
    // The codes are added out of order. As text they would sort 0123, 10, 1234567, 7; by value
    // they are 7, 10, 123 and 1234567, which is the order expected in the grid.
    addProduct(QStringLiteral("10"), QStringLiteral("Ten"), true);
    addProduct(QStringLiteral("7"), QStringLiteral("Seven"));
    addProduct(QStringLiteral("0123"), QStringLiteral("Leading zero"), true);
    addProduct(QStringLiteral("1234567"), QStringLiteral("An EAN"));
    openWindow([&](frmProducts39& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Products"));
        EXPECT_EQ(gridCodes(f), (QStringList{"7", "10", "0123", "1234567"}));
        EXPECT_EQ(f.vsFgProd->TextMatrix(0, 0), QStringLiteral("PLU/EAN Code"));
        EXPECT_EQ(f.vsFgProd->TextMatrix(0, 1), QStringLiteral("Description"));
        EXPECT_EQ(f.vsFgProd->TextMatrix(0, 2), QStringLiteral("Mod"));
        QStringList mods;
        // Row 0 is the heading, so products start at row 1. The two marked ones, 10 and 0123, are
        // in rows 2 and 3.
        for (int r = 1; r < f.vsFgProd->Rows(); ++r)
            mods << f.vsFgProd->TextMatrix(r, 2);
        EXPECT_EQ(mods, (QStringList{"", "Yes", "Yes", ""}));
        EXPECT_EQ(f.vsFgProd->Row(), 1);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("7"));
        EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("Seven"));
        EXPECT_EQ(f.lblDesc1->Caption(), QStringLiteral("Seven"));
        EXPECT_EQ(f.SSTab1->Tab(), 5);
        // The grid has the focus at the start, so keys typed straight away go to its search.
        EXPECT_EQ(QApplication::focusWidget(), f.vsFgProd);
        EXPECT_TRUE(f.mnuPluTools->Enabled());
        EXPECT_FALSE(f.btCancel->isEnabled());
        // Outside an edit, Enter adds and Escape closes. An open edit moves these roles to btEdit
        // and btCancel.
        EXPECT_EQ(f.defaultButton(), f.btAdd);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_EQ(f.cboKeyAttribute->Text(), QStringLiteral("Yellow"));
        // 28 rows of the heading's height, plus 50 twips.
        EXPECT_EQ(f.vsFgProd->height(), twipsToPixels(28 * f.vsFgProd->RowHeight(0) + 50));
        close(f);
    });
}

TEST_F(ProductWindow, LayoutKeepsNamesPlacesCaptionsAndTooltips)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        // Looks a control up by its object name and gives its top left corner within the client
        // area, whatever frame or tab page it sits in. An unknown name is reported and gives the
        // point 0,0 instead of a null dereference.
        auto at = [&](const char* name) {
            QWidget* w = f.findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_NE(w, nullptr) << name;
            return w ? w->mapTo(f.clientArea(), QPoint(0, 0)) : QPoint();
        };
        // Expected places are in twips and go through the same conversion to pixels as the form's,
        // so the test does not depend on the screen's resolution.
        EXPECT_EQ(at("btAdd"), QPoint(twipsToPixels(4560), twipsToPixels(7167)));
        EXPECT_EQ(at("btClose"), QPoint(twipsToPixels(10560), twipsToPixels(7167)));
        EXPECT_EQ(at("SSTab1"), QPoint(twipsToPixels(6360), twipsToPixels(1560)));
        // A doubled ampersand in a Qt title shows as one; a single one would mark a shortcut key.
        EXPECT_EQ(f.fraEntryType->title(), QStringLiteral("Entry Type && Sign"));
        EXPECT_EQ(f.vsFgProd->geometry().bottom() < f.lblSearchHelp->geometry().top(), true);
        EXPECT_EQ(f.fraMinStk->title(), QStringLiteral("PLU Mininium Stock"));
        EXPECT_EQ(f.fraPricingQty->title(), QStringLiteral("Prcing Qty"));
        EXPECT_EQ(f.fraPintQty->toolTip(), QStringLiteral("Base quantity for each PLU that should be applied "));
        EXPECT_EQ(f.fraMinStk->toolTip(), QStringLiteral("Minimum stock quantity for a PLu (max 7 digits)"));
        EXPECT_EQ(f.fraNonAccessed->toolTip(), QStringLiteral("Delete function for Non-Accessed PLU's & EAN's"));
        // isVisibleTo asks whether the control would show if the form did, so a control that is
        // merely on a tab page behind another is not told apart from a hidden one. These four are
        // expected not to show.
        EXPECT_FALSE(f.fraMinStk->isVisibleTo(&f));
        EXPECT_FALSE(f.fraPluStock->isVisibleTo(&f));
        EXPECT_FALSE(f.chkTaxable(6).isVisibleTo(&f));
        EXPECT_FALSE(f.fraTareTable->isVisibleTo(&f));
        EXPECT_EQ(f.SSTab1->TabCaption(0), QStringLiteral("Descriptions"));
        EXPECT_EQ(f.SSTab1->TabCaption(7), QStringLiteral("Misc"));
        EXPECT_EQ(f.SSTab1->Rows(), 2);
        // The part after the semicolon is for negative amounts, which appear in parentheses.
        EXPECT_EQ(f.mebPrice(1).Format(), QStringLiteral("$#,##0.00;($#,##0.00)"));
        EXPECT_EQ(f.mebPointsX->Mask(), QStringLiteral("9.99"));
        EXPECT_EQ(f.mebPintQty->Mask(), QStringLiteral("9.#"));
        EXPECT_EQ(f.lblSearchHelp->Caption(),
                  QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                                 "To sort the grid, click on a column heading."));
        EXPECT_EQ(f.mnuModifyAll->Caption(), QStringLiteral("Mark ALL Products as Modified"));
        close(f);
    });
}

TEST_F(ProductWindow, ColumnsShowAndSaveBackAsStored)
{
    // One round trip of a column: stored in the table, shown by the window, changed if the case
    // says so, then confirmed and read back. The saved value differs from the stored one where the
    // window replaces a null or a value it has no entry for.
    struct Case {
        const char* column;
        QVariant stored;
        std::function<void(frmProducts39&)> check;   // what the window shows
        std::function<void(frmProducts39&)> change;  // made during the edit (may be empty)
        QVariant saved;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"ProgramTax", 129,
         [](frmProducts39& f) {
             // Box i stands for bit i: 129 is 128 + 1, so boxes 7 and 0 are ticked and the six
             // between them are clear.
             for (int i = 0; i <= 7; ++i)
                 EXPECT_EQ(f.chkTaxable(i).Value(), i == 0 || i == 7 ? vbChecked : vbUnchecked) << i;
         },
         {}, 129},
        {"ProgramTax", 64 + 1, [](frmProducts39& f) { EXPECT_EQ(f.chkTaxable(6).Value(), vbChecked); }, {}, 65},
        {"HappyHour", 65,
         [](frmProducts39& f) {
             // Same scheme with seven boxes: 65 is 64 + 1, boxes 6 and 0. The change then leaves
             // only box 1 ticked, which saves as 2.
             for (int i = 0; i <= 6; ++i)
                 EXPECT_EQ(f.chkHappyHour(i).Value(), i == 0 || i == 6 ? vbChecked : vbUnchecked) << i;
         },
         [](frmProducts39& f) {
             for (int i = 0; i <= 6; ++i)
                 f.chkHappyHour(i).setValue(i == 1 ? vbChecked : vbUnchecked);
         },
         2},
        {"PointsX", 150,
         [](frmProducts39& f) {
             // The column holds hundredths. text() is what the box displays, with the point of its
             // mask; Text() gives the digits without it.
             EXPECT_EQ(f.mebPointsX->text(), QStringLiteral("1.50"));
             EXPECT_EQ(f.mebPointsX->Text(), QStringLiteral("150"));
         },
         {}, 150},
        {"PointsX", QVariant(), [](frmProducts39& f) { EXPECT_EQ(f.mebPointsX->Text(), QString()); }, {}, 0},
        {"PintQty", 5, [](frmProducts39& f) { EXPECT_EQ(f.mebPintQty->text(), QStringLiteral("0.5")); }, {}, 5},
        {"PintQty", 10, [](frmProducts39& f) { EXPECT_EQ(f.mebPintQty->text(), QStringLiteral("1.0")); }, {}, 10},
        // Wider than the box's mask: kept whole, not cut to 10.
        {"PintQty", 100, {}, {}, 100},
        {"KeyAttribute", 0, [](frmProducts39& f) { EXPECT_EQ(f.cboKeyAttribute->ListIndex(), 13); }, {}, 14},
        {"KeyAttribute", 17, [](frmProducts39& f) { EXPECT_EQ(f.cboKeyAttribute->ListIndex(), 13); }, {}, 14},
        {"KeyAttribute", QVariant(), [](frmProducts39& f) { EXPECT_EQ(f.cboKeyAttribute->Text(), "Yellow"); }, {}, 14},
        {"KeyAttribute", 16, [](frmProducts39& f) { EXPECT_EQ(f.cboKeyAttribute->Text(), "Black"); }, {}, 16},
        {"CondimentProgram", 2,
         [](frmProducts39& f) {
             // The value 2 is bit 1, which belongs to the type box; the entry box stays clear.
             EXPECT_EQ(f.chkCondimentType->Value(), vbChecked);
             EXPECT_EQ(f.chkCondimentEntry->Value(), vbUnchecked);
         },
         {}, 2},
        {"UserCode", QStringLiteral("AB-12"), [](frmProducts39& f) { EXPECT_EQ(f.mebUserCode->Text(), "AB-12"); }, {},
         QStringLiteral("AB-12")},
        {"ProgramAmountEntry", 7, [](frmProducts39& f) { EXPECT_EQ(f.cboPluEntryType->ListIndex(), 0); }, {}, 0},
        {"DeptNum", 5, [](frmProducts39& f) { EXPECT_EQ(f.cboDeptNo->Text(), "5 - Bar"); }, {}, 5},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Puts the column and stored value into each failure message, since the cases share the
        // same assertions.
        SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
        // Clearing the table and opening a new window for each case keeps a value of one case from
        // showing up in the next.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        // The only product. A confirmed edit moves on to the next row, which with a single row is
        // the same one again, so the second edit below also works on 42.
        addProduct(QStringLiteral("42"), QStringLiteral("Cola"), false, {{QString::fromLatin1(c.column), c.stored}});
        openWindow([&](frmProducts39& f) {
            // Calling an empty std::function throws, and the PintQty case of 100 has no check.
            if (c.check)
                c.check(f);
            editAndConfirm(f, [&] {
                if (c.change)
                    c.change(f);
            });
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
            EXPECT_EQ(column("42", QString::fromLatin1(c.column)), c.saved);
            // Saved twice in a row: the same value again.
            editAndConfirm(f);
            // This matters most where the first save changed the value: a null PointsX became 0,
            // and the second save has to read that 0 and leave it alone.
            EXPECT_EQ(column("42", QString::fromLatin1(c.column)), c.saved);
            close(f);
        });
    }
}

// Covers an accepted entry and then a refused one, in the same window, so that the state the first
// leaves behind is the start of the second.
TEST_F(ProductWindow, AddingStoresANewRowWithItsCodeFormsAndTheModifiedMark)
{
    addProduct(QStringLiteral("0123"), QStringLiteral("Leading zero"));
    addProduct(QStringLiteral("7"), QStringLiteral("Seven"));
    openWindow([&](frmProducts39& f) {
        f.btAdd_Click();
        // EditState is 2 while adding, 1 while editing and 0 when no entry is open.
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Ok"));
        // The grid is locked during the entry, so that choosing another row cannot replace the
        // fields being filled in.
        EXPECT_FALSE(f.vsFgProd->isEnabled());
        // A new entry starts with an empty code but with defaults elsewhere. A base quantity of 10
        // means 1.0, as the column counts tenths.
        EXPECT_EQ(f.mebCode->Text(), QString());
        EXPECT_EQ(f.cboPluEntryType->Text(), QStringLiteral("Preset"));
        EXPECT_EQ(f.chkPrintOnReceipt->Value(), vbChecked);
        EXPECT_EQ(f.mebPintQty->Text(), QStringLiteral("10"));
        EXPECT_EQ(f.mebPluGroup->Text(), QStringLiteral("1"));
        EXPECT_EQ(f.cboDeptNo->Text(), QStringLiteral("2"));  // the department of the product shown
        f.mebCode->setText(QStringLiteral("42"));
        f.txtDesc(1).setText(QStringLiteral("Cola"));
        f.btAdd_Click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        // The new row goes to its place by value, 7 < 42 < 123, and not to the end; the selection
        // follows it to row 2.
        EXPECT_EQ(gridCodes(f), (QStringList{"7", "42", "0123"}));
        EXPECT_EQ(f.vsFgProd->Row(), 2);
        EXPECT_EQ(f.vsFgProd->TextMatrix(2, 2), QStringLiteral("Yes"));
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("42"));
        // The code is kept as typed in Code, and padded to fourteen characters in these two
        // columns.
        EXPECT_EQ(column("42", "Code14").toString(), QStringLiteral("00000000000042"));
        EXPECT_EQ(column("42", "PluString").toString(), QStringLiteral("00000000000042"));
        EXPECT_TRUE(column("42", "Modified").toBool());
        EXPECT_FALSE(column("42", "Delete").toBool());
        // Only the first description was typed; the second is stored with the same text.
        EXPECT_EQ(column("42", "Description2").toString(), QStringLiteral("Cola"));
        EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE [Delete] = No")), 3);
        EXPECT_TRUE(f.vsFgProd->isEnabled());
        EXPECT_FALSE(f.mebCode->isEnabled());

        // 123 is 0123 in 14 characters: refused, nothing stored.
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("123"));
        f.txtDesc(1).setText(QStringLiteral("Clash"));
        // The answer is queued before the click, because the message box comes up inside
        // btAdd_Click and the click returns only when it has been answered. The text given here is
        // the prompt expected.
        dialogs->answer(vbOK,
                        QStringLiteral("Something funny happened there.  The code you tried to enter [123], "
                                       "already exists in the database."));
        f.btAdd_Click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Error Adding Product"));
        EXPECT_EQ(count(QStringLiteral("tblPluRetail")), 3);
        // The heading and the three products already there: the refused code left no row in the
        // grid either.
        EXPECT_EQ(f.vsFgProd->Rows(), 4);
        // A refused code ends the entry instead of leaving it open for correction, so the button
        // is back to &Add.
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        close(f);
    });
}

TEST_F(ProductWindow, TheFirstDescriptionTakesNoMoreThanItsColumnHolds)
{
    addProduct(QStringLiteral("7"), QStringLiteral("Seven"));
    openWindow([&](frmProducts39& f) {
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("42"));
        f.txtDesc(1).setFocus();
        // Typed as keys, since the limit is on what the box accepts from the user: of 60
        // characters sent, 50 stay. The confirm that follows then has a text that fits the column.
        QTest::keyClicks(&f.txtDesc(1), QString(60, QLatin1Char('c')));
        EXPECT_EQ(f.txtDesc(1).Text().size(), 50);
        f.btAdd_Click();
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_EQ(column("42", "Description1").toString(), QString(50, QLatin1Char('c')));
    // The copy made for the second description has the same 50 characters.
    EXPECT_EQ(column("42", "Description2").toString(), QString(50, QLatin1Char('c')));
}

TEST_F(ProductWindow, AddingToAnEmptyTableEnablesTheGridAndCommands)
{
    // No product exists, so there is no row to select: whatever needs one is off, and adding is
    // the only way on.
    openWindow([&](frmProducts39& f) {
        EXPECT_FALSE(f.vsFgProd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_FALSE(f.mnuPluTools->Enabled());
        EXPECT_TRUE(f.btAdd->isEnabled());
        // A disabled grid cannot take the focus, unlike the opening with products.
        EXPECT_NE(QApplication::focusWidget(), f.vsFgProd);
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("5"));
        f.txtDesc(1).setText(QStringLiteral("Five"));
        f.btAdd_Click();
        // The first product switches on what was off, without the window being opened again.
        EXPECT_EQ(gridCodes(f), (QStringList{"5"}));
        EXPECT_TRUE(f.vsFgProd->isEnabled());
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_TRUE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.mnuPluTools->Enabled());
        close(f);
    });
}

TEST_F(ProductWindow, EditOkMovesToTheNextRowAndWrapsAfterTheLast)
{
    // Codes 1 to 6 fill rows 1 to 6, so a row number and the code in it are the same in the checks
    // below.
    for (int i = 1; i <= 6; ++i)
        addProduct(QString::number(i), QStringLiteral("P%1").arg(i));
    openWindow([&](frmProducts39& f) {
        // Selecting a row from code loads its product into the fields, just as a click would.
        f.vsFgProd->setRow(5);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("5"));
        editAndConfirm(f, [&] { f.txtDesc(1).setText(QStringLiteral("Changed")); });
        // Two row numbers part here: currentGridRow still names the row just saved, while the
        // grid's own selection has moved on to 6.
        EXPECT_EQ(f.currentGridRow(), 5);
        EXPECT_EQ(f.vsFgProd->Row(), 6);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("6"));
        // The saved row has to be updated in place although it is no longer the selected one;
        // writing to the selected row would change product 6 instead.
        EXPECT_EQ(f.vsFgProd->TextMatrix(5, 0), QStringLiteral("5"));
        EXPECT_EQ(f.vsFgProd->TextMatrix(5, 1), QStringLiteral("Changed"));
        EXPECT_EQ(f.vsFgProd->TextMatrix(5, 2), QStringLiteral("Yes"));
        EXPECT_EQ(column("5", "Description1").toString(), QStringLiteral("Changed"));
        EXPECT_EQ(f.defaultButton(), f.btAdd);
        // The focus stays on the edit button, so a run of products can be edited one after another
        // from the keyboard.
        EXPECT_EQ(QApplication::focusWidget(), f.btEdit);
        // Row 6 is the last one, so the selection goes back to row 1, the first below the heading.
        editAndConfirm(f);
        EXPECT_EQ(f.vsFgProd->Row(), 1);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("1"));
        close(f);
    });
}

TEST_F(ProductWindow, CancelRunsNoCheckAndLeavesTheEditButtonTheDefault)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    addProduct(QStringLiteral("2"), QStringLiteral("Two"));
    openWindow([&](frmProducts39& f) {
        f.btEdit_Click();
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        // The code identifies the row being edited and stays locked, while the other fields open.
        EXPECT_FALSE(f.mebCode->isEnabled());
        EXPECT_TRUE(f.mebPrice(1).isEnabled());
        f.txtDesc(1).setText(QString());  // would ask the blank-description question
        f.mebPromoGroup->setText(QStringLiteral("7"));
        // Clicked with the mouse instead of calling the handler, so that what Qt does around a
        // real click takes part. No answer is queued, as no question is expected.
        QTest::mouseClick(f.btCancel, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        // The fields are loaded again from the stored product, which drops the blank description.
        EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("One"));
        // A confirmed edit gives the default back to btAdd; a cancelled one leaves it on btEdit.
        // Only the cancel role returns to btClose.
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        // The flag must not outlast the cancel.
        EXPECT_FALSE(f.cancelling());
        EXPECT_EQ(column("1", "Description1").toString(), QStringLiteral("One"));
        close(f);
    });
}

TEST_F(ProductWindow, DeleteTakesThePluLinksAndSelectsTheRowAbove)
{
    // Whatever its length, this code has the value 42 and counts as a PLU; its links are kept
    // under 000042.
    addProduct(QStringLiteral("0000000000000000042"), QStringLiteral("Padded 42"));
    for (int i = 1; i <= 5; ++i)
        addProduct(QString::number(i), QStringLiteral("P%1").arg(i));
    addProduct(QStringLiteral("1234567"), QStringLiteral("An EAN"));
    addLink(QStringLiteral("000042"), QStringLiteral("00000001234567"));
    addLink(QStringLiteral("000042"), QStringLiteral("00000007654321"));
    addLink(QStringLiteral("000005"), QStringLiteral("00000001111111"));
    // Cut to its last six digits, the EAN 1234567 would give this PLU number, so the link shows
    // whether deleting the EAN reaches too far.
    addLink(QStringLiteral("234567"), QStringLiteral("00000002222222"));
    openWindow([&](frmProducts39& f) {
        // Rows: 1 2 3 4 5 0000000000000000042 1234567
        f.vsFgProd->setRow(6);
        dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of Code: 0000000000000000042, Padded 42."));
        f.btDelete_Click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Delete Product"));
        // The second button of the question is the default, so pressing Enter at once does not
        // delete.
        EXPECT_EQ(dialogs->prompts().back().defaultButton(), vbDefaultButton2);
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes WHERE PluNum = '000042'")), 0);
        // Two of the four links are left: those of 5 and of 234567.
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 2);
        EXPECT_EQ(f.vsFgProd->Row(), 5);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("5"));

        // An EAN takes no links (not even those of a PLU with its last six digits).
        f.vsFgProd->setRow(6);
        // With the padded 42 gone, the EAN has moved up from row 7 to row 6.
        dialogs->answer(vbYes);
        f.btDelete_Click();
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 2);
        EXPECT_EQ(f.vsFgProd->Row(), 5);

        // No keeps everything.
        dialogs->answer(vbNo);
        f.btDelete_Click();
        // The heading and products 1 to 5.
        EXPECT_EQ(f.vsFgProd->Rows(), 6);

        f.vsFgProd->setRow(1);
        dialogs->answer(vbYes);
        f.btDelete_Click();
        // There is no product row above the first, so the selection stays at row 1, now holding
        // product 2.
        EXPECT_EQ(f.vsFgProd->Row(), 1);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("2"));
        EXPECT_EQ(gridCodes(f), (QStringList{"2", "3", "4", "5"}));
        // Deletes the remaining four one by one. No row is chosen in between, because each
        // deletion leaves a product selected until the last is gone.
        for (int i = 0; i < 4; ++i) {
            dialogs->answer(vbYes);
            f.btDelete_Click();
        }
        EXPECT_EQ(f.vsFgProd->Rows(), 1);
        // With only the heading left, the fields go back to blank and default values, and the
        // commands to their state for an empty table.
        EXPECT_EQ(f.mebCode->Text(), QString());
        EXPECT_EQ(f.cboPluEntryType->Text(), QStringLiteral("Preset"));
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_FALSE(f.mnuPluTools->Enabled());
        EXPECT_TRUE(f.btAdd->isEnabled());
        // Read while the editor is still open, so the counts in the main window follow a deletion
        // without waiting for the close.
        EXPECT_EQ(frmMain::instance().cmdEditProducts->toolTip(),
                  QStringLiteral("Edit Products (0 records, 0 modified)"));
        close(f);
    });
}

TEST_F(ProductWindow, AStoredApostropheIsShownEditedAndDeletedAsData)
{
    // An import stores codes as its file gives them; they reach SQL only as parameters.
    addProduct(QStringLiteral("12'3"), QStringLiteral("Quote's"));
    // The PLU number of the link is the code padded to six characters, apostrophe included: 12'3
    // becomes 0012'3.
    addLink(QStringLiteral("0012'3"), QStringLiteral("00000001234567"));
    openWindow([&](frmProducts39& f) {
        EXPECT_EQ(f.vsFgProd->TextMatrix(1, 0), QStringLiteral("12'3"));
        EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("Quote's"));
        // The code field shows such a code as 0 (no number), so an edit finds no row
        // of that code: nothing is written, and no row is added in its place.
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("0"));
        editAndConfirm(f, [&] { f.txtDesc(1).setText(QStringLiteral("It's changed")); });
        EXPECT_EQ(column("12'3", "Description1").toString(), QStringLiteral("Quote's"));
        EXPECT_EQ(count(QStringLiteral("tblPluRetail")), 1);
        f.vsFgProd->setRow(1);
        dialogs->answer(vbYes);
        // The deletion works although the code field cannot show this code, so it has to take the
        // code from the grid row and not from the field.
        f.btDelete_Click();
        EXPECT_EQ(count(QStringLiteral("tblPluRetail")), 0);
        // The link went as well, so the padded number with its apostrophe was matched as plain
        // data.
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 0);
        close(f);
    });
}

TEST_F(ProductWindow, ClosingWithAnEntryOpenAsksAndNoKeepsTheEntry)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        f.btEdit_Click();
        f.txtDesc(1).setText(QStringLiteral("Typed"));
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        // Leaves through the menu first and through the window's own close further down: both have
        // to ask while an entry is open.
        f.mnuExit_Click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Edit Products"));
        // Still 1: refusing to leave keeps the edit open, typed text included.
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("Typed"));
        dialogs->answer(vbYes);
        f.close();
        // Lets the events that follow the close run before the window is checked for being gone.
        doEvents();
    });
    EXPECT_FALSE(frmProducts39::loaded());
    // EditState is shared between windows, as the link window uses it too, so an abandoned edit
    // has to set it back or the next window would start in the middle of an entry.
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(column("1", "Description1").toString(), QStringLiteral("One"));
}

TEST_F(ProductWindow, SortingKeepsTheProductAndSearchingFindsTheNextCode)
{
    addProduct(QStringLiteral("3"), QStringLiteral("Cherry"));
    addProduct(QStringLiteral("12"), QStringLiteral("Apple"));
    addProduct(QStringLiteral("125"), QStringLiteral("Banana"));
    addProduct(QStringLiteral("200"), QStringLiteral("Date"));
    openWindow([&](frmProducts39& f) {
        // The rows are 3, 12, 125, 200 by value, so 12 starts in row 2.
        f.vsFgProd->setRow(2);  // 12 Apple
        // Clicks five pixels into a column's heading, halfway down. The event goes to the header's
        // viewport, because that is the widget of a Qt item view that receives the mouse.
        auto clickHeading = [&](int col) {
            const QPoint p(f.vsFgProd->horizontalHeader()->sectionPosition(col) + 5,
                           f.vsFgProd->horizontalHeader()->height() / 2);
            QTest::mouseClick(f.vsFgProd->horizontalHeader()->viewport(), Qt::LeftButton, {}, p);
        };
        // Sorted by description, Apple comes first, so product 12 moves from row 2 to row 1 and
        // the selection has to move with it. Keeping the row number would show another product.
        clickHeading(1);
        EXPECT_EQ(f.vsFgProd->TextMatrix(1, 1), QStringLiteral("Apple"));
        EXPECT_EQ(f.vsFgProd->TextMatrix(f.vsFgProd->Row(), 0), QStringLiteral("12"));
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("12"));
        clickHeading(0);
        // Looks up the code in the selected row instead of a fixed row number, so the check holds
        // for either sort direction.
        EXPECT_EQ(f.vsFgProd->TextMatrix(f.vsFgProd->Row(), 0), QStringLiteral("12"));
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("12"));
        // A double click on the heading starts no edit.
        const QPoint heading(5, f.vsFgProd->horizontalHeader()->height() / 2);
        QTest::mouseDClick(f.vsFgProd->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        // Typing in column 0 finds the next code beginning with the keys.
        f.vsFgProd->setRow(1);
        f.vsFgProd->setCol(0);
        f.vsFgProd->setFocus();
        // Both 12 and 125 begin with these keys, and which comes first depends on the sort, so the
        // check below accepts either.
        QTest::keyClicks(f.vsFgProd, QStringLiteral("12"));
        EXPECT_TRUE(f.vsFgProd->TextMatrix(f.vsFgProd->Row(), 0).startsWith(QStringLiteral("12")));
        // The fields follow a row reached by searching, as they do one reached by a click.
        EXPECT_EQ(f.mebCode->Text(), f.vsFgProd->TextMatrix(f.vsFgProd->Row(), 0));
        close(f);
    });
}

TEST_F(ProductWindow, ControlStatesFollowTheModeAndTheEanRule)
{
    addProduct(QStringLiteral("1234567"), QStringLiteral("An EAN"));
    addProduct(QStringLiteral("1"), QStringLiteral("A PLU"));
    openWindow([&](frmProducts39& f) {
        // A sample of the controls that open and lock with the mode, taken from different kinds
        // and tabs.
        const std::vector<QWidget*> followers = {f.cboDeptNo,      f.mebCode,  &f.txtDesc(3), &f.mebPrice(7),
                                                 &f.chkTaxable(6), f.cboScale, &f.cboKP(2)};
        // These stay locked even while editing.
        const std::vector<QWidget*> never = {&f.mebPintPrice(1),  &f.chkHappyHour(0), f.mebPointsX,
                                             f.chkAllowAccrue,    f.cboPriceShift,    f.mebPluGroup,
                                             &f.cboHourlyGroup(3)};
        for (QWidget* w : followers)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(f.btEditEAN->isEnabled());
        // The state is passed as the text True or False, not as a bool.
        f.ChangeControlState(QStringLiteral("True"));
        for (QWidget* w : followers)
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        for (QWidget* w : never)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.btEditEAN->isEnabled());
        EXPECT_TRUE(f.cboPluEntryType->isEnabled());
        f.ChangeControlState(QStringLiteral("False"));
        // The EAN was added first but sorts after 1, so it is in row 2.
        f.vsFgProd->setRow(2);
        EXPECT_TRUE(f.isEan());
        f.ChangeControlState(QStringLiteral("True"));
        // An EAN cannot have links of its own and its entry type is fixed, so these two stay
        // locked where the PLU had them open.
        EXPECT_FALSE(f.btEditEAN->isEnabled());
        EXPECT_FALSE(f.cboPluEntryType->isEnabled());
        f.ChangeControlState(QStringLiteral("False"));
        // Tabs: browsing leaves the focus on the tabs; editing moves it into page 0.
        f.SSTab1->setTab(0);
        f.SSTab1->setFocus();
        // The form reacts to the focus change through events, so they have to run before the focus
        // is read.
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.SSTab1);
        // Back to the PLU, with page 0 still in front, for the same step during an edit.
        f.vsFgProd->setRow(1);
        f.btEdit_Click();
        f.SSTab1->setFocus();
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), &f.txtDesc(2));
        // Ends the edit first; closing with it open would ask about pending edits.
        f.btCancel_Click();
        close(f);
    });
}

TEST_F(ProductWindow, TheMainWindowCountsAreRefreshedOnClose)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"), true);
    openWindow([&](frmProducts39& f) {
        // Changes the mark behind the window's back, so the main window can show 0 modified only
        // if it counts again when the editor closes.
        exec(QStringLiteral("UPDATE tblPluRetail SET Modified = No"));
        close(f);
    });
    EXPECT_EQ(frmMain::instance().cmdEditProducts->toolTip(), QStringLiteral("Edit Products (1 records, 0 modified)"));
}

TEST_F(ProductWindow, Screenshot)
{
    addProduct(QStringLiteral("42"), QStringLiteral("Cola 330ml"), true,
               {{QStringLiteral("Price1"), 1.5},
                {QStringLiteral("Price2"), 1234.5},
                {QStringLiteral("ProgramTax"), 1},
                {QStringLiteral("RecipeTableNo1"), 7},
                {QStringLiteral("KeyAttribute"), 4}});
    // Products 101 to 130, every third one marked. With 42 that makes 31 rows, more than the
    // grid's height of 28 holds.
    for (int i = 1; i <= 30; ++i)
        addProduct(QString::number(100 + i), QStringLiteral("Product %1").arg(100 + i), i % 3 == 0);
    // Empty when the variable is not set; the picture is then taken and checked but not written
    // anywhere.
    const QByteArray target = qgetenv("ORV_PRODUCT_EDITOR_SHOT");
    openWindow([&](frmProducts39& f) {
        const QPixmap shot = f.grab();
        EXPECT_FALSE(shot.isNull());
        if (!target.isEmpty()) {
            // Qt picks the image format from the file name's suffix, so a path without a known one
            // makes the save fail.
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target)));
        }
        close(f);
    });
}

}  // namespace
