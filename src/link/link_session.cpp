/*
 * Routes each session step to the operations of the context's link kind. The global functions do
 * what is common to the kinds, such as classifying the job or catching a runtime error, then call
 * the matching LinkOps entry. The table is looked up again at each step from commsType, so that
 * value must stay the same from opening a session to closing it.
 */
#include "link/link_session.h"

#include "faults/fs_guard.h"
#include "link/keyboard_files.h"
#include "link/record_fields.h"
#include "link/veltra_comms.h"
#include "link/veltra_http.h"
#include "link/veltra_mws.h"
#include "link/veltra_serial.h"
#include "platform/errors.h"
#include "platform/os.h"

namespace rvlink {

namespace {

// A kind no module serves: every step fails.
const LinkOps& noLinkOps()
{
    // Every entry is filled, so callers can call through the table without testing for null; an
    // unknown kind shows itself as a first step that returns 0.
    static const LinkOps ops{
        .name = "",
        .sendIdEnq = [](comms_t&) -> int16_t { return 0; },
        .sendJob = [](comms_t&, const QString&) -> int16_t { return 0; },
        .sendMsg = [](comms_t&, pktType_t, const QByteArray&, bool) -> int16_t { return 0; },
        .sendEot = [](comms_t&, bool) -> int16_t { return 0; },
        .buildPacket = [](comms_t&, pktType_t, const QByteArray&, bool, bool) { return QByteArray(); },
        .sendAck = [](comms_t&, bool, bool, QByteArray&, bool) -> int16_t { return 0; },
        .flushInput = [](comms_t&) {},
        .sendData = [](comms_t&, const QByteArray&) {},
        .closeLink = [](comms_t&) {},
        .charsPerByte = 2,
        .recordData = [](const QByteArray& hex) { return hex; },
        .lastBlockNumber = 9,
        .fdsHeader = hexFdsHeader,
        .recordPacket = hexRecordPacket,
        .endSend = [](comms_t&) { return false; },
        .recordBytes = hexPacketBytes,
        .binaryBlocks = false,
        .loopBackJob = "/99-00/",
        .reportInRequest = false,
        .overTcpip = false,
        .keepsLayouts = false,
        .loopBackAfterStop = false,
        .pacesByStarLines = false,
    };
    return ops;
}

}  // namespace

const LinkOps& linkOps(int32_t commsType)
{
    // Each table is a static of its own module, so the returned reference stays valid and may be
    // kept.
    switch (commsType) {
    case commsSerial: return serialLinkOps();
    case commsHttp: return httpLinkOps();
    case commsMws: return mwsLinkOps();
    case commsKbdFile: return keyboardFileLinkOps();
    default: return noLinkOps();
    }
}

}  // namespace rvlink

int16_t sendIdEnq(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function sendIdEnq");
    // Whatever the kind, its realm password never reaches a trace.
    rvlink::addTraceSecret(ct.link.realmPassword);
    return rvlink::linkOps(ct).sendIdEnq(ct);
}

int16_t sendJob(comms_t& ct, const QString& Text)
{
    FS_PROC("VeltraComms", "Function sendJob", faults::fsArgs("Text", Text));
    // The flags are set before the step runs because the link may read them: the keyboard-file
    // kind chooses between writing and reading by jobKind.send.
    ct.link.jobKind.send = isSendJob(Text);
    ct.link.jobKind.rje = isRJEJob(Text);
    ct.link.jobKind.ramSend = isRamSendJob(Text);
    return rvlink::linkOps(ct).sendJob(ct, Text);
}

int16_t sendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag)
{
    FS_PROC("VeltraComms", "Function sendMsg", faults::fsArgs("pktType", pktType, "lastFlag", lastFlag));
    // A RuntimeError raised while sending is noted and becomes 0, so callers see the same result
    // as for a failed packet. The other primitives here let it pass on to their caller.
    try {
        return rvlink::linkOps(ct).sendMsg(ct, pktType, Text, lastFlag);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

int16_t sendEot(comms_t& ct, bool wait_for_enq)
{
    FS_PROC("VeltraComms", "Function sendEot", faults::fsArgs("wait_for_enq", wait_for_enq));
    return rvlink::linkOps(ct).sendEot(ct, wait_for_enq);
}

void closeSessionLink(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub closeSessionLink");
    rvlink::linkOps(ct).closeLink(ct);
}

namespace rvlink {

int16_t sendJobAsPacket(comms_t& ct, const QString& job)
{
    FS_PROC("VeltraComms", "Function sendJobAsPacket");
    // Going through ::sendMsg rather than the table gives the job the same error handling as data
    // packets. The text becomes Windows-1252 bytes, since packets are built from bytes, and is not
    // flagged as last.
    return ::sendMsg(ct, pktJob, platform::os::toCp1252(job), false);
}

}  // namespace rvlink
