/*
 * Drives the shared form helpers (field focus, closing with pending edits, the edit commands and
 * their steps, grid selection and position) on real widgets and checks what they leave behind.
 * Results come back partly through the globals EditState, GridMouseRow and GridMouseCol, so each
 * is read straight after the call that sets it. Message boxes go through the fixture's dialogs
 * object: an answer is queued before the call that asks, and the recorded prompt is examined
 * afterwards.
 */
#include "common/forms/edit_commands.h"
#include "common/forms/gui_common.h"
#include "fixtures.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

#include <QLineEdit>
#include <utility>
#include <vector>

namespace {

class FieldHelpers : public testsupport::TempFolders {
protected:
    void TearDown() override
    {
        // EditState is global and outlives a test; the step test, for one, ends with it at 1.
        // Without this reset the next test in the process would start with an edit apparently
        // pending.
        EditState = 0;
        TempFolders::TearDown();
    }
    // Gives the field's Base palette colour as a VB colour number, which holds red in the low
    // byte: 0xFFFF is yellow, 0xFFFFFF white.
    static long background(QWidget& w) { return platform::forms::vbColorValue(w.palette().color(QPalette::Base)); }
};

TEST_F(FieldHelpers, FocusSelectsTheTextAndColoursUnlessCancelling)
{
    QLineEdit field;
    field.setText(QStringLiteral("1234"));
    const long before = background(field);
    // With the flag true the text is still selected, but neither gaining nor losing focus touches
    // the background.
    HandleGotFocus(&field, true);
    EXPECT_EQ(field.selectedText(), QStringLiteral("1234"));
    EXPECT_EQ(background(field), before);
    HandleLostFocus(&field, true);
    EXPECT_EQ(background(field), before);
    // Drops the selection left by the first call, so the next check proves that the second call
    // selects by itself.
    field.deselect();
    HandleGotFocus(&field, false);
    EXPECT_EQ(field.selectedText(), QStringLiteral("1234"));
    EXPECT_EQ(background(field), 0xFFFF);
    HandleLostFocus(&field, false);
    EXPECT_EQ(background(field), 0xFFFFFF);
    QLineEdit empty;
    HandleGotFocus(&empty, false);
    EXPECT_EQ(background(empty), 0xFFFF);
}

TEST_F(FieldHelpers, PendingEditsAreQuestionedBeforeClosingAndYesCancelsThroughTheCommands)
{
    using namespace platform::forms;
    Form f(QStringLiteral("frmEdit"));
    f.setCaption(QStringLiteral("Products"));
    auto* edit = new CommandButton(f.clientArea(), QStringLiteral("btEdit"), QStringLiteral("&Edit"));
    auto* cancel = new CommandButton(f.clientArea(), QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"));
    EditCommands commands;
    EditCommands::Setup s;
    s.form = &f;
    s.edit = {edit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = cancel;
    commands.setUp(std::move(s));
    int cancels = 0;
    // Counts how often the cancel path really runs: it must stay at 0 through the three refusals
    // and reach 1 after the single Yes.
    commands.cancelled = [&](int32_t) { ++cancels; };
    int16_t answer = 0;
    HandleUnloadMode(commands, answer, 0);  // nothing pending: no question
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(dialogs->prompts().empty());

    commands.edit();
    // Each non-zero state must raise the question. Answering No sets answer to -1, VB's True,
    // which stops the unload, and leaves the state as it was.
    for (int state : {1, 2, 3}) {
        commands.setState(state);
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        answer = 0;
        HandleUnloadMode(commands, answer, 1);
        EXPECT_EQ(answer, -1);
        EXPECT_EQ(EditState, state);
        const auto& p = dialogs->prompts().back();
        EXPECT_EQ(p.title, QStringLiteral("Products"));
        EXPECT_EQ(p.buttonSet(), vbYesNo);
        EXPECT_EQ(p.icon(), vbQuestion);
        EXPECT_EQ(p.defaultButton(), vbDefaultButton2);
    }
    EXPECT_EQ(cancels, 0);
    // The loop left state 3 pending. Yes cancels it through the commands, so answer stays 0, the
    // state returns to Browsing and the edit button gets its first caption back.
    dialogs->answer(vbYes);
    answer = 0;
    HandleUnloadMode(commands, answer, 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(commands.state(), EditCommands::Browsing);
    EXPECT_EQ(edit->Caption(), QStringLiteral("&Edit"));
}

// Dialog mode: one press runs the whole entry through the window's dialog,
// with the state (and EditState, which the dialog reads) set while it runs;
// the window's captions and enabling are its own.
TEST_F(FieldHelpers, DialogModeRunsAnEntryInOnePressWithTheStateSetWhileItRuns)
{
    using namespace platform::forms;
    Form f(QStringLiteral("frmList"));
    auto* add = new CommandButton(f.clientArea(), QStringLiteral("btAdd"), QStringLiteral("&Add Menu"));
    add->setEnabled(false);
    EditCommands commands;
    EditCommands::Setup s;
    s.form = &f;
    s.dialog = true;
    s.add = {add, QStringLiteral("&Add"), QStringLiteral("&Ok")};
    commands.setUp(std::move(s));
    EXPECT_EQ(add->Caption(), QStringLiteral("&Add Menu"));
    std::vector<std::pair<int32_t, int32_t>> runs;  // the state, EditState
    // Records both values from inside the dialog, since both are back to rest by the time add() or
    // edit() returns. The nested presses must add no entry, so two outer presses give exactly two
    // pairs.
    commands.runDialog = [&](int32_t state) {
        runs.emplace_back(commands.state(), EditState);
        EXPECT_EQ(state, commands.state());
        // Pressed again while the dialog is open: nothing.
        commands.add();
        commands.edit();
    };
    commands.add();  // a double click runs it with the button disabled
    // Setup named no edit button, yet the entry runs: dialog mode needs only the callback.
    commands.edit();
    EXPECT_EQ(runs, (std::vector<std::pair<int32_t, int32_t>>{{EditCommands::Adding, 2}, {EditCommands::Editing, 1}}));
    EXPECT_EQ(commands.state(), EditCommands::Browsing);
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(add->Caption(), QStringLiteral("&Add Menu"));
    EXPECT_FALSE(add->isEnabled());

    // The window's other modal steps run alike.
    bool ran = false;
    commands.run(EditCommands::Editing, [&] { ran = commands.open() && EditState == 1; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(commands.open());
    EXPECT_EQ(EditState, 0);
}

TEST_F(FieldHelpers, AStepIsHeldByTheCommandsAndItsCaptionFollowsIt)
{
    using namespace platform::forms;
    Form f(QStringLiteral("frmStep"));
    auto* button = new CommandButton(f.clientArea(), QStringLiteral("btCommand"), QString());
    EditCommands::Step step;
    step.setUp(button, QStringLiteral("Program Modem"), QStringLiteral("Working . . ."));
    EXPECT_FALSE(step.open());
    EXPECT_EQ(button->Caption(), QStringLiteral("Program Modem"));
    // A non-zero value set beforehand shows that opening and closing a step never writes
    // EditState.
    EditState = 1;
    step.setOpen(true);
    EXPECT_EQ(button->Caption(), QStringLiteral("Working . . ."));
    // Puts the resting caption back by hand while the step is open, so caption and held state
    // disagree.
    button->setCaption(QStringLiteral("Program Modem"));
    EXPECT_TRUE(step.open()) << "held, never read from the caption";
    step.setOpen(false);
    EXPECT_FALSE(step.open());
    EXPECT_EQ(button->Caption(), QStringLiteral("Program Modem"));
    EXPECT_EQ(EditState, 1) << "left alone";
}

TEST_F(FieldHelpers, SelectGridRowSelectsTheWholeCurrentRowOfAGridWithData)
{
    using platform::forms::FlexGrid;
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(1);
    grid.setHighLight(FlexGrid::flexHighlightNever);
    SelectGridRow(&grid);  // only the heading: left alone
    EXPECT_EQ(grid.HighLight(), FlexGrid::flexHighlightNever);
    EXPECT_EQ(grid.ColSel(), 0);

    grid.setRows(4);
    grid.setRow(2);
    grid.setCol(3);
    // The row stays at 2 while the column moves from 3 to 0 and ColSel goes to the last column, 4
    // - 1 = 3, so the selection spans the row.
    SelectGridRow(&grid);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.ColSel(), 3);
    EXPECT_EQ(grid.HighLight(), FlexGrid::flexHighlightAlways);
    // The second argument turns the highlight off again.
    SelectGridRow(&grid, true);
    EXPECT_EQ(grid.HighLight(), FlexGrid::flexHighlightNever);
}

TEST_F(FieldHelpers, UpdateCurrentPosnTakesTheMouseCellOrTheCurrentCell)
{
    using platform::forms::FlexGrid;
    FlexGrid grid;
    grid.resize(300, 200);
    grid.setCols(2);
    grid.setRows(5);
    // The grid must be shown and its events processed before cell positions are read, so that the
    // click lands on a laid-out cell.
    grid.show();
    QApplication::processEvents();
    // Viewport rows leave out the heading, so viewport row 2 is grid row 3; columns are not
    // shifted. The few added pixels put the point inside the cell.
    const QPoint row3(grid.columnViewportPosition(1) + 3, grid.rowViewportPosition(2) + 2);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, row3);
    UpdateCurrentPosn(&grid, true);
    EXPECT_EQ(GridMouseRow, 3);
    EXPECT_EQ(GridMouseCol, 1);
    EXPECT_EQ(grid.Row(), 1);  // the right button moves no cell
    grid.setFocus();
    // Three presses take the current cell from row 1 to row 4, the last of the 5 rows. With the
    // flag false that cell replaces the mouse position stored earlier.
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    UpdateCurrentPosn(&grid, false);
    EXPECT_EQ(GridMouseRow, 4);
    EXPECT_EQ(GridMouseCol, 0);
    grid.setRows(40001);
    grid.setRow(40000);
    UpdateCurrentPosn(&grid, false);
    EXPECT_EQ(GridMouseRow, 40000);  // beyond a 16-bit row
}

}  // namespace
