// Tab control: rows of fixed tabs, Tab and Click(PreviousTab), page visibility,
// nested tab controls, focus and validation on a tab click.

#include "fixtures.h"
#include "platform/errors.h"
#include "platform/forms/fonts.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/tab_control.h"

#include <QTest>

using namespace platform::forms;

namespace {

// Bare host window for the tab controls; each test adds its own to clientArea().
class frmTabs : public FormInstance<frmTabs> {
public:
    frmTabs() : FormInstance(QStringLiteral("frmTabs")) { resize(400, 300); }
};

// Fixture that drops the shared form after each test, so that controls one test added do not turn
// up in the next.
class Tabs : public testsupport::TempFolders {
protected:
    void TearDown() override
    {
        frmTabs::unload();
        // Runs the deletions queued with deleteLater for all objects now, while the base fixture
        // is still set up; without a running event loop they could otherwise wait past the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempFolders::TearDown();
    }
    // The ASSERT leaves only this helper when the window does not appear, not the test that called
    // it.
    void show()
    {
        frmTabs::instance().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmTabs::instance()));
        // Focus changes and access keys need an active window, so the tests that send them call
        // show() first.
        QApplication::setActiveWindow(&frmTabs::instance());
    }
};

TEST_F(Tabs, RowsOfFixedTabs)
{
    struct Case {
        int tabs, perRow, rows;
    };
    // Rows are the tabs divided by perRow, rounded up: 5 tabs at 4 per row make 2 rows, and each
    // tab measured is still 400 / 4 = 100 wide.
    for (const Case& c : {Case{8, 4, 2}, Case{5, 5, 1}, Case{4, 4, 1}, Case{2, 2, 1}, Case{5, 4, 2}}) {
        // Has no parent and is not shown: the tab rectangles must follow from the size alone.
        TabControl t(nullptr, "SSTab1", c.tabs, c.perRow);
        t.resize(400, 300);
        EXPECT_EQ(t.Rows(), c.rows);
        EXPECT_EQ(t.tabRect(0).width(), 400 / c.perRow);
        const QRect last = t.tabRect(c.tabs - 1);
        EXPECT_EQ(last.y(), (c.rows - 1) * t.tabRect(0).height());
        EXPECT_GE(t.page(0)->y(), c.rows * t.tabRect(0).height());
        EXPECT_EQ(t.tabAt(last.center()), c.tabs - 1);
    }
}

TEST_F(Tabs, TabSetAndClickedShowsOnlyTheCurrentPage)
{
    auto* tab = new TabControl(frmTabs::instance().clientArea(), "SSTab1", 8, 4);
    tab->setGeometry(0, 0, 400, 300);
    const char* captions[] = {"Descriptions", "Display", "Loyalty", "Smart", "Printing", "&Tables", "Pint", "Misc"};
    QList<TextBox*> fields;
    for (int i = 0; i < 8; ++i) {
        tab->setTabCaption(i, captions[i]);
        fields << new TextBox(tab->page(i), QStringLiteral("txtField%1").arg(i));
    }
    QList<int> previous;
    // Attached before setTab(5), so that change is recorded too, even though the form is not yet
    // visible.
    tab->Click = [&](int PreviousTab) { previous << PreviousTab; };
    tab->setTab(5);
    show();
    EXPECT_EQ(tab->Tab(), 5);
    EXPECT_EQ(tab->TabCaption(5), "&Tables");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fields[i]->isVisible(), i == 5) << i;
    // A click on the second row's tab 6, then on tab 1 of the first row.
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(6).center());
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(1).center());
    // Each entry is the tab being left: 0 when setTab went to 5, then 5 for the click on 6, then 6
    // for the click on 1.
    EXPECT_EQ(previous, (QList<int>{0, 5, 6}));
    EXPECT_TRUE(fields[1]->isVisible());
    EXPECT_FALSE(fields[6]->isVisible());
    EXPECT_EQ(tab->tabRect(1).y(), 0);  // rows never move
    // The access key and the arrow keys.
    QTest::keyClick(&frmTabs::instance(), Qt::Key_T, Qt::AltModifier);
    // Alt+T comes from the ampersand in "&Tables"; the right arrow then moves from 5 to 6.
    EXPECT_EQ(tab->Tab(), 5);
    QTest::keyClick(tab, Qt::Key_Right);
    EXPECT_EQ(tab->Tab(), 6);
    // With eight tabs the valid indexes are 0 to 7.
    EXPECT_THROW(tab->setTab(8), platform::RuntimeError);
    // Tabs stay usable when every field is disabled.
    for (TextBox* f : fields)
        f->setEnabled(false);
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(2).center());
    EXPECT_EQ(tab->Tab(), 2);
}

// A text box on the inner control's second page becomes visible only when both its page and the
// outer page around it are current.
TEST_F(Tabs, NestedTabControlAndValidationOnATabClick)
{
    auto* outer = new TabControl(frmTabs::instance().clientArea(), "SSTab1", 2, 2);
    outer->setGeometry(0, 0, 400, 300);
    auto* inner = new TabControl(outer->page(1), "SSTab2", 2, 2);
    inner->setGeometry(0, 0, 300, 200);
    auto* deep = new TextBox(inner->page(1), "txtDeep");
    auto* price = new TextBox(outer->page(0), "txtPrice");
    QStringList log;
    outer->GotFocus = [&] { log << "SSTab1_GotFocus"; };
    // Captured by reference in the Validate handler, so the test can refuse the first click and
    // allow the second without a new handler.
    bool refuse = true;
    price->Validate = [&](bool& Cancel) {
        log << "txtPrice_Validate";
        Cancel = refuse;
    };
    show();
    inner->setTab(1);
    EXPECT_FALSE(deep->isVisible());  // its outer page is not current
    price->setFocus();
    QApplication::processEvents();
    // Showing the form and setting the focus may have logged events of their own; only those of
    // the clicks are to be compared.
    log.clear();
    QTest::mouseClick(outer, Qt::LeftButton, {}, outer->tabRect(1).center());
    EXPECT_EQ(outer->Tab(), 0);  // refused: no tab change, the focus stays
    EXPECT_EQ(QApplication::focusWidget(), price);
    refuse = false;
    QTest::mouseClick(outer, Qt::LeftButton, {}, outer->tabRect(1).center());
    EXPECT_EQ(outer->Tab(), 1);
    EXPECT_TRUE(deep->isVisible());
    // The refused click logs the validation alone. The second validates again and only then gives
    // the tab control the focus.
    EXPECT_EQ(log, (QStringList{"txtPrice_Validate", "txtPrice_Validate", "SSTab1_GotFocus"}));
}

}  // namespace
