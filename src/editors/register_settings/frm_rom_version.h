#pragma once
// The firmware details window (form frmRomVersion): the identity the
// register's firmware reported, as the register settings window holds it.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class QGroupBox;

class frmRomVersion : public platform::forms::FormInstance<frmRomVersion> {
public:
    QGroupBox* fraRegister;
    QGroupBox* fraVeltra;
    QGroupBox* fraDeveloper;
    platform::forms::Label* lblEcrNumber;
    platform::forms::Label* lblEcrName;
    platform::forms::Label* lblModel;
    platform::forms::Label* lblBaseVersion;
    platform::forms::Label* lblName;
    platform::forms::Label* lblVersion;
    platform::forms::Label* lblBuildOptions;
    platform::forms::Label* lblBuildDate;
    platform::forms::CommandButton* cmdOK;

    void cmdOk_Click();

private:
    friend class platform::forms::FormInstance<frmRomVersion>;
    frmRomVersion();
    void Form_Load() override;
};
