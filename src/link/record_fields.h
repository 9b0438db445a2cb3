#pragma once
// Reading received record blocks: hex text on the serial, HTTP and keyboard-file
// links, one character per byte on MWS. Callers address a block in hex-character
// positions on every link and always get hex text back for a field.

#include "link/comms_context.h"
#include "link/link_session.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>
#include <algorithm>
#include <memory>

// Byte at hex position offset (1-based): 0..255, or -1 for a damaged hex pair.
int32_t bufferByte(const comms_t& ct, const QByteArray& buf, int32_t offset, int32_t base);
// Character at hex position offset; empty for the pair "00" or past the end.
QByteArray bufferChar(const comms_t& ct, const QByteArray& buf, int32_t offset, int32_t base);
// Slice of the field with compact index fldno of the record at base.
QByteArray fld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen);
// QByteArray::mid's cut of a view.
inline QByteArrayView midView(QByteArrayView v, qsizetype pos, qsizetype n = -1)
{
    using QtPrivate::QContainerImplHelper;
    return QContainerImplHelper::mid(v.size(), &pos, &n) == QContainerImplHelper::Null
        ? QByteArrayView()
        : QByteArrayView(v.data() + pos, n);
}
// Where fldView forms a field's hex characters on MWS.
using FieldScratch = QVarLengthArray<char, 128>;
// The whole field fldno (fld with offset 0 and the field's length) without a
// copy: into buf on the hex links, into scratch on MWS (valid until its next use).
QByteArrayView fldView(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch);
// hextoasc(field fldno, no trimming) as a view: into buf on MWS, into scratch
// on the hex links.
QByteArrayView fldText(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch);
// The hex characters of bytes whole bytes at out (2 * bytes characters).
void hexOfBytes(const char* in, qsizetype bytes, char* out);
// Field fldno of the record at base as the link holds it: its hex characters
// on the hex links, its whole bytes on MWS (rawSpan's cut); empty for none.
Q_ALWAYS_INLINE QByteArrayView fieldData(const comms_t& ct, const QByteArray& buf, bool raw, int16_t base,
                                         int16_t fldno)
{
    if (fldno < 0 || fldno > 79)
        return {};
    const int16_t foffset = ct.fieldOffset[fldno], flength = ct.fieldLength[fldno];
    if (flength <= 0)
        return {};
    if (!raw)
        return midView(buf, qsizetype(base) + foffset - 1, flength);
    const qsizetype first = (base - 1) / 2 + foffset / 2;
    if (first < 0 || first >= buf.size())
        return {};
    return QByteArrayView(buf.constData() + first, std::min<qsizetype>(flength / 2, buf.size() - first));
}
// MWS: a field's text, its bytes up to the first 00 (hextoasc of their hex).
inline QByteArrayView bytesBeforeZero(QByteArrayView data)
{
    qsizetype n = 0;
    while (n < data.size() && data[n] != 0)
        ++n;
    return data.first(n);
}
// The fields of one received block, read as fldView and fldText read them,
// with the block's form asked of the link once. On MWS the hex of the whole
// block is formed at the first field read, and fields are cut from it.
class BlockFields {
public:
    BlockFields(const comms_t& ct, const QByteArray& buf) : ct_(ct), buf_(buf), raw_(rvlink::rawRecordData(ct)) {}
    // fldView (valid while the block lives).
    Q_ALWAYS_INLINE QByteArrayView view(int16_t base, int16_t fldno) const
    {
        const QByteArrayView data = fieldData(ct_, buf_, raw_, base, fldno);
        if (!raw_ || data.isEmpty())
            return data;
        if (!hex_)
            formHex();
        return QByteArrayView(hex_.get() + 2 * (data.data() - buf_.constData()), 2 * data.size());
    }
    // fldText (valid while the block lives, or scratch is next used).
    QByteArrayView text(int16_t base, int16_t fldno, FieldScratch& scratch) const
    {
        if (!raw_)
            return fldText(ct_, buf_, base, fldno, scratch);
        return bytesBeforeZero(fieldData(ct_, buf_, raw_, base, fldno));
    }

private:
    void formHex() const;
    const comms_t& ct_;
    const QByteArray& buf_;
    const bool raw_;
    mutable std::unique_ptr<char[]> hex_;
};
// The same by field number; flen 0 or less means the whole field.
QByteArray nfld(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, int16_t offset, int16_t flen);
// Header of a record block: first address, record count, position of the first record.
void getNrecs(const comms_t& ct, const QByteArray& buf, int32_t& nrecs, int16_t& rec_base, int32_t& Address);
namespace rvlink {
// Characters of hex pairs up to the first pair 00 (trailing blanks trimmed on request).
QByteArray hextoasc(const QByteArray& str, bool trimspaces = true);
}  // namespace rvlink
