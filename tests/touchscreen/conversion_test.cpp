// The conversion of a stored keyboard to the gaming attribute set, on the
// built blank site database with reference rows the tests supply.

#include "keyboard_fixture.h"

#include "common/local_names.h"
#include "database/site_schema.h"
#include "touchscreen/kbd_update.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using runtest::Line;

// Each test stores a keyboard with keyboard(), supplies reference rows, runs KBDupgrade and reads
// the tables back. The result lines, the log and the transaction level are checked beside the
// rows, since a conversion must either go through whole or leave the stored keyboard as it was.
class KeyboardConversion : public kbdtest::KeyboardFixture {
protected:
    void SetUp() override
    {
        KeyboardFixture::SetUp();
        useLink(3900, commsHttp);
        logFileName = dataFile(QStringLiteral("VeltraLinkLog.Txt"));
        // Only the path is set here; the file does not exist until a test calls references() or
        // copies one in. The setter returns the path used before, which TearDown hands back so
        // that later tests do not look into this test's data directory.
        savedUpdates = setSchemaUpdateDatabasePath(dataFile(QStringLiteral("dbUpdates.mdb")));
    }
    void TearDown() override
    {
        setSchemaUpdateDatabasePath(savedUpdates);
        KeyboardFixture::TearDown();
    }
    // A schema-update database whose GamingNewAttrs holds these rows
    // (AttributeIndex, Attribute, KeyName, V0_1).
    void references(const QList<QVariantList>& rowsOf)
    {
        // Creates the file anew, so a test that calls this more than once has to remove the
        // earlier file first.
        auto u = mainWorkspace->CreateDatabase(dataFile(QStringLiteral("dbUpdates.mdb")));
        u->Execute(QStringLiteral("CREATE TABLE GamingNewAttrs (AttributeIndex LONG, Attribute INTEGER, "
                                  "KeyName TEXT, V0_1 YESNO)"));
        for (const QVariantList& r : rowsOf)
            u->Execute(QStringLiteral("INSERT INTO GamingNewAttrs VALUES (?, ?, ?, ?)"), platform::dao::dbFailOnError,
                       Parameters{r[0], r[1], r[2], r[3]});
        u->Close();
    }
    // n attribute rows 0 .. n-1 of a register (the first of type firstType),
    // free keys referring to some of them, and the register's layout and
    // memory-image rows.
    void keyboard(const QString& reg, int n, int16_t firstType = 3900, const QString& table = "KeyAttribute3900")
    {
        // One transaction covers the several hundred inserts. It is committed before the
        // conversion runs, so a transaction level of 0 afterwards shows that the conversion closed
        // its own.
        mainWorkspace->BeginTrans();
        // Attribute wraps at 256 while Keyname keeps the full number: row 300 holds Attribute 44
        // and "KEY 300". Only row 0 takes firstType, the others are stored as 3901. With n = 0 no
        // attribute row is written, but the free keys and the two rows below still are.
        for (int i = 0; i < n; ++i)
            exec(QStringLiteral("INSERT INTO %1 (RegisterNumber, RegType, AttributeIndex, Attribute, Keyname) "
                                "VALUES (?, ?, ?, ?, ?)")
                     .arg(table),
                 Parameters{reg, i == 0 ? firstType : int16_t(3901), i, i % 256, QStringLiteral("KEY %1").arg(i)});
        int keye = 0;
        // The edges of the renumbering: 0 and 284 lie before the opened places, 285 is the first
        // attribute to move and 568 the last of a 569-row keyboard. They are written whatever n
        // is, so a shorter keyboard has free keys that refer to no attribute row.
        for (const int attribute : {0, 284, 285, 568})
            exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType, KeySize, KeyBoard, Keye, "
                                "AttributeIndex) VALUES (?, 3901, 0, 0, ?, ?)"),
                 Parameters{reg, keye++, attribute});
        exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields) VALUES (?, 3900, 17, 1)"),
             Parameters{reg});
        exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data) VALUES (?, 1, 3900, 'X')"),
             Parameters{reg});
        mainWorkspace->CommitTrans();
    }
    // The tests pass true for the tables with the 3900 suffix and false for "KeyAttribute" and
    // "FreeKey".
    bool convert(bool isVeltraLinkDB = true)
    {
        return KBDupgrade(*mainWorkspace, *db, regno, false, isVeltraLinkDB, true);
    }
    // Sorted by AttributeIndex, so in a set without gaps the position in the list equals the
    // index, which the tests rely on when they look up row 285 or 286.
    QList<QVariantList> attributes(const QString& reg, const QString& table = "KeyAttribute3900")
    {
        return rows(QStringLiteral("SELECT AttributeIndex, Attribute, Keyname, RegType FROM %1 WHERE RegisterNumber = ? "
                                   "ORDER BY AttributeIndex")
                        .arg(table),
                    Parameters{reg});
    }
    QList<QVariantList> freeKeys(const QString& reg)
    {
        return rows(QStringLiteral("SELECT Keye, AttributeIndex, RegType FROM FreeKey3900 WHERE RegisterNumber = ? "
                                   "ORDER BY Keye"),
                    Parameters{reg});
    }
    // keyboard() writes one row to each table, so 2 means both are untouched and 0 means both are
    // gone.
    int layoutAndImageRows(const QString& reg)
    {
        return count(QStringLiteral("FDS WHERE RegisterNumber = ?"), Parameters{reg}) +
            count(QStringLiteral("AllRam WHERE RegisterNumber = ?"), Parameters{reg});
    }
    QByteArray log() { return readFile(logFileName); }

    QString savedUpdates;
    const QString other = QStringLiteral("000013");
};

TEST_F(KeyboardConversion, AStandardKeyboardOpensTwoPlacesAtAttribute285AndTakesTheGamingAttributes)
{
    // The third row has V0_1 false and must not be taken: 569 stored rows and the two marked ones
    // make the 571 expected below.
    references({{285, 90, QStringLiteral("GAMING A"), true},
                {286, 91, QStringLiteral("GAMING B"), true},
                {600, 1, QStringLiteral("NOT THIS STEP"), false}});
    // The first row is stored as 3901 so that the type of the added rows can be told from the 3900
    // which the existing rows end up with.
    keyboard(regno, 569, 3901);
    keyboard(other, 569);
    const QList<QVariantList> otherBefore = attributes(other);
    ASSERT_TRUE(convert());

    const QList<QVariantList> after = attributes(regno);
    // Has to stop the test on a wrong size, because the loop below indexes up to 570.
    ASSERT_EQ(after.size(), 571);
    for (int i = 0; i < 571; ++i) {
        if (i == 285 || i == 286)
            continue;
        // 0 .. 284 keep their numbers, 285 .. 568 move to 287 .. 570.
        const int was = i < 285 ? i : i - 2;
        // Row 287, for example, must be the old row 285, with Attribute 285 % 256 = 29 and "KEY
        // 285". The type is 3900 for the old rows, moved or not, although they were stored as
        // 3901.
        EXPECT_EQ(after[i], (QVariantList{i, was % 256, QStringLiteral("KEY %1").arg(was), 3900})) << i;
    }
    // The added rows take the type of the register's first attribute row.
    EXPECT_EQ(after[285], (QVariantList{285, 90, QStringLiteral("GAMING A"), 3901}));
    EXPECT_EQ(after[286], (QVariantList{286, 91, QStringLiteral("GAMING B"), 3901}));
    // Free keys follow their attributes: 284 stays, 285 becomes 287 and 568 becomes 570. Without
    // this they would point at other keys after the shift.
    EXPECT_EQ(freeKeys(regno), (QList<QVariantList>{{0, 0, 3900}, {1, 284, 3900}, {2, 287, 3900}, {3, 570, 3900}}));
    EXPECT_EQ(layoutAndImageRows(regno), 0);
    // Another register's rows stay.
    EXPECT_EQ(attributes(other), otherBefore);
    EXPECT_EQ(freeKeys(other), (QList<QVariantList>{{0, 0, 3901}, {1, 284, 3901}, {2, 285, 3901}, {3, 568, 3901}}));
    EXPECT_EQ(layoutAndImageRows(other), 2);
    // The rows actually added are reported.
    EXPECT_EQ(lines(), (std::vector<Line>{ok("Convert KM-3900 Keyboard", "To Gaming, 2 keys added")}));
    EXPECT_TRUE(log().contains("ECR: 000012 keyboard converted to Gaming"));
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
}

// Any of these row counts, even 0, counts as a successful conversion with no keys added. The
// comparison includes RegType, so the stored 3901 must stay too; only the FDS and AllRam rows go.
TEST_F(KeyboardConversion, OtherAttributeSetsKeepTheirRowsAndLoseTheirLayouts)
{
    references({{285, 90, QStringLiteral("GAMING A"), true}, {286, 91, QStringLiteral("GAMING B"), true}});
    for (const int n : {571, 609, 610, 612, 613, 100, 0}) {
        SCOPED_TRACE(n);
        // The tables are emptied for all registers, so that each size starts from its own rows
        // only.
        for (const char* t : {"KeyAttribute3900", "FreeKey3900", "FDS", "AllRam"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Unloading and creating the result window again drops the lines of the previous size; the
        // comparison below expects exactly one.
        frmCommsResult::unload();
        frmCommsResult::instance();
        keyboard(regno, n);
        const QList<QVariantList> attributesBefore = attributes(regno), keysBefore = freeKeys(regno);
        ASSERT_TRUE(convert());
        EXPECT_EQ(attributes(regno), attributesBefore);
        EXPECT_EQ(freeKeys(regno), keysBefore);
        EXPECT_EQ(layoutAndImageRows(regno), 0);
        EXPECT_EQ(lines(), (std::vector<Line>{ok("Convert KM-3900 Keyboard", "To Gaming, 0 keys added")}));
    }
}

// A 569-row keyboard needs both 285 and 286 filled. With no reference rows, or with 286 marked
// false, the shifted set would have a gap, so the conversion returns false and changes nothing.
TEST_F(KeyboardConversion, ReferenceRowsThatLeaveAHoleRefuseTheConversion)
{
    struct Case {
        const char* name;
        QList<QVariantList> references;  // empty: the dbUpdates.mdb the build ships
    } cases[] = {
        {"as shipped, no rows", {}},
        {"one of the two places", {{285, 90, QStringLiteral("GAMING A"), true}, {286, 91, QStringLiteral("NO"), false}}},
    };
    // Stored once for both cases, which works only because a refused conversion leaves every row
    // in place; the checks in the loop prove that each time.
    keyboard(regno, 569);
    const QList<QVariantList> attributesBefore = attributes(regno), keysBefore = freeKeys(regno);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::copy does not overwrite an existing file, so the one left by the previous case
        // has to go first.
        QFile::remove(dataFile(QStringLiteral("dbUpdates.mdb")));
        if (c.references.isEmpty())
            ASSERT_TRUE(QFile::copy(QDir(testsupport::builtShippedDir()).filePath(QStringLiteral("dbUpdates.mdb")),
                                    dataFile(QStringLiteral("dbUpdates.mdb"))));
        else
            references(c.references);
        frmCommsResult::unload();
        frmCommsResult::instance();
        EXPECT_FALSE(convert());
        EXPECT_EQ(attributes(regno), attributesBefore);
        EXPECT_EQ(freeKeys(regno), keysBefore);
        // Unlike a keyboard that needs no new keys, a refused one also keeps its layout and
        // memory-image rows.
        EXPECT_EQ(layoutAndImageRows(regno), 2);
        EXPECT_EQ(lines(), (std::vector<Line>{failed("Convert KM-3900 Keyboard", "Bad Upgrade")}));
        EXPECT_TRUE(log().contains("ECR: 000012 failed to convert keyboard"));
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    }
}

TEST_F(KeyboardConversion, WithoutDbUpdatesTheSiteDatabasesOwnReferenceRowsAreUsed)
{
    // SetUp points the conversion at this path, so its absence is what sends it to the table in
    // the site database.
    ASSERT_FALSE(QFile::exists(dataFile(QStringLiteral("dbUpdates.mdb"))));
    if (!db->TableDefs().contains(QStringLiteral("GamingNewAttrs")))
        exec(QStringLiteral("CREATE TABLE GamingNewAttrs (AttributeIndex LONG, Attribute INTEGER, KeyName TEXT, "
                            "V0_1 YESNO)"));
    exec(QStringLiteral("INSERT INTO GamingNewAttrs VALUES (285, 5, 'SITE A', True)"));
    exec(QStringLiteral("INSERT INTO GamingNewAttrs VALUES (286, 6, 'SITE B', True)"));
    keyboard(regno, 569);
    ASSERT_TRUE(convert());
    // Attribute 6 and "SITE B" can only come from the rows inserted above; the type is 3900
    // because keyboard() gave that to row 0. value() yields an empty list if the row is missing,
    // where plain indexing would run past the end.
    EXPECT_EQ(attributes(regno).value(286), (QVariantList{286, 6, QStringLiteral("SITE B"), 3900}));
}

// The attributes are renumbered before the free keys, so the failure comes when 285 and later have
// already moved. The whole conversion shares one transaction, and undoing it must bring back the
// attribute rows as well as leave FDS and AllRam alone.
TEST_F(KeyboardConversion, AFailingFreeKeyPassUndoesTheAttributePass)
{
    // The tables without the suffix: "KeyAttribute" like the site's, and the
    // older "FreeKey", whose rows have no AttributeIndex to renumber.
    references({{285, 90, QStringLiteral("GAMING A"), true}, {286, 91, QStringLiteral("GAMING B"), true}});
    exec(QStringLiteral("CREATE TABLE KeyAttribute (RegisterNumber TEXT(6), RegType INTEGER, AttributeIndex LONG, "
                        "Attribute INTEGER, Keyname TEXT)"));
    keyboard(regno, 569, 3900, QStringLiteral("KeyAttribute"));
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, regtype, KeyNumber, KeyValue) VALUES (?, 3900, 1, 7)"),
         Parameters{regno});
    const QList<QVariantList> before = attributes(regno, QStringLiteral("KeyAttribute"));
    EXPECT_FALSE(convert(false));
    EXPECT_EQ(attributes(regno, QStringLiteral("KeyAttribute")), before);
    EXPECT_EQ(layoutAndImageRows(regno), 2);
    EXPECT_EQ(lines(), (std::vector<Line>{failed("Convert KM-3900 Keyboard", "Bad Upgrade")}));
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
}

// The same register is stored as the text "000123" or as the number 123, and the delete has to
// match the column's type to find it. A layout table named "fds" is not taken for "FDS" and keeps
// its rows.
TEST_F(KeyboardConversion, LayoutRowsGoByTheRegisterColumnsTypeAndTheTablesExactName)
{
    struct Case {
        const char* name;
        const char* fds;         // the layout table's name
        const char* columnType;  // of RegisterNumber in it and in AllRam
        QVariant stored;         // the register's number as stored
        bool deleted;
    } cases[] = {
        {"text", "FDS", "TEXT(6)", QStringLiteral("000123"), true},
        {"number", "FDS", "LONG", 123, true},
        {"lower-case name", "fds", "TEXT(6)", QStringLiteral("000123"), false},
    };
    // No reference rows are needed: the small databases hold no attribute rows, so the conversion
    // adds nothing and still succeeds.
    references({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its database under the same name, so the previous file is removed; it
        // was closed at the end of the loop.
        QFile::remove(dataFile(QStringLiteral("small.mdb")));
        auto small = mainWorkspace->CreateDatabase(dataFile(QStringLiteral("small.mdb")));
        const auto run = [&](const QString& sql, const Parameters& p = {}) {
            small->Execute(sql, platform::dao::dbFailOnError, p);
        };
        const QString type = QString::fromLatin1(c.columnType);
        run(QStringLiteral("CREATE TABLE %1 (RegisterNumber %2, RegType INTEGER, FileNumber INTEGER)")
                .arg(QLatin1String(c.fds), type));
        run(QStringLiteral("CREATE TABLE AllRam (RegisterNumber %1, RegType INTEGER, RecordNumber LONG)").arg(type));
        run(QStringLiteral("CREATE TABLE KeyAttribute3900 (RegisterNumber TEXT(6), RegType INTEGER, "
                           "AttributeIndex LONG, Attribute INTEGER, Keyname TEXT)"));
        run(QStringLiteral("CREATE TABLE FreeKey3900 (RegisterNumber TEXT(6), RegType INTEGER, AttributeIndex LONG)"));
        // The second register, 124, takes the form of the first: the number 124 beside 123, the
        // text "000124" beside "000123". It shows that the delete goes by register and does not
        // empty the table.
        for (const QVariant& reg : {c.stored, QVariant(c.stored.typeId() == QMetaType::Int ? QVariant(124)
                                                                                          : QVariant("000124"))}) {
            run(QStringLiteral("INSERT INTO %1 VALUES (?, 3900, 17)").arg(QLatin1String(c.fds)), Parameters{reg});
            run(QStringLiteral("INSERT INTO AllRam VALUES (?, 3900, 1)"), Parameters{reg});
        }
        ASSERT_TRUE(KBDupgrade(*mainWorkspace, *small, QStringLiteral("000123"), false, true, true));
        const auto left = [&](const char* table) {
            auto rs = small->OpenRecordset(QStringLiteral("SELECT Count(*) FROM %1").arg(QLatin1String(table)),
                                           platform::dao::dbOpenSnapshot);
            const int n = rs->Fields(0).Value().toInt();
            rs->Close();
            return n;
        };
        // Register 124's rows always stay; AllRam goes with the register.
        EXPECT_EQ(left(c.fds), c.deleted ? 1 : 2);
        EXPECT_EQ(left("AllRam"), 1);
        small->Close();
    }
}

}  // namespace
