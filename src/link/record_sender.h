#pragma once
// The buffered record sender: records of one register file gathered into full
// packets under a "/HDR1/" layout header, in record mode (record and addressed
// files) or block mode (files sent in numbered blocks).

#include "link/comms_context.h"

#include <QByteArray>

int16_t sendFDSRecord(comms_t& ct, int16_t sendtype, int16_t FileNumber, int32_t maxrecno, int16_t labelsize,
                      const dataSize_t& dsizes, QByteArray data, int32_t addr, int32_t Count);
int16_t sendBlockFDSRecord(comms_t& ct, int16_t sendtype, int16_t FileNumber, const dataSize_t& dsizes, int16_t block,
                           int16_t maxblock, QByteArray data, int32_t Count);
int16_t flushFDS(comms_t& ct);
int16_t sendBuffered(comms_t& ct, bool endTransmission, bool endBlock);
// 1 opened, -2 a step got no answer, 0 any other failure.
int16_t establishSendFDSComms(comms_t& ct);
bool sendRec(comms_t& ct, pktType_t pktType, bool terminate, bool endBlock);
int16_t sendFDSHeader(comms_t& ct);
QByteArray buildFDSHeader(comms_t& ct);
void incrementCommsBlock(comms_t& ct);
// Back to idle: nothing pending, buffer empty, session closed.
void resetFDSSender(SendBuffer& send);
