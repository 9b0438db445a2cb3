#pragma once
// The settings editor: one generated row per shown setting, rewriting the
// settings file from the ticked rows (form frmConfig).

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"

#include <functional>

// Set when the editor unloads; the main window's configuration mode waits for it.
extern bool configFormDone;

// instance() loads the form on first use; unload() unloads it.
class frmConfig : public platform::forms::FormInstance<frmConfig> {
public:
    QWidget* client;  // the rows, below the menu bar
    platform::forms::ComboBox* cboTransportOverride;
    platform::forms::MenuItem* mnuRewrite;
    platform::forms::MenuItem* mnuExit;
    platform::forms::MenuItem* mnuIncludeAll;
    platform::forms::MenuItem* mnuExcludeAll;
    platform::forms::MenuItem* mnuOnlyInOriginal;

    void mnuRewrite_Click();
    void mnuExit_Click();
    void mnuIncludeAll_Click();
    void mnuExcludeAll_Click();
    void mnuOnlyInOriginal_Click();

    // y of every separator line drawn, in client pixels.
    QList<int> separatorLines;

private:
    friend class platform::forms::FormInstance<frmConfig>;
    frmConfig();
    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
};

void makeForm(frmConfig& f, int32_t& formHeight);
void reWriteConfig(frmConfig& f);
void setIncluded(frmConfig& f, int16_t state);
void resetIncluded(frmConfig& f);
bool checkAnyIncluded(frmConfig& f);
