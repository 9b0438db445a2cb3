#pragma once
// Shared internals of the data-access layer.

#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <QHash>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>
#include <sqlite3.h>

namespace platform::dao::detail {

[[noreturn]] void fail(int number, const QString& description = {}, int native = 0,
                       platform::SourceLocation where = platform::SourceLocation::current());
// Raises the engine error that matches SQLite's failure on db.
[[noreturn]] void failSqlite(sqlite3* db, int rc, const QString& context = {},
                             platform::SourceLocation where = platform::SourceLocation::current());
int jetNumberFor(sqlite3* db, int rc, QString* description);

QString quoteId(const QString& name);    // "name" for SQLite
QString quoteText(const QString& text);  // 'text'

// ---- metadata ---------------------------------------------------------------
struct ColumnMeta {
    QString name;
    int type = dbText;
    int size = 0;
    int attributes = dbVariableField | dbUpdatableField;
    bool required = false;
    bool allowZeroLength = true;
    QVariant defaultValue;
};
struct IndexMeta {
    QString name;
    QStringList fields;
    std::vector<bool> desc;
    bool primary = false, unique = false, ignoreNulls = false, required = false;
    QString physical;
};
struct TableMeta {
    QString name;
    std::vector<ColumnMeta> cols;
    std::vector<IndexMeta> indexes;
    int column(const QString& name) const;
    const IndexMeta* index(const QString& name) const;
};
struct RelationMeta {
    QString name, table, foreignTable;
    int attributes = 0;
    QStringList fields, foreignFields;
};

int defaultSize(int type);
QString sqliteType(int type, int size);
int typeFromDeclared(const QString& declared, int* size);

// A record set's keys in its order: 32 bits each while every rowid fits, 64 after.
class RowIds {
public:
    size_t size() const { return wide_.empty() ? narrow_.size() : wide_.size(); }
    qint64 operator[](size_t i) const { return wide_.empty() ? narrow_[i] : wide_[i]; }
    // Small enough to be inlined into the loop that reads a set's keys.
    void push_back(qint64 id)
    {
        if (wide_.empty() && id >= INT32_MIN && id <= INT32_MAX)
            narrow_.push_back(int32_t(id));
        else
            pushWide(id);
    }
    void reserve(size_t n) { wide_.empty() ? narrow_.reserve(n) : wide_.reserve(n); }
    void shrink_to_fit()
    {
        narrow_.shrink_to_fit();
        wide_.shrink_to_fit();
    }
    void swap(RowIds& other)
    {
        narrow_.swap(other.narrow_);
        wide_.swap(other.wide_);
    }
    void release() { RowIds().swap(*this); }
    void clear()
    {
        narrow_.clear();
        wide_.clear();
    }

private:
    void pushWide(qint64 id);  // recordset.cpp
    std::vector<int32_t> narrow_;
    std::vector<qint64> wide_;  // in use once a rowid does not fit 32 bits
};

// Per row of a set: 1 deleted, 2 added. Held only once a row has a flag.
class RowFlags {
public:
    uint8_t operator[](size_t i) const { return v_.empty() ? 0 : v_[i]; }
    void set(size_t i, uint8_t bit)
    {
        if (v_.empty())
            v_.assign(n_, 0);
        v_[i] |= bit;
    }
    void push_back(uint8_t f)
    {
        ++n_;
        if (f != 0 && v_.empty())
            v_.assign(n_ - 1, 0);
        if (!v_.empty())
            v_.push_back(f);
    }
    void assign(size_t n)
    {
        n_ = n;
        std::vector<uint8_t>().swap(v_);
    }
    void clear() { assign(0); }
    bool none() const { return v_.empty(); }  // no flag set since the last assign

private:
    size_t n_ = 0;
    std::vector<uint8_t> v_;
};

// ---- connection -------------------------------------------------------------
struct WorkspaceState;
struct SelectPlan;
struct ExecPlan;

struct CursorState;

struct Connection {
    sqlite3* db = nullptr;
    QString path;
    QString lockPath;
    int lockFd = -1;
    bool exclusive = false;
    bool readOnly = false;
    int handles = 0;     // open Database objects
    int savepoints = 0;  // workspace transaction levels applied here
    std::vector<int> savepointSchema;  // SQLite's schema version as each level began here
    WorkspaceState* ws = nullptr;
    bool strict = true;  // failures raise (dbFailOnError); else rows are skipped
    long changes = 0;

    QHash<QString, sqlite3_stmt*> cache;
    int cacheEpoch = 0;                   // counts the times the cache was emptied (statements finalized)
    int cacheVersion = -1;                // SQLite's schema version the cached statements were made at
    bool schemaMayChange = true;          // a statement ran since then that can change the schema
    unsigned dataVersion = 0;             // the pager's data version when last looked at
    sqlite3_stmt* versionStmt = nullptr;  // PRAGMA schema_version, outside the cache
    int versionRc = SQLITE_OK;            // its last step's result
    int schemaSeen = -1;                  // the version `tables` was read at, apart from the tables below
    std::set<QString> staleTables;        // lower-case names changed by this connection since
    bool staleMeta = false;               // relations or queries changed by this connection
    bool ownChanges = false;              // the version moved through this connection's own changes only
    std::set<QString> pendingTriggers;    // tables whose triggers are rewritten before the next data change
    bool flushing = false;
    int ddlDepth = 0;
    std::map<QString, TableMeta> tables;  // key: lower-case name
    int tablesRead = 0;                   // counts the times `tables` was read (in whole or in part)
    // The state a table-type set of a table starts from (recordset.cpp), by the table's
    // name; dropped whenever `tables` changes.
    std::map<QString, std::shared_ptr<const CursorState>> tableStarts;
    std::vector<RelationMeta> relations;
    std::vector<std::pair<QString, QString>> queries;  // name, SQL
    // Statement texts translated once (the translation does not depend on the schema)
    QHash<QString, std::shared_ptr<SelectPlan>> selectPlans;
    QHash<QString, std::shared_ptr<ExecPlan>> execPlans;

    ~Connection();
    void close();
    sqlite3_stmt* prepare(const QString& sql);  // cached; reset before use
    void trim();                                // drops the cache when it grew large
    void exec(const QString& sql);              // raises on failure
    void execRaw(const char* sql);
    int schemaVersion();
    // The schema version, read again only when it may have moved: while this connection
    // holds a read lock, no other commit came in since the last reading (the pager's data
    // version says so) and this connection ran nothing that can change the schema.
    int knownSchemaVersion();
    bool versionKnown = false;
    int knownVersion = -1;
    unsigned knownData = 0;
    void mayChangeSchema()
    {
        schemaMayChange = true;
        versionKnown = false;
    }
    void loadSchema(bool force = false);
    void reloadTable(const QString& lowerName);
    void changed(const QString& table);           // this connection changed the table's definition
    void changedMeta();                           // ... relations or stored queries
    void changedOther();                          // ... triggers, views, physical indexes only
    void flushTriggers();                         // writes the triggers still pending
    void flushTriggersFor(const QString& table);  // of the table and the tables related to it
    void writePendingTriggers(const std::set<QString>* only);
    // Record sets that hold a running statement on this connection; before a change they
    // read what they still need and let their statements go.
    std::vector<RecordsetData*> live;
    void quiesce();
    // Outside a transaction, rows read one by one share one read lock: a statement left
    // stepped holds it until the next change, transaction step, open or close.
    sqlite3_stmt* readHold = nullptr;
    bool holding = false;
    void holdRead();
    const TableMeta* table(const QString& name);         // nullptr when missing
    const TableMeta& requireTable(const QString& name);  // 3078

    // schema changes (metadata kept); each runs as one savepoint
    void createTable(const TableMeta& t);
    void dropTable(const QString& name);
    void renameTable(const QString& from, const QString& to);
    void addColumn(const QString& table, const ColumnMeta& c);
    void dropColumn(const QString& table, const QString& column);
    void renameColumn(const QString& table, const QString& from, const QString& to);
    void updateColumn(const QString& table, const ColumnMeta& c);
    void createIndex(const QString& table, IndexMeta ix);
    void dropIndex(const QString& table, const QString& index);
    void createRelation(const RelationMeta& r);
    void dropRelation(const QString& name);
    void storeQuery(const QString& name, const QString& sql);
    void dropQuery(const QString& name);
    void ensureMetaTables();
    void writeTriggers(const QString& table);  // deferred: see flushTriggers
    void writeTriggersNow(const QString& table);
    // The trigger kinds writeTriggersNow writes, one function for each kind.
    void writeCheckTriggers(const TableMeta& t);
    void writeYesNoTriggers(const TableMeta& t);
    void writeDefaultTriggers(const TableMeta& t);
    void writeCounterTriggers(const TableMeta& t);
    void writeRelatedRowTriggers(const TableMeta& t);
    void dropTriggersOf(const QString& table);
    void setTriggersAside(const QString& table);  // before an ALTER
    void rebuildViews();

    template <class F>
    void atomically(F&& f);
};

struct WorkspaceState {
    QString name, user;
    int level = 0;
    std::map<QString, std::shared_ptr<Connection>> conns;  // by canonical path
    std::vector<std::weak_ptr<Database>> dbs;
    void release(const std::shared_ptr<Connection>& c);  // a handle closed
    std::shared_ptr<Connection> open(const QString& path, bool exclusive, bool readOnly);
};

// The lock file beside a database, taken and named.
QString lockPathFor(const QString& path);
int takeLock(const QString& lockPath, bool exclusive, bool readOnly = false);
[[noreturn]] void locked(const QString& path);
// Hooks, timeout, pragmas and functions of a fresh connection.
void configure(Connection& c);

// A bare handle closed with its scope.
struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite()
    {
        if (db)
            sqlite3_close_v2(db);
    }
};

bool isMetaTable(const QString& name);  // "MSys..."
QString str(sqlite3_stmt* st, int i);   // a text column of a row (Null: a null string)
void requireWritable(Connection& c);    // 3027 on a read-only database
// The column takes part in a relation of the table's, on either side.
bool inRelation(const std::vector<RelationMeta>& rels, const QString& table, const QString& col);

template <class F>
void Connection::atomically(F&& f)
{
    quiesce();
    execRaw("SAVEPOINT orv_ddl");
    ++ddlDepth;
    try {
        f();
        // outside a transaction a change is complete at once; inside one the triggers are
        // written before the next data change or at commit
        if (ddlDepth == 1 && savepoints == 0)
            flushTriggers();
    } catch (...) {
        --ddlDepth;
        sqlite3_exec(db, "ROLLBACK TO orv_ddl; RELEASE orv_ddl", nullptr, nullptr, nullptr);
        mayChangeSchema();
        schemaSeen = -1;
        throw;
    }
    --ddlDepth;
    execRaw("RELEASE orv_ddl");
}

// ---- values -----------------------------------------------------------------
// Converts for storage in a column of the type; raises as the engine does.
QVariant convertForColumn(const QVariant& v, int type, int size, const QString& field);
// A column whose values statements store through convertForColumn (Yes/No and numbers).
bool convertedWhenStored(int type);
// Binds a stored value (already converted) or any QVariant.
void bindValue(sqlite3_stmt* st, int index, const QVariant& v);
// Binds UTF-8 text (a QByteArray's own data, which ends in a NUL).
void bindText(sqlite3_stmt* st, int index, const QByteArray& utf8, sqlite3_destructor_type keep);
// Binds a value for the statement's next step. A text is bound from its UTF-8 form put in
// `held`, which must stay as it is until the statement has stepped: SQLite reads it there
// instead of copying it. Every later use of the statement binds its parameters again.
void bindHeld(sqlite3_stmt* st, int index, const QVariant& v, QByteArray& held);
// Reads column i of a row as the type gives it.
QVariant readValue(sqlite3_stmt* st, int i, int type);
QString dateToStorage(const QDateTime& dt);
QDateTime dateFromStorage(const char* text, int len);
bool toDateTime(const QVariant& v, QDateTime* out);

// ---- SQL --------------------------------------------------------------------
void registerFunctions(sqlite3* db, bool* strict);
struct Token {
    enum Kind { Ident, Quoted, String, Number, Date, Op, Param, End } kind = End;
    QString text;  // identifier / literal content / operator
    bool upperIs(const char* word) const;
};
std::vector<Token> tokenize(const QString& sql);
QString render(const std::vector<Token>& tokens);  // SQLite text
// Translates a statement; sets kind to the leading keyword in upper case.
QString translate(const QString& jetSql, QString* kind);
std::vector<Token> translateTokens(std::vector<Token> tokens, QString* kind);
// The translated tokens [from, to) of a value stored in the column, each operand of an
// arithmetic operator read as a number the way the column reads a value.
std::vector<Token> numericOperands(const std::vector<Token>& tokens, size_t from, size_t to, const QString& column);
// A select as OpenRecordset runs it (see selectPlan in recordset.cpp).
struct SelectPlan {
    QString text;         // the translated statement
    bool simple = false;  // one table (by the name below) and no parameters in the select list
    QString table;
    QString simpleText, keysSql, fetchSql;  // with the rowid; the keys; one row by rowid
};
// An action statement as Execute runs it.
struct ExecPlan {
    std::vector<Token> tokens;  // translated
    QString first, kind;
    QString strictText, lenientText;  // dbFailOnError; rows that break a rule left out
    // The values it stores in columns of one table: each value's tokens [from, to) and
    // its column; the texts above store them as the column's type holds them (the types
    // they were made for, by the sites' order).
    struct Store {
        size_t from, to;
        QString column;   // by name, or
        int ordinal = -1;  // by place, for an INSERT without a column list
    };
    QString storeTable;
    std::vector<Store> stores;
    std::vector<int> storeTypes;
    int storesRead = -1;  // the connection's tablesRead when the types were looked up
    // A value that is a parameter alone is converted for its column before it is bound,
    // as a record set converts a value (dates only for a Text column).
    struct ParameterStore {
        int parameter;
        int type;
        QString column;
    };
    std::vector<ParameterStore> parameterStores;
};
// Runs a statement (DDL through the schema functions). Returns rows changed.
long executeStatement(Connection& c, const QString& jetSql, const Parameters& params, int options);
// CREATE, DROP and ALTER statements, run through the schema functions. Returns rows changed.
long ddl(Connection& c, const std::vector<Token>& tokens, const QString& sql);

// ---- records ----------------------------------------------------------------
struct FieldData {
    ColumnMeta meta;
    int ordinal = 0;
    QString foreignName, sourceTable, sourceField;
    RecordsetData* rs = nullptr;  // record-set field
    int col = -1;
    std::shared_ptr<Connection> conn;  // appended table field
    QString table;
    bool appended = false;
    bool indexField = false;
};

// What a load of a record set finds out: made afresh, as one, by each load.
struct CursorState {
    int rowidCol = -1;             // result column of the rowid
    std::vector<ColumnMeta> cols;  // visible fields
    std::vector<int> resultCol;    // result column per field
    std::vector<QString> baseCol;  // table column per field (empty: not writable)
    std::vector<QString> quotedBase;  // baseCol as quoteId gives it (table-type sets; else empty)
    QHash<QString, int> byName;   // lower-case name -> field
    std::vector<char> ownName;    // per field: byName gives this field for its name as spelt
    int nextGuess = 0;            // the field after the last one looked up by name
    int width = 0;                // visible fields per row
    std::vector<QVariant> cells;  // held rows * width
    long held = 0;                // rows whose values are in cells; rows added after them are read on demand
    mutable long cachedRow = -1;  // the last row read on demand, and its values
    mutable std::vector<QVariant> cachedCells;
    QString fetchSql;                           // one row by rowid (sets of one table)
    QString keysSql;                            // the rowids of the set, in its order
    QString rowsSql;                            // the rows of the set, in its order, rowid first
    mutable sqlite3_stmt* fetchStmt = nullptr;  // fetchSql's cached statement, valid while the epoch holds
    mutable int fetchEpoch = -1;
    std::unordered_map<qint64, long> posOf;  // rowid -> position, built when a bookmark is used
    bool orderStale = false;                 // rows added to an indexed table-type set wait for the next move
    RowIds rowids;
    RowFlags flags;
    long deletedCount = 0;
    // The statements Update made, by the fields they write: rows saved one after another
    // mostly write the same fields, so each is made once and bound again.
    struct Writer {
        bool insert = false;
        std::vector<int> which;  // the fields written, in order
        QString sql;
        sqlite3_stmt* stmt = nullptr;  // valid while the cache epoch holds
        int epoch = -1;
    };
    std::vector<Writer> writers;
    // AddNew's starting values (defaults, Yes/No as No), made once per load
    bool addMade = false;
    std::vector<QVariant> addStore;
    std::vector<char> addDirty;
    bool noMatch = false;
    int editMode = dbEditNone;
};

struct RecordsetData : CursorState {
    std::shared_ptr<Connection> conn;
    std::weak_ptr<Database> db;
    int type = dbOpenDynaset;
    QString name, sql;
    Parameters params;
    bool updatable = false;
    bool open = true;
    QString table;  // base table of an updatable set
    FieldList fields;  // its items made when first asked for (field())
    long cur = -1;  // -1 BOF, size EOF
    long reached = 0;
    std::vector<QVariant> buffer;  // edit buffer, values as read
    std::vector<QVariant> store;   // edit buffer, values as stored (where dirty)
    std::vector<char> dirty;
    std::vector<char> unread;  // buffer entries still to be made from store (when read back)
    // Per field, after AddNew: still at AddNew's starting value (addStore), which is put
    // into buffer, store and unread only when the field is read; a field set first never
    // needs it.
    std::vector<char> fromAdd;
    std::vector<QByteArray> heldText;  // per field: the UTF-8 Update bound (see bindHeld)
    long lastModified = -1;
    QString index;
    // Rows visited one after another from the first are read by one statement of rowsSql
    // stepped along with them, not each by its rowid: the statement (this set's own) and the
    // row it reads next. A change on the connection (quiesce, or any row written through its
    // handle), a load, a new key list or a row out of turn ends it. The statement is the
    // connection's cached one of rowsSql (the one the load prepared), valid while scanEpoch
    // is the cache's epoch; a row whose rowid is not the set's at that place ends the scan,
    // so a reset of the statement elsewhere costs speed, never a wrong row.
    mutable sqlite3_stmt* scan = nullptr;
    mutable long scanNext = 0;
    mutable int scanEpoch = -1;
    mutable sqlite3_int64 scanChanges = 0;  // the connection's changes when it last stepped

    RecordsetData() = default;
    RecordsetData(const RecordsetData&) = delete;
    RecordsetData& operator=(const RecordsetData&) = delete;
    ~RecordsetData() { endScan(); }
    void endScan() const;
    bool readByScan(long r) const;
    long size() const { return long(rowids.size()); }
    bool deleted(long r) const { return flags[size_t(r)] & 1; }
    void load();
    void checkOpen() const
    {
        if (!open || !conn || !conn->db)
            notOpen();
    }
    void requireCurrent() const
    {
        checkOpen();
        if (cur < 0 || cur >= size() || deleted(cur))
            noCurrent();
    }
    [[noreturn]] void notOpen() const;    // 3420
    [[noreturn]] void noCurrent() const;  // 3021, or 3167 on a deleted row
    void setCurrent(long r);
    void cancelEdit() { editMode = dbEditNone; }
    // A field still at AddNew's starting value takes it into the edit buffer.
    void takeAddStart(size_t f)
    {
        if (!fromAdd[f])
            return;
        store[f] = addStore[f];
        buffer[f] = QVariant();
        unread[f] = addDirty[f];  // a default's read form is made when read
        fromAdd[f] = false;
    }
    // The value Update writes for a dirty field.
    const QVariant& stored(size_t f) const { return fromAdd[f] ? addStore[f] : store[f]; }
    const QVariant& cell(long r, int f) const
    {
        if (r < held)
            return cells[size_t(r) * size_t(width) + size_t(f)];
        if (r != cachedRow)
            fetchRow(r);
        return cachedCells[size_t(f)];
    }
    void fetchRow(long r) const;  // a row's values, from the table by rowid
    Field& field(int f);          // the field object, made at the first call
    int placeOf(const QString& name);  // the field of that name (any case), -1 for none
    void readKeys();
    void settle();
    long positionOf(qint64 rowid);  // -1 when the set does not hold it
    long find(const QString& criteria, const Parameters& params, long from, int step);
};

// Shared by Recordset and RowAppender (recordset.cpp).
QVariant storageForm(const QVariant& v);  // a parameter or value as the engine stores it
void requireUpdatable(RecordsetData& r);  // 3027
void makeAddStart(RecordsetData& r);      // AddNew's starting values, once per load
// The statement that writes the dirty fields of the edit buffer (an UPDATE by rowid or an INSERT).
sqlite3_stmt* writerFor(RecordsetData& r, bool insert, const std::vector<int>& which);
// Runs a bound insert and lets the row join the set.
void stepInsert(Connection& c, RecordsetData& r, sqlite3_stmt* st);

}  // namespace platform::dao::detail

namespace platform::dao {
struct Database::Impl {
    std::shared_ptr<detail::Connection> conn;
    detail::WorkspaceState* ws = nullptr;
    std::weak_ptr<Database> self;
    bool readOnly = false;
    long affected = 0;
    Collection<TableDef> tabledefs;
    int tabledefsAt = -2;
    Collection<Relation> relations;
    Collection<QueryDef> querydefs;
    std::vector<std::weak_ptr<Recordset>> recordsets;
};

struct Workspace::Impl {
    detail::WorkspaceState st;
    Collection<Database> dbs;
};

// The open connection of a database (3420 once it is closed).
detail::Connection& connOf(const Database::Impl& d);
}  // namespace platform::dao
