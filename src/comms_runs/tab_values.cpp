/*
 * Holds a pointer to the tab values without owning them; whoever sets it keeps them alive.
 */
#include "comms_runs/tab_values.h"

#include "platform/hooks.h"

namespace {
RunTabValues* g_values = nullptr;
}

RunTabValues& runTabValues()
{
    if (!g_values)
        platform::raiseHookMissing("runTabValues");
    return *g_values;
}

void setRunTabValues(RunTabValues* values)
{
    g_values = values;
}
