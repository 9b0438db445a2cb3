#pragma once
// The free key function chooser (form frFkeyEdit, "Edit Free Key Function"):
// the functions of the free key editor's KeyFunctionList, the key's current
// one preselected; OK hands the chosen position back through
// ChosenFunctionIndex (list position + 1) and ChosenKeyFunction, and sets
// frmFreeKeys::FKeyEdit. Cancel, the close box and OK without a choice set
// it False and change nothing.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"

class frFkeyEdit : public platform::forms::FormInstance<frFkeyEdit> {
    Q_OBJECT
public:
    platform::forms::Label* lblKey;
    platform::forms::Label* lblCurrentKey;
    platform::forms::Label* lblFunction;
    platform::forms::Label* lblCurrentFunction;
    platform::forms::ListBox* lstKeyFunctions;
    platform::forms::Label* lblInfo;
    platform::forms::CommandButton* btOK;
    platform::forms::CommandButton* btCancel;

    void btOk_Click();
    void btCancel_Click();
    void lstKeyFunctions_DblClick();
    void lstKeyFunctions_KeyPress(int& KeyAscii);

private:
    friend class platform::forms::FormInstance<frFkeyEdit>;
    frFkeyEdit();
    void Form_Load() override;
};
