#pragma once
// The TCP/IP configuration window (form frmTcpConfig, "TCP/IP Configuration"):
// the registers with a layout of file 15, the chosen register's tblTcpConfig
// row on four tabs (the gaming tab holding four more) behind Edit, Ok, Cancel
// and Close, the points decimals and numeric entries, the entry checks, the
// gaming interface presets, the transaction-ID range and the highlighting of
// the entry that has the focus.

#include "common/forms/edit_commands.h"
#include "common/forms/field_bindings.h"
#include "common/forms/register_frame.h"
#include "platform/dao/dao.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/tab_control.h"

#include <QGroupBox>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class frmTcpConfig : public platform::forms::FormInstance<frmTcpConfig> {
    Q_OBJECT
public:
    using ComboBox = platform::forms::ComboBox;
    using TextBox = platform::forms::TextBox;
    using CheckBox = platform::forms::CheckBox;
    using Label = platform::forms::Label;
    using CommandButton = platform::forms::CommandButton;
    using TabControl = platform::forms::TabControl;

    // ---- controls --------------------------------------------------------------
    RegisterFrame ecr{this, clientArea(), 120, 120};
    QGroupBox* Frame1;
    ComboBox* cbRegno;
    Label* lblRegisterName;
    Label* lblRegisterType;
    Label* lblNoData;
    CommandButton* btEdit;
    CommandButton* btCancel;
    CommandButton* btClose;
    TabControl* SSTabTcp;
    TabControl* SSTabGaming;
    QGroupBox* fraTLog;
    QGroupBox* fraAccrue;
    QGroupBox* fraRedeem;
    QGroupBox* Frame2;
    QGroupBox* fraTransactionIDs;
    // The caption labels on the tabs but these four.
    platform::forms::ControlArray<Label> label{QStringLiteral("label")};
    Label* lblSerial;
    Label* lblTransIdLow;
    Label* lbltransIdHigh;
    Label* lblTransIdCurrent;
    CommandButton* cmdEditTransactionID;

    // tab "TCP/IP"
    TextBox* txtGatewayAddress;
    TextBox* txtDNSServerAddress;
    TextBox* txtTLogServerAddress;
    CheckBox* chkTLogSendingEnabled;
    // tab "Modem"
    ComboBox* cboModemBaudRate;
    ComboBox* cboModemRetries;
    ComboBox* cboModemTimeout;
    ComboBox* cboModemHoldoff;
    ComboBox* cboConnectUsing;
    TextBox* txtISPPhoneNumber;
    TextBox* txtISPUserName;
    TextBox* txtISPPassword;
    // tab "Email"
    TextBox* txtSMTPServer;
    TextBox* txtEmailRecipient;
    // tab "Gaming", page "Server"
    ComboBox* cboGamingInterface;
    TextBox* txtGamingSystemID;
    TextBox* txtGamingServerPort;
    TextBox* txtGamingServerAddress;
    TextBox* txtGamingRegisterName;
    ComboBox* cboMCRTrack;
    ComboBox* cboGamingPointsTab;
    TextBox* txtGamingTransIdLow;
    TextBox* txtGamingTransIdHigh;
    TextBox* txtGamingTransIdCurrent;
    // page "Accrue"
    ComboBox* cboGamingAccrueAcc;
    TextBox* txtGamingAccrueConv;
    ComboBox* cboGamingAccrueRounding;
    TextBox* txtGamingAccrueMinLevel;
    TextBox* txtGamingAccrueMaxLevel;
    TextBox* txtGamingAccrueMultiple;
    TextBox* txtGamingComputaGameReConvertRate;
    // page "Redeem"
    ComboBox* cboGamingRedeemAcc;
    TextBox* txtGamingRedeemConv;
    ComboBox* cboGamingRedeemRounding;
    TextBox* txtGamingRedeemMinLevel;
    TextBox* txtGamingRedeemMaxLevel;
    TextBox* txtGamingRedeemMultiple;
    CheckBox* chkGamingAllowVoids;
    CheckBox* chkGamingAllowRefunds;
    CheckBox* chkGamingPreCheckPoints;
    CheckBox* chkGamingAllowPPtsOnServerTimeout;
    CheckBox* chkGamingSuppressErrorOnServerTimeout;
    CheckBox* chkGamingDisallowPartPPts;
    CheckBox* chkDisallowPartVisaTend;
    CheckBox* chkGamingRestrictPPtsToAccruePoints;
    CheckBox* chkGamingRestrictPPtsToOncePerTransaction;
    // page "Misc"
    ComboBox* cboGamingServerTimeout;
    ComboBox* cboGamingCountdownTimer;
    ComboBox* cboGamingServerRedeemTimeout;
    ComboBox* cboGamingMemberPricelevel;
    ComboBox* cboGamingPointsCalc;
    ComboBox* cboGamingCardDigitsToDisplay;
    ComboBox* cboGamingPosnEqualSign;
    CheckBox* chkAllowManualCardEntryMGRmode;
    CheckBox* chkAllowManualCardEntryVOIDmode;
    CheckBox* chkAllowManualCardEntryREGmode;
    CheckBox* chkAllowPPtsOnManualCardEntryREGmode;

    // ---- window ----------------------------------------------------------------
    void cbRegno_Click();
    void btEdit_Click();
    // Public: the pending-edits question cancels through it.
    void btCancel_Click();
    void btClose_Click();
    void ChangeControlState(bool state, const QString& back_colour);
    void SSTabTcp_GotFocus();
    void SSTabGaming_GotFocus();
    void SetFocusOn(QWidget* my_Control);

    // ---- showing and storing ---------------------------------------------------------
    void Primary2Text(platform::dao::RecordsetPtr& rs);
    void ResetDataBoxes();
    void Primary2Db(platform::dao::RecordsetPtr& rs);

    // ---- points decimals and numeric entry -------------------------------------------
    QString dispNum(int32_t Num) const;
    void SetEntryDivisor();
    void RefreshLevelBoxes();
    bool HandleNumericEntryValidate(TextBox* my_Control, double low_Num, double high_Num, const QString& num_Format,
                                    const QString& who_am_I);
    bool HandleInputValidate(TextBox* my_Control);
    void cboGamingPointsTab_LostFocus();

    // ---- checks ----------------------------------------------------------------
    void ValidateEntries();
    void txtGatewayAddress_Validate(bool& Cancel);
    void txtDNSServerAddress_Validate(bool& Cancel);
    void txtGamingServerAddress_Validate(bool& Cancel);
    void txtTLogServerAddress_Validate(bool& Cancel);
    void txtISPPhoneNumber_Validate(bool& Cancel);

    // ---- interface presets and the transaction-ID range ------------------------------
    void cboGamingInterface_Click();
    void ChangeStateComputaGameThings(bool state);
    void InitTransIdThings();
    void ChangeStateTransIdThings(bool state);
    void cmdEditTransactionID_Click();
    // 0 the range is valid, 1 Low above High, 2 Current outside the range,
    // 3 a box failed its number check.
    int16_t HandleTransIdValidate();

    // Window state the tests read.
    bool usrCancelSet() const { return usrCancel; }
    bool entryErrorSet() const { return entryError; }
    int16_t decimals() const { return pointsDecimals; }
    int32_t divisor() const { return entryDivisor; }

private:
    friend class platform::forms::FormInstance<frmTcpConfig>;
    frmTcpConfig();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

    void bindFields(const platform::forms::ControlSet& controls);
    void wireEvents();
    void wireCommands();
    void showNoData(bool layoutFound);
    void keepFocus();
    // The checks of what the table can hold, after the entry checks.
    bool storable();
    // The range checked: locked again when valid, else the box named focused.
    bool acceptTransIds();
    // An address box: empty, "0.0.0.0" or a host address.
    void addressValidate(TextBox* box, const QString& message, bool& Cancel);
    // A box's Validate, kept quiet while the window moves the focus itself.
    void onValidate(TextBox* box, std::function<void(bool& Cancel)> check);

    EditCommands edit_;
    EditCommands::Step ids_;  // the transaction-ID boxes are open
    FieldBindings fields_;
    platform::dao::RecordsetPtr rsTcpConfig;
    bool usrCancel = false;
    bool entryError = false;
    bool rowShown_ = false;
    bool movingFocus_ = false;
    int16_t pointsDecimals = 0;
    int32_t entryDivisor = 0;
};
