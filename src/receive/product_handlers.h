#pragma once
// Retrieves of the site's products (PLUs of file 17, EANs of file 49) and
// linked EANs, and of a register's TCP/IP interface settings (file 15), with
// their receive handlers (numbers 3, 14, 31 and 39 of the dispatcher).

#include "link/comms_context.h"

#include <QByteArray>

// Description levels of file 17 on the types that count them by field 4;
// written by GetPLUs before the session, read by plu_handler.
extern int16_t pluDescriptionLevels;

bool GetPLUs(comms_t& ct);
int16_t getPLUsCommon(comms_t& ct);
bool GetEANs(comms_t& ct);
bool GetEanPluLinks(comms_t& ct);
bool GetTcpConfig(comms_t& ct);

int16_t plu_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t ean_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t linked_ean_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t gamconfig_handler(comms_t& ct, int32_t packet, QByteArray& buf);

namespace rvrecv {
// Puts handlers 3, 14, 31 and 39 behind their numbers.
void registerProductHandlers();
}  // namespace rvrecv
