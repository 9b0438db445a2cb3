#pragma once
// The main window (form frmMain): its load (the second half of start-up), the
// configuration-mode activation, the count refresh on activation, the
// shut-down, the Send and Retrieve tabs with their tick rules and the control
// states around runs (frm_main_tabs.cpp), the editor launch buttons and the
// menu tree.

#include "platform/forms/control_array.h"
#include "platform/forms/control_table.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "platform/forms/tab_control.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class RunTabValues;
namespace platform::comm {
class MSComm;
class Winsock;
}  // namespace platform::comm

class frmMain : public platform::forms::FormInstance<frmMain> {
public:
    // The window's public state; lastRegisterNumberUsed is common's global
    // (common/reg_lookups.h), configFormDone the settings
    // editor's (common/windows/frm_config.h), and bUserCancelled the runs'
    // (comms_runs/run_globals.h), which the lower layers reach.
    bool modemResult = false;
    // The confirmation number of the gaming-server question last drawn: a
    // whole number from 1 to 999999.
    float calvConfirmNumber = 0;

    // True while a guarded editor launch (or the copy-data tool) runs.
    bool editorLaunchBusy = false;

    QGroupBox* fraMainForm;
    QGroupBox* Frame3;  // Edit Database [...]
    QGroupBox* fraModemStatus;

    // SEND TO REGISTER
    QGroupBox* Frame2;
    platform::forms::TabControl* sstSend;  // "ECR Files", "Products"
    platform::forms::CommandButton* cmdSend;
    platform::forms::CheckBox* ChkTest;
    platform::forms::CheckBox* chkSendTime;
    platform::forms::CheckBox* ChkSendLogo;
    platform::forms::CheckBox* ChkSendFunctionText;
    platform::forms::CheckBox* chkSendSRVparm;
    platform::forms::CheckBox* chkSendCondimentFile;
    platform::forms::CheckBox* chkSendPluMenuPreset;
    platform::forms::CheckBox* chkSendFreeKey;
    platform::forms::CheckBox* chkSendDirectKey;
    platform::forms::CheckBox* chkSendAutoKeys;
    platform::forms::CheckBox* chkSendTouchScreen;
    platform::forms::CheckBox* chkSendAllRamData;
    platform::forms::CheckBox* chkSendTcpConfig;
    platform::forms::CheckBox* chkBlow;
    platform::forms::CommandButton* cmdClearSend;
    QGroupBox* Frame6;  // Send PLU && EAN Options
    // 0 ALL, 1 MODIFIED only && Clear Flag, 2 Plu DELETIONS (hidden, never
    // enabled), 3 Don't send Plu's or EAN's, 4 MODIFIED only.
    platform::forms::ControlArray<platform::forms::OptionButton> optSendPluOption{QStringLiteral("optSendPluOption")};
    platform::forms::TextBox* txtTotalPLURecords;
    platform::forms::TextBox* txtModifiedPLURecords;
    platform::forms::CheckBox* chkSendDept;
    platform::forms::CheckBox* chkSendEanLinks;

    // RETRIEVE FROM  REGISTER
    QGroupBox* Frame1;
    platform::forms::TabControl* sstGet;  // "ECR Files", "Products", "X/Z Reads", "GLU Sales"
    platform::forms::CommandButton* cmdRetrieve;
    platform::forms::CheckBox* ChkRtvTest;
    platform::forms::CheckBox* chkGetAndUpdateFDS;
    platform::forms::CheckBox* chkGetlogo;
    platform::forms::CheckBox* chkGetFunctionText;
    platform::forms::CheckBox* chkGetSRVParameters;
    platform::forms::CheckBox* chkGetCondiments;
    platform::forms::CheckBox* chkGetPluMenus;
    platform::forms::CheckBox* chkGetFreekeys;
    platform::forms::CheckBox* chkGetDirectKeys;
    platform::forms::CheckBox* chkGetAutoKeys;
    platform::forms::CheckBox* chkGetTouchScreen;
    platform::forms::CheckBox* chkGetAllRamData;
    platform::forms::CheckBox* chkGetTcpConfig;
    platform::forms::CheckBox* chkSuck;
    platform::forms::CommandButton* cmdClearGet;
    QGroupBox* fraGetDataGroup;  // Data Groups
    // 0 Include PLU's && Dept's, 1 Exclude PLU's && Dept's, 2 None, 3 PLU's && Depts Only.
    platform::forms::ControlArray<platform::forms::OptionButton> optGetAllRegisterData{
        QStringLiteral("optGetAllRegisterData")};
    platform::forms::CheckBox* chkGetDepartments;
    platform::forms::CheckBox* chkGetPLUs;
    platform::forms::CheckBox* chkGetEANs;
    platform::forms::CheckBox* chkGetEanLinks;
    QGroupBox* Frame5;  // Calling Sales Options
    // 0 X read, 1 Z read, 2 Don't call sales, 3 Clear ECR Sales.
    platform::forms::ControlArray<platform::forms::OptionButton> optCallingSales{QStringLiteral("optCallingSales")};
    platform::forms::Label* lblSalesInfo;
    QGroupBox* Frame8;  // GLU Buffer Options
    // 0 Don't read GLU Buffer, 1 Z read, 2 X read.
    platform::forms::ControlArray<platform::forms::OptionButton> optGluBuffer{QStringLiteral("optGluBuffer")};

    platform::forms::PictureBox* picVeltraLink;
    platform::forms::Label* lblDuration;
    platform::forms::Label* lblModemStatus;
    platform::forms::Label* lblDestination;
    platform::forms::Label* lblConnectedTo;
    platform::forms::CommandButton* cmdHangupModem;
    platform::forms::Label* lblPharmacyCustomer;
    platform::forms::Label* lbInfo;
    platform::forms::Timer* Timer1;
    platform::comm::MSComm* MSComm1;
    platform::comm::Winsock* Winsock1;

    platform::forms::CommandButton* cmdEditECR;
    platform::forms::CommandButton* cmdLogoText;
    platform::forms::CommandButton* cmdFreeKey;
    platform::forms::CommandButton* cmdEditProducts;
    platform::forms::CommandButton* cmdCondiments;
    platform::forms::CommandButton* cmdModemConfig;
    platform::forms::CommandButton* cmdLocations;
    platform::forms::CommandButton* cmdFunctionText;
    platform::forms::CommandButton* cmdDirectKeys;
    platform::forms::CommandButton* cmdEditDepartments;
    platform::forms::CommandButton* cmdPluMenus;
    platform::forms::CommandButton* cmdTcpConfig;
    platform::forms::CommandButton* cmdAutoKeys;

    // A menu item by name (any level), or null.
    platform::forms::MenuItem* menu(const QString& name) const;

    // The controls' and menus' handlers (the window's tables name them); the
    // guarded launches first.
    void cmdCondiments_Click();
    void cmdPluMenus_Click();
    void cmdDirectKeys_Click();
    void cmdEditDepartments_Click();
    void cmdFreeKey_Click();
    void cmdFunctionText_Click();
    void cmdLogoText_Click();
    void cmdEditProducts_Click();

    void cmdEditECR_Click();
    void cmdLocations_Click();
    void cmdAutoKeys_Click();
    void cmdModemConfig_Click();
    void cmdTcpConfig_Click();

    void mnuF_exit_Click();
    void mnuH_About_Click();
    void mnuSupport_Click();

    // Send tab.
    void chkSendAllRamData_Click();
    void optSendPluOption_Click(int16_t Index);
    void cmdClearSend_Click();
    void chkTest_Click();
    void sstSend_Click(int16_t PreviousTab);
    // Retrieve tab.
    void chkGetDirectKeys_Click();
    void chkGetFreekeys_Click();
    void ChkRtvTest_Click();
    void cmdClearGet_Click();
    void optGetAllRegisterData_Click(int16_t Index);

    // The window's face: MS Sans Serif 8.25 italic (the run frames' captions bold).
    static QFont windowFont(bool bold = false);

    // The control states and check-box values the runs, the Tick All buttons,
    // the Data Groups options and the Hangup button use. state is "True" or
    // "False", Value "1" or "0". A box whose value changes runs its tick rule
    // at once, before the next box is set.
    void ChangeControlState(const QString& state);
    void ChangeValueGetChkBoxes(const QString& Value, bool include_products, bool include_AllRam);
    void ChangeValueSendChkBoxes(const QString& Value, bool include_products, bool include_AllRam);
    void ChangeStateCommandButtons(const QString& state);

    // The tab values the communication runs read (registered while the window exists).
    RunTabValues& tabValues();

    // SEND and RETRIEVE (frm_main_runs.cpp): the register selection, the
    // pre-run question, the per-register loop and the closing steps.
    void CmdSend_Click();
    void cmdRetrieve_Click();
    // Tools > "Convert Touch Screen Keyboard to Gaming": the registers chosen
    // in the selection's keyboard conversion mode, each converted in its own
    // transaction (KBDupgrade).
    void mnuConvertkeyboardToGaming_Click();
    // The frame of one register's send or retrieve run, for the register
    // CommsParams and currentComms describe.
    void SendToRegisters();
    void GetFromRegisters();
    void registerFrame(void (*run)(), bool buttonsFirst, platform::forms::CommandButton* tickAll);
    // The Hangup button and menu item: end the modem line, clear every send
    // and retrieve choice and stop the run.
    void cmdHangupModem_Click();
    void mnuHangupModem_Click();
    // The hang-up a register's hang-up flag asks for after its run (also the
    // ECR's command's): as the button, but the choices and userAborted stay.
    void registerHangup();
    void handleModemHangup(platform::forms::Label* lab, bool force_Hangup);
    void Timer1_Timer();

    bool configurationMode() const { return configurationMode_; }
    // True once the load or the shut-down has ended the program.
    bool loadEnded() const { return loadEnded_; }
    // The count refresh's failure path: unloads without the exit question.
    void unloadOnError();
    // What shows the open database: the "All ECR Files" boxes by setting 20,
    // the caption and the edit frame's title (also after a database switch).
    void showCurrentDatabase();

private:
    friend class platform::forms::FormInstance<frmMain>;
    frmMain();
    ~frmMain() override;
    void buildSendFrame();
    void buildRetrieveFrame();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void resizeEvent(QResizeEvent* e) override;

    void sendBoxRule(platform::forms::CheckBox* box);

    void openUnguarded(const QString& formName);
    // Steps 1 to 6 of a guarded launch; test answers whether the editor may open.
    void guardedLaunch(const QString& formName, const std::function<bool()>& test, const std::function<void()>& refuse,
                       bool busyAfterTest, bool refreshCounts);

    // The per-register loop; false when a failed dial ended the command.
    bool runCommand(const QString& title, const QString& name, const QString& verb, void (frmMain::*question)(),
                    void (frmMain::*runStep)());
    bool registerLoop(void (frmMain::*runStep)());
    void calveraConfirmation();
    void retrievePreRunQuestion();
    void openResultsWindow(const QString& verb);
    void hangup(bool byUser);

    class TabValues;
    std::unique_ptr<TabValues> tabValues_;
    bool frameRunning_ = false;
    platform::forms::MenuSet menus_;
    bool configurationMode_ = false;
    bool loadEnded_ = false;
    bool inLoad_ = false;
};

// Index of the selected "Send PLU && EAN Options" item; 3 (none) at start.
// Only the send tab's rules write it; it always equals the selected item.
extern int16_t pluSendOption;

// The number shown as the destination of the modem connection.
extern QString modemStatusNumber;

// The draw behind the gaming-server confirmation number: uniform in [0, 1),
// from a generator seeded from the clock at each draw. Tests set their own
// (an empty function restores the clock-seeded one).
void setCalveraDraw(std::function<double()> draw);

// Shows the main window (maximised); its load runs inside.
void showMainWindow();
