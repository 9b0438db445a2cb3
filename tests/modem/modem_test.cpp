// The modem dialogue's building blocks against the modem emulator: the setup
// command of a dial, the reply wait's endings, one setup command sent twice
// and the drain that gives up on a modem that takes nothing.

#include "fixtures.h"

#include "common/config.h"
#include "link/comms_context.h"
#include "modem/modem.h"
#include "modemsim.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/controls.h"
#include "platform/forms/events.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::comm::MSComm;

struct SetupCase {
    const char* setting4;
    bool setting5;
    const char* extra;
    const char* port;      // the port's line settings
    const char* expected;  // nullptr: the dial is refused
};

class SetupCommand : public testsupport::ScriptedTest, public ::testing::WithParamInterface<SetupCase> {
protected:
    void TearDown() override
    {
        ConfigValues[4] = QVariant();
        ConfigValues[5] = QVariant();
    }
};

TEST_P(SetupCommand, SettingsExtraTextAndEscapes)
{
    const SetupCase& c = GetParam();
    ConfigValues[4] = QString::fromLatin1(c.setting4);
    ConfigValues[5] = c.setting5;
    MSComm port;
    port.setSettings(QString::fromLatin1(c.port));
    QString command = QStringLiteral("unchanged");
    const bool ok = modemSetupCommand(&port, QString::fromLatin1(c.extra), command);
    if (!c.expected) {
        EXPECT_FALSE(ok);
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(command, QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Modem, SetupCommand,
    ::testing::Values(
        // Nothing set: "AT" alone is still a command the modem must answer.
        SetupCase{"", false, "", "9600,N,8,1", "AT\r"}, SetupCase{"", true, "x1", "9600,N,8,1", "ATX1\r"},
        // `B is the port's rate; the text goes to upper case after the escapes.
        SetupCase{"&K3`B", false, "", "19200,O,7,1", "AT&K319200\r"},
        SetupCase{"&k3`b", false, "", "2400,N,8,1", "AT&K32400\r"},
        // Setting 5 puts setting 4 first.
        SetupCase{"&k3", true, "e0", "9600,N,8,1", "AT&K3E0\r"}, SetupCase{"&k3", false, "e0", "9600,N,8,1", "ATE0&K3\r"},
        // Two backquotes are one, taken before the character after them; any
        // other escaped character goes with its backquote, as does a last one.
        SetupCase{"a``b", false, "", "9600,N,8,1", "ATA`B\r"}, SetupCase{"a```b", false, "", "9600,N,8,1", "ATA`9600\r"},
        SetupCase{"x`yz", false, "", "9600,N,8,1", "ATXZ\r"}, SetupCase{"x`", false, "", "9600,N,8,1", "ATX\r"},
        // A fixed rate: the third and fourth "+ms=" items must both be the port's.
        SetupCase{"+MS=11,1,19200,19200", false, "", "19200,O,7,1", "AT+MS=11,1,19200,19200\r"},
        SetupCase{"+ms=11,1,19200,19200", false, "", "9600,O,7,1", nullptr},
        SetupCase{"+ms=11,1,9600,19200", false, "", "19200,O,7,1", nullptr},
        SetupCase{"+ms=11,1,,", false, "", "19200,O,7,1", nullptr},
        // Three items or fewer: no check.
        SetupCase{"+ms=11,1,300", false, "", "19200,O,7,1", "AT+MS=11,1,300\r"},
        // The check reads setting 4 only.
        SetupCase{"&k3", false, "+ms=11,1,300,300", "19200,O,7,1", "AT+MS=11,1,300,300&K3\r"}));

// A port on the emulated modem (port 9), opened at 9600,N,8,1.
class ModemPort : public testsupport::ScriptedTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(modem.open());
        modem.setGuardMs(20);
        platform::comm::setPortDevice(9, modem.devicePath());
        port.setCommPort(9);
        port.setSettings(QStringLiteral("9600,N,8,1"));
        port.setPortOpen(true);
        ModemTiming& t = modemTiming();
        t.reply = 0.3;
        t.settle = t.unanswered = 0.01;
    }
    void TearDown() override
    {
        if (port.PortOpen())
            port.setPortOpen(false);
        platform::comm::setPortDevice(9, QString());
        modemTiming() = ModemTiming{};
        modemAborted = hangupRequested = false;
        modemResponse.clear();
    }
    // Sends a command line and lets the emulator take it.
    void command(const QByteArray& text)
    {
        const qsizetype before = modem.commands().size();
        port.Output(text);
        platform::forms::waitUntil([&] { return modem.commands().size() > before; }, 2000);
    }
    // Lets the modem's replies arrive, then drops them.
    void discardReplies()
    {
        platform::forms::waitUntil([&] { return false; }, 50);
        port.setInBufferCount(0);
        modemResponse.clear();
    }

    modemsim::PtyModem modem;
    MSComm port;
    QWidget owner;
    platform::forms::Label* status = new platform::forms::Label(&owner, QStringLiteral("status"));
};

TEST_F(ModemPort, AReplyWaitThatEndsWithoutTheReply)
{
    struct Case {
        bool aborted, hangup;
        const char* result;
    };
    // The modem echoes the command, then "NO CARRIER" in its CR LF frame: the
    // text up to the first line feed goes.
    for (const Case& c : {Case{false, false, "NO CARRIER\r\n"}, Case{false, true, "Hangup Requested"},
                          Case{true, true, "Aborted"}}) {
        SCOPED_TRACE(c.result);
        modem.replyTo("ATX", "NO CARRIER");
        modemResponse.clear();
        modemAborted = false;
        hangupRequested = c.hangup;
        command("ATX\r");
        if (c.aborted)
            modemAborted = true;
        EXPECT_EQ(WaitForModemResponse(&port, QStringLiteral("OK"), 0.3), QString::fromLatin1(c.result));
    }
    modemAborted = false;
    EXPECT_EQ(WaitForModemResponse(&port, QString(), 5), QString());
    // A port closed under the wait.
    port.setPortOpen(false);
    EXPECT_EQ(WaitForModemResponse(&port, QStringLiteral("OK"), 5), QStringLiteral("Failed"));
}

TEST_F(ModemPort, ASetupCommandIsSentTwiceAndItsRepliesDecide)
{
    struct Case {
        const char* reply;  // nullptr: the modem's own "OK"
        bool wait;
        int16_t result;
        const char* status;  // after the step's name
    };
    // Echo off, so a silent modem sends nothing at all.
    command("ATE0\r");
    discardReplies();
    for (const Case& c : {Case{nullptr, true, 0, ""}, Case{"", true, 16, " - No Modem Detected"},
                          Case{"ERROR", true, 19, " - Error in command"}, Case{"BUSY", true, 20, " - Line Busy"},
                          Case{"NO DIALTONE", true, 17, " - No DialTone"},
                          Case{"RING", true, 35, " - Unknown Response"},
                          // Not waiting: nothing the modem says is looked at.
                          Case{"ERROR", false, 0, ""}}) {
        SCOPED_TRACE(c.reply ? c.reply : "OK");
        modem.replyTo("AT&K3", c.reply ? QByteArray(c.reply) : QByteArray("OK"));
        const qsizetype before = modem.commands().size();
        const int16_t r = SendCommandToModem(&port, QStringLiteral("&k3"), QStringLiteral("0"), true, status, true,
                                             QStringLiteral("String 1"), c.wait);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(status->Caption(), *c.status ? QStringLiteral("String 1") + QString::fromLatin1(c.status) : QString());
        discardReplies();
        // Upper case on the line; a refusal of the first sending ends the step.
        EXPECT_EQ(modem.commands().mid(before),
                  (r == 0 ? QList<QByteArray>{"AT&K3\r", "AT&K3\r"} : QList<QByteArray>{"AT&K3\r"}));
    }
}

TEST_F(ModemPort, AFactoryResetWithoutCarriageReturn)
{
    ASSERT_EQ(SendCommandToModem(&port, QStringLiteral("&F."), QStringLiteral("0"), true, status, false,
                                 QStringLiteral("Preamble"), true),
              0);
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{"AT&F.", "AT&F."}));
}

TEST_F(ModemPort, TheDrainGivesUpOnAModemThatTakesNothing)
{
    // Echo off, so the flood is not echoed back; a fast line, so the output's
    // line time is short; then the modem stops reading.
    command("ATE0\r");
    discardReplies();
    port.setSettings(QStringLiteral("4000000,N,8,1"));
    modemTiming().drainSlack = 0.2;
    modem.setStalled(true);
    port.Output(QByteArray(200000, 'x'));
    ASSERT_GT(port.OutBufferCount(), 0);
    EXPECT_FALSE(WaitForModemOutputToFlush(&port));
    // Taken again, the rest goes (a generous slack: the emulator may be slow
    // to read on a busy machine).
    modem.setStalled(false);
    modemTiming().drainSlack = 30;
    EXPECT_TRUE(WaitForModemOutputToFlush(&port));
    EXPECT_EQ(port.OutBufferCount(), 0);
}

}  // namespace
