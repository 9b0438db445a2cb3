#pragma once
// The one wiring point: installs every hook the lower layers declare (link,
// common, database, the fault kit's sources). main() calls it first; the test
// support calls it before every test program runs.

#include <QString>

void installProgramServices();

// The main window's state the hooks reach, kept here until the main window
// exists: its last register used and its configFormDone mark.
extern QString lastRegisterNumberUsed;
extern bool configFormDone;
