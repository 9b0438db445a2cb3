#pragma once
// The receipt logo editor (form frmRegisterLogo, "Edit Register Logo"): the
// six logo lines of the register chosen in its "Current ECR" frame, each at
// most the logo width of its type long. Add stores six lines for a register
// without any; Edit changes the stored lines; Cancel reads them again.

#include "common/edit_commands.h"
#include "common/register_frame.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;

class frmRegisterLogo : public platform::forms::FormInstance<frmRegisterLogo> {
    Q_OBJECT
public:
    static constexpr int kLines = 6;

    RegisterFrame ecr{this, clientArea(), 120, 120, 6405, 1335};
    QGroupBox* Frame2;
    // Indexes 1 to 6 (index 0 unused).
    std::array<platform::forms::TextBox*, kLines + 1> txtLogoLine{};
    platform::forms::ControlArray<platform::forms::Label> lblLineNo{QStringLiteral("lblLineNo")};
    QGroupBox* Frame3;
    platform::forms::Label* Label2;
    platform::forms::Label* lblNumberOfLogoCharacters;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btClose;

    void cbRegno_Click();
    void btAdd_Click();
    void btEdit_Click();
    void btCancel_Click();
    void btClose_Click();

private:
    friend class platform::forms::FormInstance<frmRegisterLogo>;
    frmRegisterLogo();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;

    void Primary2Text();
    void Primary2Db(bool add);
    void ClearTextBoxes();
    void SetLogoWidth(int16_t num_of_char);
    void ChangeTextBoxState(bool state);
    int columnWidth() const;

    EditCommands edit_;
    bool cancelling_ = false;
    bool hasRows_ = false;
};
