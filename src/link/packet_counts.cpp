#include "link/packet_counts.h"

#include "faults/fs_guard.h"

#include <initializer_list>

namespace {

// Expected packets by register type. Where MWS differs, the second value of
// a pair applies on that link.
struct Counts {
    std::initializer_list<int> types;
    int fds, allram, allramMws, functiontext, functiontextMws, freekey, directkey, autokeys, srv;
};

const Counts table[] = {
    {{801}, 2, 460, 460, 3, 3, 0, 0, 2, 2},
    {{820}, 2, 460, 460, 3, 3, 0, 0, 3, 3},
    {{1010, 1020}, 15, 1990, 1990, 5, 5, 3, 3, 3, 3},
    {{1040}, 10, 900, 900, 1168, 1168, 68, 3, 3, 3},
    {{1044, 1054}, 15, 900, 900, 1168, 1168, 68, 3, 3, 3},
    {{1060, 1070}, 12, 797, 797, 139, 139, 120, 10, 3, 3},
    {{1150}, 12, 845, 845, 306, 306, 160, 480, 500, 3},
    {{1170, 1171, 1210, 1211}, 22, 3800, 3800, 306, 306, 160, 480, 500, 3},
    {{1200, 1300}, 52, 3000, 248, 30, 3, 142, 142, 10, 33},
    {{1350, 1351}, 52, 4820, 4820, 30, 30, 142, 142, 10, 33},
    {{1352}, 60, 4820, 4820, 8, 8, 156, 156, 10, 33},
    {{1370, 1371}, 60, 3000, 3000, 8, 8, 156, 156, 25, 33},
    {{3900, 3901, 3999}, 60, 2400, 2400, 8, 8, 0, 0, 25, 33},
};

}  // namespace

int16_t GetPacketsToUpload(const QString& who, comms_t& ct)
{
    FS_PROC("VeltraComms", "Function GetPacketsToUpload", faults::fsArgs("who", who));
    const QString kind = who.toLower();
    if (kind == QLatin1String("romversion"))
        return 3;
    const bool mws = ct.commsType == commsMws;
    for (const Counts& c : table) {
        bool match = false;
        for (const int t : c.types)
            match = match || t == ct.regtype;
        if (!match)
            continue;
        if (kind == QLatin1String("fds"))
            return int16_t(c.fds);
        if (kind == QLatin1String("allram"))
            return int16_t(mws ? c.allramMws : c.allram);
        if (kind == QLatin1String("functiontext"))
            return int16_t(mws ? c.functiontextMws : c.functiontext);
        if (kind == QLatin1String("freekey"))
            return int16_t(c.freekey);
        if (kind == QLatin1String("directkey"))
            return int16_t(c.directkey);
        if (kind == QLatin1String("autokeys"))
            return int16_t(c.autokeys);
        if (kind == QLatin1String("srvparameters"))
            return int16_t(c.srv);
        return 0;
    }
    return 0;
}
