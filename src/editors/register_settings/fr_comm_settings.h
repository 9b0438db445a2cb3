/*
 * Shows one register's settings at a time and runs every add, change and delete through one
 * EditCommands object. The button handlers mostly just call edit_, which calls back into the
 * private methods to open an entry, check it, save it and refresh the display; fields_ moves
 * values between the controls and the database row. The convert and retype commands check their
 * own input first and then change the tables through database functions.
 */
#pragma once
// The register settings window (form frCommSettings): the register list
// RegisterParameters, one register's line and network settings, adding,
// changing, converting to TCP/IP, retyping and deleting registers, and the
// hand-over of one register to the communications test.

#include "common/forms/edit_commands.h"
#include "common/forms/field_bindings.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QObject>
#include <QString>

class frCommSettings : public platform::forms::FormInstance<frCommSettings> {
    Q_OBJECT
public:
    // Firmware identity of the register shown.
    QString ECRDeveloperName;
    QString ECRModel;
    QString ECRVeltraBaseVersion;
    QString ECRDeveloperVersion;
    QString ECRBuildOptions;
    QString ECRSoftwareBuildDate;

    platform::forms::Label* labelRegNo;
    platform::forms::Label* lblRegType;
    platform::forms::ControlArray<platform::forms::Label> lblCommon{QStringLiteral("lblCommon")};
    platform::forms::ControlArray<platform::forms::Label> lblSerial{QStringLiteral("lblSerial")};
    platform::forms::ControlArray<platform::forms::Label> lblTcp{QStringLiteral("lblTcp")};
    platform::forms::Label* labelLocalIP;

    // Each entry begins with the register number followed by a space, and the handlers cut the
    // number out of the text at that space.
    platform::forms::ComboBox* cbRegno;
    // Lies over cbRegno while a register is being added. The TCP/IP conversion also puts its
    // candidate here, because tbRegno_Validate reads the number from this box.
    platform::forms::TextBox* tbRegno;
    platform::forms::TextBox* tbRegisterName;
    platform::forms::ComboBox* cbRegisterType;
    platform::forms::PictureBox* frTransportType;
    platform::forms::ControlArray<platform::forms::OptionButton> opTransport{QStringLiteral("opTransport")};
    platform::forms::ComboBox* cbParity;
    platform::forms::ComboBox* cbDataBits;
    platform::forms::ComboBox* cbPortNumber;
    platform::forms::ComboBox* cbStopBits;
    platform::forms::ComboBox* cbBaudRate;
    platform::forms::ComboBox* cbModemTimeout;
    platform::forms::ComboBox* cbCommsLog;
    platform::forms::ComboBox* cbRetries;
    platform::forms::ComboBox* cbLogoWidth;
    platform::forms::TextBox* tbNetworkName;
    platform::forms::TextBox* tbNetworkPassword;
    platform::forms::TextBox* tbModemNumber;
    platform::forms::CheckBox* chkModemHangup;

    platform::forms::CommandButton* cmdChangeRegType;
    platform::forms::CommandButton* btChangeSerialToTcp;
    platform::forms::CommandButton* btDeleteRegister;
    platform::forms::CommandButton* btAddRegister;
    platform::forms::CommandButton* btChangeDetails;
    platform::forms::CommandButton* btROMVersion;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btCommand;

    void LoadFormDefaults();
    void populate_cbRegType();
    void populate_cbRegno();
    void cbRegno_Click();
    void readRegisterParams(const QString& regno);
    void clearFields();
    void DisableNonTcpThings(bool add_Ecr);
    void SetNonButtonState(bool state, bool include_regtype);
    void SetNonLabelState(bool state);
    void opTransport_Click(int Index);

    void btAddRegister_Click();
    void btChangeDetails_Click();
    void btCancel_Click();
    // Sets Cancel to true when the number is refused. The conversion calls it directly and looks
    // at bRegnoAlreadyDefined afterwards, not at Cancel.
    void tbRegno_Validate(bool& Cancel);

    void btDeleteRegister_Click();
    void btChangeSerialToTcp_Click();
    void cmdChangeRegType_Click();

    void btCommand_Click();
    void btROMVersion_Click();

    bool cancelling() const { return bCancelling; }

private:
    friend class platform::forms::FormInstance<frCommSettings>;
    frCommSettings();
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

    void bindFields(const platform::forms::ControlSet& controls);
    void wireCommands();
    void openEntry(int32_t state);
    // May rewrite tbRegno to the padded form, so it has to run before saveRegister stores the
    // fields.
    bool newRegisterAccepted();
    void saveRegister(int32_t state);
    void showSaved(int32_t state);
    void showCancelled(int32_t state);
    void deleteRegister();
    bool registerDefined(const QString& key);
    void showAlreadyDefined(const QString& key);
    void refuseRegisterNumber();

    EditCommands edit_;
    FieldBindings fields_;
    // edit_ holds the address of this flag. While it is true, tbRegno_Validate lets the focus go
    // without checking the number.
    bool bCancelling = false;
    // Cleared at the start of each tbRegno_Validate call, so it tells only about the latest check.
    bool bRegnoAlreadyDefined = false;
    // The kind of the register number whose details are being changed
    // (verifyRegisterNumber's: 0 number, 1 address).
    int32_t changeKind_ = 2;
};
