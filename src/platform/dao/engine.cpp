// The engine: its workspaces, and compacting and checking database files.
#include "platform/dao/internal.h"
#include "platform/errors.h"
#include "platform/dao/storage_faults.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::dao {

using namespace detail;

struct Engine::Impl {
    QString systemDB;
    QString user = QStringLiteral("Admin");
    QString password;
    std::vector<WorkspacePtr> workspaces;
};

Engine::Engine() : d(std::make_unique<Impl>()) {}
Engine::~Engine() = default;
QString Engine::SystemDB() const
{
    return d->systemDB;
}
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

// The new workspace is not added to the engine's list; only workspace() does that for the default
// one. One made directly here therefore lives as long as its caller holds it, and reset does not
// close it.
WorkspacePtr Engine::CreateWorkspace(const QString& name, const QString& user, const QString& password)
{
    int r = 0;
    // Without a system database, only Admin (in any case) with an empty password gets in: "admin"
    // with "" gives 0, any other user or a password gives 3029.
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
    // The default workspace is made on first use, with the user and password set by then; later
    // changes to them do not touch it.
    if (index == 0 && d->workspaces.empty())
        d->workspaces.push_back(CreateWorkspace(QStringLiteral("#Default Workspace#"), d->user, d->password));
    if (index < 0 || size_t(index) >= d->workspaces.size())
        raiseItemNotFound(QString::number(index));
    return d->workspaces[size_t(index)];
}

// Only workspaces in the engine's list at this moment are marked, so transactions of one added
// later are not rolled back.
TransactionMark::TransactionMark()
{
    for (const WorkspacePtr& ws : DBEngine().d->workspaces)
        levels_.emplace_back(ws, ws->transactionLevel());
}

void TransactionMark::rollBack() const
{
    for (const auto& [weak, level] : levels_) {
        const WorkspacePtr ws = weak.lock();
        // The try stands inside the loop, so a failure in one workspace does not keep the others
        // from rolling back. Marked at level 1 and now at 3, a workspace gets two Rollback calls;
        // one that is gone gets none.
        try {
            while (ws && ws->transactionLevel() > level)
                ws->Rollback();
        } catch (const RuntimeError&) {
        }
    }
}

Workspace& Engine::Workspaces(int index)
{
    return *workspace(index);
}

void Engine::CompactDatabase(const QString& src, const QString& dst, const QString&, int, const QString&)
{
    if (!QFileInfo(src).isFile())
        fail(3024, QStringLiteral("Could not find file '%1'.").arg(src));
    if (QFileInfo::exists(dst))
        fail(3204, QStringLiteral("Database already exists."));
    // The canonical path gives the same lock file when src is reached through a symbolic link.
    const QString lp = lockPathFor(QFileInfo(src).canonicalFilePath());
    const int fd = takeLock(lp, true);
    if (fd == -1)
        locked(src);
    // The file is unlinked while the descriptor is still open; closing first would let another
    // process take a lock file about to vanish. No destructor does this, so each exit below must
    // call unlock before it raises.
    auto unlock = [&] {
        if (fd >= 0) {
            ::unlink(lp.toLocal8Bit().constData());
            ::close(fd);
        }
    };
    Sqlite s;
    int rc =
        sqlite3_open_v2(QFileInfo(src).canonicalFilePath().toUtf8().constData(), &s.db, SQLITE_OPEN_READONLY, nullptr);
    // Opening alone does not read the file; this query does, so a file that is not a database
    // fails here with 3049.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(s.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        unlock();
        fail(3049, {}, rc);
    }
    bool strict = true;
    registerFunctions(s.db, &strict);
    // The copy is the owner's alone before it holds a row (VACUUM INTO fills
    // an empty file and keeps its mode; its journal takes the same).
    const int made = ::open(QFile::encodeName(QFileInfo(dst).absoluteFilePath()).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL checks and creates in one step, which covers a file that appeared since the check
    // above and a dangling link, which exists() reports as missing. That file is not ours, so it
    // is not removed.
    if (made < 0 && errno == EEXIST) {
        unlock();
        fail(3204, QStringLiteral("Database already exists."));
    }
    if (made >= 0)
        ::close(made);  // else VACUUM INTO reports what stands in the way
    // If the prepare fails, st stays null and the step returns SQLITE_MISUSE, which ends in the
    // failure branch below.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.db, "VACUUM INTO ?", -1, &st, nullptr);
    const QByteArray out = QFileInfo(dst).absoluteFilePath().toUtf8();
    sqlite3_bind_text(st, 1, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    unlock();
    if (rc != SQLITE_DONE) {
        QFile::remove(dst);
        failSqlite(s.db, rc);
    }
}

// The file is opened read-only and only checked; nothing in it is changed.
void Engine::RepairDatabase(const QString& path)
{
    if (!QFileInfo(path).isFile())
        fail(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    Sqlite s;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &s.db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(s.db, "PRAGMA integrity_check", -1, &st, nullptr);
    // integrity_check returns a single row "ok" when it finds no problem, so the first row is
    // enough. The && order keeps a failed prepare from being stepped.
    bool ok = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    if (!ok)
        fail(3049, {}, rc);
}

void Engine::reset()
{
    // Closing comes before the list is cleared, so a workspace still held elsewhere is closed too.
    for (auto& ws : d->workspaces)
        ws->Close();
    d->workspaces.clear();
}

// The engine is made at the first call, and each caller shares it.
Engine& DBEngine()
{
    static Engine engine;
    return engine;
}

}  // namespace platform::dao
