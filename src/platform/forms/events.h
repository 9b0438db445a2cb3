#pragma once
// The event loop as the program's wait loops use it.

#include <functional>

namespace platform::forms {

// Processes the pending window and socket events (VB's DoEvents).
void doEvents();

// Processes pending events; when none were pending, sleeps on the event loop
// until the next event arrives or maxMs passes. Every polling loop calls this
// between checks, so a wait never spins a core and data wakes it at once.
void waitForEvents(int maxMs = 10);

// Polls done() through waitForEvents until it is true or timeoutMs passes
// (a negative time-out waits for ever). Returns done()'s last value.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace platform::forms
