/*
 * Starts an outside editor on a file and falls back to the program's own window when that fails.
 * openInTextEditor acts on the result of startTextEditor, so the message and the read-only view
 * come only after a failed start.
 */
#include "tools/text_editor.h"

#include "common/local_names.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "tools/frm_text_view.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool startTextEditor(const QString& path)
{
    FS_PROC("TextEditor", "Function startTextEditor", faults::fsArgs("path", path));
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        QStringList words = QProcess::splitCommand(qEnvironmentVariable(variable));
        // A variable that is unset or blank gives no words, and the next choice is tried.
        if (words.isEmpty())
            continue;
        const QString program = words.takeFirst();
        // The first variable with words decides: if its program fails to start, neither EDITOR nor
        // the desktop's opener is tried after it.
        return platform::os::startDetached(program, words << path);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool openInTextEditor(const QString& path)
{
    FS_PROC("TextEditor", "Function openInTextEditor", faults::fsArgs("path", path));
    if (startTextEditor(path))
        return true;
    // No editor here: say what is missing and show the file in the program's own window.
    platform::forms::MsgBox(QStringLiteral("No text editor could be started: set VISUAL or EDITOR.\r\n\r\n") +
                                appShortName + QStringLiteral(" shows the file read-only instead."),
                            platform::forms::vbOKOnly + platform::forms::vbExclamation,
                            QStringLiteral("Error Opening Log File"));
    return frmTextView::instance().showFile(path);
}
