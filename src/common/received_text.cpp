/*
 * Turns bytes from a register into text, one character per byte. The overloads taking a register
 * type look up its marker with receivedMarker and pass it to the overloads taking a marker, so a
 * caller with many fields of one type can look it up once.
 */
#include "common/received_text.h"

#include "faults/fs_guard.h"
#include "link/register_types.h"
#include "platform/os.h"

namespace common {

char16_t receivedMarker(int16_t regtype)
{
    FS_PROC("RvMisc", "Function receivedMarker", faults::fsArgs("regtype", regtype));
    return platform::os::cp1252ToUnicode(uint8_t(rvlink::regtypes::registerType(regtype).doubleWidthMarker));
}

QString receivedChars(QByteArrayView bytes, char16_t marker)
{
    FS_PROC("RvMisc", "Function receivedChars", faults::fsArgs("Len(bytes)", bytes.size()));
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char16_t c = platform::os::cp1252ToUnicode(uint8_t(bytes[i]));
        // The comparison comes after the conversion, so marker must be the converted character and
        // not the raw marker byte.
        d[i] = c == marker ? QChar(u'^') : QChar(c);
    }
    return out;
}

QString receivedChars(QByteArrayView bytes, int16_t regtype)
{
    FS_PROC("RvMisc", "Function receivedChars", faults::fsArgs("Len(bytes)", bytes.size(), "regtype", regtype));
    return receivedChars(bytes, receivedMarker(regtype));
}

QString textOfBytes(QByteArrayView bytes, char16_t marker)
{
    FS_PROC("RvMisc", "Function textOfBytes", faults::fsArgs("Len(bytes)", bytes.size()));
    qsizetype n = 0;
    // The zero byte is sought before blanks are trimmed: "AB", a blank, a zero and leftovers give
    // "AB".
    while (n < bytes.size() && bytes[n] != 0)
        ++n;
    while (n > 0 && bytes[n - 1] == ' ')
        --n;
    return receivedChars(bytes.first(n), marker);
}

QString receivedText(QByteArrayView bytes, int16_t regtype)
{
    FS_PROC("RvMisc", "Function receivedText", faults::fsArgs("Len(bytes)", bytes.size(), "regtype", regtype));
    return textOfBytes(bytes, receivedMarker(regtype));
}

}  // namespace common
