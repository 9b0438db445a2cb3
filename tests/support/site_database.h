#pragma once
// The program's site database for the tests of the database layer and above.

#include "link/link_hooks.h"
#include "platform/dao/dao.h"

#include <QString>

namespace testsupport {

// The built blank site database copied to path (copyBuiltSiteDatabase) and
// opened in workspace 0 as the program's: mainWorkspace and TheDatabase.
// Returns the database.
platform::dao::DatabasePtr openBuiltSiteDatabase(const QString& path);

// The link reads the registers' layouts from TheDatabase's FDS table, as in
// the program, while this lives; the link's hooks are as before once it goes.
class SiteDatabaseLayouts {
public:
    SiteDatabaseLayouts();
    ~SiteDatabaseLayouts();
    SiteDatabaseLayouts(const SiteDatabaseLayouts&) = delete;
    SiteDatabaseLayouts& operator=(const SiteDatabaseLayouts&) = delete;

private:
    rvlink::Hooks saved_;
};

}  // namespace testsupport
