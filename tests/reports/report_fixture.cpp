/*
 * Puts a fresh copy of the site database behind TheDatabase before a test and closes it
 * afterwards. addDepartment and addProduct go through exec with bound values, while addProducts
 * prepares one statement on the same database's sqlite3 handle and reuses it. The helpers all work
 * on TheDatabase, so they can run only between SetUp and TearDown.
 */
#include "report_fixture.h"
#include "db_engine.h"

#include "database/database_access.h"

#include <sqlite3.h>

using namespace platform::dao;

void ReportFixture::SetUp()
{
    TempFolders::SetUp();
    testsupport::resetEngineToAdmin();
    mainWorkspace = &DBEngine().Workspaces(0);
    currentDatabasePath = testsupport::copyBuiltSiteDatabase(dataFile(QStringLiteral("VeltraLink.mdb")));
    // The path must be set by now. A failure here is fatal, so the test body is skipped.
    ASSERT_TRUE(OpenVeltraDbase(false));
}

void ReportFixture::TearDown()
{
    CloseVeltraDbase();
    DBEngine().reset();
    mainWorkspace = nullptr;
    TempFolders::TearDown();
}

void ReportFixture::exec(const QString& sql, const Parameters& params)
{
    TheDatabase->Execute(sql, dbFailOnError, params);
}

void ReportFixture::addDepartment(int number, const QString& description, const QVariant& price)
{
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription, Price) VALUES (?, ?, ?)"),
         {number, description, price});
}

void ReportFixture::addProduct(const QString& code, const QString& description, int dept, const QVariantList& prices)
{
    // Code14 is the code padded with zeros on the left, "12" giving "00000000000012", so text
    // order on it is numeric order. These four values and the seven prices fill the eleven
    // placeholders in order.
    Parameters p{code, code.rightJustified(14, QLatin1Char('0')), description, dept};
    for (int i = 0; i < 7; ++i)
        p << (i < prices.size() ? prices[i] : QVariant());
    exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, DeptNum, Price1, Price2, Price3, "
                        "Price4, Price5, Price6, Price7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         p);
}

void ReportFixture::addProducts(int count)
{
    sqlite3* h = TheDatabase->handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO tblPluRetail (Code, Code14, Description1, DeptNum, Price1, Price2, Price3, "
                       "Price4, Price5, Price6, Price7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 1; i <= count; ++i) {
        const QByteArray code = QByteArray::number(i), c14 = code.rightJustified(14, '0');
        const QByteArray desc = "Product number " + code;
        // SQLITE_TRANSIENT makes SQLite copy the text, as the buffers last for one turn of the
        // loop only.
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i % 30 + 1);
        // Product 999 gets 249.75 to 255.75; product 1000 starts again at 0.
        for (int p = 0; p < 7; ++p)
            sqlite3_bind_double(st, 5 + p, (i % 1000) / 4.0 + p);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

RecordsetPtr ReportFixture::open(const QString& sql)
{
    return TheDatabase->OpenRecordset(sql, dbOpenDynaset);
}
