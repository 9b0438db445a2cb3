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

#if defined(__SSE2__)
// The hex characters of the bytes of x's low half (all of it with whole).
inline void hexVector(__m128i x, char* out, bool whole)
{
    const __m128i four = _mm_set1_epi8(0x0F);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(x, 4), four), lo = _mm_and_si128(x, four);
    const auto chars = [](__m128i d) {
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
        return _mm_add_epi8(_mm_add_epi8(d, _mm_set1_epi8('0')), letter);
    };
    // Each byte's high digit first.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chars(_mm_unpacklo_epi8(hi, lo)));
    if (whole)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), chars(_mm_unpackhi_epi8(hi, lo)));
}
#endif

// The hex characters of bytes whole bytes (2 * bytes characters).
[[gnu::always_inline]] inline void hexBytes(const char* in, qsizetype bytes, char* out)
{
    const auto* u = reinterpret_cast<const uint8_t*>(in);
    qsizetype j = 0;
#if defined(__SSE2__)
    for (; j + 16 <= bytes; j += 16)
        hexVector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + j)), out + 2 * j, true);
    if (j + 8 <= bytes) {
        hexVector(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + j)), out + 2 * j, false);
        j += 8;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; j + 4 <= bytes; j += 4) {
            const uint64_t v = uint64_t(hexWords.word[u[j]]) | uint64_t(hexWords.word[u[j + 1]]) << 16 |
                uint64_t(hexWords.word[u[j + 2]]) << 32 | uint64_t(hexWords.word[u[j + 3]]) << 48;
            std::memcpy(out + 2 * j, &v, 8);
        }
    }
    for (; j < bytes; ++j)
        std::memcpy(out + 2 * j, &hexWords.word[u[j]], 2);
}

void hexChars(const char* in, qsizetype offset, qsizetype n, char* out)
{
    if (offset == 0) {
        // Whole bytes: two digits at a time.
        const qsizetype whole = n / 2;
        hexBytes(in, whole, out);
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

namespace {
// Where the data of field fldno of the record at base are in buf: on the hex
// links its characters, on MWS its whole bytes (rawSpan's cut); false for none.
[[gnu::always_inline]] inline bool fieldData(const comms_t& ct, const QByteArray& buf, bool raw, int16_t base,
                                             int16_t fldno, QByteArrayView& data)
{
    if (fldno < 0 || fldno > 79)
        return false;
    const int16_t foffset = ct.fieldOffset[fldno], flength = ct.fieldLength[fldno];
    if (flength <= 0)
        return false;
    if (!raw) {
        data = midView(buf, qsizetype(base) + foffset - 1, flength);
        return true;
    }
    const qsizetype first = (base - 1) / 2 + foffset / 2;
    if (first < 0 || first >= buf.size())
        return false;
    const qsizetype bytes = std::min<qsizetype>(flength / 2, buf.size() - first);
    data = QByteArrayView(buf.constData() + first, bytes);
    return bytes != 0;
}

// The same bytes: an inline compare for short fields.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = a.size();
    if (b.size() != n)
        return false;
    const char *p = a.data(), *q = b.data();
    const auto differ = [&](qsizetype at, size_t k) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, p + at, k);
        std::memcpy(&y, q + at, k);
        return x != y;
    };
    if (n >= 8) {
        for (qsizetype i = 0; i + 8 <= n; i += 8)
            if (differ(i, 8))
                return false;
        // The last eight (overlapping the ones before).
        return !differ(n - 8, 8);
    }
    if (n >= 4)
        return !differ(0, 4) && !differ(n - 4, 4);
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

[[gnu::always_inline]] inline QByteArrayView fieldView(const comms_t& ct, const QByteArray& buf, bool raw, int16_t base,
                                                       int16_t fldno, FieldScratch& scratch)
{
    QByteArrayView data;
    if (!fieldData(ct, buf, raw, base, fldno, data))
        return {};
    if (!raw)
        return data;
    // The hex of the whole bytes.
    const qsizetype n = 2 * data.size();
    if (scratch.size() < n)
        scratch.resize(n);
    hexBytes(data.data(), data.size(), scratch.data());
    return QByteArrayView(scratch.constData(), n);
}
}  // namespace

QByteArrayView fldView(const comms_t& ct, const QByteArray& buf, int16_t base, int16_t fldno, FieldScratch& scratch)
{
    return fieldView(ct, buf, rvlink::rawRecordData(ct), base, fldno, scratch);
}

RecordFields::RecordFields(const comms_t& ct, const QByteArray& buf)
    : ct_(ct), buf_(buf), raw_(rvlink::rawRecordData(ct))
{
}

QByteArrayView RecordFields::view(int16_t base, int16_t fldno, FieldScratch& scratch) const
{
    return fieldView(ct_, buf_, raw_, base, fldno, scratch);
}

bool RecordFields::same(int16_t base, int16_t other, int16_t fldno) const
{
    QByteArrayView a, b;
    const bool hasA = fieldData(ct_, buf_, raw_, base, fldno, a), hasB = fieldData(ct_, buf_, raw_, other, fldno, b);
    if (!hasA || !hasB)
        return hasA == hasB;
    return sameBytes(a, b);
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
    if (fldno < 0 || fldno > 79)
        return {};
    const int16_t foffset = ct.fieldOffset[fldno], flength = ct.fieldLength[fldno];
    qsizetype first = 0, n = 0;
    if (flength <= 0 || !rawSpan(buf, base, foffset, flength, 0, flength, first, n))
        return {};
    // The hex of whole bytes (n is even here) decodes to the bytes themselves.
    const char* p = buf.constData() + first;
    const void* zero = std::memchr(p, 0, size_t(n / 2));
    return QByteArrayView(p, zero ? static_cast<const char*>(zero) - p : n / 2);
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
