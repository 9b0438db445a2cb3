/*
 * Drives the report window through its own controls against a fixture database and checks what
 * comes out: the SQL given to the data control, the rendered table and title, the orientation, the
 * messages and the mouse pointer. A typical test opens the shared window, picks a source, sort
 * field and direction, clicks Execute or uses the page set-up button, and reads the preview back.
 * Answers to dialogs are queued before the action that raises them, because the dialog runs inside
 * that call. The sort text and the pointer outlive a window, so the fixture resets both before a
 * test.
 */
#include "report_fixture.h"

#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "reports/frm_report_print.h"

#include <QApplication>
#include <QMouseEvent>
#include <QAction>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

using namespace platform::forms;
using namespace platform::print;

namespace {

// Compared character by character with the record source, so spacing and capitals count. The
// aliases become the items of the sort list, and their order gives the positions in "order by":
// Price is 3.
const QString kDepartmentSql =
    QStringLiteral("SELECT DeptNum As Dept, DEPTDescription As Description, Price FROM tblDepartments");
const QString kProducts3Sql = QStringLiteral(
    "SELECT Code ,Description1 AS Description, DeptNum AS Dept, Price1, Price2, Price3 FROM tblPluRetail");
const QString kProducts7Sql = QStringLiteral("SELECT Code ,Description1 AS Description, DeptNum AS Dept, Price1, "
                                             "Price2, Price3, Price4, Price5, Price6, Price7 FROM tblPluRetail");

class ReportWindow : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        frmReportPrint::sortDescription.clear();  // as the program starts
        setMousePointer(vbDefault);
    }
    void TearDown() override
    {
        if (frmReportPrint::loaded())
            frmReportPrint::unload();
        // Objects handed to deleteLater() go away only when their deferred-delete event is
        // delivered. No event loop runs between tests, so the events are sent here, before the
        // base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReportFixture::TearDown();
    }
    void fill()
    {
        // Numbers and names are picked so that a wrong kind of sort shows: as text the numbers run
        // 1, 12, 7, by value 1, 7, 12, and "wine" in lower case tells a sort without case from one
        // by character code.
        addDepartment(1, QStringLiteral("Beer"), 3);
        addDepartment(12, QStringLiteral("wine"), 2.5);
        addDepartment(7, QStringLiteral("Food"), 10);
        // Codes whose text order (100, 12, 5) is not their Code14 order (5, 12, 100).
        addProduct(QStringLiteral("5"), QStringLiteral("Cola"), 3, {1.5, 9, 2, 8, 4, 6, 5});
        // Within a price column no value occurs twice, so a sort by it has just one right result:
        // Price1 ascending is 0.5, 1.5, 12.
        addProduct(QStringLiteral("100"), QStringLiteral("apple"), 1, {12, 1, 3, 7, 5, 4, 6});
        addProduct(QStringLiteral("12"), QStringLiteral("Bread"), 2, {0.5, 4, 1, 9, 6, 5, 4});
    }
    frmReportPrint& open()
    {
        frmReportPrint& f = frmReportPrint::instance();
        // Events are processed after Show() so that the layout has its final sizes before a test
        // reads a geometry.
        f.Show();
        doEvents();
        return f;
    }
    static QStringList items(ComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->ListCount(); ++i)
            out << c->List(i);
        return out;
    }
    // Needs a rendered report: with nothing rendered there is no table at index 0. The reference
    // belongs to the preview, so fetch it again after another render.
    static const Table& shown(frmReportPrint& f) { return *f.vsPrnReport->tables().at(0); }
    static QStringList column(frmReportPrint& f, int col)
    {
        // Row 0 holds the headings and data rows count from 1, so the loop includes row number
        // "rows". Columns count from 1 too.
        QStringList out;
        for (int r = 1; r <= shown(f).rows; ++r)
            out << shown(f).cell(r, col);
        return out;
    }
    static QString title(frmReportPrint& f) { return f.vsPrnReport->page(1).texts.at(1).text; }
    void execute(frmReportPrint& f, int source, int sortColumn, bool descending)
    {
        // The source comes first: changing it refills the sort list and selects its first item,
        // which would undo a sort field chosen earlier.
        f.cbSource->setListIndex(source);
        f.cboSortField->setListIndex(sortColumn);
        f.optSortOrder(descending ? 1 : 0).setValue(true);
        f.btnExecute->click();
    }
    // The mouse on the page set-up button, at a point of its own (pixels).
    static void mouse(PictureBox& pic, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The event goes straight to the button's widget, so "at" may lie outside it, as during a
        // drag. "button" is the one that changed, none for a move, and "held" is the state after
        // the event, so a release passes no held button.
        QMouseEvent e(type, QPointF(at), pic.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&pic, &e);
    }
};

}  // namespace

TEST_F(ReportWindow, OpensOnDepartmentsSortedByDeptAscendingWithNothingShown)
{
    fill();
    frmReportPrint& f = open();
    EXPECT_EQ(f.Caption(), "RovanLink Reports");
    EXPECT_EQ(f.WindowState(), vbMaximized);
    EXPECT_EQ(items(f.cbSource), (QStringList{"Departments", "Products - 3 Prices", "Products - 7 Prices"}));
    EXPECT_EQ(f.cbSource->ListIndex(), 0);
    EXPECT_EQ(f.sourceCount, 3);
    EXPECT_EQ(items(f.cboSortField), (QStringList{"Dept", "Description", "Price"}));
    // The item data is the column's position in the select list, counted from 1, while list
    // indexes count from 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.cboSortField->ItemData(i), i + 1);
    EXPECT_EQ(f.cboSortField->ListIndex(), 0);
    EXPECT_TRUE(f.optSortOrder(0).Value());
    EXPECT_EQ(f.vsPrnReport->Orientation(), orPortrait);
    // Opening sets the record source, still without an "order by", but renders no page.
    EXPECT_EQ(f.vsPrnReport->PageCount(), 0);
    EXPECT_EQ(f.datReport->RecordSource(), kDepartmentSql);
    EXPECT_EQ(f.reportTitlePrefix, "Departments from ");
    EXPECT_EQ(f.reportItemWord, "Department");
    EXPECT_TRUE(f.sortDescription.isEmpty());
    // An empty item adds nothing.
    EXPECT_EQ(f.addCBOItem(f.cbSource, QString(), QStringLiteral("Px")), 0);
    EXPECT_EQ(f.sourceCount, 3);
}

TEST_F(ReportWindow, ExecuteSortsBySelectListPositionOrCode14)
{
    fill();
    frmReportPrint& f = open();
    // sortColumn is an index in the sort list, one less than the position in the SQL: index 9
    // gives "order by 10". Index 0 of the product sources is Code, which is text and would sort
    // 100, 12, 5, hence Code14.
    struct Case {
        int source;
        int sortColumn;
        bool descending;
        QString sql;
    } cases[] = {
        {0, 1, true, kDepartmentSql + " order by 2 desc"},
        {0, 2, false, kDepartmentSql + " order by 3 asc"},
        {1, 0, false, kProducts3Sql + " order by Code14 asc"},
        {1, 2, false, kProducts3Sql + " order by 3 asc"},
        {2, 0, true, kProducts7Sql + " order by Code14 desc"},
        {2, 9, true, kProducts7Sql + " order by 10 desc"},
    };
    for (const Case& c : cases) {
        execute(f, c.source, c.sortColumn, c.descending);
        EXPECT_EQ(f.datReport->RecordSource(), c.sql);
    }
    // Code sorts by Code14; Dept by its position.
    execute(f, 2, 0, false);
    EXPECT_EQ(column(f, 1), (QStringList{"5", "12", "100"}));
    EXPECT_EQ(f.sortDescription, " - sorted by Code.");
    EXPECT_EQ(title(f), "Products from " + currentDatabasePath + " - sorted by Code.");
    execute(f, 1, 2, true);
    // The products have departments 3, 1 and 2, and Dept is the third column of this source.
    EXPECT_EQ(column(f, 3), (QStringList{"3", "2", "1"}));
}

TEST_F(ReportWindow, EverySortOfEverySourceRuns)
{
    fill();
    frmReportPrint& f = open();
    // Each column's texts as they sort: numbers by value, codes by Code14, texts without case.
    auto before = [](const QString& a, const QString& b, bool text) {
        // Comparing the codes as numbers gives 5, 12, 100, the order expected from Code14.
        return text ? a.compare(b, Qt::CaseInsensitive) < 0 : a.toDouble() < b.toDouble();
    };
    for (int source = 0; source < 3; ++source) {
        f.cbSource->setListIndex(source);
        const QStringList columns = items(f.cboSortField);
        ASSERT_EQ(columns.size(), source == 0 ? 3 : source == 1 ? 6 : 10);
        for (int k = 0; k < columns.size(); ++k) {
            for (bool descending : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 by %2 %3").arg(f.cbSource->List(source), columns[k],
                                                               descending ? "desc" : "asc").toStdString());
                execute(f, source, k, descending);
                EXPECT_EQ(f.cbSource->ListIndex(), source);
                ASSERT_EQ(f.vsPrnReport->PageCount(), 1);
                EXPECT_EQ(shown(f).cell(0, k + 1), columns[k]);
                // "want" starts as a copy of the rows shown, so this compares their order and not
                // their content.
                QStringList got = column(f, k + 1), want = got;
                const bool text = columns[k] == "Description";
                std::sort(want.begin(), want.end(), [&](const QString& a, const QString& b) {
                    // Descending swaps the arguments instead of negating the result. A negated
                    // comparison would be true for equal values, which breaks the strict ordering
                    // std::sort requires.
                    return descending ? before(b, a, text) : before(a, b, text);
                });
                EXPECT_EQ(got, want);
                EXPECT_EQ(f.sortDescription, " - sorted by " + columns[k] + ".");
            }
        }
    }
}

TEST_F(ReportWindow, SourcesSetTheOrientationAndKeepTheSortDirection)
{
    fill();
    frmReportPrint& f = open();
    f.optSortOrder(1).setValue(true);
    // Price is chosen so that the reset can be seen: after the change of source the index is 0
    // again, while the descending option stays.
    f.cboSortField->setListIndex(2);
    f.cbSource->setListIndex(2);
    EXPECT_EQ(f.vsPrnReport->Orientation(), orLandscape);
    EXPECT_TRUE(f.optSortOrder(1).Value());
    EXPECT_EQ(f.cboSortField->ListIndex(), 0);
    EXPECT_EQ(f.cboSortField->ListCount(), 10);
    EXPECT_EQ(f.reportTitlePrefix, "Products from ");
    f.btnExecute->click();
    // The orientation of the rendered page, as opposed to Orientation(), which is the setting for
    // the next render.
    EXPECT_EQ(f.vsPrnReport->page(1).orientation, orLandscape);
    f.cbSource->setListIndex(0);
    EXPECT_EQ(f.vsPrnReport->Orientation(), orPortrait);
    f.cbSource->setListIndex(1);
    EXPECT_EQ(f.vsPrnReport->Orientation(), orPortrait);
    EXPECT_TRUE(f.optSortOrder(1).Value());
    // Choosing a source changes no sort text.
    EXPECT_EQ(f.sortDescription, " - sorted by Code.");
}

TEST_F(ReportWindow, EmptyDepartmentsGiveTheMessageAndExecuteOpensTheRecordSetAgain)
{
    frmReportPrint& f = open();
    // The message combines the title prefix "Departments from ", the database path and the item
    // word "Department", so a change to one of these source texts changes the message too.
    const QString message = "I'm going to have trouble producing a report on Departments from " + currentDatabasePath +
        ", as there doesn't appear to be any Department data.";
    dialogs->answer(vbOK, message);
    f.btnExecute->click();
    EXPECT_EQ(dialogs->prompts().back().title, "Reporting Error");
    // The empty set is closed after the message, so a later Execute has to open it again to find
    // the row added below.
    EXPECT_FALSE(f.datReport->Recordset().rs().isOpen());
    EXPECT_EQ(mousePointer(), vbDefault);
    dialogs->answer(vbOK, message);
    f.btnExecute->click();
    addDepartment(4, QStringLiteral("Snacks"), 1);
    f.btnExecute->click();
    EXPECT_TRUE(f.datReport->Recordset().rs().isOpen());
    ASSERT_EQ(f.vsPrnReport->PageCount(), 1);
    EXPECT_EQ(column(f, 2), QStringList{"Snacks"});

    // The page set-up button after the message: the message again, nothing
    // rendered from the closed set, and the window goes on.
    TheDatabase->Execute(QStringLiteral("DELETE * FROM tblDepartments"));
    dialogs->answer(vbOK, message);
    f.btnExecute->click();
    // The two answers are used in the order in which the dialogs come: the page set-up first, then
    // the message about the empty table.
    dialogs->answerPageSetup(vbOK);
    dialogs->answer(vbOK, message);
    f.picBtn_DblClick(0);
    EXPECT_EQ(f.vsPrnReport->tables().size(), 0u);
    EXPECT_TRUE(frmReportPrint::loaded());
}

TEST_F(ReportWindow, PageSetupRendersTheRecordSetTheWindowHolds)
{
    fill();
    frmReportPrint& f = open();
    // Before any Execute: the source's unsorted rows, a title without sort text.
    dialogs->answerPageSetup(vbCancel);
    // The dialog is cancelled, yet the page is rendered all the same.
    f.picBtn_DblClick(0);
    ASSERT_EQ(f.vsPrnReport->PageCount(), 1);
    QStringList names = column(f, 2);
    // Without an "order by" the row order is not defined, so the names are sorted before they are
    // compared.
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, (QStringList{"Beer", "Food", "wine"}));
    EXPECT_EQ(title(f), "Departments from " + currentDatabasePath);
    // Other indexes have no action.
    f.picBtn_DblClick(1);

    // After an Execute, another source shows the earlier sort text; what the
    // dialog chose applies.
    execute(f, 0, 1, false);
    f.cbSource->setListIndex(1);
    // The 3-price source sets portrait, so a landscape page below can only come from the value
    // chosen in the dialog.
    dialogs->answerPageSetup(vbOK, {{"Orientation", 1}});
    f.picBtn_DblClick(0);
    EXPECT_EQ(title(f), "Products from " + currentDatabasePath + " - sorted by Description.");
    EXPECT_EQ(f.vsPrnReport->page(1).orientation, orLandscape);
    EXPECT_EQ(shown(f).cols, 6);
}

TEST_F(ReportWindow, PageSetupButtonActsOnAReleaseInsideIt)
{
    fill();
    frmReportPrint& f = open();
    PictureBox& pic = f.picBtn(0);
    EXPECT_EQ(pic.toolTip(), "Page Setup");
    // On the preview's toolbar, above the pages, right of its own tools.
    const auto* tools = f.vsPrnReport->findChild<QToolBar*>(QStringLiteral("previewTools"));
    ASSERT_TRUE(tools);
    EXPECT_EQ(pic.parentWidget(), tools);
    EXPECT_TRUE(pic.isVisibleTo(&f));
    // With 30 by 14 pixels the last point inside is (29, 13). The mouse steps below use it, with
    // (40, 5) and (5, -3) as points outside.
    EXPECT_EQ(pic.size(), QSize(30, 14));
    EXPECT_TRUE(tools->rect().contains(pic.geometry()));
    const auto* pages = f.vsPrnReport->findChild<QWidget*>(QStringLiteral("previewPages"));
    ASSERT_TRUE(pages);
    // QRect::bottom() is top + height - 1, so a bar of height 24 at 0 ends at 23 and pages
    // starting at 24 do not overlap it.
    EXPECT_LE(tools->geometry().bottom(), pages->geometry().top());
    for (QAction* a : tools->actions()) {
        if (const QWidget* w = tools->widgetForAction(a); w && w != &pic && !a->isSeparator()) {
            EXPECT_LT(w->geometry().right(), pic.geometry().left()) << a->text().toStdString();
        }
    }
    const QColor highlight = vbColor(long(0x80000014)), shadow = vbColor(long(0x80000010));
    // Grabs a new picture on each call. A raised button is light at the top left and dark at the
    // bottom right, and a pushed one has the two swapped.
    auto corners = [&] {
        const QImage shot = pic.grab().toImage();
        return std::pair{QColor(shot.pixel(0, 0)), QColor(shot.pixel(29, 13))};
    };
    EXPECT_EQ(corners(), std::pair(highlight, shadow));  // raised
    // The prompt list keeps growing through a test, so set-ups are counted from this size on.
    const size_t before = dialogs->prompts().size();
    auto setups = [&] { return dialogs->prompts().size() - before; };

    // Pressed, dragged out, released outside: nothing.
    mouse(pic, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(pic.Tag, "*");
    EXPECT_EQ(corners(), std::pair(shadow, highlight));  // pushed
    // Leaving the button with the mouse held clears the Tag and draws it raised. The release then
    // finds no "*" and does nothing.
    mouse(pic, QEvent::MouseMove, {40, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(pic.Tag, "");
    EXPECT_EQ(corners(), std::pair(highlight, shadow));
    mouse(pic, QEvent::MouseButtonRelease, {40, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(setups(), 0u);

    // Dragged out and back in before the release: the page set-up and a render.
    mouse(pic, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(pic, QEvent::MouseMove, {5, -3}, Qt::NoButton, Qt::LeftButton);
    mouse(pic, QEvent::MouseMove, {29, 13}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(pic.Tag, "*");
    dialogs->answerPageSetup(vbOK);
    mouse(pic, QEvent::MouseButtonRelease, {29, 13}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(setups(), 1u);
    EXPECT_EQ(dialogs->prompts().back().kind, DialogPrompt::PageSetup);
    EXPECT_EQ(f.vsPrnReport->PageCount(), 1);
    EXPECT_EQ(pic.Tag, "");
    EXPECT_EQ(corners(), std::pair(highlight, shadow));

    // Another button: nothing.
    mouse(pic, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    mouse(pic, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(setups(), 1u);
    // A double click: the release of its first click and the double click each act.
    dialogs->answerPageSetup(vbCancel);
    dialogs->answerPageSetup(vbCancel);
    mouse(pic, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(pic, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    // Qt sends a double click as press, release, double click, release. The total goes from 1 to
    // 3, so the last release adds nothing.
    mouse(pic, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(pic, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(setups(), 3u);
}

TEST_F(ReportWindow, ThePreviewFillsTheWindowAndAWindowTooSmallIsIgnored)
{
    frmReportPrint& f = open();
    const QRect area = f.clientArea()->rect();
    const QRect preview = f.vsPrnReport->geometry();
    EXPECT_EQ(preview.topLeft(), QPoint(8, 64));  // 120 and 960 twips
    // 8 pixels are left free at either side. The height loses 64 above and 8 below, the 72 used
    // further down.
    EXPECT_EQ(preview.width(), area.width() - 16);
    EXPECT_EQ(preview.height(), area.height() - 64 - 8);
    const QRect frame = f.Frame1->geometry(), button = f.picBtn(0).geometry();
    // The window opens maximized, so it is made normal before it is given a size of its own.
    f.setVbWindowState(vbNormal);
    doEvents();
    f.resize(700, 500);
    doEvents();
    EXPECT_EQ(f.vsPrnReport->width(), f.clientArea()->width() - 16);
    EXPECT_EQ(f.vsPrnReport->height(), f.clientArea()->height() - 72);
    EXPECT_EQ(f.Frame1->geometry(), frame);
    EXPECT_EQ(f.picBtn(0).geometry(), button);
    const QRect normal = f.vsPrnReport->geometry();
    // A height of 50 less the 72 around the preview would be -22, so no valid size can be
    // computed.
    f.resize(60, 50);  // smaller than the preview's place: left as it was
    doEvents();
    EXPECT_EQ(f.vsPrnReport->geometry(), normal);
}

TEST_F(ReportWindow, ExecuteShowsTheHourglassAndRestoresThePointer)
{
    fill();
    frmReportPrint& f = open();
    std::vector<int> during;
    // Reposition is emitted while Execute is still running, which gives the test a look at the
    // pointer in the middle of the click.
    QObject::connect(f.datReport, &DataControl::Reposition, [&] { during.push_back(mousePointer()); });
    // An arrow instead of the default shows that the earlier pointer comes back, not merely the
    // default one.
    setMousePointer(vbArrow);
    f.btnExecute->click();
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during.back(), vbHourglass);
    EXPECT_EQ(mousePointer(), vbArrow);
    setMousePointer(vbDefault);
}
