// The commands' questions and the Hangup: the gaming-server confirmation of
// SEND with its seeded draw, RETRIEVE's RAM image warning and clear-sales
// question, the Hangup button, menu item and timer, and the hang-up a
// register's flag asks for between registers.

#include "command_fixture.h"

#include "app/count_display.h"
#include "comms_runs/run_globals.h"
#include "comms_runs/tab_values.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "common/comms_setup.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "loopback.h"

#include <QGroupBox>
#include <gtest/gtest.h>

namespace {

using cmdtest::Emulated;
using cmdtest::failed;
using cmdtest::Line;
using cmdtest::ok;
using platform::dao::Parameters;
using namespace platform::forms;

// At 24 characters this fits the 30-character operation column, so lines() returns it whole and it
// can be compared exactly.
const char* const kCalveraLine = "Calvera Transaction ID's";

// Tests here queue their dialog answers before the click, because cmdSend and cmdRetrieve ask
// their questions, run and finish before click() returns.
class Questions : public cmdtest::CommandFixture {
protected:
    // A register counts for the question only with both rows: the gaming interface setting and a
    // stored layout of file 15. Leaving out the second gives a register that is set up for gaming
    // but does not qualify.
    void calvera(const QString& number, bool withLayout)
    {
        exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingInterface) VALUES (?, '2')"),
             Parameters{number});
        if (withLayout)
            exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, "
                                "LabelSize, F1Size) VALUES (?, 1300, 15, 1, 20, 1, 32)"),
                 Parameters{number});
    }
    // SEND with TCP/IP Config ticked to every listed register.
    void sendTcpConfig()
    {
        main().chkSendTcpConfig->setValue(vbChecked);
        // The selection window opens inside the click, so its script has to be in place first.
        choose();
        main().cmdSend->click();
    }
    std::vector<Line> calveraLines() const
    {
        std::vector<Line> out;
        for (const Line& l : lines())
            if (l.op == QLatin1String(kCalveraLine))
                out.push_back(l);
        return out;
    }
};

TEST_F(Questions, CalveraConfirmationOutcomes)
{
    plainRegister(testsupport::loopbackHost(111));
    calvera(testsupport::loopbackHost(111), true);
    setCalveraDraw([] { return 0.5; });  // 500000
    // The entry is a null pointer where the answer is No and no input box follows; an empty string
    // stands for a box left empty or cancelled. Entries are rounded to a whole number before the
    // comparison with 500000: 500000.4, 500000.5 and 499999.5 all match, while 500001.5 becomes
    // 500002 and is refused. An entry too large for a 32-bit integer is refused like any other
    // wrong number, and one that is no number gives a line without a reason.
    struct Case {
        int answer;
        const char* entry;
        const char* outcome;
        bool allowed;
    } cases[] = {
        {vbYes, "500000", "Allow changes confirmed", true},
        {vbYes, " 500000 ", "Allow changes confirmed", true},
        {vbYes, "500000.4", "Allow changes confirmed", true},
        {vbYes, "500000.5", "Allow changes confirmed", true},  // a half to the even neighbour
        {vbYes, "499999.5", "Allow changes confirmed", true},
        {vbYes, "500001.5", "Changes not allowed (EE)", false},
        {vbYes, "500001", "Changes not allowed (EE)", false},
        {vbYes, "99999999999", "Changes not allowed (EE)", false},
        {vbYes, "", "", false},  // an empty entry or Cancel
        {vbYes, "five", "", false},
        {vbNo, nullptr, "Changes not allowed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry ? c.entry : "No");
        bool allowedDuringRun = false;
        dialogs->answer(c.answer, QStringLiteral("configured for a Calvera Gaming Server."));
        if (c.entry)
            dialogs->answerInput(QString::fromLatin1(c.entry), QStringLiteral("entering this number:\r\n\r\n500000"));
        // Prompts pile up over the cases, so this index marks where the current case's own prompts
        // begin.
        const size_t before = dialogs->prompts().size();
        sendTcpConfig();
        // The flag is read once the click has returned; the run leaves it standing, and the SEND
        // at the end of this test shows it being cleared.
        allowedDuringRun = calvTransChangeAllowed;
        ASSERT_GE(dialogs->prompts().size(), before + 1);
        const DialogPrompt& q = dialogs->prompts()[before];
        EXPECT_EQ(q.text,
                  QStringLiteral("You have selected one or more registers that are configured for a Calvera "
                                 "Gaming Server.\r\nDo you want to allow changes to Calvera Transaction IDs "
                                 "to occur?\r\n\r\nIf not sure answer NO!"));
        EXPECT_EQ(q.buttons, vbYesNo + vbDefaultButton2);
        EXPECT_EQ(q.title, appTitle());
        if (c.entry) {
            const DialogPrompt& in = dialogs->prompts()[before + 1];
            EXPECT_EQ(in.kind, DialogPrompt::Input);
            EXPECT_EQ(in.title, QStringLiteral("Update Calvera Transaction ID's"));
        }
        // A float holds each whole number up to 16777216 exactly, so comparing for equality is
        // sound over the whole range of the draw.
        EXPECT_EQ(main().calvConfirmNumber, 500000.0f);
        // One line is expected although earlier cases wrote theirs, so this also checks that each
        // SEND starts with an empty results window.
        EXPECT_EQ(calveraLines(), (std::vector<Line>{own(kCalveraLine, c.outcome)}));
        EXPECT_EQ(allowedDuringRun, c.allowed);
    }
    // A later SEND without the TCP/IP group asks nothing and allows nothing.
    main().chkSendTime->setValue(vbChecked);
    // Only the time is ticked here; the test relies on the run before having cleared the TCP/IP
    // tick.
    choose();
    main().cmdSend->click();
    EXPECT_TRUE(calveraLines().empty());
    EXPECT_FALSE(calvTransChangeAllowed);
}

TEST_F(Questions, TheDrawIsAWholeNumberInRange)
{
    plainRegister(testsupport::loopbackHost(111));
    calvera(testsupport::loopbackHost(111), true);
    // The two draws are the ends of the range: 0.0 must give 1 and a value just below 1 must give
    // 999999, not 1000000. The number is drawn even though the question is answered No.
    for (double r : {0.0, 0.9999999999}) {
        setCalveraDraw([r] { return r; });
        dialogs->answer(vbNo);
        sendTcpConfig();
        EXPECT_EQ(main().calvConfirmNumber, r == 0.0 ? 1.0f : 999999.0f);
    }
    setCalveraDraw({});  // the clock-seeded draw
    dialogs->answer(vbNo);
    sendTcpConfig();
    // This draw cannot be foretold, so only its range and its being whole are checked.
    const float n = main().calvConfirmNumber;
    EXPECT_GE(n, 1.0f);
    EXPECT_LE(n, 999999.0f);
    EXPECT_EQ(n, std::floor(n));
}

TEST_F(Questions, CalveraIsAskedOnceAndOnlyWithAStoredTcpIpLayout)
{
    plainRegister(testsupport::loopbackHost(111));
    plainRegister(testsupport::loopbackHost(112));
    plainRegister(testsupport::loopbackHost(113));
    calvera(testsupport::loopbackHost(111), false);  // no layout of file 15: does not qualify
    // Nothing qualifies: no question, no line.
    sendTcpConfig();
    EXPECT_TRUE(calveraLines().empty());
    EXPECT_FALSE(calvTransChangeAllowed);
    // Two qualifying Calvera registers: one question.
    calvera(testsupport::loopbackHost(112), true);
    // The two registers now qualify while the first still lacks its layout, so all three cases are
    // in one selection.
    calvera(testsupport::loopbackHost(113), true);
    dialogs->answer(vbNo);
    sendTcpConfig();
    EXPECT_EQ(calveraLines(), (std::vector<Line>{own(kCalveraLine, "Changes not allowed")}));
    // A single answer was queued and none is left, so the question did come up, and one time only.
    EXPECT_EQ(dialogs->pending(), 0u);
}

TEST_F(Questions, RamImageWarningCancelledUnticksItAndRetrievesTheRest)
{
    Emulated& r = tcpRegister(testsupport::loopbackHost(2), 1);
    main().chkGetAllRamData->setValue(vbChecked);
    main().chkGetlogo->setValue(vbChecked);
    main().optCallingSales(3).setValue(true);  // no clear-sales question with the RAM image ticked
    // It starts as true so that the check below fails if the timer never finds the progress
    // window.
    bool tickedDuringRun = true;
    dialogs->answer(vbCancel, QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"));
    // The tick is read during the run because the choices are cleared when a command ends, which
    // would hide the effect of Cancel.
    auto watch = onceDuringRun([&] { tickedDuringRun = main().chkGetAllRamData->Value() == vbChecked; });
    choose();
    main().cmdRetrieve->click();
    ASSERT_GE(dialogs->prompts().size(), 1u);
    const DialogPrompt& q = dialogs->prompts()[0];
    EXPECT_EQ(q.title, QStringLiteral("Please be aware . . ."));
    EXPECT_EQ(q.buttons, vbOKCancel + vbInformation + vbDefaultButton2);
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("This operation gets an image of the registers memory")));
    EXPECT_FALSE(tickedDuringRun);
    const std::vector<Line> all = lines();
    ASSERT_FALSE(all.empty());
    // The command's own line comes before those of the registers. The expected text keeps the
    // program's spelling.
    EXPECT_EQ(all[0], own("Retrive All RAM Data", "User cancelled operation"));
    bool logo = false;
    for (const Line& l : linesOf(r.number))
        logo = logo || l.op.contains(QLatin1String("Logo"));
    // Cancel drops just the RAM image; the logo, ticked alongside it, is still retrieved.
    EXPECT_TRUE(logo);
    EXPECT_FALSE(clearIncludesClerks);  // nothing has set it
}

TEST_F(Questions, ClearSalesQuestionSetsTheClerkChoiceOrCallsNoSales)
{
    tcpRegister(testsupport::loopbackHost(2), 1);
    // The value -1 is no option, so it shows up in the check if the progress window was never
    // seen.
    int16_t salesDuringRun = -1;
    // Yes and No both keep option 3 and set whether clerks are included. Cancel turns the option
    // into 2 for this run and leaves the clerk choice alone, which takes two rows to show, one
    // from each starting value.
    struct Case {
        int answer;
        bool before, after;
        int16_t sales;  // the option the run reads
    } cases[] = {
        {vbYes, false, true, 3}, {vbNo, true, false, 3}, {vbCancel, true, true, 2}, {vbCancel, false, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        clearIncludesClerks = c.before;
        salesDuringRun = -1;
        // The option is chosen again in each round because every run puts it back to 2.
        main().optCallingSales(3).setValue(true);
        dialogs->answer(c.answer, QStringLiteral("You have asked to Clear the ECR Sales without saving to a file. "));
        const size_t before = dialogs->prompts().size();
        choose();
        // The timer belongs to this round and is destroyed at its end, so it cannot write into the
        // next one.
        auto watch = onceDuringRun([&] { salesDuringRun = main().tabValues().optCallingSales(); });
        main().cmdRetrieve->click();
        ASSERT_GT(dialogs->prompts().size(), before);
        const DialogPrompt& q = dialogs->prompts()[before];
        EXPECT_EQ(q.title, QStringLiteral("About to Clear Sales"));
        EXPECT_EQ(q.buttons, vbYesNoCancel + vbQuestion + vbDefaultButton1);
        EXPECT_EQ(clearIncludesClerks, c.after);
        EXPECT_EQ(salesDuringRun, c.sales);
        EXPECT_TRUE(main().optCallingSales(2).Value());  // reset at the end
    }
}

// ---- Hangup ----------------------------------------------------------------------

class Hangup : public cmdtest::CommandFixture {
protected:
    // Puts the program in the state of an open modem line without any modem: the connection
    // fields, the running clock, the status frame and the menu item. secondsAgo back-dates the
    // start of the connection.
    void connected(const char* registerNumber, qint64 secondsAgo)
    {
        CommsParams.registerNumber = QString::fromLatin1(registerNumber);
        CommsParams.modemConnected = true;
        CommsParams.connectedNumber = QStringLiteral("5551234");
        currentComms.layout.setRegisterNumber(CommsParams.registerNumber);
        StartTiming();
        // The start time is set after StartTiming so that the back-dated value is the one that
        // stands.
        connectTime = QDateTime::currentDateTime().addSecs(-secondsAgo);
        main().fraModemStatus->setVisible(true);
        main().menu(QStringLiteral("mnuHangupModem"))->setEnabled(true);
    }
};

TEST_F(Hangup, ButtonAndMenuEndTheLineAndClearEveryChoice)
{
    for (bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu);
        // The second pass needs an empty results window, otherwise the first pass's lines would be
        // compared too.
        if (commsResultShown)
            frmCommsResult::unload();
        commsRunVerb = QStringLiteral("Sending");
        frmCommsResult::instance();
        // The first pass leaves the caption at "Stopping...", and with that caption a press does
        // nothing.
        main().cmdHangupModem->setCaption(QStringLiteral("&Hangup"));
        userAborted = hangupRequested = false;
        commsLogActive = true;
        // That is 90005 seconds; taking off one day of 86400 leaves 3605, shown as 01:00:05.
        connected("000042", 25 * 3600 + 5);  // hours within one day
        main().chkSendAllRamData->setValue(vbChecked);
        main().chkGetlogo->setValue(vbChecked);
        main().chkGetPLUs->setValue(vbChecked);
        if (viaMenu) {
            // A pointer other than the default shows that the menu's way in leaves it as it was.
            setMousePointer(vbArrow);
            main().menu(QStringLiteral("mnuHangupModem"))->Click();
            EXPECT_EQ(mousePointer(), vbArrow);
        } else {
            main().cmdHangupModem->click();
        }
        EXPECT_EQ(
            lines(),
            (std::vector<Line>{ok(QStringLiteral("000042"), "Hangup Modem", "Modem Disconnected"),
                               ok(QStringLiteral("000042"), "Hangup Modem", "Duration of connection 01:00:05.")}));
        EXPECT_TRUE(userAborted);
        EXPECT_TRUE(hangupRequested);
        EXPECT_FALSE(commsLogActive);
        EXPECT_FALSE(CommsParams.modemConnected);
        EXPECT_TRUE(CommsParams.connectedNumber.isEmpty());
        EXPECT_FALSE(main().Timer1->Enabled());
        EXPECT_EQ(main().lblModemStatus->Caption(), QStringLiteral("Modem Disconnected"));
        EXPECT_FALSE(main().fraModemStatus->isVisible());
        EXPECT_EQ(main().cmdHangupModem->Caption(), QStringLiteral("Stopping..."));
        EXPECT_FALSE(main().menu(QStringLiteral("mnuHangupModem"))->Enabled());
        EXPECT_EQ(main().chkSendAllRamData->Value(), vbUnchecked);
        EXPECT_EQ(main().chkGetlogo->Value(), vbUnchecked);
        EXPECT_EQ(main().chkGetPLUs->Value(), vbUnchecked);
        // With no run under way the hang-up leaves both commands usable; during a run they stay
        // disabled until the run ends.
        EXPECT_TRUE(main().cmdSend->isEnabled());
        EXPECT_TRUE(main().cmdRetrieve->isEnabled());
    }
}

TEST_F(Hangup, WhileStoppingNothingHappens)
{
    commsRunVerb = QStringLiteral("Sending");
    frmCommsResult::instance();
    connected("000042", 10);
    // The caption itself is the guard: while it reads "Stopping..." a press writes no line, raises
    // no flag, keeps the connection and its clock, and leaves the ticks alone.
    main().cmdHangupModem->setCaption(QStringLiteral("Stopping..."));
    main().chkSendTime->setValue(vbChecked);
    main().cmdHangupModem->click();
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(userAborted);
    EXPECT_TRUE(CommsParams.modemConnected);
    EXPECT_EQ(main().chkSendTime->Value(), vbChecked);
    EXPECT_TRUE(main().Timer1->Enabled());
}

TEST_F(Hangup, WithTheResultsWindowClosedNoLineIsShown)
{
    connected("000042", 10);
    main().cmdHangupModem->click();
    // The hang-up must not open a results window just to report itself, yet it still ends the
    // connection.
    EXPECT_FALSE(frmCommsResult::loaded());
    EXPECT_FALSE(CommsParams.modemConnected);
}

TEST_F(Hangup, TimerShowsTheDurationAndTheDestination)
{
    EXPECT_EQ(main().Timer1->Interval(), 1000);
    EXPECT_FALSE(main().Timer1->Enabled());
    EXPECT_FALSE(main().menu(QStringLiteral("mnuHangupModem"))->Enabled());
    // 3661 seconds are one hour, one minute and one second, so each part of the display is tested
    // with a value of its own.
    connected("000042", 3661);
    EXPECT_TRUE(main().Timer1->Enabled());
    modemStatusNumber = QStringLiteral("5551234");
    // The handler is called directly, so the test need not wait for the one-second interval.
    main().Timer1_Timer();
    EXPECT_EQ(main().lblModemStatus->Caption(), QStringLiteral("01:01:01"));
    EXPECT_EQ(main().lblConnectedTo->Caption(), QStringLiteral("5551234"));
    // Whole days are dropped: 86407 seconds leave 7, shown as 00:00:07.
    connectTime = QDateTime::currentDateTime().addSecs(-(24 * 3600 + 7));
    main().Timer1_Timer();
    EXPECT_EQ(main().lblModemStatus->Caption(), QStringLiteral("00:00:07"));
    // The fixture's TearDown does not reset this global, so the test clears it for those that
    // follow.
    modemStatusNumber.clear();
}

TEST_F(Hangup, ARegistersOwnHangupLeavesTheLaterRegistersTheirGroups)
{
    tcpRegister(testsupport::loopbackHost(2), 1);
    tcpRegister(testsupport::loopbackHost(3), 2);
    // Only the first register carries the flag, so the second shows what a hang-up between
    // registers leaves untouched.
    setRow(testsupport::loopbackHost(2), QStringLiteral("RegisterModemHangup = Yes"), {});
    main().chkSendTime->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    const QString a = testsupport::loopbackHost(2), b = testsupport::loopbackHost(3);
    // No modem line: the hang-up still writes both its lines.
    const std::vector<Line> first = linesOf(a);
    // The four lines are the comms test, the date and time, and the two of the hang-up, which
    // therefore start at index 2.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[2], ok(a, "Hangup Modem", "Modem Disconnected"));
    EXPECT_EQ(first[3].op, QStringLiteral("Hangup Modem"));
    // The duration depends on the clock, so only the beginning of the text is compared.
    EXPECT_TRUE(first[3].reason.startsWith(QStringLiteral("Duration of connection ")));
    EXPECT_EQ(linesOf(b), (std::vector<Line>{ok(b, "Comms Test"), ok(b, "Date & Time")}));
    EXPECT_EQ(lines().back(), own("", "Finished"));
    // The flag is still raised at the end although the second register got its time: unlike the
    // button, a register's own hang-up does not clear the choices.
    EXPECT_TRUE(hangupRequested);
    EXPECT_TRUE(main().cmdSend->isEnabled());
}

TEST_F(Hangup, DuringARunItStopsTheRunWithoutEnablingTheCommands)
{
    Emulated& r = tcpRegister(testsupport::loopbackHost(2), 1);
    depts(2);
    main().chkSendTime->setValue(vbChecked);
    main().chkSendDept->setValue(vbChecked);
    // Both flags start as true so that the checks below can pass only if the press took place and
    // found the commands disabled.
    bool pressed = false, sendEnabledAfter = true, retrieveEnabledAfter = true;
    QObject::connect(r.tcp.get(), &regsim::TcpRegister::packetReceived, [&](int index) {
        if (pressed || index != 1)  // the first record packet
            return;
        // Set before the click, so that packets arriving while the click is handled do not press
        // the button again.
        pressed = true;
        // The run has no modem line, so the test itself gives the button the caption and the
        // enabled state in which a press counts.
        main().cmdHangupModem->setCaption(QStringLiteral("&Hangup"));
        main().cmdHangupModem->setEnabled(true);
        main().cmdHangupModem->click();
        sendEnabledAfter = main().cmdSend->isEnabled();
        retrieveEnabledAfter = main().cmdRetrieve->isEnabled();
    });
    choose();
    main().cmdSend->click();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(sendEnabledAfter);
    EXPECT_FALSE(retrieveEnabledAfter);
    // The step under way stops; the cleared choices leave nothing after it.
    const std::vector<Line> got = linesOf(r.number);
    ASSERT_FALSE(got.empty());
    // The time was being sent when the press came, so that step fails as aborted. Its line is the
    // last because the department tick was cleared before its turn came.
    EXPECT_EQ(
        got.back(),
        (Line{r.number, QStringLiteral("Date & Time"), QStringLiteral("Failed"), QStringLiteral("User Aborted")}));
    EXPECT_EQ(main().chkSendDept->Value(), vbUnchecked);
    EXPECT_TRUE(main().cmdSend->isEnabled());  // the frame's own re-enabling
    EXPECT_TRUE(main().cmdRetrieve->isEnabled());
}

}  // namespace
