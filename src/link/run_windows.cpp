/*
 * Keeps one process-wide pointer to the windows that runs draw on; it doesn't own them, so whoever
 * sets them must keep them alive until they are replaced.
 */
#include "link/run_windows.h"

#include "platform/hooks.h"

namespace rvlink {

namespace {
RunWindows* g_windows = nullptr;
}  // namespace

RunWindows& runWindows()
{
    if (!g_windows)
        platform::raiseHookMissing("rvlink::runWindows()");
    return *g_windows;
}

RunWindows* setRunWindows(RunWindows* windows)
{
    RunWindows* before = g_windows;
    g_windows = windows;
    return before;
}

void installQuietRunWindows()
{
    // Static, because g_windows keeps its address after the return.
    static QuietRunWindows quiet;
    setRunWindows(&quiet);
}

}  // namespace rvlink
