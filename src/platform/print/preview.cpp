/*
 * Puts a toolbar above Qt's print preview and sends the document's pages to the preview, a printer
 * or a PDF file. A change in the document calls the changed hook, which queues one refresh for the
 * event loop; the refresh makes the view ask for its pages through paintRequested, and the handler
 * there paints them with paintPages. The page label and the enabled state of the buttons are set
 * in showPosition, so whatever moves or redraws the preview has to end there. Printing paints the
 * document afresh on a separate printer object.
 */
#include "platform/print/preview.h"

#include "platform/forms/common_dialog.h"
#include "platform/forms/msgbox.h"
#include "platform/print/page_setup_dialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform::print {

PrintPreview::PrintPreview(QWidget* parent, const QString& name)
    : QWidget(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(name);
    // Page coordinates start at the paper's corner, not at the printable area. PrintDoc sets its
    // printer the same way, so that preview and print place the pages alike.
    printer_->setFullPage(true);
    bar_ = new QToolBar(this);
    bar_->setObjectName(QStringLiteral("previewTools"));
    bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    view_ = new QPrintPreviewWidget(printer_.get(), this);
    view_->setObjectName(QStringLiteral("previewPages"));
    view_->setViewMode(QPrintPreviewWidget::SinglePageView);
    view_->setZoomMode(QPrintPreviewWidget::FitToWidth);

    auto add = [this](const char* objectName, const QString& text, auto slot) {
        QAction* a = bar_->addAction(text);
        a->setObjectName(QString::fromLatin1(objectName));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actFitWidth", QStringLiteral("Fit Width"), [this] { view_->fitToWidth(); });
    add("actFitPage", QStringLiteral("Whole Page"), [this] { view_->fitInView(); });
    add("actZoomIn", QStringLiteral("Zoom In"), [this] { view_->zoomIn(); });
    add("actZoomOut", QStringLiteral("Zoom Out"), [this] { view_->zoomOut(); });
    bar_->addSeparator();
    actFirst_ = add("actFirstPage", QStringLiteral("|<"), [this] { goToPage(1); });
    actPrevious_ = add("actPreviousPage", QStringLiteral("<"), [this] { goToPage(view_->currentPage() - 1); });
    lblPage_ = new QLabel(bar_);
    lblPage_->setObjectName(QStringLiteral("lblPage"));
    lblPage_->setContentsMargins(6, 0, 6, 0);
    // Room for five-digit page numbers plus the two side margins of 6, so the buttons after the
    // label stay in place while the numbers change.
    lblPage_->setMinimumWidth(lblPage_->fontMetrics().horizontalAdvance(QStringLiteral("Page 00000 of 00000")) + 12);
    bar_->addWidget(lblPage_);
    actNext_ = add("actNextPage", QStringLiteral(">"), [this] { goToPage(view_->currentPage() + 1); });
    actLast_ = add("actLastPage", QStringLiteral(">|"), [this] { goToPage(PageCount()); });
    bar_->addSeparator();
    actPrint_ = add("actPrint", QStringLiteral("Print..."), [this] { PrintDoc(); });
    actExport_ = add("actExportPdf", QStringLiteral("Export PDF..."), [this] { ExportPdf(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tools above the pages, with the holding window's own (addTool).
    layout->addWidget(bar_);
    layout->addWidget(view_, 1);

    connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        if (PageCount() > 0) {
            paintPages(*p);
        } else {
            QPainter blank(p);  // the preview keeps its last pages unless painted
        }
    });
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] { showPosition(); });
    // Set once the view and the actions exist, because a refresh uses them.
    changed = [this] { scheduleRefresh(); };
    showPosition();
}

PrintPreview::~PrintPreview()
{
    // The hook captures this, so it is cleared before the members and the base classes go; a
    // change reported during their teardown then cannot reach the widget.
    changed = nullptr;
}

void PrintPreview::addTool(QWidget* tool)
{
    bar_->addSeparator();
    bar_->addWidget(tool);
}

void PrintPreview::scheduleRefresh()
{
    // Several changes in one event handler share a single redraw: the first queues it, the others
    // return here.
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh() in the meantime has already cleared the flag, and the queued call
        // then has nothing to do.
        if (pending_)
            refresh();
    });
}

void PrintPreview::refresh()
{
    // Cleared before the drawing, so that a change made while the pages are painted queues another
    // refresh instead of being lost.
    pending_ = false;
    view_->updatePreview();
    showPosition();
}

int PrintPreview::previewPageCount() const
{
    // Without a document the view still holds the blank page painted for it, so its own count
    // would be wrong here.
    return PageCount() > 0 ? view_->pageCount() : 0;
}

int PrintPreview::currentPreviewPage() const
{
    return previewPageCount() > 0 ? view_->currentPage() : 0;
}

void PrintPreview::goToPage(int page)
{
    view_->setCurrentPage(page);
    showPosition();
}

void PrintPreview::showPosition()
{
    // Without pages both numbers are 0, so the two tests below fail and every navigation button is
    // off. On page 1 of 3 only the forward pair is on; on 1 of 1 none is.
    const int n = previewPageCount(), at = currentPreviewPage();
    lblPage_->setText(n > 0 ? QStringLiteral("Page %1 of %2").arg(at).arg(n) : QStringLiteral("No pages"));
    actFirst_->setEnabled(at > 1);
    actPrevious_->setEnabled(at > 1);
    actNext_->setEnabled(at < n);
    actLast_->setEnabled(at < n);
    actPrint_->setEnabled(n > 0);
    actExport_->setEnabled(n > 0);
}

bool PrintPreview::PageSetup()
{
    // The dialog edits a copy, so a cancel leaves the document's settings as they were.
    PageSettings s = pageSettings();
    if (!runPageSetup(s, this))
        return false;
    setPageSettings(s);
    return true;
}

bool PrintPreview::printTo(QPrinter& printer, int from, int to)
{
    if (paintPages(printer, from, to))
        return true;
    forms::MsgBox(QStringLiteral("The document could not be printed on ") + printer.printerName() +
                      QStringLiteral("."),
                  forms::vbExclamation, QStringLiteral("Print"));
    return false;
}

bool PrintPreview::PrintDoc()
{
    if (PageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // The range starts as the whole document, for the dialog to show.
    printer.setFromTo(1, PageCount());
    if (forms::DialogScript* script = forms::DialogScript::active()) {
        // The script prints to a file ("OutputFile") and may choose pages.
        QVariantMap s;
        if (!scriptedSettings(*script, forms::DialogPrompt::Print, QStringLiteral("Print"), s))
            return false;
        if (s.contains(QStringLiteral("OutputFile"))) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(s.value(QStringLiteral("OutputFile")).toString());
        }
        // Pages the script does not name default to the first and the last one.
        const int from = s.value(QStringLiteral("FromPage"), 1).toInt();
        const int to = s.value(QStringLiteral("ToPage"), PageCount()).toInt();
        return printTo(printer, from, to);
    }
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The printer's page numbers count only when the user chose a page range; any other choice
    // prints the whole document.
    const bool range = printer.printRange() == QPrinter::PageRange;
    return printTo(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : PageCount());
}

bool PrintPreview::ExportPdf()
{
    if (PageCount() == 0)
        return false;
    forms::CommonDialog dialog;
    dialog.DialogTitle = QStringLiteral("Export PDF");
    dialog.Filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    dialog.DefaultExt = QStringLiteral("pdf");
    dialog.FileName = QStringLiteral("Report.pdf");
    dialog.Flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly | forms::cdlOFNNoChangeDir;
    dialog.owner = this;
    dialog.ShowSave();
    // An empty name after the dialog counts as a cancel, so no message is shown.
    if (dialog.FileName.isEmpty())
        return false;
    if (writePdf(dialog.FileName))
        return true;
    forms::MsgBox(QStringLiteral("The file ") + dialog.FileName + QStringLiteral(" could not be written."),
                  forms::vbExclamation, dialog.DialogTitle);
    return false;
}

}  // namespace platform::print
