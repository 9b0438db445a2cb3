// The tables' definitions as the engine keeps them ("MSys..." tables), read into the connection.
#include "platform/dao/internal.h"

#include <QSet>

namespace platform::dao::detail {

// Returns the position in cols, or -1 when the name is absent. Names compare without regard to
// case, so "ID" finds "Id".
int TableMeta::column(const QString& n) const
{
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The result points into indexes and is valid only as long as that vector is not changed; null
// means there is no such index.
const IndexMeta* TableMeta::index(const QString& n) const
{
    for (const auto& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

bool isMetaTable(const QString& n)
{
    return n.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive);
}

// Creates the four definition tables on demand. The early return needs a schema that has been read
// (schemaSeen not negative) and all four names in the cache, whose keys are lower case. Otherwise
// the tables are marked as changed, so that the next loadSchema picks them up; IF NOT EXISTS
// leaves those already there untouched.
void Connection::ensureMetaTables()
{
    if (schemaSeen >= 0 && tables.count(QStringLiteral("msyscolumns")) && tables.count(QStringLiteral("msysindexes")) &&
        tables.count(QStringLiteral("msysrelationships")) && tables.count(QStringLiteral("msysqueries")))
        return;
    for (const char* n : {"MSysColumns", "MSysIndexes", "MSysRelationships", "MSysQueries"})
        changed(QLatin1String(n));
    changedMeta();
    execRaw("CREATE TABLE IF NOT EXISTS MSysColumns (TableName TEXT COLLATE NOCASE, ColumnName TEXT COLLATE NOCASE,"
            " Type INTEGER, Size INTEGER, Attributes INTEGER, Required INTEGER, AllowZeroLength INTEGER,"
            " DefaultValue, PRIMARY KEY (TableName, ColumnName));"
            "CREATE TABLE IF NOT EXISTS MSysIndexes (TableName TEXT COLLATE NOCASE, IndexName TEXT COLLATE NOCASE,"
            " Fields TEXT, IsPrimary INTEGER, IsUnique INTEGER, IgnoreNulls INTEGER, Required INTEGER, Physical TEXT,"
            " PRIMARY KEY (TableName, IndexName));"
            "CREATE TABLE IF NOT EXISTS MSysRelationships (Name TEXT COLLATE NOCASE PRIMARY KEY, TableName TEXT,"
            " ForeignTableName TEXT, Attributes INTEGER, Fields TEXT, ForeignFields TEXT);"
            "CREATE TABLE IF NOT EXISTS MSysQueries (Name TEXT COLLATE NOCASE PRIMARY KEY, SQL TEXT);");
}

// SQL NULL becomes a null QString. The text is fetched before its byte count because
// sqlite3_column_text may convert the value, and the count must describe the converted UTF-8.
QString str(sqlite3_stmt* st, int i)
{
    const auto* p = sqlite3_column_text(st, i);
    return p ? QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st, i)) : QString();
}

// Derives a column from SQLite's own description, in the order name, type, pk. This is the
// fallback definition, which a row in MSysColumns later replaces.
static ColumnMeta columnFromInfo(sqlite3_stmt* st)
{
    ColumnMeta c;
    c.name = str(st, 0);
    const QString decl = str(st, 1);
    c.type = typeFromDeclared(decl, &c.size);
    if (!c.size)
        c.size = defaultSize(c.type);
    // In SQLite a column declared INTEGER PRIMARY KEY is an alias of the rowid and gets its number
    // automatically, which is why it is flagged as a counter. The spelling matters, since INT
    // PRIMARY KEY is not such an alias.
    if (decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 && sqlite3_column_int(st, 2) == 1)
        c.attributes |= dbAutoIncrField;
    return c;
}

// Overrides what was derived from the declared type. The column must already be in t.cols; a row
// naming one that is not there is ignored. A NULL default becomes an invalid QVariant, which keeps
// "no default" distinct from an empty string.
static void applyColumnMeta(TableMeta& t, sqlite3_stmt* st)  // a row of MSysColumns from column 1
{
    const int ci = t.column(str(st, 1));
    if (ci < 0)
        return;
    ColumnMeta& c = t.cols[size_t(ci)];
    c.type = sqlite3_column_int(st, 2);
    c.size = sqlite3_column_int(st, 3);
    c.attributes = sqlite3_column_int(st, 4);
    c.required = sqlite3_column_int(st, 5) != 0;
    c.allowZeroLength = sqlite3_column_int(st, 6) != 0;
    c.defaultValue = sqlite3_column_type(st, 7) == SQLITE_NULL ? QVariant() : QVariant(str(st, 7));
}

// Fields holds names separated by semicolons, each with an optional sign: "+Name;-Day" gives
// fields Name, Day and desc false, true. One desc entry is added per field, so both lists can be
// read by the same position.
static IndexMeta indexFromRow(sqlite3_stmt* st)  // a row of MSysIndexes from column 1
{
    IndexMeta ix;
    ix.name = str(st, 1);
    for (QString f : str(st, 2).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const bool desc = f.startsWith(QLatin1Char('-'));
        if (f.startsWith(QLatin1Char('-')) || f.startsWith(QLatin1Char('+')))
            f = f.mid(1);
        ix.fields << f;
        ix.desc.push_back(desc);
    }
    ix.primary = sqlite3_column_int(st, 3) != 0;
    ix.unique = sqlite3_column_int(st, 4) != 0;
    ix.ignoreNulls = sqlite3_column_int(st, 5) != 0;
    ix.required = sqlite3_column_int(st, 6) != 0;
    ix.physical = str(st, 7);
    return ix;
}

static bool hasTable(Connection& c, const char* name)
{
    sqlite3_stmt* st =
        c.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"));
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which suits the string literals
    // that callers pass.
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool any = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return any;
}

// Both lists are emptied even when a flag is false, so an absent table yields an empty list and
// not old entries. The flags also keep a SELECT from being prepared on a table that does not
// exist.
static void loadRelationsAndQueries(Connection& c, bool relations, bool queries)
{
    c.relations.clear();
    c.queries.clear();
    if (relations) {
        sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT Name, TableName, ForeignTableName, Attributes, Fields, "
                                                    "ForeignFields FROM MSysRelationships ORDER BY rowid"));
        while (sqlite3_step(st) == SQLITE_ROW) {
            RelationMeta r;
            r.name = str(st, 0);
            r.table = str(st, 1);
            r.foreignTable = str(st, 2);
            r.attributes = sqlite3_column_int(st, 3);
            r.fields = str(st, 4).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            r.foreignFields = str(st, 5).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            c.relations.push_back(r);
        }
        sqlite3_reset(st);
    }
    if (queries) {
        sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT Name, SQL FROM MSysQueries ORDER BY rowid"));
        while (sqlite3_step(st) == SQLITE_ROW)
            c.queries.emplace_back(str(st, 0), str(st, 1));
        sqlite3_reset(st);
    }
}

void Connection::changed(const QString& table)
{
    // Lower case matches the keys of tables, which reloadTable erases and fills by this name.
    staleTables.insert(table.toLower());
    ownChanges = true;
}

void Connection::changedMeta()
{
    // Relations and queries are reread together, so one flag covers both.
    staleMeta = true;
    ownChanges = true;
}

void Connection::changedOther()
{
    // Records that this connection moved the schema version without altering a cached definition.
    // loadSchema can then accept the new version without reading every table again.
    ownChanges = true;
}

// One table's definition, read again after this connection changed it.
void Connection::reloadTable(const QString& lowerName)
{
    ++tablesRead;
    // The old entry goes first, so a table that was dropped simply stays out of the cache when the
    // lookup below finds nothing.
    tables.erase(lowerName);
    tableStarts.clear();
    QString name;
    {
        sqlite3_stmt* st =
            prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"));
        // The lookup ignores case and returns the name as it was created, which restores the
        // spelling lost in the lower-case key.
        bindValue(st, 1, lowerName);
        if (sqlite3_step(st) == SQLITE_ROW)
            name = str(st, 0);
        sqlite3_reset(st);
    }
    if (name.isEmpty())
        return;
    TableMeta t;
    t.name = name;
    {
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
        bindValue(st, 1, name);
        while (sqlite3_step(st) == SQLITE_ROW)
            t.cols.push_back(columnFromInfo(st));
        sqlite3_reset(st);
    }
    // One check covers both reads because ensureMetaTables creates MSysColumns and MSysIndexes
    // together. The columns were loaded above, as applyColumnMeta needs them in place.
    if (hasTable(*this, "MSysColumns")) {
        sqlite3_stmt* st =
            prepare(QStringLiteral("SELECT TableName, ColumnName, Type, Size, Attributes, Required, AllowZeroLength, "
                                   "DefaultValue FROM MSysColumns WHERE TableName = ?"));
        bindValue(st, 1, name);
        while (sqlite3_step(st) == SQLITE_ROW)
            applyColumnMeta(t, st);
        sqlite3_reset(st);
        st = prepare(QStringLiteral("SELECT TableName, IndexName, Fields, IsPrimary, IsUnique, IgnoreNulls, Required, "
                                    "Physical FROM MSysIndexes WHERE TableName = ? ORDER BY rowid"));
        bindValue(st, 1, name);
        while (sqlite3_step(st) == SQLITE_ROW)
            t.indexes.push_back(indexFromRow(st));
        sqlite3_reset(st);
    }
    tables[lowerName] = t;
}

// Brings the cache up to date by the cheapest route. With the same version and nothing stale it
// returns at once; after changes of this connection it rereads only the marked tables; on a first
// read, a forced one or a version moved from elsewhere it rebuilds everything. For example, with
// schemaSeen 7, creating Orders here moves the version to 8 and only "orders" is read.
void Connection::loadSchema(bool force)
{
    const int v = knownSchemaVersion();
    const bool stale = !staleTables.empty() || staleMeta;
    if (!force && v == schemaSeen && !stale)
        return;
    if (!force && schemaSeen >= 0 && ownChanges) {
        // only this connection changed the schema since the last read: read what it changed
        const std::set<QString> names = std::move(staleTables);
        // A moved-from set has no guaranteed content, so it is emptied explicitly.
        staleTables.clear();
        for (const auto& n : names)
            reloadTable(n);
        if (staleMeta)
            loadRelationsAndQueries(*this, hasTable(*this, "MSysRelationships"), hasTable(*this, "MSysQueries"));
        staleMeta = false;
        ownChanges = false;
        schemaSeen = v;
        return;
    }
    staleTables.clear();
    staleMeta = false;
    ownChanges = false;
    ++tablesRead;
    tables.clear();
    tableStarts.clear();
    QStringList names;
    {
        // Leaves out SQLite's internal tables such as sqlite_sequence. The MSys tables stay in,
        // since ensureMetaTables looks for them in this cache.
        sqlite3_stmt* st = prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
        while (sqlite3_step(st) == SQLITE_ROW)
            names << str(st, 0);
        sqlite3_reset(st);
    }
    QSet<QString> present;
    for (const auto& n : names)
        present.insert(n.toLower());
    const bool meta = present.contains(QStringLiteral("msyscolumns"));
    for (const QString& n : names) {
        TableMeta t;
        t.name = n;
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
        const QByteArray u = n.toUtf8();
        sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            t.cols.push_back(columnFromInfo(st));
        sqlite3_reset(st);
        tables[n.toLower()] = t;
    }
    // Runs after all tables are cached, because the rows are matched to them by lower-case name.
    // Rows whose table is not in the cache are skipped.
    if (meta) {
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT TableName, ColumnName, Type, Size, Attributes, Required, "
                                                  "AllowZeroLength, DefaultValue FROM MSysColumns"));
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto it = tables.find(str(st, 0).toLower());
            if (it != tables.end())
                applyColumnMeta(it->second, st);
        }
        sqlite3_reset(st);
        // Ordering by rowid makes the order of indexes the same here as in reloadTable.
        st = prepare(QStringLiteral("SELECT TableName, IndexName, Fields, IsPrimary, IsUnique, IgnoreNulls, Required, "
                                    "Physical FROM MSysIndexes ORDER BY rowid"));
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto it = tables.find(str(st, 0).toLower());
            if (it != tables.end())
                it->second.indexes.push_back(indexFromRow(st));
        }
        sqlite3_reset(st);
    }
    loadRelationsAndQueries(*this, present.contains(QStringLiteral("msysrelationships")),
                            present.contains(QStringLiteral("msysqueries")));
    schemaSeen = knownSchemaVersion();
}

// Refreshes the cache before looking, so a call can itself replace entries. Do not hold an earlier
// result across a schema change; null means the table does not exist.
const TableMeta* Connection::table(const QString& name)
{
    loadSchema();
    auto it = tables.find(name.toLower());
    return it == tables.end() ? nullptr : &it->second;
}

// For callers that cannot go on without the table: a missing one raises 3078, so the returned
// reference is always bound to a cached entry.
const TableMeta& Connection::requireTable(const QString& name)
{
    const TableMeta* t = table(name);
    if (!t)
        fail(3078,
             QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'. Make sure it "
                            "exists and that its name is spelled correctly.")
                 .arg(name));
    return *t;
}

}  // namespace platform::dao::detail
