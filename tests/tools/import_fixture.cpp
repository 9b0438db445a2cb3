/*
 * Builds the SQL with which the import and export tests fill and read back the site database. Rows
 * go in through one parameterised insert and come out as text in a fixed column and row order, so
 * a test can compare a table before and after a command. Both directions use the program's open
 * database, so it must be open before any of them is called.
 */
#include "import_fixture.h"

#include "row_texts.h"

#include "common/local_names.h"
#include "database/database_access.h"

using namespace platform::dao;

const QStringList& ImportFixture::productColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("Code"), QStringLiteral("DeptNum")};
        // Grouped by field, not by level: Description1 to Description7 come first, then
        // DisplayDesc1 and so on. That makes 35 columns, with 2 before and 13 after.
        for (const char* group : {"Description", "DisplayDesc", "Price", "Points", "PintPrice"})
            for (int n = 1; n <= 7; ++n)
                c.append(QString::fromLatin1(group) + QString::number(n));
        for (const char* name :
             {"PintQty", "KeyAttribute", "PointsX", "ProgramAmountEntry", "ProgramTax", "KP1", "KP2",
              "CondimentTableNo", "CondimentProgram", "PS2PrintOnReceipt", "GamingAllowAccrue", "GamingAllowRedeem",
              "GamingUseMultiplier"})
            c.append(QString::fromLatin1(name));
        return c;
    }();
    return columns;
}

const QStringList& ImportFixture::departmentColumns()
{
    static const QStringList columns{QStringLiteral("DeptNum"),      QStringLiteral("DEPTDescription"),
                                     QStringLiteral("DEPTDispDesc"), QStringLiteral("Price"),
                                     QStringLiteral("KeyAttribute"), QStringLiteral("PointsX"),
                                     QStringLiteral("ProgramAmountEntry"), QStringLiteral("ProgramTax"),
                                     QStringLiteral("Halo")};
    return columns;
}

QString ImportFixture::selectOf(const QStringList& columns, const char* table, const char* order)
{
    // Brackets go round the column names only; table and order are pasted in as they are.
    return QStringLiteral("SELECT [") + columns.join(QStringLiteral("], [")) + QStringLiteral("] FROM ") +
        QString::fromLatin1(table) + QStringLiteral(" ORDER BY ") + QString::fromLatin1(order);
}

std::vector<QStringList> ImportFixture::rowsOf(const QString& sql)
{
    return rowTexts(sql);
}

QStringList ImportFixture::codes()
{
    QStringList out;
    // Sorting on the zero-padded Code14 puts 5 before 11, which plain text order would reverse.
    for (const QStringList& row : rowsOf(QStringLiteral("SELECT Code FROM tblPluRetail ORDER BY Code14")))
        out.append(row.first());
    return out;
}

namespace {
void insert(const char* table, const QVariantMap& values)
{
    QStringList names, marks;
    Parameters params;
    // Names, marks and values are gathered in one pass, so each ? lines up with its column. The
    // map runs in key order: DeptNum and DEPTDescription give ([DEPTDescription],[DeptNum]) VALUES
    // (?,?).
    for (auto it = values.begin(); it != values.end(); ++it) {
        names.append(QLatin1Char('[') + it.key() + QLatin1Char(']'));
        marks.append(QStringLiteral("?"));
        params.append(it.value());
    }
    TheDatabase->Execute(QStringLiteral("INSERT INTO ") + QString::fromLatin1(table) + QStringLiteral(" (") +
                             names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                             marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                         dbFailOnError, params);
}
}  // namespace

void ImportFixture::addProduct(const QVariantMap& values)
{
    QVariantMap row = values;
    const QString code = row.value(QStringLiteral("Code")).toString();
    // Code 77 gets 00000000000077. A Code14 given by the test is kept, which allows rows where the
    // two disagree.
    if (!row.contains(QStringLiteral("Code14")))
        row.insert(QStringLiteral("Code14"), code.rightJustified(14, QLatin1Char('0')));
    insert("tblPluRetail", row);
}

void ImportFixture::addDepartment(const QVariantMap& values)
{
    insert("tblDepartments", values);
}

QString ImportFixture::logFileName()
{
    // Without the :: the name would mean this function, not the program's variable.
    return ::logFileName;
}

QStringList ImportFixture::messages() const
{
    QStringList out;
    for (const platform::forms::DialogPrompt& p : dialogs->prompts())
        if (p.kind == platform::forms::DialogPrompt::Message)
            out.append(p.text);
    return out;
}
