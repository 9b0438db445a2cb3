#pragma once
// The way a step, a copy, an import or a tool meets a fault of the database's
// storage (another process holding the file, a full disk): its own failure
// and a rollback, never the end of the program.

#include <QString>
#include <functional>

namespace database {

// Runs work inside a platform::StorageFaultScope, so that the procedures it
// calls pass a storage fault (platform::dao::isStorageFault) on to here. Such
// a fault rolls back the transactions of mainWorkspace begun inside work and
// comes back as
// its reason ("there is not enough space on the disk" for a full disk); empty
// when work returned. Any other error goes on to the caller after the same
// rollback.
QString storageFault(const std::function<void()>& work);

// Rolls mainWorkspace's transactions back down to level; a failure of the
// rollback is noted, never raised.
void rollBackTo(int level);

}  // namespace database
