// Table definitions, relations and the schema collections of a database.
#include "platform/dao/internal.h"
#include "platform/errors.h"

namespace platform::dao {

using namespace detail;

// A null conn gives a field that counts as not appended. The source table and source field start
// out as the column's own table and name.
static FieldPtr fieldFromMeta(const ColumnMeta& m, int ordinal, const std::shared_ptr<Connection>& conn,
                              const QString& table)
{
    auto f = std::make_shared<Field>();
    f->d->meta = m;
    f->d->ordinal = ordinal;
    f->d->conn = conn;
    f->d->table = table;
    f->d->appended = conn != nullptr;
    f->d->sourceTable = table;
    f->d->sourceField = m.name;
    return f;
}

// Each key column becomes a bare field that holds only a name and, if descending, attribute bit 1.
// The order is kept a second time in descending_, which stays in step with fields_ position by
// position.
static IndexPtr indexFromMeta(const IndexMeta& m)
{
    auto ix = std::make_shared<Index>();
    ix->name_ = m.name;
    ix->primary_ = m.primary;
    ix->unique_ = m.unique;
    ix->ignoreNulls_ = m.ignoreNulls;
    ix->required_ = m.required;
    ix->appended_ = true;
    for (int i = 0; i < m.fields.size(); ++i) {
        auto f = std::make_shared<Field>();
        f->d->meta.name = m.fields[i];
        f->d->indexField = true;
        // desc may be shorter than the field list; a position it does not reach counts as
        // ascending.
        if (m.desc.size() > size_t(i) && m.desc[size_t(i)])
            f->d->meta.attributes |= 1;  // descending
        ix->fields_.items_.push_back(f);
        ix->descending_.push_back(m.desc.size() > size_t(i) && m.desc[size_t(i)]);
    }
    return ix;
}

// The reverse of indexFromMeta, used to send an index to the schema. A primary index is written as
// unique and required whatever its own flags say, so primary_ = true with unique_ = false still
// gives m.unique = true. The order is read from descending_, and a position past its end is
// ascending.
static IndexMeta metaFromIndex(const Index& ix)
{
    IndexMeta m;
    m.name = ix.name_;
    m.primary = ix.primary_;
    m.unique = ix.unique_ || ix.primary_;
    m.ignoreNulls = ix.ignoreNulls_;
    m.required = ix.required_ || ix.primary_;
    for (size_t i = 0; i < ix.fields_.items_.size(); ++i) {
        m.fields << ix.fields_.items_[i]->Name();
        m.desc.push_back(i < ix.descending_.size() && ix.descending_[i]);
    }
    return m;
}

// State behind a TableDef, in one of two modes. While conn is null the two lists are the
// definition itself and are edited in memory; once conn is set they are a cache of the
// connection's schema, and changes go to the database first.
struct TableDef::Impl {
    std::shared_ptr<Connection> conn;  // set once appended
    QString name;
    FieldList fields;
    Collection<Index> indexes;
    // Schema version the lists were last built at. Setting it to -2 marks them stale, so that the
    // next sync rebuilds them.
    int builtAt = -2;
    TableDef* self = nullptr;

    bool appended() const { return conn != nullptr; }
    // Brings both lists up to the connection's schema, or returns at once if the version has not
    // moved since the last build.
    void sync()
    {
        // Before the table is appended the lists are the only copy of the definition, so there is
        // nothing to rebuild them from.
        if (!conn)
            return;
        // The shared Connection object can still be held here when its database handle is null;
        // this stops before the schema is asked.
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
            // Names are matched without regard to case, so a column respelled from "id" to "ID"
            // keeps its Field object. A column that is gone from the schema leaves the list,
            // though a caller may still hold its field.
            for (const auto& p : previous)
                if (p->d->meta.name.compare(t.cols[i].name, Qt::CaseInsensitive) == 0)
                    f = p;
            if (f) {
                f->d->meta = t.cols[i];
                // The ordinal follows the schema position: when the first of A, B, C is dropped,
                // the field for B goes from 1 to 0.
                f->d->ordinal = int(i);
                f->d->table = t.name;
            } else {
                f = fieldFromMeta(t.cols[i], int(i), conn, t.name);
            }
            fields.items_.push_back(f);
        }
        // Indexes, unlike fields, are made anew on each rebuild, so an index pointer taken earlier
        // is no longer the object in the list.
        indexes.items_.clear();
        for (const auto& ix : t.indexes)
            indexes.items_.push_back(indexFromMeta(ix));
        // Read again instead of reusing v, so the stamp is the version as it stands after
        // requireTable has run.
        builtAt = conn->knownSchemaVersion();
    }
    // Installs what the two collections do on append, delete and refresh, with one branch for each
    // mode. The callbacks capture this, which holds because TableDef keeps the Impl at one address
    // behind a unique_ptr.
    void hook()
    {
        fields.onAppend = [this](const FieldPtr& f) {
            if (conn) {
                // The duplicate check needs the current columns, including those added through
                // other objects on this connection.
                sync();
                if (fields.find(f->Name()))
                    fail(3191, QStringLiteral("Cannot define field more than once. (%1)").arg(f->Name()));
                conn->addColumn(name, f->d->meta);
                f->d->conn = conn;
                f->d->table = name;
                f->d->appended = true;
                // The column is not pushed into the list here; the stale mark makes the next sync
                // read it back from the schema.
                builtAt = -2;
            } else {
                if (fields.find(f->Name()))
                    fail(3367);
                // The ordinal is taken before the push, so the first field gets 0.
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
        fields.onRefresh = [this] {
            // Dropping the stamp forces a rebuild even when the schema version is unchanged.
            builtAt = -2;
            sync();
        };
        indexes.onAppend = [this](const IndexPtr& ix) {
            if (conn) {
                // An appended table sends the index straight to the database; the list gets its
                // own object for it at the next sync.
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
                        // Leaves before the loop can use the erased iterator, and before the
                        // not-found error below.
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
        // The database is renamed first: if that raises, the object keeps its old name. The stale
        // mark then lets sync pass the new table name on to the fields.
        d->conn->renameTable(d->name, name);
        d->builtAt = -2;
    }
    d->name = name;
}
int TableDef::Attributes() const
{
    // Judged by the name's prefix alone, in any case: "msysObjects" is a system table.
    return d->name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ? int(dbSystemObject) : 0;
}
// Runs a count query on each call, so the cost grows with the table. It gives 0 for a table not
// yet appended, and also when the step returns no row.
long TableDef::RecordCount() const
{
    if (!d->conn)
        return 0;
    sqlite3_stmt* st = d->conn->prepare(QStringLiteral("SELECT count(*) FROM ") + quoteId(d->name));
    long n = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = long(sqlite3_column_int64(st, 0));
    // A statement left unreset after a row would keep its read open on the table.
    sqlite3_reset(st);
    return n;
}
// Syncs on each call. A reference kept by the caller goes stale after a schema change until
// something syncs again.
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
// Makes a loose field; it joins the table only when appended to Fields(). The size counts for text
// alone: dbText with size 0 gets 50, with 20 gets 20, while dbLong with 20 still gets its default
// 4.
FieldPtr TableDef::CreateField(const QString& name, int type, int size)
{
    auto f = std::make_shared<Field>();
    f->d->meta.name = name;
    f->d->meta.type = type;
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
// Recordsets are opened by a Database, so this looks through the workspace's weak list for an open
// one on the same connection. Type 0 means dbOpenTable. If no such database is left, it raises
// 3420.
RecordsetPtr TableDef::OpenRecordset(int type, int options)
{
    if (!d->conn)
        fail(3420);
    for (auto& w : d->conn->ws->dbs)
        if (auto db = w.lock())
            if (db->isOpen() && db->d->conn == d->conn)
                return db->OpenRecordset(d->name, type ? type : dbOpenTable, options);
    fail(3420);
}

// The list is rebuilt only when the schema version has moved, and TableDef objects whose names
// still exist are carried over. New ones get just a name and a connection; their columns are read
// at the first Fields() or Indexes().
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
                td->d->conn = d->conn;
                td->d->name = t.name;
            }
            d->tabledefs.items_.push_back(td);
        }
        d->tabledefsAt = c.knownSchemaVersion();
        auto conn = d->conn;
        // The callbacks are stored in a collection inside this same Impl, so a plain pointer back
        // to it is enough.
        Database::Impl* self = d.get();
        d->tabledefs.onAppend = [conn, self](const TableDefPtr& td) {
            if (td->d->conn)
                fail(3367);
            TableMeta t;
            t.name = td->d->name;
            // Reads the raw list, as the definition still lives in memory at this point.
            for (const auto& f : td->d->fields.items_)
                t.cols.push_back(f->d->meta);
            for (const auto& ix : td->d->indexes.items_)
                t.indexes.push_back(metaFromIndex(*ix));
            conn->createTable(t);
            // Set only after createTable has returned: if it raises, td stays an unappended
            // definition that can be changed and tried again.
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

// Rebuilt from the schema on each call, so a relation pointer from an earlier call is not the
// object now in the list.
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
            // Key columns pair up by position: fields A, B with foreign fields X, Y link A to X
            // and B to Y. value(i) gives an empty name if the foreign list is shorter.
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
    // Weak because the callback is stored inside the database itself; a strong pointer would make
    // a cycle and keep it alive.
    std::weak_ptr<Database> self = d->self;
    d->querydefs.onAppend = [conn, self](const QueryDefPtr& q) {
        if (q->name_.isEmpty())
            fail(3125, QStringLiteral("'' is not a valid name."));
        // Reloaded first so the name checks below see the current queries. Tables and queries
        // share one set of names, and a clash with either raises 3012.
        conn->loadSchema();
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

// The result has no connection, so its fields and indexes are collected in memory until it is
// appended to TableDefs().
TableDefPtr Database::CreateTableDef(const QString& name)
{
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

// An empty name gives a temporary query that is not stored. A named one is stored at once;
// QueryDefs() installs the callback that Append runs, and a name clash raises before q is
// returned.
QueryDefPtr Database::CreateQueryDef(const QString& name, const QString& sql)
{
    connOf(*d);
    auto q = std::make_shared<QueryDef>();
    q->name_ = name;
    q->sql_ = sql;
    q->db_ = d->self;
    if (!name.isEmpty())
        QueryDefs().Append(q);
    return q;
}

}  // namespace platform::dao
