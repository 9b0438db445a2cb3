#pragma once
// The bare link's receive as the benchmarks measure it: every record's label
// field read from the packet's bytes, nothing decoded or stored; a header block (packet 0, or any
// "/HDR1/" block) fills the context only.

#include "link/comms_context.h"
#include "link/fds.h"
#include "link/link_hooks.h"
#include "link/record_fields.h"

#include <QByteArray>
#include <cstdint>

namespace benchsupport {

// Installs that receive as the dispatch hook; got counts the records that
// have a label (it must outlive the transfers).
inline void takeLabelsOnly(int32_t& got)
{
    rvlink::hooks().handlerDispatch = [&got](comms_t& ct, int16_t, int32_t packet, QByteArray& buf) -> int16_t {
        if (!rvlink::receivedBytes(ct, buf))
            return 1;
        if (packet == 0 || buf.startsWith("/HDR1/")) {
            scan_fds(ct, buf);
            return 0;
        }
        int32_t n = 0, a = 0;
        int16_t base = 0;
        getNrecs(ct, buf, n, base, a);
        for (int i = 0; i < n; ++i, base = int16_t(base + ct.layout.recordLength))
            got += nfld(ct, buf, base, 0, 0, -1).isEmpty() ? 0 : 1;
        return 0;
    };
}

}  // namespace benchsupport
