// The engine's SQL dialect translated for SQLite.
#include "platform/dao/internal.h"

#include <QSet>

#include <set>

namespace platform::dao::detail {

// Matches bare words without regard to case and rejects the other token kinds. A bracketed [From]
// or the text 'from' can therefore never be read as a keyword by the passes below.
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

// Tries each format in turn as a date with time, then as a date, then as a time. On failure *out
// is left untouched, and the tokenizer falls back to reading the # as an operator.
static bool parseJetDate(const QString& s, QDateTime* out)
{
    // #month/day/year [time]# or ISO
    const QString t = s.trimmed();
    // The first format that fits wins, and in the slashed forms the month comes first: 3/4/2020 is
    // 4 March.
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

// Scans left to right. Each branch consumes what it recognises and leaves i on the next unread
// character, so no position is read twice. Delimiters are removed here and put back by render in
// SQLite's form.
std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    // fail must not return: the branches that call this go on to use e or j as a valid position.
    // The whole statement goes into the message.
    auto syntax = [&]() { fail(3075, QStringLiteral("Syntax error in query expression '%1'.").arg(sql)); };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // The name runs to the first closing bracket, so [Order Date] becomes one Quoted token
        // holding Order Date. That kind shields it from the keyword handling later on.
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
            // The quote that opened the text must close it, so the other kind of quote is plain
            // content inside. Both kinds give a String token: double quotes mark text here, not a
            // name.
            QString s;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    syntax();
                if (sql[j] == c) {
                    // A doubled quote stands for one quote character: for 'it''s' the scan adds a
                    // single quote, jumps over both and goes on, giving it's. A quote with no twin
                    // ends the text.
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
            // A # opens a date when a second # follows and the text between them parses. Otherwise
            // it becomes an operator by itself and scanning resumes right after it, so the
            // characters behind it are still read as ordinary tokens.
            const int e = sql.indexOf(QLatin1Char('#'), i + 1);
            QDateTime dt;
            if (e > 0 && parseJetDate(sql.mid(i + 1, e - i - 1), &dt)) {
                // The value is turned into its storage text at once, so render has nothing left to
                // do but quote it like a string.
                out.push_back(tok(Token::Date, dateToStorage(dt)));
                i = e + 1;
            } else {
                out.push_back(tok(Token::Op, QStringLiteral("#")));
                ++i;
            }
        } else if (c.isDigit() ||
                   (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit() &&
                    (out.empty() || out.back().kind == Token::Op))) {
            // A leading dot reaches this branch at the start of the statement or after an
            // operator, as in = .5. After a name the dot stays an operator that joins table and
            // column.
            int j = i;
            while (j < n && (sql[j].isDigit() || sql[j] == QLatin1Char('.')))
                ++j;
            // The exponent is taken when a digit or sign follows the e: in 2E-3 the jump of two
            // passes E and -, and the loop takes the 3. In 2e the number ends at 2 and e becomes a
            // word.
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
            // The $ stays part of the word here; wordPass drops it when it looks up a called
            // function.
            if (j < n && sql[j] == QLatin1Char('$'))
                ++j;  // Left$ and friends
            out.push_back(tok(Token::Ident, sql.mid(i, j - i)));
            i = j;
        } else if (c == QLatin1Char('?')) {
            out.push_back(tok(Token::Param, QStringLiteral("?")));
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Comment text is dropped up to the newline, which the whitespace branch then
            // consumes. This test has to come before the operator branch, which would yield two
            // minus signs.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else {
            // Two-character operators have to come out as one token, since isBoundary and the
            // comparison pass look them up whole; <= split into < and = would be seen as two
            // comparisons.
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

// Writes tokens back as SQL text. Names and literals are quoted again from their bare content, so
// the passes can move or replace tokens without caring about escapes.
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
        // No space goes on either side of a dot operator, so a qualified name stays together. The
        // check on the kind keeps a string whose text is a dot from being glued.
        const bool glue = !s.isEmpty() && (k.text == QLatin1String(".") && k.kind == Token::Op);
        const bool afterDot = i > 0 && t[i - 1].kind == Token::Op && t[i - 1].text == QLatin1String(".");
        // The space between other tokens also keeps two minus signs apart: 5 - -3 written without
        // it would start an SQLite comment.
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

// Words SQLite may read as keywords but which occur here as plain names. The list applies to bare
// words that are not called; a word also found in structural(), such as DESC, stays a keyword.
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

// Tells where an operand ends, both for & and for comparisons. Arithmetic operators are absent, so
// a + b & c has a + b as its first operand. Quoted names do not count, whatever they spell.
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
    // Finished tokens go to out, cur gathers the operand being read, and operands holds those
    // already closed by an &. For SELECT a & b AS c, the & moves a to operands, and AS makes flush
    // write jet_cat(a, b).
    std::vector<Token> out;
    std::vector<std::vector<Token>> operands;
    std::vector<Token> cur;
    // Operands being non-empty means an & was seen, and cur is then the last operand. Without one,
    // cur is copied through unchanged. Both are left empty for the next stretch.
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
        // A nested call stops on its closing bracket without consuming it, because the caller
        // appends it. At the outer level a stray bracket is kept as an ordinary token.
        if (t.kind == Token::Op && t.text == QLatin1String(")")) {
            if (nested)
                break;
            cur.push_back(t);
            ++i;
            continue;
        }
        if (t.kind == Token::Op && t.text == QLatin1String("(")) {
            // The index is shared by reference, so the recursion resumes and ends in the right
            // place. The bracketed group joins the current operand whole, and commas inside it do
            // not split the outer one: f(a, b & c) & d becomes jet_cat(f(a, jet_cat(b, c)), d).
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
    // The end of the input or of the bracket closes the last operand as a boundary would.
    flush();
    return out;
}

// Decides for each bare word whether it is a name, a function, a constant or a keyword, changing
// the tokens in place. The first test that fits wins, so their order matters, and looking back at
// t[i - 1] sees a word already rewritten.
static void wordPass(std::vector<Token>& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        Token& k = t[i];
        if (k.kind != Token::Ident)
            continue;
        const QString up = k.text.toUpper();
        // The following bracket tells the function Left(x, 1) from the keyword in LEFT JOIN.
        const bool call = i + 1 < t.size() && t[i + 1].kind == Token::Op && t[i + 1].text == QLatin1String("(");
        const bool afterDot = i > 0 && t[i - 1].kind == Token::Op && t[i - 1].text == QLatin1String(".");
        const bool beforeDot = i + 1 < t.size() && t[i + 1].kind == Token::Op && t[i + 1].text == QLatin1String(".");
        // A word next to a dot is part of a qualified name, even when it spells a keyword or
        // function: in Orders.Date both words are quoted. This must come before the tests that
        // would give them another meaning.
        if (afterDot || beforeDot) {
            k.kind = Token::Quoted;
            continue;
        }
        if (call) {
            // Left$( and Left( both look up LEFT and become jet_left. A called word that is not in
            // the map keeps its spelling and is not quoted, which also leaves IN ( and VALUES ( as
            // they are.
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
        // The engine's true is -1, not 1, so Active = Yes becomes Active = -1. A column with such
        // a name has to be bracketed or qualified to be read as a column.
        if (up == QLatin1String("YES") || up == QLatin1String("TRUE")) {
            k = tok(Token::Number, QStringLiteral("-1"));
            continue;
        }
        if (up == QLatin1String("NO") || up == QLatin1String("FALSE")) {
            k = tok(Token::Number, QStringLiteral("0"));
            continue;
        }
        if (up == QLatin1String("MOD")) {
            // The kind changes as well as the text, so numericOperands can later treat it as
            // arithmetic.
            k = tok(Token::Op, QStringLiteral("%"));
            continue;
        }
        if (up == QLatin1String("DISTINCTROW")) {
            k.text = QStringLiteral("DISTINCT");
            continue;
        }
        // Without BY behind it, Order or Group is a column name: SELECT Order FROM t gets it
        // quoted, while ORDER BY stays a keyword.
        const bool nextBy = i + 1 < t.size() && t[i + 1].upperIs("BY");
        if ((up == QLatin1String("GROUP") || up == QLatin1String("ORDER")) && !nextBy) {
            k.kind = Token::Quoted;
            continue;
        }
        // DELETE is a keyword as the first word or after ON; anywhere else it is a name.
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
        // structural() has the last word where the two lists overlap. DESC is in both and stays
        // usable in ORDER BY, while a column called Limit is quoted.
        if (alwaysQuoted().contains(up) && !structural().contains(up)) {
            k.kind = Token::Quoted;
            continue;
        }
    }
}

// Searches [from, to) outside brackets and returns the index, or -1. Skipping bracketed parts
// keeps a WHERE or JOIN of a subquery from being taken for that of the statement.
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
    // The search starts at 1, past UPDATE. A statement with no JOIN ahead of its SET, or no ON
    // between them, returns false with the tokens untouched.
    const int join = findWord(t, "JOIN", 1, t.size());
    const int set = findWord(t, "SET", 1, t.size());
    if (join < 0 || set < 0 || join > set)
        return false;
    const int on = findWord(t, "ON", size_t(join), size_t(set));
    if (on < 0)
        return false;
    // Steps back over the words before JOIN so that they do not end up in the first table's
    // tokens.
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
    // Collects table names and aliases in lower case: Orders AS o gives orders and o, so an
    // assignment may be qualified by either.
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
    // SQLite updates the table named after UPDATE and reads the others from FROM. When the
    // assignment names the second table the two trade places: SET b.x = a.y gives UPDATE b SET x =
    // a.y FROM a. An unqualified assignment keeps the written order.
    if (!qual.isEmpty() && names(b).contains(qual))
        std::swap(a, b);
    // strip qualifiers of the assigned columns
    std::vector<Token> s2;
    // SQLite takes no table qualifier on the left of an assignment, while values on the right need
    // theirs. So a qualifier is dropped just at the start of an assignment, and the depth count
    // keeps a comma inside a call such as f(b.y, b.z) from looking like a new start.
    int depth = 0;
    bool atStart = true;
    for (size_t i = 0; i < sets.size(); ++i) {
        const Token& k = sets[i];
        if (k.kind == Token::Op && k.text == QLatin1String("("))
            ++depth;
        if (k.kind == Token::Op && k.text == QLatin1String(")"))
            --depth;
        if (atStart && i + 2 < sets.size() && sets[i + 1].kind == Token::Op && sets[i + 1].text == QLatin1String(".")) {
            // This moves onto the dot, and the loop's own step then lands on the column name.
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
    // The brackets keep an OR within either condition: x = 1 OR y = 2 joined by a bare AND would
    // let rows through that fail the join condition.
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

// Text compares without regard to case. A text column compares by its own collation
// (NOCASE); a comparison with no bare column on either side is given it.
static void caseBlindComparisons(std::vector<Token>& t)
{
    static const QSet<QString> comparisons = {"=", "<>", "<", ">", "<=", ">=", "!="};
    auto isOp = [&](size_t i, const char* o) { return t[i].kind == Token::Op && t[i].text == QLatin1String(o); };
    // CASE is added because isBoundary lacks it, though it too starts a new expression.
    auto stops = [&](size_t i) { return isBoundary(t[i]) || t[i].upperIs("CASE"); };
    // [from, to) of the operand before or after the operator at i
    auto before = [&](size_t i) {
        // Walks backwards, passing over balanced brackets, until a boundary or the bracket that
        // encloses the comparison. For jet_left(n, 1) = 'a' the comma lies at depth 1 and does not
        // stop it, so the result is the index of jet_left.
        int depth = 0;
        size_t k = i;
        for (; k > 0; --k) {
            const size_t j = k - 1;
            if (isOp(j, ")"))
                ++depth;
            else if (isOp(j, "(") && depth-- == 0)
                break;
            else if (depth == 0 && stops(j))
                break;
        }
        return k;
    };
    auto after = [&](size_t i) {
        // The same walk forwards; the result is one past the operand's last token.
        int depth = 0;
        size_t k = i + 1;
        for (; k < t.size(); ++k) {
            if (isOp(k, "("))
                ++depth;
            else if (isOp(k, ")") && depth-- == 0)
                break;
            else if (depth == 0 && stops(k))
                break;
        }
        return k;
    };
    // A bare column is exactly one name or name.name. NULL is a bare word too but has no
    // collation, so it does not count.
    auto column = [&](size_t from, size_t to) {
        auto name = [&](size_t i) {
            return (t[i].kind == Token::Ident && !t[i].upperIs("NULL")) || t[i].kind == Token::Quoted;
        };
        return (to == from + 1 && name(from)) ||
            (to == from + 3 && name(from) && isOp(from + 1, ".") && name(from + 2));
    };
    for (size_t i = 1; i < t.size(); ++i) {
        const bool compare = t[i].kind == Token::Op && comparisons.contains(t[i].text);
        const bool setOrRange = t[i].upperIs("IN") || t[i].upperIs("BETWEEN");
        if (!compare && !setOrRange)
            continue;
        // COLLATE has to follow the operand itself, so for x NOT IN (...) the insertion point
        // moves back in front of NOT.
        size_t at = i;
        if (setOrRange && t[i - 1].upperIs("NOT"))
            --at;
        const size_t from = before(at);
        // For a plain comparison a column on either side brings its collation; for IN and BETWEEN
        // the left operand is the one looked at. With no operand in front there is nothing to
        // attach COLLATE to.
        if (from == at || column(from, at) || (compare && column(i + 1, after(i))))
            continue;
        t.insert(t.begin() + long(at),
                 {{Token::Ident, QStringLiteral("COLLATE")}, {Token::Ident, QStringLiteral("NOCASE")}});
        // The operator has moved two places to the right. Without this step the loop would meet it
        // again and insert another COLLATE each time, without end.
        i += 2;
    }
}

// The tokens [from, to) of a stored value with each operand of an arithmetic operator
// read as a number (orv_number(operand, column)): a text that is no number fails, as it
// fails in the column, instead of counting as 0 or as its leading digits.
std::vector<Token> numericOperands(const std::vector<Token>& t, size_t from, size_t to, const QString& column)
{
    auto isOp = [&](size_t i, const char* o) { return t[i].kind == Token::Op && t[i].text == QLatin1String(o); };
    auto arithmetic = [&](size_t i) {
        return isOp(i, "+") || isOp(i, "-") || isOp(i, "*") || isOp(i, "/") || isOp(i, "%");
    };
    // Boundary keywords are left out, so the minus in SELECT -a is seen as a sign and not as a
    // subtraction from SELECT.
    auto name = [&](size_t i) {
        return t[i].kind == Token::Quoted || (t[i].kind == Token::Ident && !isBoundary(t[i]));
    };
    auto value = [&](size_t i) {
        return name(i) || t[i].kind == Token::Number || t[i].kind == Token::String || t[i].kind == Token::Param ||
            t[i].kind == Token::Date;
    };
    // the bracket matching the one at i, or `to` / `from` when there is none
    auto closing = [&](size_t i) {
        int depth = 0;
        for (size_t k = i; k < to; ++k) {
            if (isOp(k, "("))
                ++depth;
            else if (isOp(k, ")") && --depth == 0)
                return k;
        }
        return to;
    };
    // Counts down with the test before the decrement, so index from is included and the unsigned k
    // is not used after wrapping at 0. The result `to` lies outside the range and so marks a
    // missing bracket.
    auto opening = [&](size_t i) {
        int depth = 0;
        for (size_t k = i + 1; k-- > from;) {
            if (isOp(k, ")"))
                ++depth;
            else if (isOp(k, "(") && --depth == 0)
                return k;
        }
        return to;
    };
    // A set, because neighbouring operators share an operand: in a + b * c the b is found from
    // both sides but must be wrapped once.
    std::set<std::pair<size_t, size_t>> operands;  // [first, last]
    for (size_t i = from; i < to; ++i) {
        if (!arithmetic(i))
            continue;
        // An operator with a value or closing bracket before it has a left operand; otherwise it
        // is a sign, and just what follows it is examined.
        const bool binary = i > from && (value(i - 1) || isOp(i - 1, ")"));
        if (binary) {
            size_t start = i - 1;
            if (isOp(start, ")")) {
                start = opening(start);
                if (start == to)
                    continue;
                if (start > from && name(start - 1))
                    --start;  // a function's call
            } else if (start >= from + 2 && isOp(start - 1, ".") && name(start - 2)) {
                start -= 2;  // table.column
            }
            // A lone number literal needs no check and stays bare.
            if (!(start == i - 1 && t[start].kind == Token::Number))
                operands.insert({start, i - 1});
        }
        const size_t j = i + 1;
        if (j >= to || !(value(j) || isOp(j, "(")))
            continue;  // a sign, whose own operand is read after it
        size_t last = j;
        if (isOp(j, "("))
            last = closing(j);
        else if (name(j) && j + 1 < to && isOp(j + 1, "("))
            last = closing(j + 1);
        else if (name(j) && j + 2 < to && isOp(j + 1, ".") && name(j + 2))
            last = j + 2;
        // An unmatched bracket gives last == to, and the operand is then left unwrapped.
        if (last < to && !(last == j && t[j].kind == Token::Number))
            operands.insert({j, last});
    }
    std::vector<Token> out;
    // Without an operand to wrap the tokens are copied as they are, so a lone text or column is
    // not forced to be a number.
    if (operands.empty()) {
        out.assign(t.begin() + long(from), t.begin() + long(to));
        return out;
    }
    // Counts the wrappers that open before and close after each token, indexed from `from`. Ranges
    // may nest: (a + b) * c yields orv_number((orv_number(a, 'Q') + orv_number(b, 'Q')), 'Q') *
    // orv_number(c, 'Q') for column Q.
    std::vector<int> opens(to - from, 0), closes(to - from, 0);
    for (const auto& [first, last] : operands) {
        ++opens[first - from];
        ++closes[last - from];
    }
    for (size_t i = from; i < to; ++i) {
        for (int k = 0; k < opens[i - from]; ++k) {
            out.push_back(tok(Token::Ident, QStringLiteral("orv_number")));
            out.push_back(tok(Token::Op, QStringLiteral("(")));
        }
        out.push_back(t[i]);
        for (int k = 0; k < closes[i - from]; ++k) {
            out.push_back(tok(Token::Op, QStringLiteral(",")));
            out.push_back(tok(Token::String, column));
            out.push_back(tok(Token::Op, QStringLiteral(")")));
        }
    }
    return out;
}

// Runs the passes in a fixed order: statement-level edits, words, &, joined updates, comparisons,
// and LIMIT last. It works on its own copy of the tokens; kind may be null, and otherwise receives
// the first word in upper case, or an empty string if the statement does not start with a bare
// word.
std::vector<Token> translateTokens(std::vector<Token> t, QString* kind)
{
    // Trailing semicolons have to go, or the LIMIT added at the end would land behind one.
    while (!t.empty() && t.back().kind == Token::Op && t.back().text == QLatin1String(";"))
        t.pop_back();
    if (t.empty())
        fail(3075, QStringLiteral("Invalid SQL statement."));
    const QString first = t[0].kind == Token::Ident ? t[0].text.toUpper() : QString();
    if (kind)
        *kind = first;
    // DELETE * FROM / DELETE t.* FROM
    if (first == QLatin1String("DELETE")) {
        // Whatever stands between DELETE and FROM is removed, since SQLite allows nothing there.
        // Without a FROM the tokens stay as they are.
        size_t j = 1;
        while (j < t.size() && !t[j].upperIs("FROM"))
            ++j;
        if (j < t.size())
            t.erase(t.begin() + 1, t.begin() + long(j));
    }
    // TOP n -> LIMIT n
    QString limit;
    // TOP counts as the row limit when it follows SELECT, DISTINCT or DISTINCTROW and a number
    // comes next; a column called Top is left alone. SELECT TOP 10 Name FROM T becomes SELECT Name
    // FROM T LIMIT 10.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].upperIs("TOP") && t[i + 1].kind == Token::Number && i > 0 &&
            (t[i - 1].upperIs("SELECT") || t[i - 1].upperIs("DISTINCT") || t[i - 1].upperIs("DISTINCTROW"))) {
            limit = t[i + 1].text;
            t.erase(t.begin() + long(i), t.begin() + long(i) + 2);
            break;
        }
    }
    // Has to run before concatPass: a column called Order is a boundary word until it is quoted
    // here, and would cut an & expression in two.
    wordPass(t);
    size_t i = 0;
    t = concatPass(t, i, false);
    if (first == QLatin1String("UPDATE"))
        rewriteUpdateJoin(t);
    caseBlindComparisons(t);
    // Added last, because wordPass would quote LIMIT as a name, and the comparison pass does not
    // stop at it: in 'a' = Name LIMIT 5 the right side would no longer look like a bare column.
    if (!limit.isEmpty()) {
        t.push_back(tok(Token::Ident, QStringLiteral("LIMIT")));
        t.push_back(tok(Token::Number, limit));
    }
    return t;
}

// The text-to-text form of the steps above; errors raised by tokenize or translateTokens are not
// handled here.
QString translate(const QString& jetSql, QString* kind)
{
    return render(translateTokens(tokenize(jetSql), kind));
}

}  // namespace platform::dao::detail

namespace platform::dao {
// Entry point for callers that have no use for the statement's first word, hence the null kind.
QString translateSql(const QString& jetSql)
{
    return detail::translate(jetSql, nullptr);
}
}  // namespace platform::dao
