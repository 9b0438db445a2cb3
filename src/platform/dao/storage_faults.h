#pragma once
// Faults of the database's storage rather than of the statement: another
// process holding the file (busy, locked), a full disk, an input/output
// failure. A run step, a copy, an import or a tool reports such a fault as its
// own failure and rolls back; the program goes on.

#include "platform/errors.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::dao {

class Workspace;

// Busy or locked (3260, 3218), full (3026, and 61 of a file write) or an
// input/output failure (3043), by SQLite's code where the error carries one.
bool isStorageFault(const RuntimeError& e);
bool isStorageFault(int number);

// The reason a result line or a message gives: "there is not enough space on
// the disk" for a full disk, else the error's description without its full stop.
QString storageFaultReason(const RuntimeError& e);
QString storageFaultReason(int number, const QString& description);

// The message a user's action gives for such a fault: the cause (another
// program holding the database, a full disk, a failed read or write) with
// storageFaultReason, and that the action changed nothing.
QString storageFaultMessage(const RuntimeError& e);
QString storageFaultMessage(int number, const QString& description);

// The transaction levels of the engine's workspaces when it is made;
// rollBack() undoes the transactions begun since, and never raises.
class TransactionMark {
public:
    TransactionMark();
    void rollBack() const;

private:
    std::vector<std::pair<std::weak_ptr<Workspace>, int>> levels_;
};

// Runs work as one action that takes the storage faults leaving it as its
// own: the procedures it calls pass such a fault on to here
// (platform::StorageFaultScope), the transactions of every workspace begun
// inside work are rolled back, and the fault comes back, noted in Err.
// Nothing when work returned. Any other error goes on after the same
// rollback.
std::optional<RuntimeError> takeStorageFault(const std::function<void()>& work);

// How long a statement waits for another process's lock before it fails
// busy, in milliseconds; connections opened afterwards take it.
int busyTimeout();
void setBusyTimeout(int milliseconds);

}  // namespace platform::dao
