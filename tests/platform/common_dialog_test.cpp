// The common dialog's file forms and the folder browser, answered by the
// dialog script as a person would answer them.

#include "fixtures.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/msgbox.h"

#include <QDir>

using namespace platform::forms;

namespace {

// Answers are queued on the fixture's dialog script before the call that shows the dialog, in the
// order the dialogs will appear. What each dialog was set up with is read afterwards from
// prompts(), the newest at the back.
class CommonDialogs : public testsupport::TempFolders {
protected:
    // The dialog the product import sets up.
    CommonDialog importDialog() const
    {
        CommonDialog d;
        // With this on, a cancelled dialog raises cdlCancel; with it off the call returns normally
        // and leaves an empty FileName.
        d.CancelError = true;
        d.InitDir = dataDir();
        d.DialogTitle = QStringLiteral("Open Product Import Data File");
        d.Filter = QStringLiteral("Text Files (*.csv;*.txt)|*.csv;*.txt");
        d.FilterIndex = 1;
        d.FileName = QStringLiteral("VeltraLinkProducts.csv");
        return d;
    }
    // Gives the number of the RuntimeError that show raised, or 0 if it returned normally, so a
    // cancel can be compared directly with cdlCancel.
    static int raisedBy(const std::function<void()>& show)
    {
        try {
            show();
        } catch (const platform::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
};

TEST(CommonDialogFilter, VbFiltersBecomeQtNameFilters)
{
    // The vb text is a run of label|pattern pairs, and each pair becomes one Qt filter. The
    // pattern half decides what goes in the parentheses, with its semicolons turned into spaces:
    // "(*.CSV) | *.csv" gives "(*.csv)", blanks round the bar dropped. A label without parentheses
    // gets them, and an empty text gives an empty list.
    struct Case {
        const char* vb;
        QStringList qt;
    } cases[] = {
        {"Text Files (*.csv;*.txt)|*.csv;*.txt", {"Text Files (*.csv *.txt)"}},
        {"Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv", {"Text Files (*.txt)", "CSV Files (*.csv)"}},
        {"AllRam Export Files (*.are)|*.are", {"AllRam Export Files (*.are)"}},
        {"(*.CSV) | *.csv", {"(*.csv)"}},
        {"Everything|*.*", {"Everything (*.*)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtNameFilters(QString::fromLatin1(c.vb)), c.qt) << c.vb;
}

TEST_F(CommonDialogs, OpenTakesTheChosenFileAndRecordsTheSetUp)
{
    const QString file = writeFile(dataFile("VeltraLinkProducts.csv"), "Code\r\n");
    // The first text is the name chosen; the second, "Products.csv", is a fragment of the name the
    // dialog proposes.
    dialogs->answerOpen(QStringLiteral("VeltraLinkProducts.csv"), QStringLiteral("Products.csv"));
    CommonDialog d = importDialog();
    d.ShowOpen();
    // A bare name is taken in the folder shown, here InitDir, so FileName comes back as a full
    // path while FileTitle has the name alone.
    EXPECT_EQ(d.FileName, file);
    EXPECT_EQ(d.FileTitle, "VeltraLinkProducts.csv");
    const DialogPrompt& p = dialogs->prompts().back();
    EXPECT_EQ(p.kind, DialogPrompt::OpenFile);
    EXPECT_EQ(p.title, "Open Product Import Data File");
    EXPECT_EQ(p.text, "VeltraLinkProducts.csv");
    EXPECT_EQ(p.filter, "Text Files (*.csv;*.txt)|*.csv;*.txt");
    EXPECT_EQ(p.filterIndex, 1);
    EXPECT_EQ(p.folder, dataDir());

    // A typed name of a file that does not exist comes back as typed, in the
    // folder shown; the chosen folder becomes the working directory.
    QDir(dataDir()).mkdir("other");
    dialogs->answerOpen(dataFile("other/missing.txt"));
    d.ShowOpen();
    EXPECT_EQ(d.FileName, dataFile("other/missing.txt"));
    EXPECT_EQ(d.FileTitle, "missing.txt");
    EXPECT_EQ(QDir::currentPath(), dataFile("other"));
    // The file chosen next lies in the data folder, so without this flag the working directory
    // would move back there from "other".
    d.Flags = cdlOFNNoChangeDir;
    dialogs->answerOpen(file);
    d.ShowOpen();
    EXPECT_EQ(QDir::currentPath(), dataFile("other"));

    // The default extension goes on a name without one, with or without its dot.
    struct Case {
        const char* ext;
        const char* typed;
        const char* title;
    } cases[] = {
        {".are", "XT1300R000012", "XT1300R000012.are"},
        {"mdb", "Quendra", "Quendra.mdb"},
        {"mdb", "Quendra.old", "Quendra.old"},
        {"", "plain", "plain"},
    };
    // The typed names carry no folder and land in InitDir, although the working directory is still
    // "other". "Quendra.old" already has an extension, so "mdb" is not added to it, and an empty
    // DefaultExt adds nothing.
    for (const Case& c : cases) {
        d.DefaultExt = QString::fromLatin1(c.ext);
        dialogs->answerOpen(QString::fromLatin1(c.typed));
        d.ShowOpen();
        EXPECT_EQ(d.FileTitle, QString::fromLatin1(c.title)) << c.typed;
        EXPECT_EQ(d.FileName, dataFile(QString::fromLatin1(c.title))) << c.typed;
    }
}

TEST_F(CommonDialogs, CancelRaisesCancelErrorOrLeavesNoName)
{
    CommonDialog d = importDialog();
    // A null name stands for pressing Cancel.
    dialogs->answerOpen(QString());
    EXPECT_EQ(raisedBy([&] { d.ShowOpen(); }), cdlCancel);
    // The raise also fills the global Err, so code that looks there instead of catching the
    // exception finds the same number and text.
    EXPECT_EQ(platform::Err.Number, 32755);
    EXPECT_EQ(platform::Err.Description, "Cancel was selected.");
    // Cancelling clears the name that was proposed, so a caller cannot mistake the proposal for a
    // choice.
    EXPECT_EQ(d.FileName, QString());

    d.CancelError = false;
    d.FileName = QStringLiteral("VeltraLinkDepartments.csv");
    dialogs->answerOpen(QString());
    // With no error raised, the empty FileName is how the caller learns of the cancel.
    EXPECT_EQ(raisedBy([&] { d.ShowOpen(); }), 0);
    EXPECT_EQ(d.FileName, QString());
    EXPECT_EQ(d.FileTitle, QString());
}

TEST_F(CommonDialogs, FileMustExistTakesOnlyAnExistingFile)
{
    const QString db = writeFile(dataFile("Quendra.mdb"), "x");
    CommonDialog d = importDialog();
    d.Filter = QStringLiteral("Access Databases (*.mdb)|*.mdb");
    d.DefaultExt = QStringLiteral("mdb");
    d.Flags = cdlOFNFileMustExist;
    dialogs->answerOpen(QStringLiteral("Quendra"));  // the extension makes it the existing file
    d.ShowOpen();
    EXPECT_EQ(d.FileName, db);
    EXPECT_EQ(dialogs->prompts().back().flags, cdlOFNFileMustExist);

    // A file that is not there is one the dialog would never give back.
    QStringList problems;
    {
        // This second script answers the dialogs inside the block and hands its complaints to the
        // callback, so a wrong answer can be tested without failing the test. The list is counted
        // after the block, which includes anything reported as the script is destroyed.
        DialogScript script([&](const QString& p) { problems << p; });
        script.answerOpen(QStringLiteral("Nowhere.mdb"));
        // The script complains and the dialog then ends as a cancel, which raises because
        // CancelError is still on.
        EXPECT_EQ(raisedBy([&] { d.ShowOpen(); }), cdlCancel);
    }
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("only an existing file")) << problems[0].toStdString();
}


TEST_F(CommonDialogs, OpenMatchesAnExistingFileNameWhateverItsCase)
{
    // The file on disk has a small "l" in the middle, while the name proposed and typed below has
    // a capital one.
    const QString db = writeFile(dataFile("Veltralink.mdb"), "x");
    CommonDialog d = importDialog();
    d.Filter = QStringLiteral("Access Databases (*.mdb)|*.mdb");
    d.Flags = cdlOFNFileMustExist;
    d.FileName = QStringLiteral("VeltraLink.mdb");
    // The file there is proposed under its own name, and taken.
    dialogs->answerOpen(QStringLiteral("VeltraLink.mdb"));
    d.ShowOpen();
    EXPECT_EQ(dialogs->prompts().back().text, QStringLiteral("Veltralink.mdb"));
    EXPECT_EQ(d.FileName, db);
    EXPECT_EQ(d.FileTitle, QStringLiteral("Veltralink.mdb"));

    // A save keeps the name as typed; a name no file has stays as proposed.
    d.FileName = QStringLiteral("VELTRALINK.MDB");
    dialogs->answerSave(QStringLiteral("VELTRALINK.MDB"));
    // Clearing the flags drops the overwrite question as well, so the save needs no queued message
    // answer.
    d.Flags = 0;
    d.ShowSave();
    EXPECT_EQ(dialogs->prompts().back().text, QStringLiteral("VELTRALINK.MDB"));
    EXPECT_EQ(d.FileTitle, QStringLiteral("VELTRALINK.MDB"));
    d.FileName = QStringLiteral("Other.mdb");
    // A cancel is enough here, since just the proposed text is checked; CancelError goes off so
    // that it does not raise.
    dialogs->answerOpen(QString());
    d.CancelError = false;
    d.ShowOpen();
    EXPECT_EQ(dialogs->prompts().back().text, QStringLiteral("Other.mdb"));
}
TEST_F(CommonDialogs, SaveAsksBeforeReplacingAFile)
{
    const QString existing = writeFile(dataFile("Departments.csv"), "old");
    CommonDialog d;
    d.CancelError = true;
    d.InitDir = dataDir();
    d.DialogTitle = QStringLiteral("Export Departments");
    d.Filter = QStringLiteral("CSV Files (*.csv)|*.csv");
    d.Flags = cdlOFNOverwritePrompt;
    // Two answers are needed for one ShowSave: the first is taken by the save dialog, the second
    // by the question that follows when the file exists.
    dialogs->answerSave(QStringLiteral("Departments.csv"));
    dialogs->answer(vbNo, QStringLiteral("Departments.csv already exists."));
    // Answering No ends the whole call as a cancel; the save dialog is not shown again for another
    // name.
    EXPECT_EQ(raisedBy([&] { d.ShowSave(); }), cdlCancel);
    dialogs->answerSave(QStringLiteral("Departments.csv"));
    dialogs->answer(vbYes);
    d.ShowSave();
    EXPECT_EQ(d.FileName, existing);
    // The question box borrows the save dialog's title, so the person can see which action is
    // asking.
    const DialogPrompt& question = dialogs->prompts().back();
    EXPECT_EQ(question.title, "Export Departments");
    EXPECT_EQ(question.buttonSet(), vbYesNo);
    EXPECT_EQ(question.icon(), vbExclamation);
    // Without the flag, or for a new file, nothing is asked.
    d.Flags = 0;
    dialogs->answerSave(QStringLiteral("Departments.csv"));
    d.ShowSave();
    d.Flags = cdlOFNOverwritePrompt;
    dialogs->answerSave(QStringLiteral("New.csv"));
    d.ShowSave();
    EXPECT_EQ(d.FileTitle, "New.csv");
    // Two saves with a question make four prompts and the two without make two more. A question
    // asked in either of the last saves would raise the count above six.
    EXPECT_EQ(dialogs->prompts().size(), 6u);
    EXPECT_EQ(dialogs->prompts().back().kind, DialogPrompt::SaveFile);

    // The sales reads' save dialog leaves the working directory where it was.
    QDir(dataDir()).mkdir("sales");
    const QString here = QDir::currentPath();
    dialogs->answerSave(dataFile("sales/X.CSV"), QStringLiteral("X.CSV"));
    // This free function takes its setup in one braced argument and returns the chosen path
    // itself. The working directory must stay put although the file chosen is in "sales".
    EXPECT_EQ(ShowSaveDialog({QStringLiteral("Save Sales"), QStringLiteral("(*.CSV) | *.csv"), dataDir(),
                              QStringLiteral("X.CSV"), true}),
              dataFile("sales/X.CSV"));
    EXPECT_EQ(QDir::currentPath(), here);
}

TEST_F(CommonDialogs, FolderBrowserGivesAFolderOrNothing)
{
    const QString prompt = QStringLiteral("Select Location of VeltraLink Database.");
    dialogs->answerFolder(dataDir(), QStringLiteral("Select Location"));
    EXPECT_EQ(BrowseForFolder(prompt), dataDir());
    const DialogPrompt& p = dialogs->prompts().back();
    EXPECT_EQ(p.kind, DialogPrompt::Folder);
    EXPECT_EQ(p.text, prompt);
    dialogs->answerFolder(QString());
    // Cancelling the folder browser gives an empty string and raises nothing, so callers have to
    // test the result.
    EXPECT_EQ(BrowseForFolder(prompt), QString());

    QStringList problems;
    {
        DialogScript script([&](const QString& p) { problems << p; });
        script.answerFolder(dataFile("not-there"));
        // A folder that does not exist is reported by the script and then treated like a cancel.
        EXPECT_EQ(BrowseForFolder(prompt), QString());
    }
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("only folders")) << problems[0].toStdString();
}

TEST_F(CommonDialogs, TheScriptRefusesAnswersOfAnotherKindAndUnexpectedDialogs)
{
    QStringList problems;
    {
        // A wrong answer is used up, reported once, and replaced by a fallback: a cancel for the
        // file dialog, vbYes for the message box, an empty path for the folder browser. That is
        // why three mismatches leave the queue empty for the fourth dialog.
        DialogScript script([&](const QString& p) { problems << p; });
        CommonDialog d = importDialog();
        script.answer(vbOK);  // a message answer for the open dialog
        EXPECT_EQ(raisedBy([&] { d.ShowOpen(); }), cdlCancel);
        script.answerOpen(dataFile("x.csv"));  // an open answer for a message box
        EXPECT_EQ(MsgBox("Replace it?", vbYesNo), vbYes);
        script.answerSave(dataFile("x.csv"));  // a save answer for the folder browser
        EXPECT_EQ(BrowseForFolder("Where?"), QString());
        // Were a mismatched answer kept in the queue, this call would report another mismatch
        // instead of an unexpected dialog.
        EXPECT_EQ(raisedBy([&] { d.ShowOpen(); }), cdlCancel);  // nothing queued
    }
    // The reports come in the order the dialogs were shown, so the index picks out the dialog. The
    // size is asserted first because the lines below index up to 3.
    ASSERT_EQ(problems.size(), 4) << problems.join("; ").toStdString();
    EXPECT_TRUE(problems[0].contains("(an open dialog) was given the answer for a message box"))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("(a message box) was given the answer for an open dialog"))
        << problems[1].toStdString();
    EXPECT_TRUE(problems[2].contains("(the folder browser) was given the answer for a save dialog"))
        << problems[2].toStdString();
    EXPECT_TRUE(problems[3].contains("unexpected dialog")) << problems[3].toStdString();
}

}  // namespace
