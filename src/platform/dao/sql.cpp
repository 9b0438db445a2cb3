// The engine's SQL dialect translated for SQLite, and the functions its statements call.
#include "platform/dao/internal.h"
#include "platform/vb_runtime.h"

#include <QSet>
#include <cmath>

namespace platform::dao::detail {

bool Token::upperIs(const char* word) const
{
    return kind == Ident && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

static Token tok(Token::Kind k, const QString& t)
{
    Token x;
    x.kind = k;
    x.text = t;
    return x;
}

static bool parseJetDate(const QString& s, QDateTime* out)
{
    // #month/day/year [time]# or ISO
    const QString t = s.trimmed();
    static const char* formats[] = {
        "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",       "M/d/yyyy", "M/d/yy", "yyyy-MM-dd H:mm:ss",
        "yyyy-MM-dd",       "M/d/yyyy h:mm:ss AP", "H:mm:ss",  "H:mm"};
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QLatin1String(f));
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) {
            const QTime tm = QTime::fromString(t, QLatin1String(f));
            if (tm.isValid())
                dt = QDateTime(QDate(1899, 12, 30), tm);
        }
        if (dt.isValid()) {
            *out = dt;
            return true;
        }
    }
    return false;
}

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    auto syntax = [&]() { fail(3075, QStringLiteral("Syntax error in query expression '%1'.").arg(sql)); };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int e = sql.indexOf(QLatin1Char(']'), i + 1);
            if (e < 0)
                syntax();
            out.push_back(tok(Token::Quoted, sql.mid(i + 1, e - i - 1)));
            i = e + 1;
        } else if (c == QLatin1Char('`')) {
            const int e = sql.indexOf(QLatin1Char('`'), i + 1);
            if (e < 0)
                syntax();
            out.push_back(tok(Token::Quoted, sql.mid(i + 1, e - i - 1)));
            i = e + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    syntax();
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        s += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                s += sql[j++];
            }
            out.push_back(tok(Token::String, s));
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const int e = sql.indexOf(QLatin1Char('#'), i + 1);
            QDateTime dt;
            if (e > 0 && parseJetDate(sql.mid(i + 1, e - i - 1), &dt)) {
                out.push_back(tok(Token::Date, dateToStorage(dt)));
                i = e + 1;
            } else {
                out.push_back(tok(Token::Op, QStringLiteral("#")));
                ++i;
            }
        } else if (c.isDigit() ||
                   (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit() &&
                    (out.empty() || out.back().kind == Token::Op))) {
            int j = i;
            while (j < n && (sql[j].isDigit() || sql[j] == QLatin1Char('.')))
                ++j;
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E')) && j + 1 < n &&
                (sql[j + 1].isDigit() || sql[j + 1] == QLatin1Char('-') || sql[j + 1] == QLatin1Char('+'))) {
                j += 2;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            out.push_back(tok(Token::Number, sql.mid(i, j - i)));
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$'))
                ++j;  // Left$ and friends
            out.push_back(tok(Token::Ident, sql.mid(i, j - i)));
            i = j;
        } else if (c == QLatin1Char('?')) {
            out.push_back(tok(Token::Param, QStringLiteral("?")));
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else {
            static const char* two[] = {"<>", "<=", ">=", "!=", "||"};
            QString op(c);
            for (const char* t : two)
                if (sql.mid(i, 2) == QLatin1String(t))
                    op = QLatin1String(t);
            out.push_back(tok(Token::Op, op));
            i += int(op.size());
        }
    }
    return out;
}

QString render(const std::vector<Token>& t)
{
    QString s;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        QString chunk;
        switch (k.kind) {
        case Token::Quoted: chunk = quoteId(k.text); break;
        case Token::String:
        case Token::Date: chunk = quoteText(k.text); break;
        default: chunk = k.text;
        }
        const bool glue = !s.isEmpty() && (k.text == QLatin1String(".") && k.kind == Token::Op);
        const bool afterDot = i > 0 && t[i - 1].kind == Token::Op && t[i - 1].text == QLatin1String(".");
        if (!s.isEmpty() && !glue && !afterDot)
            s += QLatin1Char(' ');
        s += chunk;
    }
    return s;
}

// ---- translation ------------------------------------------------------------
static const QHash<QString, QString>& functionMap()
{
    static const QHash<QString, QString> m = {
        {"LEFT", "jet_left"},     {"RIGHT", "jet_right"}, {"MID", "jet_mid"},       {"LEN", "jet_len"},
        {"VAL", "jet_val"},       {"NZ", "jet_nz"},       {"FORMAT", "jet_format"}, {"IIF", "jet_iif"},
        {"CSTR", "jet_cstr"},     {"UCASE", "upper"},     {"LCASE", "lower"},       {"FIRST", "jet_first"},
        {"LAST", "jet_last"},     {"TRIM", "jet_trim"},   {"LTRIM", "jet_ltrim"},   {"RTRIM", "jet_rtrim"},
        {"INT", "jet_int"},       {"FIX", "jet_fix"},     {"CINT", "jet_cint"},     {"CLNG", "jet_clng"},
        {"CDBL", "jet_cdbl"},     {"CSNG", "jet_cdbl"},   {"CCUR", "jet_ccur"},     {"STR", "jet_str"},
        {"CHR", "jet_chr"},       {"ASC", "jet_asc"},     {"INSTR", "jet_instr"},   {"NOW", "jet_now"},
        {"DATE", "jet_date"},     {"YEAR", "jet_year"},   {"MONTH", "jet_month"},   {"DAY", "jet_day"},
        {"ISNULL", "jet_isnull"}, {"SPACE", "jet_space"}, {"STRING", "jet_string"}, {"SGN", "sign"},
        {"ABS", "abs"},           {"COUNT", "count"},     {"SUM", "sum"},           {"MIN", "min"},
        {"MAX", "max"},           {"AVG", "avg"},
    };
    return m;
}

static const QSet<QString>& alwaysQuoted()
{
    static const QSet<QString> s = {
        "LIMIT",      "ISNULL",    "NOTNULL",   "TRANSACTION", "RETURNING", "COMMIT",    "AUTOINCREMENT", "CHECK",
        "USING",      "CASE",      "WHEN",      "THEN",        "ELSE",      "END",       "EXCEPT",        "INTERSECT",
        "OFFSET",     "REGEXP",    "GLOB",      "DEFERRABLE",  "COLLATE",   "WINDOW",    "FILTER",        "OVER",
        "RAISE",      "ACTION",    "DO",        "NOTHING",     "ABORT",     "FAIL",      "IGNORE",        "REPLACE",
        "ESCAPE",     "INDEXED",   "RECURSIVE", "VACUUM",      "ANALYZE",   "ATTACH",    "DETACH",        "PRAGMA",
        "REINDEX",    "RENAME",    "TEMP",      "TEMPORARY",   "TRIGGER",   "VIEW",      "VIRTUAL",       "WITHOUT",
        "EXCLUSIVE",  "IMMEDIATE", "DEFERRED",  "INITIALLY",   "CONFLICT",  "RESTRICT",  "CASCADE",       "CURRENT",
        "ROW",        "ROWS",      "RANGE",     "PARTITION",   "ALWAYS",    "GENERATED", "MATERIALIZED",  "NULLS",
        "FIRST",      "LAST",      "DATA",      "GROUPS",      "OTHERS",    "TIES",      "EXCLUDE",       "FOLLOWING",
        "PRECEDING",  "UNBOUNDED", "BEFORE",    "AFTER",       "INSTEAD",   "EACH",      "FOR",           "OF",
        "PLAN",       "QUERY",     "SAVEPOINT", "RELEASE",     "ROLLBACK",  "BEGIN",     "CAST",          "COLUMN",
        "CONSTRAINT", "DATABASE",  "DEFAULT",   "FOREIGN",     "KEY",       "MATCH",     "NATURAL",       "NO",
        "ADD",        "ALTER",     "EXPLAIN",   "REFERENCES",  "ASC",       "DESC",      "CROSS",         "FULL",
        "OUTER",
    };
    return s;
}

// Words that may start or structure a statement; all others used as names are quoted.
static const QSet<QString>& structural()
{
    static const QSet<QString> s = {
        "SELECT", "FROM",   "WHERE",  "AND",   "OR",     "NOT",     "AS",   "ON",      "SET",    "INTO",     "VALUES",
        "INSERT", "UPDATE", "DELETE", "INNER", "LEFT",   "RIGHT",   "JOIN", "UNION",   "ALL",    "DISTINCT", "BY",
        "ORDER",  "GROUP",  "HAVING", "IS",    "NULL",   "IN",      "LIKE", "BETWEEN", "EXISTS", "ASC",      "DESC",
        "CREATE", "DROP",   "TABLE",  "INDEX", "UNIQUE", "PRIMARY", "KEY",  "OUTER",   "CROSS",
    };
    return s;
}

static bool isBoundary(const Token& t)
{
    if (t.kind == Token::Op) {
        static const QSet<QString> ops = {",", "=", "<>", "<", ">", "<=", ">=", "!=", ";"};
        return ops.contains(t.text);
    }
    if (t.kind != Token::Ident)
        return false;
    static const QSet<QString> kw = {"AND",   "OR",     "NOT", "LIKE", "BETWEEN",  "IS",    "IN",     "AS",    "FROM",
                                     "WHERE", "SELECT", "ON",  "SET",  "ORDER",    "GROUP", "HAVING", "UNION", "VALUES",
                                     "INTO",  "BY",     "ASC", "DESC", "JOIN",     "INNER", "LEFT",   "RIGHT", "THEN",
                                     "ELSE",  "WHEN",   "END", "ALL",  "DISTINCT", "ESCAPE"};
    return kw.contains(t.text.toUpper());
}

// Turns `a & b & c` into jet_cat(a, b, c), each operand as the engine binds it
// (& binds looser than + and -, tighter than comparisons).
static std::vector<Token> concatPass(const std::vector<Token>& in, size_t& i, bool nested)
{
    std::vector<Token> out;
    std::vector<std::vector<Token>> operands;
    std::vector<Token> cur;
    auto flush = [&]() {
        if (!operands.empty()) {
            operands.push_back(cur);
            out.push_back(tok(Token::Ident, QStringLiteral("jet_cat")));
            out.push_back(tok(Token::Op, QStringLiteral("(")));
            for (size_t k = 0; k < operands.size(); ++k) {
                if (k)
                    out.push_back(tok(Token::Op, QStringLiteral(",")));
                out.insert(out.end(), operands[k].begin(), operands[k].end());
            }
            out.push_back(tok(Token::Op, QStringLiteral(")")));
            operands.clear();
        } else {
            out.insert(out.end(), cur.begin(), cur.end());
        }
        cur.clear();
    };
    while (i < in.size()) {
        const Token& t = in[i];
        if (t.kind == Token::Op && t.text == QLatin1String(")")) {
            if (nested)
                break;
            cur.push_back(t);
            ++i;
            continue;
        }
        if (t.kind == Token::Op && t.text == QLatin1String("(")) {
            ++i;
            std::vector<Token> inner = concatPass(in, i, true);
            cur.push_back(t);
            cur.insert(cur.end(), inner.begin(), inner.end());
            if (i < in.size())
                cur.push_back(in[i++]);  // ")"
            continue;
        }
        if (t.kind == Token::Op && t.text == QLatin1String("&")) {
            operands.push_back(cur);
            cur.clear();
            ++i;
            continue;
        }
        if (isBoundary(t)) {
            flush();
            out.push_back(t);
            ++i;
            continue;
        }
        cur.push_back(t);
        ++i;
    }
    flush();
    return out;
}

static void wordPass(std::vector<Token>& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        Token& k = t[i];
        if (k.kind != Token::Ident)
            continue;
        const QString up = k.text.toUpper();
        const bool call = i + 1 < t.size() && t[i + 1].kind == Token::Op && t[i + 1].text == QLatin1String("(");
        const bool afterDot = i > 0 && t[i - 1].kind == Token::Op && t[i - 1].text == QLatin1String(".");
        const bool beforeDot = i + 1 < t.size() && t[i + 1].kind == Token::Op && t[i + 1].text == QLatin1String(".");
        if (afterDot || beforeDot) {
            k.kind = Token::Quoted;
            continue;
        }
        if (call) {
            QString f = up;
            if (f.endsWith(QLatin1Char('$')))
                f.chop(1);
            auto it = functionMap().find(f);
            if (it != functionMap().end())
                k.text = it.value();
            else if (f == QLatin1String("EXISTS") || f == QLatin1String("IN") || f == QLatin1String("VALUES") ||
                     structural().contains(f)) {
            }
            continue;
        }
        if (up == QLatin1String("YES") || up == QLatin1String("TRUE")) {
            k = tok(Token::Number, QStringLiteral("-1"));
            continue;
        }
        if (up == QLatin1String("NO") || up == QLatin1String("FALSE")) {
            k = tok(Token::Number, QStringLiteral("0"));
            continue;
        }
        if (up == QLatin1String("MOD")) {
            k = tok(Token::Op, QStringLiteral("%"));
            continue;
        }
        if (up == QLatin1String("DISTINCTROW")) {
            k.text = QStringLiteral("DISTINCT");
            continue;
        }
        const bool nextBy = i + 1 < t.size() && t[i + 1].upperIs("BY");
        if ((up == QLatin1String("GROUP") || up == QLatin1String("ORDER")) && !nextBy) {
            k.kind = Token::Quoted;
            continue;
        }
        if (up == QLatin1String("DELETE") && i > 0 && !t[i - 1].upperIs("ON")) {
            k.kind = Token::Quoted;
            continue;
        }
        if (up == QLatin1String("INDEX") &&
            !(i > 0 && (t[i - 1].upperIs("CREATE") || t[i - 1].upperIs("UNIQUE") || t[i - 1].upperIs("DROP")))) {
            k.kind = Token::Quoted;
            continue;
        }
        if (up == QLatin1String("KEY") && !(i > 0 && (t[i - 1].upperIs("PRIMARY") || t[i - 1].upperIs("FOREIGN")))) {
            k.kind = Token::Quoted;
            continue;
        }
        if (alwaysQuoted().contains(up) && !structural().contains(up)) {
            k.kind = Token::Quoted;
            continue;
        }
    }
}

static int findWord(const std::vector<Token>& t, const char* word, size_t from, size_t to)
{
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        if (t[i].kind == Token::Op && t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].kind == Token::Op && t[i].text == QLatin1String(")"))
            --depth;
        else if (depth == 0 && t[i].upperIs(word))
            return int(i);
    }
    return -1;
}

// UPDATE a INNER JOIN b ON cond SET a.x = b.y WHERE w
//   -> UPDATE a SET x = b.y FROM b WHERE (cond) AND (w)
static bool rewriteUpdateJoin(std::vector<Token>& t)
{
    const int join = findWord(t, "JOIN", 1, t.size());
    const int set = findWord(t, "SET", 1, t.size());
    if (join < 0 || set < 0 || join > set)
        return false;
    const int on = findWord(t, "ON", size_t(join), size_t(set));
    if (on < 0)
        return false;
    int joinKw = join;
    while (joinKw > 1 &&
           (t[size_t(joinKw - 1)].upperIs("INNER") || t[size_t(joinKw - 1)].upperIs("LEFT") ||
            t[size_t(joinKw - 1)].upperIs("RIGHT") || t[size_t(joinKw - 1)].upperIs("OUTER")))
        --joinKw;
    std::vector<Token> a(t.begin() + 1, t.begin() + joinKw);
    std::vector<Token> b(t.begin() + join + 1, t.begin() + on);
    std::vector<Token> cond(t.begin() + on + 1, t.begin() + set);
    const int where = findWord(t, "WHERE", size_t(set), t.size());
    const size_t setEnd = where < 0 ? t.size() : size_t(where);
    std::vector<Token> sets(t.begin() + set + 1, t.begin() + long(setEnd));
    std::vector<Token> w;
    if (where >= 0)
        w.assign(t.begin() + where + 1, t.end());
    auto names = [](const std::vector<Token>& x) {
        QStringList n;
        for (const auto& k : x)
            if (k.kind == Token::Ident || k.kind == Token::Quoted)
                if (!k.upperIs("AS"))
                    n << k.text.toLower();
        return n;
    };
    // The target is the table the first assignment names.
    QString qual;
    if (sets.size() > 2 && sets[1].kind == Token::Op && sets[1].text == QLatin1String("."))
        qual = sets[0].text.toLower();
    if (!qual.isEmpty() && names(b).contains(qual))
        std::swap(a, b);
    // strip qualifiers of the assigned columns
    std::vector<Token> s2;
    int depth = 0;
    bool atStart = true;
    for (size_t i = 0; i < sets.size(); ++i) {
        const Token& k = sets[i];
        if (k.kind == Token::Op && k.text == QLatin1String("("))
            ++depth;
        if (k.kind == Token::Op && k.text == QLatin1String(")"))
            --depth;
        if (atStart && i + 2 < sets.size() && sets[i + 1].kind == Token::Op && sets[i + 1].text == QLatin1String(".")) {
            i += 1;  // skip qualifier and dot
            atStart = false;
            continue;
        }
        atStart = depth == 0 && k.kind == Token::Op && k.text == QLatin1String(",");
        s2.push_back(k);
    }
    std::vector<Token> out;
    out.push_back(tok(Token::Ident, QStringLiteral("UPDATE")));
    out.insert(out.end(), a.begin(), a.end());
    out.push_back(tok(Token::Ident, QStringLiteral("SET")));
    out.insert(out.end(), s2.begin(), s2.end());
    out.push_back(tok(Token::Ident, QStringLiteral("FROM")));
    out.insert(out.end(), b.begin(), b.end());
    out.push_back(tok(Token::Ident, QStringLiteral("WHERE")));
    out.push_back(tok(Token::Op, QStringLiteral("(")));
    out.insert(out.end(), cond.begin(), cond.end());
    out.push_back(tok(Token::Op, QStringLiteral(")")));
    if (!w.empty()) {
        out.push_back(tok(Token::Ident, QStringLiteral("AND")));
        out.push_back(tok(Token::Op, QStringLiteral("(")));
        out.insert(out.end(), w.begin(), w.end());
        out.push_back(tok(Token::Op, QStringLiteral(")")));
    }
    t = out;
    return true;
}

std::vector<Token> translateTokens(std::vector<Token> t, QString* kind)
{
    while (!t.empty() && t.back().kind == Token::Op && t.back().text == QLatin1String(";"))
        t.pop_back();
    if (t.empty())
        fail(3075, QStringLiteral("Invalid SQL statement."));
    const QString first = t[0].kind == Token::Ident ? t[0].text.toUpper() : QString();
    if (kind)
        *kind = first;
    // DELETE * FROM / DELETE t.* FROM
    if (first == QLatin1String("DELETE")) {
        size_t j = 1;
        while (j < t.size() && !t[j].upperIs("FROM"))
            ++j;
        if (j < t.size())
            t.erase(t.begin() + 1, t.begin() + long(j));
    }
    // TOP n -> LIMIT n
    QString limit;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].upperIs("TOP") && t[i + 1].kind == Token::Number && i > 0 &&
            (t[i - 1].upperIs("SELECT") || t[i - 1].upperIs("DISTINCT") || t[i - 1].upperIs("DISTINCTROW"))) {
            limit = t[i + 1].text;
            t.erase(t.begin() + long(i), t.begin() + long(i) + 2);
            break;
        }
    }
    wordPass(t);
    size_t i = 0;
    t = concatPass(t, i, false);
    if (first == QLatin1String("UPDATE"))
        rewriteUpdateJoin(t);
    if (!limit.isEmpty()) {
        t.push_back(tok(Token::Ident, QStringLiteral("LIMIT")));
        t.push_back(tok(Token::Number, limit));
    }
    return t;
}

QString translate(const QString& jetSql, QString* kind)
{
    return render(translateTokens(tokenize(jetSql), kind));
}

// ---- functions --------------------------------------------------------------
static QString argText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2);
    }
}

static void resultText(sqlite3_context* c, const QString& s)
{
    sqlite3_result_text16(c, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

static bool anyNull(int n, sqlite3_value** a)
{
    for (int i = 0; i < n; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL)
            return true;
    return false;
}

static double numberOf(sqlite3_value* v, bool* ok = nullptr)
{
    if (ok)
        *ok = true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
        bool good = false;
        const double d = argText(v).trimmed().toDouble(&good);
        if (ok)
            *ok = good;
        return good ? d : 0;
    }
    }
}

// Format with a date pattern takes every value the engine reads as a date.
QString jetFormat(const QVariant& value, const QString& pattern)
{
    QDateTime dt;
    if (!isNull(value) && platform::vb::isDateFormat(pattern) && toDateTime(value, &dt) && dt.isValid())
        return platform::vb::Format(dt, pattern);
    return platform::vb::Format(value, pattern);
}

static QVariant valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    default: return QVariant(argText(v));
    }
}

static void jetLike(const QString& pat, const QString& text, bool* out)
{
    // * any run, ? one character, # one digit, [abc] [!abc] [a-z] a set; no regard to case
    std::function<bool(int, int)> match = [&](int p, int s) -> bool {
        while (p < pat.size()) {
            const QChar c = pat[p];
            if (c == QLatin1Char('*')) {
                while (p < pat.size() && pat[p] == QLatin1Char('*'))
                    ++p;
                if (p == pat.size())
                    return true;
                for (int k = s; k <= text.size(); ++k)
                    if (match(p, k))
                        return true;
                return false;
            }
            if (s >= text.size())
                return false;
            if (c == QLatin1Char('?')) {
                ++p;
                ++s;
                continue;
            }
            if (c == QLatin1Char('#')) {
                if (!text[s].isDigit())
                    return false;
                ++p;
                ++s;
                continue;
            }
            if (c == QLatin1Char('[')) {
                const int e = pat.indexOf(QLatin1Char(']'), p + 1);
                if (e < 0)
                    return false;
                QString set = pat.mid(p + 1, e - p - 1);
                bool neg = set.startsWith(QLatin1Char('!'));
                if (neg)
                    set = set.mid(1);
                const QChar t = text[s].toLower();
                bool in = false;
                for (int k = 0; k < set.size(); ++k) {
                    if (k + 2 < set.size() && set[k + 1] == QLatin1Char('-')) {
                        if (t >= set[k].toLower() && t <= set[k + 2].toLower())
                            in = true;
                        k += 2;
                    } else if (set[k].toLower() == t) {
                        in = true;
                    }
                }
                if (in == neg)
                    return false;
                p = e + 1;
                ++s;
                continue;
            }
            if (c.toLower() != text[s].toLower())
                return false;
            ++p;
            ++s;
        }
        return s == text.size();
    };
    *out = match(0, 0);
}

struct FirstLast {
    bool set = false;
    QVariant v;
};

static void resultVariant(sqlite3_context* c, const QVariant& v)
{
    if (isNull(v))
        sqlite3_result_null(c);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        sqlite3_result_int64(c, v.toLongLong());
    else if (v.typeId() == QMetaType::Double)
        sqlite3_result_double(c, v.toDouble());
    else
        resultText(c, v.toString());
}

void registerFunctions(sqlite3* db, bool* strict)
{
    using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
    auto reg = [db](const char* name, int n, Fn f) {
        sqlite3_create_function_v2(db, name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr,
                                   nullptr);
    };
    reg("jet_cat", -1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        QString s;
        bool all = true;
        for (int i = 0; i < n; ++i) {
            if (sqlite3_value_type(a[i]) != SQLITE_NULL)
                all = false;
            s += argText(a[i]);
        }
        if (all)
            sqlite3_result_null(c);
        else
            resultText(c, s);
    });
    reg("jet_left", 2, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, argText(a[0]).left(qMax(0, int(numberOf(a[1])))));
    });
    reg("jet_right", 2, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, argText(a[0]).right(qMax(0, int(numberOf(a[1])))));
    });
    auto mid = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        const int start = int(numberOf(a[1]));
        if (start < 1)
            return sqlite3_result_error(c, "Invalid procedure call or argument", -1);
        const QString s = argText(a[0]);
        resultText(c, n > 2 ? s.mid(start - 1, qMax(0, int(numberOf(a[2])))) : s.mid(start - 1));
    };
    reg("jet_mid", 2, mid);
    reg("jet_mid", 3, mid);
    reg("jet_len", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        sqlite3_result_int(c, int(argText(a[0]).size()));
    });
    reg("jet_val", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        const double d = platform::vb::Val(argText(a[0]));
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            sqlite3_result_int64(c, qint64(d));
        else
            sqlite3_result_double(c, d);
    });
    auto nz = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) != SQLITE_NULL)
            return sqlite3_result_value(c, a[0]);
        if (n > 1)
            return sqlite3_result_value(c, a[1]);
        sqlite3_result_text(c, "", 0, SQLITE_STATIC);
    };
    reg("jet_nz", 1, nz);
    reg("jet_nz", 2, nz);
    reg("jet_iif", 3, [](sqlite3_context* c, int, sqlite3_value** a) {
        const bool t = sqlite3_value_type(a[0]) != SQLITE_NULL && numberOf(a[0]) != 0;
        sqlite3_result_value(c, t ? a[1] : a[2]);
    });
    auto format = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        QVariant v = valueOf(a[0]);
        if (v.typeId() == QMetaType::QString) {
            const QByteArray u = v.toString().toUtf8();
            if (u.size() >= 10 && u[4] == '-' && u[7] == '-') {
                const QDateTime dt = dateFromStorage(u.constData(), int(u.size()));
                if (dt.isValid())
                    v = dt;
            }
        }
        resultText(c, n > 1 ? jetFormat(v, argText(a[1])) : argText(a[0]));
    };
    reg("jet_format", 1, format);
    reg("jet_format", 2, format);
    reg("jet_cstr", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        resultText(c, argText(a[0]));
    });
    reg("jet_trim", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, platform::vb::Trim(argText(a[0])));
    });
    reg("jet_ltrim", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, platform::vb::LTrim(argText(a[0])));
    });
    reg("jet_rtrim", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, platform::vb::RTrim(argText(a[0])));
    });
    reg("jet_int", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        sqlite3_result_double(c, std::floor(numberOf(a[0])));
    });
    reg("jet_fix", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        sqlite3_result_double(c, std::trunc(numberOf(a[0])));
    });
    auto cint = [](sqlite3_context* c, int n, sqlite3_value** a, double lo, double hi) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        bool ok;
        const double d = std::nearbyint(numberOf(a[0], &ok));
        if (!ok)
            return sqlite3_result_error(c, "Type mismatch", -1);
        if (d < lo || d > hi)
            return sqlite3_result_error(c, "Overflow", -1);
        sqlite3_result_int64(c, qint64(d));
    };
    static auto cintS = cint;
    reg("jet_cint", 1, [](sqlite3_context* c, int n, sqlite3_value** a) { cintS(c, n, a, -32768, 32767); });
    reg("jet_clng", 1,
        [](sqlite3_context* c, int n, sqlite3_value** a) { cintS(c, n, a, -2147483648.0, 2147483647.0); });
    reg("jet_cdbl", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        bool ok;
        const double d = numberOf(a[0], &ok);
        if (!ok)
            return sqlite3_result_error(c, "Type mismatch", -1);
        sqlite3_result_double(c, d);
    });
    reg("jet_ccur", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        const double d = numberOf(a[0]);
        if (!(std::fabs(d) <= 922337203685477.0))
            return sqlite3_result_error(c, "Overflow", -1);
        sqlite3_result_double(c, Currency::fromDouble(d).toDouble());
    });
    reg("jet_str", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        const double d = numberOf(a[0]);
        const QString s = argText(a[0]);
        resultText(c, d >= 0 ? QLatin1Char(' ') + s : s);
    });
    reg("jet_chr", 1,
        [](sqlite3_context* c, int, sqlite3_value** a) { resultText(c, QString(QChar(char16_t(numberOf(a[0]))))); });
    reg("jet_asc", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        const QString s = argText(a[0]);
        if (s.isEmpty())
            return sqlite3_result_error(c, "Invalid procedure call or argument", -1);
        sqlite3_result_int(c, s[0].unicode());
    });
    auto instr = [](sqlite3_context* c, int n, sqlite3_value** a) {
        int start = 1, k = 0;
        if (n == 3) {
            start = int(numberOf(a[0]));
            k = 1;
        }
        if (sqlite3_value_type(a[k]) == SQLITE_NULL || sqlite3_value_type(a[k + 1]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        sqlite3_result_int(c, int(argText(a[k]).indexOf(argText(a[k + 1]), start - 1, Qt::CaseInsensitive)) + 1);
    };
    reg("jet_instr", 2, instr);
    reg("jet_instr", 3, instr);
    sqlite3_create_function_v2(
        db, "jet_now", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) { resultText(c, dateToStorage(QDateTime::currentDateTime())); },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "jet_date", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) {
            resultText(c, dateToStorage(QDateTime(QDate::currentDate(), QTime(0, 0))));
        },
        nullptr, nullptr, nullptr);
    auto part = [](sqlite3_context* c, sqlite3_value* v, int which) {
        QDateTime dt;
        if (sqlite3_value_type(v) == SQLITE_NULL || !toDateTime(valueOf(v), &dt))
            return sqlite3_result_null(c);
        sqlite3_result_int(c, which == 0 ? dt.date().year() : which == 1 ? dt.date().month() : dt.date().day());
    };
    static auto partS = part;
    reg("jet_year", 1, [](sqlite3_context* c, int, sqlite3_value** a) { partS(c, a[0], 0); });
    reg("jet_month", 1, [](sqlite3_context* c, int, sqlite3_value** a) { partS(c, a[0], 1); });
    reg("jet_day", 1, [](sqlite3_context* c, int, sqlite3_value** a) { partS(c, a[0], 2); });
    reg("jet_isnull", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        sqlite3_result_int(c, sqlite3_value_type(a[0]) == SQLITE_NULL ? -1 : 0);
    });
    reg("jet_space", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        resultText(c, QString(qMax(0, int(numberOf(a[0]))), QLatin1Char(' ')));
    });
    reg("jet_string", 2, [](sqlite3_context* c, int, sqlite3_value** a) {
        const QString s = argText(a[1]);
        resultText(c, QString(qMax(0, int(numberOf(a[0]))), s.isEmpty() ? QLatin1Char(' ') : s[0]));
    });
    // LIKE with the engine's wildcards
    auto like = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        bool m = false;
        jetLike(argText(a[0]), argText(a[1]), &m);
        sqlite3_result_int(c, m ? 1 : 0);
    };
    reg("like", 2, like);
    reg("like", 3, like);
    // First / Last aggregates
    auto step = [](sqlite3_context* c, sqlite3_value* v, bool last) {
        auto* st = static_cast<FirstLast**>(sqlite3_aggregate_context(c, sizeof(FirstLast*)));
        if (!*st)
            *st = new FirstLast;
        if (!(*st)->set || last) {
            (*st)->v = valueOf(v);
            (*st)->set = true;
        }
    };
    static auto stepS = step;
    auto final = [](sqlite3_context* c) {
        auto* st = static_cast<FirstLast**>(sqlite3_aggregate_context(c, 0));
        if (!st || !*st)
            return sqlite3_result_null(c);
        resultVariant(c, (*st)->v);
        delete *st;
    };
    sqlite3_create_function_v2(
        db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** a) { stepS(c, a[0], false); }, final, nullptr);
    sqlite3_create_function_v2(
        db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** a) { stepS(c, a[0], true); }, final, nullptr);
    // strict: failing rows raise; otherwise they are skipped (Execute without dbFailOnError)
    sqlite3_create_function_v2(
        db, "orv_strict", 0, SQLITE_UTF8, strict,
        [](sqlite3_context* c, int, sqlite3_value**) {
            sqlite3_result_int(c, *static_cast<bool*>(sqlite3_user_data(c)) ? 1 : 0);
        },
        nullptr, nullptr, nullptr);
}

}  // namespace platform::dao::detail

namespace platform::dao {
QString translateSql(const QString& jetSql)
{
    return detail::translate(jetSql, nullptr);
}
}  // namespace platform::dao
