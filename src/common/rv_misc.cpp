/*
 * Converts values between the forms used by users, the database and the registers: text and file
 * names, bit fields, product codes, signed numbers and IP addresses. Most functions stand alone,
 * but the product-code functions build on removeLeadingZeros, and both signed-number readers try
 * digitsToInt32 before the general conversion. Several take a reference and change the caller's
 * value as well as returning it. The row stamps are the exception in keeping state: PacketStamp
 * objects and rowStamp share two file-level variables. The last functions depend on a register's
 * layout and may read settings.
 */
#include "common/rv_misc.h"

#include "common/config.h"
#include "common/null_safe.h"
#include "faults/fs_guard.h"
#include "link/fds_layouts.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// ---- text, number and file-name helpers -------------------------------------

QStringList SSplit(QString s1, const QString& s2)
{
    FS_PROC("RvMisc", "Function SSplit", faults::fsArgs("s1", s1, "s2", s2));
    // "A" split at "=" becomes "A=" and gives "A" and an empty text, so callers can read element 1
    // without a size test.
    if (!s1.contains(s2, Qt::CaseSensitive))
        s1 += s2;
    return s1.split(s2, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString removeLeadingZeros(QString s)
{
    FS_PROC("RvMisc", "Function removeLeadingZeros", faults::fsArgs("s", s));
    qsizetype n = 0;
    while (n < s.size() && s.at(n) == QLatin1Char('0'))
        ++n;
    s.remove(0, n);
    return s.isEmpty() ? QStringLiteral("0") : s;
}

QByteArrayView withoutLeadingZeros(QByteArrayView s)
{
    FS_PROC("RvMisc", "Function withoutLeadingZeros", faults::fsArgs("s", s));
    qsizetype n = 0;
    while (n < s.size() && s[n] == '0')
        ++n;
    // The view points into the caller's bytes, which must outlive it; for an empty or all-zero
    // text it points at a literal instead.
    return n == s.size() ? QByteArrayView("0", 1) : s.sliced(n);
}

void truncateAtNull(QString& s)
{
    FS_PROC("RvMisc", "Sub truncateAtNull", faults::fsArgs("s", s));
    const qsizetype at = s.indexOf(QChar(0));
    if (at >= 0)
        s.truncate(at);
}

int32_t countLinesInStream(const QString& path)
{
    FS_PROC("RvMisc", "Function countLinesInStream", faults::fsArgs("f", path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        platform::raise(53, {}, QStringLiteral("RvMisc"));
    // The lines readLine would return: one per line end, and the last one
    // without an end.
    int32_t n = 0;
    char block[65536];
    // Starting with a line end makes an empty file count 0 lines. For "a\nb" one line end is found
    // and the last byte is "b", which gives 2.
    char last = '\n';
    for (qint64 got; (got = f.read(block, sizeof block)) > 0;) {
        // memchr jumps from one line end to the next inside the bytes just read, and ++p steps
        // past each hit so it is not found again.
        for (const char* p = block; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(got - (p - block)))));
             ++p)
            ++n;
        last = block[got - 1];
    }
    return last == '\n' ? n : n + 1;
}

QString GetFileBaseName(const QString& FileName, bool IncludePath)
{
    FS_PROC("GUIcommon", "Function GetFileBaseName", faults::fsArgs("FileName", FileName, "IncludePath", IncludePath));
    qsizetype start = 0;
    qsizetype end = FileName.size();  // one past the base name
    bool dotMarked = false;
    // The scan runs backwards, so the first dot met is the last one in the name. "C:\x\ab.c.txt"
    // gives "ab.c", or "C:\x\ab.c" with IncludePath. Only a backslash or colon ends the component,
    // and a dot in a folder name is not reached.
    for (qsizetype i = FileName.size() - 1; i >= 0; --i) {
        const QChar c = FileName.at(i);
        if (c == QLatin1Char('.')) {
            if (IncludePath)
                return FileName.left(i);
            if (!dotMarked) {
                dotMarked = true;
                end = i;
            }
        } else if (c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            if (!IncludePath)
                start = i + 1;
            break;
        }
    }
    return FileName.mid(start, end - start);
}

// ---- flags and bit fields ---------------------------------------------------

bool ConvToYesNo(int32_t v)
{
    FS_PROC("RvMisc", "Function ConvToYesNo", faults::fsArgs("v", v));
    return v != 0;
}

int32_t ConvFromYesNo(QVariant& B, int32_t v)
{
    FS_PROC("RvMisc", "Function ConvFromYesNo", faults::fsArgs("B", B, "v", v));
    if (!B.isValid() || B.isNull())
        B = false;
    return NullSafeBoolean(B) ? v : 0;
}

// Takes nbits bits starting at Position, counted from 0 at the low end: bitS(180, 4, 3) is 180 /
// 16 = 11, and 11 & 7 = 3. The division rounds towards zero, so -1 at Position 1 gives 0, where a
// right shift would normally keep the ones.
int16_t bitS(int16_t number, int16_t Position, int16_t nbits)
{
    FS_PROC("RvMisc", "Function bitS", faults::fsArgs("number", number, "Position", Position, "nbits", nbits));
    const int32_t q = int32_t(number) / (int32_t(1) << Position);
    return int16_t(q & ((int32_t(1) << nbits) - 1));
}

int16_t bitsBack(int16_t number, int16_t Position)
{
    FS_PROC("RvMisc", "Function bitsBack", faults::fsArgs("number", number, "Position", Position));
    // The product is formed in 32 bits so that a result too big for int16_t is seen and raises
    // error 6: 3 at Position 4 gives 48, but 1 at Position 15 gives 32768 and is refused.
    const int32_t r = int32_t(number) * (int32_t(1) << Position);
    if (r < -32768 || r > 32767)
        platform::raise(6, {}, QStringLiteral("RvMisc"));
    return int16_t(r);
}

QString numToBinary(int32_t Num, int16_t rlen)
{
    FS_PROC("RvMisc", "Function numToBinary", faults::fsArgs("Num", Num, "rlen", rlen));
    if (Num < 0)
        return {};
    const QString digits = Num == 0 ? QString() : QString::number(Num, 2);
    // rlen zeros go in front and the last rlen characters are kept: 5 with rlen 8 gives
    // "00000101". A longer number loses its high digits, so 9 with rlen 3 gives "001". A negative
    // Num has already returned empty text.
    const QString padded = QString(qMax<int>(rlen, 0), QLatin1Char('0')) + digits;
    return padded.right(qMax<int>(rlen, 0));
}

// ---- barcode entry format ---------------------------------------------------

namespace {

QString pad13(const QString& code)
{
    return code.rightJustified(13, QLatin1Char('0'));
}

}  // namespace

// Changes code itself and returns a copy. "1234567" becomes "1" and "0000001234567", 14 characters
// in all; lengths other than 7, 8, 11 and 12 stay as they are.
QString FormatedBarcode(QString& code)
{
    FS_PROC("RvMisc", "Function FormatedBarcode", faults::fsArgs("code", code));
    const qsizetype L = code.size();
    if (L == 7 || L == 8)
        code = QLatin1Char('1') + pad13(code);
    else if (L == 11 || L == 12)
        code = QLatin1Char('4') + pad13(code);
    return code;
}

QString FormatPluNumber(int16_t regtype, const QString& code, int16_t file_Number, bool skipFormatting)
{
    FS_PROC("RvMisc", "Function FormatPluNumber",
            faults::fsArgs("regtype", regtype, "code", code, "file_Number", file_Number));
    if (skipFormatting)
        return code;
    QString c = code.trimmed();
    if (c.size() == 14)
        c.remove(0, 1);  // the entry-format digit of a 14-digit code
    // Zeros are stripped so that the length tests below see the significant digits.
    // "00012345678905" loses its first digit and then its zeros, leaving the 11 digits
    // "12345678905".
    c = removeLeadingZeros(std::move(c));
    // For types that tag the barcode, the digit count selects the leading digit, so the 11 digits
    // above become "50012345678905". Counts not listed, such as 9 or 10, return the stripped code
    // without a tag or padding.
    if (rvlink::regtypes::tagsBarcodeType(regtype)) {
        const qsizetype L = c.size();
        QChar digit;
        if (L >= 1 && L <= 5)
            digit = QLatin1Char('0');
        else if (L == 6)
            digit = QLatin1Char('6');
        else if (L == 7 || L == 8)
            digit = QLatin1Char('2');
        else if (L == 11 || L == 12)
            digit = QLatin1Char('5');
        else if (L == 13)
            digit = QLatin1Char('1');
        else
            return c;
        return digit + pad13(c);
    }
    // For types without tags, file 17 takes the stripped code alone; other files get
    // FormatedBarcode's leading digit, "4" for 11 or 12 digits.
    if (file_Number == 17)
        return c;
    return FormatedBarcode(c);
}

QString FormatPluNumber(const comms_t& ct, const QString& code, int16_t file_Number)
{
    FS_PROC("RvMisc", "Function FormatPluNumber",
            faults::fsArgs("ct", "<comms_t>", "code", code, "file_Number", file_Number));
    return FormatPluNumber(ct.layout.regtype, code, file_Number, NullSafeBoolean(getConfig(25)));
}

QString removeBarcodeFormatChr(QString& barcode, bool pad_to_14)
{
    FS_PROC("RvMisc", "Function removeBarcodeFormatChr", faults::fsArgs("barcode", barcode, "pad_to_14", pad_to_14));
    // Only a 14-character code carries the format digit, so a shorter one is left whole. The
    // caller's barcode is changed too.
    if (barcode.size() == 14)
        barcode.remove(0, 1);
    if (pad_to_14) {
        // A whole number of at least 14 digits, cut to its last 14.
        QString digits = removeLeadingZeros(barcode.trimmed());
        barcode = digits.rightJustified(14, QLatin1Char('0')).right(14);
    }
    return barcode;
}

// ---- texts ------------------------------------------------------------------

QString StrToHex(const QString& str, int16_t MAXSIZE, const QString& padString)
{
    // The text may be a password: the trace shows its length only.
    FS_PROC("RvMisc", "Function StrToHex",
            faults::fsArgs("Len(str)", str.size(), "MAXSIZE", MAXSIZE, "padString", padString));
    if (MAXSIZE <= 0)
        return {};
    const qsizetype n = qMin<qsizetype>(str.size(), MAXSIZE);
    QString out;
    out.reserve(2 * MAXSIZE);
    for (qsizetype i = 0; i < n; ++i)
        out += numToHex(int32_t(platform::os::unicodeToCp1252(str.at(i).unicode())), 2);
    // MAXSIZE counts characters, not hex digits: a text of 2 with MAXSIZE 4 gets padString twice,
    // and a longer text is cut to MAXSIZE.
    for (qsizetype i = n; i < MAXSIZE; ++i)
        out += padString;
    return out;
}

int doubleWidthMarker(int16_t regtype)
{
    FS_PROC("RvMisc", "Function doubleWidthMarker", faults::fsArgs("regtype", regtype));
    return rvlink::regtypes::registerType(regtype).doubleWidthMarker;
}

// From the register, only this type's own marker turns into a caret. Towards it, a caret or either
// of the codes 253 and 255 becomes this type's marker, so text that holds another type's marker is
// converted as well.
QString ConvertDoubleWidthCharacter(const QString& s, int16_t regtype, direction_t direction)
{
    FS_PROC("RvMisc", "Function ConvertDoubleWidthCharacter",
            faults::fsArgs("s", s, "regtype", regtype, "direction", direction));
    const int m = doubleWidthMarker(regtype);
    const QChar marker(platform::os::cp1252ToUnicode(uint8_t(m)));
    const QChar other(platform::os::cp1252ToUnicode(uint8_t(m == 255 ? 253 : 255)));
    const QChar caret(QLatin1Char('^'));
    QString out = s;
    for (QChar& c : out) {
        if (direction == fromRegister) {
            if (c == marker)
                c = caret;
        } else if (c == caret || c == marker || c == other) {
            c = marker;
        }
    }
    return out;
}

void fixField1Length(QString& fld, int16_t flen)
{
    FS_PROC("RvMisc", "Sub fixField1Length", faults::fsArgs("fld", fld, "flen", flen));
    const qsizetype missing = 2 * qsizetype(flen) - fld.size();
    // An odd shortage is rounded up, so zeros are added in whole pairs: with flen 4 and 5
    // characters, 3 are missing, 4 are added and the field ends with 9.
    if (missing > 0)
        fld += QString(missing + missing % 2, QLatin1Char('0'));
}

// ---- signed numbers received ------------------------------------------------

namespace {
// The number of a text of digits only (as the general conversion would give it),
// without going through a double; false for any other text.
bool digitsToInt32(QStringView s, int32_t& out)
{
    // Eighteen digits always fit in int64_t, so the sum below cannot overflow. Longer texts are
    // left to the general conversion.
    if (s.isEmpty() || s.size() > 18)
        return false;
    int64_t v = 0;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    // A value too big for int32_t also returns false, with out untouched, which leaves the
    // caller's general conversion to decide.
    if (v > std::numeric_limits<int32_t>::max())
        return false;
    out = int32_t(v);
    return true;
}
}  // namespace

// The last character is the sign and is cut off before conversion: "00123D" gives -123, and the
// same digits with another ending, such as "C", give 123. Empty or unconvertible text gives 0.
int32_t scan_signed(const QString& s)
{
    FS_PROC("RvMisc", "Function scan_signed", faults::fsArgs("s", s));
    if (s.isEmpty())
        return 0;
    const bool negative = s.endsWith(QLatin1Char('D'));
    int32_t n = 0;
    const QStringView digits = QStringView(s).left(s.size() - 1);
    if (!digitsToInt32(digits, n) && !toInt32HalfEven(digits.toString(), n))
        return 0;
    return negative ? -n : n;
}

int32_t decodePSfield(const QString& s)
{
    FS_PROC("RvMisc", "Function decodePSfield", faults::fsArgs("s", s));
    if (s.isEmpty())
        return 0;
    // Here the sign may be in either case, and B is negative as well as D, so "0050b" gives -50.
    // scan_signed accepts only a capital D as negative.
    const QChar sign = s.back().toUpper();
    int32_t n = 0;
    const QStringView digits = QStringView(s).left(s.size() - 1);
    if (!digitsToInt32(digits, n) && !toInt32HalfEven(digits.toString(), n))
        return 0;
    return (sign == QLatin1Char('D') || sign == QLatin1Char('B')) ? -n : n;
}

// ---- row stamps -------------------------------------------------------------

namespace {
// A count rather than a flag, because stamps can be nested: when an inner one ends, the outer
// packet is still in hand.
int packetsInHand = 0;  // PacketStamps alive
// The time of the packet in hand, read when its first row asks for it.
QDateTime packetTime;
}  // namespace

QDateTime rowStamp()
{
    if (packetsInHand == 0)
        return QDateTime::currentDateTime();
    // An invalid time means that no row of this packet has asked yet. The first to ask reads the
    // clock, and later rows get that same time.
    if (!packetTime.isValid())
        packetTime = QDateTime::currentDateTime();
    return packetTime;
}

// outer_ takes the enclosing packet's time before the body clears it. Stamps must end in the
// reverse order of their making, as scoped objects do, or the wrong time is put back.
PacketStamp::PacketStamp() : outer_(packetTime)
{
    ++packetsInHand;
    packetTime = QDateTime();
}

PacketStamp::~PacketStamp()
{
    --packetsInHand;
    // Puts back the enclosing packet's time. If that packet had not asked yet, the time is still
    // invalid and its first row will read the clock.
    packetTime = outer_;
}

// ---- IPv4 addresses ---------------------------------------------------------

QString unmung_ipaddr(QVariant& ipstr, bool isNetMask)
{
    FS_PROC("RvMisc", "Function unmung_ipaddr", faults::fsArgs("ipstr", ipstr, "isNetMask", isNetMask));
    if (!ipstr.isValid() || ipstr.isNull())
        ipstr = QString();
    return unmung_ipaddr(ipstr.toString(), isNetMask);
}

QString unmung_ipaddr(const QString& ipstr, bool isNetMask)
{
    FS_PROC("RvMisc", "Function unmung_ipaddr", faults::fsArgs("ipstr", ipstr, "isNetMask", isNetMask));
    regno_type_t kind = 2;
    const bool ok = verifyRegisterNumber(ipstr, kind, isNetMask);
    if (!ok || kind != 1)
        return QStringLiteral("00000000");
    QString out;
    for (const QString& part : ipstr.split(QLatin1Char('.')))
        out += numToHex(int32_t(part.toInt()), 2);
    return out;
}

QString mung_ipaddr(QByteArrayView bytes)
{
    FS_PROC("RvMisc", "Function mung_ipaddr", faults::fsArgs("Len(bytes)", bytes.size()));
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(i < bytes.size() ? uint8_t(bytes[i]) : 0);
    return parts.join(QLatin1Char('.'));
}

// ---- values that depend on the register's layout -------------------------------

int16_t descNum1370(int16_t desclen, bool& is1370v2)
{
    FS_PROC("RvMisc", "Function descNum1370", faults::fsArgs("desclen", desclen, "is1370v2", is1370v2));
    // The lengths are listed because divisibility alone is ambiguous: 60 is both 5 x 12 and 2 x 30
    // and is taken as 5, while 48, which is 4 x 12 or 3 x 16, gives -1 like other unlisted
    // lengths. is1370v2 is only ever set to true, so the caller must start it at false.
    switch (desclen) {
    case 12:
    case 24:
    case 36:
    case 60:
    case 72:
    case 84: return int16_t(desclen / 12);
    case 16:
    case 32:
    case 64:
    case 80:
    case 96:
    case 112: return int16_t(desclen / 16);
    case 21:
    case 41:
    case 61:
    case 81:
    case 101:
    case 121:
    // These lengths are one more than a multiple of 20, so 41 gives (41 - 1) / 20 = 2.
    case 141: is1370v2 = true; return int16_t((desclen - 1) / 20);
    case 30:
    case 90:
    case 120:
    case 150:
    case 180:
    case 210: is1370v2 = true; return int16_t(desclen / 30);
    default: return -1;
    }
}

bool fileHasTermField(comms_t& ct, int16_t file, int16_t fieldNum)
{
    FS_PROC("RvMisc", "Function fileHasTermField",
            faults::fsArgs("ct", "<comms_t>", "file", file, "fieldNum", fieldNum));
    // With setting 0 off the answer is false before any layout is looked up.
    if (!NullSafeBoolean(getConfig(0)))
        return false;
    // This look-up must succeed before cachedFds is read, since the answer comes from the entry
    // held there for this file.
    if (!GetFDSEntry(ct.layout, file))
        return false;
    return ct.layout.cachedFds.fieldSize.at(size_t(fieldNum)) != 0;
}

QString z2modeParam(comms_t& ct, int16_t Value, int16_t file)
{
    FS_PROC("RvMisc", "Function z2modeParam", faults::fsArgs("ct", "<comms_t>", "Value", Value, "file", file));
    // The wider type leaves room to add 100 to any int16_t value.
    int32_t v = Value;
    if (fileHasTermField(ct, file, 8))
        v += 100;
    // Four digits is the least width: 5 gives "0005", or "0105" when field 8 is present in the
    // file, and a value of five digits is not cut.
    return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}
