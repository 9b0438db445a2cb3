// The wiring point: a hook called while missing raises 91 naming it.

#include "app/program_services.h"
#include "common/common_hooks.h"
#include "database/database_access.h"
#include "faults/mod_fail_safe.h"
#include "fixtures.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/link_hooks.h"
#include "link/progress.h"
#include "link/forms/frm_rv_progress.h"
#include "link/run_windows.h"
#include "platform/errors.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Calls link code while the hooks it relies on are empty, then checks that installing the program
// services fills them. Before a test runs, the fixture replaces both hook tables with
// default-constructed ones and sets the run windows to null. TearDown installs the services again,
// so tests that run later in the same process find them filled. A request to end the program goes
// to a handler that records the code in endCodes, and the earlier handler is put back afterwards.
class MissingHooks : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        faults::fsResetForTest();
        savedEnd_ = platform::setEndProgramHandler([this](int code) { endCodes.push_back(code); });
        rvlink::hooks() = rvlink::Hooks{};
        common::hooks() = common::Hooks{};
        rvlink::setRunWindows(nullptr);
    }
    void TearDown() override
    {
        installProgramServices();
        faults::fsResetForTest();
        platform::setEndProgramHandler(savedEnd_);
        mainFormLoaded = false;
        platform::Err.Clear();
        TempFolders::TearDown();
    }
    std::vector<int> endCodes;
    platform::EndProgramHandler savedEnd_;
};

TEST_F(MissingHooks, EachCallRaises91NamingTheHook)
{
    struct Case {
        const char* hook;
        std::function<void()> call;
        bool trapped = true;  // a procedure's trap ends the program, with the fatal message
    };
    comms_t ct;
    ct.layout.setRegisterNumber(QStringLiteral("000001"));
    QByteArray buf("0000");
    const Case cases[] = {
        {"rvlink::hooks().handlerDispatch", [&] { rvlink::handler_dispatch(ct, 19, 0, buf); }},
        {"rvlink::runWindows()", [] { UpdateProgress(QStringLiteral("Send"), QString(), QString()); }},
        {"rvlink::runWindows()",
         [] {
             QString reason;
             commsResultShown = true;
             RefreshCommsResult(QStringLiteral("000001"), QStringLiteral("PLUs"), true, reason);
         }},
    };
    commsLogActive = commsTraceEnabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        // The fail-safe state is process-wide, so it is reset per case to keep a fatal error
        // trapped in one case out of the next.
        faults::fsResetForTest();
        // The answer must be queued before the call, because the fatal message comes up inside it,
        // before the error reaches the catch.
        if (c.trapped)
            dialogs->answer(platform::forms::vbOK, QStringLiteral(" encountered a fatal error and has terminated!"));
        try {
            c.call();
            // Reached only when the call returns without raising, which means the missing hook
            // went unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 91);
            EXPECT_TRUE(e.description().contains(QLatin1String(c.hook))) << e.description().toStdString();
        }
    }
    commsLogActive = commsTraceEnabled = false;
    commsResultShown = false;
}

TEST_F(MissingHooks, InstallingTheProgramServicesFillsThem)
{
    installProgramServices();
    EXPECT_TRUE(rvlink::hooks().handlerDispatch.installed());
    EXPECT_TRUE(common::hooks().mainSocket.installed());
    // The cast is made on a pointer, so another implementation gives null and a failed check,
    // where a cast on the reference would throw.
    EXPECT_NE(dynamic_cast<rvlink::FormRunWindows*>(&rvlink::runWindows()), nullptr);
}

}  // namespace
