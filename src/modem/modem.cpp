/*
 * Speaks to a modem in AT commands over a serial port: it checks the modem, sets it up, dials and
 * hangs up. Each step clears or reuses the shared modemResponse, sends its text, drains the output
 * and then gathers replies until an expected word turns up. The waits run the event loop, so a
 * button handler can set a stop flag or close the port in the middle of a dial. DialModem
 * therefore tests the flags and the port again after its waits, before it writes to the port.
 */
#include "modem/modem.h"

#include "common/comms_log.h"
#include "common/common_hooks.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "comms_runs/run_globals.h"
#include "faults/fs_guard.h"
#include "link/forms/frm_comms_results.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/controls.h"
#include "platform/forms/events.h"
#include "platform/vb_runtime.h"

#include <QElapsedTimer>

using platform::comm::MSComm;
using platform::forms::Label;

// Grows with each read, so a reply that arrives in pieces, "O" and then "K", is still found.
// Whoever sends a new command must clear it, or an old reply answers for the new one.
QString modemResponse;
bool modemDialAbandoned = false;

ModemTiming& modemTiming()
{
    // One object for the program, handed out by reference: a changed value reaches the functions
    // that already hold the reference.
    static ModemTiming t;
    return t;
}

namespace {

const QString kDialing = QStringLiteral("Dialing Modem");

// The flags differ in what follows: after modemAborted the dial may still write a status and a
// result line, after modemDialAbandoned it returns without either.
bool dialGivenUp()
{
    return modemAborted || modemDialAbandoned;
}

// A wait of the dial: n seconds, ending early when the dial is stopped.
void dialWait(double n)
{
    QElapsedTimer clock;
    clock.start();
    // Short slices keep the flag test frequent: with 1 s left the slice is cut to 10 ms, with
    // 0.004 s left it is 4 ms. The lower bound of 1 ms also covers time running out between the
    // two clock readings.
    while (!dialGivenUp() && double(clock.nsecsElapsed()) / 1e9 < n)
        platform::forms::waitForEvents(int(qBound(1.0, (n - double(clock.nsecsElapsed()) / 1e9) * 1000.0, 10.0)));
}

// Everything waiting in the input buffer, bit 7 cleared, onto modemResponse.
void readReplies(MSComm* port)
{
    QByteArray bytes = port->Input();
    // With the top bit still set, an "O" received as 0xCF would not match 0x4F and "OK" would be
    // missed.
    fixHighBits(bytes);
    modemResponse += QString::fromLatin1(bytes);
}

// Seconds one character takes on the line at the port's settings.
double characterSeconds(const MSComm* port)
{
    const QStringList items = port->Settings().split(QLatin1Char(','));
    const double baud = items.value(0).toDouble();
    // Without a usable rate the division below has no meaning; 0 leaves the drain only its fixed
    // margin.
    if (baud <= 0)
        return 0;
    // Start bit, data bits, a parity bit unless parity is N, and stop bits. "9600,N,8,1" gives 1 +
    // 8 + 0 + 1 = 10 bits, about 1.04 ms a character.
    const double bits = 1 + items.value(2).toDouble() + (items.value(1).compare(QLatin1String("N"), Qt::CaseInsensitive) ? 1 : 0) +
        items.value(3).toDouble();
    return bits / baud;
}

}  // namespace

void ModemStopComms()
{
    FS_PROC("Modem", "Sub ModemStopComms");
    // Only a request: the running wait sees it at its next test. It stays set until something
    // clears it, as HangupModem does.
    modemAborted = true;
}

QString WaitForModemResponse(MSComm* port, const QString& resp_str, double timeout)
{
    FS_PROC("Modem", "Function WaitForModemResponse", faults::fsArgs("resp_str", resp_str, "timeout", timeout));
    // Every text contains the empty string, so the first read would otherwise count as a match.
    if (resp_str.isEmpty())
        return {};
    QElapsedTimer clock;
    clock.start();
    try {
        for (;;) {
            if (double(clock.nsecsElapsed()) / 1e9 >= timeout || dialGivenUp()) {
                // Drops the first line from the shared buffer itself: "\r\nNO DIALTONE\r\n"
                // becomes "NO DIALTONE\r\n", which SendCommandToModem then searches for a reason.
                const qsizetype lf = modemResponse.indexOf(QLatin1Char('\n'));
                if (lf >= 0)
                    modemResponse.remove(0, lf + 1);
                if (dialGivenUp())
                    return QStringLiteral("Aborted");
                if (hangupRequested)
                    return QStringLiteral("Hangup Requested");
                // Empty when nothing came after the first line feed, or nothing came at all and
                // the modem stayed silent.
                return modemResponse;
            }
            if (port->InBufferCount() == 0) {
                platform::forms::waitForEvents();
                continue;
            }
            readReplies(port);
            // The whole buffer is searched, and the wanted reply comes first: if it and "ERROR"
            // are both present, the wait succeeds.
            if (modemResponse.contains(resp_str))
                return resp_str;
            if (modemResponse.contains(QLatin1String("ERROR")))
                return QStringLiteral("ERROR");
        }
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return QStringLiteral("Failed");
    }
}

bool WaitForModemOutputToFlush(MSComm* port)
{
    FS_PROC("Modem", "Function WaitForModemOutputToFlush");
    try {
        // A modem that never takes the output (RTS held off) would keep the
        // drain waiting for ever: it gets the bytes' line time and a margin.
        const double limit = port->OutBufferCount() * characterSeconds(port) + modemTiming().drainSlack;
        QElapsedTimer clock;
        clock.start();
        while (port->OutBufferCount() != 0 && !dialGivenUp()) {
            // Seven characters at 9600,N,8,1 take about 7.3 ms, so with the default margin the
            // limit is just over 3 s.
            if (double(clock.nsecsElapsed()) / 1e9 > limit)
                return false;
            platform::forms::waitForEvents(2);
        }
        // Also reached when a stop ended the loop with bytes still queued, so true alone does not
        // prove that the output has gone.
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);  // a port closed under the drain
        return false;
    }
}

QString modemSetupStringSubstitution(MSComm* port, const QString& s)
{
    FS_PROC("Modem", "Function modemSetupStringSubstitution", faults::fsArgs("s", s));
    const QString baud = port->Settings().section(QLatin1Char(','), 0, 0);
    QString out;
    // At a backquote the index moves on to the character after it, and the loop then steps past
    // both. At 9600, "X`bY``Z`q" becomes "X9600Y`Z".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('`')) {
            out += s[i];
            continue;
        }
        if (++i >= s.size())
            break;  // a last backquote
        if (s[i] == QLatin1Char('b') || s[i] == QLatin1Char('B'))
            out += baud;
        else if (s[i] == QLatin1Char('`'))
            out += QLatin1Char('`');
    }
    return out;
}

bool modemSetupCommand(MSComm* port, const QString& extra_string, QString& command)
{
    FS_PROC("Modem", "Function modemSetupCommand", faults::fsArgs("extra_string", extra_string));
    const QString setup = NullSafeStr(getConfig(4)).toString();
    QString text = extra_string;
    // Setting 5 picks the order: setup "X4" with extra "M0" gives "X4M0" when it is true and
    // "M0X4" otherwise.
    if (!setup.isEmpty())
        text = NullSafeBoolean(getConfig(5)) ? setup + extra_string : extra_string + setup;
    // A fixed line rate ("+ms=" with its minimum and maximum rate items) must be
    // the port's own; a modem told otherwise would connect at a rate the port
    // cannot read.
    const qsizetype ms = setup.toLower().indexOf(QLatin1String("+ms="));
    // Only setting 4 is examined, not extra_string. In "+MS=V34,1,9600,9600" the items at index 2
    // and 3 are compared: a port at 9600 passes, one at 19200 is refused. With fewer than four
    // items nothing is compared.
    if (ms >= 0) {
        const QStringList items = SSplit(setup.mid(ms + 4), QStringLiteral(","));
        if (items.size() >= 4) {
            const QString rate = port->Settings().section(QLatin1Char(','), 0, 0).trimmed();
            if (items[2].trimmed() != items[3].trimmed() || items[3].trimmed() != rate)
                return false;
        }
    }
    // Written only on success; after a refusal the caller's string is unchanged.
    command = QStringLiteral("AT") + modemSetupStringSubstitution(port, text).toUpper() + QLatin1Char('\r');
    return true;
}

bool DialModem(comms_t& ct, const QString& number, const QString& extra_string, QString& modem_timeout,
               bool disp_resp, Label* resp_message)
{
    FS_PROC("Modem", "Function DialModem",
            faults::fsArgs("number", number, "extra_string", extra_string, "modem_timeout", modem_timeout));
    const ModemTiming& t = modemTiming();
    MSComm* const port = ct.link.serialPort;
    auto show = [&](const QString& text) {
        if (disp_resp && resp_message)
            resp_message->setCaption(text);
    };
    auto outcome = [&](bool ok, const QString& reason) {
        QString r = reason;
        RefreshCommsResult(ct.layout.registerNumber(), kDialing, ok, r, false);
    };
    // Evaluated afresh at each use, because a handler run by a wait can close the port. A null
    // port counts as closed.
    auto portOpen = [&] { return port && port->PortOpen(); };

    if (port) {
        port->setHandshaking(platform::comm::comRTS);
        port->setDTREnable(true);
    }
    modemResponse.clear();
    const QString dialCommand = QStringLiteral("ATD") + number + QLatin1Char('\r');
    QString setup;
    // Built before anything is sent, so a refused rate ends the dial without a byte going to the
    // modem.
    if (port && !modemSetupCommand(port, extra_string, setup))
        return false;

    // A port that is not open has no modem behind it (a TCP/IP register with
    // a modem number, or one whose port could not be opened again).
    if (!portOpen()) {
        show(QStringLiteral("No Modem Detected"));
        outcome(false, QStringLiteral("No Modem Detected"));
        return false;
    }
    // Length 0 makes Input return everything received, which readReplies relies on.
    port->setInputLen(0);
    // E0 turns the echo off, so that the commands do not come back among the replies; Q0 turns
    // result codes on, without which there would be no "OK" to wait for.
    port->Output("ATE0Q0\r");
    const bool checkSent = WaitForModemOutputToFlush(port);
    if (modemDialAbandoned)
        return false;
    show(QStringLiteral("Checking for Modem"));
    // Output that did not drain skips the reply wait, since a command that did not get out has no
    // answer.
    QString reply = checkSent ? WaitForModemResponse(port, QStringLiteral("OK"), t.reply) : QStringLiteral("Failed");
    if (modemDialAbandoned)
        return false;
    if (reply != QLatin1String("OK")) {
        // A stop by the user is reported as a cancelled dial, not as a missing modem.
        if (modemAborted) {
            show(QStringLiteral("Phone Number : ") + dialNumber);
            outcome(true, QStringLiteral("Cancelled"));
        } else {
            show(QStringLiteral("No Modem Detected"));
            outcome(false, QStringLiteral("No Modem Detected"));
        }
        return false;
    }
    show(QStringLiteral("Modem Detected"));
    dialWait(t.settle);
    // Handlers ran during the wait, so the port may be closed by now, and output to a closed port
    // raises an error.
    if (modemDialAbandoned || !portOpen() || modemAborted)
        return false;

    port->setInputLen(0);
    show(QStringLiteral("Sending Setup String"));
    port->Output(setup.toLatin1());
    const bool setupSent = WaitForModemOutputToFlush(port);
    // The check's "OK" is still in the buffer and would pass for the answer to the setup. Clearing
    // after the drain loses no early reply: that is still in the port's input buffer, unread.
    modemResponse.clear();
    if (modemDialAbandoned)
        return false;
    reply = setupSent ? WaitForModemResponse(port, QStringLiteral("OK"), t.reply) : QStringLiteral("Failed");
    if (modemDialAbandoned)
        return false;
    if (reply != QLatin1String("OK")) {
        show(QStringLiteral("Modem Returned ") + reply);
        outcome(false, QStringLiteral("Modem returned an error - ") + reply);
        return false;
    }
    show(QStringLiteral("Setup Successful"));
    dialWait(t.settle);
    if (modemDialAbandoned)
        return false;
    port->setInputLen(0);
    // A leftover "OK" from the setup would be taken for ringing in the loop below and hide the
    // real outcome.
    modemResponse.clear();
    show(kDialing);
    if (!modemAborted && commsLogActive)
        WriteToVeltraLinkCommsLog(QStringLiteral("Send: To Modem ") + dialCommand);
    if (!portOpen() || modemAborted)
        return false;

    port->Output(dialCommand.toLatin1());
    const bool dialSent = WaitForModemOutputToFlush(port);
    if (modemDialAbandoned)
        return false;
    // Val reads a blank or non-numeric text as 0, so such a value also becomes 120 s. The caller
    // sees the change, as the string is passed by reference.
    if (platform::vb::Val(modem_timeout) <= 0)
        modem_timeout = QStringLiteral("120");
    const double timeout = platform::vb::Val(modem_timeout);
    // Starts after the drain, so the time-out covers only the wait for the modem's answer.
    QElapsedTimer clock;
    clock.start();
    struct Ending {
        const char* reply;
        const char* status;
        const char* reason;
    };
    static const Ending endings[] = {
        {"BUSY", "Line Busy", "Line Busy"},       {"NO DIALTONE", "No Dialtone", "No Dialtone"},
        {"NO CARRIER", "No Carrier", "No Carrier"}, {"ERROR", "Modem Error", "Error from Modem"},
        {"NO ANSWER", "No Answer", "No Answer"},
    };
    for (;;) {
        // Only the dial-status window's Hangup closes the port under the dial,
        // and it has reported the hang-up itself.
        if (modemDialAbandoned || !portOpen())
            return false;
        // A dial command that did not drain ends here on the first pass, reported like a time-out.
        if (!dialSent || double(clock.nsecsElapsed()) / 1e9 >= timeout || modemAborted) {
            show(QStringLiteral("Timed-out"));
            outcome(false, QStringLiteral("Timed-out"));
            return false;
        }
        show(QStringLiteral("Waiting for Connection"));
        if (port->InBufferCount() == 0) {
            platform::forms::waitForEvents();
            continue;
        }
        readReplies(port);
        // The whole buffer, in this order: once "OK" is in it nothing after it
        // is looked for, and only the time-out ends the dial.
        if (modemResponse.contains(QLatin1String("OK"))) {
            show(QStringLiteral("Ringing"));
            continue;
        }
        // Failures are looked for before "CONNECT", so a buffer holding both "CONNECT" and "NO
        // CARRIER" ends as a failed dial.
        for (const Ending& e : endings) {
            if (modemResponse.contains(QLatin1String(e.reply))) {
                show(QString::fromLatin1(e.status));
                outcome(false, QString::fromLatin1(e.reason));
                return false;
            }
        }
        // A reply with a rate after the word, such as "CONNECT 9600", matches too.
        if (modemResponse.contains(QLatin1String("CONNECT")))
            break;
    }
    show(QStringLiteral("Connected to ") + number);
    outcome(true, QStringLiteral("Connected to ") + number);
    dialWait(t.settle);
    // A Hangup during the settling wait turns the connection into a failed dial, so the caller
    // does not record the line as up.
    if (modemDialAbandoned)
        return false;
    port->setInputLen(0);
    return true;
}

bool HangupModem(const RegisterLayout& layout, bool disp_resp, Label* resp_message)
{
    FS_PROC("Modem", "Function HangupModem", faults::fsArgs("disp_resp", disp_resp));
    // With the port open, the default fixed waits add up to 1.5 + 1.5 + 0.5 + 2.0 + 0.5 + 2.0 =
    // 8.0 s, besides the drains; with it closed only the first 1.5 s is spent.
    const ModemTiming& t = modemTiming();
    auto show = [&](const QString& text) {
        if (disp_resp && resp_message)
            resp_message->setCaption(text);
    };
    // A stop left set would end the drains below at once, with their output still queued.
    modemAborted = false;
    Wait(float(t.escapeGuard));
    // The main window's serial port, whatever link the register uses.
    MSComm* port = common::hooks().mainSerialPort();
    if (port) {
        port->setInputLen(0);
        if (port->PortOpen()) {
            // Sent without a carriage return, because the modem takes "+++" as an escape only with
            // silence on both sides; the second guard wait starts once the drain is over.
            port->Output("+++");
            WaitForModemOutputToFlush(port);
            Wait(float(t.escapeGuard));
            port->setInputLen(0);
            port->Output("ATH0\r");
            WaitForModemOutputToFlush(port);
            Wait(float(t.afterHangup));
            show(QStringLiteral("Hanging-Up Modem"));
            // Closing the port drops DTR, which hangs up a modem that ignored "ATH0".
            port->setPortOpen(false);
            Wait(float(t.lineDrop));
            try {
                port->setPortOpen(true);
            } catch (const platform::RuntimeError& e) {
                platform::noteError(e);  // the port is gone: it is closed, as it should end
            }
            Wait(float(t.reopen));
            // After a failed open the port is already closed, so there is nothing to undo.
            if (port->PortOpen())
                port->setPortOpen(false);
            Wait(float(t.lineDrop));
        }
    }
    // Reported in the same way when there was no open port to hang up.
    QString reason = QStringLiteral("Modem Disconnected");
    RefreshCommsResult(layout.registerNumber(), QStringLiteral("Hangup Modem"), true, reason);
    show(QStringLiteral("Modem Disconnected"));
    return true;
}

int16_t SendCommandToModem(MSComm* port, const QString& Command, const QString& modem_timeout, bool disp_resp,
                           Label* resp_message, bool addCR, const QString& currString, bool wait_for_response)
{
    FS_PROC("Modem", "Function SendCommandToModem",
            faults::fsArgs("Command", Command, "modem_timeout", modem_timeout, "addCR", addCR, "currString",
                           currString, "wait_for_response", wait_for_response));
    const ModemTiming& t = modemTiming();
    auto show = [&](const QString& text) {
        if (disp_resp && resp_message)
            resp_message->setCaption(text.isEmpty() ? text : currString + text);
    };
    show(QStringLiteral(" - Checking for Modem"));
    // The port is used without a null or open test, so the caller must pass one that exists and is
    // open.
    port->setHandshaking(platform::comm::comRTS);
    port->setDTREnable(true);
    modemResponse.clear();
    QByteArray text = (QStringLiteral("AT") + Command.toUpper()).toLatin1();
    if (addCR)
        text += '\r';

    port->setInputLen(0);
    port->Output(text);
    bool sent = WaitForModemOutputToFlush(port);
    if (wait_for_response) {
        const QString r = sent ? WaitForModemResponse(port, QStringLiteral("OK"), t.reply) : QStringLiteral("Failed");
        if (r != QLatin1String("OK")) {
            struct Refusal {
                int16_t code;
                const char* status;
            } refusal{35, " - Unknown Response"};
            // Tested in this order, the first match deciding: "NO DIALTONE\r\n" gives 17, while
            // "Failed" and "Aborted" match nothing and keep 35.
            if (r.isEmpty())
                refusal = {16, " - No Modem Detected"};
            else if (r.contains(QLatin1String("ERROR")))
                refusal = {19, " - Error in command"};
            else if (r.contains(QLatin1String("BUSY")))
                refusal = {20, " - Line Busy"};
            else if (r.contains(QLatin1String("DIALTONE")))
                refusal = {17, " - No DialTone"};
            show(QString::fromLatin1(refusal.status));
            return refusal.code;
        }
        show(QStringLiteral(" - Modem Detected"));
    } else {
        // No reply is read on this path; the pause gives the modem time to act on the command.
        Wait(float(t.unanswered));
    }

    Wait(float(t.settle));
    port->setInputLen(0);
    show(QStringLiteral(" - Sending Setup String"));
    port->Output(text);
    sent = WaitForModemOutputToFlush(port);
    // Removes the "OK" of the first sending, which would otherwise answer for the second.
    modemResponse.clear();
    // Stands as the result when no reply is awaited, so that path counts as accepted.
    QString r = QStringLiteral("OK");
    if (wait_for_response)
        r = sent ? WaitForModemResponse(port, QStringLiteral("OK"), t.reply) : QStringLiteral("Failed");
    else
        Wait(float(t.unanswered));
    // Unlike after the first sending, every refusal here gives 19; the label shows the reply
    // itself.
    if (r != QLatin1String("OK")) {
        show(QStringLiteral(" - Modem Returned ") + r);
        return 19;
    }
    show(QStringLiteral(" - Setup Successful"));
    Wait(float(t.settle));
    show(QString());
    return 0;
}
