#pragma once
// Reading received record blocks. Every link hands a block on as its bytes
// (receivedBytes: the hex links' pairs decoded once, MWS as it came); callers
// address a block in hex-character positions, as the layouts store them, and
// get hex text back for a field.

#include "link/comms_context.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

namespace rvlink {
// A received packet as the bytes of its block, in place: the link's one
// decode of what it carries. False (the packet left as it came) when a hex
// link's text holds a pair that is no upper-case hex or an odd last digit.
// A layout packet's "/HDR1/" stays as it came on every link.
bool receivedBytes(const comms_t& ct, QByteArray& packet);
// The hex links' decode (their LinkOps::recordBytes).
bool hexPacketBytes(QByteArray& packet);
}  // namespace rvlink

// Byte at hex position offset (1-based) of a block whose first base - 1
// positions are one character each (a layout packet's "/HDR1/": base 7;
// base 1 for none): 0..255; 0 past the end.
int32_t bufferByte(const QByteArray& buf, int32_t offset, int32_t base);
// The character a received byte reads as (bufferChar of its position): none
// for a zero byte on the hex links, the zero character on MWS.
QByteArray byteChar(const comms_t& ct, int32_t byte);
// Slice of the field with compact index fldno of the record at base.
QByteArray fld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen);
// The bytes of field fldno of the record at base (the whole field fld reads),
// a view into buf; empty for none.
QByteArrayView fieldBytes(const comms_t& ct, const QByteArray& buf, int32_t base, int16_t fldno);
// The same by field number (the whole field nfld reads).
QByteArrayView fieldBytesByNumber(const comms_t& ct, const QByteArray& buf, int32_t base, int16_t fldno);
// The first byte of field fldno (0 for an empty field).
int32_t fieldByte(const comms_t& ct, const QByteArray& buf, int32_t base, int16_t fldno);
// Where fldView and fldText form a field's characters.
using FieldScratch = QVarLengthArray<char, 128>;
// The whole field fldno (fld with offset 0 and the field's length) formed
// into scratch (valid until its next use).
QByteArrayView fldView(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch);
// hextoasc(field fldno, no trimming) as a view into buf: its bytes up to the
// first zero byte.
QByteArrayView fldText(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno);
// The fields of one received block, read as fldView and fldText read them,
// at any hex position (a long block has more than 16 bits of them). The
// block's hex is formed once, and every field is cut from it.
class BlockFields {
public:
    BlockFields(const comms_t& ct, const QByteArray& buf);
    // fldView (valid while the block lives).
    QByteArrayView view(int32_t base, int16_t fldno) const;
    // fldText (valid while the block lives).
    QByteArrayView text(int32_t base, int16_t fldno) const;

private:
    QByteArrayView asHex(QByteArrayView data) const;  // the hex of data, a part of buf_

    const comms_t& ct_;
    const QByteArray& buf_;
    QByteArray hex_;  // the hex of buf_
};
// The same by field number; flen 0 or less means the whole field.
QByteArray nfld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen);
// Header of a record block: first address, record count, position of the first record.
void getNrecs(const comms_t& ct, const QByteArray& buf, int32_t& nrecs, int16_t& rec_base, int32_t& Address);
namespace rvlink {
// The block is the empty frame that ends a transfer (MWS): no records.
bool endOfTransfer(const comms_t& ct, const QByteArray& buf);
// Characters of hex pairs up to the first pair 00 (trailing blanks trimmed on request).
QByteArray hextoasc(const QByteArray& str, bool trimspaces = true);
}  // namespace rvlink
