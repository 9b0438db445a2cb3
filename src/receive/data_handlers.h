#pragma once
// Retrieves of departments (file 1), condiment tables (file 20), direct keys
// (file 179 or table 213), function texts (files 162, 164 or table 214) and
// the receipt logo (file 161 or table 210), with their receive handlers
// (numbers 4, 17, 11, 12 and 13 of the dispatcher; 35 keeps whole packets).
//
// A request refuses before it deletes anything when the type is not served
// or a needed layout is missing; otherwise it deletes the old rows, opens the
// target as ct.currentRecordset, runs one receive session and closes the set.
// True exactly when the session ended normally; the caller's transaction
// keeps or undoes the deletion.

#include "link/comms_context.h"

#include <QByteArray>

bool getDepts(comms_t& ct);
bool GetCondimentFile(comms_t& ct);
bool GetDirectKeyTable(comms_t& ct);
bool GetFuncText(comms_t& ct);
bool GetLogo(comms_t& ct);

int16_t dept_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t condiment_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t directkey_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t functext_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t logo_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t graphic_logo_handler(comms_t& ct, int32_t packet, QByteArray& buf);

namespace rvrecv {
// Puts handlers 4, 11, 12, 13, 17 and 35 behind their numbers.
void registerDataHandlers();
}  // namespace rvrecv
