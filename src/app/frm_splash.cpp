#include "app/frm_splash.h"

#include "app/frm_main.h"
#include "app/installation_config.h"
#include "app/product_picture.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "link/comms_context.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QGroupBox>
#include <memory>

using namespace platform::forms;

QString workgroupFilePath;
QString dbUpdatesPath;

namespace {

std::unique_ptr<platform::os::SingleInstance>& instanceLock()
{
    static std::unique_ptr<platform::os::SingleInstance> lock;
    return lock;
}

}  // namespace

void releaseInstanceLock()
{
    instanceLock().reset();
}

QString versionMinorDigits(int minor)
{
    return (QStringLiteral("00") + QString::number(minor)).right(2);
}

QString versionRevisionDigits(int revision)
{
    return (QStringLiteral("0000") + QString::number(revision)).right(4);
}

QString makeVersionText(int major, int minor, int revision)
{
    return QString::number(major) + QLatin1Char('.') + versionMinorDigits(minor) + QStringLiteral(".WD [build ") +
        versionRevisionDigits(revision) + QLatin1Char(']');
}

namespace {
using F = frmSplash;
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "Frame1", .rect = {120, 0, 9600, 4515}, .member = to<&F::Frame1>},
    {.kind = Kind::Picture, .name = "Picture2", .rect = {5280, 240, 4200, 4125}, .parent = "Frame1",
     .member = to<&F::Picture2>},
    {.kind = Kind::Label, .name = "lblVersion", .rect = {240, 3840, 5000, 360}, .parent = "Frame1",
     .member = to<&F::lblVersion>},
    {.kind = Kind::Label, .name = "Label3", .caption = "Programming and read-out of cash registers",
     .rect = {270, 4200, 9000, 240}, .parent = "Frame1", .flags = flag::AlignRight, .member = to<&F::Label3>},
    {.kind = Kind::Picture, .name = "picVeltraLinkSmall", .rect = {240, 1440, 4575, 1215},
     .flags = flag::Borderless | flag::Hidden, .back = 0xFFFFFF, .member = to<&F::picVeltraLinkSmall>},
};
}  // namespace

frmSplash::frmSplash() : FormInstance(QStringLiteral("frmSplash"))
{
    setBorderStyle(BorderStyle::FixedDialog);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setClientSizeTwips(9825, 4620);
    setStyleSheet(QStringLiteral("background: white;"));
    buildControls(*this, kControls);
    // The face as named, not the table's mapped one.
    QFont f(QStringLiteral("MS Sans Serif"), 12);
    f.setBold(true);
    lblVersion->setFont(f);
    picVeltraLinkSmall->setPicture(productPicture(picVeltraLinkSmall->size()));
}

void signOnAndNameInstallation()
{
    FS_PROC("frmSplash", "Sub signOnAndNameInstallation");
    // The workgroup file lies in the program folder, the update database among
    // the shipped files (the program folder too, unless installed).
    const QString program = platform::os::appPath();
    dbUpdatesPath = platform::os::shippedFilesFolder() + QStringLiteral("/dbUpdates.mdb");
    workgroupFilePath = program + QStringLiteral("/Orvanix.mdw");
    // The engine's account is set before any workspace opens: a missing or
    // wrong account fails the sign-on (3029).
    const WorkgroupAccount account = readWorkgroupAccount(program);
    platform::dao::DBEngine().SystemDB(workgroupFilePath);
    platform::dao::DBEngine().DefaultUser(account.userName);
    platform::dao::DBEngine().DefaultPassword(account.password);
    const faults::ProgramVersion v = faults::programVersion();
    versionText = makeVersionText(v.major, v.minor, v.revision);
    // The installation's names, its default database, the start folder as the
    // working and data folder, and the log file named after the program.
    GetLocalNames();
    currentDatabasePath = defaultDatabasePath;
    ChangeDriveAndPath(startDirectory);
    dataDirectory = startDirectory;
    logFileName = appShortName + QStringLiteral("Log.Txt");
}

void frmSplash::Form_Load()
{
    FS_PROC("frmSplash", "Sub Form_Load");
    // One instance per user; a lock that cannot be made is not "running".
    auto& lock = instanceLock();
    if (!lock)
        lock = std::make_unique<platform::os::SingleInstance>(platform::os::exeName());
    if (!lock->acquired()) {
        refused_ = true;
        if (lock->failed())
            MsgBox(QStringLiteral("Cannot create the lock file ") + lock->path() + QStringLiteral(": ") + lock->error(),
                   vbOKOnly + vbCritical, QStringLiteral("Error Loading"));
        else
            MsgBox(platform::os::exeName() + QStringLiteral(" is already running."), vbOKOnly + vbCritical,
                   QStringLiteral("Error Loading"));
        lock.reset();
        // The caller unloads this window: a form cannot unload inside its own load.
        platform::endProgram(0);
        return;
    }
    mainFormLoaded = false;
    // The hourglass until the window unloads.
    savedMousePointer = mousePointer();
    setMousePointer(vbHourglass);
    centreOnScreen();
    signOnAndNameInstallation();
    picVeltraLinkSmall->setVisible(true);
    lblVersion->setCaption(QStringLiteral("Version ") + versionText);
}

void frmSplash::Form_Activate()
{
    FS_PROC("frmSplash", "Sub Form_Activate");
    doEvents();
    if (!NullSafeStr(getConfig(35)).toString().isEmpty())
        MsgBox(QStringLiteral("Starting in ") + startDirectory, vbOKOnly + vbInformation,
               QStringLiteral("Changing Database"));
    // The main window's load unloads this window: nothing of it is touched after.
    showMainWindow();
}

void frmSplash::Form_Unload(bool& Cancel)
{
    FS_PROC("frmSplash", "Sub Form_Unload");
    if (!refused_)
        setMousePointer(savedMousePointer);
}
