#pragma once
// One field behaviour for every editor: the focused field yellow with its text
// selected, and the question before pending edits are abandoned (module GUIcommon).

#include <QWidget>
#include <cstdint>

// 0 no pending edit, 1 editing a record, 2 adding one, 3 changing a register's type.
extern int32_t EditState;

// my_Control: a text field (QLineEdit, or an editable combo box's line edit).
void HandleGotFocus(QWidget* my_Control, bool usr_Cancel);
// Any widget with a background.
void HandleLostFocus(QWidget* my_Control, bool usr_Cancel);
void SelectAllText(QWidget* my_Control);
// From a form's query-unload: asks before pending edits are dropped. The form
// offers its cancel command as `Q_INVOKABLE void btCancel_Click()`.
void HandleUnloadMode(QWidget* f, int16_t& Cancel, int16_t UnloadMode);
