// What the upgrade steps use besides the database layer, and the chain run
// through the start-up driver's loop.

#include "database/upgrade_support.h"
#include "database/database_access.h"
#include "database/upgrade_driver.h"
#include "database/upgrade_steps.h"
#include "database/database_version.h"
#include "database/site_schema.h"

#include "faults/fs_guard.h"
#include "platform/errors.h"

#include "platform/os.h"

#include <QDir>

using namespace platform::dao;

// ---- services --------------------------------------------------------------------

namespace database::upg {

// Gives the upgrade helpers their one way to the open database: with no TheDatabase it raises
// error 3420 instead of dereferencing null, so tableDef and open fail with an error that
// ignoreErrors can catch.
Database& db()
{
    if (!TheDatabase)
        platform::raise(3420, {}, QStringLiteral("DatabaseUpdates"));
    return *TheDatabase;
}

TableDefPtr tableDef(const QString& name)
{
    return db().TableDefs().Item(name);
}

RecordsetPtr open(const QString& source, const Parameters& params)
{
    // A space anywhere marks the source as SQL; otherwise it is taken as a table name, so "Plu"
    // becomes SELECT * FROM [Plu]. Table names passed here must therefore contain no space.
    const QString sql = source.contains(QLatin1Char(' ')) ? source : QStringLiteral("SELECT * FROM [%1]").arg(source);
    return db().OpenRecordset(sql, dbOpenDynaset, params);
}

// Returns 0 only on success: an error numbered 0 becomes -1. Exceptions other than
// platform::RuntimeError still reach the caller.
int ignoreErrors(const std::function<void()>& f)
{
    try {
        f();
        return 0;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return e.number() != 0 ? e.number() : -1;
    }
}

UpgradeResult runChain(Workspace& ws, const QString& path, const QString& schemaUpdates)
{
    FS_TRACE("DatabaseUpdates", "Function runChain", faults::fsArgs("path", path));
    Workspace* const previousWorkspace = mainWorkspace;
    const QString previousPath = currentDatabasePath;
    // The driver call below receives neither workspace nor path, so both go in through these
    // globals before it starts.
    mainWorkspace = &ws;
    currentDatabasePath = path;
    const QString previousUpdates = setSchemaUpdateDatabasePath(schemaUpdates);
    registerUpgradeChain();
    const UpgradeResult r = runDatabaseUpgrade(false);
    mainWorkspace = previousWorkspace;
    currentDatabasePath = previousPath;
    setSchemaUpdateDatabasePath(previousUpdates);
    return r;
}

// Appends to the rows already in the target table; an empty source adds nothing.
void copyCatalogueRows(const QString& table, bool addSkg)
{
    auto target = open(table);
    // Opened shared and read-only, as the catalogue is only a source.
    auto source_db = mainWorkspace->OpenDatabase(schemaUpdateDatabasePath(), false, true);
    auto source = source_db->OpenRecordset(table);
    while (!source->EOF_()) {
        target->AddNew();
        target->Fields(QStringLiteral("RegType")).setValue(source->Fields(QStringLiteral("RegType")).Value());
        target->Fields(QStringLiteral("KeyValue")).setValue(source->Fields(QStringLiteral("KeyValue")).Value());
        // SKG is KeyValue without its low byte, e.g. 515 / 256 gives 2. It is read back from the
        // new target row, so KeyValue must be set first.
        if (addSkg)
            target->Fields(QStringLiteral("SKG"))
                .setValue(target->Fields(QStringLiteral("KeyValue")).Value().toLongLong() / 256);
        target->Fields(QStringLiteral("KeyFunction")).setValue(source->Fields(QStringLiteral("KeyFunction")).Value());
        target->Update();
        source->MoveNext();
    }
    source->Close();
    source_db->Close();
    target->Close();
}

}  // namespace database::upg
