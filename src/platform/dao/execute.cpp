// Execute: action statements in the engine's SQL, with their checks.
#include "platform/dao/internal.h"

namespace platform::dao::detail {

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
