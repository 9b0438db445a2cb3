#pragma once
// One field behaviour for every editor: the focused field yellow with its text
// selected, grid rows selected and located, and the question before pending edits
// are abandoned (module GUIcommon).

#include <QString>
#include <QWidget>
#include <cstdint>

namespace platform::forms {
class FlexGrid;
}

// The grid cell taken by the last UpdateCurrentPosn (32-bit: grids hold more than
// 32,767 rows).
extern int32_t GridMouseRow;
extern int32_t GridMouseCol;

// The edit state of the window in use, as its edit commands set it
// (common/edit_commands.h): 0 no pending edit, 1 editing a record, 2 adding
// one, 3 changing a register's type.
extern int32_t EditState;

// my_Control: a text field (QLineEdit, or an editable combo box's line edit).
void HandleGotFocus(QWidget* my_Control, bool usr_Cancel);
// Any widget with a background.
void HandleLostFocus(QWidget* my_Control, bool usr_Cancel);
void SelectAllText(QWidget* my_Control);
// HandleUnloadMode, the question before pending edits are dropped, belongs to
// the edit commands (common/edit_commands.h).

// With at least one data row: the current row selected across every column,
// highlighted always (never with no_highlight). A grid with only its heading is
// left alone.
void SelectGridRow(platform::forms::FlexGrid* FlexGrid, bool no_highlight = false);
// GridMouseRow/GridMouseCol := the cell under the mouse (mouse_Posn) or the current cell.
void UpdateCurrentPosn(platform::forms::FlexGrid* FlexGrid, bool mouse_Posn);

// The register look-ups of a form that works on one register (its cbRegno,
// cbRegisterType, lblRegisterName and lblRegisterType).
// Fills current_Form's cbRegno from RegisterParameters and selects an entry;
// the forms layer's combo box raises its Click once for it (none for an empty list).
void GUIpopulate_cbRegno(QWidget* current_Form, int16_t fds_File, bool include_Reg_Names = false,
                         bool only_Tcp_Regs = false);
QString GetRegisterNumber(QWidget* current_Form);
QString GetRegisterType(QWidget* current_Form, bool Get_From_Database = false, const QString& reg_Num = {});
QString GetRegisterName(QWidget* current_Form, bool Get_From_Database = false, const QString& reg_Num = {});
void LoadRegDetailsFrame(QWidget* current_Form);
