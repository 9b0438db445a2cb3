/*
 * Chooses the database tables that hold key names and key groups for a register type, and reads
 * key names from them. The table names come from regtypes; two of the choosers also leave their
 * result in a global for other code to use. A catalogue may be absent from the database, so
 * catalogueExists is there to be asked before a table is opened.
 */
#include "editors/keyboard_tables.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"

namespace {
constexpr const char* kModule = "KeyboardTables";
}  // namespace

QString KeyFunctionTable;
QString KeyGroupTable;

QString freeKeyFunctionTable()
{
    FS_PROC(kModule, "Function WhichFunctionTable");
    // Leaves KeyFunctionTable alone, unlike autoKeyFunctionTable below, which sets it as well as
    // returning it.
    return regtypes::freeKeyCatalogueTable(currentComms.regtype);
}

QString autoKeyFunctionTable()
{
    FS_PROC(kModule, "Function WhichFunctionTable");
    KeyFunctionTable = regtypes::autoKeyCatalogueTable(currentComms.regtype);
    return KeyFunctionTable;
}

bool chooseKeyGroupTable(int16_t regtype)
{
    FS_PROC(kModule, "Function chooseKeyGroupTable", faults::fsArgs("regtype", regtype));
    const QString name = regtypes::keyGroupTableName(regtype);
    // A type without a group table leaves KeyGroupTable at its previous value, so the result must
    // be checked before the global is relied on.
    if (name.isEmpty())
        return false;
    KeyGroupTable = name;
    return true;
}

bool catalogueExists(const QString& table)
{
    FS_PROC(kModule, "Function catalogueExists", faults::fsArgs("table", table));
    // Answers false, rather than failing, when no database is open.
    return TheDatabase && findTbl(*TheDatabase, table);
}

std::vector<KeyFunctionEntry> readKeyFunctions(const QString& sql, const platform::dao::Parameters& params)
{
    FS_PROC(kModule, "Function readKeyFunctions", faults::fsArgs("sql", sql));
    std::vector<KeyFunctionEntry> out;
    // The query must return both KeyValue and KeyFunction, as the fields are read by name; the
    // entries keep its row order.
    auto rs = TheDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
    for (; !rs->EOF_(); rs->MoveNext())
        out.push_back({rs->Fields(QStringLiteral("KeyValue")).Value().toInt(),
                       NullSafeStr(rs->Fields(QStringLiteral("KeyFunction")).Value()).toString()});
    rs->Close();
    return out;
}
