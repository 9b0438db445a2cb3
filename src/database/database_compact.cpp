#include "database/database_compact.h"

#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/dao/dao.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QDir>
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::forms;

namespace database {
std::function<void(const QString&)> beforeCompactedFileReplaces;

QString compactScratchPath(const QString& dBase_Name)
{
    return QFileInfo(dBase_Name).absoluteDir().filePath(QStringLiteral("Compacted.mdb"));
}
}  // namespace database

namespace {
constexpr const char* kModule = "DatabaseUpdates";

// The compacted copy takes the original's mode, owner and group before it
// replaces it: a private or group-shared database stays so.
void keepModeAndOwner(const QString& from, const QString& to)
{
    struct stat st {};
    const QByteArray target = QFile::encodeName(to);
    if (::stat(target.constData(), &st) != 0)
        return;
    const QByteArray copy = QFile::encodeName(from);
    if (::chown(copy.constData(), st.st_uid, st.st_gid) != 0 && ::chown(copy.constData(), uid_t(-1), st.st_gid) != 0 &&
        st.st_gid != ::getegid())
        platform::raise(75, {}, QStringLiteral("DatabaseUpdates"));
    if (::chmod(copy.constData(), st.st_mode & 07777) != 0)
        platform::raise(75, {}, QStringLiteral("DatabaseUpdates"));
}

// A database the user cannot write (or whose folder is not writable) is not
// replaced by a copy of the user's own.
bool userCanReplace(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return true;
    return ::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) == 0 &&
        ::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK) == 0;
}

bool sameFileAsSite(const QString& path)
{
    return currentDatabasePath.isEmpty() || database::sameFile(path, currentDatabasePath);
}

// Another program holding the file: the engine's busy or lock (its open
// reports a busy file with the number of a damaged one).
bool isLock(const platform::RuntimeError& e)
{
    const int primary = e.nativeCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || e.number() == 3260 || e.number() == 3218;
}

void heldElsewhere(const QString& noun, bool unconditional, const QString& startup_message)
{
    QString text = QStringLiteral("The ") + noun + QStringLiteral(" has been cancelled as the database is in use by ") +
        QStringLiteral("another program: ") + platform::dao::storageFaultReason(3260, {}) +
        QStringLiteral(". The database is unchanged.");
    if (unconditional)
        text += QStringLiteral(" ") + database::appDisplayName() + QStringLiteral(" will now terminate.");
    MsgBox(text, vbExclamation, startup_message + noun + QStringLiteral(" Failed"));
}

// The finished copy, on the disk, takes the database file's place in one step;
// both lie in the same folder.
void replaceFile(const QString& from, const QString& to)
{
    if (!platform::os::ReplacingFile::replaceWith(from, to))
        platform::raise(errno == EACCES || errno == EPERM ? 75 : 58, {}, QStringLiteral("DatabaseUpdates"));
}
}  // namespace

bool CompactOrRepairTheSecureDatabase(bool repair, bool unconditional, bool message_required, const QString& dBase_Name,
                                      const QString& startup_message)
{
    FS_PROC(kModule, "Function CompactOrRepairTheSecureDatabase",
            faults::fsArgs("repair", repair, "unconditional", unconditional, "message_required", message_required,
                           "dBase_Name", dBase_Name, "startup_message", startup_message));
    const QString verb = repair ? QStringLiteral("Repair") : QStringLiteral("Compact");
    const QString noun = repair ? QStringLiteral("Repair") : QStringLiteral("Compaction");
    const QString done = repair ? QStringLiteral("repaired") : QStringLiteral("compacted");
    const QString display = database::appDisplayName();

    if (message_required) {
        const int answer = MsgBox(QStringLiteral("Please confirm you wish to ") + verb + QStringLiteral(" the ") +
                                      display + QStringLiteral(" Database."),
                                  vbOKCancel + vbQuestion + vbDefaultButton2, verb + QStringLiteral(" Database"));
        if (answer == vbCancel)
            return true;
    }

    if (!repair && !userCanReplace(dBase_Name)) {
        MsgBox(QStringLiteral("The ") + noun + QStringLiteral(" has been cancelled as you do not have permission to ") +
                   QStringLiteral("change the database file. The database is unchanged."),
               vbExclamation, startup_message + noun + QStringLiteral(" Failed"));
        return false;
    }

    // The site database stays open for another file's compaction; its own
    // needs the file to itself, which another program's read or lock refuses
    // before anything is closed.
    const bool siteFile = sameFileAsSite(dBase_Name);
    if (siteFile) {
        try {
            database::raiseIfHeldElsewhere();
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
            heldElsewhere(noun, unconditional, startup_message);
            return false;
        }
        CloseVeltraDbase();
    }
    setMousePointer(vbHourglass);

    const QString scratch = database::compactScratchPath(dBase_Name);
    // A scratch file left by an interrupted run holds nothing the original lacks.
    if (QFileInfo::exists(scratch) && !QFile::remove(scratch))
        platform::raise(75, {}, QString::fromLatin1(kModule));

    try {
        platform::dao::DBEngine().CompactDatabase(dBase_Name, scratch);
        keepModeAndOwner(scratch, dBase_Name);
        if (database::beforeCompactedFileReplaces)
            database::beforeCompactedFileReplaces(scratch);
        replaceFile(scratch, dBase_Name);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        // The original is untouched until the rename: drop the partial copy.
        QFile::remove(scratch);
        if (isLock(e)) {
            setMousePointer(vbDefault);
            heldElsewhere(noun, unconditional, startup_message);
            return false;
        }
        if (e.number() == 3356) {
            MsgBox(QStringLiteral("The ") + noun +
                       QStringLiteral(" has been cancelled as the database is already open. ") +
                       QStringLiteral("Please close any open form and try again."),
                   vbExclamation, startup_message + noun + QStringLiteral(" Failed"));
        } else {
            // The original is replaced only by a finished copy, so a failed
            // compaction leaves it as it was; a failed repair found it damaged.
            QString text = repair
                ? QStringLiteral("The ") + noun + QStringLiteral(" of the database was not successful, ") +
                    QStringLiteral("you may need to restore from a backup.")
                : QStringLiteral("The ") + noun + QStringLiteral(" of the database was not successful as ") +
                    platform::dao::storageFaultReason(e) + QStringLiteral(". The database is unchanged.");
            if (unconditional)
                text += QStringLiteral(" ") + display + QStringLiteral(" will now terminate.");
            MsgBox(text, vbCritical, startup_message + verb + QStringLiteral(" Database Error"));
        }
        setMousePointer(vbDefault);
        return false;
    }

    if (!unconditional)
        MsgBox(QStringLiteral("The ") + display + QStringLiteral(" database has been successfully ") + done +
                   QStringLiteral("."),
               vbInformation, verb + QStringLiteral(" Database"));
    setMousePointer(vbDefault);
    OpenVeltraDbase(false);
    return true;
}
