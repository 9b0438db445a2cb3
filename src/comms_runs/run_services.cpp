#include "comms_runs/run_services.h"

#include "comms_runs/tab_values.h"
#include "faults/fs_guard.h"

namespace comms_runs {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

TouchScreenFunctions& touchScreenFunctions()
{
    static TouchScreenFunctions f;
    return f;
}

RetrieveRequests& retrieveRequests()
{
    static RetrieveRequests r;
    return r;
}

void noteMissingFunction(const char* name)
{
    FS_PROC("RunServices", "Sub noteMissingFunction", faults::fsArgs("name", QString::fromLatin1(name)));
    commsErrorCode = 46;
    commsErrorNumber = 5;
    commsErrorSource = QString::fromLatin1(name) + QStringLiteral(" not installed");
}

}  // namespace comms_runs
