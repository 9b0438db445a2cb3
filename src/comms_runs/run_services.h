#pragma once
// The runs' calls to the main window (hooks): the runs, the editors and the
// tools reach the main window through these.

#include "platform/hooks.h"

#include <QString>

namespace comms_runs {

struct Hooks {
    // UpdatePLUCountDisplay: the main window's product and department counts,
    // after products were sent, retrieved, edited, imported or deleted.
    platform::Hook<void()> updatePLUCountDisplay{"comms_runs::hooks().updatePLUCountDisplay"};
    // mnuDeleteFiles.Enabled while a sales read writes its file.
    platform::Hook<void(bool enabled)> deleteFilesEnabled{"comms_runs::hooks().deleteFilesEnabled"};
    // ChangeStateCommandButtons of the main window.
    platform::Hook<void(const QString& state)> changeStateCommandButtons{
        "comms_runs::hooks().changeStateCommandButtons"};
};
Hooks& hooks();

}  // namespace comms_runs
