#pragma once
// HTTP transport: one HTTP/1.0 request to comms.cgi per session, answered by
// bare text lines ending with a "Return=" line.

#include "link/comms_context.h"
#include "link/link_session.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The request of a job packet: method, path with the job, Basic authorisation.
QByteArray buildHttpRequest(LinkState& link, const QByteArray& job);
// Takes the next line from rxBuffer and judges it (see the link's result table).
int16_t waitForTCPIPResponse(comms_t& ct, QByteArray& buf, bool waitingForStars = false);
QString encodeBase64(const QString& s);

namespace rvlink {
const LinkOps& httpLinkOps();
}  // namespace rvlink
