// What the upgrade steps use besides the database layer, the maintenance log
// block, and the chain run through the start-up driver's loop.

#include "database/upgrade_support.h"
#include "database/database_access.h"
#include "database/upgrade_driver.h"
#include "database/upgrade_log.h"
#include "database/upgrade_steps.h"
#include "database/database_version.h"

#include "faults/fs_guard.h"
#include "platform/errors.h"

#include "platform/os.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace platform::dao;

// ---- log -------------------------------------------------------------------------

namespace upgradeLog {

bool DatabaseStructureChanged = false;

Settings& settings()
{
    static Settings s;
    return s;
}

void beginPass() { DatabaseStructureChanged = false; }
void structureChanged() { DatabaseStructureChanged = true; }

void writeMaintenanceBlock(const QString& lines)
{
    FS_PROC("DatabaseUpdates", "Sub writeMaintenanceBlock");
    const Settings& s = settings();
    if (!s.registerLogEnabled || !DatabaseStructureChanged || s.logFileName.isEmpty())
        return;
    QFile f(s.logFileName);
    if (f.exists())
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    if (!f.open(QIODevice::Append))
        platform::raise(75, {}, QStringLiteral("DatabaseUpdates"));
    f.write(maintenanceBlock(s.versionText, QDateTime::currentDateTime(), lines).toLatin1());
}

}  // namespace upgradeLog

// ---- services --------------------------------------------------------------------

namespace upg {

namespace {
QString& schemaUpdateOverride()
{
    static QString path;
    return path;
}
}  // namespace

Database& db()
{
    if (!TheDatabase)
        platform::raise(3420, {}, QStringLiteral("DatabaseUpdates"));
    return *TheDatabase;
}

TableDefPtr tableDef(const QString& name) { return db().TableDefs().Item(name); }

RecordsetPtr open(const QString& source, const Parameters& params)
{
    const QString sql = source.contains(QLatin1Char(' ')) ? source : QStringLiteral("SELECT * FROM [%1]").arg(source);
    return db().OpenRecordset(sql, dbOpenDynaset, params);
}

QString schemaUpdatePath()
{
    if (!schemaUpdateOverride().isEmpty())
        return schemaUpdateOverride();
    const QString inProgram = QDir(platform::os::appPath()).filePath(QStringLiteral("dbUpdates.mdb"));
    const QString found = platform::os::findFile(inProgram);
    return found.isEmpty() ? inProgram : found;
}

void setSchemaUpdatePath(const QString& path) { schemaUpdateOverride() = path; }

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
    const QString previousUpdates = schemaUpdateOverride();
    mainWorkspace = &ws;
    currentDatabasePath = path;
    setSchemaUpdatePath(schemaUpdates);
    registerUpgradeChain();
    const UpgradeResult r = runDatabaseUpgrade(false);
    mainWorkspace = previousWorkspace;
    currentDatabasePath = previousPath;
    setSchemaUpdatePath(previousUpdates);
    return r;
}

void copyCatalogueRows(const QString& table, bool addSkg)
{
    auto target = open(table);
    auto source_db = mainWorkspace->OpenDatabase(upg::schemaUpdatePath());
    auto source = source_db->OpenRecordset(table);
    while (!source->EOF_()) {
        target->AddNew();
        target->Fields(QStringLiteral("RegType")).setValue(source->Fields(QStringLiteral("RegType")).Value());
        target->Fields(QStringLiteral("KeyValue")).setValue(source->Fields(QStringLiteral("KeyValue")).Value());
        if (addSkg)
            target->Fields(QStringLiteral("SKG")).setValue(target->Fields(QStringLiteral("KeyValue")).Value().toLongLong() / 256);
        target->Fields(QStringLiteral("KeyFunction")).setValue(source->Fields(QStringLiteral("KeyFunction")).Value());
        target->Update();
        source->MoveNext();
    }
    source->Close();
    source_db->Close();
    target->Close();
}

}  // namespace upg
