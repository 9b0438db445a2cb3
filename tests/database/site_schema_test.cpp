// The keys and the gaming attribute table the final pass adds to the site
// database, on copies of the blank site database the build wrote.

#include "db_fixture.h"

#include "database/site_schema.h"

using namespace platform::dao;

namespace {

// Runs the final schema pass on a private copy of the built site database and checks the unique
// keys, the gaming attribute table and the Yes/No values it leaves. SetUp prepares that copy and a
// small schema-update database, then opens the site database. Tests damage the copy with SQL or by
// deleting an index, call complete() and read the result back through count(), uniqueKeys() and
// insertError(). The text complete() returns is part of the check: it is empty unless a key had to
// be left out.
class SiteSchema : public dbtest::SiteDatabase {
protected:
    // The base SetUp runs first because the copy is written to the sitePath it leaves, and the
    // copy must be in place before the database is opened. The two gaming rows differ on purpose:
    // row 40 has V0_1 True and row 41 has it Null, so a copy of them shows both cases.
    void SetUp() override
    {
        SiteDatabase::SetUp();
        testsupport::copyBuiltSiteDatabase(sitePath);
        updates = createDatabase(QStringLiteral("dbUpdates.mdb"),
                                 {QStringLiteral("CREATE TABLE GamingNewAttrs (AttributeIndex LONG, Attribute INTEGER, "
                                                 "KeyName TEXT, V0_1 YESNO)"),
                                  QStringLiteral("INSERT INTO GamingNewAttrs VALUES (40, 7, 'POINTS', True)"),
                                  QStringLiteral("INSERT INTO GamingNewAttrs VALUES (41, 8, 'MEMBER', Null)")});
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on to db()
        // without an open database.
        ASSERT_TRUE(OpenVeltraDbase(true));
    }
    Database& db() { return *TheDatabase; }
    // Runs the pass inside a transaction of mainWorkspace and commits it, so the checks that
    // follow read committed data. The result is the maintenance text, with one line ending in CR
    // LF for a key that was left out.
    QString complete()
    {
        mainWorkspace->BeginTrans();
        const QString lines = completeSiteSchema(db(), *mainWorkspace, updates);
        mainWorkspace->CommitTrans();
        return lines;
    }
    // The statement is wrapped as a subquery, so it must be one complete SELECT without a closing
    // semicolon. Count(*) counts rows whatever they hold, Nulls included.
    int count(const QString& sql)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM (") + sql + QStringLiteral(")"),
                                     dbOpenSnapshot);
        const int n = rs->Fields(QStringLiteral("n")).Value().toInt();
        rs->Close();
        return n;
    }
    // Gives each unique index as its name, a colon and its columns in index order, for example
    // "DeptNum:DeptNum" or "PluNumEanNum:PluNum,EanNum". Column order therefore counts when a test
    // compares.
    QStringList uniqueKeys(const QString& table)
    {
        QStringList out;
        for (const auto& ix : db().TableDefs()(table).Indexes()) {
            if (!ix->Unique())
                continue;
            QStringList cols;
            for (const auto& f : ix->Fields())
                cols << f->Name();
            out << ix->Name() + QLatin1Char(':') + cols.join(QLatin1Char(','));
        }
        return out;
    }
    // Turns the engine's error into a number a test can compare, with 0 for success. A successful
    // call leaves its row in the table, which is why calling it twice with one statement tests a
    // key.
    int insertError(const QString& sql)
    {
        try {
            db().Execute(sql, dbFailOnError);
        } catch (const platform::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
    QString updates;
};

// One expected unique key. The columns text must have the index order and no spaces, because it is
// compared with the output of uniqueKeys().
struct KeyCase {
    const char* table;
    const char* index;
    const char* columns;
    const char* row;  // a row that, inserted twice, breaks the key
    // The short table code that ends the maintenance line in brackets when the key cannot be
    // added.
    const char* code;
};

const KeyCase kKeys[] = {
    {"DirectKey3900", "MyTableConstraint", "RegisterNumber,BlockNumber,KeyPosition",
     "(RegisterNumber, BlockNumber, KeyPosition) VALUES ('000001', 1, 2)", "DK39"},
    {"FreeKey3900", "MyTableConstraint", "RegisterNumber,KeySize,KeyBoard,Keye",
     "(RegisterNumber, KeySize, KeyBoard, Keye) VALUES ('000001', 1, 2, 3)", "FK39"},
    {"KeyAttribute3900", "MyTableConstraint", "RegisterNumber,AttributeIndex",
     "(RegisterNumber, AttributeIndex) VALUES ('000001', 4)", "KA39"},
    {"KeyboardName3900", "MyTableConstraint", "RegisterNumber,KeyBoard",
     "(RegisterNumber, KeyBoard) VALUES ('000001', 1)", "KN39"},
    {"KeySize3900", "MyTableConstraint", "RegisterNumber,Address", "(RegisterNumber, Address) VALUES ('000001', 9)",
     "KS39"},
    {"tblDepartments", "DeptNum", "DeptNum", "(DeptNum, DEPTDescription) VALUES (5, 'DRINKS')", "DEPT"},
    {"tblLinkedBarcodes", "PluNumEanNum", "PluNum,EanNum",
     "(PluNum, EanNum, LocationNumber) VALUES ('00000000000123', '04012345678901', 1)", "LEAN"},
};

TEST_F(SiteSchema, BlankDatabaseHasEveryKeyAndRefusesARepeatedRowWith3022)
{
    EXPECT_TRUE(db().TableDefs().contains(QStringLiteral("GamingNewAttrs")));
    for (const KeyCase& k : kKeys) {
        const QString table = QString::fromLatin1(k.table);
        // Name and columns must both match, and the message lists the unique keys found so a
        // mismatch can be read from the log.
        EXPECT_TRUE(uniqueKeys(table).contains(
            QStringLiteral("%1:%2").arg(QString::fromLatin1(k.index), QString::fromLatin1(k.columns))))
            << k.table << ": " << qPrintable(uniqueKeys(table).join(QLatin1Char(' ')));
        const QString insert = QStringLiteral("INSERT INTO %1 %2").arg(table, QString::fromLatin1(k.row));
        EXPECT_EQ(insertError(insert), 0) << k.table;
        // The same statement again: 3022 is the engine's duplicate-key error, so the index is
        // enforced and not merely listed.
        EXPECT_EQ(insertError(insert), 3022) << k.table;
    }
    // Nothing is missing, so the pass adds nothing.
    EXPECT_EQ(complete(), QString());
}

TEST_F(SiteSchema, MissingKeyIsAddedOrLeftOutWhenRowsRepeatItsColumns)
{
    for (const KeyCase& k : kKeys) {
        const QString table = QString::fromLatin1(k.table);
        SCOPED_TRACE(k.table);
        // Deleting the index imitates a database that lacks the key. The built tables start empty,
        // so the insert below leaves exactly one row.
        db().TableDefs()(table).Indexes().Delete(QString::fromLatin1(k.index));
        const QString insert = QStringLiteral("INSERT INTO %1 %2").arg(table, QString::fromLatin1(k.row));
        db().Execute(insert, dbFailOnError);

        // One row: the key comes back.
        EXPECT_EQ(complete(), QString());
        EXPECT_EQ(insertError(insert), 3022);

        // Two equal rows: both stay, the key stays out and the line says why.
        db().TableDefs()(table).Indexes().Delete(QString::fromLatin1(k.index));
        db().Execute(insert, dbFailOnError);
        // The message lists the columns with ", " between them, so the commas of the table entry
        // are widened. For tblLinkedBarcodes it ends "PluNum, EanNum (LEAN)".
        EXPECT_EQ(complete(),
                  QStringLiteral("Maint: Key Not Added, Existing Rows Repeat %1 (%2)\r\n")
                      .arg(QString::fromLatin1(k.columns).replace(QLatin1Char(','), QStringLiteral(", ")),
                           QString::fromLatin1(k.code)));
        EXPECT_EQ(count(QStringLiteral("SELECT * FROM ") + table), 2);
        // A third equal row is accepted, which proves the key really is absent and not just
        // unreported.
        EXPECT_EQ(insertError(insert), 0);
        // With the repeats removed the next pass can add the key, so leaving it out is not final:
        // the first insert then works and the second gives 3022.
        db().Execute(QStringLiteral("DELETE * FROM ") + table, dbFailOnError);
        EXPECT_EQ(complete(), QString());
        EXPECT_EQ(insertError(insert), 0);
        EXPECT_EQ(insertError(insert), 3022);
    }
}

TEST_F(SiteSchema, GamingAttributesCopiedFromTheSchemaUpdatesAndNullYesNoBecomesNo)
{
    // The built database already has this table, so it is dropped to make the pass copy it from
    // the updates database.
    db().Execute(QStringLiteral("DROP TABLE GamingNewAttrs"));
    db().Execute(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription) VALUES (1, 'FOOD')"));
    // a Yes/No column added to rows that exist holds Null in them
    db().Execute(QStringLiteral("ALTER TABLE tblDepartments DROP COLUMN Discount"));
    db().Execute(QStringLiteral("ALTER TABLE tblDepartments ADD COLUMN Discount YESNO"));
    // Confirms the starting state: without a Null here the later check for No would prove nothing.
    ASSERT_EQ(count(QStringLiteral("SELECT * FROM tblDepartments WHERE Discount Is Null")), 1);

    EXPECT_EQ(complete(), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM GamingNewAttrs")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM GamingNewAttrs WHERE AttributeIndex = 40 AND Attribute = 7 "
                                   "AND KeyName = 'POINTS' AND V0_1 = True")),
              1);
    // Null Yes/No values in any table, the copied rows included, read No.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM GamingNewAttrs WHERE V0_1 = False")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM tblDepartments WHERE Discount = No")), 1);

    // Present: not copied again.
    EXPECT_EQ(complete(), QString());
    // A second copy would make this 4.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM GamingNewAttrs")), 2);
}

}  // namespace
