// The PLU and menu picker on its own, as the editors open it: the job's
// captions and labels, the lists, the writes into the first empty slot and
// into one relinked slot, what it hands back, and its refusals.

#include "slot_fixture.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "editors/slots/frm_condiments.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/frm_plu_menus.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;
using menutest::addMenu;
using menutest::addProduct;
using menutest::column;
using menutest::doubleClick;
using menutest::slotsOf;

namespace {

// Opens the picker for the jobs its callers give it, filling or relinking a slot of a PLU menu or
// of a condiment table, and checks both the stored rows and the code handed back. The job travels
// in globals, so menuJob or condimentJob has to run before the window opens; the captions, labels
// and option buttons follow from them. A double-click or Enter on a grid row then writes one slot.
// Adding leaves the window open for more, so those tests close it themselves, while relinking
// closes it after one write.
class MenuPicker : public EditorFixture<frmPluLookup> {
protected:
    MenuPicker() : EditorFixture(QStringLiteral("frmPluLookup")) {}
    void SetUp() override
    {
        EditorFixture::SetUp();
        currentComms.layout.setRegisterNumber(reg);
        // With 14 digits the EAN is listed as well; at six it would be left out.
        currentComms.layout.NumPluDigits = 14;
        // The picker sorts these as 45, 123, 5012345678900. With the heading as row 0 they are
        // rows 1, 2 and 3, which some tests use directly.
        addProduct(QStringLiteral("123"), QStringLiteral("Cola"));
        addProduct(QStringLiteral("45"), QStringLiteral("Tea"));
        addProduct(QStringLiteral("5012345678900"), QStringLiteral("Crisps"));
    }
    void TearDown() override
    {
        menutest::resetMenuState();
        EditorFixture::TearDown();
    }
    // A menu job: adding (EditState 2) or relinking slot seq (EditState 1).
    void menuJob(int menu, int seq = 0, const QString& linked = {}, bool linkIsMenu = false)
    {
        LookupForPluMenu = true;
        LookupMenuNumber = int16_t(menu);
        LookupMenuPluSeq = int16_t(seq);
        LookupMenuLinkedCode = linked;
        LookupLinkIsMenu = linkIsMenu;
        // Slots count from 1, so seq 0 means that no slot was named: menuJob(5) adds, while
        // menuJob(5, 2, ...) relinks slot 2.
        EditState = seq ? 1 : 2;
    }
    void condimentJob(int table, int seq = 0, const QString& linked = {})
    {
        // This flag alone tells the two jobs apart. The globals of an earlier menu job are not
        // cleared here.
        LookupForPluMenu = false;
        LookupCondoTable = int16_t(table);
        LookupCondoPluSeq = int16_t(seq);
        LookupCondoLinkedPlu = linked;
        EditState = seq ? 1 : 2;
    }
    void addTable(int table, const QStringList& codes)
    {
        // Slots are numbered from 1 and codes padded to 14 characters: "9" is stored as
        // 00000000000009, and "" as fourteen zeros, which the picker takes for an empty slot. The
        // first row alone carries the link and the description; the others hold Null there.
        for (int i = 0; i < codes.size(); ++i)
            exec(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq, "
                                "CondoPluNum, CondoLink, CondoDesc) VALUES (?, 1300, ?, ?, ?, ?, ?)"),
                 {reg, table, i + 1, (QStringLiteral("00000000000000") + codes[i]).right(14),
                  i == 0 ? QVariant(0) : QVariant(), i == 0 ? QVariant(QStringLiteral("Sauce")) : QVariant()});
    }
    // Codes come back as stored, with their leading zeros, unlike those of slotsOf.
    QStringList tableSlots(int table)
    {
        QStringList out;
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT CondoPluNum FROM CondimentTables WHERE CondoTable = ? ORDER BY CondoPluSeq"),
            platform::dao::dbOpenSnapshot, platform::dao::Parameters{table});
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).Value().toString();
        return out;
    }
    // Searches the code column from row 1, past the heading, so a test can name a product without
    // relying on the sort order.
    static int rowOf(frmPluLookup& f, const QString& code) { return f.vsFgPluLookup->FindRow(code, 1, 0); }

    const QString reg = QStringLiteral("000012");
};

TEST_F(MenuPicker, AddingFillsTheFirstEmptySlotsAndStaysOpenUntilFull)
{
    // Slots 4 and 6 are empty. The first add goes into 4, the second has to skip the filled slot 5
    // and take 6, and the third finds no room.
    addMenu(reg, 1300, 5, QStringLiteral("Bar"), {"1", "2", "3", "", "5", ""});
    menuJob(5);
    const int before = beeps;
    openWindow([&](frmPluLookup& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add PLU's to Menu 5 [ECR 000012]"));
        EXPECT_EQ(f.lblLastAdded->Caption(), QString());
        EXPECT_EQ(f.lblAction->Caption(), QStringLiteral("Double Click on the grid to add a new PLU or Menu"));
        EXPECT_TRUE(f.optAddPlus(0).Value());
        EXPECT_TRUE(f.optAddPlus(0).isEnabled());
        EXPECT_TRUE(f.optAddPlus(1).isEnabled());
        EXPECT_EQ(f.vsFgPluLookup->TextMatrix(0, 0), QStringLiteral("PLU/EAN Code"));
        EXPECT_EQ(f.vsFgPluLookup->TextMatrix(0, 2), QStringLiteral("Dept #"));
        EXPECT_EQ(column(f.vsFgPluLookup, 0), (QStringList{"45", "123", "5012345678900"})) << "by Code14";
        EXPECT_EQ(f.vsFgPluLookup->Row(), 1);

        doubleClick(f.vsFgPluLookup, rowOf(f, QStringLiteral("123")));
        EXPECT_EQ(beeps, before + 1);
        EXPECT_EQ(f.lblLastAdded->Caption(), QStringLiteral("Last PLU Added was 123"));
        // The code is handed back padded to 14 characters, while the label shows it without the
        // zeros.
        EXPECT_EQ(frmPluMenus::LastMenuPluAdded, QStringLiteral("00000000000123"));
        doubleClick(f.vsFgPluLookup, rowOf(f, QStringLiteral("123")));  // no duplicate check
        EXPECT_EQ(slotsOf(reg, 5), (QStringList{"1:1:Bar", "2:2", "3:3", "4:123", "5:5", "6:123"}));

        // Queued before the double-click, because the message comes up while that is being
        // handled.
        dialogs->answer(vbOK, QStringLiteral("Sorry, the maximium number of Menus & PLU's for this Menu has been "
                                             "reached."));
        doubleClick(f.vsFgPluLookup, rowOf(f, QStringLiteral("45")));
        ASSERT_EQ(dialogs->prompts().size(), 1u);
        EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Entry Error"));
        EXPECT_EQ(dialogs->prompts()[0].icon(), vbExclamation);
        EXPECT_EQ(frmPluMenus::LastMenuPluAdded, QStringLiteral("00000000000123"));
        // Two beeps for the two adds, none for the refusal.
        EXPECT_EQ(beeps, before + 2);
        EXPECT_TRUE(f.isVisible()) << "adding keeps the picker open";
        f.cmdClose_Click();
    });
    EXPECT_EQ(EditState, 2) << "the opener resets it";
}

TEST_F(MenuPicker, MenusListTheRegistersOwnAndLinkAsFcCodes)
{
    addMenu(reg, 1300, 5, QStringLiteral("Bar"), {"", ""});
    addMenu(reg, 1300, 7, QStringLiteral("Wine"), {""});
    // Menu 9 belongs to another register and must not turn up in the list.
    addMenu(QStringLiteral("000013"), 1300, 9, QStringLiteral("Theirs"), {""});
    menuJob(5);
    openWindow([&](frmPluLookup& f) {
        // Changing the option refills the grid at once, with menus in place of products.
        f.optAddPlus(1).setValue(true);
        EXPECT_FALSE(f.AddPlus);
        EXPECT_EQ(f.Caption(), QStringLiteral("Add Menus to Menu 5 [ECR 000012]"));
        EXPECT_EQ(f.vsFgPluLookup->TextMatrix(0, 0), QStringLiteral("Menu #"));
        EXPECT_EQ(column(f.vsFgPluLookup, 0), (QStringList{"5", "7"})) << "the menu being edited too";
        EXPECT_EQ(column(f.vsFgPluLookup, 1), (QStringList{"Bar", "Wine"}));
        doubleClick(f.vsFgPluLookup, 2);
        EXPECT_EQ(f.lblLastAdded->Caption(), QStringLiteral("Last Menu Added was 7"));
        // A menu has two forms: two digits when handed back, "07", and FC with twelve digits in
        // the slot, FC000000000007, which is as long as a padded PLU code.
        EXPECT_EQ(frmPluMenus::LastMenuPluAdded, QStringLiteral("07"));
        doubleClick(f.vsFgPluLookup, 1);  // a menu linked to itself
        f.optAddPlus(0).setValue(true);
        EXPECT_EQ(f.Caption(), QStringLiteral("Add PLU's to Menu 5 [ECR 000012]"));
        // The heading and the three products: the product list is back.
        EXPECT_EQ(f.vsFgPluLookup->Rows(), 4);
        f.cmdClose_Click();
    });
    EXPECT_EQ(slotsOf(reg, 5), (QStringList{"1:FC000000000007:Bar", "2:FC000000000005"}));
}

TEST_F(MenuPicker, RelinkingRewritesOneSlotAndCloses)
{
    addMenu(reg, 1300, 5, QStringLiteral("Bar"), {"1", "123", "3"});
    addMenu(reg, 1300, 8, QStringLiteral("Food"), {""});
    struct Case {
        const char* what;
        int seq;
        QString linked;
        // isMenu says what the slot is linked to beforehand, menus which list the new link is
        // taken from.
        bool isMenu, menus;
        const char* label;
        const char* slot;
        const char* handed;
    } cases[] = {
        {"a PLU for a PLU", 2, QStringLiteral("00000000000123"), false, false,
         "Editing Sequence 2, currently linked to PLU 123", "2:45", "00000000000045"},
        {"a menu for a menu", 2, QStringLiteral("07"), true, true, "Editing Sequence 2, currently linked to Menu 7",
         "2:FC000000000008", "08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The label follows the code given with the job, not the stored slot. In the second case
        // slot 2 really holds 45, left there by the first case, and the label still says Menu 7.
        menuJob(5, c.seq, c.linked, c.isMenu);
        const int before = beeps;
        openWindow([&](frmPluLookup& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Edit PLU Menu 5 [ECR 000012]"));
            EXPECT_EQ(f.lblLastAdded->Caption(), QString::fromLatin1(c.label));
            EXPECT_EQ(f.lblAction->Caption(), QStringLiteral("Double Click on the grid to link a new PLU or Menu"));
            if (c.menus) {
                // When adding, this option would change the caption to "Add Menus to Menu 5"; when
                // relinking, the caption stays.
                f.optAddPlus(1).setValue(true);
                EXPECT_EQ(f.Caption(), QStringLiteral("Edit PLU Menu 5 [ECR 000012]"));
            }
            // Row 2 of the menu list is menu 8, after menu 5.
            doubleClick(f.vsFgPluLookup, c.menus ? 2 : rowOf(f, QStringLiteral("45")));
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_FALSE(frmPluLookup::loaded());
        // Relinking clears EditState itself, unlike adding, which leaves it at 2.
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(beeps, before) << "no beep";
        // The list counts from 0, so value(1) is slot 2. If the slot were missing, value would
        // give an empty string and the check would fail without a crash.
        EXPECT_EQ(slotsOf(reg, 5).value(1), QString::fromLatin1(c.slot));
        EXPECT_EQ(frmPluMenus::LastMenuPluAdded, QString::fromLatin1(c.handed));
    }
    // The neighbouring slot is untouched by both relinks.
    EXPECT_EQ(slotsOf(reg, 5).value(0), QStringLiteral("1:1:Bar"));
}

TEST_F(MenuPicker, ShortCodesLeaveTheEansOutAndARightClickChoosesTheRow)
{
    addMenu(reg, 1300, 5, QStringLiteral("Bar"), {"", ""});
    struct Case {
        // The digit count is a switch, not a limit on length: 6 and 0 leave the EAN out, while 7
        // is already enough to list all 13 digits of 5012345678900.
        int16_t digits;
        QStringList listed;
    } cases[] = {{6, {"45", "123"}}, {0, {"45", "123"}}, {7, {"45", "123", "5012345678900"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        // Set before the window opens, since the picker takes the count over into
        // NumPluCharacters.
        currentComms.layout.NumPluDigits = c.digits;
        menuJob(5);
        openWindow([&](frmPluLookup& f) {
            EXPECT_EQ(f.NumPluCharacters, c.digits);
            EXPECT_EQ(column(f.vsFgPluLookup, 0), c.listed);
            f.cmdClose_Click();
        });
    }
    // Back to 14 digits, so that the EAN is row 3. No new menuJob is needed: the last one still
    // holds, as closing an add job leaves EditState at 2.
    currentComms.layout.NumPluDigits = 14;
    openWindow([&](frmPluLookup& f) {
        // Row 3, column 1, with the right button. A right-click moves the current row and records
        // the cell in GridMouseRow and GridMouseCol, but links nothing.
        menutest::click(f.vsFgPluLookup, 3, 1, true);
        EXPECT_EQ(f.vsFgPluLookup->Row(), 3);
        EXPECT_EQ(GridMouseRow, 3);
        EXPECT_EQ(GridMouseCol, 1);
        menutest::click(f.vsFgPluLookup, 0, 0, true);  // the heading: the row stays
        EXPECT_EQ(f.vsFgPluLookup->Row(), 3);
        // Called directly, with no mouse position, so it has to work on the current row. The EAN
        // landing in slot 1 shows that the right-click's choice was used.
        f.vsFgPluLookup_DblClick();
        f.cmdClose_Click();
    });
    EXPECT_EQ(slotsOf(reg, 5), (QStringList{"1:5012345678900:Bar", "2:-"}));
}

TEST_F(MenuPicker, NoProductsToListRefusesWithoutShowingTheWindow)
{
    addMenu(reg, 1300, 5, QStringLiteral("Bar"), {""});
    struct Case {
        const char* what;
        const char* product;  // the only product, if any
        // The second case has a product, but its seven digits are too many for six-digit codes, so
        // the list ends up as empty as in the first case.
        int16_t digits;
    } cases[] = {{"an empty product table", nullptr, 14}, {"only an EAN, six-digit codes", "1234567", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the three products from SetUp, and in the second round makes sure that the table
        // holds one product at most.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        if (c.product)
            addProduct(QString::fromLatin1(c.product), QStringLiteral("Only one"));
        currentComms.layout.NumPluDigits = c.digits;
        menuJob(5);
        const size_t prompts = dialogs->prompts().size();
        dialogs->answer(vbOK, QStringLiteral("You cannot edit the Condiment Table without the current PLU's from the "
                                             "ECR.  Exit the Edit Condiment Table form and get the PLU's and "
                                             "Departments before trying to edit again."));
        // Shown directly instead of through openWindow, because the picker gives up before a
        // window appears and there is nothing to act on.
        frmPluLookup::instance().Show(vbModal, &frmMain::instance());
        // Qt holds back objects given to deleteLater until control returns to the event loop.
        // Sending those events here carries out such deletions before loaded() is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doEvents();
        ASSERT_EQ(dialogs->prompts().size(), prompts + 1);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Not Enough Data To Proceed"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
        EXPECT_TRUE(modals->shown().empty()) << "never shown";
        EXPECT_FALSE(frmPluLookup::loaded());
        // The refusal path, too, has to leave the normal mouse pointer behind.
        EXPECT_EQ(mousePointer(), vbDefault);
        EXPECT_EQ(slotsOf(reg, 5), QStringList{"1:-:Bar"});
        EXPECT_TRUE(frmPluMenus::LastMenuPluAdded.isEmpty());
    }
}

TEST_F(MenuPicker, CondimentJobsWritePlusOnlyAndHandThemToTheCondimentEditor)
{
    // One filled slot and two empty ones: 45 and 123 fit, a third add does not.
    addTable(4, {"9", "", ""});
    QStringList handed;
    condimentJob(4);
    openWindow([&](frmPluLookup& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add PLU's to Condiment Table 4 [ECR 000012]"));
        EXPECT_EQ(f.lblAction->Caption(), QStringLiteral("Double Click on the grid to add the PLU"));
        // A condiment slot takes PLUs only, so both options stay in view but are disabled, with
        // neither of them chosen.
        for (int i = 0; i <= 1; ++i) {
            EXPECT_TRUE(f.optAddPlus(i).isVisible());
            EXPECT_FALSE(f.optAddPlus(i).isEnabled());
            EXPECT_FALSE(f.optAddPlus(i).Value());
        }
        doubleClick(f.vsFgPluLookup, rowOf(f, QStringLiteral("45")));
        EXPECT_EQ(f.lblLastAdded->Caption(), QStringLiteral("Last PLU Added was 45"));
        // Read after each add, because the next one overwrites the member.
        handed << frmCondiments::LastCondoPluAdded;
        doubleClick(f.vsFgPluLookup, rowOf(f, QStringLiteral("123")));
        handed << frmCondiments::LastCondoPluAdded;
        dialogs->answer(vbOK, QStringLiteral("Sorry, the maximium number of PLU's for this Condiment Table has been "
                                             "reached."));
        doubleClick(f.vsFgPluLookup, 1);
        EXPECT_TRUE(f.isVisible());
        f.cmdClose_Click();
    });
    EXPECT_EQ(tableSlots(4), (QStringList{"00000000000009", "00000000000045", "00000000000123"}));
    EXPECT_EQ(handed, (QStringList{"00000000000045", "00000000000123"}));
    EXPECT_EQ(frmPluLookup::LastPluAdded, QStringLiteral("00000000000123")) << "kept for the opener";

    // Relinks slot 1, the one holding 9, to 123, which slot 3 already has.
    condimentJob(4, 1, QStringLiteral("00000000000009"));
    openWindow([&](frmPluLookup& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Condiment Table 4 [ECR 000012]"));
        EXPECT_EQ(f.lblLastAdded->Caption(), QStringLiteral("Editing Condiment PLU 1, currently linked to PLU 9"));
        EXPECT_EQ(f.lblAction->Caption(), QStringLiteral("Double Click on the grid to link a new PLU"));
        doubleClick(f.vsFgPluLookup, rowOf(f, QStringLiteral("123")));
    });
    EXPECT_EQ(tableSlots(4).value(0), QStringLiteral("00000000000123")) << "the same PLU twice is allowed";
    EXPECT_EQ(frmCondiments::LastCondoPluAdded, QStringLiteral("00000000000123"));
    EXPECT_EQ(EditState, 0);
    EXPECT_TRUE(frmPluMenus::LastMenuPluAdded.isEmpty()) << "a condiment job leaves the menu editor's member";
}

// By keys: the arrows choose the row where the focus is, and Enter links it
// as a double-click does, adding to a menu or relinking a condiment slot.
TEST_F(MenuPicker, EnterOnTheChosenRowLinksItAsADoubleClickDoes)
{
    addMenu(reg, 1300, 5, QStringLiteral("Bar"), {"1", ""});
    addTable(4, {"9"});
    // Keys go to whatever has the focus, as they would from a real keyboard; doEvents then lets
    // the events that follow from them run before the next check.
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        doEvents();
    };
    menuJob(5);
    openWindow([&](frmPluLookup& f) {
        f.vsFgPluLookup->setFocus();
        doEvents();
        // The test must not go on without this: the keys would reach another control, or a null
        // widget if nothing had the focus.
        ASSERT_EQ(QApplication::focusWidget(), f.vsFgPluLookup);
        press(Qt::Key_Down);  // from 45 to 123
        press(Qt::Key_Return);
        EXPECT_EQ(f.lblLastAdded->Caption(), QStringLiteral("Last PLU Added was 123"));
        // Enter, like a double-click, keeps the picker open when adding, so it has to be closed
        // here.
        EXPECT_TRUE(f.isVisible());
        f.cmdClose_Click();
    });
    EXPECT_EQ(slotsOf(reg, 5), (QStringList{"1:1:Bar", "2:123"}));

    condimentJob(4, 1, QStringLiteral("00000000000009"));
    openWindow([&](frmPluLookup& f) {
        f.vsFgPluLookup->setFocus();
        doEvents();
        // No close call follows, since Enter on a relink job closes the picker.
        press(Qt::Key_Return);  // the first row, 45
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(tableSlots(4), QStringList{QStringLiteral("00000000000045")});
    EXPECT_EQ(frmCondiments::LastCondoPluAdded, QStringLiteral("00000000000045"));
}

}  // namespace
