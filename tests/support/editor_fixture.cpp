/*
 * Runs the program on a site database for tests of its editor forms. SetUp starts it and needs the
 * main form loaded; a test then adds rows, opens forms and clicks in their grids through the
 * helpers here. TearDown clears the program's global edit state before the base fixture closes
 * down, so that it does not reach the next test.
 */
#include "editor_fixture.h"
#include "modal_window.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"

#include <QHeaderView>
#include <QTest>

using namespace platform::forms;

EditorData::EditorData() : RegisterRows(static_cast<const testsupport::SiteStatements&>(*this)) {}

void EditorData::SetUp()
{
    AppFixture::SetUp();
    start();
    ASSERT_TRUE(frmMain::loaded());
}

void EditorData::TearDown()
{
    lastRegisterNumberUsed.clear();
    EditState = 0;
    AppFixture::TearDown();
}

// A null description is stored as NULL. Each extra column adds its name, its mark and its value in
// the same pass, which keeps the three in step. The name becomes part of the SQL text; only the
// value is bound.
void EditorData::addDepartment(int number, const QString& description, const QList<QPair<QString, QVariant>>& extra)
{
    QString columns = QStringLiteral("DeptNum, DEPTDescription"), marks = QStringLiteral("?, ?");
    platform::dao::Parameters values{number, description.isNull() ? QVariant() : QVariant(description)};
    for (const auto& [name, v] : extra) {
        columns += QStringLiteral(", [%1]").arg(name);
        marks += QStringLiteral(", ?");
        values.append(v);
    }
    exec(QStringLiteral("INSERT INTO tblDepartments (%1) VALUES (%2)").arg(columns, marks), values);
}

void EditorData::addProduct(const QString& code, const QString& description, bool modified,
                            const QList<QPair<QString, QVariant>>& extra)
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("tblPluRetail"), platform::dao::dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")).setValue(code);
    // Zeros fill the code to 14 digits, so 1234 becomes 00000000001234; a longer code keeps its
    // last 14.
    const QString c14 = (QStringLiteral("00000000000000") + code).right(14);
    rs->Fields(QStringLiteral("Code14")).setValue(c14);
    rs->Fields(QStringLiteral("PluString")).setValue(c14);
    rs->Fields(QStringLiteral("Description1")).setValue(description);
    rs->Fields(QStringLiteral("DeptNum")).setValue(2);
    rs->Fields(QStringLiteral("Modified")).setValue(modified);
    // The extra values are set last and so can replace a default such as DeptNum 2.
    for (const auto& [name, v] : extra)
        rs->Fields(name).setValue(v);
    rs->Update();
    rs->Close();
}

QStringList EditorData::gridColumn(const FlexGrid* grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

void EditorData::openModal(const QString& formName, const std::function<void()>& show,
                           const std::function<void(Form&)>& action)
{
    testsupport::openModal(*modals, formName, show, action);
}

void EditorData::makeReady(Form& f)
{
    testsupport::makeReady(f);
}

// Row 0 is the header, so grid row r is view row r - 1. A row past the end gives a point 20 pixels
// below the last row, which needs at least one data row.
std::pair<QWidget*, QPoint> EditorData::gridPoint(FlexGrid* grid, int row, int col)
{
    const int x = grid->horizontalHeader()->sectionPosition(col) + 5;
    if (row == 0)
        return {grid->horizontalHeader()->viewport(), QPoint(x, grid->horizontalHeader()->height() / 2)};
    if (row >= grid->Rows()) {
        const int last = grid->Rows() - 2;
        return {grid->viewport(), QPoint(x, grid->rowViewportPosition(last) + grid->rowHeight(last) + 20)};
    }
    return {grid->viewport(), QPoint(x, grid->rowViewportPosition(row - 1) + 3)};
}

void EditorData::doubleClickAt(QWidget* w, const QPoint& p)
{
    // The single click goes first, so its handlers have run before the double click.
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
}
