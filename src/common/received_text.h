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
// A received text field: the characters of its bytes up to the first zero
// byte, trailing blanks trimmed.
QString textOfBytes(QByteArrayView bytes, char16_t marker);
QString receivedText(QByteArrayView bytes, int16_t regtype);

}  // namespace common
