/*
 * Finds the expected packet count for a kind of data in the register type's table entry, where
 * only "allram" and "functiontext" have separate figures for MWS links.
 */
#include "link/packet_counts.h"

#include "faults/fs_guard.h"
#include "link/register_types.h"

int16_t GetPacketsToUpload(const QString& who, comms_t& ct)
{
    FS_PROC("VeltraComms", "Function GetPacketsToUpload", faults::fsArgs("who", who));
    const QString kind = who.toLower();
    // Answered before the register type is looked up, so this count holds for every type and link.
    if (kind == QLatin1String("romversion"))
        return 3;
    const bool mws = ct.link.commsType == commsMws;
    const rvlink::regtypes::PacketCounts& c = rvlink::regtypes::registerType(ct.layout.regtype).packets;
    if (kind == QLatin1String("fds"))
        return c.fds;
    if (kind == QLatin1String("allram"))
        return mws ? c.allramMws : c.allram;
    if (kind == QLatin1String("functiontext"))
        return mws ? c.functiontextMws : c.functiontext;
    if (kind == QLatin1String("freekey"))
        return c.freekey;
    if (kind == QLatin1String("directkey"))
        return c.directkey;
    if (kind == QLatin1String("autokeys"))
        return c.autokeys;
    if (kind == QLatin1String("srvparameters"))
        return c.srv;
    return 0;
}
