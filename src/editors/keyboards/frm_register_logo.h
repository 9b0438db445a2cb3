#pragma once
// The receipt logo editor (form frmRegisterLogo, "Edit Register Logo"): the
// six logo lines of the register chosen in its "Current ECR" frame, each at
// most the logo width of the register's type and shown without the blanks
// that fill it up to that width (a changed line is stored filled again). Add
// writes the six lines of a register without logo rows, Edit changes the
// stored ones (a register with fewer than six rows gets the further lines as
// new rows); both store on Ok, Cancel reads the stored lines again.

#include "common/forms/edit_commands.h"
#include "common/forms/register_frame.h"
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
    RegisterFrame ecr{this, clientArea(), 120, 120, 6405, 1335};
    QGroupBox* Frame2;
    platform::forms::ControlArray<platform::forms::TextBox> txtLogoLine{QStringLiteral("txtLogoLine")};
    platform::forms::ControlArray<platform::forms::Label> lblLineNo{QStringLiteral("lblLineNo")};
    QGroupBox* Frame3;
    platform::forms::Label* Label2;
    platform::forms::Label* lblNumberOfLogoCharacters;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btClose;

    EditCommands& commands() { return edit_; }

    void btAdd_Click();
    void btEdit_Click();
    void btCancel_Click();
    void btClose_Click();
    void cbRegno_Click();
    void Primary2Text();
    void Primary2Db(bool add);
    void ClearTextBoxes();
    void SetLogoWidth(int16_t num_of_char);
    void ChangeTextBoxState(const QString& state);

private:
    friend class platform::forms::FormInstance<frmRegisterLogo>;
    frmRegisterLogo();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    // Add for a register without logo rows, Edit for one with them.
    void showRows(bool rows);

    // The text a line is stored with.
    QString storedText(int line);

    EditCommands edit_;
    bool cancelling_ = false;
    bool hasRows_ = false;
    std::array<QString, 6> storedTexts_;  // the shown rows' texts, as stored
};
