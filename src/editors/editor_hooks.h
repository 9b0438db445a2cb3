#pragma once
// The editor windows' upward calls, to the main window and the modem link.
// The program's shell installs them; a call while one is missing raises 91
// naming it.

#include "platform/hooks.h"

#include <QString>

namespace editors {

struct Hooks {
    // Dials a register's telephone number through the dial-status window;
    // the main window's modemResult afterwards.
    platform::Hook<bool(const QString& number)> dialRegister{"editors::hooks().dialRegister"};
    // The main window's Hangup action.
    platform::Hook<void()> hangupModem{"editors::hooks().hangupModem"};
};
Hooks& hooks();

}  // namespace editors
