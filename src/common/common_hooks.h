#pragma once
// Common's upward calls, all to the main window. installProgramServices()
// installs them; a call while one is missing raises 91 naming it.

#include "platform/hooks.h"

#include <QString>

namespace platform::comm {
class MSComm;
class Winsock;
}  // namespace platform::comm

namespace common {

struct Hooks {
    // The main window's serial-port and socket controls (MSComm1, Winsock1).
    platform::Hook<platform::comm::MSComm*()> mainSerialPort{"common::hooks().mainSerialPort"};
    platform::Hook<platform::comm::Winsock*()> mainSocket{"common::hooks().mainSocket"};
};
Hooks& hooks();

}  // namespace common
