#pragma once
// The modem windows' upward calls, to the main window. The program's shell
// installs them; a call while one is missing raises 91 naming it.

#include "platform/hooks.h"

#include <QString>

namespace platform::forms {
class Label;
}

namespace modem {

struct Hooks {
    // Sets the main window's modemResult.
    platform::Hook<void(bool)> setModemResult{"modem::hooks().setModemResult"};
    // Enables or disables the main window's SEND and RETRIEVE.
    platform::Hook<void(bool)> commandsEnabled{"modem::hooks().commandsEnabled"};
    // The main window's handleModemHangup.
    platform::Hook<void(platform::forms::Label* lab, bool force_Hangup)> handleModemHangup{
        "modem::hooks().handleModemHangup"};
    // A line is up to number: the main window's Hangup caption back to
    // "&Hangup", its frame "Modem Connected" shown, modemStatusNumber, the
    // connection timer started and the hang-up menu item enabled.
    platform::Hook<void(const QString& number)> lineConnected{"modem::hooks().lineConnected"};
    // The line was hung up: the connection timer stopped ("Hanging Up") and
    // the frame hidden.
    platform::Hook<void()> lineDropped{"modem::hooks().lineDropped"};
};
Hooks& hooks();

}  // namespace modem
