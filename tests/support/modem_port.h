#pragma once
// The modem emulator on one of the program's serial ports, for the tests that
// link the emulator (modemsim_lib).

#include "modemsim.h"
#include "platform/comm/mscomm.h"

#include <memory>
#include <stdexcept>

namespace testsupport {

// A new emulated modem mapped to the program's port n, its "+++" guard short
// (the tests' escape waits are longer).
inline std::unique_ptr<modemsim::PtyModem> modemOnPort(int port)
{
    auto modem = std::make_unique<modemsim::PtyModem>();
    if (!modem->open())
        throw std::runtime_error("no pseudo-terminal");
    modem->setGuardMs(20);
    platform::comm::setPortDevice(port, modem->devicePath());
    return modem;
}

}  // namespace testsupport
