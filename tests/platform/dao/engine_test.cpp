/*
 * Drives the engine through its public calls: sign-on against a workgroup file, transactions,
 * locks between processes, failed opens, and compaction. The tests start from DaoTest's fresh
 * site.mdb, open in db; those that need the file unheld close and reset that handle first, and
 * TearDown closes whatever db holds at the end. Expected failures run as a lambda through errorOf,
 * which turns the exception into its number, with 0 for none. Where the engine's calls cannot set
 * up a state, the tests go underneath them: raw SQLite for account rows, Holder's second process
 * for locks, umask and chmod for file modes.
 */
#include "dao_fixture.h"
#include "other_user.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <sqlite3.h>
#include <sys/stat.h>

namespace daotest {
namespace {

using EngineTest = DaoTest;

TEST_F(EngineTest, WorkgroupAccountsGateTheWorkspace)
{
    const QString mdw = dir.filePath("Orvanix.mdw");
    writeWorkgroupFile(mdw, {{"Dealer", "s3cret"}, {"Admin", ""}});
    EXPECT_FALSE(QFile(mdw).readAll().contains("s3cret"));
    struct Case {
        const char* user;
        const char* password;
        int error;
    };
    // Names match in any case but passwords only exactly: dealer signs on, S3CRET does not. An
    // unknown name gives the same 3029 as a wrong password, so the number does not tell which of
    // the two failed.
    const Case cases[] = {{"Dealer", "s3cret", 0},
                          {"dealer", "s3cret", 0},
                          {"Dealer", "S3CRET", 3029},
                          {"Nobody", "", 3029},
                          {"Admin", "", 0}};
    DBEngine().SystemDB(mdw);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(errorOf([&] { DBEngine().CreateWorkspace("w", c.user, c.password); }), c.error);
    }
    // The account is one that signed on above, so 3028 here can only be about the file. A missing
    // file and one with foreign content give the same number, distinct from the 3029 of a refused
    // account.
    DBEngine().SystemDB(dir.filePath("missing.mdw"));
    EXPECT_EQ(errorOf([&] { DBEngine().CreateWorkspace("w", "Dealer", "s3cret"); }), 3028);
    QFile junk(dir.filePath("junk.mdw"));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a workgroup file at all");
    junk.close();
    DBEngine().SystemDB(junk.fileName());
    EXPECT_EQ(errorOf([&] { DBEngine().CreateWorkspace("w", "Dealer", "s3cret"); }), 3028);
    DBEngine().SystemDB(QString());
}

// A workgroup file written before this build: its salted hashes still sign on.
TEST_F(EngineTest, AStoredWorkgroupFileStillSignsOn)
{
    const QString mdw = dir.filePath("Stored.mdw");
    sqlite3* s = nullptr;
    // The rows are laid down with SQLite itself and not with writeWorkgroupFile. A change made to
    // the writing and the checking together would pass the other tests, but it would lock out
    // existing files and fail here.
    ASSERT_EQ(sqlite3_open(mdw.toUtf8().constData(), &s), SQLITE_OK);
    // Salt 10 11 .. 1F; hashes of 20000 and of 1 iteration, as such files hold them.
    const char* sql =
        "CREATE TABLE Workgroup (Format TEXT);"
        "INSERT INTO Workgroup VALUES ('Orvanix workgroup 1');"
        "CREATE TABLE Accounts (Name TEXT COLLATE NOCASE PRIMARY KEY, Salt BLOB, Iterations INTEGER, Hash BLOB);"
        "INSERT INTO Accounts VALUES ('Dealer', X'101112131415161718191A1B1C1D1E1F', 20000,"
        " X'f183b2119685ddaf2cb07a2daf768d5dd242c2c2122f1f11ecae8e922cd8562f');"
        "INSERT INTO Accounts VALUES ('Admin', X'101112131415161718191A1B1C1D1E1F', 1,"
        " X'6964738d6192de01d18236318e6b6c175b5cdadbb9a1f113daa1bb3e5496a3a9');"
        "INSERT INTO Accounts VALUES ('Short', X'101112131415161718191A1B1C1D1E1F', 1, X'6964738d');";
    ASSERT_EQ(sqlite3_exec(s, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(s);
    struct Case {
        const char* user;
        const char* password;
        int result;
    };
    // The Short row has the first four bytes of Admin's hash under the same salt, count and
    // password, so a comparison over the stored length alone would wrongly accept it. The accent
    // and the single space check that a password is neither simplified nor trimmed before hashing.
    const Case cases[] = {
        {"Dealer", "Till-7 r\u00e9gie", 0},
        {"dealer", "Till-7 r\u00e9gie", 0},
        {"Dealer", "Till-7 regie", 3029},
        {"Admin", "", 0},
        {"Admin", " ", 3029},
        {"Short", "", 3029},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(checkWorkgroupAccount(mdw, QString::fromUtf8(c.user), QString::fromUtf8(c.password)), c.result);
    }
}

// A count of iterations no workgroup file holds is a damaged file, found before any
// hashing: one of 2147483647 would hold the sign-on for minutes, 0 or less would sign on
// with a single round.
TEST_F(EngineTest, AnIterationCountOutOfRangeIsADamagedFile)
{
    const QString mdw = dir.filePath("Orvanix.mdw");
    writeWorkgroupFile(mdw, {{"Dealer", "s3cret"}});
    struct Case {
        const char* count;  // as SQL
        int result;         // of the account's own password
    };
    // 3029 means the count was accepted and the hash did not match; 3028 means the count itself
    // was refused. So 1 and 1000000 are the ends of the accepted range, and 1000001 is just past
    // it. The 0 for 20000 holds only while writeWorkgroupFile hashes with that count. The last
    // three are a text, a fraction and a null, which must not be converted to a usable number.
    const Case cases[] = {
        {"20000", 0},      {"1", 3029},          {"1000000", 3029},
        {"0", 3028},       {"-1", 3028},         {"-2147483648", 3028},
        {"1000001", 3028}, {"2147483647", 3028}, {"1099511627776", 3028},
        {"'many'", 3028},  {"20000.5", 3028},    {"NULL", 3028},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open(mdw.toUtf8().constData(), &s), SQLITE_OK);
        // Only the count changes; the salt and hash stay as written. Each pass overwrites the
        // previous count, so the order of the cases does not matter.
        const QByteArray sql = QByteArray("UPDATE Accounts SET Iterations = ") + c.count;
        EXPECT_EQ(sqlite3_exec(s, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(s);
        EXPECT_EQ(checkWorkgroupAccount(mdw, "Dealer", "s3cret"), c.result);
        // The workspace sign-on must report the same number as the direct check, so a damaged file
        // is not mistaken for a refused account.
        DBEngine().SystemDB(mdw);
        EXPECT_EQ(errorOf([&] { DBEngine().CreateWorkspace("w", "Dealer", "s3cret"); }), c.result);
        DBEngine().SystemDB(QString());
    }
}

// The workgroup file holds the accounts' hashes: the owner's alone, whatever the umask.
TEST_F(EngineTest, AWorkgroupFileIsWrittenOwnerOnly)
{
    const QString mdw = dir.filePath("Orvanix.mdw");
    // With this umask a file created with default modes would be 0644, so 0600 can only come from
    // an explicit mode. The umask belongs to the whole process and is put back before the first
    // assertion that could leave the test early.
    const mode_t old = ::umask(022);
    writeWorkgroupFile(mdw, {{"Dealer", "s3cret"}});
    writeWorkgroupFile(mdw, {{"Dealer", "s3cret"}});  // written again over the first
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(mdw).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(checkWorkgroupAccount(mdw, "Dealer", "s3cret"), 0);
}

// The transaction belongs to the workspace, not to a database handle. Rows 1, 2 and 3 are back
// after the nested rollback undoes the DELETE; the outer rollback then leaves only row 1, although
// 2 and 3 were written through different handles. A commit with no transaction open is 3034. Row 4
// is committed, so the last reopening finds two rows.
TEST_F(EngineTest, TransactionSpansCloseAndReopenAndRollsBackAsAWhole)
{
    run("CREATE TABLE T (X LONG)");
    run("INSERT INTO T VALUES (1)");
    ws().BeginTrans();
    run("INSERT INTO T VALUES (2)");
    db->Close();
    db = ws().OpenDatabase(path, true, false);  // exclusive this time, same transaction
    run("INSERT INTO T VALUES (3)");
    ws().BeginTrans();  // nested
    run("DELETE FROM T");
    ws().Rollback();
    EXPECT_EQ(db->OpenRecordset("T")->RecordCount(), 3);
    auto second = ws().OpenDatabase(path);  // shares the connection: sees uncommitted rows
    EXPECT_EQ(second->OpenRecordset("T")->RecordCount(), 3);
    ws().Rollback();
    EXPECT_EQ(db->OpenRecordset("T")->RecordCount(), 1);
    EXPECT_EQ(errorOf([&] { ws().CommitTrans(); }), 3034);
    ws().BeginTrans();
    run("INSERT INTO T VALUES (4)");
    ws().CommitTrans();
    second->Close();
    db->Close();
    db = ws().OpenDatabase(path);
    EXPECT_EQ(db->OpenRecordset("T")->RecordCount(), 2);
}

// A second process holding the database.
class Holder {
public:
    // Blocks until the helper has reported, for at most about 10 s. The helper writes under a
    // temporary name and renames it, so a ready file that exists is complete. If none appears,
    // state stays empty and the caller's comparison fails.
    Holder(const QString& path, const char* mode, const QString& ready) : ready_(ready)
    {
        proc_.start(QStringLiteral(DAO_LOCK_HELPER), {path, QLatin1String(mode), ready});
        for (int i = 0; i < 1000 && !QFile::exists(ready_); ++i)
            QThread::msleep(10);
        QFile f(ready_);
        f.open(QIODevice::ReadOnly);
        state = f.readAll();
    }
    // Deleting the ready file is the signal for the helper to close its database. Waiting for its
    // exit matters: the next step may open the same path and would otherwise meet a lock still
    // held.
    ~Holder()
    {
        QFile::remove(ready_);
        proc_.waitForFinished(10000);
    }
    QByteArray state;

private:
    QString ready_;
    QProcess proc_;
};

// The inner blocks bound each Holder's life, so one process lets go before the next case starts. A
// shared holder refuses exclusive opening and compaction but admits another shared handle; an
// exclusive one refuses even that. The third case reverses the roles, and the helper reports the
// 3356.
TEST_F(EngineTest, SharedAndExclusiveAreEnforcedBetweenProcesses)
{
    run("CREATE TABLE T (X LONG)");
    db->Close();
    db.reset();
    const QString ldb = dir.filePath("site.ldb");
    EXPECT_FALSE(QFile::exists(ldb));
    {
        Holder other(path, "shared", dir.filePath("ready1"));
        ASSERT_EQ(other.state, "OK");
        EXPECT_EQ(errorOf([&] { ws().OpenDatabase(path, true, false); }), 3356);
        auto shared = ws().OpenDatabase(path, false, false);
        EXPECT_EQ(errorOf([&] { DBEngine().CompactDatabase(path, dir.filePath("c.mdb")); }), 3356);
        shared->Close();
    }
    {
        Holder other(path, "exclusive", dir.filePath("ready2"));
        ASSERT_EQ(other.state, "OK");
        EXPECT_EQ(errorOf([&] { ws().OpenDatabase(path, false, false); }), 3356);
    }
    db = ws().OpenDatabase(path, true, false);
    {
        Holder other(path, "shared", dir.filePath("ready3"));
        EXPECT_EQ(other.state, "ERR 3356");
    }
    db->Close();
    EXPECT_FALSE(QFile::exists(ldb));  // gone with the last handle
    db = ws().OpenDatabase(path);
}

TEST_F(EngineTest, OpenFailuresUseTheEngineNumbers)
{
    EXPECT_EQ(errorOf([&] { ws().OpenDatabase(dir.filePath("none.mdb")); }), 3024);
    QFile junk(dir.filePath("junk.mdb"));
    junk.open(QIODevice::WriteOnly);
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_EQ(errorOf([&] { ws().OpenDatabase(junk.fileName()); }), 3343);
    EXPECT_EQ(errorOf([&] { ws().CreateDatabase(path); }), 3204);
    // Read-only is a property of this handle: db still has the same file open for writing.
    auto ro = ws().OpenDatabase(path, false, true);
    EXPECT_EQ(errorOf([&] { ro->Execute("CREATE TABLE X (A LONG)", dbFailOnError); }), 3027);
}

// An engine error carries the place in the engine that raised it, for the fault report.
TEST_F(EngineTest, AnErrorIsPlacedWhereTheEngineRaisedIt)
{
    platform::Err.Clear();
    EXPECT_EQ(errorOf([&] { DBEngine().CompactDatabase(dir.filePath("none.mdb"), dir.filePath("c.mdb")); }), 3024);
    EXPECT_EQ(platform::Err.File, QStringLiteral("src/platform/dao/engine.cpp"));
    // Err was cleared first, so its values come from this failure, and they outlast the exception
    // errorOf swallowed. Only a positive location is required, so edits within the engine source
    // do not break the test.
    EXPECT_GT(platform::Err.Location, 0);
    platform::Err.Clear();
}

TEST_F(EngineTest, CompactionKeepsEveryRowAndTheMetadata)
{
    run("CREATE TABLE P (Code TEXT(14) CONSTRAINT PK PRIMARY KEY, Price CURRENCY, Flag YESNO)");
    for (int i = 0; i < 500; ++i)
        db->Execute("INSERT INTO P VALUES (?, ?, ?)", dbFailOnError, {QString::number(i), i * 0.01, i % 2});
    // Prices run from 0.00 to 4.99. The rows above 3 go, which leaves i = 0 to 300: 301 rows, of
    // which the 150 odd ones have Flag set and are found by qryP.
    run("DELETE FROM P WHERE Price > 3");
    db->CreateQueryDef("qryP", "SELECT Code FROM P WHERE Flag = Yes");
    db->Close();
    db.reset();
    const QString out = dir.filePath("compact.mdb");
    DBEngine().CompactDatabase(path, out);
    // The output file now exists, and compaction refuses to overwrite it.
    EXPECT_EQ(errorOf([&] { DBEngine().CompactDatabase(path, out); }), 3204);
    DBEngine().RepairDatabase(out);
    db = ws().OpenDatabase(out);
    EXPECT_EQ(db->OpenRecordset("P")->RecordCount(), 301);
    auto& td = db->TableDefs()("P");
    EXPECT_EQ(td.Fields()("Code").Size(), 14);
    EXPECT_EQ(td.Fields()("Price").Type(), dbCurrency);
    EXPECT_TRUE(td.Indexes()("PK").Primary());
    EXPECT_EQ(errorOf([&] { run("INSERT INTO P (Code) VALUES ('1')"); }), 3022);
    auto rs = db->OpenRecordset("qryP");
    // A query's RecordCount covers only the rows visited so far, so the total needs a move to the
    // end.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 150);
}

TEST_F(EngineTest, CompactedCopyIsTheOwnersAloneWhileItIsWritten)
{
    // A copy of a database others may read is made private from its first
    // byte (the caller gives it the original's mode once it is whole): its
    // mode is the one it was written with.
    run("CREATE TABLE P (Code TEXT(14), Secret TEXT(20))");
    db->Execute("INSERT INTO P VALUES ('1', 'hidden')", dbFailOnError);
    db->Close();
    db.reset();
    // The source is readable by others and the umask would allow the same for the copy, so neither
    // can account for a private result.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const mode_t before = ::umask(022);
    const QString out = dir.filePath("compact.mdb");
    DBEngine().CompactDatabase(path, out);
    ::umask(before);
    EXPECT_TRUE(testsupport::privateToOwner(out));
    db = ws().OpenDatabase(out);
    EXPECT_EQ(db->OpenRecordset("P")->RecordCount(), 1);
}

}  // namespace
}  // namespace daotest
