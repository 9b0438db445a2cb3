#include "test_runner.h"

#include "platform/errors.h"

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

// An end of the program that no test asked for fails the test it came in (or
// the run, outside any test), as a stray dialog does: without this the end
// would leave the case's process, with code 0 on the quiet paths, and the
// case would pass. A fixture that expects an end puts a handler of its own in
// its place for the test and gives this one back afterwards.
void unaskedEnd(int code)
{
    ADD_FAILURE() << "The program ended with code " << code << ", which the test did not ask for.";
}

class EndsPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { platform::setEndProgramHandler(unaskedEnd); }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::setEndProgramHandler(unaskedEnd); }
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
    platform::setEndProgramHandler(unaskedEnd);
    if (beforeEachTest)
        beforeEachTest();
    // Listeners start a test in the order they were added and end it in the
    // reverse: each test's scripts are made before its set-up and go last.
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new EndsPerTest);
    if (windows.eachTest)
        listeners.Append(windows.eachTest().release());
    if (beforeEachTest)
        listeners.Append(new SetUpPerTest(beforeEachTest));
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
