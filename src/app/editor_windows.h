#pragma once
// Installs the openers of the editor windows built so far, and the hooks
// those windows call back through.

void installEditorWindows();

// The modem windows' calls to the main window (part of the above).
void installModemHooks();
