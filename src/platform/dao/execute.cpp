// Execute: action statements in the engine's SQL, with their checks.
#include "platform/dao/internal.h"

#include <algorithm>

namespace platform::dao::detail {

// The values an INSERT or UPDATE stores, found in its translated tokens: an UPDATE's
// assignments, an INSERT's VALUES or the select list it inserts, by the column list or
// the table's columns in order. None when the statement's form leaves a value unknown.
static void findStores(ExecPlan& p)
{
    const std::vector<Token>& t = p.tokens;
    auto isOp = [&](size_t i, const char* o) {
        return i < t.size() && t[i].kind == Token::Op && t[i].text == QLatin1String(o);
    };
    auto isName = [&](size_t i) { return i < t.size() && (t[i].kind == Token::Ident || t[i].kind == Token::Quoted); };
    // the end of the value starting at i: a comma, a closing bracket or one of the words, at its own depth
    auto valueEnd = [&](size_t i, std::initializer_list<const char*> words) {
        int depth = 0;
        for (; i < t.size(); ++i) {
            if (isOp(i, "("))
                ++depth;
            else if (isOp(i, ")") && depth-- == 0)
                break;
            else if (depth == 0 && isOp(i, ","))
                break;
            else if (depth == 0 && t[i].kind == Token::Ident &&
                     std::any_of(words.begin(), words.end(), [&](const char* w) { return t[i].upperIs(w); }))
                break;
        }
        return i;
    };
    std::vector<ExecPlan::Store> found;
    if (p.kind == QLatin1String("UPDATE")) {
        if (!isName(1) || t.size() < 3 || !t[2].upperIs("SET"))
            return;
        for (size_t i = 3;;) {
            if (isName(i) && isOp(i + 1, "."))
                i += 2;
            if (!isName(i) || !isOp(i + 1, "="))
                return;
            const size_t end = valueEnd(i + 2, {"FROM", "WHERE"});
            found.push_back({i + 2, end, t[i].text});
            if (!isOp(end, ","))
                break;
            i = end + 1;
        }
    } else if (p.kind == QLatin1String("INSERT")) {
        if (t.size() < 4 || !t[1].upperIs("INTO") || !isName(2))
            return;
        size_t i = 3;
        QStringList columns;
        if (isOp(i, "(")) {
            for (++i; isName(i); i += 2) {
                columns << t[i].text;
                if (!isOp(i + 1, ","))
                    break;
            }
            if (!isOp(i + 1, ")"))
                return;
            i += 2;
        }
        std::vector<std::pair<size_t, size_t>> values;
        if (i >= t.size()) {
            return;
        } else if (t[i].upperIs("VALUES") && isOp(i + 1, "(")) {
            for (i += 2;; ++i) {
                const size_t end = valueEnd(i, {});
                values.emplace_back(i, end);
                if (!isOp(end, ","))
                    break;
                i = end;
            }
        } else if (t[i].upperIs("SELECT")) {
            if (i + 1 < t.size() && (t[i + 1].upperIs("DISTINCT") || t[i + 1].upperIs("ALL")))
                ++i;
            for (++i;; ++i) {
                const size_t end = valueEnd(i, {"FROM", "WHERE", "UNION", "AS"});
                if (end == i || isOp(end - 1, "*"))
                    return;  // a star: the values are not known by their place
                values.emplace_back(i, end);
                const size_t next =
                    end < t.size() && t[end].upperIs("AS") ? valueEnd(end, {"FROM", "WHERE", "UNION"}) : end;
                if (!isOp(next, ","))
                    break;
                i = next;
            }
            for (size_t k = i; k < t.size(); ++k)
                if (t[k].upperIs("UNION"))
                    return;
        } else {
            return;
        }
        if (!columns.isEmpty() && columns.size() != qsizetype(values.size()))
            return;
        for (size_t k = 0; k < values.size(); ++k)
            found.push_back(
                {values[k].first, values[k].second, columns.value(qsizetype(k)), columns.isEmpty() ? int(k) : -1});
    } else {
        return;
    }
    p.storeTable = t[p.kind == QLatin1String("UPDATE") ? 1 : 2].text;
    p.stores = std::move(found);
}

// The plan's texts, each stored value converted to its column's type as the columns
// stand now (made again when a type changed since): a parameter alone before it is bound,
// any other value of a Yes/No or number column by orv_store as the statement runs. The
// operands of arithmetic in every stored value are read as numbers.
static void renderPlan(Connection& c, ExecPlan& p, bool made)
{
    c.loadSchema();
    if (made && p.storesRead == c.tablesRead)
        return;  // no column can have changed its type
    p.storesRead = c.tablesRead;
    std::vector<int> types;
    const TableMeta* tm = p.stores.empty() ? nullptr : c.table(p.storeTable);
    std::vector<QString> names;
    for (const auto& s : p.stores) {
        const int ci = !tm   ? -1
            : s.ordinal >= 0 ? (s.ordinal < int(tm->cols.size()) ? s.ordinal : -1)
                             : tm->column(s.column);
        types.push_back(ci < 0 || s.from >= s.to ? 0 : tm->cols[size_t(ci)].type);
        names.push_back(ci < 0 ? s.column : tm->cols[size_t(ci)].name);
    }
    if (made && types == p.storeTypes)
        return;
    std::vector<int> parameterAt(p.tokens.size() + 1, 0);  // the parameters before each token
    for (size_t i = 0; i < p.tokens.size(); ++i)
        parameterAt[i + 1] = parameterAt[i] + (p.tokens[i].kind == Token::Param ? 1 : 0);
    p.parameterStores.clear();
    std::vector<Token> out;
    size_t next = 0;
    for (size_t k = 0; k < p.stores.size(); ++k) {
        const auto& s = p.stores[k];
        const int type = types[k];
        const bool converted = convertedWhenStored(type);
        // a row whose whole number does not fit is left out by the column's range check;
        // any other value that does not convert ends the statement
        const bool marked = type == dbByte || type == dbInteger || type == dbLong;
        if (s.to == s.from + 1 && p.tokens[s.from].kind == Token::Param) {
            if (converted || type == dbText || type == dbMemo)
                p.parameterStores.push_back({parameterAt[s.from], type, names[k]});
            continue;
        }
        out.insert(out.end(), p.tokens.begin() + long(next), p.tokens.begin() + long(s.from));
        const std::vector<Token> value = numericOperands(p.tokens, s.from, s.to, names[k]);
        if (converted) {
            out.push_back({Token::Ident, QStringLiteral("orv_store")});
            out.push_back({Token::Op, QStringLiteral("(")});
            out.insert(out.end(), value.begin(), value.end());
            out.push_back({Token::Op, QStringLiteral(",")});
            out.push_back({Token::Number, QString::number(type)});
            out.push_back({Token::Op, QStringLiteral(",")});
            out.push_back({Token::String, names[k]});
            out.push_back({Token::Op, QStringLiteral(",")});
            out.push_back({Token::Number, marked ? QStringLiteral("1") : QStringLiteral("0")});
            out.push_back({Token::Op, QStringLiteral(")")});
        } else {
            out.insert(out.end(), value.begin(), value.end());
        }
        next = s.to;
    }
    out.insert(out.end(), p.tokens.begin() + long(next), p.tokens.end());
    p.storeTypes = std::move(types);
    p.strictText = p.lenientText = render(out);
    // rows that break a rule are left out; the rest go in
    if (p.kind == QLatin1String("INSERT"))
        p.lenientText = QStringLiteral("INSERT OR IGNORE") + p.strictText.mid(6);
    else if (p.kind == QLatin1String("UPDATE"))
        p.lenientText = QStringLiteral("UPDATE OR IGNORE") + p.strictText.mid(6);
}

// The parameters as the plan's columns hold them. False when one does not fit its column
// and the statement goes on without dbFailOnError: its rows are left out.
static bool convertParameters(const ExecPlan& p, Parameters& params, bool strict)
{
    for (const auto& s : p.parameterStores) {
        if (s.parameter >= params.size())
            continue;
        QVariant& v = params[s.parameter];
        const bool date = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
        if ((s.type == dbText || s.type == dbMemo) && !date)
            continue;  // a text column's checks see the value as it is given
        const platform::ErrObject before = platform::Err;
        try {
            v = convertForColumn(v, s.type, 0, s.column);
        } catch (const RuntimeError&) {
            if (strict)
                throw;
            platform::Err = before;
            return false;
        }
    }
    return true;
}

long executeStatement(Connection& c, const QString& jetSql, const Parameters& givenParams, int options)
{
    std::shared_ptr<ExecPlan> plan = c.execPlans.value(jetSql);
    if (plan) {
        requireWritable(c);
        c.quiesce();
        c.flushTriggers();
        if (!plan->stores.empty())
            renderPlan(c, *plan, true);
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
        // the translation depends on the text alone: it is made once per text (the
        // column types of the values it stores are looked at again when the tables were read again)
        plan = std::make_shared<ExecPlan>();
        plan->first = first;
        plan->tokens = translateTokens(std::move(raw), &plan->kind);
        findStores(*plan);
        renderPlan(c, *plan, false);
        if (c.execPlans.size() >= 200)
            c.execPlans.clear();
        c.execPlans.insert(jetSql, plan);
    }
    const QString& first = plan->first;
    const bool strict = options & dbFailOnError;
    Parameters params = givenParams;
    if (!convertParameters(*plan, params, strict)) {
        c.changes = 0;
        return 0;
    }
    const QString& text = strict ? plan->strictText : plan->lenientText;
    sqlite3_stmt* st = c.prepare(text);
    const int want = sqlite3_bind_parameter_count(st);
    if (want > params.size())
        fail(3061, QStringLiteral("Too few parameters. Expected %1.").arg(want - params.size()));
    for (int i = 0; i < want; ++i)
        bindValue(st, i + 1, params[i]);
    c.strict = strict;
    const int rc = sqlite3_step(st);
    const int changed = sqlite3_changes(c.db);
    sqlite3_reset(st);
    c.strict = true;
    if (first == QLatin1String("SELECT")) {  // a make-table query made a table without metadata
        c.mayChangeSchema();
        c.schemaSeen = -1;
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        QString d;
        const int n = jetNumberFor(c.db, rc, &d);
        const bool dataFault = n == 3022 || n == 3314 || n == 3315 || n == 3163 || n == 3349 || n == 3421 ||
            n == 3201 || n == 3200 || n == 3058;
        if (strict || !dataFault)
            fail(n, d, sqlite3_extended_errcode(c.db));
        c.changes = 0;
        return 0;
    }
    c.changes = changed;
    return changed;
}

}  // namespace platform::dao::detail
