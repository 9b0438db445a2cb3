#pragma once
// Loopback addresses for the tests' emulated registers. The README's
// walkthrough runs its emulator on 127.0.0.5 (regsim --tcp 127.0.0.5): no test
// takes that address, so the suite passes with such an emulator beside it.

#include <QString>

namespace testsupport {

// The walkthrough's address, which no test binds.
inline constexpr int kWalkthroughHost = 5;

// "127.0.0.<next>", next moved on past it; the walkthrough's address is passed over.
QString takeLoopbackHost(int& next);

}  // namespace testsupport
