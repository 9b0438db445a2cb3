#pragma once
// The record walk of the sales handlers (sales_handlers.cpp, glu_hdlr.cpp).

#include "link/comms_context.h"
#include "receive/dispatcher.h"

#include <QByteArray>
#include <cstdint>

namespace sales {

// The receive layer's record walk with a yes or no take: False when take
// refuses a record, or when the packet is damaged, holding fewer records than
// it counts or counts records of no width. A damaged packet gives no line:
// the transfer ends as a retrieve does on a damaged record (kBadDataReceived).
template <typename F>
bool eachRecord(comms_t& ct, const QByteArray& buf, F&& take)
{
    return rvrecv::eachRecord(ct, buf,
                              [&](const rvrecv::Record& r) { return int16_t(take(int32_t(r.base)) ? 0 : 1); }) == 0;
}

}  // namespace sales
