// The connection: its statements (a cache of prepared ones) and the schema version.
#include "platform/dao/internal.h"

#include <sys/file.h>
#include <unistd.h>

namespace platform::dao::detail {

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    quiesce();
    sqlite3_finalize(readHold);
    readHold = nullptr;
    for (auto* st : std::as_const(cache))
        sqlite3_finalize(st);
    cache.clear();
    ++cacheEpoch;
    versionKnown = false;
    sqlite3_finalize(versionStmt);
    versionStmt = nullptr;
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (lockFd >= 0) {
        // the last one out removes the lock file
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(lockPath.toLocal8Bit().constData());
        ::close(lockFd);
        lockFd = -1;
    }
}

static void dropCache(Connection& c)
{
    for (auto* st : std::as_const(c.cache))
        sqlite3_finalize(st);
    c.cache.clear();
    ++c.cacheEpoch;
}

sqlite3_stmt* Connection::prepare(const QString& sql)
{
    // A kept statement still reports the columns it was made with: after a schema change every
    // kept statement is made again. The version is read when this connection ran a statement
    // that can change the schema, or when a commit (here or elsewhere) moved the data version.
    unsigned data = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &data);
    if (data != dataVersion) {
        dataVersion = data;
        schemaMayChange = true;
    }
    if (schemaMayChange) {
        schemaMayChange = false;
        const int v = schemaVersion();
        if (v != cacheVersion) {
            dropCache(*this);
            cacheVersion = v;
        }
    }
    auto it = cache.find(sql);
    if (it != cache.end()) {
        sqlite3_reset(it.value());
        sqlite3_clear_bindings(it.value());
        return it.value();
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(db, rc, sql);
    cache.insert(sql, st);
    return st;
}

void Connection::trim()
{
    quiesce();
    // only between calls: no statement of this connection is in use then
    if (cache.size() <= 200)
        return;
    dropCache(*this);
}

void Connection::execRaw(const char* sql)
{
    char* err = nullptr;
    mayChangeSchema();
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        failSqlite(db, rc, QString::fromUtf8(sql));
}

void Connection::exec(const QString& sql)
{
    execRaw(sql.toUtf8().constData());
}

int Connection::knownSchemaVersion()
{
    if (versionKnown && db && sqlite3_txn_state(db, "main") != SQLITE_TXN_NONE) {
        unsigned data = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &data);
        if (data == knownData)
            return knownVersion;
    }
    knownVersion = schemaVersion();
    // Another process holding the file: said at once, not waited for again
    // at every look the statement's preparation takes.
    if (knownVersion < 0 && ((versionRc & 0xff) == SQLITE_BUSY || (versionRc & 0xff) == SQLITE_LOCKED))
        failSqlite(db, versionRc);
    knownData = 0;
    if (db)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &knownData);
    versionKnown = knownVersion >= 0;
    return knownVersion;
}

int Connection::schemaVersion()
{
    if (!versionStmt && sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &versionStmt, nullptr) != SQLITE_OK) {
        versionStmt = nullptr;
        return -1;
    }
    int v = -1;
    versionRc = sqlite3_step(versionStmt);
    if (versionRc == SQLITE_ROW)
        v = sqlite3_column_int(versionStmt, 0);
    sqlite3_reset(versionStmt);
    return v;
}

}  // namespace platform::dao::detail
