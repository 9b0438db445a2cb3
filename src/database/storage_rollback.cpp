/*
 * Turns the optional fault handed back by the storage layer into its reason text, no fault giving
 * an empty text.
 */
#include "database/storage_rollback.h"

#include "platform/dao/storage_faults.h"
#include "platform/errors.h"

namespace database {

QString storageFault(const std::function<void()>& work)
{
    const std::optional<platform::RuntimeError> fault = platform::dao::takeStorageFault(work);
    return fault ? platform::dao::storageFaultReason(*fault) : QString();
}

}  // namespace database
