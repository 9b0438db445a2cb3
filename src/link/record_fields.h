#pragma once
// Reading received record blocks: hex text on the serial, HTTP and keyboard-file
// links, one character per byte on MWS. Callers address a block in hex-character
// positions on every link and always get hex text back for a field.

#include "link/comms_context.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

// Byte at hex position offset (1-based): 0..255, or -1 for a damaged hex pair.
int32_t bufferByte(const comms_t& ct, const QByteArray& buf, int32_t offset, int32_t base);
// Character at hex position offset; empty for the pair "00" or past the end.
QByteArray bufferChar(const comms_t& ct, const QByteArray& buf, int32_t offset, int32_t base);
// Slice of the field with compact index fldno of the record at base.
QByteArray fld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen);
// Where fldView and fldText form a field's characters.
using FieldScratch = QVarLengthArray<char, 128>;
// The whole field fldno (fld with offset 0 and the field's length) without a
// copy: into buf on the hex links, into scratch on MWS (valid until its next use).
QByteArrayView fldView(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch);
// hextoasc(field fldno, no trimming) as a view: into buf on MWS, into scratch
// on the hex links.
QByteArrayView fldText(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch);
// The fields of one received block, read as fldView and fldText read them,
// at any hex position (a long MWS block has more than 16 bits of them).
// On MWS the block's hex is formed once, and every field is cut from it.
class BlockFields {
public:
    BlockFields(const comms_t& ct, const QByteArray& buf);
    // fldView (valid while the block lives).
    QByteArrayView view(int32_t base, int16_t fldno) const;
    // fldText (valid while the block lives, or scratch is next used).
    QByteArrayView text(int32_t base, int16_t fldno, FieldScratch& scratch) const;
    // nfld(ct, buf, base, fldno, 0, 0): the whole field by its number (valid
    // while the block lives).
    QByteArrayView byNumber(int32_t base, int16_t fldno) const;

private:
    QByteArrayView asHex(QByteArrayView data) const;  // MWS: the hex of data, a part of buf_

    const comms_t& ct_;
    const QByteArray& buf_;
    const bool raw_;
    QByteArray hex_;  // MWS: the hex of buf_
};
// The same by field number; flen 0 or less means the whole field.
QByteArray nfld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen);
// Header of a record block: first address, record count, position of the first record.
void getNrecs(const comms_t& ct, const QByteArray& buf, int32_t& nrecs, int16_t& rec_base, int32_t& Address);
namespace rvlink {
// Characters of hex pairs up to the first pair 00 (trailing blanks trimmed on request).
QByteArray hextoasc(const QByteArray& str, bool trimspaces = true);
}  // namespace rvlink
