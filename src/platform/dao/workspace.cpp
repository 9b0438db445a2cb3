// A workspace: its databases and its transactions.
#include "platform/dao/internal.h"
#include "platform/errors.h"

#include <QFileInfo>

namespace platform::dao {

using namespace detail;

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
    db->d->ws = &d->st;
    db->d->self = db;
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
        Connection c;
        if (sqlite3_open_v2(path.toUtf8().constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            fail(3044, QStringLiteral("'%1' is not a valid path.").arg(path));
        configure(c);
        c.ensureMetaTables();
    }
    return OpenDatabase(path, false, false);
}

static void transactionStep(WorkspaceState& st, bool commit)
{
    if (st.level == 0)
        fail(3034);
    for (auto& [path, c] : st.conns) {
        if (c->savepoints < st.level || !c->db)
            continue;
        const QString sp = QStringLiteral("orv_t%1").arg(st.level);
        c->quiesce();
        // After a full disk or an input/output failure SQLite may have rolled
        // the whole transaction back itself: its savepoints are gone.
        const bool lost = sqlite3_get_autocommit(c->db) != 0;
        if (commit) {
            // The work is gone: a commit must not look done. The level stays
            // for the caller's rollback.
            if (lost)
                fail(3043, QStringLiteral("Disk or network error. The transaction was rolled back."), SQLITE_IOERR);
            c->flushTriggers();  // the schema changes of the transaction get their checks once
            // A commit another process keeps waiting (its read lock) fails
            // busy and leaves the level for the caller's rollback.
            c->exec(QStringLiteral("RELEASE ") + sp);
        } else if (lost) {
            c->schemaSeen = -1;
        } else {
            // The tables' metadata is read again only when the level changed the schema.
            const int changed = c->schemaVersion();
            if (st.level == 1) {
                // The whole transaction: ROLLBACK needs no lock that another
                // process could keep it waiting for.
                c->exec(QStringLiteral("ROLLBACK"));
            } else {
                c->exec(QStringLiteral("ROLLBACK TO ") + sp);
                c->exec(QStringLiteral("RELEASE ") + sp);
            }
            if (size_t(st.level) > c->savepointSchema.size() || c->savepointSchema[size_t(st.level - 1)] != changed)
                c->schemaSeen = -1;
        }
        c->savepoints = st.level - 1;
        c->savepointSchema.resize(size_t(c->savepoints));
    }
    --st.level;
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

void Workspace::BeginTrans()
{
    ++d->st.level;
    for (auto& [path, c] : d->st.conns) {
        c->exec(QStringLiteral("SAVEPOINT orv_t%1").arg(d->st.level));
        c->savepoints = d->st.level;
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

}  // namespace platform::dao
