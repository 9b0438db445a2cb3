/*
 * Runs SQL in the Access dialect against real tables and compares rows, column names, affected
 * counts and error numbers. Most tests drive a table of cases through one loop, with a trace
 * naming the case that failed. The later ones compare paths with each other instead of with fixed
 * results: the same change is made in several ways, and error, count and stored value must agree.
 * Rows come from the class's SetUp or from tables a test makes itself; the last test looks at the
 * translated text alone, without running it.
 */
#include "dao_fixture.h"

#include <functional>
#include <limits>

namespace daotest {
namespace {

class SqlTest : public DaoTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as the statements below already need its database.
        DaoTest::SetUp();
        // Group and Delete are SQL keywords used as column names, hence the brackets. The third
        // row leaves Data Null, which the & and Nz cases rely on.
        run("CREATE TABLE tblDepartments (DeptNum INTEGER, DEPTDescription TEXT(30), [Group] LONG, [Delete] YESNO, "
            "Data TEXT)");
        run("INSERT INTO tblDepartments VALUES (1, \"Food\", 10, Yes, 'a')");
        run("INSERT INTO tblDepartments VALUES (2, 'drinks', 20, No, 'b')");
        run("INSERT INTO tblDepartments VALUES (3, 'Dairy', 10, True, NULL)");
        // FreeKey and DirectKey share two column names, but they are joined on KeyValue =
        // KeyNumber, not on the two KeyNumber columns. So 7 pairs with 100 and 8 with 300, and a
        // mix-up of the two KeyNumber columns shows in the values.
        run("CREATE TABLE FreeKey (RegisterNumber TEXT(4), KeyValue LONG, KeyNumber LONG)");
        run("CREATE TABLE DirectKey (RegisterNumber TEXT(4), KeyNumber LONG, IsPreset YESNO)");
        run("INSERT INTO FreeKey VALUES ('0001', 7, 100)");
        run("INSERT INTO FreeKey VALUES ('0001', 8, 300)");
        run("INSERT INTO DirectKey VALUES ('0001', 7, No)");
        run("INSERT INTO DirectKey VALUES ('0001', 8, No)");
    }
    // Gives the field's text for each row in the statement's own order; a case that compares
    // several rows therefore needs an ORDER BY or another reason for a fixed order.
    QStringList column(const QString& sql, const QString& field)
    {
        QStringList out;
        auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
        while (!rs->EOF_()) {
            out << rs->Fields(field).text();
            rs->MoveNext();
        }
        return out;
    }
};

struct QueryCase {
    const char* sql;
    const char* field;
    // The expected texts of all rows, joined by commas. A value with a comma of its own, such as
    // 1,234.50, reads the same as two rows.
    const char* rows;
};

TEST_F(SqlTest, SelectFormsRunOnRealTables)
{
    // Some results hang on dialect rules. + binds before &, so DeptNum + 1 & 'x' gives 2x. &
    // treats Null as empty, so the third row of Data & DeptNum is 3. Format rounds halves away
    // from zero, 2.5 to 3 and 0.125 to 0.13, unlike storing into a column, which rounds to even.
    // LIKE takes * and ? and ignores case, so 'd*' finds drinks and Dairy. In group 10, with rows
    // 1 and 3, Last gives 3.
    const QueryCase cases[] = {
        {"SELECT DeptNum as [Dept #], DEPTDescription as [Description], Group from tblDepartments order by [DeptNum] "
         "ASC",
         "Group", "10,20,10"},
        {"SELECT 'FC' & Format([DeptNum],'0000') AS Code FROM tblDepartments ORDER BY DeptNum", "Code",
         "FC0001,FC0002,FC0003"},
        {"SELECT DeptNum FROM tblDepartments WHERE [Delete] = True ORDER BY DeptNum", "DeptNum", "1,3"},
        {"SELECT DeptNum FROM tblDepartments WHERE DEPTDescription LIKE 'd*' ORDER BY DeptNum", "DeptNum", "2,3"},
        {"SELECT DeptNum FROM tblDepartments WHERE DEPTDescription LIKE '?ood'", "DeptNum", "1"},
        {"SELECT DeptNum FROM tblDepartments WHERE DEPTDescription = 'FOOD'", "DeptNum", "1"},
        {"SELECT DEPTDescription FROM tblDepartments ORDER BY DEPTDescription", "DEPTDescription", "Dairy,drinks,Food"},
        {"SELECT Data & DeptNum AS X FROM tblDepartments ORDER BY DeptNum", "X", "a1,b2,3"},
        {"SELECT DeptNum + 1 & 'x' AS X FROM tblDepartments WHERE DeptNum = 1", "X", "2x"},
        {"SELECT IIf([Delete], 'yes', 'no') AS X FROM tblDepartments ORDER BY DeptNum", "X", "yes,no,yes"},
        {"SELECT Nz(Data, '-') AS X FROM tblDepartments ORDER BY DeptNum", "X", "a,b,-"},
        {"SELECT Len(DEPTDescription) & Left(DEPTDescription, 2) & Right(DEPTDescription, 1) & Mid(DEPTDescription, 2, "
         "2) AS X FROM tblDepartments WHERE DeptNum = 1",
         "X", "4Fodoo"},
        {"SELECT Val('12abc') + 1 AS X, UCase(Trim('  a b  ')) AS Y FROM tblDepartments WHERE DeptNum = 1", "Y", "A B"},
        {"SELECT CStr(DeptNum) & '' AS X FROM tblDepartments WHERE DeptNum = 2", "X", "2"},
        {"SELECT [Group], First(DeptNum) AS F, Last(DeptNum) AS L, Count(*) AS N FROM tblDepartments GROUP BY [Group] "
         "ORDER BY [Group]",
         "L", "3,2"},
        {"SELECT DeptNum FROM tblDepartments WHERE DeptNum = 1 UNION SELECT KeyValue FROM FreeKey ORDER BY 1",
         "DeptNum", "1,7,8"},
        {"SELECT Format(1234.5, '#,##0.00') AS X FROM tblDepartments WHERE DeptNum = 1", "X", "1,234.50"},
        {"SELECT Format(2.5, '0') & '|' & Format(0.125, '0.00') AS X FROM tblDepartments WHERE DeptNum = 1", "X",
         "3|0.13"},
        {"SELECT TOP 2 DeptNum FROM tblDepartments ORDER BY DeptNum DESC", "DeptNum", "3,2"},
        {"select * from DirectKey DirectKey INNER JOIN FreeKey FreeKey ON (FreeKey.RegisterNumber = "
         "DirectKey.RegisterNumber) AND (FreeKey.KeyValue = DirectKey.KeyNumber) where DirectKey.KeyNumber = 8",
         "KeyNumber", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // An error is turned into a failure that shows the translated statement, and the loop goes
        // on; uncaught, it would end the test at the first bad case.
        try {
            EXPECT_EQ(column(c.sql, c.field).join(','), c.rows);
        } catch (const platform::RuntimeError& e) {
            ADD_FAILURE() << e.what() << " <- " << translateSql(c.sql).toStdString();
        }
    }
}

TEST_F(SqlTest, ColumnsTwoTablesShareAreNamedByTheirTable)
{
    const auto names = [&](const QString& sql) {
        QStringList out;
        auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
        for (const auto& f : rs->Fields())
            out << f->Name();
        return out.join(',');
    };
    const QString direct = "select * from DirectKey DirectKey INNER JOIN FreeKey FreeKey ON (FreeKey.RegisterNumber = "
                           "DirectKey.RegisterNumber) AND (FreeKey.KeyValue = DirectKey.KeyNumber) where "
                           "DirectKey.RegisterNumber = '0001' and [IsPreset]=false  Order by DirectKey.KeyNumber";
    // Only the names that occur twice in the result carry their table; IsPreset and KeyValue stay
    // bare.
    EXPECT_EQ(names(direct),
              "DirectKey.RegisterNumber,DirectKey.KeyNumber,IsPreset,FreeKey.RegisterNumber,KeyValue,"
              "FreeKey.KeyNumber");
    auto rs = db->OpenRecordset(direct, dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("DirectKey.KeyNumber").Value().toInt(), 7);
    // DirectKey 7 is joined to the FreeKey row whose KeyValue is 7, and that row's KeyNumber is
    // 100. Had the prefix been ignored, both lookups would give the same number.
    EXPECT_EQ(rs->Fields("FreeKey.KeyNumber").Value().toInt(), 100);
    EXPECT_EQ(rs->Fields("freekey.keynumber").Value().toInt(), 100);
    EXPECT_EQ(rs->Fields("KeyValue").Value().toInt(), 7);
    EXPECT_EQ(rs->Fields("IsPreset").Value().toBool(), false);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("FreeKey.KeyNumber").Value().toInt(), 300);

    // What counts is the names in the result, not those in the tables: once F.KeyNumber is renamed
    // FK, D.KeyNumber no longer clashes and comes out as plain KeyNumber.
    struct Case {
        const char* sql;
        const char* names;
    } cases[] = {
        // The table by the name the statement gives it.
        {"SELECT * FROM DirectKey AS D INNER JOIN FreeKey F ON F.KeyValue = D.KeyNumber",
         "D.RegisterNumber,D.KeyNumber,IsPreset,F.RegisterNumber,KeyValue,F.KeyNumber"},
        {"SELECT * FROM (FreeKey LEFT JOIN DirectKey ON FreeKey.KeyValue = DirectKey.KeyNumber)",
         "FreeKey.RegisterNumber,KeyValue,FreeKey.KeyNumber,DirectKey.RegisterNumber,DirectKey.KeyNumber,IsPreset"},
        // Unique names, names given with AS and one table stay bare.
        {"SELECT D.KeyNumber, F.KeyNumber AS FK, KeyValue FROM DirectKey D INNER JOIN FreeKey F ON F.KeyValue = "
         "D.KeyNumber",
         "KeyNumber,FK,KeyValue"},
        {"SELECT * FROM FreeKey", "RegisterNumber,KeyValue,KeyNumber"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.sql), c.names) << c.sql;
}

TEST_F(SqlTest, ActionFormsRunOnRealTables)
{
    // An update through a join that changes the second table. Of the two joined pairs, the one
    // with KeyNumber 100 is below 256 and the one with 300 is not, so just DirectKey 7 is set.
    db->Execute("UPDATE FreeKey INNER JOIN DirectKey ON (FreeKey.RegisterNumber = DirectKey.RegisterNumber) AND "
                "(FreeKey.KeyValue = DirectKey.KeyNumber) SET DirectKey.IsPreset = Yes "
                "WHERE ((FreeKey.KeyNumber < 256) AND (FreeKey.RegisterNumber = '0001'))",
                dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_EQ(column("SELECT KeyNumber FROM DirectKey WHERE IsPreset = True", "KeyNumber").join(','), "7");
    // Leaves a single row in FreeKey, which is why the INSERT ... SELECT further down affects one
    // row.
    run("DELETE * FROM FreeKey WHERE KeyValue = 7");
    EXPECT_EQ(db->RecordsAffected(), 1);
    run("UPDATE tblDepartments SET Data = \"x\" & DeptNum WHERE [Group] = 10");
    EXPECT_EQ(column("SELECT Data FROM tblDepartments ORDER BY DeptNum", "Data").join(','), "x1,b,x3");
    run("ALTER TABLE tblDepartments ADD COLUMN TransNumber TEXT");
    EXPECT_EQ(db->TableDefs()("tblDepartments").Fields()("TransNumber").Size(), 255);
    run("ALTER TABLE tblDepartments DROP COLUMN TransNumber");
    EXPECT_EQ(errorOf([&] { db->TableDefs()("tblDepartments").Fields()("TransNumber"); }), 3265);
    // This table and the next name their constraint alike; constraint names, like index names,
    // must not clash between tables.
    run("CREATE TABLE SKGs(VeltraSmart YESNO, Description TEXT, SKGt TEXT,SKG LONG CONSTRAINT MyFieldConstraint "
        "PRIMARY KEY)");
    run("CREATE TABLE F820 (RegType INTEGER, KeyFunction TEXT, KeyValue LONG, SKG LONG, CONSTRAINT MyFieldConstraint "
        "PRIMARY KEY (KeyValue))");
    EXPECT_TRUE(db->TableDefs()("SKGs").Indexes()("MyFieldConstraint").Primary());
    run("CREATE TABLE Cnt (Id COUNTER, D DATETIME, M MEMO, B BYTE, C CURRENCY, S SHORT, X DOUBLE, CONSTRAINT U UNIQUE "
        "(M))");
    // Dates stand between # signs with the month first, as 12/31 shows. Id is not given in either
    // insert: the counter numbers the rows 1 and 2, and the second is the one after January 1. M
    // stays Null in both rows, which its UNIQUE constraint allows.
    run("INSERT INTO Cnt (D, C) VALUES (#12/31/2024 10:30:00#, 1.2345)");
    run("INSERT INTO Cnt (D) VALUES (#1/2/2025#)");
    EXPECT_EQ(column("SELECT Id FROM Cnt WHERE D > #1/1/2025# ORDER BY Id", "Id").join(','), "2");
    run("INSERT INTO tblDepartments (DeptNum, DEPTDescription) SELECT KeyValue, RegisterNumber FROM FreeKey");
    EXPECT_EQ(db->RecordsAffected(), 1);
    run("DROP TABLE Cnt");
    EXPECT_EQ(errorOf([&] { run("DROP TABLE Cnt"); }), 3376);
}

// One text run again and again, with and without dbFailOnError and across a change of the
// table: each run is the statement as that run asks for it.
TEST_F(SqlTest, TheSameTextRunAgainKeepsEachRunsOwnRules)
{
    // The text must stay the same in every run, as the test is about what is kept from one run to
    // the next. The number column KeyNumber is left out and stays Null.
    const QString insert = QStringLiteral("INSERT INTO FreeKey (RegisterNumber, KeyValue) VALUES (?, ?)");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Seven characters do not fit TEXT(4). The same text is then run strictly, so the lenient
        // handling of this run must not carry over to the next, nor the other way round.
        db->Execute(insert, 0, {QStringLiteral("TOOLONG"), 1});  // left out
        EXPECT_EQ(db->RecordsAffected(), 0);
        EXPECT_EQ(errorOf([&] { db->Execute(insert, dbFailOnError, {QStringLiteral("TOOLONG"), 1}); }), 3163);
        db->Execute(insert, dbFailOnError, {QStringLiteral("0002"), 2});
        EXPECT_EQ(db->RecordsAffected(), 1);
        // Adding and dropping Extra leaves the columns as they were, yet the schema has changed,
        // so anything kept for the insert has to be made again.
        run("ALTER TABLE FreeKey ADD COLUMN Extra TEXT(5)");  // the next round meets the changed table
        run("ALTER TABLE FreeKey DROP COLUMN Extra");
    }
    // One row from each of the two rounds; the refused runs added none.
    EXPECT_EQ(column("SELECT KeyValue FROM FreeKey WHERE RegisterNumber = '0002'", "KeyValue").join(','), "2,2");
    db->Execute(insert, 0, {QDate(2026, 3, 4), 3});  // a date into a Text column: too long in the short form
    EXPECT_EQ(db->RecordsAffected(), 0);

    // a column whose type changed between two runs: each run stores the value as the type it meets
    run("CREATE TABLE Q (K LONG, N SHORT, M SHORT)");
    run("INSERT INTO Q VALUES (1, 0, 0)");
    // N takes the parameter directly and M takes it through an expression, since the two may be
    // converted at different points.
    const QString set = QStringLiteral("UPDATE Q SET N = ?, M = ? + 0");
    db->Execute(set, dbFailOnError, {2.5, 2.5});
    // Both columns are SHORT here, and 2.5 rounds to the even neighbour, 2.
    EXPECT_EQ(column("SELECT N & ',' & M AS R FROM Q", "R"), QStringList({"2,2"}));
    run("ALTER TABLE Q DROP COLUMN N");
    run("ALTER TABLE Q DROP COLUMN M");
    run("ALTER TABLE Q ADD COLUMN N DOUBLE");
    run("ALTER TABLE Q ADD COLUMN M DOUBLE");
    db->Execute(set, dbFailOnError, {2.5, 2.5});
    // The same text and values now meet DOUBLE columns. A 2 here would mean that the rounding of
    // the earlier run was kept.
    EXPECT_EQ(column("SELECT N & ',' & M AS R FROM Q", "R"), QStringList({"2.5,2.5"}));
}

TEST_F(SqlTest, ParametersKeepOutsideTextOutOfTheStatement)
{
    // Pasted into the statement, the quote would end the literal and the OR would match every row.
    // Bound as a parameter, the whole text is compared with the column and matches none.
    const QString evil = QStringLiteral("x' OR '1'='1");
    db->Execute("DELETE FROM tblDepartments WHERE DEPTDescription = ?", dbFailOnError, {evil});
    EXPECT_EQ(db->RecordsAffected(), 0);
    auto rs = db->OpenRecordset("SELECT * FROM tblDepartments WHERE DeptNum = ?", dbOpenDynaset, Parameters{2});
    EXPECT_EQ(rs->Fields("DEPTDescription").Value().toString(), "drinks");
    // A ? without a value is refused with 3061, the number an unknown column name also gives, and
    // is not taken as Null.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("SELECT * FROM tblDepartments WHERE DeptNum = ?", dbOpenDynaset); }),
              3061);
}

struct ErrorCase {
    const char* sql;
    int number;
};

TEST_F(SqlTest, EngineErrorNumbers)
{
    run("CREATE TABLE U (K LONG CONSTRAINT PK PRIMARY KEY)");
    run("INSERT INTO U VALUES (1)");
    // U must already hold K = 1 for the duplicate insert to fail. An unknown column gives 3061,
    // because a name that cannot be resolved counts as a parameter without a value. 70000.5 *
    // 100000 is 7000050000, beyond a LONG. A name defined twice gives 3191 in CREATE TABLE but
    // 3380 in ALTER TABLE.
    const ErrorCase cases[] = {
        {"SELECT * FROM Missing", 3078},
        {"DELETE * FROM Missing", 3078},
        {"CREATE TABLE U (K LONG)", 3010},
        {"CREATE TABLE Twice (A LONG, a TEXT)", 3191},
        {"ALTER TABLE U ADD COLUMN K TEXT", 3380},
        {"INSERT INTO U VALUES (1)", 3022},
        {"SELECT Nope FROM U", 3061},
        {"CREATE TABLE Bad (A WIBBLE)", 3292},
        {"UPDATE U SET K = 70000.5 * 100000", 3349},
        {"DROP INDEX Nope ON U", 3371},
        {"SELECT * FROM U WHERE", 3075},
        {"SELECT K FROM U WHERE K = = 1", 3075},
        {"SELECT Len(K, K) FROM U", 3075},
        {"SELECT Nope(K) FROM U", 3085},
        {"SELECT K FROM U WHERE Count(*) > 0", 3122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Statements that return rows go through OpenRecordset, the others through run. The test
        // of the first word is case-sensitive, so a SELECT case has to be written in capitals.
        const bool select = QByteArray(c.sql).startsWith("SELECT");
        EXPECT_EQ(select ? errorOf([&] { db->OpenRecordset(c.sql, dbOpenSnapshot); }) : errorOf([&] { run(c.sql); }),
                  c.number);
    }
    // The loop has shown that this insert fails; here the thrown object and the global Err are
    // looked at together, as callers may use either.
    try {
        run("INSERT INTO U VALUES (1)");
    } catch (const platform::RuntimeError& e) {
        EXPECT_NE(e.nativeCode, 0);  // SQLite's code kept for the log
        EXPECT_EQ(platform::Err.Number, 3022);
    }
}

// An UPDATE of every row that sets columns to single values has its checks made
// once for the statement: each case gives the error, the count and the rows that
// the same update through the per-row checks (a WHERE clause that every row meets)
// gives, strict and not.
struct EveryRowCase {
    // The list after SET in the test that follows; the unfit values further down reuse the struct
    // with a whole statement in this field.
    const char* set;
    QVariantList params;
};

TEST_F(SqlTest, UpdatesOfEveryRowMeetTheChecksOfTheRowByRowPath)
{
    // P holds the single key 1, so F = 1 meets the foreign key and F = 2 breaks it.
    run("CREATE TABLE P (K LONG CONSTRAINT PK PRIMARY KEY)");
    run("INSERT INTO P VALUES (1)");
    run("CREATE TABLE T (K LONG CONSTRAINT PK PRIMARY KEY, S SHORT, B BYTE, L LONG, Y YESNO, R LONG NOT NULL, "
        "C CURRENCY, N TEXT(3), F LONG CONSTRAINT FK REFERENCES P (K))");
    // The limits are tried from both sides: -32768 fits a SHORT and -32769 does not, 255 fits a
    // BYTE while 256 and -1 do not. K = 5 gives two rows the same key, which shows with two rows
    // but not with none. The cases with two columns mix a good value with a bad one, or a
    // parameter list with more than one type.
    const EveryRowCase cases[] = {
        {"Y = ?", {true}},
        {"Y = ?", {false}},
        {"Y = 1", {}},
        {"Y = ?", {5}},
        {"Y = Null", {}},
        {"Y = ?", {QVariant()}},
        {"S = ?", {40000}},
        {"S = -32768", {}},
        {"S = -32769", {}},
        {"S = ?", {QVariant()}},
        {"B = 256", {}},
        {"B = 255", {}},
        {"B = -1", {}},
        {"L = ?", {3000000000LL}},
        {"L = ?", {-2147483648LL}},
        {"R = Null", {}},
        {"R = ?", {7}},
        {"K = Null", {}},
        {"K = 5", {}},
        {"C = ?", {12}},
        {"N = ?", {QStringLiteral("abcd")}},
        {"N = 12", {}},
        {"F = 2", {}},
        {"F = 1", {}},
        {"Y = ?, S = ?", {true, 70000}},
        {"S = ?, Y = ?", {5, 1}},
        {"Y = True, B = 7", {}},
    };
    // Puts the whole table into one text. Null is spelled out so that it cannot be taken for an
    // empty text.
    auto state = [&] {
        QStringList rows;
        auto rs = db->OpenRecordset("SELECT * FROM T ORDER BY R", dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                cells << (rs->Fields(i).Value().isNull() ? QStringLiteral("Null") : rs->Fields(i).text());
            rows << cells.join(QLatin1Char(','));
        }
        return rows.join(QLatin1Char(';'));
    };
    // An empty table is tried too: a value checked once for the statement could raise an error
    // where the row-by-row path has no row to complain about.
    for (const int rows : {2, 0})
        for (const auto& c : cases)
            for (const int options : {int(dbFailOnError), 0}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 rows, SET %2, options %3").arg(rows).arg(c.set).arg(options).toStdString());
                struct Outcome {
                    int error;
                    long affected;
                    QString rows;
                } outcome[2];
                // Path 0 has no WHERE and may take the check made once; path 1 adds K > 0, which
                // both rows meet with K 1 and 2, and so goes row by row. The two runs start from
                // the same rows because the table is emptied and filled again.
                for (const int path : {0, 1}) {
                    run("DELETE FROM T");
                    for (int r = 1; r <= rows; ++r)
                        db->Execute("INSERT INTO T (K, S, B, L, Y, R, F) VALUES (?, 1, 1, 1, No, ?, 1)", dbFailOnError,
                                    {r, 10 * r});
                    const QString sql = QStringLiteral("UPDATE T SET %1%2").arg(c.set, path ? " WHERE K > 0" : "");
                    outcome[path].error = errorOf([&] { db->Execute(sql, options, Parameters(c.params)); });
                    // After an error the count is set to -1 on both paths, so a number left from
                    // an earlier statement is not compared.
                    outcome[path].affected = outcome[path].error ? -1 : db->RecordsAffected();
                    outcome[path].rows = state();
                }
                EXPECT_EQ(outcome[0].error, outcome[1].error);
                EXPECT_EQ(outcome[0].affected, outcome[1].affected);
                EXPECT_EQ(outcome[0].rows, outcome[1].rows);
            }
}

// A value is stored in a Yes/No or number column as a record set stores it: rounded to
// the column's type (to even), kept to its range, a text read as a number written with
// "." (nothing else: no thousands, currency or bracket signs, no "NaN" or "inf"). A value
// the column cannot hold is refused with 3421 or 3349 on every path, never stored as
// another value. Each value goes into each column through the record set and through
// each form of statement; every path stores the same value or raises the same error.
struct StoreCase {
    QVariant value;
    const char* literal;  // the value written into the statement's text; none: parameters only
    int refused;          // the error every path raises in every column; 0: as the record set has it
    const char* yesNo;    // what a Yes/No column holds after it
};

TEST_F(SqlTest, EveryPathStoresAValueAsARecordSetDoesOrRefusesIt)
{
    // Apart from K, each column has a one-letter name, so that the text "YBSLCFD" below can serve
    // as the list of columns. Its order must be that of this table.
    run("CREATE TABLE V (K LONG CONSTRAINT PK PRIMARY KEY, Y YESNO, B BYTE, S SHORT, L LONG, C CURRENCY, F SINGLE, "
        "D DOUBLE)");
    // One row, so that INSERT ... SELECT yields exactly one row, with X supplying K = 1.
    run("CREATE TABLE Source (X LONG)");
    run("INSERT INTO Source VALUES (1)");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Many values sit on a rounding edge. 254.5 rounds to 254 and fits a BYTE, 255.5 to 256 and
    // does not; 32767.5 goes to 32768, past a SHORT, while -32768.5 goes to -32768 and fits.
    // 16777217 is one more than a SINGLE can hold exactly. -0.4 is true in a Yes/No column, though
    // it rounds to 0 in a whole-number one. 1e309 is past the range of a double, so its text
    // stands for infinity; NaN has no literal.
    const StoreCase cases[] = {
        {1.5, "1.5", 0, "true"},
        {2.5, "2.5", 0, "true"},
        {-1.5, "-1.5", 0, "true"},
        {-0.4, "-0.4", 0, "true"},
        {0, "0", 0, "false"},
        {254.5, "254.5", 0, "true"},
        {255.5, "255.5", 0, "true"},
        {32767.5, "32767.5", 0, "true"},
        {-32768.5, "-32768.5", 0, "true"},
        {40000, "40000", 0, "true"},
        {2147483647.5, "2147483647.5", 0, "true"},
        {3000000000LL, "3000000000", 0, "true"},
        {1.00005, "1.00005", 0, "true"},
        {1e15, "1e15", 0, "true"},
        {16777217, "16777217", 0, "true"},
        {1e39, "1e39", 0, "true"},
        {0.1, "0.1", 0, "true"},
        {true, "True", 0, "true"},
        {false, "No", 0, "false"},
        {QStringLiteral("12"), "'12'", 0, "true"},
        {QStringLiteral(" 3.5 "), "' 3.5 '", 0, "true"},
        {QStringLiteral("-2.25"), "'-2.25'", 0, "true"},
        {QStringLiteral("1e3"), "'1e3'", 0, "true"},
        {QStringLiteral("0"), "'0'", 0, "false"},
        {QVariant(), "Null", 0, "false"},
        {QStringLiteral("abc"), "'abc'", 3421, nullptr},
        {QStringLiteral("NaN"), "'NaN'", 3421, nullptr},
        {QStringLiteral("inf"), "'inf'", 3421, nullptr},
        {QStringLiteral("-Infinity"), "'-Infinity'", 3421, nullptr},
        {QStringLiteral(""), "''", 3421, nullptr},
        {QStringLiteral(" "), "' '", 3421, nullptr},
        {QStringLiteral("12abc"), "'12abc'", 3421, nullptr},
        {QStringLiteral("0x10"), "'0x10'", 3421, nullptr},
        {QStringLiteral("(5)"), "'(5)'", 3421, nullptr},
        {QStringLiteral("1,5"), "'1,5'", 3421, nullptr},
        {QStringLiteral("$5"), "'$5'", 3421, nullptr},
        {QStringLiteral("1e309"), "'1e309'", 3349, nullptr},
        {inf, "1e309", 3349, nullptr},
        {-inf, "-1e309", 3349, nullptr},
        {nan, nullptr, 3421, nullptr},
    };
    const QString columns = QStringLiteral("YBSLCFD");
    ws().BeginTrans();  // the many small changes without a write to disk each
    struct Outcome {
        int error;
        QVariant stored;
    };
    // A missing row gives the text "no row", so it is not mistaken for a row that holds Null.
    auto stored = [&](const QString& column) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT %1 FROM V WHERE K = 1").arg(column), dbOpenSnapshot);
        return rs->EOF_() ? QVariant(QStringLiteral("no row")) : rs->Fields(0).Value();
    };
    auto text = [](const QVariant& v) { return v.isNull() ? std::string("Null") : v.toString().toStdString(); };
    for (const auto& c : cases)
        for (const QChar name : columns) {
            const QString col(name);
            const QString lit = c.literal ? QString::fromLatin1(c.literal) : QString();
            // the row an update changes: the column's value before is not the one stored
            auto row = [&] { run(QStringLiteral("INSERT INTO V (K, %1) VALUES (1, %2)").arg(col, col == "Y" ? "Yes" : "7")); };
            // The first entry is the yardstick for the others, so AddNew has to stay at the top.
            // Entries marked literal put the value into the statement's text and are skipped for a
            // value that has none. The functions refer to c, col, lit and row by reference and are
            // run within the same pass of the loop.
            const struct {
                const char* name;
                bool literal;
                std::function<void()> store;
            } paths[] = {
                {"record set AddNew", false,
                 [&] {
                     auto rs = db->OpenRecordset("V", dbOpenTable);
                     rs->AddNew();
                     rs->Fields("K").setValue(1);
                     rs->Fields(col).setValue(c.value);
                     rs->Update();
                 }},
                {"record set Edit", false,
                 [&] {
                     row();
                     auto rs = db->OpenRecordset("V", dbOpenDynaset);
                     rs->Edit();
                     rs->Fields(col).setValue(c.value);
                     rs->Update();
                 }},
                {"UPDATE by parameter", false,
                 [&] {
                     row();
                     db->Execute(QStringLiteral("UPDATE V SET %1 = ? WHERE K = 1").arg(col), dbFailOnError, {c.value});
                 }},
                {"UPDATE of every row", false,
                 [&] {
                     row();
                     // Without a WHERE clause this can take the path that checks the value once
                     // for the statement, unlike the entry before it.
                     db->Execute(QStringLiteral("UPDATE V SET %1 = ?").arg(col), dbFailOnError, {c.value});
                 }},
                {"UPDATE by text", true,
                 [&] {
                     row();
                     // K is set along with the column, so the statement has more than one
                     // assignment.
                     run(QStringLiteral("UPDATE V SET K = 1, %1 = %2 WHERE K = 1").arg(col, lit));
                 }},
                {"UPDATE by an expression", true,
                 [&] {
                     row();
                     // The sum makes the value an expression the statement works out. SQLite's own
                     // arithmetic would read '12abc' as 12 here; the case wants 3421 all the same.
                     run(QStringLiteral("UPDATE V SET %1 = (%2) + 0 WHERE K = 1").arg(col, lit));
                 }},
                {"UPDATE by an expression of a parameter", false,
                 [&] {
                     row();
                     db->Execute(QStringLiteral("UPDATE V SET %1 = 0 + (?) WHERE K = 1").arg(col), dbFailOnError,
                                 {c.value});
                 }},
                {"INSERT VALUES", false,
                 [&] {
                     db->Execute(QStringLiteral("INSERT INTO V (K, %1) VALUES (1, ?)").arg(col), dbFailOnError, {c.value});
                 }},
                {"INSERT VALUES by text", true,
                 [&] { run(QStringLiteral("INSERT INTO V (K, %1) VALUES (1, %2)").arg(col, lit)); }},
                {"INSERT without a column list", true,
                 [&] {
                     QStringList values{"1", "Null", "Null", "Null", "Null", "Null", "Null", "Null"};
                     // The column's place in the list plus one, because K comes first: for S, at
                     // index 2, the value goes into slot 3. The other columns get Null.
                     values[columns.indexOf(col) + 1] = lit;
                     run(QStringLiteral("INSERT INTO V VALUES (%1)").arg(values.join(", ")));
                 }},
                {"INSERT of an expression", true,
                 [&] { run(QStringLiteral("INSERT INTO V (K, %1) VALUES (1, (%2) * 1)").arg(col, lit)); }},
                {"INSERT SELECT", true,
                 [&] { run(QStringLiteral("INSERT INTO V (%1, K) SELECT %2 AS Given, X FROM Source").arg(col, lit)); }},
            };
            Outcome first{};
            for (const auto& p : paths) {
                if (p.literal && !c.literal)
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 = %2, %3")
                                 .arg(col, c.literal ? lit : QString::fromStdString(text(c.value)), QLatin1String(p.name))
                                 .toStdString());
                // Each path starts from an empty table; the inserts and row() all use K = 1 and
                // would otherwise meet the row of the path before.
                run("DELETE FROM V");
                // Values in braces are evaluated from left to right, so the store has run before
                // the column is read. With the order reversed, the old state would be read.
                const Outcome got{errorOf(p.store), stored(col)};
                if (&p == &paths[0]) {
                    first = got;
                    // With refused at 0 the case does not say whether a column takes the value:
                    // 40000, for one, is too large for a BYTE but fits a LONG. The record set
                    // decides, and the other paths are held to its answer below.
                    if (c.refused) {
                        EXPECT_EQ(got.error, c.refused);
                    }
                    if (c.yesNo && col == "Y") {
                        EXPECT_EQ(got.error, 0);
                        EXPECT_EQ(text(got.stored), c.yesNo);
                    }
                    continue;
                }
                EXPECT_EQ(got.error, first.error);
                // After an error the stored values are not compared, as they differ by nature: a
                // refused insert leaves no row, a refused update leaves the old 7 or Yes.
                if (first.error == 0) {
                    EXPECT_EQ(text(got.stored), text(first.stored));
                    // Equal texts can hide different types, a whole 1 and a floating 1 for
                    // instance, so the type is compared as well.
                    EXPECT_EQ(got.stored.typeId(), first.stored.typeId());
                }
            }
        }
    // Takes back the row changes only; V and Source were made before the transaction began.
    ws().Rollback();
}

// Without dbFailOnError a row whose value does not fit is left out, as a row that
// breaks a check is; the others take their rounded values.
TEST_F(SqlTest, ARowWhoseValueDoesNotFitIsLeftOutWithoutFailOnError)
{
    run("CREATE TABLE V (K LONG, S SHORT)");
    run("INSERT INTO V VALUES (1, 1)");
    run("INSERT INTO V VALUES (2, 32767)");
    // Row 1 goes from 1 to 1.5, stored as 2. Row 2 would be 32767.5, which rounds to 32768 and is
    // too large, so it keeps its value and is not counted.
    db->Execute("UPDATE V SET S = S + 0.5", 0);
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_EQ(column("SELECT S FROM V ORDER BY K", "S"), QStringList({"2", "32767"}));
    // Row 1 would fit again, since 2.5 rounds to 2, but the second row's failure now fails the
    // statement, and the table stays as it was.
    EXPECT_EQ(errorOf([&] { db->Execute("UPDATE V SET S = S + 0.5", dbFailOnError); }), 3349);
    EXPECT_EQ(column("SELECT S FROM V ORDER BY K", "S"), QStringList({"2", "32767"}));

    // A value no Yes/No or number column can hold: a whole number's rows are left out, any
    // other value leaves out the statement's rows; never another value stored.
    run("CREATE TABLE W (K LONG, Y YESNO, C CURRENCY, F SINGLE, D DOUBLE)");
    run("INSERT INTO W VALUES (1, Yes, 1, 1, 1)");
    // Each entry is a whole statement here. They cover literals, expressions, parameters and
    // INSERT ... SELECT, because a misfit is noticed at a different place in each.
    const EveryRowCase unfit[] = {
        {"UPDATE W SET D = 'NaN'", {}},
        {"UPDATE W SET F = 1e309", {}},
        {"UPDATE W SET C = ''", {}},
        {"UPDATE W SET Y = '12abc'", {}},
        {"UPDATE W SET D = ('5x') + 1", {}},
        {"UPDATE W SET Y = ?", {QStringLiteral("(5)")}},
        {"UPDATE W SET D = ?", {std::numeric_limits<double>::infinity()}},
        {"INSERT INTO W (K, Y) VALUES (2, ' ')", {}},
        {"INSERT INTO W (K, C, D) VALUES (2, 1, 'inf')", {}},
        {"INSERT INTO W (K, D) VALUES (2, ?)", {QStringLiteral("1,5")}},
        {"INSERT INTO W (K, Y) SELECT 2, '0x10' FROM W", {}},
    };
    for (const auto& c : unfit) {
        SCOPED_TRACE(c.set);
        db->Execute(c.set, 0, Parameters(c.params));
        EXPECT_EQ(db->RecordsAffected(), 0);
        // The single row shows both that the update changed nothing and that no row with K = 2 was
        // added. Yes reads as -1 when joined to text.
        EXPECT_EQ(column("SELECT K & ',' & Y & ',' & C & ',' & F & ',' & D AS R FROM W", "R"),
                  QStringList({"1,-1,1,1,1"}));
    }
}

// Texts compare without regard to case, a text the statement works out as well as a column.
TEST_F(SqlTest, TextExpressionsCompareWithoutRegardToCase)
{
    run("CREATE TABLE tblPluRetail (MenuPluNum TEXT(14), Qty SHORT)");
    run("INSERT INTO tblPluRetail VALUES ('FC12', 1)");
    run("INSERT INTO tblPluRetail VALUES ('fc34', 2)");
    run("INSERT INTO tblPluRetail VALUES ('Ab', 3)");
    // The literal is put in the other case than the data, on either side of the operator, in
    // ranges, in lists and inside IIf, since a computed text does not bring a column's comparison
    // rule with it in SQLite. The last two cases, a plain column and a number, guard against
    // upsetting what already compares properly.
    const QueryCase cases[] = {
        {"SELECT * FROM tblPluRetail WHERE Left(MenuPluNum, 2) = 'fc' ORDER BY Qty", "MenuPluNum", "FC12,fc34"},
        {"SELECT * FROM tblPluRetail WHERE 'FC' = Left(MenuPluNum, 2) ORDER BY Qty", "MenuPluNum", "FC12,fc34"},
        {"SELECT * FROM tblPluRetail WHERE Left(MenuPluNum, 2) <> 'fc' ORDER BY Qty", "MenuPluNum", "Ab"},
        {"SELECT * FROM tblPluRetail WHERE Left(MenuPluNum, 1) > 'b' ORDER BY Qty", "MenuPluNum", "FC12,fc34"},
        {"SELECT * FROM tblPluRetail WHERE Left(MenuPluNum, 2) IN ('ab', 'xy') ORDER BY Qty", "MenuPluNum", "Ab"},
        {"SELECT * FROM tblPluRetail WHERE Left(MenuPluNum, 2) NOT IN ('FC') ORDER BY Qty", "MenuPluNum", "Ab"},
        {"SELECT * FROM tblPluRetail WHERE Left(MenuPluNum, 1) BETWEEN 'a' AND 'b' ORDER BY Qty", "MenuPluNum", "Ab"},
        {"SELECT * FROM tblPluRetail WHERE MenuPluNum & 'x' = 'FC12X' ORDER BY Qty", "MenuPluNum", "FC12"},
        {"SELECT * FROM tblPluRetail WHERE IIf(Left(MenuPluNum, 1) = 'F', 'yes', 'no') = 'YES' ORDER BY Qty",
         "MenuPluNum", "FC12,fc34"},
        {"SELECT * FROM tblPluRetail WHERE Mid(MenuPluNum, 2, 1) = ? ORDER BY Qty", "MenuPluNum", "FC12,fc34"},
        {"SELECT * FROM tblPluRetail WHERE MenuPluNum = 'fc12' ORDER BY Qty", "MenuPluNum", "FC12"},
        {"SELECT * FROM tblPluRetail WHERE Qty = 2 ORDER BY Qty", "MenuPluNum", "fc34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList got;
        // The value "c" is passed to every case though just the Mid case has a ? for it, so a
        // spare parameter must be accepted.
        auto rs = db->OpenRecordset(c.sql, dbOpenSnapshot, 0, {QStringLiteral("c")});
        for (; !rs->EOF_(); rs->MoveNext())
            got << rs->Fields(c.field).text();
        EXPECT_EQ(got.join(','), c.rows);
    }
    // Finds FC12 and fc34, hence the count of 2; the delete below then finds Ab by its last
    // letter.
    db->Execute("UPDATE tblPluRetail SET Qty = 0 WHERE Left(MenuPluNum, 2) = 'Fc'", dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 2);
    db->Execute("DELETE FROM tblPluRetail WHERE Right(MenuPluNum, 1) = 'B'", dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 1);
}

// The expected texts fix the spacing as well, since the translated tokens are joined again with
// spaces. Yes in double quotes is a text and becomes a single-quoted literal, while True as a bare
// word becomes -1.
TEST_F(SqlTest, TranslationIsByTokens)
{
    // text inside literals is left alone
    EXPECT_EQ(translateSql("SELECT 'a & b', \"Yes\" FROM t WHERE x = True"),
              "SELECT 'a & b' , 'Yes' FROM t WHERE x = -1");
    EXPECT_EQ(translateSql("DELETE * FROM t"), "DELETE FROM t");
    // Brackets turn into double quotes, which SQLite reads as names. That works because
    // double-quoted texts are turned into single-quoted ones, so the two cannot be confused.
    EXPECT_EQ(translateSql("SELECT [My Col] FROM [t]"), "SELECT \"My Col\" FROM \"t\"");
}

}  // namespace
}  // namespace daotest
