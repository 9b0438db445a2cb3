#pragma once
// The common dialog's file forms (ShowOpen, ShowSave) with VB's properties and
// flags, and the folder browser. In tests the dialog script answers them
// (answerOpen, answerSave, answerFolder); the answer goes through the same
// checks as a person's choice.
//
//   CommonDialog dlg;
//   dlg.CancelError = true;                       // Cancel raises 32755
//   dlg.InitDir = dataDirectory;
//   dlg.DialogTitle = "Open Product Import Data File";
//   dlg.Filter = "Text Files (*.csv;*.txt)|*.csv;*.txt";
//   dlg.FilterIndex = 1;
//   dlg.FileName = "VeltraLinkProducts.csv";
//   dlg.ShowOpen();                               // FileName: full path; FileTitle: name only

#include <QString>
#include <QStringList>

class QWidget;

namespace platform::forms {

// Flags of the file forms.
constexpr long cdlOFNReadOnly = 0x1, cdlOFNOverwritePrompt = 0x2, cdlOFNHideReadOnly = 0x4,
               cdlOFNNoChangeDir = 0x8, cdlOFNPathMustExist = 0x800, cdlOFNFileMustExist = 0x1000;
// The error a cancelled dialog raises while CancelError is on.
constexpr int cdlCancel = 32755;

class CommonDialog {
public:
    // Cancel raises cdlCancel; off, a cancelled dialog leaves FileName and
    // FileTitle empty.
    bool CancelError = false;
    QString InitDir;
    QString DialogTitle;
    // "description|patterns|description|patterns", patterns split by ';'.
    QString Filter;
    // 1-based; 0 or out of range chooses the first filter.
    int FilterIndex = 0;
    // Added to a chosen name without an extension (with or without its '.').
    QString DefaultExt;
    long Flags = 0;
    // The proposed name before a show (wildcards make it the listing's
    // pattern), the chosen full path after it.
    QString FileName;
    // The chosen file's name without its folder.
    QString FileTitle;
    // The window the dialog stays above.
    QWidget* owner = nullptr;

    // A file to open. Unless cdlOFNFileMustExist, a typed name of a file that
    // does not exist comes back as typed. The chosen file's folder becomes
    // the working directory unless cdlOFNNoChangeDir.
    void ShowOpen();
    // A file to save; with cdlOFNOverwritePrompt an existing file is only
    // taken after Yes to the replace question.
    void ShowSave();

private:
    void show(bool save);
};

// Qt's name filters for a VB filter: "Text Files (*.csv;*.txt)|*.csv;*.txt"
// gives "Text Files (*.csv *.txt)".
QStringList qtNameFilters(const QString& vbFilter);

// The folder browser: prompt is the text above the folders. Returns the chosen
// folder's full path, or "" when cancelled.
QString BrowseForFolder(const QString& prompt, QWidget* owner = nullptr);

// The save dialog of the sales reads: title, filter ("(*.CSV) | *.csv"),
// first folder and proposed file name. Returns the full path chosen, or ""
// when cancelled. With overwritePrompt, choosing a file that exists asks
// (Yes/No, title the dialog's) whether to replace it; No counts as Cancel.
// The working directory stays.
struct SaveFileRequest {
    QString title;
    QString filter;
    QString initDir;
    QString fileName;
    bool overwritePrompt = true;
};
QString ShowSaveDialog(const SaveFileRequest& request);

}  // namespace platform::forms
