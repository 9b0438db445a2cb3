#pragma once
// Loopback addresses for the tests' emulated registers. No test takes the
// address the README's walkthrough gives its emulator, so the suite passes
// with such an emulator running beside it.

#include <QString>

namespace testsupport {

// The walkthrough's address, which no test binds.
inline constexpr int kWalkthroughHost = 5;

// "127.0.0.<next>", next moved on past it; the walkthrough's address is passed over.
QString takeLoopbackHost(int& next);

}  // namespace testsupport
