#pragma once
// Texts a register sends. Every received byte is the character of its code in
// the register's code page (Windows-1252, by platform::os's table), the type's
// double-width marker read as "^". The senders write texts through the same
// table, so a text received and sent again is the same bytes.

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace common {

// The double-width marker of a type as a received text holds it.
char16_t receivedMarker(int16_t regtype);
// The characters of received bytes, marker read as "^"; nothing trimmed.
QString receivedChars(QByteArrayView bytes, char16_t marker);
QString receivedChars(QByteArrayView bytes, int16_t regtype);
// hextoasc(hex) read as a received text: the characters of the hex pairs up to
// the first pair 00 (nothing of an odd count), trailing blanks trimmed, pairs
// that are no hex left out.
QString textOfPairs(QByteArrayView hex, char16_t marker);
QString receivedText(QByteArrayView hex, int16_t regtype);

}  // namespace common
