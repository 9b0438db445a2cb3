// The slot editors' list dialogs on their own, the PLU menu dialog and the
// condiment table dialog alike: the two modes, the number check, what Ok,
// Cancel and the close box hand back to the editor, the layout; then the
// condiment table dialog's own next link and description lock.

#include "slot_fixture.h"

#include "common/forms/gui_common.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>
#include <functional>

using namespace platform::forms;

namespace {

// Colours here are VB longs with blue in the high byte and red in the low one, so 0x00FFFF is full
// green plus full red, yellow. Read as RGB it would be cyan.
constexpr long kYellow = 0x00FFFF, kWhite = 0xFFFFFF;

// Runs the same tests once per kind. K supplies the dialog type, its controls, its texts and the
// static results it writes, so a test body never names a concrete form. The base class depends on
// K, which is why inherited members such as openWindow, beeps and dialogs need this-> in the typed
// tests.
template <class K>
class SlotDialog : public EditorFixture<typename K::Dialog> {
protected:
    // The base gets just the dialog's name here. SlotEditorFixture passes a main-window button as
    // well, because it opens the editor and not the dialog by itself.
    SlotDialog() : EditorFixture<typename K::Dialog>(QString::fromLatin1(K::dialog)) {}
    void TearDown() override
    {
        // The shared menu state is reset first, while what the base fixture set up still stands;
        // the base tears down last.
        menutest::resetMenuState();
        EditorFixture<typename K::Dialog>::TearDown();
    }
};
TYPED_TEST_SUITE(SlotDialog, SlotKinds, KindNames);

// Halves go to the even neighbour: 2.5 gives 2 and 4.5 gives 4, while 3.5 gives 4 and 5.5 gives 6.
// Plain rounding up would fail on 2.5 and 4.5, cutting the fraction off would fail on 3.5 and 5.5.
// Blanks around a number and a leading zero are accepted, so " 7 " and "07" both give 7.
TYPED_TEST(SlotDialog, AddModeTakesNumbersFromOneToTheMostRoundedHalfToEven)
{
    using K = TypeParam;
    struct Case {
        QString typed;
        int number;
    } cases[] = {{"1", 1},   {QString::number(K::maxLists), K::maxLists},
                 {" 7 ", 7}, {"2.5", 2},
                 {"3.5", 4}, {"5.5", 6},
                 {"4.5", 4}, {"07", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // EditState is a global that chooses the mode: 2 adds, with the number box open, and 1
        // edits, with it disabled. It is set before each opening because the caption and the
        // enabled boxes are already checked at the start of the callback.
        EditState = 2;
        // The callback runs while the dialog is open and has to close it. The static results are
        // read after openWindow returns, when the dialog is already unloaded.
        this->openWindow([&](typename K::Dialog& d) {
            EXPECT_EQ(d.Caption(), K::addCaption());
            EXPECT_TRUE(K::numberBox(d)->isEnabled());
            EXPECT_TRUE(d.txtDescription->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), K::numberBox(d));
            EXPECT_EQ(K::numberBox(d)->BackColor(), kYellow);
            K::numberBox(d)->setText(c.typed);
            d.txtDescription->setText(QStringLiteral("  Soft drinks "));
            d.btOk->click();
        });
        EXPECT_FALSE(K::Dialog::loaded());
        EXPECT_FALSE(K::cancelled());
        EXPECT_EQ(K::handedNumber(), QString::number(c.number));
        EXPECT_EQ(K::handedDescription(), QStringLiteral("  Soft drinks ")) << "as typed";
    }
}

// Two kinds of refusal: text that is no plain number beeps without a word, while a number out of
// range beeps and also shows the message. "1e1" counts as no number, although it could be read as
// 10. The most plus .4, such as 50.4, would round to the allowed 50 and is still refused, so the
// range is checked before rounding.
TYPED_TEST(SlotDialog, NumbersThatAreNoneOrOutOfRangeBeepAndKeepTheDialogOpen)
{
    using K = TypeParam;
    struct Case {
        QString typed;
        bool message;
    } cases[] = {{"", false},
                 {"abc", false},
                 {"1e1", false},
                 {"0", true},
                 {QString::number(K::maxLists + 1), true},
                 {"-1", true},
                 {"-3", true},
                 {"0.5", true},
                 {QString::number(K::maxLists) + ".4", true}};
    // Seeded once before the loop: each case ends in Cancel, so the same earlier values must still
    // be there after the last one.
    K::earlierResults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EditState = 2;
        this->openWindow([&](typename K::Dialog& d) {
            // The beep and prompt counters run on through all the cases, so each case compares
            // with its own starting values.
            const int before = this->beeps;
            const size_t prompts = this->dialogs->prompts().size();
            // The reply has to be waiting before Ok is clicked, because the message box opens and
            // is answered inside click().
            if (c.message)
                this->dialogs->answer(vbOK, K::numberMessage());
            K::numberBox(d)->setText(c.typed);
            // A link in range leaves the number as the one entry that can be refused. For the menu
            // dialog this call does nothing.
            K::typeLink(d, QStringLiteral("3"));
            d.btOk->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(this->beeps, before + 1);
            // ASSERT leaves the callback on a wrong count, so back() below is not reached with an
            // empty prompt list.
            ASSERT_EQ(this->dialogs->prompts().size(), prompts + (c.message ? 1 : 0));
            if (c.message) {
                EXPECT_EQ(this->dialogs->prompts().back().title, QStringLiteral("Entry Error"));
                EXPECT_EQ(this->dialogs->prompts().back().icon(), vbExclamation);
            }
            EXPECT_EQ(QApplication::focusWidget(), K::numberBox(d));
            // The whole refused entry is selected, so the next key typed replaces it. For the
            // empty entry both sides are empty.
            EXPECT_EQ(K::numberBox(d)->selectedText(), K::numberBox(d)->text());
            d.btCancel->click();
        });
        EXPECT_TRUE(K::cancelled());
    }
    EXPECT_TRUE(K::earlierResultsKept());

    // Letters and Tab: the focus stays in the number box.
    EditState = 2;
    this->openWindow([&](typename K::Dialog& d) {
        // Counted before the letters are typed: the single beep expected further down covers "ab"
        // and Tab together, so typing letters is silent and the check on leaving makes the sound.
        const int before = this->beeps;
        QTest::keyClicks(K::numberBox(d), QStringLiteral("ab"));
        QTest::keyClick(K::numberBox(d), Qt::Key_Tab);
        // Focus changes can arrive as queued events, so they are let through before the focus is
        // looked at.
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), K::numberBox(d));
        EXPECT_EQ(K::numberBox(d)->selectedText(), QStringLiteral("ab"));
        EXPECT_EQ(this->beeps, before + 1);
        // A valid number lets the focus go on, the number box white again.
        K::numberBox(d)->setText(QStringLiteral("4"));
        QTest::keyClick(K::numberBox(d), Qt::Key_Tab);
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), K::nextBox(d));
        EXPECT_EQ(K::numberBox(d)->BackColor(), kWhite);
        EXPECT_EQ(K::nextBackColor(d), kYellow);
        d.Unload(vbFormControlMenu);
    });
}

// In edit mode the record is put into the dialog before it is shown, and the number cannot be
// changed. The description has no check of its own: emptied, it is handed back empty and not
// replaced by the stored "Wine".
TYPED_TEST(SlotDialog, EditModeFixesTheNumberAndHandsBackTheDescription)
{
    using K = TypeParam;
    EditState = 1;
    // instance() gives the dialog before it is opened. The callback checks that the opened dialog
    // is this same object, which is why the filled boxes are still filled there.
    typename K::Dialog& dialog = K::Dialog::instance();
    // The menu kind drops the link "8" from the record, so one call fits both dialogs.
    dialog.fill(K::record(QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("Wine")));
    dialog.btCancel_Click();  // not yet shown: Cancel does nothing
    ASSERT_TRUE(K::Dialog::loaded());
    this->openWindow([&](typename K::Dialog& d) {
        EXPECT_EQ(&d, &dialog);
        EXPECT_EQ(d.Caption(), K::editCaption());
        EXPECT_FALSE(K::numberBox(d)->isEnabled());
        EXPECT_EQ(K::numberBox(d)->Text(), QStringLiteral("7"));
        EXPECT_EQ(d.txtDescription->Text(), QStringLiteral("Wine"));
        EXPECT_EQ(QApplication::focusWidget(), K::editFocus(d));
        d.txtDescription->setText(QString());
        d.btOk->click();
    });
    EXPECT_FALSE(K::cancelled());
    EXPECT_EQ(K::handedNumber(), QStringLiteral("7"));
    EXPECT_EQ(K::handedDescription(), QString());
}

TYPED_TEST(SlotDialog, CancelEscAndTheCloseBoxHandBackOnlyTheCancelFlag)
{
    using K = TypeParam;
    // The three ways out are lambdas of different types; std::function lets them stand in one
    // array.
    struct Case {
        const char* what;
        std::function<void(typename K::Dialog&)> close;
    } cases[] = {
        {"Cancel", [](typename K::Dialog& d) { d.btCancel->click(); }},
        {"Esc", [](typename K::Dialog& d) { QTest::keyClick(K::numberBox(d), Qt::Key_Escape); }},
        {"the close box", [](typename K::Dialog& d) { d.Unload(vbFormControlMenu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded again for each case, since this also puts the cancel flag back to false. Without
        // it the flag left true by the first case would hide a way out that fails to set it.
        K::earlierResults();
        EditState = 2;
        const int before = this->beeps;
        const size_t prompts = this->dialogs->prompts().size();
        this->openWindow([&](typename K::Dialog& d) {
            // Both entries are ones that Ok would refuse, 0 as the number and 200 as the link. Any
            // check run on the way out would therefore show itself as a beep or a prompt.
            K::numberBox(d)->setText(QStringLiteral("0"));
            K::typeLink(d, QStringLiteral("200"));
            d.txtDescription->setText(QStringLiteral("Not kept"));
            c.close(d);
        });
        EXPECT_FALSE(K::Dialog::loaded());
        EXPECT_EQ(this->beeps, before) << "no check ran";
        EXPECT_EQ(this->dialogs->prompts().size(), prompts);
        EXPECT_TRUE(K::cancelled());
        EXPECT_TRUE(K::earlierResultsKept());
    }
}

TYPED_TEST(SlotDialog, LayoutTextsAndLimits)
{
    using K = TypeParam;
    EditState = 2;
    this->openWindow([&](typename K::Dialog& d) {
        EXPECT_EQ(d.Label1->Caption(), K::numberLabel());
        EXPECT_EQ(d.Label3->Caption(), QStringLiteral("Description"));
        // Blue, not red: the high byte of a VB colour is the blue part.
        EXPECT_EQ(d.Label1->ForeColor(), 0xFF0000L);
        EXPECT_EQ(d.Label3->ForeColor(), 0xFF0000L);
        EXPECT_EQ(K::numberBox(d)->toolTip(), K::numberTip());
        EXPECT_EQ(K::numberBox(d)->MaxLength(), 64);
        EXPECT_EQ(K::numberBox(d)->Format(), QStringLiteral("0"));
        EXPECT_EQ(d.txtDescription->toolTip(), K::descriptionTip());
        // The stored description holds 255 characters: no more can be typed.
        EXPECT_EQ(d.txtDescription->MaxLength(), 255);
        d.txtDescription->setFocus();
        QTest::keyClicks(d.txtDescription, QString(300, QLatin1Char('x')));
        EXPECT_EQ(d.txtDescription->Text().size(), 255);
        // The & marks the access key, so Ok answers to Alt+K and Cancel to Alt+N.
        EXPECT_EQ(d.btOk->Caption(), QStringLiteral("O&k"));
        EXPECT_EQ(d.btCancel->Caption(), QStringLiteral("Ca&ncel"));
        EXPECT_EQ(d.defaultButton(), d.btOk);
        EXPECT_EQ(d.cancelButton(), d.btCancel);
        EXPECT_EQ(d.btOk->toolTip(), QStringLiteral("Accept the changes"));
        EXPECT_EQ(d.btCancel->toolTip(), QStringLiteral("Cancel the changes"));
        // Positions are given in twips, 1440 to the inch; at 96 dpi 240 twips are 16 pixels and
        // 480 are 32. mapTo measures from the client area even if the box sits in an inner
        // container.
        EXPECT_EQ(K::numberBox(d)->mapTo(d.clientArea(), QPoint()), QPoint(twipsToPixels(240), twipsToPixels(480)));
        EXPECT_EQ(d.txtDescription->mapTo(d.clientArea(), QPoint()),
                  QPoint(twipsToPixels(K::descriptionLeft), twipsToPixels(480)));
        d.btCancel->click();
    });
}

// A sizable window with minimise, maximise and close that opens at its
// designed size: grown, the description box widens and the buttons keep to
// the right and bottom edges, every control inside; it shrinks no smaller.
TYPED_TEST(SlotDialog, TheDialogGrowsWithEveryControlInsideAndShrinksNoSmaller)
{
    using K = TypeParam;
    // Both modes are laid out and measured, as they differ in caption and in which boxes are
    // enabled.
    for (int state : {2, 1}) {
        SCOPED_TRACE(state);
        EditState = state;
        this->openWindow([&](typename K::Dialog& d) {
            const Qt::WindowFlags buttons =
                Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
            EXPECT_EQ(d.windowFlags() & buttons, buttons);
            EXPECT_EQ(d.clientArea()->width(), twipsToPixels(5280));
            const QSize designed = d.size();
            EXPECT_EQ(d.minimumSize(), designed);
            EXPECT_GT(d.maximumWidth(), designed.width());
            // QRect::right() is x + width - 1, so this gap is one pixel more than the visible one.
            // That does no harm, since gaps are compared only with gaps measured the same way;
            // bottomGap works alike.
            const auto rightGap = [&](QWidget* w) { return d.clientArea()->width() - w->geometry().right(); };
            const auto bottomGap = [&](QWidget* w) { return d.clientArea()->height() - w->geometry().bottom(); };
            const int descGap = rightGap(d.txtDescription), okGap = rightGap(d.btOk), cancelGap = rightGap(d.btCancel);
            const int buttonsGap = bottomGap(d.btOk);
            const int descWidth = d.txtDescription->width();
            // The full 300 extra pixels must go to the description box. The 120 extra in height
            // move the buttons down and leave the number box where it was.
            d.resize(designed + QSize(300, 120));
            EXPECT_EQ(d.txtDescription->width(), descWidth + 300);
            EXPECT_EQ(rightGap(d.txtDescription), descGap);
            EXPECT_EQ(rightGap(d.btOk), okGap);
            EXPECT_EQ(rightGap(d.btCancel), cancelGap);
            EXPECT_EQ(bottomGap(d.btOk), buttonsGap);
            EXPECT_EQ(bottomGap(d.btCancel), buttonsGap);
            EXPECT_EQ(K::numberBox(d)->mapTo(d.clientArea(), QPoint()), QPoint(twipsToPixels(240), twipsToPixels(480)));
            // Qt holds resize() to the minimum size, so asking for 200 by 50 less than designed
            // gives the designed size again.
            d.resize(designed - QSize(200, 50));
            EXPECT_EQ(d.size(), designed);
            EXPECT_EQ(d.txtDescription->width(), descWidth);
            const QRect client = d.clientArea()->rect();
            // The word template is needed because the type of d depends on K; without it the <
            // would be parsed as less-than.
            for (QWidget* w : d.clientArea()->template findChildren<QWidget*>()) {
                // Controls hidden by design are left out, as their position does not matter to the
                // user.
                if (w->isVisibleTo(&d)) {
                    EXPECT_TRUE(client.contains(QRect(w->mapTo(d.clientArea(), QPoint()), w->size())))
                        << w->objectName().toStdString();
                }
            }
            d.btCancel->click();
        });
    }
}

// ---- the PLU menu dialog's own -----------------------------------------------------

class MenuDialog : public SlotDialog<MenuEditor> {};

// 120 is above the 50 menus allowed, yet Ok takes it: in edit mode the menu number is not checked.
// The condiment dialog differs here and refuses a stored number out of range. This fixture is a
// plain class over a fixed kind, so inherited members need no this->.
TEST_F(MenuDialog, EditModeLetsAnyStoredNumberPass)
{
    EditState = 1;
    frmAddEditMenus::instance().fill({QStringLiteral("120"), QStringLiteral("Old")});
    openWindow([&](frmAddEditMenus& d) {
        EXPECT_EQ(d.txtDescription->Text(), QStringLiteral("Old"));
        d.btOk->click();
    });
    EXPECT_FALSE(frmPluMenus::bAddEditPluMenuCancelled);
    EXPECT_EQ(frmPluMenus::MenuNumToAdd, 120);
    EXPECT_EQ(frmPluMenus::MenuDescToAdd, QStringLiteral("Old"));
}

// ---- the condiment table dialog's own ----------------------------------------------

const QString kTableMessage =
    QStringLiteral("Valid Condiment Table Numbers are between 1 and 99.  Please enter a valid number.");
// The link range starts at 0 while table numbers start at 1, and 0 is also what an entry that is
// no number turns into.
const QString kLinkMessage = QStringLiteral("Next Table Links are between 0 and 99.  Please enter a valid number.");

class CondimentDialog : public SlotDialog<CondimentEditor> {};

// The link is rounded half to even like the number, 4.5 to 4 and 5.5 to 6, but it is more
// forgiving: an empty box or letters give "0" where the number box would refuse them. The result
// is a string, so " 2 " has to come back without its blanks.
TEST_F(CondimentDialog, TheNextLinkIsHandedBackWholeAndANoNumberIsNought)
{
    struct Case {
        const char* link;
        const char* next;
    } cases[] = {{"0", "0"}, {"99", "99"}, {"4.5", "4"}, {"5.5", "6"}, {"", "0"}, {"abc", "0"}, {" 2 ", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EditState = 2;
        openWindow([&](frmAddEditCondos& d) {
            d.MaskEdBoxTable->setText(QStringLiteral("5"));
            d.MaskEdBoxNextTable->setText(QString::fromLatin1(c.link));
            d.btOk->click();
        });
        EXPECT_FALSE(frmCondiments::bAddEditCondoCancelled);
        EXPECT_EQ(frmCondiments::CondoTableNum, QStringLiteral("5"));
        EXPECT_EQ(frmCondiments::CondoNextTable, QString::fromLatin1(c.next));
    }
}

// The link check differs from the number check: out of range it shows its message without a beep.
// It runs both on Ok and when the box loses the focus, and both ways are tried here.
TEST_F(CondimentDialog, NextLinksOutOfRangeAreRefusedWithoutABeepAndLettersBecomeNought)
{
    for (const char* typed : {"-1", "100", "150"}) {
        SCOPED_TRACE(typed);
        EditState = 2;
        openWindow([&](frmAddEditCondos& f) {
            const int before = beeps;
            dialogs->answer(vbOK, kLinkMessage);
            // A valid table number, so that the link is what Ok stops at.
            f.MaskEdBoxTable->setText(QStringLiteral("5"));
            f.MaskEdBoxNextTable->setText(QString::fromLatin1(typed));
            f.btOk->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(beeps, before);
            EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Entry Error"));
            EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxNextTable);
            f.btCancel->click();
        });
    }

    // Leaving the box: letters become 0 silently, a link out of range keeps the focus.
    EditState = 2;
    openWindow([&](frmAddEditCondos& f) {
        f.MaskEdBoxTable->setText(QStringLiteral("5"));
        // The box must really hold the focus before Tab, or there would be no leaving to start the
        // check.
        f.MaskEdBoxNextTable->setFocus();
        doEvents();
        const size_t prompts = dialogs->prompts().size();
        f.MaskEdBoxNextTable->setText(QStringLiteral("xy"));
        QTest::keyClick(f.MaskEdBoxNextTable, Qt::Key_Tab);
        doEvents();
        EXPECT_EQ(f.MaskEdBoxNextTable->Text(), QStringLiteral("0"));
        EXPECT_EQ(QApplication::focusWidget(), f.txtDescription);
        EXPECT_EQ(dialogs->prompts().size(), prompts);
        f.MaskEdBoxNextTable->setFocus();
        doEvents();
        f.MaskEdBoxNextTable->setText(QStringLiteral("100"));
        dialogs->answer(vbOK, kLinkMessage);
        QTest::keyClick(f.MaskEdBoxNextTable, Qt::Key_Tab);
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxNextTable);
        // The box still holds 100 here; the close box gets out all the same, with no further reply
        // queued for a message.
        f.Unload(vbFormControlMenu);
    });
}

TEST_F(CondimentDialog, EditModeFixesTheNumberButStillChecksIt)
{
    EditState = 1;
    frmAddEditCondos& d = frmAddEditCondos::instance();
    d.fill({QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("Dips")});
    openWindow([&](frmAddEditCondos& f) {
        EXPECT_EQ(f.MaskEdBoxNextTable->Text(), QStringLiteral("8"));
        EXPECT_EQ(f.txtDescription->Text(), QStringLiteral("Dips"));
        // 150 and Enter: the link message, the dialog stays.
        f.MaskEdBoxNextTable->setText(QStringLiteral("150"));
        dialogs->answer(vbOK, kLinkMessage);
        // Enter in a box acts as the default button, Ok, so the link is checked without a click.
        QTest::keyClick(f.MaskEdBoxNextTable, Qt::Key_Return);
        doEvents();
        EXPECT_TRUE(f.isVisible());
        f.MaskEdBoxNextTable->setText(QStringLiteral("9"));
        f.btOk->click();
    });
    EXPECT_FALSE(frmCondiments::bAddEditCondoCancelled);
    EXPECT_EQ(frmCondiments::CondoTableNum, QStringLiteral("7"));
    EXPECT_EQ(frmCondiments::CondoNextTable, QStringLiteral("9"));
    EXPECT_EQ(frmCondiments::CondoTableDesc, QStringLiteral("Dips"));

    // A stored number out of range cannot be corrected: only Cancel closes.
    CondimentEditor::earlierResults();
    // 120 lies above the 99 tables allowed and its box is disabled in edit mode, so the user has
    // no way to mend it. The text is put in from code before the opening, which a disabled box
    // does not prevent.
    EditState = 1;
    frmAddEditCondos::instance().MaskEdBoxTable->setText(QStringLiteral("120"));
    openWindow([&](frmAddEditCondos& f) {
        // Tried twice to show that a refusal does not wear off; each click needs a reply of its
        // own.
        for (int i = 0; i < 2; ++i) {
            dialogs->answer(vbOK, kTableMessage);
            f.btOk->click();
            EXPECT_TRUE(f.isVisible());
        }
        f.btCancel->click();
    });
    EXPECT_TRUE(frmCondiments::bAddEditCondoCancelled);
    EXPECT_TRUE(CondimentEditor::earlierResultsKept());
}

// bIs1350Condo locks the description in both modes, and Ok then hands back an empty one. The flag
// must be set before the dialog opens, since the lock is checked first thing in the callback.
TEST_F(CondimentDialog, TheDescriptionIsLockedForRegistersThatNameTablesAfterAPlu)
{
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        frmCondiments::bIs1350Condo = true;
        EditState = mode;
        if (mode == 1)
            frmAddEditCondos::instance().MaskEdBoxTable->setText(QStringLiteral("4"));
        openWindow([&](frmAddEditCondos& f) {
            EXPECT_FALSE(f.txtDescription->isEnabled());
            f.MaskEdBoxTable->setText(QStringLiteral("4"));
            f.btOk->click();
        });
        EXPECT_EQ(frmCondiments::CondoTableDesc, QString());
    }
    // The flag is a static of frmCondiments and outlives the dialog, so it is cleared by hand
    // before the next opening.
    frmCondiments::bIs1350Condo = false;
    EditState = 2;
    openWindow([&](frmAddEditCondos& f) {
        EXPECT_TRUE(f.txtDescription->isEnabled()) << "a new opening starts unlocked";
        f.btCancel->click();
    });
}

// The link box stands between the other two: the number at 240 twips, the link at 1080 and the
// description at 1920.
TEST_F(CondimentDialog, TheNextLinksBoxAndLabel)
{
    EditState = 2;
    openWindow([&](frmAddEditCondos& f) {
        EXPECT_EQ(f.Label2->Caption(), QStringLiteral("Next Link"));
        EXPECT_EQ(f.Label2->ForeColor(), 0xFF0000L);
        EXPECT_EQ(f.MaskEdBoxNextTable->toolTip(), QStringLiteral("The next Condiment Table to link to."));
        EXPECT_EQ(f.MaskEdBoxNextTable->MaxLength(), 64);
        EXPECT_EQ(f.MaskEdBoxNextTable->Format(), QStringLiteral("0"));
        EXPECT_EQ(f.MaskEdBoxNextTable->mapTo(f.clientArea(), QPoint()),
                  QPoint(twipsToPixels(1080), twipsToPixels(480)));
        f.btCancel->click();
    });
}

}  // namespace
