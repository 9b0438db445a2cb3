// Opening files that are no database, a database busy in another writer, and a
// database the user cannot write.

#include "dao_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <sqlite3.h>

namespace daotest {
namespace {

class OpenGuard : public DaoTest {
protected:
    // Leaves site.mdb closed with a single row, 7, in T. The handle is released so that the locks
    // and the lock file a test sees come from its own opens.
    void SetUp() override
    {
        DaoTest::SetUp();
        run("CREATE TABLE T (X LONG)");
        run("INSERT INTO T VALUES (7)");
        db->Close();
        db.reset();
    }
    QString ldb() const { return dir.filePath(QStringLiteral("site.ldb")); }
};

TEST_F(OpenGuard, EmptyOrForeignFilesAreAnUnrecognizedFormatNamingTheFile)
{
    // SQLite itself takes a zero-length file for a new, empty database, so the engine has to
    // refuse that one on its own. The short case is the first 13 bytes of the 16-byte SQLite
    // header: a right beginning alone is not enough.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.mdb", QByteArray()},
        {"junk.mdb", QByteArray(4096, 'x')},
        {"text.mdb", QByteArray("[Settings]\r\nName=1\r\n")},
        {"short.mdb", QByteArray("SQLite format", 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        try {
            ws().OpenDatabase(file);
            ADD_FAILURE() << "opened";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 3343);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Unrecognized database format")))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(file)) << e.description().toStdString();
        }
        // The file is left as it was (an empty one is not made a database).
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
    }
}

TEST_F(OpenGuard, DatabaseBusyInAnotherWriterIsWaitedForThenReportedLocked)
{
    sqlite3* writer = nullptr;
    // The writer goes through SQLite directly and so bypasses the engine's own sharing rules. That
    // is why the expected number is 3218, for a locked database, and not the 3356 of a conflict
    // between open modes.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer t;
    t.start();
    int number = 0;
    QString text;
    try {
        ws().OpenDatabase(path);
    } catch (const platform::RuntimeError& e) {
        number = e.number();
        text = e.description();
    }
    const qint64 waited = t.elapsed();
    EXPECT_EQ(number, 3218);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Could not update; currently locked."))) << text.toStdString();
    // Only the lower bound is checked: the open must keep trying for at least 4 s before it gives
    // up.
    EXPECT_GE(waited, 4000) << "failed without waiting for the writer";
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // Once the writer has committed, the same open succeeds, so the failed attempt left nothing
    // behind that blocks the path.
    db = ws().OpenDatabase(path);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM T"));
    EXPECT_EQ(rs->Fields()(0).Value().toInt(), 1);
}

TEST_F(OpenGuard, DatabaseTheUserCannotWriteOpensReadOnlyUpFront)
{
    testsupport::ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    // This open does not ask for read-only; the handle turns out not updatable because of the
    // folder. The caller can learn that from Updatable at once, before a write fails with 3027.
    db = ws().OpenDatabase(path);
    EXPECT_FALSE(db->Updatable());
    EXPECT_FALSE(QFile::exists(ldb()));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT X FROM T"));
    EXPECT_EQ(rs->Fields()(0).Value().toInt(), 7);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T VALUES (9)"), dbFailOnError); }), 3027);
    // The recordset is let go before its database is closed and opened again.
    rs.reset();
    db->Close();
    // Asked for read-only, a shipped database opens there without a lock file.
    db = ws().OpenDatabase(path, false, true);
    EXPECT_FALSE(db->Updatable());
    EXPECT_FALSE(QFile::exists(ldb()));
    db->Close();
    db.reset();
}

TEST_F(OpenGuard, ReadOnlyOpenInAWritableFolderStillSharesTheLock)
{
    // Here the folder can take a lock file, so a read-only handle creates one like any other, and
    // it disappears when that last handle closes.
    db = ws().OpenDatabase(path, false, true);
    EXPECT_TRUE(QFile::exists(ldb()));
    db->Close();
    db.reset();
    EXPECT_FALSE(QFile::exists(ldb()));
}

}  // namespace
}  // namespace daotest
