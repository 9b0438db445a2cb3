#pragma once
// A user's action that meets a fault of the database's storage (another
// program holding it, a full disk, a failed read or write) fails as that
// action, never as a fault of the program: the handler stops, what it began
// on the database is rolled back, a message gives the data layer's reason and
// the window goes on as the handler left it.

#include <functional>

namespace platform::forms {

// Runs an event handler. Inside work that takes storage faults as its own (a
// handler run by another one, a step of a run) it only runs, so the fault
// reaches the outermost. False when a storage fault stopped the handler; any
// other error goes on.
bool runEvent(const std::function<void()>& handler);

}  // namespace platform::forms
