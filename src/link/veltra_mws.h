#pragma once
// MWS transport: binary frames over one TCP connection to port 49152, and the
// TCP pieces both socket links share (opening the connection, closing it,
// putting bytes on the socket, the socket's events).

#include "link/comms_context.h"

#include <QByteArray>

namespace platform::comm {
class Winsock;
}

// The MWS frame of one packet: length (2), node, block, code, 0, text, byte sum.
QByteArray buildMwsFrame(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag,
                         bool endFlag);
// Takes the next frame from rxBuffer: 1 data, 5 last, 6 end, -1 refused (130),
// 3 stopped, 0 connection died or time-out. buf holds the frame's text.
int16_t waitForMWSResponse(comms_t& ct, QByteArray& buf, bool flagsOnlyForData);
// 1 when the socket has sent everything, 3 stopped, 0 the connection is gone.
int16_t waitForMWSSendCompletion(comms_t& ct);
// Closes the connection of the HTTP and MWS links and pauses; nothing on others.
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
// Installs the HTTP, MWS and keyboard-file operations into the session primitives.
void installLinkKinds();

// Shared by both socket links.
int16_t tcpSendIdEnq(comms_t& ct);
void tcpSendData(comms_t& ct, const QByteArray& msg);
int socketState(const comms_t& ct);
// The trace text of a packet sent on a socket: hex for non-printables, and the
// credentials of an Authorization header left out.
QString socketTraceText(const QByteArray& packet);
// Texts a trace line must never show: the realm password (added by each TCP
// connect) and passwords the senders put into packets. Each is masked as
// itself, as its hex form and as its readable trace form.
void addTraceSecret(const QString& secret);
void clearTraceSecrets();
QString maskSecrets(QString line);

}  // namespace rvlink
