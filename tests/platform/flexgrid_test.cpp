/*
 * Drives FlexGrid as a user and as a program would, with simulated mouse and key events and with
 * direct calls, first filled by hand and then bound to a DataControl over a temporary database. In
 * the bound tests a query's rows go from the DataControl to the grid on Refresh or Requery, and
 * the tests read them back as cell texts. Grid rows count the heading as row 0, while the Qt model
 * and view count data rows from 0, so the two differ by one throughout. Tests that use the mouse
 * call show first, since the points they press come from the laid-out view.
 */
#include "fixtures.h"
#include "db_engine.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

namespace {

using platform::forms::DataControl;
using platform::forms::FlexGrid;
using namespace platform::dao;

// Gives each test a fresh grid and, for the tests that ask for it, a database in a temporary
// folder. An unbound test calls fill; a bound one calls openDatabase, addProduct and then
// bindProducts.
class GridTest : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        // A fixed size leaves free space below three rows, which the mouse test needs for its
        // press under the last row.
        grid.resize(400, 200);
    }
    void TearDown() override
    {
        // Goes from the user to the used: the grid lets go of the data control, the control goes
        // before the database is closed, and the engine is reset before the base class ends its
        // folders. db is null in tests that never opened a database.
        grid.setDataSource(nullptr);
        data.reset();
        if (db)
            db->Close();
        DBEngine().reset();
        TempFolders::TearDown();
    }

    void show()
    {
        grid.show();
        // Lets the pending show and layout events run, so that positions read afterwards are those
        // on the screen.
        QApplication::processEvents();
    }
    // Points in the viewport of a data row and in the heading of a column.
    QPoint cell(int row, int col)
    {
        // Takes a grid row from 1 up and turns it into the view's row: cell(2, 1) asks for view
        // row 1. The point lies 5 pixels inside the left edge and halfway down the row.
        return {grid.columnViewportPosition(col) + 5, grid.rowViewportPosition(row - 1) + grid.rowHeight(row - 1) / 2};
    }
    QPoint heading(int col)
    {
        // The point is in the header's own viewport, so events for it must be sent there and not
        // to the grid's viewport.
        return {grid.horizontalHeader()->sectionViewportPosition(col) + 5, grid.horizontalHeader()->height() / 2};
    }
    void fill(const QStringList& codes)
    {
        // Keeps only the heading row, which drops earlier data rows; this lets one test call fill
        // repeatedly.
        grid.setRows(1);
        grid.setCols(2);
        grid.setTextMatrix(0, 0, QStringLiteral("Code"));
        grid.setTextMatrix(0, 1, QStringLiteral("Name"));
        // The tab parts the columns: code 7 becomes the cells "7" and "Item 7".
        for (const QString& c : codes)
            grid.AddItem(c + QStringLiteral("\tItem ") + c);
    }

    // A site database with products.
    void openDatabase()
    {
        testsupport::resetEngineToAdmin();
        path = dataFile(QStringLiteral("site.mdb"));
        db = DBEngine().Workspaces(0).CreateDatabase(path);
        db->Execute(QStringLiteral("CREATE TABLE tblPluRetail (Code TEXT(14), Code14 TEXT(14), Description1 TEXT(40), "
                                   "Modified YESNO, RegisterNumber TEXT(6))"),
                    dbFailOnError);
    }
    void addProduct(const QString& code, const QVariant& desc, bool modified = false,
                    const QString& reg = QStringLiteral("000001"))
    {
        // Code14 is the code padded with zeros to 14 characters, so ordering it as text gives the
        // order of the numbers: 00000000000007 comes before 00000000000010, though "10" comes
        // before "7" as plain text.
        db->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Modified, RegisterNumber) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    dbFailOnError, Parameters{code, code.rightJustified(14, QLatin1Char('0')), desc, modified, reg});
    }
    // The where text is put into the SQL as it stands; values belong in params, one for each
    // question mark.
    void bindProducts(const QString& where = {}, const Parameters& params = {})
    {
        data = std::make_unique<DataControl>();
        data->setDatabaseName(path);
        data->setRecordSource(
            QStringLiteral("SELECT Code AS [PLU/EAN Code], Description1 AS [Description], "
                           "IIf(Modified <> 0, \"Yes\", \"\") AS [Mod] FROM tblPluRetail %1 ORDER BY [Code14] ASC")
                .arg(where),
            params);
        // The grid is bound before the control has read anything, so it is Refresh that fills it.
        grid.setDataSource(data.get());
        data->Refresh();
    }

    FlexGrid grid;
    QString path;
    DatabasePtr db;
    std::unique_ptr<DataControl> data;
};

TEST_F(GridTest, CellsHeadingRowAndThirtyTwoBitRows)
{
    // A new grid starts with the heading and one data row.
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 2);
    fill({QStringLiteral("7"), QStringLiteral("10")});
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Name"));
    // The heading is row 0 to TextMatrix but header data to the model, so both ways must give the
    // same text.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("Item 10"));
    EXPECT_EQ(grid.FindRow(QStringLiteral("10")), 2);
    EXPECT_EQ(grid.FindRow(QStringLiteral("11")), -1);
    // With a row number the item is inserted there and the rest move down. The grid now has rows 0
    // to 3, so row 4 below is the first one out of range.
    grid.AddItem(QStringLiteral("1\tfirst"), 1);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("first"));
    EXPECT_THROW(grid.TextMatrix(4, 0), platform::RuntimeError);

    grid.setRedraw(FlexGrid::flexRDNone);
    EXPECT_EQ(grid.Redraw(), 0);
    EXPECT_FALSE(grid.updatesEnabled());
    grid.setRedraw(FlexGrid::flexRDBuffered);
    EXPECT_EQ(grid.Redraw(), 2);
    EXPECT_TRUE(grid.updatesEnabled());

    // With redrawing off, the cells change at once but the view hears of them
    // (and takes the selection) once, when redrawing is back on.
    int notices = 0;
    const auto counter = QObject::connect(grid.model(), &QAbstractItemModel::dataChanged,
                                          [&](const QModelIndex& from, const QModelIndex& to) {
                                              // The one notice must span all the changes made
                                              // meanwhile: grid rows 1 to 3 are model rows 0 to 2,
                                              // and the text change in column 1 widens it to that
                                              // column.
                                              ++notices;
                                              EXPECT_EQ(from.row(), 0);
                                              EXPECT_EQ(to.row(), 2);
                                              EXPECT_EQ(to.column(), 1);
                                          });
    grid.setRedraw(FlexGrid::flexRDNone);
    for (int r = 1; r <= 3; ++r)
        grid.setCellFontBold(r, 0, true);
    grid.setTextMatrix(2, 1, QStringLiteral("changed"));
    grid.Select(3, 0, 3, 1);
    // Cell texts and the current row can be read back at once, even while the view has not been
    // told.
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("changed"));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(notices, 0);
    grid.setRedraw(FlexGrid::flexRDDirect);
    EXPECT_EQ(notices, 1);
    // Model row 2 is grid row 3, the row selected while redrawing was off.
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.model()->index(2, 1)));
    // The counter expects exactly rows 0 to 2, so it must be gone before the far larger changes
    // below.
    QObject::disconnect(counter);

    // rows above 32,767
    grid.setRows(40001);
    // With 40001 rows, heading included, the last row is number 40000.
    grid.setTextMatrix(40000, 0, QStringLiteral("last"));
    int changes = 0;
    QObject::connect(&grid, &FlexGrid::SelChange, [&] { ++changes; });
    grid.setRow(40000);
    EXPECT_EQ(changes, 1);
    // Setting the row it is already on raises no second SelChange.
    grid.setRow(40000);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid.Text(), QStringLiteral("last"));
    show();
    grid.setTopRow(35000);
    EXPECT_EQ(grid.TopRow(), 35000);
    grid.setColWidth(0, 1395);
    EXPECT_EQ(grid.ColWidth(0), 1395);
    // Without a row and column this acts on the current cell, here row 40000 and column 0; the
    // cell next to it stays as it was.
    grid.setCellFontBold(true);
    EXPECT_TRUE(grid.CellFontBold(40000, 0));
    EXPECT_FALSE(grid.CellFontBold(40000, 1));
}

TEST_F(GridTest, MouseRowIsZeroOnTheHeadingAndMinusOneBelowTheRows)
{
    fill({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    show();
    struct Press {
        int button, shift;
        double x, y;
        int row;
    };
    std::vector<Press> downs;
    // Keeps every press, so that the second one can be checked in full after the event is over.
    QObject::connect(&grid, &FlexGrid::MouseDown, [&](int b, int s, double x, double y) {
        downs.push_back({b, s, x, y, grid.MouseRow()});
    });
    int clicks = 0;
    QObject::connect(&grid, &FlexGrid::Click, [&] { ++clicks; });

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(2, 1));
    EXPECT_EQ(grid.MouseRow(), 2);
    EXPECT_EQ(grid.MouseCol(), 1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(clicks, 1);

    // View row 2 is the third and last data row; the point lies 10 pixels under its bottom edge.
    const QPoint below(10, grid.rowViewportPosition(2) + grid.rowHeight(2) + 10);
    // If the rows filled the viewport the point would fall outside it and the checks below would
    // mean nothing, so the test stops here.
    ASSERT_LT(below.y(), grid.viewport()->height());
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::ShiftModifier, below);
    EXPECT_EQ(grid.MouseRow(), -1);
    EXPECT_EQ(grid.Row(), 2);  // nothing selected by a press below the rows
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].button, 2);
    EXPECT_EQ(downs[1].shift, 1);
    // Mouse positions are counted from the corner of the whole grid, heading included, and in
    // fifteenths of a pixel: a point 100 pixels down is reported as 1500. The viewport point is
    // therefore mapped to the grid first.
    const QPoint inGrid = grid.viewport()->mapTo(&grid, below);
    EXPECT_DOUBLE_EQ(downs[1].y, inGrid.y() * 15.0);
    EXPECT_DOUBLE_EQ(downs[1].x, inGrid.x() * 15.0);
    // the press's y lies below the bottom of the last row, as RowPos + RowHeight gives it
    EXPECT_GE(downs[1].y, grid.RowPos(3) + grid.RowHeight(3));

    // A move without any button is enough to update MouseRow.
    QTest::mouseMove(grid.horizontalHeader()->viewport(), heading(0));
    EXPECT_EQ(grid.MouseRow(), 0);
    QTest::mouseMove(grid.viewport(), cell(3, 0));
    EXPECT_EQ(grid.MouseRow(), 3);
}

// The product list's protocol: BeforeSort notes the selected code, AfterSort finds it.
TEST_F(GridTest, SortThenReverseKeepsTheSelectedRecordAndSortsNumbersAsNumbers)
{
    openDatabase();
    // Added out of order on purpose; the query's Code14 order sets the first listing. The last
    // code is too large for 32 bits, so sorting by number must cope with wider values.
    for (const char* c : {"7", "100", "10", "25", "4001234567890"})
        addProduct(QLatin1String(c), QStringLiteral("P") + QLatin1String(c));
    bindProducts();
    grid.setExplorerBar(FlexGrid::flexExSortShow);
    grid.setSelectionMode(FlexGrid::flexSelectionByRow);
    show();
    QString selectedCode;
    std::vector<QString> events;
    // The order comes by reference, so a handler can change it before the sort is done.
    QObject::connect(&grid, &FlexGrid::BeforeSort, [&](int col, int& order) {
        events.push_back(QStringLiteral("before %1 %2").arg(col).arg(order));
        // Notes the code and not the row number, since the sort moves the record to another row.
        selectedCode = grid.Row() >= 1 ? grid.TextMatrix(grid.Row(), 0) : QString();
    });
    QObject::connect(&grid, &FlexGrid::AfterSort, [&](int col, int order) {
        events.push_back(QStringLiteral("after %1 %2").arg(col).arg(order));
        // Searches column 0 from row 1, which leaves the heading text out of the search.
        const int r = grid.FindRow(selectedCode, 1, 0);
        if (r > 0) {
            grid.setRow(r);
            grid.ShowCell(r, 0);
        }
    });
    auto column = [&] {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, 0);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(column(), QStringLiteral("7 10 25 100 4001234567890"));
    grid.setRow(3);                                                                          // "25"
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(1));  // by description: text
    // The descriptions compare as texts: P10, P100, P25, P4001234567890, P7.
    EXPECT_EQ(column(), QStringLiteral("10 100 25 4001234567890 7"));
    EXPECT_EQ(grid.TextMatrix(grid.Row(), 0), QStringLiteral("25"));
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(0));  // code: numbers
    EXPECT_EQ(column(), QStringLiteral("7 10 25 100 4001234567890"));
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(0));  // reversed
    EXPECT_EQ(column(), QStringLiteral("4001234567890 100 25 10 7"));
    // The record was in row 3 in both directions here, being the middle one of five; the
    // description checked next confirms that its cells stayed together.
    EXPECT_EQ(grid.TextMatrix(grid.Row(), 0), QStringLiteral("25"));
    EXPECT_EQ(grid.TextMatrix(grid.Row(), 1), QStringLiteral("P25"));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A first click on a column asks for order 1, ascending; a second click on the same column
    // asks for 2, descending. Moving from column 1 to column 0 starts at 1 again.
    EXPECT_EQ(events,
              (std::vector<QString>{"before 1 1", "after 1 1", "before 0 1", "after 0 1", "before 0 2", "after 0 2"}));

    // a handler can cancel the sort
    QObject::connect(&grid, &FlexGrid::BeforeSort, [&](int, int& order) { order = FlexGrid::flexSortNone; });
    // Qt calls handlers in the order they were connected, so the one just added has the last word
    // and the order stays flexSortNone.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(1));
    EXPECT_EQ(column(), QStringLiteral("4001234567890 100 25 10 7"));
}

TEST_F(GridTest, UnboundSortPutsEmptyThenNumbersThenTexts)
{
    fill({QStringLiteral("abc"), QStringLiteral("100"), QString(), QStringLiteral("9"), QStringLiteral("Abd"),
          QStringLiteral("10")});
    grid.setExplorerBar(FlexGrid::flexExSort);
    // Row 2 holds "100" before the sort; its format is followed to the new place below.
    grid.setRowFontBold(2, true);  // "100"
    show();
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(0));
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r)
        out << grid.TextMatrix(r, 0);
    // Numbers compare by value, so 9 comes before 10, and texts without regard to case: by
    // character code "Abd" would come before "abc".
    EXPECT_EQ(out, (QStringList{"", "9", "10", "100", "abc", "Abd"}));
    EXPECT_TRUE(grid.CellFontBold(4, 1));  // the row's cells move with it
    EXPECT_EQ(grid.TextMatrix(4, 1), QStringLiteral("Item 100"));
}

TEST_F(GridTest, TypeAheadFromTheCurrentRowOrTheTopRestartsAfterThePause)
{
    qint64 now = 1000;
    // The grid reads the time from this variable, so the pauses are tested without waiting. The
    // time is in milliseconds, while the delay set next is in seconds.
    grid.setClock([&] { return now; });
    grid.setAutoSearchDelay(8);
    const QStringList codes = {"5", "10", "12", "100", "120", "125", "200"};
    // Holds the row to start from and the rows expected after typing "1" and then "2".
    struct Case {
        int mode;
        int startRow;
        int afterOne;
        int afterTwelve;
    };
    const Case cases[] = {
        {FlexGrid::flexSearchFromCursor, 4, 4, 5},  // from "100": "1" stays, "12" goes on to "120"
        {FlexGrid::flexSearchFromTop, 4, 2, 3},     // from the top: "10", then "12"
        {FlexGrid::flexSearchFromCursor, 6, 6, 6},  // from "125": no earlier row is found
    };
    show();
    grid.setFocus();
    for (const Case& c : cases) {
        // Names the failing case by its mode and start row in one number.
        SCOPED_TRACE(c.mode * 100 + c.startRow);
        fill(codes);
        grid.setAutoSearch(c.mode);
        grid.setRow(c.startRow);
        // Longer than the 8 second delay, so the text typed in the previous case does not carry
        // over.
        now += 20000;
        QTest::keyClick(&grid, '1');
        EXPECT_EQ(grid.Row(), c.afterOne);
        // Well within the delay, so the second key makes the text "12" and does not start a new
        // one.
        now += 500;
        QTest::keyClick(&grid, '2');
        EXPECT_EQ(grid.Row(), c.afterTwelve);
    }
    // within the pause the text grows ("122" is nowhere); after it a new search starts
    fill(codes);
    grid.setAutoSearch(FlexGrid::flexSearchFromTop);
    now += 20000;
    // From the top "12" first matches row 3, where the failed search for "122" then leaves the
    // selection.
    QTest::keyClicks(&grid, QStringLiteral("12"));
    now += 7999;
    QTest::keyClick(&grid, '2');
    EXPECT_EQ(grid.Row(), 3);
    // Exactly 8000 after the last key already counts as a new search: "2" alone finds "200" in row
    // 7.
    now += 8000;
    QTest::keyClick(&grid, '2');
    EXPECT_EQ(grid.Row(), 7);
    // no wrap-around from the cursor
    grid.setAutoSearch(FlexGrid::flexSearchFromCursor);
    // The only code starting with 5 is in row 1, above the current row 7, so the search finds
    // nothing and the row stays.
    now += 20000;
    QTest::keyClick(&grid, '5');
    EXPECT_EQ(grid.Row(), 7);
}

TEST_F(GridTest, EnterReachesKeyPressBeforeAnySearchAndZeroDiscardsTheKey)
{
    fill({QStringLiteral("1"), QStringLiteral("2")});
    grid.setAutoSearch(FlexGrid::flexSearchFromTop);
    show();
    grid.setFocus();
    std::vector<int> keys;
    bool discard = false;
    // The key comes by reference; the handler sets it to 0 to stop the grid from using it.
    QObject::connect(&grid, &FlexGrid::KeyPress, [&](int& k) {
        keys.push_back(k);
        if (discard)
            k = 0;
    });
    // Return arrives as 13, and the row stays where it is.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(keys, std::vector<int>{13});
    EXPECT_EQ(grid.Row(), 1);
    discard = true;
    QTest::keyClick(&grid, '2');
    EXPECT_EQ(grid.Row(), 1);
    discard = false;
    // The discarded key must not have joined the search text either, as "22" would match no row.
    QTest::keyClick(&grid, '2');
    EXPECT_EQ(grid.Row(), 2);
    // Arrow keys still move the current row while type-ahead is on.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(GridTest, DisabledGridTakesNoClickKeySortSearchOrDoubleClick)
{
    fill({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    grid.setAutoSearch(FlexGrid::flexSearchFromTop);
    grid.setExplorerBar(FlexGrid::flexExSort);
    // Makes the codes 3x, 2, 3, so that a sort would change row 1 and the checks below would
    // notice it.
    grid.setTextMatrix(1, 0, QStringLiteral("3x"));
    show();
    int events = 0;
    // One loop can serve these three because they take no arguments and so share a type; the
    // signals with arguments are connected one by one.
    for (auto sig : {&FlexGrid::Click, &FlexGrid::DblClick, &FlexGrid::SelChange})
        QObject::connect(&grid, sig, [&] { ++events; });
    QObject::connect(&grid, &FlexGrid::KeyPress, [&](int&) { ++events; });
    QObject::connect(&grid, &FlexGrid::BeforeSort, [&](int, int&) { ++events; });
    QObject::connect(&grid, &FlexGrid::MouseDown, [&](int, int, double, double) { ++events; });
    grid.setEnabled(false);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(3, 0));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell(2, 0));
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(0));
    // On an enabled grid either key would move from row 1 to row 2: the first by search, the
    // second by stepping down.
    QTest::keyClick(&grid, '2');
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("3x"));
    // code still works on it, and enabled again it answers
    grid.setRow(2);
    grid.setEnabled(true);
    grid.setFocus();
    // Starting from row 2, the search from the top finds "3x" in row 1 before the "3" in row 3.
    QTest::keyClick(&grid, '3');
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(GridTest, BoundGridHeadingsFromAliasesNullEmptyReloadOnRequery)
{
    openDatabase();
    // The description is Null and the product is marked as modified, for the empty cell and the
    // "Yes" checked below.
    addProduct(QStringLiteral("10"), QVariant(), true);
    addProduct(QStringLiteral("7"), QStringLiteral("Seven"));
    bindProducts();
    show();
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("PLU/EAN Code"));
    EXPECT_EQ(grid.TextMatrix(0, 2), QStringLiteral("Mod"));
    // Code 7 was added last but comes first, as the query orders by the padded code.
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("7"));
    EXPECT_EQ(grid.TextMatrix(2, 1), QString());  // Null
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("Yes"));
    EXPECT_EQ(grid.Row(), 1);

    // a text written into a bound row shows there; the table is not written
    grid.setTextMatrix(1, 1, QStringLiteral("Shown"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("Shown"));
    // Reads the table through a record set of its own, so the text shown in the grid cannot be
    // mistaken for the stored one.
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '7'"))->Fields(0).text(),
        QStringLiteral("Seven"));

    addProduct(QStringLiteral("8"), QStringLiteral("Eight"));
    EXPECT_EQ(grid.Rows(), 3);  // the set's rows are fixed until it is read again
    // Requerying the record set is enough to reload the grid. The new product 8 falls between 7
    // and 10, and the text written into the cell gives way to the stored one.
    data->Recordset().Requery();
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("8"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("Seven"));
    // A bound grid takes its rows from the record set, so adding one by hand raises an error.
    EXPECT_THROW(grid.AddItem(QStringLiteral("x")), platform::RuntimeError);

    // Refresh with a changed record source reloads as well
    data->setRecordSource(QStringLiteral("SELECT Code AS [C] FROM tblPluRetail WHERE Code = ?"),
                          Parameters{QStringLiteral("10")});
    data->Refresh();
    // The columns are rebuilt too: the new query has one column, headed by its alias, and one
    // record under the heading.
    EXPECT_EQ(grid.Cols(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("C"));
    EXPECT_EQ(grid.Rows(), 2);
}

TEST_F(GridTest, DrawingABoundGridLeavesTheDataControlsRecordAlone)
{
    openDatabase();
    // The index is on the column the product query orders by.
    db->Execute(QStringLiteral("CREATE INDEX Code14 ON tblPluRetail (Code14)"), dbFailOnError);
    // One transaction around the 3000 inserts, so they are committed together and not one at a
    // time.
    DBEngine().Workspaces(0).BeginTrans();
    for (int i = 1; i <= 3000; ++i)
        addProduct(QString::number(i), QStringLiteral("Item %1").arg(i));
    DBEngine().Workspaces(0).CommitTrans();
    bindProducts();
    show();
    int repositions = 0;
    // Connected after the first load, so only the moves made from here on are counted.
    QObject::connect(data.get(), &DataControl::Reposition, [&] { ++repositions; });
    // Positions count from 0, so 41 is the 42nd record, with code 42; the grid would show it in
    // row 42.
    data->Recordset().AbsolutePosition(41);
    EXPECT_EQ(repositions, 1);
    // Painting rows near the end, reading a cell and searching all need records far from the
    // current one. None of them may move the data control's record or raise Reposition.
    grid.setTopRow(2990);
    grid.repaint();
    EXPECT_EQ(grid.TextMatrix(3000, 1), QStringLiteral("Item 3000"));
    EXPECT_EQ(grid.FindRow(QStringLiteral("2500")), 2500);
    EXPECT_EQ(data->Recordset().AbsolutePosition(), 41);
    EXPECT_EQ(data->Recordset().Fields(QStringLiteral("PLU/EAN Code")).text(), QStringLiteral("42"));
    EXPECT_EQ(repositions, 1);
}

TEST_F(GridTest, DataControlBindsParametersAndRaisesReposition)
{
    openDatabase();
    addProduct(QStringLiteral("1"), QStringLiteral("One"), false, QStringLiteral("000012"));
    addProduct(QStringLiteral("2"), QStringLiteral("Two"), false, QStringLiteral("000012"));
    addProduct(QStringLiteral("3"), QStringLiteral("Three"), false, QStringLiteral("000013"));
    std::vector<QString> seen;  // what Reposition finds in the grid and the record set
    auto watch = [&] {
        // Connected before the grid is bound and before the first Refresh, so the first load is
        // seen as well. The row counts it notes show that the grid is already filled when
        // Reposition is raised.
        QObject::connect(data.get(), &DataControl::Reposition, [&] {
            const auto& rs = data->Recordset();
            // Each note gives the rows with the heading, the position from 0, and the first code,
            // left empty when there is no data row.
            seen.push_back(QStringLiteral("%1 rows, at %2, grid %3")
                               .arg(grid.Rows())
                               .arg(rs.AbsolutePosition())
                               .arg(grid.Rows() > 1 ? grid.TextMatrix(1, 0) : QString()));
        });
    };
    data = std::make_unique<DataControl>();
    watch();
    grid.setDataSource(data.get());
    data->setDatabaseName(path);
    data->setRecordSource(
        QStringLiteral("SELECT Code, Description1 FROM tblPluRetail WHERE RegisterNumber = ? ORDER BY Code"),
        Parameters{QStringLiteral("000012")});
    data->Refresh();
    data->Recordset().AbsolutePosition(1);
    EXPECT_EQ(data->Recordset().Fields(QStringLiteral("Description1")).text(), QStringLiteral("Two"));
    data->Recordset().MoveFirst();
    // Three notices, one each for Refresh, the move to the second record and MoveFirst. The 3 rows
    // are the heading and the two products of register 000012.
    EXPECT_EQ(seen, (std::vector<QString>{"3 rows, at 0, grid 1", "3 rows, at 1, grid 1", "3 rows, at 0, grid 1"}));

    // an outside value never becomes SQL
    seen.clear();
    // The whole text, quotes included, is compared as a single register number. No product has it,
    // so the set is empty: only the heading is left, the position is -1, and Reposition is still
    // raised once.
    data->setRecordSource(data->RecordSource(), Parameters{QStringLiteral("000012' OR '1'='1")});
    data->Refresh();
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(seen, (std::vector<QString>{"1 rows, at -1, grid "}));

    // the program's own connection: rows not yet committed are seen; no grid needed
    grid.setDataSource(nullptr);
    DBEngine().Workspaces(0).BeginTrans();
    addProduct(QStringLiteral("4"), QStringLiteral("Four"), false, QStringLiteral("000013"));
    data->setRecordSource(data->RecordSource(), Parameters{QStringLiteral("000013")});
    data->Refresh();
    // Product 3 and the uncommitted product 4; a connection of its own would find only the first.
    EXPECT_EQ(data->Recordset().RecordCount(), 2);
    DBEngine().Workspaces(0).Rollback();

    // With neither a database name nor a record source, both reading and asking for the record set
    // raise an error.
    DataControl unnamed;
    EXPECT_THROW(unnamed.Refresh(), platform::RuntimeError);
    EXPECT_THROW(unnamed.Recordset(), platform::RuntimeError);
}

}  // namespace
