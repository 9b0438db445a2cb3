/*
 * Moves the running program from one site database to another and supplies the folder and name
 * helpers for customer databases. The switch works through the shared globals dataDirectory and
 * currentDatabasePath together with the working directory: they are pointed at the new database
 * first, then the file is upgraded and opened. If another program holds the file, all three are
 * put back and the previous database is reopened.
 */
#include "tools/change_database.h"

#include "common/config.h"
#include "common/local_names.h"
#include "common/rv_misc.h"
#include "common/stored_data.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "database/database_version.h"
#include "faults/fs_guard.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "tools/tools_hooks.h"

#include <QDir>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmMain";
}  // namespace

QString customersFolder()
{
    return platform::os::localPath(QStringLiteral("\\Customers"));
}

QString customerName(const QString& answer)
{
    FS_PROC(kModule, "Function customerName", faults::fsArgs("answer", answer));
    // A folder named here is always one below "\Customers", never a path.
    QString windows = answer;
    // GetFileBaseName then sees one kind of separator, so "a/b.c" is reduced in the same way as
    // "a\b.c".
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return GetFileBaseName(windows);
}

QString existingIn(const QString& folder, const QString& name)
{
    // The cleaned path is also the answer when nothing is found, so a caller can test it for
    // existence without handling an empty string.
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    const QString found = platform::os::findFile(path);
    return found.isEmpty() ? path : found;
}

void ChangeCurrentDatabase(const QString& sBuffer, const QString& sNewDatabase, bool show_message)
{
    FS_PROC(kModule, "Sub ChangeCurrentDatabase",
            faults::fsArgs("sBuffer", sBuffer, "sNewDatabase", sNewDatabase, "show_message", show_message));
    // Both values are saved before anything changes, because they are the only way back if the new
    // file turns out to be held.
    const QString previousFolder = dataDirectory;
    const QString previousDatabase = currentDatabasePath;
    ChangeDriveAndPath(sBuffer);
    dataDirectory = sBuffer;
    currentDatabasePath = sNewDatabase;
    setMousePointer(vbHourglass);
    bool held = false;
    // held is filled in by the call and separates a file in use, which can be backed out of below,
    // from an upgrade that failed for another reason.
    const bool upgraded = updateDatabaseVersion(currentDatabasePath, held);
    setMousePointer(vbDefault);
    if (!upgraded && !held)
        return;  // it has told the user and ended the program
    const QString display = database::appDisplayName();
    // A held file goes straight to the fallback without an attempt to open it, since the left side
    // of the test decides first.
    if (held || !OpenVeltraDbase(false)) {
        // Another program holds the new file: the previous database stays
        // the open one, opened again before any command reads it.
        const int number = platform::Err.Number ? int(platform::Err.Number) : 3260;
        MsgBox(QStringLiteral("The database ") + sNewDatabase + QStringLiteral(" is in use by another program: ") +
                   platform::dao::storageFaultReason(number, platform::Err.Description) + QStringLiteral(".  ") +
                   display + QStringLiteral(" goes on with the database it had open."),
               vbOKOnly + vbExclamation, QStringLiteral("Error Opening Database"));
        // The directory and both globals return to their old values before the reopening, which is
        // given no path of its own.
        ChangeDriveAndPath(previousFolder);
        dataDirectory = previousFolder;
        currentDatabasePath = previousDatabase;
        database::reopenSiteDatabase();
        return;
    }
    if (show_message) {
        // This question is asked only once the new database is open, so the answer is about its
        // registers and not those of the previous one.
        if (NoRegistersExist())
            MsgBox(QStringLiteral("Now using ") + display + QStringLiteral(" Database located in [") +
                       sBuffer + QStringLiteral("]. ") + QStringLiteral("\r\n\r\n") +
                       QStringLiteral("This database has no registers configured. You should check ") +
                       QStringLiteral("your Comm Port settings and add your register(s)."),
                   vbOKOnly + vbExclamation, QStringLiteral("Changed Database - Setup Required"));
        else
            MsgBox(QStringLiteral("Now using ") + display + QStringLiteral(" Database located in [") +
                       sBuffer + QStringLiteral("]."),
                   vbOKOnly + vbInformation, QStringLiteral("Changed Database"));
    }
    // The displays and settings are refreshed only after a successful switch; the fallback returns
    // earlier and leaves them as they were.
    comms_runs::hooks().updatePLUCountDisplay();
    readConfigFile(true, appShortName + QStringLiteral(".cfg"));
    tools::hooks().showCurrentDatabase();
}
