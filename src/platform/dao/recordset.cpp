// Record sets and fields.
#include "platform/dao/internal.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace platform::dao {

using namespace detail;

namespace {

// Turns a value as SQLite holds it into the type that callers of a field expect. Any non-zero
// number reads as True, a date is parsed from its stored text, and types without a case here pass
// through as they are.
QVariant readForm(const QVariant& stored, int type)
{
    if (isNull(stored))
        return QVariant();
    switch (type) {
    case dbBoolean: return QVariant(stored.toLongLong() != 0);
    case dbByte:
    case dbInteger:
    case dbLong: return QVariant(stored.toInt());
    case dbCurrency:
    case dbDouble: return QVariant(stored.toDouble());
    case dbSingle: return QVariant(float(stored.toDouble()));
    case dbDate: {
        const QByteArray u = stored.toString().toUtf8();
        return QVariant(dateFromStorage(u.constData(), int(u.size())));
    }
    default: return stored;
    }
}

}  // namespace

namespace detail {

// The opposite of readForm, used for each value bound to a statement here. True becomes -1 and
// False 0, dates become their storage text, and a float is widened to the double SQLite works
// with.
QVariant storageForm(const QVariant& v)
{
    if (isNull(v))
        return QVariant();
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? -1 : 0);
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return QVariant(dateToStorage(v.toDateTime()));
    if (v.typeId() == QMetaType::Float)
        return QVariant(double(v.toFloat()));
    return v;
}

// Ids start in the 32-bit vector. The first call here copies them to the 64-bit one in the same
// order and frees the old memory; the swap does that, since clear() would keep the capacity. From
// then on wide_ holds the whole list.
void RowIds::pushWide(qint64 id)
{
    if (wide_.empty()) {
        wide_.assign(narrow_.begin(), narrow_.end());
        std::vector<int32_t>().swap(narrow_);
    }
    wide_.push_back(id);
}

// Ends the running scans of all sets on this connection and lets go of the held read. Update,
// Delete and Close call it first, and so does MoveNext on reaching the end. A set whose scan is
// ended here goes on reading its rows by rowid.
void Connection::quiesce()
{
    if (!live.empty()) {
        // endScan erases its set from live, which would upset a loop over live itself. The list is
        // therefore moved to a local one, and live is emptied before the first call.
        const std::vector<RecordsetData*> scanning = std::move(live);
        live.clear();
        for (RecordsetData* r : scanning)
            r->endScan();
    }
    if (holding) {
        sqlite3_reset(readHold);
        holding = false;
    }
}

// Leaves a small SELECT standing on a row, so that SQLite keeps its read transaction open between
// single-row fetches instead of taking and dropping the lock for each. Inside an explicit
// transaction, where autocommit is off, there is nothing to do.
void Connection::holdRead()
{
    if (holding || !db || !sqlite3_get_autocommit(db))
        return;
    if (!readHold &&
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master LIMIT 1", -1, &readHold, nullptr) != SQLITE_OK) {
        readHold = nullptr;
        return;
    }
    // The hold exists just while the statement stands on a row. A step that gives no row or fails
    // is reset at once, and holding stays false, so the next fetch tries again.
    holding = sqlite3_step(readHold) == SQLITE_ROW;
    if (!holding)
        sqlite3_reset(readHold);
}

void RecordsetData::notOpen() const
{
    fail(3420);
}

void RecordsetData::noCurrent() const
{
    // Outside the rows means before the first or past the last. With cur inside the range the row
    // does have a place in the set, and the reason left is that it was deleted.
    if (cur < 0 || cur >= size())
        fail(3021);
    fail(3167, QStringLiteral("Record is deleted."));
}

void RecordsetData::setCurrent(long r)
{
    cur = r;
    // reached is one more than the highest row visited, and going back does not lower it: visiting
    // row 4 makes it 5, and a return to row 1 leaves it at 5. RecordCount reports it for sets
    // other than table-type ones.
    if (r >= 0 && r < size() && r + 1 > reached)
        reached = r + 1;
    if (r >= size())
        reached = size();
}

void RecordsetData::endScan() const
{
    if (!scan)
        return;
    // the statement is the connection's, kept in its cache while the epoch holds
    if (conn && scanEpoch == conn->cacheEpoch)
        sqlite3_reset(scan);
    scan = nullptr;
    if (conn) {
        auto& l = conn->live;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
}

// Reads rows in sequence by stepping one statement over the whole set, which spares a lookup per
// row. It returns false when row r cannot be had this way, and fetchRow then looks the row up by
// rowid.
bool RecordsetData::readByScan(long r) const
{
    if (rowsSql.isEmpty() || !conn || !conn->db)
        return false;
    // A running scan can serve just the row that follows its last one, and just while nothing has
    // changed under it. total_changes64 also moves when this connection writes to some other
    // table, so such a write ends the scan too.
    if (scan && (r != scanNext || scanEpoch != conn->cacheEpoch || conn->schemaMayChange ||
                 scanChanges != sqlite3_total_changes64(conn->db)))
        endScan();
    if (!scan) {
        // A scan starts at row 0 alone. After rows 0, 1 and 2, a jump to row 7 ends it, and row 8
        // is fetched by rowid as well; a later return to row 0 starts a new one.
        if (r != 0 || conn->schemaMayChange)
            return false;
        // another set of the same statement reads with it now
        for (const RecordsetData* other : conn->live)
            if (other->rowsSql == rowsSql)
                return false;
        sqlite3_stmt* st = nullptr;
        try {
            st = conn->prepare(rowsSql);
        } catch (const RuntimeError&) {
            return false;  // the table changed under the set: its rows are read by rowid
        }
        const int want = sqlite3_bind_parameter_count(st);
        for (int i = 0; i < want && i < params.size(); ++i)
            bindValue(st, i + 1, storageForm(params[i]));
        // Entering live lets quiesce find this scan. The epoch and the change count are noted
        // after the statement was prepared, as the state against which the next call checks that
        // it is still good.
        scan = st;
        conn->live.push_back(const_cast<RecordsetData*>(this));
        scanNext = 0;
        scanEpoch = conn->cacheEpoch;
        scanChanges = sqlite3_total_changes64(conn->db);
    }
    // The statement's order need not be that of rowids, for instance when a table-type set follows
    // an index, and rows may have come or gone since the keys were read. A row counts just when
    // its rowid is the one expected at r.
    if (sqlite3_step(scan) != SQLITE_ROW || sqlite3_column_int64(scan, rowidCol) != rowids[size_t(r)]) {
        endScan();
        return false;
    }
    for (int f = 0; f < width; ++f)
        cachedCells[size_t(f)] = readValue(scan, resultCol[size_t(f)], cols[size_t(f)].type);
    ++scanNext;
    return true;
}

void RecordsetData::fetchRow(long r) const
{
    // The cache is marked empty before it is overwritten. Should anything below throw, or the
    // statement fail to prepare, half-written cells are not taken for a row and the next read
    // tries again.
    cachedRow = -1;
    // every cell is written below: the row's value, or Null when it cannot be read
    cachedCells.resize(size_t(width));
    if (readByScan(r)) {
        cachedRow = r;
        return;
    }
    bool read = false;
    if (conn && conn->db && !fetchSql.isEmpty()) {
        sqlite3_stmt* q = nullptr;
        if (fetchStmt && fetchEpoch == conn->cacheEpoch && !conn->schemaMayChange) {
            q = fetchStmt;  // the same statement for every row, without hashing its text again
            sqlite3_reset(q);
        } else {
            try {
                q = conn->prepare(fetchSql);
            } catch (const RuntimeError&) {
                cachedCells.assign(size_t(width), QVariant());
                return;  // the table changed under the set: the row reads as Null
            }
            fetchStmt = q;
            fetchEpoch = conn->cacheEpoch;
        }
        // Called before the step so that the lock outlives the reset at the end of this fetch and
        // the next row does not have to take it again.
        conn->holdRead();
        // The rowid is the statement's one parameter: fetchSql leaves out the set's own WHERE, and
        // a select list with parameters gets no fetchSql at all.
        sqlite3_bind_int64(q, 1, rowids[size_t(r)]);
        if (sqlite3_step(q) == SQLITE_ROW) {
            for (int f = 0; f < width; ++f)
                cachedCells[size_t(f)] = readValue(q, resultCol[size_t(f)], cols[size_t(f)].type);
            read = true;
        }
        sqlite3_reset(q);
    }
    // A row that has gone from the table reads as Nulls, and cachedRow is still set, so its other
    // fields do not run the query again.
    if (!read)
        cachedCells.assign(size_t(width), QVariant());
    cachedRow = r;
}

long RecordsetData::positionOf(qint64 rowid)
{
    // The map from rowid to row is built on first use and again when the number of rows differs,
    // as after an insert. A new order of the same length would go unnoticed here, so readKeys
    // clears the map itself. The result is -1 for a rowid not in the set.
    if (posOf.size() != rowids.size()) {
        posOf.clear();
        posOf.reserve(rowids.size());
        for (size_t i = 0; i < rowids.size(); ++i)
            posOf.emplace(rowids[i], long(i));
    }
    auto it = posOf.find(rowid);
    return it == posOf.end() ? -1 : it->second;
}

// Decides whether each result row stands for exactly one row of one table, which is what reading
// by rowid needs. It works on translated tokens. For "SELECT a FROM T AS x WHERE ..." it gives
// table T, qualifier x, fromAt 2 and end 6, the first token after the alias.
static bool isSimpleSelect(const std::vector<Token>& t, QString* table, QString* qualifier, size_t* fromAt, size_t* end)
{
    if (t.empty() || !t[0].upperIs("SELECT"))
        return false;
    int depth = 0;
    int from = -1;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.kind == Token::Op && k.text == QLatin1String("(")) {
            ++depth;
            continue;
        }
        if (k.kind == Token::Op && k.text == QLatin1String(")")) {
            --depth;
            continue;
        }
        // Words inside parentheses belong to a subquery or a call and say nothing about the outer
        // statement.
        if (depth)
            continue;
        if (k.upperIs("UNION") || k.upperIs("GROUP") || k.upperIs("DISTINCT") || k.upperIs("JOIN") ||
            k.upperIs("HAVING") || k.upperIs("INTO"))
            return false;
        if (k.kind == Token::Ident && i + 1 < t.size() && t[i + 1].kind == Token::Op &&
            t[i + 1].text == QLatin1String("(")) {
            // An aggregate folds many rows into one, leaving no single rowid. jet_first and
            // jet_last count among them.
            static const QStringList aggregates = {"count", "sum", "min", "max", "avg", "jet_first", "jet_last"};
            if (aggregates.contains(k.text.toLower()))
                return false;
        }
        if (k.upperIs("FROM") && from < 0)
            from = int(i);
    }
    if (from < 0 || size_t(from) + 1 >= t.size())
        return false;
    size_t i = size_t(from) + 1;
    if (t[i].kind != Token::Ident && t[i].kind != Token::Quoted)
        return false;
    *table = t[i].text;
    *qualifier = t[i].text;
    ++i;
    if (i < t.size() && t[i].upperIs("AS"))
        ++i;
    // A word here is an alias unless it opens the next clause; without this test "FROM T WHERE"
    // would name the table WHERE.
    if (i < t.size() && (t[i].kind == Token::Ident || t[i].kind == Token::Quoted) && !t[i].upperIs("WHERE") &&
        !t[i].upperIs("ORDER") && !t[i].upperIs("LIMIT")) {
        *qualifier = t[i].text;
        ++i;
    }
    *fromAt = size_t(from);
    *end = i;
    // Anything else after the table, such as the comma before a second one, means that the
    // statement is not simple.
    return i >= t.size() || t[i].upperIs("WHERE") || t[i].upperIs("ORDER") || t[i].upperIs("LIMIT");
}

// ORDER BY positions ("... order by 2 desc") count the select list's columns. The rowid
// column a set of one table puts in front would shift them, and its key statement selects
// the rowid alone, so each position that names a column becomes that column's expression.
static void orderPositionsToColumns(std::vector<Token>& t, size_t fromAt, const TableMeta* table)
{
    auto isOp = [](const Token& k, const char* op) { return k.kind == Token::Op && k.text == QLatin1String(op); };
    size_t order = 0;
    int depth = 0;
    // Just an ORDER BY outside parentheses counts, and a later one replaces an earlier one. order
    // is the index of the token after BY; 0 stands for none, which is unambiguous because the
    // search starts at FROM.
    for (size_t i = fromAt; i + 1 < t.size(); ++i) {
        if (isOp(t[i], "("))
            ++depth;
        else if (isOp(t[i], ")"))
            --depth;
        else if (depth == 0 && t[i].upperIs("ORDER") && t[i + 1].upperIs("BY"))
            order = i + 2;
    }
    if (order == 0)
        return;
    // The select list: each column as its expression ("*" as the table's columns).
    std::vector<std::vector<Token>> columns;
    std::vector<Token> item;
    // Closes one select-list item: "b + 1 AS c" is kept as "b + 1". An AS inside parentheses, as
    // in a CAST, is part of the expression and stays.
    auto endItem = [&] {
        size_t as = item.size();
        int d = 0;
        for (size_t k = 0; k < item.size() && as == item.size(); ++k) {
            d += isOp(item[k], "(") ? 1 : isOp(item[k], ")") ? -1 : 0;
            if (d == 0 && item[k].upperIs("AS"))
                as = k;
        }
        item.resize(as);
        const bool star = !item.empty() && isOp(item.back(), "*") && (item.size() == 1 || isOp(item[item.size() - 2], "."));
        // A star takes up as many positions as the table has columns. In "SELECT *, a + b" on a
        // table of three columns, position 4 is a + b.
        if (star && table) {
            for (const ColumnMeta& col : table->cols) {
                Token q;
                q.kind = Token::Quoted;
                q.text = col.name;
                columns.push_back({q});
            }
        } else {
            columns.push_back(item);
        }
        item.clear();
    };
    size_t i = t.size() > 1 && t[1].upperIs("ALL") ? 2 : 1;
    depth = 0;
    for (; i < fromAt; ++i) {
        depth += isOp(t[i], "(") ? 1 : isOp(t[i], ")") ? -1 : 0;
        if (depth == 0 && isOp(t[i], ","))
            endItem();
        else
            item.push_back(t[i]);
    }
    endItem();
    // Each term that is a position alone, with or without ASC or DESC.
    bool termStart = true;
    depth = 0;
    for (i = order; i < t.size(); ++i) {
        if (depth == 0 && t[i].upperIs("LIMIT"))
            break;
        // A number is a position just when it makes up the whole term. In "ORDER BY 2 + a" it is
        // part of an expression and is left as it is, and so is a number larger than the count of
        // columns.
        const bool alone = i + 1 == t.size() || isOp(t[i + 1], ",") || t[i + 1].upperIs("ASC") ||
            t[i + 1].upperIs("DESC") || t[i + 1].upperIs("LIMIT");
        bool whole = false;
        const uint position = t[i].text.toUInt(&whole);
        if (termStart && alone && t[i].kind == Token::Number && whole && position >= 1 && position <= columns.size()) {
            // "SELECT a, b + 1 AS c FROM T ORDER BY 2 DESC" becomes "... ORDER BY (b + 1) DESC".
            // The parentheses keep the inserted expression together as one term in front of DESC.
            std::vector<Token> expr = columns[position - 1];
            Token open, close;
            open.kind = close.kind = Token::Op;
            open.text = QStringLiteral("(");
            close.text = QStringLiteral(")");
            expr.insert(expr.begin(), open);
            expr.push_back(close);
            t.erase(t.begin() + long(i));
            t.insert(t.begin() + long(i), expr.begin(), expr.end());
            // Moves on to the closing parenthesis just inserted, so that the loop goes on behind
            // it and does not read numbers inside the expression as positions.
            i += expr.size() - 1;
            termStart = false;
            continue;
        }
        depth += isOp(t[i], "(") ? 1 : isOp(t[i], ")") ? -1 : 0;
        termStart = depth == 0 && isOp(t[i], ",");
    }
}

// What a select's text becomes, read once per text: the translated statement and, for a
// select of one table, the statements of its keys and of one row by rowid.
static std::shared_ptr<const SelectPlan> selectPlan(Connection& c, const QString& sql)
{
    // Plans are found by the exact text of the statement, so texts that differ in a space get a
    // plan each.
    auto it = c.selectPlans.constFind(sql);
    if (it != c.selectPlans.constEnd())
        return it.value();
    auto plan = std::make_shared<SelectPlan>();
    QString kind;
    std::vector<Token> t = translateTokens(tokenize(sql), &kind);
    if (kind != QLatin1String("SELECT") && kind != QLatin1String("TRANSFORM"))
        fail(3219, QStringLiteral("Invalid operation."));
    // Rendered before the tokens are changed below, as this is the text to run when the rows have
    // to be held in memory.
    plan->text = render(t);
    QString tname, qual;
    size_t fromAt = 0, end = 0;
    if (isSimpleSelect(t, &tname, &qual, &fromAt, &end)) {
        // The key statement drops the select list. Parameters in that list would vanish with it
        // and shift the numbers of those in the WHERE clause, so such a statement is treated as
        // not simple.
        bool listParams = false;  // parameters in the select list: the keys alone cannot be read
        for (size_t k = 0; k < fromAt; ++k)
            listParams = listParams || t[k].kind == Token::Param;
        if (!listParams) {
            orderPositionsToColumns(t, fromAt, c.table(tname));
            plan->simple = true;
            plan->table = tname;
            Token q;
            q.kind = Token::Op;
            q.text = quoteId(qual) + QStringLiteral(".rowid AS orv_rowid_,");
            // The rowid goes in directly after SELECT and becomes result column 0, the one load
            // records as rowidCol. Everything behind it moves by one token, hence the two
            // increments.
            t.insert(t.begin() + 1, q);
            ++fromAt;
            ++end;
            // For "SELECT a FROM T WHERE b > ?" the keys come from "SELECT T.rowid FROM T WHERE b
            // > ?", with the same parameters and the same order as the full statement.
            std::vector<Token> keys(t.begin() + long(fromAt), t.end());
            Token sel;
            sel.kind = Token::Op;
            sel.text = QStringLiteral("SELECT %1.rowid").arg(quoteId(qual));
            keys.insert(keys.begin(), sel);
            plan->keysSql = render(keys);
            // The text is cut off after the table and its alias, so one row is read by rowid
            // alone. A row that an edit has moved out of the set's WHERE condition can therefore
            // still be shown.
            plan->fetchSql = render(std::vector<Token>(t.begin(), t.begin() + long(end))) +
                QStringLiteral(" WHERE %1.rowid = ?").arg(quoteId(qual));
            plan->simpleText = render(t);
        }
    }
    // The whole cache is emptied at 200 texts. A caller in the middle of using a plan keeps it
    // alive through its own shared pointer.
    if (c.selectPlans.size() >= 200)
        c.selectPlans.clear();
    c.selectPlans.insert(sql, plan);
    return plan;
}

// The names a statement gives its tables ("FROM DirectKey D" gives D), by
// lower-case table name; a table named twice (a self-join) keeps its own name.
static QHash<QString, QString> tableAliases(Connection& c, const QString& sql)
{
    // Words that may follow a table name directly and would otherwise be taken for its alias.
    static const QSet<QString> keywords = {
        QStringLiteral("ON"),    QStringLiteral("INNER"), QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),
        QStringLiteral("OUTER"), QStringLiteral("JOIN"),  QStringLiteral("WHERE"),  QStringLiteral("ORDER"),
        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("FROM")};
    QHash<QString, QString> alias;
    QSet<QString> twice;
    const std::vector<Token> t = tokenize(sql);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        const bool name = t[i].kind == Token::Ident || t[i].kind == Token::Quoted;
        const TableMeta* table = name ? c.table(t[i].text) : nullptr;
        if (!table || (i > 0 && t[i - 1].kind == Token::Op && t[i - 1].text == QLatin1String(".")) ||
            (t[i + 1].kind == Token::Op && t[i + 1].text == QLatin1String(".")))
            continue;  // a column's qualifier, not a table of the FROM clause
        size_t a = i + 1;
        // In "DirectKey AS D" the alias stands one token further on than in "DirectKey D".
        if (t[a].upperIs("AS") && a + 1 < t.size())
            ++a;
        const bool named = (t[a].kind == Token::Ident && !keywords.contains(t[a].text.toUpper())) ||
            t[a].kind == Token::Quoted;
        const QString key = table->name.toLower();
        const QString given = named ? t[a].text : table->name;
        // In "T A INNER JOIN T B" the table has two names, and a result column does not tell which
        // of them it came through. Such tables are removed after the loop, and the caller falls
        // back to the table's own name.
        if (alias.contains(key) && alias.value(key) != given)
            twice.insert(key);
        alias.insert(key, given);
    }
    for (const QString& key : twice)
        alias.remove(key);
    return alias;
}

// Columns of two tables that share a name are named "Table.Column", as Jet
// names them (the table by the name the statement gives it); unique names,
// and names the statement gave with AS, stay as they are.
static void qualifySharedNames(Connection& c, const QString& sql, std::vector<ColumnMeta>& cols,
                               const std::vector<QString>& originTable)
{
    // Names are counted without regard to case. With "Orders O INNER JOIN Customers C" and an ID
    // column from each, the fields become O.ID and C.ID, while a name that occurs once keeps its
    // short form.
    QHash<QString, int> uses;
    for (const ColumnMeta& m : cols)
        ++uses[m.name.toLower()];
    // The statement is tokenized again for its aliases just when some name really needs a table in
    // front.
    bool shared = false;
    for (size_t i = 0; i < cols.size(); ++i)
        shared = shared || (uses.value(cols[i].name.toLower()) > 1 && !originTable[i].isEmpty());
    if (!shared)
        return;
    const QHash<QString, QString> alias = tableAliases(c, sql);
    for (size_t i = 0; i < cols.size(); ++i) {
        if (uses.value(cols[i].name.toLower()) > 1 && !originTable[i].isEmpty())
            cols[i].name = alias.value(originTable[i].toLower(), originTable[i]) + QLatin1Char('.') + cols[i].name;
    }
}

// The fields a statement's result shows (their metadata, result columns and
// table columns, base being the table a set writes) and the names they answer to.
static void describeColumns(Connection& c, sqlite3_stmt* st, const TableMeta* base, const QString& sql, CursorState& s)
{
    const int n = sqlite3_column_count(st);
    std::vector<QString> originTable;  // the table of a column shown by its own name
    for (int i = 0; i < n; ++i) {
        // The rowid is not a field, so field numbers and result columns can differ: with the rowid
        // in column 0, field 0 is result column 1. resultCol keeps that mapping for every read.
        if (i == s.rowidCol)
            continue;
        ColumnMeta m;
        m.name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* otab = sqlite3_column_table_name(st, i);
        const char* ocol = sqlite3_column_origin_name(st, i);
        QString bc, origin;
        m.type = 0;
        if (otab && ocol) {
            if (const TableMeta* ot = c.table(QString::fromUtf8(otab))) {
                const int ci = ot->column(QString::fromUtf8(ocol));
                if (ci >= 0) {
                    // The metadata of the table's column is taken over whole, and then the name
                    // the statement shows is put back, since AS may have changed it.
                    const QString nm = m.name;
                    m = ot->cols[size_t(ci)];
                    m.name = nm;
                    // baseCol names the column that an edit writes to. It stays empty for
                    // expressions and for columns of other tables, and setValue refuses a field
                    // whose baseCol is empty.
                    if (base && ot == base)
                        bc = ot->cols[size_t(ci)].name;
                    // origin stays empty for a column renamed with AS, which keeps
                    // qualifySharedNames from putting a table in front of a name the statement
                    // chose.
                    if (nm.compare(ot->cols[size_t(ci)].name, Qt::CaseInsensitive) == 0)
                        origin = ot->name;
                }
            }
        } else if (const char* decl = sqlite3_column_decltype(st, i)) {
            m.type = typeFromDeclared(QString::fromUtf8(decl), &m.size);
        }
        if (m.type == 0)
            m.size = 0;
        s.cols.push_back(m);
        s.resultCol.push_back(i);
        s.baseCol.push_back(bc);
        originTable.push_back(origin);
    }
    if (!sql.isEmpty())
        qualifySharedNames(c, sql, s.cols, originTable);
    s.width = int(s.cols.size());
    for (int f = 0; f < s.width; ++f) {
        const QString key = s.cols[size_t(f)].name.toLower();
        // When two fields share a name, the first one answers to it.
        if (!s.byName.contains(key))
            s.byName.insert(key, f);
        if (!s.byName.contains(s.cols[size_t(f)].name))
            s.byName.insert(s.cols[size_t(f)].name, f);  // as spelt: no lower-casing on the common path
        // "t.col" names answer to "col" as well
        const int dot = int(key.lastIndexOf(QLatin1Char('.')));
        if (dot >= 0 && !s.byName.contains(key.mid(dot + 1)))
            s.byName.insert(key.mid(dot + 1), f);
    }
    s.ownName.assign(size_t(s.width), 0);
    // Marks the fields whose own name leads back to them. The second of two fields called ID is
    // not marked, so the shortcut in placeOf cannot return it where the lookup by name would
    // return the first.
    for (int f = 0; f < s.width; ++f)
        s.ownName[size_t(f)] = s.byName.value(s.cols[size_t(f)].name, -1) == f;
    s.nextGuess = 0;
}

// The state a table-type set of the table starts from: made by the first load
// and kept until the connection reads the table's definition again.
static const CursorState& tableStart(Connection& c, const TableMeta& t)
{
    // The result is copied into the set by load, so sets of the same table start from one
    // description and do not prepare and examine the statement again.
    const auto it = c.tableStarts.find(t.name);
    if (it != c.tableStarts.end())
        return *it->second;
    auto s = std::make_shared<CursorState>();
    const QString name = quoteId(t.name);
    s->rowsSql = QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(name);
    // No ORDER BY here: readKeys adds the order of the current index, or the rowid's.
    s->keysSql = QStringLiteral("SELECT rowid FROM %1").arg(name);
    s->fetchSql = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(name);
    // Has to be set before describeColumns runs, which leaves this column out of the fields.
    s->rowidCol = 0;
    sqlite3_stmt* st = c.prepare(s->rowsSql);
    describeColumns(c, st, &t, QString(), *s);
    sqlite3_reset(st);
    s->quotedBase.reserve(s->baseCol.size());
    for (const QString& b : s->baseCol)
        s->quotedBase.push_back(b.isEmpty() ? QString() : quoteId(b));
    return *c.tableStarts.emplace(t.name, std::move(s)).first->second;
}

void RecordsetData::load()
{
    // The schema comes first, because the plan, the columns and the index all look their tables up
    // in it. The running scan is ended before the state that describes it is replaced.
    conn->loadSchema();
    endScan();
    // Drops the Field objects of the previous load. A reference taken from the set before a
    // Requery must not be used after it.
    fields.items_.clear();
    sqlite3_stmt* st = nullptr;
    int want = 0;
    QString text;
    if (!table.isEmpty() && sql.isEmpty()) {
        const TableMeta* base = conn->table(table);
        if (!base)
            fail(3078);
        // Replaces the whole cursor part of the set in one assignment, so nothing of an earlier
        // load is left in it.
        static_cast<CursorState&>(*this) = tableStart(*conn, *base);
    } else {
        static_cast<CursorState&>(*this) = CursorState();
        const TableMeta* base = nullptr;
        const std::shared_ptr<const SelectPlan> held = selectPlan(*conn, sql);
        const SelectPlan& plan = *held;
        // A simple plan is used just if the connection knows the table by that name. Otherwise the
        // statement takes the other branch and its rows are held.
        if (plan.simple && conn->table(plan.table)) {
            // one table: the set holds the rowids and reads a row when it is visited
            base = conn->table(plan.table);
            table = base->name;
            rowidCol = 0;
            keysSql = plan.keysSql;
            fetchSql = plan.fetchSql;
            text = plan.simpleText;
            rowsSql = text;
        } else {
            // Such a set cannot be written: requireUpdatable refuses it both for this flag and for
            // the empty table name.
            updatable = false;
            table.clear();
            text = plan.text;
        }
        st = conn->prepare(text);
        want = sqlite3_bind_parameter_count(st);
        // Too few values is an error, while extra ones are ignored. A statement with three
        // parameters and one value reports "Expected 2.", the number still missing.
        if (want > params.size())
            fail(3061, QStringLiteral("Too few parameters. Expected %1.").arg(want - params.size()));
        for (int i = 0; i < want; ++i)
            bindValue(st, i + 1, storageForm(params[i]));
        describeColumns(*conn, st, base, sql, *this);
        sqlite3_reset(st);
    }
    fields.items_.assign(size_t(width), nullptr);  // each made when first asked for (field())
    if (!keysSql.isEmpty()) {
        readKeys();
    } else {
        // several tables, groups or sums: the rows themselves are held
        for (int i = 0; i < want; ++i)
            bindValue(st, i + 1, storageForm(params[i]));
        // These rows have no rowid of their own, so their place 0, 1, 2 and so on stands in for
        // it; bookmarks then work as they do for a single table. The cells follow each other row
        // by row, width values to a row.
        long serial = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            rowids.push_back(serial++);
            flags.push_back(0);
            for (int f = 0; f < width; ++f)
                cells.push_back(readValue(st, resultCol[size_t(f)], cols[size_t(f)].type));
        }
        sqlite3_reset(st);
        // Rows below held are read from cells, those from held on from the table.
        held = size();
        // The loop also stops on an error, so the last code has to be looked at before the rows
        // count as complete.
        if (rc != SQLITE_DONE)
            failSqlite(conn->db, rc, text);
    }
    cur = size() > 0 ? 0 : 0;
    // Opening a set makes its first row current, so one row has been reached. A freshly opened
    // dynaset of 100 rows therefore reports a RecordCount of 1.
    reached = size() > 0 ? 1 : 0;
    if (size() == 0)
        cur = 0;
}

// Gives the set's field number for each column of the current index, in index order, with a
// parallel list of directions. A column with no direction recorded counts as ascending. It fails
// if the index is unknown or one of its columns is not among the fields.
static std::vector<int> indexColumns(RecordsetData& r, std::vector<bool>* desc)
{
    const TableMeta* t = r.conn->table(r.table);
    const IndexMeta* ix = t ? t->index(r.index) : nullptr;
    if (!ix)
        fail(3800, QStringLiteral("'%1' is not an index in this table.").arg(r.index));
    std::vector<int> c;
    for (int i = 0; i < ix->fields.size(); ++i) {
        auto it = r.byName.find(ix->fields[i].toLower());
        if (it == r.byName.end())
            fail(3265);
        c.push_back(it.value());
        desc->push_back(ix->desc.size() > size_t(i) && ix->desc[size_t(i)]);
    }
    return c;
}

// The rowids in the set's order: the statement's, or the current index's (through SQLite's
// index), with the rows deleted since left out and the current and last-changed rows kept.
void RecordsetData::readKeys()
{
    // A scan follows the old order, so it ends before the keys are read anew.
    endScan();
    QString sql = keysSql;
    if (!index.isEmpty()) {
        std::vector<bool> desc;
        const std::vector<int> c = indexColumns(*this, &desc);
        QStringList order;
        for (size_t k = 0; k < c.size(); ++k)
            order << quoteId(baseCol[size_t(c[k])]) + (desc[k] ? QStringLiteral(" DESC") : QString());
        // Rows with equal index values are put in rowid order, which keeps their sequence the same
        // from one reading to the next.
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(", rowid");
    } else if (type == dbOpenTable) {
        sql += QStringLiteral(" ORDER BY rowid");
    }
    // Row numbers mean nothing after the reload, so the current and the last changed row are
    // remembered by rowid.
    const qint64 curId = cur >= 0 && cur < size() ? rowids[size_t(cur)] : 0;
    const bool atEnd = cur >= size() && size() > 0;
    const qint64 lastId = lastModified >= 0 && lastModified < size() ? rowids[size_t(lastModified)] : 0;
    // These flags are needed because 0 is also a possible rowid and so cannot mean that there was
    // no row.
    const bool hadCur = cur >= 0 && cur < size(), hadLast = lastModified >= 0 && lastModified < size();
    sqlite3_stmt* st = conn->prepare(sql);
    const int want = sqlite3_bind_parameter_count(st);
    if (want > params.size())
        fail(3061, QStringLiteral("Too few parameters. Expected %1.").arg(want - params.size()));
    for (int i = 0; i < want; ++i)
        bindValue(st, i + 1, storageForm(params[i]));
    RowIds ids;
    ids.reserve(rowids.size());
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    // A failure leaves before the swap, so the set still has its former rows. Index relies on this
    // when it puts the old index name back.
    if (rc != SQLITE_DONE)
        failSqlite(conn->db, rc, sql);
    ids.shrink_to_fit();  // a large set holds its keys without the growth's spare room
    rowids.swap(ids);
    // Rows deleted earlier do not come back from the statement, so no marks are carried over and
    // the count of deleted rows starts again at 0.
    flags.assign(rowids.size());
    deletedCount = 0;
    posOf.clear();
    cachedRow = -1;
    orderStale = false;
    // The cursor follows its row to the new place. If that row is no longer in the set the cursor
    // goes to the end, and a set that stood at its end stays there.
    if (hadCur) {
        const long p = positionOf(curId);
        cur = p >= 0 ? p : size();
    } else if (atEnd)
        cur = size();
    if (hadLast)
        lastModified = positionOf(lastId);
}

// After rows were added to a table-type set with an index, the next move puts them in place.
void RecordsetData::settle()
{
    // This can change cur and the row numbers, so callers run it before they work with either.
    // Several inserts in a row cost a single reload, at the next move.
    if (orderStale) {
        const long reachedBefore = reached;
        readKeys();
        reached = type == dbOpenTable ? size() : reachedBefore;
    }
}

// Compiles the criteria once as a SELECT without a table and evaluates it for each row with that
// row's values bound. From row from on it goes in steps of step, leaves deleted rows out and
// returns the first match, or -1. A start outside the rows gives -1 as well.
long RecordsetData::find(const QString& criteria, const Parameters& params, long from, int step)
{
    checkOpen();
    std::vector<Token> t = tokenize(criteria);
    std::vector<Token> expr;
    std::vector<int> used;  // field per ?n
    int userParams = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        Token k = t[i];
        // A name followed by "(" is a function, even if a field has the same name.
        const bool call = i + 1 < t.size() && t[i + 1].kind == Token::Op && t[i + 1].text == QLatin1String("(");
        if ((k.kind == Token::Ident || k.kind == Token::Quoted) && !call) {
            // qualifier.name -> name
            if (i + 2 < t.size() && t[i + 1].kind == Token::Op && t[i + 1].text == QLatin1String(".") &&
                byName.contains(t[i + 2].text.toLower())) {
                // Skips the qualifier, and the loop's own increment skips the dot, so "T.Name" is
                // handled as "Name".
                ++i;
                continue;
            }
            auto it = byName.find(k.text.toLower());
            if (it != byName.end()) {
                k.kind = Token::Ident;
                // Fields and parameters go through the translator as plain identifiers and are
                // turned into numbered parameters afterwards. With Age as field 1, "Age > ?"
                // becomes orv_f1 > orv_p0 and then (?1 COLLATE NOCASE) > ?2.
                k.text = QStringLiteral("orv_f%1").arg(it.value());
            }
        }
        if (k.kind == Token::Param)
            k.text = QStringLiteral("orv_p%1").arg(userParams++), k.kind = Token::Ident;
        expr.push_back(k);
    }
    Token sel;
    sel.kind = Token::Ident;
    sel.text = QStringLiteral("SELECT");
    expr.insert(expr.begin(), sel);
    expr = translateTokens(expr, nullptr);
    int next = 1;
    // One number tells both sources apart: field f is stored as f, user parameter p as -1 - p. For
    // "Age > ?" the list is (1, 1) and (2, -1), and -1 - (-1) gives back parameter 0.
    std::vector<std::pair<int, int>> binds;  // (?n, field or -1-user)
    for (auto& k : expr) {
        if (k.kind == Token::Ident && k.text.startsWith(QLatin1String("orv_f"))) {
            const int f = k.text.mid(5).toInt();
            binds.emplace_back(next, f);
            k.kind = Token::Op;
            // NOCASE on the field side makes text comparisons ignore the case of ASCII letters;
            // numbers are not affected by it.
            k.text = QStringLiteral("(?%1 COLLATE NOCASE)").arg(next++);
        } else if (k.kind == Token::Ident && k.text.startsWith(QLatin1String("orv_p"))) {
            const int p = k.text.mid(5).toInt();
            binds.emplace_back(next, -1 - p);
            k.kind = Token::Op;
            k.text = QStringLiteral("?%1").arg(next++);
        }
    }
    sqlite3_stmt* st = conn->prepare(render(expr));
    for (long r = from; r >= 0 && r < size(); r += step) {
        if (deleted(r))
            continue;
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(st);
        for (const auto& [n, src] : binds)
            bindValue(st, n, src >= 0 ? storageForm(cell(r, src)) : storageForm(params.value(-1 - src)));
        const int rc = sqlite3_step(st);
        // A SELECT without a FROM clause yields one row, so any other result is an error in
        // evaluating the criteria.
        if (rc != SQLITE_ROW) {
            sqlite3_reset(st);
            failSqlite(conn->db, rc);
        }
        // Null, as from a comparison with an empty field, counts as no match, just like 0.
        const bool hit = sqlite3_column_type(st, 0) != SQLITE_NULL && sqlite3_column_double(st, 0) != 0;
        if (hit) {
            sqlite3_reset(st);
            return r;
        }
    }
    sqlite3_reset(st);
    return -1;
}

}  // namespace detail

// ---- Field ------------------------------------------------------------------------
Field::Field() : d(std::make_unique<FieldData>()) {}
Field::~Field() = default;

// True for a column of an existing table that was not reached through a record set. Changes to
// such a field go to the database as well as to its own metadata.
static bool tableField(const FieldData& d)
{
    return d.appended && d.conn && !d.rs;
}

QString Field::Name() const
{
    return d->meta.name;
}
void Field::Name(const QString& name)
{
    if (d->rs)
        fail(3219, QStringLiteral("Invalid operation."));
    // The connection needs the old name to find the column, so the metadata is changed after the
    // call.
    if (tableField(*d))
        d->conn->renameColumn(d->table, d->meta.name, name);
    d->meta.name = name;
}
int Field::Type() const
{
    // A column whose type is unknown, such as a computed one, reports itself as Memo.
    return d->meta.type == 0 ? int(dbMemo) : d->meta.type;
}
void Field::Type(int type)
{
    if (d->appended || d->rs)
        fail(3219, QStringLiteral("Invalid operation."));
    d->meta.type = type;
    // A text column keeps a size from 1 to 255 and otherwise gets 50; other types take their
    // default size. Since Size ignores columns that are not text, the type has to be set before
    // the size.
    d->meta.size = type == dbText ? (d->meta.size > 0 && d->meta.size <= 255 ? d->meta.size : 50) : defaultSize(type);
}
int Field::Size() const
{
    return d->meta.size;
}
void Field::Size(int size)
{
    if (d->rs)
        fail(3219, QStringLiteral("Invalid operation."));
    if (d->meta.type != dbText)
        return;
    d->meta.size = size;
    // updateColumn is handed the complete metadata, so the new value must be in it before the
    // call. The setters for Required, AllowZeroLength and DefaultValue follow the same order.
    if (tableField(*d))
        d->conn->updateColumn(d->table, d->meta);
}
int Field::Attributes() const
{
    return d->meta.attributes;
}
void Field::Attributes(int attributes)
{
    if (d->appended || d->rs)
        fail(3219, QStringLiteral("Invalid operation."));
    d->meta.attributes = attributes;
}
bool Field::Required() const
{
    return d->meta.required;
}
void Field::Required(bool required)
{
    if (d->rs)
        fail(3219, QStringLiteral("Invalid operation."));
    d->meta.required = required;
    if (tableField(*d))
        d->conn->updateColumn(d->table, d->meta);
}
bool Field::AllowZeroLength() const
{
    return d->meta.allowZeroLength;
}
void Field::AllowZeroLength(bool allow)
{
    if (d->rs)
        fail(3219, QStringLiteral("Invalid operation."));
    d->meta.allowZeroLength = allow;
    if (tableField(*d))
        d->conn->updateColumn(d->table, d->meta);
}
QVariant Field::DefaultValue() const
{
    return d->meta.defaultValue;
}
void Field::DefaultValue(const QVariant& value)
{
    if (d->rs)
        fail(3219, QStringLiteral("Invalid operation."));
    d->meta.defaultValue = value;
    if (tableField(*d))
        d->conn->updateColumn(d->table, d->meta);
}
QString Field::ForeignName() const
{
    return d->foreignName;
}
void Field::ForeignName(const QString& name)
{
    d->foreignName = name;
}

QVariant Field::Value() const
{
    RecordsetData* r = d->rs;
    if (!r)
        fail(3219, QStringLiteral("Invalid operation."));
    // While a row is being edited or added, the value comes from the edit buffers and not from the
    // table. No current row is needed then, so AddNew works on an empty set.
    if (r->editMode != dbEditNone) {
        r->checkOpen();
        const size_t f = size_t(d->col);
        // A field untouched since AddNew still has its starting value outside the buffers, and
        // that has to be fetched before unread is looked at. unread means that store holds a newer
        // value than buffer, whose read form is made here on first use.
        r->takeAddStart(f);
        if (r->unread[f]) {
            r->buffer[f] = readForm(r->store[f], d->meta.type);
            r->unread[f] = false;
        }
        return r->buffer[f];
    }
    r->requireCurrent();
    return r->cell(r->cur, d->col);
}

void Field::setValue(const QVariant& value)
{
    RecordsetData* r = d->rs;
    if (!r)
        fail(3219, QStringLiteral("Invalid operation."));
    r->checkOpen();
    if (r->editMode == dbEditNone)
        fail(3020);
    // Computed columns and columns of other tables have no base column to write to, and counters
    // are filled in by the table.
    if (r->baseCol[size_t(d->col)].isEmpty() || (d->meta.attributes & dbAutoIncrField))
        fail(3164, QStringLiteral("Field cannot be updated."));
    const size_t f = size_t(d->col);
    // With no column type to convert to, the value is kept as it was given, and buffer and store
    // are both filled at once.
    if (d->meta.type == 0) {
        r->store[f] = storageForm(value);
        r->buffer[f] = value;
        r->unread[f] = false;
    } else {
        // the value as it will be stored; its read form is made only when it is read back
        r->store[f] = convertForColumn(value, d->meta.type, d->meta.size, d->meta.name);
        r->unread[f] = true;
    }
    // Reached after the conversion has succeeded. If convertForColumn throws, the field keeps its
    // former value and is not marked as changed.
    r->fromAdd[f] = false;  // store, and buffer or unread, hold the value set
    r->dirty[f] = true;
}

Currency Field::currencyValue() const
{
    // Null reads as zero here, so a caller that has to tell the two apart should ask for Value.
    const QVariant v = Value();
    if (isNull(v))
        return Currency{};
    return Currency::fromDouble(v.toDouble());
}

QString Field::text() const
{
    const QVariant v = Value();
    if (isNull(v))
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::Double) {
        const double x = v.toDouble();
        // Fifteen digits hide the rounding noise of binary fractions: 0.1 + 0.2 is shown as 0.3
        // and not as 0.30000000000000004.
        return QString::number(x, 'g', 15);
    }
    if (v.typeId() == QMetaType::QDateTime)
        return dateToStorage(v.toDateTime());
    return v.toString();
}

// ---- Recordset --------------------------------------------------------------------
Recordset::~Recordset() = default;

QString Recordset::Name() const
{
    return d->name;
}
int Recordset::Type() const
{
    return d->type;
}
bool Recordset::isOpen() const
{
    return d->open;
}

static long liveCount(const RecordsetData& r)
{
    return r.size() - r.deletedCount;
}

bool Recordset::BOF() const
{
    d->checkOpen();
    // A set without live rows is at its beginning and at its end at once, wherever cur stands.
    // This also covers a set whose rows have all been deleted one by one.
    return d->cur < 0 || liveCount(*d) == 0;
}
bool Recordset::EOF_() const
{
    d->checkOpen();
    return d->cur >= d->size() || liveCount(*d) == 0;
}
bool Recordset::NoMatch() const
{
    d->checkOpen();
    return d->noMatch;
}

long Recordset::RecordCount() const
{
    d->checkOpen();
    if (d->type == dbOpenTable)
        return liveCount(*d);
    // A dynaset of 100 rows counts 1 after opening and 100 after MoveLast.
    if (d->flags.none())  // no row deleted or added: the rows reached
        return std::min(d->reached, d->size());
    // Live rows count if they have been reached or were added through this set, which is what the
    // value 2 in flags marks. With 5 rows reached, one of them deleted, and one row added past
    // them, the result is 5.
    long n = 0;
    for (long r = 0; r < d->size(); ++r)
        if (!d->deleted(r) && (r < d->reached || (d->flags[size_t(r)] & 2)))
            ++n;
    return n;
}

long Recordset::AbsolutePosition() const
{
    d->checkOpen();
    d->settle();
    if (d->cur < 0 || d->cur >= d->size() || d->deleted(d->cur))
        return -1;
    if (d->deletedCount == 0)
        return d->cur;  // no gaps: the position is the row
    // Deleted rows keep their place in the set but have no position. With row 1 deleted, row 3 is
    // at position 2.
    long n = 0;
    for (long r = 0; r < d->cur; ++r)
        n += !d->deleted(r);
    return n;
}

void Recordset::AbsolutePosition(long position)
{
    d->checkOpen();
    d->settle();
    d->cancelEdit();
    if (d->deletedCount == 0) {  // no gaps: the row is the position
        if (position < 0 || position >= d->size())
            fail(3001);
        d->setCurrent(position);
        return;
    }
    // The same count the other way round: with row 1 deleted, position 2 leads to row 3. A
    // position beyond the live rows runs through the loop and fails.
    long n = 0;
    for (long r = 0; r < d->size(); ++r) {
        if (d->deleted(r))
            continue;
        if (n == position) {
            d->setCurrent(r);
            return;
        }
        ++n;
    }
    fail(3001);
}

// A bookmark names the row (its rowid, or its place in a set of several tables), so it
// stays valid while the set is open, whatever order the set takes.
QByteArray Recordset::Bookmark() const
{
    d->requireCurrent();
    return QByteArray::number(qlonglong(d->rowids[size_t(d->cur)]));
}

void Recordset::Bookmark(const QByteArray& bookmark)
{
    d->checkOpen();
    d->settle();
    bool ok = false;
    const qint64 id = bookmark.toLongLong(&ok);
    if (!ok || bookmark.isEmpty())
        fail(3159, QStringLiteral("Not a valid bookmark."));
    const long r = d->positionOf(id);
    // A set that reads by rowid can lose a row when its keys are read again, so an unknown id is
    // reported as a deleted record. In a set that holds its rows the places are fixed, and an
    // unknown number is simply no bookmark.
    if (r < 0)
        fail(d->keysSql.isEmpty() ? 3159 : 3167,
             d->keysSql.isEmpty() ? QStringLiteral("Not a valid bookmark.") : QStringLiteral("Record is deleted."));
    if (d->deleted(r))
        fail(3167, QStringLiteral("Record is deleted."));
    // Done after all the checks, so a bookmark that is refused leaves a pending edit and the
    // current row as they were.
    d->cancelEdit();
    d->setCurrent(r);
}

QByteArray Recordset::LastModified() const
{
    d->checkOpen();
    if (d->lastModified < 0 || d->lastModified >= d->size())
        fail(3021);
    return QByteArray::number(qlonglong(d->rowids[size_t(d->lastModified)]));
}

bool Recordset::Updatable() const
{
    return d->updatable;
}
int Recordset::EditMode() const
{
    return d->editMode;
}

// Starts with from itself, so callers pass the row next to the current one. If no live row is left
// it returns size() going forward and -1 going back, which are the cursor's positions for EOF and
// BOF.
static long nextLive(const RecordsetData& r, long from, int step)
{
    for (long i = from; i >= 0 && i < r.size(); i += step)
        if (!r.deleted(i))
            return i;
    return step > 0 ? r.size() : -1;
}

void Recordset::MoveFirst()
{
    d->checkOpen();
    d->settle();
    d->cancelEdit();
    const long r = nextLive(*d, 0, 1);
    if (r >= d->size())
        fail(3021);
    d->setCurrent(r);
}

void Recordset::MoveLast()
{
    d->checkOpen();
    d->settle();
    d->cancelEdit();
    const long r = nextLive(*d, d->size() - 1, -1);
    if (r < 0)
        fail(3021);
    // Moving to the last row counts the whole set as visited, including deleted rows behind the
    // last live one.
    d->reached = d->size();
    d->setCurrent(r);
}

void Recordset::MoveNext()
{
    // Settling may move cur, so it comes before the test for the end.
    d->settle();
    if (EOF_())
        fail(3021);
    d->cancelEdit();
    // Stepping off the last row is allowed and leaves the set at EOF; it is the next MoveNext that
    // fails.
    d->setCurrent(nextLive(*d, d->cur + 1, 1));
    if (d->cur >= d->size())
        d->conn->quiesce();  // read to the end: the read lock goes
}

void Recordset::MovePrevious()
{
    d->settle();
    if (BOF())
        fail(3021);
    d->cancelEdit();
    // From EOF in a set of 10 rows the search starts at row 9, so this moves back onto the last
    // live row.
    d->setCurrent(nextLive(*d, qMin(d->cur, d->size()) - 1, -1));
}

void Recordset::Move(long rows, const QByteArray& start)
{
    d->checkOpen();
    d->settle();
    // Setting the bookmark makes that row current first, and the rows are counted from there.
    if (!start.isEmpty())
        Bookmark(start);
    // A move by 0 rows stays where it is but still drops a pending edit.
    if (rows == 0) {
        d->requireCurrent();
        d->cancelEdit();
        return;
    }
    if ((rows > 0 && EOF_()) || (rows < 0 && BOF()))
        fail(3021);
    d->cancelEdit();
    const int step = rows > 0 ? 1 : -1;
    long r = d->cur;
    // Counts live rows only. Running past either end stops there without an error: from row 3 of
    // 10, Move(20) ends at EOF. The error is kept for a set that was already at that end.
    for (long k = 0; k < (rows > 0 ? rows : -rows); ++k) {
        r = nextLive(*d, r + step, step);
        if (r < 0 || r >= d->size())
            break;
    }
    d->setCurrent(r);
}

static void findFrom(RecordsetData& r, const QString& criteria, const Parameters& params, long from, int step)
{
    r.cancelEdit();
    r.settle();
    const long hit = r.find(criteria, params, from, step);
    // Without a match the current row stays where it was, and NoMatch is the caller's sign of it.
    // A pending edit is gone in either case.
    r.noMatch = hit < 0;
    if (hit >= 0)
        r.setCurrent(hit);
}

void Recordset::FindFirst(const QString& criteria, const Parameters& params)
{
    findFrom(*d, criteria, params, 0, 1);
}
void Recordset::FindLast(const QString& criteria, const Parameters& params)
{
    d->checkOpen();
    d->settle();
    // Searching from the back counts as having visited the whole set, as MoveLast does.
    d->reached = d->size();
    findFrom(*d, criteria, params, d->size() - 1, -1);
}
void Recordset::FindNext(const QString& criteria, const Parameters& params)
{
    d->checkOpen();
    // The start row is worked out here, before findFrom settles the set, so the set has to be
    // settled already or cur could refer to the old order.
    d->settle();
    findFrom(*d, criteria, params, d->cur < 0 ? 0 : d->cur + 1, 1);
}
void Recordset::FindPrevious(const QString& criteria, const Parameters& params)
{
    d->checkOpen();
    d->settle();
    findFrom(*d, criteria, params, qMin(d->cur, d->size()) - 1, -1);
}

QString Recordset::Index() const
{
    return d->index;
}

void Recordset::Index(const QString& name)
{
    d->checkOpen();
    if (d->type != dbOpenTable)
        fail(3251);
    const QString old = d->index;
    d->index = name;
    try {
        // An unknown index name is found out in here, before any row is replaced. Putting the old
        // name back therefore leaves the set as it was. An empty name returns to rowid order.
        d->readKeys();
    } catch (...) {
        d->index = old;
        throw;
    }
    d->cancelEdit();
    const long r = nextLive(*d, 0, 1);
    d->setCurrent(r >= d->size() ? d->size() : r);
}

void Recordset::Seek(const QString& comparison, const QList<QVariant>& keys)
{
    d->checkOpen();
    if (d->type != dbOpenTable)
        fail(3251);
    if (d->index.isEmpty())
        fail(3019, QStringLiteral("Operation invalid without a current index."));
    d->settle();
    std::vector<bool> desc;
    const std::vector<int> c = indexColumns(*d, &desc);
    // Fewer keys than index columns are allowed and compare the leading columns alone.
    if (keys.isEmpty() || size_t(keys.size()) > c.size())
        fail(3001);
    std::vector<QVariant> key;
    for (int k = 0; k < keys.size(); ++k) {
        const ColumnMeta& m = d->cols[size_t(c[size_t(k)])];
        // The key takes the way a stored value takes, through the column's conversion, so that it
        // compares equal to what the table holds. Size 0 is passed in place of the column's own.
        key.push_back(readForm(convertForColumn(keys[k], m.type, 0, m.name), m.type));
    }
    // The first row in the index's order (or the last, for < and <=) that meets the
    // comparison, found by SQLite through the index.
    const QString op = comparison.trimmed();
    if (op != QLatin1String("=") && op != QLatin1String(">=") && op != QLatin1String(">") &&
        op != QLatin1String("<=") && op != QLatin1String("<"))
        fail(3001);
    const bool backwards = op.startsWith(QLatin1Char('<'));
    const bool orEqual = op != QLatin1String(">") && op != QLatin1String("<");
    QStringList names, order;
    for (size_t k = 0; k < c.size(); ++k) {
        names << quoteId(d->baseCol[size_t(c[k])]);
        // Searching backwards turns every direction round, so the nearest row comes out first: "<"
        // on an ascending index orders by DESC. The rowid that separates equal rows is turned
        // round with the rest.
        order << names.last() + ((desc[k] != backwards) ? QStringLiteral(" DESC") : QString());
    }
    order << (backwards ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    // key columns 0..n-1: past the key in the direction of the search, or (orEqual) on it
    QStringList alts;
    const int n = int(key.size());
    QStringList equal;
    // Comparing several columns in order is spelled out as alternatives. Seek ">=" with keys 5 and
    // 2 on an ascending index (a, b) gives (a > ?1) OR (a = ?1 AND b > ?2) OR (a = ?1 AND b = ?2).
    for (int k = 0; k < n; ++k) {
        if (op != QLatin1String("=")) {
            // past the key in the search's direction: a larger value, or a smaller one (and
            // Null, which sorts below every value) where the index and the search run opposite ways
            const bool larger = desc[size_t(k)] == backwards;
            const QString cond = equal.join(QStringLiteral(" AND "));
            const QString cmp = QStringLiteral("%1 %2 ?%3")
                                    .arg(names[k], larger ? QStringLiteral(">") : QStringLiteral("<"))
                                    .arg(k + 1);
            const QString withNull = larger ? cmp : QStringLiteral("(%1 OR %2 IS NULL)").arg(cmp, names[k]);
            alts << (cond.isEmpty() ? withNull : cond + QStringLiteral(" AND ") + withNull);
        }
        equal << QStringLiteral("%1 = ?%2").arg(names[k]).arg(k + 1);
    }
    QString where;
    if (op == QLatin1String("=")) {
        where = equal.join(QStringLiteral(" AND "));
    } else {
        QStringList parts;
        for (const auto& a : alts)
            parts << QStringLiteral("(%1)").arg(a);
        if (orEqual)
            parts << QStringLiteral("(%1)").arg(equal.join(QStringLiteral(" AND ")));
        where = parts.join(QStringLiteral(" OR "));
    }
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                            .arg(quoteId(d->table), where, order.join(QStringLiteral(", ")));
    sqlite3_stmt* st = d->conn->prepare(sql);
    // The parameters are numbered, so ?1 may occur in several alternatives and is still bound
    // once.
    for (int k = 0; k < n; ++k)
        bindValue(st, k + 1, storageForm(key[size_t(k)]));
    long r = -1;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const long p = d->positionOf(sqlite3_column_int64(st, 0));
        // The table may hold rows that are not in this set, such as those added elsewhere since
        // the keys were read. They are passed over until a live row of the set turns up.
        if (p >= 0 && !d->deleted(p)) {
            r = p;
            break;
        }
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failSqlite(d->conn->db, rc, sql);
    d->cancelEdit();
    d->noMatch = r < 0 || r >= d->size();
    // When nothing is found the current row is kept.
    if (!d->noMatch)
        d->setCurrent(r);
}

void detail::requireUpdatable(RecordsetData& r)
{
    if (!r.updatable || r.table.isEmpty())
        fail(3027, QStringLiteral("Cannot update. Database or object is read-only."));
}

void Recordset::Edit()
{
    d->requireCurrent();
    requireUpdatable(*d);
    d->buffer.resize(size_t(d->width));
    // The buffer gets the whole row so that each field can be read while editing. store stays
    // empty and dirty false, so Update writes just the fields that setValue has touched.
    for (int f = 0; f < d->width; ++f)
        d->buffer[size_t(f)] = d->cell(d->cur, f);
    d->store.assign(size_t(d->width), QVariant());
    d->dirty.assign(size_t(d->width), false);
    d->unread.assign(size_t(d->width), false);
    d->fromAdd.assign(size_t(d->width), false);
    d->editMode = dbEditInProgress;
}

// AddNew's starting values (defaults, Yes/No as No), made once per load.
void detail::makeAddStart(RecordsetData& r)
{
    if (!r.addMade) {
        r.addStore.assign(size_t(r.width), QVariant());
        r.addDirty.assign(size_t(r.width), false);
        for (int f = 0; f < r.width; ++f) {
            const ColumnMeta& m = r.cols[size_t(f)];
            // Columns that cannot be written take no part in the INSERT.
            if (r.baseCol[size_t(f)].isEmpty())
                continue;
            if (isNull(m.defaultValue) && m.type == dbBoolean) {
                // a Yes/No column without a default starts as No, as the engine had it
                r.addStore[size_t(f)] = QVariant(0);
                r.addDirty[size_t(f)] = true;
            } else if (!isNull(m.defaultValue)) {
                // A default that does not fit its column is passed over: the field starts as Null
                // and is left out of the INSERT unless the caller sets it.
                try {
                    r.addStore[size_t(f)] = convertForColumn(m.defaultValue, m.type, m.size, m.name);
                    r.addDirty[size_t(f)] = true;
                } catch (const RuntimeError&) {
                }
            }
        }
        r.addMade = true;
    }
}

void Recordset::AddNew()
{
    d->checkOpen();
    requireUpdatable(*d);
    RecordsetData& r = *d;
    makeAddStart(r);
    const size_t width = size_t(r.width);
    r.buffer.resize(width);
    r.store.resize(width);
    r.unread.resize(width);
    // every field starts at AddNew's value, taken into the buffers when it is read
    r.fromAdd.assign(width, true);
    // Starting values count as changed, so Update writes them even if the caller sets no field.
    // The current row does not move during AddNew.
    r.dirty = r.addDirty;
    r.editMode = dbEditAdd;
}

void Recordset::CancelUpdate()
{
    d->checkOpen();
    if (d->editMode == dbEditNone)
        fail(3020);
    d->cancelEdit();
}

namespace {

// A row just inserted joins the set.
void noteAdded(RecordsetData& r, qint64 rowid)
{
    const long oldSize = r.size();
    r.rowids.push_back(rowid);
    r.flags.push_back(2);
    // The added row's values (with counters, defaults and what the triggers filled in) are
    // read from the table by rowid when it is visited, not held here.
    if (r.cachedRow >= oldSize)
        r.cachedRow = -1;
    // At EOF cur equals the size, and after the insert the old number would point at the new row.
    // A set of 10 rows at 10 goes to 11.
    if (r.cur >= oldSize)
        r.cur = r.size();  // stays at EOF
    r.lastModified = oldSize;
    // The new row stands at the end for now, which need not be its place in the index; settle
    // sorts it in.
    if (!r.index.isEmpty())
        r.orderStale = true;
}

}  // namespace

namespace detail {

// The statement that writes the dirty fields of the edit buffer: an UPDATE by rowid or an
// INSERT, made once per set of fields and kept while the connection's cache holds it.
sqlite3_stmt* writerFor(RecordsetData& r, bool insert, const std::vector<int>& which)
{
    Connection& c = *r.conn;
    RecordsetData::Writer* w = nullptr;
    // Forms that write the same fields repeatedly find their statement here. which is in ascending
    // order, as Update builds it, so equal sets of fields compare equal.
    for (auto& k : r.writers)
        if (k.insert == insert && k.which == which) {
            w = &k;
            break;
        }
    if (w && w->stmt && w->epoch == c.cacheEpoch) {
        // every parameter is bound again below
        if (sqlite3_stmt_busy(w->stmt))
            sqlite3_reset(w->stmt);
        return w->stmt;
    }
    if (!w) {
        // Keeps at most 16 statements and drops the one made first.
        if (r.writers.size() >= 16)
            r.writers.erase(r.writers.begin());
        RecordsetData::Writer k;
        k.insert = insert;
        k.which = which;
        QStringList names;
        for (int f : which)
            names << (r.quotedBase.empty() ? quoteId(r.baseCol[size_t(f)]) : r.quotedBase[size_t(f)]);
        if (!insert) {
            // With fields b and d changed the text is UPDATE T SET b = ?, d = ? WHERE rowid = ?,
            // so the rowid is bound last, after the values in the order of which.
            k.sql = QStringLiteral("UPDATE %1 SET ").arg(quoteId(r.table));
            for (int i = 0; i < names.size(); ++i)
                k.sql += (i ? QStringLiteral(", ") : QString()) + names[i] + QStringLiteral(" = ?");
            k.sql += QStringLiteral(" WHERE rowid = ?");
        } else if (which.empty()) {
            k.sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteId(r.table));
        } else {
            k.sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(quoteId(r.table), names.join(QStringLiteral(", ")));
            for (size_t i = 0; i < which.size(); ++i)
                k.sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            k.sql += QLatin1Char(')');
        }
        r.writers.push_back(std::move(k));
        w = &r.writers.back();
    }
    // Cleared first because prepare may throw, and the old pointer must not stay behind in the
    // entry.
    w->stmt = nullptr;
    w->stmt = c.prepare(w->sql);
    w->epoch = c.cacheEpoch;
    return w->stmt;
}

// Runs a bound insert and lets the row join the set.
void stepInsert(Connection& c, RecordsetData& r, sqlite3_stmt* st)
{
    c.strict = true;
    const int rc = sqlite3_step(st);
    // The reset comes before the test, so a failed insert does not leave the shared statement
    // open.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        failSqlite(c.db, rc);
    // The new rowid is asked for before any other statement runs on the connection, as a further
    // insert would replace it.
    noteAdded(r, sqlite3_last_insert_rowid(c.db));
}

}  // namespace detail

void Recordset::Update()
{
    d->checkOpen();
    RecordsetData& r = *d;
    if (r.editMode == dbEditNone)
        fail(3020);
    Connection& c = *r.conn;
    // Reads still open on this connection are ended before the write starts.
    c.quiesce();
    c.flushTriggersFor(r.table);
    std::vector<int> which;
    which.reserve(size_t(r.width));
    for (int f = 0; f < r.width; ++f)
        if (r.dirty[size_t(f)])
            which.push_back(f);
    if (r.editMode == dbEditInProgress) {
        // An edit that changed nothing runs no statement, yet the row still becomes the last
        // modified one and the edit ends.
        if (!which.empty()) {
            sqlite3_stmt* st = writerFor(r, false, which);
            // One slot per field, sized before the loop so that none of them moves while values
            // are being bound. The member also outlives the step that uses them.
            r.heldText.resize(size_t(r.width));
            int i = 1;
            for (int f : which)
                bindHeld(st, i++, r.store[size_t(f)], r.heldText[size_t(f)]);
            sqlite3_bind_int64(st, i, r.rowids[size_t(r.cur)]);
            c.strict = true;
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                failSqlite(c.db, rc);
            // No row changed means that the row has gone from the table since its key was read. As
            // with the other failures here, editMode is not reset, and the caller may still call
            // CancelUpdate.
            if (sqlite3_changes(c.db) == 0)
                fail(3167, QStringLiteral("Record is deleted."));
            if (r.cur < r.held)
                for (int f : which) {
                    if (r.unread[size_t(f)])
                        r.buffer[size_t(f)] = readForm(r.store[size_t(f)], r.cols[size_t(f)].type);
                    // Held cells lie row after row: with a width of 5, field 3 of row 2 is
                    // cells[13].
                    r.cells[size_t(r.cur) * size_t(r.width) + size_t(f)] = r.buffer[size_t(f)];
                }
            else if (r.cur == r.cachedRow)
                r.cachedRow = -1;  // read again from the table
        }
        r.lastModified = r.cur;
        r.editMode = dbEditNone;
        return;
    }
    sqlite3_stmt* st = writerFor(r, true, which);
    r.heldText.resize(size_t(r.width));
    int i = 1;
    // stored() is used here in place of store, because store may still have leftovers for a field
    // that nobody has set since AddNew.
    for (int f : which)
        bindHeld(st, i++, r.stored(size_t(f)), r.heldText[size_t(f)]);
    stepInsert(c, r, st);
    r.editMode = dbEditNone;
}

void Recordset::Delete()
{
    d->requireCurrent();
    requireUpdatable(*d);
    d->cancelEdit();
    Connection& c = *d->conn;
    c.quiesce();
    c.flushTriggersFor(d->table);
    sqlite3_stmt* st = c.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(d->table)));
    sqlite3_bind_int64(st, 1, d->rowids[size_t(d->cur)]);
    c.strict = true;
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        failSqlite(c.db, rc);
    // The row is marked and not removed, which keeps all row numbers and bookmarks valid. cur
    // stays on it, so reading a field now fails as deleted until the caller moves; MoveNext goes
    // on to the next live row.
    d->flags.set(size_t(d->cur), 1);
    ++d->deletedCount;
}

Field& RecordsetData::field(int f)
{
    std::shared_ptr<Field>& item = fields.items_[size_t(f)];
    // Made on first use and kept until the next load, so repeated access returns the same object.
    // It refers to the set by a plain pointer and reads the row that is current at the time.
    if (!item) {
        item = std::make_shared<Field>();
        FieldData& d = *item->d;
        d.meta = cols[size_t(f)];
        d.ordinal = f;
        d.rs = this;
        d.col = f;
        d.sourceTable = baseCol[size_t(f)].isEmpty() ? QString() : table;
        d.sourceField = baseCol[size_t(f)];
        if (baseCol[size_t(f)].isEmpty())
            d.meta.attributes &= ~dbUpdatableField;
    }
    return *item;
}

FieldList& Recordset::Fields()
{
    d->checkOpen();
    // The caller gets the list itself and may walk through it, so no entry may be left null.
    for (int f = 0; f < d->width; ++f)
        d->field(f);
    return d->fields;
}

Field& Recordset::Fields(int index)
{
    d->checkOpen();
    if (index < 0 || index >= d->width)
        raiseItemNotFound(QString::number(index));
    return d->field(index);
}

int RecordsetData::placeOf(const QString& name)
{
    // fields are mostly read in order: try the one after the last before hashing
    const int g = nextGuess;
    if (g < width && ownName[size_t(g)] && QStringView(cols[size_t(g)].name) == QStringView(name)) {
        // After the last field the guess returns to 0, ready for the next row. A loop that reads
        // A, B and C in order for each row does not hash a name once the sequence has begun,
        // provided the names are spelt as in the set.
        nextGuess = g + 1 < width ? g + 1 : 0;
        return g;
    }
    auto it = byName.constFind(name);
    if (it == byName.constEnd())
        it = byName.constFind(name.toLower());
    if (it == byName.constEnd())
        return -1;
    nextGuess = it.value() + 1 < width ? it.value() + 1 : 0;
    return it.value();
}

Field& Recordset::Fields(const QString& name)
{
    d->checkOpen();
    const int f = d->placeOf(name);
    if (f < 0)
        raiseItemNotFound(name);
    return d->field(f);
}

Column Recordset::column(const QString& name)
{
    d->checkOpen();
    // An unknown name does not fail here, unlike in Fields. The column gets place -1, and its
    // value reads as Null.
    return Column(this, d->placeOf(name));
}

QVariant Column::value() const
{
    if (place_ < 0)
        return {};
    return rs_->Fields(place_).Value();
}

void Recordset::Requery()
{
    d->checkOpen();
    // Uses the same statement and parameters again. The first row becomes current, and rows
    // deleted or added in the meantime are taken into account.
    d->load();
}

QList<QVariantList> Recordset::GetRows(long rows)
{
    d->checkOpen();
    d->settle();
    d->cancelEdit();
    // The result is arranged by field and then by row: out[2][0] is the third field of the first
    // row copied. At EOF the caller still gets one empty list per field.
    QList<QVariantList> out(d->width);
    if (EOF_())
        return out;
    long r = d->cur < 0 ? nextLive(*d, 0, 1) : nextLive(*d, d->cur, 1);
    long n = 0;
    // A negative count reads to the end. The cursor is left on the first row not copied, so
    // repeated calls carry on where the last one stopped.
    while (r < d->size() && (rows < 0 || n < rows)) {
        for (int f = 0; f < d->width; ++f)
            out[f].push_back(d->cell(r, f));
        ++n;
        d->setCurrent(r);
        r = nextLive(*d, r + 1, 1);
    }
    d->setCurrent(r);
    return out;
}

void Recordset::Close()
{
    // A second Close does nothing.
    if (!d->open)
        return;
    if (d->conn)
        d->conn->quiesce();
    d->open = false;
    d->editMode = dbEditNone;                // a pending AddNew or Edit is dropped
    std::vector<QVariant>().swap(d->cells);  // give the memory back now
    std::vector<QVariant>().swap(d->cachedCells);
    d->held = 0;
    d->cachedRow = -1;
    d->rowids.release();
    d->flags.clear();
    d->conn.reset();
}

}  // namespace platform::dao
