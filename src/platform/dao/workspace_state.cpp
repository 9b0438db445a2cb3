// The connections a workspace holds and the locks beside their databases.
#include "platform/dao/internal.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::dao {

using namespace detail;

namespace detail {

QString lockPathFor(const QString& path)
{
    QFileInfo fi(path);
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return fi.absolutePath() + QLatin1Char('/') + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".ldb");
}

// Takes the lock beside the database; -1 when another process holds a lock in conflict.
// -3 when a read-only open finds no lock file and cannot create one (an installed,
// read-only program folder): it goes on without.
int takeLock(const QString& lockPath, bool exclusive, bool readOnly)
{
    const QByteArray lp = lockPath.toLocal8Bit();
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(lp.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        const int openErrno = errno;
        if (fd < 0)
            fd = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && readOnly && !exclusive && (openErrno == EACCES || openErrno == EROFS || openErrno == EPERM) &&
            errno == ENOENT)
            return -3;
        if (fd < 0)
            return -2;
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat a {
        }, b{};
        if (::fstat(fd, &a) == 0 && ::stat(lp.constData(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
            return fd;
        ::close(fd);  // removed by its last user meanwhile: take a fresh one
    }
    return -1;
}

[[noreturn]] void locked(const QString& path)
{
    fail(3356,
         QStringLiteral("You attempted to open a database that is already opened exclusively by another user, or you "
                        "need permission to view its data. (%1)")
             .arg(path));
}

[[noreturn]] static void unrecognizedFormat(const QString& path)
{
    fail(3343, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

// An empty file or one without the engine's header is no database (SQLite would
// take an empty file for a new, empty one).
static void checkDatabaseFormat(const QString& path, const QString& rawPath)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;  // the open itself reports it
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        unrecognizedFormat(rawPath);
}

static bool writableDatabase(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK) == 0;
}

// A statement that can change the schema (or take back a change) was made on the
// connection, by this layer or through its handle: the schema version is read again and
// the kept statements are checked before their next use.
static int watchSchema(void* conn, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: break;
    default: static_cast<Connection*>(conn)->mayChangeSchema();
    }
    return SQLITE_OK;
}

void configure(Connection& c)
{
    sqlite3_set_authorizer(c.db, watchSchema, &c);
    sqlite3_busy_timeout(c.db, busyTimeout());
    sqlite3_exec(c.db, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF; PRAGMA recursive_triggers=OFF;", nullptr,
                 nullptr, nullptr);
    registerFunctions(c.db, &c.strict);
}

std::shared_ptr<Connection> WorkspaceState::open(const QString& rawPath, bool exclusive, bool readOnly)
{
    QFileInfo fi(rawPath);
    if (!fi.exists() || !fi.isFile())
        fail(3024, QStringLiteral("Could not find file '%1'.").arg(rawPath));
    const QString path = fi.canonicalFilePath();
    auto it = conns.find(path);
    if (it != conns.end()) {
        auto c = it->second;
        if (exclusive && !c->exclusive) {
            if (::flock(c->lockFd, LOCK_EX | LOCK_NB) != 0) {
                ::flock(c->lockFd, LOCK_SH | LOCK_NB);
                locked(rawPath);
            }
            c->exclusive = true;
        }
        ++c->handles;
        return c;
    }
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->lockPath = lockPathFor(path);
    c->exclusive = exclusive;
    c->ws = this;
    checkDatabaseFormat(path, rawPath);
    // A file or folder the user cannot write opens read-only, as the engine did: the
    // first write then says so (3027) instead of failing half-way.
    if (!readOnly && !writableDatabase(path))
        readOnly = true;
    c->readOnly = readOnly;
    c->lockFd = takeLock(c->lockPath, exclusive, readOnly);
    if (c->lockFd == -1)
        locked(rawPath);
    if (c->lockFd == -2)
        fail(3051, {});
    if (c->lockFd == -3)
        c->lockFd = -1;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        c->close();
        fail(3049,
             QStringLiteral("Cannot open database '%1'. It may not be a database that your application recognizes, or "
                            "the file may be corrupt.")
                 .arg(rawPath),
             rc);
    }
    // The busy wait covers the first statement too: a writer in another instance
    // is waited for, then reported as a lock, not as a damaged file.
    sqlite3_busy_timeout(c->db, busyTimeout());
    rc = sqlite3_exec(c->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        c->close();
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            fail(3218, QStringLiteral("Could not update; currently locked. (%1)").arg(rawPath), rc);
        if (primary == SQLITE_NOTADB)
            unrecognizedFormat(rawPath);
        fail(3049,
             QStringLiteral("Cannot open database '%1'. It may not be a database that your application recognizes, or "
                            "the file may be corrupt.")
                 .arg(rawPath),
             rc);
    }
    configure(*c);
    if (!readOnly) {
        try {
            c->ensureMetaTables();
            // a file whose update checks are still one trigger over every column gets them
            // per column (written before its next change)
            sqlite3_stmt* st =
                c->prepare(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' AND "
                                          "(name = 'orv_bu:' || tbl_name OR name = 'orv_yn:UPDATE:' || tbl_name)"));
            QStringList tables;
            while (sqlite3_step(st) == SQLITE_ROW)
                tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_reset(st);
            for (const QString& t : tables)
                c->writeTriggers(t);
        } catch (const RuntimeError&) {
            // a read-only file: reads still work
        }
    }
    for (int k = 1; k <= level; ++k)
        c->exec(QStringLiteral("SAVEPOINT orv_t%1").arg(k));
    c->savepointSchema.assign(size_t(level), c->schemaVersion());
    c->savepoints = level;
    c->handles = 1;
    conns[path] = c;
    return c;
}

void WorkspaceState::release(const std::shared_ptr<Connection>& c)
{
    if (--c->handles > 0 || level > 0)
        return;
    c->close();
    conns.erase(c->path);
}

}  // namespace detail

}  // namespace platform::dao
