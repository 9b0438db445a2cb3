// The PLU menu dialog on its own: its two modes, the number check, what Ok,
// Cancel and the close box hand back to the menu editor.

#include "menu_fixture.h"

#include "common/gui_common.h"
#include "editors/frm_add_edit_menus.h"
#include "editors/frm_plu_menus.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// Works the dialog through its own controls and reads the outcome from the static members of
// frmPluMenus, where Ok and the ways of cancelling leave it. A test sets EditState before the
// window opens, because it chooses the mode: 2 adds a menu, 1 edits one. The function given to
// openWindow runs while the dialog is up and has to close it; the checks after openWindow then
// read the number, the description and the cancel flag. Those members outlive the window, so the
// menu state is reset in TearDown.
class MenuDialog : public EditorFixture<frmAddEditMenus> {
protected:
    MenuDialog() : EditorFixture(QStringLiteral("frmAddEditMenus")) {}
    void TearDown() override
    {
        menutest::resetMenuState();
        EditorFixture::TearDown();
    }
    // Results left by an earlier dialog.
    void earlierResults()
    {
        // No test types 33 or "Earlier", so a result written by mistake shows up. The flag starts
        // as false, so a cancelled dialog has to set it to true itself.
        frmPluMenus::MenuNumToAdd = 33;
        frmPluMenus::MenuDescToAdd = QStringLiteral("Earlier");
        frmPluMenus::bAddEditPluMenuCancelled = false;
    }
    // Colours are in VB's order, 0x00BBGGRR: 0x00FFFF is full green and full red, which makes
    // yellow.
    static constexpr long kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
};

TEST_F(MenuDialog, AddModeTakesNumbersFromOneToFiftyRoundedHalfToEven)
{
    struct Case {
        const char* typed;
        // A half goes to the even neighbour, as in VB's CInt: 2.5 gives 2, where rounding up would
        // give 3, and 3.5 gives 4. Spaces around the number and a leading zero are dropped.
        int16_t number;
    } cases[] = {{"1", 1}, {"50", 50}, {" 7 ", 7}, {"2.5", 2}, {"3.5", 4}, {"07", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditState = 2;
        openWindow([&](frmAddEditMenus& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Add PLU Menu"));
            EXPECT_TRUE(f.MaskEdBoxMenu->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxMenu);
            EXPECT_EQ(f.MaskEdBoxMenu->BackColor(), kYellow);
            f.MaskEdBoxMenu->setText(QString::fromLatin1(c.typed));
            // The number box ignores outer spaces, but those of the description have to survive.
            f.txtDescription->setText(QStringLiteral("  Soft drinks "));
            f.btOk->click();
        });
        EXPECT_FALSE(frmAddEditMenus::loaded());
        EXPECT_FALSE(frmPluMenus::bAddEditPluMenuCancelled);
        EXPECT_EQ(frmPluMenus::MenuNumToAdd, c.number);
        EXPECT_EQ(frmPluMenus::MenuDescToAdd, QStringLiteral("  Soft drinks ")) << "as typed";
    }
}

TEST_F(MenuDialog, NumbersThatAreNoneOrOutOfRangeKeepTheDialogOpen)
{
    struct Case {
        const char* typed;
        // Text that is no number gets a beep alone; a number outside the range gets a beep and the
        // message. "1e1" counts as no number, not as 10. 50.4 would round to 50 and is still
        // refused, so the limits apply to the value before rounding.
        bool message;
    } cases[] = {{"", false}, {"abc", false}, {"1e1", false}, {"0", true}, {"51", true}, {"-3", true}, {"0.5", true},
                 {"50.4", true}};
    // Set once, outside the loop: the values have to survive all the refusals and cancels that
    // follow, and are checked after the last one.
    earlierResults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditState = 2;
        openWindow([&](frmAddEditMenus& f) {
            const int before = beeps;
            const size_t prompts = dialogs->prompts().size();
            // The message comes up inside the click on Ok, so its answer has to be waiting before
            // that.
            if (c.message)
                dialogs->answer(vbOK, QStringLiteral("Valid PLU Menu Numbers are between 1 and 50.  Please enter a "
                                                     "valid number."));
            f.MaskEdBoxMenu->setText(QString::fromLatin1(c.typed));
            f.btOk->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(beeps, before + 1);
            // Stops here if the message is missing, since back() would then read an earlier prompt
            // or an empty list.
            ASSERT_EQ(dialogs->prompts().size(), prompts + (c.message ? 1 : 0));
            if (c.message) {
                EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Entry Error"));
                EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
            }
            EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxMenu);
            // The refused text is selected, so the next key typed replaces it.
            EXPECT_EQ(f.MaskEdBoxMenu->selectedText(), f.MaskEdBoxMenu->text());
            // A refused Ok leaves the dialog open, so Cancel has to end the round.
            f.btCancel->click();
        });
        EXPECT_TRUE(frmPluMenus::bAddEditPluMenuCancelled);
    }
    EXPECT_EQ(frmPluMenus::MenuNumToAdd, 33);
    EXPECT_EQ(frmPluMenus::MenuDescToAdd, QStringLiteral("Earlier"));

    // Letters and Tab: the focus stays in the number box.
    EditState = 2;
    openWindow([&](frmAddEditMenus& f) {
        const int before = beeps;
        // The box takes letters without complaint. The check comes with Tab, hence one beep for
        // all three keys.
        QTest::keyClicks(f.MaskEdBoxMenu, QStringLiteral("ab"));
        QTest::keyClick(f.MaskEdBoxMenu, Qt::Key_Tab);
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxMenu);
        EXPECT_EQ(f.MaskEdBoxMenu->selectedText(), QStringLiteral("ab"));
        EXPECT_EQ(beeps, before + 1);
        // A valid number lets the focus go on, the number box white again.
        f.MaskEdBoxMenu->setText(QStringLiteral("4"));
        QTest::keyClick(f.MaskEdBoxMenu, Qt::Key_Tab);
        doEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.txtDescription);
        EXPECT_EQ(f.MaskEdBoxMenu->BackColor(), kWhite);
        // Yellow marks the box that has the focus and moves along with it.
        EXPECT_EQ(f.txtDescription->BackColor(), kYellow);
        f.Unload(vbFormControlMenu);
    });
}

TEST_F(MenuDialog, EditModeKeepsTheNumberAndHandsBackTheDescription)
{
    EditState = 1;
    // The boxes are filled before the dialog is shown, so openWindow must show this same object;
    // the address check below confirms that it does.
    frmAddEditMenus& d = frmAddEditMenus::instance();
    d.MaskEdBoxMenu->setText(QStringLiteral("7"));
    d.txtDescription->setText(QStringLiteral("Wine"));
    d.btCancel_Click();  // not yet shown: Cancel does nothing
    // The test stops if the early Cancel unloaded the dialog, as d would then refer to a destroyed
    // form.
    ASSERT_TRUE(frmAddEditMenus::loaded());
    openWindow([&](frmAddEditMenus& f) {
        EXPECT_EQ(&f, &d);
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit PLU Menu"));
        EXPECT_FALSE(f.MaskEdBoxMenu->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f.txtDescription);
        // An empty description is accepted, and the 7 is still read from the disabled number box.
        f.txtDescription->setText(QString());
        f.btOk->click();
    });
    EXPECT_FALSE(frmPluMenus::bAddEditPluMenuCancelled);
    EXPECT_EQ(frmPluMenus::MenuNumToAdd, 7);
    EXPECT_EQ(frmPluMenus::MenuDescToAdd, QString());
}

TEST_F(MenuDialog, CancelEscAndTheCloseBoxHandBackOnlyTheCancelFlag)
{
    struct Case {
        const char* what;
        std::function<void(frmAddEditMenus&)> close;
    } cases[] = {
        {"Cancel", [](frmAddEditMenus& f) { f.btCancel->click(); }},
        {"Esc", [](frmAddEditMenus& f) { QTest::keyClick(f.MaskEdBoxMenu, Qt::Key_Escape); }},
        {"the close box", [](frmAddEditMenus& f) { f.Unload(vbFormControlMenu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        earlierResults();
        EditState = 2;
        const int before = beeps;
        openWindow([&](frmAddEditMenus& f) {
            // 99 is out of range on purpose: if a way out ran the number check, it would beep.
            f.MaskEdBoxMenu->setText(QStringLiteral("99"));
            f.txtDescription->setText(QStringLiteral("Not kept"));
            c.close(f);
        });
        EXPECT_FALSE(frmAddEditMenus::loaded());
        EXPECT_EQ(beeps, before) << "no check ran";
        EXPECT_TRUE(frmPluMenus::bAddEditPluMenuCancelled);
        EXPECT_EQ(frmPluMenus::MenuNumToAdd, 33);
        EXPECT_EQ(frmPluMenus::MenuDescToAdd, QStringLiteral("Earlier"));
    }
}

TEST_F(MenuDialog, LayoutTextsAndLimits)
{
    EditState = 2;
    openWindow([&](frmAddEditMenus& f) {
        EXPECT_EQ(f.Label1->Caption(), QStringLiteral("Menu #"));
        EXPECT_EQ(f.Label3->Caption(), QStringLiteral("Description"));
        // Blue, in the same colour order as kYellow.
        EXPECT_EQ(f.Label1->ForeColor(), 0xFF0000L);
        EXPECT_EQ(f.MaskEdBoxMenu->toolTip(), QStringLiteral("The Menu Number."));
        EXPECT_EQ(f.MaskEdBoxMenu->MaxLength(), 64);
        EXPECT_EQ(f.MaskEdBoxMenu->Format(), QStringLiteral("0"));
        EXPECT_EQ(f.txtDescription->toolTip(), QStringLiteral("The Name of the PLU Menu."));
        // The stored description holds 255 characters: no more can be typed.
        EXPECT_EQ(f.txtDescription->MaxLength(), 255);
        f.txtDescription->setFocus();
        QTest::keyClicks(f.txtDescription, QString(300, QLatin1Char('x')));
        EXPECT_EQ(f.txtDescription->Text().size(), 255);
        EXPECT_EQ(f.btOk->Caption(), QStringLiteral("O&k"));
        EXPECT_EQ(f.btCancel->Caption(), QStringLiteral("Ca&ncel"));
        EXPECT_EQ(f.defaultButton(), f.btOk);
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        EXPECT_EQ(f.btOk->toolTip(), QStringLiteral("Accept the changes"));
        EXPECT_EQ(f.btCancel->toolTip(), QStringLiteral("Cancel the changes"));
        // A twip is 1/1440 inch, so at 96 pixels to the inch 15 twips make a pixel and the box
        // stands at 80, 32.
        EXPECT_EQ(f.txtDescription->mapTo(f.clientArea(), QPoint()), QPoint(twipsToPixels(1200), twipsToPixels(480)));
        f.btCancel->click();
    });
}

}  // namespace
