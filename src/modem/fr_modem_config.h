#pragma once
// The modem setup window (form frModemConfig, "Modem Setup Utility"): the
// named modem setups of table ModemConfig, browsed, added, changed and
// deleted, and the one shown programmed into a modem (Program Modem,
// fr_modem_config_program.cpp).

#include "common/forms/edit_commands.h"
#include "common/forms/field_bindings.h"
#include "platform/dao/dao.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>

class QGroupBox;

class frModemConfig : public platform::forms::FormInstance<frModemConfig> {
public:
    QGroupBox* fraConfigNumber;
    platform::forms::ComboBox* cboModemConfigName;
    platform::forms::TextBox* txtModemConfigName;
    QGroupBox* fraSetupSettings;
    QGroupBox* fraPreamble;
    platform::forms::ControlArray<platform::forms::OptionButton> optPreamble{QStringLiteral("optPreamble")};
    platform::forms::CheckBox* chkWaitPreamble;
    platform::forms::ControlArray<platform::forms::Label> Label1{QStringLiteral("Label1")};
    platform::forms::ControlArray<platform::forms::TextBox> txtString{QStringLiteral("txtString")};
    platform::forms::ControlArray<platform::forms::CheckBox> chkWaitString{QStringLiteral("chkWaitString")};
    QGroupBox* fraPostamble;
    platform::forms::ControlArray<platform::forms::OptionButton> optPostamble{QStringLiteral("optPostamble")};
    platform::forms::ComboBox* cboProfileNumber;
    platform::forms::CheckBox* chkWaitPostamble;
    QGroupBox* fraPort;
    platform::forms::ComboBox* cboPortNumber;
    QGroupBox* fraBaud;
    platform::forms::ComboBox* cboModemBaudRate;
    QGroupBox* fraParity;
    platform::forms::ComboBox* cboModemParity;
    QGroupBox* fraData;
    platform::forms::ComboBox* cboModemDataBits;
    QGroupBox* fraStop;
    platform::forms::ComboBox* cboModemStopBits;
    platform::forms::Label* lblModemStatus;
    platform::forms::CommandButton* btDeleteSetup;
    platform::forms::CommandButton* btAddSetup;
    platform::forms::CommandButton* btChangeDetails;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btCommand;

    void cboModemConfigName_Click();
    void Primary2Text(platform::dao::Recordset& rs);
    void populate_cboModemConfigName();
    void clearFields();
    void SetNonButtonState(bool state);
    void SaveData(bool add);
    void btAddSetup_Click();
    void btChangeDetails_Click();
    void btDeleteSetup_Click();
    // Public: the pending-edits question of a close abandons an edit through it.
    void btCancel_Click();
    void txtModemConfigName_KeyPress(int& KeyAscii);
    void txtModemConfigName_Validate(bool& Cancel);
    // Program Modem: sends the setup shown to the modem on the form's port.
    void btCommand_Click();

    // True while Program Modem runs.
    bool programming() const;

private:
    friend class platform::forms::FormInstance<frModemConfig>;
    frModemConfig();
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void bindFields(const platform::forms::ControlSet& controls);
    void wireCommands();
    void highlightFocus();
    void deleteSetup();
    bool setupStillStored();  // the setup being changed; says so when it is gone
    void showNameBox(bool shown);

    EditCommands edit_;
    EditCommands::Step program_;  // Program Modem runs
    FieldBindings fields_;
    bool shownStored_ = false;  // the setup shown has its row
    bool cancelling_ = false;   // the Cancel button's action runs
};
