#pragma once
// The touch-screen keyboard send: the register's five keyboard tables as its
// five keyboard files, in the order free keys, screen names, key attributes,
// direct keys, key sizes (keyboard files Fkl, Kdn, Kat, Ddp, Ksz for the
// keyboard-file target). Writes nothing to the database.

#include "link/comms_context.h"
#include "link/run_windows.h"

// True when every record was taken and every file's send ended normally.
// Only the bar of controls is used: the texts go through UpdateProgress.
bool SendKeyData(comms_t& ct, bool Progress, rvlink::ProgressControls* controls);
