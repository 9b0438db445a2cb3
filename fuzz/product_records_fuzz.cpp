// The PLU, EAN, department and TCP/IP record decoders on any fields a register
// may send: bytes 0-1 the register type, byte 2 the decoder and its settings
// (bits 0-1 the decoder, bit 2 file 15 present, bits 3-4 setting 23, bits 5-7
// the description levels), then the fields, each as one length byte and its
// bytes: the label, then fields 1, 3, 4, 7, 20 and 47 (a TCP/IP record: its
// kind in the label's first byte, its data in field 1).

#include "fuzz_support.h"
#include "common/product_records.h"
#include "common/tcp_config_records.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int16_t type = int16_t(data[0] << 8 | data[1]);
    const uint8_t how = data[2];
    common::products::ReceivedFields f;
    QByteArray bytes[80];
    size_t at = 3;
    for (int k : {0, 1, 3, 4, 7, 20, 47}) {
        if (at >= size)
            break;
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        bytes[k] = fuzz::bytes(data + at + 1, n);
        f.field[k] = bytes[k];
        at += 1 + n;
    }
    common::products::CodecSettings s;
    s.gaming = int16_t((how >> 3) & 3);
    const bool fds15 = (how & 4) != 0;
    const common::products::ProductFields views{f.field[0], f.field[1],  f.field[3], f.field[4],
                                                f.field[7], f.field[20], f.field[47]};
    common::products::ProductRow row;
    bool stored = false;
    switch (how & 3) {
    case 0: stored = common::products::decodeProduct(type, 17, views, int16_t(how >> 5), fds15, s, row); break;
    case 1: stored = common::products::decodeProduct(type, 49, views, 1, false, {}, row); break;
    case 2: {
        common::products::Columns cols;
        int64_t dept = 0;
        QString description;
        (void)common::products::decodeDept(type, f, fds15, s, cols, dept, description);
        return 0;
    }
    default:
        (void)common::tcpconfig::decodeRecord(f.field[0].isEmpty() ? 0 : uint8_t(f.field[0][0]), f.field[1]);
        return 0;
    }
    // A product row stored from a record has a code of 14 digits.
    if (stored) {
        const QString& code14 = row.code14();
        if (code14.size() != 14)
            std::abort();
        for (const QChar c : code14)
            if (!c.isDigit())
                std::abort();
    }
    return 0;
}
