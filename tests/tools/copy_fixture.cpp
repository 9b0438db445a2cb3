/*
 * Drives the copy window as a user would and reads back what it left in the database. openCopy
 * goes through the menu and hands the window to the test's action, which ticks kinds and presses
 * grid rows with mouse events at computed points. Rows are seeded and read back by SQL, and a
 * temporary trigger on the TheDatabase connection makes chosen inserts fail. RecordingProgress
 * stores what a copy routine reports instead of showing it.
 */
#include "copy_fixture.h"

#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/menus.h"

#include <QHeaderView>
#include <QTest>
#include <sqlite3.h>

using namespace platform::forms;
using platform::dao::Parameters;

void CopyFixture::TearDown()
{
    // A test that stopped early can leave the window loaded, so it goes before the base fixture's
    // teardown.
    frmDuplicateData::unload();
    EditorData::TearDown();
}

void CopyFixture::trigger(const char* menuItem)
{
    MenuItem* item = frmMain::instance().menu(QString::fromLatin1(menuItem));
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(item, nullptr) << menuItem;
    item->action()->trigger();
    doEvents();
}

void CopyFixture::openCopy(const std::function<void(frmDuplicateData&)>& action)
{
    openModal(
        QStringLiteral("frmDuplicateData"), [this] { trigger("mnuCopyDataFiles"); },
        [action](Form& form) { action(static_cast<frmDuplicateData&>(form)); });
}

void CopyFixture::insert(const QString& table, const QString& regno, int type, const QStringList& columns,
                         const QVariantList& values)
{
    // Two extra marks stand for RegisterNumber and RegType: two columns give "?, ?, ?, ?",
    // matching the order in which params is filled.
    QStringList marks(columns.size() + 2, QStringLiteral("?"));
    Parameters params{regno, type};
    params << values;
    exec(QStringLiteral("INSERT INTO [%1] (RegisterNumber, RegType, %2) VALUES (%3)")
             .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
         params);
}

QStringList CopyFixture::rowsOf(const QString& table, const QString& regno, const QStringList& columns,
                                bool withType)
{
    QStringList cols = columns;
    if (withType)
        cols.prepend(QStringLiteral("RegType"));
    // Only the register number is bound; table and column names are pasted into the SQL, so they
    // must come from the test itself.
    platform::dao::RecordsetPtr rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT %1 FROM [%2] WHERE RegisterNumber = ?")
                                       .arg(cols.join(QStringLiteral(", ")), table),
                                   platform::dao::dbOpenSnapshot, Parameters{regno});
    QStringList out;
    while (!rs->EOF_()) {
        QStringList values;
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = rs->Fields(i).Value();
            values << (platform::dao::isNull(v) ? QStringLiteral("<null>") : v.toString());
        }
        out << values.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    rs->Close();
    // The query has no ORDER BY, so sorting makes comparisons stable. The order is that of text:
    // "1300|10" comes before "1300|2".
    out.sort();
    return out;
}

void CopyFixture::addLayoutField(const QString& regno, int type, int file, int labelSize, int records, int f1Size)
{
    exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, "
                        "F1Size) VALUES (?, ?, ?, 1, ?, ?, ?)"),
         {regno, type, file, records, labelSize, f1Size});
}

void CopyFixture::failInserts(const QString& table, const QString& when)
{
    // A TEMP trigger belongs to this connection and never reaches the database file. RAISE(ABORT)
    // undoes the failing statement but leaves an open transaction open, so rolling back earlier
    // steps is up to the copy. The table name also forms the trigger's name, so it must be a plain
    // identifier.
    const QByteArray sql = QStringLiteral("CREATE TEMP TRIGGER fail_%1 BEFORE INSERT ON %1 WHEN %2 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(table, when)
                               .toUtf8();
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(TheDatabase->handle(), sql.constData(), nullptr, nullptr, &err), SQLITE_OK) << err;
}

void CopyFixture::dropFailure(const QString& table)
{
    const QByteArray sql = QStringLiteral("DROP TRIGGER fail_%1").arg(table).toUtf8();
    ASSERT_EQ(sqlite3_exec(TheDatabase->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

QStringList CopyFixture::gridRows(frmDuplicateData& f)
{
    FlexGrid* g = f.vsFgTarget;
    QStringList out;
    // Row 0 is the heading.
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        out << cells.join(QLatin1Char('|')) + (g->CellFontBold(r, 0) ? QStringLiteral("*") : QString());
    }
    return out;
}

namespace {

// The widget and point of a grid row.
std::pair<QWidget*, QPoint> rowPoint(FlexGrid* g, int row)
{
    // The heading is a separate widget, so grid row n is row n - 1 of the view below it.
    if (row == 0) {
        QWidget* header = g->horizontalHeader()->viewport();
        return {header, QPoint(10, header->height() / 2)};
    }
    QWidget* vp = g->viewport();
    if (row < 0) {
        // Rows() counts the heading: with 4 rows the last view row is 2, and the point lies 5
        // pixels under it. With the heading alone, last is -1 and the point is near the top of the
        // empty view.
        const int last = g->Rows() - 2;
        const int y = last >= 0 ? g->rowViewportPosition(last) + g->rowHeight(last) + 5 : 5;
        return {vp, QPoint(10, y)};
    }
    return {vp, QPoint(10, g->rowViewportPosition(row - 1) + g->rowHeight(row - 1) / 2)};
}

}  // namespace

void CopyFixture::press(frmDuplicateData& f, int row)
{
    const auto [w, p] = rowPoint(f.vsFgTarget, row);
    QTest::mousePress(w, Qt::LeftButton, {}, p);
}

void CopyFixture::release(frmDuplicateData& f, int row)
{
    const auto [w, p] = rowPoint(f.vsFgTarget, row);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

void CopyFixture::tick(frmDuplicateData& f, int kind)
{
    f.chkThingToCopy(kind).click();
    doEvents();
}

void RecordingProgress::start(int total, const QString& text)
{
    starts << QStringLiteral("%1:%2").arg(total).arg(text);
    label = text;
    // values restarts with each start, while starts keeps the whole sequence.
    values.clear();
}

void RecordingProgress::step(int value)
{
    values.push_back(value);
}
