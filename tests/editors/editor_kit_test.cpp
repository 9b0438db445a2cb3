// The editors' kit through a small register editor built on it alone: the
// register choice of its "Current ECR" frame, the record grid (sort, type-ahead,
// pop-up menu, double click and Enter), the edit commands over a binding
// table, and the pending-edits question.

#include "editor_fixture.h"
#include "kit_window.h"

#include "app/program_services.h"
#include "common/gui_common.h"
#include "common/record_grid.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace platform::forms;

namespace {

// Seeds the FuncText table with plain SQL, opens frmKitTexts on it through the base fixture, and
// reads back both sides: stored() takes values from the database, column() from the grid as
// displayed. The tests compare the two, so an entry that reaches the grid but not the table, or
// the reverse, shows up.
class KitWindow : public EditorFixture<frmKitTexts> {
protected:
    KitWindow() : EditorFixture(QStringLiteral("frmKitTexts")) {}

    // RegType is 1020 whatever the register's own type is. The first test gives such a row to a
    // register of type 1300 and still expects it listed. The fixed date lets a later test see that
    // an edit leaves DateUpdated alone.
    void addText(const QString& regno, int funcNo, const QString& original, const QString& text)
    {
        exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncTextOrg, FuncText, "
                            "DateUpdated) VALUES (?, 1020, ?, ?, ?, '01/02/2003')"),
             {regno, funcNo, original, text});
    }
    // The column name is put into the SQL text because an identifier cannot be bound as a
    // parameter; only the function number is bound. The register is fixed at 000012, so rows of
    // other registers cannot be read through this helper.
    QVariant stored(const QString& column, int funcNo)
    {
        return value(QStringLiteral("SELECT [%1] FROM FuncText WHERE RegisterNumber = '000012' AND FuncNo = ?")
                         .arg(column),
                     {funcNo});
    }
    // Row 0 is the heading, so reading starts at 1 and a grid holding nothing but its heading
    // gives an empty list. The order is the one displayed, which is how the tests observe sorting.
    static QStringList column(frmKitTexts& f, int col)
    {
        QStringList out;
        for (int r = 1; r < f.vsFgTexts->Rows(); ++r)
            out << f.vsFgTexts->TextMatrix(r, col);
        return out;
    }
    // A point of a data row (or of the heading for row 0), as the grid's mouse gets it.
    static std::pair<QWidget*, QPoint> cell(frmKitTexts& f, int row, int col)
    {
        FlexGrid* g = f.vsFgTexts;
        // Five pixels past the column's left edge lands inside the column. sectionPosition()
        // ignores scrolling, so the point is right only while the grid is not scrolled sideways.
        const int x = g->horizontalHeader()->sectionPosition(col) + 5;
        // The heading is a widget of its own with its own viewport, so a click meant for it has to
        // be sent there and not to the grid's viewport.
        if (row == 0)
            return {g->horizontalHeader()->viewport(), QPoint(x, g->horizontalHeader()->height() / 2)};
        // The grid counts its heading as row 0 while the Qt view counts data rows from 0, hence
        // the minus one: grid row 4 is view row 3.
        return {g->viewport(), QPoint(x, g->rowViewportPosition(row - 1) + 3)};
    }
};

TEST_F(KitWindow, TheRegisterChoiceSetsTheCommsContextAndOnlyCloseRecordsIt)
{
    addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    addRegister(QStringLiteral("10.0.0.5"), 1300);
    // Text 2 is inserted before text 1, so the order 1, 2 expected further down cannot come from
    // the order of insertion.
    addText(QStringLiteral("000012"), 2, QStringLiteral("TOTAL"), QStringLiteral("TOTAL"));
    addText(QStringLiteral("000012"), 1, QStringLiteral("CASH"), QStringLiteral("CASH"));
    addText(QStringLiteral("10.0.0.5"), 7, QStringLiteral("VOID"), QStringLiteral("VOID"));
    // Has to be set before the window opens, since the opening takes its preselected register from
    // it.
    lastRegisterNumberUsed = QStringLiteral("10.0.0.5");
    openWindow([&](frmKitTexts& f) {
        // A failed ASSERT leaves only this lambda, not the whole test; it keeps the List(0) check
        // from running on a box with the wrong number of entries.
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 2);
        EXPECT_EQ(f.ecr.cbRegno->List(0), QStringLiteral("000012 - Bar"));
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(currentComms.registerNumber, QStringLiteral("10.0.0.5"));
        EXPECT_EQ(currentComms.regtype, 1300);
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QString());
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1300"));
        EXPECT_EQ(f.ecr.lblRegisterType->BorderStyle(), 1);
        EXPECT_EQ(column(f, 0), QStringList{"7"});
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("VOID"));
        EXPECT_EQ(QApplication::focusWidget(), f.ecr.cbRegno);
        EXPECT_EQ(mousePointer(), vbDefault);

        // Choosing from code has to do all that a user's choice does: move the comms context,
        // refill both labels, list the other register's texts and make the first row current.
        f.ecr.cbRegno->setListIndex(0);
        EXPECT_EQ(currentComms.registerNumber, QStringLiteral("000012"));
        EXPECT_EQ(currentComms.regtype, 1020);
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1020"));
        EXPECT_EQ(column(f, 0), (QStringList{"1", "2"}));
        EXPECT_EQ(f.vsFgTexts->Row(), 1);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("CASH"));
        close(f);
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
    // The next opening preselects it; the close box records nothing.
    openWindow([&](frmKitTexts& f) {
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("000012 - Bar"));
        f.ecr.cbRegno->setListIndex(1);
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frmKitTexts::loaded());
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
}

TEST_F(KitWindow, TheGridSortsSearchesAndPopsUpItsMenuOverTheRowUnderTheMouse)
{
    addRegister(QStringLiteral("000012"), 1020);
    addText(QStringLiteral("000012"), 1, QStringLiteral("CASH"), QStringLiteral("CASH"));
    // The only row whose text differs from its original, so it is the one on which a restore can
    // be seen.
    addText(QStringLiteral("000012"), 2, QStringLiteral("TOTAL"), QStringLiteral("TOTAL X"));
    addText(QStringLiteral("000012"), 3, QStringLiteral("ALPHA"), QStringLiteral("ALPHA"));
    addText(QStringLiteral("000012"), 4, QStringLiteral("BRAVO"), QStringLiteral("BRAVO"));
    openWindow([&](frmKitTexts& f) {
        FlexGrid* g = f.vsFgTexts;
        g->setRow(2);
        ASSERT_EQ(f.txtText->Text(), QStringLiteral("TOTAL X"));
        // A heading click sorts by the column and keeps the text shown current.
        auto [header, at] = cell(f, 0, 2);
        QTest::mouseClick(header, Qt::LeftButton, {}, at);
        EXPECT_EQ(column(f, 2), (QStringList{"ALPHA", "BRAVO", "CASH", "TOTAL X"}));
        // The current row follows the record, not the position: text 2 was in row 2 and sorting by
        // text puts TOTAL X last, in row 4.
        EXPECT_EQ(g->Row(), 4);
        EXPECT_EQ(f.grid->currentKey(), QStringLiteral("2"));
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("TOTAL X"));

        // Type-ahead from the current row; the typed text restarts after 8 s of pause.
        qint64 now = 0;
        // The clock reads the local variable by reference, so assigning to it moves time on
        // without waiting. The variable has to outlive the grid's use of the clock.
        g->setClock([&] { return now; });
        g->setRow(1);
        // Type-ahead looks in the current column, so the text column is chosen first. From row 1,
        // ALPHA, a "C" then finds CASH in row 3.
        g->setCol(2);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_C);
        EXPECT_EQ(g->Row(), 3);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("CASH"));
        // 7900 ms after the "C" is still under 8000, so the "T" is added to it.
        now = 7900;
        QTest::keyClick(g, Qt::Key_T);  // "CT" matches nothing
        EXPECT_EQ(g->Row(), 3);
        // 15900 - 7900 is exactly 8000 ms, which already counts as a pause. It runs from the last
        // key typed, even though that key matched nothing, and the new "T" alone finds TOTAL X.
        now = 15900;
        QTest::keyClick(g, Qt::Key_T);
        EXPECT_EQ(g->Row(), 4);

        // The right button makes the row under the mouse current, then the menu acts on it.
        auto [rows, second] = cell(f, 2, 1);
        // The choice is scripted before the click because the menu opens, and is answered, while
        // the click is being handled.
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuRestoreText"));
        QTest::mouseClick(rows, Qt::RightButton, {}, second);
        EXPECT_EQ(GridMouseRow, 2);
        // BRAVO equals its original, so restoring it changes nothing; this click is about which
        // row the mouse made current.
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 4).toString(), QStringLiteral("BRAVO"));
        // The restore read the rows again in their own order.
        auto [lastRow, last] = cell(f, f.grid->rowOf(QStringLiteral("2")), 1);
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuRestoreText"));
        QTest::mouseClick(lastRow, Qt::RightButton, {}, last);
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 2).toString(), QStringLiteral("TOTAL"));
        EXPECT_EQ(f.grid->currentKey(), QStringLiteral("2"));
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("TOTAL"));
        // Both scripted menu choices were used up, so both right clicks did open the menu.
        EXPECT_EQ(modals->pending(), 0u);

        // On the heading the menu's commands find no row; a double click there edits nothing.
        auto [heading, top] = cell(f, 0, 0);
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuEditText"));
        QTest::mouseClick(heading, Qt::RightButton, {}, top);
        EXPECT_EQ(GridMouseRow, 0);
        EXPECT_EQ(EditState, 0);
        QTest::mouseDClick(heading, Qt::LeftButton, {}, top);
        EXPECT_EQ(EditState, 0);
        // Enter, or a double click, on a data row edits it.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.txtText);
        // The grid is locked while an entry is open, so the edit has to be dropped before the
        // double click can reach a row.
        f.btCancel->click();
        auto [data, point] = cell(f, 1, 0);
        QTest::mouseDClick(data, Qt::LeftButton, {}, point);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        f.btCancel->click();
        close(f);
    });
}

TEST_F(KitWindow, EntriesFollowTheEditStateAndStoreOnlyTheBoundColumns)
{
    addRegister(QStringLiteral("000012"), 1020);
    addText(QStringLiteral("000012"), 1, QStringLiteral("CASH"), QStringLiteral("CASH"));
    addText(QStringLiteral("000012"), 2, QStringLiteral("TOTAL"), QStringLiteral("TOTAL"));
    openWindow([&](frmKitTexts& f) {
        const std::vector<QWidget*> fields = {f.mebFuncNo, f.txtOriginal, f.txtText};
        for (QWidget* w : fields)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(f.btCancel->isEnabled());
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_EQ(f.defaultButton(), nullptr);  // Enter is the grid's

        // Edit: the other commands, the grid and the register box are locked; Esc is Cancel.
        f.vsFgTexts->setRow(2);
        f.btEdit->click();
        EXPECT_EQ(EditState, 1);
        // The state is visible twice, in the global EditState and in the command object, and the
        // two have to agree: 0 is browsing, 1 an edit, 2 an add.
        EXPECT_EQ(f.edit.state(), EditCommands::Editing);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        for (QWidget* w : std::initializer_list<QWidget*>{f.btAdd, f.btDelete, f.btClose, f.vsFgTexts, f.ecr.cbRegno,
                                                          f.mebFuncNo, f.txtOriginal})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.txtText->isEnabled());
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        EXPECT_EQ(QApplication::focusWidget(), f.txtText);
        EXPECT_EQ(f.txtText->palette().color(QPalette::Base), QColor(255, 255, 0));
        // A refused check keeps the entry open.
        f.txtText->setText(QString());
        // The answer is queued first because the message box appears during the click on the
        // button, which now acts as Ok.
        dialogs->answer(vbOK, QStringLiteral("A text is needed."));
        f.btEdit->click();
        EXPECT_EQ(EditState, 1);
        f.txtText->setText(QStringLiteral("SUBTOTAL"));
        f.btEdit->click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 2).toString(), QStringLiteral("SUBTOTAL"));
        // The edit wrote FuncText alone: the original and the date still hold their seeded values.
        EXPECT_EQ(stored(QStringLiteral("FuncTextOrg"), 2).toString(), QStringLiteral("TOTAL"));
        EXPECT_EQ(stored(QStringLiteral("DateUpdated"), 2).toString(), QStringLiteral("01/02/2003"));
        EXPECT_EQ(column(f, 2), (QStringList{"CASH", "SUBTOTAL"}));
        EXPECT_EQ(f.grid->currentKey(), QStringLiteral("2"));
        for (QWidget* w : fields)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{f.btAdd, f.btEdit, f.btDelete, f.btClose, f.vsFgTexts,
                                                          f.ecr.cbRegno})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(f.btCancel->isEnabled());
        EXPECT_EQ(f.cancelButton(), f.btClose);

        // Add: the defaults, the add-only number; the new row is listed and current.
        f.btAdd->click();
        EXPECT_EQ(EditState, 2);
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Ok"));
        EXPECT_TRUE(f.mebFuncNo->isEnabled());
        EXPECT_EQ(f.mebFuncNo->Text(), QStringLiteral("0"));
        EXPECT_EQ(f.txtText->Text(), QString());
        // A row being added is not in the grid yet, so no listed row is highlighted until the
        // entry is stored or dropped.
        EXPECT_EQ(f.vsFgTexts->HighLight(), FlexGrid::flexHighlightNever);
        f.mebFuncNo->setText(QStringLiteral("5"));
        f.txtText->setText(QStringLiteral("NEW"));
        f.btAdd->click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(column(f, 0), (QStringList{"1", "2", "5"}));
        EXPECT_EQ(f.grid->currentKey(), QStringLiteral("5"));
        EXPECT_EQ(f.vsFgTexts->HighLight(), FlexGrid::flexHighlightAlways);
        // No entry field holds the register type; the stored row has the type of the register
        // chosen, 1020.
        EXPECT_EQ(value(QStringLiteral("SELECT RegType FROM FuncText WHERE RegisterNumber = '000012' AND FuncNo = 5"))
                      .toInt(),
                  1020);

        // Esc drops an entry and shows the stored text again.
        f.btEdit->click();
        f.txtText->setText(QStringLiteral("LOST"));
        // The key goes to the text box, yet it works as Cancel because btCancel is the window's
        // cancel button while an entry is open.
        QTest::keyClick(f.txtText, Qt::Key_Escape);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("NEW"));
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 5).toString(), QStringLiteral("NEW"));

        // Delete selects the row above; with none left Edit and Delete are off.
        dialogs->answer(vbYes, QStringLiteral("Delete text 5?"));
        f.btDelete->click();
        // Text 5 was in row 3, so the row above it, SUBTOTAL in row 2, becomes current.
        EXPECT_EQ(f.vsFgTexts->Row(), 2);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("SUBTOTAL"));
        // Two texts are left, and each deletion asks its own question, so an answer is queued
        // before each click.
        for (int i = 0; i < 2; ++i) {
            dialogs->answer(vbYes);
            f.btDelete->click();
        }
        EXPECT_EQ(count(QStringLiteral("FuncText")), 0);
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_EQ(f.txtText->Text(), QString());
        close(f);
    });
}

TEST_F(KitWindow, ClosingWithAnEntryOpenAsksAndYesCancelsThroughTheCommands)
{
    addRegister(QStringLiteral("000012"), 1020);
    addText(QStringLiteral("000012"), 1, QStringLiteral("CASH"), QStringLiteral("CASH"));
    lastRegisterNumberUsed = QStringLiteral("000012");
    openWindow([&](frmKitTexts& f) {
        f.btEdit->click();
        f.txtText->setText(QStringLiteral("TYPED"));
        // No has to leave everything as it was: the window open, the edit state at 1 and the typed
        // text in its box.
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        f.close();
        doEvents();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Edit Texts"));
        // The second button, No, is the default, so pressing Enter without reading keeps the
        // entry.
        EXPECT_EQ(dialogs->prompts().back().buttons, vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("TYPED"));
        dialogs->answer(vbYes);
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frmKitTexts::loaded());
    // EditState is global and outlives the window, so the abandoned entry has to reset it, or the
    // next opening would start with an edit apparently under way.
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(stored(QStringLiteral("FuncText"), 1).toString(), QStringLiteral("CASH"));
    // Browsing, the close box asks nothing.
    openWindow([&](frmKitTexts& f) {
        f.close();
        doEvents();
    });
    // The two prompts are the No and the Yes above; closing the second, idle window added none.
    EXPECT_EQ(dialogs->prompts().size(), 2u);
}

}  // namespace
