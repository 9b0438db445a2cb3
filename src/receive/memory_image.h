#pragma once
// The memory image ("All RAM"): the register's whole memory read with
// "/50-00/" and kept packet by packet in table AllRam, never decoded.

#include "link/comms_context.h"

#include <QByteArray>

// Replaces the register's AllRam rows by the packets of one retrieval. True
// when the register sent its whole image and every packet was stored; the
// caller's transaction keeps the old image otherwise.
bool GetAllRamData(comms_t& ct);
// Receive handler 2: one AllRam row per packet, RecordNumber = packet index,
// Data = the packet as hex text.
int16_t allram_handler(comms_t& ct, int32_t packet, QByteArray& buf);
