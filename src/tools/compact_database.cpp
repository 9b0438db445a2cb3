#include "tools/database_commands.h"

#include "database/database_access.h"
#include "database/database_compact.h"
#include "faults/fs_guard.h"

void mnuCompactDatabase_Click()
{
    FS_PROC("frmMain", "Sub mnuCompactDatabase_Click");
    CompactOrRepairTheSecureDatabase(false, false, true, currentDatabasePath, QString());
    // A failed compaction leaves the database closed: it is open again
    // before the next command.
    database::reopenSiteDatabase();
}
