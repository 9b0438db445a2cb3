#pragma once
// The touch-screen keyboard retrieve (module hdlr3900): the register's file
// layouts and its five keyboard files into table FDS and the five keyboard
// tables, with the receive handlers of the five files (dispatcher numbers 22
// to 26). The caller owns the transaction that keeps or undoes the deletion
// of the register's old rows.

#include "link/comms_context.h"
#include "link/run_windows.h"

#include <QByteArray>
#include <memory>

// True when the layouts and all five files arrived whole and were stored;
// controls (when any) take the bar and the lines while Progress is set.
bool GetFreeKeyTable3900(comms_t& ct, bool Progress, rvlink::ProgressControls* controls);

// The handlers: 0 goes on; a row that cannot be stored (a repeated key:
// commsErrorCode 50) or read (a damaged key: kBadDataReceived) stops the transfer.
int16_t freekey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t keyattribute_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t screenname_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t directkey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t keysize_handler3900(comms_t& ct, int32_t packet, QByteArray& buf);

namespace touchscreen {
// Puts the five handlers behind numbers 22 to 26 of the receive dispatcher.
void registerKeyboardHandlers();

// One keyboard file's transfer: what its handlers keep between its packets.
// The retrieve makes one for each file, after the file's table is open; the
// handlers work in the one made last, until it ends (error 91 when there is
// none).
class KeyboardTransfer {
public:
    KeyboardTransfer();
    ~KeyboardTransfer();
    KeyboardTransfer(const KeyboardTransfer&) = delete;
    KeyboardTransfer& operator=(const KeyboardTransfer&) = delete;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};
}  // namespace touchscreen
