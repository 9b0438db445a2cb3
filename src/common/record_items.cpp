/*
 * Converts between row values and the hex text or bytes of register records. On send, a RowReader
 * supplies columns by slot, num, yes and text turn them into plain values, and the append
 * functions add them as hex in layout order. On receipt, decodeItems walks the same kind of item
 * table over the bytes, so one table fixes the order for both directions. Column slots and column
 * names come from one macro list and must stay in step. The product code helpers at the end bring
 * labels to a common 14-digit form.
 */
#include "common/record_items.h"

#include "common/config.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "link/byte_codes.h"
#include "link/veltra_comms.h"
#include "platform/os.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace common::products {

namespace detail {

using namespace rvlink::regtypes;

namespace {
// Integers as they are; every other value as its text read as a number (Null
// and texts that are no whole number read 0).
bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return !v.isNull();
    default: return false;
    }
}
}  // namespace

// ---- items of field 1 ---------------------------------------------------------

int width(Enc e)
{
    return e == Enc::D2 ? 2 : 1;
}

bool hasItem(Items items, V value)
{
    for (const Item& it : items)
        if (it.value == value)
            return true;
    return false;
}

// v needs room for vCount values, and entries the table does not name keep what they held. On
// false, the items before the bad one are already stored and end is not set. Places advance by the
// item width even past the end of f1, so end can exceed its size.
bool decodeItems(Items items, QByteArrayView f1, int64_t* v, int& end)
{
    int at = 0;
    for (const Item& it : items) {
        const int w = width(it.enc);
        const QByteArrayView part = piece(f1, at, w);
        switch (it.enc) {
        case Enc::D1:
        case Enc::D2:
        case Enc::NN:  // the two KP digits are the byte's nibbles
            if (!packed(part, v[it.value]))
                return false;
            break;
        case Enc::H1: v[it.value] = byteAt(part, 0); break;
        // The filler byte is skipped without being checked, and v[vZero] is not written.
        case Enc::Z: break;
        }
        at += w;
    }
    end = at;
    return true;
}

// ---- columns read on send -----------------------------------------------------

const QString& columnName(C c)
{
#define ORV_SEND_COLUMN_NAME(name) QStringLiteral(#name),
    // The list that declares the enum C also fills this array, which is what makes a slot a valid
    // index. Being static, it lets the returned reference stay valid.
    static const QString names[cCount] = {ORV_SEND_COLUMNS(ORV_SEND_COLUMN_NAME)};
#undef ORV_SEND_COLUMN_NAME
    return names[c];
}

QVariant get(const RowReader& row, C c)
{
    return row.value(c, columnName(c));
}

int64_t num(const RowReader& row, C c)
{
    const QVariant v = get(row, c);
    // Null (no value: a column the row lacks reads so too) and the whole
    // numbers the columns hold, as they are.
    switch (v.typeId()) {
    case QMetaType::UnknownType: return 0;
    case QMetaType::Int: return qvariant_cast<int>(v);
    case QMetaType::LongLong: return qvariant_cast<qlonglong>(v);
    default: break;
    }
    if (v.isNull() || !v.isValid())
        return 0;  // what NullSafeNum makes of Null
    if (isInteger(v))
        return v.toLongLong();
    return NullSafeNum(v).toLongLong();
}
bool yes(const RowReader& row, C c)
{
    return NullSafeBoolean(get(row, c));
}
QString text(const RowReader& row, C c)
{
    const QVariant v = get(row, c);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// ---- encodings ----------------------------------------------------------------

void appendDigits(QString& out, int64_t v, int n)
{
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64_t, where
    // -v would overflow.
    uint64_t u = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
    const qsizetype at = out.size();
    out.resize(at + n);
    QChar* d = out.data() + at;
    // Filled from the right: with n = 4, 7 becomes "0007" and 12345 becomes "2345". Callers that
    // must not lose high digits check the range first, as priceDigits does.
    for (int i = n - 1; i >= 0; --i) {
        d[i] = QLatin1Char(char('0' + u % 10));
        u /= 10;
    }
}
QString digits(int64_t v, int n)
{
    QString s;
    appendDigits(s, v, n);
    return s;
}
void appendHexByte(QString& out, int64_t v)
{
    rvlink::bytecodes::appendHexByte(out, uint8_t(v & 0xFF));
}

// Decimal digits are written straight into the hex text, so 12 under D1 becomes the byte 0x12, the
// packed form that decodeItems reads back.
void appendItem(QString& out, const Item& it, const int64_t* vals)
{
    const int64_t v = vals[it.value];
    switch (it.enc) {
    case Enc::D1: appendDigits(out, v, 2); return;
    case Enc::D2: appendDigits(out, v, 4); return;
    case Enc::H1: appendHexByte(out, v); return;
    case Enc::NN:
        // Each KP digit fills one nibble: 47 gives "4" and "7", and hundreds are dropped.
        appendDigits(out, vals[vKP] / 10 % 10, 1);
        appendDigits(out, vals[vKP] % 10, 1);
        return;
    case Enc::Z: break;
    }
    out += QLatin1String("00");
}

void padTo(QString& hex, int bytes)
{
    // Two hex characters make a byte; text already longer than the size is left uncut.
    if (hex.size() < 2 * bytes)
        hex += QString(2 * bytes - hex.size(), QLatin1Char('0'));
}

bool priceDigits(const QVariant& v, int digits, int64_t& out, PriceSign sign)
{
    out = 0;
    if (v.isNull() || !v.isValid())
        return true;
    bool ok = false;
    double d = 0;
    if (isInteger(v) || (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble()))) {
        d = v.toDouble(&ok);  // what its text would read as
    } else {
        d = NullSafeNum(v).toDouble(&ok);
    }
    // Text that is no number counts as a price of 0, so the record can still be sent.
    if (!ok)
        return true;
    // Under the default rounding mode halves go to even: 0.125 gives 12 and 0.375 gives 38.
    const double h = std::nearbyint(d * 100.0);
    // Converting a double outside the int64_t range is undefined, so out stays 0 for such amounts.
    // Otherwise it holds the magnitude even when the result is false.
    if (std::fabs(h) < 9e18)
        out = int64_t(std::fabs(h));
    // With 6 digits 9999.99 fits as 999999, while 10000.00 is refused. The sign is tested after
    // rounding, so -0.001 becomes negative zero and passes as 0.
    return (h >= 0 || sign == PriceSign::dropped) && std::fabs(h) < std::pow(10.0, digits);
}

QString registerText(const QString& t, int16_t regtype, int16_t bytes, uint8_t pad)
{
    if (bytes <= 0)
        return {};
    const int m = rvlink::regtypes::registerType(regtype).doubleWidthMarker;
    const char16_t marker = platform::os::cp1252ToUnicode(uint8_t(m));
    // The markers are bytes 255 and 253; whichever this type does not use is also turned into its
    // own marker, so a text holding the other type's marker still works.
    const char16_t other = platform::os::cp1252ToUnicode(uint8_t(m == 255 ? 253 : 255));
    const uint8_t markerByte = platform::os::unicodeToCp1252(marker);
    const qsizetype n = std::min<qsizetype>(t.size(), bytes);
    // Left uninitialized because the two loops below together write exactly two characters for
    // each of the bytes.
    QString out(2 * qsizetype(bytes), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.at(i).unicode();
        const uint8_t b = c == u'^' || c == marker || c == other ? markerByte
            : c < 0x80                                           ? uint8_t(c)
                                                                 : platform::os::unicodeToCp1252(c);
        *d++ = QLatin1Char(rvlink::bytecodes::hexChar(b >> 4));
        *d++ = QLatin1Char(rvlink::bytecodes::hexChar(b));
    }
    for (qsizetype i = n; i < bytes; ++i) {
        *d++ = QLatin1Char(rvlink::bytecodes::hexChar(pad >> 4));
        *d++ = QLatin1Char(rvlink::bytecodes::hexChar(pad));
    }
    return out;
}

void noteCut(Record& out, C column, const QString& t, int16_t width)
{
    if (width <= 0 || t.size() <= width)
        return;
    // Losing trailing blanks is no cut: "Cola" with two blanks in a width of 5 is not noted, while
    // "Espresso" is.
    qsizetype used = t.size();
    while (used > width && t.at(used - 1) == QLatin1Char(' '))
        --used;
    if (used <= width)
        return;
    // A column has one entry, holding the narrowest width that cut it.
    for (auto& [c, w] : out.cut) {
        if (c == int(column)) {
            w = std::min(w, width);
            return;
        }
    }
    out.cut.emplace_back(int(column), width);
}

int16_t gamingTail(bool hasFds15, const CodecSettings& s)
{
    if (!hasFds15)
        return 0;
    return s.gaming == 1 ? 2 : s.gaming == 2 ? 3 : 0;
}

namespace {
int64_t gamingFlags(const RowReader& row)
{
    // One bit per permission: accrue and multiplier without redeem give 5.
    return (yes(row, cGamingAllowAccrue) ? 1 : 0) + (yes(row, cGamingAllowRedeem) ? 2 : 0) +
        (yes(row, cGamingUseMultiplier) ? 4 : 0);
}
}  // namespace

void appendGamingBytes(QString& out, bool hasFds15, const CodecSettings& s, const RowReader& row)
{
    // The bytes written must match the length gamingTail reports: four digits make two bytes, and
    // the flags byte in front makes three.
    const int16_t t = gamingTail(hasFds15, s);
    if (t == 3)
        appendHexByte(out, gamingFlags(row));
    if (t == 2 || t == 3)
        appendDigits(out, num(row, cPointsX), 4);
}

int16_t size(const FDSEntry& l, int field)
{
    return field >= 1 && field <= l.numfields && field < 80 ? l.fieldSizeByNumber[field] : 0;
}

// A field's hex appended to a record, when the layout has the field.
void addField(Record& out, const FDSEntry& layout, int field, const QString& hex)
{
    // Fields land in the text in call order, and hex is not checked against the size, so callers
    // add fields in layout order with hex already cut or padded. Sizes are indexed from 0, fields
    // from 1.
    if (size(layout, field) <= 0)
        return;
    out.sizes[field - 1] = size(layout, field);
    out.text += hex;
}

// ---- decoding -------------------------------------------------------------------

QByteArrayView piece(QByteArrayView field, qsizetype at, qsizetype n)
{
    // sliced needs a range inside the view, hence both limits: from 5 bytes, 3 at place 4 give one
    // byte, and place 9 gives none. at must not be negative.
    at = std::min(at, field.size());
    return field.sliced(at, std::min(n, field.size() - at));
}

int byteAt(QByteArrayView field, qsizetype at)
{
    // The cast keeps high bytes positive: 0xFF reads 255, not -1.
    return at >= 0 && at < field.size() ? uint8_t(field[at]) : 0;
}

bool packed(QByteArrayView bytes, int64_t& value)
{
    return rvlink::bytecodes::packedDecimal(bytes, value);
}

QString code14OfDigits(QByteArrayView d)
{
    // A label of exactly 14 digits loses its first one: "15012345678900" becomes "05012345678900"
    // after padding. Other lengths keep their digits, up to the last 14.
    if (d.size() == 14)
        d = d.sliced(1);
    qsizetype zeros = 0;
    while (zeros < d.size() && d[zeros] == '0')
        ++zeros;
    d = d.sliced(zeros);
    if (d.size() > 14)
        d = d.last(14);
    QString out(14, QLatin1Char('0'));
    QChar* at = out.data() + (14 - d.size());
    for (const char c : d)
        *at++ = QLatin1Char(c);
    return out;
}

QString code14OfPacked(QByteArrayView label)
{
    // Each byte yields two digits, so a 7-byte label has 14 and loses its first one in
    // code14OfDigits.
    QVarLengthArray<char, 32> d(2 * label.size());
    rvlink::bytecodes::hexCharsOf(label.data(), 0, d.size(), d.data());
    return code14OfDigits(QByteArrayView(d.data(), d.size()));
}

}  // namespace detail

using namespace detail;

const QStringList& sendColumns()
{
    static const QStringList names = [] {
        QStringList n;
        for (int c = 0; c < cCount; ++c)
            n << columnName(C(c));
        return n;
    }();
    return names;
}

CodecSettings CodecSettings::current()
{
    CodecSettings s;
    s.gaming = int16_t(NullSafeNum(getConfig(23)).toInt());
    s.skipBarcodeFormat = NullSafeBoolean(getConfig(25));
    s.trimDesc15 = NullSafeBoolean(getConfig(34));
    return s;
}

RowReader::RowReader(ByName byName) : byName_(std::move(byName)) {}

RowReader::RowReader(platform::dao::Recordset& rs) : rs_(&rs)
{
    // The columns are resolved once, in slot order, so value can index them by slot without a name
    // lookup. The reader keeps a pointer to rs, which must outlive it.
    columns_.reserve(size_t(cCount));
    for (const QString& name : sendColumns())
        columns_.push_back(rs.column(name));
}

QVariant RowReader::operator()(const QString& column) const
{
    return rs_ ? rs_->column(column).value() : byName_(column);
}

QVariant RowReader::value(int slot, const QString& column) const
{
    // slot is used with a recordset and column with a function, so the two must name the same
    // column, as get ensures.
    return rs_ ? columns_[size_t(slot)].value() : byName_(column);
}

RowReader hashReader(const QHash<QString, QVariant>& row)
{
    // The lambda holds its own copy of the hash, so the reader may outlive row. A column not in it
    // gives an invalid value, which num reads as 0 and text as empty.
    return RowReader([row](const QString& c) { return row.value(c); });
}

bool isCode(QByteArrayView d)
{
    if (d.isEmpty())
        return false;
    for (const char c : d)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isPackedCode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return false;
    for (const char c : bytes)
        if ((uint8_t(c) >> 4) > 9 || (uint8_t(c) & 15) > 9)
            return false;
    return true;
}

bool isProductCode(const QString& code)
{
    if (code.isEmpty() || code.size() > 14)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString code14OfLabel(const QByteArray& label)
{
    // Labels made up of digits take the direct route; others, the empty label included, go through
    // removeBarcodeFormatChr.
    if (isCode(label))
        return code14OfDigits(label);
    QString code = QString::fromLatin1(label);
    return removeBarcodeFormatChr(code, true);
}

}  // namespace common::products
