#include "common/received_text.h"

#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/register_types.h"
#include "platform/os.h"

#include <QVarLengthArray>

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
        d[i] = c == marker ? QChar(u'^') : QChar(c);
    }
    return out;
}

QString receivedChars(QByteArrayView bytes, int16_t regtype)
{
    FS_PROC("RvMisc", "Function receivedChars", faults::fsArgs("Len(bytes)", bytes.size(), "regtype", regtype));
    return receivedChars(bytes, receivedMarker(regtype));
}

QString textOfPairs(QByteArrayView hex, char16_t marker)
{
    FS_PROC("RvMisc", "Function textOfPairs", faults::fsArgs("Len(hex)", hex.size()));
    QVarLengthArray<char, 128> bytes(hex.size() / 2);
    qsizetype n = rvlink::bytecodes::hexTextBytes(hex, bytes.data());
    while (n > 0 && bytes[n - 1] == ' ')
        --n;
    return receivedChars(QByteArrayView(bytes.data(), n), marker);
}

QString receivedText(QByteArrayView hex, int16_t regtype)
{
    FS_PROC("RvMisc", "Function receivedText", faults::fsArgs("Len(hex)", hex.size(), "regtype", regtype));
    return textOfPairs(hex, receivedMarker(regtype));
}

}  // namespace common
