/*
 * Gives editor fields a common focus look, guards unsaved edits on unload and keeps the last grid
 * cell in globals. The focus and selection helpers find the text field inside the widget and raise
 * error 438 when there is none. EditState is read here but set by the editors, and the grid
 * position is shared by whoever reads it next.
 */
#include "common/gui_common.h"

#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

int32_t EditState = 0;
int32_t GridMouseRow = 0;
int32_t GridMouseCol = 0;

namespace {

// VB colours keep red in the lowest byte, so 0xFFFF is full red and green without blue.
constexpr long kYellow = 0xFFFF;
constexpr long kWhite = 0xFFFFFF;

// Only the Base role changes, the background of text entry widgets; the rest of the palette is
// kept.
void setBackground(QWidget* w, long vbColour)
{
    if (!w)
        platform::raise(438, {}, QStringLiteral("GUIcommon"));  // object doesn't support this property
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, platform::forms::vbColor(vbColour));
    w->setPalette(pal);
}

QLineEdit* textField(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le;
    // A combo box that is not editable has no line edit and ends in the error below.
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit())
        return cb->lineEdit();
    platform::raise(438, {}, QStringLiteral("GUIcommon"));
}

}  // namespace

// The text is selected first, so a widget without a text field raises its error before any colour
// changes.
void HandleGotFocus(QWidget* my_Control, bool usr_Cancel)
{
    FS_PROC("GUIcommon", "Sub HandleGotFocus", faults::fsArgs("usr_Cancel", usr_Cancel));
    SelectAllText(my_Control);
    if (!usr_Cancel)
        setBackground(my_Control, kYellow);
}

void HandleLostFocus(QWidget* my_Control, bool usr_Cancel)
{
    FS_PROC("GUIcommon", "Sub HandleLostFocus", faults::fsArgs("usr_Cancel", usr_Cancel));
    if (!usr_Cancel)
        setBackground(my_Control, kWhite);
}

void SelectAllText(QWidget* my_Control)
{
    FS_PROC("GUIcommon", "Sub SelectAllText");
    QLineEdit* le = textField(my_Control);
    le->setSelection(0, int(le->text().size()));
}

// No is the default button, so a stray Enter keeps the edits. Yes runs the form's cancel command
// directly, and it has finished before the unload goes on; a form without that command raises 438.
// No sets Cancel to -1, VB's True, to stop the unload.
void HandleUnloadMode(QWidget* f, int16_t& Cancel, int16_t UnloadMode)
{
    FS_PROC("GUIcommon", "Sub HandleUnloadMode", faults::fsArgs("Cancel", Cancel, "UnloadMode", UnloadMode));
    using namespace platform::forms;
    if (EditState == 0)
        return;
    const int answer = MsgBox(QStringLiteral("You have pending edits.  Do you want to abandon them?"),
                              vbYesNo | vbQuestion | vbDefaultButton2, f ? f->windowTitle() : QString());
    if (answer == vbYes) {
        if (!f || !QMetaObject::invokeMethod(f, "btCancel_Click", Qt::DirectConnection))
            platform::raise(438, {}, QStringLiteral("GUIcommon"));
    } else {
        Cancel = -1;
    }
}

// Selects across the current row: with 5 columns, from column 0 to 4. A grid with only its heading
// is left alone.
void SelectGridRow(platform::forms::FlexGrid* FlexGrid, bool no_highlight)
{
    FS_PROC("GUIcommon", "Sub SelectGridRow", faults::fsArgs("no_highlight", no_highlight));
    if (!FlexGrid)
        platform::raise(91, {}, QStringLiteral("GUIcommon"));
    if (FlexGrid->Rows() <= 1)
        return;
    FlexGrid->setCol(0);
    FlexGrid->setColSel(FlexGrid->Cols() - 1);
    FlexGrid->setHighLight(no_highlight ? platform::forms::FlexGrid::flexHighlightNever : platform::forms::FlexGrid::flexHighlightAlways);
}

void UpdateCurrentPosn(platform::forms::FlexGrid* FlexGrid, bool mouse_Posn)
{
    FS_PROC("GUIcommon", "Sub UpdateCurrentPosn", faults::fsArgs("mouse_Posn", mouse_Posn));
    if (!FlexGrid)
        platform::raise(91, {}, QStringLiteral("GUIcommon"));
    if (mouse_Posn) {
        GridMouseRow = FlexGrid->MouseRow();
        GridMouseCol = FlexGrid->MouseCol();
    } else {
        GridMouseRow = FlexGrid->Row();
        GridMouseCol = FlexGrid->Col();
    }
}
