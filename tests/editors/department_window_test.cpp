// The department editor: the window, its lists and grid, showing and saving one
// department, the commands and the control states.

#include "department_fixture.h"

#include "app/frm_main.h"
#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace platform::forms;

namespace {

class DepartmentWindow : public DepartmentEditorFixture {
protected:
    // A point of a data row (below the last one for row -1, the heading for 0),
    // as the grid's mouse gets it.
    static std::pair<QWidget*, QPoint> cell(frmDepartments& f, int row, int col)
    {
        FlexGrid* g = f.vsFgDept;
        // Five pixels inside the column's left edge, so the point lies in the column and not on
        // the border between two headings.
        const int x = g->horizontalHeader()->sectionPosition(col) + 5;
        // The heading is a widget of its own, so its mouse events must go to the header's viewport
        // and not to the grid's.
        if (row == 0)
            return {g->horizontalHeader()->viewport(), QPoint(x, g->horizontalHeader()->height() / 2)};
        // Rows() counts the heading but the view's own row numbers don't. With two departments
        // Rows() is 3 and the last view row is 1; three row heights below its top is two rows past
        // its end, on empty ground.
        if (row < 0)
            return {g->viewport(), QPoint(x, g->rowViewportPosition(g->Rows() - 2) + 3 * g->rowHeight(0))};
        // Grid row 2 is view row 1, for the same reason.
        return {g->viewport(), QPoint(x, g->rowViewportPosition(row - 1) + 3)};
    }
};

// An empty table must still give a usable window: Add and Close work, and what needs a current
// department is switched off.
TEST_F(DepartmentWindow, AnEmptyTableBrowsesWithoutDepartmentsOnTheNewValues)
{
    openWindow([&](frmDepartments& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Departments"));
        // The heading counts as a row, so 1 means no departments.
        EXPECT_EQ(f.vsFgDept->Rows(), 1);
        EXPECT_FALSE(f.vsFgDept->isEnabled());
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_FALSE(f.btCancel->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        EXPECT_EQ(f.defaultButton(), f.btAdd);
        EXPECT_EQ(f.cancelButton(), f.btClose);
        // EditState is 0 while browsing, 1 during an edit and 2 during an addition; the tests
        // below rely on these values.
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(mousePointer(), vbDefault);
        // The number and descriptions keep what they held; the rest shows a new department.
        EXPECT_EQ(f.mebCode->Text(), QString());
        EXPECT_EQ(f.txtDesc->Text(), QString());
        EXPECT_EQ(f.txtDispDesc->Text(), QStringLiteral("The Department Display Description."));
        EXPECT_FALSE(f.txtDispDesc->isEnabled());
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("1"));
        EXPECT_EQ(f.mebHalo->Text(), QStringLiteral("17"));
        EXPECT_EQ(f.cboDeptEntryType->Text(), QStringLiteral("Open & Preset"));
        EXPECT_EQ(f.cboKeyAttribute->Text(), QStringLiteral("Light Cyan"));
        EXPECT_EQ(f.chkPrintOnReceipt->Value(), vbChecked);
        EXPECT_EQ(f.chkMinus->Value(), vbUnchecked);
        EXPECT_EQ(f.mebPointsX->text(), QStringLiteral("0.00"));
        EXPECT_EQ(f.SSTab1->Tab(), 0);

        // Add clears them; Cancel returns to the same state.
        f.btAdd_Click();
        EXPECT_EQ(f.txtDispDesc->Text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), f.mebCode);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Ok"));
        // Esc follows the cancel button. It drops an open entry while Cancel holds that role and
        // closes the window once Close has it back.
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        EXPECT_FALSE(f.btClose->isEnabled());
        EXPECT_EQ(f.vsFgDept->HighLight(), FlexGrid::flexHighlightNever);
        f.btCancel_Click();
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        // Cancel restores the browsing state for the rows there are; with none, Edit and Delete
        // stay off.
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_EQ(f.cancelButton(), f.btClose);
        close(f);
    });
}

TEST_F(DepartmentWindow, LayoutKeepsNamesPlacesCaptionsListsAndTooltips)
{
    addDepartment(1, QStringLiteral("Food"));
    openWindow([&](frmDepartments& f) {
        // Finds a control by its object name and gives its place relative to the client area, so
        // controls inside frames or pages are measured from the same corner. A missing control is
        // reported here and yields a zero point, which avoids using a null pointer.
        auto at = [&](const char* name) {
            QWidget* w = f.findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_NE(w, nullptr) << name;
            return w ? w->mapTo(f.clientArea(), QPoint(0, 0)) : QPoint();
        };
        // The expected places are in twips and go through the same conversion to pixels, so the
        // comparison doesn't depend on a fixed screen resolution.
        EXPECT_EQ(at("vsFgDept"), QPoint(twipsToPixels(120), twipsToPixels(225)));
        EXPECT_EQ(at("btAdd"), QPoint(twipsToPixels(4680), twipsToPixels(5640)));
        EXPECT_EQ(at("btClose"), QPoint(twipsToPixels(9885), twipsToPixels(5640)));
        EXPECT_EQ(at("SSTab1"), QPoint(twipsToPixels(4680), twipsToPixels(2040)));
        // The heading and 20 rows, and the search help below them.
        EXPECT_EQ(f.vsFgDept->height(), twipsToPixels(21 * f.vsFgDept->RowHeight(0) + 50));
        EXPECT_LT(f.vsFgDept->geometry().bottom(), f.lblSearchHelp->geometry().top());
        EXPECT_EQ(f.vsFgDept->TextMatrix(0, 0), QStringLiteral("Dept #"));
        EXPECT_EQ(f.vsFgDept->TextMatrix(0, 1), QStringLiteral("Description"));
        EXPECT_EQ(f.vsFgDept->TextMatrix(0, 2), QStringLiteral("Group"));
        EXPECT_EQ(f.lblSearchHelp->Caption(),
                  QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                                 "To sort the grid, click on a column heading."));
        QStringList tabs;
        for (int i = 0; i < f.SSTab1->Tabs(); ++i)
            tabs << f.SSTab1->TabCaption(i);
        EXPECT_EQ(tabs, (QStringList{"Pricing", "Tables", "Printing", "Loyalty", "VeltraSmart"}));
        EXPECT_EQ(f.SSTab1->Rows(), 1);
        // A doubled ampersand is shown as one; a single one would mark a shortcut key.
        EXPECT_EQ(f.fraPrices->title(), QStringLiteral("Price && Sign"));
        EXPECT_EQ(f.mebPrice->Format(), QStringLiteral("$#,##0.00;($#,##0.00)"));
        EXPECT_EQ(f.mebPrice->MaxLength(), 11);
        EXPECT_EQ(f.mebCode->MaxLength(), 64);
        // Two characters at most. A stored value of three digits, such as a Halo of 200, can't be
        // shown whole, which is why other tests check that it is kept.
        EXPECT_EQ(f.mebGroup->Mask(), QStringLiteral("9#"));
        EXPECT_EQ(f.mebHalo->Mask(), QStringLiteral("9#"));
        EXPECT_EQ(f.mebPromoGroup->Mask(), QStringLiteral("9#"));
        // Points are stored as hundredths: 150 shows as 1.50. The mask has room for three digits,
        // so 1234 shows as 1.23.
        EXPECT_EQ(f.mebPointsX->Mask(), QStringLiteral("9.99"));
        EXPECT_EQ(f.mebPointsX->Format(), QStringLiteral("0.00"));
        EXPECT_EQ(f.mebGroup->toolTip(),
                  QStringLiteral("The Department Group.  Group 10 (defaults to 0) is a Minus Department."));
        EXPECT_EQ(f.fraPrices->toolTip(), QStringLiteral("The price for the Department.  By selecting Minus the "
                                                         "Department Group will change to 0 (10), a discount."));
        EXPECT_EQ(f.fraCommissionGroup->toolTip(),
                  QStringLiteral("PLU can be assigned to a commission group (1 to 3)"));
        EXPECT_EQ(f.chkPrintOnClkReport->toolTip(), QStringLiteral("Tick for PLU to print on the clerk report"));
        // Right to left puts the tick box on the right of its caption.
        EXPECT_EQ(f.chkMinus->layoutDirection(), Qt::RightToLeft);
        // Cancel must be able to take the focus without the field being left having its entry
        // checked, or a bad entry could hold the user in the field.
        EXPECT_FALSE(f.btCancel->CausesValidation);
        auto items = [](ComboBox* cb) {
            QStringList out;
            for (int i = 0; i < cb->ListCount(); ++i)
                out << cb->List(i);
            return out;
        };
        // The colours are stored as list index plus one, so the 16 entries cover 1 to 16 and
        // Black, the last, is 16.
        EXPECT_EQ(items(f.cboKeyAttribute).size(), 16);
        EXPECT_EQ(items(f.cboKeyAttribute).last(), QStringLiteral("Black"));
        EXPECT_EQ(items(f.cboSICS), (QStringList{"Normal", "SICS", "SIF"}));
        EXPECT_EQ(items(f.cboItemVP), (QStringList{"Not Compulsory", "Compulsory"}));
        EXPECT_EQ(items(f.cboReceiptType), (QStringList{"Single", "Double"}));
        EXPECT_EQ(items(f.cboCommissionGroup), (QStringList{"0", "1", "2", "3"}));
        // Ten entries, so a stored KP value such as 12 has none to select.
        EXPECT_EQ(items(&f.cboKP(2)).size(), 10);
        EXPECT_EQ(items(f.cboTareTableNo).last(), QStringLiteral("9"));
        EXPECT_EQ(f.mnuExit->Caption(), QStringLiteral("E&xit"));
        close(f);
    });
}

// Adds one department with the mouse and keyboard and one by direct calls, while a department with
// other values is on show. The new rows must take the defaults and not what was shown.
TEST_F(DepartmentWindow, AddedDepartmentsStoreTheNewValuesAndBecomeCurrent)
{
    // Shown before each Add: its commission group and tax bits are not carried over.
    addDepartment(30, QStringLiteral("Shown"), {{"CommissionNo", 2}, {"ProgramTax", 197}, {"Group", 4}});
    openWindow([&](frmDepartments& f) {
        ASSERT_EQ(f.cboCommissionGroup->Text(), QStringLiteral("2"));
        QTest::mouseClick(f.btAdd, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), f.mebCode);
        type(f.mebCode, QStringLiteral("12"));
        type(f.txtDesc, QStringLiteral("Bakery"));
        QTest::mouseClick(f.btAdd, Qt::LeftButton);
        ASSERT_EQ(EditState, 0);
        // The grid is in number order, so 12 goes in above 30 and becomes row 1, which is also the
        // current row.
        EXPECT_EQ(gridNumbers(f), (QStringList{"12", "30"}));
        EXPECT_EQ(f.vsFgDept->Row(), 1);
        EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Bakery"));
        EXPECT_EQ(QApplication::focusWidget(), f.btAdd);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_TRUE(f.btDelete->isEnabled());
        EXPECT_FALSE(f.mebCode->isEnabled());
        EXPECT_EQ(f.vsFgDept->HighLight(), FlexGrid::flexHighlightAlways);
        // The main window's count is brought up to date while the editor is still open.
        EXPECT_EQ(frmMain::instance().cmdEditDepartments->toolTip(), QStringLiteral("Edit Departments (2 records)"));

        // Taxable 1 and 3 make 5, whatever was shown before.
        f.btAdd_Click();
        // Set directly instead of typed: this part is about what gets stored, not about the
        // keyboard.
        f.mebCode->setText(QStringLiteral("5"));
        f.txtDesc->setText(QStringLiteral("Bar"));
        f.chkTaxable(0).setValue(vbChecked);
        f.chkTaxable(2).setValue(vbChecked);
        f.btAdd_Click();
        EXPECT_EQ(gridNumbers(f), (QStringList{"5", "12", "30"}));
        EXPECT_EQ(f.vsFgDept->Row(), 1);
        close(f);
    });
    // The display description was left empty and takes the description. An invalid QVariant stands
    // for Null: the last five columns have no control in the window, so an addition leaves them
    // unset.
    const QList<std::pair<const char*, QVariant>> bakery = {
        {"DEPTDescription", "Bakery"}, {"DEPTDispDesc", "Bakery"}, {"Price", 0.0}, {"Group", 1}, {"Discount", false},
        {"Halo", 17}, {"KeyAttribute", 11}, {"CommissionNo", 0}, {"PromoGroup", 0}, {"PointsX", 0}, {"KP1", 0},
        {"KP2", 0}, {"ProgramAmountEntry", 3}, {"ProgramReceiptType", 0}, {"ProgramSICS", 0},
        {"ProgramPrintOnClerkReport", 0}, {"ProgramItemVP", 0}, {"ProgramTax", 0}, {"PS2PrintOnReceipt", 1},
        {"TareTableTareNo", 0}, {"TareTableScaleEntry", 0}, {"GamingAllowAccrue", false},
        {"GamingAllowRedeem", false}, {"GamingUseMultiplier", false}, {"Program3", QVariant()},
        {"PS21to7", QVariant()}, {"TareTable6to7", QVariant()}, {"LocationNumber", QVariant()},
        {"DateUpdated", QVariant()}};
    // Read after the window has closed, so the values come from the table and not from the
    // controls.
    for (const auto& [column, want] : bakery)
        EXPECT_EQ(stored(12, QString::fromLatin1(column)), want) << column;
    EXPECT_EQ(stored(5, QStringLiteral("ProgramTax")), 5);
    EXPECT_EQ(stored(5, QStringLiteral("CommissionNo")), 0);
}

// Each case stores one column, opens the window, checks what it shows and confirms an edit without
// changing anything. What the controls can't show must survive that.
TEST_F(DepartmentWindow, ColumnsShowAndSaveBackAsStored)
{
    struct Case {
        const char* column;
        QVariant stored;
        std::function<void(frmDepartments&)> check;  // what the window shows
        // Equal to the stored value except where the window puts a default in its place: a key
        // colour outside 1 to 16 becomes 11, Null points become 0 and a Null display description
        // becomes "Food".
        QVariant saved;
    };
    // The boxes are copied: the list itself ends with the case's initializer.
    auto ticked = [](std::initializer_list<int> list) {
        // Box i stands for bit i. 197 is 128 + 64 + 4 + 1, so boxes 0 and 2 are ticked, while 64
        // and 128 are bits 6 and 7, which have no box. Saving has to add them back to get 197 and
        // not 5.
        return [boxes = std::vector<int>(list)](frmDepartments& f) {
            for (int i = 0; i <= 5; ++i)
                EXPECT_EQ(f.chkTaxable(i).Value() == vbChecked, std::find(boxes.begin(), boxes.end(), i) != boxes.end()) << i;
        };
    };
    // The list index is the stored value less one: 16 selects index 15, Black. 0, 17 and Null have
    // no entry and select Light Cyan at index 10, which is then saved as 11.
    auto keyColour = [](const char* name) {
        return [name](frmDepartments& f) { EXPECT_EQ(f.cboKeyAttribute->Text(), QString::fromLatin1(name)); };
    };
    // clang-format off
    const std::vector<Case> cases = {
        // Bits 6 and 7 of a retrieved tax status stay.
        {"ProgramTax", 197, ticked({0, 2}), 197},
        {"ProgramTax", 5, ticked({0, 2}), 5},
        {"KeyAttribute", 0, keyColour("Light Cyan"), 11},
        {"KeyAttribute", 17, keyColour("Light Cyan"), 11},
        {"KeyAttribute", QVariant(), keyColour("Light Cyan"), 11},
        {"KeyAttribute", 16, keyColour("Black"), 16},
        // Lists without an entry for the stored value show the first and keep it.
        {"TareTableTareNo", 12, [](frmDepartments& f) { EXPECT_EQ(f.cboTareTableNo->Text(), "0"); }, 12},
        {"TareTableTareNo", 9, [](frmDepartments& f) { EXPECT_EQ(f.cboTareTableNo->Text(), "9"); }, 9},
        {"ProgramSICS", 3, [](frmDepartments& f) { EXPECT_EQ(f.cboSICS->Text(), "Normal"); }, 3},
        {"ProgramSICS", 2, [](frmDepartments& f) { EXPECT_EQ(f.cboSICS->Text(), "SIF"); }, 2},
        {"PointsX", 150, [](frmDepartments& f) { EXPECT_EQ(f.mebPointsX->text(), "1.50"); }, 150},
        {"PointsX", QVariant(), [](frmDepartments& f) { EXPECT_EQ(f.mebPointsX->Text(), QString()); }, 0},
        // Wider than the masks: kept whole.
        {"PointsX", 1234, [](frmDepartments& f) { EXPECT_EQ(f.mebPointsX->text(), "1.23"); }, 1234},
        {"Halo", 200, [](frmDepartments& f) { EXPECT_EQ(f.mebHalo->Text(), "20"); }, 200},
        {"Price", 12.5, [](frmDepartments& f) { EXPECT_EQ(f.mebPrice->Text(), "12.5"); }, 12.5},
        {"ProgramAmountEntry", 1, [](frmDepartments& f) { EXPECT_EQ(f.cboDeptEntryType->Text(), "Open"); }, 1},
        {"KP2", 7, [](frmDepartments& f) { EXPECT_EQ(f.cboKP(2).Text(), "7"); }, 7},
        {"PS2PrintOnReceipt", 0, [](frmDepartments& f) { EXPECT_EQ(f.chkPrintOnReceipt->Value(), vbUnchecked); }, 0},
        {"GamingAllowRedeem", true, [](frmDepartments& f) { EXPECT_EQ(f.chkAllowRedeem->Value(), vbChecked); }, true},
        // Neither shown nor saved.
        {"Program3", 1, {}, 1},
        {"PS21to7", 5, {}, 5},
        {"TareTable6to7", 2, {}, 2},
        {"LocationNumber", 7, {}, 7},
        {"DateUpdated", QStringLiteral("01/02/2003 10:11:12"), {}, QStringLiteral("01/02/2003 10:11:12")},
        // An empty display description takes the description on Ok.
        {"DEPTDispDesc", QVariant(), [](frmDepartments& f) { EXPECT_EQ(f.txtDispDesc->Text(), ""); }, "Food"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the column and value in a failure, since the cases share the checks below.
        SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        // Only the column under test is given; the check and the saved value both refer to this
        // one row.
        addDepartment(4, QStringLiteral("Food"), {{QString::fromLatin1(c.column), c.stored}});
        openWindow([&](frmDepartments& f) {
            if (c.check)
                c.check(f);
            // No change is passed, so this is just the two clicks: open the edit and confirm it.
            editAndConfirm(f);
            EXPECT_EQ(EditState, 0);
            EXPECT_EQ(stored(4, QString::fromLatin1(c.column)), c.saved);
            // Saved twice in a row: the same value again.
            editAndConfirm(f);
            // With a single department the selection stays on it after a save, so the second edit
            // starts from the value just written. A conversion that loses something on each round,
            // or a kept value forgotten after the first save, would show here.
            EXPECT_EQ(stored(4, QString::fromLatin1(c.column)), c.saved);
            close(f);
        });
    }
}

TEST_F(DepartmentWindow, APriceOnlyEditKeepsTheRetrievedTaxHaloAndMultiplier)
{
    // The tax, halo and multiplier values are more than their controls can show, so saving from
    // the controls alone would cut them down.
    addDepartment(7, QStringLiteral("Deli"),
                  {{"ProgramTax", 197}, {"Halo", 200}, {"PointsX", 1234}, {"Price", 1.0}, {"Group", 3}});
    openWindow([&](frmDepartments& f) {
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        // Edit puts the focus in the price with its text selected, so typing replaces the old 1
        // instead of adding to it. The keys are therefore sent without setting the focus again.
        ASSERT_EQ(QApplication::focusWidget(), f.mebPrice);
        EXPECT_TRUE(f.mebPrice->hasSelectedText());
        QTest::keyClicks(f.mebPrice, QStringLiteral("2.50"));
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(QApplication::focusWidget(), f.btEdit);
        close(f);
    });
    EXPECT_EQ(stored(7, QStringLiteral("Price")), 2.5);
    EXPECT_EQ(stored(7, QStringLiteral("ProgramTax")), 197);
    EXPECT_EQ(stored(7, QStringLiteral("Halo")), 200);
    EXPECT_EQ(stored(7, QStringLiteral("PointsX")), 1234);
    // An ordinary value that its control shows whole must come through unchanged as well.
    EXPECT_EQ(stored(7, QStringLiteral("Group")), 3);
}

TEST_F(DepartmentWindow, TheUsersChoiceReplacesAKeptValueEvenWhenItLooksTheSame)
{
    // 12 is past the end of the KP list and 200 is too long for the halo mask, so both start out
    // as kept values.
    addDepartment(4, QStringLiteral("Food"), {{"KP1", 12}, {"Halo", 200}});
    openWindow([&](frmDepartments& f) {
        // Shown as the list and the mask can, the kept values named in the tooltips.
        EXPECT_EQ(f.cboKP(1).Text(), QStringLiteral("0"));
        EXPECT_EQ(f.mebHalo->Text(), QStringLiteral("20"));
        EXPECT_TRUE(f.cboKP(1).toolTip().contains(QStringLiteral("Stored value 12 is kept")));
        EXPECT_TRUE(f.mebHalo->toolTip().contains(QStringLiteral("Stored value 200 is kept")));
        f.btEdit_Click();
        // The KP lists are on the Printing page, and a control on a hidden page can't take the
        // focus.
        f.SSTab1->setTab(2);
        f.cboKP(1).setFocus();
        doEvents();
        // Down and then Up ends on the same "0" that was shown at the start. The difference is
        // that the user has now chosen it, so 0 must be saved instead of the kept 12.
        QTest::keyClick(&f.cboKP(1), Qt::Key_Down);
        EXPECT_EQ(f.cboKP(1).Text(), QStringLiteral("1"));
        QTest::keyClick(&f.cboKP(1), Qt::Key_Up);
        EXPECT_EQ(f.cboKP(1).Text(), QStringLiteral("0"));
        // The kept value is dropped from the tooltip as soon as a choice is made, before Ok.
        EXPECT_FALSE(f.cboKP(1).toolTip().contains(QStringLiteral("12")));
        f.SSTab1->setTab(0);
        // Retyping the two characters already shown counts as an entry too: 20 replaces 200.
        type(f.mebHalo, QStringLiteral("20"));
        EXPECT_EQ(f.mebHalo->Text(), QStringLiteral("20"));
        EXPECT_FALSE(f.mebHalo->toolTip().contains(QStringLiteral("200")));
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_EQ(stored(4, QStringLiteral("KP1")), 0);
    EXPECT_EQ(stored(4, QStringLiteral("Halo")), 20);
}

TEST_F(DepartmentWindow, SavedEditsMoveToTheNextRowAndMinusShowsAsStored)
{
    // A minus department is stored as group 0 with Discount set, and the window must show it that
    // way.
    addDepartment(1, QStringLiteral("Refunds"), {{"Discount", true}, {"Group", 0}});
    addDepartment(2, QStringLiteral("Meat"), {{"Group", 7}});
    addDepartment(3, QStringLiteral("Fish"), {{"Group", 2}});
    openWindow([&](frmDepartments& f) {
        EXPECT_EQ(f.chkMinus->Value(), vbChecked);
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("0"));
        editAndConfirm(f);
        // A confirmed edit moves on to the next row, so the user can work down the list.
        EXPECT_EQ(f.vsFgDept->Row(), 2);
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("7"));
        EXPECT_EQ(f.chkMinus->Value(), vbUnchecked);
        EXPECT_TRUE(stored(1, QStringLiteral("Discount")).toBool());
        // Saving without a change leaves the group at 0; the 10 belongs to the register's form of
        // a minus department, not to the table.
        EXPECT_EQ(stored(1, QStringLiteral("Group")), 0);
        // The edited row's cells follow at once.
        editAndConfirm(f, [&] {
            f.txtDesc->setText(QStringLiteral("Butcher"));
            f.mebGroup->setText(QStringLiteral("8"));
        });
        // The selection has already moved to row 3, so the edited cells are looked up by their own
        // row.
        EXPECT_EQ(f.vsFgDept->TextMatrix(2, 1), QStringLiteral("Butcher"));
        EXPECT_EQ(f.vsFgDept->TextMatrix(2, 2), QStringLiteral("8"));
        EXPECT_EQ(f.vsFgDept->Row(), 3);
        // After the last row, the first.
        editAndConfirm(f);
        EXPECT_EQ(f.vsFgDept->Row(), 1);
        EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Refunds"));
        close(f);
    });
    // With one department left, the next row and the first are the same, so the selection must
    // stay at 1.
    exec(QStringLiteral("DELETE FROM tblDepartments WHERE DeptNum > 1"));
    openWindow([&](frmDepartments& f) {
        editAndConfirm(f);
        EXPECT_EQ(f.vsFgDept->Row(), 1);
        close(f);
    });
}

// Calls the requery directly, after the rows have changed behind the window. The row number is
// passed in and comes back as the row selected.
TEST_F(DepartmentWindow, ReQueryDataSelectsTheRowGivenOrTheOneAbove)
{
    struct Case {
        int departments;
        int32_t row;
        bool isDelete;
        int32_t selected;  // the row current afterwards; the caller's row too
    };
    // After a delete the row above is selected: 5 gives 4. Row 1 has none above it and stays 1,
    // also when the table is empty. Without a delete the row given is kept: 5 gives 5.
    const std::vector<Case> cases = {{3, 1, true, 1}, {6, 5, true, 4}, {6, 5, false, 5}, {0, 1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.departments << " departments, row " << c.row);
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        // 99 sorts last and is shown first, so the text on show differs from each "D" name
        // expected later. An unchanged "Gone" would mean that the new row was not loaded.
        addDepartment(99, QStringLiteral("Gone"));
        for (int n = 1; n <= c.departments; ++n)
            addDepartment(n, QStringLiteral("D%1").arg(n));
        openWindow([&](frmDepartments& f) {
            f.vsFgDept->setRow(f.vsFgDept->Rows() - 1);
            ASSERT_EQ(f.txtDesc->Text(), QStringLiteral("Gone"));
            exec(QStringLiteral("DELETE FROM tblDepartments WHERE DeptNum = 99"));
            // A copy, because ReQueryData writes the selected row back through it.
            int32_t row = c.row;
            f.ReQueryData(row, c.isDelete);
            EXPECT_EQ(row, c.selected);
            // One more than the departments, for the heading.
            EXPECT_EQ(f.vsFgDept->Rows(), c.departments + 1);
            if (c.departments > 0) {
                EXPECT_EQ(f.vsFgDept->Row(), c.selected);
                EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("D%1").arg(c.selected));
            } else {
                EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Gone")) << "no record shown";
            }
            close(f);
        });
    }
}

TEST_F(DepartmentWindow, DeletingMovesUpAndTheLastOneLeavesTheNewValues)
{
    // Each group is one more than its number, so the group shown tells which department was
    // loaded: D2 has 3.
    for (int n = 1; n <= 3; ++n)
        addDepartment(n, QStringLiteral("D%1").arg(n), {{"Group", n + 1}});
    openWindow([&](frmDepartments& f) {
        // The answer is queued before the click, because the message box comes up inside
        // btDelete_Click and needs it there.
        dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of Department: 1, D1."));
        f.btDelete_Click();
        expectMessage(QStringLiteral("Please confirm deletion of Department: 1, D1."), QStringLiteral("Delete Product"),
                      vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_EQ(gridNumbers(f), (QStringList{"2", "3"}));
        // Row 1 has no row above it, so the selection stays there and now holds department 2.
        EXPECT_EQ(f.vsFgDept->Row(), 1);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("2"));
        EXPECT_EQ(frmMain::instance().cmdEditDepartments->toolTip(), QStringLiteral("Edit Departments (2 records)"));
        // Deleting the last row, 2, must move the selection up to row 1.
        f.vsFgDept->setRow(2);
        dialogs->answer(vbYes);
        f.btDelete_Click();
        EXPECT_EQ(gridNumbers(f), QStringList{"2"});
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("2"));
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("3"));
        // No changes nothing.
        dialogs->answer(vbNo);
        f.btDelete_Click();
        EXPECT_EQ(count(QStringLiteral("tblDepartments")), 1);
        // The pointer and the grid's drawing mode must be at their normal values after a refusal
        // too, not just after a completed delete.
        EXPECT_EQ(mousePointer(), vbDefault);
        EXPECT_EQ(f.vsFgDept->Redraw(), FlexGrid::flexRDBuffered);
        // The only one: the number and descriptions empty, a new department's values.
        dialogs->answer(vbYes);
        f.btDelete_Click();
        EXPECT_EQ(f.vsFgDept->Rows(), 1);
        EXPECT_EQ(f.mebCode->Text(), QString());
        EXPECT_EQ(f.txtDesc->Text(), QString());
        EXPECT_EQ(f.txtDispDesc->Text(), QString());
        // 1 is a new department's group; a 3 here would be left over from the deleted department.
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("1"));
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.vsFgDept->isEnabled());
        close(f);
    });
    EXPECT_EQ(count(QStringLiteral("tblDepartments")), 0);
}

TEST_F(DepartmentWindow, ADepartmentInUseByProductsIsNotDeleted)
{
    addDepartment(5, QStringLiteral("Bar"));
    // The product refers to department 5 by its DeptNum, and this link is what blocks the delete.
    addProduct(QStringLiteral("42"), QStringLiteral("Cola"), false, {{QStringLiteral("DeptNum"), 5}});
    openWindow([&](frmDepartments& f) {
        // Two boxes come up in turn, so two answers are queued: Yes to the confirmation, then OK
        // to the refusal. The check below looks at the second.
        dialogs->answer(vbYes);
        dialogs->answer(vbOK);
        f.btDelete_Click();
        expectMessage(QStringLiteral("Department 5 is currently linked to a Product and cannot be deleted."),
                      QStringLiteral("Delete Error"), vbOKOnly | vbExclamation);
        EXPECT_EQ(gridNumbers(f), QStringList{"5"});
        EXPECT_TRUE(f.btDelete->isEnabled());
        EXPECT_EQ(mousePointer(), vbDefault);
        close(f);
    });
    // The argument follows FROM in the query, so a condition can be passed along with the table
    // name.
    EXPECT_EQ(count(QStringLiteral("tblDepartments WHERE DeptNum = 5")), 1);
}

TEST_F(DepartmentWindow, DoubleClickEditsExceptOnTheHeading)
{
    addDepartment(1, QStringLiteral("One"));
    addDepartment(2, QStringLiteral("Two"));
    struct Case {
        const char* where;
        int row;
        bool edits;
    };
    // The heading is left to sorting. A double-click on empty ground below the rows still opens an
    // edit, of whichever row is current.
    const std::vector<Case> cases = {{"heading", 0, false}, {"second row", 2, true}, {"below the last row", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        openWindow([&](frmDepartments& f) {
            auto [w, at] = cell(f, c.row, 1);
            QTest::mouseDClick(w, Qt::LeftButton, {}, at);
            doEvents();
            EXPECT_EQ(EditState, c.edits ? 1 : 0);
            if (c.edits) {
                // The row remembered for the edit must be the one selected, or the save would go
                // to a different department.
                EXPECT_EQ(f.currentGridRow(), f.vsFgDept->Row());
                EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
                EXPECT_EQ(QApplication::focusWidget(), f.mebPrice);
                // The edit has to be ended before the window closes, since closing with an edit
                // open brings up the pending edits question.
                f.btCancel_Click();
            }
            close(f);
        });
    }
}

// Follows the default and cancel buttons through an edit, an addition and a close. Enter and Esc
// act through those buttons, so a wrong one would start or drop the wrong entry.
TEST_F(DepartmentWindow, CancelEnterAndThePendingEditsQuestion)
{
    addDepartment(3, QStringLiteral("Three"));
    addDepartment(4, QStringLiteral("Four"));
    openWindow([&](frmDepartments& f) {
        // Cancel of an edit keeps Edit the default button: Enter starts another edit.
        f.btEdit_Click();
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        f.txtDesc->setText(QStringLiteral("Changed"));
        QTest::mouseClick(f.btCancel, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        // Cancel reads the department back, so the text typed is gone.
        EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Three"));
        EXPECT_EQ(f.defaultButton(), f.btEdit);
        // The focus goes to the grid so that Enter reaches the default button instead of a button
        // that has the focus itself.
        f.vsFgDept->setFocus();
        QTest::keyClick(f.vsFgDept, Qt::Key_Return);
        EXPECT_EQ(EditState, 1);
        // Enter confirms it and gives Enter back to Add.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.defaultButton(), f.btAdd);

        // Esc cancels an addition; the grid's department shows again.
        EXPECT_EQ(QApplication::focusWidget(), f.btEdit);
        f.vsFgDept->setFocus();
        QTest::keyClick(f.vsFgDept, Qt::Key_Return);
        // 2 and not 1: Add became the default button when the edit was confirmed, so the same key
        // now opens an addition.
        ASSERT_EQ(EditState, 2);
        f.mebCode->setText(QStringLiteral("8"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(EditState, 0);
        // The edit of department 3 was confirmed above and moved the selection to the next row, so
        // department 4 is the one shown again.
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("4"));

        // Closing with an addition open asks; No keeps it, Yes drops it and closes.
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("9"));
        f.txtDesc->setText(QStringLiteral("Nine"));
        // No has to leave the window open and the entry exactly as typed, with Add still acting as
        // Ok.
        dialogs->answer(vbNo);
        f.close();
        doEvents();
        expectMessage(QStringLiteral("You have pending edits.  Do you want to abandon them?"),
                      QStringLiteral("Edit Departments"), vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("9"));
        EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Nine"));
        dialogs->answer(vbYes);
        f.close();
        // The window has closed itself here, so this block ends without the usual close call.
        doEvents();
    });
    EXPECT_FALSE(frmDepartments::loaded());
    EXPECT_EQ(EditState, 0);
    // Neither of the abandoned additions, 8 and 9, reached the table.
    EXPECT_EQ(count(QStringLiteral("tblDepartments")), 2);
    // Browsing, Esc closes without a question.
    openWindow([&](frmDepartments& f) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        doEvents();
        EXPECT_FALSE(f.isVisible());
    });
    // The two prompts are the No and the Yes above; the cancelled entries and the Esc while
    // browsing raised none.
    EXPECT_EQ(dialogs->prompts().size(), 2u);
}

TEST_F(DepartmentWindow, HeadingSortAndTypeAheadKeepTheShownDepartment)
{
    addDepartment(1, QStringLiteral("Wine"));
    addDepartment(2, QStringLiteral("Bakery"));
    addDepartment(3, QStringLiteral("Cheese"));
    openWindow([&](frmDepartments& f) {
        FlexGrid* g = f.vsFgDept;
        // Cheese is row 3 in number order. Sorted by description the order is Bakery, Cheese,
        // Wine, so the selection must follow it to row 2 instead of staying on 3.
        g->setRow(3);
        ASSERT_EQ(f.txtDesc->Text(), QStringLiteral("Cheese"));
        auto [header, at] = cell(f, 0, 1);
        QTest::mouseClick(header, Qt::LeftButton, {}, at);
        EXPECT_EQ(gridColumn(g, 1), (QStringList{"Bakery", "Cheese", "Wine"}));
        EXPECT_EQ(g->Row(), 2);
        EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Cheese"));
        // Typing in the description column finds the department and shows it.
        g->setRow(1);
        // The search looks in the current column, so the description column is chosen before
        // typing.
        g->setCol(1);
        g->setFocus();
        QTest::keyClicks(g, QStringLiteral("Wi"));
        // Wine is the third row after the sort although its department number is 1.
        EXPECT_EQ(g->Row(), 3);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("1"));
        EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Wine"));
        // An edit of a sorted grid saves the department shown.
        editAndConfirm(f, [&] { f.txtDesc->setText(QStringLiteral("Wines")); });
        close(f);
    });
    EXPECT_EQ(stored(1, QStringLiteral("DEPTDescription")), QStringLiteral("Wines"));
    // Department 1 was edited while in grid row 3. Had the save gone by position in the number
    // order, the new text would have landed on department 3.
    EXPECT_EQ(stored(3, QStringLiteral("DEPTDescription")), QStringLiteral("Cheese"));
}

TEST_F(DepartmentWindow, TheTabControlPassesTheFocusToItsPagesFirstField)
{
    addDepartment(1, QStringLiteral("One"));
    struct Case {
        int tab;
        bool entry;
        const char* focused;  // "" for the tab control itself
    };
    // While browsing, the fields are disabled and the tab control keeps the focus. The Loyalty
    // page, 3, leaves the focus on the tab control even during an edit.
    const std::vector<Case> cases = {{0, true, "mebPrice"}, {1, true, "Taxable 1"}, {1, false, ""},
                                     {2, true, "cboKP(1)"}, {3, true, ""},          {4, true, "mebPromoGroup"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << (c.entry ? " editing" : " browsing"));
        openWindow([&](frmDepartments& f) {
            if (c.entry)
                f.btEdit_Click();
            f.SSTab1->setTab(c.tab);
            f.btCancel->setFocus();  // off the fields, without a check
            f.SSTab1->setFocus();
            doEvents();
            QWidget* want = f.SSTab1;
            const QString name = QString::fromLatin1(c.focused);
            // Members of a control array are reached through their accessor functions; the other
            // names are object names that findChild can look up.
            if (name == QLatin1String("Taxable 1"))
                want = &f.chkTaxable(0);
            else if (name == QLatin1String("cboKP(1)"))
                want = &f.cboKP(1);
            else if (!name.isEmpty())
                want = f.findChild<QWidget*>(name);
            EXPECT_EQ(QApplication::focusWidget(), want);
            if (c.entry)
                f.btCancel_Click();
            close(f);
        });
    }
}

// The closed list is a swatch of the chosen colour with the colour's name
// readable on it, black on a light colour and white on a dark one (at least
// the contrast of 4.5 to 1 asked of text). The name was written in the
// swatch's own colour, yellow on yellow.
TEST_F(DepartmentWindow, TheKeyColourListIsASwatchOfTheChosenColour)
{
    // 4 is list index 3, Red.
    addDepartment(1, QStringLiteral("One"), {{"KeyAttribute", 4}});
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted by how
    // bright it looks. Black gives 0, white 1 and pure red 0.2126.
    auto luminance = [](const QColor& c) {
        double sum = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        const double channels[3] = {c.redF(), c.greenF(), c.blueF()};
        for (int i = 0; i < 3; ++i)
            sum += weights[i] *
                (channels[i] <= 0.04045 ? channels[i] / 12.92 : std::pow((channels[i] + 0.055) / 1.055, 2.4));
        return sum;
    };
    // The lighter colour goes on top, so the order of the arguments doesn't matter and the result
    // runs from 1 to 21. On red, black text gives 0.2626 / 0.05, about 5.3, and white 1.05 /
    // 0.2626, about 4.0, so only black reaches 4.5.
    auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    openWindow([&](frmDepartments& f) {
        ComboBox* cb = f.cboKeyAttribute;
        EXPECT_EQ(cb->Text(), QStringLiteral("Red"));
        EXPECT_EQ(cb->palette().color(QPalette::Base), QColor(255, 0, 0));
        EXPECT_EQ(cb->palette().color(QPalette::Text), QColor(0, 0, 0));
        // Expected swatch and text colour by list index. Mid grey, index 7, is a close one: black
        // reaches about 5.3 and white only about 3.9.
        struct Case {
            int index;
            QColor back, name;
        } cases[] = {
            {0, {0, 0, 255}, Qt::white},     {1, {0, 255, 0}, Qt::black},     {5, {128, 64, 0}, Qt::white},
            {7, {128, 128, 128}, Qt::black}, {13, {255, 255, 0}, Qt::black},  {14, {255, 255, 255}, Qt::black},
            {15, {0, 0, 0}, Qt::white},
        };
        f.btEdit_Click();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            cb->setListIndex(c.index);
            EXPECT_EQ(cb->palette().color(QPalette::Base), c.back);
            // Both pairs of palette roles are checked, since a style may draw a closed list either
            // as a field or as a button.
            EXPECT_EQ(cb->palette().color(QPalette::Button), c.back);
            EXPECT_EQ(cb->palette().color(QPalette::Text), c.name);
            EXPECT_EQ(cb->palette().color(QPalette::ButtonText), c.name);
        }
        // Goes through the whole list, including the colours without a row in the table above, and
        // checks the contrast instead of exact colours.
        for (int i = 0; i < 16; ++i) {
            cb->setListIndex(i);
            EXPECT_GE(contrast(cb->palette().color(QPalette::Base), cb->palette().color(QPalette::Text)), 4.5)
                << cb->Text().toStdString();
        }
        // Opening the list turns its palette to black on white, so the entries aren't read against
        // the chosen colour.
        cb->showPopup();
        EXPECT_EQ(cb->palette().color(QPalette::Base), QColor(255, 255, 255));
        EXPECT_EQ(cb->palette().color(QPalette::Text), QColor(0, 0, 0));
        // Closed without a choice: still white until an item is chosen.
        cb->hidePopup();
        EXPECT_EQ(cb->palette().color(QPalette::Base), QColor(255, 255, 255));
        cb->setListIndex(8);
        EXPECT_EQ(cb->palette().color(QPalette::Base), QColor(0, 255, 255));
        f.btEdit_Click();
        close(f);
    });
    // Index 8 was the last choice, stored as 9; the many selections before it leave no trace.
    EXPECT_EQ(stored(1, QStringLiteral("KeyAttribute")), 9);
}

TEST_F(DepartmentWindow, AnotherUsersDeleteOrAddOfTheSameDepartmentStoresNothing)
{
    addDepartment(1, QStringLiteral("One"));
    addDepartment(2, QStringLiteral("Two"));
    openWindow([&](frmDepartments& f) {
        // Deleted while it is being edited: Ok stores nothing and reads the rows again.
        f.btEdit_Click();
        f.txtDesc->setText(QStringLiteral("Changed"));
        // Goes straight to the database, so the window still shows department 1 and has its edit
        // open.
        exec(QStringLiteral("DELETE FROM tblDepartments WHERE DeptNum = 1"));
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        // The rows were read again, so the deleted department has left the grid as well as the
        // table.
        EXPECT_EQ(gridNumbers(f), QStringList{"2"});
        EXPECT_EQ(count(QStringLiteral("tblDepartments")), 1);

        // Stored by another user after the number was checked.
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("12"));
        f.txtDesc->setText(QStringLiteral("Mine"));
        exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription) VALUES (12, 'Theirs')"));
        dialogs->answer(vbOK);
        // Called directly to start after the number check, with 12 already taken. The insert
        // itself then has to meet the duplicate and report it.
        f.Primary2Db(true, 12);
        expectMessage(QStringLiteral("Something funny happened there.  The Department you tried to enter [12], "
                                     "already exists in the database."),
                      QStringLiteral("Error Adding Department"), vbOKOnly | vbExclamation);
        EXPECT_EQ(count(QStringLiteral("tblDepartments WHERE DeptNum = 12")), 1);
        // The other user's row keeps its description: the failed addition neither replaces nor
        // changes it.
        EXPECT_EQ(stored(12, QStringLiteral("DEPTDescription")), QStringLiteral("Theirs"));
        // The addition is still open after the refusal and has to be cancelled before the window
        // can close without a question.
        f.btCancel_Click();
        close(f);
    });
}

TEST_F(DepartmentWindow, DescriptionsTakeNoMoreThanTheirColumnsHold)
{
    openWindow([&](frmDepartments& f) {
        f.btAdd_Click();
        type(f.mebCode, QStringLiteral("3"));
        // Ten characters more than the box takes; the display description below is typed 45 over
        // its 255. The surplus must be dropped while typing, so that Ok has nothing too long to
        // store.
        type(f.txtDesc, QString(60, QLatin1Char('d')));
        type(f.txtDispDesc, QString(300, QLatin1Char('x')));
        EXPECT_EQ(f.txtDesc->Text().size(), 50);
        EXPECT_EQ(f.txtDispDesc->Text().size(), 255);
        QTest::mouseClick(f.btAdd, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    // The stored texts are exactly the first 50 and 255 characters, with no further cut on the way
    // to the table.
    EXPECT_EQ(stored(3, QStringLiteral("DEPTDescription")), QString(50, QLatin1Char('d')));
    EXPECT_EQ(stored(3, QStringLiteral("DEPTDispDesc")), QString(255, QLatin1Char('x')));
}

TEST_F(DepartmentWindow, Screenshot)
{
    addDepartment(1, QStringLiteral("Food"), {{"Group", 1}, {"KeyAttribute", 4}});
    // 25 departments are more than the 20 rows the grid has room for, so the picture shows a list
    // that runs past its end.
    for (int i = 2; i <= 25; ++i)
        addDepartment(i, QStringLiteral("Department %1").arg(i), {{"Group", i % 10}});
    // Names the file for the picture. When the variable is unset or empty, the test still opens an
    // edit and grabs the window but writes nothing.
    const QByteArray target = qgetenv("ORV_DEPARTMENT_EDITOR_SHOT");
    openWindow([&](frmDepartments& f) {
        f.btEdit_Click();
        const QPixmap shot = f.grab();
        EXPECT_FALSE(shot.isNull());
        if (!target.isEmpty()) {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target)));
        }
        // Ends the edit so that closing doesn't ask about pending changes.
        f.btCancel_Click();
        close(f);
    });
}

}  // namespace
