// The PLU menu editor's Add, Edit and Delete: on the menus grid through the
// PLU menu dialog, on the links grid through the picker. They go by the
// current grid and their buttons' captions, never by whether a button is
// enabled (a double click runs them too).

#include "editors/frm_plu_menus.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "common/record_grid.h"
#include "editors/frm_add_edit_menus.h"
#include "editors/frm_plu_lookup.h"
#include "editors/slot_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmPluMenus";
}  // namespace

// addMenu and addLinks can return early with EditState still at 2. The reset after the two
// branches therefore belongs here, where each of those paths passes through it.
void frmPluMenus::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    SlotEditor::RedrawOff off(editor_);
    // When the caption and the current grid disagree, neither branch runs and the click only
    // resets EditState.
    if (editor_.listsCurrent && btAdd->Caption() == QLatin1String("&Add Menu"))
        addMenu();
    else if (!editor_.listsCurrent && btAdd->Caption() == QLatin1String("&Add Link"))
        addLinks();
    EditState = 0;
}

void frmPluMenus::addMenu()
{
    if (MenuPluCapacity == 0) {
        MsgBox(QStringLiteral("Sorry, there has been no File Data Structure (FDS) retrieved from this ECR.\r\n\r\n"
                              "To add PLU Menus you need at least the FDS as well as Product Data.  Without the "
                              "Product Data you can't add any PLU Links to the PLU Menu, and for it to be meaningful "
                              "this should be the same as the ECR."),
               vbOKOnly | vbExclamation, QStringLiteral("Adding PLU Menu"));
        return;
    }
    // EditState is 2 while adding, 1 while editing and 0 otherwise. It is set before the modal
    // Show so that it holds for as long as the dialog is open.
    EditState = 2;
    frmAddEditMenus::instance().Show(vbModal, this);
    if (bAddEditPluMenuCancelled)
        return;
    const QString menu = QString::number(MenuNumToAdd);
    // The duplicate test comes before the limit test and before any write. A number already in use
    // leaves the stored menu as it is and just selects it in the grid.
    if (listExists(pluMenuSlots, registerKey(), MenuNumToAdd)) {
        btClose->setCancel(true);
        MsgBox(QStringLiteral("PLU Menu Preset ") + menu + QStringLiteral(" already exists."),
               vbOKOnly | vbInformation, QStringLiteral("Add Table Result"));
        SetMenuRecordsource();
        editor_.selectList(menu);
        SetupCmdButtons(true, true, true, true);
        return;
    }
    // The count is taken before the new menu is written: with 49 stored the add goes on and makes
    // 50, with 50 stored it is refused.
    if (listCount(pluMenuSlots, registerKey()) >= 50) {
        MsgBox(QStringLiteral("Sorry, you already have the maximum of 50 PLU Menus."), vbOKOnly | vbExclamation,
               QStringLiteral("Error Adding PLU Menu"));
        return;
    }
    // The flag is true for a new menu and false for the edit in btEdit_Click. The write must come
    // before the grid's source is set again, or the new row would not be there to select.
    Primary2Db(true);
    SetMenuRecordsource();
    if (vsFgMenus->Rows() > 1)
        menus_->selectKey(menu);
    SetupCmdButtons(true, true, true, true);
    btAdd->setDefault(false);
}

void frmPluMenus::addLinks()
{
    EditState = 2;
    SetupCmdButtons(true, false, false, false);
    if (!menus_->hasRows())
        return;
    // These two members tell the picker which menu it works for, so they are set before it is
    // shown.
    LookupMenuNumber = int16_t(editor_.currentList());
    LookupForPluMenu = true;
    setMousePointer(vbHourglass);
    frmPluLookup::instance().Show(vbModal, this);
    setMousePointer(vbDefault);
    // Resequencing comes before the requery, so that the grid reads the links in their final
    // order.
    ReSequenceMenuPlus();
    links_->requery();
    // The flag is raised only around the reselection and must be lowered again on every path, also
    // when there is nothing to select.
    editor_.SkipSelChange = true;
    if (MenuLinksExist() && !LastMenuPluAdded.isEmpty())
        editor_.selectSlot(LastMenuPluAdded);
    editor_.SkipSelChange = false;
    SetupCmdButtons(true, true, true, true);
}

void frmPluMenus::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    SlotEditor::RedrawOff off(editor_);
    // The number is taken before the dialog opens, because the refresh after saving can move the
    // current row and this menu has to be found again.
    const int32_t menu = editor_.currentList();
    if (btEdit->Caption() == QLatin1String("&Edit Menu")) {
        EditState = 1;
        btEdit->setDefault(true);
        frmAddEditMenus& d = frmAddEditMenus::instance();
        d.MaskEdBoxMenu->setText(QString::number(menu));
        // With no rows there is no current record to read field 1 from, so the description starts
        // empty.
        d.txtDescription->setText(menus_->hasRows()
                                      ? NullSafeStr(datMenuPreset->Recordset().Fields(1).Value()).toString()
                                      : QString());
        d.Show(vbModal, this);
        if (!bAddEditPluMenuCancelled) {
            btEdit->setDefault(false);
            Primary2Db(false);
            datMenuPreset->Refresh();
            editor_.selectList(QString::number(menu));
            focusIfShown(btEdit);
        }
    }
    EditState = 0;
}

void frmPluMenus::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    if (!menus_->hasRows())
        return;
    // Both delete methods use this member as the list key, so it must be set before either is
    // called.
    LookupMenuNumber = int16_t(editor_.currentList());
    if (editor_.listsCurrent)
        deleteMenu();
    else
        deleteLink();
}

void frmPluMenus::deleteMenu()
{
    const QString menu = QString::number(LookupMenuNumber);
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete the current PLU Menu Preset [") + menu +
                   QStringLiteral("]."),
               vbYesNo | vbQuestion, QStringLiteral("Deleting PLU Menu Preset")) == vbNo)
        return;
    setMousePointer(vbHourglass);
    // A menu that is already gone skips the delete and only has the grid refreshed. A result other
    // than 0 is reported, and the method leaves before the refresh with the pointer restored.
    if (listExists(pluMenuSlots, registerKey(), LookupMenuNumber)) {
        if (const int32_t error = deleteList(pluMenuSlots, registerKey(), LookupMenuNumber); error != 0) {
            MsgBox(QStringLiteral("There was an error [") + QString::number(error) +
                       QStringLiteral("] removing PLU Menu Preset ") + menu + QStringLiteral(" removed from ECR ") +
                       currentComms.registerNumber + QStringLiteral("."),
                   vbOKOnly | vbCritical, QStringLiteral("Delete Result"));
            setMousePointer(vbDefault);
            return;
        }
    }
    datMenuPreset->Refresh();
    if (MenusExist())
        SetupCmdButtons(true, true, true, true);
    else
        SetupCmdButtons(true, false, false, true);
    setMousePointer(vbDefault);
}

void frmPluMenus::deleteLink()
{
    const int32_t row = vsFgMenuLinks->Row();
    // Column 0 of the links row holds the slot number, column 1 the code and column 2 the kind,
    // where -1 marks a link to another menu.
    const int32_t seq = NullSafeNum(links_->key(row, 0)).toInt();
    const QString code = links_->key(row, 1);
    if (code == kEmptySlot) {
        MsgBox(QStringLiteral("PLU Menu link ") + QString::number(seq) + QStringLiteral(" has already been deleted."),
               vbOKOnly | vbExclamation, QStringLiteral("Deleting PLU/Menu Link"));
        return;
    }
    const QString kind = NullSafeNum(links_->key(row, 2)).toInt() == -1 ? QStringLiteral("Next Menu")
                                                                          : QStringLiteral("PLU");
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete the current ") + kind + QStringLiteral(" [") +
                   code.right(6) + QStringLiteral("]."),
               vbYesNo | vbQuestion, QStringLiteral("Deleting Menu PLU")) == vbNo)
        return;
    setMousePointer(vbHourglass);
    // The slot is overwritten with a code of NumPluCharacters zeros instead of being removed.
    // ReSequenceMenuPlus then runs before the grid is read again.
    writeSlot(pluMenuSlots, registerKey(), LookupMenuNumber, seq, QString(NumPluCharacters, QLatin1Char('0')));
    ReSequenceMenuPlus();
    links_->requery();
    SetupCmdButtons(true, false, MenuLinksExist(), true);
    setMousePointer(vbDefault);
}
