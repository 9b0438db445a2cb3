/*
 * Looks in the working directory for a database under an older name and in the program folder for
 * installed support files, both without regard to letter case. Renaming comes first, then the
 * check for dbUpdates.mdb, then the deletions, and last the schema upgrade, whose result is
 * returned. The rename and delete helpers raise on failure, and one catch turns that into a
 * message and exit code 1; situations the user has to settle end the program with code 0.
 */
#include "database/database_files.h"

#include "database/database_access.h"
#include "database/database_version.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform::forms;

namespace {

// The file as it exists (any letter case), or an empty text.
QString existing(const QDir& dir, const QString& name)
{
    return platform::os::findFile(dir.filePath(name));
}

// QFile::rename does not overwrite, so a target that already exists raises 58 just as a locked
// source does.
void renameOrRaise(const QString& from, const QString& to)
{
    if (!QFile::rename(from, to))
        platform::raise(58, {}, QStringLiteral("DatabaseUpdates"));
}

// The path the current name is given: the spelling of currentDatabasePath when
// that names the same file, so the upgrade and the open that follow find it
// ("Veltralink.mdb" of the edition against the base name "VeltraLink").
QString currentNameTarget(const QDir& work, const QString& currentName)
{
    // With currentDatabasePath in another folder, or empty, neither test can hold and the plain
    // name in the working directory is used. Both name and folder must match, since a rename has
    // to stay in the working directory.
    const QFileInfo current(currentDatabasePath);
    if (current.fileName().compare(currentName, Qt::CaseInsensitive) == 0 &&
        QDir(current.absolutePath()) == QDir(work.absolutePath()))
        return current.absoluteFilePath();
    return work.filePath(currentName);
}

// QFile::remove also fails for a file that is not there, so callers look the path up first.
void removeOrRaise(const QString& path)
{
    if (!QFile::remove(path))
        platform::raise(75, {}, QStringLiteral("DatabaseUpdates"));
}

}  // namespace

bool RenameDatabaseFiles()
{
    FS_PROC("DatabaseUpdates", "Sub RenameDatabaseFiles");
    const QString shortName = platform::os::appShortName;
    const QString displayName = database::appDisplayName();
    const QString baseName = database::databaseBaseName();
    const QString currentName = baseName + QStringLiteral(".mdb");
    const QDir work = QDir::current();
    const QDir program(platform::os::appPath());

    try {
        const QString secure = existing(work, QStringLiteral("Secure VeltraLink.mdb"));
        const QString marvane = existing(work, QStringLiteral("Marvane.mdb"));
        if (!secure.isEmpty()) {
            // With both files present the program cannot tell which one holds the wanted data, so
            // it stops before touching either.
            if (!existing(work, currentName).isEmpty()) {
                MsgBox(QStringLiteral("You have both an old (Secure VeltraLink.mdb) and a new (") + baseName +
                           QStringLiteral(".mdb) ") +
                           QStringLiteral("database in the current directory.  Please delete whichever of these ") +
                           QStringLiteral("you don't want and run ") + shortName + QStringLiteral(" again."),
                       vbExclamation, QStringLiteral("Error Converting Database"));
                platform::endProgram(0);
                return false;
            }
            // The secure file has precedence; a Marvane.mdb beside it is left alone.
            renameOrRaise(secure, currentNameTarget(work, currentName));
        } else if (!marvane.isEmpty()) {
            renameOrRaise(marvane, work.filePath(QStringLiteral("Quendra.mdb")));
        } else {
            MsgBox(QStringLiteral(
                       "There was no database found in the current directory, either 'Secure VeltraLink.mdb' or '") +
                       baseName + QStringLiteral(".mdb'.  ") +
                       QStringLiteral("You may need to restore from a backup or reinstall ") + displayName +
                       QStringLiteral("."),
                   vbExclamation, displayName + QStringLiteral(" - Error Updating Database"));
            platform::endProgram(0);
            return false;
        }

        // The rename has already happened here, so ending now leaves the database under its new
        // name.
        if (existing(program, QStringLiteral("dbUpdates.mdb")).isEmpty()) {
            MsgBox(QStringLiteral("This installation of ") + shortName +
                       QStringLiteral(" appears to be incomplete.  The ") +
                       QStringLiteral("file 'dbUpdates.mdb' is missing.  Please uninstall ") + shortName +
                       QStringLiteral(" and repeat the installation.  If the problem exists please contact ") +
                       QStringLiteral("your supplier."),
                   vbCritical, shortName + QStringLiteral(" - File Missing"));
            platform::endProgram(0);
            return false;
        }
        // Names that are not found are skipped, but a file that is found and cannot be deleted
        // stops the start-up through the catch below.
        for (const char* f : {"Secure VeltraSmart.mdb", "Secure dbUpdates.mdb", "SecuredbUpdates.mdb", "blank.mdb"}) {
            const QString path = existing(program, QString::fromLatin1(f));
            if (!path.isEmpty())
                removeOrRaise(path);
        }
    } catch (const platform::RuntimeError& e) {
        // Errors 58 and 75 from the helpers both arrive here.
        platform::noteError(e);
        MsgBox(shortName +
                   QStringLiteral(" tried to open the database to perform a necessary maintenance function.  ") +
                   QStringLiteral("It appears that the database is currently open.  Please close the ") +
                   QStringLiteral("application which has it open and run ") + shortName + QStringLiteral(" again.  ") +
                   shortName + QStringLiteral(" will now terminate."),
               vbCritical, QStringLiteral("Database Maintenance Error"));
        platform::endProgram(1);
        return false;
    }
    // Outside the try, so an error raised by the upgrade is not reported with the message above.
    return updateDatabaseVersion(currentDatabasePath);
}
