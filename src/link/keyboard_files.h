#pragma once
// The keyboard-file target (register type 3999): every packet of a send session
// becomes one quoted line of a keyboard file in the working folder, and a
// receive session reads the lines back as packets.

#include "link/comms_context.h"
#include "link/link_session.h"

#include <QString>

// File name of a register file's keyboard file ("Fkl00.kb"), empty for other files.
QString keyboardFileName(const LinkState& link, int16_t fileNumber);

namespace rvlink {
const LinkOps& keyboardFileLinkOps();
}
