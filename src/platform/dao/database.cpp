// A database: its statements and record sets.
#include "platform/dao/internal.h"
#include "platform/errors.h"

namespace platform::dao {

using namespace detail;

namespace {

// Begins sql on the connection when no transaction is under way there (false
// when one was, and nothing is begun); another process's lock that outlasts
// the busy wait raises its engine error.
bool beginHold(sqlite3* h, const char* sql)
{
    // SQLite's autocommit is off exactly while a transaction is open, so a false return tells
    // endHold that the transaction, if any, belongs to someone else and must be left alone.
    if (!h || !sqlite3_get_autocommit(h))
        return false;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    // The connection is asked, not rc: with "BEGIN; SELECT ..." the BEGIN can succeed and the
    // SELECT fail, which leaves a transaction open despite the error.
    const bool begun = !sqlite3_get_autocommit(h);
    // The low byte is the primary code, so extended codes match too: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        // Number, text and extended code are read before the ROLLBACK, which would replace the
        // connection's error state.
        QString description;
        const int number = jetNumberFor(h, rc, &description);
        const int native = sqlite3_extended_errcode(h);
        if (begun)
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        fail(number, description, native);
    }
    return begun;
}

// Ending by ROLLBACK also discards writes made during the hold.
void endHold(sqlite3* h, bool begun)
{
    if (begun && h && !sqlite3_get_autocommit(h))
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

Database::~Database()
{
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
// Getting the exclusive lock shows that no other connection is writing at that moment. It is given
// back at once, so nothing stays reserved for the caller; inside a transaction the call returns
// without waiting.
void Database::WaitUntilFree()
{
    sqlite3* h = handle();
    endHold(h, beginHold(h, "BEGIN EXCLUSIVE"));
}

void Database::WhileReading(const std::function<void()>& work)
{
    sqlite3* h = handle();
    // A plain BEGIN takes no lock; the SELECT after it takes the read lock, so work sees one state
    // of the file. The destructor ends the hold even when work throws.
    struct End {
        sqlite3* h;
        bool begun;
        ~End() { endHold(h, begun); }
    } end{h, beginHold(h, "BEGIN; SELECT count(*) FROM sqlite_master")};
    work();
}

sqlite3* Database::handle() const
{
    return d->conn ? d->conn->db : nullptr;
}
long Database::RecordsAffected() const
{
    return d->affected;
}

Connection& connOf(const Database::Impl& d)
{
    if (!d.conn)
        fail(3420);
    return *d.conn;
}

void Database::Close()
{
    if (!d->conn)
        return;
    // Sets are closed while the connection is still in place; those their owners already dropped
    // no longer lock and are skipped.
    for (auto& w : d->recordsets)
        if (auto rs = w.lock())
            rs->Close();
    d->recordsets.clear();
    // The local copy keeps the connection alive for release, while isOpen already answers false.
    auto c = d->conn;
    d->conn.reset();
    d->ws->release(c);
}

void Database::Execute(const QString& sql, int options, const Parameters& params)
{
    Connection& c = connOf(*d);
    c.trim();
    if (d->readOnly)
        fail(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    c.loadSchema();
    QString text = sql;
    // The whole text is compared with the stored names, ignoring case. The comparison uses sql,
    // not text, so a query's SQL is not itself looked up as a name.
    for (const auto& [name, q] : c.queries)
        if (name.compare(sql.trimmed(), Qt::CaseInsensitive) == 0)
            text = q;
    // When the statement raises, the count of the previous Execute stays.
    d->affected = executeStatement(c, text, params, options);
}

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
    // A source without a space is a name, tried as a table first and then as a stored query:
    // "[Orders]" is looked up as Orders.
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
            r.name = t->name;
            r.table = t->name;
        }
    } else {
        r.sql = src;
        r.name = src;
    }
    // Type 0 lets the source decide: a table opens as a table-type set, a query or SQL text as a
    // dynaset.
    if (type == 0)
        type = t ? dbOpenTable : dbOpenDynaset;
    if (type == dbOpenTable && !t)
        fail(3219, QStringLiteral("Invalid operation."));
    r.type = type;
    r.updatable =
        type != dbOpenSnapshot && type != dbOpenForwardOnly && !(options & dbReadOnly) && !c.readOnly && !d->readOnly;
    r.load();
    // Registering comes after load, so a set that fails to load is not listed. Expired entries go
    // first, or the list would grow with each open.
    d->recordsets.erase(std::remove_if(d->recordsets.begin(), d->recordsets.end(), [](auto& w) { return w.expired(); }),
                        d->recordsets.end());
    d->recordsets.push_back(rs);
    return rs;
}

}  // namespace platform::dao
