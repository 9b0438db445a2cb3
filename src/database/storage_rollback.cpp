#include "database/storage_rollback.h"

#include "database/database_access.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/passed_faults.h"

namespace database {

void rollBackTo(int level)
{
    while (mainWorkspace && mainWorkspace->transactionLevel() > level) {
        try {
            mainWorkspace->Rollback();
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
            return;
        }
    }
}

QString storageFault(const std::function<void()>& work)
{
    const int level = mainWorkspace ? mainWorkspace->transactionLevel() : 0;
    try {
        // The procedures work calls pass such a fault on to here.
        const platform::StorageFaultScope scope;
        work();
    } catch (const platform::RuntimeError& e) {
        rollBackTo(level);
        if (!platform::dao::isStorageFault(e))
            throw;
        platform::noteRaisedStorageFault(false);
        platform::noteError(e);
        return platform::dao::storageFaultReason(e);
    } catch (...) {
        rollBackTo(level);
        throw;
    }
    return {};
}

}  // namespace database
