/*
 * Runs the file-open, file-save and folder dialogs and checks what they return. ShowOpen and
 * ShowSave both go through one routine, which takes a name from the active DialogScript or, when a
 * QApplication exists, from a real Qt dialog. Either answer then passes through the same steps in
 * order: full path, default extension, case matching, existence check, replace question. An empty
 * string means cancelled at each step, so a failed check only has to clear the name. FileName
 * carries the proposal in and the result out, so a caller reusing the object must set it again.
 */
#include "platform/forms/common_dialog.h"

#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/passed_faults.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform::forms {

namespace {

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The path of an existing file that differs from path only in the case of its
// name, as Windows' file names match; path itself when it exists or none does.
QString existingIgnoringCase(const QString& path)
{
    const QFileInfo info(path);
    // A directory also counts as existing, and a pattern is left alone because it names no single
    // file.
    if (info.exists() || path.isEmpty() || hasWildcard(path))
        return path;
    const QDir dir = info.absoluteDir();
    // Hidden and system files are listed too, so they can match; when several names differ only in
    // case, the first listed wins.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}

// The choice of the real dialog; "" when cancelled.
QString askPerson(const CommonDialog& d, bool save, const QString& title, const QString& ext)
{
    QFileDialog dlg(d.owner, title, d.InitDir);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (d.Flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);  // asked afterwards, in the program's words
    dlg.setDefaultSuffix(ext);
    QStringList filters = qtNameFilters(d.Filter);
    const bool wildcard = hasWildcard(d.FileName);
    if (wildcard)  // a proposed pattern lists only the files it matches
        filters.prepend(QStringLiteral("(%1)").arg(d.FileName));
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // FilterIndex 2 gives list index 1; 0 gives -1, which value() replaces with the first
        // filter. A proposed pattern was put in front, so it is index 0 and FilterIndex is
        // ignored.
        const int index = wildcard ? 0 : d.FilterIndex - 1;
        dlg.selectNameFilter(filters.value(index, filters.first()));
    }
    if (!wildcard && !d.FileName.isEmpty())
        dlg.selectFile(d.FileName);
    // Must live until the function returns, so that it spans the nested event loop of exec.
    const OutsideStorageFaultScopes handlers;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

}  // namespace

QStringList qtNameFilters(const QString& vbFilter)
{
    // Matches one bracketed group at the end of a description, so that the patterns are not shown
    // twice once the real list is appended.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList out;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    // Parts are read in pairs, so a last description without patterns is dropped and an empty
    // filter yields an empty list. "(*.CSV) | *.csv" loses its whole description and becomes
    // "(*.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        description.remove(trailingPatterns);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        const QString list = QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
        out << (description.isEmpty() ? list : description + QLatin1Char(' ') + list);
    }
    return out;
}

void CommonDialog::ShowOpen()
{
    show(false);
}

void CommonDialog::ShowSave()
{
    show(true);
}

void CommonDialog::show(bool save)
{
    const QString title = !DialogTitle.isEmpty() ? DialogTitle
                          : save                 ? QStringLiteral("Save As")
                                                 : QStringLiteral("Open");
    QString ext = DefaultExt;
    // The dot is put back when the extension is appended, so ".csv" and "csv" both give
    // "name.csv".
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (!save && !FileName.isEmpty()) {
        // An existing file whose name differs only in case is the one proposed.
        const QString proposed = QDir(InitDir).absoluteFilePath(FileName);
        const QString existing = existingIgnoringCase(proposed);
        // A proposal without a folder stays a bare name; one with a folder becomes the full path
        // found.
        if (existing != proposed)
            FileName = QFileInfo(FileName).path() == QLatin1String(".") ? QFileInfo(existing).fileName() : existing;
    }
    QString chosen;
    DialogScript* script = DialogScript::active();
    if (script) {
        DialogPrompt p{save ? DialogPrompt::SaveFile : DialogPrompt::OpenFile, FileName, title, vbOKCancel, Filter,
                       InitDir};
        p.flags = Flags;
        p.filterIndex = FilterIndex;
        p.defaultExt = DefaultExt;
        chosen = script->take(p, DialogAnswer{}).text;
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        chosen = askPerson(*this, save, title, ext);
    }
    if (!chosen.isEmpty()) {
        chosen = QDir::cleanPath(QDir(InitDir).absoluteFilePath(chosen));  // a typed name lies in the folder shown
        // Done before the existence checks so that they test the final name. With "csv", "report"
        // becomes "report.csv", while "v1.2" already has a suffix and stays.
        if (!ext.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QLatin1Char('.') + ext;
        if (!save)
            chosen = existingIgnoringCase(chosen);
        if (!save && (Flags & cdlOFNFileMustExist) && !QFileInfo::exists(chosen)) {
            // The dialog itself would refuse it and stay open.
            if (script)
                script->report(QStringLiteral("the open dialog \"%1\" takes only an existing file, not %2").arg(title, chosen));
            chosen.clear();
        }
    }
    // A No empties the choice and so takes the cancel path below, including its error when
    // CancelError is on.
    if (!chosen.isEmpty() && save && (Flags & cdlOFNOverwritePrompt) && QFileInfo::exists(chosen)) {
        const QString prompt =
            QFileInfo(chosen).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?");
        if (MsgBox(prompt, vbYesNo + vbExclamation, title) != vbYes)
            chosen.clear();
    }
    if (chosen.isEmpty()) {
        // Cleared before the raise, which never returns, so that a caller catching the error does
        // not mistake the old proposal for a choice.
        FileName.clear();
        FileTitle.clear();
        if (CancelError)
            platform::raise(cdlCancel, {}, QStringLiteral("CommonDialog"));
        return;
    }
    FileName = chosen;
    FileTitle = QFileInfo(chosen).fileName();
    // The working directory belongs to the whole process, so relative paths used later resolve
    // against the chosen folder.
    if (!(Flags & cdlOFNNoChangeDir))
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
}

QString BrowseForFolder(const QString& prompt, QWidget* owner)
{
    QString chosen;
    if (DialogScript* s = DialogScript::active()) {
        DialogPrompt p{DialogPrompt::Folder, prompt, QStringLiteral("Browse for Folder"), vbOKCancel};
        chosen = s->take(p, DialogAnswer{}).text;
        if (!chosen.isEmpty() && !QFileInfo(chosen).isDir()) {
            s->report(QStringLiteral("the folder browser offers only folders, not %1").arg(chosen));
            chosen.clear();
        }
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (!QFileInfo(start).isDir())
            start = QDir::homePath();
        chosen = QFileDialog::getExistingDirectory(owner, prompt, start);
    }
    // Empty is tested first because resolving "" would turn a cancel into the working directory.
    return chosen.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
}

QString ShowSaveDialog(const SaveFileRequest& request)
{
    // CancelError stays false, so a cancel returns "" instead of raising, and with DefaultExt
    // unset a name typed without an extension is returned without one.
    CommonDialog d;
    d.DialogTitle = request.title;
    d.Filter = request.filter;
    d.InitDir = request.initDir;
    d.FileName = request.fileName;
    d.Flags = cdlOFNNoChangeDir | (request.overwritePrompt ? cdlOFNOverwritePrompt : 0);
    d.ShowSave();
    return d.FileName;
}

}  // namespace platform::forms
