#include "link/record_fields.h"

#include "faults/fs_guard.h"
#include "link/link_session.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"

#include <algorithm>

namespace {

// MWS: the byte a hex position stands for (0-based index into buf).
qsizetype binIndex(int32_t offset, int32_t base)
{
    return qsizetype(base) + (offset - base) / 2 - 1;
}

QByteArray slice(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t foffset, int16_t flength,
                 int16_t offset, int16_t flen)
{
    if (flength == 0 || flen <= 0)
        return QByteArray();
    if (!rvlink::rawRecordData(ct))
        return buf.mid(qsizetype(base) + foffset + offset - 1, flen);
    // The record's first byte, then the wanted characters of the field's bytes as hex.
    const qsizetype first = (base - 1) / 2 + foffset / 2;
    if (first < 0 || offset < 0 || first >= buf.size())
        return QByteArray();
    const qsizetype avail = buf.size() - first, want = flength / 2;
    const qsizetype chars = 2 * (want < 0 ? avail : std::min(want, avail));
    if (offset >= chars)
        return QByteArray();
    const qsizetype n = std::min<qsizetype>(flen, chars - offset);
    static const char digits[] = "0123456789ABCDEF";
    QByteArray hex(n, Qt::Uninitialized);
    const char* in = buf.constData() + first;
    char* out = hex.data();
    for (qsizetype j = 0; j < n; ++j) {
        const qsizetype p = offset + j;
        const uint8_t b = uint8_t(in[p / 2]);
        out[j] = digits[(p & 1) ? (b & 15) : (b >> 4)];
    }
    return hex;
}

}  // namespace

int32_t bufferByte(const comms_t& ct, const QByteArray& buf, int32_t offset, int32_t base)
{
    if (!rvlink::rawRecordData(ct)) {
        if (offset < 1)
            return -1;
        return scan_hexbyte(buf.mid(offset - 1, 2));
    }
    const qsizetype i = binIndex(offset, base);
    // Past the end of a binary block reads as 0, as a short hex block does.
    if (i < 0 || i >= buf.size())
        return 0;
    return uint8_t(buf.at(i));
}

QByteArray bufferChar(const comms_t& ct, const QByteArray& buf, int32_t offset, int32_t base)
{
    if (!rvlink::rawRecordData(ct)) {
        if (offset < 1)
            return QByteArray();
        return rvlink::hextoasc(buf.mid(offset - 1, 2), false);
    }
    const qsizetype i = binIndex(offset, base);
    if (i < 0 || i >= buf.size())
        return QByteArray();
    return buf.mid(i, 1);
}

QByteArray fld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen)
{
    if (fldno < 0 || fldno > 79)
        return QByteArray();
    return slice(ct, buf, base, ct.fieldOffset[fldno], ct.fieldLength[fldno], offset, flen);
}

QByteArray nfld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen)
{
    if (fldno < 0 || fldno > 79)
        return QByteArray();
    const int16_t length = ct.fieldLengthByNumber[fldno];
    if (flen <= 0)
        flen = length;
    return slice(ct, buf, base, ct.fieldOffsetByNumber[fldno], length, offset, flen);
}

void getNrecs(const comms_t& ct, const QByteArray& buf, int32_t& nrecs, int16_t& rec_base, int32_t& Address)
{
    FS_PROC("RvMisc", "Sub getNrecs");
    Address = bufferByte(ct, buf, 1, 1) * 256 + bufferByte(ct, buf, 3, 1);
    nrecs = bufferByte(ct, buf, 5, 1);
    if (rvlink::rawRecordData(ct)) {
        nrecs = nrecs * 256 + bufferByte(ct, buf, 7, 1);
        rec_base = 9;
        return;
    }
    if (ct.rxFileNumber > 0) {
        rec_base = 9;
        return;
    }
    if (regtypes::wideAddressedCount(ct.regtype)) {
        nrecs = nrecs * 256 + bufferByte(ct, buf, 7, 1);
        rec_base = 11;
    } else if (regtypes::narrowAddressedCount(ct.regtype)) {
        rec_base = 9;
    }
}

namespace rvlink {
QByteArray hextoasc(const QByteArray& str, bool trimspaces)
{
    if (str.isEmpty() || str.size() % 2 != 0)
        return QByteArray();
    QByteArray out;
    out.reserve(str.size() / 2);
    for (qsizetype i = 0; i + 1 < str.size(); i += 2) {
        const int32_t v = hexPairValue(str.constData() + i);
        if (v == 0)
            break;
        out += char(v);
    }
    if (trimspaces)
        while (out.endsWith(' '))
            out.chop(1);
    return out;
}
}  // namespace rvlink
