#pragma once
// The one wiring point: installs every hook the lower layers declare (link,
// common, database, the fault kit's sources). main() calls it first; the test
// support calls it before every test program runs.

#include <QString>

void installProgramServices();

namespace platform::comm {
class MSComm;
class Winsock;
}  // namespace platform::comm

// The main window's serial and socket controls become the link's; the socket's
// events reach the link's handlers.
void setMainLinkControls(platform::comm::MSComm* serial, platform::comm::Winsock* socket);
