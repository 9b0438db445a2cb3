#pragma once
// The condiment table dialog (form frmAddEditCondos): the number (1 to 99),
// the next link (0 to 99) and the description of a new condiment table
// ("Add Condiment Table", EditState 2 at load), or the next link and the
// description of an existing one ("Edit Condiment Table", the number fixed
// but still checked). The description box is locked for the registers whose
// tables are named after their first PLU. It hands its results to
// frmCondiments: CondoTableNum, CondoNextTable and CondoTableDesc on Ok,
// bAddEditCondoCancelled on every closing.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"

class frmAddEditCondos : public platform::forms::FormInstance<frmAddEditCondos> {
    Q_OBJECT
public:
    platform::forms::Label* Label1;
    platform::forms::MaskEdBox* MaskEdBoxTable;
    platform::forms::Label* Label2;
    platform::forms::MaskEdBox* MaskEdBoxNextTable;
    platform::forms::Label* Label3;
    platform::forms::TextBox* txtDescription;
    platform::forms::CommandButton* btOk;
    platform::forms::CommandButton* btCancel;

    void MaskEdBoxTable_Validate(bool& Cancel);
    void MaskEdBoxNextTable_Validate(bool& Cancel);
    void btOk_Click();
    void btCancel_Click();

private:
    friend class platform::forms::FormInstance<frmAddEditCondos>;
    frmAddEditCondos();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;

    bool adding_ = false;
    bool activated_ = false;
    bool confirmed_ = false;
};
