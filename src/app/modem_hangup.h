#pragma once
// The modem's hang-up on the main window's serial port: the escape and hang-up
// commands when the port is open, then the "Hangup Modem" result line. The
// modem's replies are not examined; it cannot fail.

#include "link/comms_context.h"

namespace platform::forms {
class Label;
}

// Pauses of the modem dialogue in seconds; tests shorten them.
struct ModemHangupTiming {
    double settle = 1.5;    // before and after "+++"
    double afterAth = 0.5;  // after "ATH0"
    double lineDrop = 2.0;  // port closed, and after the second close
    double reopen = 0.5;    // port opened again
};
ModemHangupTiming& modemHangupTiming();

// With disp_resp the progress texts go to resp_message. Always True.
bool HangupModem(comms_t& ct, bool disp_resp, platform::forms::Label* resp_message);
