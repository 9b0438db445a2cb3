#include "link/veltra_comms.h"

#include "faults/fs_guard.h"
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

constexpr char hexDigits[] = "0123456789ABCDEF";

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

int32_t hexByteOf(char16_t a, char16_t b)
{
    const int hi = hexValue(a), lo = hexValue(b);
    if (hi < 0 || lo < 0)
        return -1;
    return hi * 16 + lo;
}

template <class Str>
int32_t scanHexByteT(const Str& cp)
{
    const char16_t a = cp.size() > 0 ? char16_t(cp.at(0).unicode()) : u'0';
    const char16_t b = cp.size() > 1 ? char16_t(cp.at(1).unicode()) : u'0';
    return hexByteOf(a, b);
}

int32_t scanHexBytes(const char* p, qsizetype n)
{
    const char16_t a = n > 0 ? char16_t(uint8_t(p[0])) : u'0';
    const char16_t b = n > 1 ? char16_t(uint8_t(p[1])) : u'0';
    return hexByteOf(a, b);
}

// A numeric variant, or text that reads as a number (VB's IsNumeric, simply).
bool variantNumber(const QVariant& v, double& out)
{
    if (v.isNull() || !v.isValid()) {
        out = 0;
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    case QMetaType::Bool:
        out = v.toBool() ? -1 : 0;
        return true;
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
    return scanHexByteT(cp);
}

int32_t scan_hexbyte(const QByteArray& cp)
{
    FS_PROC("VeltraComms", "Function scan_hexbyte", faults::fsArgs("cp", cp));
    return scanHexBytes(cp.constData(), cp.size());
}

int32_t scan_hexbyte(const char* cp)
{
    FS_PROC("VeltraComms", "Function scan_hexbyte", faults::fsArgs("cp", cp));
    return scan_hexbyte(QByteArray(cp));
}

int32_t ScanHexNumber(const QString& str)
{
    FS_PROC("VeltraComms", "Function ScanHexNumber", faults::fsArgs("str", str));
    // Wraps like the register's 32-bit arithmetic; text wider than eight digits
    // keeps its low bytes rather than overflowing.
    uint32_t value = 0;
    for (qsizetype i = 0; i + 1 < str.size(); i += 2)
        value = value * 256u + uint32_t(scanHexByteT(QStringView(str).mid(i, 2)));
    return int32_t(value);
}

int32_t ScanHexNumber(const QByteArray& str)
{
    FS_PROC("VeltraComms", "Function ScanHexNumber", faults::fsArgs("str", str));
    return ScanHexNumber(QString::fromLatin1(str));
}

QString numToHexValue(int64_t value, bool narrow, int16_t ndigits)
{
    FS_PROC("VeltraComms", "Function numToHex", faults::fsArgs("Num", value, "ndigits", ndigits));
    QString digits;
    if (value < 0 && narrow)
        digits = QString::number(uint16_t(value), 16);
    else
        digits = QString::number(uint32_t(value), 16);
    digits = QStringLiteral("00000000") + digits.toUpper();
    if (ndigits <= 0)
        return QString();
    return digits.right(ndigits);
}

QString numToHex(const QVariant& Num, int16_t ndigits)
{
    FS_PROC("VeltraComms", "Function numToHex", faults::fsArgs("ndigits", ndigits));
    double d = 0;
    if (!variantNumber(Num, d))
        platform::raise(13);  // type mismatch, as Hex() of a non-number
    const bool narrow = Num.typeId() == QMetaType::Short || Num.typeId() == QMetaType::Bool;
    return numToHexValue(int64_t(std::llround(d)), narrow, ndigits);
}

QString StrToHex(const QString& str, int16_t MAXSIZE, bool padwithnulls)
{
    FS_PROC("VeltraComms", "Function StrToHex",
            faults::fsArgs("str", str, "MAXSIZE", MAXSIZE, "padwithnulls", padwithnulls));
    QString out;
    if (MAXSIZE <= 0)
        return out;
    const qsizetype n = qMin<qsizetype>(str.size(), MAXSIZE);
    for (qsizetype i = 0; i < n; ++i)
        out += numToHexValue(platform::os::unicodeToCp1252(str.at(i).unicode()), false, 2);
    for (qsizetype i = n; i < MAXSIZE; ++i)
        out += padwithnulls ? QStringLiteral("00") : QStringLiteral("20");
    return out;
}

QString NNFormat(const QVariant& v, const QString& fmt)
{
    FS_PROC("VeltraComms", "Function NNFormat", faults::fsArgs("v", v.toString(), "fmt", fmt));
    QString text;
    double d = 0;
    if (variantNumber(v, d)) {
        const int64_t n = std::llround(d);
        text = QString::number(n < 0 ? -n : n).rightJustified(fmt.size(), QLatin1Char('0'));
        if (n < 0)
            text.prepend(QLatin1Char('-'));
    } else {
        text = v.toString();
    }
    if (text.size() > fmt.size())
        text = text.right(fmt.size());
    return text;
}

QString RNFormat(const QVariant& v)
{
    FS_PROC("VeltraComms", "Function RNFormat", faults::fsArgs("v", v.toString()));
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

bool verifyRegisterNumber(const QString& regno, regno_type_t& regnoType, bool isNetMask)
{
    FS_PROC("VeltraComms", "Function verifyRegisterNumber",
            faults::fsArgs("regno", regno, "isNetMask", isNetMask));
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
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) {
            if (commsTraceEnabled)
                rvlink::logNonComms(QStringLiteral("Error: badregno -> Not numeric = '%1'")
                                        .arg(platform::os::unicodeToCp1252(c.unicode())));
            return invalid();
        }
    }
    if (!regno.contains(QLatin1Char('.'))) {
        bool ok = false;
        const int32_t value = regno.toInt(&ok);  // fails for text beyond 32 bits
        if (!ok || value < 1 || value > 999999)
            return invalid();
        regnoType = 0;
        return true;
    }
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
    int count = Count == 0 ? 9999 : Count;
    uint32_t sum = 0;
    for (const char c : Message) {
        if (count <= 0)
            break;
        if (checksumType == 0 && !alphabet.contains(c))
            return -1;
        sum += uint8_t(c);
        --count;
    }
    if (checksumType == 0)
        return int16_t((256u - sum % 256u) % 256u);
    return int16_t(sum % 256u);
}

QByteArray buildSerialFrame(int32_t blockNumber, const QByteArray& Text)
{
    FS_PROC("VeltraComms", "Function buildSerialFrame", faults::fsArgs("blockNumber", blockNumber));
    const QString number = QString::number(blockNumber);
    const char digit = char(number.at(number.size() - 1).unicode());
    QByteArray body;
    body.reserve(Text.size() + 1);
    body += digit;
    body += Text;
    const int16_t sum = calc_checksum(body, 0, 0);
    QByteArray frame;
    frame.reserve(Text.size() + 5);
    frame += STX;
    frame += body;
    frame += numToHex(sum, 2).toLatin1();  // -1 (a character outside the alphabet) goes as "FF"
    frame += CR;
    return frame;
}

QByteArray buildPacket(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag,
                       bool endFlag)
{
    FS_PROC("VeltraComms", "Function buildPacket",
            faults::fsArgs("pktType", pktType, "lastFlag", lastFlag, "endFlag", endFlag));
    if (ct.commsType == commsSerial)
        return buildSerialFrame(ct.blockNumber, Text);
    // HTTP frames its data packets as the serial line does; its request is its own.
    if (ct.commsType == commsHttp && pktType != pktJob)
        return buildSerialFrame(ct.blockNumber, Text);
    const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
    if (ops && ops->buildPacket)
        return ops->buildPacket(ct, pktType, Text, lastFlag, endFlag);
    return QByteArray();
}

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

void WaitForOutputToFlush(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub WaitForOutputToFlush");
    try {
        if (!ct.serialPort)
            return;
        // The driver's queue drains without an event: look again every few ms.
        while (ct.serialPort->OutBufferCount() != 0 && !userAborted)
            platform::forms::waitForEvents(2);
    } catch (const platform::RuntimeError&) {
        // a port that cannot report its count has nothing left to wait for
    }
}

void flushInputBuffer(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub flushInputBuffer");
    if (ct.commsType == commsSerial) {
        if (ct.serialPort)
            ct.serialPort->setInBufferCount(0);
        return;
    }
    const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
    if (ops && ops->flushInput)
        ops->flushInput(ct);
}

void sendDataToLink(comms_t& ct, const QByteArray& msg)
{
    FS_PROC("VeltraComms", "Sub sendDataToLink");
    if (ct.commsType == commsSerial) {
        if (!ct.serialPort)
            platform::raise(91);  // object variable not set
        if (rvlink::oneCharWrites(ct.regtype)) {
            // These models lose characters when a packet arrives in one burst.
            for (const char c : msg)
                ct.serialPort->Output(QByteArray(1, c));
        } else {
            ct.serialPort->Output(msg);
        }
        WaitForOutputToFlush(ct);
        return;
    }
    const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
    if (ops && ops->sendData)
        ops->sendData(ct, msg);
}

// ---- receiving one packet ----------------------------------------------------

namespace {

constexpr qsizetype maxFrameInput = 4096;  // the longest frame is 995 characters

int16_t serialSendAck(comms_t& ct, bool abort, bool wait_for_response, QByteArray& buf)
{
    FS_PROC("VeltraComms", "Function serialSendAck");
    bool timedOut = false, dataSeen = false;
    platform::comm::MSComm* port = ct.serialPort;
    if (!port)
        platform::raise(91);
    const double limit = rvlink::timing().responseSeconds;
    for (int i = 0; i <= ct.retries; ++i) {
        port->setInputLen(0);
        bool nakSent = false;
        char answer;
        if (abort) {
            answer = EOT;
        } else if (i == 0 || (timedOut && !dataSeen)) {
            answer = ACK;
        } else {
            answer = NAK;
            nakSent = true;
        }
        const QByteArray out(1, answer);
        rvlink::trace(QStringLiteral("Send: ") + fixComms(out));
        port->Output(out);
        WaitForOutputToFlush(ct);
        timedOut = false;
        dataSeen = false;
        if (!wait_for_response)
            return 1;

        QByteArray input;
        QElapsedTimer clock;
        clock.start();
        bool nextAttempt = false;
        while (clock.elapsed() < limit * 1000.0 && !userAborted) {
            if (port->InBufferCount() == 0) {
                platform::forms::waitForEvents(10);
                continue;
            }
            dataSeen = true;
            QByteArray chunk = port->Input();
            fixHighBits(chunk);
            input += chunk;
            if (input.contains(EOT)) {
                rvlink::trace(QStringLiteral("Recv: EOT (") + fixComms(input) + QLatin1Char(')'));
                return nakSent ? -1 : 2;
            }
            const qsizetype crAt = input.indexOf(CR);  // 0-based; position crAt + 1
            if (crAt < 0) {
                // No frame is this long: a line that never sends CR is answered
                // with NAK instead of being collected for the whole wait.
                if (input.size() > maxFrameInput) {
                    rvlink::trace(QStringLiteral("Recv: Bad Packet (") + fixComms(input) + QLatin1Char(')'));
                    nextAttempt = true;
                    break;
                }
                continue;
            }
            const qsizetype crPos = crAt + 1;
            if (crPos < 6 || input.at(0) != STX || input.at(1) < '0' || input.at(1) > '9') {
                rvlink::trace(QStringLiteral("Recv: Bad Packet (") + fixComms(input) + QLatin1Char(')'));
                nextAttempt = true;
                break;
            }
            // Block digit and text: CR position minus 4 characters from position 2.
            const QByteArray body = input.mid(1, crPos - 4);
            const int16_t sum = calc_checksum(body, 0, 0);
            const int32_t sent = scan_hexbyte(input.mid(crPos - 3, 2));
            if (sum >= 0 && sent >= 0 && sum == sent) {
                buf = input.mid(2, crPos - 5);
                rvlink::trace(QStringLiteral("Recv: ") + fixComms(input));
                return 1;
            }
            rvlink::trace(QStringLiteral("Recv: Bad Checksum (") + fixComms(input) + QLatin1Char(')'));
            nextAttempt = true;
            break;
        }
        if (nextAttempt)
            continue;
        commsErrorCode = 42;
        rvlink::trace(QStringLiteral("Recv: Timeout (") + fixComms(input) + QLatin1Char(')'));
        if (userAborted)
            return 3;
        timedOut = true;
    }
    return 0;
}

}  // namespace

int16_t sendAck(comms_t& ct, bool abort, bool wait_for_response, QByteArray& buf, bool flagsOnlyForData)
{
    FS_PROC("VeltraComms", "Function sendAck",
            faults::fsArgs("abort", abort, "wait_for_response", wait_for_response,
                           "flagsOnlyForData", flagsOnlyForData));
    if (ct.commsType == commsKbdFile || ct.commsType == commsMws || ct.commsType == commsHttp) {
        const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
        if (!ops || !ops->sendAck)
            return 0;
        return ops->sendAck(ct, abort, wait_for_response, buf, flagsOnlyForData);
    }
    try {
        return serialSendAck(ct, abort, wait_for_response, buf);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}
