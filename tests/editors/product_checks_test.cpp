// The product editor's checks: the code entry, the record check before a save,
// the field checks, the bulk modified marks and the field highlighting.

#include "product_fixture.h"
#include "leave_box.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// Expected for text that is blank or not made of digits alone, such as "1.5", "-5" or "12 3".
// Digits whose value is out of range get kM2 instead.
const QString kM1 = QStringLiteral(
    "The PLU/EAN Code cannot be left blank or contain non-numeric characters. PLU Codes can be between 1 and 999999.  "
    "Codes greater than this are EAN's.  NB.  On the KM-1200 and KM-1300 PLU numbers are between 1 and 99999, "
    "numbers of 6 digits and above are EANs!!!");
// Expected for digits that are no usable code: zero in any length ("0", "000") and the 15-digit
// 123456789012345, while fourteen nines still pass.
const QString kM2 = QStringLiteral(
    "Please enter a valid PLU Code or EAN.  These must be numeric and up to 14 characters.  PLU Codes can be between "
    "1 and 999999.  Codes greater than this are EAN's.");

// Each test starts with department 2 in place, so a new record has a department to select and a
// refusal comes from the field under test.
class ProductChecks : public ProductEditorFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because addDepartment is inherited and works on what the base
        // prepares.
        ProductEditorFixture::SetUp();
        addDepartment(2);
    }
};

// Runs each typed text through a separate add entry and checks four results: the refusal, the
// message, the text left in the box and the PLU or EAN classification. Duplicates are found by
// text, not by value: with "123" stored, "123" is refused but "000123" is accepted.
TEST_F(ProductChecks, CodeCheckClassifiesRefusesAndFindsDuplicatesByTheExactText)
{
    // The stored codes sit on both sides of the PLU/EAN limit, so the duplicate message is met in
    // both wordings: 999999 is reported as a PLU Code, 1000000 as an EAN.
    addProduct(QStringLiteral("123"), QStringLiteral("Stored 123"));
    addProduct(QStringLiteral("999999"), QStringLiteral("Top PLU"));
    addProduct(QStringLiteral("1000000"), QStringLiteral("First EAN"));
    // One typed code and its outcome. The ean value is compared only where the code is accepted or
    // refused as a duplicate; for the other refusals it has no effect.
    struct Case {
        const char* typed;
        QString message;  // empty: accepted
        const char* after;
        bool ean;
    };
    // The upper limit follows the value and not the length: the 19-character "0000000000000000042"
    // passes as a PLU, while 15 digits without leading zeros are refused. Outer spaces are
    // tolerated and kept, as in " 77 ", but an inner space as in "12 3" makes the text
    // non-numeric.
    const std::vector<Case> cases = {
        {"", kM1, "", false},
        {"   ", kM1, "", false},
        {"1.5", kM1, "", false},
        {"-5", kM1, "", false},
        {"12 3", kM1, "", false},
        {"0", kM2, "", false},
        {"000", kM2, "", false},
        {"123456789012345", kM2, "", false},
        {"99999999999999", {}, "99999999999999", true},
        {"000123", {}, "000123", false},
        {"0000000000000000042", {}, "0000000000000000042", false},
        {" 77 ", {}, " 77 ", false},
        {"999999", QStringLiteral("PLU Code 999999 already exists."), "999999", false},
        {"123", QStringLiteral("PLU Code 123 already exists."), "123", false},
        {"1000000", QStringLiteral("EAN 1000000 already exists."), "1000000", true},
    };
    openWindow([&](frmProducts39& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // Opens a fresh entry for the case. The btCancel_Click at the end of the pass must
            // close it, because a second btAdd_Click during an entry confirms the record instead
            // of starting one.
            f.btAdd_Click();
            f.mebCode->setText(QString::fromLatin1(c.typed));
            // The answer has to be queued before the check is called, since the message box comes
            // up inside that call.
            if (!c.message.isEmpty())
                dialogs->answer(vbOK, c.message);
            bool cancel = false;
            f.mebCode_Validate(cancel);
            EXPECT_EQ(cancel, !c.message.isEmpty());
            EXPECT_EQ(f.validationFailed(), !c.message.isEmpty());
            if (!c.message.isEmpty()) {
                EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Entry Error"));
                EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
            }
            // Codes refused as blank, non-numeric or out of range are cleared from the box. A
            // duplicate stays there as typed.
            EXPECT_EQ(f.mebCode->Text(), QString::fromLatin1(c.after));
            // The word "already" picks out the duplicate messages. A duplicate has passed the
            // numeric checks, so it is classified even though it is refused.
            if (c.message.isEmpty() || QString(c.message).contains(QStringLiteral("already"))) {
                EXPECT_EQ(f.isEan(), c.ean);
                // An EAN fixes the entry type to Preset and locks both that list and the EAN edit
                // button.
                if (c.ean) {
                    EXPECT_EQ(f.cboPluEntryType->Text(), QStringLiteral("Preset"));
                    EXPECT_FALSE(f.cboPluEntryType->isEnabled());
                    EXPECT_FALSE(f.btEditEAN->isEnabled());
                }
            }
            f.btCancel_Click();
        }
        // Outside an entry the check changes nothing.
        f.mebCode->setText(QStringLiteral("x"));
        // Starts as false so that the expectation below shows the check left it alone. No answer
        // is queued either, although "x" would be refused during an entry.
        bool cancel = false;
        f.mebCode_Validate(cancel);
        EXPECT_FALSE(cancel);
        close(f);
    });
}

// Follows one new record through three confirmations: refused for its department, refused for its
// promotion group, then saved. The entry stays open between them, so what an earlier attempt
// filled in is still there for the next.
TEST_F(ProductChecks, RecordCheckOrderFillAndRefusals)
{
    // The only stored record, so a table count of 1 later proves that the refused entry was not
    // written.
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        // No department: D alone, nothing else looked at.
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("50"));
        f.cboDeptNo->setFocus();
        doEvents();
        // Index -1 leaves no department selected. Description 1 is emptied as well, which would
        // raise a question of its own; the single prompt counted below shows that the check stops
        // at the department.
        f.cboDeptNo->setListIndex(-1);
        f.txtDesc(1).setText(QString());
        dialogs->answer(vbOK, QStringLiteral("Please select a valid Department Number."));
        // The second click on the same button confirms the entry, as its caption is "&Ok" while
        // adding.
        f.btAdd_Click();
        EXPECT_EQ(dialogs->prompts().size(), 1u);
        EXPECT_TRUE(f.validationFailed());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Ok"));
        // EditState is 2 during an add, 1 during an edit and 0 when neither is open. The refusal
        // must leave it at 2.
        EXPECT_EQ(EditState, 2);

        // The fill happens before the promotion group refuses, and stays.
        f.cboDeptNo->setListIndex(0);
        f.SSTab1->setTab(3);  // a refused field gets the focus only on the page shown
        // Description 1 is the source of the fill. Empty descriptions and display descriptions
        // take "Cola", while display description 2 already holds "Keg" and must keep it.
        f.txtDesc(1).setText(QStringLiteral("Cola"));
        f.txtDesc(3).setText(QString());
        f.txtDisplayDesc(2).setText(QStringLiteral("Keg"));
        f.mebPromoGroup->setText(QStringLiteral("3"));
        dialogs->answer(vbOK, QStringLiteral("Promotion Groups are either 0, 1 or 2.  Please enter a valid number."));
        f.btAdd_Click();
        EXPECT_TRUE(f.validationFailed());
        for (int n = 2; n <= 7; ++n)
            EXPECT_EQ(f.txtDesc(n).Text(), QStringLiteral("Cola")) << n;
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(f.txtDisplayDesc(n).Text(), n == 2 ? QStringLiteral("Keg") : QStringLiteral("Cola")) << n;
        // The fill changed only the boxes; the table still holds just the first product.
        EXPECT_EQ(count(QStringLiteral("tblPluRetail")), 1);
        EXPECT_EQ(QApplication::focusWidget(), f.mebPromoGroup);

        // Promotion group 2 passes; field rewrites are stored.
        f.mebPromoGroup->setText(QStringLiteral("2"));
        // These inputs are normalised on the way to the table: an empty price becomes 0, "07"
        // becomes 7, and the empty quantities become 0.
        f.mebPrice(1).setText(QString());
        f.mebPrice(2).setText(QStringLiteral("1.5"));
        f.mebRecipeTable(1).setText(QStringLiteral("07"));
        f.mebPintQty->setText(QString());
        f.mebPricingQty->setText(QString());
        f.btAdd_Click();
        EXPECT_FALSE(f.validationFailed());
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
        EXPECT_EQ(column("50", "Price1").toDouble(), 0.0);
        EXPECT_EQ(column("50", "Price2").toDouble(), 1.5);
        EXPECT_EQ(column("50", "RecipeTableNo1").toInt(), 7);
        EXPECT_EQ(column("50", "PintQty").toInt(), 0);
        // Compared as text, so an empty or Null column would fail here, whereas toInt() would turn
        // either into 0.
        EXPECT_EQ(column("50", "PricingQty").toString(), QStringLiteral("0"));
        EXPECT_EQ(column("50", "PromoGroup").toInt(), 2);
        EXPECT_EQ(column("50", "DisplayDesc2").toString(), QStringLiteral("Keg"));
        close(f);
    });
}

// Runs the same edit under German and US settings. Prices must be shown and read in the current
// locale's form, and text in the other form must be refused rather than read as a different
// amount.
TEST_F(ProductChecks, PricesAreShownAndTypedWithTheRegionalSeparators)
{
    struct Case {
        QLocale locale;
        const char *shown, *display;  // Price1 1234.5 while editing and in its display format
        const char* typed;            // typed into Price2: 3.75
        // Grouped digits count as no number too: "1.234" is refused under German settings and
        // "1,234" under US ones, although the display format itself groups thousands.
        std::vector<const char*> others;  // typed into Price3: no number here (another locale's form)
        const char* example;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany),
         "1234,5",
         "$1.234,50",
         "3,75",
         {"3.75", "1.234", "abc"},
         "1234,56"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1234.5", "$1,234.50", "3.75", {"3,75", "1,234"}, "1234.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Both passes use code 42, so the record of the previous pass has to go first.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        addProduct(QStringLiteral("42"), QStringLiteral("Cola"), true,
                   {{QStringLiteral("Price1"), 1234.5}, {QStringLiteral("Price3"), 7}});
        // Created before the window opens and alive until the end of the pass, so loading, typing
        // and saving all run under the same locale.
        testsupport::RegionalSettings regional(c.locale);
        openWindow([&](frmProducts39& f) {
            // Text() and text() differ here: the first gives the value in its editing form, the
            // second what the box displays, for example "1234,5" against "$1.234,50".
            EXPECT_EQ(f.mebPrice(1).Text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(f.mebPrice(1).text(), QString::fromLatin1(c.display));
            f.btEdit_Click();
            f.mebPrice(2).setText(QString::fromLatin1(c.typed));
            // Refused with the field's message, the box keeping the focus and
            // the text; nothing is saved.
            for (const char* other : c.others) {
                SCOPED_TRACE(other);
                f.mebPrice(3).setText(QString::fromLatin1(other));
                dialogs->answer(vbOK,
                                QStringLiteral("The entry \"%1\" is not a number.  Please enter a number such "
                                               "as %2.")
                                    .arg(QString::fromLatin1(other), QString::fromLatin1(c.example)));
                // During an edit this button reads "&Ok", so the click confirms. Price 2 is
                // already valid, which leaves price 3 as the reason for the refusal.
                f.btEdit_Click();
                EXPECT_TRUE(f.validationFailed());
                EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
                EXPECT_EQ(f.mebPrice(3).Text(), QString::fromLatin1(other));
                EXPECT_EQ(QApplication::focusWidget(), &f.mebPrice(3));
                // The stored 7 is the proof that nothing was written: neither the refused text nor
                // a 0 in its place.
                EXPECT_DOUBLE_EQ(column("42", "Price3").toDouble(), 7.0);
            }
            f.mebPrice(3).setText(QString());  // an empty price is 0
            f.btEdit_Click();
            EXPECT_FALSE(f.validationFailed());
            EXPECT_EQ(f.mebPrice(3).Text(), QStringLiteral("0"));
            close(f);
        });
        // Price 1 was never typed into, yet it goes through the box and back on saving. A
        // separator read wrongly would turn 1234.5 into another amount.
        EXPECT_DOUBLE_EQ(column("42", "Price1").toDouble(), 1234.5);
        EXPECT_DOUBLE_EQ(column("42", "Price2").toDouble(), 3.75);
        EXPECT_DOUBLE_EQ(column("42", "Price3").toDouble(), 0.0);
    }
}

// Leaving a price box with a text that is no number keeps the focus there;
// Cancel checks nothing and shows the stored price again.
TEST_F(ProductChecks, APriceThatIsNoNumberKeepsTheFocusWhenLeft)
{
    addProduct(QStringLiteral("42"), QStringLiteral("Cola"), true, {{QStringLiteral("Price2"), 2}});
    testsupport::RegionalSettings regional(QLocale(QLocale::German, QLocale::Germany));
    openWindow([&](frmProducts39& f) {
        // Real mouse and key events are used instead of calling the handlers, because the check
        // under test is the one that runs when the focus moves.
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        QTest::mouseClick(&f.mebPrice(2), Qt::LeftButton);
        doEvents();
        // Selecting first makes the typed text replace the stored 2 instead of being added to it.
        f.mebPrice(2).selectAll();
        QTest::keyClicks(&f.mebPrice(2), QStringLiteral("3.75"));
        dialogs->answer(vbOK,
                        QStringLiteral("The entry \"3.75\" is not a number.  Please enter a number such as "
                                       "1234,56."));
        QTest::mouseClick(&f.mebPrice(3), Qt::LeftButton);
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), &f.mebPrice(2));
        EXPECT_EQ(f.mebPrice(2).Text(), QStringLiteral("3.75"));
        QTest::mouseClick(f.btCancel, Qt::LeftButton);
        doEvents();
        EXPECT_EQ(f.mebPrice(2).Text(), QStringLiteral("2"));
        close(f);
    });
    // Only the refusal may have prompted; Cancel must not check the bad text that is still in the
    // box.
    EXPECT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_DOUBLE_EQ(column("42", "Price2").toDouble(), 2.0);
}

// Calls single field checks directly, without moving the focus or confirming, to pin down how each
// one rewrites or refuses its text. A stored value that is out of range is then taken through a
// real confirmation.
TEST_F(ProductChecks, FieldChecksOneByOne)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        f.btEdit_Click();
        // Pairs a box with its check. The lambdas below give the differently named handlers one
        // signature so that a single loop can run them.
        struct Case {
            MaskEdBox* box;
            std::function<void(bool&)> check;
            const char* typed;
            const char* after;
            bool refused;
        };
        const QString pointsMessage =
            QStringLiteral("The DIZ Points Multiplier can be between 0.00 and 9.99.\r\nPlease enter a valid number.");
        auto promo = [&](bool& c) { f.mebPromoGroup_Validate(c); };
        auto points = [&](bool& c) { f.mebPointsX_Validate(c); };
        auto pint = [&](bool& c) { f.mebPintQty_Validate(c); };
        // The multiplier box holds hundredths without a point, so "999" stands for 9.99, the
        // highest value allowed. Empty boxes are filled with zeros, and a single pint digit is
        // padded on the right: "1" becomes "10", not "01". A refused group keeps its text.
        const std::vector<Case> cases = {
            {f.mebPromoGroup, promo, "2", "2", false}, {f.mebPromoGroup, promo, "3", "3", true},
            {f.mebPromoGroup, promo, "", "0", false},  {f.mebPointsX, points, "999", "999", false},
            {f.mebPointsX, points, "", "000", false},  {f.mebPintQty, pint, "", "00", false},
            {f.mebPintQty, pint, "1", "10", false},    {f.mebPintQty, pint, "15", "15", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.typed);
            c.box->setText(QString::fromLatin1(c.typed));
            if (c.refused)
                dialogs->answer(vbOK, c.box == f.mebPointsX ? pointsMessage : QStringLiteral("Promotion Groups"));
            bool cancel = false;
            c.check(cancel);
            EXPECT_EQ(cancel, c.refused);
            EXPECT_EQ(c.box->Text(), QString::fromLatin1(c.after));
        }
        f.btCancel_Click();
        close(f);
    });
    // A stored multiplier of 1000 is refused on every confirmation and is kept.
    addProduct(QStringLiteral("2"), QStringLiteral("Two"), false, {{QStringLiteral("PointsX"), 1000}});
    openWindow([&](frmProducts39& f) {
        // Row 0 is the heading, so row 2 is the second product, the one stored with 1000.
        f.vsFgProd->setRow(2);
        f.btEdit_Click();
        dialogs->answer(vbOK, QStringLiteral("The DIZ Points Multiplier can be between 0.00 and 9.99."));
        // Confirms without any change. 1000 means 10.00, one step above the limit of 9.99, and the
        // record check tests the value although nobody typed it in this edit.
        f.btEdit_Click();
        EXPECT_TRUE(f.validationFailed());
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        f.btCancel_Click();
        EXPECT_EQ(column("2", "PointsX").toInt(), 1000);
        close(f);
    });
}

// Covers the question about a blank first description in three situations: leaving another
// description box, confirming the record and pressing Enter. The question is raised for
// description 1 whichever description box is being left.
TEST_F(ProductChecks, BlankDescriptionIsAskedAboutAndCancelRunsNoCheck)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        f.btEdit_Click();
        f.txtDesc(1).setText(QString());
        f.SSTab1->setTab(0);  // description 4's page
        f.txtDesc(4).setFocus();
        doEvents();
        // Leaving description 4 for a price asks about description 1; No keeps the focus.
        dialogs->answer(vbNo,
                        QStringLiteral("You have left the Description blank.  Please confirm that this is correct."));
        // The click would move the focus to the price. Answering No stops that and sets the failed
        // flag.
        QTest::mouseClick(&f.mebPrice(2), Qt::LeftButton);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Confirm Field Contents"));
        EXPECT_EQ(QApplication::focusWidget(), &f.txtDesc(4));
        EXPECT_TRUE(f.validationFailed());
        // The Cancel button leaves without the question (an unexpected one would fail).
        QTest::mouseClick(f.btCancel, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("One"));

        // Yes accepts a blank description; the others stay blank.
        f.btEdit_Click();
        for (int n = 1; n <= 7; ++n)
            f.txtDesc(n).setText(QString());
        // A single answer is queued although all seven descriptions are blank, so the question may
        // come only once. With description 1 blank, the fill has nothing to copy into the others.
        dialogs->answer(vbYes);
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        // An empty QString equals a null one in Qt, so this holds whether the column comes back as
        // Null or as empty text.
        EXPECT_EQ(column("1", "Description1").toString(), QString());
        EXPECT_EQ(column("1", "Description5").toString(), QString());

        // Enter on "&Ok" confirms through the record check.
        f.btEdit_Click();
        f.txtDesc(1).setText(QStringLiteral("Again"));
        f.mebPrice(1).setFocus();
        doEvents();
        QTest::keyClick(&f.mebPrice(1), Qt::Key_Return);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(column("1", "Description1").toString(), QStringLiteral("Again"));
        close(f);
    });
}

// A refused price, left by each of the ways a dealer leaves it: the keys and
// clicks that move the focus run its check, Escape and Cancel run none (Cancel
// disables the boxes while one has the focus), Enter on Ok runs the record
// check once.
TEST_F(ProductChecks, ARefusedPriceByKeyAndMouse)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"), false, {{QStringLiteral("Price2"), 2}});
    // Each entry of the table names a way of leaving the box and says whether it should lead to a
    // refusal. Every way gets its own window and starts from the same stored price of 2.
    for (const testsupport::LeaveCase& c : testsupport::kRecordWindowLeaves) {
        SCOPED_TRACE(c.name);
        openWindow([&](frmProducts39& f) {
            QTest::mouseClick(f.btEdit, Qt::LeftButton);
            QTest::mouseClick(&f.mebPrice(2), Qt::LeftButton);
            doEvents();
            f.mebPrice(2).selectAll();
            QTest::keyClicks(&f.mebPrice(2), QStringLiteral("abc"));
            // The prompt list keeps growing across the windows of this test, so the count is taken
            // relative to this point.
            const size_t before = dialogs->prompts().size();
            if (c.refused)
                dialogs->answer(vbOK, QStringLiteral("The entry \"abc\" is not a number."));
            QWidget* box = &f.mebPrice(2);
            testsupport::leaveBox(c.by, box, f.btCancel, &f.mebPrice(3));
            doEvents();
            // Exactly one more prompt for a refusal and none otherwise. This also catches a check
            // that runs twice, for instance once for Enter and again for the focus change.
            EXPECT_EQ(dialogs->prompts().size(), before + (c.refused ? 1 : 0));
            EXPECT_EQ(EditState, c.refused ? 1 : 0);
            // After a refusal the edit is still open with "abc" in the box, so it is cancelled
            // here. Both branches then reach the close with the stored price showing again.
            if (c.refused) {
                EXPECT_EQ(QApplication::focusWidget(), box);
                EXPECT_EQ(f.mebPrice(2).Text(), QStringLiteral("abc"));
                QTest::mouseClick(f.btCancel, Qt::LeftButton);
            }
            EXPECT_EQ(f.mebPrice(2).Text(), QStringLiteral("2"));
            close(f);
        });
        EXPECT_DOUBLE_EQ(column("1", "Price2").toDouble(), 2.0);
    }
}

// Enter on Ok from an emptied first description: the question once; Yes
// saves it, and the save's disabling of the box asks nothing more.
TEST_F(ProductChecks, EnterFromAnEmptyDescriptionAsksOnce)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        QTest::mouseClick(&f.txtDesc(1), Qt::LeftButton);
        doEvents();
        // The key events below are sent to this box, and the test has a meaning only if it really
        // holds the focus, since leaving it is what could raise a second question.
        ASSERT_EQ(QApplication::focusWidget(), &f.txtDesc(1));
        f.txtDesc(1).selectAll();
        QTest::keyClick(&f.txtDesc(1), Qt::Key_Delete);
        const size_t before = dialogs->prompts().size();
        dialogs->answer(vbYes,
                        QStringLiteral("You have left the Description blank.  Please confirm that this is correct."));
        QTest::keyClick(&f.txtDesc(1), Qt::Key_Return);
        doEvents();
        // One prompt in total: neither disabling the box during the save nor the focus change that
        // follows may ask again.
        EXPECT_EQ(dialogs->prompts().size(), before + 1);
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_EQ(column("1", "Description1").toString(), QString());
}

// Enter from the first description on a stored promotion group of 3: the
// record check refuses it once and puts the focus on the group; that move of
// the program runs no description check, so the refusal stands and nothing is
// saved.
TEST_F(ProductChecks, ARefusalOfTheRecordCheckStandsWhenItMovesTheFocus)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"), false, {{QStringLiteral("PromoGroup"), 3}});
    openWindow([&](frmProducts39& f) {
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        // The page is brought to the front before the edit begins in description 1, so that the
        // refusal can actually move the focus to the group.
        f.SSTab1->setTab(3);  // the group's page
        QTest::mouseClick(&f.txtDesc(1), Qt::LeftButton);
        doEvents();
        ASSERT_EQ(QApplication::focusWidget(), &f.txtDesc(1));
        // Changes the description, so that finding "One" in the table at the end shows that the
        // record was not saved.
        QTest::keyClicks(&f.txtDesc(1), QStringLiteral(" Two"));
        const size_t before = dialogs->prompts().size();
        dialogs->answer(vbOK, QStringLiteral("Promotion Groups"));
        QTest::keyClick(&f.txtDesc(1), Qt::Key_Return);
        doEvents();
        // A second prompt would mean that the move to the group had run a check of its own.
        EXPECT_EQ(dialogs->prompts().size(), before + 1);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.mebPromoGroup);
        QTest::mouseClick(f.btCancel, Qt::LeftButton);
        close(f);
    });
    EXPECT_EQ(column("1", "Description1").toString(), QStringLiteral("One"));
}

// Checks the bulk marks in the table and in the grid, along with the selected row, which must
// survive the refresh. The reported number is the count of all products, not of those whose mark
// changed.
TEST_F(ProductChecks, MarkAllWritesEveryRowInOneStatementAndKeepsTheRow)
{
    // Product 3 also carries the Delete mark and must still be included in the 250.
    for (int i = 1; i <= 250; ++i)
        addProduct(QString::number(i), QStringLiteral("P%1").arg(i), i % 2 == 0, {{QStringLiteral("Delete"), i == 3}});
    openWindow([&](frmProducts39& f) {
        f.vsFgProd->setRow(40);
        // Two prompts follow each other in one call, so the answers are queued in that order: the
        // confirmation, then the result.
        dialogs->answer(vbYes, QStringLiteral("Please confirm that you wish to flag ALL products as modified."));
        dialogs->answer(vbOK, QStringLiteral("Marked 250 records as Modified."));
        f.mnuModifyAll_Click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Products"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbInformation);
        EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 250);
        // Row 40 must still be selected and the boxes must still show its product, not the first
        // one.
        EXPECT_EQ(f.vsFgProd->Row(), 40);
        EXPECT_EQ(f.mebCode->Text(), QStringLiteral("40"));
        // Samples the grid over its whole length instead of reading every row: 1, 38, 75 and so on
        // up to 223.
        for (int r = 1; r < f.vsFgProd->Rows(); r += 37)
            EXPECT_EQ(f.vsFgProd->TextMatrix(r, 2), QStringLiteral("Yes")) << r;
        // The same count whatever the marks were.
        dialogs->answer(vbYes);
        dialogs->answer(vbOK, QStringLiteral("Marked 250 records as Modified."));
        // All products are already marked at this point, yet the message must again report 250.
        f.mnuModifyAll_Click();
        dialogs->answer(vbYes,
                        QStringLiteral("Please confirm that you wish to remove the modified flag from ALL products."));
        dialogs->answer(vbOK, QStringLiteral("Marked 250 records as Un-Modified."));
        f.mnuUnModifyAll_Click();
        EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 0);
        // An unmarked product shows an empty cell in the grid, not "No".
        EXPECT_EQ(f.vsFgProd->TextMatrix(40, 2), QString());
        // No changes nothing.
        dialogs->answer(vbNo);
        // Only the question has an answer queued, so a result message after No would be
        // unexpected.
        f.mnuModifyAll_Click();
        EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 0);
        close(f);
    });
}

// Follows the focus from field to field and checks the highlight on the one entered and its
// removal from the one left.
TEST_F(ProductChecks, HighlightingByKindOfField)
{
    addProduct(QStringLiteral("1"), QStringLiteral("One"));
    openWindow([&](frmProducts39& f) {
        f.btEdit_Click();
        // The highlight sits in different palette roles: text boxes are coloured through Base,
        // check boxes through Window.
        auto base = [](QWidget* w) { return w->palette().color(QPalette::Base); };
        auto window = [](QWidget* w) { return w->palette().color(QPalette::Window); };
        // Qt gives the focus only to a visible widget, so the page has to be in front before
        // setFocus is called.
        f.SSTab1->setTab(5);
        f.mebPrice(3).setFocus();
        doEvents();
        EXPECT_EQ(base(&f.mebPrice(3)), QColor(255, 255, 0));
        // Entering a price also selects its whole text, so typing replaces the old value.
        EXPECT_EQ(f.mebPrice(3).selectedText(), f.mebPrice(3).text());
        f.chkTaxable(0).setFocus();
        doEvents();
        EXPECT_EQ(base(&f.mebPrice(3)), QColor(255, 255, 255));
        EXPECT_EQ(window(&f.chkTaxable(0)), QColor(255, 255, 0));
        f.chkTaxable(1).setFocus();
        doEvents();
        // A check box returns to the form's background colour when left, whereas a price box
        // returns to white.
        EXPECT_EQ(window(&f.chkTaxable(0)), vbColor(0x8000000F));
        EXPECT_EQ(window(&f.chkTaxable(1)), QColor(255, 255, 0));
        // Leaving description 1 copies it into the label.
        f.txtDesc(1).setFocus();
        doEvents();
        // Set while the box has the focus; the label follows only once the focus moves on to the
        // price.
        f.txtDesc(1).setText(QStringLiteral("Copied"));
        f.mebPrice(1).setFocus();
        doEvents();
        EXPECT_EQ(f.lblDesc1->Caption(), QStringLiteral("Copied"));
        f.btCancel_Click();
        close(f);
    });
    addProduct(QStringLiteral("2"), QStringLiteral("Two"));
    openWindow([&](frmProducts39& f) {
        f.btAdd_Click();
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.mebCode);
        EXPECT_EQ(f.mebCode->palette().color(QPalette::Base), QColor(255, 255, 0));
        // The code box is highlighted like the prices, but nothing in it is selected on entry.
        EXPECT_TRUE(f.mebCode->selectedText().isEmpty());
        f.btCancel_Click();
        close(f);
    });
}

}  // namespace
