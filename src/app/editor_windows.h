#pragma once
// Installs the openers of the editor windows built so far, and the hooks
// those windows call back through.

void installEditorWindows();
