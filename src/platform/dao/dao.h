#pragma once
// Data-access objects over SQLite, shaped like the engine the program was written for.
//
//   auto& ws = platform::dao::DBEngine().Workspaces(0);
//   auto db = ws.OpenDatabase(path, /*exclusive*/ false, /*readOnly*/ false);
//   auto rs = db->OpenRecordset("SELECT * FROM tblPluRetail ORDER BY Code14", dbOpenDynaset);
//   while (!rs->EOF_()) {
//       QString code = rs->Fields("Code14").Value().toString();
//       rs->Edit();  rs->Fields("Price1").setValue(1.5);  rs->Update();
//       rs->MoveNext();
//   }
//   rs->Close();
//
// Spellings: EOF is a C macro, so the end-of-file mark is EOF_() (isEOF() is the same);
// BOF() and isBOF() likewise. Property reads are Name(), writes are Name(value) or
// setName(value). Values are QVariant; Null is an invalid QVariant (isNull(v)), which is
// distinct from an empty text. Objects are shared: DatabasePtr, RecordsetPtr, ... .
// Collections are looked up by index or by name without regard to case; a missing item is
// error 3265. Every engine failure is a platform::RuntimeError with the engine's number
// (3021, 3022, 3078, 3265, 3356, ...); nativeCode keeps SQLite's code.
//
// SQL given to Execute/OpenRecordset/QueryDef is the engine's dialect and is translated
// (tokenizer, not text substitution). Outside input belongs in parameters: `?` in the text,
// values in the parameter list.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct sqlite3;

namespace platform::dao {

// ---- values -----------------------------------------------------------------
using Value = QVariant;
using Parameters = QList<QVariant>;
inline Value Null()
{
    return QVariant();
}
inline bool isNull(const Value& v)
{
    return !v.isValid() || v.isNull();
}

// The program-wide short date form (Qt date format text, default "dd/MM/yyyy"). A date put
// into a Text column is written as CStr writes it: the short date, then " HH:mm:ss" when the
// time is not midnight (the time alone on the day-zero date 30/12/1899).
QString shortDateFormat();
void setShortDateFormat(const QString& format);
QString dateText(const QDateTime& dt);

// Exact money: a count of ten-thousandths (the engine's Currency).
struct Currency {
    qint64 scaled = 0;  // value * 10000
    static Currency fromDouble(double d);
    static Currency fromString(const QString& text, bool* ok = nullptr);
    double toDouble() const { return double(scaled) / 10000.0; }
    QString toString() const;  // shortest form: "1.5", "-0.0001", "12"
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// ---- constants --------------------------------------------------------------
// Field type codes.
enum DataTypeEnum : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,
};
// Record-set types.
enum RecordsetTypeEnum : int {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
};
// Options of OpenRecordset / Execute.
enum RecordsetOptionEnum : int {
    dbDenyWrite = 1,
    dbDenyRead = 2,
    dbReadOnly = 4,
    dbAppendOnly = 8,
    dbInconsistent = 16,
    dbConsistent = 32,
    dbSQLPassThrough = 64,
    dbFailOnError = 128,
    dbForwardOnly = 256,
    dbSeeChanges = 512,
};
// Recordset::EditMode().
enum EditModeEnum : int { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };
// Field::Attributes().
enum FieldAttributeEnum : int {
    dbFixedField = 1,
    dbVariableField = 2,
    dbAutoIncrField = 16,
    dbUpdatableField = 32,
    dbSystemField = 8192,
};
// TableDef::Attributes().
enum TableDefAttributeEnum : int {
    dbSystemObject = -2147483646,
    dbHiddenObject = 1,
};
// Relation::Attributes().
enum RelationAttributeEnum : int {
    dbRelationUnique = 1,
    dbRelationDontEnforce = 2,
    dbRelationInherited = 4,
    dbRelationUpdateCascade = 256,
    dbRelationDeleteCascade = 4096,
    dbRelationLeft = 16777216,
    dbRelationRight = 33554432,
};
// QueryDef::Type().
enum QueryDefTypeEnum : int { dbQSelect = 0, dbQAction = 240 };
// Locale / version arguments of CreateDatabase and CompactDatabase (accepted, not needed).
inline const QString dbLangGeneral = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
enum DatabaseTypeEnum : int { dbVersion30 = 32, dbVersion40 = 64, dbEncrypt = 2, dbDecrypt = 4 };

class Engine;
class Workspace;
class Database;
class Recordset;
class Field;
class TableDef;
class Index;
class Relation;
class QueryDef;
using DatabasePtr = std::shared_ptr<Database>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using FieldPtr = std::shared_ptr<Field>;
using TableDefPtr = std::shared_ptr<TableDef>;
using IndexPtr = std::shared_ptr<Index>;
using RelationPtr = std::shared_ptr<Relation>;
using QueryDefPtr = std::shared_ptr<QueryDef>;

namespace detail {
struct Connection;
struct RecordsetData;
struct FieldData;
}  // namespace detail

// ---- collections ------------------------------------------------------------
// An ordered, named collection: Count(), lookup by index (0-based) or name (any case),
// iteration over the shared items. A missing item is error 3265.
template <class T>
class Collection {
public:
    int Count() const { return int(items_.size()); }
    T& operator()(int index) const { return *Item(index); }
    T& operator()(const QString& name) const { return *Item(name); }
    std::shared_ptr<T> Item(int index) const;
    std::shared_ptr<T> Item(const QString& name) const;
    // The item or nullptr (no error).
    std::shared_ptr<T> find(const QString& name) const;
    bool contains(const QString& name) const { return find(name) != nullptr; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Owner-side hooks: Append/Delete/Refresh reach the schema through these.
    std::function<void(const std::shared_ptr<T>&)> onAppend;
    std::function<void(const QString&)> onDelete;
    std::function<void()> onRefresh;
    void Append(const std::shared_ptr<T>& item);
    void Delete(const QString& name);
    void Refresh()
    {
        if (onRefresh)
            onRefresh();
    }

    std::vector<std::shared_ptr<T>> items_;
};

// ---- Field ------------------------------------------------------------------
// One class for a field definition (of a table, index or relation) and a record set's
// field. On a record set: Value() reads the current record (3021 with none); setValue
// needs Edit or AddNew (3020) and converts and range-checks as the engine does (3349
// numeric overflow, 3421 conversion error, 3163 text too long); Required (3314), zero
// length (3315) and keys (3022, 3058) are checked when the row is saved. On a
// table's appended field, setting Name renames the column, and Required/AllowZeroLength/
// DefaultValue/Size change the column's definition.
class Field {
public:
    Field();
    ~Field();
    QString Name() const;
    void Name(const QString& name);
    int Type() const;
    void Type(int type);  // before Append only
    int Size() const;     // text: characters; numbers: bytes
    void Size(int size);
    int Attributes() const;
    void Attributes(int attributes);
    bool Required() const;
    void Required(bool required);
    bool AllowZeroLength() const;
    void AllowZeroLength(bool allow);
    QVariant DefaultValue() const;
    void DefaultValue(const QVariant& value);
    QString ForeignName() const;  // relation fields
    void ForeignName(const QString& name);

    // Current value (record-set fields). Booleans read as bool, Currency as double
    // rounded to four decimals, dates as QDateTime, Null as an invalid QVariant.
    QVariant Value() const;
    void Value(const QVariant& value) { setValue(value); }
    void setValue(const QVariant& value);
    Field& operator=(const QVariant& value)
    {
        setValue(value);
        return *this;
    }
    // Exact money of a Currency field (or any number).
    Currency currencyValue() const;
    // Value & "" as the program writes it: Null reads "".
    QString text() const;

    std::unique_ptr<detail::FieldData> d;
};

// A collection of fields (Recordset::Fields(), TableDef::Fields(), ...).
using FieldList = Collection<Field>;

// A column of a record set, found by its name once (Recordset::column): value() reads
// the current record as the set's field does, by the column's place, with no lookup by
// name. A name the set lacks, or a Column made with no set, reads Null. Stays the set's
// column while the set is open, across moves and Requery.
class Column {
public:
    Column() = default;
    bool found() const { return place_ >= 0; }
    QVariant value() const;

private:
    friend class Recordset;
    Column(Recordset* rs, int place) : rs_(rs), place_(place) {}
    Recordset* rs_ = nullptr;
    int place_ = -1;
};

// ---- Index ------------------------------------------------------------------
class Index {
public:
    Index();
    ~Index();
    QString Name() const { return name_; }
    void Name(const QString& name);
    bool Primary() const { return primary_; }
    void Primary(bool v);
    bool Unique() const { return unique_ || primary_; }
    void Unique(bool v);
    bool IgnoreNulls() const { return ignoreNulls_; }
    void IgnoreNulls(bool v);
    bool Required() const { return required_; }
    void Required(bool v);
    FieldList& Fields() { return fields_; }
    // A field of the index (name; "-name" or descending=true for descending order).
    FieldPtr CreateField(const QString& name, bool descending = false);
    // The fields as text: "+A;-B".
    QString fieldsText() const;

    QString name_;
    bool primary_ = false, unique_ = false, ignoreNulls_ = false, required_ = false;
    bool appended_ = false;
    FieldList fields_;
    std::vector<bool> descending_;  // parallel to fields_
};

// ---- TableDef ---------------------------------------------------------------
class TableDef {
public:
    TableDef();
    ~TableDef();
    QString Name() const;
    void Name(const QString& name);  // renames an appended table
    int Attributes() const;
    QString Connect() const { return {}; }
    long RecordCount() const;
    // Fields: Append adds a column (appended tables) or defines one (new tables);
    // Delete drops a column (3280 while an index uses it); a name already there is 3191.
    FieldList& Fields();
    // Indexes: Append creates, Delete drops; a second primary key is 3283.
    Collection<Index>& Indexes();
    FieldPtr CreateField(const QString& name = {}, int type = dbText, int size = 0);
    IndexPtr CreateIndex(const QString& name = {});
    RecordsetPtr OpenRecordset(int type = dbOpenTable, int options = 0);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---- Relation ---------------------------------------------------------------
class Relation {
public:
    QString Name() const { return name_; }
    void Name(const QString& n) { name_ = n; }
    QString Table() const { return table_; }
    void Table(const QString& t) { table_ = t; }
    QString ForeignTable() const { return foreignTable_; }
    void ForeignTable(const QString& t) { foreignTable_ = t; }
    int Attributes() const { return attributes_; }
    void Attributes(int a) { attributes_ = a; }
    // Fields by the primary table's name, each with its ForeignName.
    FieldList& Fields() { return fields_; }
    FieldPtr CreateField(const QString& name);

    QString name_, table_, foreignTable_;
    int attributes_ = 0;
    FieldList fields_;
    bool appended_ = false;
};

// ---- QueryDef ---------------------------------------------------------------
// A stored (named) or temporary (empty name) query. Parameters are positional `?`
// values or named parameters given by Parameter(name, value) in the order the names
// first appear in a PARAMETERS clause or in the text.
class QueryDef {
public:
    QueryDef();
    ~QueryDef();
    QString Name() const { return name_; }
    void Name(const QString& name);
    QString SQL() const { return sql_; }
    void SQL(const QString& sql);
    int Type() const;
    void Parameter(const QString& name, const QVariant& value);
    void Parameter(int index, const QVariant& value);
    void Execute(int options = 0);
    RecordsetPtr OpenRecordset(int type = dbOpenDynaset, int options = 0);
    long RecordsAffected() const { return recordsAffected_; }
    void Close() {}

    QString name_, sql_;
    Parameters params_;
    QStringList paramNames_;
    long recordsAffected_ = 0;
    std::weak_ptr<Database> db_;
    bool appended_ = false;
};

// ---- Recordset --------------------------------------------------------------
// The rows are fixed when the set opens (later inserts by others are not seen; Requery
// reads again). Positions: BOF before the first row, EOF after the last; both true only
// when the set is empty. Moving past either mark, or reading a field there, is 3021.
// Updatable sets (table type, or a dynaset of one table) edit and delete by rowid, so
// tables without keys and duplicate rows work. RecordCount is what the engine reports:
// the rows reached so far (table type: all of them), the full count after MoveLast.
class Recordset {
public:
    ~Recordset();
    QString Name() const;
    int Type() const;
    bool BOF() const;
    bool EOF_() const;
    bool isEOF() const { return EOF_(); }
    bool NoMatch() const;
    long RecordCount() const;
    long AbsolutePosition() const;  // 0-based, -1 with no current record
    void AbsolutePosition(long position);
    QByteArray Bookmark() const;  // 3021 with no current record
    void Bookmark(const QByteArray& bookmark);
    QByteArray LastModified() const;
    bool Updatable() const;
    int EditMode() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows, const QByteArray& start = {});

    // Criteria are an engine-dialect condition, e.g. "[PLUNo] = 12 AND Desc LIKE 'A*'".
    // Values from outside go as parameters (`?`).
    void FindFirst(const QString& criteria, const Parameters& params = {});
    void FindLast(const QString& criteria, const Parameters& params = {});
    void FindNext(const QString& criteria, const Parameters& params = {});
    void FindPrevious(const QString& criteria, const Parameters& params = {});

    // Table type: the index to order by and Seek on ("PrimaryKey", ...); 3015 unknown.
    QString Index() const;
    void Index(const QString& name);
    void setIndex(const QString& name) { Index(name); }
    // comparison: "=", "<", "<=", ">", ">="; keys in index field order.
    void Seek(const QString& comparison, const QList<QVariant>& keys);
    void Seek(const QString& comparison, const QVariant& key) { Seek(comparison, QList<QVariant>{key}); }

    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

    FieldList& Fields();
    Field& Fields(int index);
    Field& Fields(const QString& name);
    Field& operator[](const QString& name) { return Fields(name); }  // rs!Name
    Field& operator[](int index) { return Fields(index); }
    // The column of that name (any case); one the set lacks reads Null.
    Column column(const QString& name);

    void Requery();
    // Up to rows records from the current one on, as [field][row] (the engine's order);
    // the current record moves past the last one read.
    QList<QVariantList> GetRows(long rows = -1);
    void Close();
    bool isOpen() const;

    std::unique_ptr<detail::RecordsetData> d;
};

// ---- RowAppender -------------------------------------------------------------
// Rows added to an updatable record set through one prepared insert, without the edit
// buffer: the fields are named once and each row's values are given by their position in
// that list. A row is stored as AddNew, setValue on the given fields and Update store it
// (the same conversions and errors, raised where setValue raises them; AddNew's starting
// values for the fields not given; the same statement), and the set holds it afterwards
// as a row Update added. A value stays for the next rows until it is set again or unset.
// The set's own edit buffer is not touched. The set must stay open while this is used.
//
//   RowAppender add(*rs, {"RegisterNumber", "KeyNumber"});
//   add.setText(0, reg);
//   for (int k = 1; k <= n; ++k) { add.setInt(1, k); add.add(); }
class RowAppender {
public:
    RowAppender(Recordset& rs, std::initializer_list<const char*> fields);
    RowAppender(Recordset& rs, const QStringList& fields);
    ~RowAppender();
    RowAppender(const RowAppender&) = delete;
    RowAppender& operator=(const RowAppender&) = delete;
    void set(int slot, const QVariant& value);  // as Field::setValue
    void setNull(int slot);
    void setInt(int slot, qint64 value);
    void setText(int slot, const QString& text);
    void setLatin1(int slot, QByteArrayView text);  // one character for each byte
    void setDate(int slot, const QDateTime& value);
    void unset(int slot);  // not given: AddNew's starting value, or left out
    void add();            // writes the row; Update's errors

    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---- Database ---------------------------------------------------------------
class Database {
public:
    ~Database();
    QString Name() const;  // the file path
    bool Updatable() const;
    // Runs an action or definition statement. Without dbFailOnError rows that break a
    // rule (key, Required, size, range, relation) are left out silently and the others
    // go in, as the engine did; definition and syntax errors always raise. Definition
    // statements (CREATE/ALTER/DROP) also keep the "MSys" metadata.
    void Execute(const QString& sql, int options = 0, const Parameters& params = {});
    void Execute(const QString& sql, const Parameters& params) { Execute(sql, 0, params); }
    long RecordsAffected() const;
    // Source: a table or stored query name, or a SELECT. Type defaults to table type for a
    // local table name and dynaset otherwise.
    RecordsetPtr OpenRecordset(const QString& source, int type = 0, int options = 0, const Parameters& params = {});
    // Note: pass parameters as Parameters{...}; a bare {2} would be taken for the options.
    RecordsetPtr OpenRecordset(const QString& source, int type, const Parameters& params)
    {
        return OpenRecordset(source, type, 0, params);
    }

    Collection<TableDef>& TableDefs();
    Collection<Relation>& Relations();
    Collection<QueryDef>& QueryDefs();
    TableDefPtr CreateTableDef(const QString& name = {});
    RelationPtr CreateRelation(const QString& name = {}, const QString& table = {}, const QString& foreignTable = {},
                               int attributes = 0);
    // A named query is stored at once; an empty name gives a temporary one.
    QueryDefPtr CreateQueryDef(const QString& name = {}, const QString& sql = {});
    void Close();
    bool isOpen() const;

    // Waits, as long as the busy wait lasts, until no other process reads or
    // writes the file, then lets it go again: 3260 when another still holds
    // it. Inside a transaction of the connection nothing is waited for.
    void WaitUntilFree();
    // Runs work holding a read of the file, so that no other process writes
    // it meanwhile (a copy taken by work is whole): 3260 when another process
    // holds it exclusively. Inside a transaction work runs as it is.
    void WhileReading(const std::function<void()>& work);

    // The underlying connection (for the layer's own tools and benchmarks).
    sqlite3* handle() const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---- Workspace --------------------------------------------------------------
class Workspace {
public:
    ~Workspace();
    QString Name() const;
    QString UserName() const;
    // Exclusive fails (3356) while another process has the file open; shared fails (3356)
    // while another holds it exclusively. A missing file is 3024, not a database 3049.
    DatabasePtr OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                             const QString& connect = {});
    // New empty database (3204 when the file exists).
    DatabasePtr CreateDatabase(const QString& path, const QString& locale = dbLangGeneral, int options = 0);
    // Transactions span every database the workspace has open; nesting by savepoints.
    // A database closed inside a transaction keeps its connection until it ends.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionLevel() const;
    Collection<Database>& Databases();
    void Close();

    struct Impl;
    std::unique_ptr<Impl> d;
};
using WorkspacePtr = std::shared_ptr<Workspace>;

// ---- Engine -----------------------------------------------------------------
// Workgroup accounts in the system database file (our own format).
struct Account {
    QString name;
    QString password;
};
class Engine {
public:
    Engine();
    ~Engine();
    // Workgroup file ("Orvanix.mdw"). Empty: no workgroup, only "Admin" with an empty
    // password signs on (as the engine's default workgroup).
    QString SystemDB() const;
    void SystemDB(const QString& path);
    QString DefaultUser() const;
    void DefaultUser(const QString& user);
    void DefaultPassword(const QString& password);
    QString Version() const { return QStringLiteral("3.6"); }
    // Workspace 0 signs on with the default user and password on first use:
    // 3028 missing or damaged workgroup file, 3029 wrong account or password.
    Workspace& Workspaces(int index);
    WorkspacePtr workspace(int index);
    WorkspacePtr CreateWorkspace(const QString& name, const QString& user, const QString& password);
    // Copies src into the new file dst (3204 when dst exists), rows and metadata kept.
    void CompactDatabase(const QString& src, const QString& dst, const QString& locale = {}, int options = 0,
                         const QString& password = {});
    // Integrity check; 3049 when the file is damaged.
    void RepairDatabase(const QString& path);
    // Drops workspaces and connections (tests; the program at exit).
    void reset();

    struct Impl;
    std::unique_ptr<Impl> d;
};
// The engine the whole program shares: its workgroup file, default account
// and workspaces.
Engine& DBEngine();

// Writes a workgroup file holding these accounts (replacing the file). Passwords are
// stored as salted, iterated hashes.
void writeWorkgroupFile(const QString& path, const QList<Account>& accounts);
// Checks one account against a workgroup file: 0 valid, 3028 bad file, 3029 refused.
int checkWorkgroupAccount(const QString& path, const QString& user, const QString& password);

// The SQLite text an engine-dialect statement becomes (for logs and tests).
QString translateSql(const QString& jetSql);

// ---- Collection members -----------------------------------------------------
[[noreturn]] void raiseItemNotFound(const QString& name);

template <class T>
std::shared_ptr<T> Collection<T>::Item(int index) const
{
    if (index < 0 || index >= Count())
        raiseItemNotFound(QString::number(index));
    return items_[size_t(index)];
}
template <class T>
std::shared_ptr<T> Collection<T>::find(const QString& name) const
{
    for (const auto& it : items_)
        if (it->Name().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    return nullptr;
}
template <class T>
std::shared_ptr<T> Collection<T>::Item(const QString& name) const
{
    auto it = find(name);
    if (!it)
        raiseItemNotFound(name);
    return it;
}
template <class T>
void Collection<T>::Append(const std::shared_ptr<T>& item)
{
    if (onAppend)
        onAppend(item);
    else
        items_.push_back(item);
}
template <class T>
void Collection<T>::Delete(const QString& name)
{
    if (onDelete) {
        onDelete(name);
        return;
    }
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            items_.erase(it);
            return;
        }
    raiseItemNotFound(name);
}

}  // namespace platform::dao
