#pragma once
// The firmware details window (form frmRomVersion): the identity a
// register's firmware reported.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>

class QGroupBox;

// The register as its list shows it ("number - name", or the number alone),
// its name, and what its firmware reported.
struct FirmwareDetails {
    QString listed;
    QString registerName;
    QString developerName;
    QString model;
    QString baseVersion;
    QString developerVersion;
    QString buildOptions;
    QString buildDate;
};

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

    // Shows details in the labels (the window is loaded by then: set them
    // before showing it).
    void showDetails(const FirmwareDetails& details);
    void cmdOk_Click();

private:
    friend class platform::forms::FormInstance<frmRomVersion>;
    frmRomVersion();
    void Form_Load() override;
};
