/*
 * Empties the register-related tables of a database file, then compacts it, and returns 0 or an
 * error number. The file is opened exclusively and closed again before the compaction.
 */
#include "database/delete_all_data.h"

#include "database/database_access.h"
#include "database/database_compact.h"
#include "database/register_numbers.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"

#include <QFileInfo>

using namespace platform::dao;

namespace {

bool emptied(TableDef& td)
{
    const QString name = td.Name();
    // Tested first, so this table is kept even if it has a register column.
    if (name == QLatin1String("FDS820"))
        return false;
    if (name == QLatin1String("tblDepartments") || name == QLatin1String("tblPluRetail") ||
        name == QLatin1String("tblLinkedBarcodes"))
        return true;
    for (const auto& f : td.Fields()) {
        const QString lower = f->Name().toLower();
        if (lower == QLatin1String("registernumber") || lower == QLatin1String("regnum"))
            return true;
    }
    return false;
}

}  // namespace

int16_t deleteAllDatabaseData(const QString& DBpath_and_Name)
{
    FS_PROC("DatabaseUpdates", "Function deleteAllDatabaseData", faults::fsArgs("DBpath_and_Name", DBpath_and_Name));
    if (QFileInfo::exists(DBpath_and_Name)) {
        DatabasePtr db = mainWorkspace->OpenDatabase(DBpath_and_Name, true, false);
        // Names are collected first, so that no table is changed while TableDefs is being walked.
        QStringList names;
        for (const auto& td : db->TableDefs())
            if (emptied(*td))
                names << td->Name();
        for (const QString& name : names) {
            // The relation goes first so that it cannot block deleting departments that PLU rows
            // still refer to.
            if (name == QLatin1String("tblDepartments") &&
                findRelation(*db, QStringLiteral("tblDepartmentstblPluRetail")))
                db->Relations().Delete(QStringLiteral("tblDepartmentstblPluRetail"));
            db->Execute(QStringLiteral("Delete * from ") + database::sqlName(name), dbFailOnError);
        }
        db->Close();
    }
    // Cleared so that an older error number is not returned as the compaction's.
    platform::Err.Clear();
    if (!CompactOrRepairTheSecureDatabase(false, true, false, DBpath_and_Name))
        return int16_t(platform::Err.Number ? platform::Err.Number : 3049);
    return 0;
}
