/*
 * Drives recordsets over a small SQLite-backed table and checks where they stand, what they count,
 * how they convert values and which error numbers they raise. A set has one current row and one
 * edit buffer: AddNew or Edit opens the buffer, setValue fills it, and Update or CancelUpdate
 * closes it, so the tests follow that order. errorOf turns a raised error into its number and
 * gives 0 when nothing was raised, which lets one table of cases hold both good and refused input.
 * The later tests send the same rows through RowAppender and through AddNew with Update, then
 * compare what SQLite holds for both.
 */
#include "dao_fixture.h"

#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace daotest {
namespace {

// The three rows made here are the base of the expected numbers in most tests, so changing them
// changes counts, orders and positions throughout.
class RecordsetTest : public DaoTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup goes before the first statement, as run and db are used right
        // after it.
        DaoTest::SetUp();
        run("CREATE TABLE Plu (PLUNo LONG, Descr TEXT(20), Price CURRENCY, Active YESNO, CONSTRAINT PK PRIMARY KEY "
            "(PLUNo))");
        // Gives 10 / Item 1 / 1.25, 20 / Item 2 / 2.5 and 30 / Item 3 / 3.75. The gaps of ten
        // leave room for keys such as 5, 15 and 25, which tests add between the rows or look for
        // in vain.
        for (int i = 1; i <= 3; ++i)
            db->Execute("INSERT INTO Plu (PLUNo, Descr, Price, Active) VALUES (?, ?, ?, True)", dbFailOnError,
                        {i * 10, QStringLiteral("Item %1").arg(i), 1.25 * i});
    }
};

// One way of moving through a freshly opened set, with the flags and the count expected
// afterwards.
struct Position {
    const char* name;
    std::function<void(Recordset&)> go;
    bool bof, eof;
    long count;  // RecordCount as the engine reports it there
};

// RecordCount follows the furthest row reached, not the size of the result: 1 on opening, 2 after
// one step, 3 once the last row was visited.
TEST_F(RecordsetTest, BofEofAndRecordCountInEveryPosition)
{
    const std::vector<Position> cases = {
        {"just opened", [](Recordset&) {}, false, false, 1},
        {"after MoveNext", [](Recordset& r) { r.MoveNext(); }, false, false, 2},
        {"on the last",
         [](Recordset& r) {
             r.MoveNext();
             r.MoveNext();
         },
         false, false, 3},
        {"past the last",
         [](Recordset& r) {
             // MoveLast has already counted the three rows, so the step beyond them turns EOF on
             // and leaves the count at 3.
             r.MoveLast();
             r.MoveNext();
         },
         false, true, 3},
        {"before the first", [](Recordset& r) { r.MovePrevious(); }, true, false, 1},
        {"MoveLast", [](Recordset& r) { r.MoveLast(); }, false, false, 3},
        {"Move(2)", [](Recordset& r) { r.Move(2); }, false, false, 3},
        {"Move(5) past the end", [](Recordset& r) { r.Move(5); }, false, true, 3},
        {"back to first",
         [](Recordset& r) {
             // Going back does not lower the count: the last row was visited, so it stays 3 on the
             // first row.
             r.MoveLast();
             r.MoveFirst();
         },
         false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew for each case, because a set remembers how far it was read and an earlier
        // case would raise the count of the next.
        auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo", dbOpenDynaset);
        c.go(*rs);
        EXPECT_EQ(rs->BOF(), c.bof);
        EXPECT_EQ(rs->EOF_(), c.eof);
        EXPECT_EQ(rs->RecordCount(), c.count);
    }
}

// A number in ORDER BY names an output column of the select list, also when the list has aliases,
// expressions, a star or a subquery.
TEST_F(RecordsetTest, OrderByPositionsCountTheSelectListsColumns)
{
    // This row has the lowest number and price but the highest Descr, so a sort by Descr gives
    // another sequence than a sort by number or price.
    db->Execute("INSERT INTO Plu (PLUNo, Descr, Price) VALUES (5, 'Item 9', 0.5)", dbFailOnError);
    // Left(Descr, 4) is 'Item' in every row, so in "ORDER BY 2, 3 DESC" the first key ties and the
    // price decides: 3.75, 2.5, 1.25, 0.5, which is 30, 20, 10, 5.
    struct Case {
        const char* sql;
        Parameters params;
        // The PLUNo values expected, in the order the set gives them.
        std::vector<int> plus;
    } cases[] = {
        {"SELECT PLUNo, Descr, Price FROM Plu ORDER BY 2 DESC", {}, {5, 30, 20, 10}},
        {"SELECT DeptNo, Descr AS D, PLUNo FROM (SELECT 1 AS DeptNo, * FROM Plu) ORDER BY 3", {}, {5, 10, 20, 30}},
        {"SELECT Descr AS [Description], PLUNo FROM Plu ORDER BY 2 desc", {}, {30, 20, 10, 5}},
        {"SELECT * FROM Plu ORDER BY 3", {}, {5, 10, 20, 30}},
        {"SELECT Plu.* FROM Plu ORDER BY 2 DESC", {}, {5, 30, 20, 10}},
        {"SELECT PLUNo, Price * -1 AS Neg FROM Plu ORDER BY 2 ASC", {}, {30, 20, 10, 5}},
        {"SELECT PLUNo, Left(Descr, 4) AS D, Price FROM Plu ORDER BY 2, 3 DESC", {}, {30, 20, 10, 5}},
        {"SELECT PLUNo FROM Plu WHERE PLUNo > ? ORDER BY 1 DESC", {10}, {30, 20}},
        {"SELECT TOP 2 PLUNo, Descr FROM Plu ORDER BY 2", {}, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Both set types must give the same order for the same statement.
        for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
            auto rs = db->OpenRecordset(QString::fromLatin1(c.sql), type, c.params);
            std::vector<int> got;
            for (; !rs->EOF_(); rs->MoveNext())
                got.push_back(rs->Fields("PLUNo").Value().toInt());
            EXPECT_EQ(got, c.plus) << "type " << type;
        }
    }
    // The set edits the row it shows.
    auto rs = db->OpenRecordset("SELECT PLUNo, Descr FROM Plu ORDER BY 2 DESC", dbOpenDynaset);
    // By Descr descending the set begins with 5 (Item 9), then 30 (Item 3), so one step reaches
    // 30. Going by any other column would edit a different row.
    rs->MoveNext();
    ASSERT_EQ(rs->Fields("PLUNo").Value().toInt(), 30);
    rs->Edit();
    rs->Fields("Descr").setValue(QStringLiteral("Changed"));
    rs->Update();
    // Read through a second set, so the value comes from the table and not from the buffer or row
    // of the set that wrote it.
    auto check = db->OpenRecordset("SELECT Descr FROM Plu WHERE PLUNo = 30", dbOpenSnapshot);
    EXPECT_EQ(check->Fields(0).Value().toString(), "Changed");
    // A position past the last column is an error, as before.
    EXPECT_NE(errorOf([&] { db->OpenRecordset("SELECT PLUNo, Descr FROM Plu ORDER BY 3", dbOpenDynaset); }), 0);
}

// With no rows there is no current record, so even MoveFirst fails and a field cannot be read. The
// count is 0 rather than the 1 a set with rows starts with.
TEST_F(RecordsetTest, EmptySetIsBothBofAndEofAndMovesFail)
{
    auto rs = db->OpenRecordset("SELECT * FROM Plu WHERE PLUNo > 1000", dbOpenDynaset);
    EXPECT_TRUE(rs->BOF());
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Fields("PLUNo").Value(); }), 3021);
    // A bare table name with no type given opens as a table-type set.
    auto table = db->OpenRecordset("Plu");
    EXPECT_EQ(table->Type(), dbOpenTable);
    EXPECT_EQ(table->RecordCount(), 3);  // table type knows every row
}

// The first step past an end is allowed and leaves the set standing there; the next step in the
// same direction is the error.
TEST_F(RecordsetTest, MovingPastEitherEndIsNoCurrentRecord)
{
    auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo", dbOpenSnapshot);
    // From the first row this lands before the set without an error, so the call is not wrapped in
    // errorOf.
    rs->MovePrevious();
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), 3021);
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    // With no current row the position reads as -1.
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    // Setting a position works from past the end too. Positions start at 0, so 1 is the second
    // row, PLUNo 20.
    rs->AbsolutePosition(1);
    // Field names are matched without regard to case.
    EXPECT_EQ(rs->Fields("pluno").Value().toInt(), 20);
    // Three rows give the positions 0 to 2, and anything above them is refused.
    EXPECT_EQ(errorOf([&] { rs->AbsolutePosition(7); }), 3001);
}

// Positions count the live rows: a deleted row leaves no gap in them.
TEST_F(RecordsetTest, AbsolutePositionSkipsDeletedRows)
{
    auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo", dbOpenDynaset);
    // Position 2 is the third row, as counting starts at 0.
    rs->AbsolutePosition(2);
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 30);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->AbsolutePosition(0);
    rs->Delete();
    // With 10 deleted, 20 moves to position 0 and 30 to position 1, which leaves 2 outside the
    // set.
    rs->AbsolutePosition(1);
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 30);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(errorOf([&] { rs->AbsolutePosition(2); }), 3001);
    // -1 is what the getter reports for no current row, but it is not accepted as a position to go
    // to.
    EXPECT_EQ(errorOf([&] { rs->AbsolutePosition(-1); }), 3001);
}

// Reading, editing, bookmarks and deletion must carry the full 64-bit rowid. Cut to 32 bits,
// 5000000000 would become 705032704 and name no row of this table.
TEST_F(RecordsetTest, RowsBeyondThirtyTwoBitKeysAreReadEditedAndAdded)
{
    // a row whose rowid does not fit 32 bits, between the others in the set's order
    sqlite3_exec(db->handle(), "INSERT INTO Plu (rowid, PLUNo, Descr) VALUES (5000000000, 15, 'Far')", nullptr, nullptr,
                 nullptr);
    // The order is 10, 15, 20, 30, so the far row comes second although its rowid is the largest.
    auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo", dbOpenDynaset);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("Descr").Value().toString(), "Far");
    rs->Edit();
    rs->Fields("Descr").setValue("Edited");
    rs->Update();
    // Kept across the moves and the AddNew below, after which it must still lead to the edited
    // row.
    const QByteArray far = rs->Bookmark();
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 20);
    rs->AddNew();  // SQLite gives it a rowid after the largest
    rs->Fields("PLUNo").setValue(99);
    rs->Update();
    // Update leaves the set on the row it was on; LastModified is the way to the row just added.
    rs->Bookmark(rs->LastModified());
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 99);
    rs->Bookmark(far);
    EXPECT_EQ(rs->Fields("Descr").Value().toString(), "Edited");
    // Deletes row 15, the one the bookmark has just made current.
    rs->Delete();
    auto check = db->OpenRecordset("SELECT PLUNo FROM Plu ORDER BY PLUNo", dbOpenSnapshot);
    // A snapshot counts the rows visited, so the last one must be reached before the count means
    // the whole result.
    check->MoveLast();
    EXPECT_EQ(check->RecordCount(), 4);  // 10, 20, 30, 99
    // The set held 10, 15, 20 and 30, gained 99 and lost 15, which leaves four.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 4);  // the deleted row no longer counted
}

// The table has no key and its two rows are equal in every field, so the set must tell them apart
// by row identity. Matching on old values would change or delete both.
TEST_F(RecordsetTest, EditAndDeleteOneOfTwoIdenticalRows)
{
    run("CREATE TABLE NoKey (A LONG, B TEXT(10))");
    run("INSERT INTO NoKey VALUES (1, 'x')");
    run("INSERT INTO NoKey VALUES (1, 'x')");
    auto rs = db->OpenRecordset("NoKey", dbOpenDynaset);
    rs->Edit();
    rs->Fields("B").setValue("y");
    rs->Update();
    // Sorted by B, one changed row gives x, then y. Had the edit hit both rows, the first would
    // already be y.
    auto check = db->OpenRecordset("SELECT B FROM NoKey ORDER BY B", dbOpenSnapshot);
    EXPECT_EQ(check->Fields("B").Value().toString(), "x");
    check->MoveNext();
    EXPECT_EQ(check->Fields("B").Value().toString(), "y");

    rs->MoveNext();  // the untouched twin
    rs->Delete();
    // After Delete the set still stands on the removed row, and reading it raises 3167, not the
    // 3021 of a set with no current record.
    EXPECT_EQ(errorOf([&] { rs->Fields("B").Value(); }), 3167);
    auto left = db->OpenRecordset("SELECT * FROM NoKey", dbOpenSnapshot);
    left->MoveLast();
    EXPECT_EQ(left->RecordCount(), 1);
    EXPECT_EQ(left->Fields("B").Value().toString(), "y");
}

// Closing with a new row still open raises nothing and writes nothing; the values set for it are
// lost.
TEST_F(RecordsetTest, AddNewLeftPendingIsDroppedOnClose)
{
    auto rs = db->OpenRecordset("Plu", dbOpenTable);
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), dbEditAdd);
    rs->Fields("PLUNo").setValue(99);
    rs->Close();
    // Once closed, the set answers a move with 3420, whatever rows it held before.
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), 3420);
    // Count(*) without GROUP BY returns one row even when nothing matches, so the field can be
    // read without testing EOF first.
    auto count = db->OpenRecordset("SELECT Count(*) AS N FROM Plu WHERE PLUNo = 99", dbOpenSnapshot);
    EXPECT_EQ(count->Fields("N").Value().toInt(), 0);
}

// Saving a new row does not make it current. A save that fails leaves the new row open, so the
// caller has to correct it or cancel it.
TEST_F(RecordsetTest, AddNewUpdateAppendsAndKeepsPosition)
{
    auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo", dbOpenDynaset);
    rs->AddNew();
    rs->Fields("PLUNo").setValue(5);
    rs->Fields("Descr").setValue("New");
    rs->Update();
    EXPECT_EQ(rs->EditMode(), dbEditNone);
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 10);  // still where it was
    rs->Bookmark(rs->LastModified());
    EXPECT_EQ(rs->Fields("Descr").Value().toString(), "New");
    // Price was not set and its column has no default, so the saved row holds Null.
    EXPECT_TRUE(isNull(rs->Fields("Price").Value()));
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 4);
    // a duplicate key is refused and the edit stays open
    rs->AddNew();
    // 10 is already a key in the table, and the clash shows at Update, not when the value is set.
    rs->Fields("PLUNo").setValue(10);
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3022);
    EXPECT_EQ(rs->EditMode(), dbEditAdd);
    // CancelUpdate closes the edit, so the Update after it has nothing to save and raises 3020.
    rs->CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);
}

// Seek needs a table-type set on which Index has been chosen. Before that it fails, even for a key
// that is in the table.
TEST_F(RecordsetTest, SeekOnIndexWithNoMatch)
{
    auto rs = db->OpenRecordset("Plu", dbOpenTable);
    EXPECT_EQ(errorOf([&] { rs->Seek("=", 10); }), 3019);
    rs->Index("PK");
    struct Case {
        const char* op;
        int key;
        bool found;
        // The PLUNo expected after the seek; it has no meaning when found is false.
        int at;
    };
    // With the keys 10, 20 and 30, ">=" 25 takes the first key at or above it, 30, and "<=" 25 the
    // last at or below it, 20. "<" 20 gives the nearest smaller key, 10, and nothing lies above 30
    // or below 10.
    const Case cases[] = {
        {"=", 20, true, 20}, {"=", 25, false, 0},  {">=", 25, true, 30}, {">", 20, true, 30},
        {"<", 20, true, 10}, {"<=", 25, true, 20}, {">", 30, false, 0},  {"<", 10, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + std::to_string(c.key));
        rs->Seek(c.op, c.key);
        EXPECT_EQ(rs->NoMatch(), !c.found);
        // After a failed seek the test makes no claim about the current row.
        if (c.found) {
            EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), c.at);
        }
    }
    EXPECT_EQ(errorOf([&] { rs->Index("Nope"); }), 3800);
    // A dynaset takes no index at all, not even one that exists on its table.
    auto dyn = db->OpenRecordset("SELECT * FROM Plu", dbOpenDynaset);
    EXPECT_EQ(errorOf([&] { dyn->Index("PK"); }), 3251);
}

// Criteria are conditions as in a WHERE clause, here with bracketed and table-qualified names, the
// * wildcard and a parameter. FindNext and FindPrevious go on from the current row, while
// FindFirst and FindLast search the whole set.
TEST_F(RecordsetTest, FindFirstNextLastWithTextWithoutCase)
{
    auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo", dbOpenDynaset);
    rs->FindFirst("Descr = 'ITEM 2'");
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 20);
    // The pattern fits all three rows; the parameter 15 shuts out 10, so the first match is 20.
    rs->FindFirst("[Descr] LIKE 'item*' AND PLUNo > ?", {15});
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 20);
    // The search begins after the current row, so 20 does not match again and 30 is found.
    rs->FindNext("Descr LIKE 'item*'");
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 30);
    rs->FindNext("Descr LIKE 'item*'");
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 30);  // stays
    // 10 and 20 fit the condition, and the last of them in the set's order is 20.
    rs->FindLast("Plu.PLUNo < 30");
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 20);
    // Every row of the fixture is active, so the nearest one before 20 is 10.
    rs->FindPrevious("Active = True");
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 10);
}

// Follows values of several types from setValue through storage and back, including the difference
// between empty text, Null and a field that was not set.
TEST_F(RecordsetTest, ValuesNullEmptyBooleanCurrencyDate)
{
    run("CREATE TABLE V (T TEXT(5), M MEMO, B YESNO, C CURRENCY, D DATETIME, I SHORT, Y BYTE, L LONG)");
    // Empty text is allowed on this column first, so the "" stored below is a value of its own and
    // can be told from Null.
    db->TableDefs()("V").Fields()("T").AllowZeroLength(true);
    auto rs = db->OpenRecordset("V", dbOpenDynaset);
    rs->AddNew();
    rs->Fields("T").setValue("");
    // Any number but zero counts as Yes: 5 reads back as true and is held as -1.
    rs->Fields("B").setValue(5);
    // Currency keeps four decimals, so 12.34567 rounds to 12.3457, held as the integer 123457.
    rs->Fields("C").setValue("12.34567");
    rs->Fields("D").setValue(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
    rs->Update();
    // The set was empty when opened; the row just added is now its first.
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields("T").Value().toString(), "");
    EXPECT_FALSE(isNull(rs->Fields("T").Value()));
    EXPECT_TRUE(isNull(rs->Fields("M").Value()));
    // text() turns Null into an empty string, while Value() keeps the two apart.
    EXPECT_EQ(rs->Fields("M").text(), "");
    EXPECT_EQ(rs->Fields("B").Value(), QVariant(true));
    EXPECT_EQ(rs->Fields("C").currencyValue().scaled, 123457);
    EXPECT_EQ(rs->Fields("D").Value().toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
    // The multiplication makes the column a plain number, so the stored value comes out without
    // the conversion to true or false.
    auto raw = db->OpenRecordset("SELECT B * 1 AS X FROM V", dbOpenSnapshot);
    EXPECT_EQ(raw->Fields("X").Value().toInt(), -1);  // stored as -1
}

// A value that does not fit is refused by setValue itself, before any Update. The new row stays
// open after a refusal, so one AddNew serves all the cases.
TEST_F(RecordsetTest, OutOfRangeAssignmentsAreRefused)
{
    run("CREATE TABLE V (T TEXT(5), I SHORT, Y BYTE, L LONG, C CURRENCY)");
    auto rs = db->OpenRecordset("V", dbOpenDynaset);
    rs->AddNew();
    struct Case {
        const char* field;
        QVariant value;
        int error;
    };
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits a SHORT, 32767.6
    // becomes 32768 and does not. 2147483648.0 is one more than a LONG holds. Text that is no
    // number gets 3421 instead of the range error, while "12" is converted.
    const Case cases[] = {
        {"T", "123456", 3163}, {"T", "12345", 0}, {"I", 32768, 3349}, {"I", -32768, 0}, {"I", 32767.4, 0},
        {"I", 32767.6, 3349},  {"Y", 256, 3349},  {"Y", -1, 3349},    {"Y", 255, 0},    {"L", 2147483648.0, 3349},
        {"L", "abc", 3421},    {"C", 1e16, 3349}, {"I", "12", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        EXPECT_EQ(errorOf([&] { rs->Fields(c.field).setValue(c.value); }), c.error);
    }
    rs->Fields("I").setValue(2.5);  // rounds to even
    // Rounding halves upwards would give 3 here.
    EXPECT_EQ(rs->Fields("I").Value().toInt(), 2);
    rs->CancelUpdate();
    // With the edit cancelled there is no buffer to write into, so setting a field fails.
    EXPECT_EQ(errorOf([&] { rs->Fields("I").setValue(1); }), 3020);
    // An unknown name fails on the lookup, before any value is involved.
    EXPECT_EQ(errorOf([&] { rs->Fields("Nope"); }), 3265);
}

// Currency is a 64-bit integer counting ten-thousandths, which ends just above 922337203685477.
// Values outside must raise an error and not wrap round or stick at the limit.
TEST_F(RecordsetTest, CurrencyBeyondItsRangeOverflows)
{
    run("CREATE TABLE V (C CURRENCY)");
    auto rs = db->OpenRecordset("V", dbOpenDynaset);
    rs->AddNew();
    // Texts that are no plain decimal are read as numbers, and checked as numbers are.
    for (const QVariant& v : {QVariant("1e308"), QVariant("-1e308"), QVariant("922337203685478"), QVariant(-1e300)}) {
        SCOPED_TRACE(v.toString().toStdString());
        EXPECT_EQ(errorOf([&] { rs->Fields("C").setValue(v); }), 3349);
    }
    // An exponent is fine when the number fits: 1500 times 10000 is 15000000.
    rs->Fields("C").setValue("1.5e3");
    EXPECT_EQ(rs->Fields("C").currencyValue().scaled, 15000000);
    // The ends of the range as decimals.
    bool ok = false;
    // Equals 9223372036854775807 ten-thousandths, the largest qint64. Doubles of this size are
    // 0.125 apart, so reading the text by way of a double could not give the exact last digits.
    EXPECT_EQ(Currency::fromString(QStringLiteral("922337203685477.5807"), &ok).scaled,
              std::numeric_limits<qint64>::max());
    EXPECT_TRUE(ok);
    // The negative end reaches one ten-thousandth further, as the smallest qint64 does.
    EXPECT_EQ(Currency::fromString(QStringLiteral("-922337203685477.5808"), &ok).scaled,
              std::numeric_limits<qint64>::min());
    EXPECT_TRUE(ok);
    // One ten-thousandth above the top. fromString reports this through ok, while fromDouble
    // raises an error.
    Currency::fromString(QStringLiteral("922337203685477.5808"), &ok);
    EXPECT_FALSE(ok);
    rs->CancelUpdate();
    // 922337203685478 times 10000 is already above the largest qint64. NaN compares false with
    // every limit, so a test such as d > max alone would let it through.
    for (double d : {1e308, -1e308, 922337203685478.0, std::nan("")})
        EXPECT_EQ(errorOf([&] { Currency::fromDouble(d); }), 6) << d;
    // The last whole number below the top still converts.
    EXPECT_EQ(errorOf([&] { Currency::fromDouble(922337203685477.0); }), 0);
    // CCur in a statement: the statement fails, no number is made up.
    EXPECT_NE(errorOf([&] { run("UPDATE Plu SET Descr = CCur(1e308)"); }), 0);
    // CCur in a statement rounds to four decimals like an assignment to a currency field.
    auto ccur = db->OpenRecordset("SELECT CCur(12.34567) AS X FROM Plu", dbOpenSnapshot);
    EXPECT_EQ(ccur->Fields("X").Value().toDouble(), 12.3457);
}

// Which rows belong to a set is settled when it is opened. A row inserted by a statement appears
// after Requery.
TEST_F(RecordsetTest, SetIsFixedAtOpenAndRequeryReadsAgain)
{
    auto rs = db->OpenRecordset("SELECT * FROM Plu", dbOpenDynaset);
    run("INSERT INTO Plu (PLUNo) VALUES (40)");
    // The count covers rows visited, so the end is reached first; otherwise a 3 could not be told
    // from a set read only part of the way.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->Requery();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveFirst();
    // The result is ordered by field first, then by row: four lists, one for each Plu column, of
    // two values each.
    const auto rows = rs->GetRows(2);
    ASSERT_EQ(rows.size(), 4);  // fields
    EXPECT_EQ(rows[0].size(), 2);
    // GetRows moves past what it returned. Rows 0 and 1 were taken, so the set stands on position
    // 2.
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    auto snap = db->OpenRecordset("SELECT * FROM Plu", dbOpenSnapshot);
    // A snapshot is read-only, so Edit is refused.
    EXPECT_EQ(errorOf([&] { snap->Edit(); }), 3027);
}

// A column found once reads each current row, in the edit buffer too, and stays the set's
// column across Requery; a name the set lacks reads Null, and a closed set refuses.
TEST_F(RecordsetTest, ColumnFoundOnceReadsTheCurrentRow)
{
    auto rs = db->OpenRecordset("SELECT PLUNo, Descr FROM Plu ORDER BY PLUNo", dbOpenDynaset);
    // The lookup ignores case, so "descr" finds Descr.
    const Column descr = rs->column(QStringLiteral("descr"));
    // Price exists in the table but not in the select list, and only the set's own columns count.
    const Column none = rs->column(QStringLiteral("Price"));
    EXPECT_TRUE(descr.found());
    EXPECT_FALSE(none.found());
    QStringList seen;
    for (; !rs->EOF_(); rs->MoveNext()) {
        seen << descr.value().toString();
        // Reading a column that was not found gives an invalid QVariant and raises nothing, even
        // while the set is on a row.
        EXPECT_FALSE(none.value().isValid());
    }
    EXPECT_EQ(seen, QStringList({"Item 1", "Item 2", "Item 3"}));
    // Past the last row, a found column raises the same error as a read through Fields.
    EXPECT_EQ(errorOf([&] { descr.value(); }), 3021);
    // The column is not looked up again, so the object found before must still be tied to the set
    // afterwards.
    rs->Requery();
    rs->Edit();
    rs->Fields("Descr").setValue(QStringLiteral("Changed"));
    // Read before any Update, so the value can only come from the edit buffer.
    EXPECT_EQ(descr.value().toString(), QStringLiteral("Changed"));
    rs->Close();
    EXPECT_EQ(errorOf([&] { descr.value(); }), 3420);
    // A Column made without a set reads as invalid too, instead of failing.
    EXPECT_FALSE(Column().value().isValid());
}

// A set read row after row sees every change made while it is read, whichever way the change
// came, and reads the same rows again from the start.
struct ChangeWhileRead {
    const char* name;
    // A SELECT statement or a bare table name. The test tells them apart by a space and opens a
    // dynaset or a table-type set accordingly.
    const char* source;
    std::function<void(Database&)> change;  // made after the first row was read
    std::vector<QString> expected;          // Descr of every row, first to last, after the change
};

TEST_F(RecordsetTest, RowsReadInTurnShowChangesMadeMeanwhile)
{
    // A row deleted ahead keeps its place in the open set and reads as empty text, so the expected
    // list still has three entries. The other cases change values or columns but not the number of
    // rows.
    const std::vector<ChangeWhileRead> cases = {
        {"statement update ahead", "SELECT * FROM Plu ORDER BY PLUNo",
         [](Database& d) { d.Execute("UPDATE Plu SET Descr = 'New' WHERE PLUNo = 30", dbFailOnError); },
         {"Item 1", "Item 2", "New"}},
        {"update through the handle, sorted set", "SELECT PLUNo, Descr FROM Plu ORDER BY Descr DESC",
         [](Database& d) {
             // Goes straight to SQLite and past Database::Execute, so the set cannot rely on
             // Execute to learn that the table changed.
             sqlite3_exec(d.handle(), "UPDATE Plu SET Descr = 'Item 0' WHERE PLUNo = 10", nullptr, nullptr, nullptr);
         },
         {"Item 3", "Item 2", "Item 0"}},
        {"row deleted ahead", "Plu",
         [](Database& d) { d.Execute("DELETE FROM Plu WHERE PLUNo = 20", dbFailOnError); }, {"Item 1", "", "Item 3"}},
        {"no change", "SELECT Descr FROM Plu ORDER BY PLUNo DESC", [](Database&) {}, {"Item 3", "Item 2", "Item 1"}},
        {"column added", "SELECT * FROM Plu WHERE PLUNo >= 10",
         [](Database& d) { d.Execute("ALTER TABLE Plu ADD COLUMN Extra LONG", dbFailOnError); },
         {"Item 1", "Item 2", "Item 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change the rows, so they are made again for each one. This does not undo an ALTER
        // TABLE: a case put after "column added" would run with the Extra column in place.
        run("DELETE FROM Plu");
        for (int i = 1; i <= 3; ++i)
            db->Execute("INSERT INTO Plu (PLUNo, Descr) VALUES (?, ?)", dbFailOnError,
                        {i * 10, QStringLiteral("Item %1").arg(i)});
        auto rs = db->OpenRecordset(c.source, QString(c.source).contains(' ') ? dbOpenDynaset : dbOpenTable);
        // The first row is read before the change, so its old text is what the list holds. A case
        // must therefore change a row that comes later in the set.
        std::vector<QString> seen{rs->Fields("Descr").text()};
        c.change(*db);
        for (rs->MoveNext(); !rs->EOF_(); rs->MoveNext())
            seen.push_back(rs->Fields("Descr").text());
        EXPECT_EQ(seen, c.expected);
        // again from the first row, and once more after a row out of turn
        for (int round = 0; round < 2; ++round) {
            seen.clear();
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
                seen.push_back(rs->Fields("Descr").text());
            EXPECT_EQ(seen, c.expected);
            rs->MoveLast();
            // The value is not used; reading the last row here breaks the row-after-row sequence,
            // and the next round must still come out right.
            rs->Fields("Descr").text();
        }
        rs->Close();
    }
}

// Two sets of one statement read in turns, one opened while the other is half read: each
// reads its own rows.
TEST_F(RecordsetTest, SetsOfOneStatementReadInTurnsReadTheirOwnRows)
{
    const char* sql = "SELECT PLUNo, Descr FROM Plu WHERE PLUNo >= ? ORDER BY PLUNo DESC";
    // 10 selects 30, 20, 10 and, further down, 20 selects 30, 20. If the sets shared a parameter
    // or a reading position, a list would come out too short, too long or with a row repeated.
    auto a = db->OpenRecordset(sql, dbOpenSnapshot, 0, {10});
    std::vector<int> seenA{a->Fields("PLUNo").Value().toInt()}, seenB;
    auto b = db->OpenRecordset(sql, dbOpenSnapshot, 0, {20});
    // Runs until both sets are at the end. The tests inside are needed because either may get
    // there first, and reading or moving on from there raises an error.
    for (a->MoveNext(); !a->EOF_() || !b->EOF_();) {
        if (!b->EOF_()) {
            seenB.push_back(b->Fields("PLUNo").Value().toInt());
            b->MoveNext();
        }
        if (!a->EOF_()) {
            seenA.push_back(a->Fields("PLUNo").Value().toInt());
            a->MoveNext();
        }
    }
    EXPECT_EQ(seenA, (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(seenB, (std::vector<int>{30, 20}));
}

// ---- new rows: defaults and dates as the engine wrote them ---------------------------
struct InsertPath {
    const char* name;
    std::function<void(Database&, const QVariant& date)> insert;  // one row with Code 1 and DateUpdated set
};

// Four ways of adding a row must give the same result: Flag is No without a declared default,
// Shown is Yes, Qty is 5, Code is 7, and a date put into the text column takes the short date
// format.
TEST_F(RecordsetTest, NewRowsGetDefaultsAndTextDatesOnEveryPath)
{
    run("CREATE TABLE P (Code LONG, Flag YESNO, Shown YESNO DEFAULT True, Qty SHORT DEFAULT 5, DateUpdated TEXT(20))");
    // a default given after the column exists counts as well
    db->TableDefs()("P").Fields()("Code").DefaultValue(QVariant(7));
    const InsertPath paths[] = {
        {"AddNew",
         [](Database& d, const QVariant& date) {
             auto rs = d.OpenRecordset("SELECT * FROM P", dbOpenDynaset);
             rs->AddNew();
             EXPECT_EQ(rs->Fields("Flag").Value(), QVariant(false));  // No before the row is saved
             rs->Fields("DateUpdated").setValue(date);
             rs->Update();
         }},
        {"INSERT with a parameter",
         [](Database& d, const QVariant& date) {
             d.Execute("INSERT INTO P (DateUpdated) VALUES (?)", dbFailOnError, {date});
         }},
        {"query Execute",
         [](Database& d, const QVariant& date) {
             auto q =
                 d.CreateQueryDef(QString(), "PARAMETERS pDate DateTime; INSERT INTO P (DateUpdated) VALUES (pDate)");
             // The parameter gets its value before Execute, under the name declared in the
             // statement.
             q->Parameter("pDate", date);
             q->Execute(dbFailOnError);
         }},
        {"UPDATE of a new row",
         [](Database& d, const QVariant& date) {
             // The row is first saved without a date, which is how the UPDATE finds it. Qty is
             // given its own default value, so the checks below hold for this path too.
             d.Execute("INSERT INTO P (Qty) VALUES (5)", dbFailOnError);
             d.Execute("UPDATE P SET DateUpdated = ? WHERE DateUpdated IS NULL", dbFailOnError, {date});
         }},
    };
    struct DateCase {
        QVariant value;
        const char* form;
        // A plain date is written without a time; a date with a time has it added after a space.
        const char* text;
    };
    const DateCase dates[] = {
        {QDate(2026, 3, 4), "", "04/03/2026"},
        {QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)), "", "04/03/2026 09:05:07"},
        {QDate(2026, 3, 4), "yyyy-MM-dd", "2026-03-04"},
    };
    for (const auto& path : paths) {
        for (const auto& dc : dates) {
            SCOPED_TRACE(std::string(path.name) + " / " + dc.text);
            // Set before the insert, because the date becomes text when it is written, not when it
            // is read.
            setShortDateFormat(QLatin1String(dc.form));
            run("DELETE FROM P");
            path.insert(*db, dc.value);
            auto rs = db->OpenRecordset("SELECT * FROM P", dbOpenSnapshot);
            ASSERT_FALSE(rs->EOF_());
            EXPECT_EQ(rs->Fields("Flag").Value(), QVariant(false));
            EXPECT_EQ(rs->Fields("Shown").Value(), QVariant(true));
            EXPECT_EQ(rs->Fields("Qty").Value().toInt(), 5);
            EXPECT_EQ(rs->Fields("Code").Value().toInt(), 7);
            EXPECT_EQ(rs->Fields("DateUpdated").Value().toString(), QLatin1String(dc.text));
            // The condition matches a stored No. Had the flag been left Null, the comparison would
            // not hold and no row would be found.
            EXPECT_EQ(db->OpenRecordset("SELECT Code FROM P WHERE Flag = No")->RecordCount(), 1);
        }
    }
    // The format lives outside the database and the fixture, so it is put back here; tests run
    // later would otherwise write dates in the last case's form.
    setShortDateFormat(QString());
    EXPECT_EQ(shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    // an explicit Yes/No value stays; the day-zero date writes its time alone
    run("INSERT INTO P (Flag, Shown) VALUES (True, False)");
    auto rs = db->OpenRecordset("SELECT * FROM P WHERE Flag = True", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("Shown").Value(), QVariant(false));
    EXPECT_EQ(dateText(QDateTime(QDate(1899, 12, 30), QTime(13, 0))), QStringLiteral("13:00:00"));
}

// Rows saved one after another with different fields, begun and dropped, through one set:
// each row holds what was set for it and the defaults, nothing of the row before.
TEST_F(RecordsetTest, RowsOfOneSetWithDifferentFieldsKeepNothingOfTheRowBefore)
{
    // Q has a declared default, B falls back to No, and the other columns start as Null. The
    // checks below rest on these three kinds of starting value.
    run("CREATE TABLE R (N LONG, T TEXT(10), D DATETIME, B YESNO, C CURRENCY, Q SHORT DEFAULT 5)");
    auto rs = db->OpenRecordset("R", dbOpenTable);
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5, 7));
    rs->AddNew();
    rs->Fields("N").setValue(1);
    rs->Fields("T").setValue("one");
    rs->Fields("D").setValue("2026-03-04 09:05:07");
    rs->Fields("B").setValue(5);
    rs->Fields("C").setValue("12.34567");
    // read back before the row is saved: the forms a saved row reads in
    EXPECT_EQ(rs->Fields("D").Value(), QVariant(when));
    EXPECT_EQ(rs->Fields("B").Value(), QVariant(true));
    EXPECT_EQ(rs->Fields("C").Value(), QVariant(12.3457));
    EXPECT_EQ(rs->Fields("Q").Value().toInt(), 5);
    EXPECT_EQ(rs->Fields("T").Value(), QVariant(QStringLiteral("one")));
    rs->Update();
    rs->AddNew();
    rs->Fields("N").setValue(2);
    // The first row had "one" here; a buffer not cleared would show it again.
    EXPECT_TRUE(isNull(rs->Fields("T").Value()));
    rs->Update();
    rs->AddNew();  // dropped: its values go with it
    rs->Fields("N").setValue(99);
    rs->Fields("T").setValue("dropped");
    rs->Fields("Q").setValue(7);
    rs->CancelUpdate();
    // Q must be back at its default 5, not the 7 given to the dropped row.
    rs->AddNew();
    EXPECT_TRUE(isNull(rs->Fields("T").Value()));
    EXPECT_EQ(rs->Fields("Q").Value().toInt(), 5);
    rs->Fields("N").setValue(3);
    // Gives 2026-03-05 09:05:07, a date different from the first row's, so a value carried over
    // would show.
    rs->Fields("D").setValue(when.addDays(1));
    rs->Update();
    rs->MoveFirst();
    rs->Edit();  // an edit fills the buffer from the row ...
    rs->Fields("T").setValue("first");
    rs->Update();
    rs->AddNew();  // ... and the next new row starts empty all the same
    EXPECT_TRUE(isNull(rs->Fields("N").Value()));
    EXPECT_TRUE(isNull(rs->Fields("D").Value()));
    EXPECT_EQ(rs->Fields("B").Value(), QVariant(false));
    rs->Fields("N").setValue(4);
    rs->Update();
    rs->Close();

    auto rows = db->OpenRecordset("SELECT * FROM R ORDER BY N", dbOpenSnapshot);
    // The fields N, T, D, B, C, Q joined by bars, with Null as empty text. "2|||false||5"
    // therefore means T, D and C are Null, B is No and Q has its default.
    const char* expected[] = {"1|first|2026-03-04T09:05:07|true|12.3457|5", "2|||false||5",
                              "3||2026-03-05T09:05:07|false||5", "4|||false||5"};
    for (const char* row : expected) {
        ASSERT_FALSE(rows->EOF_());
        QStringList got;
        for (const auto& f : rows->Fields()) {
            const QVariant v = f->Value();
            // Dates are put into ISO form here, so the comparison does not depend on how QVariant
            // writes them.
            got << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
        }
        EXPECT_EQ(got.join('|'), QLatin1String(row));
        rows->MoveNext();
    }
    // Four rows and no more: the dropped row with N 99 would show up as a fifth.
    EXPECT_TRUE(rows->EOF_());
}

// ---- sets that read rows as they are visited -------------------------------------------
TEST_F(RecordsetTest, RecordCountIsRowsVisitedUntilMoveLast)
{
    // Adds 40 to 500 to the three rows of the fixture, fifty in all.
    for (int i = 4; i <= 50; ++i)
        db->Execute("INSERT INTO Plu (PLUNo, Descr) VALUES (?, 'x')", dbFailOnError, {i * 10});
    for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo DESC", type);
        EXPECT_EQ(rs->RecordCount(), 1);
        // The first row and nine more make ten visited. Descending from 500, the tenth is 500 - 9
        // * 10 = 410.
        rs->Move(9);
        EXPECT_EQ(rs->RecordCount(), 10);
        EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 410);
        // Going back to the start keeps the count at the furthest row reached.
        rs->MoveFirst();
        EXPECT_EQ(rs->RecordCount(), 10);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), 50);
        EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 10);
    }
    EXPECT_EQ(db->OpenRecordset("Plu", dbOpenTable)->RecordCount(), 50);
    // a set of several tables or a sum counts the same way
    auto sums = db->OpenRecordset("SELECT Descr, Count(*) AS N FROM Plu GROUP BY Descr ORDER BY Descr", dbOpenSnapshot);
    // The groups are Item 1, Item 2, Item 3 and x. One is counted on opening, four after MoveLast.
    EXPECT_EQ(sums->RecordCount(), 1);
    sums->MoveLast();
    EXPECT_EQ(sums->RecordCount(), 4);
}

TEST_F(RecordsetTest, BookmarksAndAddedRowsAsTheEngineShowsThem)
{
    auto rs = db->OpenRecordset("SELECT * FROM Plu ORDER BY PLUNo DESC", dbOpenDynaset);
    rs->MoveNext();  // 20
    const QByteArray at20 = rs->Bookmark();
    rs->AddNew();
    rs->Fields("PLUNo").setValue(5);
    rs->Update();
    // the current row stays; the added row comes at the end of a dynaset, outside its order
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 20);
    rs->Bookmark(rs->LastModified());
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 5);
    // Active was not set for the added row, and a Yes/No field then reads as No.
    EXPECT_EQ(rs->Fields("Active").Value(), QVariant(false));
    rs->MoveLast();
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 5);
    EXPECT_EQ(rs->RecordCount(), 4);
    // others' new rows are not in the set
    run("INSERT INTO Plu (PLUNo) VALUES (1)");
    rs->MoveFirst();
    // 30, 20, 10 and the added 5 make four. The 1 inserted by a separate statement must not be a
    // fifth.
    long n = 0;
    for (; !rs->EOF_(); rs->MoveNext())
        ++n;
    EXPECT_EQ(n, 4);
    rs->Bookmark(at20);
    EXPECT_EQ(rs->Fields("PLUNo").Value().toInt(), 20);
    rs->Delete();
    // The bookmark is well formed but its row is gone, which gives 3167; bytes that are no
    // bookmark give 3159.
    EXPECT_EQ(errorOf([&] { rs->Bookmark(at20); }), 3167);
    EXPECT_EQ(errorOf([&] { rs->Bookmark("junk"); }), 3159);

    // table type with an index: added rows take their place in the index's order, and a
    // bookmark taken before stays valid
    auto t = db->OpenRecordset("Plu", dbOpenTable);
    t->Index("PK");
    t->MoveLast();
    const QByteArray last = t->Bookmark();  // 30
    t->AddNew();
    t->Fields("PLUNo").setValue(15);
    t->Update();
    t->MoveFirst();
    QList<int> order;
    for (; !t->EOF_(); t->MoveNext())
        order << t->Fields("PLUNo").Value().toInt();
    // 20 was deleted above. 1 and 5 are present because this set was opened after they were
    // stored, and 15 stands between 10 and 30 although it was added last.
    EXPECT_EQ(order, (QList<int>{1, 5, 10, 15, 30}));
    t->Bookmark(last);
    EXPECT_EQ(t->Fields("PLUNo").Value().toInt(), 30);
}

struct SeekCase {
    const char* op;
    // May hold fewer values than the index has columns; the seek then compares the leading ones.
    QList<QVariant> key;
    // The Num expected in the row found.
    int found;
};  // found -1: NoMatch

TEST_F(RecordsetTest, SeekFindsThroughTheIndexInEitherDirection)
{
    run("CREATE TABLE K (Grp TEXT(5), Num LONG, CONSTRAINT ByGrpNum UNIQUE (Grp, Num))");
    run("CREATE INDEX ByNumDesc ON K (Num DESC)");
    // The nine rows are stored out of order, so the results below depend on the index and not on
    // the order of insertion.
    for (const char* g : {"c", "a", "b"})
        for (int num : {5, 1, 3})
            db->Execute("INSERT INTO K (Grp, Num) VALUES (?, ?)", dbFailOnError, {QString::fromLatin1(g), num});
    auto rs = db->OpenRecordset("K", dbOpenTable);
    rs->Index("ByGrpNum");
    // In index order the rows run a1, a3, a5, b1, b3, b5, c1, c3, c5. So ">" (b, 5) crosses into
    // the next group and gives c1, "<" (b, 1) goes back to a5, and "=" (c) stops at the first row
    // of its group. Text keys match without case, as "B" finds b3.
    const SeekCase onGrpNum[] = {
        {"=", {"B", 3}, 3},  {"=", {"b", 4}, -1}, {">=", {"b", 4}, 5}, {">", {"b", 5}, 1},  {"<", {"b", 1}, 5},
        {"<=", {"b", 2}, 1}, {"=", {"c"}, 1},     {">", {"c", 5}, -1}, {"<", {"a", 1}, -1},
    };
    for (const auto& c : onGrpNum) {
        SCOPED_TRACE(std::string(c.op) + " " + c.key[0].toString().toStdString());
        rs->Seek(QLatin1String(c.op), c.key);
        ASSERT_EQ(rs->NoMatch(), c.found < 0);
        if (c.found >= 0) {
            EXPECT_EQ(rs->Fields("Num").Value().toInt(), c.found);
        }
    }
    // The loop above compares Num alone; this checks that the seek really went on into the next
    // group.
    rs->Seek(">", QList<QVariant>{"a", 5});
    EXPECT_EQ(rs->Fields("Grp").Value().toString(), QStringLiteral("b"));
    rs->MoveNext();  // the set moves on in the index's order from the row found
    EXPECT_EQ(rs->Fields("Num").Value().toInt(), 3);
    // This index runs 5, 3, 1. The operators follow the index's order, so ">=" means at or after
    // the key's place in it, which here means smaller numbers.
    rs->Index("ByNumDesc");
    rs->Seek(">=", QVariant(4));  // descending: the first row at or below 4
    EXPECT_EQ(rs->Fields("Num").Value().toInt(), 3);
    rs->Seek("<", QVariant(4));  // ... and the last one above it
    EXPECT_EQ(rs->Fields("Num").Value().toInt(), 5);
}

// The rows of a table as SQLite holds them: per column its storage class and value.
QStringList storedRows(sqlite3* h, const char* table)
{
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    // Ordering by rowid puts the rows of two tables filled in step in the same sequence, so the
    // lists can be compared directly.
    sqlite3_prepare_v2(h, (std::string("SELECT * FROM ") + table + " ORDER BY rowid").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        // The storage class goes in front because the text alone would not tell the integer 3 from
        // the text '3', or Null from empty text. It is asked for before the text, since
        // sqlite3_column_text may convert the value and the type is undefined after that.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << QStringLiteral("%1:%2")
                         .arg(sqlite3_column_type(st, c))
                         .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        rows << cells.join(QLatin1Char('|'));
    }
    // The strings were copied by fromUtf8, so nothing returned points into the statement once it
    // is finalized.
    sqlite3_finalize(st);
    return rows;
}

// Rows given to a RowAppender are stored as AddNew, setValue and Update store them: the
// same conversions and errors, the same starting values for the fields not given. Each
// row goes through both into two tables made alike; the stored rows and the errors agree.
TEST_F(RecordsetTest, AppendedRowsAreStoredAsAddNewAndUpdateStoreThem)
{
    for (const char* t : {"A", "B"})
        run(QStringLiteral("CREATE TABLE %1 (Reg TEXT(6), Num SHORT, Big LONG, Small BYTE, Stamp DATETIME, "
                           "Flag YESNO, Shown YESNO DEFAULT True, Qty SHORT DEFAULT 5, Note MEMO, Price CURRENCY, "
                           "Ratio DOUBLE, CONSTRAINT PK PRIMARY KEY (Reg, Num))")
                .arg(QLatin1String(t)));
    // Changed on both tables before a set is opened on either, so the two sides start from the
    // same defaults.
    db->TableDefs()("B").Fields()("Big").DefaultValue(QVariant(7));
    db->TableDefs()("A").Fields()("Big").DefaultValue(QVariant(7));
    const QDateTime stamp(QDate(2026, 3, 4), QTime(9, 5, 7));
    using Given = std::vector<std::pair<int, QVariant>>;  // slot, value
    // The place in this list is the slot number used in the cases, so it must keep the same order
    // as the names given to the RowAppender.
    const char* names[] = {"Reg", "Num", "Big", "Small", "Stamp", "Flag", "Qty", "Note", "Price", "Ratio"};
    struct Case {
        const char* what;
        Given given;
    };
    // Table A goes through AddNew and B through the appender. Byte arrays stand for Latin-1 text:
    // A receives them converted to a QString, B through setLatin1, and both must store the same.
    const Case cases[] = {
        {"every kind",
         {{0, "R1"},
          {1, 1},
          {2, 70000},
          {3, 255},
          {4, stamp},
          {5, true},
          {6, -3},
          {7, "long note"},
          {8, 1.25},
          {9, 0.5}}},
        {"only the key: the starting values", {{0, "R1"}, {1, 2}}},
        {"numbers as text, text as a number", {{0, 123}, {1, "3"}, {2, " 12 "}, {4, "2026-05-06 07:08:09"}}},
        {"a date into text, text of Latin-1", {{0, QByteArray("\xe9t\xe9")}, {1, 4}, {7, stamp}}},
        {"Null where a value may be", {{0, "R1"}, {1, 5}, {2, QVariant()}, {4, QVariant()}, {6, QVariant()}}},
        {"text too long", {{0, "R1234567"}, {1, 6}}},
        {"Latin-1 too long", {{0, QByteArray("ABCDEFG")}, {1, 6}}},
        {"Integer out of range", {{0, "R1"}, {1, 40000}}},
        {"Byte out of range", {{0, "R1"}, {1, 7}, {3, -1}}},
        {"not a number", {{0, "R1"}, {1, "x"}}},
        {"not a date", {{0, "R1"}, {1, 8}, {4, QDateTime()}}},
        {"a key twice", {{0, "R1"}, {1, 1}}},
        {"a key field Null", {{0, QVariant()}, {1, 9}}},
        {"after the errors", {{0, "R2"}, {1, 1}, {5, false}}},
    };
    auto a = db->OpenRecordset("A", dbOpenTable);
    auto b = db->OpenRecordset("B", dbOpenTable);
    b->Index("PK");
    RowAppender add(*b, {"Reg", "Num", "Big", "Small", "Stamp", "Flag", "Qty", "Note", "Price", "Ratio"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The AddNew route runs first, and its error number, 0 when the row was saved, is what the
        // appender has to match.
        const int old = errorOf([&] {
            a->AddNew();
            for (const auto& [slot, v] : c.given)
                a->Fields(QLatin1String(names[slot]))
                    .setValue(v.typeId() == QMetaType::QByteArray ? QVariant(QString::fromLatin1(v.toByteArray())) : v);
            a->Update();
        });
        // A refused value or a failed Update leaves the new row open, so it is dropped before the
        // next case begins.
        if (old != 0 && a->EditMode() != dbEditNone)
            a->CancelUpdate();
        // The appender keeps its values from row to row, even after a refused one, so the slots
        // are cleared before a case sets its own.
        for (int s = 0; s < 10; ++s)
            add.unset(s);
        const int appended = errorOf([&] {
            for (const auto& [slot, v] : c.given) {
                // The setter is chosen by type so that the typed ones are used as well as set().
                // Booleans, doubles and Null take the default branch.
                switch (v.typeId()) {
                case QMetaType::Int: add.setInt(slot, v.toInt()); break;
                case QMetaType::QString: add.setText(slot, v.toString()); break;
                case QMetaType::QByteArray: add.setLatin1(slot, v.toByteArray()); break;
                case QMetaType::QDateTime: add.setDate(slot, v.toDateTime()); break;
                default: isNull(v) ? add.setNull(slot) : add.set(slot, v);
                }
            }
            add.add();
        });
        EXPECT_EQ(appended, old);
        // Compared after every case, refused ones included, so a row stored by one route alone
        // shows up at the case that caused it.
        EXPECT_EQ(storedRows(db->handle(), "B"), storedRows(db->handle(), "A"));
    }
    // Eight of the fourteen cases are refused, which leaves six rows.
    EXPECT_EQ(storedRows(db->handle(), "A").size(), 6);
    // The set holds the added rows as Update adds them: counted, found, read back.
    EXPECT_EQ(b->RecordCount(), a->RecordCount());
    // The set had PK chosen before the appender was built, so this also shows that appended rows
    // are reachable through the index.
    b->Seek("=", {QStringLiteral("R2"), 1});
    ASSERT_FALSE(b->NoMatch());
    EXPECT_EQ(b->Fields("Qty").Value().toInt(), 5);
    EXPECT_EQ(b->Fields("Shown").Value(), QVariant(true));
    // A value stays for the next rows until it is set again or unset.
    add.setInt(1, 10);
    add.add();
    // An unset slot returns to the starting value of its field, which for Flag is No.
    add.unset(5);
    add.setInt(1, 11);
    add.add();
    auto rs = db->OpenRecordset("SELECT Reg, Flag FROM B WHERE Num >= 10 ORDER BY Num", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("Reg").Value().toString(), QStringLiteral("R2"));
    EXPECT_EQ(rs->Fields("Flag").Value(), QVariant(false));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("Reg").Value().toString(), QStringLiteral("R2"));
    // a field that is not in the set, and a closed set
    EXPECT_EQ(errorOf([&] { RowAppender bad(*b, {"Missing"}); }), 3265);
    b->Close();
    // The appender does not keep the set open: adding a row after Close fails as other calls on a
    // closed set do.
    EXPECT_EQ(errorOf([&] { add.add(); }), 3420);
}

// Stamps given again and again, changing now and then, into a date and into texts: each row
// holds its own stamp as setValue writes it, and a text too short for it fails as there.
TEST_F(RecordsetTest, AppendedStampsAreEachRowsOwn)
{
    for (const char* t : {"A", "B"})
        run(QStringLiteral("CREATE TABLE %1 (Num SHORT, At DATETIME, Shown TEXT(255), Short TEXT(5))")
                .arg(QLatin1String(t)));
    // The two differ by one second, so a stamp or its text kept from the row before would show in
    // the comparison.
    const QDateTime one(QDate(2026, 3, 4), QTime(9, 5, 7)), two(QDate(2026, 3, 4), QTime(9, 5, 8));
    const QDateTime day(QDate(2026, 3, 5), QTime(0, 0));
    struct Case {
        QDateTime stamp;
        // Whether the stamp also goes into the five-character column, where its text does not fit.
        bool intoShort;
    };
    // The order covers a stamp repeated, changed, changed back, and used again after a refused
    // row.
    const Case cases[] = {{one, false}, {one, false}, {two, false}, {one, false}, {day, false}, {day, true}, {two, false}};
    auto a = db->OpenRecordset("A", dbOpenTable);
    auto b = db->OpenRecordset("B", dbOpenTable);
    RowAppender add(*b, {"Num", "At", "Shown", "Short"});
    int num = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(num);
        // Counts refused rows too, so the stored numbers are 1 to 5 and then 7.
        ++num;
        const int old = errorOf([&] {
            a->AddNew();
            a->Fields("Num").setValue(num);
            for (const char* f : {"At", "Shown"})
                a->Fields(f).setValue(c.stamp);
            if (c.intoShort)
                a->Fields("Short").setValue(c.stamp);
            a->Update();
        });
        if (old != 0 && a->EditMode() != dbEditNone)
            a->CancelUpdate();
        add.setInt(0, num);
        // The other slots are set again for each row; this one is not, and a stamp left from the
        // refused row would make the next one fail as well.
        add.unset(3);
        const int appended = errorOf([&] {
            add.setDate(1, c.stamp);
            add.setDate(2, c.stamp);
            if (c.intoShort)
                add.setDate(3, c.stamp);
            add.add();
        });
        EXPECT_EQ(appended, old);
        EXPECT_EQ(storedRows(db->handle(), "B"), storedRows(db->handle(), "A"));
    }
    // One of the seven rows is refused for the short text, which leaves six.
    EXPECT_EQ(storedRows(db->handle(), "A").size(), 6);
}
// Fields named at run time, more than 64 of them; rows that give different fields each take
// the statement of their own fields, and a field given once and unset again goes back to
// its starting value.
TEST_F(RecordsetTest, AppenderOfManyFieldsWritesEachRowsOwnFields)
{
    QStringList names, columns;
    // Eighty columns with the default 7, so a field not given can be told from one that was.
    for (int i = 0; i < 80; ++i) {
        names << QStringLiteral("C%1").arg(i);
        columns << names.back() + QStringLiteral(" LONG DEFAULT 7");
    }
    run(QStringLiteral("CREATE TABLE Wide (%1)").arg(columns.join(QStringLiteral(", "))));
    auto rs = db->OpenRecordset("Wide", dbOpenTable);
    RowAppender add(*rs, names);
    // Each slot gets its own number, so a value written to the wrong column would show.
    for (int s = 0; s < 80; ++s)
        add.setInt(s, s);
    add.add();  // every field
    for (int s = 0; s < 80; ++s)
        if (s != 70)
            add.unset(s);
    add.add();  // the 71st alone
    // Slot 70 had a value in the row before; once unset it must fall back to 7 and not stay 70.
    add.unset(70);
    add.setInt(3, 33);
    add.add();  // the 4th alone
    // each row as storedRows gives it: integers (storage class 1) per column
    const auto row = [](auto value) {
        QStringList cells;
        for (int i = 0; i < 80; ++i)
            cells << QStringLiteral("1:%1").arg(value(i));
        return cells.join(QLatin1Char('|'));
    };
    // Row one holds 0 to 79. Row two is 7 throughout except for 70 in slot 70, and row three
    // except for 33 in slot 3.
    EXPECT_EQ(storedRows(db->handle(), "Wide"),
              QStringList({row([](int i) { return i; }), row([](int i) { return i == 70 ? 70 : 7; }),
                           row([](int i) { return i == 3 ? 33 : 7; })}));
}

}  // namespace
}  // namespace daotest
