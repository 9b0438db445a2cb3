#pragma once
// What the runs reach above or beside them: the main window's calls (hooks),
// and registration points for the touch-screen functions and the retrieve
// requests that other libraries provide. A registration point left empty
// makes its step fail with commsErrorCode 46 naming the function, as a
// missing receive handler does.

#include "link/comms_context.h"
#include "link/run_windows.h"
#include "platform/hooks.h"

#include <QString>
#include <functional>

namespace comms_runs {

struct Hooks {
    // UpdatePLUCountDisplay after products were sent or retrieved.
    platform::Hook<void()> updatePLUCountDisplay{"comms_runs::hooks().updatePLUCountDisplay"};
    // mnuDeleteFiles.Enabled while a sales read writes its file.
    platform::Hook<void(bool enabled)> deleteFilesEnabled{"comms_runs::hooks().deleteFilesEnabled"};
    // ChangeStateCommandButtons of the main window.
    platform::Hook<void(const QString& state)> changeStateCommandButtons{
        "comms_runs::hooks().changeStateCommandButtons"};
};
Hooks& hooks();

// The touch-screen keyboard transfers, and the conversion of a stored
// keyboard to the gaming attribute set (the change of type of the tools and
// the keyboard conversion of the register selection call it).
struct TouchScreenFunctions {
    std::function<bool(comms_t& ct, bool Progress, rvlink::ProgressControls* controls)> SendKeyData;
    std::function<bool(comms_t& ct, bool Progress, rvlink::ProgressControls* controls)> GetFreeKeyTable3900;
    // Workspace and site database, the register as the tables store it,
    // isAlreadyVeltraSmart, isVeltraLinkDB, display_Progress: True when the
    // conversion was committed.
    std::function<bool(platform::dao::Workspace& wrk, platform::dao::Database& db, const QString& reg,
                       bool isAlreadyVeltraSmart, bool isVeltraLinkDB, bool display_Progress)>
        KBDupgrade;
};
TouchScreenFunctions& touchScreenFunctions();

// Retrieve requests the retrieve run calls through here: True when the whole
// file arrived and was stored.
using RetrieveRequest = std::function<bool(comms_t& ct)>;
struct RetrieveRequests {
    RetrieveRequest GetLogo;
    RetrieveRequest GetFuncText;
    RetrieveRequest GetCondimentFile;
    RetrieveRequest GetDirectKeyTable;
    RetrieveRequest getDepts;
};
RetrieveRequests& retrieveRequests();

// Sets the failure of a call to an empty registration point (code 46).
void noteMissingFunction(const char* name);

}  // namespace comms_runs
