// The run of an executable that can show windows (linked into each one by
// orv_test): a QApplication, and scripted dialogs around every test and
// outside them, so a dialog or modal window no test expects fails the test
// (or the run) that raised it instead of waiting for a user.

#include "fixtures.h"
#include "test_runner.h"

#include "platform/forms/event_faults.h"
#include "platform/forms/modal_script.h"

#include <memory>

namespace testsupport {

namespace {

// The program's own application, which delivers every event as the program
// does. Outside any test (suite set-up, environments) a dialog fails the run.
class ScriptedApplication : public platform::forms::Application {
public:
    ScriptedApplication(int& argc, char** argv) : Application(argc, argv) {}

private:
    ScriptedDialogs outsideTests_;
};

// Fresh scripted dialogs and a modal-window script before each test is made,
// removed after it is gone (fixtures and tests may stack scripts of their own
// on top).
class DialogsPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        script_ = std::make_unique<ScriptedDialogs>();
        modals_ = std::make_unique<platform::forms::ModalScript>(
            [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        modals_.reset();
        script_.reset();
    }

private:
    std::unique_ptr<ScriptedDialogs> script_;
    std::unique_ptr<platform::forms::ModalScript> modals_;
};

const bool installed = [] {
    installWindowRun({[](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
                          return std::make_unique<ScriptedApplication>(argc, argv);
                      },
                      [] { return std::make_unique<DialogsPerTest>(); }});
    return true;
}();

}  // namespace

}  // namespace testsupport
