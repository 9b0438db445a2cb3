#include "link/record_fields.h"

#include "faults/fs_guard.h"
#include "link/link_session.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A hex digit's value (upper case only, as scan_hexbyte reads them), or -1.
int hexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The two hex digits of each byte value.
struct HexPairs {
    char pair[256][2];
    constexpr HexPairs() : pair{}
    {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = digits[b >> 4];
            pair[b][1] = digits[b & 15];
        }
    }
};
constexpr HexPairs hexPairs;

// The same pairs as 16-bit words that store as the two characters.
struct HexWords {
    uint16_t word[256];
    constexpr HexWords() : word{}
    {
        for (int b = 0; b < 256; ++b) {
            const uint16_t hi = uint8_t(hexPairs.pair[b][0]), lo = uint8_t(hexPairs.pair[b][1]);
            word[b] = std::endian::native == std::endian::little ? uint16_t(hi | lo << 8) : uint16_t(hi << 8 | lo);
        }
    }
};
constexpr HexWords hexWords;

}  // namespace

void hexOfBytes(const char* in, qsizetype bytes, char* out)
{
    const auto* u = reinterpret_cast<const uint8_t*>(in);
    qsizetype j = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time (then eight): each nibble to its digit, 0-9 then A-F.
    const __m128i low4 = _mm_set1_epi8(0x0F), nine = _mm_set1_epi8(9), zero = _mm_set1_epi8('0'),
                  gap = _mm_set1_epi8('A' - '0' - 10);
    const auto digits = [&](__m128i n) {
        return _mm_add_epi8(_mm_add_epi8(n, zero), _mm_and_si128(_mm_cmpgt_epi8(n, nine), gap));
    };
    const auto hexOf = [&](__m128i x, char* to, bool sixteen) {
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(x, 4), low4), lo = _mm_and_si128(x, low4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), digits(_mm_unpacklo_epi8(hi, lo)));
        if (sixteen)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), digits(_mm_unpackhi_epi8(hi, lo)));
    };
    for (; j + 16 <= bytes; j += 16)
        hexOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j)), out + 2 * j, true);
    if (j + 8 <= bytes) {
        hexOf(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + j)), out + 2 * j, false);
        j += 8;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Four bytes at a time; the last four again where bytes is no multiple
        // of four (the characters written twice are the same).
        const auto four = [&](qsizetype at) {
            const uint64_t v = uint64_t(hexWords.word[u[at]]) | uint64_t(hexWords.word[u[at + 1]]) << 16 |
                uint64_t(hexWords.word[u[at + 2]]) << 32 | uint64_t(hexWords.word[u[at + 3]]) << 48;
            std::memcpy(out + 2 * at, &v, 8);
        };
        if (bytes >= 4) {
            for (; j + 4 <= bytes; j += 4)
                four(j);
            if (j < bytes)
                four(bytes - 4);
            return;
        }
    }
    for (; j < bytes; ++j)
        std::memcpy(out + 2 * j, &hexWords.word[u[j]], 2);
}

namespace {

void hexChars(const char* in, qsizetype offset, qsizetype n, char* out)
{
    if (offset == 0) {
        // Whole bytes: two digits at a time.
        const qsizetype whole = n / 2;
        hexOfBytes(in, whole, out);
        if (n & 1)
            out[n - 1] = hexPairs.pair[uint8_t(in[whole])][0];
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (qsizetype j = 0; j < n; ++j) {
        const qsizetype p = offset + j;
        const uint8_t b = uint8_t(in[p / 2]);
        out[j] = digits[(p & 1) ? (b & 15) : (b >> 4)];
    }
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
    hexChars(buf.constData() + first, offset, n, hex.data());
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

QByteArrayView fldView(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch)
{
    const bool raw = rvlink::rawRecordData(ct);
    const QByteArrayView data = fieldData(ct, buf, raw, base, fldno);
    if (!raw || data.isEmpty())
        return data;
    // The hex of the whole bytes.
    const qsizetype n = 2 * data.size();
    if (scratch.size() < n)
        scratch.resize(n);
    hexOfBytes(data.data(), data.size(), scratch.data());
    return QByteArrayView(scratch.constData(), n);
}

void BlockFields::formHex() const
{
    hex_.reset(new char[size_t(2 * buf_.size())]);
    hexOfBytes(buf_.constData(), buf_.size(), hex_.get());
}

QByteArrayView fldText(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch)
{
    if (!rvlink::rawRecordData(ct)) {
        const QByteArrayView hex = fldView(ct, buf, base, fldno, scratch);
        if (hex.isEmpty() || hex.size() % 2 != 0)
            return {};
        // The view is into buf here: scratch takes the bytes.
        scratch.clear();
        for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
            const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
            const int v = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
            if (v == 0)
                break;
            scratch.append(char(v));
        }
        return QByteArrayView(scratch.constData(), scratch.size());
    }
    return bytesBeforeZero(fieldData(ct, buf, true, base, fldno));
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
