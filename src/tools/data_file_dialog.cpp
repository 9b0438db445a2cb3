/*
 * Prepares the file dialog that the main window's file commands share; the caller shows the
 * returned dialog and handles the error that Cancel raises.
 */
#include "tools/data_file_dialog.h"

#include "common/local_names.h"
#include "tools/tools_hooks.h"

platform::forms::CommonDialog dataFileDialog(const QString& title, const QString& filter, const QString& fileName)
{
    platform::forms::CommonDialog dlg;
    dlg.owner = tools::hooks().mainWindow();
    dlg.CancelError = true;
    dlg.InitDir = dataDirectory;
    dlg.DialogTitle = title;
    dlg.Filter = filter;
    dlg.FilterIndex = 1;
    dlg.FileName = fileName;
    return dlg;
}
