#pragma once
// The print-preview control: a document shown page by page in Qt's preview,
// with fitting, zoom and page navigation, Print, Export PDF and the page
// set-up dialog. The preview follows the document: after every change it is
// drawn again once the events run (refresh() does it at once).

#include "platform/forms/control.h"
#include "platform/print/document.h"

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace platform::print {

class PrintPreview : public QWidget, public forms::Control, public Document {
public:
    explicit PrintPreview(QWidget* parent, const QString& name = {});
    ~PrintPreview() override;

    // The page set-up dialog; true when the user pressed OK. The settings
    // apply to the next document.
    bool PageSetup();
    // The print dialog, then the pages chosen there printed. False when
    // cancelled or when the printer could not be used (the user is told).
    bool PrintDoc();
    // Asks for a file name and writes the document to it as PDF. False when
    // cancelled or when the file could not be written (the user is told).
    bool ExportPdf();

    // A button of the window that holds the preview, placed on the preview's
    // toolbar (at the top, above the pages) after its own tools.
    void addTool(QWidget* tool);

    // Draws the preview again now.
    void refresh();
    bool refreshPending() const { return pending_; }
    // What the preview shows (no pages while there is no document).
    int previewPageCount() const;
    int currentPreviewPage() const;
    QPrintPreviewWidget* view() const { return view_; }

private:
    void scheduleRefresh();
    void showPosition();
    void goToPage(int page);
    bool printTo(QPrinter& printer, int from, int to);

    std::unique_ptr<QPrinter> printer_;
    QToolBar* bar_ = nullptr;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* lblPage_ = nullptr;
    QAction *actFirst_ = nullptr, *actPrevious_ = nullptr, *actNext_ = nullptr, *actLast_ = nullptr;
    QAction *actPrint_ = nullptr, *actExport_ = nullptr;
    bool pending_ = false;
};

}  // namespace platform::print
