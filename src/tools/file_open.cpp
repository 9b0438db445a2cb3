#include "tools/file_commands.h"

#include "common/local_names.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "tools/data_file_dialog.h"
#include "tools/text_editor.h"

void mnuFileOpen_Click()
{
    FS_PROC("frmMain", "Sub mnuFileOpen_Click");
    try {
        platform::forms::CommonDialog dlg =
            dataFileDialog(QStringLiteral("Open ") + appShortName + QStringLiteral(" Files"),
                           // The program's own files first: the sales files are CSV files.
                           appShortName + QStringLiteral(" Files (*.txt;*.csv)|*.txt;*.csv|") +
                               QStringLiteral("Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv"),
                           appShortName + QStringLiteral("Log.txt"));
        dlg.ShowOpen();
        if (!dlg.FileName.isEmpty())
            openInTextEditor(dlg.FileName);
    } catch (const platform::RuntimeError& e) {
        // Cancel, and any other failure, end the command quietly.
        platform::noteError(e);
    }
    // The dialog may have left the chosen file's folder as the working directory.
    ChangeDriveAndPath(dataDirectory);
}
