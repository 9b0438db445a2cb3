/*
 * Turns numbers, text and register numbers into the fixed-width digits the links send, and wraps
 * packet text in checksummed serial frames. The hex digits of record headers, record packets,
 * padded text and checksums come from numToHexValue. Work that depends on the kind of link, such
 * as building a packet, sending data or reading an answer, goes to the operations table that
 * linkOps returns for ct, and a link's operations may in turn use the frame and header builders
 * here. The conversions depend on their arguments alone, while the wait for output also watches
 * the shared userAborted flag.
 */
#include "link/veltra_comms.h"

#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/link_session.h"
#include "link/register_types.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/os.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cmath>

namespace {

// The byte of the first two characters, a missing one read as "0".
template <class Str>
int32_t leadingHexByte(const Str& cp)
{
    // Supplies "0" past the end, so "A" reads as "A0", which is 160, and empty text reads as 0.
    const auto at = [&cp](qsizetype i) -> char16_t {
        if (i >= cp.size())
            return u'0';
        // A byte goes through uint8_t because a signed char would be sign-extended: 0xC1 would
        // widen to 0xFFC1.
        if constexpr (std::is_same_v<Str, QByteArray>)
            return uint8_t(cp.at(i));
        else
            return cp.at(i).unicode();
    };
    return rvlink::bytecodes::hexPair(at(0), at(1));
}

// A numeric variant, or text that reads as a number (VB's IsNumeric, simply).
bool variantNumber(const QVariant& v, double& out)
{
    // Null and invalid variants count as the number 0, so numToHex and NNFormat write zeros for
    // them instead of failing.
    if (v.isNull() || !v.isValid()) {
        out = 0;
        return true;
    }
    // Text must be a number as a whole, apart from blanks around it: " 12 " and "1e3" pass, "12a"
    // does not.
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    // True is -1 as in VB, so two hex digits of it are "FF".
    case QMetaType::Bool: out = v.toBool() ? -1 : 0; return true;
    default: {
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    }
}

}  // namespace

int32_t scan_hexbyte(const QString& cp)
{
    FS_PROC("VeltraComms", "Function scan_hexbyte", faults::fsArgs("cp", cp));
    return leadingHexByte(cp);
}

int32_t scan_hexbyte(const QByteArray& cp)
{
    FS_PROC("VeltraComms", "Function scan_hexbyte", faults::fsArgs("cp", cp));
    return leadingHexByte(cp);
}

int32_t scan_hexbyte(const char* cp)
{
    FS_PROC("VeltraComms", "Function scan_hexbyte", faults::fsArgs("cp", cp));
    return leadingHexByte(QByteArray(cp));
}

int32_t ScanHexNumber(const QString& str)
{
    FS_PROC("VeltraComms", "Function ScanHexNumber", faults::fsArgs("str", str));
    // Text wider than eight digits keeps its low bytes rather than overflowing.
    return int32_t(rvlink::bytecodes::hexNumber(QStringView(str)));
}

int32_t ScanHexNumber(const QByteArray& str)
{
    FS_PROC("VeltraComms", "Function ScanHexNumber", faults::fsArgs("str", str));
    return int32_t(rvlink::bytecodes::hexNumber(QByteArrayView(str)));
}

QString numToHexValue(int64_t value, bool narrow, int16_t ndigits)
{
    FS_PROC("VeltraComms", "Function numToHexValue", faults::fsArgs("Num", value, "ndigits", ndigits));
    QString digits;
    // Narrow matters only when more than four digits are asked for: -1 in eight digits is
    // "0000FFFF" narrow and "FFFFFFFF" otherwise. Values beyond 32 bits lose their high part in
    // the cast.
    if (value < 0 && narrow)
        digits = QString::number(uint16_t(value), 16);
    else
        digits = QString::number(uint32_t(value), 16);
    // The eight zeros in front let the cut below both pad and truncate: 10 in four digits is
    // "000A", 0x1234 in two is "34". They guarantee full width up to eight digits; a larger
    // ndigits can return shorter text.
    digits = QStringLiteral("00000000") + digits.toUpper();
    if (ndigits <= 0)
        return QString();
    return digits.right(ndigits);
}

QString numToHex(const QVariant& Num, int16_t ndigits)
{
    FS_PROC("VeltraComms", "Function numToHex", faults::fsArgs("ndigits", ndigits));
    // The number is rounded to a whole one, halves away from zero, before it is written, so 2.5
    // becomes 3.
    double d = 0;
    if (!variantNumber(Num, d))
        platform::raise(13);  // type mismatch, as Hex() of a non-number
    // The variant's stored type decides the width of a negative number, as the template overload
    // does with the static type. A -1 held as an int is therefore not narrow.
    const bool narrow = Num.typeId() == QMetaType::Short || Num.typeId() == QMetaType::Bool;
    return numToHexValue(int64_t(std::llround(d)), narrow, ndigits);
}

QString StrToHex(const QString& str, int16_t MAXSIZE, bool padwithnulls)
{
    // The text may be a password: the trace shows its length only.
    FS_PROC("VeltraComms", "Function StrToHex",
            faults::fsArgs("Len(str)", str.size(), "MAXSIZE", MAXSIZE, "padwithnulls", padwithnulls));
    QString out;
    if (MAXSIZE <= 0)
        return out;
    const qsizetype n = qMin<qsizetype>(str.size(), MAXSIZE);
    // Each character becomes one Windows-1252 byte, so the result has exactly two digits per
    // position. "Ab" with MAXSIZE 4 gives "41622020", or "41620000" when padded with nulls.
    for (qsizetype i = 0; i < n; ++i)
        out += numToHexValue(platform::os::unicodeToCp1252(str.at(i).unicode()), false, 2);
    for (qsizetype i = n; i < MAXSIZE; ++i)
        out += padwithnulls ? QStringLiteral("00") : QStringLiteral("20");
    return out;
}

QString NNFormat(const QVariant& v, const QString& fmt)
{
    FS_PROC("VeltraComms", "Function NNFormat", faults::fsArgs("v", v, "fmt", fmt));
    QString text;
    double d = 0;
    // Text such as "inf" can convert to a double, so non-finite values are kept away from the
    // rounding and integer cast and are handled as plain text.
    if (variantNumber(v, d) && std::isfinite(d)) {
        // The whole number's digits, halves away from zero, its sign before them;
        // one beyond 64 bits (a text of digits and an exponent) as a double's digits.
        const double whole = std::round(d);
        text = std::fabs(whole) < 9e18 ? QString::number(std::llabs(int64_t(whole)))
                                       : QString::number(std::fabs(whole), 'f', 0);
        // Only the length of fmt counts, not its characters: 42 with "000000" becomes "000042".
        text = text.rightJustified(fmt.size(), QLatin1Char('0'));
        if (whole < 0)
            text.prepend(QLatin1Char('-'));
    } else {
        text = v.toString();
    }
    // Text that is too long loses characters on the left, so 1234567 in six places becomes
    // "234567". This also holds for text that is not a number.
    if (text.size() > fmt.size())
        text = text.right(fmt.size());
    return text;
}

QString RNFormat(const QVariant& v)
{
    FS_PROC("VeltraComms", "Function RNFormat", faults::fsArgs("v", v));
    if (v.isNull() || !v.isValid())
        return QStringLiteral("000000");
    const QString text = v.toString();
    if (text.contains(QLatin1Char('.')))
        return text;
    return NNFormat(v, QStringLiteral("000000"));
}

void fixHighBits(QByteArray& s)
{
    FS_PROC("VeltraComms", "Sub fixHighBits");
    for (char& c : s)
        c = char(uint8_t(c) & 0x7F);
}

// Sorts regno into a plain number or a dotted address and sets regnoType on every path. Text
// without a dot is judged as a plain number even when isNetMask is set, so a caller that needs a
// mask must also look at regnoType.
bool verifyRegisterNumber(const QString& regno, regno_type_t& regnoType, bool isNetMask)
{
    FS_PROC("VeltraComms", "Function verifyRegisterNumber", faults::fsArgs("regno", regno, "isNetMask", isNetMask));
    auto invalid = [&] {
        regnoType = 2;
        return false;
    };
    if (regno.isEmpty()) {
        if (commsTraceEnabled)
            rvlink::logNonComms(QStringLiteral("Error: badregno -> Len(regno) = 0"));
        return invalid();
    }
    for (const QChar c : regno) {
        // QChar::isDigit also accepts digits of other scripts, hence the limit to ASCII. Signs and
        // blanks are refused here too, before the conversions below could accept them.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) {
            if (commsTraceEnabled)
                rvlink::logNonComms(QStringLiteral("Error: badregno -> Not numeric = '%1'")
                                        .arg(platform::os::unicodeToCp1252(c.unicode())));
            return invalid();
        }
    }
    if (!regno.contains(QLatin1Char('.'))) {
        bool ok = false;
        // Leading zeros do no harm: "000042" is 42 and passes, while "000000" fails the lower
        // bound.
        const int32_t value = regno.toInt(&ok);  // fails for text beyond 32 bits
        if (!ok || value < 1 || value > 999999)
            return invalid();
        regnoType = 0;
        return true;
    }
    // The split keeps empty parts, so "1..2.3" still yields four parts and is refused below for
    // the empty one.
    const QStringList parts = regno.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return invalid();
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int16_t n = parts[i].toShort(&ok);
        if (parts[i].isEmpty() || !ok || n < 0 || n > 255)
            return invalid();
        v[i] = n;
    }
    if (!isNetMask && (v[0] == 0 || v[3] == 0 || v[3] == 255))
        return invalid();
    regnoType = 1;
    return true;
}

// ---- framing ---------------------------------------------------------------

int16_t calc_checksum(const QByteArray& Message, int16_t Count, int16_t checksumType)
{
    FS_PROC("VeltraComms", "Function calc_checksum",
            faults::fsArgs("Message", Message, "Count", Count, "checksumType", checksumType));
    static const QByteArray alphabet("0123456789ABCDEF/-HR");
    // A Count of 0 stands for 9999 characters, so longer messages are summed only up to there; a
    // negative Count sums nothing.
    int count = Count == 0 ? 9999 : Count;
    uint32_t sum = 0;
    for (const char c : Message) {
        if (count <= 0)
            break;
        // The alphabet is checked only for the serial checksum and only within the counted
        // characters. Real sums lie in 0 to 255, so -1 cannot be mistaken for one.
        if (checksumType == 0 && !alphabet.contains(c))
            return -1;
        sum += uint8_t(c);
        --count;
    }
    // Adding this value to the sum gives a multiple of 256. For "1A" the sum is 49 + 65 = 114 and
    // the result 142; the outer remainder turns 256 into 0 when the sum is already a multiple.
    if (checksumType == 0)
        return int16_t((256u - sum % 256u) % 256u);
    return int16_t(sum % 256u);
}

QByteArray buildSerialFrame(int32_t blockNumber, const QByteArray& Text)
{
    FS_PROC("VeltraComms", "Function buildSerialFrame", faults::fsArgs("blockNumber", blockNumber));
    const QString number = QString::number(blockNumber);
    // The frame has room for one digit, so only the last decimal digit of the block number is
    // sent: block 12 goes as "2".
    const char digit = char(number.at(number.size() - 1).unicode());
    QByteArray body;
    body.reserve(Text.size() + 1);
    body += digit;
    body += Text;
    // The checksum covers the block digit and the text, but not STX. Block 1 with text "A" is sent
    // as STX, "1A8E", CR.
    const int16_t sum = calc_checksum(body, 0, 0);
    QByteArray frame;
    frame.reserve(Text.size() + 5);
    frame += STX;
    frame += body;
    frame += numToHex(sum, 2).toLatin1();  // -1 (a character outside the alphabet) goes as "FF"
    frame += CR;
    return frame;
}

QByteArray buildPacket(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag, bool endFlag)
{
    FS_PROC("VeltraComms", "Function buildPacket",
            faults::fsArgs("pktType", pktType, "lastFlag", lastFlag, "endFlag", endFlag));
    // The caller passes only the content; the link of ct decides the envelope, which for the HTTP
    // link is a request for a job packet and a serial frame for the others.
    return rvlink::linkOps(ct).buildPacket(ct, pktType, Text, lastFlag, endFlag);
}

namespace rvlink {

QByteArray hexFdsHeader(const comms_t& ct)
{
    FS_PROC("VeltraComms", "Function hexFdsHeader");
    // Limits the field sizes written to 79 whatever the layout says, and a negative count to none.
    // The header is 26 characters plus two per field, so ten fields give 46.
    const int n = std::clamp<int>(ct.layout.cachedFds.numfields, 0, 79);
    QString h = QStringLiteral("/HDR1/");
    h += numToHex(ct.send.hdrRecordFile, 2);
    h += numToHex(ct.send.hdrAddressedFile, 2);
    h += numToHex(ct.send.hdrMaxRecord, 4);
    h += QStringLiteral("000000");
    h += numToHex(ct.send.hdrFlagA, 2);
    h += numToHex(ct.send.hdrFlagB, 2);
    // The label size goes in decimal digits, not hex: the registers read it so.
    h += NNFormat(QVariant(int(ct.send.hdrLabelSize)), QStringLiteral("00"));
    for (int i = 0; i < n; ++i)
        h += numToHex(ct.send.hdrFieldSizes[i], 2);
    return h.toUpper().toLatin1();
}

QByteArray hexRecordPacket(const comms_t& ct, bool last)
{
    FS_PROC("VeltraComms", "Function hexRecordPacket", faults::fsArgs("last", last));
    // The count takes the layout's own width when pendingFile is negative and two digits
    // otherwise. With first address 16, three records and two digits, the head of the last packet
    // is "00100301".
    const int16_t width = ct.send.pendingFile < 0 ? ct.layout.countDigits : 2;
    const QString head = numToHex(ct.send.bufferFirstAddress, 4) + numToHex(ct.send.bufferRecordCount, width) +
        (last ? QStringLiteral("01") : QStringLiteral("00"));
    return head.toLatin1() + ct.send.sendBuffer.toUpper();
}

}  // namespace rvlink

QString fixComms(const QByteArray& s, bool decodeControlChars)
{
    FS_PROC("VeltraComms", "Function fixComms", faults::fsArgs("decodeControlChars", decodeControlChars));
    QString out;
    out.reserve(s.size() + 8);
    for (const char ch : s) {
        const uint8_t c = uint8_t(ch);
        if (decodeControlChars) {
            const char* name = nullptr;
            switch (c) {
            case 1: name = "<SOH>"; break;
            case 2: name = "<STX>"; break;
            case 3: name = "<ETX>"; break;
            case 4: name = "<EOT>"; break;
            case 5: name = "<ENQ>"; break;
            case 6: name = "<ACK>"; break;
            case 10: name = "<LF>"; break;
            case 13: name = "<CR>"; break;
            case 21: name = "<NAK>"; break;
            case 23: name = "<ETB>"; break;
            default: break;
            }
            if (name) {
                out += QLatin1String(name);
                continue;
            }
        }
        // The hex is not padded: byte 7 shows as "<x7>". With decodeControlChars off, a carriage
        // return lands here as "<xD>".
        if (c < 32 || c > 126) {
            out += QLatin1String("<x");
            out += QString::number(c, 16).toUpper();
            out += QLatin1Char('>');
        } else {
            out += QLatin1Char(char(c));
        }
    }
    return out;
}

// ---- line output -----------------------------------------------------------

namespace rvlink {
bool oneCharWrites(int16_t regtype)
{
    FS_PROC("VeltraComms", "Function oneCharWrites", faults::fsArgs("regtype", regtype));
    return regtypes::writesOneCharAtATime(regtype);
}
}  // namespace rvlink

// A user abort or a port error ends the wait early, so a return does not prove that every byte has
// left.
void WaitForOutputToFlush(LinkState& link)
{
    FS_PROC("VeltraComms", "Sub WaitForOutputToFlush");
    try {
        if (!link.serialPort)
            return;
        // The driver's queue drains without an event: look again every few ms.
        while (link.serialPort->OutBufferCount() != 0 && !userAborted)
            platform::forms::waitForEvents(2);
    } catch (const platform::RuntimeError&) {
        // a port that cannot report its count has nothing left to wait for
    }
}

void flushInputBuffer(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub flushInputBuffer");
    // What this does depends on the link; for HTTP it is a no-op, and lines already received stay
    // in the buffer.
    rvlink::linkOps(ct).flushInput(ct);
}

void sendDataToLink(comms_t& ct, const QByteArray& msg)
{
    FS_PROC("VeltraComms", "Sub sendDataToLink");
    rvlink::linkOps(ct).sendData(ct, msg);
}

int16_t sendAck(comms_t& ct, bool abort, bool wait_for_response, QByteArray& buf, bool flagsOnlyForData)
{
    FS_PROC(
        "VeltraComms", "Function sendAck",
        faults::fsArgs("abort", abort, "wait_for_response", wait_for_response, "flagsOnlyForData", flagsOnlyForData));
    // A link may ignore some of these flags: the HTTP link ignores all three and waits for one
    // answer line.
    return rvlink::linkOps(ct).sendAck(ct, abort, wait_for_response, buf, flagsOnlyForData);
}
