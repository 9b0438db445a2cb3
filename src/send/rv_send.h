#pragma once
// The table senders: each reads one kind of a register's stored data from the
// run database, turns every row into a record of the register's table or file
// and hands the records to the buffered record sender. True when every record
// and the final flush were accepted; on False commsErrorCode holds the reason
// (unchanged when the rows belong to another register type).

#include "link/comms_context.h"

#include <QDateTime>

// The field sizes of every table-form send: all 0.
extern const dataSize_t emptyFieldSizes;

bool SendSRVparmTable(comms_t& ct);
bool setDateTime(comms_t& ct, const QDateTime& theDate);
bool SendFreeKeyTable(comms_t& ct);
bool SendAutoKeys(comms_t& ct);
bool SendDirectKeyTable(comms_t& ct);
bool RVSendCondimentFile(comms_t& ct);
bool RVSendPluMenuFile(comms_t& ct);
bool SendFuncTextTable(comms_t& ct);
bool SendLogoFile(comms_t& ct, int16_t logowidth, bool update_logo);
