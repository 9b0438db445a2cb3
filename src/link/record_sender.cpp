#include "link/record_sender.h"

#include "faults/fs_guard.h"
#include "link/link_session.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "link/veltra_mws.h"

namespace {

// Hex pairs to bytes (MWS carries the record data raw).
QByteArray hexToBinary(QByteArray hex)
{
    // Lower-case digits are hex too; they travel upper-cased on the hex links.
    hex = hex.toUpper();
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        out += char(scan_hexbyte(hex.mid(i, 2)) & 0xFF);
    return out;
}

int32_t bytesBuffered(const comms_t& ct)
{
    return ct.commsType == commsMws ? int32_t(ct.sendBuffer.size()) : int32_t(ct.sendBuffer.size() / 2);
}

void appendWord(QByteArray& out, int32_t v)
{
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

void setUpTransmission(comms_t& ct, int16_t FileNumber, int16_t sendtype)
{
    ct.pendingFile = FileNumber;
    if (FileNumber < 0) {
        ct.fileNumber = int16_t(-FileNumber);
        ct.hdrRecordFile = 0;
        ct.hdrAddressedFile = int16_t(-FileNumber);
        ct.hdrFlagA = 0;
        ct.hdrFlagB = 0;
    } else {
        ct.fileNumber = FileNumber;
        ct.hdrRecordFile = FileNumber;
        ct.hdrAddressedFile = 0;
        ct.hdrFlagA = 1;
        ct.hdrFlagB = 1;
    }
    ct.sendType = sendtype;
}

}  // namespace

void resetFDSSender(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub resetFDSSender");
    ct.pendingFile = 0;
    ct.sendType = -1;
    ct.bufferFirstAddress = 0;
    ct.bufferRecordCount = 0;
    ct.sendBuffer.clear();
    ct.sendSessionOpen = false;
}

void incrementCommsBlock(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub incrementCommsBlock");
    ++ct.blockNumber;
    if (ct.blockNumber > (ct.commsType == commsMws ? 255 : 9))
        ct.blockNumber = 0;
}

QByteArray buildFDSHeader(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function buildFDSHeader");
    const int n = std::clamp<int>(ct.cachedFds.numfields, 0, 79);
    if (ct.commsType == commsMws) {
        QByteArray h("/HDR1/");
        h += char(ct.hdrRecordFile & 0xFF);
        h += char(ct.hdrAddressedFile & 0xFF);
        appendWord(h, ct.hdrMaxRecord);
        h += QByteArray(3, '\0');
        h += char(ct.hdrFlagA & 0xFF);
        h += char(ct.hdrFlagB & 0xFF);
        h += char(ct.hdrLabelSize & 0xFF);
        for (int i = 0; i < n; ++i)
            h += char(ct.hdrFieldSizes[i] & 0xFF);
        return h;
    }
    QString h = QStringLiteral("/HDR1/");
    h += numToHex(ct.hdrRecordFile, 2);
    h += numToHex(ct.hdrAddressedFile, 2);
    h += numToHex(ct.hdrMaxRecord, 4);
    h += QStringLiteral("000000");
    h += numToHex(ct.hdrFlagA, 2);
    h += numToHex(ct.hdrFlagB, 2);
    // The label size goes in decimal digits, not hex: the registers read it so.
    h += NNFormat(QVariant(int(ct.hdrLabelSize)), QStringLiteral("00"));
    for (int i = 0; i < n; ++i)
        h += numToHex(ct.hdrFieldSizes[i], 2);
    return h.toUpper().toLatin1();
}

int16_t sendFDSHeader(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function sendFDSHeader");
    const int16_t r = sendMsg(ct, pktFdsHeader, buildFDSHeader(ct), false);
    if (r == 2)
        commsErrorCode = 48;
    incrementCommsBlock(ct);
    return r;
}

int16_t establishSendFDSComms(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function establishSendFDSComms");
    int16_t mode = sendIdEnq(ct);
    if (mode == 1) {
        const QString job = QStringLiteral("/10-") + numToHex(ct.sendType, 2) + QLatin1Char('/');
        rvlink::trace(QStringLiteral("Send: ") + job + QStringLiteral(" for send"));
        ct.blockNumber = 0;
        mode = sendJob(ct, job);
        ct.blockNumber = 1;
        if (mode == 1) {
            if (regtypes::pausesAroundSendHeader(ct.regtype))
                Wait(1.0f);
            mode = sendFDSHeader(ct);
            if (mode == 1) {
                if (regtypes::pausesAroundSendHeader(ct.regtype))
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
    QByteArray text;
    if (ct.commsType == commsMws) {
        if (terminate)
            endBlock = true;
        appendWord(text, ct.bufferFirstAddress);
        appendWord(text, ct.bufferRecordCount);
        text += ct.sendBuffer;
    } else {
        const int16_t width = ct.pendingFile < 0 ? ct.countDigits : 2;
        QString head = numToHex(ct.bufferFirstAddress, 4) + numToHex(ct.bufferRecordCount, width) +
                       ((terminate || endBlock) ? QStringLiteral("01") : QStringLiteral("00"));
        text = head.toLatin1() + ct.sendBuffer.toUpper();
    }
    const int16_t r = sendMsg(ct, pktType, text, endBlock);
    incrementCommsBlock(ct);
    if (r != 1)
        return false;
    if (terminate) {
        const int16_t e = sendEot(ct, false);
        if (ct.commsType == commsHttp)
            return e == 1;
    }
    return true;
}

int16_t sendBuffered(comms_t& ct, bool endTransmission, bool endBlock)
{
    FS_PROC("VeltraComms", "Function sendBuffered",
            faults::fsArgs("endTransmission", endTransmission, "endBlock", endBlock));
    if (!ct.sendSessionOpen) {
        const int16_t opened = establishSendFDSComms(ct);
        if (opened != 1) {
            resetFDSSender(ct);
            return opened;
        }
        ct.sendSessionOpen = true;
    }
    const bool ok = sendRec(ct, pktRecordData, endTransmission, endBlock);
    if (endTransmission && ok) {
        if (ct.commsType == commsMws)
            sendMsg(ct, pktMwsSendClose, QByteArray(), false);
        closeSessionLink(ct);
    }
    if (endTransmission || !ok) {
        ct.pendingFile = 0;
        ct.sendType = -1;
        ct.bufferFirstAddress = 0;
        ct.sendSessionOpen = false;
    }
    ct.bufferRecordCount = 0;
    ct.sendBuffer.clear();
    return ok ? 1 : 0;
}

int16_t sendFDSRecord(comms_t& ct, int16_t sendtype, int16_t FileNumber, int32_t maxrecno,
                      int16_t labelsize, const dataSize_t& dsizes, QByteArray data, int32_t addr,
                      int32_t Count)
{
    FS_PROC("VeltraComms", "Function sendFDSRecord",
            faults::fsArgs("sendtype", sendtype, "FileNumber", FileNumber, "addr", addr, "Count", Count));
    if (ct.commsType == commsMws)
        data = hexToBinary(data);
    const bool addressed = FileNumber < 0;
    const bool gap = addressed && ct.bufferFirstAddress + bytesBuffered(ct) != addr;
    const bool full = ct.sendBuffer.size() + data.size() > ct.maxPacketData;
    if (gap || full) {
        if (addressed && full && !gap) {
            const qsizetype room = ct.maxPacketData - ct.sendBuffer.size();
            const int32_t roomBytes = ct.commsType == commsMws ? int32_t(room) : int32_t(room / 2);
            ct.sendBuffer += data.left(room);
            ct.bufferRecordCount += roomBytes;
            addr += roomBytes;
            Count -= roomBytes;
            data.remove(0, room);
        }
        if (ct.bufferRecordCount > 0) {
            const int16_t r = sendBuffered(ct, false, false);
            if (r != 1)
                return r;
        }
    }
    if (ct.pendingFile == 0) {
        setUpTransmission(ct, FileNumber, sendtype);
        ct.hdrMaxRecord = maxrecno;
        ct.hdrLabelSize = labelsize;
        ct.hdrFieldSizes = dsizes;
        ct.bufferRecordCount = 0;
    }
    if (ct.bufferRecordCount == 0)
        ct.bufferFirstAddress = addr;
    ct.sendBuffer += data;
    ct.bufferRecordCount += Count;
    return 1;
}

int16_t sendBlockFDSRecord(comms_t& ct, int16_t sendtype, int16_t FileNumber, const dataSize_t& dsizes,
                           int16_t block, int16_t maxblock, QByteArray data, int32_t Count)
{
    FS_PROC("VeltraComms", "Function sendBlockFDSRecord",
            faults::fsArgs("sendtype", sendtype, "FileNumber", FileNumber, "block", block, "Count", Count));
    if (ct.commsType == commsMws)
        data = hexToBinary(data);
    const bool blockChange = ct.hdrFlagA != block && ct.sendSessionOpen;
    const bool full = ct.sendBuffer.size() + data.size() > ct.maxPacketData;
    if (blockChange || full) {
        if (ct.bufferRecordCount > 0) {
            const int16_t r = sendBuffered(ct, false, ct.hdrFlagA != block);
            if (r != 1)
                return r;
        }
        if (ct.hdrFlagA != block && ct.sendSessionOpen) {
            ct.hdrFlagA = block;
            const int16_t r = sendFDSHeader(ct);
            if (r != 1) {
                // A refused header ends the transmission here: left pending, the
                // next sender's records would travel under this file's header.
                resetFDSSender(ct);
                return r;
            }
        }
    }
    if (ct.pendingFile == 0) {
        setUpTransmission(ct, FileNumber, sendtype);
        ct.hdrMaxRecord = ct.cachedFds.NumRecords;
        ct.hdrLabelSize = ct.cachedFds.labelsize;
        ct.hdrFlagA = block;
        ct.hdrFlagB = maxblock;
        ct.hdrFieldSizes = dsizes;
        ct.bufferRecordCount = 0;
    }
    ct.sendBuffer += data;
    ct.bufferRecordCount += Count;
    return 1;
}

int16_t flushFDS(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function flushFDS");
    if (ct.pendingFile == 0)
        return 1;
    return sendBuffered(ct, true, false);
}
