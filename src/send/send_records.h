#pragma once
// The record texts the table senders hand to the record sender, built from
// plain values so each layout can be checked without a link or a database.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace rvsend {

// Table 208: year, month, day, (00,) hour, minute as decimal digit pairs.
QString dateTimeDatum(int16_t regtype, const QDateTime& theDate);
int32_t dateTimeCount(int16_t regtype);
// The two bytes of a key-function code in the register's byte order.
QString keyCodeHex(int16_t regtype, int64_t code);
// A number as `digits` decimal digits, the rightmost kept; empty counts as 0.
QString zeroPadded(const QVariant& number, int16_t digits);
// One menu entry of file 171 as D characters.
QString menuEntry(const QString& stored, int16_t digits);
// A text as `bytes` hex pairs toward the register, padded with spaces.
QString registerText(const QString& text, int16_t regtype, int16_t bytes);
// A logo line: trimmed, cut to the usable width, centred in it, padded to W.
QString logoLine(const QString& text, int16_t logowidth, int16_t width);

}  // namespace rvsend

// Exchanges the two low bytes of a 16-bit value; higher bits are dropped.
int32_t swapBytes(int32_t c);
