#include "test_runner.h"
#include "fixtures.h"

#include "platform/forms/modal_script.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace testsupport {

namespace {

// Fresh scripted dialogs and a modal-window script before each test is made,
// removed after it is gone, so a dialog or modal window no test expects fails
// the test that raised it (fixtures and tests may stack scripts of their own
// on top). The executable's own set-up runs between them.
class DialogsPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit DialogsPerTest(std::function<void()> beforeEachTest) : beforeEachTest_(std::move(beforeEachTest)) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        script_ = std::make_unique<ScriptedDialogs>();
        // Every test starts on the same hooks, whatever the one before it
        // replaced or cleared.
        if (beforeEachTest_)
            beforeEachTest_();
        modals_ = std::make_unique<platform::forms::ModalScript>(
            [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        modals_.reset();
        script_.reset();
    }

private:
    std::function<void()> beforeEachTest_;
    std::unique_ptr<ScriptedDialogs> script_;
    std::unique_ptr<platform::forms::ModalScript> modals_;
};

}  // namespace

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
    QApplication app(argc, argv);
    // Outside any test (suite set-up, environments) a dialog fails the run.
    ScriptedDialogs outsideTests;
    if (beforeEachTest)
        beforeEachTest();
    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogsPerTest(beforeEachTest));
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
