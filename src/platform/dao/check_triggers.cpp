// The engine's checks on every insert and update (required fields, validation, relations), as triggers.
#include "platform/dao/internal.h"

#include <QSet>

namespace platform::dao::detail {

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
    writeCheckTriggers(t);
    writeYesNoTriggers(t);
    writeDefaultTriggers(t);
    writeCounterTriggers(t);
    writeRelatedRowTriggers(t);
    changedOther();
}

// Required fields, empty texts, lengths and ranges, required index fields and
// the rows a relation needs on the primary side.
void Connection::writeCheckTriggers(const TableMeta& t)
{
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
    if (conds.isEmpty())
        return;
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

// Yes/No is kept as -1/0 whatever a statement wrote; a Yes/No is never Null: a new row's
// is No or the column's default, a changed row's No, as the engine had it.
void Connection::writeYesNoTriggers(const TableMeta& t)
{
    const QString q = quoteId(t.name);
    QStringList boolCols, boolFix, boolNew, boolNewFix, boolNames;
    for (const auto& c : t.cols)
        if (c.type == dbBoolean) {
            boolNames << c.name;
            boolCols << QStringLiteral("NEW.%1 IS NULL OR NEW.%1 NOT IN (0, -1)").arg(quoteId(c.name));
            boolFix << QStringLiteral("%1 = CASE WHEN %1 IS NULL THEN 0 WHEN %1 <> 0 THEN -1 ELSE 0 END")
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
    if (boolCols.isEmpty())
        return;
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

// A default given after the column was made (SQLite keeps the one the column was
// made with): a new row without a value gets it.
void Connection::writeDefaultTriggers(const TableMeta& t)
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
        sets
            << QStringLiteral("%1 = ifnull(%1, %2)").arg(quoteId(c.name), num ? v.toString() : quoteText(v.toString()));
    }
    if (!conds.isEmpty())
        exec(QStringLiteral(
                 "CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 BEGIN UPDATE %2 SET %4 WHERE rowid = NEW.rowid; END")
                 .arg(quoteId(QStringLiteral("orv_df:") + t.name), quoteId(t.name), conds.join(QStringLiteral(" OR ")),
                      sets.join(QStringLiteral(", "))));
}

// Counters added after the table was made (not the rowid's alias).
void Connection::writeCounterTriggers(const TableMeta& t)
{
    const QString q = quoteId(t.name);
    for (const auto& c : t.cols) {
        if (!(c.attributes & dbAutoIncrField))
            continue;
        bool alias = false;
        sqlite3_stmt* st =
            prepare(QStringLiteral("SELECT pk, type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
        bindValue(st, 1, t.name);
        bindValue(st, 2, c.name);
        if (sqlite3_step(st) == SQLITE_ROW)
            alias = sqlite3_column_int(st, 0) == 1 &&
                str(st, 1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        sqlite3_reset(st);
        if (alias)
            continue;
        exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN UPDATE %2 SET %3 = (SELECT "
                            "ifnull(max(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
                 .arg(quoteId(QStringLiteral("orv_ai:") + t.name + QLatin1Char(':') + c.name), q, quoteId(c.name)));
    }
}

// The related rows of this table as the primary side: deleted or changed with
// it (cascades), or keeping it from a delete or a change of its key.
void Connection::writeRelatedRowTriggers(const TableMeta& t)
{
    const QString q = quoteId(t.name);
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
}

}  // namespace platform::dao::detail
