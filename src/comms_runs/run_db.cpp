/*
 * Gives a run its scoped second database connection, its transactions and two small lookups.
 * RunDatabase owns the connection through db_ and lends it to the rest of the program as a bare
 * pointer in currentComms.run, so it must outlive each use of that pointer. inStepTransaction
 * works on mainWorkspace instead and reports a storage fault as text.
 */
#include "comms_runs/run_db.h"

#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/fixed_layouts.h"
#include "platform/comm/mscomm.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDir>

namespace comms_runs {

RunDatabase::RunDatabase()
{
    FS_PROC("frmMain", "Sub openRunDatabase");
    db_ = currentComms.run.runWorkspace->OpenDatabase(currentDatabasePath, false, false);
    currentComms.run.runDatabase = db_.get();
}

RunDatabase::~RunDatabase()
{
    // No trace guard: this runs while an error may be unwinding the run.
    try {
        // The lent pointer is cleared before the close, so nothing can reach a closed database
        // through currentComms.
        currentComms.run.runDatabase = nullptr;
        if (db_)
            db_->Close();
        db_.reset();
        if (!CommsParams.modemConnected) {
            platform::comm::MSComm* port = common::hooks().mainSerialPort();
            if (port && port->PortOpen())
                port->setPortOpen(false);
        }
    } catch (const platform::RuntimeError& e) {
        // Rethrowing here would end the program, since a destructor may not let an exception out.
        platform::noteError(e);
    }
}

StepOutcome inStepTransaction(const std::function<bool()>& request)
{
    FS_PROC("frmMain", "Function inStepTransaction");
    StepOutcome out;
    out.fault = database::storageFault([&] {
        mainWorkspace->BeginTrans();
        if (request()) {
            mainWorkspace->CommitTrans();
            // Set after CommitTrans, so a commit that raises leaves ok false. A request that
            // returns false leaves fault empty too, which is how callers tell a refusal from a
            // storage fault.
            out.ok = true;
        } else {
            mainWorkspace->Rollback();
        }
    });
    return out;
}

QString storeFaultReason()
{
    // Both conditions count: code 30 gives an empty reason even if lastDbErrorNumber still holds a
    // storage fault.
    if ((commsErrorCode != 50 && commsErrorCode != 24) || !platform::dao::isStorageFault(lastDbErrorNumber))
        return {};
    return platform::dao::storageFaultReason(lastDbErrorNumber, lastDbErrorText);
}

int32_t countRows(const QString& sql, const platform::dao::Parameters& params)
{
    FS_PROC("frmMain", "Function countRows", faults::fsArgs("sql", sql));
    auto rs = TheDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
    // A query without rows counts as 0.
    const int32_t n = rs->EOF_() ? 0 : int32_t(NullSafeNum(rs->Fields(0).Value()).toLongLong());
    rs->Close();
    return n;
}

bool workingFileExists(const QString& name)
{
    FS_PROC("frmMain", "Function workingFileExists", faults::fsArgs("name", name));
    const QString found = platform::os::findFile(QDir::current().filePath(name));
    return !found.isEmpty() && platform::os::isNormalFile(found);
}

}  // namespace comms_runs
