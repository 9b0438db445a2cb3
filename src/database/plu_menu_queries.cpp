/*
 * Merges register menus and site products into one list, as two stored queries: one with
 * six-character codes, one with fourteen. The SQL texts are constants, and CreatePluMenuQuerydef
 * drops the old definitions before creating both again.
 */
#include "database/plu_menu_queries.h"

#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"

// UNION takes its column names from the first SELECT, so Description1 comes out as Description.
// Menu 7 gets Code FC0007 and MenuCode 07; product 123 gets 000123 in both.
const QString qryMenuPlusSql =
    QStringLiteral("SELECT 'FC' & Format([MenuNumber],'0000') AS Code, Format([MenuNumber],'00') AS MenuCode, "
                   "'Menu - ' & PluMenuPreset.MenuDesc AS Description, -1 as IsMenu, RegisterNumber From PluMenuPreset "
                   "WHERE PluMenuPreset.MenuPluSeq=1 UNION select Format(tblPluRetail.Code, '000000') AS Code, "
                   "Format(tblPluRetail.Code, '000000') AS MenuCode, Description1, 0 as IsMenu, '0' as RegisterNumber "
                   "from tblPluRetail;");

// FC plus twelve digits gives menus the same width as the 14-digit product codes.
const QString qryMenuPlus14Sql =
    QStringLiteral("SELECT 'FC' & Format([MenuNumber],'000000000000') AS Code, Format([MenuNumber],'00') AS MenuCode, "
                   "'Menu - ' & PluMenuPreset.MenuDesc AS Description, -1 as IsMenu, RegisterNumber From PluMenuPreset "
                   "WHERE PluMenuPreset.MenuPluSeq=1 UNION select Format(tblPluRetail.Code, '00000000000000') AS Code, "
                   "Format(tblPluRetail.Code, '00000000000000') AS MenuCode, Description1, 0 as IsMenu, '0' as "
                   "RegisterNumber from tblPluRetail;");

int16_t CreatePluMenuQuerydef(platform::dao::Database& db)
{
    FS_PROC("DatabaseUpdates", "Function CreatePluMenuQuerydef");
    for (const QString& name : {QStringLiteral("qryMenuPlus"), QStringLiteral("qryMenuPlus14")}) {
        try {
            if (findQueryDef(db, name))
                db.QueryDefs().Delete(name);
        } catch (const platform::RuntimeError& e) {
            // A failed drop is only noted. If the old query is still there, the creation below
            // fails and its number is returned.
            platform::noteError(e);
        }
    }
    try {
        db.CreateQueryDef(QStringLiteral("qryMenuPlus"), qryMenuPlusSql);
        db.CreateQueryDef(QStringLiteral("qryMenuPlus14"), qryMenuPlus14Sql);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return int16_t(e.number());
    }
    return 0;
}
