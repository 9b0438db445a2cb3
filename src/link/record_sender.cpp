/*
 * Gathers records into packets and sends them, opening the session only when the first packet has
 * to leave. sendFDSRecord and sendBlockFDSRecord append to ct.send.sendBuffer and call
 * sendBuffered when the next record does not fit or does not follow on; flushFDS sends the rest
 * and ends the transmission. All state sits in ct.send: a nonzero pendingFile means a transmission
 * is under way, and sendSessionOpen that its header has been accepted. A negative file number
 * stands for an addressed file, a positive one for a record file. Callers must flush before they
 * turn to another file, because the header values are set only while pendingFile is 0.
 */
#include "link/record_sender.h"

#include <algorithm>
#include <climits>

#include "faults/fs_guard.h"
#include "link/link_session.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"

namespace {

// Bytes of record data in the buffer.
int32_t bytesBuffered(const comms_t& ct)
{
    return int32_t(ct.send.sendBuffer.size() / rvlink::linkOps(ct).charsPerByte);
}

// Records (or table bytes) the buffered packet can still count: the count of a
// hex packet is one byte wherever it has two digits, so at most 255; MWS counts
// in two bytes.
int32_t countRoom(const comms_t& ct, bool addressed)
{
    // For addressed files the limit depends on countDigits, while record files on the hex links
    // have it whatever the digits.
    if (ct.link.commsType == commsMws || (addressed && ct.layout.countDigits != 2))
        return INT32_MAX;
    // With 250 already counted 5 more fit; at 255 the room is 0 and the packet has to leave first.
    return std::max<int32_t>(0, 255 - ct.send.bufferRecordCount);
}

void setUpTransmission(comms_t& ct, int16_t FileNumber, int16_t sendtype)
{
    // The sign is kept here but dropped in the link and header fields: -5 fills hdrAddressedFile
    // with 5 and clears hdrRecordFile, while 5 does the reverse.
    ct.send.pendingFile = FileNumber;
    if (FileNumber < 0) {
        ct.link.fileNumber = int16_t(-FileNumber);
        ct.send.hdrRecordFile = 0;
        ct.send.hdrAddressedFile = int16_t(-FileNumber);
        ct.send.hdrFlagA = 0;
        ct.send.hdrFlagB = 0;
    } else {
        ct.link.fileNumber = FileNumber;
        ct.send.hdrRecordFile = FileNumber;
        ct.send.hdrAddressedFile = 0;
        ct.send.hdrFlagA = 1;
        ct.send.hdrFlagB = 1;
    }
    ct.send.sendType = sendtype;
}

}  // namespace

void resetFDSSender(SendBuffer& send)
{
    FS_PROC("VeltraComms", "Sub resetFDSSender");
    // The hdr fields keep their old values; the next sender fills them again because pendingFile
    // is 0.
    send.pendingFile = 0;
    send.sendType = -1;
    send.bufferFirstAddress = 0;
    send.bufferRecordCount = 0;
    send.sendBuffer.clear();
    send.sendSessionOpen = false;
}

void incrementCommsBlock(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub incrementCommsBlock");
    ++ct.link.blockNumber;
    if (ct.link.blockNumber > rvlink::linkOps(ct).lastBlockNumber)
        ct.link.blockNumber = 0;
}

QByteArray buildFDSHeader(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function buildFDSHeader");
    return rvlink::linkOps(ct).fdsHeader(ct);
}

int16_t sendFDSHeader(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function sendFDSHeader");
    const int16_t r = sendMsg(ct, pktFdsHeader, buildFDSHeader(ct), false);
    if (r == 2)
        commsErrorCode = 48;
    // The number moves on whatever the result, as it does in sendRec.
    incrementCommsBlock(ct);
    return r;
}

// Runs the steps in order, enquiry, job, then header, and goes on only after a 1. The job name
// carries ct.send.sendType, so setUpTransmission must have run before.
int16_t establishSendFDSComms(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function establishSendFDSComms");
    int16_t mode = sendIdEnq(ct);
    if (mode == 1) {
        const QString job = QStringLiteral("/10-") + numToHex(ct.send.sendType, 2) + QLatin1Char('/');
        rvlink::trace(QStringLiteral("Send: ") + job + QStringLiteral(" for send"));
        // The job goes out under block number 0 and the header under 1; sendFDSHeader then
        // advances the number for the first data packet.
        ct.link.blockNumber = 0;
        mode = sendJob(ct, job);
        ct.link.blockNumber = 1;
        if (mode == 1) {
            if (rvlink::regtypes::pausesAroundSendHeader(ct.layout.regtype))
                Wait(1.0f);
            mode = sendFDSHeader(ct);
            if (mode == 1) {
                if (rvlink::regtypes::pausesAroundSendHeader(ct.layout.regtype))
                    Wait(0.5f);
                return 1;
            }
        }
    }
    return mode == 0 ? -2 : 0;
}

bool sendRec(comms_t& ct, pktType_t pktType, bool terminate, bool endBlock)
{
    FS_PROC("VeltraComms", "Function sendRec",
            faults::fsArgs("pktType", pktType, "terminate", terminate, "endBlock", endBlock));
    const rvlink::LinkOps& ops = rvlink::linkOps(ct);
    const bool last = terminate || endBlock;
    const int16_t r = sendMsg(ct, pktType, ops.recordPacket(ct, last), last);
    incrementCommsBlock(ct);
    if (r != 1)
        return false;
    // Only terminate runs the link's endSend, and only after the packet was accepted; endBlock
    // marks the packet as last but leaves the session going.
    return !terminate || ops.endSend(ct);
}

int16_t sendBuffered(comms_t& ct, bool endTransmission, bool endBlock)
{
    FS_PROC("VeltraComms", "Function sendBuffered",
            faults::fsArgs("endTransmission", endTransmission, "endBlock", endBlock));
    if (!ct.send.sendSessionOpen) {
        const int16_t opened = establishSendFDSComms(ct);
        if (opened != 1) {
            // The buffered records are dropped along with the pending file, so a caller that wants
            // to try again must supply them anew.
            resetFDSSender(ct.send);
            return opened;
        }
        ct.send.sendSessionOpen = true;
    }
    const bool ok = sendRec(ct, pktRecordData, endTransmission, endBlock);
    if (endTransmission && ok)
        closeSessionLink(ct);
    // After a packet in mid-transmission these fields stay, so the next packet follows under the
    // same header without a new handshake. The buffer is emptied in either case, so a failed
    // packet is not kept.
    if (endTransmission || !ok) {
        ct.send.pendingFile = 0;
        ct.send.sendType = -1;
        ct.send.bufferFirstAddress = 0;
        ct.send.sendSessionOpen = false;
    }
    ct.send.bufferRecordCount = 0;
    ct.send.sendBuffer.clear();
    return ok ? 1 : 0;
}

int16_t sendFDSRecord(comms_t& ct, int16_t sendtype, int16_t FileNumber, int32_t maxrecno, int16_t labelsize,
                      const dataSize_t& dsizes, QByteArray data, int32_t addr, int32_t Count)
{
    FS_PROC("VeltraComms", "Function sendFDSRecord",
            faults::fsArgs("sendtype", sendtype, "FileNumber", FileNumber, "addr", addr, "Count", Count));
    rvlink::notePasswordRecord(FileNumber, labelsize, data);
    // Converted before any size is compared, since maxPacketData and the buffer are measured in
    // the link's own form.
    data = rvlink::linkOps(ct).recordData(data);
    const bool addressed = FileNumber < 0;
    // Addressed data must be contiguous within a packet: with first address 100 and 20 bytes
    // buffered, only address 120 follows on.
    const bool gap = addressed && ct.send.bufferFirstAddress + bytesBuffered(ct) != addr;
    const int32_t counted = countRoom(ct, addressed);
    const bool full = ct.send.sendBuffer.size() + data.size() > ct.layout.maxPacketData || Count > counted;
    if (gap || full) {
        // Addressed data may be split at any byte, so the packet is filled up first; a record of a
        // record file moves whole into the next packet. At two characters a byte, with a limit of
        // 242, 230 buffered and 20 to add, 12 characters go in as 6 bytes, and the other 8 follow
        // with addr 6 higher and Count 6 lower.
        if (addressed && full && !gap) {
            qsizetype room = ct.layout.maxPacketData - ct.send.sendBuffer.size();
            if (counted != INT32_MAX)
                room = std::min<qsizetype>(room, qsizetype(counted) * (ct.link.commsType == commsMws ? 1 : 2));
            const int32_t roomBytes = int32_t(room / rvlink::linkOps(ct).charsPerByte);
            ct.send.sendBuffer += data.left(room);
            ct.send.bufferRecordCount += roomBytes;
            addr += roomBytes;
            Count -= roomBytes;
            data.remove(0, room);
        }
        // An empty buffer can also show a gap, as its first address is out of date; then there is
        // nothing to send.
        if (ct.send.bufferRecordCount > 0) {
            const int16_t r = sendBuffered(ct, false, false);
            if (r != 1)
                return r;
        }
    }
    if (ct.send.pendingFile == 0) {
        setUpTransmission(ct, FileNumber, sendtype);
        ct.send.hdrMaxRecord = maxrecno;
        ct.send.hdrLabelSize = labelsize;
        ct.send.hdrFieldSizes = dsizes;
        ct.send.bufferRecordCount = 0;
    }
    if (ct.send.bufferRecordCount == 0)
        ct.send.bufferFirstAddress = addr;
    ct.send.sendBuffer += data;
    ct.send.bufferRecordCount += Count;
    // 1 means the record is buffered, not sent; its failure shows in a later call or in flushFDS.
    return 1;
}

int16_t sendBlockFDSRecord(comms_t& ct, int16_t sendtype, int16_t FileNumber, const dataSize_t& dsizes, int16_t block,
                           int16_t maxblock, QByteArray data, int32_t Count)
{
    FS_PROC("VeltraComms", "Function sendBlockFDSRecord",
            faults::fsArgs("sendtype", sendtype, "FileNumber", FileNumber, "block", block, "Count", Count));
    rvlink::notePasswordRecord(FileNumber, ct.layout.cachedFds.labelsize, data);
    data = rvlink::linkOps(ct).recordData(data);
    // A new block number ends the pending block even before its first packet
    // has left: its records must not travel under the earlier block's header.
    const bool blockChange = ct.send.hdrFlagA != block && ct.send.pendingFile != 0;
    const bool full = ct.send.sendBuffer.size() + data.size() > ct.layout.maxPacketData || Count > countRoom(ct, FileNumber < 0);
    if (blockChange || full) {
        if (ct.send.bufferRecordCount > 0) {
            // hdrFlagA still holds the old block number here, so the packet that completes a block
            // is marked as its last.
            const int16_t r = sendBuffered(ct, false, ct.send.hdrFlagA != block);
            if (r != 1)
                return r;
        }
        // A new block within an open session needs a header of its own; a session not yet open
        // gets its header from establishSendFDSComms.
        if (ct.send.hdrFlagA != block && ct.send.sendSessionOpen) {
            ct.send.hdrFlagA = block;
            const int16_t r = sendFDSHeader(ct);
            if (r != 1) {
                // A refused header ends the transmission here: left pending, the
                // next sender's records would travel under this file's header.
                resetFDSSender(ct.send);
                return r;
            }
        }
    }
    if (ct.send.pendingFile == 0) {
        setUpTransmission(ct, FileNumber, sendtype);
        ct.send.hdrMaxRecord = ct.layout.cachedFds.NumRecords;
        ct.send.hdrLabelSize = ct.layout.cachedFds.labelsize;
        // These must follow setUpTransmission, which sets both flags to 1 for a record file.
        ct.send.hdrFlagA = block;
        ct.send.hdrFlagB = maxblock;
        ct.send.hdrFieldSizes = dsizes;
        ct.send.bufferRecordCount = 0;
    }
    ct.send.sendBuffer += data;
    ct.send.bufferRecordCount += Count;
    return 1;
}

int16_t flushFDS(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function flushFDS");
    // A failed send clears pendingFile too, so a 1 from here does not prove that earlier records
    // arrived; callers must check each sender's result.
    if (ct.send.pendingFile == 0)
        return 1;
    return sendBuffered(ct, true, false);
}
