#pragma once
// What the register windows share with the command that opens them.

#include <QString>

// Caption of the register window and of its action button, set by its opener.
extern QString commsRunTitle;
extern QString commsRunName;
// The register window was left through its action button with a register chosen.
extern bool registerSelectionMade;
