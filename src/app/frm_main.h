#pragma once
// The main window (form frmMain): its load (the second half of start-up), the
// configuration-mode activation, the count refresh on activation, the
// shut-down, the editor launch buttons and the menu tree.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "platform/forms/tab_control.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QGroupBox;
namespace platform::comm {
class MSComm;
class Winsock;
}  // namespace platform::comm

class frmMain : public platform::forms::FormInstance<frmMain> {
public:
    // Public variables, in the original's order; lastRegisterNumberUsed and
    // configFormDone are the globals of app/program_services.h, which the
    // lower layers' hooks reach.
    bool modemResult = false;
    bool bUserCancelled = false;

    // True while a guarded editor launch (or the copy-data tool) runs.
    bool editorLaunchBusy = false;

    QGroupBox* fraMainForm;
    QGroupBox* Frame2;  // SEND TO REGISTER
    QGroupBox* Frame1;  // RETRIEVE FROM  REGISTER
    QGroupBox* Frame3;  // Edit Database [...]
    QGroupBox* fraModemStatus;
    platform::forms::TabControl* sstSend;
    platform::forms::TabControl* sstGet;
    platform::forms::TextBox* txtTotalPLURecords;
    platform::forms::TextBox* txtModifiedPLURecords;
    platform::forms::CheckBox* chkSendTcpConfig;
    platform::forms::CheckBox* chkGetTcpConfig;
    platform::forms::CheckBox* chkBlow;
    platform::forms::CheckBox* chkSuck;
    platform::forms::CommandButton* cmdClearSend;
    platform::forms::CommandButton* cmdClearGet;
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

    // The guarded launches.
    void cmdCondiments_Click();
    void cmdPluMenus_Click();
    void cmdDirectKeys_Click();
    void cmdEditDepartments_Click();
    void cmdFreeKey_Click();
    void cmdFunctionText_Click();
    void cmdLogoText_Click();
    void cmdEditProducts_Click();

    void mnuF_exit_Click();
    void mnuH_About_Click();
    void mnuSupport_Click();

    bool configurationMode() const { return configurationMode_; }
    // True once the load or the shut-down has ended the program.
    bool loadEnded() const { return loadEnded_; }
    // The count refresh's failure path: unloads without the exit question.
    void unloadOnError();

private:
    friend class platform::forms::FormInstance<frmMain>;
    frmMain();
    ~frmMain() override;
    void buildMenus();
    void buildEditButtons();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void resizeEvent(QResizeEvent* e) override;

    void cmdEditECR_Click();
    void cmdLocations_Click();
    void cmdAutoKeys_Click();
    void cmdModemConfig_Click();
    void cmdTcpConfig_Click();
    void openUnguarded(const QString& formName);
    // Steps 1 to 6 of a guarded launch; test answers whether the editor may open.
    void guardedLaunch(const QString& formName, const std::function<bool()>& test,
                       const std::function<void()>& refuse, bool busyAfterTest, bool refreshCounts);

    std::vector<platform::forms::MenuItem*> allMenus_;
    bool configurationMode_ = false;
    bool loadEnded_ = false;
    bool inLoad_ = false;
};

// Index of the selected "Send PLU && EAN Options" item; 3 (none) at start.
extern int16_t pluSendOption;

// Shows the main window (maximised); its load runs inside.
void showMainWindow();
