#pragma once
// Packets a receive of one kind of data is expected to bring (scales the progress bar).

#include "link/comms_context.h"

#include <QString>

// who: "fds", "allram", "functiontext", "freekey", "directkey", "autokeys",
// "srvparameters" or "romversion", in any case; anything else gives 0.
int16_t GetPacketsToUpload(const QString& who, comms_t& ct);
