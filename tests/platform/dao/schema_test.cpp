/*
 * Exercises table, field, index, relation and stored-query definitions, made both through the
 * object model and through SQL, on a database kept by SQLite. Each test changes the schema, reads
 * it back through the collections and then runs statements against it, so that metadata and
 * enforcement are seen to agree; refusals are compared by error number. The two version tests at
 * the end also reach the connection through its raw handle, to change tables behind the object
 * layer and to count schema changes. Steps within a test build on one another, so their order
 * matters.
 */
#include "dao_fixture.h"

#include <sqlite3.h>

namespace daotest {
namespace {

using SchemaTest = DaoTest;

struct TypeCase {
    const char* ddl;
    int type;
    int size;
};

TEST_F(SchemaTest, TypeCodesAndSizesFromSqlDefinitions)
{
    // The position of an entry names its table: entry 0 becomes T0, and COUNTER, entry 13, becomes
    // T13, which the attribute check after the loop looks up. An entry put in before COUNTER
    // shifts that name. Sizes are bytes for numbers and dates, the character limit for text, and 0
    // for MEMO.
    const TypeCase cases[] = {
        {"YESNO", dbBoolean, 1}, {"BYTE", dbByte, 1},         {"SHORT", dbInteger, 2},  {"INTEGER", dbLong, 4},
        {"LONG", dbLong, 4},     {"CURRENCY", dbCurrency, 8}, {"SINGLE", dbSingle, 4},  {"DOUBLE", dbDouble, 8},
        {"DATETIME", dbDate, 8}, {"TEXT", dbText, 255},       {"TEXT(12)", dbText, 12}, {"STRING", dbText, 255},
        {"MEMO", dbMemo, 0},     {"COUNTER", dbLong, 4},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ddl);
        const QString t = QStringLiteral("T%1").arg(n++);
        run(QStringLiteral("CREATE TABLE %1 (F %2)").arg(t, QLatin1String(c.ddl)));
        Field& f = db->TableDefs()(t).Fields()("F");
        EXPECT_EQ(f.Type(), c.type);
        EXPECT_EQ(f.Size(), c.size);
    }
    // COUNTER reports the same type and size as LONG, so this attribute bit is what tells the two
    // apart.
    EXPECT_TRUE(db->TableDefs()("T13").Fields()("F").Attributes() & dbAutoIncrField);
}

TEST_F(SchemaTest, FieldsAppendedRenamedAndDeletedKeepTheirDefinitions)
{
    auto td = db->CreateTableDef("Dept");
    td->Fields().Append(td->CreateField("DeptNum", dbInteger));
    td->Fields().Append(td->CreateField("Descr", dbText, 30));
    // The definition is built up detached, and the table exists in the database from this append
    // on. The fields appended below go to a table that already exists.
    db->TableDefs().Append(td);
    auto& tdef = db->TableDefs()("Dept");
    tdef.Fields().Append(tdef.CreateField("Price", dbCurrency));
    tdef.Fields().Append(tdef.CreateField("Note", dbText));
    // A text field made through CreateField without a size gets 50, whereas TEXT without a length
    // in SQL gets 255.
    EXPECT_EQ(tdef.Fields()("Note").Size(), 50);
    tdef.Fields()("Descr").Name("Description");
    EXPECT_EQ(tdef.Fields()("Description").Type(), dbText);
    EXPECT_EQ(tdef.Fields()("Description").Size(), 30);
    tdef.Fields().Delete("Note");
    QStringList names;
    for (const auto& f : tdef.Fields())
        names << f->Name() + QLatin1Char(':') + QString::number(f->Type());
    // The renamed column keeps its place as well as its type, and the deleted one leaves no gap.
    // The numbers are type codes: 3 for dbInteger, 10 for dbText, 5 for dbCurrency.
    EXPECT_EQ(names.join(','), "DeptNum:3,Description:10,Price:5");
    // Names collide without regard to case: "price" meets the existing Price, and "dept" two
    // checks below meets Dept. The check between them shows that a deleted field is really gone
    // from the collection.
    EXPECT_EQ(errorOf([&] { tdef.Fields().Append(tdef.CreateField("price", dbLong)); }), 3191);
    EXPECT_EQ(errorOf([&] { tdef.Fields()("Note"); }), 3265);
    EXPECT_EQ(errorOf([&] { db->TableDefs().Append(db->CreateTableDef("dept")); }), 3010);
    // the data survive a rename
    run("INSERT INTO Dept (DeptNum, Description) VALUES (1, 'Food')");
    tdef.Name("Departments");
    auto rs = db->OpenRecordset("SELECT Description FROM Departments", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value().toString(), "Food");
    // The old name must stop working once the table is renamed, or callers could go on using a
    // stale definition.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("Dept"); }), 3078);
}

TEST_F(SchemaTest, RequiredAndZeroLengthAreEnforcedForSqlAndRecordsets)
{
    auto td = db->CreateTableDef("R");
    auto f = td->CreateField("Name", dbText, 10);
    // Set before the append, so the rule is part of the definition when the table is created.
    f->Required(true);
    td->Fields().Append(f);
    td->Fields().Append(td->CreateField("Other", dbText, 10));
    db->TableDefs().Append(td);
    // Three different rules, three numbers: Name missing and thus Null, Name given as an empty
    // text, and eleven characters for a column of ten.
    EXPECT_EQ(errorOf([&] { run("INSERT INTO R (Other) VALUES ('a')"); }), 3314);
    EXPECT_EQ(errorOf([&] { run("INSERT INTO R (Name) VALUES ('')"); }), 3315);
    EXPECT_EQ(errorOf([&] { run("INSERT INTO R (Name) VALUES ('12345678901')"); }), 3163);
    // Changed on the existing table, and in force for the very next insert: the same empty text
    // refused above is now stored.
    db->TableDefs()("R").Fields()("Name").AllowZeroLength(true);
    run("INSERT INTO R (Name) VALUES ('')");
    // without dbFailOnError the failing row is left out, silently
    db->Execute("INSERT INTO R (Other) VALUES ('b')");
    EXPECT_EQ(db->RecordsAffected(), 0);
    auto rs = db->OpenRecordset("R");
    // The one row is the empty Name stored above; the four refused inserts left nothing behind.
    EXPECT_EQ(rs->RecordCount(), 1);
}

TEST_F(SchemaTest, PrimaryKeyDroppedAndRecreated)
{
    run("CREATE TABLE K (RegType INTEGER, KeyValue LONG CONSTRAINT MyFieldConstraint PRIMARY KEY)");
    auto& td = db->TableDefs()("K");
    ASSERT_EQ(td.Indexes().Count(), 1);
    EXPECT_TRUE(td.Indexes()("MyFieldConstraint").Primary());
    run("INSERT INTO K VALUES (1, 5)");
    EXPECT_EQ(errorOf([&] { run("INSERT INTO K VALUES (2, 5)"); }), 3022);
    // A missing key value has its own number, 3058, apart from the 3022 of a duplicate.
    EXPECT_EQ(errorOf([&] { run("INSERT INTO K (RegType) VALUES (2)"); }), 3058);
    td.Indexes().Delete("MyFieldConstraint");
    EXPECT_EQ(db->TableDefs()("K").Indexes().Count(), 0);
    run("INSERT INTO K VALUES (2, 5)");  // duplicates allowed now
    auto ix = td.CreateIndex("PrimaryKey");
    ix->Primary(true);
    ix->Fields().Append(ix->CreateField("KeyValue"));
    // The index cannot be built while two rows hold KeyValue 5. The same ix object is appended
    // again once the second row is deleted, so a failed append must leave it usable and must not
    // leave a half-made index on the table.
    EXPECT_EQ(errorOf([&] { db->TableDefs()("K").Indexes().Append(ix); }), 3022);
    run("DELETE * FROM K WHERE RegType = 2");
    db->TableDefs()("K").Indexes().Append(ix);
    const auto& back = db->TableDefs()("K").Indexes()("PrimaryKey");
    EXPECT_TRUE(back.Primary());
    // Unique was not set on ix; being primary implies it.
    EXPECT_TRUE(back.Unique());
    EXPECT_EQ(back.fieldsText(), "+KeyValue");
    auto second = td.CreateIndex("Another");
    second->Primary(true);
    second->Fields().Append(second->CreateField("RegType"));
    EXPECT_EQ(errorOf([&] { db->TableDefs()("K").Indexes().Append(second); }), 3283);
    // A column that an index still uses cannot be deleted; the index has to go first.
    EXPECT_EQ(errorOf([&] { db->TableDefs()("K").Fields().Delete("KeyValue"); }), 3280);
}

TEST_F(SchemaTest, IndexNamesArePerTable)
{
    run("CREATE TABLE A (X LONG)");
    run("CREATE TABLE B (X LONG)");
    run("CREATE INDEX Barcode ON A (X)");
    // SQLite keeps index names unique across a whole database, so this second Barcode works only
    // because the layer above keeps names apart by table. Within one table the name is still
    // taken, whatever its case.
    run("CREATE UNIQUE INDEX Barcode ON B (X)");
    EXPECT_EQ(errorOf([&] { run("CREATE INDEX barcode ON A (X)"); }), 3375);
    run("DROP INDEX Barcode ON A");
    EXPECT_EQ(db->TableDefs()("A").Indexes().Count(), 0);
    // Dropping the index on A must not touch the one of the same name on B.
    EXPECT_TRUE(db->TableDefs()("B").Indexes()("Barcode").Unique());
}

TEST_F(SchemaTest, MetadataTablesBeginWithMSys)
{
    run("CREATE TABLE Plain (X LONG)");
    QStringList user;
    for (const auto& t : db->TableDefs())
        if (!t->Name().startsWith("MSys")) {
            user << t->Name();
        } else {
            // An exact comparison, not a bit test: a system table carries no other attribute.
            EXPECT_EQ(t->Attributes(), int(dbSystemObject));
        }
    EXPECT_EQ(user, QStringList{"Plain"});
}

TEST_F(SchemaTest, RelationsAndStoredQueries)
{
    run("CREATE TABLE P (Id LONG CONSTRAINT PK PRIMARY KEY, Name TEXT)");
    run("CREATE TABLE C (PId LONG, Qty LONG)");
    auto rel = db->CreateRelation("PC", "P", "C", dbRelationDeleteCascade);
    auto f = rel->CreateField("Id");
    // The relation's field is named after the column in P, the referenced table; ForeignName gives
    // the matching column in C.
    f->ForeignName("PId");
    rel->Fields().Append(f);
    db->Relations().Append(rel);
    EXPECT_EQ(db->Relations()("PC").ForeignTable(), "C");
    run("INSERT INTO P VALUES (1, 'one')");
    run("INSERT INTO C VALUES (1, 5)");
    EXPECT_EQ(errorOf([&] { run("INSERT INTO C VALUES (2, 5)"); }), 3201);
    run("DELETE FROM P WHERE Id = 1");
    EXPECT_EQ(db->OpenRecordset("C")->RecordCount(), 0);
    // A table that takes part in a relation cannot be deleted, which is why the relation is
    // deleted before C below.
    EXPECT_EQ(errorOf([&] { db->TableDefs().Delete("C"); }), 3303);
    db->Relations().Delete("PC");
    db->TableDefs().Delete("C");

    db->CreateQueryDef("qryNames", "SELECT Name & '!' AS Shout FROM P");
    run("INSERT INTO P VALUES (2, 'two')");
    auto rs = db->OpenRecordset("qryNames");
    EXPECT_EQ(rs->Fields("Shout").Value().toString(), "two!");
    auto join = db->OpenRecordset("SELECT Count(*) AS N FROM qryNames", dbOpenSnapshot);
    // The count is 1 because the row with Id 1 was deleted in the cascade check; it also shows
    // that a stored query can stand as a source in another statement.
    EXPECT_EQ(join->Fields("N").Value().toInt(), 1);
    // The lookup ignores case, while the text comes back exactly as it was given, not in its
    // translated form.
    EXPECT_EQ(db->QueryDefs()("qrynames").SQL(), "SELECT Name & '!' AS Shout FROM P");
    auto q = db->CreateQueryDef("", "PARAMETERS [Which] Long; SELECT Name FROM P WHERE Id = [Which]");
    q->Parameter("Which", 2);
    EXPECT_EQ(q->OpenRecordset(dbOpenSnapshot)->Fields("Name").Value().toString(), "two");
    db->QueryDefs().Delete("qryNames");
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("qryNames"); }), 3078);
}

// Reads the counter SQLite raises when the schema changes. The difference between two readings
// therefore measures how much schema work lay between them.
static int schemaVersionOf(Database& db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "PRAGMA schema_version", -1, &st, nullptr);
    sqlite3_step(st);
    const int v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Counts the triggers of all tables together, not those of one.
static int checkTriggersOf(Database& db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'", -1, &st, nullptr);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

TEST_F(SchemaTest, StatementsMadeBeforeASchemaChangeAreMadeAgain)
{
    run("CREATE TABLE T (A LONG, B TEXT(10))");
    run("INSERT INTO T (A, B) VALUES (2, 'x')");
    run("INSERT INTO T (A, B) VALUES (1, 'y')");
    // the same texts before and after each change, as the upgrade steps issue them,
    // and the table opened as a table
    const QStringList texts = {"SELECT * FROM T", "SELECT * FROM T ORDER BY A", "T"};
    // This first pass opens each text once, so that whatever is kept for it dates from before the
    // change that follows.
    for (const auto& sql : texts)
        EXPECT_EQ(db->OpenRecordset(sql)->Fields().Count(), 2) << sql.toStdString();
    run("ALTER TABLE T ADD COLUMN C SHORT");
    for (const auto& sql : texts) {
        auto rs = db->OpenRecordset(sql);
        ASSERT_EQ(rs->Fields().Count(), 3) << sql.toStdString();
        EXPECT_EQ(rs->Fields(2).Name(), QStringLiteral("C"));
    }
    EXPECT_EQ(db->OpenRecordset("SELECT * FROM T ORDER BY A")->Fields("A").Value().toInt(), 1);
    db->TableDefs()("T").Fields()("C").Name("C2");
    EXPECT_EQ(db->OpenRecordset("T")->Fields(2).Name(), QStringLiteral("C2"));
    // After the rename the old name must not be found, even by a text that was opened while it was
    // still valid.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("T")->Fields("C"); }), 3265);
    {
        auto rs = db->OpenRecordset("T");
        rs->AddNew();
        rs->Fields("C2") = 5;
        rs->Update();
    }
    EXPECT_FALSE(db->OpenRecordset("SELECT * FROM T WHERE C2 = 5")->isEOF());
    db->TableDefs()("T").Fields().Delete("B");
    for (const auto& sql : texts)
        EXPECT_EQ(db->OpenRecordset(sql)->Fields().Count(), 2) << sql.toStdString();
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("SELECT B FROM T"); }), 3061);
    // a change committed on the connection by other means is seen as well, by a
    // statement and by the table opened as a table
    const auto fieldCount = [&] {
        const int n = db->OpenRecordset("T")->Fields().Count();
        EXPECT_EQ(db->OpenRecordset("SELECT * FROM T")->Fields().Count(), n);
        return n;
    };
    sqlite3_exec(db->handle(), "ALTER TABLE T ADD COLUMN D TEXT", nullptr, nullptr, nullptr);
    // T holds A and C2 at this point, so the added D makes three.
    EXPECT_EQ(fieldCount(), 3);
    EXPECT_EQ(db->TableDefs()("T").Fields().Count(), 3);
    // ... and inside a transaction, where the connection holds its read lock, and after a
    // roll-back takes the change back
    ws().BeginTrans();
    // Reading before the change matters: the definition is looked up with 3 columns inside the
    // transaction, and must be looked up afresh after the next statement.
    EXPECT_EQ(fieldCount(), 3);
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db->handle(), "ALTER TABLE T ADD COLUMN E TEXT", nullptr, nullptr, &err), SQLITE_OK) << err;
    EXPECT_EQ(fieldCount(), 4);
    EXPECT_EQ(db->TableDefs()("T").Fields().Count(), 4);
    ws().Rollback();
    EXPECT_EQ(fieldCount(), 3);
    EXPECT_EQ(db->TableDefs()("T").Fields().Count(), 3);
    // Nested levels: each roll-back takes back its own level's change only.
    ws().BeginTrans();
    run("ALTER TABLE T ADD COLUMN F TEXT");
    ws().BeginTrans();
    run("INSERT INTO T (A) VALUES (7)");
    ws().Rollback();  // a level that changed no table
    // F from the outer level is still there: A, C2, D and F. Rolling back a level that only
    // inserted a row must not discard it.
    EXPECT_EQ(fieldCount(), 4);
    ws().BeginTrans();
    run("ALTER TABLE T ADD COLUMN G TEXT");
    EXPECT_EQ(db->TableDefs()("T").Fields().Count(), 5);
    ws().Rollback();
    EXPECT_EQ(fieldCount(), 4);
    EXPECT_EQ(db->TableDefs()("T").Fields().Count(), 4);
    ws().Rollback();
    EXPECT_EQ(fieldCount(), 3);
    EXPECT_EQ(db->TableDefs()("T").Fields().Count(), 3);
}

TEST_F(SchemaTest, ColumnChangesInATransactionWriteTheChecksOnceAndMeetTheNextInsert)
{
    run("CREATE TABLE Other (K LONG, CONSTRAINT PrimaryKey PRIMARY KEY (K))");
    run("CREATE TABLE T (A LONG)");
    // the cost of one change outside a transaction: the column and its checks
    int before = schemaVersionOf(*db);
    run("ALTER TABLE T ADD COLUMN Z0 SHORT");
    // At least two steps are expected, the column and its checks; the bounds below are built from
    // this figure.
    const int single = schemaVersionOf(*db) - before;
    ASSERT_GT(single, 1);

    ws().BeginTrans();
    before = schemaVersionOf(*db);
    const int setAside = checkTriggersOf(*db);  // every table's checks, taken out once for the changes
    for (int i = 1; i <= 10; ++i)
        run(QStringLiteral("ALTER TABLE T ADD COLUMN Z%1 SHORT").arg(i));
    TableDef& td = db->TableDefs()("T");
    auto f = td.CreateField("Name", dbText, 5);
    f->Required(true);
    td.Fields().Append(f);
    const int ddlOnly = schemaVersionOf(*db) - before;
    // Eleven columns are added, Z1 to Z10 and Name, and setAside allows for taking the existing
    // triggers out. Writing the checks again after each column would go past this bound.
    EXPECT_LE(ddlOnly, 11 + 1 + setAside);  // the columns alone: no checks written yet
    // the next insert meets the checks of every column added
    EXPECT_EQ(errorOf([&] { run("INSERT INTO T (A) VALUES (1)"); }), 3314);
    EXPECT_EQ(errorOf([&] { run("INSERT INTO Other (K) VALUES (NULL)"); }), 3058);  // other tables' too
    EXPECT_EQ(errorOf([&] { run("INSERT INTO T (A, Name, Z3) VALUES (1, 'abc', 99999)"); }), 3349);
    EXPECT_EQ(errorOf([&] { run("INSERT INTO T (A, Name) VALUES (1, 'abcdef')"); }), 3163);
    run("INSERT INTO T (A, Name, Z10) VALUES (1, 'abc', 5)");
    ws().CommitTrans();
    // Adds to the eleven columns one writing of the checks, and the other triggers going out and
    // coming back. The inserts between have already forced the checks to be written, so the total
    // covers that too.
    EXPECT_LE(schemaVersionOf(*db) - before, 11 + single + 2 * setAside);

    // metadata of the table not changed is still all there
    EXPECT_EQ(db->TableDefs()("Other").Indexes().Count(), 1);
    // A, the eleven columns Z0 to Z10, and Name.
    EXPECT_EQ(db->TableDefs()("T").Fields().Count(), 13);
    EXPECT_TRUE(db->TableDefs()("T").Fields()("Name").Required());
    EXPECT_EQ(errorOf([&] { run("INSERT INTO Other (K) VALUES (NULL)"); }), 3058);
}

}  // namespace
}  // namespace daotest
