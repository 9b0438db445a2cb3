#pragma once
// The pseudo-terminals the emulators sit on: the emulator owns the master
// side, the program opens the slave as its serial port.

#include <QByteArray>
#include <QString>

namespace regsim {

// A new pseudo-terminal whose slave side is open and raw: the master's file
// descriptor (non-blocking), the slave's in slaveFd and its path in
// slavePath. False on failure (nothing is left open).
bool openPseudoTerminal(int& masterFd, int& slaveFd, QString& slavePath);

// Everything waiting on the (non-blocking) master side; slaveClosed, when
// given, is set when the read ends on EIO, which means no slave is open.
QByteArray readWaiting(int masterFd, bool* slaveClosed = nullptr);

}  // namespace regsim
