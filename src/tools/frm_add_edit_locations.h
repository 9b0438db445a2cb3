#pragma once
// The location dialog frmAddEditLocations: a location's number (1 to 9999),
// description and linked site database, chosen in the open dialog and checked
// to be a database of this edition holding LocationMaster. EditState 2 adds,
// any other value edits (the number is then fixed). The values go back
// through frmLocations' public members.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"

class QGroupBox;

class frmAddEditLocations : public platform::forms::FormInstance<frmAddEditLocations> {
public:
    QGroupBox* Frame1;  // "Location Details"
    platform::forms::MaskEdBox* mebLocNum;
    platform::forms::TextBox* txtLocDesc;
    platform::forms::TextBox* txtDatabaseName;
    platform::forms::CommandButton* cmdOpenDialog;
    platform::forms::CommandButton* btOk;
    platform::forms::CommandButton* btCancel;

    void mebLocNum_Validate(bool& Cancel);
    void btOk_Click();
    void btCancel_Click();
    void cmdOpenDialog_Click();

private:
    friend class platform::forms::FormInstance<frmAddEditLocations>;
    frmAddEditLocations();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void cancelDialog();

    bool bFormLoading = false;
    bool bValidationFailed = false;
};
