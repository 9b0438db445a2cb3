#pragma once
// The file layouts a whole-register dump and its restore share: those of the
// dump (read from the register, or back from the dump file) and those of the
// register a dump is restored to, with the phase label both show.

#include "link/comms_context.h"

#include <QString>
#include <vector>

// Layouts of the dump, by packet index of its "/90-00/" answer or by layout
// line of the dump file; DumpFdsCount is the last index (-1: none).
extern std::vector<FDSEntry> DumpFdsList;
extern int32_t DumpFdsCount;
// Layouts of the register being restored, filled while FdsCompareMode is set.
extern std::vector<FDSEntry> RegisterFdsList;
extern int32_t RegisterFdsCount;
extern bool FdsCompareMode;
// Label of the current step ("Preamble", "Get FDS", "FDS File 1F" ...).
extern QString CommsPhase;
// The second progress line while dumping.
extern QString DumpProgressCaption;
