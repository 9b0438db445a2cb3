// A database: its statements and record sets.
#include "platform/dao/internal.h"
#include "platform/errors.h"

namespace platform::dao {

using namespace detail;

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
    for (auto& w : d->recordsets)
        if (auto rs = w.lock())
            rs->Close();
    d->recordsets.clear();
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
    for (const auto& [name, q] : c.queries)
        if (name.compare(sql.trimmed(), Qt::CaseInsensitive) == 0)
            text = q;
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
    if (type == 0)
        type = t ? dbOpenTable : dbOpenDynaset;
    if (type == dbOpenTable && !t)
        fail(3219, QStringLiteral("Invalid operation."));
    r.type = type;
    r.updatable =
        type != dbOpenSnapshot && type != dbOpenForwardOnly && !(options & dbReadOnly) && !c.readOnly && !d->readOnly;
    r.load();
    d->recordsets.erase(std::remove_if(d->recordsets.begin(), d->recordsets.end(), [](auto& w) { return w.expired(); }),
                        d->recordsets.end());
    d->recordsets.push_back(rs);
    return rs;
}

}  // namespace platform::dao
