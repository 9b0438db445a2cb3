// Control tables: every kind made with its name in its container, tab pages
// placed in the tab control's twips, control arrays with their Index, the
// rows' flags, Click handlers, the tab order, and the faults of a table.

#include "fixtures.h"
#include "platform/forms/control_table.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/menus.h"
#include "platform/forms/tab_control.h"
#include "platform/forms/vb.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <stdexcept>

using namespace platform::forms;

namespace {

// The form the table rows are bound to. Its pointers stay null until buildControls fills them
// through each row's member, and its handlers just record that they ran and with what argument, so
// the tests can read the result from the form.
class frmTable : public FormInstance<frmTable> {
public:
    frmTable() : FormInstance(QStringLiteral("frmTable")) {}
    QGroupBox* fraOptions = nullptr;
    TabControl* sstPages = nullptr;
    CommandButton* cmdOk = nullptr;
    CommandButton* cmdCancel = nullptr;
    CheckBox* chkOn = nullptr;
    TextBox* txtSecret = nullptr;
    ComboBox* cbKind = nullptr;
    Label* lblTitle = nullptr;
    MaskEdBox* mebPrice = nullptr;
    ListBox* lstItems = nullptr;
    FlexGrid* vsFgRows = nullptr;
    PictureBox* picLogo = nullptr;
    ProgressBar* barDone = nullptr;
    // One member serves several rows: each row of this name adds an element under its own index,
    // and the indexes may have gaps.
    ControlArray<OptionButton> optKind{QStringLiteral("optKind")};

    int okClicks = 0;
    int exits = 0;
    void mnuExit_Click() { ++exits; }
    // Starting at -1 keeps "no Click yet" apart from a Click with index 0; previousTab does the
    // same for tab 0.
    int lastKind = -1;
    int previousTab = -1;
    void cmdOk_Click() { ++okClicks; }
    void optKind_Click(int16_t Index) { lastKind = Index; }
    void sstPages_Click(int PreviousTab) { previousTab = PreviousTab; }
};

using F = frmTable;
// Rectangles are left, top, width and height in twips. A row that names a parent stands after the
// row that makes it, and its place is measured inside that container. A row with a page belongs to
// that page of the tab control, counted from 0. lblFree has no member on purpose: it is reached
// through the returned ControlSet. The tab indexes run against the order of the rows, so that
// chaining by row order would show up in the tests.
constexpr ControlRow kRows[] = {
    {.kind = Kind::Frame, .name = "fraOptions", .caption = "Options", .rect = {120, 120, 3000, 1500},
     .member = to<&F::fraOptions>},
    {.kind = Kind::Option, .name = "optKind", .caption = "First", .rect = {120, 240, 1200, 255},
     .parent = "fraOptions", .index = 0, .member = to<&F::optKind>, .click = call<&F::optKind_Click>},
    {.kind = Kind::Option, .name = "optKind", .caption = "Second", .rect = {120, 600, 1200, 255},
     .parent = "fraOptions", .index = 3, .flags = flag::Checked, .member = to<&F::optKind>,
     .click = call<&F::optKind_Click>},
    {.kind = Kind::Tabs, .name = "sstPages", .caption = "One|Two|Three", .rect = {120, 1800, 4500, 2400},
     .tabsPerRow = 2, .member = to<&F::sstPages>, .click = call<&F::sstPages_Click>},
    {.kind = Kind::Check, .name = "chkOn", .caption = "On", .rect = {240, 1200, 1200, 255}, .parent = "sstPages",
     .page = 1, .tabIndex = 2, .flags = flag::Checked | flag::CaptionLeft, .member = to<&F::chkOn>},
    {.kind = Kind::Text, .name = "txtSecret", .rect = {240, 1560, 1200, 315}, .parent = "sstPages", .page = 1,
     .tabIndex = 1, .tip = "Say it", .tag = "=tip", .flags = flag::Password | flag::AlignRight, .maxLength = 8,
     .member = to<&F::txtSecret>},
    {.kind = Kind::Combo, .name = "cbKind", .rect = {3300, 120, 1200, 315}, .items = "Odd|Even||None",
     .member = to<&F::cbKind>},
    {.kind = Kind::Label, .name = "lblTitle", .caption = "Title", .rect = {3300, 600, 1200, 255},
     .flags = flag::NoWrap | flag::AlignCenter | flag::Bold, .fore = 0x0000FF, .member = to<&F::lblTitle>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {3300, 960, 1200, 315}, .mask = "9999.99",
     .member = to<&F::mebPrice>},
    {.kind = Kind::List, .name = "lstItems", .rect = {4800, 120, 1200, 900}, .items = "a|b",
     .member = to<&F::lstItems>},
    {.kind = Kind::Grid, .name = "vsFgRows", .rect = {4800, 1200, 1200, 900}, .flags = flag::Hidden,
     .member = to<&F::vsFgRows>},
    {.kind = Kind::Picture, .name = "picLogo", .rect = {4800, 2200, 600, 600}, .back = 0xFFFFFF,
     .member = to<&F::picLogo>},
    {.kind = Kind::Progress, .name = "barDone", .rect = {4800, 2900, 1200, 255}, .flags = flag::Disabled,
     .member = to<&F::barDone>},
    {.kind = Kind::Label, .name = "lblFree", .caption = "Unbound", .rect = {120, 4300, 1200, 255}},
    {.kind = Kind::Button, .name = "cmdOk", .caption = "&Ok", .rect = {3300, 4300, 1200, 375}, .tabIndex = 0,
     .flags = flag::Default, .member = to<&F::cmdOk>, .click = call<&F::cmdOk_Click>},
    {.kind = Kind::Button, .name = "cmdCancel", .caption = "Cancel", .rect = {4800, 4300, 1200, 375},
     .flags = flag::Cancel | flag::NoValidation, .member = to<&F::cmdCancel>},
};

class ControlTables : public testsupport::TempFolders {
protected:
    void TearDown() override
    {
        frmTable::unload();
        // Deferred deletions wait for an event loop, and none is sure to run between tests.
        // Sending them here lets widgets queued for deletion go before the next test builds a form
        // with the same names.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempFolders::TearDown();
    }
    frmTable& form() { return frmTable::instance(); }
};

TEST_F(ControlTables, EveryRowIsMadeInItsContainerAndHandedToItsMember)
{
    frmTable& f = form();
    const ControlSet made = buildControls(f, kRows);
    struct Case {
        QWidget* control;
        const char* name;
        QWidget* container;
    };
    // These entries copy the form's pointers, so the array has to be set up after buildControls;
    // before it they would all be null.
    const Case cases[] = {
        {f.fraOptions, "fraOptions", f.clientArea()},
        {&f.optKind(0), "optKind", f.fraOptions},
        {&f.optKind(3), "optKind", f.fraOptions},
        {f.sstPages, "sstPages", f.clientArea()},
        {f.chkOn, "chkOn", f.sstPages->page(1)},
        {f.txtSecret, "txtSecret", f.sstPages->page(1)},
        {f.cbKind, "cbKind", f.clientArea()},
        {f.lblTitle, "lblTitle", f.clientArea()},
        {f.mebPrice, "mebPrice", f.clientArea()},
        {f.lstItems, "lstItems", f.clientArea()},
        {f.vsFgRows, "vsFgRows", f.clientArea()},
        {f.picLogo, "picLogo", f.clientArea()},
        {f.barDone, "barDone", f.clientArea()},
        {f.cmdOk, "cmdOk", f.clientArea()},
    };
    for (const Case& c : cases) {
        // Stops the test at a missing control, since the next lines follow the pointer.
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.control->parentWidget(), c.container) << c.name;
    }
    EXPECT_EQ(f.optKind(3).Index, 3);
    // The count is the number of elements made, 2, and not the highest index plus one.
    EXPECT_EQ(f.optKind.Count(), 2);
    // Unbound rows are found by name; an element by name and index.
    EXPECT_EQ(made.get<Label>(QStringLiteral("lblFree"))->Caption(), QStringLiteral("Unbound"));
    // Both options share one name, so the index is needed to tell them apart.
    EXPECT_EQ(made.get<OptionButton>(QStringLiteral("optKind"), 3), &f.optKind(3));
    EXPECT_EQ(f.sstPages->Tabs(), 3);
    // Three captions at two tabs to a row need two rows.
    EXPECT_EQ(f.sstPages->Rows(), 2);
    EXPECT_EQ(f.sstPages->TabCaption(2), QStringLiteral("Three"));
}

TEST_F(ControlTables, PlacesAreTwipsInTheContainerAndTabPagesTakeTheTabControlsPlaces)
{
    frmTable& f = form();
    buildControls(f, kRows);
    EXPECT_EQ(f.optKind(3).geometry(),
              QRect(twipsToPixels(120), twipsToPixels(600), twipsToPixels(1200), twipsToPixels(255)));
    // Within the tab control, page and tab rows included, the box stands where its row says.
    const QPoint inTabs = f.chkOn->mapTo(f.sstPages, QPoint(0, 0));
    EXPECT_EQ(inTabs, QPoint(twipsToPixels(240), twipsToPixels(1200)));
    EXPECT_EQ(f.sstPages->page(1)->pos(), f.sstPages->pageOrigin());
}

TEST_F(ControlTables, FlagsAndAttributesTakeEffect)
{
    frmTable& f = form();
    buildControls(f, kRows);
    EXPECT_TRUE(f.cmdOk->Default());
    // The flag has to reach the form as well as the button, because it is the form that is asked
    // for its default button.
    EXPECT_EQ(f.defaultButton(), f.cmdOk);
    EXPECT_TRUE(f.cmdCancel->Cancel());
    // NoValidation clears CausesValidation for this button; cmdOk, without the flag, keeps the
    // default of true.
    EXPECT_FALSE(f.cmdCancel->CausesValidation);
    EXPECT_TRUE(f.cmdOk->CausesValidation);
    EXPECT_EQ(f.chkOn->Value(), vbChecked);
    // CaptionLeft is carried out by reversing the layout direction, which moves the check mark to
    // the right of its text.
    EXPECT_EQ(f.chkOn->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(f.optKind(3).Value());
    EXPECT_FALSE(f.optKind(0).Value());
    EXPECT_EQ(f.txtSecret->PasswordChar(), QStringLiteral("*"));
    EXPECT_EQ(f.txtSecret->MaxLength(), 8);
    EXPECT_EQ(f.txtSecret->Alignment(), vbRightJustify);
    EXPECT_EQ(f.txtSecret->toolTip(), QStringLiteral("Say it"));
    // The tag "=tip" is not stored as written: it takes the text of the row's tip.
    EXPECT_EQ(f.txtSecret->Tag, QStringLiteral("Say it"));
    // The items are split at the bars and the empty one is kept: "Odd|Even||None" gives Odd, Even,
    // an empty entry and None. Filling the list selects nothing.
    ASSERT_EQ(f.cbKind->ListCount(), 4);
    EXPECT_EQ(f.cbKind->List(2), QString());
    EXPECT_EQ(f.cbKind->List(3), QStringLiteral("None"));
    EXPECT_EQ(f.cbKind->ListIndex(), -1);
    EXPECT_EQ(f.lstItems->ListCount(), 2);
    EXPECT_FALSE(f.lblTitle->wordWrap());
    EXPECT_TRUE(f.lblTitle->font().bold());
    EXPECT_EQ(f.lblTitle->ForeColor(), 0x0000FF);
    EXPECT_EQ(f.mebPrice->Mask(), QStringLiteral("9999.99"));
    // The form is not shown in this test, so isVisible() would be false for the other controls
    // too. isHidden() tells whether this one was hidden itself.
    EXPECT_TRUE(f.vsFgRows->isHidden());
    // Enabled() asks for the control's own setting, leaving its containers out of account.
    EXPECT_FALSE(Enabled(f.barDone));
    EXPECT_EQ(f.picLogo->BackColor(), 0xFFFFFF);
}

TEST_F(ControlTables, ClicksRunTheirHandlersWithTheIndex)
{
    frmTable& f = form();
    buildControls(f, kRows);
    f.cmdOk->setValue(true);
    EXPECT_EQ(f.okClicks, 1);
    // Element 3 starts out checked, and selecting an option that is already selected raises no
    // Click. Choosing 0 first makes both selections real changes.
    f.optKind(0).setValue(true);
    EXPECT_EQ(f.lastKind, 0);
    f.optKind(3).setValue(true);
    EXPECT_EQ(f.lastKind, 3);
    f.sstPages->setTab(2);
    // The handler receives the tab that was left, 0, and not the new one, 2.
    EXPECT_EQ(f.previousTab, 0);
}

TEST_F(ControlTables, RowsWithATabIndexAreChainedInItsOrder)
{
    frmTable& f = form();
    buildControls(f, kRows);
    // The tab indexes are cmdOk 0, txtSecret 1 and chkOn 2, the reverse of their order in the
    // table, so creation order alone would fail here.
    EXPECT_EQ(f.cmdOk->nextInFocusChain(), f.txtSecret);
    EXPECT_EQ(f.txtSecret->nextInFocusChain(), f.chkOn);
}

TEST_F(ControlTables, AFaultyTableIsRefusedNamingTheRow)
{
    // Each case is a single row with one fault, and message is a piece of text the error must
    // contain so that the faulty row or reason can be found.
    struct Case {
        const char* what;
        ControlRow row;
        const char* message;
    };
    const Case cases[] = {
        {"unknown container", {.kind = Kind::Label, .name = "lblX", .parent = "fraNone"}, "fraNone"},
        {"pages of no tab control",
         {.kind = Kind::Label, .name = "lblY", .parent = "fraOptions", .page = 0},
         "has no pages"},
        {"member of another kind", {.kind = Kind::Label, .name = "cmdOk", .member = to<&F::cmdOk>}, "cmdOk"},
        {"no Click", {.kind = Kind::Frame, .name = "fraZ", .click = call<&F::cmdOk_Click>}, "fraZ"},
    };
    for (const Case& c : cases) {
        frmTable& f = form();
        // A correct frame is built first. The page case names it as parent, so the second call
        // must find a container made by an earlier one; otherwise that case would fail as an
        // unknown container instead of for its page.
        buildControls(f, std::span(kRows, 1));  // fraOptions
        try {
            // The one bad row is passed as a span of length 1. Reaching the line after this call
            // means the table was accepted, which is itself a failure.
            buildControls(f, std::span(&c.row, 1));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // Each pass needs a fresh form, or fraOptions would be built again beside the one left
        // from the previous pass.
        frmTable::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ControlTables, MenusAreBuiltFromTheirTable)
{
    // A row without a parent is a top-level menu, the others hang under the menu they name, and a
    // caption of "-" makes a separator.
    const MenuRow menus[] = {
        {.name = "mnuFile", .caption = "&File"},
        {.name = "mnuOpen", .caption = "Open", .parent = "mnuFile", .flags = flag::Disabled},
        {.name = "mnuSep", .caption = "-", .parent = "mnuFile"},
        {.name = "mnuExit", .caption = "E&xit", .parent = "mnuFile", .shortcut = "Ctrl+Q",
         .click = call<&F::mnuExit_Click>},
        {.name = "mnuHidden", .caption = "Secret", .flags = flag::Hidden},
    };
    frmTable& f = form();
    const MenuSet made = buildMenus(f, menus);
    ASSERT_EQ(made.all().size(), 5);
    // The separator counts as an item: Open, the line and Exit make three.
    EXPECT_EQ(made.get(QStringLiteral("mnuFile"))->items().size(), 3u);
    EXPECT_TRUE(made.get(QStringLiteral("mnuSep"))->isSeparator());
    EXPECT_FALSE(made.get(QStringLiteral("mnuOpen"))->Enabled());
    EXPECT_FALSE(made.get(QStringLiteral("mnuHidden"))->Visible());
    EXPECT_EQ(made.get(QStringLiteral("mnuExit"))->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Click() from code runs the handler without the menu having been opened.
    made.get(QStringLiteral("mnuExit"))->Click();
    EXPECT_EQ(f.exits, 1);
    const MenuRow orphan[] = {{.name = "mnuLost", .caption = "Lost", .parent = "mnuNone"}};
    // A parent that no row made is a fault in the table itself, so it comes out as
    // std::logic_error, as it does for controls.
    EXPECT_THROW(buildMenus(f, orphan), std::logic_error);
}

}  // namespace
