#include "app/start_up.h"

#include "app/frm_splash.h"
#include "app/installation_config.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

namespace {

bool g_folderFailed = false;

// The user's program folder from the shipped files, and its own workgroup;
// says why when it cannot.
bool prepareUserProgramFolder()
{
    FS_PROC("StartUp", "Function prepareUserProgramFolder");
    const QString folder = platform::os::appPath();
    // The schema updates are read where they were installed, each start.
    QString failed =
        platform::os::prepareProgramFolder(platform::os::shippedFilesFolder(), folder, {QStringLiteral("dbUpdates.mdb")});
    if (failed.isEmpty())
        failed = makeWorkgroupWhereMissing(folder);
    if (failed.isEmpty())
        return true;
    platform::forms::MsgBox(QStringLiteral("Cannot make the program folder ") + folder + QStringLiteral(" (") + failed +
                                QStringLiteral(")."),
                            platform::forms::vbOKOnly + platform::forms::vbCritical, QStringLiteral("Error Loading"));
    return false;
}

}  // namespace

bool startProgram()
{
    FS_PROC("StartUp", "Function startProgram");
    g_folderFailed = false;
    if (!prepareProgramFolder()) {
        g_folderFailed = true;
        return false;
    }
    frmSplash& splash = frmSplash::instance();  // runs the load
    if (splash.refused()) {
        frmSplash::unload();
        return false;
    }
    splash.Show();
    return true;
}

bool userProgramFolderReady()
{
    return !g_folderFailed;
}

bool prepareProgramFolder()
{
    FS_PROC("StartUp", "Function prepareProgramFolder");
    return !platform::os::runsInstalled() || prepareUserProgramFolder();
}
