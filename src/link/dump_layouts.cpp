/*
 * Defines the state that dump and restore share, initially without layouts.
 */
#include "link/dump_layouts.h"

std::vector<FDSEntry> DumpFdsList;
int32_t DumpFdsCount = -1;
std::vector<FDSEntry> RegisterFdsList;
int32_t RegisterFdsCount = -1;
bool FdsCompareMode = false;
QString CommsPhase;
QString DumpProgressCaption;
