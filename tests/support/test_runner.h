#pragma once
// The run of a test executable: the Qt application (offscreen unless the case
// runs on the real window system), then GoogleTest with the executable's own
// set-up before every test.

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Runs the executable's tests; beforeEachTest (when given) runs before each
// test is made, and once before the first.
int runTests(int argc, char** argv, const std::function<void()>& beforeEachTest = {});

// What the run of an executable that can show windows adds: their
// application, with the dialogs outside any test scripted while it lives, and
// a listener that scripts each test's dialogs and modal windows from before
// the executable's set-up until the test is gone. The fixtures' forms part
// (windows_run.cpp) installs it before main runs.
struct WindowRun {
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> application;
    std::function<std::unique_ptr<::testing::TestEventListener>()> eachTest;
};
void installWindowRun(WindowRun run);

}  // namespace testsupport
