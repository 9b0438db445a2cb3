#pragma once
// Installs the runs' calls to the main window (comms_runs::hooks()).
void installRunHooks();
