#pragma once
// The senders of the site's products (PLUs and EANs), departments and linked
// EANs, and of a register's TCP/IP interface settings (file 15). True when
// every record and the final flush were accepted; on False commsErrorCode
// holds the reason (unchanged where the type has no such record).

#include "link/comms_context.h"

bool sendPLUFile(comms_t& ct, bool modifiedOnly, bool DontClearModifiedFlag);
bool sendDEPTFile(comms_t& ct, bool modifiedOnly);
bool sendLinkedEanFile(comms_t& ct, bool Progress, bool modifiedOnly);
bool SendTcpConfig(comms_t& ct, const bool& allowCalvTransChange);
