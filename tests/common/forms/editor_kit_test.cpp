// The editors' kit through a small register editor built on it alone: the
// register choice of its "Current ECR" frame, the record grid (sort, type-ahead,
// pop-up menu, double click and Enter), the edit commands over a binding
// table, and the pending-edits question.

#include "kit_fixture.h"
#include "kit_window.h"

#include "common/forms/field_bindings.h"
#include "common/forms/field_checks.h"
#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "platform/forms/masked_edit.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace platform::forms;

namespace {

// Opens frmKitTexts over the FuncText table. Each openWindow call gets a lambda that works on the
// open window and closes it at the end, either with close(f), which records the register used, or
// with f.close(), the close box, which does not.
class KitWindow : public KitFixture<frmKitTexts> {
protected:
    KitWindow() : KitFixture(QStringLiteral("frmKitTexts")) {}

    void addText(const QString& regno, int funcNo, const QString& original, const QString& text)
    {
        // RegType is 1020 even for a register of another type. DateUpdated is a fixed date, so a
        // test can see that an edit leaves the column alone.
        exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncTextOrg, FuncText, "
                            "DateUpdated) VALUES (?, 1020, ?, ?, ?, '01/02/2003')"),
             {regno, funcNo, original, text});
    }
    QVariant stored(const QString& column, int funcNo)
    {
        // The column name is put into the SQL text, because a placeholder can stand only for a
        // value. The register is fixed at 000012.
        return value(QStringLiteral("SELECT [%1] FROM FuncText WHERE RegisterNumber = '000012' AND FuncNo = ?")
                         .arg(column),
                     {funcNo});
    }
    static QStringList column(frmKitTexts& f, int col)
    {
        QStringList out;
        // Starts at 1 because row 0 is the heading.
        for (int r = 1; r < f.vsFgTexts->Rows(); ++r)
            out << f.vsFgTexts->TextMatrix(r, col);
        return out;
    }
    // A point of a data row (or of the heading for row 0), as the grid's mouse gets it.
    static std::pair<QWidget*, QPoint> cell(frmKitTexts& f, int row, int col)
    {
        FlexGrid* g = f.vsFgTexts;
        // Five pixels inside the column, so the click does not land on the border, where it might
        // resize.
        const int x = g->horizontalHeader()->sectionPosition(col) + 5;
        // The heading is a widget of its own, so a click on row 0 has to go to its viewport rather
        // than the grid's.
        if (row == 0)
            return {g->horizontalHeader()->viewport(), QPoint(x, g->horizontalHeader()->height() / 2)};
        // Grid rows count the heading as 0, while the view counts data rows from 0; hence row - 1.
        return {g->viewport(), QPoint(x, g->rowViewportPosition(row - 1) + 3)};
    }
};

TEST_F(KitWindow, TheRegisterChoiceSetsTheCommsContextAndOnlyCloseRecordsIt)
{
    addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    addRegister(QStringLiteral("10.0.0.5"), 1300);
    addText(QStringLiteral("000012"), 2, QStringLiteral("TOTAL"), QStringLiteral("TOTAL"));
    addText(QStringLiteral("000012"), 1, QStringLiteral("CASH"), QStringLiteral("CASH"));
    addText(QStringLiteral("10.0.0.5"), 7, QStringLiteral("VOID"), QStringLiteral("VOID"));
    // The register listed second is the last one used, so preselecting the first entry by default
    // would fail below.
    lastRegisterNumberUsed = QStringLiteral("10.0.0.5");
    openWindow([&](frmKitTexts& f) {
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 2);
        EXPECT_EQ(f.ecr.cbRegno->List(0), QStringLiteral("000012 - Bar"));
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(currentComms.layout.regtype, 1300);
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QString());
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1300"));
        EXPECT_EQ(f.ecr.lblRegisterType->BorderStyle(), 1);
        EXPECT_EQ(column(f, 0), QStringList{"7"});
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("VOID"));
        EXPECT_EQ(QApplication::focusWidget(), f.ecr.cbRegno);
        EXPECT_EQ(mousePointer(), vbDefault);

        // Choosing an entry in code goes the same way as a user's choice: comms context, labels,
        // grid and fields all change with it.
        f.ecr.cbRegno->setListIndex(0);
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000012"));
        EXPECT_EQ(currentComms.layout.regtype, 1020);
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1020"));
        // The texts were added as 2, then 1; the grid lists them by number.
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

TEST_F(KitWindow, CloseWithNoRegisterListedRecordsNoOtherWindowsRegister)
{
    addRegister(QStringLiteral("000012"), 1020);
    addRegister(QStringLiteral("000013"), 1300);
    lastRegisterNumberUsed = QStringLiteral("000012");
    // One window chooses 000013 and is closed by its close box: nothing recorded.
    openWindow([&](frmKitTexts& f) {
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000013"));
        f.close();
        doEvents();
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
    // The registers go; the next window lists none, and its Close leaves the
    // last register used as it was, not the other window's unrecorded choice.
    exec(QStringLiteral("DELETE FROM RegisterParameters"));
    openWindow([&](frmKitTexts& f) {
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 0);
        // The comms context still holds the choice of the previous window. If Close recorded that
        // context instead of its own list, 000013 would be written here.
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000013"));
        close(f);
    });
    EXPECT_FALSE(frmKitTexts::loaded());
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
}

TEST_F(KitWindow, TheGridSortsSearchesAndPopsUpItsMenuOverTheRowUnderTheMouse)
{
    addRegister(QStringLiteral("000012"), 1020);
    addText(QStringLiteral("000012"), 1, QStringLiteral("CASH"), QStringLiteral("CASH"));
    // Text 2 is the one whose current text differs from its original, so a restore shows in it and
    // nowhere else.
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
        // Sorting moves text 2 from row 2 to row 4, and the current row goes with the record
        // instead of staying at its old position.
        EXPECT_EQ(g->Row(), 4);
        EXPECT_EQ(f.grid->currentKey(), QStringLiteral("2"));
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("TOTAL X"));

        // Type-ahead from the current row; the typed text restarts after 8 s of pause.
        qint64 now = 0;
        // A clock under the test's control, in milliseconds, replaces real waiting.
        g->setClock([&] { return now; });
        g->setRow(1);
        // The search runs in the current column, here the text column.
        g->setCol(2);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_C);
        EXPECT_EQ(g->Row(), 3);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("CASH"));
        // 7.9 s after the first key, so the T is added to the C and "CT" is searched.
        now = 7900;
        QTest::keyClick(g, Qt::Key_T);  // "CT" matches nothing
        EXPECT_EQ(g->Row(), 3);
        // Exactly 8 s after the last key, and not the first: the typed text starts afresh, and T
        // alone finds TOTAL X in row 4. A key that matched nothing still counts as the last one.
        now = 15900;
        QTest::keyClick(g, Qt::Key_T);
        EXPECT_EQ(g->Row(), 4);

        // The right button makes the row under the mouse current, then the menu acts on it.
        auto [rows, second] = cell(f, 2, 1);
        // The choice is queued before the click, because the menu opens and is answered while the
        // click is handled.
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuRestoreText"));
        QTest::mouseClick(rows, Qt::RightButton, {}, second);
        EXPECT_EQ(GridMouseRow, 2);
        // Row 2 of the sorted grid is text 4, whose original equals its current text, so this
        // restore changes no text.
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 4).toString(), QStringLiteral("BRAVO"));
        // The restore read the rows again in their own order.
        auto [lastRow, last] = cell(f, f.grid->rowOf(QStringLiteral("2")), 1);
        // The row of text 2 was looked up by key above, because after the re-read its position in
        // the sorted grid no longer holds.
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuRestoreText"));
        QTest::mouseClick(lastRow, Qt::RightButton, {}, last);
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 2).toString(), QStringLiteral("TOTAL"));
        EXPECT_EQ(f.grid->currentKey(), QStringLiteral("2"));
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("TOTAL"));
        // No queued menu choice is left over, so both right clicks did open the menu.
        EXPECT_EQ(modals->pending(), 0u);

        // On the heading the menu's commands find no row; a double click there edits nothing.
        auto [heading, top] = cell(f, 0, 0);
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuEditText"));
        QTest::mouseClick(heading, Qt::RightButton, {}, top);
        // Row 0 stands for the heading, and the Edit command must not begin an entry from it.
        EXPECT_EQ(GridMouseRow, 0);
        EXPECT_EQ(EditState, 0);
        QTest::mouseDClick(heading, Qt::LeftButton, {}, top);
        EXPECT_EQ(EditState, 0);
        // Enter, or a double click, on a data row edits it.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.txtText);
        // Back to browsing, so that the double click below starts an entry of its own.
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
        // While browsing the fields only display the current record, so all three are disabled.
        const std::vector<QWidget*> fields = {f.mebFuncNo, f.txtOriginal, f.txtText};
        for (QWidget* w : fields)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(f.btCancel->isEnabled());
        // The cancel button is the one Esc presses: Close while browsing, Cancel while an entry is
        // open.
        EXPECT_EQ(f.cancelButton(), f.btClose);
        EXPECT_EQ(f.defaultButton(), nullptr);  // Enter is the grid's

        // Edit: the other commands, the grid and the register box are locked; Esc is Cancel.
        f.vsFgTexts->setRow(2);
        f.btEdit->click();
        // EditState is 0 while browsing, 1 while editing and 2 while adding.
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.edit.state(), EditCommands::Editing);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        // Neither the record nor the register can change under an open entry. The number and the
        // original text stay locked too, as an edit may alter only the text.
        for (QWidget* w : std::initializer_list<QWidget*>{f.btAdd, f.btDelete, f.btClose, f.vsFgTexts, f.ecr.cbRegno,
                                                          f.mebFuncNo, f.txtOriginal})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.txtText->isEnabled());
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        EXPECT_EQ(QApplication::focusWidget(), f.txtText);
        // A yellow background marks the field that is being edited.
        EXPECT_EQ(f.txtText->palette().color(QPalette::Base), QColor(255, 255, 0));
        // A refused check keeps the entry open.
        f.txtText->setText(QString());
        dialogs->answer(vbOK, QStringLiteral("A text is needed."));
        // During an entry the button that began it serves as Ok. The check runs before anything is
        // stored, so a refusal leaves both the entry and the record as they are.
        f.btEdit->click();
        EXPECT_EQ(EditState, 1);
        f.txtText->setText(QStringLiteral("SUBTOTAL"));
        f.btEdit->click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 2).toString(), QStringLiteral("SUBTOTAL"));
        // Only the text was open for editing; the original and the date must come through the save
        // untouched.
        EXPECT_EQ(stored(QStringLiteral("FuncTextOrg"), 2).toString(), QStringLiteral("TOTAL"));
        EXPECT_EQ(stored(QStringLiteral("DateUpdated"), 2).toString(), QStringLiteral("01/02/2003"));
        EXPECT_EQ(column(f, 2), (QStringList{"CASH", "SUBTOTAL"}));
        // The grid was read again after the save and the edited record is current again, found by
        // its key.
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
        // The new record has no row yet, so the highlight is switched off during an add; otherwise
        // it would point at an unrelated row.
        EXPECT_EQ(f.vsFgTexts->HighLight(), FlexGrid::flexHighlightNever);
        f.mebFuncNo->setText(QStringLiteral("5"));
        f.txtText->setText(QStringLiteral("NEW"));
        f.btAdd->click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(column(f, 0), (QStringList{"1", "2", "5"}));
        EXPECT_EQ(f.grid->currentKey(), QStringLiteral("5"));
        EXPECT_EQ(f.vsFgTexts->HighLight(), FlexGrid::flexHighlightAlways);
        // No entry field shows RegType, so an add has to take it from the chosen register.
        EXPECT_EQ(value(QStringLiteral("SELECT RegType FROM FuncText WHERE RegisterNumber = '000012' AND FuncNo = 5"))
                      .toInt(),
                  1020);

        // Esc drops an entry and shows the stored text again.
        f.btEdit->click();
        f.txtText->setText(QStringLiteral("LOST"));
        // Typed into the text box, not sent to the button: Esc must reach Cancel from the field
        // that has the focus.
        QTest::keyClick(f.txtText, Qt::Key_Escape);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("NEW"));
        EXPECT_EQ(stored(QStringLiteral("FuncText"), 5).toString(), QStringLiteral("NEW"));

        // Delete selects the row above; with none left Edit and Delete are off.
        dialogs->answer(vbYes, QStringLiteral("Delete text 5?"));
        // Text 5 was in row 3, so row 2 becomes current.
        f.btDelete->click();
        EXPECT_EQ(f.vsFgTexts->Row(), 2);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("SUBTOTAL"));
        // Removes the two remaining records, to reach the empty grid.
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
        // Answering No must keep the window, the entry and the typed text.
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        f.close();
        doEvents();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Edit Texts"));
        // The second button, No, is the default, so pressing Enter by mistake does not lose the
        // entry.
        EXPECT_EQ(dialogs->prompts().back().buttons, vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(f.txtText->Text(), QStringLiteral("TYPED"));
        dialogs->answer(vbYes);
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frmKitTexts::loaded());
    // The state is shared between windows; left at 1, it would make the next one start as if an
    // entry were open.
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(stored(QStringLiteral("FuncText"), 1).toString(), QStringLiteral("CASH"));
    // Browsing, the close box asks nothing.
    openWindow([&](frmKitTexts& f) {
        f.close();
        doEvents();
    });
    // The No and the Yes from above, and nothing from the second opening.
    EXPECT_EQ(dialogs->prompts().size(), 2u);
}

// One control of each kind bound to one column of a scratch table.
class FieldKinds : public KitWindow {
protected:
    using Field = FieldBindings::Field;
    using Saved = FieldBindings::Saved;

    void SetUp() override
    {
        KitWindow::SetUp();
        // Flag is a number column and Truth a true yes/no column. Both are bound to check boxes,
        // which shows that the value saved has to suit the type of the column.
        exec(QStringLiteral("CREATE TABLE KitFields (Id LONG, Num LONG, Wide SHORT, Txt TEXT(20), Pos SHORT, "
                            "Plus1 SHORT, Bits SHORT, Flag SHORT, Truth BIT, Entry LONG, EntryText TEXT(5), Opt SHORT, "
                            "Stamp BIT, Added TEXT(5))"));
        // Lets the empty list entry be stored as an empty string, which the tests tell apart from
        // Null.
        TheDatabase->TableDefs()("KitFields").Fields()("EntryText").AllowZeroLength(true);
        // The parent of the controls, which therefore owns them; the plain pointers are valid only
        // as long as it lives.
        host = std::make_unique<QWidget>();
        num = new MaskEdBox(host.get());
        wide = new MaskEdBox(host.get());
        wide->setMask(QStringLiteral("9.#"));
        txt = new TextBox(host.get());
        added = new TextBox(host.get());
        for (ComboBox** list : {&pos, &plus1, &entry, &entryText}) {
            *list = new ComboBox(host.get());
            for (const char* item : {"0 - Zero", "1 - One", "2 - Two"})
                (*list)->AddItem(QString::fromLatin1(item));
        }
        // A fourth entry, at position 3, in this list alone.
        entryText->AddItem(QString());
        for (CheckBox** b : {&bit0, &bit1, &bit2, &flag, &yes})
            *b = new CheckBox(host.get());
        // Hidden, to show that a bit whose box the user cannot see still passes from the row
        // through the save.
        bit1->hide();
        for (int i = 0; i < 3; ++i)
            opt << new OptionButton(host.get());
        // One binding per column. The modifiers give the value for a new record (byDefault), the
        // value used when the stored one cannot be shown (otherwise), and whether a column is
        // written when adding, when changing or both (saved).
        fields.add(Field::number("Num", num).byDefault(QStringLiteral("7")));
        fields.add(Field::number("Wide", wide).readOnly().byDefault(QStringLiteral("1")));
        fields.add(Field::text("Txt", txt).nullWhenEmpty(Saved::OnChange).byDefault(QString()));
        fields.add(Field::listPosition("Pos", pos).byDefault(2));
        // The column holds the list position plus 1, so a stored 3 selects position 2 and is saved
        // as 3 again.
        fields.add(Field::listPositionPlus1("Plus1", plus1).otherwise(1).byDefault(1));
        fields.add(Field::bits("Bits", {bit0, bit1, bit2}).byDefault(4));
        fields.add(Field::yesNo("Flag", flag).byDefault(true));
        fields.add(Field::yesNo("Truth", yes));
        fields.add(Field::listEntry("Entry", entry).otherwise(-1));
        fields.add(Field::listEntry("EntryText", entryText));
        fields.add(Field::option("Opt", {opt[0], opt[1], opt[2]}).byDefault(1));
        // Has no control; the column is set to true whenever an existing row is changed.
        fields.add(Field::constant("Stamp", true).saved(Saved::OnChange));
        fields.add(Field::text("Added", added).addOnly().saved(Saved::OnAdd));
    }
    void TearDown() override
    {
        // Deletes the controls before the base class takes down the rest.
        host.reset();
        KitWindow::TearDown();
    }
    platform::dao::RecordsetPtr row(int id)
    {
        // A dynaset, because the callers edit the row through it.
        return TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM KitFields WHERE Id = ?"),
                                          platform::dao::dbOpenDynaset, platform::dao::Parameters{id});
    }

    std::unique_ptr<QWidget> host;
    MaskEdBox *num, *wide;
    TextBox *txt, *added;
    ComboBox *pos, *plus1, *entry, *entryText;
    CheckBox *bit0, *bit1, *bit2, *flag, *yes;
    QList<OptionButton*> opt;
    FieldBindings fields;
};

TEST_F(FieldKinds, EachKindShowsAStoredRowAndSavesItBackByItsRule)
{
    // The placeholders make Num and Txt Null, Truth true and Stamp false. Several of the other
    // values have no counterpart in their control: 100 in Wide, 9 in Pos and 5 in Opt.
    exec(QStringLiteral("INSERT INTO KitFields (Id, Num, Wide, Txt, Pos, Plus1, Bits, Flag, Truth, Entry, EntryText, "
                        "Opt, Stamp, Added) VALUES (1, ?, 100, ?, 9, 3, 7, 2, ?, 2, '1', 5, ?, 'x')"),
         {QVariant(), QVariant(), true, false});
    auto rs = row(1);
    fields.show(*rs);
    EXPECT_EQ(num->Text(), QStringLiteral("0"));  // Null by the number rule
    EXPECT_EQ(wide->Text(), QStringLiteral("10"));  // 100 does not fit "9.#"
    EXPECT_EQ(txt->Text(), QString());
    EXPECT_EQ(pos->ListIndex(), 0);    // 9 names no entry
    EXPECT_EQ(plus1->ListIndex(), 2);  // 3 is the third entry
    // 7 is 1 + 2 + 4, so all three boxes are on.
    EXPECT_EQ((QList<int>{bit0->Value(), bit1->Value(), bit2->Value()}), (QList<int>{1, 1, 1}));
    EXPECT_EQ(flag->Value(), vbChecked);  // 2 is not 0
    EXPECT_EQ(yes->Value(), vbChecked);
    EXPECT_EQ(entry->Text(), QStringLiteral("2 - Two"));
    EXPECT_EQ(entryText->Text(), QStringLiteral("1 - One"));
    EXPECT_EQ(opt[0]->Value() || opt[1]->Value() || opt[2]->Value(), false);  // 5 names no option
    EXPECT_EQ(added->Text(), QStringLiteral("x"));

    // A change of some: the wide value, untouched, stays whole; the hidden bit passes on.
    bit0->setValue(vbUnchecked);
    flag->setValue(vbChecked);
    entryText->setListIndex(3);  // the empty entry of a text column
    entry->setListIndex(-1);
    opt[2]->setValue(true);
    rs->Edit();
    // The last argument names columns to leave out. Pos shows position 0 for the unlisted 9 and
    // would otherwise overwrite it.
    fields.store(*rs, false, {QStringLiteral("Pos")});
    rs->Update();
    rs->Close();
    // Hides the fixture's function of the same name and reads row 1 of KitFields instead.
    auto stored = [&](const char* column) {
        return value(QStringLiteral("SELECT [%1] FROM KitFields WHERE Id = 1").arg(QLatin1String(column)));
    };
    // The Null was shown as 0, and the save writes that 0.
    EXPECT_EQ(stored("Num").toInt(), 0);
    EXPECT_EQ(stored("Wide").toInt(), 100);
    EXPECT_TRUE(platform::dao::isNull(stored("Txt")));  // empty on a change: Null
    EXPECT_EQ(stored("Pos").toInt(), 9);                // skipped
    EXPECT_EQ(stored("Plus1").toInt(), 3);
    // 7 without the first bit: the hidden box still adds its 2, and the third box 4.
    EXPECT_EQ(stored("Bits").toInt(), 6);
    EXPECT_EQ(stored("Flag").toInt(), 1);  // a number column takes 1, not True
    EXPECT_TRUE(stored("Truth").toBool());
    // A list with nothing selected saves Null, whereas the empty entry chosen in EntryText saves
    // an empty string.
    EXPECT_TRUE(platform::dao::isNull(stored("Entry")));
    EXPECT_EQ(stored("EntryText").toString(), QString());
    EXPECT_FALSE(platform::dao::isNull(stored("EntryText")));
    EXPECT_EQ(stored("Opt").toInt(), 2);
    EXPECT_TRUE(stored("Stamp").toBool());
    EXPECT_EQ(stored("Added").toString(), QStringLiteral("x"));  // add-only

    // Changed by the user, the wide box saves what it shows.
    rs = row(1);
    fields.show(*rs);
    wide->setText(QStringLiteral("15"));
    rs->Edit();
    fields.store(*rs, false);
    rs->Update();
    rs->Close();
    EXPECT_EQ(stored("Wide").toInt(), 15);
}

TEST_F(FieldKinds, AKeptValueLastsUntilTheUserEditsTheControl)
{
    // A wide masked box and a list that keeps what it has no entry for.
    FieldBindings kept;
    auto* list = new ComboBox(host.get());
    for (const char* item : {"0", "1", "2"})
        list->AddItem(QString::fromLatin1(item));
    wide->setToolTip(QStringLiteral("Tenths."));
    kept.add(Field::number("Wide", wide));
    kept.add(Field::listPosition("Pos", list).keepsUnlisted());
    // The host must be visible, since the cases below set the focus and send keys.
    host->show();
    exec(QStringLiteral("INSERT INTO KitFields (Id, Wide, Pos) VALUES (1, 100, 9)"));
    struct Case {
        const char* what;
        std::function<void()> act;
        int wide, pos;  // saved
    };
    // What counts is an edit by the user, not a difference in the text. Setting the shown 10 from
    // code keeps the stored 100, but typing the same 10 gives it up. Picking another entry and
    // returning likewise saves position 0 in place of 9. The last case touches only the masked
    // box, so the list still keeps its 9.
    const Case cases[] = {
        {"left alone", [] {}, 100, 9},
        {"code sets what is shown again",
         [&] {
             wide->setText(QStringLiteral("10"));
             list->setListIndex(0);
         },
         100, 9},
        {"the user types the shown text and picks another entry and back",
         [&] {
             wide->setFocus();
             wide->selectAll();
             QTest::keyClicks(wide, QStringLiteral("10"));
             QTest::keyClick(list, Qt::Key_Down);
             QTest::keyClick(list, Qt::Key_Up);
         },
         10, 0},
        {"the user clears a place and types it again",
         [&] {
             wide->setFocus();
             // The box shows "1.0", so position 3 is its end and Backspace clears the last digit.
             wide->setCursorPosition(3);
             QTest::keyClick(wide, Qt::Key_Backspace);
             QTest::keyClick(wide, Qt::Key_0);
         },
         10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same values, since the one before may have replaced them.
        exec(QStringLiteral("UPDATE KitFields SET Wide = 100, Pos = 9 WHERE Id = 1"));
        auto rs = row(1);
        kept.show(*rs);  // a new showing forgets earlier edits
        ASSERT_EQ(wide->Text(), QStringLiteral("10"));
        ASSERT_EQ(list->ListIndex(), 0);
        // The note is added below the box's own tooltip; the list has none, so the note stands
        // alone there.
        EXPECT_EQ(wide->toolTip(), QStringLiteral("Tenths.\nStored value 100 is kept unless you change this field."));
        EXPECT_EQ(list->toolTip(), QStringLiteral("Stored value 9 is kept unless you change this field."));
        c.act();
        // The expected saved value tells whether the stored one was kept: 100 and 9 are the values
        // that the controls cannot show.
        const bool keptWide = c.wide == 100, keptPos = c.pos == 9;
        EXPECT_EQ(kept.keepsStored(wide), keptWide);
        EXPECT_EQ(wide->toolTip().contains(QStringLiteral("100")), keptWide);
        EXPECT_EQ(list->toolTip().isEmpty(), !keptPos);
        rs->Edit();
        kept.store(*rs, false);
        rs->Update();
        rs->Close();
        EXPECT_EQ(value(QStringLiteral("SELECT Wide FROM KitFields WHERE Id = 1")).toInt(), c.wide);
        EXPECT_EQ(value(QStringLiteral("SELECT Pos FROM KitFields WHERE Id = 1")).toInt(), c.pos);
    }
    // A value that fits shows no note, and the box's own tooltip comes back.
    exec(QStringLiteral("UPDATE KitFields SET Wide = 15, Pos = 1 WHERE Id = 1"));
    auto rs = row(1);
    kept.show(*rs);
    rs->Close();
    EXPECT_EQ(wide->toolTip(), QStringLiteral("Tenths."));
    EXPECT_EQ(list->toolTip(), QString());
}

TEST_F(FieldKinds, DefaultsEnablingAndTheColumnsAnAddWrites)
{
    fields.showDefaults();
    EXPECT_EQ(num->Text(), QStringLiteral("7"));
    EXPECT_EQ(wide->Text(), QStringLiteral("10"));
    EXPECT_EQ(pos->ListIndex(), 2);
    EXPECT_EQ(plus1->ListIndex(), 1);
    // The default 4 sets the third bit alone.
    EXPECT_EQ((QList<int>{bit0->Value(), bit1->Value(), bit2->Value()}), (QList<int>{0, 0, 1}));
    EXPECT_EQ(flag->Value(), vbChecked);
    EXPECT_TRUE(opt[1]->Value());

    // The first argument opens the fields, the second says whether a record is being added, which
    // add-only fields depend on.
    fields.setEditable(true, true);
    EXPECT_TRUE(num->isEnabled());
    EXPECT_FALSE(wide->isEnabled());  // read-only
    EXPECT_TRUE(added->isEnabled());
    EXPECT_TRUE(Enabled(bit1));
    fields.setEditable(true, false);
    EXPECT_FALSE(added->isEnabled());  // add-only
    EXPECT_TRUE(opt[2]->isEnabled());
    fields.setEditable(false);
    EXPECT_FALSE(num->isEnabled());
    EXPECT_FALSE(opt[2]->isEnabled());

    // A number box's text that is no number is refused, never made 0; an empty one is 0.
    num->setText(QStringLiteral("abc"));
    dialogs->answer(vbOK, QStringLiteral("The entry \"abc\" is not a number.  Please enter a number such as 1234.56."));
    // Returns the first control whose text was refused, or nullptr once every number box can be
    // saved.
    EXPECT_EQ(fields.normaliseNumbers(), num);
    EXPECT_EQ(num->Text(), QStringLiteral("abc"));
    num->setText(QString());
    txt->setText(QStringLiteral("t"));
    added->setText(QStringLiteral("new"));
    EXPECT_EQ(fields.normaliseNumbers(), nullptr);
    EXPECT_EQ(num->Text(), QStringLiteral("0"));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("KitFields"), platform::dao::dbOpenDynaset);
    rs->AddNew();
    // No binding covers Id, so it is set by hand.
    rs->Fields(QStringLiteral("Id")).setValue(2);
    // Saving as an add writes the columns marked OnAdd and leaves out those marked OnChange, the
    // reverse of the change above.
    fields.store(*rs, true);
    rs->Update();
    rs->Close();
    EXPECT_EQ(value(QStringLiteral("SELECT Num FROM KitFields WHERE Id = 2")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT Added FROM KitFields WHERE Id = 2")).toString(), QStringLiteral("new"));
    EXPECT_FALSE(value(QStringLiteral("SELECT Stamp FROM KitFields WHERE Id = 2")).toBool());  // saved on changes only
    EXPECT_EQ(value(QStringLiteral("SELECT Bits FROM KitFields WHERE Id = 2")).toInt(), 4);
}

TEST_F(FieldKinds, KeptValuesHundredthsTheRangeCheckAndColumnWidths)
{
    // A list and bit set that keep what they cannot show, and hundredths in a "9.99" box.
    auto* points = new MaskEdBox(host.get());
    points->setMask(QStringLiteral("9.99"));
    FieldBindings keeping;
    keeping.add(Field::listPosition("Pos", pos).keepsUnlisted().byDefault(0));
    // Only the two lowest bits have boxes. Of 13 = 8 + 4 + 1 they show 1 and 0, and the remaining
    // 12 must survive a save.
    keeping.add(Field::bits("Bits", {bit0, bit1}).keepsOtherBits().byDefault(0));
    // The column counts hundredths: 1234 means 12.34, which needs one place more than "9.99" has,
    // so the box shows 1.23 and the stored number is kept.
    keeping.add(Field::hundredths("Num", points).byDefault(QStringLiteral("0")));
    // Bound without ever being saved, which is enough for the length check at the end.
    keeping.add(Field::text("Txt", txt).saved(Saved::Never));
    exec(QStringLiteral("INSERT INTO KitFields (Id, Pos, Bits, Num) VALUES (3, 9, 13, 1234)"));
    // Stores the current controls either into a new record 4 or into the existing record 3.
    auto save = [&](bool adding) {
        auto rs = adding ? TheDatabase->OpenRecordset(QStringLiteral("KitFields"), platform::dao::dbOpenDynaset)
                         : row(3);
        adding ? rs->AddNew() : rs->Edit();
        if (adding)
            rs->Fields(QStringLiteral("Id")).setValue(4);
        keeping.store(*rs, adding);
        rs->Update();
        rs->Close();
    };
    auto stored = [&](int id) {
        QList<int> out;
        for (const char* c : {"Pos", "Bits", "Num"})
            out << value(QStringLiteral("SELECT [%1] FROM KitFields WHERE Id = ?").arg(QLatin1String(c)), {id}).toInt();
        return out;
    };
    auto rs = row(3);
    keeping.show(*rs);
    rs->Close();
    EXPECT_EQ(pos->ListIndex(), 0);
    EXPECT_EQ((QList<int>{bit0->Value(), bit1->Value()}), (QList<int>{1, 0}));
    EXPECT_EQ(points->text(), QStringLiteral("1.23"));
    EXPECT_TRUE(keeping.keepsStored(points));
    save(false);
    // Nothing was touched, so each of the three columns keeps what its control could not show.
    EXPECT_EQ(stored(3), (QList<int>{9, 13, 1234}));
    // Changed: what the controls show, the other bits still kept.
    pos->setListIndex(1);
    bit1->setValue(vbChecked);
    // The digits fill the mask as 2.05, which is saved as 205 hundredths.
    points->setText(QStringLiteral("205"));
    EXPECT_FALSE(keeping.keepsStored(points));
    save(false);
    // Bits become 15: the boxes now give 1 + 2, and the kept 8 + 4 are added.
    EXPECT_EQ(stored(3), (QList<int>{1, 15, 205}));
    // A new record keeps nothing of the one shown before.
    rs = row(3);
    keeping.show(*rs);
    rs->Close();
    keeping.showDefaults();
    save(true);
    // Had anything of record 3 been kept, Pos would be 9 here, Bits 12 and Num 1234.
    EXPECT_EQ(stored(4), (QList<int>{0, 0, 0}));

    // The range check reads the text as saved.
    auto* promo = new MaskEdBox(host.get());
    promo->setMask(QStringLiteral("9#"));
    keeping.add(Field::number("Wide", promo));
    struct Case {
        const char* text;
        bool refused;
        const char* after;
    };
    // The limit is 2 and is itself allowed; 3 is refused and stays in the box for correction. An
    // empty box counts as 0 and is rewritten as "0".
    for (const Case& c : {Case{"2", false, "2"}, Case{"3", true, "3"}, Case{"", false, "0"}}) {
        SCOPED_TRACE(c.text);
        promo->setText(QString::fromLatin1(c.text));
        if (c.refused)
            dialogs->answer(vbOK, QStringLiteral("Too big"));
        bool cancel = false;
        EXPECT_EQ(refuseAbove(keeping, promo, 2, QStringLiteral("Too big"), cancel, platform::vb::isDecimalNumber),
                  c.refused);
        // The cancel flag and the returned value must agree, so a caller may use either.
        EXPECT_EQ(cancel, c.refused);
        EXPECT_EQ(promo->Text(), QString::fromLatin1(c.after));
    }
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Entry Error"));

    // Text boxes take no more than their columns hold.
    keeping.fitTextLengths(*TheDatabase, QStringLiteral("KitFields"));
    // Txt was created as TEXT(20), and the box takes its limit from there.
    EXPECT_EQ(txt->MaxLength(), 20);
}

TEST_F(KitWindow, TheRowAStoredRecordTakesInTheGridsOrder)
{
    // Added out of order, so that the position cannot simply follow the order of insertion.
    for (int n : {30, 10, 20})
        addText(QStringLiteral("000012"), n, QStringLiteral("T%1").arg(n), QStringLiteral("T%1").arg(n));
    // The arguments are the table, the column the grid sorts by with the record's value in it, and
    // the key column with its value. Rows count from 1: in the order 10, 20, 30 the record 20 is
    // second.
    EXPECT_EQ(RecordGrid::listRowOf(QStringLiteral("FuncText"), QStringLiteral("FuncNo"), 20, QStringLiteral("FuncNo"),
                                    20),
              2);
    EXPECT_EQ(RecordGrid::listRowOf(QStringLiteral("FuncText"), QStringLiteral("FuncText"), QStringLiteral("T30"),
                                    QStringLiteral("FuncNo"), 30),
              3);
    // No record has the number 25, so the answer is -1 and not the place where it would be
    // inserted.
    EXPECT_EQ(RecordGrid::listRowOf(QStringLiteral("FuncText"), QStringLiteral("FuncNo"), 25, QStringLiteral("FuncNo"),
                                    25),
              -1);
}

TEST_F(KitWindow, TheFrameListsRegistersWithTheFilesLayoutAndTheFixtureFillsCatalogues)
{
    addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    addRegister(QStringLiteral("000013"), 1300);
    // Only 000013 gets a layout for file 20; the other register must therefore drop out of the
    // list below.
    addLayout(QStringLiteral("000013"), 1300, 20, 7, 10);
    addCatalogueRow(1020, 7689, QStringLiteral("CREDIT 9"));
    addKeyGroup(QStringLiteral("SKG1020"), 30, QStringLiteral("Credits"));
    // The row comes back with SKG 30, the group that addKeyGroup describes, so the two fixture
    // tables fit together.
    EXPECT_EQ(value(QStringLiteral("SELECT SKG FROM FreeKeyFunction1020 WHERE KeyFunction = 'CREDIT 9'")).toInt(), 30);
    EXPECT_EQ(value(QStringLiteral("SELECT Description FROM SKG1020 WHERE SKG = 30 AND VeltraSmart = No")).toString(),
              QStringLiteral("Credits"));
    openWindow([&](frmKitTexts& f) {
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 2);
        // File 20 (condiments) lists only the register with its layout, and loads it.
        f.ecr.fill(20, false);
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 1);
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("000013"));
        // Filling the list again drops 000012 and loads the register that is left, so the comms
        // context changes without any choice by the user.
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000013"));
        EXPECT_EQ(f.ecr.lblRegisterType->text(), QStringLiteral("1300"));
        close(f);
    });
    // Close records the register that the refilled frame had loaded.
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000013"));
}

}  // namespace
