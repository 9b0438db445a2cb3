#pragma once
// The link's upward calls: the comms log, the receive handlers, the layout
// store, the settings and the progress window, all of which live above the link.
// installProgramServices() installs every one; a call while one is missing
// raises 91 naming it.

#include "link/comms_context.h"
#include "platform/hooks.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rvlink {

struct Hooks {
    // Trace lines (logTrace of the comms log); the link writes only while
    // commsLogActive and commsTraceEnabled are set.
    platform::Hook<void(const QString& line)> traceLine{"rvlink::hooks().traceLine"};
    // One-off log lines (LogNonCommsMessage).
    platform::Hook<void(const QString& line)> nonCommsLogLine{"rvlink::hooks().nonCommsLogLine"};
    // Log copies of result lines (WriteToVeltraLinkCommsLog).
    platform::Hook<void(const QString& line)> commsLogLine{"rvlink::hooks().commsLogLine"};
    // The comms log's file name, as the export note shows it.
    platform::Hook<QString()> logFileName{"rvlink::hooks().logFileName"};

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
