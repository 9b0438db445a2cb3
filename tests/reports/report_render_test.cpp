/*
 * Renders record sets into a print document and checks the result there: orientation, column
 * widths, cell texts, page stamps and the exported PDF. A test fills the database through the
 * fixture, calls render(), which opens the query and hands it to RenderRecordset, and then reads
 * the table and pages back from doc. Expected widths come from bodyWidth, which measures with the
 * font directly instead of asking the document. Rows and columns of cell() count from 1 with row 0
 * as the header, while colWidth, colAlign and colWrap count columns from 0.
 */
#include "report_fixture.h"

#include "database/database_access.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/print/metrics.h"
#include "reports/report_render.h"

#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QFile>

using namespace platform::print;
using reports::RenderRecordset;
using reports::ReportTexts;

namespace {

// The aliases become the header texts. There is no ORDER BY here, so that a test can append its
// own.
const QString kDepartments =
    QStringLiteral("SELECT DeptNum As Dept, DEPTDescription As Description, Price FROM tblDepartments");
// Ten columns: Price1 is column 4 for cell() and index 3 in colWidth.
const QString kProducts7 = QStringLiteral("SELECT Code ,Description1 AS Description, DeptNum AS Dept, Price1, Price2, "
                                          "Price3, Price4, Price5, Price6, Price7 FROM tblPluRetail");

// The first and third texts go around the database path in the page title. The second names the
// data in the message shown when there are no rows.
const ReportTexts kDepartmentTexts{QStringLiteral("Departments from "), QStringLiteral("Department"),
                                   QStringLiteral(" - sorted by Dept."), QString()};
const ReportTexts kProductTexts{QStringLiteral("Products from "), QStringLiteral("Product"), QString(), QString()};

// Widths as the body font measures them, independent of the document.
double bodyWidth(const QString& text)
{
    return QFontMetricsF(printFont({QStringLiteral("Arial"), 10, false})).horizontalAdvance(text);
}

class RenderReport : public ReportFixture {
protected:
    // texts is taken by value because the path of this test's database copy has to be filled in. A
    // maxh of 0 leaves the row heights uncapped.
    void render(const QString& sql, ReportTexts texts = kProductTexts, float maxh = 0)
    {
        auto rs = open(sql);
        texts.databasePath = currentDatabasePath;
        RenderRecordset(doc, *rs, maxh, texts);
    }
    const Table& table() const { return *doc.tables().at(0); }
    double total() const
    {
        double t = 0;
        for (double w : table().colWidth)
            t += w;
        return t;
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r <= table().rows; ++r)
            out << table().cell(r, col);
        return out;
    }
    // The documents begun while rendering.
    int passes = 0;
    // Counts the notifications that arrive while the document is open and still has no page. A
    // report that is begun in portrait and begun again in landscape therefore gives 2. The count
    // runs on over several renders unless a test sets it back to 0.
    void countPasses()
    {
        doc.changed = [this] {
            if (doc.docOpen() && doc.PageCount() == 0)
                ++passes;
        };
    }
    // Declared after passes and so destroyed before it: the changed callback never outlives the
    // counter it writes to.
    Document doc;
};

}  // namespace

TEST_F(RenderReport, DepartmentsFitPortraitWithColumnsOfTheirWidestText)
{
    // Inserted as 1, 12, 7, which is also their order as text, so the expected 1, 7, 12 can only
    // come from a numeric sort.
    addDepartment(1, QStringLiteral("Beer"), 3);
    addDepartment(12, QStringLiteral("Soft drinks and mixers"), 2.5);
    addDepartment(7, QStringLiteral("Food"), 1000);
    countPasses();
    render(kDepartments + QStringLiteral(" order by DeptNum"), kDepartmentTexts);

    EXPECT_EQ(passes, 1);
    EXPECT_EQ(doc.Orientation(), orPortrait);
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.page(1).orientation, orPortrait);
    ASSERT_EQ(doc.tables().size(), 1u);
    const Table& t = table();
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.cell(0, 1), "Dept");
    EXPECT_EQ(t.cell(0, 3), "Price");
    // Currency as "0.00", measured so: "1000.00" is the widest price.
    EXPECT_EQ(column(3), (QStringList{"3.00", "1000.00", "2.50"}));
    EXPECT_EQ(column(1), (QStringList{"1", "7", "12"}));
    // The header counts as a text of its column: "Dept" is wider than "12" and sets the width
    // here, while in the other two columns a value does.
    EXPECT_NEAR(t.colWidth[0], 1.4 * bodyWidth("Dept"), 1e-6);
    EXPECT_NEAR(t.colWidth[1], 1.4 * bodyWidth("Soft drinks and mixers"), 1e-6);
    EXPECT_NEAR(t.colWidth[2], 1.4 * bodyWidth("1000.00"), 1e-6);
    EXPECT_EQ(t.colAlign, (std::vector<int>{taRight, taLeft, taRight}));
    EXPECT_EQ(t.colWrap, (std::vector<char>{0, 0, 0}));
    EXPECT_EQ(t.align, taCenter);
    // The header row: bold, yellow, 1.1 times the height of "Test".
    EXPECT_TRUE(t.rowBold[0]);
    EXPECT_FALSE(t.rowBold[1]);
    // The low byte is red, so this is full red and green without blue. Read as RGB it would be
    // cyan.
    EXPECT_EQ(t.rowBack[0], 0x00FFFF);
    EXPECT_NEAR(t.rowHeight[0], 1.1 * metricsFor({QStringLiteral("Arial"), 10, false}).height(), 1e-6);

    const std::vector<PageText>& stamps = doc.page(1).texts;
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].text, "Page 1 of 1");
    EXPECT_EQ(stamps[0].align, taRight);
    EXPECT_DOUBLE_EQ(stamps[0].box.right(), doc.PrintableRight());
    EXPECT_EQ(stamps[1].text, "Departments from " + currentDatabasePath + " - sorted by Dept.");
    EXPECT_DOUBLE_EQ(stamps[1].box.left(), doc.MarginLeft());
    const double p8 = metricsFor({QStringLiteral("Arial"), 8, false}).height();
    for (const PageText& s : stamps) {
        EXPECT_EQ(s.font, (FontSpec{QStringLiteral("Arial"), 8, false}));
        // Both stamps lie above the top margin, starting one and a half lines of 8 point over it,
        // and so stay clear of the table.
        EXPECT_NEAR(s.box.top(), doc.MarginTop() - 1.5 * p8, 1e-6);
    }
}

TEST_F(RenderReport, SevenPricesStartedInPortraitComeOutInLandscape)
{
    addProduct(QStringLiteral("5012345678900"), QStringLiteral("Chocolate fudge cake, large"), 4,
               {1234.5, 1234.5, 1234.5, 1234.5, 1234.5, 1234.5, 1234.5});
    addProduct(QStringLiteral("12"), QStringLiteral("Tea"), 30, {0.8, 3});
    countPasses();
    // Descending on the padded code puts "05012345678900" before "00000000000012", so the cake is
    // row 1 and the tea row 2.
    render(kProducts7 + QStringLiteral(" order by Code14 desc"));

    // Taken after rendering, when the document is in landscape and its printable edges are those
    // of the turned page.
    const double landscapeRoom = doc.PrintableRight() - doc.PrintableLeft();
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(doc.Orientation(), orLandscape);  // until the source is chosen again
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.page(1).orientation, orLandscape);
    // The portrait room has to be worked out from the paper size, as the document no longer
    // reports it. The total must lie between the two rooms: too wide for portrait, yet fitting
    // landscape unshrunk.
    EXPECT_GT(total(), paperSize(QPageSize::A4, orPortrait).width() - doc.MarginLeft() - doc.MarginRight());
    EXPECT_LE(total(), landscapeRoom);
    // Not shrunk: every column keeps its measured width.
    EXPECT_NEAR(table().colWidth[0], 1.4 * bodyWidth("5012345678900"), 1e-6);
    EXPECT_NEAR(table().colWidth[1], 1.4 * bodyWidth("Chocolate fudge cake, large"), 1e-6);
    EXPECT_NEAR(table().colWidth[3], 1.4 * bodyWidth("1234.50"), 1e-6);
    EXPECT_EQ(column(4), (QStringList{"1234.50", "0.80"}));
    EXPECT_EQ(column(5), (QStringList{"1234.50", "3.00"}));
    EXPECT_EQ(column(6), (QStringList{"1234.50", ""}));  // a Null price shows nothing
    // Code is text, and right-aligned as the first column.
    EXPECT_EQ(table().colAlign[0], taRight);
    EXPECT_EQ(table().colAlign[1], taLeft);
    EXPECT_EQ(table().colAlign[2], taRight);
    EXPECT_EQ(doc.page(1).texts[1].text, "Products from " + currentDatabasePath);
}

TEST_F(RenderReport, TablesTooWideForLandscapeShrinkToNinetyFivePercent)
{
    QStringList columns, names, values;
    for (int c = 1; c <= 20; ++c) {
        columns << QStringLiteral("Column%1 TEXT(50)").arg(c);
        names << QStringLiteral("Column%1").arg(c);
        // Zero to three trailing letters make the widths differ: column 3 holds "value 3 www",
        // column 4 none. With equal widths, shrinking in proportion could not be told from sharing
        // the room equally.
        values << QStringLiteral("value %1 %2").arg(c).arg(QString(c % 4, QLatin1Char('w')));
    }
    exec(QStringLiteral("CREATE TABLE Wide (%1)").arg(columns.join(", ")));
    exec(QStringLiteral("INSERT INTO Wide VALUES ('%1')").arg(values.join("', '")));
    const QString sql = QStringLiteral("SELECT * FROM Wide");

    // From portrait the report is begun twice, from landscape once, and both must end with the
    // same widths.
    struct Case {
        const char* what;
        int start;
        int passes;
    } cases[] = {{"started in portrait", orPortrait, 2}, {"started in landscape", orLandscape, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        passes = 0;
        doc.setOrientation(c.start);
        countPasses();
        render(sql);
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(doc.page(1).orientation, orLandscape);
        const double room = doc.PrintableRight() - doc.PrintableLeft();
        EXPECT_NEAR(total(), 0.95 * room, 1e-6);
        // In proportion to the measured widths.
        const double factor = 0.95 * room / [&] {
            // The table has one row, so the wider of header and value is the column's measured
            // width. If these added up to twice the room, the factor would be 0.95 / 2 = 0.475 for
            // every column.
            double measured = 0;
            for (int i = 0; i < 20; ++i)
                measured += 1.4 * std::max(bodyWidth(names[i]), bodyWidth(values[i]));
            return measured;
        }();
        for (int i = 0; i < 20; ++i)
            EXPECT_NEAR(table().colWidth[size_t(i)], 1.4 * std::max(bodyWidth(names[i]), bodyWidth(values[i])) * factor,
                        1e-6)
                << names[i].toStdString();
    }
}

TEST_F(RenderReport, MemoColumnsAreTwoAndAHalfInchesAndWrap)
{
    exec(QStringLiteral("CREATE TABLE Notes (Id LONG, Note MEMO, Kind TEXT(20))"));
    // 360 characters, far more than fit on one line of the memo column.
    exec(QStringLiteral("INSERT INTO Notes VALUES (3, ?, 'x')"), {QStringLiteral("a long note ").repeated(30)});
    exec(QStringLiteral("INSERT INTO Notes VALUES (4, 'short', 'y')"));
    render(QStringLiteral("SELECT Id, Note, Kind FROM Notes ORDER BY Id"));
    // Lengths are in twips, 1440 to the inch: 2.5 * 1440 = 3600. The width is fixed, whatever the
    // text measures.
    EXPECT_DOUBLE_EQ(table().colWidth[1], 3600);
    EXPECT_EQ(table().colWrap, (std::vector<char>{0, 1, 0}));
    EXPECT_EQ(column(1), (QStringList{"3", "4"}));  // a long integer as it is
    EXPECT_EQ(table().colAlign[0], taRight);
    EXPECT_GT(table().rowHeight[1], 2 * table().rowHeight[2]);  // the long note wraps

    // maxh caps the body rows, never the header.
    render(QStringLiteral("SELECT Id, Note, Kind FROM Notes ORDER BY Id"), kProductTexts, 300);
    // 300 twips are 15 points, which is more than one line of 10 point. The long note is cut to
    // exactly that, and the short row keeps its own smaller height.
    EXPECT_DOUBLE_EQ(table().rowHeight[1], 300);
    EXPECT_LT(table().rowHeight[2], 300);
    EXPECT_NEAR(table().rowHeight[0], 1.1 * metricsFor({QStringLiteral("Arial"), 10, false}).height(), 1e-6);
}

TEST_F(RenderReport, NoRowsGiveTheMessageAndCloseTheRecordSet)
{
    // Opened here and not through render(), because the test needs the record set afterwards to
    // see that it was closed.
    auto rs = open(kDepartments);
    // The title's ending " - sorted by Dept." is left out of the message.
    const QString message = "I'm going to have trouble producing a report on Departments from " + currentDatabasePath +
        ", as there doesn't appear to be any Department data.";
    // The answer has to be in place before rendering, as the message comes up inside
    // RenderRecordset.
    dialogs->answer(platform::forms::vbOK, message);
    ReportTexts texts = kDepartmentTexts;
    texts.databasePath = currentDatabasePath;
    RenderRecordset(doc, *rs, 0, texts);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].text, message);
    EXPECT_EQ(dialogs->prompts()[0].title, "Reporting Error");
    EXPECT_EQ(dialogs->prompts()[0].icon(), platform::forms::vbCritical);
    EXPECT_EQ(dialogs->prompts()[0].buttonSet(), platform::forms::vbOKOnly);
    EXPECT_FALSE(rs->isOpen());
    EXPECT_TRUE(doc.docOpen());  // begun, neither ended nor dropped: nothing to show
    EXPECT_EQ(doc.PageCount(), 0);
    // The early way out must also leave the normal mouse pointer behind.
    EXPECT_EQ(platform::forms::mousePointer(), platform::forms::vbDefault);

    // The closed set again (the page set-up button after the message): the
    // message again, nothing rendered.
    dialogs->answer(platform::forms::vbOK, QStringLiteral("there doesn't appear to be any Department data"));
    RenderRecordset(doc, *rs, 0, texts);
    EXPECT_EQ(doc.PageCount(), 0);
}

TEST_F(RenderReport, FiftyThousandProductsNumberEveryPageAndExportThem)
{
    addProducts(50000);
    render(kProducts7 + QStringLiteral(" order by Code14"));
    const int pages = doc.PageCount();
    // More than 500 pages for 50000 rows means fewer than 100 rows a page on average.
    ASSERT_GT(pages, 500);
    int rows = 0;
    for (int p = 1; p <= pages; ++p) {
        const Page& page = doc.page(p);
        ASSERT_EQ(page.texts.size(), 2u) << "page " << p;
        // The total is known only once the last row is laid out, yet page 1 must already show it.
        ASSERT_EQ(page.texts[0].text, QStringLiteral("Page %1 of %2").arg(p).arg(pages));
        ASSERT_EQ(page.tables.size(), 1u);
        // Pages must follow on without a gap or an overlap: if page 1 held rows 1 to 60, page 2
        // would have to start at 61.
        ASSERT_EQ(page.tables[0].firstRow, rows + 1) << "page " << p;
        rows += page.tables[0].rowCount;
    }
    EXPECT_EQ(rows, 50000);
    // The order by the padded code makes 50000 the last row; sorted by the plain text code, "9999"
    // would be last.
    EXPECT_EQ(table().cell(50000, 1), "50000");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("products.pdf"));
    ASSERT_TRUE(doc.writePdf(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In a PDF the /Count of a page tree node is the number of pages below it. Excluding ">" keeps
    // the match inside one dictionary, and Latin-1 turns each byte into one character, so
    // compressed data in the file does no harm to the search.
    const auto m = QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)"))
                       .match(QString::fromLatin1(f.readAll()));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).toInt(), pages);
}
