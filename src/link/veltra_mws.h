#pragma once
// MWS transport: binary frames over one TCP connection to port 49152, and the
// TCP pieces both socket links share (opening the connection, closing it,
// putting bytes on the socket, the socket's events).

#include "link/comms_context.h"
#include "link/link_session.h"

#include <QByteArray>

namespace platform::comm {
class Winsock;
}

// The MWS frame of one packet: length (2), node, block, code, 0, text, byte sum.
QByteArray buildMwsFrame(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag, bool endFlag);
// Takes the next frame from rxBuffer: 1 data, 5 last, 6 end, -1 refused (130),
// 3 stopped, 0 connection died or time-out. buf holds the frame's text.
int16_t waitForMWSResponse(comms_t& ct, QByteArray& buf, bool flagsOnlyForData);
// 1 when the socket has sent everything, 3 stopped, 0 the connection is gone.
int16_t waitForMWSSendCompletion(LinkState& link);
// Closes the connection of the HTTP and MWS links and pauses.
void closeMWSSocket(comms_t& ct);

// The socket events of the main window's control: they write the socket fields
// of currentComms, whatever context a link operation holds.
void Winsock1_DataArrival(int bytesTotal);
void Winsock1_Error();
void Winsock1_SendComplete();
void Winsock1_SendProgress(int bytesSent, int bytesRemaining);

namespace rvlink {

// Remote ports and waits of the socket links. The ports and waits are the
// register's; tests move the HTTP port when 80 cannot be bound and shorten
// the waits.
struct TcpLinkSettings {
    int httpPort = 80;
    int mwsPort = 49152;
    double httpReplySeconds = 800.0;  // one answer line
    double mwsReplySeconds = 20.0;    // one frame
    double closePauseSeconds = 1.0;   // after closing a connection
};
TcpLinkSettings& tcpLinks();

// Connects a socket control's events to the handlers above.
void connectSocketEvents(platform::comm::Winsock* sock);
// The MWS link's operations.
const LinkOps& mwsLinkOps();

// Shared by both socket links: the connection to the register's address at
// the given port (1 connected, 0 failed, 3 stopped), putting bytes on it.
int16_t tcpConnect(comms_t& ct, int port);
void tcpSendData(comms_t& ct, const QByteArray& msg);
int socketState(const LinkState& link);

}  // namespace rvlink
