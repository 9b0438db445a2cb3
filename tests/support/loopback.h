#pragma once
// Loopback addresses for the tests' emulated registers. A run of the suite
// takes one block of addresses: block 0 is 127.0.0.1-127, block 1 is
// 127.0.0.128-254 (ORV_TEST_LOOPBACK_BLOCK=1), so that two checkouts' suites
// can run at once on one machine. No test takes the address the README's
// walkthrough gives its emulator, so the suite passes with such an emulator
// running beside it.

#include <QString>

namespace testsupport {

// The walkthrough's address (in block 0), which no test binds.
inline constexpr int kWalkthroughHost = 5;

// The block this run takes: ORV_TEST_LOOPBACK_BLOCK, 0 when unset.
int loopbackBlock();

// "127.0.0.<n>" of this run's block, n from 1 to 127; n is never the
// walkthrough's address.
QString loopbackHost(int n);

// The text with each address 127.0.0.<n> of block 0 in it given as this
// run's loopbackHost(n): for tables and expected texts written for block 0.
QString inLoopbackBlock(QString text);

// Addresses handed out in turn from first to last (of 1..127), over again
// from first after the last.
class LoopbackRange {
public:
    LoopbackRange(int first, int last) : first_(first), last_(last), next_(first) {}
    // The next address, and its number within the block.
    QString take();
    int lastNumber() const { return taken_; }

private:
    int first_, last_, next_, taken_ = 0;
};

}  // namespace testsupport
