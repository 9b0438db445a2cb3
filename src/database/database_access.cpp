/*
 * Opens and closes the one shared database and offers helpers around it: name lookups, waiting for
 * other users, a retry dialog and file comparison. OpenVeltraDbase and CloseVeltraDbase keep
 * TheDatabase and DatabaseIsOpen in step, and the other functions rely on that flag. mainWorkspace
 * and currentDatabasePath must be set before the first open.
 */
#include "database/database_access.h"

#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QFileInfo>

using namespace platform::dao;

bool DatabaseIsOpen = false;
bool DatabaseOpenExclusive = false;
QString currentDatabasePath;
QString appDisplayName;
QString databaseBaseName;
Workspace* mainWorkspace = nullptr;

namespace {
constexpr const char* kModule = "DatabaseAccess";

// Names are compared exactly, including upper and lower case, so "Orders" does not find "orders".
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
    // Only the mode is compared, not the path: a changed currentDatabasePath takes effect after a
    // close.
    if (DatabaseIsOpen && DatabaseOpenExclusive == exclusive)
        return true;
    if (DatabaseIsOpen)
        CloseVeltraDbase();
    try {
        if (!mainWorkspace)
            platform::raise(3029, QStringLiteral("No workspace"));
        // Held in a local first, so if the open throws, TheDatabase and the flags keep their
        // closed state.
        DatabasePtr db = mainWorkspace->OpenDatabase(currentDatabasePath, exclusive, false, QString());
        TheDatabase = db;
        DatabaseIsOpen = true;
        DatabaseOpenExclusive = exclusive;
        return true;
    } catch (const platform::RuntimeError& e) {
        // The failure is noted before false is returned; reopenSiteDatabase then builds its
        // message from platform::Err.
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
    // Both ends are true at once only when the recordset has no rows, so this tests for data
    // without moving the current row.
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

void raiseIfHeldElsewhere()
{
    FS_TRACE(kModule, "Sub raiseIfHeldElsewhere");
    if (!DatabaseIsOpen)
        return;
    TheDatabase->WaitUntilFree();
}

void whileReadHeld(const std::function<void()>& work)
{
    FS_TRACE(kModule, "Sub whileReadHeld");
    // The work runs in either case; without an open database there is just nothing to hold.
    if (!DatabaseIsOpen) {
        work();
        return;
    }
    TheDatabase->WhileReading(work);
}

void reopenSiteDatabase()
{
    FS_PROC(kModule, "Sub reopenSiteDatabase");
    using namespace platform::forms;
    // Repeats until the database opens or the user gives up. If no error number was noted, 3260 is
    // used to find the reason text.
    while (!OpenVeltraDbase(false)) {
        const QString why = platform::dao::storageFaultReason(platform::Err.Number ? int(platform::Err.Number) : 3260,
                                                              platform::Err.Description);
        const QString display = appDisplayName();
        const int answer =
            MsgBox(QStringLiteral("The ") + display + QStringLiteral(" database is in use by another program: ") + why +
                       QStringLiteral(".  ") + display +
                       QStringLiteral(" cannot go on without it: click Retry once the other program has let it go, "
                                      "or Cancel to end ") +
                       display + QStringLiteral("."),
                   vbRetryCancel + vbExclamation, QStringLiteral("Database In Use"));
        if (answer != vbRetry) {
            platform::endProgram(1);
            return;
        }
    }
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    // Canonical paths resolve symbolic links but are empty for a missing file, so two missing
    // files would look equal. Unless both exist, the absolute paths are compared.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

QString appDisplayName()
{
    // The leading :: reaches the global variable; without it the name would mean this function.
    return ::appDisplayName.isEmpty() ? platform::os::appShortName : ::appDisplayName;
}

QString databaseBaseName()
{
    return ::databaseBaseName.isEmpty() ? platform::os::appShortName : ::databaseBaseName;
}

}  // namespace database
