#pragma once
// The serial link (RS-232, direct or by modem): identification with ENQ,
// framed packets acknowledged one by one, the turn of the line with EOT.

#include "link/comms_context.h"
#include "link/link_session.h"

namespace rvlink {
const LinkOps& serialLinkOps();
}
