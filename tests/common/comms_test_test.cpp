/*
 * Runs CommsTest against a simulated register on a pseudo-terminal and checks what it leaves
 * behind: the result, the message box, the lamp and caption of the progress window, the lines of
 * the results window and the userAborted flag. The fixture opens the port and fills currentComms
 * and CommsParams by hand, so a test only chooses whether the register answers and whether
 * messages are wanted. These globals and the link timings are shared by the whole process, and
 * each test starts from values set in SetUp.
 */
#include "common/comms_setup.h"
#include "common/windows/comms_test.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "fixtures.h"
#include "link_doubles.h"
#include "link_timings.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_session.h"
#include "link/run_windows.h"
#include "platform/comm/mscomm.h"
#include "regsim.h"

#include <QLabel>

namespace {

class CommunicationsTest : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        // Type 1020 and number 12 must agree with the layout filled in below, which addresses the
        // register as 000012.
        reg = std::make_unique<regsim::PtyRegister>(1020, 12);
        ASSERT_TRUE(reg->open());
        // The simulated register has to be open before its device path is mapped to COM1, and the
        // mapping must be there before the port opens.
        platform::comm::setPortDevice(1, reg->devicePath());
        port = std::make_unique<platform::comm::MSComm>();
        port->setCommPort(1);
        port->setSettings(QStringLiteral("9600,N,8,1"));
        port->setPortOpen(true);
        // Saved before the fast timings overwrite it. The response wait is set afterwards, or the
        // fast timings would replace it.
        saved = rvlink::timing();
        testsupport::useFastLinkTimings();
        rvlink::timing().responseSeconds = 0.4;
        userAborted = false;
        commsErrorCode = 0;
        currentComms = comms_t{};
        currentComms.link.commsType = commsSerial;
        currentComms.link.serialPort = port.get();
        currentComms.layout.setRegisterNumber(QStringLiteral("000012"));
        currentComms.layout.regtype = 1020;
        // One retry with a wait of 0.4 s lets a silent register fail quickly.
        currentComms.link.retries = 1;
        CommsParams = CommsParams_t{};
        // The same line as the port's "9600,N,8,1", kept a second time because the result messages
        // quote port and speed.
        CommsParams.comPort = 1;
        CommsParams.baudRate = 9600;
        CommsParams.parity = QStringLiteral("N");
        CommsParams.dataBits = 8;
        CommsParams.stopBits = 1;
        appDisplayName = QStringLiteral("VeltraLink");
        frmCommsResult::instance();
    }
    void TearDown() override
    {
        // The windows go first, then currentComms, which holds a raw pointer to the port, and only
        // then the port itself.
        frmCommsResult::unload();
        frmRVProgress::unload();
        rvlink::timing() = saved;
        userAborted = false;
        currentComms = comms_t{};
        port.reset();
        platform::comm::setPortDevice(1, QString());
        TempFolders::TearDown();
    }
    std::unique_ptr<regsim::PtyRegister> reg;
    std::unique_ptr<platform::comm::MSComm> port;
    rvlink::LinkTiming saved;
    // The run draws on the progress and results windows, as in the program.
    rvlink::FormRunWindows windows;
    // Declared after windows because it refers to it; members are destroyed in reverse order, so
    // the reference never outlives its target.
    testsupport::UseRunWindows useWindows{windows};
};

TEST_F(CommunicationsTest, AnsweringRegisterWithMessages)
{
    dialogs->answer(platform::forms::vbOK,
                    QStringLiteral("Comms established to register 000012, an RZ-1020 on Com1 at 9600 baud."));
    EXPECT_TRUE(CommsTest(true));
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Comms Test Result"));
    // Empty parts are skipped, or the line break at the end of the text would make the last entry
    // an empty string.
    const QStringList lines = frmCommsResult::instance().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" Finished")));
    EXPECT_EQ(frmRVProgress::instance().lampColour(), 0x00FF00);
    EXPECT_EQ(frmRVProgress::instance().lbCurCmd->text(), QStringLiteral("Comms OK"));
    EXPECT_FALSE(userAborted);
}

TEST_F(CommunicationsTest, SilentRegisterWithoutMessages)
{
    reg->setSilent(true);
    EXPECT_FALSE(CommsTest(false));
    // Without messages nothing is asked, but the progress and results windows still report the
    // failure.
    EXPECT_TRUE(dialogs->prompts().empty());
    // A failed test sets userAborted even though nobody pressed anything, whereas a successful one
    // leaves it false.
    EXPECT_TRUE(userAborted);
    EXPECT_EQ(frmRVProgress::instance().lampColour(), 0x0000FF);
    EXPECT_EQ(frmRVProgress::instance().lbCurCmd->text(), QStringLiteral("Comms Failed"));
    const QString text = frmCommsResult::instance().text();
    EXPECT_TRUE(text.contains(QStringLiteral("Comms Test"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Failed"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Finished")));
}

TEST_F(CommunicationsTest, SilentRegisterWithMessages)
{
    reg->setSilent(true);
    // The queued answer names the end of the message and the startsWith check below its beginning;
    // the advice in between is left open.
    dialogs->answer(
        platform::forms::vbOK,
        QStringLiteral("\r\n\r\nVeltraLink is currently using ECR 000012, an RZ-1020 on COM1 at 9600,N,8,1."));
    EXPECT_FALSE(CommsTest(true));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_TRUE(dialogs->prompts()[0].text.startsWith(QStringLiteral("There was no register detected.  Please check")));
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Communications Failed"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), platform::forms::vbCritical);
}

}  // namespace
