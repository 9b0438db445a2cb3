#pragma once
// File > Delete Files > "Delete Data Files": the refusal when there is nothing
// to delete, the warning, and the window frmDeleteData that deletes one
// register with all its data, or every product and department.

#include "common/forms/register_frame.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>
#include <cstdint>

class QGroupBox;

// The menu item: refuses when there are no registers, products or departments.
void mnuDeleteData_Click();
// The warning, then the window, modally.
void ShowDeleteDataForm();

class frmDeleteData : public platform::forms::FormInstance<frmDeleteData> {
    // The "Current ECR" frame's controls; a choice here is this window's
    // own and leaves the comms context alone (Cancel records the latter's).
    RegisterFrame ecr_{this, clientArea(), 120, 120};

public:
    platform::forms::ComboBox* cbRegno = ecr_.cbRegno;
    platform::forms::Label* lblRegisterName = ecr_.lblRegisterName;
    platform::forms::Label* lblRegisterType = ecr_.lblRegisterType;
    QGroupBox* Frame2;  // Delete Data Options
    // 0 PLU && Department Data, 1 Register && Its Data, 2 Don't Delete Any Data.
    platform::forms::ControlArray<platform::forms::OptionButton> optDeleteData{QStringLiteral("optDeleteData")};
    platform::forms::Label* lblNoData;
    platform::forms::CommandButton* btDelete;
    platform::forms::CommandButton* btCancel;

    void cbRegno_Click();
    void btDelete_Click();
    void btCancel_Click();

private:
    friend class platform::forms::FormInstance<frmDeleteData>;
    frmDeleteData();
    void Form_Load() override;
    void Form_Activate() override;
    // False when the tables could not be emptied (the user has been told).
    bool DeleteStockData();
    void DisplayNoDataMessage();

    QString registerNumber_;  // as cbRegno lists it
    int16_t registerType_ = 0;
    bool justLoaded_ = false;
};
