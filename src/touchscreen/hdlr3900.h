#pragma once
// The touch-screen keyboard retrieve (module hdlr3900): the register's file
// layouts and its five keyboard files into table FDS and the five keyboard
// tables, with the receive handlers of the five files (dispatcher numbers 22
// to 26). The caller owns the transaction that keeps or undoes the deletion
// of the register's old rows.

#include "link/comms_context.h"

#include <QByteArray>

class QLabel;
class QProgressBar;

// True when the layouts and all five files arrived whole and were stored.
bool GetFreeKeyTable3900(comms_t& ct, bool Progress, QLabel* pfCurrentCmd, QProgressBar* pr, QLabel* pfInfo);

// The handlers: 0 goes on; a row that cannot be stored (a repeated key, a
// damaged key) stops the transfer with commsErrorCode 50.
int16_t freekey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t keyattribute_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t screenname_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t directkey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t keysize_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);

namespace kbd3900 {
// Puts the five handlers behind numbers 22 to 26 of the receive dispatcher.
void registerKeyboardHandlers();
}  // namespace kbd3900
