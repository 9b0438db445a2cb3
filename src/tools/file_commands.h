#pragma once
// The main window's file tools: File > "Open Log, Sales && Export Files", File
// > Delete Files > "Delete Log File" and "Delete ALL Sales Files", and Tools >
// "Copy Compatible Data Files".

#include <QString>
#include <QStringList>

// A text or CSV file chosen in the open dialog, in the text editor.
void mnuFileOpen_Click();
// The comms log of the working directory, after the user's confirmation.
void mnuDeleteLogFile_Click();
// Every "*.csv" of the working directory, after the user's confirmation.
void mnuDeleteAllSalesFiles_Click();
// The register data copy window, when the database holds register data. The
// menu guards it with the editors' launch flag.
void mnuCopyDataFiles_Click();

// The files of folder whose names match pattern ("*.csv"), without regard to
// letter case, as full paths.
QStringList filesMatching(const QString& folder, const QString& pattern);
