#include "tools/change_database.h"
#include "link/comms_context.h"
#include "tools/database_commands.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "database/delete_all_data.h"
#include "faults/fs_guard.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmMain";

// The copy and its emptying; an error raised here leaves a partial file. The
// open database stays open: the copy is taken while this program holds a
// read of it, so that no other program writes the file meanwhile, and one
// that keeps readers out refuses the copy before anything is made.
void copyEmptied(const QString& newFile)
{
    setMousePointer(vbHourglass);
    database::whileReadHeld([&] {
        if (!QFile::copy(currentDatabasePath, newFile))
            platform::raise(75, {}, QString::fromLatin1(kModule));
    });
    const int16_t failed = deleteAllDatabaseData(newFile);
    if (failed)
        platform::raise(failed, {}, QString::fromLatin1(kModule));  // its message has been shown
}

void logCreation(const QString& folderShown)
{
    OpenTheLogFile();
    const QDateTime now = QDateTime::currentDateTime();
    WriteToVeltraLinkCommsLog(QString());
    WriteToVeltraLinkCommsLog((QString(41, QLatin1Char('-')) + QStringLiteral("Ver:") + versionText).right(41));
    WriteToVeltraLinkCommsLog(QStringLiteral("Date:     ") + now.toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral("    Time: ") +
                              now.toString(QStringLiteral("HH:mm:ss")).rightJustified(11, QLatin1Char(' ')));
    WriteToVeltraLinkCommsLog(QString());
    WriteToVeltraLinkCommsLog(QStringLiteral("File: Created Customer Database ") + folderShown);
    CloseTheLogFile();
}
}  // namespace

void mnuCreateCustFile_Click()
{
    FS_PROC(kModule, "Sub mnuCreateCustFile_Click");
    const int pointer = mousePointer();
    const QString customers = customersFolder();
    if (!QFileInfo(customers).isDir())
        QDir().mkpath(customers);
    const QString name = customerName(InputBox(QStringLiteral("Please enter a name for the folder for your ") +
                                                   QStringLiteral("new Customer Database, then press OK.  This operation ") +
                                                   QStringLiteral("copies a blank database to this folder."),
                                               QStringLiteral("Create New Customer Database"),
                                               QStringLiteral("New Customer")));
    if (QFileInfo::exists(existingIn(customers, name))) {
        MsgBox(QStringLiteral("Sorry, that Customer Name [") + name + QStringLiteral("] already exists."),
               vbOKOnly + vbExclamation, QStringLiteral("Error Creating Folder"));
        return;
    }
    const QString folder = customers + QLatin1Char('/') + name;
    const QString newFile = folder + QLatin1Char('/') + database::databaseBaseName() + QStringLiteral(".mdb");
    const QString folderShown = folder;
    try {
        if (!QDir().mkdir(folder))
            platform::raise(75, {}, QString::fromLatin1(kModule));
        try {
            copyEmptied(newFile);
        } catch (const platform::RuntimeError&) {
            // A partial copy holds the open customer's registers and data:
            // nothing of it stays behind, nor the folder made for it.
            QDir(folder).removeRecursively();
            throw;
        }
        logCreation(folderShown);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        if (!DatabaseIsOpen)
            database::reopenSiteDatabase();
        setMousePointer(pointer);
        // Another program holding the database says so, with its reason.
        const QString why = platform::dao::isStorageFault(e)
            ? platform::dao::storageFaultMessage(e)
            : QStringLiteral("The file ") + currentDatabasePath + QStringLiteral(" may be in use or write protected.");
        MsgBox(QStringLiteral("There was a problem creating the file [") + newFile + QStringLiteral("].  ") + why,
               vbOKOnly + vbCritical, QStringLiteral("Error Creating Customer File"));
        return;
    }
    setMousePointer(pointer);
    const int answer = MsgBox(QStringLiteral("Customer Folder [") + folderShown + QStringLiteral("]") +
                                  QStringLiteral(" created with an empty database.  ") + QStringLiteral("\r\n\r\n") +
                                  QStringLiteral("Would you like to open this database now?"),
                              vbYesNo + vbQuestion, QStringLiteral("Create Customer File"));
    if (answer == vbYes)
        ChangeCurrentDatabase(folder, newFile, true);
}
