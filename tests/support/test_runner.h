#pragma once
// The run of a test executable: a QApplication (offscreen unless the case
// runs on the real window system), then GoogleTest with scripted dialogs
// around every test.

#include <functional>

namespace testsupport {

// Runs the executable's tests; beforeEachTest (when given) runs before each
// test is made, after the dialogs are scripted, and once before the first.
int runTests(int argc, char** argv, const std::function<void()>& beforeEachTest = {});

}  // namespace testsupport
