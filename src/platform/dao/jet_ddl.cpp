// Data definition in the engine's SQL (CREATE, DROP, ALTER), run through the schema changes.
#include "platform/dao/internal.h"

namespace platform::dao::detail {

namespace {

// Recursive-descent reader over a token list. The index i marks the next unread token: word() and
// op() step over it only on a match, so callers can probe alternatives in turn, while the expect
// and name functions raise an error instead of returning when the token does not fit. The n passed
// to most of them is the error number of the statement being read.
struct Parser {
    std::vector<Token> t;
    size_t i = 0;
    const QString& sql;
    Parser(std::vector<Token> tokens, const QString& s) : t(std::move(tokens)), sql(s) {}
    bool atEnd() const { return i >= t.size(); }
    // Consumes the token if it matches and otherwise leaves i alone. Where a caller ignores the
    // result, the word is simply optional.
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
    // The number is both the error code and the key to the message text: 3293 names ALTER TABLE,
    // 3290 names CREATE TABLE, and other values fall through to the DROP wording. fail() does not
    // return, so callers need no recovery path after this.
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
    // Accepts plain and quoted identifiers alike and returns the token's text without changing its
    // case.
    QString name(int n)
    {
        if (atEnd() || (t[i].kind != Token::Ident && t[i].kind != Token::Quoted))
            syntax(n);
        return t[i++].text;
    }
    // Reads a parenthesised list of one or more names. The sort direction travels inside the
    // string: (A DESC, B ASC, C) gives "-A", "B", "C", and code that builds an index must split
    // the sign off again. An empty pair of parentheses is an error, because name() runs before the
    // closing one is looked for.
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
    // Reads a type with its optional arguments and builds the column from it. Only type, size,
    // counter attributes and the zero-length flag are settled here; NOT NULL, DEFAULT and keys are
    // left to columnOptions.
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
            // toInt() gives 0 for text that is not a whole number in int range, and 0 counts
            // further down as no size given.
            size = t[i++].text.toInt();
            // The second argument is stepped over and not stored. DECIMAL(10, 2) reads 10, skips 2
            // and ends up as dbDouble with that type's default size.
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
        // The word was upper-cased above, so the table's keys have to be upper case too. A type
        // that is not listed ends the statement with 3292.
        auto it = types.find(w);
        if (it == types.end())
            fail(3292, QStringLiteral("Syntax error in field definition."));
        c.type = it.value();
        // DOUBLE PRECISION is one type written as two words; if the second stayed unread,
        // columnOptions would stop at it and the caller would report a syntax error.
        if (w == QLatin1String("DOUBLE") && !atEnd() && t[i].upperIs("PRECISION"))
            ++i;
        // The three counter words map to dbLong like LONG does, so these attributes are what sets
        // a counter apart from an ordinary long column.
        if (w == QLatin1String("COUNTER") || w == QLatin1String("AUTOINCREMENT") || w == QLatin1String("IDENTITY"))
            c.attributes |= dbAutoIncrField | dbFixedField;
        // A written size matters only for dbText: TEXT gives 255, TEXT(50) gives 50, and TEXT(300)
        // is refused by the next check. LONG(4) takes the default size of its type and drops the
        // 4.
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
    // Options may come in any order, so each pass takes one and starts over. The loop ends at the
    // first token that begins none of them, usually a comma or closing parenthesis, which stays
    // unread for the caller.
    for (;;) {
        if (p.word("NOT")) {
            p.expectWord("NULL", n);
            c.required = true;
            continue;
        }
        if (p.word("NULL"))
            continue;
        // WITH COMPRESSION, or WITH COMP, is accepted and leaves nothing in the column.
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
        // The name is declared inside the loop so that it belongs only to the constraint directly
        // after it and cannot leak into a later option.
        QString cname;
        if (p.word("CONSTRAINT"))
            cname = p.name(n);
        if (p.word("PRIMARY")) {
            p.expectWord("KEY", n);
            // The key is collected for the caller instead of being stored in the column, so a key
            // written beside a column and one written as a table constraint both end up in the
            // same index list.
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
        // The table being defined is the foreign side and the one named after REFERENCES is the
        // primary side. Without a column list r.fields stays empty until fillRelationFields runs.
        // For table Orders, an unnamed REFERENCES Customers becomes "CustomersOrders".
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
        // Reaching this point with a name means CONSTRAINT n was read but no constraint followed
        // it.
        if (!cname.isEmpty())
            p.syntax(n);
        break;
    }
}

// [CONSTRAINT n] PRIMARY KEY (a, b) | UNIQUE (a) | FOREIGN KEY (a) REFERENCES t (b)
bool tableConstraint(Parser& p, std::vector<IndexMeta>& indexes, std::vector<RelationMeta>& rels, const QString& table,
                     int n)
{
    // Kept so that the tokens can be handed back if this turns out not to be a table constraint.
    const size_t start = p.i;
    QString cname;
    if (p.word("CONSTRAINT"))
        cname = p.name(n);
    if (p.word("PRIMARY")) {
        p.expectWord("KEY", n);
        IndexMeta ix;
        ix.name = cname.isEmpty() ? QStringLiteral("PrimaryKey") : cname;
        // Splits the sign off each entry so that fields and desc stay parallel: (A, B DESC) gives
        // fields A, B and desc false, true.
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
        // Each ON clause concerns one event, so ON DELETE CASCADE ON UPDATE CASCADE loops twice
        // and sets both flags. NO ACTION adds no flag.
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
    // Rewinds past a CONSTRAINT name that may have been read. The callers rely on false meaning
    // that nothing was consumed, since they go on to read the same tokens as a column definition.
    p.i = start;
    return false;
}

// Completes a REFERENCES that gave no columns by taking the primary key fields of the referenced
// table. It fails if that table is unknown; if the table has no primary index, the list stays
// empty.
void fillRelationFields(Connection& c, RelationMeta& r)
{
    if (!r.fields.isEmpty())
        return;
    const TableMeta& p = c.requireTable(r.table);
    for (const auto& ix : p.indexes)
        if (ix.primary)
            r.fields = ix.fields;
}

}  // namespace

// Runs one statement, choosing the branch by its leading words. A completed statement returns 0,
// and errors leave through fail(). CREATE TABLE and ALTER TABLE ADD first gather their columns,
// indexes and relations, so a syntax error found while gathering is raised before the schema is
// touched.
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
                // In a do-while loop, continue jumps to the condition, so the comma after a
                // constraint is still consumed.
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
                // The table has to exist before its relations are made. This order also lets a
                // table that references itself be found by fillRelationFields.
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
            // The options follow each other without commas and run to the end of the statement, so
            // an unknown word here is an error. PRIMARY also makes the index unique, even without
            // CREATE UNIQUE INDEX.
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
            // Looked up first so that an absent table is reported as 3376 with its name.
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
        // This is a copy on purpose: requireTable returns a reference into the connection's cached
        // tables, and a schema reload during the changes below can erase that entry while t.name
        // is still in use.
        const TableMeta t = c.requireTable(table);
        if (p.word("ADD")) {
            std::vector<IndexMeta> ix;
            std::vector<RelationMeta> rels;
            // A constraint is tried before a column; on false the position is unchanged and the
            // same tokens are read again, with the word COLUMN optional.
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
                // The column goes in first because the indexes and relations gathered from its
                // options refer to it by name.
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
                // Indexes and relations are both dropped as constraints. A name that matches an
                // index of this table wins; otherwise it is taken as a relation's name.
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
            // The stored name is passed instead of the typed one, so the column keeps its existing
            // spelling even if the statement uses other capitals.
            ColumnMeta cm = p.columnType(t.cols[size_t(ci)].name, 3293);
            // The type itself may not change here. On a text column TEXT(50) passes and sets a new
            // size, while LONG fails with 3293.
            if (cm.type != t.cols[size_t(ci)].type)
                fail(3293, QStringLiteral("Syntax error in ALTER TABLE statement."));
            // columnType builds a fresh column that knows nothing of these two settings, so they
            // are carried over from the current definition.
            cm.required = t.cols[size_t(ci)].required;
            cm.allowZeroLength = t.cols[size_t(ci)].allowZeroLength;
            c.updateColumn(t.name, cm);
            return 0;
        }
        p.syntax(3293);
    }
    fail(3075, QStringLiteral("Invalid SQL statement."));
}

}  // namespace platform::dao::detail
