/*
 * Moves a register to another number or type by rewriting rows in whichever tables carry the
 * matching column; the tables are found by walking the table definitions at run time, so a new
 * table with such a column is picked up by itself. The public operations do their work inside
 * inTransaction, which turns a non-zero result or an engine error into a roll-back and a returned
 * number. ChangeRegisterNumber calls UpdateRegisterNumber within its own transaction, so the two
 * nest. The transactions belong to the shared mainWorkspace, so a database passed in must be open
 * in that workspace for a roll-back to reach it.
 */
#include "database/register_numbers.h"

#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/register_types.h"
#include "platform/errors.h"

using namespace platform::dao;

namespace database {

// Null gives 000000, 42 gives 000042, and 1234567 is cut to its last six digits, 234567. A dot
// marks the text as an address, which is returned untouched.
QString storedRegisterNumber(const QVariant& number)
{
    if (isNull(number))
        return QStringLiteral("000000");
    const QString text = number.toString();
    if (text.contains(QLatin1Char('.')))
        return text;
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Text that is not a whole number is not padded, only cut to its last six characters.
    if (!ok)
        return text.right(6);
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')).right(6);
}

// Identifiers cannot be bound as query parameters, so they go into the SQL text in brackets. The
// brackets also make names with special characters usable, such as Dept#.
QString sqlName(const QString& name)
{
    // The engine's names never hold brackets; one that does cannot be quoted.
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')) || name.isEmpty())
        platform::raise(3125, QStringLiteral("'%1' is not a valid name.").arg(name), QStringLiteral("DAO"));
    return QLatin1Char('[') + name + QLatin1Char(']');
}

}  // namespace database

namespace {
constexpr const char* kModule = "GUIcommon";

// MSys is the prefix of the engine's own system tables, which must not be changed like site data.
bool skippedTable(const QString& name)
{
    return name.startsWith(QLatin1String("MSys")) || name == QLatin1String("DatabaseVersion");
}

// Returns names, not definitions, so no walk over TableDefs is still open while the callers change
// the tables.
QStringList tablesWithField(Database& db, const QString& field, bool skipCatalogues)
{
    QStringList names;
    for (const auto& td : db.TableDefs()) {
        const QString name = td->Name();
        if (skippedTable(name) || (skipCatalogues && name.startsWith(QLatin1String("FreeKeyFunction"))))
            continue;
        if (findField(*td, field))
            names << name;
    }
    return names;
}

// Runs body in one transaction of mainWorkspace; 0, or the error number after
// a roll-back.
int16_t inTransaction(const std::function<int16_t()>& body)
{
    FS_TRACE(kModule, "Function inTransaction");
    // Starting the transaction lies outside the try block: if it fails there is nothing to roll
    // back, and the error goes to the caller.
    mainWorkspace->BeginTrans();
    try {
        const int16_t r = body();
        if (r != 0)
            mainWorkspace->Rollback();
        else
            mainWorkspace->CommitTrans();
        return r;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        // A roll-back that fails here is ignored, so that the caller gets the number of the error
        // that came first.
        try {
            mainWorkspace->Rollback();
        } catch (const platform::RuntimeError&) {
        }
        return int16_t(e.number());
    }
}

// Compares with the number exactly as passed, without padding it. One matching row in any table is
// enough, and the search stops there.
bool numberInUse(Database& db, const QString& number)
{
    FS_TRACE(kModule, "Function numberInUse", faults::fsArgs("number", number));
    for (const QString& table : tablesWithField(db, QStringLiteral("RegisterNumber"), false)) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT RegisterNumber FROM ") + database::sqlName(table) +
                                       QStringLiteral(" WHERE RegisterNumber = ?"),
                                   dbOpenSnapshot, Parameters{number});
        const bool any = AnyData(*rs);
        rs->Close();
        if (any)
            return true;
    }
    return false;
}

int16_t renumberTables(Database& db, const QString& field_Name, const QString& new_ecr_Num, const QString& orig_ecr_Num)
{
    FS_TRACE(kModule, "Function renumberTables",
             faults::fsArgs("new_ecr_Num", new_ecr_Num, "orig_ecr_Num", orig_ecr_Num));
    // With equal numbers the check is left out, because the register's own rows would count as a
    // use of the number.
    if (new_ecr_Num != orig_ecr_Num && numberInUse(db, new_ecr_Num))
        return kRegisterNumberInUse;
    // dbFailOnError makes a failed update raise an error. Without it, rows that could not be
    // changed would be passed over silently and the transaction would still commit.
    for (const QString& table : tablesWithField(db, field_Name, false))
        db.Execute(QStringLiteral("UPDATE ") + database::sqlName(table) +
                       QStringLiteral(" SET RegisterNumber = ? WHERE RegisterNumber = ?"),
                   dbFailOnError, Parameters{new_ecr_Num, orig_ecr_Num});
    return 0;
}
}  // namespace

int16_t ChangeRegisterNumber(const QString& new_ecr_Num, const QString& orig_ecr_Num, int16_t orig_ecr_Type,
                             bool renumber_Only, bool include_srv_and_functxt)
{
    FS_PROC(kModule, "Sub ChangeRegisterNumber",
            faults::fsArgs("new_ecr_Num", new_ecr_Num, "orig_ecr_Num", orig_ecr_Num, "orig_ecr_Type", orig_ecr_Type,
                           "renumber_Only", renumber_Only, "include_srv_and_functxt", include_srv_and_functxt));
    QStringList deletions;
    // With renumber_Only the deletion list stays empty, and the DELETE loop further down does
    // nothing.
    if (!renumber_Only) {
        switch (rvlink::regtypes::registerType(orig_ecr_Type).typeChangeDrop) {
        case rvlink::regtypes::TypeChangeDrop::LayoutsAndImage:
            deletions = {QStringLiteral("fds"), QStringLiteral("allram")};
            break;
        case rvlink::regtypes::TypeChangeDrop::LayoutsImageTextsAndSrv:
            deletions = {QStringLiteral("fds"), QStringLiteral("allram")};
            // Function texts and SRV parameters go only if the caller asks for it; layouts and the
            // memory image are dropped either way.
            if (include_srv_and_functxt)
                deletions << QStringLiteral("FuncText") << QStringLiteral("SRVparameter");
            break;
        case rvlink::regtypes::TypeChangeDrop::Nothing: return 0;
        }
    }
    Database& db = *TheDatabase;
    return inTransaction([&]() -> int16_t {
        // Tested before the deletions, so a number already taken is refused without touching any
        // rows.
        if (new_ecr_Num != orig_ecr_Num && numberInUse(db, new_ecr_Num))
            return kRegisterNumberInUse;
        const QString stored = database::storedRegisterNumber(orig_ecr_Num);
        for (const QString& table : deletions)
            db.Execute(QStringLiteral("DELETE * FROM ") + database::sqlName(table) +
                           QStringLiteral(" WHERE RegisterNumber = ?"),
                       dbFailOnError, Parameters{stored});
        // Opens a second transaction inside this one. If it fails, its non-zero result makes the
        // outer transaction roll back too, which brings the deleted rows back.
        return UpdateRegisterNumber(db, QStringLiteral("RegisterNumber"), new_ecr_Num, orig_ecr_Num);
    });
}

int16_t UpdateRegisterNumber(Database& db, const QString& field_Name, const QString& new_ecr_Num,
                             const QString& orig_ecr_Num)
{
    FS_PROC(kModule, "Function UpdateRegisterNumber",
            faults::fsArgs("field_Name", field_Name, "new_ecr_Num", new_ecr_Num, "orig_ecr_Num", orig_ecr_Num));
    return inTransaction([&] { return renumberTables(db, field_Name, new_ecr_Num, orig_ecr_Num); });
}

int16_t ChangeRegTypeInAllTables(Database& db, const QString& reg_Num, int16_t new_reg_type)
{
    FS_PROC(kModule, "Function ChangeRegTypeInAllTables",
            faults::fsArgs("reg_Num", reg_Num, "new_reg_type", new_reg_type));
    return inTransaction([&]() -> int16_t {
        // The catalogues are left out because their RegType belongs to the model they describe and
        // not to a register.
        for (const QString& table : tablesWithField(db, QStringLiteral("RegType"), true)) {
            // A table with a type but no register number holds no rows of a register.
            if (!db.TableDefs().Item(table)->Fields().contains(QStringLiteral("RegisterNumber")))
                continue;
            auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + database::sqlName(table) +
                                           QStringLiteral(" WHERE RegisterNumber = ?"),
                                       dbOpenDynaset, Parameters{reg_Num});
            while (!rs->EOF_()) {
                rs->Edit();
                // The column is declared as RegType, so this relies on field lookup ignoring case.
                rs->Fields(QStringLiteral("regtype")).setValue(int(new_reg_type));
                rs->Update();
                rs->MoveNext();
            }
            rs->Close();
        }
        return 0;
    });
}
