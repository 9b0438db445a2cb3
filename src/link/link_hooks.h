#pragma once
// The link's upward calls: the receive handlers and the layout store, which
// live above the link.
// installProgramServices() installs every one; a call while one is missing
// raises 91 naming it.

#include "link/comms_context.h"
#include "platform/hooks.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rvlink {

struct Hooks {
    // The receive handlers: handler number, packet index from 0, packet text;
    // 0 when the packet was accepted.
    platform::Hook<int16_t(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)> handlerDispatch{
        "rvlink::hooks().handlerDispatch"};

    // Table FDS: loads the one row of a register and file (false unless there
    // is exactly one), and stores a row scan_fds parsed.
    platform::Hook<bool(const QString& registerNumber, int16_t file, FDSEntry& entry)> fdsRowLoader{
        "rvlink::hooks().fdsRowLoader"};
    platform::Hook<void(comms_t& ct, const FDSEntry& row)> fdsRowStore{"rvlink::hooks().fdsRowStore"};
};
Hooks& hooks();

}  // namespace rvlink
