// The condiment table dialog on its own: its two modes, the table and
// next-link checks, the description lock of the registers that name their
// tables after a PLU, and what Ok, Cancel and the close box hand back.

#include "condiment_fixture.h"

#include "common/gui_common.h"
#include "editors/frm_add_edit_condos.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// Drives the dialog by itself and checks what it leaves in static members of frmCondiments, which
// outlive it. EditState picks the mode and has to be set before openWindow: 2 adds a table, 1
// edits one. The callback given to openWindow works on the open dialog, and results are read after
// openWindow returns. Ok hands over number, link and description once both range checks pass,
// while Cancel, Esc and the close box set only bAddEditCondoCancelled. An answer to a message box
// must be queued before the click or key that raises it.
const QString kTableMessage =
    QStringLiteral("Valid Condiment Table Numbers are between 1 and 99.  Please enter a valid number.");
// The ranges differ at the low end: 0 is accepted as a link but refused as a table number.
const QString kLinkMessage = QStringLiteral("Next Table Links are between 0 and 99.  Please enter a valid number.");

class CondimentDialog : public EditorFixture<frmAddEditCondos> {
protected:
    CondimentDialog() : EditorFixture(QStringLiteral("frmAddEditCondos")) {}
    void TearDown() override
    {
        menutest::resetMenuState();
        EditorFixture::TearDown();
    }
    // Results left by an earlier dialog.
    void earlierResults()
    {
        // The values are unlike anything the tests type, so a dialog that wrote its results by
        // mistake would show up. The flag starts false so that a later true has to come from the
        // dialog.
        frmCondiments::CondoTableNum = QStringLiteral("33");
        frmCondiments::CondoNextTable = QStringLiteral("34");
        frmCondiments::CondoTableDesc = QStringLiteral("Earlier");
        frmCondiments::bAddEditCondoCancelled = false;
    }
    // Leaves bAddEditCondoCancelled out, because cancelling is expected to change it while the
    // three results stay.
    void expectEarlierResults()
    {
        EXPECT_EQ(frmCondiments::CondoTableNum, QStringLiteral("33"));
        EXPECT_EQ(frmCondiments::CondoNextTable, QStringLiteral("34"));
        EXPECT_EQ(frmCondiments::CondoTableDesc, QStringLiteral("Earlier"));
    }
    // Visual Basic colour order, with red in the low byte: red FF, green FF, blue 00. Read as RGB
    // the same number would be cyan.
    static constexpr long kYellow = 0x00FFFF;
};

TEST_F(CondimentDialog, AddModeHandsBackWholeNumbersAndTheDescriptionAsTyped)
{
    // The first two fields are typed, the last two are the expected results. Halves round to the
    // even neighbour, so 5.5 gives 6 but 4.5 gives 4. Spaces and leading zeros go, and a link that
    // is empty or not a number becomes 0.
    struct Case {
        const char* table;
        const char* link;
        const char* number;
        const char* next;
    } cases[] = {{"1", "0", "1", "0"},     {"99", "99", "99", "99"}, {"5.5", "4.5", "6", "4"},
                 {" 7 ", "", "7", "0"},   {"07", "abc", "7", "0"},      {"4.5", " 2 ", "4", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EditState = 2;
        openWindow([&](frmAddEditCondos& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Add Condiment Table"));
            EXPECT_TRUE(f.MaskEdBoxTable->isEnabled());
            EXPECT_TRUE(f.txtDescription->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxTable);
            EXPECT_EQ(f.MaskEdBoxTable->BackColor(), kYellow);
            f.MaskEdBoxTable->setText(QString::fromLatin1(c.table));
            f.MaskEdBoxNextTable->setText(QString::fromLatin1(c.link));
            // The spaces must survive here, although those around " 7 " in the table number are
            // dropped.
            f.txtDescription->setText(QStringLiteral("  Sauces "));
            f.btOk->click();
        });
        EXPECT_FALSE(frmAddEditCondos::loaded());
        EXPECT_FALSE(frmCondiments::bAddEditCondoCancelled);
        EXPECT_EQ(frmCondiments::CondoTableNum, QString::fromLatin1(c.number));
        EXPECT_EQ(frmCondiments::CondoNextTable, QString::fromLatin1(c.next));
        EXPECT_EQ(frmCondiments::CondoTableDesc, QStringLiteral("  Sauces ")) << "as typed";
    }
}

TEST_F(CondimentDialog, TableNumbersThatAreNoneOrOutOfRangeBeepAndKeepTheDialogOpen)
{
    struct Case {
        const char* typed;
        // True when a message box must follow as well as the beep. Text that is no number only
        // beeps; a number outside 1 to 99 does both. The range applies to the value before
        // rounding: 99.4 is refused although it would round to 99.
        bool message;
    } cases[] = {{"", false}, {"abc", false}, {"0", true}, {"100", true}, {"-1", true}, {"0.5", true}, {"99.4", true}};
    earlierResults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditState = 2;
        openWindow([&](frmAddEditCondos& f) {
            // Beeps and prompts are running totals over all cases, so each case compares with the
            // counts taken before its click.
            const int before = beeps;
            const size_t prompts = dialogs->prompts().size();
            if (c.message)
                dialogs->answer(vbOK, kTableMessage);
            f.MaskEdBoxTable->setText(QString::fromLatin1(c.typed));
            // A valid link, so that only the table number can be the reason for the refusal.
            f.MaskEdBoxNextTable->setText(QStringLiteral("3"));
            f.btOk->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(beeps, before + 1);
            ASSERT_EQ(dialogs->prompts().size(), prompts + (c.message ? 1 : 0));
            if (c.message) {
                EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Entry Error"));
                EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
            }
            EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxTable);
            // The whole entry is selected after a refusal, so the next key typed replaces it. For
            // the empty entry both sides are empty.
            EXPECT_EQ(f.MaskEdBoxTable->selectedText(), f.MaskEdBoxTable->text());
            // The entry is still invalid, so Ok could not end the dialog; Cancel does, and leaves
            // the earlier results for the check after the loop.
            f.btCancel->click();
        });
        EXPECT_TRUE(frmCondiments::bAddEditCondoCancelled);
    }
    expectEarlierResults();
}

TEST_F(CondimentDialog, NextLinksOutOfRangeAreRefusedWithoutABeepAndLettersBecomeNought)
{
    for (const char* typed : {"-1", "100", "150"}) {
        SCOPED_TRACE(typed);
        EditState = 2;
        openWindow([&](frmAddEditCondos& f) {
            const int before = beeps;
            dialogs->answer(vbOK, kLinkMessage);
            // A valid table number, so that the refusal and its message can come only from the
            // link.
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
        f.MaskEdBoxNextTable->setFocus();
        // Lets the focus change take effect first, since the check under test runs when the focus
        // leaves this box.
        doEvents();
        const size_t prompts = dialogs->prompts().size();
        // Set from code, so nothing is checked yet; the Tab below leaves the box and turns the
        // letters into 0 without a prompt.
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
        // The box still holds the refused 100, so the dialog is ended through the close box
        // instead of Ok.
        f.Unload(vbFormControlMenu);
    });
}

TEST_F(CondimentDialog, EditModeFixesTheNumberButStillChecksIt)
{
    EditState = 1;
    // instance() makes the dialog before it is shown, so its boxes can be filled in advance.
    // openWindow must then show this same object, or the stored values would be lost.
    frmAddEditCondos& d = frmAddEditCondos::instance();
    d.MaskEdBoxTable->setText(QStringLiteral("7"));
    d.MaskEdBoxNextTable->setText(QStringLiteral("8"));
    d.txtDescription->setText(QStringLiteral("Dips"));
    d.btCancel_Click();  // not yet shown: Cancel does nothing
    // An assertion rather than an expectation, because d would refer to a destroyed dialog if
    // Cancel had unloaded it.
    ASSERT_TRUE(frmAddEditCondos::loaded());
    openWindow([&](frmAddEditCondos& f) {
        EXPECT_EQ(&f, &d);
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Condiment Table"));
        EXPECT_FALSE(f.MaskEdBoxTable->isEnabled());
        // The disabled number box cannot take the focus, so it starts in the link box.
        EXPECT_EQ(QApplication::focusWidget(), f.MaskEdBoxNextTable);
        // 150 and Enter: the link message, the dialog stays.
        f.MaskEdBoxNextTable->setText(QStringLiteral("150"));
        dialogs->answer(vbOK, kLinkMessage);
        // Enter acts as a click on Ok, the form's default button.
        QTest::keyClick(f.MaskEdBoxNextTable, Qt::Key_Return);
        doEvents();
        EXPECT_TRUE(f.isVisible());
        f.MaskEdBoxNextTable->setText(QStringLiteral("9"));
        f.btOk->click();
    });
    EXPECT_FALSE(frmCondiments::bAddEditCondoCancelled);
    // The number comes back from the disabled box as it was filled in before opening.
    EXPECT_EQ(frmCondiments::CondoTableNum, QStringLiteral("7"));
    EXPECT_EQ(frmCondiments::CondoNextTable, QStringLiteral("9"));
    EXPECT_EQ(frmCondiments::CondoTableDesc, QStringLiteral("Dips"));

    // A stored number out of range cannot be corrected: only Cancel closes.
    earlierResults();
    EditState = 1;
    frmAddEditCondos::instance().MaskEdBoxTable->setText(QStringLiteral("120"));
    openWindow([&](frmAddEditCondos& f) {
        // The second try shows that a refusal leaves the dialog in the same state. Each click
        // raises its own message and so needs its own queued answer.
        for (int i = 0; i < 2; ++i) {
            dialogs->answer(vbOK, kTableMessage);
            f.btOk->click();
            EXPECT_TRUE(f.isVisible());
        }
        f.btCancel->click();
    });
    EXPECT_TRUE(frmCondiments::bAddEditCondoCancelled);
    expectEarlierResults();
}

TEST_F(CondimentDialog, TheDescriptionIsLockedForRegistersThatNameTablesAfterAPlu)
{
    // Adding comes first, then editing, to show that the lock depends on bIs1350Condo and not on
    // the mode.
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        frmCondiments::bIs1350Condo = true;
        EditState = mode;
        // Only edit mode needs a number before opening, as the box is disabled there for the user.
        if (mode == 1)
            frmAddEditCondos::instance().MaskEdBoxTable->setText(QStringLiteral("4"));
        openWindow([&](frmAddEditCondos& f) {
            EXPECT_FALSE(f.txtDescription->isEnabled());
            f.MaskEdBoxTable->setText(QStringLiteral("4"));
            f.btOk->click();
        });
        // With the box locked there is nothing to hand back but an empty description.
        EXPECT_EQ(frmCondiments::CondoTableDesc, QString());
    }
    // The flag is static and keeps its value between openings, so it has to be cleared before the
    // unlocked case.
    frmCondiments::bIs1350Condo = false;
    EditState = 2;
    openWindow([&](frmAddEditCondos& f) {
        EXPECT_TRUE(f.txtDescription->isEnabled()) << "a new opening starts unlocked";
        f.btCancel->click();
    });
}

TEST_F(CondimentDialog, CancelEscAndTheCloseBoxHandBackOnlyTheCancelFlag)
{
    struct Case {
        const char* what;
        // One way of closing, run on the open dialog. Esc is sent to the number box, not to the
        // button, and must still act as Cancel.
        std::function<void(frmAddEditCondos&)> close;
    } cases[] = {
        {"Cancel", [](frmAddEditCondos& f) { f.btCancel->click(); }},
        {"Esc", [](frmAddEditCondos& f) { QTest::keyClick(f.MaskEdBoxTable, Qt::Key_Escape); }},
        {"the close box", [](frmAddEditCondos& f) { f.Unload(vbFormControlMenu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case, because the previous one left the cancel flag true and would
        // hide a close that fails to set it.
        earlierResults();
        EditState = 2;
        const int before = beeps;
        const size_t prompts = dialogs->prompts().size();
        openWindow([&](frmAddEditCondos& f) {
            // Ok would refuse both 0 and 200, so closing with no beep and no prompt proves that
            // neither check ran.
            f.MaskEdBoxTable->setText(QStringLiteral("0"));
            f.MaskEdBoxNextTable->setText(QStringLiteral("200"));
            c.close(f);
        });
        EXPECT_FALSE(frmAddEditCondos::loaded());
        EXPECT_EQ(beeps, before) << "no check ran";
        EXPECT_EQ(dialogs->prompts().size(), prompts);
        EXPECT_TRUE(frmCondiments::bAddEditCondoCancelled);
        expectEarlierResults();
    }
}

TEST_F(CondimentDialog, LayoutTextsAndLimits)
{
    EditState = 2;
    openWindow([&](frmAddEditCondos& f) {
        EXPECT_EQ(f.Label1->Caption(), QStringLiteral("Table #"));
        EXPECT_EQ(f.Label2->Caption(), QStringLiteral("Next Link"));
        EXPECT_EQ(f.Label3->Caption(), QStringLiteral("Description"));
        EXPECT_EQ(f.MaskEdBoxTable->toolTip(), QStringLiteral("The Condiment Table Number"));
        EXPECT_EQ(f.MaskEdBoxNextTable->toolTip(), QStringLiteral("The next Condiment Table to link to."));
        EXPECT_EQ(f.MaskEdBoxNextTable->MaxLength(), 64);
        EXPECT_EQ(f.txtDescription->toolTip(), QStringLiteral("The Name of the Condiment Table."));
        // The stored description holds 255 characters: no more can be typed.
        EXPECT_EQ(f.txtDescription->MaxLength(), 255);
        f.txtDescription->setFocus();
        // Typed as keys because the limit is on typing: of 300 characters the first 255 stay.
        QTest::keyClicks(f.txtDescription, QString(300, QLatin1Char('x')));
        EXPECT_EQ(f.txtDescription->Text().size(), 255);
        EXPECT_EQ(f.defaultButton(), f.btOk);
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        // The expected place is given in twips, 1440 to the inch. At 96 dots an inch, 15 twips
        // make a pixel, so 1080 and 480 become 72 and 32.
        EXPECT_EQ(f.MaskEdBoxNextTable->mapTo(f.clientArea(), QPoint()),
                  QPoint(twipsToPixels(1080), twipsToPixels(480)));
        f.btCancel->click();
    });
}

}  // namespace
