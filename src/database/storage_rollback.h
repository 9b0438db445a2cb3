#pragma once
// The way a step, a copy, an import or a tool meets a fault of the database's
// storage (another process holding the file, a full disk): its own failure
// and a rollback, never the end of the program.

#include <QString>
#include <functional>

namespace database {

// Runs work as platform::dao::takeStorageFault does: a storage fault leaving
// it (platform::dao::isStorageFault) is rolled back and comes back as its
// reason ("there is not enough space on the disk" for a full disk); empty when
// work returned. Any other error goes on to the caller after the same
// rollback.
QString storageFault(const std::function<void()>& work);

}  // namespace database
