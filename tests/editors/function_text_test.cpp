// The function text editor from the main window's "Funct &Text" button: the
// texts of the chosen register in number order, edits through the input box
// and restores of the retrieved text, each stored at once in that row's
// FuncText only.

#include "editor_fixture.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "editors/keyboards/frm_function_text.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QTest>

using namespace platform::forms;

namespace {

class FunctionTexts : public EditorFixture<frmFunctionText> {
protected:
    FunctionTexts() : EditorFixture(QStringLiteral("frmFunctionText"), &frmMain::cmdFunctionText) {}

    void addText(const QString& regno, int funcNo, const QString& original, const QString& text)
    {
        exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncTextOrg, FuncText, "
                            "DateUpdated) VALUES (?, 1020, ?, ?, ?, '01/02/2003')"),
             {regno, funcNo, original, text});
    }
    // Register 000012 with texts 3, 1, 4 and 2, stored in that order.
    void barRegister()
    {
        addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
        addText(QStringLiteral("000012"), 3, QStringLiteral("VOID"), QStringLiteral("VOID"));
        addText(QStringLiteral("000012"), 1, QStringLiteral("TOTAL"), QStringLiteral("TOTAL 1"));
        addText(QStringLiteral("000012"), 4, QStringLiteral("ALPHA"), QStringLiteral("ALPHA"));
        addText(QStringLiteral("000012"), 2, QStringLiteral("CASH"), QStringLiteral("CASH"));
    }
    QStringList stored(const QString& column)
    {
        QStringList out;
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT [%1] FROM FuncText WHERE RegisterNumber = '000012' ORDER BY FuncNo").arg(column),
            platform::dao::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).Value().toString();
        rs->Close();
        return out;
    }
    static QString prompt(const QString& original)
    {
        return QStringLiteral("Current Function Text is: ") + original +
               QStringLiteral("\r\n\r\nSelecting OK will write your changes back to the database.");
    }
};

TEST_F(FunctionTexts, TextsListInNumberOrderAndARegisterWithoutTextsShowsTheMessage)
{
    barRegister();
    addRegister(QStringLiteral("000020"), 1040);
    addRegister(QStringLiteral("10.0.0.5"), 1300);
    addText(QStringLiteral("10.0.0.5"), 7, QStringLiteral("CHEQUE"), QStringLiteral("CHEQUE"));
    openWindow([&](frmFunctionText& f) {
        FlexGrid* g = f.vsFgFuncText;
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Function Text"));
        // Every register is listed, with texts or without.
        ASSERT_EQ(f.ecr.cbRegno->ListCount(), 3);
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("000012 - Bar"));
        EXPECT_EQ(g->TextMatrix(0, 0) + g->TextMatrix(0, 1) + g->TextMatrix(0, 2),
                  QStringLiteral("F-NOECR OriginalFunction Text"));
        EXPECT_EQ(gridColumn(g, 0), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(gridColumn(g, 1), (QStringList{"TOTAL", "CASH", "VOID", "ALPHA"}));
        EXPECT_EQ(gridColumn(g, 2), (QStringList{"TOTAL 1", "CASH", "VOID", "ALPHA"}));
        EXPECT_EQ(f.NumberOfFuncTexts, 4);
        EXPECT_EQ(g->Row(), 1);

        f.ecr.cbRegno->setListIndex(1);
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000020"));
        EXPECT_FALSE(g->isVisible());
        EXPECT_FALSE(f.lblSearchHelp->isVisible());
        EXPECT_TRUE(f.lblNoData->isVisible());
        EXPECT_EQ(f.lblNoData->Caption(), QStringLiteral("There is no Function Text available to Edit for this ECR."));
        // Nothing on the hidden grid can be edited.
        f.editFunctionText();
        GridMouseRow = 1;
        f.mnuRestoreText_Click();

        f.ecr.cbRegno->setListIndex(2);
        EXPECT_TRUE(g->isVisible());
        EXPECT_TRUE(f.lblSearchHelp->isVisible());
        EXPECT_EQ(gridColumn(g, 2), QStringList{"CHEQUE"});
        EXPECT_EQ(f.NumberOfFuncTexts, 1);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialogs->prompts().empty());
    EXPECT_EQ(stored(QStringLiteral("FuncText")), (QStringList{"TOTAL 1", "CASH", "VOID", "ALPHA"}));
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("10.0.0.5"));
    openWindow([&](frmFunctionText& f) {
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("10.0.0.5"));
        f.ecr.cbRegno->setListIndex(0);
        f.close();  // the close box records nothing
        doEvents();
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("10.0.0.5"));
}

TEST_F(FunctionTexts, AnEditAfterASortChangesTheTextOfTheNumberItsRowShows)
{
    barRegister();
    openWindow([&](frmFunctionText& f) {
        FlexGrid* g = f.vsFgFuncText;
        // Sorted by "ECR Original": ALPHA (4), CASH (2), TOTAL (1), VOID (3).
        auto [heading, at] = gridPoint(g, 0, 1);
        QTest::mouseClick(heading, Qt::LeftButton, {}, at);
        ASSERT_EQ(gridColumn(g, 0), (QStringList{"4", "2", "1", "3"}));

        g->setRow(3);
        g->setFocus();
        dialogs->answerInput(QStringLiteral("TOTAL 2"));
        QTest::keyClick(g, Qt::Key_Return);
        ASSERT_FALSE(dialogs->prompts().empty());
        const DialogPrompt& asked = dialogs->prompts().back();
        EXPECT_EQ(asked.kind, DialogPrompt::Input);
        EXPECT_EQ(asked.title, QStringLiteral("Edit Function Text"));
        // The prompt quotes the retrieved text; the current one is offered.
        EXPECT_EQ(asked.text, prompt(QStringLiteral("TOTAL")));
        EXPECT_EQ(asked.defaultText, QStringLiteral("TOTAL 1"));
        EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("TOTAL 2"));
        EXPECT_EQ(g->Col(), 2);
        EXPECT_EQ(stored(QStringLiteral("FuncText")), (QStringList{"TOTAL 2", "CASH", "VOID", "ALPHA"}));

        // Cancel, and OK on an emptied field, change nothing.
        dialogs->answerInput(QString());
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("TOTAL 2"));

        // A text longer than the column holds is refused with a message.
        dialogs->answerInput(QString(51, QLatin1Char('X')));
        dialogs->answer(vbOK, QStringLiteral("at most 50 characters"));
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("TOTAL 2"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);

        // A double click edits the row under it; one on the heading edits nothing.
        auto [row1, p1] = gridPoint(g, 1, 0);
        dialogs->answerInput(QStringLiteral("A^B"), QStringLiteral("ALPHA"));
        doubleClickAt(row1, p1);
        doubleClickAt(heading, at);
        EXPECT_EQ(dialogs->pending(), 0u);
        close(f);
    });
    EXPECT_EQ(stored(QStringLiteral("FuncText")), (QStringList{"TOTAL 2", "CASH", "VOID", "A^B"}));
    EXPECT_EQ(stored(QStringLiteral("FuncTextOrg")), (QStringList{"TOTAL", "CASH", "VOID", "ALPHA"}));
    EXPECT_EQ(stored(QStringLiteral("DateUpdated")), QStringList(4, QStringLiteral("01/02/2003")));
}

TEST_F(FunctionTexts, RestoreTakesTheRetrievedTextOfTheRightClickedRow)
{
    barRegister();
    exec(QStringLiteral("UPDATE FuncText SET FuncText = 'CHANGED' WHERE FuncNo = 3"));
    openWindow([&](frmFunctionText& f) {
        FlexGrid* g = f.vsFgFuncText;
        auto [row3, p3] = gridPoint(g, 3, 1);
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuRestoreText"));
        QTest::mouseClick(row3, Qt::RightButton, {}, p3);
        EXPECT_EQ(GridMouseRow, 3);
        EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("VOID"));
        EXPECT_EQ(stored(QStringLiteral("FuncText")), (QStringList{"TOTAL 1", "CASH", "VOID", "ALPHA"}));

        // "Edit Text" from the menu edits the right-clicked row.
        auto [row1, p1] = gridPoint(g, 1, 0);
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuEditText"));
        dialogs->answerInput(QStringLiteral("TOTAL 3"), QStringLiteral("TOTAL"));
        QTest::mouseClick(row1, Qt::RightButton, {}, p1);
        EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("TOTAL 3"));

        // On the heading neither command does anything.
        auto [heading, top] = gridPoint(g, 0, 2);
        for (const char* item : {"mnuEditText", "mnuRestoreText"}) {
            modals->chooseMenu(QStringLiteral("mnuEdit"), QString::fromLatin1(item));
            QTest::mouseClick(heading, Qt::RightButton, {}, top);
            EXPECT_EQ(modals->pending(), 0u) << item;
        }
        EXPECT_EQ(dialogs->pending(), 0u);
        close(f);
    });
    EXPECT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("FuncText")), (QStringList{"TOTAL 3", "CASH", "VOID", "ALPHA"}));
}

TEST_F(FunctionTexts, WithNoRegisterListedNothingLoadsAndNothingEdits)
{
    // Texts of a register that RegisterParameters does not hold.
    addText(QStringLiteral("000099"), 1, QStringLiteral("TOTAL"), QStringLiteral("TOTAL"));
    openWindow([&](frmFunctionText& f) {
        EXPECT_EQ(f.ecr.cbRegno->ListCount(), 0);
        EXPECT_TRUE(f.vsFgFuncText->isVisible());
        EXPECT_EQ(f.vsFgFuncText->Rows(), 1);
        f.vsFgFuncText->setFocus();
        QTest::keyClick(f.vsFgFuncText, Qt::Key_Return);
        GridMouseRow = 0;
        f.mnuEditText_Click();
        close(f);
    });
    EXPECT_TRUE(dialogs->prompts().empty());
    EXPECT_EQ(lastRegisterNumberUsed, QString());
}

}  // namespace
