/*
 * Opens a fresh copy of the built database through the program's two globals, the workspace before
 * the database.
 */
#include "site_database.h"
#include "folders.h"

#include "database/database_access.h"

namespace testsupport {

platform::dao::DatabasePtr openBuiltSiteDatabase(const QString& path)
{
    mainWorkspace = &platform::dao::DBEngine().Workspaces(0);
    TheDatabase = mainWorkspace->OpenDatabase(copyBuiltSiteDatabase(path));
    return TheDatabase;
}

}  // namespace testsupport
