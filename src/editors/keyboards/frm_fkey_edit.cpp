/*
 * Lets the user pick one function for one free key and reports the pick through globals. The
 * calling form must fill EditKeyNumber, EditKeyFunction and KeyFunctionList before it shows the
 * window, because loading reads them to build the list and mark the present function. A double
 * click and Enter both end in btOk_Click, so a choice is recorded in one place. Nothing is stored
 * in the database here; the caller tests FKeyEdit once the window has closed and does the writing.
 */
#include "editors/keyboards/frm_fkey_edit.h"

#include "editors/keyboards/frm_free_keys.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frFkeyEdit";

using F = frFkeyEdit;
constexpr WindowRow kWindow = {"Edit Free Key Function", BorderStyle::FixedDialog, StartUpPosition::CenterOwner, 4560,
                               5280};
constexpr FontSpec kDialog = {"MS Sans Serif", 8.25};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblKey", .caption = "Current Key:", .rect = {120, 120, 1575, 255},
     .flags = flag::AlignRight, .member = to<&F::lblKey>},
    {.kind = Kind::Label, .name = "lblCurrentKey", .caption = "Key", .rect = {1815, 120, 2600, 255},
     .flags = flag::Bold, .font = kDialog, .member = to<&F::lblCurrentKey>},
    {.kind = Kind::Label, .name = "lblFunction", .caption = "Current Function:", .rect = {120, 435, 1575, 255},
     .flags = flag::AlignRight, .member = to<&F::lblFunction>},
    {.kind = Kind::Label, .name = "lblCurrentFunction", .caption = "Function", .rect = {1815, 435, 2600, 255},
     .flags = flag::Bold, .font = kDialog, .member = to<&F::lblCurrentFunction>},
    {.kind = Kind::List, .name = "lstKeyFunctions", .rect = {240, 840, 4080, 3180}, .member = to<&F::lstKeyFunctions>},
    {.kind = Kind::Label, .name = "lblInfo",
     .caption = "Press a key to search the list. Double click on a Key Function from the above list to select it.",
     .rect = {240, 4080, 4080, 555}, .flags = flag::AlignCenter | flag::WordWrap | flag::Bold, .font = kDialog,
     .member = to<&F::lblInfo>},
    {.kind = Kind::Button, .name = "btOK", .caption = "OK", .rect = {840, 4740, 1215, 375}, .member = to<&F::btOK>,
     .click = call<&F::btOk_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Cancel", .rect = {2520, 4740, 1215, 375},
     .flags = flag::Cancel, .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
};
}  // namespace

frFkeyEdit::frFkeyEdit() : FormInstance(QStringLiteral("frFkeyEdit"))
{
    setUpWindow(*this, kWindow);
    buildControls(*this, kControls);
    // The control table above gives click handlers for the buttons alone, so the list's double
    // click and key press are attached by hand once buildControls has set the pointer.
    lstKeyFunctions->DblClick = [this] { lstKeyFunctions_DblClick(); };
    lstKeyFunctions->KeyPress = [this](int& k) { lstKeyFunctions_KeyPress(k); };
}

void frFkeyEdit::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Each opening reports its own outcome: closing the window by its box is Cancel.
    frmFreeKeys::FKeyEdit = false;
    lstKeyFunctions->Clear();
    // Starts at 1 because entry 0 is the blank placeholder; list item i therefore stands for entry
    // i + 1.
    for (size_t e = 1; e < KeyFunctionList.size(); ++e)
        lstKeyFunctions->AddItem(KeyFunctionList[e].KeyFunction);
    // The present function is found by its name, and the first of several equal names wins. If no
    // name matches, nothing is selected here.
    for (size_t e = 1; e < KeyFunctionList.size(); ++e) {
        if (KeyFunctionList[e].KeyFunction == EditKeyFunction) {
            // Back from entry to item: entry 3 is list item 2.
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
    // The reverse of the step in Form_Load: item 2 gives position 3. This holds as long as the
    // items stay in the order in which they were added.
    ChosenFunctionIndex = int16_t(lstKeyFunctions->ListIndex() + 1);
    ChosenKeyFunction = KeyFunctionList[size_t(ChosenFunctionIndex)].KeyFunction;
    // Set before Unload, so that the flag already tells the outcome when the caller's modal Show
    // returns.
    frmFreeKeys::FKeyEdit = true;
    Unload(vbFormCode);
}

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
    if (KeyAscii == 13) {
        KeyAscii = 0;
        btOk_Click();
        return;
    }
    // The first item that begins with exactly this character; the list's own
    // search (which ignores case) does not follow.
    const QChar typed(KeyAscii);
    KeyAscii = 0;
    // The search starts at the top each time, so pressing the same letter again stays on the first
    // match. Case counts: "p" does not find "Price". Without a match the selection stays as it
    // was.
    for (int i = 0; i < lstKeyFunctions->ListCount(); ++i) {
        const QString item = lstKeyFunctions->List(i);
        if (!item.isEmpty() && item.at(0) == typed) {
            lstKeyFunctions->setListIndex(i);
            return;
        }
    }
}
