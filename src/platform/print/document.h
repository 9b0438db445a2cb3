#pragma once
// The print-preview document: page set-up, fonts, text and tables laid out
// over pages, and overlays written onto finished pages. Every unit is twips
// (1/1440 inch) and text is measured at that fixed resolution, so a layout
// never depends on the screen. The pages are a model (texts and table rows
// with their boxes) that tests read and that paint() draws onto any device.
//
//   doc.setFontName("Arial"); doc.setFontSize(10);
//   doc.StartDoc();
//   doc.StartTable(); doc.AddTable("500|500", "Code|Description", body); doc.EndTable();
//   doc.EndDoc();
//   for (int p = 1; p <= doc.PageCount(); ++p) { doc.StartOverlay(p); doc.Text("..."); doc.EndOverlay(); }

#include <QColor>
#include <QFont>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace platform::print {

constexpr double kTwipsPerInch = 1440;

// Orientation.
constexpr int orPortrait = 0, orLandscape = 1;
// Text alignment of written text, and a table column's alignment.
constexpr int taLeft = 0, taCenter = 1, taRight = 2;

// Settings of TableCell: column settings take the row kAll, row settings the
// column kAll. Row 0 is the header row; columns count from 1.
enum TableSetting {
    tcCols,       // read: number of columns
    tcRows,       // read: number of body rows
    tcColWidth,   // twips (a number) or a measure text ("2.5in", "12mm", "1cm", "18pt", "900")
    tcRowHeight,  // twips; reads the height the row gets when none was set
    tcColAlign,   // taLeft, taCenter, taRight
    tcColWrap,    // Boolean, True by default: text wraps within the cell's width
    tcFontBold,   // Boolean, per row
    tcBackColor,  // a VB colour (&H00BBGGRR), per row; -1 (default) for none
};
constexpr int kAll = -1;

// The font of the text that follows: the face, its size in points and weight.
struct FontSpec {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The font a document draws and measures with: the face as the forms layer maps
// it ("Arial" is Liberation Sans), sized in twips so that a twip is a pixel.
QFont printFont(const FontSpec& spec);

// The text a table shows for a value: Null as "", numbers, True/False and dates
// as VB's CStr writes them.
QString cellText(const QVariant& value);

// The page set-up: paper, orientation and margins (twips).
struct PageSettings {
    QPageSize::PageSizeId paper = QPageSize::A4;
    int orientation = orPortrait;
    double marginLeft = 1440, marginTop = 1440, marginRight = 1440, marginBottom = 1440;
    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};
// The paper's width and height in twips with the orientation applied.
QSizeF paperSize(QPageSize::PageSizeId paper, int orientation);
// Why page settings cannot be used (margins that leave no room, ...), or "".
QString settingsProblem(const PageSettings& settings);

// One table added to a document, with its cells as texts.
struct Table {
    int cols = 0;
    int rows = 0;                    // body rows; row 0 is the header
    std::vector<QString> cells;      // (rows + 1) x cols, row by row, the header first
    std::vector<double> colWidth;    // per column
    std::vector<int> colAlign;       // per column
    std::vector<char> colWrap;       // per column
    std::vector<double> rowHeight;   // per row, header first; < 0: from the text
    std::vector<char> rowBold;       // per row
    std::vector<long> rowBack;       // per row; -1 none
    FontSpec font;                   // the document's font when the table was added
    int align = taLeft;              // the text alignment when it was added: its place across the page
    double left = 0;                 // laid out: x of its left edge
    const QString& cell(int row, int col) const { return cells[size_t(row) * size_t(cols) + size_t(col - 1)]; }
};

// A text written on a page: its box (the text's left, top, and the width the
// alignment used), font, alignment, and whether an overlay wrote it.
struct PageText {
    QRectF box;
    QString text;
    FontSpec font;
    int align = taLeft;
    bool overlay = false;
};

// The rows of one table that a page holds: the header row, then body rows
// firstRow .. firstRow + rowCount - 1, from top down.
struct PageTable {
    int table = 0;
    double top = 0;
    int firstRow = 1;
    int rowCount = 0;
};

struct Page {
    QSizeF size;  // twips, orientation applied
    int orientation = orPortrait;
    QPageSize::PageSizeId paper = QPageSize::A4;
    std::vector<PageText> texts;
    std::vector<PageTable> tables;
};

// A cell as a page shows it.
struct PageCell {
    int table = 0;
    int row = 0;  // 0: the header row
    int col = 1;
    QRectF box;   // the cell's box
    const QString* text = nullptr;
    int align = taLeft;
    bool wrap = false;
    bool bold = false;
    long back = -1;
};

class Document {
public:
    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ---- page set-up (applies to the pages begun after a change) ----
    int Orientation() const { return page_.orientation; }
    void setOrientation(int orientation);  // 380 for a value but 0 or 1
    QPageSize::PageSizeId PaperSize() const { return page_.paper; }
    const PageSettings& pageSettings() const { return page_; }
    void setPageSettings(const PageSettings& settings);  // 380 when settingsProblem finds one
    double MarginLeft() const { return page_.marginLeft; }
    double MarginTop() const { return page_.marginTop; }
    double MarginRight() const { return page_.marginRight; }
    double MarginBottom() const { return page_.marginBottom; }
    double PageWidth() const;
    double PageHeight() const;
    // The left and right limits of the printable area, between the margins.
    double PrintableLeft() const { return page_.marginLeft; }
    double PrintableRight() const { return PageWidth() - page_.marginRight; }

    // ---- font, alignment, position ----
    void setFontName(const QString& name) { font_.name = name; }
    void setFontSize(double points);  // 380 unless above 0
    void setTextAlign(int align);  // 380 for a code but 0 to 2
    void setCurrentX(double x) { x_ = x; }
    double CurrentY() const { return y_; }
    void setCurrentY(double y) { y_ = y; }

    // Width and height of a text in the current font (lines split at LF).
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // ---- the document ----
    // Begins a fresh document (the pages of the last one go).
    void StartDoc();
    // Finishes it: tables are laid out, pages can be counted and overlaid.
    void EndDoc();
    // Drops the document, finished or not.
    void KillDoc();
    bool docOpen() const { return open_; }
    int PageCount() const;

    // Writes text at the current position: left alignment starts it at
    // CurrentX, centre and right place it between CurrentX and the right limit.
    // CurrentX moves past it. Outside an overlay it goes on the current page.
    void Text(const QString& text);

    // Between StartOverlay(p) and EndOverlay, text goes onto finished page p
    // (1 to PageCount). 5 outside a finished document, 380 for another page.
    void StartOverlay(int page);
    void EndOverlay();

    // ---- tables ----
    // A table: its columns' initial widths ("500|500|2.5in"), the header
    // texts ("Code|Description") and the body as [column][row] values. Laid
    // out over the pages, from CurrentY on, by EndTable. StartTable and
    // AddTable outside a document are error 5; so is a second AddTable.
    void StartTable();
    void AddTable(const QString& format, const QString& header, const QList<QVariantList>& body);
    void EndTable();
    // Reads or sets a setting of the open table (error 5 without one; 381 for
    // a row or column outside it).
    QVariant TableCell(TableSetting setting, int row = kAll, int col = kAll) const;
    void setTableCell(TableSetting setting, int row, int col, const QVariant& value);

    // ---- the page model ----
    const Page& page(int number) const;  // 1 to PageCount
    const std::vector<std::shared_ptr<Table>>& tables() const { return tables_; }
    // The cells a page shows, top to bottom, left to right.
    std::vector<PageCell> cells(int page) const;

    // Draws page `number` on a painter whose device has `dpi` dots per inch,
    // its origin at the paper's corner.
    void paint(QPainter& painter, int number, double dpi) const;
    // Draws pages from..to (0: to the last) onto a paged device, one page each,
    // setting the device's page layout from each page. False when the device
    // cannot be painted on.
    bool paintPages(QPagedPaintDevice& device, int from = 1, int to = 0) const;
    // Writes the document to a PDF file; false when it cannot be written.
    bool writePdf(const QString& path) const;

    // Called after the pages changed (a document begun, ended, dropped or overlaid).
    std::function<void()> changed;

private:
    // Empties the document; open: a fresh one begins.
    void drop(bool open);
    Page& currentPage();
    Page& newPage();
    void layoutTable(int index);
    double autoRowHeight(const Table& t, int row) const;
    Table& openTable() const;
    void notify();

    PageSettings page_;
    FontSpec font_;
    int align_ = taLeft;
    double x_ = 1440, y_ = 1440;
    bool open_ = false, ended_ = false;
    int overlay_ = 0;
    std::vector<Page> pages_;
    std::vector<std::shared_ptr<Table>> tables_;
    std::shared_ptr<Table> building_;  // between StartTable and EndTable
};

}  // namespace platform::print
