/*
 * Gives each database test a site of its own in temporary folders and can hold a database's lock
 * from a second process. SetUp points the global settings at a path but makes no file;
 * createDatabase does that. The reading helpers open files through workspaces of their own, apart
 * from TheDatabase. TearDown closes, rolls back and resets the engine, in that order, so that no
 * global state reaches the next test.
 */
#include "db_fixture.h"
#include "db_engine.h"

#include "database/database_compact.h"
#include "platform/os.h"

#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::dao;

namespace dbtest {

void SiteDatabase::SetUp()
{
    TempFolders::SetUp();
    testsupport::resetEngineToAdmin();
    mainWorkspace = &DBEngine().Workspaces(0);
    platform::os::appShortName = QStringLiteral("VeltraLink");
    appDisplayName = QStringLiteral("Veltra Link");
    databaseBaseName = QStringLiteral("VeltraLink");
    sitePath = dataFile(QStringLiteral("VeltraLink.mdb"));
    currentDatabasePath = sitePath;
    // Records the exit code instead of ending the test process; the earlier handler is kept for
    // TearDown to restore.
    previousEnd_ = platform::setEndProgramHandler([this](int code) { endedWith = code; });
}

void SiteDatabase::TearDown()
{
    CloseVeltraDbase();
    // A test that stopped early may leave nested transactions, and each Rollback undoes one level.
    // This must come before the engine reset, while mainWorkspace still points to a live
    // workspace.
    while (mainWorkspace && mainWorkspace->transactionLevel() > 0)
        mainWorkspace->Rollback();
    clearUpgradeSteps();
    database::beforeCompactedFileReplaces = nullptr;
    appDisplayName.clear();
    databaseBaseName.clear();
    DBEngine().reset();
    mainWorkspace = nullptr;
    platform::setEndProgramHandler(previousEnd_);
    TempFolders::TearDown();
}

QString SiteDatabase::createDatabase(const QString& name, const QStringList& statements)
{
    const QString path = dataFile(name);
    auto ws = DBEngine().CreateWorkspace(QStringLiteral("fixture"), QStringLiteral("Admin"), QString());
    auto db = ws->CreateDatabase(path);
    for (const QString& s : statements)
        db->Execute(s, dbFailOnError);
    db->Close();
    ws->Close();
    return path;
}

DatabasePtr SiteDatabase::openFile(const QString& path, bool exclusive)
{
    // Static so that the workspace outlives the call and the returned database stays usable; the
    // next call replaces it.
    static WorkspacePtr ws;
    ws = DBEngine().CreateWorkspace(QStringLiteral("reader"), QStringLiteral("Admin"), QString());
    return ws->OpenDatabase(path, exclusive);
}

QStringList SiteDatabase::column(const QString& path, const QString& sql)
{
    auto ws = DBEngine().CreateWorkspace(QStringLiteral("reader"), QStringLiteral("Admin"), QString());
    auto db = ws->OpenDatabase(path);
    QStringList out;
    auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
    while (!rs->EOF_()) {
        out << rs->Fields(0).text();
        rs->MoveNext();
    }
    rs->Close();
    db->Close();
    ws->Close();
    return out;
}

int SiteDatabase::rowCount(const QString& path, const QString& table)
{
    // With no row, value(0) is an empty string and the count becomes 0.
    return column(path, QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).value(0).toInt();
}

OtherProcess::OtherProcess(const QString& databasePath, bool exclusive)
{
    QFileInfo fi(databasePath);
    // The lock is taken on the .ldb file beside the database: VeltraLink.mdb gives VeltraLink.ldb.
    const QByteArray lock =
        (fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".ldb")).toLocal8Bit();
    // The child reports through `ready` once it has tried the lock, and waits on `hold` until it
    // may go.
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0666);
        const char ok = (fd >= 0 && ::flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0) ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        // The child has closed its own write end, so this read returns as soon as the parent
        // closes its end or dies. Leaving the process then drops the lock.
        char c;
        (void)!::read(hold[0], &c, 1);  // until the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    releaseFd_ = hold[1];
    // Blocks until the child has reported, so the lock is in place before the test goes on. A
    // child that dies early leaves the 0.
    char ok = 0;
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, 1) << "the other process could not lock the database";
}

void OtherProcess::release()
{
    // The pipe must be closed before waitpid, or parent and child would wait for each other
    // forever. Setting both members to -1 lets the destructor run after an explicit release.
    if (releaseFd_ >= 0) {
        ::close(releaseFd_);
        releaseFd_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

OtherProcess::~OtherProcess()
{
    release();
}

}  // namespace dbtest
