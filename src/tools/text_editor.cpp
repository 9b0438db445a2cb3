#include "tools/text_editor.h"

#include "common/local_names.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool startTextEditor(const QString& path)
{
    FS_PROC("TextEditor", "Function startTextEditor", faults::fsArgs("path", path));
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        QStringList words = QProcess::splitCommand(qEnvironmentVariable(variable));
        if (words.isEmpty())
            continue;
        const QString program = words.takeFirst();
        return platform::os::startDetached(program, words << path);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool openInTextEditor(const QString& path)
{
    FS_PROC("TextEditor", "Function openInTextEditor", faults::fsArgs("path", path));
    if (startTextEditor(path))
        return true;
    platform::forms::MsgBox(appShortName + QStringLiteral(" cannot find Notepad.exe.  You may need to re-install or ") +
                                QStringLiteral("re-register this program."),
                            platform::forms::vbOKOnly + platform::forms::vbCritical,
                            QStringLiteral("Error Opening Log File"));
    return false;
}
