// Registers reached through the emulated modem on port 7: SEND dials, keeps
// the line for the next register on the same number and hangs it up for
// another; every way a dial can fail ends the command; the dial-status
// window's Hangup; the carrier lost during a run; "Test Comms" dials too.

#include "command_fixture.h"

#include "app/program_services.h"
#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "comms_runs/run_globals.h"
#include "editors/register_settings/fr_comm_settings.h"
#include "editors/register_settings/register_settings_command.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/link_session.h"
#include "modem/fr_modem_status.h"
#include "modem/modem.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QFile>
#include <QGroupBox>
#include <gtest/gtest.h>

namespace {

using cmdtest::Emulated;
using cmdtest::failed;
using cmdtest::Line;
using cmdtest::ok;
using platform::dao::Parameters;
using namespace platform::forms;

// Fixture for registers dialled through the emulated modem. It adds two things to the command
// fixture: the reset of a global setting that one dial case changes, and a short way to read the
// command lines the modem has received, which the tests compare in order.
class ModemLink : public cmdtest::CommandFixture {
protected:
    void TearDown() override
    {
        // ConfigValues is global, so a value left here would reach the next test: the SetupRefused
        // case stores "&K3", which would turn a later dial's plain "AT" into "AT&K3" and break the
        // expected command lists.
        ConfigValues[4] = QVariant();
        CommandFixture::TearDown();
    }
    QList<QByteArray> commands() { return modem().commands(); }
};

TEST_F(ModemLink, SendDialsKeepsTheLineAndHangsUpForAnotherNumber)
{
    // The numbers drive the test: the first register has to dial, the second shares its number and
    // finds the line already up, and the third has another number, so the line must be dropped and
    // dialled again.
    Emulated& a = modemRegister(12, QStringLiteral("5551234"));
    Emulated& b = modemRegister(13, QStringLiteral("5551234"));
    Emulated& c = modemRegister(14, QStringLiteral("5559999"));
    // Turns the comms log on for the first register; the check of the log file further down looks
    // for this register's dial command.
    setRow(a.number, QStringLiteral("RegisterCommsLog = 'Yes'"), {});
    main().chkSendTime->setValue(vbChecked);
    choose();
    // One call for each dial expected, set up before the click because the click runs the whole
    // command. Three registers need two dials, as the second reuses the line.
    letDial();
    letDial();
    main().cmdSend->click();

    // A dial is three commands: "ATE0Q0", the set-up command (a bare "AT" while setting 4 is
    // empty) and "ATD" with the number. Nothing is sent for the second register. The hang-up is
    // "+++", which has no carriage return, then "ATH0", and the next dial starts again from the
    // set-up.
    EXPECT_EQ(commands(), (QList<QByteArray>{"ATE0Q0\r", "AT\r", "ATD5551234\r", "+++", "ATH0\r", "ATE0Q0\r", "AT\r",
                                             "ATD5559999\r"}));
    EXPECT_EQ(linesOf(a.number), (std::vector<Line>{ok(a.number, "Dialing Modem", "Connected to 5551234"),
                                                    ok(a.number, "Comms Test"), ok(a.number, "Date & Time")}));
    EXPECT_EQ(linesOf(b.number), (std::vector<Line>{ok(b.number, "Comms Test"), ok(b.number, "Date & Time")}));
    // The hang-up of the old line is reported under the register that needs the new number, ahead
    // of its own dial, and not under the registers that used the old line.
    EXPECT_EQ(linesOf(c.number), (std::vector<Line>{ok(c.number, "Hangup Modem", "Modem Disconnected"),
                                                    ok(c.number, "Dialing Modem", "Connected to 5559999"),
                                                    ok(c.number, "Comms Test"), ok(c.number, "Date & Time")}));
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_TRUE(endCodes.empty());
    for (Emulated* e : {&a, &b, &c})
        EXPECT_FALSE(e->engine->received().isEmpty()) << e->number.toStdString();  // its date and time
    EXPECT_EQ(dialStatuses, (QStringList{"Connected to 5551234", "Connected to 5559999"}));

    // The line stays up, and the main window shows it.
    EXPECT_TRUE(modem().online());
    EXPECT_TRUE(CommsParams.modemConnected);
    EXPECT_EQ(CommsParams.connectedNumber, QStringLiteral("5559999"));
    EXPECT_EQ(modemStatusNumber, QStringLiteral("5559999"));
    EXPECT_TRUE(main().fraModemStatus->isVisible());
    EXPECT_EQ(main().cmdHangupModem->Caption(), QStringLiteral("&Hangup"));
    EXPECT_TRUE(main().Timer1->Enabled());
    EXPECT_TRUE(main().menu(QStringLiteral("mnuHangupModem"))->Enabled());
    EXPECT_TRUE(main().modemResult);

    // The dial command is logged while the log is open.
    QFile log(platform::os::localPath(logFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Send: To Modem ATD5551234\r"));

    // Hanging up leaves the dial's RTS handshaking and DTR on (a direct
    // register's set-up turns the handshaking off itself).
    main().handleModemHangup(nullptr, true);
    EXPECT_FALSE(modem().online());
    EXPECT_EQ(main().MSComm1->Handshaking(), platform::comm::comRTS);
    EXPECT_TRUE(main().MSComm1->DTREnable());
}

// ---- a dial that fails ---------------------------------------------------------

struct DialCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(modemsim::PtyModem&)> script;  // the modem's misbehaviour
    const char* status;                               // the window's last status text
    // Kept apart from the status because the two texts can differ: an "ERROR" reply shows "Modem
    // Error" in the window but is reported as "Error from Modem".
    const char* reason;                               // of the failed "Dialing Modem" line
};

// Takes everything from ModemLink, its clean-up included, and adds the case parameter.
class FailedDial : public ModemLink, public ::testing::WithParamInterface<DialCase> {};

TEST_P(FailedDial, EndsTheCommandWithItsReason)
{
    const DialCase& c = GetParam();
    Emulated& a = modemRegister(12, QStringLiteral("5551234"));
    Emulated& b = modemRegister(13, QStringLiteral("5559999"));
    // A short time-out, because the Silence and OkThenConnect cases end only when it runs out.
    setRow(a.number, QStringLiteral("RegisterModemTimeout = 1"), {});
    // The script must run before the click, as it sets the replies the dial will meet;
    // SetupRefused also changes setting 4 here.
    c.script(modem());
    main().chkSendTime->setValue(vbChecked);
    choose();
    letDial();
    main().cmdSend->click();
    EXPECT_EQ(dialStatuses, QStringList{QString::fromLatin1(c.status)});
    // The failed dial is the register's only line: neither the comms test nor the date and time is
    // tried without a connection.
    EXPECT_EQ(linesOf(a.number), (std::vector<Line>{failed(a.number, "Dialing Modem", c.reason)}));
    EXPECT_FALSE(main().modemResult);
    EXPECT_NE(lines().back(), own("", "Finished"));
    // The second register has a number of its own, so a command that carried on would dial again.
    // It has no line and its engine has received no job, which shows that the first failure ended
    // the whole command.
    EXPECT_TRUE(linesOf(b.number).empty());
    EXPECT_TRUE(b.engine->jobs().isEmpty());
    EXPECT_EQ(main().chkSendTime->Value(), vbChecked);
    EXPECT_FALSE(CommsParams.modemConnected);
    EXPECT_TRUE(CommsParams.connectedNumber.isEmpty());
    EXPECT_FALSE(main().fraModemStatus->isVisible());
    EXPECT_TRUE(endCodes.empty());
}

void answers(modemsim::PtyModem& m, const char* text)
{
    // Tied to the first register's number in FailedDial; the second register's number gets no
    // script.
    m.scriptDial("5551234", modemsim::DialScript::answer(text));
}

INSTANTIATE_TEST_SUITE_P(
    Modem, FailedDial,
    ::testing::Values(
        DialCase{"Busy", [](modemsim::PtyModem& m) { answers(m, "BUSY"); }, "Line Busy", "Line Busy"},
        DialCase{"NoDialtone", [](modemsim::PtyModem& m) { answers(m, "NO DIALTONE"); }, "No Dialtone",
                 "No Dialtone"},
        DialCase{"NoCarrier", [](modemsim::PtyModem& m) { answers(m, "NO CARRIER"); }, "No Carrier", "No Carrier"},
        DialCase{"Error", [](modemsim::PtyModem& m) { answers(m, "ERROR"); }, "Modem Error", "Error from Modem"},
        DialCase{"NoAnswer", [](modemsim::PtyModem& m) { answers(m, "NO ANSWER"); }, "No Answer", "No Answer"},
        DialCase{"Silence",
                 [](modemsim::PtyModem& m) { m.scriptDial("5551234", {}); },
                 "Timed-out", "Timed-out"},
        // Once "OK" has come nothing after it counts: only the time-out ends the dial.
        DialCase{"OkThenConnect",
                 [](modemsim::PtyModem& m) {
                     modemsim::DialScript s;
                     // Two entries, so "CONNECT 9600" comes separately after "OK". The expected
                     // "Timed-out" shows that even a real connect is not taken once "OK" has been
                     // read.
                     s.replies = {{{"OK"}, 0}, {{"CONNECT 9600"}, 50}};
                     s.connects = true;
                     m.scriptDial("5551234", s);
                 },
                 "Timed-out", "Timed-out"},
        // Two replies in one write: the first in the fixed order decides.
        DialCase{"NoCarrierAndErrorTogether",
                 [](modemsim::PtyModem& m) {
                     modemsim::DialScript s;
                     // "ERROR" stands first in the text yet "No Carrier" is expected, so the order
                     // in which the replies are looked for decides, not the order in which they
                     // arrive.
                     s.replies = {{{"ERROR", "NO CARRIER"}, 0}};
                     m.scriptDial("5551234", s);
                 },
                 "No Carrier", "No Carrier"},
        // Split across writes and with bit 7 set, a reply is still read.
        DialCase{"BusySplitWithHighBits",
                 [](modemsim::PtyModem& m) {
                     modemsim::DialScript s = modemsim::DialScript::answer("BUSY");
                     s.split = s.highBits = true;
                     m.scriptDial("5551234", s);
                 },
                 "Line Busy", "Line Busy"},
        DialCase{"SilentToTheCheck", [](modemsim::PtyModem& m) { m.replyTo("ATE0Q0", ""); }, "No Modem Detected",
                 "No Modem Detected"},
        DialCase{"SetupRefused",
                 [](modemsim::PtyModem& m) {
                     // Setting 4 is added to "AT", giving the "AT&K3" that the next line makes the
                     // modem refuse. The dial therefore fails at its set-up, before any number is
                     // sent.
                     ConfigValues[4] = QStringLiteral("&K3");
                     m.replyTo("AT&K3", "ERROR");
                 },
                 "Modem Returned ERROR", "Modem returned an error - ERROR"}),
    [](const ::testing::TestParamInfo<DialCase>& info) { return std::string(info.param.name); });

// ---- the window's Hangup ---------------------------------------------------------

TEST_F(ModemLink, HangupAnsweredYesWhileWaitingAbandonsTheCommand)
{
    Emulated& a = modemRegister(12, QStringLiteral("5551234"));
    modemRegister(13, QStringLiteral("5551234"));
    modem().scriptDial("5551234", {});  // the dial never ends by itself
    main().chkSendTime->setValue(vbChecked);
    choose();
    bool enabledDuring = true;
    // This runs while the dial is waiting, inside the SEND click that has not yet returned.
    letDial([&] {
        frModemStatus& w = frModemStatus::instance();
        ASSERT_EQ(w.lblFrModemStatus->Caption(), QStringLiteral("Waiting for Connection"));
        // The answer has to be in place before the Hangup click below, which raises the question.
        dialogs->answer(vbYes, QStringLiteral("Please confirm you wish to hangup the modem."), [&] {
            EXPECT_EQ(w.cmdFrModemHangup->Caption(), QStringLiteral("Stopping . . ."));
            EXPECT_EQ(w.lblFrModemStatus->Caption(), QStringLiteral("Hangup requested . . ."));
        });
        // Connected only now, after the dial's own commands have gone out, so what it samples
        // belongs to the hang-up.
        QObject::connect(&modem(), &modemsim::PtyModem::commandReceived, &modem(), [&](const QByteArray&) {
            // Starts true and stays false once one command arrives with SEND disabled. The check
            // at the end therefore proves that at least one hang-up command did, not that every
            // one did.
            enabledDuring = enabledDuring && main().cmdSend->isEnabled();
        });
        w.cmdFrModemHangup->click();
    });
    main().cmdSend->click();

    const DialogPrompt& q = dialogs->prompts().back();
    EXPECT_EQ(q.title, QStringLiteral("Hangup Requested"));
    // The second button is the default, so pressing Enter answers No and leaves the dial going.
    EXPECT_EQ(q.buttons, vbYesNo + vbDefaultButton2 + vbQuestion);
    const QList<QByteArray> seen = commands();
    // Three commands for the dial and two for the hang-up. Stopping here on a shorter list also
    // keeps the start position below from going negative.
    ASSERT_GE(seen.size(), 5);
    EXPECT_EQ(seen.mid(seen.size() - 2), (QList<QByteArray>{"+++", "ATH0\r"}));
    EXPECT_FALSE(enabledDuring);  // SEND and RETRIEVE off while it hangs up
    EXPECT_TRUE(endCodes.empty());
    EXPECT_EQ(dialStatuses, QStringList{"Modem Disconnected"});
    // The abandoned dial leaves no "Dialing Modem" line, failed or otherwise; the hang-up is
    // reported in its place, as a success.
    EXPECT_EQ(linesOf(a.number), (std::vector<Line>{ok(a.number, "Hangup Modem", "Modem Disconnected")}));
    EXPECT_NE(lines().back(), own("", "Finished"));
    EXPECT_FALSE(main().modemResult);
    EXPECT_TRUE(userAborted);
    EXPECT_FALSE(CommsParams.modemConnected);
    EXPECT_TRUE(main().cmdSend->isEnabled());
    EXPECT_TRUE(main().cmdRetrieve->isEnabled());
    EXPECT_GE(modem().portCloses(), 1);
}

TEST_F(ModemLink, HangupAnsweredNoAndTheCloseBoxLeaveTheDialGoing)
{
    Emulated& a = modemRegister(12, QStringLiteral("5551234"));
    // This dial is scripted to connect, so reaching "Finished" shows that neither the close box
    // nor the No disturbed it.
    modem().scriptDial("5551234", modemsim::DialScript::connect(9600, 300));
    main().chkSendTime->setValue(vbChecked);
    choose();
    letDial([&] {
        frModemStatus& w = frModemStatus::instance();
        // Closing the window during a dial is refused: it must still be loaded afterwards.
        w.close();
        EXPECT_TRUE(frModemStatus::loaded());
        dialogs->answer(vbNo, QStringLiteral("Please confirm you wish to hangup the modem."));
        w.cmdFrModemHangup->click();
        // After a No the button gets its caption back, ready for another request.
        EXPECT_EQ(w.cmdFrModemHangup->Caption(), QStringLiteral("&Hangup"));
    });
    main().cmdSend->click();
    EXPECT_EQ(linesOf(a.number).front(), ok(a.number, "Dialing Modem", "Connected to 5551234"));
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_FALSE(commands().contains("+++"));
}

// ---- the line after the dial -------------------------------------------------------

TEST_F(ModemLink, CarrierLostDuringARunFailsTheStepOnTheLink)
{
    Emulated& a = modemRegister(12, QStringLiteral("5551234"));
    // Once the carrier has gone no answer can come, so a short response time lets the step fail
    // quickly.
    rvlink::timing().responseSeconds = 0.4;
    QObject::connect(a.engine.get(), &regsim::RegisterEngine::jobReceived, &modem(), [&](const QByteArray& job) {
        // Jobs starting with "/99" pass, and the comms test succeeds; the first other job drops
        // the line, so the failure falls on the date and time.
        if (!job.startsWith("/99"))
            modem().dropCarrier();
    });
    main().chkSendTime->setValue(vbChecked);
    choose();
    letDial();
    main().cmdSend->click();
    const std::vector<Line> got = linesOf(a.number);
    // Dial, comms test, then date and time. The count must hold before the lines are read by
    // index.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], ok(a.number, "Comms Test"));
    EXPECT_EQ(got[2].op, QStringLiteral("Date & Time"));
    EXPECT_EQ(got[2].word, QStringLiteral("Failed"));
    EXPECT_FALSE(got[2].reason.isEmpty());
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(ModemLink, TestCommsDialsTheRegister)
{
    Emulated& a = modemRegister(12, QStringLiteral("5551234"));
    setRow(a.number, QStringLiteral("RegisterModemHangup = Yes"), {});
    // The settings command takes no argument; this global tells it which register to open.
    lastRegisterNumberUsed = a.number;
    // Registered before the command runs, because the form is modal: the click on its test button
    // has to come from inside that call.
    modals->onModal(QStringLiteral("frCommSettings"),
                    [](Form& f) { static_cast<frCommSettings&>(f).btCommand->click(); });
    letDial();
    dialogs->answer(vbOK, QStringLiteral("Comms established to register 000012"));
    RegisterSettingsCommand();
    // Only the first three commands are compared here, since the test goes on to hang up.
    EXPECT_EQ(commands().mid(0, 3), (QList<QByteArray>{"ATE0Q0\r", "AT\r", "ATD5551234\r"}));
    EXPECT_EQ(linesOf(a.number).front(), ok(a.number, "Dialing Modem", "Connected to 5551234"));
    // Its hang-up flag hangs the line up after the test.
    EXPECT_EQ(commands().mid(commands().size() - 2), (QList<QByteArray>{"+++", "ATH0\r"}));
    EXPECT_FALSE(CommsParams.modemConnected);
    EXPECT_TRUE(endCodes.empty());
}

}  // namespace
