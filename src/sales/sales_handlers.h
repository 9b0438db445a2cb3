#pragma once
// The receive handlers of the sales reads (module RvRecv): item, department
// and transaction sales (5, 6, 7), hourly and clerk sales and the clerk
// presets (8, 9, 15, 40, 43), customer sales and presets (16, 41). Each takes
// a packet of a transfer, writes its sales lines and returns 0; a sales file
// that takes no more lines ends the transfer (1), as does a packet that counts
// more records than it holds (1, commsErrorCode kBadDataReceived).

#include "link/comms_context.h"

#include <QByteArray>
#include <cstdint>

int16_t is_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t id_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t iz_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t ih_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t iw_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t clerkpreset_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t clerkpreset_handler1(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t clerkPLUSales_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t cust_sales_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t cust_preset_handler(comms_t& ct, int32_t packet, QByteArray& buf);

namespace sales {
// Registers the sales, customer, GLU and T-Log handlers with the dispatcher.
void registerSalesHandlers();
}  // namespace sales
