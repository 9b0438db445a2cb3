/*
 * Turns dates, numbers, key codes, menu entries and texts into the fixed-width digit and hex
 * strings of register records. The functions keep no state between calls; where a layout depends
 * on the register type, the choice comes from the flags of sendForms.
 */
#include "send/send_records.h"

#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"

int32_t swapBytes(int32_t c)
{
    FS_PROC("RvSend", "Function swapBytes", faults::fsArgs("c", c));
    // With c = 0x1234 the low byte moves up to 0x3400 and the high byte comes down as 0x12, giving
    // 0x3412.
    return (c % 256) * 256 + ((c / 256) % 256);
}

namespace rvsend {

QString zeroPadded(const QVariant& number, int16_t digits)
{
    const bool empty = number.isNull() || !number.isValid() || number.toString().isEmpty();
    return NNFormat(empty ? QVariant(0) : number, QString(digits, QLatin1Char('0')));
}

// 5 March 2024, 14:07 gives "240305001407", or "2403051407" in the short form. The number of pairs
// must stay equal to dateTimeCount.
QString dateTimeDatum(int16_t regtype, const QDateTime& theDate)
{
    const auto pair = [](int v) { return NNFormat(v, QStringLiteral("00")); };
    const QDate d = theDate.date();
    const QTime t = theDate.time();
    QString datum = pair(d.year() % 100) + pair(d.month()) + pair(d.day());
    if (!rvlink::regtypes::sendForms(regtype).shortDateTime)
        datum += QStringLiteral("00");
    return datum + pair(t.hour()) + pair(t.minute());
}

int32_t dateTimeCount(int16_t regtype)
{
    return rvlink::regtypes::sendForms(regtype).shortDateTime ? 5 : 6;
}

QString keyCodeHex(int16_t regtype, int64_t code)
{
    // The mask keeps the value non-negative, so the remainders in swapBytes cannot turn negative.
    if (rvlink::regtypes::sendForms(regtype).keyCodesLowByteFirst)
        return numToHex(swapBytes(int32_t(code & 0x7fffffff)), 4);
    return numToHex(code, 4);
}

QString menuEntry(const QString& stored, int16_t digits)
{
    if (stored.isEmpty())
        return zeroPadded(0, digits);
    if (stored.size() == digits)
        return stored;
    if (stored.startsWith(QStringLiteral("FC")))
        return QStringLiteral("FC") + NNFormat(stored.right(digits - 2), QString(digits - 2, QLatin1Char('0')));
    return NNFormat(stored.right(digits), QString(digits, QLatin1Char('0')));
}

QString registerText(const QString& text, int16_t regtype, int16_t bytes)
{
    return StrToHex(ConvertDoubleWidthCharacter(text, regtype, toRegister), bytes);
}

QString logoLine(const QString& text, int16_t logowidth, int16_t width)
{
    const int16_t usable = (logowidth == 0 || logowidth > width) ? width : logowidth;
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    const QString cut = text.mid(from, to - from).left(usable);
    // "SHOP" with usable 10 and width 16 gets 3 spaces before it and 9 after; an odd leftover
    // space goes to the right.
    QString line = QString((usable - cut.size()) / 2, QLatin1Char(' ')) + cut;
    return line.leftJustified(width, QLatin1Char(' '));
}

}  // namespace rvsend
