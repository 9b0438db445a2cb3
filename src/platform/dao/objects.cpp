// Engine, workgroup, workspaces, databases and the schema objects.
#include "platform/dao/internal.h"
#include "platform/errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::dao {

using namespace detail;

// ---- workgroup file -----------------------------------------------------------
namespace {

// The count is stored in each account row and read back from there when a password is checked, so
// changing it affects newly written files while older files keep working.
constexpr int kIterations = 20000;
// Written as the format row by writeWorkgroupFile and compared byte for byte by
// checkWorkgroupAccount. A changed text makes existing workgroup files fail with 3028.
const char* const kFormat = "Orvanix workgroup 1";

// Derives the 32 bytes kept in place of a password. The first HMAC runs over the salt and a block
// number, each later one over the previous result, and the returned value is the XOR of them all.
// Writing and checking both go through here, so a change in any step makes stored hashes
// unmatchable.
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // PBKDF2-HMAC-SHA256, one block
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // The big-endian number of the block, here 1, follows the salt. The explicit length is needed
    // because the literal starts with NUL bytes and would otherwise be taken as empty.
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        // Clears the message but keeps the key, so the password need not be set up again in each
        // round.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < out.size(); ++k)
            out[k] = char(out[k] ^ u[k]);
    }
    return out;
}

// Owns a short-lived connection, so that early returns and exceptions thrown by fail() still close
// it. SQLite usually hands out a handle even when opening fails, which is why the destructor looks
// at the pointer and not at the result of the open.
struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite()
    {
        if (db)
            sqlite3_close_v2(db);
    }
};

}  // namespace

// Builds the file anew from the given list: nothing from an earlier file at the path is carried
// over. Tables and rows are written in one transaction that ends with the COMMIT at the bottom.
void writeWorkgroupFile(const QString& path, const QList<Account>& accounts)
{
    QFile::remove(path);
    Sqlite s;
    if (sqlite3_open_v2(path.toUtf8().constData(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        fail(3044, QStringLiteral("'%1' is not a valid path.").arg(path));
    auto exec = [&](const char* sql) {
        const int rc = sqlite3_exec(s.db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            failSqlite(s.db, rc);
    };
    // NOCASE on the key makes names that differ only in ASCII case one account, here and in the
    // lookup by name. Together with INSERT OR REPLACE below, a list with Bob and then bob leaves
    // one row, holding the later password.
    exec("PRAGMA journal_mode=DELETE; BEGIN;"
         "CREATE TABLE Workgroup (Format TEXT);"
         "CREATE TABLE Accounts (Name TEXT COLLATE NOCASE PRIMARY KEY, Salt BLOB, Iterations INTEGER, Hash BLOB);");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.db, "INSERT INTO Workgroup VALUES (?)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kFormat, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO Accounts VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    for (const auto& a : accounts) {
        // Each account gets its own salt, so equal passwords give different hashes. The 16 bytes
        // are filled as 4 words of 32 bits; the two numbers must change together.
        QByteArray salt(16, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
        const QByteArray hash = pbkdf2(a.password.toUtf8(), salt, kIterations);
        const QByteArray name = a.name.toUtf8();
        // A statement that has been stepped must be reset before new values can be bound; for the
        // first account this does nothing.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, salt.constData(), int(salt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, kIterations);
        sqlite3_bind_blob(st, 4, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            // Finalized before the failure is raised, because control does not come back to the
            // finalize after the loop.
            sqlite3_finalize(st);
            failSqlite(s.db, SQLITE_ERROR);
        }
    }
    sqlite3_finalize(st);
    exec("COMMIT");
}

// Returns 0 when name and password match, 3028 when the file is absent, unreadable or of another
// format, and 3029 when the account is refused. An unknown name and a wrong password give the same
// 3029. Nothing is thrown here; Engine::CreateWorkspace turns the number into an error.
int checkWorkgroupAccount(const QString& path, const QString& user, const QString& password)
{
    if (!QFileInfo(path).isFile())
        return 3028;
    Sqlite s;
    if (sqlite3_open_v2(path.toUtf8().constData(), &s.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 3028;
    sqlite3_stmt* st = nullptr;
    // SQLite reads the file lazily, so a file that is no database passes the open above and is
    // caught here.
    if (sqlite3_prepare_v2(s.db, "SELECT Format FROM Workgroup", -1, &st, nullptr) != SQLITE_OK)
        return 3028;
    // A NULL in the column comes back as a null pointer, which qstrcmp treats as different from
    // the format text.
    bool good = sqlite3_step(st) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), kFormat) == 0;
    sqlite3_finalize(st);
    if (!good)
        return 3028;
    if (sqlite3_prepare_v2(s.db, "SELECT Salt, Iterations, Hash FROM Accounts WHERE Name = ?", -1, &st, nullptr) !=
        SQLITE_OK)
        return 3028;
    const QByteArray name = user.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    // Starts as refused and becomes 0 only after a full match, so a name without a row needs no
    // branch of its own.
    int result = 3029;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray salt(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        const int iterations = sqlite3_column_int(st, 1);
        const QByteArray hash(static_cast<const char*>(sqlite3_column_blob(st, 2)), sqlite3_column_bytes(st, 2));
        // Uses the salt and count of the row, not kIterations. A missing or negative count is
        // raised to 1.
        const QByteArray got = pbkdf2(password.toUtf8(), salt, qMax(1, iterations));
        // compare without an early exit
        unsigned diff = unsigned(got.size() ^ hash.size());
        // The lengths are already part of diff, so comparing just the common part cannot let a
        // short hash through: an empty stored hash gives 32 ^ 0 = 32, the loop does not run, and
        // the account is still refused.
        for (int i = 0; i < qMin(got.size(), hash.size()); ++i)
            diff |= unsigned(uint8_t(got[i]) ^ uint8_t(hash[i]));
        if (diff == 0)
            result = 0;
    }
    sqlite3_finalize(st);
    return result;
}

// ---- workspace state ------------------------------------------------------------
namespace detail {

// Applied twice per connection: right after opening, to cover the first read, and again in
// configure().
constexpr int busyTimeoutMs = 5000;

// Puts .ldb in place of the last extension: /data/app.mdb gives /data/app.ldb and a.b.mdb gives
// a.b.ldb. A name without a dot, or with its only dot in front, keeps its whole name and gains
// .ldb. Files in one folder that differ only in extension therefore share a lock file.
static QString lockPathFor(const QString& path)
{
    QFileInfo fi(path);
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return fi.absolutePath() + QLatin1Char('/') + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".ldb");
}

// Takes the lock beside the database; -1 when another process holds a lock in conflict.
// -3 when a read-only open finds no lock file and cannot create one (an installed,
// read-only program folder): it goes on without.
static int takeLock(const QString& lockPath, bool exclusive, bool readOnly = false)
{
    const QByteArray lp = lockPath.toLocal8Bit();
    // Each round opens the lock file, locks it and confirms that the path still leads to it. After
    // ten rounds lost to removal the result is -1, as for a conflict. A lock file that cannot be
    // opened gives -2.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(lp.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Kept because the second open below overwrites errno, and the test for -3 needs both: why
        // creating failed and whether the file exists at all.
        const int openErrno = errno;
        // flock works on a read-only descriptor too, so a lock file owned by another user can
        // still be locked.
        if (fd < 0)
            fd = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
        // Going on without a lock is limited to shared, read-only opens where creation was refused
        // for lack of rights and the second open found no file. An exclusive open gets -2 instead.
        if (fd < 0 && readOnly && !exclusive && (openErrno == EACCES || openErrno == EROFS || openErrno == EPERM) &&
            errno == ENOENT)
            return -3;
        if (fd < 0)
            return -2;
        // LOCK_NB makes a conflict come back at once, so the caller can report it instead of
        // hanging.
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat a {
        }, b{};
        // The lock belongs to the file behind the descriptor, not to its name. If the name was
        // unlinked between open and flock, a newcomer would create and lock a different file and
        // both would believe they hold the lock. Equal inode and device show that this has not
        // happened.
        if (::fstat(fd, &a) == 0 && ::stat(lp.constData(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
            return fd;
        ::close(fd);  // removed by its last user meanwhile: take a fresh one
    }
    return -1;
}

[[noreturn]] static void locked(const QString& path)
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
    // The header is 15 characters and a NUL, hence the explicit length of 16. An empty or shorter
    // file yields fewer bytes and so differs as well.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        unrecognizedFormat(rawPath);
}

static bool writableDatabase(const QString& path)
{
    // The folder counts too, because SQLite creates its rollback journal beside the database and
    // cannot write without it.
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

static void configure(Connection& c)
{
    // SQLite keeps the address of the Connection for the callback, so the object must stay where
    // it is for as long as its handle is open.
    sqlite3_set_authorizer(c.db, watchSchema, &c);
    sqlite3_busy_timeout(c.db, busyTimeoutMs);
    sqlite3_exec(c.db, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF; PRAGMA recursive_triggers=OFF;", nullptr,
                 nullptr, nullptr);
    registerFunctions(c.db, &c.strict);
}

// Gives out the one connection this workspace has for a file, making it on first use and counting
// its users in handles. A new connection passes the header check, the lock, the open and a first
// read before it enters conns, so a failure on the way leaves no entry behind.
std::shared_ptr<Connection> WorkspaceState::open(const QString& rawPath, bool exclusive, bool readOnly)
{
    QFileInfo fi(rawPath);
    if (!fi.exists() || !fi.isFile())
        fail(3024, QStringLiteral("Could not find file '%1'.").arg(rawPath));
    // The canonical path is the key, so a relative path or a symbolic link to an open file finds
    // the same connection instead of competing with it for the lock.
    const QString path = fi.canonicalFilePath();
    auto it = conns.find(path);
    if (it != conns.end()) {
        auto c = it->second;
        // An exclusive request on a shared connection tries to raise the lock. flock may drop the
        // old lock while converting, so after a refusal the shared lock is taken again before the
        // error is raised.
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
    // Done before the lock is taken, so a file that is no database leaves no lock file beside it.
    checkDatabaseFormat(path, rawPath);
    // A file or folder the user cannot write opens read-only, as the engine did: the
    // first write then says so (3027) instead of failing half-way.
    if (!readOnly && !writableDatabase(path))
        readOnly = true;
    c->readOnly = readOnly;
    // Gets the adjusted readOnly, so a database in a folder without write access can also go on
    // without a lock.
    c->lockFd = takeLock(c->lockPath, exclusive, readOnly);
    if (c->lockFd == -1)
        locked(rawPath);
    if (c->lockFd == -2)
        fail(3051, {});
    // From here on -1 in lockFd means that no lock is held.
    if (c->lockFd == -3)
        c->lockFd = -1;
    // NOMUTEX turns off SQLite's own locking of the handle, so two threads must not use one
    // connection at the same time.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The connection is not in conns yet, so release() will not get to it and it has to be
        // closed here.
        c->close();
        fail(3049,
             QStringLiteral("Cannot open database '%1'. It may not be a database that your application recognizes, or "
                            "the file may be corrupt.")
                 .arg(rawPath),
             rc);
    }
    // The busy wait covers the first statement too: a writer in another instance
    // is waited for, then reported as a lock, not as a damaged file.
    sqlite3_busy_timeout(c->db, busyTimeoutMs);
    // Opening reads nothing from the file; this query makes SQLite read the header and the schema,
    // so damage or a lock shows up now and not in the caller's first statement.
    rc = sqlite3_exec(c->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        c->close();
        // The low byte is the primary code of an extended one: 261 & 0xff gives 5, which is
        // SQLITE_BUSY.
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
            // The names are collected first and the read is ended by the reset, because
            // writeTriggers changes the schema that this query is reading.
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
    // A file opened inside a transaction joins the levels already begun. At level 2 it gets orv_t1
    // and orv_t2, so the following commits or rollbacks find the savepoint they name.
    for (int k = 1; k <= level; ++k)
        c->exec(QStringLiteral("SAVEPOINT orv_t%1").arg(k));
    // Entry k-1 holds the schema version at the start of level k. The newcomer has the same
    // version for all of its levels.
    c->savepointSchema.assign(size_t(level), c->schemaVersion());
    c->savepoints = level;
    c->handles = 1;
    conns[path] = c;
    return c;
}

void WorkspaceState::release(const std::shared_ptr<Connection>& c)
{
    // While a transaction runs, a connection without users is kept, since its savepoints must
    // still be committed or rolled back. transactionStep closes it once level 0 is reached.
    if (--c->handles > 0 || level > 0)
        return;
    c->close();
    conns.erase(c->path);
}

}  // namespace detail

// ---- Engine ---------------------------------------------------------------------
struct Engine::Impl {
    // Empty means that no workgroup file is used; CreateWorkspace then accepts only Admin without
    // a password.
    QString systemDB;
    QString user = QStringLiteral("Admin");
    QString password;
    // Holds the default workspace made by workspace(0). Those from CreateWorkspace are not added
    // and belong to the caller.
    std::vector<WorkspacePtr> workspaces;
};

struct Workspace::Impl {
    WorkspaceState st;
    // A view that Databases() refills on each call; the list that counts is the one of weak
    // pointers in st.
    Collection<Database> dbs;
};

Engine::Engine() : d(std::make_unique<Impl>()) {}
Engine::~Engine() = default;
QString Engine::SystemDB() const
{
    return d->systemDB;
}
// The path is read at each CreateWorkspace call. The default workspace logs in once, on first use,
// so a path, user or password set after that reaches it only after reset().
void Engine::SystemDB(const QString& path)
{
    d->systemDB = path;
}
QString Engine::DefaultUser() const
{
    return d->user;
}
void Engine::DefaultUser(const QString& user)
{
    d->user = user;
}
void Engine::DefaultPassword(const QString& password)
{
    d->password = password;
}

WorkspacePtr Engine::CreateWorkspace(const QString& name, const QString& user, const QString& password)
{
    int r = 0;
    // Without a workgroup file, admin in any case with an empty password gives 0, while Admin with
    // any password gives 3029.
    if (d->systemDB.isEmpty())
        r = user.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0 && password.isEmpty() ? 0 : 3029;
    else
        r = checkWorkgroupAccount(d->systemDB, user, password);
    if (r == 3028)
        fail(3028);
    if (r)
        fail(3029);
    auto ws = std::make_shared<Workspace>();
    ws->d = std::make_unique<Workspace::Impl>();
    ws->d->st.name = name;
    ws->d->st.user = user;
    return ws;
}

WorkspacePtr Engine::workspace(int index)
{
    // The default workspace is created on first access, with the user and password set by then. A
    // refused login throws before anything is added, so the next access tries again.
    if (index == 0 && d->workspaces.empty())
        d->workspaces.push_back(CreateWorkspace(QStringLiteral("#Default Workspace#"), d->user, d->password));
    // The sign is tested first, because a negative index would turn into a huge value in the cast
    // to size_t.
    if (index < 0 || size_t(index) >= d->workspaces.size())
        raiseItemNotFound(QString::number(index));
    return d->workspaces[size_t(index)];
}

Workspace& Engine::Workspaces(int index)
{
    return *workspace(index);
}

// Writes a compacted copy of src to dst and leaves src as it is. The destination must not exist,
// and the source is locked exclusively, so it fails while another user has it open. The unnamed
// arguments are ignored.
void Engine::CompactDatabase(const QString& src, const QString& dst, const QString&, int, const QString&)
{
    if (!QFileInfo(src).isFile())
        fail(3024, QStringLiteral("Could not find file '%1'.").arg(src));
    if (QFileInfo::exists(dst))
        fail(3204, QStringLiteral("Database already exists."));
    const QString lp = lockPathFor(QFileInfo(src).canonicalFilePath());
    const int fd = takeLock(lp, true);
    if (fd == -1)
        locked(src);
    // Must be called on each way out after the lock is taken, as nothing releases it
    // automatically. The file is unlinked while still locked; a process that opened it just before
    // notices through the inode comparison in takeLock. With a negative fd there is nothing to
    // release.
    auto unlock = [&] {
        if (fd >= 0) {
            ::unlink(lp.toLocal8Bit().constData());
            ::close(fd);
        }
    };
    Sqlite s;
    int rc =
        sqlite3_open_v2(QFileInfo(src).canonicalFilePath().toUtf8().constData(), &s.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(s.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        unlock();
        fail(3049, {}, rc);
    }
    // Its address is handed to the registered functions, so it has to stay in scope until the last
    // statement has run.
    bool strict = true;
    registerFunctions(s.db, &strict);
    // The copy is the owner's alone before it holds a row (VACUUM INTO fills
    // an empty file and keeps its mode; its journal takes the same).
    const int made = ::open(QFile::encodeName(QFileInfo(dst).absoluteFilePath()).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL catches what the earlier test could not: a file created in the meantime, or a
    // symbolic link whose target does not exist.
    if (made < 0 && errno == EEXIST) {
        unlock();
        fail(3204, QStringLiteral("Database already exists."));
    }
    if (made >= 0)
        ::close(made);  // else VACUUM INTO reports what stands in the way
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.db, "VACUUM INTO ?", -1, &st, nullptr);
    const QByteArray out = QFileInfo(dst).absoluteFilePath().toUtf8();
    sqlite3_bind_text(st, 1, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    unlock();
    // VACUUM INTO returns no rows, so SQLITE_DONE is its only success. After a failure the
    // destination is removed, since it may be empty or incomplete.
    if (rc != SQLITE_DONE) {
        QFile::remove(dst);
        failSqlite(s.db, rc);
    }
}

// Checks the file and reports 3049 when it is damaged or unreadable. It is opened read-only, so
// its content is not changed.
void Engine::RepairDatabase(const QString& path)
{
    if (!QFileInfo(path).isFile())
        fail(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    Sqlite s;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &s.db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(s.db, "PRAGMA integrity_check", -1, &st, nullptr);
    // The check returns the single row ok for a sound file and descriptions of the damage
    // otherwise, so looking at the first row is enough.
    bool ok = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    if (!ok)
        fail(3049, {}, rc);
}

// Closes the workspaces even if a caller still holds a pointer to one. The next workspace(0) logs
// in again with the current settings.
void Engine::reset()
{
    for (auto& ws : d->workspaces)
        ws->Close();
    d->workspaces.clear();
}

Engine& DBEngine()
{
    static Engine engine;
    return engine;
}

// ---- Workspace ------------------------------------------------------------------
Workspace::~Workspace()
{
    Close();
}
QString Workspace::Name() const
{
    return d->st.name;
}
QString Workspace::UserName() const
{
    return d->st.user;
}
int Workspace::transactionLevel() const
{
    return d->st.level;
}

// Refills the collection from the weak pointers, leaving out databases that are closed or no
// longer held by a caller. Positions can therefore shift between two calls.
Collection<Database>& Workspace::Databases()
{
    d->dbs.items_.clear();
    for (auto& w : d->st.dbs)
        if (auto db = w.lock())
            if (db->isOpen())
                d->dbs.items_.push_back(db);
    return d->dbs;
}

DatabasePtr Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString&)
{
    auto conn = d->st.open(path, exclusive, readOnly);
    auto db = std::make_shared<Database>();
    db->d = std::make_unique<Database::Impl>();
    db->d->conn = conn;
    // A plain pointer into this workspace. It stays usable because Workspace::Close closes the
    // listed databases, and a closed Database returns from Close before touching ws.
    db->d->ws = &d->st;
    db->d->self = db;
    // Kept per Database, since the connection may be shared with another handle that is allowed to
    // write.
    db->d->readOnly = readOnly;
    auto& list = d->st.dbs;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    list.push_back(db);
    return db;
}

DatabasePtr Workspace::CreateDatabase(const QString& path, const QString&, int)
{
    if (QFileInfo::exists(path))
        fail(3204, QStringLiteral("Database already exists."));
    {
        // This temporary connection lives in a scope of its own, so it is gone before OpenDatabase
        // makes the one the workspace keeps. Creating the meta tables also gives the file its
        // SQLite header, without which checkDatabaseFormat would reject it.
        Connection c;
        if (sqlite3_open_v2(path.toUtf8().constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            fail(3044, QStringLiteral("'%1' is not a valid path.").arg(path));
        configure(c);
        c.ensureMetaTables();
    }
    return OpenDatabase(path, false, false);
}

// Ends the innermost transaction level on the workspace's connections, by commit or by rollback,
// and lowers the level by one. Without an open level it fails with 3034.
static void transactionStep(WorkspaceState& st, bool commit)
{
    if (st.level == 0)
        fail(3034);
    for (auto& [path, c] : st.conns) {
        if (c->savepoints < st.level || !c->db)
            continue;
        const QString sp = QStringLiteral("orv_t%1").arg(st.level);
        c->quiesce();
        if (commit) {
            c->flushTriggers();  // the schema changes of the transaction get their checks once
        } else {
            // The tables' metadata is read again only when the level changed the schema.
            const int changed = c->schemaVersion();
            c->exec(QStringLiteral("ROLLBACK TO ") + sp);
            // Compares the schema version from just before the rollback with the one recorded when
            // the level began. With 7 and 7 the loaded metadata stays valid; with 7 and 9 it
            // describes undone changes, and -1 forces a new read. A missing record counts as
            // changed.
            if (size_t(st.level) > c->savepointSchema.size() || c->savepointSchema[size_t(st.level - 1)] != changed)
                c->schemaSeen = -1;
        }
        // Needed after a rollback as well, because ROLLBACK TO undoes the work but leaves the
        // savepoint open. Releasing orv_t1, the outermost one, is what commits to the file.
        c->exec(QStringLiteral("RELEASE ") + sp);
        c->savepoints = st.level - 1;
        c->savepointSchema.resize(size_t(c->savepoints));
    }
    --st.level;
    // With the last level gone, the connections that release() had to keep without users can be
    // closed.
    if (st.level == 0) {
        for (auto it = st.conns.begin(); it != st.conns.end();) {
            if (it->second->handles <= 0) {
                it->second->close();
                it = st.conns.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Nested calls are allowed: each adds a level with its own savepoint on all open connections. The
// first savepoint starts the SQLite transaction.
void Workspace::BeginTrans()
{
    ++d->st.level;
    for (auto& [path, c] : d->st.conns) {
        c->exec(QStringLiteral("SAVEPOINT orv_t%1").arg(d->st.level));
        c->savepoints = d->st.level;
        // Cut to the levels below and then extended by one, so the list is as long as the level:
        // at level 3 it is sized to 2 entries and gets a third.
        c->savepointSchema.resize(size_t(c->savepoints - 1));
        c->savepointSchema.push_back(c->schemaVersion());
    }
}

void Workspace::CommitTrans()
{
    transactionStep(d->st, true);
}
void Workspace::Rollback()
{
    transactionStep(d->st, false);
}

// The order matters. Databases go first, closing their recordsets; then open levels are rolled
// back, so uncommitted work is lost; the connections go last, as the rollback still needs them. A
// second call finds nothing left to do, which lets the destructor call it too.
void Workspace::Close()
{
    if (!d)
        return;
    for (auto& w : d->st.dbs)
        if (auto db = w.lock())
            db->Close();
    while (d->st.level > 0)
        transactionStep(d->st, false);
    for (auto& [p, c] : d->st.conns)
        c->close();
    d->st.conns.clear();
}

// ---- Database -------------------------------------------------------------------
Database::~Database()
{
    // An object made without OpenDatabase may have no d, and then there is nothing to close.
    if (d)
        Close();
}

QString Database::Name() const
{
    return d->conn ? d->conn->path : QString();
}
bool Database::Updatable() const
{
    return d->conn && !d->conn->readOnly;
}
bool Database::isOpen() const
{
    return d && d->conn != nullptr;
}
sqlite3* Database::handle() const
{
    return d->conn ? d->conn->db : nullptr;
}
long Database::RecordsAffected() const
{
    return d->affected;
}

// The gate for calls that need an open database: after Close there is no connection and they fail
// with 3420.
static Connection& connOf(const Database::Impl& d)
{
    if (!d.conn)
        fail(3420);
    return *d.conn;
}

void Database::Close()
{
    if (!d->conn)
        return;
    // Recordsets hold the connection themselves, so they are closed before it is given back.
    for (auto& w : d->recordsets)
        if (auto rs = w.lock())
            rs->Close();
    d->recordsets.clear();
    // The local copy keeps the connection alive through release(), while the member is already
    // cleared so that isOpen() answers false.
    auto c = d->conn;
    d->conn.reset();
    d->ws->release(c);
}

// Runs an action statement, or a saved query when the text is just its name, and keeps the row
// count for RecordsAffected().
void Database::Execute(const QString& sql, int options, const Parameters& params)
{
    Connection& c = connOf(*d);
    c.trim();
    if (d->readOnly)
        fail(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    c.loadSchema();
    QString text = sql;
    // The given text is what gets compared, not the replacement, so a saved query whose own text
    // is the name of another query is not resolved further.
    for (const auto& [name, q] : c.queries)
        if (name.compare(sql.trimmed(), Qt::CaseInsensitive) == 0)
            text = q;
    d->affected = executeStatement(c, text, params, options);
}

// Accepts a table name, a saved query name or SQL text. For a table r.table is set, for the others
// r.sql; load() then fills the recordset.
RecordsetPtr Database::OpenRecordset(const QString& source, int type, int options, const Parameters& params)
{
    Connection& c = connOf(*d);
    c.trim();
    auto rs = std::make_shared<Recordset>();
    rs->d = std::make_unique<RecordsetData>();
    RecordsetData& r = *rs->d;
    r.conn = d->conn;
    r.db = d->self;
    r.params = params;
    const QString src = source.trimmed();
    const TableMeta* t = nullptr;
    // A source without a space is taken as a name, with brackets removed: [Orders] becomes Orders.
    // A table is looked up before a saved query.
    if (!src.contains(QLatin1Char(' '))) {
        QString n = src;
        if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
            n = n.mid(1, n.size() - 2);
        t = c.table(n);
        if (!t) {
            for (const auto& [name, q] : c.queries)
                if (name.compare(n, Qt::CaseInsensitive) == 0)
                    r.sql = q;
            if (r.sql.isEmpty())
                fail(3078,
                     QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'. Make "
                                    "sure it exists and that its name is spelled correctly.")
                         .arg(n));
            r.name = n;
        } else {
            // Takes the spelling stored in the schema, which may differ in case from what the
            // caller wrote.
            r.name = t->name;
            r.table = t->name;
        }
    } else {
        r.sql = src;
        r.name = src;
    }
    // Without a type, a table opens as a table recordset and anything else as a dynaset. A table
    // recordset asked for on a query or SQL fails with 3219.
    if (type == 0)
        type = t ? dbOpenTable : dbOpenDynaset;
    if (type == dbOpenTable && !t)
        fail(3219, QStringLiteral("Invalid operation."));
    r.type = type;
    r.updatable =
        type != dbOpenSnapshot && type != dbOpenForwardOnly && !(options & dbReadOnly) && !c.readOnly && !d->readOnly;
    // Loaded before it is listed, so a failing query leaves no entry in recordsets. The list is
    // what Close() uses to close those still held.
    r.load();
    d->recordsets.erase(std::remove_if(d->recordsets.begin(), d->recordsets.end(), [](auto& w) { return w.expired(); }),
                        d->recordsets.end());
    d->recordsets.push_back(rs);
    return rs;
}

// ---- schema collections -----------------------------------------------------------
static FieldPtr fieldFromMeta(const ColumnMeta& m, int ordinal, const std::shared_ptr<Connection>& conn,
                              const QString& table)
{
    auto f = std::make_shared<Field>();
    f->d->meta = m;
    f->d->ordinal = ordinal;
    f->d->conn = conn;
    f->d->table = table;
    // A field without a connection is a definition not yet added to a table.
    f->d->appended = conn != nullptr;
    f->d->sourceTable = table;
    f->d->sourceField = m.name;
    return f;
}

static IndexPtr indexFromMeta(const IndexMeta& m)
{
    auto ix = std::make_shared<Index>();
    ix->name_ = m.name;
    ix->primary_ = m.primary;
    ix->unique_ = m.unique;
    ix->ignoreNulls_ = m.ignoreNulls;
    ix->required_ = m.required;
    ix->appended_ = true;
    // The order of a column is kept twice, as a bit in the field's attributes and in descending_,
    // which must stay parallel to fields_. A column without an entry in desc is ascending.
    for (int i = 0; i < m.fields.size(); ++i) {
        auto f = std::make_shared<Field>();
        f->d->meta.name = m.fields[i];
        f->d->indexField = true;
        if (m.desc.size() > size_t(i) && m.desc[size_t(i)])
            f->d->meta.attributes |= 1;  // descending
        // Pushed directly into the list, because the index is already marked as appended and
        // Fields().Append would refuse with 3219.
        ix->fields_.items_.push_back(f);
        ix->descending_.push_back(m.desc.size() > size_t(i) && m.desc[size_t(i)]);
    }
    return ix;
}

static IndexMeta metaFromIndex(const Index& ix)
{
    IndexMeta m;
    m.name = ix.name_;
    m.primary = ix.primary_;
    // A primary key is stored as unique and required as well, whatever the two flags say.
    m.unique = ix.unique_ || ix.primary_;
    m.ignoreNulls = ix.ignoreNulls_;
    m.required = ix.required_ || ix.primary_;
    for (size_t i = 0; i < ix.fields_.items_.size(); ++i) {
        m.fields << ix.fields_.items_[i]->Name();
        m.desc.push_back(i < ix.descending_.size() && ix.descending_[i]);
    }
    return m;
}

// Works in two states. Without a connection it is a plain definition whose fields and indexes live
// in memory; with one, changes go to the database and the lists are rebuilt from its metadata by
// sync(). The hooks choose the state at each call.
struct TableDef::Impl {
    std::shared_ptr<Connection> conn;  // set once appended
    QString name;
    FieldList fields;
    Collection<Index> indexes;
    // The schema version the lists were built from. Setting -2 forces the next sync() to rebuild
    // them.
    int builtAt = -2;
    TableDef* self = nullptr;

    bool appended() const { return conn != nullptr; }
    // Brings fields and indexes up to date with the schema, and returns early when the version has
    // not moved. A closed connection gives 3420.
    void sync()
    {
        if (!conn)
            return;
        if (!conn->db)
            fail(3420);
        const int v = conn->knownSchemaVersion();
        if (v == builtAt)
            return;
        const TableMeta& t = conn->requireTable(name);
        name = t.name;
        // keep the objects callers hold: same name, same object
        auto previous = std::move(fields.items_);
        fields.items_.clear();
        for (size_t i = 0; i < t.cols.size(); ++i) {
            FieldPtr f;
            for (const auto& p : previous)
                if (p->d->meta.name.compare(t.cols[i].name, Qt::CaseInsensitive) == 0)
                    f = p;
            if (f) {
                f->d->meta = t.cols[i];
                f->d->ordinal = int(i);
                f->d->table = t.name;
            } else {
                f = fieldFromMeta(t.cols[i], int(i), conn, t.name);
            }
            fields.items_.push_back(f);
        }
        // Unlike fields, index objects are made new at each rebuild, so one taken earlier is no
        // longer the one in the list.
        indexes.items_.clear();
        for (const auto& ix : t.indexes)
            indexes.items_.push_back(indexFromMeta(ix));
        builtAt = conn->knownSchemaVersion();
    }
    // Ties the collections' Append, Delete and Refresh to this table. The lambdas hold a plain
    // pointer to Impl, which is good for as long as the collections are, since they are its
    // members.
    void hook()
    {
        fields.onAppend = [this](const FieldPtr& f) {
            if (conn) {
                // Synced first, so that the duplicate check sees columns added meanwhile through
                // another object or by SQL.
                sync();
                if (fields.find(f->Name()))
                    fail(3191, QStringLiteral("Cannot define field more than once. (%1)").arg(f->Name()));
                conn->addColumn(name, f->d->meta);
                f->d->conn = conn;
                f->d->table = name;
                f->d->appended = true;
                builtAt = -2;
            } else {
                if (fields.find(f->Name()))
                    fail(3367);
                f->d->ordinal = fields.Count();
                fields.items_.push_back(f);
            }
        };
        fields.onDelete = [this](const QString& n) {
            if (conn) {
                sync();
                fields.Item(n);
                conn->dropColumn(name, n);
                builtAt = -2;
            } else {
                for (auto it = fields.items_.begin(); it != fields.items_.end(); ++it)
                    if ((*it)->Name().compare(n, Qt::CaseInsensitive) == 0) {
                        fields.items_.erase(it);
                        return;
                    }
                raiseItemNotFound(n);
            }
        };
        // Rebuilds even when the schema version is unchanged.
        fields.onRefresh = [this] {
            builtAt = -2;
            sync();
        };
        indexes.onAppend = [this](const IndexPtr& ix) {
            if (conn) {
                conn->createIndex(name, metaFromIndex(*ix));
                ix->appended_ = true;
                builtAt = -2;
            } else {
                if (indexes.find(ix->Name()))
                    fail(3367);
                indexes.items_.push_back(ix);
            }
        };
        indexes.onDelete = [this](const QString& n) {
            if (conn) {
                conn->dropIndex(name, n);
                builtAt = -2;
            } else {
                for (auto it = indexes.items_.begin(); it != indexes.items_.end(); ++it)
                    if ((*it)->Name().compare(n, Qt::CaseInsensitive) == 0) {
                        indexes.items_.erase(it);
                        return;
                    }
                raiseItemNotFound(n);
            }
        };
        indexes.onRefresh = [this] {
            builtAt = -2;
            sync();
        };
    }
};

TableDef::TableDef() : d(std::make_unique<Impl>())
{
    d->self = this;
    d->hook();
}
TableDef::~TableDef() = default;
QString TableDef::Name() const
{
    return d->name;
}
void TableDef::Name(const QString& name)
{
    if (d->conn) {
        // Renamed in the database first: if that throws, the object keeps the name that is still
        // valid.
        d->conn->renameTable(d->name, name);
        d->builtAt = -2;
    }
    d->name = name;
}
int TableDef::Attributes() const
{
    // Decided by the name alone: MSysObjects, in any case, is a system object, while Orders gives
    // 0.
    return d->name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ? int(dbSystemObject) : 0;
}
long TableDef::RecordCount() const
{
    if (!d->conn)
        return 0;
    // Counts the rows anew on each call, which can take time on a large table. A definition not
    // yet added has 0.
    sqlite3_stmt* st = d->conn->prepare(QStringLiteral("SELECT count(*) FROM ") + quoteId(d->name));
    long n = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = long(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    return n;
}
QDateTime TableDef::DateCreated() const
{
    return {};
}
FieldList& TableDef::Fields()
{
    d->sync();
    return d->fields;
}
Collection<Index>& TableDef::Indexes()
{
    d->sync();
    return d->indexes;
}
FieldPtr TableDef::CreateField(const QString& name, int type, int size)
{
    auto f = std::make_shared<Field>();
    f->d->meta.name = name;
    f->d->meta.type = type;
    // Text without a positive size gets 50. For other types the size passed in is ignored and the
    // type's default is used.
    f->d->meta.size = type == dbText ? (size > 0 ? size : 50) : defaultSize(type);
    f->d->meta.allowZeroLength = false;
    return f;
}
IndexPtr TableDef::CreateIndex(const QString& name)
{
    auto ix = std::make_shared<Index>();
    ix->name_ = name;
    return ix;
}
RecordsetPtr TableDef::OpenRecordset(int type, int options)
{
    if (!d->conn)
        fail(3420);
    // A recordset needs a Database, which a table definition does not hold, so the first open one
    // on the same connection is used. When there is none, the call fails with 3420.
    for (auto& w : d->conn->ws->dbs)
        if (auto db = w.lock())
            if (db->isOpen() && db->d->conn == d->conn)
                return db->OpenRecordset(d->name, type ? type : dbOpenTable, options);
    fail(3420);
}

// Rebuilds the list only when the schema version has changed or a hook has set tabledefsAt to -2,
// and reuses objects of the same name, so a TableDef held by the caller stays current.
Collection<TableDef>& Database::TableDefs()
{
    Connection& c = connOf(*d);
    const int v = c.knownSchemaVersion();
    if (v != d->tabledefsAt) {
        c.loadSchema();
        auto previous = std::move(d->tabledefs.items_);
        d->tabledefs.items_.clear();
        for (const auto& [key, t] : c.tables) {
            TableDefPtr td;
            for (const auto& p : previous)
                if (p->d->name.compare(t.name, Qt::CaseInsensitive) == 0)
                    td = p;
            if (!td) {
                td = std::make_shared<TableDef>();
                // Only connection and name are set here; fields and indexes are read by sync()
                // when first asked for.
                td->d->conn = d->conn;
                td->d->name = t.name;
            }
            d->tabledefs.items_.push_back(td);
        }
        d->tabledefsAt = c.knownSchemaVersion();
        auto conn = d->conn;
        Database::Impl* self = d.get();
        // The lambda shares ownership of the connection but holds Database::Impl by plain pointer,
        // as the collection is a member of it.
        d->tabledefs.onAppend = [conn, self](const TableDefPtr& td) {
            if (td->d->conn)
                fail(3367);
            // Gathers the in-memory definition and creates the table with its columns and indexes
            // in one call. After that td has a connection, and its lists are read back from the
            // database.
            TableMeta t;
            t.name = td->d->name;
            for (const auto& f : td->d->fields.items_)
                t.cols.push_back(f->d->meta);
            for (const auto& ix : td->d->indexes.items_)
                t.indexes.push_back(metaFromIndex(*ix));
            conn->createTable(t);
            td->d->conn = conn;
            td->d->builtAt = -2;
            self->tabledefsAt = -2;
        };
        d->tabledefs.onDelete = [conn, self](const QString& name) {
            if (!conn->table(name))
                raiseItemNotFound(name);
            conn->dropTable(name);
            self->tabledefsAt = -2;
        };
        d->tabledefs.onRefresh = [self] { self->tabledefsAt = -2; };
    }
    return d->tabledefs;
}

FieldPtr Relation::CreateField(const QString& name)
{
    auto f = std::make_shared<Field>();
    f->d->meta.name = name;
    return f;
}

// Reads the relations anew on each call, so objects from an earlier call are no longer in the
// collection.
Collection<Relation>& Database::Relations()
{
    Connection& c = connOf(*d);
    c.loadSchema();
    d->relations.items_.clear();
    for (const auto& r : c.relations) {
        auto rel = std::make_shared<Relation>();
        rel->name_ = r.name;
        rel->table_ = r.table;
        rel->foreignTable_ = r.foreignTable;
        rel->attributes_ = r.attributes;
        rel->appended_ = true;
        for (int i = 0; i < r.fields.size(); ++i) {
            auto f = rel->CreateField(r.fields[i]);
            // value() gives an empty name when the foreign list is shorter, instead of reading
            // past its end.
            f->d->foreignName = r.foreignFields.value(i);
            rel->fields_.items_.push_back(f);
        }
        d->relations.items_.push_back(rel);
    }
    auto conn = d->conn;
    d->relations.onAppend = [conn](const RelationPtr& rel) {
        RelationMeta m;
        m.name = rel->name_;
        m.table = rel->table_;
        m.foreignTable = rel->foreignTable_;
        m.attributes = rel->attributes_;
        for (const auto& f : rel->fields_.items_) {
            m.fields << f->Name();
            m.foreignFields << f->ForeignName();
        }
        conn->createRelation(m);
        rel->appended_ = true;
    };
    d->relations.onDelete = [conn](const QString& name) { conn->dropRelation(name); };
    return d->relations;
}

Collection<QueryDef>& Database::QueryDefs()
{
    Connection& c = connOf(*d);
    c.loadSchema();
    d->querydefs.items_.clear();
    for (const auto& [name, sql] : c.queries) {
        auto q = std::make_shared<QueryDef>();
        q->name_ = name;
        q->sql_ = sql;
        q->db_ = d->self;
        q->appended_ = true;
        d->querydefs.items_.push_back(q);
    }
    auto conn = d->conn;
    // Weak, because the lambda is stored inside this Database; a strong pointer would make it keep
    // itself alive.
    std::weak_ptr<Database> self = d->self;
    d->querydefs.onAppend = [conn, self](const QueryDefPtr& q) {
        if (q->name_.isEmpty())
            fail(3125, QStringLiteral("'' is not a valid name."));
        conn->loadSchema();
        // Saved queries and tables share one set of names, compared without regard to case.
        // OpenRecordset depends on this, since it looks a name up in both.
        for (const auto& e : conn->queries)
            if (e.first.compare(q->name_, Qt::CaseInsensitive) == 0)
                fail(3012, QStringLiteral("Object '%1' already exists.").arg(q->name_));
        if (conn->table(q->name_))
            fail(3012, QStringLiteral("Object '%1' already exists.").arg(q->name_));
        conn->storeQuery(q->name_, q->sql_);
        q->appended_ = true;
        q->db_ = self;
    };
    d->querydefs.onDelete = [conn](const QString& name) { conn->dropQuery(name); };
    return d->querydefs;
}

TableDefPtr Database::CreateTableDef(const QString& name)
{
    // Called just for its check that the database is open. The new definition reaches the file
    // through TableDefs().Append.
    connOf(*d);
    auto td = std::make_shared<TableDef>();
    td->d->name = name;
    return td;
}

RelationPtr Database::CreateRelation(const QString& name, const QString& table, const QString& foreignTable,
                                     int attributes)
{
    connOf(*d);
    auto r = std::make_shared<Relation>();
    r->name_ = name;
    r->table_ = table;
    r->foreignTable_ = foreignTable;
    r->attributes_ = attributes;
    return r;
}

QueryDefPtr Database::CreateQueryDef(const QString& name, const QString& sql)
{
    connOf(*d);
    auto q = std::make_shared<QueryDef>();
    q->name_ = name;
    q->sql_ = sql;
    q->db_ = d->self;
    // A named query is saved at once; one without a name is temporary and can be run without being
    // stored.
    if (!name.isEmpty())
        QueryDefs().Append(q);
    return q;
}

// ---- Index ----------------------------------------------------------------------
Index::Index()
{
    // Fields().Append keeps the order flag beside the field
    fields_.onAppend = [this](const FieldPtr& fp) {
        // Columns can be added only until the index is part of a table.
        if (appended_)
            fail(3219, QStringLiteral("Invalid operation."));
        fields_.items_.push_back(fp);
        descending_.push_back(fp->d->indexField && (fp->d->meta.attributes & 1));
    };
}
Index::~Index() = default;
void Index::Name(const QString& n)
{
    name_ = n;
}
void Index::Primary(bool v)
{
    primary_ = v;
}
void Index::Unique(bool v)
{
    unique_ = v;
}
void Index::IgnoreNulls(bool v)
{
    ignoreNulls_ = v;
}
void Index::Required(bool v)
{
    required_ = v;
}
FieldPtr Index::CreateField(const QString& name, bool descending)
{
    auto f = std::make_shared<Field>();
    QString n = name;
    // A leading minus means descending and is removed: -Total gives Total in descending order. A
    // leading plus is removed too but leaves the argument as passed.
    if (n.startsWith(QLatin1Char('-'))) {
        descending = true;
        n = n.mid(1);
    }
    if (n.startsWith(QLatin1Char('+')))
        n = n.mid(1);
    f->d->meta.name = n;
    f->d->indexField = true;
    if (descending)
        f->d->meta.attributes |= 1;
    return f;
}
// Gives the columns with their order in front, for example +Name;-Total.
QString Index::fieldsText() const
{
    QStringList f;
    for (size_t i = 0; i < fields_.items_.size(); ++i)
        f << (i < descending_.size() && descending_[i] ? QStringLiteral("-") : QStringLiteral("+")) +
                fields_.items_[i]->Name();
    return f.join(QLatin1Char(';'));
}

// ---- QueryDef -------------------------------------------------------------------
QueryDef::QueryDef() = default;
QueryDef::~QueryDef() = default;
void QueryDef::Name(const QString& n)
{
    name_ = n;
}
void QueryDef::SQL(const QString& s)
{
    sql_ = s;
    // An appended query is saved again with each new text; before that the change stays in memory.
    if (appended_)
        if (auto db = db_.lock())
            db->d->conn->storeQuery(name_, s);
}
int QueryDef::Type() const
{
    // Only six letters are kept, so PARAMETERS is compared as PARAME. Such a query counts as a
    // select whatever follows its declarations.
    const QString up = sql_.trimmed().left(6).toUpper();
    return up.startsWith(QLatin1String("SELECT")) || up.startsWith(QLatin1String("PARAME")) ? int(dbQSelect)
                                                                                            : int(dbQAction);
}
void QueryDef::Parameter(const QString& name, const QVariant& value)
{
    // An exact match is preferred, then one that differs in case; an unknown name is added.
    // params_ is filled up with null values so that position i belongs to paramNames_[i].
    int i = int(paramNames_.indexOf(name));
    for (int k = 0; k < paramNames_.size() && i < 0; ++k)
        if (paramNames_[k].compare(name, Qt::CaseInsensitive) == 0)
            i = k;
    if (i < 0) {
        paramNames_ << name;
        i = int(paramNames_.size()) - 1;
    }
    while (params_.size() <= i)
        params_ << QVariant();
    params_[i] = value;
}
void QueryDef::Parameter(int index, const QVariant& value)
{
    while (params_.size() <= index)
        params_ << QVariant();
    params_[index] = value;
}

// Named parameters ("PARAMETERS [Reg] Text; SELECT ... WHERE x = [Reg]") become `?`.
static QString bindNamed(const QString& sql, const QStringList& names, const Parameters& values, Parameters* ordered)
{
    // Returns the text with names turned into question marks and puts the values into ordered in
    // the order of use. With Reg set to 5, PARAMETERS [Reg] Text; SELECT A FROM T WHERE x = [Reg]
    // becomes SELECT A FROM T WHERE x = ? and ordered holds 5. A name used twice adds its value
    // twice.
    std::vector<Token> t = tokenize(sql);
    size_t start = 0;
    QStringList declared;
    if (!t.empty() && t[0].upperIs("PARAMETERS")) {
        size_t i = 1;
        // A name is declared right after PARAMETERS or after a comma; the words behind it are its
        // type and are passed over.
        while (i < t.size() && !(t[i].kind == Token::Op && t[i].text == QLatin1String(";"))) {
            if ((t[i].kind == Token::Ident || t[i].kind == Token::Quoted) &&
                (i == 1 || (t[i - 1].kind == Token::Op && t[i - 1].text == QLatin1String(","))))
                declared << t[i].text;
            ++i;
        }
        start = i + 1;
    }
    QStringList all = declared;
    for (const auto& n : names)
        if (!all.contains(n, Qt::CaseInsensitive))
            all << n;
    std::vector<Token> out;
    int positional = 0;
    for (size_t i = start; i < t.size(); ++i) {
        Token k = t[i];
        // A declared name that was given no value through Parameter() is not replaced and stays in
        // the text.
        const bool isName = (k.kind == Token::Ident || k.kind == Token::Quoted) &&
            all.contains(k.text, Qt::CaseInsensitive) && names.contains(k.text, Qt::CaseInsensitive);
        if (isName) {
            int idx = -1;
            for (int j = 0; j < names.size(); ++j)
                if (names[j].compare(k.text, Qt::CaseInsensitive) == 0)
                    idx = j;
            ordered->push_back(values.value(idx));
            k.kind = Token::Param;
            k.text = QStringLiteral("?");
        } else if (k.kind == Token::Param) {
            ordered->push_back(values.value(positional++));
        }
        out.push_back(k);
    }
    // back to text the translator reads again
    QString s;
    for (const auto& k : out) {
        switch (k.kind) {
        // Quoted names come out in square brackets, so names with spaces survive the trip through
        // text.
        case Token::Quoted: s += QLatin1Char('[') + k.text + QLatin1Char(']'); break;
        case Token::String: s += quoteText(k.text); break;
        case Token::Date: {
            // The token holds the date in ISO order, but a literal between # signs is written
            // month first: 2024-03-05 14:07:00 becomes #3/5/2024 14:07:00#.
            const QDateTime dt = QDateTime::fromString(k.text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            s += QLatin1Char('#') + dt.toString(QStringLiteral("M/d/yyyy H:mm:ss")) + QLatin1Char('#');
            break;
        }
        default: s += k.text;
        }
        // The space keeps neighbouring words from running together when the text is split into
        // tokens again.
        s += QLatin1Char(' ');
    }
    return s;
}

void QueryDef::Execute(int options)
{
    auto db = db_.lock();
    if (!db || !db->isOpen())
        fail(3420);
    Parameters ordered;
    // Without named parameters the text and the values go through unchanged, matched by position.
    const QString sql = paramNames_.isEmpty() ? sql_ : bindNamed(sql_, paramNames_, params_, &ordered);
    db->Execute(sql, options, paramNames_.isEmpty() ? params_ : ordered);
    // Copied right away, because the next Execute on the same database replaces its count.
    recordsAffected_ = db->RecordsAffected();
}

RecordsetPtr QueryDef::OpenRecordset(int type, int options)
{
    auto db = db_.lock();
    if (!db || !db->isOpen())
        fail(3420);
    Parameters ordered;
    const QString sql = paramNames_.isEmpty() ? sql_ : bindNamed(sql_, paramNames_, params_, &ordered);
    // The default is a dynaset, as dbOpenTable would be refused for SQL text.
    return db->OpenRecordset(sql, type ? type : dbOpenDynaset, options, paramNames_.isEmpty() ? params_ : ordered);
}

}  // namespace platform::dao
