#include "site_database.h"
#include "folders.h"

#include "database/database_access.h"
#include "link/fds_table.h"

namespace testsupport {

platform::dao::DatabasePtr openBuiltSiteDatabase(const QString& path)
{
    mainWorkspace = &platform::dao::DBEngine().Workspaces(0);
    TheDatabase = mainWorkspace->OpenDatabase(copyBuiltSiteDatabase(path));
    return TheDatabase;
}

SiteDatabaseLayouts::SiteDatabaseLayouts() : saved_(rvlink::hooks())
{
    rvlink::hooks().fdsRowLoader = [](const QString& registerNumber, int16_t file, FDSEntry& entry) {
        return TheDatabase && rvlink::loadFdsRow(*TheDatabase, registerNumber, file, entry);
    };
}

SiteDatabaseLayouts::~SiteDatabaseLayouts()
{
    rvlink::hooks() = saved_;
}

}  // namespace testsupport
