#pragma once
// The editor windows' upward calls, to the main window and the modem link.
// The program's shell installs them; a call while one is missing raises 91
// naming it.

#include "platform/hooks.h"

#include <QString>

class QWidget;

namespace editors {

struct Hooks {
    // Dials a register's telephone number through the dial-status window;
    // the main window's modemResult afterwards.
    platform::Hook<bool(const QString& number)> dialRegister{"editors::hooks().dialRegister"};
    // The main window's Hangup action.
    platform::Hook<void()> hangupModem{"editors::hooks().hangupModem"};
    // The program's help for a window (SetAppHelp), and its end (QuitHelp).
    platform::Hook<void(QWidget* window)> setAppHelp{"editors::hooks().setAppHelp"};
    platform::Hook<void()> quitHelp{"editors::hooks().quitHelp"};
};
Hooks& hooks();

}  // namespace editors
