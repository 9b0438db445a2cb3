/*
 * Lists the function texts of one register and writes a changed or restored text back at once.
 * Choosing a register fills the grid through cbRegno_Click; the grid is then the working copy, as
 * there is no separate list of rows. Editing and restoring both load EditFuncNo and EditFuncText
 * from a grid row and call WriteChangeToDb, which takes its input from those globals. The grid
 * cell is changed after that call succeeds, so a refused text does not appear on screen.
 */
#include "editors/keyboards/frm_function_text.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

// WriteChangeToDb has no parameters and reads the number and the new text from here, so a caller
// must set both before calling it.
int32_t EditFuncNo = 0;
QString EditFuncTextOrg;
QString EditFuncText;

namespace {

constexpr const char* kModule = "frmFunctionText";
constexpr const char* kTitle = "Edit Function Text";
const QString kCaption = QString::fromLatin1(kTitle);

using F = frmFunctionText;
constexpr WindowRow kWindow = {kTitle, BorderStyle::FixedSingle, StartUpPosition::CenterScreen, 5655, 7950};
constexpr auto kGrid = keyGridRows<F, &F::lblNoData, &F::vsFgFuncText>("lblNoData", "vsFgFuncText", 6150, 1200);
// The grid's pop-up menu, never shown in a menu bar.
constexpr MenuRow kMenus[] = {
    {.name = "mnuEdit", .caption = "&Edit", .flags = flag::Hidden},
    {.name = "mnuEditText", .caption = "Edit Text", .parent = "mnuEdit", .click = call<&F::mnuEditText_Click>},
    {.name = "mnuRestoreText", .caption = "Restore Text", .parent = "mnuEdit",
     .click = call<&F::mnuRestoreText_Click>},
};

}  // namespace

frmFunctionText::frmFunctionText() : FormInstance(QStringLiteral("frmFunctionText"))
{
    setUpKeyboardWindow(*this, kWindow);
    buildControls(*this, kGrid);
    const MenuSet menus = buildMenus(*this, kMenus);
    mnuEdit = menus.get(QStringLiteral("mnuEdit"));
    mnuEditText = menus.get(QStringLiteral("mnuEditText"));
    mnuRestoreText = menus.get(QStringLiteral("mnuRestoreText"));
    // Needs the grid pointer that buildControls has set. The three columns hold the function
    // number, the retrieved text and the text in use; the code below addresses them as 0, 1 and 2.
    texts_ = new KeyGrid(vsFgFuncText, {{795, FlexGrid::flexAlignCenterCenter}, {2100}, {2100}});
    vsFgFuncText->setTextMatrix(0, 0, QStringLiteral("F-NO"));
    vsFgFuncText->setTextMatrix(0, 1, QStringLiteral("ECR Original"));
    vsFgFuncText->setTextMatrix(0, 2, QStringLiteral("Function Text"));

    texts_->setLabels(lblSearchHelp, lblNoData);
    texts_->setPopupMenu(this, mnuEdit);
    texts_->activated = [this] { editFunctionText(); };
    connect(vsFgFuncText, &FlexGrid::GotFocus, this, [this] { vsFgFuncText_GotFocus(); });
    ecr.chosen = [this] { cbRegno_Click(); };
}

void frmFunctionText::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    lblNoData->setCaption(QStringLiteral("There is no Function Text available to Edit for this ECR."));
    lblSearchHelp->setCaption(
        QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                       "To sort the grid, click on a column heading.\r\n"
                       "\r\n"
                       "Edit selected row by Double-Clicking or pressing Enter.\r\n"
                       "You can restore text to the original by Right-Clicking and selecting Restore Text."));
    texts_->fitRows();
}

void frmFunctionText::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    ecr.activate(164);
}

void frmFunctionText::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // Stays in force until the function returns, on the path without data too.
    KeyGrid::Filling filling(*texts_);
    auto rs =
        TheDatabase->OpenRecordset(QStringLiteral("select * from FuncText where RegisterNumber = ? Order by FuncNo"),
                                   dbOpenSnapshot, {currentComms.layout.registerNumber()});
    if (!AnyData(*rs)) {
        rs->Close();
        texts_->showData(false);  // NumberOfFuncTexts and the hidden grid keep what they held
        return;
    }
    // The DAO record count is complete once the last record has been visited, hence the trip to
    // the end and back before the grid is sized.
    rs->MoveLast();
    NumberOfFuncTexts = int16_t(rs->RecordCount());
    rs->MoveFirst();
    texts_->setDataRows(NumberOfFuncTexts);
    // Row 0 is the heading, so record 1 goes to row 1. The end test stops the loop if fewer
    // records can be read than were counted.
    for (int32_t i = 1; i <= NumberOfFuncTexts && !rs->EOF_(); ++i, rs->MoveNext()) {
        vsFgFuncText->setTextMatrix(i, 0, QString::number(rs->Fields(QStringLiteral("FuncNo")).Value().toInt()));
        // Either text may be null in the table; NullSafeStr turns that into an empty cell.
        vsFgFuncText->setTextMatrix(i, 1, NullSafeStr(rs->Fields(QStringLiteral("FuncTextOrg")).Value()).toString());
        vsFgFuncText->setTextMatrix(i, 2, NullSafeStr(rs->Fields(QStringLiteral("FuncText")).Value()).toString());
    }
    rs->Close();
    texts_->showData(true);
}

void frmFunctionText::vsFgFuncText_GotFocus()
{
    FS_PROC(kModule, "Sub vsFgFuncText_GotFocus");
    // Column 2 holds the text that can be changed, so the current cell moves there when the grid
    // gets the focus.
    vsFgFuncText->setCol(2);
}

void frmFunctionText::mnuEditText_Click()
{
    FS_PROC(kModule, "Sub mnuEditText_Click");
    // The right button has made the row under the mouse current (a data row only).
    if (texts_->isDataRow(GridMouseRow))
        editFunctionText();
}

void frmFunctionText::mnuRestoreText_Click()
{
    FS_PROC(kModule, "Sub mnuRestoreText_Click");
    // A range of one row: the same number as start and end makes the loop run once.
    if (texts_->isDataRow(GridMouseRow))
        RestoreOrigText(GridMouseRow, GridMouseRow);
}

void frmFunctionText::editFunctionText()
{
    FS_PROC(kModule, "Sub editFunctionText");
    // Takes the grid's current row rather than the mouse row, so that a row activated in the grid
    // and the menu share this code.
    const int32_t row = vsFgFuncText->Row();
    if (!texts_->isDataRow(row))
        return;
    // The row's function is the number it shows, whatever the order on screen.
    EditFuncNo = texts_->keyOfRow(row);
    EditFuncTextOrg = vsFgFuncText->TextMatrix(row, 1);
    EditFuncText = vsFgFuncText->TextMatrix(row, 2);
    vsFgFuncText->setCol(2);
    // The box opens with the present text, so OK without typing writes the same text again. The
    // prompt shows the retrieved text for comparison.
    const QString answer =
        InputBox(QStringLiteral("Current Function Text is: ") + EditFuncTextOrg +
                     QStringLiteral("\r\n\r\nSelecting OK will write your changes back to the database."),
                 kCaption, EditFuncText);
    if (answer.isEmpty())
        return;  // Cancel, or OK with an emptied field
    // Must come before the call below, which stores EditFuncText and not the answer itself.
    EditFuncText = answer;
    if (WriteChangeToDb())
        vsFgFuncText->setTextMatrix(row, 2, answer);
}

// Both ends are included: 3 to 5 handles three rows, and a start above the end does nothing. Rows
// that hold no data are skipped. If one text is refused, the loop still goes on with the next row.
void frmFunctionText::RestoreOrigText(int32_t start_Row, int32_t end_Row)
{
    FS_PROC(kModule, "Sub RestoreOrigText", faults::fsArgs("start_Row", start_Row, "end_Row", end_Row));
    for (int32_t r = start_Row; r <= end_Row; ++r) {
        if (!texts_->isDataRow(r))
            continue;
        EditFuncNo = texts_->keyOfRow(r);
        EditFuncTextOrg = vsFgFuncText->TextMatrix(r, 1);
        // Restoring is an edit whose new text is the retrieved one. Unlike the input box, this way
        // can store an empty text, when the retrieved one is empty.
        EditFuncText = EditFuncTextOrg;
        vsFgFuncText->setRow(r);
        vsFgFuncText->setCol(2);
        if (WriteChangeToDb())
            vsFgFuncText->setTextMatrix(r, 2, EditFuncTextOrg);
    }
    vsFgFuncText->viewport()->update();
}

// The result tells the caller whether the grid may show the new text, not whether a row was
// written: it is also true when the table has no such row.
bool frmFunctionText::WriteChangeToDb()
{
    FS_PROC(kModule, "Sub WriteChangeToDb");
    auto rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM FuncText WHERE RegisterNumber = ? AND FuncNo = ?"),
                                   dbOpenDynaset, {currentComms.layout.registerNumber(), EditFuncNo});
    // No row of that number: the grid shows the text, nothing is stored.
    if (!AnyData(*rs)) {
        rs->Close();
        return true;
    }
    // A text longer than the column holds is refused, not cut.
    const int width = rs->Fields(QStringLiteral("FuncText")).Size();
    // With a column of 12 characters, a text of 12 is stored and one of 13 is refused. A size of 0
    // or less is taken as no known limit, and the check is skipped.
    if (width > 0 && EditFuncText.size() > width) {
        rs->Close();
        MsgBox(QStringLiteral("A Function Text can hold at most %1 characters.").arg(width), vbOKOnly | vbExclamation,
               kCaption);
        return false;
    }
    // The field can be set once Edit has opened the record, and Update is what stores it.
    rs->Edit();
    rs->Fields(QStringLiteral("FuncText")).setValue(EditFuncText);
    rs->Update();
    rs->Close();
    return true;
}

void frmFunctionText::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    ecr.close();
}
