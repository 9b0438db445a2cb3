/*
 * Cuts fields out of received record blocks and hands them on as byte views, hex text or numbers.
 * A packet goes through receivedBytes first, since the readers expect bytes; getNrecs then gives
 * the address, the record count and the position of the first record, from which callers work out
 * the base they pass to the field readers. Positions count hex characters from 1, so they are
 * halved to reach a byte. The layout in comms_t holds two sets of places, one by compact index and
 * one by field number. Reads outside the block give an empty result or 0.
 */
#include "link/record_fields.h"

#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/link_session.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"

#include <algorithm>

namespace {

using Places = std::array<int16_t, 80>;

// The bytes of field fldno of the record at base, by the places given (by
// position or by number, in hex characters); empty for none.
QByteArrayView fieldData(const Places& offsets, const Places& lengths, const QByteArray& buf, int32_t base,
                         int16_t fldno)
{
    if (fldno < 0 || fldno > 79)
        return {};
    const int16_t foffset = offsets[size_t(fldno)], flength = lengths[size_t(fldno)];
    // A length of zero or less means no field here, whereas slice reads on to the end of the block
    // for a length of -2 or below.
    if (flength <= 0)
        return {};
    // Base counts from 1 and the offset from 0, both in hex characters: base 9 with offset 4 gives
    // byte 4 + 2 = 6.
    const qsizetype first = (base - 1) / 2 + foffset / 2;
    if (first < 0 || first >= buf.size())
        return {};
    // A field that runs past the end of the block is cut short, so the view may hold fewer bytes
    // than the layout says.
    return QByteArrayView(buf).sliced(first, std::min<qsizetype>(flength / 2, buf.size() - first));
}

QByteArrayView fieldData(const RegisterLayout& layout, const QByteArray& buf, int32_t base, int16_t fldno)
{
    return fieldData(layout.fieldOffset, layout.fieldLength, buf, base, fldno);
}

// A field's text, its bytes up to the first 00 (hextoasc of their hex).
QByteArrayView bytesBeforeZero(QByteArrayView data)
{
    qsizetype n = 0;
    while (n < data.size() && data[n] != 0)
        ++n;
    return data.first(n);
}

// The hex characters offset .. offset + flen of a field's bytes.
QByteArray slice(const QByteArray& buf, int16_t base, int16_t foffset, int16_t flength, int16_t offset, int16_t flen)
{
    if (flength == 0 || flen <= 0)
        return QByteArray();
    const qsizetype first = (base - 1) / 2 + foffset / 2;
    if (first < 0 || offset < 0 || first >= buf.size())
        return QByteArray();
    const qsizetype avail = buf.size() - first, want = flength / 2;
    // The limit is counted in characters, two for each byte that is both in the field and in the
    // block; a negative want takes all that is left.
    const qsizetype chars = 2 * (want < 0 ? avail : std::min(want, avail));
    if (offset >= chars)
        return QByteArray();
    QByteArray hex(std::min<qsizetype>(flen, chars - offset), Qt::Uninitialized);
    // The offset may be odd and so start in the middle of a byte: offset 1 and flen 2 over the
    // bytes 12 34 give "23".
    rvlink::bytecodes::hexCharsOf(buf.constData() + first, offset, hex.size(), hex.data());
    return hex;
}

constexpr QByteArrayView kLayoutMark("/HDR1/");

}  // namespace

namespace rvlink {

bool hexPacketBytes(QByteArray& packet)
{
    const qsizetype kept = packet.startsWith(kLayoutMark) ? kLayoutMark.size() : 0;
    const qsizetype digits = packet.size() - kept;
    if (digits % 2 != 0)
        return false;
    // The result is built apart and moved into packet only after the last pair has decoded, which
    // is what leaves packet untouched on failure. "/HDR1/0A1F" keeps its 6 characters and turns 4
    // digits into 2 bytes, 8 in all.
    QByteArray bytes(kept + digits / 2, Qt::Uninitialized);
    std::copy_n(packet.constData(), kept, bytes.data());
    const char* in = packet.constData() + kept;
    char* out = bytes.data() + kept;
    for (qsizetype i = 0; i < digits; i += 2) {
        const int b = bytecodes::hexPair(uint8_t(in[i]), uint8_t(in[i + 1]));
        if (b < 0)
            return false;
        *out++ = char(b);
    }
    packet = std::move(bytes);
    return true;
}

bool receivedBytes(const comms_t& ct, QByteArray& packet)
{
    FS_PROC("VeltraComms", "Function receivedBytes", faults::fsArgs("Len(packet)", packet.size()));
    return linkOps(ct).recordBytes(packet);
}

bool endOfTransfer(const comms_t& ct, const QByteArray& buf)
{
    // Both tests are needed: on a link without binary blocks an empty buffer does not count as the
    // end.
    return buf.isEmpty() && linkOps(ct).binaryBlocks;
}

}  // namespace rvlink

int32_t bufferByte(const QByteArray& buf, int32_t offset, int32_t base)
{
    // Positions before base are a character each, then two a byte.
    const qsizetype i = qsizetype(base) + (offset - base) / 2 - 1;
    // Past the end of a block reads as 0.
    if (i < 0 || i >= buf.size())
        return 0;
    return uint8_t(buf.at(i));
}

QByteArray byteChar(const comms_t& ct, int32_t byte)
{
    if (byte == 0 && !rvlink::linkOps(ct).binaryBlocks)
        return QByteArray();
    return QByteArray(1, char(byte));
}

QByteArray fld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen)
{
    if (fldno < 0 || fldno > 79)
        return QByteArray();
    // An flen of zero or less yields nothing here; only nfld takes it as the whole field.
    return slice(buf, base, ct.layout.fieldOffset[fldno], ct.layout.fieldLength[fldno], offset, flen);
}

QByteArrayView fieldBytes(const comms_t& ct, const QByteArray& buf, int32_t base, int16_t fldno)
{
    return fieldData(ct.layout, buf, base, fldno);
}

QByteArrayView fieldBytesByNumber(const comms_t& ct, const QByteArray& buf, int32_t base, int16_t fldno)
{
    return fieldData(ct.layout.fieldOffsetByNumber, ct.layout.fieldLengthByNumber, buf, base, fldno);
}

int32_t fieldByte(const comms_t& ct, const QByteArray& buf, int32_t base, int16_t fldno)
{
    const QByteArrayView f = fieldBytes(ct, buf, base, fldno);
    // A result of 0 does not tell an empty field from one that starts with a zero byte.
    return f.isEmpty() ? 0 : uint8_t(f[0]);
}

QByteArrayView fldView(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch)
{
    const QByteArrayView data = fieldData(ct.layout, buf, base, fldno);
    if (data.isEmpty())
        return data;
    // Two characters a byte, so fields of up to 64 bytes fit the 128 characters FieldScratch holds
    // without a heap allocation.
    scratch.resize(2 * data.size());
    rvlink::bytecodes::hexCharsOf(data.data(), 0, scratch.size(), scratch.data());
    return QByteArrayView(scratch.constData(), scratch.size());
}

QByteArrayView fldText(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno)
{
    return bytesBeforeZero(fieldData(ct.layout, buf, base, fldno));
}

// Both arguments are kept as references, so ct and buf must outlive the object, and buf must not
// change, or hex_ would no longer match it.
BlockFields::BlockFields(const comms_t& ct, const QByteArray& buf) : ct_(ct), buf_(buf)
{
    hex_.resize(2 * buf.size());
    rvlink::bytecodes::hexCharsOf(buf.constData(), 0, hex_.size(), hex_.data());
}

QByteArrayView BlockFields::asHex(QByteArrayView data) const
{
    // An empty result may carry a null pointer, which must not enter the pointer subtraction
    // below.
    if (data.isEmpty())
        return data;
    // The distance from the start of buf_ is the byte index, so data must be a view into buf_
    // itself and not into a copy. Two bytes at index 3 are characters 6 to 9 of hex_.
    return QByteArrayView(hex_).sliced(2 * (data.data() - buf_.constData()), 2 * data.size());
}

QByteArrayView BlockFields::view(int32_t base, int16_t fldno) const
{
    return asHex(fieldData(ct_.layout, buf_, base, fldno));
}

QByteArrayView BlockFields::text(int32_t base, int16_t fldno) const
{
    return bytesBeforeZero(fieldData(ct_.layout, buf_, base, fldno));
}

QByteArray nfld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen)
{
    if (fldno < 0 || fldno > 79)
        return QByteArray();
    const int16_t length = ct.layout.fieldLengthByNumber[fldno];
    // The offset still applies when the whole length is taken, and slice cuts off whatever then
    // lies beyond the field.
    if (flen <= 0)
        flen = length;
    return slice(buf, base, ct.layout.fieldOffsetByNumber[fldno], length, offset, flen);
}

void getNrecs(const comms_t& ct, const QByteArray& buf, int32_t& nrecs, int16_t& rec_base, int32_t& Address)
{
    FS_PROC("RvMisc", "Sub getNrecs");
    // Numbers come high byte first: a block starting 01 2C 05 has address 300 and, with a one-byte
    // count, 5 records. Base 1 means that no "/HDR1/" may stand in front.
    Address = bufferByte(buf, 1, 1) * 256 + bufferByte(buf, 3, 1);
    nrecs = bufferByte(buf, 5, 1);
    if (rvlink::linkOps(ct).binaryBlocks) {
        nrecs = nrecs * 256 + bufferByte(buf, 7, 1);
        rec_base = 9;
        return;
    }
    // A record file has a one-byte count, yet its records start at position 9, so the byte at
    // position 7 is passed over.
    if (ct.layout.rxFileNumber > 0) {
        rec_base = 9;
        return;
    }
    // For a type with neither width rec_base is not written, so the caller must set it before the
    // call.
    if (rvlink::regtypes::wideAddressedCount(ct.layout.regtype)) {
        nrecs = nrecs * 256 + bufferByte(buf, 7, 1);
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
