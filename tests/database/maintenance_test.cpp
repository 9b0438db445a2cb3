// Deleting all data of a customer copy, the PLU menu queries, and the
// start-up renames of older database files.

#include "db_fixture.h"

#include "database/database_compact.h"
#include "database/database_files.h"
#include "database/delete_all_data.h"
#include "database/plu_menu_queries.h"
#include "platform/forms/msgbox.h"

#include <QDir>
#include <QFile>

using namespace platform::dao;
using namespace platform::forms;

namespace {

// Runs three maintenance operations on real database files that each test builds from SQL in the
// temporary data folder. One group empties a customer copy and compares row counts by table.
// Another stores the menu queries in an open site database and reads their rows back as sorted
// text. The last puts old and current file names side by side, calls the rename, and checks which
// files remain, how often a compaction ran and whether the program ended. Prompts and program ends
// are recorded by the fixture, so an expected dialog gets its answer queued before the call that
// raises it.
class DeleteAll : public dbtest::SiteDatabase {};

TEST_F(DeleteAll, EmptiesSiteDataAndKeepsStructureAndReferenceRows)
{
    // The site database only has to exist: the call is expected to leave it open at the end, so
    // one small table is enough.
    createDatabase(QStringLiteral("VeltraLink.mdb"), {QStringLiteral("CREATE TABLE T (A LONG)")});
    // The tables differ in how they name the register: RegisterNumber, REGISTERNUMBER, RegNum and
    // RegisterNo. That column alone does not decide what is emptied, since FDS820 has a
    // RegisterNumber and keeps its row, while tblLinkedBarcodes has none and loses its row.
    const QString copy = createDatabase(
        QStringLiteral("Customer.mdb"),
        {QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)"),
         QStringLiteral("INSERT INTO DatabaseVersion VALUES (38)"),
         QStringLiteral("CREATE TABLE tblRegisterTypes (RegisterCode INTEGER, RegisterModel TEXT(40))"),
         QStringLiteral("INSERT INTO tblRegisterTypes VALUES (1370, 'KM-1370')"),
         QStringLiteral("CREATE TABLE FreeKeyFunction1370 (RegType INTEGER, KeyValue LONG, KeyFunction TEXT(40))"),
         QStringLiteral("INSERT INTO FreeKeyFunction1370 VALUES (1370, 1, 'PLU')"),
         QStringLiteral("CREATE TABLE FDS820 (RegisterNumber TEXT(20), FileNumber INTEGER)"),
         QStringLiteral("INSERT INTO FDS820 VALUES ('000000', 1)"),
         QStringLiteral(
             "CREATE TABLE tblDepartments (DeptNum LONG CONSTRAINT PkDept PRIMARY KEY, Description TEXT(20))"),
         QStringLiteral("INSERT INTO tblDepartments VALUES (1, 'Bar')"),
         QStringLiteral("CREATE TABLE tblPluRetail (Code LONG, DeptNum LONG CONSTRAINT tblDepartmentstblPluRetail "
                        "REFERENCES tblDepartments (DeptNum))"),
         QStringLiteral("INSERT INTO tblPluRetail VALUES (123, 1)"),
         QStringLiteral("CREATE TABLE tblLinkedBarcodes (Barcode TEXT(14), Code LONG)"),
         QStringLiteral("INSERT INTO tblLinkedBarcodes VALUES ('5000', 123)"),
         QStringLiteral("CREATE TABLE RegisterParameters (RegisterNumber TEXT(20), RegType INTEGER)"),
         QStringLiteral("INSERT INTO RegisterParameters VALUES ('000012', 1370)"),
         QStringLiteral("CREATE TABLE FDS (REGISTERNUMBER TEXT(20), FileNumber INTEGER)"),
         QStringLiteral("INSERT INTO FDS VALUES ('000012', 1)"),
         QStringLiteral("CREATE TABLE AllRam (RegNum TEXT(20), Block MEMO)"),
         QStringLiteral("INSERT INTO AllRam VALUES ('000012', 'x')"),
         QStringLiteral("CREATE TABLE Legacy (RegisterNo TEXT(20))"),
         QStringLiteral("INSERT INTO Legacy VALUES ('000012')")});
    {
        // Proves the relation exists beforehand, so that its absence after the call means
        // something. The copy is closed again before the call, which compacts it.
        auto db = openFile(copy);
        ASSERT_TRUE(findRelation(*db, QStringLiteral("tblDepartmentstblPluRetail")));
        db->Close();
    }
    EXPECT_EQ(deleteAllDatabaseData(copy), 0);
    // tblPluRetail row 123 refers to department 1, so a department deleted while the relation
    // still held would be refused. Both tables must nevertheless end up empty.
    for (const char* t : {"RegisterParameters", "FDS", "AllRam", "tblPluRetail", "tblDepartments", "tblLinkedBarcodes"})
        EXPECT_EQ(rowCount(copy, QString::fromLatin1(t)), 0) << t;
    // Each of these tables was given exactly one row, so a count of 1 means it was neither lost
    // nor doubled. Legacy shows that a column called RegisterNo does not mark a table for
    // emptying.
    for (const char* t : {"DatabaseVersion", "tblRegisterTypes", "FreeKeyFunction1370", "FDS820", "Legacy"})
        EXPECT_EQ(rowCount(copy, QString::fromLatin1(t)), 1) << t;
    auto db = openFile(copy);
    EXPECT_FALSE(findRelation(*db, QStringLiteral("tblDepartmentstblPluRetail")));
    db->Close();
    EXPECT_TRUE(dialogs->prompts().empty());
    EXPECT_TRUE(DatabaseIsOpen) << "the site database is open again after the compaction";
}

// The path names a file that was never created, so the work on it must fail and the failure must
// reach both the user and the caller.
TEST_F(DeleteAll, FailedCompactionIsReported)
{
    dialogs->answer(vbOK);
    EXPECT_NE(deleteAllDatabaseData(dataFile(QStringLiteral("Nowhere.mdb"))), 0);
    // Stops the test here if no prompt came, because the next line reads element 0.
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Compact Database Error"));
}

// Gives each test an open site database with both source tables present but empty. The queries are
// stored and run through TheDatabase.
class MenuQueries : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        createDatabase(
            QStringLiteral("VeltraLink.mdb"),
            {QStringLiteral("CREATE TABLE PluMenuPreset (RegisterNumber TEXT(20), MenuNumber LONG, MenuPluSeq LONG, "
                            "MenuDesc TEXT(40), MenuPluNum TEXT(14))"),
             QStringLiteral("CREATE TABLE tblPluRetail (Code LONG, Description1 TEXT(40))")});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // TheDatabase without checking it.
        ASSERT_TRUE(OpenVeltraDbase(true));
    }
    void exec(const QString& sql) { TheDatabase->Execute(sql, dbFailOnError); }
    // Turns each record into one line such as 000123|000123|Cola|0|0. IsMenu reads -1 for a menu
    // and 0 for a product.
    QStringList rows(const QString& query)
    {
        QStringList out;
        auto rs = TheDatabase->OpenRecordset(query, dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList cells;
            for (const char* f : {"Code", "MenuCode", "Description", "IsMenu", "RegisterNumber"})
                cells << rs->Fields(QString::fromLatin1(f)).text();
            out << cells.join(QLatin1Char('|'));
        }
        // Sorting makes the result independent of the order the query returns. Digits sort before
        // letters, so products come ahead of the codes that start with FC.
        out.sort();
        return out;
    }
};

TEST_F(MenuQueries, StoredTextsListMenusAndProducts)
{
    // A query of the same name but with other text is already stored, so the creation has to
    // replace it instead of failing or keeping it.
    TheDatabase->CreateQueryDef(QStringLiteral("qryMenuPlus"), QStringLiteral("SELECT * FROM tblPluRetail"));
    // Menu 7 has two rows with sequence 1 and one with sequence 2, yet must be listed once. Menu 8
    // has no row with sequence 1 and must not be listed at all.
    exec(QStringLiteral("INSERT INTO PluMenuPreset VALUES ('000012', 7, 1, 'Drinks', '00000000000123')"));
    exec(QStringLiteral("INSERT INTO PluMenuPreset VALUES ('000012', 7, 1, 'Drinks', '00000000000124')"));
    exec(QStringLiteral("INSERT INTO PluMenuPreset VALUES ('000012', 7, 2, 'Drinks', '00000000000125')"));
    exec(QStringLiteral("INSERT INTO PluMenuPreset VALUES ('000012', 8, 2, 'No header', '00000000000123')"));
    exec(QStringLiteral("INSERT INTO PluMenuPreset VALUES ('000034', 123, 1, 'Food', '00000000000123')"));
    exec(QStringLiteral("INSERT INTO tblPluRetail VALUES (123, 'Cola')"));
    exec(QStringLiteral("INSERT INTO tblPluRetail VALUES (12345678, 'Long code')"));
    ASSERT_EQ(CreatePluMenuQuerydef(*TheDatabase), 0);
    EXPECT_EQ(TheDatabase->QueryDefs()(QStringLiteral("qryMenuPlus")).SQL(), qryMenuPlusSql);
    EXPECT_EQ(TheDatabase->QueryDefs()(QStringLiteral("qryMenuPlus14")).SQL(), qryMenuPlus14Sql);
    // Product 123 is padded to six digits as 000123, while 12345678 is longer and stays whole.
    // Menu 7 becomes FC0007 with menu code 07, and menu 123 becomes FC0123 with menu code 123.
    EXPECT_EQ(rows(QStringLiteral("qryMenuPlus")),
              (QStringList{"000123|000123|Cola|0|0", "12345678|12345678|Long code|0|0",
                           "FC0007|07|Menu - Drinks|-1|000012", "FC0123|123|Menu - Food|-1|000034"}));
    // The same rows with codes filled to 14 characters: menu 7 is FC followed by twelve digits.
    // The menu code stays 07, as in the short form.
    EXPECT_EQ(rows(QStringLiteral("qryMenuPlus14")),
              (QStringList{"00000000000123|00000000000123|Cola|0|0", "00000012345678|00000012345678|Long code|0|0",
                           "FC000000000007|07|Menu - Drinks|-1|000012", "FC000000000123|123|Menu - Food|-1|000034"}));
}

// Checks that either half of the result works without the other: nothing at first, then a product
// without menus, then a menu without products.
TEST_F(MenuQueries, EmptyTablesGiveOnlyTheOtherKind)
{
    ASSERT_EQ(CreatePluMenuQuerydef(*TheDatabase), 0);
    EXPECT_TRUE(rows(QStringLiteral("qryMenuPlus")).isEmpty());
    exec(QStringLiteral("INSERT INTO tblPluRetail VALUES (5, 'Five')"));
    EXPECT_EQ(rows(QStringLiteral("qryMenuPlus")), QStringList{"000005|000005|Five|0|0"});
    exec(QStringLiteral("DELETE FROM tblPluRetail"));
    exec(QStringLiteral("INSERT INTO PluMenuPreset VALUES ('000012', 7, 1, 'Drinks', '00000000000001')"));
    // Both queries are stored by now, so this also shows that creating them a second time
    // succeeds.
    ASSERT_EQ(CreatePluMenuQuerydef(*TheDatabase), 0);
    EXPECT_EQ(rows(QStringLiteral("qryMenuPlus14")), QStringList{"FC000000000007|07|Menu - Drinks|-1|000012"});
}

// Starts every test with a compaction counter at zero and an upgrade step registered for version
// 37, the version makeOld writes unless told otherwise.
class Renames : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        // The count tells a run that reached the compaction from one that stopped earlier.
        database::beforeCompactedFileReplaces = [this](const QString&) { ++compactions; };
        registerUpgradeStep(37, [] { return QString(); });
    }
    // Creates a file holding nothing but its version number. The default of 37 is one below the 38
    // that the upgrade is expected to leave.
    void makeOld(const QString& name, int version = 37)
    {
        createDatabase(name,
                       {QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)"),
                        QStringLiteral("INSERT INTO DatabaseVersion VALUES (%1)").arg(version)});
    }
    // The final pass reads the schema-update database: the one the build wrote.
    void installUpdates()
    {
        const QString target = programFile(QStringLiteral("dbUpdates.mdb"));
        // QFile::copy does not overwrite, so a file left at the target would make the copy fail.
        QFile::remove(target);
        ASSERT_TRUE(
            QFile::copy(QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("dbUpdates.mdb")), target));
        // The copy takes over the permissions of its source, so owner write access is set
        // explicitly in case the built file is read-only.
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    int compactions = 0;
};

TEST_F(Renames, SecureFileTakesTheCurrentNameOutdatedFilesGoAndTheUpgradeRuns)
{
    // Two older names are present. Only the Secure file may take the current name in this edition;
    // Marvane.mdb has to stay where it is.
    makeOld(QStringLiteral("Secure VeltraLink.mdb"));
    makeOld(QStringLiteral("Marvane.mdb"));
    installUpdates();
    // The content is a dummy, since only the presence of these files matters.
    for (const char* f : {"Secure VeltraSmart.mdb", "Secure dbUpdates.mdb", "SecuredbUpdates.mdb", "blank.mdb"})
        writeFile(programFile(QString::fromLatin1(f)), "old");
    EXPECT_TRUE(RenameDatabaseFiles());
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("Secure VeltraLink.mdb"))));
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("Marvane.mdb"))));
    // Reading 38 through sitePath proves two things at once: the file has its new name, and the
    // upgrade ran on it.
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT DatabaseVersionNumber FROM DatabaseVersion")), QStringList{"38"});
    EXPECT_EQ(compactions, 1);
    for (const char* f : {"Secure VeltraSmart.mdb", "Secure dbUpdates.mdb", "SecuredbUpdates.mdb", "blank.mdb"})
        EXPECT_FALSE(QFile::exists(programFile(QString::fromLatin1(f)))) << f;
    // The name is close to two of the deleted files, but this one is still needed and must survive
    // the clean-up.
    EXPECT_TRUE(QFile::exists(programFile(QStringLiteral("dbUpdates.mdb"))));
    EXPECT_FALSE(endedWith);
}

TEST_F(Renames, MarvaneBecomesQuendraForThatEdition)
{
    databaseBaseName = QStringLiteral("Quendra");
    // Both variables have to move to the new name: the code under test works with
    // currentDatabasePath, and the checks below use sitePath.
    sitePath = currentDatabasePath = dataFile(QStringLiteral("Quendra.mdb"));
    // Already at version 38, so the rename is tested without an upgrade step.
    makeOld(QStringLiteral("Marvane.mdb"), 38);
    installUpdates();
    EXPECT_TRUE(RenameDatabaseFiles());
    EXPECT_TRUE(QFile::exists(sitePath));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("Marvane.mdb"))));
}

TEST_F(Renames, MessagesThatEndTheProgram)
{
    // The three flags say which files exist before the call; title and text are what the user must
    // be shown.
    struct Case {
        const char* name;
        bool secure, current, updates;
        const char* title;
        const char* text;
    } cases[] = {
        {"both old and new", true, true, true, "Error Converting Database",
         "You have both an old (Secure VeltraLink.mdb) and a new (VeltraLink.mdb) database in the current directory.  "
         "Please delete whichever of these you don't want and run VeltraLink again."},
        {"no database", false, false, true, "Veltra Link - Error Updating Database",
         "There was no database found in the current directory, either 'Secure VeltraLink.mdb' or 'VeltraLink.mdb'.  "
         "You may need to restore from a backup or reinstall Veltra Link."},
        {"no schema-update database", true, false, false, "VeltraLink - File Missing",
         "This installation of VeltraLink appears to be incomplete.  The file 'dbUpdates.mdb' is missing.  Please "
         "uninstall VeltraLink and repeat the installation.  If the problem exists please contact your supplier."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so files left by the previous case are removed first. On
        // the first pass there may be nothing to remove, and the result is ignored.
        QFile::remove(sitePath);
        QFile::remove(dataFile(QStringLiteral("Secure VeltraLink.mdb")));
        QFile::remove(programFile(QStringLiteral("dbUpdates.mdb")));
        // Without the reset, the exit recorded for an earlier case would satisfy the check for
        // this one.
        endedWith.reset();
        if (c.secure)
            makeOld(QStringLiteral("Secure VeltraLink.mdb"));
        if (c.current)
            makeOld(QStringLiteral("VeltraLink.mdb"));
        if (c.updates)
            installUpdates();
        dialogs->answer(vbOK, QString::fromLatin1(c.text));
        EXPECT_FALSE(RenameDatabaseFiles());
        EXPECT_TRUE(endedWith);
        // The loop does not clear earlier prompts, so the newest one belongs to this case.
        EXPECT_EQ(dialogs->prompts().back().title, QString::fromLatin1(c.title));
        // With both files present nothing is renamed and the old one stays. In the second case it
        // never existed, and in the third it has been renamed before the program ends.
        EXPECT_EQ(QFile::exists(dataFile(QStringLiteral("Secure VeltraLink.mdb"))), c.secure && c.current);
    }
    EXPECT_TRUE(QFile::exists(sitePath)) << "the missing schema-update database comes after the rename";
    // None of the three cases gets as far as a compaction.
    EXPECT_EQ(compactions, 0);
}

}  // namespace
