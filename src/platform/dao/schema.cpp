// Schema changes: tables, columns, indexes, relations and stored queries, with their metadata.
#include "platform/dao/internal.h"

#include <QSet>
#include <algorithm>

namespace platform::dao::detail {

// ---- statements on metadata --------------------------------------------------
static void run(Connection& c, const QString& sql, const QVariantList& args)
{
    // Runs one statement to its first result. The code of the step is kept and the statement reset
    // before the code is tested, so a failure does not leave it open either. A returned row counts
    // as success.
    sqlite3_stmt* st = c.prepare(sql);
    for (int i = 0; i < args.size(); ++i)
        bindValue(st, i + 1, args[i]);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        failSqlite(c.db, rc, sql);
}

static void writeColumnMeta(Connection& c, const QString& table, const ColumnMeta& m)
{
    run(c,
        QStringLiteral("INSERT OR REPLACE INTO MSysColumns (TableName, ColumnName, Type, Size, Attributes, Required, "
                       "AllowZeroLength, DefaultValue) VALUES (?,?,?,?,?,?,?,?)"),
        {table, m.name, m.type, m.size, m.attributes, m.required ? 1 : 0, m.allowZeroLength ? 1 : 0,
         isNull(m.defaultValue) ? QVariant() : QVariant(m.defaultValue.toString())});
}

static QString fieldsText(const IndexMeta& ix)
{
    // Writes the fields with their direction: Name ascending and Day descending give "+Name;-Day".
    // A field beyond the end of desc counts as ascending.
    QStringList f;
    for (int i = 0; i < ix.fields.size(); ++i)
        f << (ix.desc.size() > size_t(i) && ix.desc[size_t(i)] ? QStringLiteral("-") : QStringLiteral("+")) +
                ix.fields[i];
    return f.join(QLatin1Char(';'));
}

static void writeIndexMeta(Connection& c, const QString& table, const IndexMeta& ix)
{
    // Physical is the name of the index inside SQLite, by which dropIndex finds it, so ix.physical
    // must be filled in before this is called.
    run(c,
        QStringLiteral("INSERT OR REPLACE INTO MSysIndexes (TableName, IndexName, Fields, IsPrimary, IsUnique, "
                       "IgnoreNulls, Required, Physical) VALUES (?,?,?,?,?,?,?,?)"),
        {table, ix.name, fieldsText(ix), ix.primary ? 1 : 0, ix.unique ? 1 : 0, ix.ignoreNulls ? 1 : 0,
         ix.required ? 1 : 0, ix.physical});
}

static QString columnDdl(const ColumnMeta& c, bool rowidAlias)
{
    // In SQLite this exact form makes the column another name for the rowid. A table can have only
    // one such column, and its type and default are left out.
    if (rowidAlias)
        return quoteId(c.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString s = quoteId(c.name) + QLatin1Char(' ') + sqliteType(c.type, c.size);
    if (!isNull(c.defaultValue)) {
        // A default that reads as a number is written bare, anything else as quoted text: 0 gives
        // DEFAULT 0, while Now() becomes the text itself and is not evaluated.
        const QString d = c.defaultValue.toString();
        bool num = false;
        d.toDouble(&num);
        s += QStringLiteral(" DEFAULT ") + (num ? d : quoteText(d));
    }
    return s;
}

// Stored select queries are views too, so statements can read from them.
void Connection::rebuildViews()
{
    // The names are gathered and the statement reset before the first DROP, so no read of
    // sqlite_master is open while the schema changes. Every view goes, whether or not it came from
    // a stored query.
    QStringList views;
    {
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
        while (sqlite3_step(st) == SQLITE_ROW)
            views << str(st, 0);
        sqlite3_reset(st);
    }
    for (const auto& v : views)
        exec(QStringLiteral("DROP VIEW ") + quoteId(v));
    // The schema is read again here so that queries holds what a caller has just written to or
    // deleted from MSysQueries.
    changedMeta();
    loadSchema();
    for (const auto& [name, sql] : queries) {
        QString kind;
        QString t;
        // A query that cannot be translated gets no view, but it stays stored and does not stop
        // the others.
        try {
            t = translate(sql, &kind);
        } catch (const RuntimeError&) {
            continue;
        }
        // Only selects can be views, and SQLite keeps tables and views in one namespace, so a
        // query named like a table is passed over. The keys of tables are in lower case.
        if (kind != QLatin1String("SELECT") || tables.count(name.toLower()))
            continue;
        const QString ddl = QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteId(name), t);
        mayChangeSchema();
        // SQLite does not look up the tables a view names until the view is used, so a view may be
        // made before another one it reads from.
        sqlite3_exec(db, ddl.toUtf8().constData(), nullptr, nullptr, nullptr);  // a broken query stays stored
    }
    changedOther();
}

static void dropViews(Connection& c)
{
    // ALTER TABLE makes SQLite check the whole schema, and a view left naming something that has
    // gone can make it fail. The callers therefore drop the views first and end with rebuildViews
    // in the same atomically block.
    QStringList views;
    sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
    while (sqlite3_step(st) == SQLITE_ROW)
        views << str(st, 0);
    sqlite3_reset(st);
    for (const auto& v : views)
        c.exec(QStringLiteral("DROP VIEW ") + quoteId(v));
}

void requireWritable(Connection& c)
{
    if (c.readOnly)
        fail(3027, QStringLiteral("Cannot update. Database or object is read-only."));
}

void Connection::createTable(const TableMeta& t)
{
    requireWritable(*this);
    if (t.name.isEmpty())
        fail(3125, QStringLiteral("'' is not a valid name."));
    // Stored queries count too, because their views share SQLite's namespace with the tables.
    if (table(t.name) || std::any_of(queries.begin(), queries.end(), [&](auto& q) {
            return q.first.compare(t.name, Qt::CaseInsensitive) == 0;
        }))
        fail(3010, QStringLiteral("Table '%1' already exists.").arg(t.name));
    if (t.cols.empty())
        fail(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    // Column names differ by more than case: ID and id together are refused.
    QSet<QString> seen;
    for (const auto& c : t.cols) {
        if (seen.contains(c.name.toLower()))
            fail(3191, QStringLiteral("Cannot define field more than once. (%1)").arg(c.name));
        seen.insert(c.name.toLower());
    }
    atomically([&] {
        ensureMetaTables();
        QStringList defs;
        bool aliasUsed = false;
        for (const auto& c : t.cols) {
            // Only the first AutoIncrement column becomes the rowid alias. With two of them, A and
            // B, A gets INTEGER PRIMARY KEY AUTOINCREMENT and B an ordinary column of its type;
            // both keep the attribute in their metadata.
            const bool alias = (c.attributes & dbAutoIncrField) && !aliasUsed;
            aliasUsed = aliasUsed || alias;
            defs << columnDdl(c, alias);
        }
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(t.name), defs.join(QStringLiteral(", "))));
        for (const auto& c : t.cols)
            writeColumnMeta(*this, t.name, c);
        // Must come before the indexes, since createIndex looks the new table up by name. It also
        // opens its own atomically block inside this one, so those blocks have to nest.
        changed(t.name);
        for (const auto& ix : t.indexes)
            createIndex(t.name, ix);
        writeTriggers(t.name);
    });
}

void Connection::dropTable(const QString& name)
{
    requireWritable(*this);
    // A copy, because the name is still needed after the table and its metadata are gone.
    const TableMeta t = requireTable(name);
    // A table on either side of a relation cannot be dropped; the relation has to go first.
    for (const auto& r : relations)
        if (r.table.compare(t.name, Qt::CaseInsensitive) == 0 ||
            r.foreignTable.compare(t.name, Qt::CaseInsensitive) == 0)
            fail(3303,
                 QStringLiteral("Cannot delete this field. It is part of one or more relationships. (%1)").arg(r.name));
    atomically([&] {
        dropViews(*this);
        dropTriggersOf(t.name);
        exec(QStringLiteral("DROP TABLE ") + quoteId(t.name));
        changed(t.name);
        // Trigger work put off for this table must not be taken up once the table is gone. The
        // keys are in lower case.
        pendingTriggers.erase(t.name.toLower());
        // The metadata tables are not made just to delete from them. The rows are matched by
        // t.name, the stored spelling, as the caller's may differ in case.
        if (table(QStringLiteral("MSysColumns"))) {
            run(*this, QStringLiteral("DELETE FROM MSysColumns WHERE TableName = ?"), {t.name});
            run(*this, QStringLiteral("DELETE FROM MSysIndexes WHERE TableName = ?"), {t.name});
        }
        rebuildViews();
    });
}

void Connection::renameTable(const QString& from, const QString& to)
{
    requireWritable(*this);
    const TableMeta t = requireTable(from);
    // A change of case alone, such as orders to Orders, finds the table itself under the new name
    // and is let through.
    if (t.name.compare(to, Qt::CaseInsensitive) != 0 && table(to))
        fail(3012, QStringLiteral("Object '%1' already exists.").arg(to));
    atomically([&] {
        dropViews(*this);
        setTriggersAside(t.name);
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteId(t.name), quoteId(to)));
        ensureMetaTables();
        run(*this, QStringLiteral("UPDATE MSysColumns SET TableName = ? WHERE TableName = ?"), {to, t.name});
        // Only TableName changes. Physical keeps the old table name, as SQLite does not rename
        // indexes along with their table, so code must read Physical and not build it again from
        // the names.
        run(*this, QStringLiteral("UPDATE MSysIndexes SET TableName = ? WHERE TableName = ?"), {to, t.name});
        // Compared without case, so a relation that spells the table otherwise is renamed too.
        run(*this, QStringLiteral("UPDATE MSysRelationships SET TableName = ? WHERE TableName = ? COLLATE NOCASE"),
            {to, t.name});
        run(*this,
            QStringLiteral(
                "UPDATE MSysRelationships SET ForeignTableName = ? WHERE ForeignTableName = ? COLLATE NOCASE"),
            {to, t.name});
        changed(t.name);
        changed(to);
        changedMeta();
        pendingTriggers.erase(t.name.toLower());
        // relations must hold the new name before the loop below, or triggers would be written for
        // a table that no longer exists under the old one.
        loadSchema();
        for (const auto& r : relations) {
            writeTriggers(r.table);
            writeTriggers(r.foreignTable);
        }
        // The loop reaches only tables that are in a relation, so the renamed table is written
        // here in any case.
        writeTriggers(to);
        rebuildViews();
    });
}

bool inRelation(const std::vector<RelationMeta>& rels, const QString& table, const QString& col)
{
    // Both sides are looked at, since a table can be the main one in one relation and the foreign
    // one in another.
    for (const auto& r : rels) {
        if (r.table.compare(table, Qt::CaseInsensitive) == 0 && r.fields.contains(col, Qt::CaseInsensitive))
            return true;
        if (r.foreignTable.compare(table, Qt::CaseInsensitive) == 0 &&
            r.foreignFields.contains(col, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void Connection::addColumn(const QString& tableName, const ColumnMeta& c)
{
    requireWritable(*this);
    const TableMeta t = requireTable(tableName);
    if (c.name.isEmpty())
        fail(3125, QStringLiteral("'' is not a valid name."));
    if (t.column(c.name) >= 0)
        fail(3191, QStringLiteral("Cannot define field more than once. (%1)").arg(c.name));
    atomically([&] {
        setTriggersAside(t.name);
        ensureMetaTables();
        // Never asks for the rowid alias, because SQLite cannot add a PRIMARY KEY column to a
        // table that exists.
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteId(t.name), columnDdl(c, false)));
        // An AutoIncrement column added later is an ordinary one, so the rows already there are
        // numbered from their rowid: rows 1, 2 and 5 get 1, 2 and 5.
        if (c.attributes & dbAutoIncrField)
            exec(QStringLiteral("UPDATE %1 SET %2 = rowid").arg(quoteId(t.name), quoteId(c.name)));
        writeColumnMeta(*this, t.name, c);
        changed(t.name);
        writeTriggers(t.name);
    });
}

void Connection::dropColumn(const QString& tableName, const QString& column)
{
    requireWritable(*this);
    const TableMeta t = requireTable(tableName);
    const int ci = t.column(column);
    if (ci < 0)
        fail(3265);
    // The checks for indexes, relations and the last column all run before anything is changed.
    // SQLite itself refuses to drop a column that is indexed or is the only one.
    for (const auto& ix : t.indexes)
        if (ix.fields.contains(column, Qt::CaseInsensitive))
            fail(3280,
                 QStringLiteral("Cannot delete a field that is part of an index or is needed by the system. (%1)")
                     .arg(column));
    if (inRelation(relations, t.name, column))
        fail(3303,
             QStringLiteral("Cannot delete this field. It is part of one or more relationships. (%1)").arg(column));
    if (t.cols.size() == 1)
        fail(3280,
             QStringLiteral("Cannot delete a field that is part of an index or is needed by the system. (%1)")
                 .arg(column));
    atomically([&] {
        dropViews(*this);
        setTriggersAside(t.name);
        // SQLite-side indexes that the metadata does not know (made elsewhere)
        exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteId(t.name), quoteId(t.cols[size_t(ci)].name)));
        if (table(QStringLiteral("MSysColumns")))
            run(*this, QStringLiteral("DELETE FROM MSysColumns WHERE TableName = ? AND ColumnName = ?"),
                {t.name, column});
        changed(t.name);
        writeTriggers(t.name);
        rebuildViews();
    });
}

void Connection::renameColumn(const QString& tableName, const QString& from, const QString& to)
{
    requireWritable(*this);
    const TableMeta t = requireTable(tableName);
    const int ci = t.column(from);
    if (ci < 0)
        fail(3265);
    // As with tables, a new name that differs only in case is allowed.
    if (from.compare(to, Qt::CaseInsensitive) != 0 && t.column(to) >= 0)
        fail(3191, QStringLiteral("Cannot define field more than once. (%1)").arg(to));
    atomically([&] {
        dropViews(*this);
        setTriggersAside(t.name);
        // The stored spelling, since from may differ in case and the metadata rows are looked up
        // by name.
        const QString old = t.cols[size_t(ci)].name;
        exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quoteId(t.name), quoteId(old), quoteId(to)));
        ensureMetaTables();
        // The metadata row is deleted and written again under the new name, with type, size,
        // default and the rest carried over.
        ColumnMeta c = t.cols[size_t(ci)];
        run(*this, QStringLiteral("DELETE FROM MSysColumns WHERE TableName = ? AND ColumnName = ?"), {t.name, old});
        c.name = to;
        writeColumnMeta(*this, t.name, c);
        // Works on copies; only an index that uses the column is written back. Its own name and
        // Physical stay as they are.
        for (auto ix : t.indexes) {
            bool touched = false;
            for (auto& f : ix.fields)
                if (f.compare(old, Qt::CaseInsensitive) == 0) {
                    f = to;
                    touched = true;
                }
            if (touched)
                writeIndexMeta(*this, t.name, ix);
        }
        // Both sides are tested because a table can be related to itself. If ParentID refers to ID
        // in the same table, renaming ID changes Fields and leaves ForeignFields as it was, and
        // both lists are written back.
        for (auto r : relations) {
            bool touched = false;
            if (r.table.compare(t.name, Qt::CaseInsensitive) == 0)
                for (auto& f : r.fields)
                    if (f.compare(old, Qt::CaseInsensitive) == 0) {
                        f = to;
                        touched = true;
                    }
            if (r.foreignTable.compare(t.name, Qt::CaseInsensitive) == 0)
                for (auto& f : r.foreignFields)
                    if (f.compare(old, Qt::CaseInsensitive) == 0) {
                        f = to;
                        touched = true;
                    }
            if (touched)
                run(*this, QStringLiteral("UPDATE MSysRelationships SET Fields = ?, ForeignFields = ? WHERE Name = ?"),
                    {r.fields.join(QLatin1Char(';')), r.foreignFields.join(QLatin1Char(';')), r.name});
        }
        changed(t.name);
        changedMeta();
        // Reloads relations with the new field names before any trigger is written from them.
        loadSchema();
        for (const auto& r : relations) {
            writeTriggers(r.table);
            writeTriggers(r.foreignTable);
        }
        writeTriggers(t.name);
        rebuildViews();
    });
}

void Connection::updateColumn(const QString& tableName, const ColumnMeta& c)
{
    requireWritable(*this);
    const TableMeta t = requireTable(tableName);
    if (t.column(c.name) < 0)
        fail(3265);
    // Changes only the metadata and the triggers. No ALTER TABLE is run, so the column's
    // declaration in SQLite, its DEFAULT included, stays as it was made.
    atomically([&] {
        ensureMetaTables();
        writeColumnMeta(*this, t.name, c);
        changed(t.name);
        writeTriggers(t.name);
    });
}

void Connection::createIndex(const QString& tableName, IndexMeta ix)
{
    requireWritable(*this);
    const TableMeta t = requireTable(tableName);
    if (ix.name.isEmpty())
        fail(3125, QStringLiteral("'' is not a valid name."));
    if (t.index(ix.name))
        fail(3375, QStringLiteral("Table '%1' already has an index named '%2'.").arg(t.name, ix.name));
    if (ix.fields.isEmpty())
        fail(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    // A table has at most one primary key.
    if (ix.primary)
        for (const auto& other : t.indexes)
            if (other.primary)
                fail(3283, QStringLiteral("Primary key already exists."));
    QStringList cols;
    for (int i = 0; i < ix.fields.size(); ++i) {
        const int ci = t.column(ix.fields[i]);
        if (ci < 0)
            fail(3265);
        // Takes the table's own spelling of the field and fills desc up to one flag per field, so
        // that the DDL and the metadata agree.
        ix.fields[i] = t.cols[size_t(ci)].name;
        if (ix.desc.size() <= size_t(i))
            ix.desc.push_back(false);
        cols << quoteId(ix.fields[i]) + (ix.desc[size_t(i)] ? QStringLiteral(" DESC") : QString());
    }
    if (ix.primary)
        ix.unique = true;
    // SQLite index names are unique in the whole database, not per table, so the table is part of
    // the name: ByDay on Orders becomes orvidx:Orders:ByDay.
    ix.physical = QStringLiteral("orvidx:%1:%2").arg(t.name, ix.name);
    atomically([&] {
        ensureMetaTables();
        // A UNIQUE index in SQLite accepts any number of Nulls, so it would not catch them by
        // itself.
        if (ix.primary) {
            // a primary key refuses Nulls already there
            QStringList nulls;
            for (const auto& f : ix.fields)
                nulls << quoteId(f) + QStringLiteral(" IS NULL");
            sqlite3_stmt* st = prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                           .arg(quoteId(t.name), nulls.join(QStringLiteral(" OR "))));
            const bool any = sqlite3_step(st) == SQLITE_ROW;
            // Reset before the failure is raised or the index is made, so the read of the table is
            // closed in both cases.
            sqlite3_reset(st);
            if (any)
                fail(3058, QStringLiteral("Index or primary key cannot contain a Null value."));
        }
        QString where;
        // Makes a partial index that leaves out a row with a Null in any of its fields. For fields
        // A and B the row (1, Null) is not in it and so is not held to uniqueness either.
        if (ix.ignoreNulls) {
            QStringList nn;
            for (const auto& f : ix.fields)
                nn << quoteId(f) + QStringLiteral(" IS NOT NULL");
            where = QStringLiteral(" WHERE ") + nn.join(QStringLiteral(" AND "));
        }
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                 .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(ix.physical), quoteId(t.name),
                      cols.join(QStringLiteral(", ")), where));
        writeIndexMeta(*this, t.name, ix);
        changed(t.name);
        // Triggers are written last, once changed has marked the table, as in the other schema
        // changes.
        writeTriggers(t.name);
    });
}

void Connection::dropIndex(const QString& tableName, const QString& index)
{
    requireWritable(*this);
    const TableMeta t = requireTable(tableName);
    const IndexMeta* ix = t.index(index);
    if (!ix)
        fail(3371, QStringLiteral("Cannot find table or constraint."));
    const IndexMeta copy = *ix;
    atomically([&] {
        // IF EXISTS lets the metadata row be removed even when SQLite has no index of that name.
        exec(QStringLiteral("DROP INDEX IF EXISTS ") + quoteId(copy.physical));
        run(*this, QStringLiteral("DELETE FROM MSysIndexes WHERE TableName = ? AND IndexName = ?"),
            {t.name, copy.name});
        changed(t.name);
        writeTriggers(t.name);
    });
}

void Connection::createRelation(const RelationMeta& r)
{
    requireWritable(*this);
    // Reads the schema first so that the test for a name in use sees the current relations.
    loadSchema();
    if (r.name.isEmpty())
        fail(3125, QStringLiteral("'' is not a valid name."));
    for (const auto& o : relations)
        if (o.name.compare(r.name, Qt::CaseInsensitive) == 0)
            fail(3012, QStringLiteral("Object '%1' already exists.").arg(r.name));
    const TableMeta p = requireTable(r.table);
    const TableMeta f = requireTable(r.foreignTable);
    // Each field needs its partner on the foreign side, so both lists must be of the same length
    // and not empty.
    if (r.fields.isEmpty() || r.fields.size() != r.foreignFields.size())
        fail(3366, QStringLiteral("Cannot append a relation with no fields defined."));
    for (const auto& n : r.fields)
        if (p.column(n) < 0)
            fail(3265);
    for (const auto& n : r.foreignFields)
        if (f.column(n) < 0)
            fail(3265);
    atomically([&] {
        // No foreign key is declared to SQLite. The relation is a row in MSysRelationships, and
        // the triggers of both tables are written again once relations has been reloaded with it.
        ensureMetaTables();
        run(*this,
            QStringLiteral("INSERT INTO MSysRelationships (Name, TableName, ForeignTableName, Attributes, Fields, "
                           "ForeignFields) VALUES (?,?,?,?,?,?)"),
            {r.name, p.name, f.name, r.attributes, r.fields.join(QLatin1Char(';')),
             r.foreignFields.join(QLatin1Char(';'))});
        changedMeta();
        loadSchema();
        writeTriggers(p.name);
        writeTriggers(f.name);
    });
}

void Connection::dropRelation(const QString& name)
{
    requireWritable(*this);
    loadSchema();
    const RelationMeta* found = nullptr;
    for (const auto& r : relations)
        if (r.name.compare(name, Qt::CaseInsensitive) == 0)
            found = &r;
    if (!found)
        fail(3265);
    // Copied because found points into relations, which loadSchema reads again below while the
    // table names are still needed.
    const RelationMeta r = *found;
    atomically([&] {
        run(*this, QStringLiteral("DELETE FROM MSysRelationships WHERE Name = ?"), {r.name});
        changedMeta();
        loadSchema();
        writeTriggers(r.table);
        writeTriggers(r.foreignTable);
    });
}

void Connection::storeQuery(const QString& name, const QString& sql)
{
    requireWritable(*this);
    atomically([&] {
        // The SQL is stored without being tested. If it cannot be translated or is not a select,
        // rebuildViews makes no view for it and the row remains. A name already stored may be
        // replaced.
        ensureMetaTables();
        run(*this, QStringLiteral("INSERT OR REPLACE INTO MSysQueries (Name, SQL) VALUES (?, ?)"), {name, sql});
        rebuildViews();
    });
}

void Connection::dropQuery(const QString& name)
{
    requireWritable(*this);
    // The name is looked for in freshly read queries, without regard to case.
    loadSchema();
    bool found = false;
    for (const auto& q : queries)
        found = found || q.first.compare(name, Qt::CaseInsensitive) == 0;
    if (!found)
        fail(3265);
    atomically([&] {
        run(*this, QStringLiteral("DELETE FROM MSysQueries WHERE Name = ?"), {name});
        // All views are made again, not only this one removed, so a view that read from the
        // dropped query is made anew or left out.
        rebuildViews();
    });
}

}  // namespace platform::dao::detail
