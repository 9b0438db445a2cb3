#pragma once
// The splash window, the program's start-up object (form frmSplash): refuses a
// second instance, signs the engine on to the workgroup file, builds the
// version text and the edition's names, then shows the main window.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>

class QGroupBox;

// Program folder + "/Orvanix.mdw" and + "/dbUpdates.mdb", set by the load.
extern QString workgroupFilePath;
extern QString dbUpdatesPath;

// The digits of the version texts: the last two of "00" + minor, the last four
// of "0000" + revision.
QString versionMinorDigits(int minor);
QString versionRevisionDigits(int revision);
// major "." minor ".WD [build " revision "]".
QString makeVersionText(int major, int minor, int revision);

// The load's facts without its window: the engine's sign-on account from the
// program folder, the version text, the installation's names, the default
// database, the start folder as working and data folder, the log file's name.
void signOnAndNameInstallation();

class frmSplash : public platform::forms::FormInstance<frmSplash> {
public:
    QGroupBox* Frame1;
    platform::forms::PictureBox* picVeltraLinkSmall;
    platform::forms::PictureBox* Picture2;
    platform::forms::Label* lblVersion;
    platform::forms::Label* Label3;

    // True when the load refused a second instance (and ended the program).
    bool refused() const { return refused_; }

private:
    friend class platform::forms::FormInstance<frmSplash>;
    frmSplash();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;

    int savedMousePointer = 0;
    bool refused_ = false;
};

// Releases the single-instance lock (tests start the program more than once).
void releaseInstanceLock();
