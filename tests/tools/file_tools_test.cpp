// File > "Open Log, Sales && Export Files", the two Delete Files items of the
// file tools and Tools > "Copy Compatible Data Files", from the main window.

#include "tools_fixture.h"

#include "common/local_names.h"
#include "platform/forms/form.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "tools/frm_duplicate_data.h"
#include "tools/frm_text_view.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

using namespace platform::forms;

namespace {

// Triggers the file items of the main window and checks which files are opened, deleted or kept,
// and what the user is told. The fixture supplies a recording editor through VISUAL, so a test can
// read the arguments an editor was started with; tests that change the environment have to keep it
// from leaking into later ones. The delete tests run as a sequence on the same files: cancel,
// confirm, then confirm again with nothing left. The copy window is played by a modal script that
// must be queued before the menu item is triggered.
class FileTools : public ToolsFixture {
protected:
    void TearDown() override
    {
        // EDITOR is set by a test in this class and belongs to the whole process, so it would
        // otherwise reach the tests that run later.
        qunsetenv("EDITOR");
        ToolsFixture::TearDown();
    }
    // A copy of the recording editor in a folder whose name holds a blank.
    QString editorWithBlank()
    {
        const QString copy = dataFile(QStringLiteral("my bin/editor"));
        // QFile::copy does not create missing folders, so "my bin" has to exist first.
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // Reads VISUAL at the time of the call, so a test must call this helper before it changes
        // that variable.
        QFile::copy(qEnvironmentVariable("VISUAL"), copy);
        // The copy needs the execute right for its owner, or it could not be started as an editor.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return copy;
    }
};

TEST_F(FileTools, OpenFilesStartsTheEditorOnTheChosenPathAndPutsTheWorkingDirectoryBack)
{
    // Both the folder and the file name hold a blank, so a path split into words would reach the
    // editor as several arguments.
    const QString chosen = writeFile(dataFile(QStringLiteral("Sales Files/20240115 R000012X.csv")), "1,2\r\n");
    dialogs->answerOpen(chosen);
    trigger("mnuFileOpen");
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    // The first filter lists the log and the sales files alike.
    expectOpenDialog(dialogs->prompts()[0], "Open VeltraLink Files",
                     "VeltraLink Files (*.txt;*.csv)|*.txt;*.csv|Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv",
                     "VeltraLinkLog.txt");
    EXPECT_EQ(editorArguments(), QStringList{chosen});
    // The dialog may move to another folder, but the program's relative file names depend on the
    // working directory, so it has to be back in place.
    EXPECT_EQ(QDir::currentPath(), dataDirectory);
}

TEST_F(FileTools, CancelInTheOpenDialogStartsNothing)
{
    QDir::setCurrent(dataDir());
    // An empty path stands for Cancel in the open dialog.
    dialogs->answerOpen(QString());
    trigger("mnuFileOpen");
    EXPECT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(QDir::currentPath(), dataDirectory);
    EXPECT_FALSE(editorStarted());
}

TEST_F(FileTools, TheEditorIsVisualElseEditorInWordsAndAFailedStartIsReported)
{
    const QString chosen = writeFile(programFile(QStringLiteral("VeltraLinkLog.Txt")), "log\r\n");
    const QString editor = editorWithBlank();
    // Kept because the loop below points PATH at a folder without programs and has to put it back.
    const QByteArray path = qgetenv("PATH");
    // An empty VISUAL counts as not set, which makes EDITOR the next choice.
    qputenv("VISUAL", "");
    // The quotes keep the blank in "my bin" inside the program's path, while --wait outside them
    // becomes an argument of its own ahead of the file.
    qputenv("EDITOR", (QLatin1Char('"') + editor + QStringLiteral("\" --wait")).toLocal8Bit());
    dialogs->answerOpen(chosen);
    trigger("mnuFileOpen");
    EXPECT_EQ(editorArguments(), (QStringList{QStringLiteral("--wait"), chosen}));

    // No editor starts: the message says what is missing and the program's
    // own window shows the file, read-only; the next file replaces it.
    writeFile(chosen, "log line 1\r\nlog line 2\r\n");
    // Two ways to have no editor: a path where nothing exists, and no setting at all. In both,
    // EDITOR gets the same value as VISUAL so that it cannot step in.
    for (const char* visual : {"/nonexistent/editor", ""}) {
        SCOPED_TRACE(visual);
        qputenv("VISUAL", visual);
        qputenv("EDITOR", visual);
        qputenv("PATH", dataFile(QStringLiteral("empty")).toLocal8Bit());  // no desktop opener either
        dialogs->answerOpen(chosen);
        dialogs->answer(vbOK, QStringLiteral("No text editor could be started: set VISUAL or EDITOR"));
        trigger("mnuFileOpen");
        // Put back before the checks, since a failed ASSERT leaves the test at once and would keep
        // the broken PATH for later tests.
        qputenv("PATH", path);
        EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Opening Log File"));
        ASSERT_TRUE(frmTextView::loaded());
        frmTextView& view = frmTextView::instance();
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.shownPath(), chosen);
        // The file's \r\n line ends show as single line breaks. The text is the new content, not
        // the "log" written at the start.
        EXPECT_EQ(view.txtFile->toPlainText(), QStringLiteral("log line 1\nlog line 2\n"));
        EXPECT_TRUE(view.txtFile->isReadOnly());
        EXPECT_TRUE(view.Caption().contains(QStringLiteral("VeltraLinkLog.Txt")));
    }
    // The viewer is not modal and stays open after the menu item returns, so the test closes it
    // itself.
    frmTextView::unload();
    EXPECT_EQ(QDir::currentPath(), dataDirectory);
}

TEST_F(FileTools, DeleteLogFileAsksAndSaysWhetherThereWasOne)
{
    // Written in another case than the name in the message: the log has to be found whatever its
    // spelling, also where file names are case-sensitive.
    const QString log = writeFile(programFile(QStringLiteral("veltralinklog.TXT")), "log\r\n");
    const QString ask = QStringLiteral("Please confirm that you wish to delete the Communications Log File "
                                       "(VeltraLinkLog.txt).");
    dialogs->answer(vbCancel, ask);
    trigger("mnuDeleteLogFile");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Delete Log File"));
    // The second button is Cancel, so Enter alone deletes nothing.
    EXPECT_EQ(lastPrompt().buttons, vbOKCancel + vbQuestion + vbDefaultButton2);
    EXPECT_TRUE(QFile::exists(log));

    dialogs->answer(vbOK, ask);
    dialogs->answer(vbOK, QStringLiteral("The Log File has been deleted."));
    trigger("mnuDeleteLogFile");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Delete Files Result"));
    EXPECT_EQ(lastPrompt().icon(), vbInformation);
    EXPECT_FALSE(QFile::exists(log));

    // Relies on the step before having removed the log; the confirmation is still asked, and the
    // result then says that there was none.
    dialogs->answer(vbOK, ask);
    dialogs->answer(vbOK, QStringLiteral("There was no Log File to delete."));
    trigger("mnuDeleteLogFile");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Delete Files Result"));
    EXPECT_EQ(lastPrompt().icon(), vbExclamation);
}

TEST_F(FileTools, DeleteAllSalesFilesTakesEveryCsvOfTheWorkingDirectory)
{
    // The extension matters, not the rest of the name: CSV, csv and Csv all match, and so do the
    // product export and notes.Csv, which hold no sales.
    const QStringList csv{writeFile(programFile(QStringLiteral("20240115R000012X.CSV")), "1"),
                          writeFile(programFile(QStringLiteral("20240115R000012XGLU.CSV")), "1"),
                          writeFile(programFile(QStringLiteral("VeltraLinkProducts.csv")), "1"),
                          writeFile(programFile(QStringLiteral("notes.Csv")), "1")};
    // Kept for two reasons: another extension, or a place in a subfolder, which the delete does
    // not enter.
    const QStringList kept{writeFile(programFile(QStringLiteral("12XGLU.TXT")), "1"),
                           writeFile(programFile(QStringLiteral("older/20230101R000001X.CSV")), "1"),
                           writeFile(programFile(QStringLiteral("XT1170R000001.are")), "1")};
    const QString ask = QStringLiteral("Please confirm that you wish to delete ALL the Sales Files (*.csv).");
    dialogs->answer(vbCancel, ask);
    trigger("mnuDeleteAllSalesFiles");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Delete Sales File"));
    EXPECT_EQ(lastPrompt().buttons, vbOKCancel + vbQuestion + vbDefaultButton2);
    for (const QString& f : csv)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();

    dialogs->answer(vbOK, ask);
    dialogs->answer(vbOK, QStringLiteral("ALL Sales Files have been deleted."));
    trigger("mnuDeleteAllSalesFiles");
    EXPECT_EQ(lastPrompt().icon(), vbInformation);
    for (const QString& f : csv)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();

    // The CSV file in the subfolder still exists, yet the answer has to be that there were none,
    // because that folder is not searched.
    dialogs->answer(vbOK, ask);
    dialogs->answer(vbOK, QStringLiteral("There were no Sales Files to delete."));
    trigger("mnuDeleteAllSalesFiles");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Delete Files Result"));
    EXPECT_EQ(lastPrompt().icon(), vbExclamation);
}

TEST_F(FileTools, FilesThatCannotBeDeletedAreNotReportedAsDeleted)
{
    const QString folder = dataFile(QStringLiteral("locked"));
    const QString log = writeFile(QDir(folder).filePath(QStringLiteral("VeltraLinkLog.txt")), "log");
    const QString sales = writeFile(QDir(folder).filePath(QStringLiteral("a.csv")), "1");
    // The delete items work on the current directory, so it has to be the locked folder for them
    // to meet these two files.
    QDir::setCurrent(folder);
    // Made read-only after both files are written, since nothing could be created in it
    // afterwards. The guard is a local object, so it lasts until the test ends.
    testsupport::ReadOnlyFolder readOnly(folder);
    // Where the protection has no effect, the files really would be deleted and the checks below
    // would fail for the wrong reason, so the test is skipped.
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    dialogs->answer(vbOK);
    dialogs->answer(vbOK, QStringLiteral("The Log File could not be deleted."));
    trigger("mnuDeleteLogFile");
    dialogs->answer(vbOK);
    // The message counts the files that are left over, here the single a.csv.
    dialogs->answer(vbOK, QStringLiteral("1 of the Sales Files could not be deleted."));
    trigger("mnuDeleteAllSalesFiles");
    EXPECT_EQ(lastPrompt().icon(), vbCritical);
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_TRUE(QFile::exists(sales));
}

TEST_F(FileTools, CopyDataOpensTheCopyWindowOnlyWithRegisterDataAndNotTwice)
{
    int opened = 0;
    // Queues a script for one opening of the window. It has to press Close, because the menu item
    // does not return while the modal window is open.
    const auto copyWindowOpens = [&] {
        modals->onModal(QStringLiteral("frmDuplicateData"), [&](Form& form) {
            ++opened;
            // The flag is set while the window is open, which is how the nested trigger below can
            // be turned away.
            EXPECT_TRUE(mainWindow().editorLaunchBusy);
            trigger("mnuCopyDataFiles");  // a second click while it works does nothing
            static_cast<frmDuplicateData&>(form).btClose->click();
        });
    };
    // Data of every kind but register data.
    addRegister(QStringLiteral("000001"), 1170);
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum) VALUES (1)"));
    // A register, a department and a direct key are present, and the item still refuses: none of
    // them counts as register data here.
    exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber) VALUES ('000001', 1170, 1)"));
    dialogs->answer(vbOK);
    trigger("mnuCopyDataFiles");
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(lastPrompt().text, QStringLiteral("Sorry, there is no register data to copy."));
    EXPECT_EQ(lastPrompt().title, appTitle());
    EXPECT_EQ(lastPrompt().icon(), vbInformation);
    EXPECT_EQ(opened, 0);
    // The refusal must clear the flag too, or the next attempt in this test would be ignored.
    EXPECT_FALSE(mainWindow().editorLaunchBusy);

    // Touch-screen key layouts alone are register data to copy.
    exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType) VALUES (1, 3900)"));
    copyWindowOpens();
    trigger("mnuCopyDataFiles");
    // Had the nested click opened a second window, the count would be 2.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(modals->pending(), 0u);
    // The window's activation brought the pointer back.
    EXPECT_EQ(mousePointer(), vbDefault);
    EXPECT_FALSE(mainWindow().editorLaunchBusy);
    // Still the one prompt from the refusal: the ignored second click showed no message.
    EXPECT_EQ(dialogs->prompts().size(), 1u);
}

}  // namespace
