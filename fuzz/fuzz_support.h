#pragma once
// Shared by the fuzz targets: a link context of the kind the first input byte
// picks, and the rest of the input split at the first byte given.

#include "link/comms_context.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Serial, HTTP, MWS and keyboard-file links, in the order of the selector byte.
inline comms_t contextFor(uint8_t selector)
{
    static const int32_t kinds[] = {commsSerial, commsHttp, commsMws, commsKbdFile};
    static const int16_t types[] = {1202, 1370, 1040, 1201, 3900, 1350, 820, 0};
    comms_t ct;
    ct.link.commsType = kinds[selector & 3];
    ct.layout.regtype = types[(selector >> 2) & 7];
    ct.layout.setRegisterNumber(QStringLiteral("1"));
    return ct;
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace fuzz
