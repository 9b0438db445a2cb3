/*
 * Converts a register's TCP/IP and gaming settings between a database row and the data of its
 * records. Going out, recordText picks a builder by kind, and the builder joins fixed-width pieces
 * made by dec, hex and ip. Coming in, decodeRecord cuts the bytes apart with a Reader and returns
 * pairs of column and value. Apart from textColumns the two directions share no layout table, so
 * the order and widths in gaming, network and transactions must agree with the offsets in
 * decodeRecord. Those offsets count hex digits, not bytes.
 */
#include "common/tcp_config_records.h"

#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/os.h"

namespace common::tcpconfig {

namespace {

using common::products::RowReader;

int64_t num(const RowReader& row, const char* c)
{
    return NullSafeNum(row(QString::fromLatin1(c))).toLongLong();
}
bool flag(const RowReader& row, const char* c)
{
    return NullSafeBoolean(row(QString::fromLatin1(c)));
}
QString str(const RowReader& row, const char* c)
{
    return NullSafeStr(row(QString::fromLatin1(c))).toString();
}

// Gives exactly n decimal digits, since one digit more or less would shift every later item of the
// record. The sign is dropped, short values get leading zeros and long ones keep their last n
// digits: dec(7, 2) gives "07", dec(-45, 6) gives "000045".
QString dec(int64_t v, int n)
{
    if (v < 0)
        v = -v;
    return QString::number(v).rightJustified(n, QLatin1Char('0')).right(n);
}
// Gives exactly n digits from the low 32 bits, so the width holds for negative values too:
// hex(443, 4) gives "01BB", hex(-1, 2) gives "FF".
QString hex(int64_t v, int n)
{
    return QString::number(quint64(v) & 0xFFFFFFFFull, 16).toUpper().rightJustified(n, QLatin1Char('0')).right(n);
}
QString ip(const QString& address, bool mask = false)
{
    return unmung_ipaddr(address, mask);
}

// Cut to four bits so that a large value cannot spill into the neighbouring fields of a packed
// word: 18 becomes 2.
int64_t nibble(const RowReader& row, const char* c)
{
    return num(row, c) & 15;
}

// Builds 56 digits, 28 bytes. Most settings have digits of their own; the flags and the four-bit
// fields are packed into three 16-bit words, whose bit positions decodeRecord repeats. A flag
// added here needs the same bit there.
QString gaming(const RowReader& row, bool allowCalvTransChange)
{
    // Price level 3 with GamingVoidsRedeem and GamingPointsCalc set gives 3 + 16 + 256 = 275, sent
    // as "0113".
    const int64_t word1 = nibble(row, "GamingMemberPricelevel") + (flag(row, "GamingVoidsRedeem") ? 16 : 0) +
        (flag(row, "GamingRefundsRedeem") ? 32 : 0) + (flag(row, "GamingPointsCalc") ? 256 : 0) +
        (flag(row, "GamingPreCheckPoints") ? 512 : 0) + (flag(row, "GamingAllowPPtsOnServerTimeout") ? 1024 : 0) +
        (flag(row, "GamingManualCardEntryMGR") ? 4096 : 0) + (flag(row, "GamingManualCardEntryVOID") ? 8192 : 0) +
        (flag(row, "GamingSuppressErrorOnServerTimeout") ? 16384 : 0);
    // Four fields of four bits, the first one lowest: the values 1, 2, 3 and 4 give 1 + 32 + 768 +
    // 16384 = 17185, sent as "4321".
    const int64_t word2 = nibble(row, "GamingPointsTab") + 16 * nibble(row, "GamingAccrueRounding") +
        256 * nibble(row, "GamingRedeemRounding") + 4096 * nibble(row, "GamingCardDigitsToDisplay");
    // Bits 3, 8, 9, 11 and 15 stay zero.
    const int64_t word3 = (flag(row, "GamingManualCardEntryREG") ? 1 : 0) +
        (flag(row, "GamingPPtsOnManualCardEntryREG") ? 2 : 0) + (flag(row, "TLogSendingEnabled") ? 4 : 0) +
        16 * nibble(row, "GamingPosnEqualSign") + (flag(row, "GamingDisallowPartVisaTend") ? 1024 : 0) +
        (flag(row, "GamingDisallowPartPPts") ? 4096 : 0) + (flag(row, "GamingRestrictPPtsToAccruePoints") ? 8192 : 0) +
        (flag(row, "GamingRestrictPPtsToOncePerTransaction") ? 16384 : 0);
    return dec(num(row, "GamingInterface"), 2) + dec(num(row, "GamingMCRTrack"), 2) +
        hex(num(row, "GamingSystemID"), 4) + dec(num(row, "GamingAccrueAcc"), 2) + dec(num(row, "GamingRedeemAcc"), 2) +
        hex(word1, 4) + hex(num(row, "GamingServerPort"), 4) + dec(num(row, "GamingAccrueConv"), 10) +
        dec(num(row, "GamingRedeemConv"), 10) + hex(num(row, "GamingServerTimeout"), 2) +
        hex(num(row, "GamingCountdownTimer"), 2) + hex(word2, 4) +
        (allowCalvTransChange ? QStringLiteral("01") : QStringLiteral("00")) +
        hex(num(row, "GamingServerRedeemTimeout"), 2) + hex(word3, 4);
}

// The register's own address and the fixed mask come first and fill digits 0 to 15. Neither is a
// column of the row, which is why decodeRecord starts at digit 16.
QString network(const RowReader& row, const Identity& id)
{
    return ip(id.registerNumber) + ip(QStringLiteral("255.255.255.0"), true) + ip(str(row, "GatewayAddress")) +
        ip(str(row, "DNSServerAddress")) + hex(num(row, "Modemretries"), 2) + hex(num(row, "modemtimeout"), 2) +
        hex(num(row, "ModemHoldoff"), 2) + hex(num(row, "UseModem"), 2) +
        dec(num(row, "GamingComputaGameReConvertRate"), 10) + hex(num(row, "GamingModemBaudRate"), 2);
}

// Three ids of eight hex digits, then six limits of six decimal digits: 60 digits in all.
QString transactions(const RowReader& row)
{
    return hex(num(row, "GamingTransIdLow"), 8) + hex(num(row, "GamingTransIdHigh"), 8) +
        hex(num(row, "GamingTransIdCurrent"), 8) + dec(num(row, "GamingAccrueMinLevel"), 6) +
        dec(num(row, "GamingAccrueMaxLevel"), 6) + dec(num(row, "GamingAccrueMultiple"), 6) +
        dec(num(row, "GamingRedeemMinLevel"), 6) + dec(num(row, "GamingRedeemMaxLevel"), 6) +
        dec(num(row, "GamingRedeemMultiple"), 6);
}

// Indexed by kind - 4 in both directions, so the order is part of the record format: kind 4 is
// ISPPhoneNumber, kind 9 is GamingServerAddress.
const char* const textColumns[] = {"ISPPhoneNumber", "ISPUserName",    "ISPPassword",
                                   "SMTPServer",     "EmailRecipient", "GamingServerAddress"};

// ---- reading ----

// The data's items at the places of their hex digits (at and n even: two a
// byte); an item the data cuts short is not stored.
struct Reader {
    // Both members are borrowed: the bytes and the column list must outlive the Reader.
    QByteArrayView d;
    common::products::Columns& out;
    // Digits 44 to 47, for example, need (44 + 4) / 2 = 24 bytes.
    bool has(int at, int n) const { return (at + n) / 2 <= d.size(); }
    // Reads what dec wrote, two decimal digits a byte. Bytes that packedDecimal refuses store
    // nothing, so the column is left out rather than set to 0.
    void decimal(int at, int n, const char* c)
    {
        int64_t v = 0;
        if (has(at, n) && rvlink::bytecodes::packedDecimal(d.sliced(at / 2, n / 2), v))
            out.emplace_back(QString::fromLatin1(c), QVariant(qlonglong(v)));
    }
    // Bytes as a number, most significant first; false (nothing stored) for a
    // value beyond the 32-bit signed columns.
    bool number(int at, int n, int64_t& v) const
    {
        if (!has(at, n))
            return false;
        // The callers ask for four bytes at most, so v cannot overflow before the range test: 01
        // BB gives 1 * 256 + 187 = 443, while FF FF FF FF gives 4294967295 and is refused.
        v = 0;
        for (const char b : d.sliced(at / 2, n / 2))
            v = v * 256 + uint8_t(b);
        return v <= 0x7FFFFFFF;
    }
    void hexNumber(int at, int n, const char* c)
    {
        int64_t v = 0;
        if (number(at, n, v))
            out.emplace_back(QString::fromLatin1(c), QVariant(qlonglong(v)));
    }
    void address(int at, const char* c)
    {
        if (has(at, 8))
            out.emplace_back(QString::fromLatin1(c), mung_ipaddr(d.sliced(at / 2, 4)));
    }
    // Stores true or false; field stores a number, even where its mask leaves one bit.
    void bits(int64_t word, int bit, const char* c)
    {
        out.emplace_back(QString::fromLatin1(c), ((word >> bit) & 1) != 0);
    }
    void field(int64_t word, int bit, int64_t mask, const char* c)
    {
        out.emplace_back(QString::fromLatin1(c), QVariant(qlonglong((word >> bit) & mask)));
    }
};

}  // namespace

// Asks the link layer, so that the list of secret kinds is kept in one place.
bool isSecretKind(int32_t kind)
{
    return rvlink::isPasswordKind(kind);
}

QString recordText(int32_t kind, int16_t S, const RowReader& row, const Identity& id, bool allowCalvTransChange)
{
    FS_PROC("RvSend", "Function tcpRecordText", faults::fsArgs("kind", kind, "S", S));
    QString data;
    switch (kind) {
    case 1: data = QStringLiteral("0000010001060213"); break;
    case 2: data = gaming(row, allowCalvTransChange); break;
    case 3: data = network(row, id); break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: data = StrToHex(str(row, textColumns[kind - 4]), S, "20"); break;
    // Kinds 10 to 12 come from the identity and not from the row, so decodeRecord has no columns
    // for them.
    case 10: data = StrToHex(id.registerName, S, "20"); break;
    case 11: data = StrToHex(id.realmUser, S, "20"); break;
    case 12: data = StrToHex(id.realmPassword, S, "20"); break;
    case 13: data = transactions(row); break;
    case 14: data = ip(str(row, "TLogServerAddress")); break;
    default: break;
    }
    // An unlisted kind leaves data empty and becomes its two digits and zeros. Padding only adds:
    // kind 14 with S = 6 starts as "0E" and eight address digits, then gets four zeros to reach 2
    // + 12 = 14.
    QString text = hex(kind, 2) + data;
    if (text.size() < 2 + 2 * S)
        text += QString(2 + 2 * S - text.size(), QLatin1Char('0'));
    return text;
}

// Returns only the columns whose bytes arrived and could be read, so a short record yields fewer
// columns instead of zeros.
common::products::Columns decodeRecord(int32_t kind, QByteArrayView data)
{
    common::products::Columns out;
    Reader r{data, out};
    int64_t w = 0;
    switch (kind) {
    case 2:
        r.decimal(0, 2, "GamingInterface");
        r.decimal(2, 2, "GamingMCRTrack");
        r.hexNumber(4, 4, "GamingSystemID");
        r.decimal(8, 2, "GamingAccrueAcc");
        r.decimal(10, 2, "GamingRedeemAcc");
        // The three packed words share w. When a word is cut short, w may still hold the one
        // before it, so the whole group must be skipped.
        if (r.number(12, 4, w)) {
            r.field(w, 0, 15, "GamingMemberPricelevel");
            r.bits(w, 4, "GamingVoidsRedeem");
            r.bits(w, 5, "GamingRefundsRedeem");
            r.field(w, 8, 1, "GamingPointsCalc");  // a list index, not a flag
            r.bits(w, 9, "GamingPreCheckPoints");
            r.bits(w, 10, "GamingAllowPPtsOnServerTimeout");
            r.bits(w, 12, "GamingManualCardEntryMGR");
            r.bits(w, 13, "GamingManualCardEntryVOID");
            r.bits(w, 14, "GamingSuppressErrorOnServerTimeout");
        }
        r.hexNumber(16, 4, "GamingServerPort");
        r.decimal(20, 10, "GamingAccrueConv");
        r.decimal(30, 10, "GamingRedeemConv");
        r.hexNumber(40, 2, "GamingServerTimeout");
        r.hexNumber(42, 2, "GamingCountdownTimer");
        if (r.number(44, 4, w)) {
            r.field(w, 0, 15, "GamingPointsTab");
            r.field(w, 4, 15, "GamingAccrueRounding");
            r.field(w, 8, 15, "GamingRedeemRounding");
            r.field(w, 12, 15, "GamingCardDigitsToDisplay");
        }
        // Digits 48 and 49 carry allowCalvTransChange, which the sender takes from its caller and
        // not from the row; they are passed over here.
        r.hexNumber(50, 2, "GamingServerRedeemTimeout");
        if (r.number(52, 4, w)) {
            r.bits(w, 0, "GamingManualCardEntryREG");
            r.bits(w, 1, "GamingPPtsOnManualCardEntryREG");
            r.bits(w, 2, "TLogSendingEnabled");
            r.field(w, 4, 15, "GamingPosnEqualSign");
            r.bits(w, 10, "GamingDisallowPartVisaTend");
            r.bits(w, 12, "GamingDisallowPartPPts");
            r.bits(w, 13, "GamingRestrictPPtsToAccruePoints");
            r.bits(w, 14, "GamingRestrictPPtsToOncePerTransaction");
        }
        break;
    case 3:
        r.address(16, "GatewayAddress");
        r.address(24, "DNSServerAddress");
        r.hexNumber(32, 2, "Modemretries");
        r.hexNumber(34, 2, "modemtimeout");
        r.hexNumber(36, 2, "ModemHoldoff");
        r.hexNumber(38, 2, "UseModem");
        r.decimal(40, 10, "GamingComputaGameReConvertRate");
        r.hexNumber(50, 2, "GamingModemBaudRate");
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
        // Its bytes up to the first zero, trailing blanks trimmed.
        qsizetype n = 0;
        while (n < data.size() && data[n] != 0)
            ++n;
        // Trimming follows the cut at the zero: "AB", two blanks, a zero and "C" give "AB". Blanks
        // inside the text stay.
        while (n > 0 && data[n - 1] == ' ')
            --n;
        const QString t = platform::os::fromCp1252(data.first(n).toByteArray());
        if (!t.isEmpty())  // an empty text column may refuse ""
            out.emplace_back(QString::fromLatin1(textColumns[kind - 4]), t);
        break;
    }
    case 13:
        r.hexNumber(0, 8, "GamingTransIdLow");
        r.hexNumber(8, 8, "GamingTransIdHigh");
        r.hexNumber(16, 8, "GamingTransIdCurrent");
        r.decimal(24, 6, "GamingAccrueMinLevel");
        r.decimal(30, 6, "GamingAccrueMaxLevel");
        r.decimal(36, 6, "GamingAccrueMultiple");
        r.decimal(42, 6, "GamingRedeemMinLevel");
        r.decimal(48, 6, "GamingRedeemMaxLevel");
        r.decimal(54, 6, "GamingRedeemMultiple");
        break;
    case 14: r.address(0, "TLogServerAddress"); break;
    default: break;
    }
    return out;
}

}  // namespace common::tcpconfig
