/*
 * Overwrites five fields of the link's shared timing settings, which stay changed until something
 * sets them again.
 */
#include "link_timings.h"

#include "link/comms_context.h"
#include "link/veltra_mws.h"

namespace testsupport {

void useFastLinkTimings()
{
    rvlink::timing().idPauseSeconds = 0.01;
    rvlink::timing().tcpConnectSeconds = 5;
    rvlink::tcpLinks().closePauseSeconds = 0.005;
    rvlink::tcpLinks().mwsReplySeconds = 1.5;
    rvlink::tcpLinks().httpReplySeconds = 1.5;
}

}  // namespace testsupport
