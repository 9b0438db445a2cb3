#pragma once
// The program's site database for the tests of the database layer and above.

#include "platform/dao/dao.h"

#include <QString>

namespace testsupport {

// The built blank site database copied to path (copyBuiltSiteDatabase) and
// opened in workspace 0 as the program's: mainWorkspace and TheDatabase.
// Returns the database.
platform::dao::DatabasePtr openBuiltSiteDatabase(const QString& path);

}  // namespace testsupport
