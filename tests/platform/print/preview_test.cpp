/*
 * Checks the preview window around a print document: page moves, zoom, PDF export, printing, page
 * set-up and the toolbar. A test fills the preview like a document and waits until its delayed
 * redraw is done, since page count and label are only right afterwards. Dialogs are answered by a
 * script: the answers are queued before the action that opens the dialog, and the recorded prompts
 * tell which one was asked. Toolbar actions and input fields are found by their object names, so
 * renaming one breaks these tests.
 */
#include "fixtures.h"
#include "print_support.h"

#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/print/page_setup_dialog.h"
#include "platform/print/preview.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

using namespace platform::print;
using platform::forms::DialogPrompt;
using platform::forms::vbCancel;
using platform::forms::vbOK;

namespace {

// Gives each test a visible preview, a temporary folder for output and the scripted dialogs of
// ScriptedTest.
class PreviewWindow : public testsupport::ScriptedTest {
protected:
    void SetUp() override
    {
        // Given a size and shown, because the tests read zoom, geometry and visibility from the
        // real window.
        preview.resize(800, 600);
        preview.show();
    }
    // A document of `rows` rows, shown once the events have run.
    void render(int rows)
    {
        preview.StartDoc();
        preview.StartTable();
        preview.AddTable(QStringLiteral("1440|1440"), QStringLiteral("A|B"), numberedBody(rows, 2));
        preview.EndTable();
        preview.EndDoc();
        // The redraw runs from the event loop, so events are processed until none is pending, for
        // at most five seconds.
        ASSERT_TRUE(platform::forms::waitUntil([&] { return !preview.refreshPending(); }, 5000));
    }
    void trigger(const char* action)
    {
        // Goes through the action instead of the method behind it, so the connection between the
        // two is tested as well.
        QAction* a = preview.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
    }
    QString pageLabel() const { return preview.findChild<QLabel*>(QStringLiteral("lblPage"))->text(); }

    PrintPreview preview{nullptr, QStringLiteral("vsPrnReport")};
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PreviewWindow, ShowsTheFinishedDocumentAndMovesThroughItsPages)
{
    EXPECT_EQ(pageLabel(), "No pages");
    render(150);
    // At least three pages, so that the second page is not also the last and next and last lead to
    // different places.
    ASSERT_GE(preview.PageCount(), 3);
    EXPECT_EQ(preview.previewPageCount(), preview.PageCount());
    EXPECT_EQ(pageLabel(), QStringLiteral("Page 1 of %1").arg(preview.PageCount()));
    trigger("actNextPage");
    EXPECT_EQ(preview.currentPreviewPage(), 2);
    trigger("actLastPage");
    EXPECT_EQ(preview.currentPreviewPage(), preview.PageCount());
    // On the last page there is nowhere to go on to, so the action is switched off.
    EXPECT_FALSE(preview.findChild<QAction*>(QStringLiteral("actNextPage"))->isEnabled());
    trigger("actFirstPage");
    EXPECT_EQ(preview.currentPreviewPage(), 1);
    trigger("actZoomIn");
    // Zooming leaves the automatic fit and sets a scale of its own; fitting the page brings the
    // automatic mode back.
    EXPECT_EQ(preview.view()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    trigger("actFitPage");
    EXPECT_EQ(preview.view()->zoomMode(), QPrintPreviewWidget::FitInView);

    // Several changes in one go are drawn once; a dropped document shows nothing.
    preview.StartDoc();
    preview.KillDoc();
    // Still pending, as no event has been processed since the two calls. This delay is what lets
    // several changes share one redraw.
    EXPECT_TRUE(preview.refreshPending());
    ASSERT_TRUE(platform::forms::waitUntil([&] { return !preview.refreshPending(); }, 5000));
    EXPECT_EQ(preview.previewPageCount(), 0);
    EXPECT_EQ(pageLabel(), "No pages");
    EXPECT_FALSE(preview.findChild<QAction*>(QStringLiteral("actPrint"))->isEnabled());
}

TEST_F(PreviewWindow, ExportsThePdfToTheFileChosen)
{
    EXPECT_FALSE(preview.ExportPdf());  // nothing to export: no dialog
    render(150);
    // The name has no suffix; the export adds ".pdf", which the page count below relies on.
    const QString path = dir.filePath(QStringLiteral("report"));
    dialogs->answerSave(path);
    trigger("actExportPdf");
    // Exactly one prompt: a good export shows no message afterwards. The check also guards the two
    // accesses that follow.
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].kind, DialogPrompt::SaveFile);
    EXPECT_EQ(dialogs->prompts()[0].title, "Export PDF");
    EXPECT_EQ(pdfPageCount(path + ".pdf"), preview.PageCount());

    // An empty name from the dialog stands for cancel, so nothing is written and no message
    // follows.
    dialogs->answerSave(QString());  // cancelled
    EXPECT_FALSE(preview.ExportPdf());
    dialogs->answerSave(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    // The failed write brings up a message box, which needs its own answer after the one for the
    // file name. The text given is the part the message has to contain.
    dialogs->answer(vbOK, QStringLiteral("could not be written"));
    EXPECT_FALSE(preview.ExportPdf());
}

TEST_F(PreviewWindow, PrintsThePagesChosenInThePrintDialog)
{
    render(150);
    ASSERT_GE(preview.PageCount(), 3);
    // Cancelling gives false, so the caller can tell it from a finished print.
    dialogs->answerPrint(vbCancel);
    EXPECT_FALSE(preview.PrintDoc());
    const QString all = dir.filePath(QStringLiteral("all.pdf")), some = dir.filePath(QStringLiteral("some.pdf"));
    // Printing into a file lets the pages be counted without a printer.
    dialogs->answerPrint(vbOK, {{"OutputFile", all}});
    trigger("actPrint");
    EXPECT_EQ(pdfPageCount(all), preview.PageCount());
    // Both ends of the range are printed: from 2 to 3 gives 3 - 2 + 1 = 2 pages.
    dialogs->answerPrint(vbOK, {{"OutputFile", some}, {"FromPage", 2}, {"ToPage", 3}});
    EXPECT_TRUE(preview.PrintDoc());
    EXPECT_EQ(pdfPageCount(some), 2);
    EXPECT_EQ(dialogs->prompts().back().kind, DialogPrompt::Print);
}

TEST_F(PreviewWindow, PageSetupChangesTheSettingsOnlyWhenAccepted)
{
    const PageSettings before = preview.pageSettings();
    // The dialog holds a changed orientation when it is cancelled, so the comparison would show an
    // edit that slipped through.
    dialogs->answerPageSetup(vbCancel, {{"Orientation", 1}});
    EXPECT_FALSE(preview.PageSetup());
    EXPECT_EQ(preview.pageSettings(), before);
    EXPECT_EQ(dialogs->prompts().back().kind, DialogPrompt::PageSetup);

    // Fields not named in the answer keep their values, which the top margin shows below.
    dialogs->answerPageSetup(vbOK, {{"Orientation", 1}, {"Paper", "Letter"}, {"MarginLeft", 720}});
    EXPECT_TRUE(preview.PageSetup());
    EXPECT_EQ(preview.Orientation(), orLandscape);
    EXPECT_EQ(preview.PaperSize(), QPageSize::Letter);
    EXPECT_DOUBLE_EQ(preview.MarginLeft(), 720);
    EXPECT_DOUBLE_EQ(preview.MarginTop(), before.marginTop);

    // Margins that leave no room are refused and change nothing.
    const PageSettings now = preview.pageSettings();
    // The paper is now landscape Letter, 11 inches or 15840 twips wide, and the two margins take
    // 18000. The dialog is answered with OK, the message about it with another OK, and the call
    // still gives false.
    dialogs->answerPageSetup(vbOK, {{"MarginLeft", 9000}, {"MarginRight", 9000}});
    dialogs->answer(vbOK, QStringLiteral("leave no room"));
    EXPECT_FALSE(preview.PageSetup());
    EXPECT_EQ(preview.pageSettings(), now);
}

TEST_F(PreviewWindow, PageSetupDialogEditsTheSettings)
{
    PageSettings s;
    s.paper = QPageSize::Letter;
    s.orientation = orLandscape;
    s.marginTop = 720;
    PageSetupDialog dialog(s);
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbPaper"))->currentText(), "Letter");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("optLandscape"))->isChecked());
    auto* top = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("MarginTop"));
    // The dialog shows millimetres while the settings are in twips: 720 is half an inch, so 12.7
    // mm, and 25.4 mm entered below come back as 1440.
    EXPECT_DOUBLE_EQ(top->value(), 12.7);
    // Untouched, the dialog gives back the very settings it got, so turning twips into millimetres
    // and back loses nothing.
    EXPECT_EQ(dialog.settings(), s);

    dialog.findChild<QRadioButton*>(QStringLiteral("optPortrait"))->setChecked(true);
    dialog.findChild<QComboBox*>(QStringLiteral("cbPaper"))->setCurrentText(QStringLiteral("A5"));
    top->setValue(25.4);
    EXPECT_EQ(dialog.settings().orientation, orPortrait);
    EXPECT_EQ(dialog.settings().paper, QPageSize::A5);
    EXPECT_DOUBLE_EQ(dialog.settings().marginTop, 1440);

    // OK with margins wider than the paper: told, and the dialog stays.
    dialog.show();
    // A5 is 148 mm wide upright, and the two margins ask for 200.
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("MarginLeft"))->setValue(100);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("MarginRight"))->setValue(100);
    dialogs->answer(vbOK, QStringLiteral("leave no room"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // The dialog is neither accepted nor closed, so its result is still the initial 0.
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(PreviewWindow, PageSetupAndPrintTakeOnlyTheirOwnAnswers)
{
    render(3);
    QStringList problems;
    {
        // A script of its own for this block, whose callback gathers the complaints in a list so
        // that they can be compared.
        platform::forms::DialogScript script([&](const QString& p) { problems << p; });
        script.answer(vbOK);
        // An answer meant for a message box doesn't fit the page set-up dialog, which then counts
        // as cancelled. The next pair does the same with a page set-up answer and the print
        // dialog.
        EXPECT_FALSE(preview.PageSetup());
        script.answerPageSetup(vbOK);
        EXPECT_FALSE(preview.PrintDoc());
    }
    // Checked before the two entries are read; each names the kind of dialog that found no fitting
    // answer.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains("a page set-up dialog")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("a print dialog")) << problems[1].toStdString();
}

// The tools lie above the pages; a button of the holding window joins them,
// after the preview's own.
TEST_F(PreviewWindow, TheToolbarIsAboveThePagesAndTakesTheWindowsButtons)
{
    auto* bar = preview.findChild<QToolBar*>(QStringLiteral("previewTools"));
    ASSERT_TRUE(bar);
    // Created without a parent: addTool puts it into the toolbar, which then owns and deletes it.
    auto* own = new QWidget;
    own->setFixedSize(30, 14);
    preview.addTool(own);
    // The layout places the new button only when events are processed; read earlier, its geometry
    // would be stale.
    platform::forms::doEvents();
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_LE(bar->geometry().bottom(), preview.view()->geometry().top());
    EXPECT_EQ(own->parentWidget(), bar);
    EXPECT_TRUE(own->isVisible());
    // Fully inside the bar, so it has not been cut off or moved out of sight for lack of room.
    EXPECT_TRUE(bar->rect().contains(own->geometry()));
    const QWidget* exportButton = bar->widgetForAction(preview.findChild<QAction*>(QStringLiteral("actExportPdf")));
    ASSERT_TRUE(exportButton);
    // Both positions are relative to the toolbar, so they can be compared directly.
    EXPECT_LT(exportButton->geometry().right(), own->geometry().left());
}
