// From the main window's "EC&R's" through "Test Comms" to the communications
// test of the chosen register: serial over a pseudo-terminal, HTTP and MWS on
// a loopback address.

#include "link_timings.h"
#include "register_fixture.h"

#include "app/frm_main.h"
#include "app/program_services.h"
#include "common/reg_lookups.h"
#include "comms_runs/run_globals.h"
#include "editors/editor_hooks.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_session.h"
#include "link/veltra_http.h"
#include "link/veltra_mws.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"
#include "regsim.h"
#include "tcp_register.h"
#include "loopback.h"

#include <QTest>

using namespace platform::forms;

namespace {

// These tests let the Test Comms button run the real link code against a simulated register. The
// link timings are global, so they are shortened for each test and put back afterwards.
class RegisterCommsTest : public RegisterWindowFixture {
protected:
    void SetUp() override
    {
        RegisterWindowFixture::SetUp();
        // The copy has to be taken before the fast timings are set, or TearDown would restore the
        // shortened values.
        saved = rvlink::timing();
        testsupport::useFastLinkTimings();
        // These two are set after the fast timings so that they hold whatever those chose.
        rvlink::timing().responseSeconds = 0.4;
        rvlink::timing().tcpConnectSeconds = 3;
    }
    void TearDown() override
    {
        // Put back before the base teardown, so that later tests start from the timings found at
        // SetUp.
        rvlink::timing() = saved;
        RegisterWindowFixture::TearDown();
    }
    // Adds a serial register through the window, at 9600,N,8,1 on port 1 (a
    // pseudo-terminal takes no parity setting).
    static void addSerial(frCommSettings& f, const QString& number, int type)
    {
        // The same button opens the entry here and saves it at the end. The click on the name
        // field in between moves the focus out of the number before the type is chosen.
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        QTest::keyClicks(f.tbRegno, number);
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);
        chooseType(f, type);
        // The list positions stand for 9600, N and 8. The log header checked in the serial test,
        // 9600,N,8,1, depends on them, so a change in the order of a list shows up there.
        f.cbBaudRate->setListIndex(2);
        f.cbParity->setListIndex(2);
        f.cbDataBits->setListIndex(1);
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
    }
    QStringList resultLines() const
    {
        // Empty parts are skipped, so the line break after the last message does not hide it from
        // back().
        return frmCommsResult::instance().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    rvlink::LinkTiming saved;
};

TEST_F(RegisterCommsTest, SerialRegisterAddedAndTestedFromTheMainWindow)
{
    regsim::PtyRegister reg(1020, 12);
    ASSERT_TRUE(reg.open());
    platform::comm::setPortDevice(1, reg.devicePath());
    // No colour is -1, so the value also shows whether the callback below ran at all.
    int lamp = -1;
    openWindow([&](frCommSettings& f) {
        addSerial(f, QStringLiteral("12"), 1020);
        ASSERT_EQ(f.cbRegno->Text(), QStringLiteral("000012"));
        f.cbCommsLog->setListIndex(0);
        // The callback reads the lamp while the result box is being answered. After openWindow
        // returns it would be too late to see the colour that goes with the message.
        dialogs->answer(vbOK, QStringLiteral("Comms established to register 000012, an RZ-1020 on Com1 at 9600 baud."),
                        [&] { lamp = frmRVProgress::instance().lampColour(); });
        // No Cancel follows: the command itself closes the settings window and then runs the test.
        QTest::mouseClick(f.btCommand, Qt::LeftButton);
    });
    EXPECT_EQ(lamp, 0x00FF00);  // green while the result is shown
    EXPECT_FALSE(frCommSettings::loaded());
    EXPECT_TRUE(registerSelectionMade);
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
    ASSERT_TRUE(frmCommsResult::loaded());
    EXPECT_EQ(frmCommsResult::instance().windowTitle(), QStringLiteral("Communications Results - Sending"));
    const QStringList lines = resultLines();
    // The run has to leave at least the test's own line and the closing one, which is read through
    // back().
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" Finished")));
    EXPECT_TRUE(lines.filter(QStringLiteral("Comms Test")).size() == 1);
    EXPECT_GE(reg.identifications(), 1);
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Comms Test Result"));
    EXPECT_EQ(mousePointer(), vbDefault);
    // The comms log was on for the register ("Yes"): its header names it.
    EXPECT_TRUE(commsLog().contains(QStringLiteral("ECR 000012, an RZ-1020 on COM1 at 9600,N,8,1")));

    // The next opening preselects it; leaving with Cancel runs nothing and
    // closes the results window left open.
    openWindow([&](frCommSettings& f) {
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("000012"));
        f.btCancel->click();
    });
    // The first opening left this flag true, so Cancel has to clear it.
    EXPECT_FALSE(registerSelectionMade);
    EXPECT_FALSE(frmCommsResult::loaded());
}

TEST_F(RegisterCommsTest, SilentRegisterAndAPortThatCannotBeOpened)
{
    regsim::PtyRegister reg(1020, 12);
    ASSERT_TRUE(reg.open());
    // The line can be opened but gets no reply, which separates a silent register from a port that
    // fails to open.
    reg.setSilent(true);
    // A path that does not exist makes the opening of port 1 fail.
    platform::comm::setPortDevice(1, QStringLiteral("/nonexistent/tty"));
    openWindow([&](frCommSettings& f) {
        addSerial(f, QStringLiteral("12"), 1020);
        // Part of the message is enough for a match. The text starts at the bracket, which leaves
        // the error details before it unchecked.
        dialogs->answer(vbOK, QStringLiteral(") when trying to use Comm port."));
        QTest::mouseClick(f.btCommand, Qt::LeftButton);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Action"));
        EXPECT_TRUE(frCommSettings::loaded());  // the window stays
        EXPECT_FALSE(registerSelectionMade);
        // The port now leads to the silent register. The second click in the same window therefore
        // gets past the opening and fails for want of an answer.
        platform::comm::setPortDevice(1, reg.devicePath());
        dialogs->answer(vbOK, QStringLiteral("There was no register detected."));
        QTest::mouseClick(f.btCommand, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Communications Failed"));
    EXPECT_EQ(dialogs->prompts().back().icon(), vbCritical);
    const QStringList lines = resultLines();
    ASSERT_FALSE(lines.isEmpty());
    // A failed test must not end with the line that marks a completed one.
    EXPECT_FALSE(lines.back().endsWith(QStringLiteral(" Finished")));
    // The button was pressed twice, but the results hold one test: the attempt that could not open
    // the port adds none.
    EXPECT_EQ(lines.filter(QStringLiteral("Comms Test")).size(), 1);
}

TEST_F(RegisterCommsTest, RegisterWithATelephoneNumberIsDialledFirst)
{
    addRegister(QStringLiteral("000012"), 1020);
    // The blanks around the number are deliberate; the dialling hook must receive it without them.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModemNumber = ' 0123456 ', RegisterModemHangup = True"));
    regsim::PtyRegister reg(1020, 12);
    ASSERT_TRUE(reg.open());
    platform::comm::setPortDevice(1, reg.devicePath());
    QStringList dialled;
    int hangups = 0;
    bool dialResult = false;
    // The hooks take the place of the modem. They write to this test's locals by reference, so
    // dialResult can be switched between the two openings without setting the hook again.
    editors::hooks().dialRegister = [&](const QString& n) {
        dialled << n;
        return dialResult;
    };
    editors::hooks().hangupModem = [&] { ++hangups; };
    openWindow([&](frCommSettings& f) { f.btCommand->click(); });
    EXPECT_EQ(dialled, QStringList{QStringLiteral("0123456")});
    EXPECT_EQ(reg.identifications(), 0);  // a failed dial: no test
    // Nothing was connected, so nothing is hung up, although the register asks for a hangup.
    EXPECT_EQ(hangups, 0);
    dialResult = true;
    dialogs->answer(vbOK, QStringLiteral("Comms established to register 000012"));
    openWindow([&](frCommSettings& f) { f.btCommand->click(); });
    // Both openings dialled, but only the successful one was followed by a hangup.
    EXPECT_EQ(dialled.size(), 2);
    EXPECT_EQ(hangups, 1);
}

// An address of its own, not the README walkthrough's.
const QString kHost = testsupport::loopbackHost(8);

class RegisterTcpCommsTest : public RegisterCommsTest {
protected:
    void makeRegister(int type)
    {
        // Port 80 is tried first. If it cannot be bound, a second simulator on 18080 replaces this
        // one, and the real port is then passed to the link code through tcpLinks().
        reg = std::make_unique<regsim::TcpRegister>(type, kHost, 80);
        if (!reg->listenHttp()) {  // no right to bind port 80: a high port
            reg = std::make_unique<regsim::TcpRegister>(type, kHost, 18080);
            ASSERT_TRUE(reg->listenHttp());
        }
        ASSERT_TRUE(reg->listenMws());
        rvlink::tcpLinks().httpPort = reg->httpPort();
        // Set for every type, so the MWS test runs against a register that has a login which its
        // user never enters.
        reg->setRealm(QStringLiteral("admin"), QStringLiteral("s3cret"));
    }
    void TearDown() override
    {
        // The simulator goes before the base teardown closes the windows and restores the timings.
        reg.reset();
        RegisterCommsTest::TearDown();
    }
    std::unique_ptr<regsim::TcpRegister> reg;
};

TEST_F(RegisterTcpCommsTest, HttpWithTheProtectedRealmPasswordAndAWrongOne)
{
    makeRegister(1170);
    openWindow([&](frCommSettings& f) {
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        QTest::keyClicks(f.tbRegno, kHost);
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);
        chooseType(f, 1170);
        // HTTP is chosen by hand for this type, while the MWS test keeps the transport that comes
        // with the address.
        f.opTransport(1).setValue(true);
        f.tbNetworkName->setText(QStringLiteral("admin"));
        f.tbNetworkPassword->setText(QStringLiteral("s3cret"));
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        dialogs->answer(vbOK, testsupport::inLoopbackBlock(QStringLiteral("Comms established to register 127.0.0.8, an RZ-1170 over TCP/IP.")));
        QTest::mouseClick(f.btCommand, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Comms Test Result"));
    EXPECT_FALSE(reg->requestHeads().isEmpty());
    // The stored value must not contain the password as typed. The next opening shows it in full
    // again, so the stored form has to be reversible.
    const QString stored = value(QStringLiteral("SELECT RegisterNetPassword FROM RegisterParameters")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));

    openWindow([&](frCommSettings& f) {
        EXPECT_EQ(f.tbNetworkPassword->Text(), QStringLiteral("s3cret"));
        // The first click opens the entry and the second saves it, so the wrong password is in the
        // database before the test runs.
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        f.tbNetworkPassword->setText(QStringLiteral("wrong"));
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        dialogs->answer(vbOK, QStringLiteral("There was no register detected."));
        QTest::mouseClick(f.btCommand, Qt::LeftButton);
    });
    const QStringList lines = resultLines();
    ASSERT_FALSE(lines.isEmpty());
    // One message means the refused login is reported once. The collected lines are printed if the
    // check fails.
    EXPECT_EQ(lines.filter(QStringLiteral("Username/Password was bad")).size(), 1) << lines.join('\n').toStdString();
}

TEST_F(RegisterTcpCommsTest, MwsNeedsNoLogin)
{
    makeRegister(1300);
    openWindow([&](frCommSettings& f) {
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        QTest::keyClicks(f.tbRegno, kHost);
        QTest::mouseClick(f.tbRegisterName, Qt::LeftButton);
        chooseType(f, 1300);  // MWS is chosen for an address
        QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
        dialogs->answer(vbOK, testsupport::inLoopbackBlock(QStringLiteral("Comms established to register 127.0.0.8, a KM-1300 over TCP/IP.")));
        QTest::mouseClick(f.btCommand, Qt::LeftButton);
    });
    // No HTTP request arrived at all, so the link was made through MWS frames alone and not after
    // a first try over HTTP.
    EXPECT_TRUE(reg->requestHeads().isEmpty());
    EXPECT_FALSE(reg->mwsFrames().isEmpty());
    EXPECT_EQ(currentComms.link.commsType, commsMws);
}

}  // namespace
