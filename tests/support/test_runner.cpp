#include "test_runner.h"

#include <cstdio>
#include <utility>

namespace testsupport {

namespace {

WindowRun& windowRun()
{
    static WindowRun run;
    return run;
}

// Every test starts on the same hooks, whatever the one before it replaced or
// cleared.
class SetUpPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit SetUpPerTest(std::function<void()> beforeEachTest) : beforeEachTest_(std::move(beforeEachTest)) {}
    void OnTestStart(const ::testing::TestInfo&) override { beforeEachTest_(); }

private:
    std::function<void()> beforeEachTest_;
};

}  // namespace

void installWindowRun(WindowRun run)
{
    windowRun() = std::move(run);
}

int runTests(int argc, char** argv, const std::function<void()>& beforeEachTest)
{
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases at its start: no window system needed for that.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A case run again on the real window system needs an X display; without
    // one (no Xvfb started for it) CTest counts it skipped.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("No X display (DISPLAY is empty): the case on the xcb platform is skipped.\n");
        return 77;
    }
    const WindowRun& windows = windowRun();
    const std::unique_ptr<QCoreApplication> app =
        windows.application ? windows.application(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    if (beforeEachTest)
        beforeEachTest();
    // Listeners start a test in the order they were added and end it in the
    // reverse: each test's scripts are made before its set-up and go last.
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    if (windows.eachTest)
        listeners.Append(windows.eachTest().release());
    if (beforeEachTest)
        listeners.Append(new SetUpPerTest(beforeEachTest));
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
