#pragma once
// The About box (form frAbout): the product name, version and maker's lines,
// and the button that shows the support notice.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class QGroupBox;

// "RovanSrvr™" for an executable named rovansrvr in any case, else the name.
QString aboutProductName(const QString& exeName);
// "Program folder: " and the folder, with ", the user's own" for an installed program.
QString aboutProgramFolder(const QString& folder, bool installed);
// name " Version " major "." minor(2) " [build " revision(4) "]".
QString aboutVersionLabel(const QString& productName, int major, int minor, int revision);

class frAbout : public platform::forms::FormInstance<frAbout> {
public:
    platform::forms::Label* lblVersion;
    QGroupBox* Frame2;
    platform::forms::Label* lblCopyright;
    QGroupBox* Frame1;
    platform::forms::Label* lblText;
    QGroupBox* Frame3;
    platform::forms::Label* lblRegion;
    QGroupBox* Frame4;
    platform::forms::Label* lblProgramFolder;
    platform::forms::CommandButton* cmdSupportInfo;
    platform::forms::CommandButton* cmdExit;

    void cmdSupportInfo_Click();
    void cmdExit_Click();

private:
    friend class platform::forms::FormInstance<frAbout>;
    frAbout();
    void Form_Load() override;
};
