/*
 * Lets the user pick another function for one free key. EditKeyNumber and EditKeyFunction must be
 * set before the form loads, as Form_Load shows them and selects the matching list row. OK, Enter
 * and a double click all end in btOk_Click, which leaves the choice in ChosenFunctionIndex and
 * ChosenKeyFunction. The static flag frmFreeKeys::FKeyEdit tells whether those two values count.
 * List rows and KeyFunctionList entries are offset by one throughout.
 */
#include "editors/frm_fkey_edit.h"

#include "editors/frm_free_keys.h"
#include "faults/fs_guard.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frFkeyEdit";
}  // namespace

frFkeyEdit::frFkeyEdit() : FormInstance(QStringLiteral("frFkeyEdit"))
{
    setCaption(QStringLiteral("Edit Free Key Function"));
    setClientSizeTwips(4560, 5280);
    setBorderStyle(BorderStyle::FixedDialog);
    setStartUpPosition(StartUpPosition::CenterOwner);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = clientArea();
    auto label = [&](const QString& name, const QString& caption, int x, int y, int w, bool isBold, int align) {
        auto* l = new Label(c, name, caption);
        if (isBold)
            l->setFont(bold);
        l->setAlignment(align);
        placeTwips(l, x, y, w, 255);
        return l;
    };
    lblKey = label(QStringLiteral("lblKey"), QStringLiteral("Current Key:"), 120, 120, 1575, false, vbRightJustify);
    lblCurrentKey = label(QStringLiteral("lblCurrentKey"), QStringLiteral("Key"), 1815, 120, 2600, true, vbLeftJustify);
    lblFunction = label(QStringLiteral("lblFunction"), QStringLiteral("Current Function:"), 120, 435, 1575, false,
                        vbRightJustify);
    lblCurrentFunction = label(QStringLiteral("lblCurrentFunction"), QStringLiteral("Function"), 1815, 435, 2600, true,
                               vbLeftJustify);
    lstKeyFunctions = new ListBox(c, QStringLiteral("lstKeyFunctions"));
    placeTwips(lstKeyFunctions, 240, 840, 4080, 3180);
    lblInfo = new Label(c, QStringLiteral("lblInfo"),
                        QStringLiteral("Press a key to search the list. Double click on a Key Function from the above "
                                       "list to select it."));
    lblInfo->setFont(bold);
    lblInfo->setAlignment(vbCenter);
    lblInfo->setWordWrap(true);
    placeTwips(lblInfo, 240, 4080, 4080, 555);
    btOK = new CommandButton(c, QStringLiteral("btOK"), QStringLiteral("OK"));
    placeTwips(btOK, 840, 4740, 1215, 375);
    btCancel = new CommandButton(c, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    placeTwips(btCancel, 2520, 4740, 1215, 375);
    setCancelButton(btCancel);

    btOK->Click = [this] { btOk_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    lstKeyFunctions->DblClick = [this] { lstKeyFunctions_DblClick(); };
    lstKeyFunctions->KeyPress = [this](int& k) { lstKeyFunctions_KeyPress(k); };
}

void frFkeyEdit::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Each opening reports its own outcome: closing the window by its box is Cancel.
    frmFreeKeys::FKeyEdit = false;
    lstKeyFunctions->Clear();
    // Entry 0 is left out of the list, so entry e appears in row e - 1. An empty KeyFunctionList
    // simply gives an empty list.
    for (size_t e = 1; e < KeyFunctionList.size(); ++e)
        lstKeyFunctions->AddItem(KeyFunctionList[e].KeyFunction);
    // Selects the first entry whose text equals the current function exactly. If none does, no row
    // is selected, and OK then behaves as Cancel.
    for (size_t e = 1; e < KeyFunctionList.size(); ++e) {
        if (KeyFunctionList[e].KeyFunction == EditKeyFunction) {
            lstKeyFunctions->setListIndex(int(e) - 1);
            break;
        }
    }
    lblCurrentKey->setCaption(QString::number(EditKeyNumber));
    lblCurrentFunction->setCaption(EditKeyFunction);
    setMousePointer(vbDefault);
}

void frFkeyEdit::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    // Without a chosen function there is nothing to store: as Cancel.
    if (lstKeyFunctions->ListIndex() < 0) {
        btCancel_Click();
        return;
    }
    // Undoes the offset from Form_Load: row 4 is entry 5.
    ChosenFunctionIndex = int16_t(lstKeyFunctions->ListIndex() + 1);
    ChosenKeyFunction = KeyFunctionList[size_t(ChosenFunctionIndex)].KeyFunction;
    // Raised only after both chosen values are in place.
    frmFreeKeys::FKeyEdit = true;
    Unload(vbFormCode);
}

// The chosen values are not cleared, so they may still hold an earlier choice; they mean something
// only while the flag is true.
void frFkeyEdit::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    frmFreeKeys::FKeyEdit = false;
    Unload(vbFormCode);
}

void frFkeyEdit::lstKeyFunctions_DblClick()
{
    FS_PROC(kModule, "Sub lstKeyFunctions_DblClick");
    btOk_Click();
}

void frFkeyEdit::lstKeyFunctions_KeyPress(int& KeyAscii)
{
    FS_PROC(kModule, "Sub lstKeyFunctions_KeyPress", faults::fsArgs("KeyAscii", KeyAscii));
    // Enter accepts the selected row. The key is zeroed first so that it is not handled again.
    if (KeyAscii == 13) {
        KeyAscii = 0;
        btOk_Click();
        return;
    }
    // The first item that begins with exactly this character; the list's own
    // search (which ignores case) does not follow.
    const QChar typed(KeyAscii);
    // Cleared only after the character has been copied, or the search would have nothing to look
    // for.
    KeyAscii = 0;
    // Starts from the top each time, so pressing the same key again stays on the same row instead
    // of moving to the next match. Without a match the selection is left alone.
    for (int i = 0; i < lstKeyFunctions->ListCount(); ++i) {
        const QString item = lstKeyFunctions->List(i);
        if (!item.isEmpty() && item.at(0) == typed) {
            lstKeyFunctions->setListIndex(i);
            return;
        }
    }
}
