/*
 * Deletes the communications log or the sales files from the working directory after the user
 * confirms. Both commands ask first, then list the files with filesMatching, so the list reflects
 * the folder after the answer. An empty list, a failed removal and a full success each end in
 * their own message.
 */
#include "tools/file_commands.h"

#include "common/local_names.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"

#include <QDir>
#include <QFile>
#include <algorithm>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmMain";
// One title for the outcome messages of both commands.
const QString kResult = QStringLiteral("Delete Files Result");
}  // namespace

QStringList filesMatching(const QString& folder, const QString& pattern)
{
    FS_PROC(kModule, "Function filesMatching", faults::fsArgs("folder", folder, "pattern", pattern));
    // Name filters compare without regard to case unless told otherwise.
    const QDir dir(folder, pattern, QDir::Name, QDir::Files | QDir::Hidden | QDir::System);
    // Stays empty when nothing matches, which both commands take as nothing to delete. Hidden
    // files are listed too.
    QStringList paths;
    for (const QString& name : dir.entryList())
        paths << dir.filePath(name);
    return paths;
}

void mnuDeleteLogFile_Click()
{
    FS_PROC(kModule, "Sub mnuDeleteLogFile_Click");
    const QString name = appShortName + QStringLiteral("Log.txt");
    // The second button, Cancel, is the default, so pressing Enter at once deletes nothing.
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete the Communications ") +
                   QStringLiteral("Log File (") + name + QStringLiteral(")."),
               vbOKCancel + vbQuestion + vbDefaultButton2, QStringLiteral("Delete Log File")) == vbCancel)
        return;
    const QStringList logs = filesMatching(QDir::currentPath(), name);
    if (logs.isEmpty()) {
        MsgBox(QStringLiteral("There was no Log File to delete."), vbOKOnly + vbExclamation, kResult);
        return;
    }
    // Names that differ only in letter case are all the one log.
    const bool removed = std::all_of(logs.begin(), logs.end(), [](const QString& p) { return QFile::remove(p); });
    // The removal stops at the first file that fails, so earlier matches may already be gone when
    // this message appears.
    if (!removed) {
        MsgBox(QStringLiteral("The Log File could not be deleted."), vbOKOnly + vbCritical, kResult);
        return;
    }
    MsgBox(QStringLiteral("The Log File has been deleted."), vbOKOnly + vbInformation, kResult);
}

void mnuDeleteAllSalesFiles_Click()
{
    FS_PROC(kModule, "Sub mnuDeleteAllSalesFiles_Click");
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete ALL the Sales Files ") + QStringLiteral("(*.csv)."),
               vbOKCancel + vbQuestion + vbDefaultButton2, QStringLiteral("Delete Sales File")) == vbCancel)
        return;
    // The pattern takes every .csv file in the working directory, whichever command wrote it.
    const QStringList sales = filesMatching(QDir::currentPath(), QStringLiteral("*.csv"));
    if (sales.isEmpty()) {
        MsgBox(QStringLiteral("There were no Sales Files to delete."), vbOKOnly + vbExclamation, kResult);
        return;
    }
    // A failed removal is counted and the loop goes on, so one locked file does not keep the
    // others. With 5 files and 2 locked, 3 are deleted and the message says 2.
    int kept = 0;
    for (const QString& path : sales)
        if (!QFile::remove(path))
            ++kept;
    if (kept) {
        MsgBox(QString::number(kept) + QStringLiteral(" of the Sales Files could not be deleted."),
               vbOKOnly + vbCritical, kResult);
        return;
    }
    MsgBox(QStringLiteral("ALL Sales Files have been deleted."), vbOKOnly + vbInformation, kResult);
}
