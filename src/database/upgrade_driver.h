#pragma once
// The step loop the upgrade chain runs in: each step in its own transaction
// of the workspace, on the database opened exclusively, committed together with
// the raised version; a failing step is rolled back and stops the loop.

#include "platform/dao/dao.h"

#include <QString>

namespace upg {

// The database the chain works on, its workspace and the schema-update
// database beside the program.
void setDatabase(platform::dao::Workspace& ws, const QString& path, const QString& schemaUpdates);

// The steps work on the start-up driver's site database instead: TheDatabase
// on mainWorkspace at currentDatabasePath, dbUpdates.mdb of the program folder.
// Until the next setDatabase.
void useSiteDatabase();

struct UpgradeResult {
    bool failed = false;
    int version = 0;       // stored version at the end (the failed step's on failure)
    int stepsRun = 0;
    QString description;   // engine text of the error that stopped a step
    QString tag;           // failure tag of the step
};

// Brings the database to the current version and runs the final pass.
UpgradeResult runChain();

// Set by step 33 when the register list has rows: the final pass renews the
// PLU menu queries.
extern bool recreateMenuQueries;

}  // namespace upg
