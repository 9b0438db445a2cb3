#include "link/record_fields.h"

#include "faults/fs_guard.h"
#include "link/byte_codes.h"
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

// MWS: where a field's wanted hex characters start (first byte, count), or
// false when none are there.
bool rawSpan(const QByteArray& buf, int16_t base, int16_t foffset, int16_t flength, int16_t offset, int16_t flen,
             qsizetype& first, qsizetype& n)
{
    // The record's first byte, then the wanted characters of the field's bytes as hex.
    first = (base - 1) / 2 + foffset / 2;
    if (first < 0 || offset < 0 || first >= buf.size())
        return false;
    const qsizetype avail = buf.size() - first, want = flength / 2;
    const qsizetype chars = 2 * (want < 0 ? avail : std::min(want, avail));
    if (offset >= chars)
        return false;
    n = std::min<qsizetype>(flen, chars - offset);
    return true;
}

using Places = std::array<int16_t, 80>;

// Field fldno of the record at base as the link holds it, by the places given
// (by position or by number): its hex characters on the hex links, its whole
// bytes on MWS (rawSpan's cut); empty for none.
QByteArrayView fieldData(const Places& offsets, const Places& lengths, const QByteArray& buf, bool raw, int32_t base,
                         int16_t fldno)
{
    if (fldno < 0 || fldno > 79)
        return {};
    const int16_t foffset = offsets[size_t(fldno)], flength = lengths[size_t(fldno)];
    if (flength <= 0)
        return {};
    if (!raw)
        return rvlink::bytecodes::midView(buf, qsizetype(base) + foffset - 1, flength);
    const qsizetype first = (base - 1) / 2 + foffset / 2;
    if (first < 0 || first >= buf.size())
        return {};
    return QByteArrayView(buf).sliced(first, std::min<qsizetype>(flength / 2, buf.size() - first));
}

QByteArrayView fieldData(const RegisterLayout& layout, const QByteArray& buf, bool raw, int32_t base, int16_t fldno)
{
    return fieldData(layout.fieldOffset, layout.fieldLength, buf, raw, base, fldno);
}

// MWS: a field's text, its bytes up to the first 00 (hextoasc of their hex).
QByteArrayView bytesBeforeZero(QByteArrayView data)
{
    qsizetype n = 0;
    while (n < data.size() && data[n] != 0)
        ++n;
    return data.first(n);
}

// Hex link: hextoasc of a field's hex pairs (no trimming) into out.
QByteArrayView pairsText(QByteArrayView hex, FieldScratch& out)
{
    out.resize(hex.size() / 2);
    return QByteArrayView(out.constData(), rvlink::bytecodes::hexTextBytes(hex, out.data()));
}

QByteArray slice(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t foffset, int16_t flength,
                 int16_t offset, int16_t flen)
{
    if (flength == 0 || flen <= 0)
        return QByteArray();
    if (!rvlink::rawRecordData(ct))
        return buf.mid(qsizetype(base) + foffset + offset - 1, flen);
    qsizetype first = 0, n = 0;
    if (!rawSpan(buf, base, foffset, flength, offset, flen, first, n))
        return QByteArray();
    QByteArray hex(n, Qt::Uninitialized);
    rvlink::bytecodes::hexCharsOf(buf.constData() + first, offset, n, hex.data());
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
    return slice(ct, buf, base, ct.layout.fieldOffset[fldno], ct.layout.fieldLength[fldno], offset, flen);
}

QByteArrayView fldView(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch)
{
    const bool raw = rvlink::rawRecordData(ct);
    const QByteArrayView data = fieldData(ct.layout, buf, raw, base, fldno);
    if (!raw || data.isEmpty())
        return data;
    // The hex of the whole bytes.
    scratch.resize(2 * data.size());
    rvlink::bytecodes::hexCharsOf(data.data(), 0, scratch.size(), scratch.data());
    return QByteArrayView(scratch.constData(), scratch.size());
}

QByteArrayView fldText(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch)
{
    const bool raw = rvlink::rawRecordData(ct);
    const QByteArrayView data = fieldData(ct.layout, buf, raw, base, fldno);
    return raw ? bytesBeforeZero(data) : pairsText(data, scratch);
}

BlockFields::BlockFields(const comms_t& ct, const QByteArray& buf)
    : ct_(ct), buf_(buf), raw_(rvlink::rawRecordData(ct))
{
    if (raw_) {
        hex_.resize(2 * buf.size());
        rvlink::bytecodes::hexCharsOf(buf.constData(), 0, hex_.size(), hex_.data());
    }
}

QByteArrayView BlockFields::asHex(QByteArrayView data) const
{
    if (!raw_ || data.isEmpty())
        return data;
    return QByteArrayView(hex_).sliced(2 * (data.data() - buf_.constData()), 2 * data.size());
}

QByteArrayView BlockFields::view(int32_t base, int16_t fldno) const
{
    return asHex(fieldData(ct_.layout, buf_, raw_, base, fldno));
}

QByteArrayView BlockFields::text(int32_t base, int16_t fldno, FieldScratch& scratch) const
{
    const QByteArrayView data = fieldData(ct_.layout, buf_, raw_, base, fldno);
    return raw_ ? bytesBeforeZero(data) : pairsText(data, scratch);
}

QByteArrayView BlockFields::byNumber(int32_t base, int16_t fldno) const
{
    return asHex(fieldData(ct_.layout.fieldOffsetByNumber, ct_.layout.fieldLengthByNumber, buf_, raw_, base, fldno));
}

QByteArray nfld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen)
{
    if (fldno < 0 || fldno > 79)
        return QByteArray();
    const int16_t length = ct.layout.fieldLengthByNumber[fldno];
    if (flen <= 0)
        flen = length;
    return slice(ct, buf, base, ct.layout.fieldOffsetByNumber[fldno], length, offset, flen);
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
    if (ct.layout.rxFileNumber > 0) {
        rec_base = 9;
        return;
    }
    if (rvlink::regtypes::wideAddressedCount(ct.layout.regtype)) {
        nrecs = nrecs * 256 + bufferByte(ct, buf, 7, 1);
        rec_base = 11;
    } else if (rvlink::regtypes::narrowAddressedCount(ct.layout.regtype)) {
        rec_base = 9;
    }
}

namespace rvlink {
QByteArray hextoasc(const QByteArray& str, bool trimspaces)
{
    // The hex pairs may carry a password: the trace shows their length only.
    FS_PROC("RvMisc", "Function hextoasc", faults::fsArgs("Len(str)", str.size(), "trimspaces", trimspaces));
    return bytecodes::hexText(str, trimspaces);
}
}  // namespace rvlink
