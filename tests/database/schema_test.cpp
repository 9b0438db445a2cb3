// Schema change operations and field type conversions on real tables.

#include "db_fixture.h"

#include "database/schema_changes.h"

using namespace platform::dao;

namespace {

// Applies schema changes to small tables and checks the resulting fields, indexes and values. Each
// test creates and opens its own site database with open, runs one operation on TheDatabase or on
// one of its tables, and then reads the definitions and rows back through the same connection. The
// expectations also record side effects: a converted field moves to the end of its table, nulls
// turn into an empty text or a zero, and some indexes disappear. Several operations are called
// again to show that a second run changes nothing.
class Schema : public dbtest::SiteDatabase {
protected:
    void open(const QStringList& sql)
    {
        createDatabase(QStringLiteral("VeltraLink.mdb"), sql);
        ASSERT_TRUE(OpenVeltraDbase(true));
    }
    // Looks the table up anew on each call, so checks made after an operation see the current
    // definition.
    TableDef& table(const QString& name) { return TheDatabase->TableDefs()(name); }
    // Keeps the order of the collection, which lets the tests see that a rebuilt field has moved
    // to the end.
    QStringList fieldNames(const QString& t)
    {
        QStringList n;
        for (const auto& f : table(t).Fields())
            n << f->Name();
        return n;
    }
    QStringList indexNames(const QString& t)
    {
        QStringList n;
        for (const auto& i : table(t).Indexes())
            n << i->Name();
        return n;
    }
    QStringList values(const QString& sql)
    {
        QStringList out;
        auto rs = TheDatabase->OpenRecordset(sql, dbOpenSnapshot);
        while (!rs->EOF_()) {
            const QVariant v = rs->Fields(0).Value();
            // Null gets a text of its own, so it cannot pass for an empty string where a
            // conversion should have replaced it.
            out << (isNull(v) ? QStringLiteral("<null>") : v.toString());
            rs->MoveNext();
        }
        return out;
    }
};

TEST_F(Schema, FieldForEveryTableSkipsTablesThatHaveItAndTheVersionTable)
{
    // One table lacks the field, one has it with another type, and one is the version table that
    // must be left out.
    open({QStringLiteral("CREATE TABLE A (X LONG)"), QStringLiteral("CREATE TABLE B (DateUpdated LONG)"),
          QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)")});
    // The type is given as its number in text form; 10 comes back as dbText below.
    EXPECT_EQ(AddFieldToAllTables(*TheDatabase, QStringLiteral("DateUpdated"), QStringLiteral("10")), 0);
    EXPECT_EQ(table(QStringLiteral("A")).Fields()(QStringLiteral("DateUpdated")).Type(), dbText);
    EXPECT_TRUE(table(QStringLiteral("A")).Fields()(QStringLiteral("DateUpdated")).AllowZeroLength());
    // An existing field is left alone, even though its type differs from the one asked for.
    EXPECT_EQ(table(QStringLiteral("B")).Fields()(QStringLiteral("DateUpdated")).Type(), dbLong);
    EXPECT_FALSE(findField(table(QStringLiteral("DatabaseVersion")), QStringLiteral("DateUpdated")));
    for (const auto& td : TheDatabase->TableDefs()) {
        if (td->Name().startsWith(QLatin1String("MSys"))) {
            EXPECT_FALSE(findField(*td, QStringLiteral("DateUpdated"))) << td->Name().toStdString();
        }
    }
}

TEST_F(Schema, NumberedFieldsAreAddedOnlyWhenTheFirstIsMissing)
{
    open({QStringLiteral("CREATE TABLE tblPluRetail (Code LONG)"),
          QStringLiteral("CREATE TABLE T2 (PintPrice1 CURRENCY)"),
          QStringLiteral("CREATE TABLE T3 (PintPrice2 CURRENCY)")});
    // Adds PintPrice1 to PintPrice7 after Code, which makes eight fields.
    EXPECT_EQ(dbuAddSimilarFieldsToTable(*TheDatabase, QStringLiteral("tblPluRetail"), QStringLiteral("PintPrice"),
                                         QStringLiteral("5"), 7),
              0);
    EXPECT_EQ(fieldNames(QStringLiteral("tblPluRetail")),
              (QStringList{"Code", "PintPrice1", "PintPrice2", "PintPrice3", "PintPrice4", "PintPrice5", "PintPrice6",
                           "PintPrice7"}));
    EXPECT_EQ(dbuAddSimilarFieldsToTable(*TheDatabase, QStringLiteral("tblPluRetail"), QStringLiteral("PintPrice"),
                                         QStringLiteral("5"), 7),
              0);
    EXPECT_EQ(fieldNames(QStringLiteral("tblPluRetail")).size(), 8);
    // PintPrice1 exists, so the whole series counts as present and numbers 2 to 7 are not filled
    // in.
    EXPECT_EQ(dbuAddSimilarFieldsToTable(*TheDatabase, QStringLiteral("T2"), QStringLiteral("PintPrice"),
                                         QStringLiteral("5"), 7),
              0);
    EXPECT_EQ(fieldNames(QStringLiteral("T2")), QStringList{"PintPrice1"});
    // A negative count adds nothing and still reports success.
    EXPECT_EQ(dbuAddSimilarFieldsToTable(*TheDatabase, QStringLiteral("T2"), QStringLiteral("Other"),
                                         QStringLiteral("5"), -2),
              0);
    EXPECT_EQ(fieldNames(QStringLiteral("T2")), QStringList{"PintPrice1"});
    // A count of zero adds a single field under the bare name, without a number.
    EXPECT_EQ(
        dbuAddSimilarFieldsToTable(*TheDatabase, QStringLiteral("T2"), QStringLiteral("Flag"), QStringLiteral("3"), 0),
        0);
    EXPECT_EQ(table(QStringLiteral("T2")).Fields()(QStringLiteral("Flag")).Type(), dbInteger);
    // A later member already there: the engine refuses the field defined twice.
    EXPECT_NE(dbuAddSimilarFieldsToTable(*TheDatabase, QStringLiteral("T3"), QStringLiteral("PintPrice"),
                                         QStringLiteral("5"), 3),
              0);
    // The first field was added before the second one failed, and it stays: the operation does not
    // undo its partial work.
    EXPECT_TRUE(findField(table(QStringLiteral("T3")), QStringLiteral("PintPrice1")));
}

TEST_F(Schema, DeleteIndexRemovesEveryIndexHoldingTheField)
{
    open({QStringLiteral("CREATE TABLE T (Code LONG, Code14 TEXT(14), Other LONG)"),
          QStringLiteral("CREATE UNIQUE INDEX ByCode ON T (Code)"),
          QStringLiteral("CREATE INDEX ByBoth ON T (Other, CODE)"),
          QStringLiteral("CREATE INDEX ByOther ON T (Other)")});
    // The name is matched without regard to case and at any position, so ByCode goes and so does
    // ByBoth, where CODE is the second field.
    DeleteIndex(table(QStringLiteral("T")), QStringLiteral("code"));
    EXPECT_EQ(indexNames(QStringLiteral("T")), QStringList{"ByOther"});
    DeleteIndex(table(QStringLiteral("T")), QStringLiteral("Missing"));
    EXPECT_EQ(indexNames(QStringLiteral("T")), QStringList{"ByOther"});
}

TEST_F(Schema, TextFieldsRebuiltKeepValuesAndAcceptEmptyTexts)
{
    open({QStringLiteral("CREATE TABLE FuncText (Txt TEXT(5), N LONG, Desc2 TEXT(10))"),
          QStringLiteral("INSERT INTO FuncText VALUES ('abc', 1, NULL)"),
          QStringLiteral("INSERT INTO FuncText VALUES (NULL, 2, 'x')"),
          QStringLiteral("CREATE TABLE Numbers (N LONG)")});
    auto td = TheDatabase->TableDefs().Item(QStringLiteral("FuncText"));
    // The call clears the caller's pointer, so the table has to be looked up again afterwards.
    removeTextFieldLengthRestrictions(td);
    EXPECT_EQ(td, nullptr);
    // N keeps its place, while the two text fields are created anew behind it.
    EXPECT_EQ(fieldNames(QStringLiteral("FuncText")), (QStringList{"N", "Txt", "Desc2"}));
    EXPECT_TRUE(table(QStringLiteral("FuncText")).Fields()(QStringLiteral("Txt")).AllowZeroLength());
    // The null in the second row has become an empty text.
    EXPECT_EQ(values(QStringLiteral("SELECT Txt FROM FuncText ORDER BY N")), (QStringList{"abc", ""}));
    EXPECT_EQ(values(QStringLiteral("SELECT Desc2 FROM FuncText ORDER BY N")), (QStringList{"", "x"}));
    // These 16 characters would not have fitted the original five.
    TheDatabase->Execute(QStringLiteral("UPDATE FuncText SET Txt = 'longer than five'"), dbFailOnError);

    // A table without text fields must come through unchanged.
    auto numbers = TheDatabase->TableDefs().Item(QStringLiteral("Numbers"));
    removeTextFieldLengthRestrictions(numbers);
    EXPECT_EQ(fieldNames(QStringLiteral("Numbers")), QStringList{"N"});
}

TEST_F(Schema, ZeroLengthAllowedOnTextAndMemoOnly)
{
    open({QStringLiteral("CREATE TABLE T (A TEXT(10), B MEMO, C LONG, D DATETIME)")});
    // Switched off first, so the check below sees the operation turn it on and not a default.
    TheDatabase->TableDefs()(QStringLiteral("T")).Fields()(QStringLiteral("A")).AllowZeroLength(false);
    removeZeroLengthConstraintsFromDatabase(*TheDatabase);
    auto& f = table(QStringLiteral("T")).Fields();
    EXPECT_TRUE(f(QStringLiteral("A")).AllowZeroLength());
    EXPECT_TRUE(f(QStringLiteral("B")).AllowZeroLength());
    EXPECT_EQ(f(QStringLiteral("C")).Type(), dbLong);
    EXPECT_EQ(f(QStringLiteral("D")).Type(), dbDate);
    // Confirms that the engine really accepts empty texts, beyond what the property says.
    TheDatabase->Execute(QStringLiteral("INSERT INTO T (A, B) VALUES ('', '')"), dbFailOnError);
}

TEST_F(Schema, KeyValuesLongBecomeTextWithValuesKept)
{
    // KeyValue1 and KeyValue3 are to be converted; KeyValue2 is already text but has an index of
    // its own.
    open({QStringLiteral(
              "CREATE TABLE DirectKey (RegisterNumber TEXT(20), KeyValue1 LONG, KeyValue2 TEXT(20), KeyValue3 LONG)"),
          QStringLiteral("CREATE INDEX ByKv2 ON DirectKey (KeyValue2)"),
          QStringLiteral("CREATE INDEX ByReg ON DirectKey (RegisterNumber)"),
          QStringLiteral("INSERT INTO DirectKey VALUES ('000012', 123, 'abc', NULL)")});
    convertKeyValueLongFieldsToText(table(QStringLiteral("DirectKey")));
    // KeyValue2 stays in place, and the converted fields follow it in their old order.
    EXPECT_EQ(fieldNames(QStringLiteral("DirectKey")),
              (QStringList{"RegisterNumber", "KeyValue2", "KeyValue1", "KeyValue3"}));
    EXPECT_EQ(table(QStringLiteral("DirectKey")).Fields()(QStringLiteral("KeyValue1")).Type(), dbText);
    EXPECT_EQ(values(QStringLiteral("SELECT KeyValue1 FROM DirectKey")), QStringList{"123"});
    EXPECT_EQ(values(QStringLiteral("SELECT KeyValue3 FROM DirectKey")), QStringList{""});
    // ByKv2 is lost although its field needed no conversion; the index on RegisterNumber is kept.
    EXPECT_EQ(indexNames(QStringLiteral("DirectKey")), QStringList{"ByReg"});

    // Nothing Long left: nothing changes.
    convertKeyValueLongFieldsToText(table(QStringLiteral("DirectKey")));
    EXPECT_EQ(indexNames(QStringLiteral("DirectKey")), QStringList{"ByReg"});
}

TEST_F(Schema, IntegerBecomesLongWithValuesKept)
{
    open({QStringLiteral("CREATE TABLE FDS (FileNumber INTEGER, NumRecords SHORT)"),
          QStringLiteral("INSERT INTO FDS VALUES (1, 500)"), QStringLiteral("INSERT INTO FDS VALUES (2, NULL)")});
    convertIntegerFieldToLong(table(QStringLiteral("FDS")), QStringLiteral("NumRecords"));
    EXPECT_EQ(table(QStringLiteral("FDS")).Fields()(QStringLiteral("NumRecords")).Type(), dbLong);
    // A null becomes 0 in the converted field, not an empty value.
    EXPECT_EQ(values(QStringLiteral("SELECT NumRecords FROM FDS ORDER BY FileNumber")), (QStringList{"500", "0"}));
    // 100000 is beyond the Integer limit of 32767, so this statement fails unless the field is now
    // a Long.
    TheDatabase->Execute(QStringLiteral("UPDATE FDS SET NumRecords = 100000"), dbFailOnError);
}

TEST_F(Schema, RegisterNumbersBecomeSixDigitTextUnderTheirPrimaryKey)
{
    // FDS has the number in its primary key, Other only in a plain index. Spelled writes the name
    // in different case, and Done already stores it as text.
    open({QStringLiteral("CREATE TABLE FDS (RegisterNumber LONG, FileNumber INTEGER, CONSTRAINT PrimaryKey PRIMARY KEY "
                         "(RegisterNumber, FileNumber))"),
          QStringLiteral("CREATE INDEX ByFile ON FDS (FileNumber)"), QStringLiteral("INSERT INTO FDS VALUES (12, 1)"),
          QStringLiteral("INSERT INTO FDS VALUES (123456, 1)"), QStringLiteral("INSERT INTO FDS VALUES (1234567, 2)"),
          QStringLiteral("CREATE TABLE Other (Id LONG, RegisterNumber LONG, CONSTRAINT PrimaryKey PRIMARY KEY (Id))"),
          QStringLiteral("CREATE INDEX ByReg ON Other (RegisterNumber)"),
          QStringLiteral("INSERT INTO Other VALUES (1, NULL)"),
          QStringLiteral("CREATE TABLE Spelled (registerNumber LONG)"),
          QStringLiteral("INSERT INTO Spelled VALUES (5)"),
          QStringLiteral("CREATE TABLE Done (RegisterNumber TEXT(20))"),
          QStringLiteral("CREATE INDEX ByReg ON Done (RegisterNumber)")});
    EXPECT_EQ(dbuChangeRegisterNumberFieldsToText(*TheDatabase, sitePath), 0);
    EXPECT_EQ(table(QStringLiteral("FDS")).Fields()(QStringLiteral("RegisterNumber")).Type(), dbText);
    // 12 is padded to 000012, 123456 fits exactly, and 1234567 loses its first digit. The list is
    // ordered by file number first, so 234567 comes last.
    EXPECT_EQ(values(QStringLiteral("SELECT RegisterNumber FROM FDS ORDER BY FileNumber, RegisterNumber")),
              (QStringList{"000012", "123456", "234567"}));
    EXPECT_EQ(values(QStringLiteral("SELECT RegisterNumber FROM Other")), QStringList{"000000"});
    // The primary key is back after the conversion, but ByFile is gone even though it did not
    // contain the register number.
    ASSERT_EQ(indexNames(QStringLiteral("FDS")), QStringList{"PrimaryKey"});
    auto pk = table(QStringLiteral("FDS")).Indexes().Item(QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(pk->Primary());
    EXPECT_TRUE(pk->Unique());
    // The order of the key fields must survive the rebuild, with the register number first.
    EXPECT_EQ(pk->Fields()(0).Name(), QStringLiteral("RegisterNumber"));
    EXPECT_EQ(pk->Fields()(1).Name(), QStringLiteral("FileNumber"));

    // Here the key on Id remains, and the index on the converted field is dropped.
    EXPECT_EQ(indexNames(QStringLiteral("Other")), QStringList{"PrimaryKey"});
    // The field name is matched with its exact case, so this one stays a Long.
    EXPECT_EQ(table(QStringLiteral("Spelled")).Fields()(0).Type(), dbLong);
    // A field that is already text is skipped, and its index stays too.
    EXPECT_EQ(indexNames(QStringLiteral("Done")), QStringList{"ByReg"});
    // A second run, with the fields already converted, must also succeed.
    EXPECT_EQ(dbuChangeRegisterNumberFieldsToText(*TheDatabase, sitePath), 0);
}

}  // namespace
