#pragma once
// The Hayes-command dialogue with the modem on the main window's serial port
// (module Modem): checking for the modem, its setup command and the dial; the
// hang-up; one setup command for programming a modem. Every wait yields to
// the window system; buttons pressed meanwhile act through program-wide flags
// the waits test (modemAborted, hangupRequested, modemDialAbandoned).

#include "link/comms_context.h"

#include <QString>
#include <cstdint>

namespace platform::comm {
class MSComm;
}
namespace platform::forms {
class Label;
}

// The fixed waits of the dialogue in seconds; tests shorten them.
struct ModemTiming {
    double reply = 5.0;         // for "OK" to the modem check, the setup and a setup command
    double settle = 1.0;        // after the modem check, the setup, a connection and between sendings
    double dtrSettle = 0.5;     // after DTR is switched on before a dial
    double escapeGuard = 1.5;   // silence before and after "+++"
    double afterHangup = 0.5;   // after "ATH0"
    double lineDrop = 2.0;      // port closed, and after the second close
    double reopen = 0.5;        // port opened again
    double unanswered = 2.0;    // in place of a reply a setup command does not wait for
    double drainSlack = 3.0;    // beyond the output's line time before a drain gives up
};
ModemTiming& modemTiming();

// The modem's replies since the command whose reply is awaited.
extern QString modemResponse;
// The dial-status window's Hangup gave the dial under way up: every wait of
// the dial ends and the dial answers False without touching the port again.
// Cleared when the window loads.
extern bool modemDialAbandoned;

// Asks every wait of the dialogue to give up (the progress window's Stop).
void ModemStopComms();

// Checks the modem, sends the setup command and dials number; True when the
// modem reported a connection. ct's serial port is open with the register's
// line settings. A modem_timeout not above 0 is rewritten to "120". With
// disp_resp the status texts go to resp_message.
bool DialModem(comms_t& ct, const QString& number, const QString& extra_string, QString& modem_timeout,
               bool disp_resp, platform::forms::Label* resp_message);
// Drops the line ("+++", "ATH0", the port closed and opened once) when the
// port is open, and writes the "Hangup Modem" result line. The port is closed
// afterwards, its handshaking back to none. Always True.
bool HangupModem(const RegisterLayout& layout, bool disp_resp, platform::forms::Label* resp_message);

// Waits up to timeout seconds for resp_str in modemResponse (appending what
// arrives): resp_str, "ERROR", after the time-out or an abort "Aborted",
// "Hangup Requested" or the text left after its first line feed, "Failed"
// when the port fails; "" at once for an empty resp_str.
QString WaitForModemResponse(platform::comm::MSComm* port, const QString& resp_str, double timeout);
// Waits until the port's output has gone or the dialogue is stopped; False
// when it has not gone within its line time and ModemTiming::drainSlack (or
// the port cannot tell).
bool WaitForModemOutputToFlush(platform::comm::MSComm* port);
// s with its backquote escapes replaced: `b or `B the port's baud rate, ``
// one backquote; any other escaped character, and a last backquote, dropped.
QString modemSetupStringSubstitution(platform::comm::MSComm* port, const QString& s);
// The setup command of a dial: settings 4 and 5 with extra_string, escapes
// replaced, upper case, "AT" before and CR after. False when setting 4's
// "+ms=" rate items refuse the port's rate.
bool modemSetupCommand(platform::comm::MSComm* port, const QString& extra_string, QString& command);

// Sends "AT" + Command (upper case, CR when addCR) twice, for programming a
// modem. 0 accepted; 16 no modem, 17 no dial tone, 19 an error, 20 line busy,
// 35 any other reply. modem_timeout is not used.
int16_t SendCommandToModem(platform::comm::MSComm* port, const QString& Command, const QString& modem_timeout,
                           bool disp_resp, platform::forms::Label* resp_message, bool addCR,
                           const QString& currString, bool wait_for_response);
