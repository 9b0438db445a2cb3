// The department editor's field checks: the number, description and group
// checks as the focus leaves a field, the Minus box, the quiet checks, the
// record check before a save, Cancel without checks and the focus colours.

#include "department_fixture.h"
#include "leave_box.h"

#include "common/forms/gui_common.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// Must stay above kNumberBlank, which appends this text. Constants at namespace scope are
// initialised in the order in which they are defined.
const QString kNumberRange = QStringLiteral("Please enter a valid Department Number between 1 and 99.");
const QString kNumberBlank =
    QStringLiteral("The Department Number cannot be blank or contain non-numeric characters.  ") + kNumberRange;
const QString kGroupRange = QStringLiteral("Please enter a valid Department Group between 1 and 18.");
const QString kGroupBlank = QStringLiteral(
    "The Department Group cannot be left blank.  Valid Department Groups for Standard ECR's are between 1 and 10.  "
    "Availability of Groups 11 to 18 depend on ECR initialisation.");
const QString kDescBlank =
    QStringLiteral("The Department Description cannot be left blank. Please enter a Description up to 16 characters.");
constexpr int kEntryError = vbOKOnly | vbExclamation;
// The bytes run blue, green, red, as in Visual Basic, so 0x00FFFF is full green and full red,
// which is yellow. Read as RGB it would be cyan.
constexpr long kYellow = 0x00FFFF, kWhite = 0xFFFFFF;

class DepartmentChecks : public DepartmentEditorFixture {
protected:
    // The department stored here is the state that Cancel has to bring back: number 5, "Bar",
    // group 3. The base fixture has to be set up before a department can be added.
    void SetUp() override
    {
        DepartmentEditorFixture::SetUp();
        addDepartment(5, QStringLiteral("Bar"), {{"Group", 3}});
    }
    // Leaves box for another field with the mouse, as a user does; true when
    // the focus went (the check accepted).
    static bool leave(QWidget* box, QWidget* to)
    {
        // The box needs the focus first, because its check runs when the focus leaves it. The
        // events are processed again after the click so that a refusal has put the focus back
        // before it is read; otherwise a refused field could pass for one that was left.
        box->setFocus();
        doEvents();
        QTest::mouseClick(to, Qt::LeftButton);
        doEvents();
        return QApplication::focusWidget() == to;
    }
};

TEST_F(DepartmentChecks, TheGroupCheckTicksMinusForTheMinusGroupAndRefusesTheRest)
{
    struct Case {
        const char* typed;
        bool minus;
        const char* after;
        bool minusAfter;
        QString refusal;  // empty: accepted
    };
    // Groups 10 and 0 both mean Minus: either ends as "0" with the box ticked. Another valid
    // group, such as 5 or 18, clears a tick. A refused entry changes neither, so 25 with Minus
    // ticked stays 25 and ticked.
    const std::vector<Case> cases = {
        {"10", false, "0", true, {}},     {"10", true, "0", true, {}},     {"0", false, "0", true, {}},
        {"0", true, "0", true, {}},       {"5", false, "5", false, {}},    {"5", true, "5", false, {}},
        {"18", true, "18", false, {}},    {"25", false, "25", false, kGroupRange},
        {"25", true, "25", false, kGroupRange}, {"", false, "", false, kGroupBlank},
        {"", true, "", true, kGroupBlank},
    };
    openWindow([&](frmDepartments& f) {
        f.btEdit_Click();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "group \"" << c.typed << "\"" << (c.minus ? " minus" : ""));
            // Each case sets both the box and the group, so what the case before left behind does
            // not matter. Setting the box from the program does not move the group.
            f.chkMinus->setValue(c.minus ? vbChecked : vbUnchecked);
            f.mebGroup->setText(QString::fromLatin1(c.typed));
            // An answer is queued just for the cases that are refused, since an accepted entry
            // shows no message.
            if (!c.refusal.isEmpty())
                dialogs->answer(vbOK);
            const bool left = leave(f.mebGroup, f.txtDesc);
            EXPECT_EQ(left, c.refusal.isEmpty());
            EXPECT_EQ(f.mebGroup->Text(), QString::fromLatin1(c.after));
            EXPECT_EQ(f.chkMinus->Value() == vbChecked, c.minusAfter);
            EXPECT_EQ(f.entryInvalid(), !c.refusal.isEmpty());
            if (!c.refusal.isEmpty()) {
                expectMessage(c.refusal, QStringLiteral("Entry Error"), kEntryError);
                EXPECT_EQ(f.mebGroup->selectedText(), f.mebGroup->text());
                EXPECT_EQ(f.mebGroup->BackColor(), kYellow);
            }
        }
        // The last case leaves a blank, refused group in the field. Cancel runs no check, so the
        // window can still be closed.
        f.btCancel_Click();
        close(f);
    });
}

TEST_F(DepartmentChecks, TheNumberCheckTakesWholeNumbersFrom1To99NotStored)
{
    struct Case {
        const char* typed;
        QString refusal;
    };
    // "5.5" is a number but not a whole one and gets the range message, while "12a" and "1e1"
    // count as non-numeric. "05" is compared by value and so clashes with department 5, though the
    // message quotes it as typed. " 7 " passes despite its blanks and stands last because the save
    // below uses it.
    const std::vector<Case> cases = {
        {"0", kNumberRange},
        {"100", kNumberRange},
        {"5.5", kNumberRange},
        {"", kNumberBlank},
        {"12a", kNumberBlank},
        {"1e1", kNumberBlank},
        {"05", QStringLiteral("Department Number 05 already exists.")},
        {" 7 ", {}},
    };
    openWindow([&](frmDepartments& f) {
        f.btAdd_Click();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "number \"" << c.typed << "\"");
            f.mebCode->setText(QString::fromLatin1(c.typed));
            if (!c.refusal.isEmpty())
                dialogs->answer(vbOK);
            EXPECT_EQ(leave(f.mebCode, f.txtDesc), c.refusal.isEmpty());
            if (!c.refusal.isEmpty()) {
                expectMessage(c.refusal, QStringLiteral("Entry Error"), kEntryError);
                EXPECT_EQ(f.mebCode->Text(), QString::fromLatin1(c.typed)) << "the typed text stays";
                EXPECT_EQ(f.mebCode->selectedText(), f.mebCode->text());
            }
        }
        f.txtDesc->setText(QStringLiteral("Seven"));
        // While a department is being added the same button confirms it, so this second click
        // saves, and EditState returns to 0.
        f.btAdd_Click();
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_EQ(stored(7, QStringLiteral("DEPTDescription")), QStringLiteral("Seven"));
}

TEST_F(DepartmentChecks, OnlyTheUsersChangeOfMinusMovesTheGroup)
{
    openWindow([&](frmDepartments& f) {
        f.btEdit_Click();
        ASSERT_EQ(f.mebGroup->Text(), QStringLiteral("3"));
        // Set by the program: the group stays.
        f.chkMinus->setValue(vbChecked);
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("3"));
        f.chkMinus->setValue(vbUnchecked);
        // A mouse click counts as the user's change, so the group goes from 3 to 0. The same tick
        // set from the program a few lines above left it at 3.
        QTest::mouseClick(f.chkMinus, Qt::LeftButton);
        EXPECT_EQ(f.chkMinus->Value(), vbChecked);
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("0"));
        // Unticked by hand: group 1, in the focus and selected.
        f.chkMinus->setFocus();
        // The space bar is the user's change as much as the mouse is. Unticking cannot bring back
        // the earlier group 3; it gives group 1 and selects it, ready to be typed over.
        QTest::keyClick(f.chkMinus, Qt::Key_Space);
        EXPECT_EQ(f.chkMinus->Value(), vbUnchecked);
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("1"));
        EXPECT_EQ(QApplication::focusWidget(), f.mebGroup);
        EXPECT_EQ(f.mebGroup->selectedText(), f.mebGroup->text());
        // Ticked once more so that the save stores a Minus department: Discount true and group 0.
        QTest::mouseClick(f.chkMinus, Qt::LeftButton);
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_TRUE(stored(5, QStringLiteral("Discount")).toBool());
    EXPECT_EQ(stored(5, QStringLiteral("Group")), 0);
}

TEST_F(DepartmentChecks, ThePromotionGroupAndMultiplierRefuseAndTheOthersBecomeZero)
{
    openWindow([&](frmDepartments& f) {
        f.btEdit_Click();
        struct Case {
            MaskEdBox* box;
            // The checks are called directly, without moving the focus, so each case tests the
            // rule of one field and nothing else. The argument comes back true when the entry is
            // refused.
            std::function<void(bool&)> check;
            const char* typed;
            const char* after;
            QString refusal;
        };
        auto promo = [&](bool& c) { f.mebPromoGroup_Validate(c); };
        auto points = [&](bool& c) { f.mebPointsX_Validate(c); };
        auto halo = [&](bool& c) { f.mebHalo_Validate(c); };
        auto price = [&](bool& c) { f.mebPrice_Validate(c); };
        const QString promoRefusal =
            QStringLiteral("Promotion Groups are either 0, 1 or 2.  Please enter a valid number.");
        const QString pointsRefusal =
            QStringLiteral("The DIZ Points Multiplier can be between 0.00 and 9.99.\r\nPlease enter a valid number.");
        // A price that is no number is refused and kept as typed, never saved as 0.
        const auto noPrice = [](const char* typed) {
            return QStringLiteral("The entry \"%1\" is not a number.  Please enter a number such as 1234.56.")
                .arg(QString::fromLatin1(typed));
        };
        // The multiplier's text has no decimal point: "999" is the highest entry and a blank
        // becomes "000". A price of blanks becomes "0", but " 2.5 " keeps its blanks because it is
        // accepted as typed. "1e1" is refused, although many conversions would read it as 10.
        const std::vector<Case> cases = {
            {f.mebPromoGroup, promo, "2", "2", {}},
            {f.mebPromoGroup, promo, "3", "3", promoRefusal},
            {f.mebPromoGroup, promo, "", "0", {}},
            {f.mebPointsX, points, "999", "999", {}},
            {f.mebPointsX, points, "", "000", {}},
            {f.mebHalo, halo, "", "0", {}},
            {f.mebHalo, halo, "99", "99", {}},
            {f.mebPrice, price, "abc", "abc", noPrice("abc")},
            {f.mebPrice, price, "1e1", "1e1", noPrice("1e1")},
            {f.mebPrice, price, " 2.5 ", " 2.5 ", {}},
            {f.mebPrice, price, "-1.25", "-1.25", {}},
            {f.mebPrice, price, "  ", "0", {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box->objectName().toStdString() + " \"" + c.typed + "\"");
            c.box->setText(QString::fromLatin1(c.typed));
            if (!c.refusal.isEmpty())
                dialogs->answer(vbOK);
            // Starts false for each case, so a refusal in the case before cannot carry over.
            bool cancel = false;
            c.check(cancel);
            EXPECT_EQ(cancel, !c.refusal.isEmpty());
            EXPECT_EQ(c.box->Text(), QString::fromLatin1(c.after));
            if (!c.refusal.isEmpty())
                expectMessage(c.refusal, QStringLiteral("Entry Error"), kEntryError);
        }
        f.btCancel_Click();
        close(f);
    });
}

TEST_F(DepartmentChecks, DescriptionsAndTheRecordCheckBeforeASave)
{
    openWindow([&](frmDepartments& f) {
        f.btEdit_Click();
        // An empty description is refused; blanks are a description.
        f.txtDesc->setText(QString());
        dialogs->answer(vbOK);
        EXPECT_FALSE(leave(f.txtDesc, f.txtDispDesc));
        expectMessage(kDescBlank, QStringLiteral("Entry Error"), kEntryError);
        // A single blank is enough: the check looks for an empty text and does not trim.
        f.txtDesc->setText(QStringLiteral(" "));
        EXPECT_TRUE(leave(f.txtDesc, f.txtDispDesc));

        // With the description empty and the group blank, only the description is reported.
        f.txtDesc->setText(QString());
        f.mebGroup->setText(QString());
        // The focus rests on Cancel, which runs no field check, before Ok is called. The message
        // below then comes from the record check, and so does the focus moving to the description.
        f.btCancel->setFocus();
        dialogs->answer(vbOK);
        f.btEdit_Click();
        expectMessage(kDescBlank, QStringLiteral("Entry Error"), kEntryError);
        // One message from leaving the empty description earlier and one from this save. A third
        // would mean that the blank group had been reported as well.
        EXPECT_EQ(dialogs->prompts().size(), 2u);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.txtDesc);

        // An empty display description takes the description; one of blanks stays.
        f.txtDesc->setText(QStringLiteral("Pub"));
        f.mebGroup->setText(QStringLiteral("4"));
        f.txtDispDesc->setText(QString());
        // The group is valid again and the description filled, so the record check passes. The
        // empty display description is filled with "Pub" on the way to the database.
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(stored(5, QStringLiteral("DEPTDispDesc")), QStringLiteral("Pub"));
        f.btEdit_Click();
        // Two blanks are not empty, so this save must store them as they are instead of copying
        // "Pub" again.
        f.txtDispDesc->setText(QStringLiteral("  "));
        f.btEdit_Click();
        close(f);
    });
    EXPECT_EQ(stored(5, QStringLiteral("DEPTDispDesc")), QStringLiteral("  "));
    EXPECT_EQ(stored(5, QStringLiteral("Group")), 4);
}

TEST_F(DepartmentChecks, ARefusalSwallowsTheClickAndCancelChecksNothing)
{
    openWindow([&](frmDepartments& f) {
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        f.mebGroup->setText(QStringLiteral("25"));
        // Ok clicked from the refused field: the message, and no Ok.
        dialogs->answer(vbOK, kGroupRange);
        // The click lands on Ok, but leaving the group runs its check first. The refusal takes the
        // focus back and the click is lost, so the edit goes on and group 3 is still the stored
        // one.
        EXPECT_FALSE(leave(f.mebGroup, f.btEdit));
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(f.mebGroup->selectedText(), f.mebGroup->text());
        EXPECT_EQ(stored(5, QStringLiteral("Group")), 3);
        // Cancel runs no check: no message, the stored department again.
        f.txtDesc->setText(QString());
        // By now both the group, 25, and the description, empty, would be refused. Cancel must get
        // past both without a message and show the stored values again.
        leave(f.mebGroup, f.btCancel);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("3"));
        EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Bar"));
        // The flag is up only while Cancel is at work and must be down again before the next
        // command.
        EXPECT_FALSE(f.cancelling());
        // A refused number while adding: Cancel leaves it too.
        QTest::mouseClick(f.btAdd, Qt::LeftButton);
        f.mebCode->setText(QStringLiteral("0"));
        leave(f.mebCode, f.btCancel);
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    // The one message is from the click on Ok. Neither of the two Cancels may add another.
    EXPECT_EQ(dialogs->prompts().size(), 1u);
}

// A refused group, left by each of the ways a dealer leaves it: the keys and
// clicks that move the focus run the check, Escape and Cancel run none, Enter
// on Ok runs the record check once.
TEST_F(DepartmentChecks, ARefusedGroupByKeyAndMouse)
{
    for (const testsupport::LeaveCase& c : testsupport::kRecordWindowLeaves) {
        SCOPED_TRACE(c.name);
        // The window is opened afresh for each way of leaving, so focus and edit state do not
        // carry over from one case to the next.
        openWindow([&](frmDepartments& f) {
            QTest::mouseClick(f.btEdit, Qt::LeftButton);
            QTest::mouseClick(f.mebGroup, Qt::LeftButton);
            doEvents();
            // Selected first so that the typed 25 replaces the stored 3 instead of being added to
            // it.
            f.mebGroup->selectAll();
            QTest::keyClicks(f.mebGroup, QStringLiteral("25"));
            // The prompts of the earlier cases stay in the list, so the count is compared with its
            // value just before leaving.
            const size_t before = dialogs->prompts().size();
            if (c.refused)
                dialogs->answer(vbOK, kGroupRange);
            testsupport::leaveBox(c.by, f.mebGroup, f.btCancel, f.txtDesc);
            doEvents();
            EXPECT_EQ(dialogs->prompts().size(), before + (c.refused ? 1 : 0));
            // A refusal keeps the edit open at 1. The ways that are not refused, such as Escape,
            // end it, which leaves 0.
            EXPECT_EQ(EditState, c.refused ? 1 : 0);
            if (c.refused) {
                EXPECT_EQ(QApplication::focusWidget(), f.mebGroup);
                EXPECT_EQ(f.mebGroup->selectedText(), f.mebGroup->text());
                // A refused case still has an open edit. Cancelling it brings both kinds of case
                // to the same end, so the checks for group 3 below hold for all of them.
                QTest::mouseClick(f.btCancel, Qt::LeftButton);
            }
            EXPECT_EQ(f.mebGroup->Text(), QStringLiteral("3"));
            close(f);
        });
        EXPECT_EQ(stored(5, QStringLiteral("Group")), 3);
    }
}

// Add, a number, a price and Enter with the description empty, as a dealer
// types them: the description's message alone, the focus on the description
// and nothing stored; typed, the department is saved.
TEST_F(DepartmentChecks, AnEmptyDescriptionTypedAtThePriceIsRefusedOnce)
{
    openWindow([&](frmDepartments& f) {
        QTest::mouseClick(f.btAdd, Qt::LeftButton);
        doEvents();
        ASSERT_EQ(QApplication::focusWidget(), f.mebCode);
        QTest::keyClicks(f.mebCode, QStringLiteral("7"));
        // Going from the number straight to the price passes over the description, which never has
        // the focus and so never runs its own check. The record check on Enter is the first to
        // find it empty.
        QTest::mouseClick(f.mebPrice, Qt::LeftButton);
        doEvents();
        ASSERT_EQ(QApplication::focusWidget(), f.mebPrice);
        f.mebPrice->selectAll();
        QTest::keyClicks(f.mebPrice, QStringLiteral("250"));
        ASSERT_EQ(f.txtDesc->Text(), QString());
        const size_t before = dialogs->prompts().size();
        dialogs->answer(vbOK, kDescBlank);
        // Enter in the price field confirms the whole record, just as a click on Ok would.
        QTest::keyClick(f.mebPrice, Qt::Key_Return);
        doEvents();
        EXPECT_EQ(dialogs->prompts().size(), before + 1);
        expectMessage(kDescBlank, QStringLiteral("Entry Error"), kEntryError);
        // 2 is the state while adding, where an edit has 1. The refused save must leave the new
        // department open.
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(QApplication::focusWidget(), f.txtDesc);
        EXPECT_TRUE(stored(7, QStringLiteral("DeptNum")).isNull());
        // Typed without a click first: the refusal has already moved the focus to the description.
        QTest::keyClicks(f.txtDesc, QStringLiteral("Wine"));
        QTest::keyClick(f.txtDesc, Qt::Key_Return);
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_EQ(stored(7, QStringLiteral("DEPTDescription")), QStringLiteral("Wine"));
    // The digits 250 are stored as 250, not as 2.50.
    EXPECT_DOUBLE_EQ(stored(7, QStringLiteral("Price")).toDouble(), 250.0);
}

// A HALO emptied by keys and confirmed by Enter is stored as 0, as a click on
// Ok stores it.
TEST_F(DepartmentChecks, ABlankHaloIsStoredAsZeroByEnterAndByTheOkButton)
{
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "Ok");
        // The first round's department stays stored, and a number already stored is refused, so
        // the second round needs one of its own.
        const int number = byEnter ? 7 : 8;
        openWindow([&](frmDepartments& f) {
            QTest::mouseClick(f.btAdd, Qt::LeftButton);
            doEvents();
            ASSERT_EQ(QApplication::focusWidget(), f.mebCode);
            QTest::keyClicks(f.mebCode, QString::number(number));
            QTest::mouseClick(f.txtDesc, Qt::LeftButton);
            QTest::keyClicks(f.txtDesc, QStringLiteral("Wine"));
            QTest::mouseClick(f.mebHalo, Qt::LeftButton);
            doEvents();
            ASSERT_EQ(QApplication::focusWidget(), f.mebHalo);
            f.mebHalo->selectAll();
            QTest::keyClick(f.mebHalo, Qt::Key_Backspace);
            // Enter confirms while the focus is still in the HALO box, whereas the click on Ok
            // moves it out first. The blank must become 0 on both ways.
            if (byEnter)
                QTest::keyClick(f.mebHalo, Qt::Key_Return);
            else
                QTest::mouseClick(f.btAdd, Qt::LeftButton);
            doEvents();
            EXPECT_EQ(EditState, 0);
            EXPECT_EQ(f.mebHalo->Text(), QStringLiteral("0"));
            close(f);
        });
        const QVariant halo = stored(number, QStringLiteral("Halo"));
        // Checked apart from the value, because a Null converted to int also gives 0 and would
        // hide a HALO stored as Null.
        EXPECT_FALSE(halo.isNull());
        EXPECT_EQ(halo.toInt(), 0);
    }
}

TEST_F(DepartmentChecks, FocusColoursTheFieldsAndTheBoxes)
{
    openWindow([&](frmDepartments& f) {
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("8"));
        f.mebCode->setFocus();
        doEvents();
        // The number turns yellow with its text not selected.
        EXPECT_EQ(f.mebCode->BackColor(), kYellow);
        EXPECT_FALSE(f.mebCode->hasSelectedText());
        f.txtDesc->setText(QStringLiteral("Eight"));
        f.txtDesc->setFocus();
        doEvents();
        EXPECT_EQ(f.mebCode->BackColor(), kWhite);
        EXPECT_EQ(f.txtDesc->BackColor(), kYellow);
        EXPECT_EQ(f.txtDesc->selectedText(), QStringLiteral("Eight"));
        // The tax boxes are on the second tab. A widget on a hidden page cannot take the focus, so
        // the tab is changed first, and changed back again for the Minus box.
        f.SSTab1->setTab(1);
        f.chkTaxable(2).setFocus();
        doEvents();
        EXPECT_EQ(f.txtDesc->BackColor(), kWhite);
        EXPECT_EQ(f.chkTaxable(2).BackColor(), kYellow);
        f.SSTab1->setTab(0);
        f.chkMinus->setFocus();
        doEvents();
        // A box goes back to the button colour when it loses the focus, where a text field goes
        // back to white.
        EXPECT_EQ(f.chkTaxable(2).BackColor(), vbButtonFace);
        f.btCancel_Click();
        close(f);
    });
}

}  // namespace
