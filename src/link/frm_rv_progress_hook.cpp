/*
 * Keeps one step function for the whole process; stepping the bar calls it, or does nothing while
 * none is set.
 */
#include "link/frm_rv_progress_hook.h"

#include "faults/fs_guard.h"

namespace {
std::function<void()>& perRecordStep()
{
    static std::function<void()> s;
    return s;
}
}  // namespace

namespace rvlink {
void setPerRecordStep(std::function<void()> step)
{
    FS_PROC("Progress", "Sub setPerRecordStep");
    perRecordStep() = std::move(step);
}
void stepProgressPerRecord()
{
    if (perRecordStep())
        perRecordStep()();
}
}  // namespace rvlink
