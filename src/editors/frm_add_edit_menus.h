#pragma once
// The PLU menu dialog (form frmAddEditMenus): the number (1 to 50) and the
// description of a new PLU menu ("Add PLU Menu", EditState 2 at load), or a
// new description for an existing one ("Edit PLU Menu", the number fixed).
// It hands its results to frmPluMenus: MenuNumToAdd and MenuDescToAdd on Ok,
// bAddEditPluMenuCancelled on every closing.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"

class frmAddEditMenus : public platform::forms::FormInstance<frmAddEditMenus> {
    Q_OBJECT
public:
    platform::forms::Label* Label1;
    platform::forms::MaskEdBox* MaskEdBoxMenu;
    platform::forms::Label* Label3;
    platform::forms::TextBox* txtDescription;
    platform::forms::CommandButton* btOk;
    platform::forms::CommandButton* btCancel;

    void MaskEdBoxMenu_Validate(bool& Cancel);
    void btOk_Click();
    void btCancel_Click();

private:
    friend class platform::forms::FormInstance<frmAddEditMenus>;
    frmAddEditMenus();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;

    bool adding_ = false;
    bool activated_ = false;
    bool confirmed_ = false;
};
