#pragma once
// The link's hooks for the tests of the link alone: what lies above the link
// (the receive handlers, the progress window) as stand-ins that take no packet
// and draw nothing.

#include "link/run_windows.h"

namespace testsupport {

// Every hook of rvlink::hooks() on its stand-in, and the run windows that draw
// nothing.
void installLinkDoubles();

// Sets windows as rvlink::runWindows() while it lives, the ones set before
// again after.
class UseRunWindows {
public:
    explicit UseRunWindows(rvlink::RunWindows& windows) : before_(rvlink::setRunWindows(&windows)) {}
    ~UseRunWindows() { rvlink::setRunWindows(before_); }
    UseRunWindows(const UseRunWindows&) = delete;
    UseRunWindows& operator=(const UseRunWindows&) = delete;

private:
    rvlink::RunWindows* before_;
};

}  // namespace testsupport
