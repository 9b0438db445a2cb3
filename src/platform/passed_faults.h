#pragma once
// Storage faults of the database (busy, locked, full) that the work around
// them takes as its own failure: a run step, a copy, an import or a tool says
// Failed and rolls back instead of the program ending. While a scope is open,
// the trace guards that such a fault unwinds through let it pass on to the
// scope's owner; any other error ends the program as before.

namespace platform {

class StorageFaultScope {
public:
    StorageFaultScope();
    ~StorageFaultScope();
    StorageFaultScope(const StorageFaultScope&) = delete;
    StorageFaultScope& operator=(const StorageFaultScope&) = delete;
};

// A user's action under way: an event handler the forms layer runs. What the
// handler causes in turn (a Click it makes, a focus move) is part of it.
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;
};
bool actionUnderWay();

// While events are handled (DoEvents, a wait, a modal window), the handlers
// are no part of the work around them: no scope or action is open for them.
class OutsideStorageFaultScopes {
public:
    OutsideStorageFaultScopes();
    ~OutsideStorageFaultScopes();
    OutsideStorageFaultScopes(const OutsideStorageFaultScopes&) = delete;
    OutsideStorageFaultScopes& operator=(const OutsideStorageFaultScopes&) = delete;

private:
    int saved_;
    int savedActions_;
};

// Whether work that takes storage faults as its own is under way (outside
// the events it lets run).
bool storageFaultScopeOpen();

// Set as each run-time error is raised: whether it is a storage fault.
void noteRaisedStorageFault(bool storage);
// The error on its way is a storage fault and a scope is open to take it.
bool storageFaultPassesOn();

}  // namespace platform
