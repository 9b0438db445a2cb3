#include "database/database_access.h"

#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "platform/errors.h"
#include "platform/os.h"

using namespace platform::dao;

bool DatabaseIsOpen = false;
bool DatabaseOpenExclusive = false;
QString currentDatabasePath;
QString appDisplayName;
QString databaseBaseName;
Workspace* mainWorkspace = nullptr;

namespace {
constexpr const char* kModule = "DatabaseAccess";

template <class C>
bool hasExactName(const C& collection, const QString& name)
{
    for (const auto& item : collection)
        if (item->Name() == name)
            return true;
    return false;
}
}  // namespace

bool OpenVeltraDbase(bool exclusive)
{
    FS_PROC(kModule, "Function OpenVeltraDbase", faults::fsArgs("exclusive", exclusive));
    if (DatabaseIsOpen && DatabaseOpenExclusive == exclusive)
        return true;
    if (DatabaseIsOpen)
        CloseVeltraDbase();
    try {
        if (!mainWorkspace)
            platform::raise(3029, QStringLiteral("No workspace"));
        DatabasePtr db = mainWorkspace->OpenDatabase(currentDatabasePath, exclusive, false, QString());
        TheDatabase = db;
        DatabaseIsOpen = true;
        DatabaseOpenExclusive = exclusive;
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return false;
    }
}

void CloseVeltraDbase()
{
    FS_PROC(kModule, "Sub CloseVeltraDbase");
    if (DatabaseIsOpen && TheDatabase)
        TheDatabase->Close();
    TheDatabase.reset();
    DatabaseIsOpen = false;
}

bool AnyData(Recordset& rs)
{
    FS_PROC(kModule, "Function AnyData");
    return !(rs.BOF() && rs.EOF_());
}

bool findTbl(Database& db, const QString& tname)
{
    FS_PROC(kModule, "Function findTbl", faults::fsArgs("tname", tname));
    return hasExactName(db.TableDefs(), tname);
}

bool findField(TableDef& td, const QString& fname)
{
    FS_PROC(kModule, "Function findField", faults::fsArgs("fname", fname));
    return hasExactName(td.Fields(), fname);
}

bool findRelation(Database& db, const QString& rname)
{
    FS_PROC("DatabaseUpdates", "Function findRelation", faults::fsArgs("rname", rname));
    return hasExactName(db.Relations(), rname);
}

bool findQueryDef(Database& db, const QString& qname)
{
    FS_PROC("DatabaseUpdates", "Function findQueryDef", faults::fsArgs("qname", qname));
    return hasExactName(db.QueryDefs(), qname);
}

namespace database {

QString appDisplayName()
{
    return ::appDisplayName.isEmpty() ? platform::os::appShortName : ::appDisplayName;
}

QString databaseBaseName()
{
    return ::databaseBaseName.isEmpty() ? platform::os::appShortName : ::databaseBaseName;
}

}  // namespace database
