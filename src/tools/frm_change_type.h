#pragma once
// Tools > "Change ECR Type to SmartCard": the window frmChangeType that turns
// one stored register into its smart-card variant (the type's smartCardType):
// its layouts and memory image go, its programming rows take the new type; a
// touch-screen keyboard is converted by the keyboard upgrade.

#include "common/forms/register_frame.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class QGroupBox;

// Opens the window when the database holds a register that can be converted.
void ShowChangeTypeForm();

class frmChangeType : public platform::forms::FormInstance<frmChangeType> {
    RegisterFrame ecr_{this, clientArea(), 120, 120, 5450, 1335, "Frame2", RegisterFrame::kRegisterTag};

public:
    QGroupBox* Frame2 = ecr_.Frame1;  // "Current ECR"
    platform::forms::ComboBox* cbRegno = ecr_.cbRegno;
    platform::forms::Label* lblRegisterName = ecr_.lblRegisterName;
    platform::forms::Label* lblRegisterType = ecr_.lblRegisterType;
    QGroupBox* Frame3;  // "New Type"
    platform::forms::TextBox* txtNewType;
    QGroupBox* Frame6;
    platform::forms::CommandButton* cmdConvert;
    platform::forms::Label* lblInfo;
    platform::forms::CommandButton* cmdExit;

    void cbRegno_Click();
    void cmdConvert_Click();
    void cmdExit_Click();

private:
    friend class platform::forms::FormInstance<frmChangeType>;
    frmChangeType();
    void Form_Load() override;
    void Form_Activate() override;
    // The keyboard path; false when the upgrade failed (the user has been told).
    bool convertKeyboard(const QString& regno);
    void convertTables(const QString& regno, int16_t oldType, int16_t newType);
    void enableButtons(bool enabled);
};
