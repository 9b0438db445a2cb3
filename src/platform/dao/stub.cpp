// Placeholder bodies while the layer is filled in.
#include "platform/dao/dao.h"
#include "platform/errors.h"

namespace platform::dao {
namespace detail {
// Empty definitions are enough to make these types complete, which std::make_unique needs when a
// Field is constructed.
struct Connection {};
struct RecordsetData {};
struct FieldData {};
}  // namespace detail
// Holds what the accessors of TableDef return by reference, so the fields and indexes live as long
// as their table definition.
struct TableDef::Impl { FieldList f; Collection<Index> i; QString name; };
struct Database::Impl { Collection<TableDef> t; Collection<Relation> r; Collection<QueryDef> q; };
struct Workspace::Impl { Collection<Database> dbs; };
struct Engine::Impl { Workspace ws; };

// The attribute lets methods that return a value or a reference consist of this call alone,
// without a return statement. A caller sees error 3251 and not an invented result.
[[noreturn]] static void notYet() { raise(3251, {}, QStringLiteral("DAO")); }
// Raises 3265 whatever name was looked up; the name does not enter the error.
void raiseItemNotFound(const QString&) { raise(3265, {}, QStringLiteral("DAO")); }

// Stores ten-thousandths in a qint64, and the cast drops further digits: 1.23456 becomes 12345,
// which stands for 1.2345. The caller keeps the product within range, as jet_ccur does with its
// limit.
Currency Currency::fromDouble(double d) { return Currency{qint64(d * 10000)}; }
// A text that is no number gives an amount of 0, so only ok tells it from a real zero. The decimal
// sign is a point in any locale.
Currency Currency::fromString(const QString& t, bool* ok) { return fromDouble(t.toDouble(ok)); }
QString Currency::toString() const { return QString::number(toDouble()); }

// The data object is created with the field, so d is never null after construction.
Field::Field() : d(std::make_unique<detail::FieldData>()) {}
Field::~Field() = default;
// The properties of a Field return empty, zero or false, and their setters keep nothing. Reading a
// name after setting it therefore still gives an empty text.
QString Field::Name() const { return {}; }
void Field::Name(const QString&) {}
int Field::Type() const { return 0; }
void Field::Type(int) {}
int Field::Size() const { return 0; }
void Field::Size(int) {}
int Field::Attributes() const { return 0; }
void Field::Attributes(int) {}
bool Field::Required() const { return false; }
void Field::Required(bool) {}
bool Field::AllowZeroLength() const { return false; }
void Field::AllowZeroLength(bool) {}
QVariant Field::DefaultValue() const { return {}; }
void Field::DefaultValue(const QVariant&) {}
int Field::OrdinalPosition() const { return 0; }
QString Field::ForeignName() const { return {}; }
void Field::ForeignName(const QString&) {}
QString Field::SourceTable() const { return {}; }
QString Field::SourceField() const { return {}; }
// Access to a field's value raises, in contrast to its properties, so no caller takes an empty
// value for stored data.
QVariant Field::Value() const { notYet(); }
void Field::setValue(const QVariant&) { notYet(); }
Currency Field::currencyValue() const { notYet(); }
QString Field::text() const { notYet(); }

Index::Index() = default;
Index::~Index() = default;
// The setters of Index keep what they are given in the object's own members, unlike those of
// Field.
void Index::Name(const QString& n) { name_ = n; }
void Index::Primary(bool v) { primary_ = v; }
void Index::Unique(bool v) { unique_ = v; }
void Index::IgnoreNulls(bool v) { ignoreNulls_ = v; }
void Index::Required(bool v) { required_ = v; }
// Each call makes a separate Field. Neither argument is carried over to it, and the index does not
// hold on to it.
FieldPtr Index::CreateField(const QString&, bool) { return std::make_shared<Field>(); }
QString Index::fieldsText() const { return {}; }

// Name, Fields and Indexes use d without a test, so the Impl has to exist from the start.
TableDef::TableDef() : d(std::make_unique<Impl>()) {}
TableDef::~TableDef() = default;
QString TableDef::Name() const { return d->name; }
void TableDef::Name(const QString& n) { d->name = n; }
int TableDef::Attributes() const { return 0; }
long TableDef::RecordCount() const { notYet(); }
QDateTime TableDef::DateCreated() const { return {}; }
// Returns the list itself and not a copy: what a caller appends stays in the definition. The
// reference must not outlive the TableDef.
FieldList& TableDef::Fields() { return d->f; }
Collection<Index>& TableDef::Indexes() { return d->i; }
// The new field is not added to Fields(), and the name, type and size passed in are not applied to
// it.
FieldPtr TableDef::CreateField(const QString&, int, int) { return std::make_shared<Field>(); }
IndexPtr TableDef::CreateIndex(const QString&) { return std::make_shared<Index>(); }
RecordsetPtr TableDef::OpenRecordset(int, int) { notYet(); }

FieldPtr Relation::CreateField(const QString&) { return std::make_shared<Field>(); }

QueryDef::QueryDef() = default;
QueryDef::~QueryDef() = default;
// Name and SQL text are kept, so a query can be set up and read back; running or opening it
// raises.
void QueryDef::Name(const QString& n) { name_ = n; }
void QueryDef::SQL(const QString& s) { sql_ = s; }
int QueryDef::Type() const { return 0; }
// Both forms accept a parameter and drop it.
void QueryDef::Parameter(const QString&, const QVariant&) {}
void QueryDef::Parameter(int, const QVariant&) {}
void QueryDef::Execute(int) { notYet(); }
RecordsetPtr QueryDef::OpenRecordset(int, int) { notYet(); }

Recordset::~Recordset() = default;
QString Recordset::Name() const { return {}; }
int Recordset::Type() const { return 0; }
// BOF and EOF_ raise rather than return a fixed answer. With a constant false, a loop that runs
// until the end would never stop; with true, it would pass over its rows silently.
bool Recordset::BOF() const { notYet(); }
bool Recordset::EOF_() const { notYet(); }
bool Recordset::NoMatch() const { notYet(); }
long Recordset::RecordCount() const { notYet(); }
long Recordset::AbsolutePosition() const { notYet(); }
void Recordset::AbsolutePosition(long) { notYet(); }
double Recordset::PercentPosition() const { notYet(); }
QByteArray Recordset::Bookmark() const { notYet(); }
void Recordset::Bookmark(const QByteArray&) { notYet(); }
QByteArray Recordset::LastModified() const { notYet(); }
// Updatable, EditMode and the reading form of Index answer without raising, while moving,
// searching, editing and reading rows raise 3251.
bool Recordset::Updatable() const { return false; }
int Recordset::EditMode() const { return 0; }
void Recordset::MoveFirst() { notYet(); }
void Recordset::MoveLast() { notYet(); }
void Recordset::MoveNext() { notYet(); }
void Recordset::MovePrevious() { notYet(); }
void Recordset::Move(long, const QByteArray&) { notYet(); }
void Recordset::FindFirst(const QString&, const Parameters&) { notYet(); }
void Recordset::FindLast(const QString&, const Parameters&) { notYet(); }
void Recordset::FindNext(const QString&, const Parameters&) { notYet(); }
void Recordset::FindPrevious(const QString&, const Parameters&) { notYet(); }
QString Recordset::Index() const { return {}; }
void Recordset::Index(const QString&) { notYet(); }
void Recordset::Seek(const QString&, const QList<QVariant>&) { notYet(); }
void Recordset::Edit() { notYet(); }
void Recordset::AddNew() { notYet(); }
void Recordset::Update() { notYet(); }
void Recordset::CancelUpdate() { notYet(); }
void Recordset::Delete() { notYet(); }
FieldList& Recordset::Fields() { notYet(); }
Field& Recordset::Fields(int) { notYet(); }
Field& Recordset::Fields(const QString&) { notYet(); }
void Recordset::Requery() { notYet(); }
QList<QVariantList> Recordset::GetRows(long) { notYet(); }
// Closing does nothing and raises nothing, so it can be called during cleanup after another call
// has failed.
void Recordset::Close() {}
bool Recordset::isOpen() const { return false; }

Database::~Database() = default;
QString Database::Name() const { return {}; }
bool Database::Updatable() const { return false; }
void Database::Execute(const QString&, int, const Parameters&) { notYet(); }
// Agrees with Execute, which raises before it could change a row.
long Database::RecordsAffected() const { return 0; }
RecordsetPtr Database::OpenRecordset(const QString&, int, int, const Parameters&) { notYet(); }
// The three collections come by reference from the Impl, so additions last as long as the Database
// does.
Collection<TableDef>& Database::TableDefs() { return d->t; }
Collection<Relation>& Database::Relations() { return d->r; }
Collection<QueryDef>& Database::QueryDefs() { return d->q; }
TableDefPtr Database::CreateTableDef(const QString&) { notYet(); }
RelationPtr Database::CreateRelation(const QString&, const QString&, const QString&, int) { notYet(); }
QueryDefPtr Database::CreateQueryDef(const QString&, const QString&) { notYet(); }
void Database::Close() {}
bool Database::isOpen() const { return false; }
// A null handle goes with isOpen returning false; a caller has to test one of them before it uses
// the handle with SQLite.
sqlite3* Database::handle() const { return nullptr; }

Workspace::~Workspace() = default;
QString Workspace::Name() const { return {}; }
QString Workspace::UserName() const { return {}; }
DatabasePtr Workspace::OpenDatabase(const QString&, bool, bool, const QString&) { notYet(); }
DatabasePtr Workspace::CreateDatabase(const QString&, const QString&, int) { notYet(); }
// Starting, committing and rolling back all raise, so no transaction ever opens and
// transactionLevel stays at 0.
void Workspace::BeginTrans() { notYet(); }
void Workspace::CommitTrans() { notYet(); }
void Workspace::Rollback() { notYet(); }
int Workspace::transactionLevel() const { return 0; }
Collection<Database>& Workspace::Databases() { return d->dbs; }
void Workspace::Close() {}

// The engine starts without an Impl. That holds because no method below uses d; one that does must
// create it first.
Engine::Engine() : d(nullptr) {}
Engine::~Engine() = default;
QString Engine::SystemDB() const { return {}; }
void Engine::SystemDB(const QString&) {}
QString Engine::DefaultUser() const { return {}; }
void Engine::DefaultUser(const QString&) {}
void Engine::DefaultPassword(const QString&) {}
// Raises rather than returning a reference, since there is no workspace to refer to while d is
// null.
Workspace& Engine::Workspaces(int) { notYet(); }
WorkspacePtr Engine::workspace(int) { notYet(); }
WorkspacePtr Engine::CreateWorkspace(const QString&, const QString&, const QString&) { notYet(); }
void Engine::CompactDatabase(const QString&, const QString&, const QString&, int, const QString&) { notYet(); }
void Engine::RepairDatabase(const QString&) { notYet(); }
void Engine::reset() {}
// The engine is built on the first call, and each later call returns the same object. C++ makes
// this first construction safe between threads.
Engine& DBEngine() { static Engine e; return e; }
void writeWorkgroupFile(const QString&, const QList<Account>&) { notYet(); }
// Answers with an error number as its return value and does not raise. The number is 3029 for any
// arguments.
int checkWorkgroupAccount(const QString&, const QString&, const QString&) { return 3029; }
// Returns the statement unchanged, so SQLite would get the text exactly as the caller wrote it.
QString translateSql(const QString& s) { return s; }

}  // namespace platform::dao
