/*
 * Checks the print document: how it measures text, lays tables out over pages, writes overlays,
 * and turns the result into a PDF. Tests drive a Document through its fixed order (StartDoc,
 * StartTable, AddTable, cell settings, EndTable, EndDoc) and then read back the placed cells and
 * texts page by page. Lengths are in twips, 1440 to the inch and 20 to the point. Calls out of
 * order or with bad values raise a RuntimeError whose number the tests compare: 5 for a call at
 * the wrong time, 380 for a bad value, 381 for a bad index, 383 for a setting that can only be
 * read.
 */
#include "fixtures.h"
#include "print_support.h"

#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/print/metrics.h"

#include <QDateTime>
#include <QFontInfo>
#include <QTemporaryDir>
#include <functional>

using namespace platform::print;

namespace {

// Runs the call and gives the number of the RuntimeError it raised, or 0 when it raised none.
// Exceptions of other types pass through and fail the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Holds one document per test and the usual way to fill it. The optional settings run between
// AddTable and EndTable, because cell settings need an open table that already knows its columns
// and rows.
class PrintDocument : public testsupport::ScriptedTest {
protected:
    // One table of the body in a fresh document, ended.
    void table(const QString& format, const QString& header, const QList<QVariantList>& body,
               const std::function<void()>& settings = {})
    {
        // StartDoc drops what the document held before, so a test may call this repeatedly and
        // find its table on page 1 each time.
        doc.StartDoc();
        doc.StartTable();
        doc.AddTable(format, header, body);
        if (settings)
            settings();
        doc.EndTable();
        doc.EndDoc();
    }
    Document doc;
};

}  // namespace

TEST_F(PrintDocument, MeasuresInTwipsInTheFaceArialMapsTo)
{
    // The figures below are those of Liberation Sans, so this is checked first: with another face
    // in Arial's place they would not hold.
    EXPECT_EQ(QFontInfo(printFont({QStringLiteral("Arial"), 10, false})).family(), "Liberation Sans");
    doc.setFontName(QStringLiteral("Arial"));
    doc.setFontSize(10);
    // Liberation Sans keeps Arial's widths: "M" is 1706/2048 of the em, and
    // 10 points are 200 twips, whatever the screen.
    EXPECT_NEAR(doc.TextWidth(QStringLiteral("M")), 200.0 * 1706 / 2048, 0.01);
    doc.setFontSize(20);
    // At 20 points the em is 400 twips and two letters make 800 times 1706/2048, about 666.4. The
    // width grows in proportion, with no rounding to pixels.
    EXPECT_NEAR(doc.TextWidth(QStringLiteral("MM")), 800.0 * 1706 / 2048, 0.01);
    // Several lines: the widest line, and a line's spacing for each line more.
    const double one = doc.TextHeight(QStringLiteral("M"));
    // Ascent 1854 and descent 434 make 2288/2048 of the em, so 446.875 twips at 20 points.
    EXPECT_NEAR(one, 400.0 * (1854 + 434) / 2048, 0.01);  // its ascent and descent
    EXPECT_DOUBLE_EQ(doc.TextWidth(QStringLiteral("MM\nM")), doc.TextWidth(QStringLiteral("MM")));
    // The first line counts with its own height and each further one with the line spacing, so
    // three lines are one height and two spacings.
    EXPECT_DOUBLE_EQ(doc.TextHeight(QStringLiteral("a\nb\nc")),
                     one + 2 * metricsFor({QStringLiteral("Arial"), 20, false}).lineSpacing());
    EXPECT_EQ(errorOf([&] { doc.setFontSize(0); }), 380);
}

TEST_F(PrintDocument, TableRowsFlowOverPagesUnderTheHeaderOfEachPage)
{
    doc.setCurrentY(0);  // before StartDoc: the document starts at the top margin anyway
    table(QStringLiteral("1440|2000"), QStringLiteral("Code|Name"), numberedBody(200, 2));
    // More than two pages are needed so that there is a page with a break on both sides.
    ASSERT_GT(doc.PageCount(), 2);
    const double bottom = doc.PageHeight() - doc.MarginBottom();
    QStringList rows;
    for (int p = 1; p <= doc.PageCount(); ++p) {
        const std::vector<PageCell> cells = doc.cells(p);
        ASSERT_GE(cells.size(), 4u) << "page " << p;
        // Row 0 is the header. It opens every page at the top margin, and body rows count from 1.
        EXPECT_EQ(cells[0].row, 0) << "page " << p;
        EXPECT_EQ(*cells[0].text, "Code");
        EXPECT_EQ(*cells[1].text, "Name");
        EXPECT_DOUBLE_EQ(cells[0].box.top(), doc.MarginTop()) << "page " << p;
        EXPECT_DOUBLE_EQ(cells[0].box.left(), doc.MarginLeft());
        EXPECT_DOUBLE_EQ(cells[1].box.left(), doc.MarginLeft() + 1440);
        for (const PageCell& c : cells) {
            // The small tolerance takes up the rounding from adding row heights; a row may end
            // exactly at the bottom margin.
            EXPECT_LE(c.box.bottom(), bottom + 1e-6) << "page " << p << " row " << c.row;
            if (c.row > 0 && c.col == 1)
                rows << *c.text;
        }
        // The page is full: the next row would not have fitted.
        if (p < doc.PageCount()) {
            // The rows are equally high here, so the height of the last one stands for the row
            // that moved on. Added once more it has to cross the bottom margin, which shows that
            // no page is broken too early.
            EXPECT_GT(cells.back().box.bottom() + cells.back().box.height(), bottom) << "page " << p;
        }
    }
    ASSERT_EQ(rows.size(), 200);
    // The rows gathered from the pages follow each other without a gap or a repeat, so a page
    // break neither loses a row nor prints it twice.
    for (int r = 1; r <= 200; ++r)
        EXPECT_EQ(rows[r - 1], QStringLiteral("r%1c1").arg(r));
    // The position is left just below the last row, where further output would go on.
    EXPECT_DOUBLE_EQ(doc.CurrentY(), doc.cells(doc.PageCount()).back().box.bottom());
}

TEST_F(PrintDocument, ColumnWidthsTakeNumbersAndMeasures)
{
    // Units are turned into twips: 2.5in is 2.5 × 1440 = 3600, 25.4mm and 2.54cm are one inch,
    // 18pt is 18 × 20 = 360. A number without a unit is twips already. Blanks around it and the
    // case of the unit don't matter.
    struct Case {
        QVariant width;
        double twips;
    } cases[] = {{QStringLiteral("2.5in"), 3600},   {QStringLiteral("25.4mm"), 1440}, {QStringLiteral("2.54cm"), 1440},
                 {QStringLiteral("18pt"), 360},     {QStringLiteral(" 900 "), 900},   {QStringLiteral("900tw"), 900},
                 {1234.5, 1234.5},                  {QStringLiteral("1.5IN"), 2160}};
    doc.StartDoc();
    doc.StartTable();
    // The trailing bar opens a third column with no width of its own.
    doc.AddTable(QStringLiteral("500|2.5in|"), QStringLiteral("A|B|C"), numberedBody(3, 3));
    EXPECT_EQ(doc.TableCell(tcCols).toInt(), 3);
    // The row count leaves out the header, although the header can be addressed as row 0.
    EXPECT_EQ(doc.TableCell(tcRows).toInt(), 3);
    EXPECT_DOUBLE_EQ(doc.TableCell(tcColWidth, kAll, 1).toDouble(), 500);
    EXPECT_DOUBLE_EQ(doc.TableCell(tcColWidth, kAll, 2).toDouble(), 3600);
    EXPECT_DOUBLE_EQ(doc.TableCell(tcColWidth, kAll, 3).toDouble(), 1440);  // none given: an inch
    for (const Case& c : cases) {
        // The same column is set again for each case, so every reading has to come from the newest
        // value.
        doc.setTableCell(tcColWidth, kAll, 2, c.width);
        EXPECT_DOUBLE_EQ(doc.TableCell(tcColWidth, kAll, 2).toDouble(), c.twips) << c.width.toString().toStdString();
    }
    // Column settings without a column apply to all of them.
    doc.setTableCell(tcColAlign, kAll, kAll, taRight);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(doc.TableCell(tcColAlign, kAll, c).toInt(), taRight);

    // These calls are only stored here and run in the loop below, which has to come before
    // EndTable: they expect an open table with three columns and three rows.
    struct Bad {
        const char* what;
        std::function<void()> call;
        int error;
    } bad[] = {
        {"a width without a number", [&] { doc.setTableCell(tcColWidth, kAll, 1, QStringLiteral("wide")); }, 380},
        {"a negative width", [&] { doc.setTableCell(tcColWidth, kAll, 1, -5); }, 380},
        {"column 0", [&] { doc.TableCell(tcColWidth, kAll, 0); }, 381},
        {"a column past the last", [&] { doc.setTableCell(tcColAlign, kAll, 4, taLeft); }, 381},
        {"a row past the last", [&] { doc.TableCell(tcRowHeight, 4); }, 381},
        {"alignment 3", [&] { doc.setTableCell(tcColAlign, kAll, 1, 3); }, 380},
        {"the column count", [&] { doc.setTableCell(tcCols, kAll, kAll, 5); }, 383},
        {"a second table inside", [&] { doc.StartTable(); }, 5},
        {"a second body", [&] { doc.AddTable(QStringLiteral("500"), QStringLiteral("A"), {}); }, 5},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(errorOf(b.call), b.error) << b.what;
    doc.EndTable();
    // Without an open table even reading the column count is a call at the wrong time, and so is
    // ending the table twice.
    EXPECT_EQ(errorOf([&] { doc.TableCell(tcCols); }), 5);  // no table open
    EXPECT_EQ(errorOf([&] { doc.EndTable(); }), 5);
    doc.EndDoc();
    EXPECT_EQ(errorOf([&] { doc.StartTable(); }), 5);  // no document
}

TEST_F(PrintDocument, TextAlignmentPlacesTheTableAcrossThePage)
{
    // The room between the margins. A table of 1000 + 2000 = 3000 twips leaves room - 3000 over,
    // which goes half to the left when centred and wholly to the left when right-aligned.
    const double room = doc.PrintableRight() - doc.PrintableLeft();
    struct Case {
        int align;
        double left;
    } cases[] = {{taLeft, doc.MarginLeft()},
                 {taCenter, doc.MarginLeft() + (room - 3000) / 2},
                 {taRight, doc.PrintableRight() - 3000}};
    for (const Case& c : cases) {
        doc.setTextAlign(c.align);
        table(QStringLiteral("1000|2000"), QStringLiteral("A|B"), numberedBody(2, 2));
        EXPECT_DOUBLE_EQ(doc.cells(1)[0].box.left(), c.left) << c.align;
    }
    // Wider than the page: it starts at the left margin whatever the alignment.
    doc.setTextAlign(taCenter);
    // 18000 twips are more than the page has. Centring by the formula above would give a negative
    // offset and push the table off the left edge.
    table(QStringLiteral("9000|9000"), QStringLiteral("A|B"), numberedBody(2, 2));
    EXPECT_DOUBLE_EQ(doc.cells(1)[0].box.left(), doc.MarginLeft());
    EXPECT_EQ(errorOf([&] { doc.setTextAlign(3); }), 380);
}

TEST_F(PrintDocument, RowHeightsComeFromTheTextUnlessSet)
{
    const QString longText = QStringLiteral("a text far too long to stand on one line of a narrow column");
    // The body is given by column, not by row: the first list holds the three values of column 1,
    // the second those of column 2. Row 1 is thus the long text and "x", row 2 "short" and an
    // empty value, row 3 the long text again.
    const QList<QVariantList> body{{longText, QStringLiteral("short"), longText}, {QStringLiteral("x"), {}, {}}};
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable(QStringLiteral("1440|1440"), QStringLiteral("Text|X"), body);
    const double line = doc.TextHeight(QStringLiteral("x"));
    // A row is as high as its tallest cell's text plus a tenth.
    EXPECT_NEAR(doc.TableCell(tcRowHeight, 2).toDouble(), line * 1.1, 1e-6);  // one line
    // Wrapped within its column (the default): several lines.
    const double wrapped = doc.TableCell(tcRowHeight, 1).toDouble();
    EXPECT_GT(wrapped, 3 * line);
    // Without wrapping every row has one line.
    doc.setTableCell(tcColWrap, kAll, 1, false);
    EXPECT_NEAR(doc.TableCell(tcRowHeight, 1).toDouble(), line * 1.1, 1e-6);
    // Wrapping is switched on again so that row 1 gets back the height noted in `wrapped`, which
    // the finished page is compared with. Row 3 has the long text too, but a height set by hand
    // wins over the measured one.
    doc.setTableCell(tcColWrap, kAll, 1, true);
    doc.setTableCell(tcRowHeight, 3, kAll, 300);
    // Row 0 with kAll as the column sets the whole header and leaves the body rows as they were.
    doc.setTableCell(tcFontBold, 0, kAll, true);
    doc.setTableCell(tcBackColor, 0, kAll, 0x00FFFF);
    doc.EndTable();
    doc.EndDoc();
    const std::vector<PageCell> cells = doc.cells(1);
    // Header and three body rows of two columns make eight cells, stored row by row: 0 and 1 are
    // the header, 2 and 3 row 1, 4 and 5 row 2, 6 and 7 row 3.
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_TRUE(cells[0].bold);
    EXPECT_EQ(cells[1].back, 0x00FFFF);
    EXPECT_FALSE(cells[2].bold);
    // -1 marks a cell without a background colour of its own, distinct from 0, which is a colour.
    EXPECT_EQ(cells[2].back, -1);
    EXPECT_DOUBLE_EQ(cells[2].box.height(), wrapped);
    EXPECT_DOUBLE_EQ(cells[6].box.height(), 300);
    EXPECT_TRUE(cells[2].wrap);
    EXPECT_EQ(*cells[3].text, "x");
    EXPECT_EQ(*cells[5].text, "");
}

TEST_F(PrintDocument, ValuesBecomeTheirTexts)
{
    const QDateTime when(QDate(2024, 3, 14), QTime(0, 0));
    // One column of ten values, so one row for each kind. 5000000000 doesn't fit in 32 bits, and
    // 0.1 + 0.2 is stored as slightly more than 0.3, so it shows that the digits are rounded
    // before printing.
    const QList<QVariantList> body{
        {QVariant(), QStringLiteral("text"), 3, qlonglong(5000000000), 2.5, 0.1 + 0.2, 1e20, true, false, when}};
    table(QStringLiteral("500"), QStringLiteral("V"), body);
    QStringList texts;
    for (const PageCell& c : doc.cells(1)) {
        // Row 0 is skipped because it holds the column title.
        if (c.row > 0)
            texts << *c.text;
    }
    EXPECT_EQ(texts, (QStringList{"", "text", "3", "5000000000", "2.5", "0.3", "1E+20", "True", "False",
                                  platform::dao::dateText(when)}));
}

TEST_F(PrintDocument, OverlaysWriteOntoFinishedPages)
{
    EXPECT_EQ(errorOf([&] { doc.Text(QStringLiteral("nowhere")); }), 5);
    doc.StartDoc();
    // An overlay writes on pages that exist, so it is refused while the document is still being
    // built.
    EXPECT_EQ(errorOf([&] { doc.StartOverlay(1); }), 5);  // not finished yet
    doc.StartTable();
    doc.AddTable(QStringLiteral("1440"), QStringLiteral("A"), numberedBody(120, 1));
    doc.EndTable();
    doc.EndDoc();
    ASSERT_GE(doc.PageCount(), 2);
    // Pages count from 1, so both 0 and one past the last are refused as bad values.
    EXPECT_EQ(errorOf([&] { doc.StartOverlay(0); }), 380);
    EXPECT_EQ(errorOf([&] { doc.StartOverlay(doc.PageCount() + 1); }), 380);

    doc.setFontSize(8);
    doc.StartOverlay(2);
    // Three texts share one line. The right-aligned one ends at the right limit; X then goes back
    // to the margin for the title, and the centred one takes the space the title leaves.
    doc.setCurrentX(doc.MarginLeft());
    doc.setCurrentY(700);
    doc.setTextAlign(taRight);
    doc.Text(QStringLiteral("Page 2"));
    doc.setCurrentX(doc.MarginLeft());
    doc.setTextAlign(taLeft);
    doc.Text(QStringLiteral("Title"));
    doc.setTextAlign(taCenter);
    doc.Text(QStringLiteral("Mid"));
    doc.EndOverlay();

    // Page 1 is full of table cells and yet has no texts: cells and free texts are kept in
    // separate lists, so the three texts on page 2 are exactly the overlay's.
    EXPECT_TRUE(doc.page(1).texts.empty());
    const std::vector<PageText>& texts = doc.page(2).texts;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_DOUBLE_EQ(texts[0].box.right(), doc.PrintableRight());
    EXPECT_DOUBLE_EQ(texts[0].box.top(), 700);
    EXPECT_EQ(texts[0].font.size, 8);
    EXPECT_TRUE(texts[0].overlay);
    EXPECT_DOUBLE_EQ(texts[1].box.left(), doc.MarginLeft());
    EXPECT_EQ(texts[1].text, "Title");
    // Centred between where the text before ended and the right limit.
    const double from = texts[1].box.right();
    EXPECT_NEAR(texts[2].box.center().x(), (from + doc.PrintableRight()) / 2, 1e-6);
}

TEST_F(PrintDocument, PagesKeepTheOrientationTheyBeganIn)
{
    // Only portrait and landscape exist; another number is refused rather than taken as one of
    // them.
    EXPECT_EQ(errorOf([&] { doc.setOrientation(2); }), 380);
    const double portraitRoom = doc.PrintableRight() - doc.PrintableLeft();
    doc.setOrientation(orLandscape);
    EXPECT_GT(doc.PrintableRight() - doc.PrintableLeft(), portraitRoom);
    // Turning the paper swaps its sides, so the landscape width is the portrait height.
    EXPECT_DOUBLE_EQ(doc.PageWidth(), paperSize(QPageSize::A4, orPortrait).height());
    table(QStringLiteral("1440"), QStringLiteral("A"), numberedBody(60, 1));
    doc.setOrientation(orPortrait);  // a later change leaves the pages made
    for (int p = 1; p <= doc.PageCount(); ++p) {
        EXPECT_EQ(doc.page(p).orientation, orLandscape);
        EXPECT_GT(doc.page(p).size.width(), doc.page(p).size.height());
    }

    PageSettings narrow;
    // 6000 on each side take 12000 twips, more than the roughly 11906 across an upright A4 sheet.
    // settingsProblem puts the objection in words, and setPageSettings refuses the same settings
    // with an error.
    narrow.marginLeft = narrow.marginRight = 6000;
    EXPECT_FALSE(settingsProblem(narrow).isEmpty());
    EXPECT_EQ(errorOf([&] { doc.setPageSettings(narrow); }), 380);
    PageSettings letter;
    letter.paper = QPageSize::Letter;
    letter.marginLeft = 720;
    doc.setPageSettings(letter);
    // Letter is 8.5 inches wide, 12240 twips, and the printable area starts at the new left
    // margin.
    EXPECT_DOUBLE_EQ(doc.PageWidth(), 8.5 * 1440);
    EXPECT_DOUBLE_EQ(doc.PrintableLeft(), 720);
}

TEST_F(PrintDocument, StartingOrDroppingADocumentEmptiesItAndTellsThePreview)
{
    int changes = 0;
    doc.changed = [&] { ++changes; };
    table(QStringLiteral("1440"), QStringLiteral("A"), numberedBody(3, 1));
    // Only StartDoc and EndDoc tell the preview; the table calls between them don't, so a document
    // still being built causes no redraw for each step.
    EXPECT_EQ(changes, 2);  // begun, ended
    EXPECT_EQ(doc.PageCount(), 1);
    doc.StartOverlay(1);
    doc.Text(QStringLiteral("x"));
    doc.EndOverlay();
    // A whole overlay counts as one change, however many texts it writes.
    EXPECT_EQ(changes, 3);
    doc.KillDoc();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(doc.PageCount(), 0);
    EXPECT_TRUE(doc.tables().empty());
    // An empty document still ends with a page.
    doc.StartDoc();
    EXPECT_TRUE(doc.docOpen());
    // No page is counted yet just after the start; ending the document is what makes the single
    // empty page.
    EXPECT_EQ(doc.PageCount(), 0);
    doc.EndDoc();
    EXPECT_FALSE(doc.docOpen());
    EXPECT_EQ(doc.PageCount(), 1);
}

TEST_F(PrintDocument, WritesEveryPageToPdf)
{
    QTemporaryDir dir;
    // With nothing to write the answer is false, not an error.
    EXPECT_FALSE(doc.writePdf(dir.filePath(QStringLiteral("none.pdf"))));  // no pages
    table(QStringLiteral("1440|1440"), QStringLiteral("A|B"), numberedBody(150, 2));
    ASSERT_GE(doc.PageCount(), 3);
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(doc.writePdf(path));
    // The count is read back from the written file, so it shows that no page was dropped or added
    // on the way.
    EXPECT_EQ(pdfPageCount(path), doc.PageCount());
    // A folder that doesn't exist is not created for the file; the call just reports failure.
    EXPECT_FALSE(doc.writePdf(dir.filePath(QStringLiteral("missing/folder/doc.pdf"))));
}
