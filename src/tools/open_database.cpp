/*
 * Switches to another customer database, found either by a folder name typed into a prompt or,
 * when that comes out blank, through a folder browser. Both routes fill the same two texts, the
 * folder as messages show it and the folder with its trailing separator, and the later steps work
 * on these. Files under older names are then renamed, and only a database file that passes the
 * final test reaches ChangeCurrentDatabase. The renames have to come before that test, which looks
 * for the current name alone.
 */
#include "tools/change_database.h"
#include "link/comms_log_file.h"
#include "tools/database_commands.h"

#include "common/local_names.h"
#include "common/output_files.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"
#include "tools/tools_hooks.h"

#include <QFile>
#include <QFileInfo>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmMain";
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// A folder that happens to carry the database's name gives false, as does a path that does not
// exist.
bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}
}  // namespace

void mnuOpenDatabase_Click()
{
    FS_PROC(kModule, "Sub mnuOpenDatabase_Click");
    const QString shortName = appShortName;
    const QString display = database::appDisplayName();
    const QString base = database::databaseBaseName();
    const QString answer = InputBox(
        QStringLiteral("Please enter the name of the Customer Folder you wish to open. ") +
            QStringLiteral("These are folders created under [") + customersFolder() +
            QStringLiteral("].  Please note that if you enter a name here, ") + shortName +
            QStringLiteral(" will look only in that folder. ") + kCrLf2 +
            QStringLiteral("If the Customer Folder is somewhere else, ") +
            QStringLiteral("if you don't know the name, or wish to open a database in ") +
            QStringLiteral("another location, leave blank and click OK."),
        QStringLiteral("Open Customer Database"));
    const QString name = customerName(answer);

    QString folderText;  // as the messages show it
    QString folder;      // with its trailing separator
    // The choice rests on what customerName returns, not on the raw answer, so an answer it
    // reduces to nothing also leads to the browser.
    const bool browsed = name.isEmpty();
    if (!browsed) {
        folderText = existingIn(customersFolder(), name);
        folder = folderText + QLatin1Char('/');
    } else {
        QString chosen = BrowseForFolder(QStringLiteral("Select Location of ") + display + QStringLiteral(" Database."),
                                         tools::hooks().mainWindow());
        if (chosen.isEmpty())
            return;
        // The cut comes before Trim, because blanks standing in front of a null become trailing
        // blanks only once the rest is gone.
        truncateAtNull(chosen);
        folderText = platform::vb::Trim(chosen);
        // A root already ends in the separator: "/" stays "/", while "/data/shop" becomes
        // "/data/shop/".
        folder = folderText.endsWith(QLatin1Char('/')) ? folderText : folderText + QLatin1Char('/');
    }

    // Older file names take the current ones. A rename that fails leaves the
    // file as it is; the test for the database file below then reports it.
    const QString secure = existingIn(folder, QStringLiteral("Secure ") + base + QStringLiteral(".mdb"));
    const QString databaseFile = existingIn(folder, base + QStringLiteral(".mdb"));
    if (fileExists(secure)) {
        if (browsed && isFileReadOnly(secure)) {
            const int answer = MsgBox(QStringLiteral("The database that ") + shortName +
                                          QStringLiteral(" has tried to open is 'Read Only'.  ") +
                                          QStringLiteral("Do you wish to clear this flag and proceed?  ") + kCrLf2 +
                                          QStringLiteral("Selecting 'No' will terminate ") + shortName +
                                          QStringLiteral("."),
                                      vbYesNo + vbQuestion + vbDefaultButton2,
                                      QStringLiteral("Opening database - Warning"));
            if (answer != vbYes) {
                // The return keeps the renames and the opening below from running if endProgram
                // hands control back.
                CloseVeltraDbase();
                platform::endProgram(0);
                return;
            }
            ClearReadOnlyFlag(secure);
        }
        // QFile::rename does not replace an existing file, so with both present the choice is left
        // to the user and nothing is changed.
        if (fileExists(databaseFile)) {
            MsgBox(QStringLiteral("You appear to have both a 'Secure ") + base + QStringLiteral(".mdb' and a '") +
                       base + QStringLiteral(".mdb' in this directory [") + folderText + QStringLiteral("].  ") +
                       QStringLiteral("Please remove one or the other from the directory."),
                   vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
            return;
        }
        QFile::rename(secure, databaseFile);
    } else {
        // Tried only when there is no Secure file. If a Quendra.mdb is already there,
        // QFile::rename does nothing and both files stay.
        const QString marvane = existingIn(folder, QStringLiteral("Marvane.mdb"));
        if (fileExists(marvane))
            QFile::rename(marvane, existingIn(folder, QStringLiteral("Quendra.mdb")));
    }

    // Resolved afresh, because the renames above may have changed which files the folder holds.
    const QString database = existingIn(folder, base + QStringLiteral(".mdb"));
    if (!fileExists(database)) {
        MsgBox(QStringLiteral("The directory [") + folderText + QStringLiteral("], does not contain the ") +
                   display + QStringLiteral(" Database ") + base + QStringLiteral(".mdb") + QStringLiteral("."),
               vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
        return;
    }
    ChangeCurrentDatabase(folderText, database, true);
}
