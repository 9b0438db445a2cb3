#pragma once
// The whole upgrade chain run by the start-up driver's step loop on a database
// of its own (the build's blank databases, the chain tests, the benchmark).

#include "database/database_version.h"
#include "platform/dao/dao.h"

#include <QString>

namespace database::upg {

// Runs the pass to version 1, steps 1 to 37 and the final pass on path through
// ws, with schemaUpdates as the schema-update database; no compaction, no
// question, no report. The site database's globals are as before afterwards.
UpgradeResult runChain(platform::dao::Workspace& ws, const QString& path, const QString& schemaUpdates);

}  // namespace database::upg
