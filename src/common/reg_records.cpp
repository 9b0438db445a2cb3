/*
 * Keeps a register's modified mark and removes registers from the database. DeleteRegister is the
 * part that talks to the user: it calls ZotRegisterFromDatabase for the work, then shows and logs
 * the outcome. The removal catches its runtime errors, notes them in platform::Err and answers
 * false, and storageFaultNote later reads that same shared error to explain the failure. The
 * per-register deletes are driven by the list in registerTables.
 */
#include "common/reg_records.h"

#include "common/comms_log.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_log_file.h"
#include "link/veltra_comms.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QFile>

namespace {

// Raises error 91 when no database is open, so callers can use the reference without a test of
// their own.
platform::dao::Database& db()
{
    if (!TheDatabase)
        platform::raise(91, {}, QStringLiteral("RegRecords"));
    return *TheDatabase;
}

// The number goes through RNFormat before the comparison, so callers may pass it unformatted. The
// result is a dynaset because MarkRegisterModified edits the row it gets here.
platform::dao::RecordsetPtr registerRow(const QString& regnum)
{
    return db().OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                              platform::dao::dbOpenDynaset, platform::dao::Parameters{RNFormat(regnum)});
}

}  // namespace

// The list is built on the first call and returned by reference afterwards. A table added here
// must have a RegisterNumber column, since ZotRegisterFromDatabase filters on it; without one that
// delete fails and the whole removal is rolled back.
const QStringList& registerTables()
{
    static const QStringList tables = {
        QStringLiteral("FreeKey"),
        QStringLiteral("DirectKey"),
        QStringLiteral("FuncText"),
        QStringLiteral("tblLogoText"),
        QStringLiteral("CondimentTables"),
        QStringLiteral("PluMenuPreset"),
        QStringLiteral("SRVParameter"),
        QStringLiteral("tblAutoKey"),
        QStringLiteral("tblTcpConfig"),
        QStringLiteral("RegisterParameters"),
        QStringLiteral("FDS"),
        QStringLiteral("AllRam"),
        QStringLiteral("DirectKey3900"),
        QStringLiteral("FreeKey3900"),
        QStringLiteral("KeyAttribute3900"),
        QStringLiteral("KeyboardName3900"),
        QStringLiteral("KeySize3900"),
    };
    return tables;
}

bool IsRegisterModified(const QString& regnum)
{
    FS_PROC("RegRecords", "Function IsRegisterModified", faults::fsArgs("regnum", regnum));
    auto rs = registerRow(regnum);
    // The EOF test must come first, as an empty recordset has no current row to read. An unknown
    // register therefore counts as not modified.
    const bool modified = !rs->EOF_() && NullSafeBoolean(rs->Fields("RegisterModified").Value());
    rs->Close();
    return modified;
}

void MarkRegisterModified(const QString& regnum, bool modified)
{
    FS_PROC("RegRecords", "Sub MarkRegisterModified", faults::fsArgs("regnum", regnum, "modified", modified));
    auto rs = registerRow(regnum);
    // An unknown register is passed over silently; no row is added for it.
    if (!rs->EOF_()) {
        rs->Edit();
        rs->Fields("RegisterModified").setValue(modified);
        rs->Update();
    }
    rs->Close();
}

// Reads the error last noted in platform::Err, so call it straight after the failure, before other
// work can note another error.
QString storageFaultNote()
{
    const platform::ErrObject& e = platform::Err;
    if (!platform::dao::isStorageFault(e.Number))
        return {};
    return QStringLiteral("  ") + platform::dao::storageFaultMessage(e.Number, e.Description);
}

void DeleteRegister(const QString& reg_Num, int16_t reg_Type)
{
    FS_PROC("RegRecords", "Sub DeleteRegister", faults::fsArgs("reg_Num", reg_Num, "reg_Type", reg_Type));
    using namespace platform::forms;
    // The false argument selects the removal of this one register rather than the product and
    // department tables.
    if (ZotRegisterFromDatabase(reg_Num, false)) {
        MsgBox(QStringLiteral("Register ") + reg_Num + QStringLiteral(" successfully deleted from database."),
               vbInformation | vbOKOnly, QStringLiteral("Delete Result"));
        // The description comes from the caller's reg_Type, so it needs nothing from the rows just
        // deleted.
        LogNonCommsMessage(QStringLiteral("Info: Register ") + reg_Num + QStringLiteral(", ") +
                           EcrDescription(reg_Type) + QStringLiteral(", was removed from the database."));
    } else {
        MsgBox(QStringLiteral("There was a problem deleting register ") + reg_Num + QStringLiteral(".") +
                   storageFaultNote(),
               vbCritical | vbOKOnly, QStringLiteral("Delete Result"));
    }
}

bool ZotRegisterFromDatabase(const QString& reg_Number, bool DeletePluAndDeptData)
{
    FS_PROC("RegRecords", "Function ZotRegisterFromDatabase",
            faults::fsArgs("reg_Number", reg_Number, "DeletePluAndDeptData", DeletePluAndDeptData));
    // All deletes are one transaction: a step that fails leaves every table as
    // it was. The dump file goes only after the rows are committed.
    bool inTransaction = false;
    try {
        const QString N = RNFormat(reg_Number);
        // The database and the workspace are both checked before BeginTrans. A failure here leaves
        // inTransaction false, and the handler then has nothing to roll back.
        platform::dao::Database& d = db();
        if (!mainWorkspace)
            platform::raise(91, {}, QStringLiteral("RegRecords"));
        mainWorkspace->BeginTrans();
        inTransaction = true;
        // This branch empties both tables for the whole site and returns. reg_Number plays no part
        // in the deletes, and the register's own rows stay.
        if (DeletePluAndDeptData) {
            d.Execute(QStringLiteral("DELETE * FROM tblPluRetail"), platform::dao::dbFailOnError);
            d.Execute(QStringLiteral("DELETE * FROM tblDepartments"), platform::dao::dbFailOnError);
            mainWorkspace->CommitTrans();
            return true;
        }
        const QString dump = platform::os::findFile(QStringLiteral("Suck") + N + QStringLiteral(".txt"));
        // A table name cannot be a bound parameter, so it is joined into the text from the fixed
        // list, while the register number is bound. dbFailOnError turns a failed delete into an
        // error that reaches the handler below.
        for (const QString& table : registerTables())
            d.Execute(QStringLiteral("DELETE * FROM [") + table + QStringLiteral("] WHERE RegisterNumber = ?"),
                      platform::dao::dbFailOnError, platform::dao::Parameters{N});
        if (!dump.isEmpty()) {
            ClearReadOnlyFlag(dump);
            if (!QFile::remove(dump))
                platform::raise(75, {}, QStringLiteral("RegRecords"));
        }
        mainWorkspace->CommitTrans();
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        if (inTransaction) {
            // Rollback can fail as well. Its error is noted here so that the caller still gets
            // false instead of an exception.
            try {
                mainWorkspace->Rollback();
            } catch (const platform::RuntimeError& e2) {
                platform::noteError(e2);
            }
        }
        return false;
    }
}
