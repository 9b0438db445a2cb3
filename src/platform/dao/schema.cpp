// The connection: statements, metadata tables ("MSys..."), schema changes, checks.
#include "platform/dao/internal.h"

#include <QSet>
#include <algorithm>
#include <sys/file.h>
#include <unistd.h>

namespace platform::dao::detail {

int TableMeta::column(const QString& n) const
{
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const IndexMeta* TableMeta::index(const QString& n) const
{
    for (const auto& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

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
    if (sqlite3_step(versionStmt) == SQLITE_ROW)
        v = sqlite3_column_int(versionStmt, 0);
    sqlite3_reset(versionStmt);
    return v;
}

static bool isMetaTable(const QString& n)
{
    return n.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive);
}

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

static QString str(sqlite3_stmt* st, int i)
{
    const auto* p = sqlite3_column_text(st, i);
    return p ? QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st, i)) : QString();
}

static ColumnMeta columnFromInfo(sqlite3_stmt* st)
{
    ColumnMeta c;
    c.name = str(st, 0);
    const QString decl = str(st, 1);
    c.type = typeFromDeclared(decl, &c.size);
    if (!c.size)
        c.size = defaultSize(c.type);
    if (decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 && sqlite3_column_int(st, 2) == 1)
        c.attributes |= dbAutoIncrField;
    return c;
}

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
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool any = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return any;
}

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
    staleTables.insert(table.toLower());
    ownChanges = true;
}

void Connection::changedMeta()
{
    staleMeta = true;
    ownChanges = true;
}

void Connection::changedOther()
{
    ownChanges = true;
}

// One table's definition, read again after this connection changed it.
void Connection::reloadTable(const QString& lowerName)
{
    tables.erase(lowerName);
    QString name;
    {
        sqlite3_stmt* st =
            prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"));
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

void Connection::loadSchema(bool force)
{
    const int v = knownSchemaVersion();
    const bool stale = !staleTables.empty() || staleMeta;
    if (!force && v == schemaSeen && !stale)
        return;
    if (!force && schemaSeen >= 0 && ownChanges) {
        // only this connection changed the schema since the last read: read what it changed
        const std::set<QString> names = std::move(staleTables);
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
    tables.clear();
    QStringList names;
    {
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
    if (meta) {
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT TableName, ColumnName, Type, Size, Attributes, Required, "
                                                  "AllowZeroLength, DefaultValue FROM MSysColumns"));
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto it = tables.find(str(st, 0).toLower());
            if (it != tables.end())
                applyColumnMeta(it->second, st);
        }
        sqlite3_reset(st);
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

const TableMeta* Connection::table(const QString& name)
{
    loadSchema();
    auto it = tables.find(name.toLower());
    return it == tables.end() ? nullptr : &it->second;
}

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

// ---- statements on metadata --------------------------------------------------
static void run(Connection& c, const QString& sql, const QVariantList& args)
{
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
    QStringList f;
    for (int i = 0; i < ix.fields.size(); ++i)
        f << (ix.desc.size() > size_t(i) && ix.desc[size_t(i)] ? QStringLiteral("-") : QStringLiteral("+")) +
                ix.fields[i];
    return f.join(QLatin1Char(';'));
}

static void writeIndexMeta(Connection& c, const QString& table, const IndexMeta& ix)
{
    run(c,
        QStringLiteral("INSERT OR REPLACE INTO MSysIndexes (TableName, IndexName, Fields, IsPrimary, IsUnique, "
                       "IgnoreNulls, Required, Physical) VALUES (?,?,?,?,?,?,?,?)"),
        {table, ix.name, fieldsText(ix), ix.primary ? 1 : 0, ix.unique ? 1 : 0, ix.ignoreNulls ? 1 : 0,
         ix.required ? 1 : 0, ix.physical});
}

static QString columnDdl(const ColumnMeta& c, bool rowidAlias)
{
    if (rowidAlias)
        return quoteId(c.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString s = quoteId(c.name) + QLatin1Char(' ') + sqliteType(c.type, c.size);
    if (!isNull(c.defaultValue)) {
        const QString d = c.defaultValue.toString();
        bool num = false;
        d.toDouble(&num);
        s += QStringLiteral(" DEFAULT ") + (num ? d : quoteText(d));
    }
    return s;
}

void Connection::dropTriggersOf(const QString& table)
{
    sqlite3_stmt* st = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger' AND tbl_name = ? "
                                              "COLLATE NOCASE AND substr(name, 1, 3) = 'orv'"));
    const QByteArray u = table.toUtf8();
    sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names << str(st, 0);
    sqlite3_reset(st);
    for (const auto& n : names)
        exec(QStringLiteral("DROP TRIGGER ") + quoteId(n));
}

// An ALTER makes SQLite parse the whole schema again, every table's checks with it. Inside
// a transaction the checks of all tables are taken out for it and written again before the
// next data change or at commit; outside one only the altered table's are.
void Connection::setTriggersAside(const QString& table)
{
    if (savepoints == 0) {
        dropTriggersOf(table);
        return;
    }
    sqlite3_stmt* st = prepare(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type='trigger' AND "
                                              "substr(name, 1, 3) = 'orv'"));
    std::vector<std::pair<QString, QString>> found;
    while (sqlite3_step(st) == SQLITE_ROW)
        found.emplace_back(str(st, 0), str(st, 1));
    sqlite3_reset(st);
    for (const auto& [name, owner] : found) {
        exec(QStringLiteral("DROP TRIGGER ") + quoteId(name));
        pendingTriggers.insert(owner.toLower());
    }
}

// Checks the engine makes on every insert and update of the table, as triggers, so that
// SQL statements meet them too. Failing rows raise in strict mode and are skipped otherwise.
void Connection::writeTriggers(const QString& tableName)
{
    if (!isMetaTable(tableName))
        pendingTriggers.insert(tableName.toLower());
}

void Connection::flushTriggers()
{
    writePendingTriggers(nullptr);
}

// Before a record set changes a row of one table: that table's checks, and those of every
// table a relation joins to it (their triggers run inside its own), the others left pending.
void Connection::flushTriggersFor(const QString& tableName)
{
    if (flushing || pendingTriggers.empty())
        return;
    std::set<QString> reach{tableName.toLower()};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& r : relations) {
            const QString a = r.table.toLower(), b = r.foreignTable.toLower();
            if (reach.count(a) != reach.count(b)) {
                reach.insert(a);
                reach.insert(b);
                grew = true;
            }
        }
    }
    writePendingTriggers(&reach);
}

// Writes the pending tables' triggers, of the given tables only when `only` is set.
void Connection::writePendingTriggers(const std::set<QString>* only)
{
    if (flushing || pendingTriggers.empty())
        return;
    flushing = true;
    try {
        for (;;) {
            auto it = pendingTriggers.begin();
            while (it != pendingTriggers.end() && only && !only->count(*it))
                ++it;
            if (it == pendingTriggers.end())
                break;
            const QString name = *it;
            writeTriggersNow(name);
            pendingTriggers.erase(name);
        }
    } catch (...) {
        flushing = false;
        throw;
    }
    flushing = false;
}

void Connection::writeTriggersNow(const QString& tableName)
{
    const TableMeta* tp = table(tableName);
    if (!tp || isMetaTable(tp->name))
        return;
    const TableMeta t = *tp;
    dropTriggersOf(t.name);
    const QString q = quoteId(t.name);
    // An insert meets every check; an update meets them only when it sets a column
    // some check reads (UPDATE OF), so a statement that sets only other columns runs
    // no per-row check.
    QStringList conds, msgs, checked;
    auto add = [&](const QString& cond, int number, const QString& what, const QString& col) {
        conds << cond;
        msgs << QStringLiteral("orv:%1:%2").arg(number).arg(what);
        if (!checked.contains(col, Qt::CaseInsensitive))
            checked << col;
    };
    for (const auto& c : t.cols) {
        const QString n = QStringLiteral("NEW.") + quoteId(c.name);
        if (c.required)
            add(n + QStringLiteral(" IS NULL"), 3314, c.name, c.name);
        if ((c.type == dbText || c.type == dbMemo) && !c.allowZeroLength)
            add(n + QStringLiteral(" = ''"), 3315, c.name, c.name);
        if (c.type == dbText && c.size > 0)
            add(QStringLiteral("length(%1) > %2").arg(n).arg(c.size), 3163, c.name, c.name);
        if (c.type == dbByte)
            add(n + QStringLiteral(" NOT BETWEEN 0 AND 255"), 3349, c.name, c.name);
        if (c.type == dbInteger)
            add(n + QStringLiteral(" NOT BETWEEN -32768 AND 32767"), 3349, c.name, c.name);
        if (c.type == dbLong && !(c.attributes & dbAutoIncrField))
            add(n + QStringLiteral(" NOT BETWEEN -2147483648 AND 2147483647"), 3349, c.name, c.name);
    }
    for (const auto& ix : t.indexes)
        if (ix.primary || ix.required)
            for (const auto& f : ix.fields)
                if (t.column(f) >= 0 && !(t.cols[size_t(t.column(f))].attributes & dbAutoIncrField))
                    add(QStringLiteral("NEW.") + quoteId(f) + QStringLiteral(" IS NULL"), 3058, ix.name,
                        t.cols[size_t(t.column(f))].name);
    for (const auto& r : relations) {
        if (r.foreignTable.compare(t.name, Qt::CaseInsensitive) != 0 || (r.attributes & dbRelationDontEnforce))
            continue;
        QStringList match, notNull;
        for (int i = 0; i < r.fields.size() && i < r.foreignFields.size(); ++i) {
            match << quoteId(r.table) + QLatin1Char('.') + quoteId(r.fields[i]) + QStringLiteral(" = NEW.") +
                    quoteId(r.foreignFields[i]);
            notNull << QStringLiteral("NEW.") + quoteId(r.foreignFields[i]) + QStringLiteral(" IS NOT NULL");
        }
        add(QStringLiteral("(%1) AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                .arg(notNull.join(QStringLiteral(" AND ")), quoteId(r.table), match.join(QStringLiteral(" AND "))),
            3201, r.table, QString());
        checked.removeAll(QString());
        for (int i = 0; i < r.foreignFields.size(); ++i)
            if (!checked.contains(r.foreignFields[i], Qt::CaseInsensitive))
                checked << r.foreignFields[i];
    }
    if (!conds.isEmpty()) {
        QString body = QStringLiteral("SELECT CASE WHEN NOT orv_strict() AND ((%1)) THEN RAISE(IGNORE)")
                           .arg(conds.join(QStringLiteral(") OR (")));
        for (int i = 0; i < conds.size(); ++i)
            body += QStringLiteral(" WHEN %1 THEN RAISE(ABORT, %2)").arg(conds[i], quoteText(msgs[i]));
        body += QStringLiteral(" END;");
        QStringList of;
        for (const auto& c : checked)
            of << quoteId(c);
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN %3 END")
                 .arg(quoteId(QStringLiteral("orv_bi:") + t.name), q, body));
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %4 ON %2 BEGIN %3 END")
                 .arg(quoteId(QStringLiteral("orv_bu:") + t.name + QStringLiteral(":of")), q, body,
                      of.join(QStringLiteral(", "))));
    }
    // Yes/No is kept as -1/0 whatever a statement wrote; a new row's Yes/No is never Null
    // (No, or the column's default), as the engine had it
    QStringList boolCols, boolFix, boolNew, boolNewFix, boolNames;
    for (const auto& c : t.cols)
        if (c.type == dbBoolean) {
            boolNames << c.name;
            boolCols << QStringLiteral("NEW.%1 NOT IN (0, -1)").arg(quoteId(c.name));
            boolFix << QStringLiteral("%1 = CASE WHEN %1 IS NULL THEN NULL WHEN %1 <> 0 THEN -1 ELSE 0 END")
                           .arg(quoteId(c.name));
            boolNew << QStringLiteral("NEW.%1 IS NULL OR NEW.%1 NOT IN (0, -1)").arg(quoteId(c.name));
            QString dflt = QStringLiteral("0");
            if (!isNull(c.defaultValue)) {
                try {
                    dflt = convertForColumn(c.defaultValue, dbBoolean, 0, c.name).toInt() ? QStringLiteral("-1")
                                                                                          : QStringLiteral("0");
                } catch (const RuntimeError&) {
                }
            }
            boolNewFix << QStringLiteral("%1 = CASE WHEN %1 IS NULL THEN %2 WHEN %1 <> 0 THEN -1 ELSE 0 END")
                              .arg(quoteId(c.name), dflt);
        }
    if (!boolCols.isEmpty()) {
        exec(QStringLiteral(
                 "CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 BEGIN UPDATE %2 SET %4 WHERE rowid = NEW.rowid; END")
                 .arg(quoteId(QStringLiteral("orv_yn:INSERT:") + t.name), q, boolNew.join(QStringLiteral(" OR ")),
                      boolNewFix.join(QStringLiteral(", "))));
        // an update puts right the Yes/No columns when it sets one of them
        QStringList of;
        for (const auto& n : boolNames)
            of << quoteId(n);
        exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %5 ON %2 WHEN %3 BEGIN UPDATE %2 SET %4 WHERE rowid = "
                            "NEW.rowid; END")
                 .arg(quoteId(QStringLiteral("orv_yn:UPDATE:") + t.name + QStringLiteral(":of")), q,
                      boolCols.join(QStringLiteral(" OR ")), boolFix.join(QStringLiteral(", ")),
                      of.join(QStringLiteral(", "))));
    }
    // a default given after the column was made (SQLite keeps the one the column was made
    // with): a new row without a value gets it
    {
        QStringList conds, sets;
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"));
        bindValue(st, 1, t.name);
        QSet<QString> withDefault;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (sqlite3_column_type(st, 1) != SQLITE_NULL)
                withDefault.insert(str(st, 0).toLower());
        sqlite3_reset(st);
        for (const auto& c : t.cols) {
            if (c.type == dbBoolean || isNull(c.defaultValue) || withDefault.contains(c.name.toLower()) ||
                (c.attributes & dbAutoIncrField))
                continue;
            QVariant v;
            try {
                v = convertForColumn(c.defaultValue, c.type, 0, c.name);
            } catch (const RuntimeError&) {
                continue;
            }
            const bool num = v.typeId() != QMetaType::QString;
            conds << QStringLiteral("NEW.%1 IS NULL").arg(quoteId(c.name));
            sets << QStringLiteral("%1 = ifnull(%1, %2)")
                        .arg(quoteId(c.name), num ? v.toString() : quoteText(v.toString()));
        }
        if (!conds.isEmpty())
            exec(QStringLiteral(
                     "CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 BEGIN UPDATE %2 SET %4 WHERE rowid = NEW.rowid; END")
                     .arg(quoteId(QStringLiteral("orv_df:") + t.name), q, conds.join(QStringLiteral(" OR ")),
                          sets.join(QStringLiteral(", "))));
    }
    // counters added after the table was made
    for (const auto& c : t.cols) {
        if (!(c.attributes & dbAutoIncrField))
            continue;
        bool alias = false;
        {
            sqlite3_stmt* st =
                prepare(QStringLiteral("SELECT pk, type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
            bindValue(st, 1, t.name);
            bindValue(st, 2, c.name);
            if (sqlite3_step(st) == SQLITE_ROW)
                alias = sqlite3_column_int(st, 0) == 1 &&
                    str(st, 1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            sqlite3_reset(st);
        }
        if (alias)
            continue;
        exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN UPDATE %2 SET %3 = (SELECT "
                            "ifnull(max(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
                 .arg(quoteId(QStringLiteral("orv_ai:") + t.name + QLatin1Char(':') + c.name), q, quoteId(c.name)));
    }
    // related rows of this table as the primary side
    for (const auto& r : relations) {
        if (r.table.compare(t.name, Qt::CaseInsensitive) != 0 || (r.attributes & dbRelationDontEnforce))
            continue;
        QStringList matchOld, setNew, changed, of;
        for (int i = 0; i < r.fields.size() && i < r.foreignFields.size(); ++i) {
            of << quoteId(r.fields[i]);
            matchOld << quoteId(r.foreignFields[i]) + QStringLiteral(" = OLD.") + quoteId(r.fields[i]);
            setNew << quoteId(r.foreignFields[i]) + QStringLiteral(" = NEW.") + quoteId(r.fields[i]);
            changed << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(quoteId(r.fields[i]));
        }
        const QString fq = quoteId(r.foreignTable), where = matchOld.join(QStringLiteral(" AND "));
        if (r.attributes & dbRelationDeleteCascade)
            exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4; END")
                     .arg(quoteId(QStringLiteral("orv_ad:") + t.name + QLatin1Char(':') + r.name), q, fq, where));
        else
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN SELECT CASE WHEN EXISTS (SELECT 1 FROM %3 "
                                "WHERE %4) THEN RAISE(ABORT, %5) END; END")
                     .arg(quoteId(QStringLiteral("orv_bd:") + t.name + QLatin1Char(':') + r.name), q, fq, where,
                          quoteText(QStringLiteral("orv:3200:") + r.foreignTable)));
        if (r.attributes & dbRelationUpdateCascade)
            exec(QStringLiteral(
                     "CREATE TRIGGER %1 AFTER UPDATE OF %7 ON %2 WHEN %6 BEGIN UPDATE %3 SET %5 WHERE %4; END")
                     .arg(quoteId(QStringLiteral("orv_au:") + t.name + QLatin1Char(':') + r.name), q, fq, where,
                          setNew.join(QStringLiteral(", ")), changed.join(QStringLiteral(" OR ")),
                          of.join(QStringLiteral(", "))));
        else
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %7 ON %2 WHEN %6 BEGIN SELECT CASE WHEN EXISTS "
                                "(SELECT 1 FROM %3 WHERE %4) THEN RAISE(ABORT, %5) END; END")
                     .arg(quoteId(QStringLiteral("orv_bu2:") + t.name + QLatin1Char(':') + r.name), q, fq, where,
                          quoteText(QStringLiteral("orv:3200:") + r.foreignTable), changed.join(QStringLiteral(" OR ")),
                          of.join(QStringLiteral(", "))));
    }
    changedOther();
}

// Stored select queries are views too, so statements can read from them.
void Connection::rebuildViews()
{
    QStringList views;
    {
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
        while (sqlite3_step(st) == SQLITE_ROW)
            views << str(st, 0);
        sqlite3_reset(st);
    }
    for (const auto& v : views)
        exec(QStringLiteral("DROP VIEW ") + quoteId(v));
    changedMeta();
    loadSchema();
    for (const auto& [name, sql] : queries) {
        QString kind;
        QString t;
        try {
            t = translate(sql, &kind);
        } catch (const RuntimeError&) {
            continue;
        }
        if (kind != QLatin1String("SELECT") || tables.count(name.toLower()))
            continue;
        const QString ddl = QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteId(name), t);
        mayChangeSchema();
        sqlite3_exec(db, ddl.toUtf8().constData(), nullptr, nullptr, nullptr);  // a broken query stays stored
    }
    changedOther();
}

static void dropViews(Connection& c)
{
    QStringList views;
    sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
    while (sqlite3_step(st) == SQLITE_ROW)
        views << str(st, 0);
    sqlite3_reset(st);
    for (const auto& v : views)
        c.exec(QStringLiteral("DROP VIEW ") + quoteId(v));
}

static void requireWritable(Connection& c)
{
    if (c.readOnly)
        fail(3027, QStringLiteral("Cannot update. Database or object is read-only."));
}

void Connection::createTable(const TableMeta& t)
{
    requireWritable(*this);
    if (t.name.isEmpty())
        fail(3125, QStringLiteral("'' is not a valid name."));
    if (table(t.name) || std::any_of(queries.begin(), queries.end(), [&](auto& q) {
            return q.first.compare(t.name, Qt::CaseInsensitive) == 0;
        }))
        fail(3010, QStringLiteral("Table '%1' already exists.").arg(t.name));
    if (t.cols.empty())
        fail(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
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
            const bool alias = (c.attributes & dbAutoIncrField) && !aliasUsed;
            aliasUsed = aliasUsed || alias;
            defs << columnDdl(c, alias);
        }
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(t.name), defs.join(QStringLiteral(", "))));
        for (const auto& c : t.cols)
            writeColumnMeta(*this, t.name, c);
        changed(t.name);
        for (const auto& ix : t.indexes)
            createIndex(t.name, ix);
        writeTriggers(t.name);
    });
}

void Connection::dropTable(const QString& name)
{
    requireWritable(*this);
    const TableMeta t = requireTable(name);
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
        pendingTriggers.erase(t.name.toLower());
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
    if (t.name.compare(to, Qt::CaseInsensitive) != 0 && table(to))
        fail(3012, QStringLiteral("Object '%1' already exists.").arg(to));
    atomically([&] {
        dropViews(*this);
        setTriggersAside(t.name);
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteId(t.name), quoteId(to)));
        ensureMetaTables();
        run(*this, QStringLiteral("UPDATE MSysColumns SET TableName = ? WHERE TableName = ?"), {to, t.name});
        run(*this, QStringLiteral("UPDATE MSysIndexes SET TableName = ? WHERE TableName = ?"), {to, t.name});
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
        loadSchema();
        for (const auto& r : relations) {
            writeTriggers(r.table);
            writeTriggers(r.foreignTable);
        }
        writeTriggers(to);
        rebuildViews();
    });
}

static bool inRelation(const std::vector<RelationMeta>& rels, const QString& table, const QString& col)
{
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
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteId(t.name), columnDdl(c, false)));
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
    if (from.compare(to, Qt::CaseInsensitive) != 0 && t.column(to) >= 0)
        fail(3191, QStringLiteral("Cannot define field more than once. (%1)").arg(to));
    atomically([&] {
        dropViews(*this);
        setTriggersAside(t.name);
        const QString old = t.cols[size_t(ci)].name;
        exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quoteId(t.name), quoteId(old), quoteId(to)));
        ensureMetaTables();
        ColumnMeta c = t.cols[size_t(ci)];
        run(*this, QStringLiteral("DELETE FROM MSysColumns WHERE TableName = ? AND ColumnName = ?"), {t.name, old});
        c.name = to;
        writeColumnMeta(*this, t.name, c);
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
    if (ix.primary)
        for (const auto& other : t.indexes)
            if (other.primary)
                fail(3283, QStringLiteral("Primary key already exists."));
    QStringList cols;
    for (int i = 0; i < ix.fields.size(); ++i) {
        const int ci = t.column(ix.fields[i]);
        if (ci < 0)
            fail(3265);
        ix.fields[i] = t.cols[size_t(ci)].name;
        if (ix.desc.size() <= size_t(i))
            ix.desc.push_back(false);
        cols << quoteId(ix.fields[i]) + (ix.desc[size_t(i)] ? QStringLiteral(" DESC") : QString());
    }
    if (ix.primary)
        ix.unique = true;
    ix.physical = QStringLiteral("orvidx:%1:%2").arg(t.name, ix.name);
    atomically([&] {
        ensureMetaTables();
        if (ix.primary) {
            // a primary key refuses Nulls already there
            QStringList nulls;
            for (const auto& f : ix.fields)
                nulls << quoteId(f) + QStringLiteral(" IS NULL");
            sqlite3_stmt* st = prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                           .arg(quoteId(t.name), nulls.join(QStringLiteral(" OR "))));
            const bool any = sqlite3_step(st) == SQLITE_ROW;
            sqlite3_reset(st);
            if (any)
                fail(3058, QStringLiteral("Index or primary key cannot contain a Null value."));
        }
        QString where;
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
    loadSchema();
    if (r.name.isEmpty())
        fail(3125, QStringLiteral("'' is not a valid name."));
    for (const auto& o : relations)
        if (o.name.compare(r.name, Qt::CaseInsensitive) == 0)
            fail(3012, QStringLiteral("Object '%1' already exists.").arg(r.name));
    const TableMeta p = requireTable(r.table);
    const TableMeta f = requireTable(r.foreignTable);
    if (r.fields.isEmpty() || r.fields.size() != r.foreignFields.size())
        fail(3366, QStringLiteral("Cannot append a relation with no fields defined."));
    for (const auto& n : r.fields)
        if (p.column(n) < 0)
            fail(3265);
    for (const auto& n : r.foreignFields)
        if (f.column(n) < 0)
            fail(3265);
    atomically([&] {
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
        ensureMetaTables();
        run(*this, QStringLiteral("INSERT OR REPLACE INTO MSysQueries (Name, SQL) VALUES (?, ?)"), {name, sql});
        rebuildViews();
    });
}

void Connection::dropQuery(const QString& name)
{
    requireWritable(*this);
    loadSchema();
    bool found = false;
    for (const auto& q : queries)
        found = found || q.first.compare(name, Qt::CaseInsensitive) == 0;
    if (!found)
        fail(3265);
    atomically([&] {
        run(*this, QStringLiteral("DELETE FROM MSysQueries WHERE Name = ?"), {name});
        rebuildViews();
    });
}

// ---- data definition in the engine's SQL ----------------------------------------
namespace {

struct Parser {
    std::vector<Token> t;
    size_t i = 0;
    const QString& sql;
    Parser(std::vector<Token> tokens, const QString& s) : t(std::move(tokens)), sql(s) {}
    bool atEnd() const { return i >= t.size(); }
    bool word(const char* w)
    {
        if (!atEnd() && t[i].upperIs(w)) {
            ++i;
            return true;
        }
        return false;
    }
    bool op(const char* o)
    {
        if (!atEnd() && t[i].kind == Token::Op && t[i].text == QLatin1String(o)) {
            ++i;
            return true;
        }
        return false;
    }
    [[noreturn]] void syntax(int number = 3290)
    {
        fail(number,
             QStringLiteral("Syntax error in %1 statement.")
                 .arg(number == 3293       ? QStringLiteral("ALTER TABLE")
                          : number == 3290 ? QStringLiteral("CREATE TABLE")
                                           : QStringLiteral("DROP TABLE or DROP INDEX")));
    }
    void expectWord(const char* w, int n)
    {
        if (!word(w))
            syntax(n);
    }
    void expectOp(const char* o, int n)
    {
        if (!op(o))
            syntax(n);
    }
    QString name(int n)
    {
        if (atEnd() || (t[i].kind != Token::Ident && t[i].kind != Token::Quoted))
            syntax(n);
        return t[i++].text;
    }
    QStringList nameList(int n)
    {
        QStringList out;
        expectOp("(", n);
        do {
            QString f = name(n);
            if (word("DESC"))
                f.prepend(QLatin1Char('-'));
            else
                word("ASC");
            out << f;
        } while (op(","));
        expectOp(")", n);
        return out;
    }
    ColumnMeta columnType(const QString& colName, int n)
    {
        ColumnMeta c;
        c.name = colName;
        c.allowZeroLength = false;
        const QString w = name(n).toUpper();
        int size = 0;
        if (op("(")) {
            if (atEnd() || t[i].kind != Token::Number)
                syntax(n);
            size = t[i++].text.toInt();
            if (op(","))
                ++i;  // COUNTER(seed, increment), DECIMAL(p, s)
            expectOp(")", n);
        }
        static const QHash<QString, int> types = {
            {"TEXT", dbText},
            {"STRING", dbText},
            {"VARCHAR", dbText},
            {"CHAR", dbText},
            {"ALPHANUMERIC", dbText},
            {"CHARACTER", dbText},
            {"NCHAR", dbText},
            {"NVARCHAR", dbText},
            {"MEMO", dbMemo},
            {"LONGTEXT", dbMemo},
            {"NOTE", dbMemo},
            {"NTEXT", dbMemo},
            {"LONG", dbLong},
            {"INTEGER", dbLong},
            {"INT", dbLong},
            {"INTEGER4", dbLong},
            {"SHORT", dbInteger},
            {"SMALLINT", dbInteger},
            {"INTEGER2", dbInteger},
            {"BYTE", dbByte},
            {"TINYINT", dbByte},
            {"INTEGER1", dbByte},
            {"YESNO", dbBoolean},
            {"BIT", dbBoolean},
            {"LOGICAL", dbBoolean},
            {"LOGICAL1", dbBoolean},
            {"BOOLEAN", dbBoolean},
            {"CURRENCY", dbCurrency},
            {"MONEY", dbCurrency},
            {"SINGLE", dbSingle},
            {"REAL", dbSingle},
            {"FLOAT4", dbSingle},
            {"IEEESINGLE", dbSingle},
            {"DOUBLE", dbDouble},
            {"FLOAT", dbDouble},
            {"FLOAT8", dbDouble},
            {"NUMBER", dbDouble},
            {"NUMERIC", dbDouble},
            {"IEEEDOUBLE", dbDouble},
            {"DECIMAL", dbDouble},
            {"DATETIME", dbDate},
            {"DATE", dbDate},
            {"TIME", dbDate},
            {"TIMESTAMP", dbDate},
            {"COUNTER", dbLong},
            {"AUTOINCREMENT", dbLong},
            {"IDENTITY", dbLong},
            {"BINARY", dbBinary},
            {"VARBINARY", dbBinary},
            {"LONGBINARY", dbLongBinary},
            {"OLEOBJECT", dbLongBinary},
            {"IMAGE", dbLongBinary},
            {"GENERAL", dbLongBinary},
        };
        auto it = types.find(w);
        if (it == types.end())
            fail(3292, QStringLiteral("Syntax error in field definition."));
        c.type = it.value();
        if (w == QLatin1String("DOUBLE") && !atEnd() && t[i].upperIs("PRECISION"))
            ++i;
        if (w == QLatin1String("COUNTER") || w == QLatin1String("AUTOINCREMENT") || w == QLatin1String("IDENTITY"))
            c.attributes |= dbAutoIncrField | dbFixedField;
        c.size = c.type == dbText ? (size > 0 ? size : 255) : defaultSize(c.type);
        if (c.type == dbText && size > 255)
            fail(3292, QStringLiteral("Syntax error in field definition."));
        return c;
    }
};

// Column options: NOT NULL, NULL, DEFAULT x, [CONSTRAINT n] PRIMARY KEY | UNIQUE | REFERENCES t (c)
void columnOptions(Parser& p, ColumnMeta& c, std::vector<IndexMeta>& indexes, std::vector<RelationMeta>& rels,
                   const QString& table, int n)
{
    for (;;) {
        if (p.word("NOT")) {
            p.expectWord("NULL", n);
            c.required = true;
            continue;
        }
        if (p.word("NULL"))
            continue;
        if (p.word("WITH")) {
            p.word("COMPRESSION") || p.word("COMP");
            continue;
        }
        if (p.word("DEFAULT")) {
            if (p.atEnd())
                p.syntax(n);
            const Token& v = p.t[p.i++];
            c.defaultValue = v.kind == Token::Number ? QVariant(v.text) : QVariant(v.text);
            continue;
        }
        QString cname;
        if (p.word("CONSTRAINT"))
            cname = p.name(n);
        if (p.word("PRIMARY")) {
            p.expectWord("KEY", n);
            IndexMeta ix;
            ix.name = cname.isEmpty() ? QStringLiteral("PrimaryKey") : cname;
            ix.fields << c.name;
            ix.primary = ix.unique = ix.required = true;
            indexes.push_back(ix);
            continue;
        }
        if (p.word("UNIQUE")) {
            IndexMeta ix;
            ix.name = cname.isEmpty() ? QStringLiteral("Index_%1").arg(c.name) : cname;
            ix.fields << c.name;
            ix.unique = true;
            indexes.push_back(ix);
            continue;
        }
        if (p.word("REFERENCES")) {
            RelationMeta r;
            r.table = p.name(n);
            r.foreignTable = table;
            r.foreignFields << c.name;
            if (!p.atEnd() && p.t[p.i].kind == Token::Op && p.t[p.i].text == QLatin1String("("))
                r.fields = p.nameList(n);
            r.name = cname.isEmpty() ? r.table + table : cname;
            rels.push_back(r);
            continue;
        }
        if (!cname.isEmpty())
            p.syntax(n);
        break;
    }
}

// [CONSTRAINT n] PRIMARY KEY (a, b) | UNIQUE (a) | FOREIGN KEY (a) REFERENCES t (b)
bool tableConstraint(Parser& p, std::vector<IndexMeta>& indexes, std::vector<RelationMeta>& rels, const QString& table,
                     int n)
{
    const size_t start = p.i;
    QString cname;
    if (p.word("CONSTRAINT"))
        cname = p.name(n);
    if (p.word("PRIMARY")) {
        p.expectWord("KEY", n);
        IndexMeta ix;
        ix.name = cname.isEmpty() ? QStringLiteral("PrimaryKey") : cname;
        for (QString f : p.nameList(n)) {
            ix.desc.push_back(f.startsWith(QLatin1Char('-')));
            ix.fields << (f.startsWith(QLatin1Char('-')) ? f.mid(1) : f);
        }
        ix.primary = ix.unique = ix.required = true;
        indexes.push_back(ix);
        return true;
    }
    if (p.word("UNIQUE")) {
        IndexMeta ix;
        ix.name = cname.isEmpty() ? QStringLiteral("Index_%1").arg(indexes.size()) : cname;
        for (QString f : p.nameList(n)) {
            ix.desc.push_back(f.startsWith(QLatin1Char('-')));
            ix.fields << (f.startsWith(QLatin1Char('-')) ? f.mid(1) : f);
        }
        ix.unique = true;
        indexes.push_back(ix);
        return true;
    }
    if (p.word("FOREIGN")) {
        p.expectWord("KEY", n);
        RelationMeta r;
        r.foreignTable = table;
        r.foreignFields = p.nameList(n);
        p.expectWord("REFERENCES", n);
        r.table = p.name(n);
        if (!p.atEnd() && p.t[p.i].kind == Token::Op && p.t[p.i].text == QLatin1String("("))
            r.fields = p.nameList(n);
        r.name = cname.isEmpty() ? r.table + table : cname;
        while (p.word("ON")) {
            const bool del = p.word("DELETE");
            if (!del)
                p.expectWord("UPDATE", n);
            if (p.word("CASCADE"))
                r.attributes |= del ? dbRelationDeleteCascade : dbRelationUpdateCascade;
            else {
                p.word("NO");
                p.word("ACTION");
            }
        }
        rels.push_back(r);
        return true;
    }
    p.i = start;
    return false;
}

void fillRelationFields(Connection& c, RelationMeta& r)
{
    if (!r.fields.isEmpty())
        return;
    const TableMeta& p = c.requireTable(r.table);
    for (const auto& ix : p.indexes)
        if (ix.primary)
            r.fields = ix.fields;
}

long ddl(Connection& c, const std::vector<Token>& tokens, const QString& sql)
{
    Parser p(tokens, sql);
    if (p.word("CREATE")) {
        if (p.word("TABLE")) {
            TableMeta t;
            t.name = p.name(3290);
            std::vector<RelationMeta> rels;
            p.expectOp("(", 3290);
            do {
                if (tableConstraint(p, t.indexes, rels, t.name, 3290))
                    continue;
                const QString col = p.name(3290);
                ColumnMeta cm = p.columnType(col, 3290);
                columnOptions(p, cm, t.indexes, rels, t.name, 3290);
                t.cols.push_back(cm);
            } while (p.op(","));
            p.expectOp(")", 3290);
            if (!p.atEnd())
                p.syntax(3290);
            // a key without a column list (CONSTRAINT x PRIMARY KEY) has been given its column
            c.atomically([&] {
                c.createTable(t);
                for (auto& r : rels) {
                    fillRelationFields(c, r);
                    c.createRelation(r);
                }
            });
            return 0;
        }
        const bool unique = p.word("UNIQUE");
        if (p.word("INDEX")) {
            IndexMeta ix;
            ix.name = p.name(3290);
            ix.unique = unique;
            p.expectWord("ON", 3290);
            const QString table = p.name(3290);
            for (QString f : p.nameList(3290)) {
                ix.desc.push_back(f.startsWith(QLatin1Char('-')));
                ix.fields << (f.startsWith(QLatin1Char('-')) ? f.mid(1) : f);
            }
            if (p.word("WITH")) {
                do {
                    if (p.word("PRIMARY"))
                        ix.primary = ix.unique = true;
                    else if (p.word("DISALLOW")) {
                        p.expectWord("NULL", 3290);
                        ix.required = true;
                    } else if (p.word("IGNORE")) {
                        p.expectWord("NULL", 3290);
                        ix.ignoreNulls = true;
                    } else
                        p.syntax(3290);
                } while (!p.atEnd());
            }
            c.createIndex(table, ix);
            return 0;
        }
        p.syntax(3290);
    }
    if (p.word("DROP")) {
        if (p.word("TABLE")) {
            const QString name = p.name(3295);
            if (!c.table(name))
                fail(3376, QStringLiteral("Table '%1' does not exist.").arg(name));
            c.dropTable(name);
            return 0;
        }
        if (p.word("INDEX")) {
            const QString name = p.name(3295);
            p.expectWord("ON", 3295);
            const QString table = p.name(3295);
            c.dropIndex(table, name);
            return 0;
        }
        p.syntax(3295);
    }
    if (p.word("ALTER")) {
        p.expectWord("TABLE", 3293);
        const QString table = p.name(3293);
        const TableMeta t = c.requireTable(table);
        if (p.word("ADD")) {
            std::vector<IndexMeta> ix;
            std::vector<RelationMeta> rels;
            if (tableConstraint(p, ix, rels, t.name, 3293)) {
                c.atomically([&] {
                    for (auto& x : ix)
                        c.createIndex(t.name, x);
                    for (auto& r : rels) {
                        fillRelationFields(c, r);
                        c.createRelation(r);
                    }
                });
                return 0;
            }
            p.word("COLUMN");
            const QString col = p.name(3293);
            ColumnMeta cm = p.columnType(col, 3293);
            columnOptions(p, cm, ix, rels, t.name, 3293);
            if (t.column(col) >= 0)
                fail(3380, QStringLiteral("Field '%1' already exists in table '%2'.").arg(col, t.name));
            c.atomically([&] {
                c.addColumn(t.name, cm);
                for (auto& x : ix)
                    c.createIndex(t.name, x);
                for (auto& r : rels) {
                    fillRelationFields(c, r);
                    c.createRelation(r);
                }
            });
            return 0;
        }
        if (p.word("DROP")) {
            if (p.word("CONSTRAINT")) {
                const QString name = p.name(3293);
                if (t.index(name))
                    c.dropIndex(t.name, name);
                else
                    c.dropRelation(name);
                return 0;
            }
            p.word("COLUMN");
            const QString col = p.name(3293);
            if (t.column(col) < 0)
                fail(3265);
            c.dropColumn(t.name, col);
            return 0;
        }
        if (p.word("ALTER")) {
            p.word("COLUMN");
            const QString col = p.name(3293);
            const int ci = t.column(col);
            if (ci < 0)
                fail(3265);
            ColumnMeta cm = p.columnType(t.cols[size_t(ci)].name, 3293);
            if (cm.type != t.cols[size_t(ci)].type)
                fail(3293, QStringLiteral("Syntax error in ALTER TABLE statement."));
            cm.required = t.cols[size_t(ci)].required;
            cm.allowZeroLength = t.cols[size_t(ci)].allowZeroLength;
            c.updateColumn(t.name, cm);
            return 0;
        }
        p.syntax(3293);
    }
    fail(3075, QStringLiteral("Invalid SQL statement."));
}

}  // namespace

// A date given as the value of a Text column (INSERT .. VALUES (?), UPDATE .. SET c = ?) is
// written in the short date form, as the engine converted it for the column.
static Parameters datesForTextColumns(Connection& c, const std::vector<Token>& t, const Parameters& params)
{
    bool anyDate = false;
    for (const auto& p : params)
        anyDate = anyDate || p.typeId() == QMetaType::QDate || p.typeId() == QMetaType::QDateTime;
    if (!anyDate || t.size() < 4)
        return params;
    auto isOp = [&](size_t i, const char* o) {
        return i < t.size() && t[i].kind == Token::Op && t[i].text == QLatin1String(o);
    };
    auto isName = [&](size_t i) { return i < t.size() && (t[i].kind == Token::Ident || t[i].kind == Token::Quoted); };
    std::vector<int> paramAt(t.size(), -1);
    int n = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].kind == Token::Param)
            paramAt[i] = n++;
    std::map<int, QString> columnOf;  // parameter -> column
    QString table;
    if (t[0].upperIs("INSERT") && t[1].upperIs("INTO") && isName(2) && isOp(3, "(")) {
        table = t[2].text;
        QStringList cols;
        size_t i = 4;
        for (; i < t.size() && !isOp(i, ")"); ++i)
            if (isName(i))
                cols << t[i].text;
        ++i;
        if (i < t.size() && t[i].upperIs("VALUES") && isOp(i + 1, "(")) {
            int k = 0;
            for (size_t j = i + 2; j < t.size() && k < cols.size(); ++j) {
                if (t[j].kind == Token::Param && (isOp(j - 1, "(") || isOp(j - 1, ",")) &&
                    (isOp(j + 1, ",") || isOp(j + 1, ")")))
                    columnOf[paramAt[j]] = cols[k];
                if (isOp(j, ","))
                    ++k;
                if (isOp(j, ")"))
                    break;
            }
        }
    } else if (t[0].upperIs("UPDATE") && isName(1) && t[2].upperIs("SET")) {
        table = t[1].text;
        for (size_t j = 3; j + 2 < t.size(); ++j) {
            if (t[j].upperIs("WHERE"))
                break;
            if (isName(j) && isOp(j + 1, "=") && t[j + 2].kind == Token::Param &&
                (j + 3 >= t.size() || isOp(j + 3, ",") || t[j + 3].upperIs("WHERE")))
                columnOf[paramAt[j + 2]] = t[j].text;
        }
    }
    const TableMeta* tm = table.isEmpty() ? nullptr : c.table(table);
    if (!tm)
        return params;
    Parameters out = params;
    for (const auto& [p, col] : columnOf) {
        const int ci = tm->column(col);
        if (ci < 0 || p >= out.size())
            continue;
        const int type = tm->cols[size_t(ci)].type;
        const QVariant& v = out[p];
        if ((type == dbText || type == dbMemo) &&
            (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime))
            out[p] = convertForColumn(v, type, 0, col);
    }
    return out;
}

// An UPDATE of every row of a table that sets columns to single values (parameters
// or numbers): the checks of its triggers read only the new values of the columns it
// sets, the same in every row, so they are made here once. True when every value
// passes them and no other trigger can act on the update: the statement may then run
// with the triggers off, and does what it did with them. Yes/No values must already
// be -1, 0 or Null (the triggers would put others right).
static bool updateChecksHoldForEveryRow(Connection& c, const std::vector<Token>& t, const Parameters& params)
{
    auto isOp = [&](size_t i, const char* o) {
        return i < t.size() && t[i].kind == Token::Op && t[i].text == QLatin1String(o);
    };
    auto isName = [&](size_t i) { return i < t.size() && (t[i].kind == Token::Ident || t[i].kind == Token::Quoted); };
    if (t.size() < 6 || !t[0].upperIs("UPDATE") || !isName(1) || !t[2].upperIs("SET"))
        return false;
    const TableMeta* tm = c.table(t[1].text);
    if (!tm || isMetaTable(tm->name))
        return false;
    std::vector<std::pair<const ColumnMeta*, QVariant>> sets;
    int param = 0;
    size_t i = 3;
    for (;;) {
        if (!isName(i) || !isOp(i + 1, "="))
            return false;
        const int col = tm->column(t[i].text);
        if (col < 0)
            return false;
        i += 2;
        QVariant v;
        bool negative = false;
        if (isOp(i, "-")) {
            negative = true;
            ++i;
        }
        if (i < t.size() && t[i].kind == Token::Param && !negative) {
            if (param >= params.size())
                return false;
            v = params[param++];
        } else if (i < t.size() && t[i].kind == Token::Number) {
            bool ok = false;
            const qlonglong n = t[i].text.toLongLong(&ok);
            if (!ok)
                return false;
            v = negative ? -n : n;
        } else {
            return false;
        }
        sets.push_back({&tm->cols[size_t(col)], v});
        ++i;
        if (i >= t.size() || t[i].kind == Token::End)
            break;  // no WHERE: every row
        if (!isOp(i, ","))
            return false;
        ++i;
    }
    for (const auto& [c0, v] : sets) {
        const ColumnMeta& m = *c0;
        if (inRelation(c.relations, tm->name, m.name))
            return false;
        qlonglong n = 0;
        const bool null = isNull(v);
        if (!null) {
            switch (v.typeId()) {
            case QMetaType::Bool: n = v.toBool() ? -1 : 0; break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar: n = v.toLongLong(); break;
            default: return false;  // texts, reals, dates: stored forms left to the triggers
            }
        }
        if (null) {
            if (m.required)
                return false;
            for (const auto& ix : tm->indexes)
                if ((ix.primary || ix.required) && ix.fields.contains(m.name, Qt::CaseInsensitive))
                    return false;
        }
        switch (m.type) {
        case dbBoolean:
            if (!null && n != 0 && n != -1)
                return false;
            break;
        case dbByte:
            if (!null && (n < 0 || n > 255))
                return false;
            break;
        case dbInteger:
            if (!null && (n < -32768 || n > 32767))
                return false;
            break;
        case dbLong:
            if (!null && !(m.attributes & dbAutoIncrField) && (n < -2147483648LL || n > 2147483647LL))
                return false;
            break;
        case dbCurrency:
        case dbSingle:
        case dbDouble: break;
        default: return false;
        }
    }
    // only the checks and Yes/No fixes made for the table (in their current form,
    // UPDATE OF the columns they read), and triggers of inserts and deletes
    sqlite3_stmt* st = c.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger' AND tbl_name = ? COLLATE NOCASE"));
    bindValue(st, 1, tm->name);
    bool known = true;
    const QString perColumn = QStringLiteral("orv_bu:") + tm->name + QStringLiteral(":of");
    const QString perYesNo = QStringLiteral("orv_yn:UPDATE:") + tm->name + QStringLiteral(":of");
    while (known && sqlite3_step(st) == SQLITE_ROW) {
        const QString name = str(st, 0);
        known = name.compare(perColumn, Qt::CaseInsensitive) == 0 || name.compare(perYesNo, Qt::CaseInsensitive) == 0 ||
            name.startsWith(QLatin1String("orv_bi:")) || name.startsWith(QLatin1String("orv_yn:INSERT:")) ||
            name.startsWith(QLatin1String("orv_df:")) || name.startsWith(QLatin1String("orv_ai:")) ||
            name.startsWith(QLatin1String("orv_ad:")) || name.startsWith(QLatin1String("orv_bd:"));
    }
    sqlite3_reset(st);
    return known;
}

long executeStatement(Connection& c, const QString& jetSql, const Parameters& givenParams, int options)
{
    std::shared_ptr<ExecPlan> plan = c.execPlans.value(jetSql);
    if (plan) {
        requireWritable(c);
        c.quiesce();
        c.flushTriggers();
    } else {
        std::vector<Token> raw = tokenize(jetSql);
        while (!raw.empty() && raw.back().kind == Token::Op && raw.back().text == QLatin1String(";"))
            raw.pop_back();
        if (raw.empty())
            fail(3075, QStringLiteral("Invalid SQL statement."));
        const QString first = raw[0].kind == Token::Ident ? raw[0].text.toUpper() : QString();
        if (first == QLatin1String("CREATE") || first == QLatin1String("DROP") || first == QLatin1String("ALTER")) {
            requireWritable(c);
            return ddl(c, raw, jetSql);
        }
        if (first == QLatin1String("SELECT")) {
            // a make-table query is the only select Execute takes
            bool into = false;
            for (const auto& k : raw)
                into = into || k.upperIs("INTO");
            if (!into)
                fail(3065, QStringLiteral("Cannot execute a select query."));
        }
        if (first != QLatin1String("INSERT") && first != QLatin1String("UPDATE") && first != QLatin1String("DELETE") &&
            first != QLatin1String("SELECT"))
            fail(3129,
                 QStringLiteral(
                     "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."));
        requireWritable(c);
        c.quiesce();
        c.flushTriggers();
        // the translation depends on the text alone: it is made once per text
        plan = std::make_shared<ExecPlan>();
        plan->first = first;
        plan->tokens = translateTokens(raw, &plan->kind);
        plan->raw = std::move(raw);
        plan->strictText = plan->lenientText = render(plan->tokens);
        // rows that break a rule are left out; the rest go in
        if (plan->kind == QLatin1String("INSERT"))
            plan->lenientText = QStringLiteral("INSERT OR IGNORE") + plan->strictText.mid(6);
        else if (plan->kind == QLatin1String("UPDATE"))
            plan->lenientText = QStringLiteral("UPDATE OR IGNORE") + plan->strictText.mid(6);
        if (c.execPlans.size() >= 200)
            c.execPlans.clear();
        c.execPlans.insert(jetSql, plan);
    }
    const QString& first = plan->first;
    const QString& kind = plan->kind;
    const std::vector<Token>& t = plan->tokens;
    const Parameters params = datesForTextColumns(c, plan->raw, givenParams);
    const bool strict = options & dbFailOnError;
    const QString& text = strict ? plan->strictText : plan->lenientText;
    // A statement whose checks hold for every row runs without the per-row triggers
    // (turning them off or on makes SQLite prepare its statements again).
    const bool triggersOff = kind == QLatin1String("UPDATE") && updateChecksHoldForEveryRow(c, t, params);
    sqlite3_stmt* st = c.prepare(text);
    const int want = sqlite3_bind_parameter_count(st);
    if (want > params.size())
        fail(3061, QStringLiteral("Too few parameters. Expected %1.").arg(want - params.size()));
    for (int i = 0; i < want; ++i)
        bindValue(st, i + 1, params[i]);
    c.strict = strict;
    if (triggersOff)
        sqlite3_db_config(c.db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    const int rc = sqlite3_step(st);
    const int changed = sqlite3_changes(c.db);
    sqlite3_reset(st);
    if (triggersOff)
        sqlite3_db_config(c.db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    c.strict = true;
    if (first == QLatin1String("SELECT")) {  // a make-table query made a table without metadata
        c.mayChangeSchema();
        c.schemaSeen = -1;
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        QString d;
        const int n = jetNumberFor(c.db, rc, &d);
        const bool dataFault =
            n == 3022 || n == 3314 || n == 3315 || n == 3163 || n == 3349 || n == 3201 || n == 3200 || n == 3058;
        if (strict || !dataFault)
            fail(n, d, sqlite3_extended_errcode(c.db));
        c.changes = 0;
        return 0;
    }
    c.changes = changed;
    return changed;
}

}  // namespace platform::dao::detail
