#pragma once
// The stored memory image (table AllRam) written back into a register with
// "/40-00/", and written out to the memory-image export file.

#include "link/comms_context.h"

#include <QByteArray>

// The register selection offers the registers with a stored image while this
// is set; the export clears it when it ends.
extern bool allRamSelectMode;

namespace rvsend {
// The register's pause after the "/40-00/" job on the types that need one;
// tests shorten it.
struct ImageTiming {
    double jobPauseSeconds = 1.5;
};
ImageTiming& imageTiming();
}  // namespace rvsend

// Sends the register's AllRam rows in RecordNumber order, one row in each
// packet (two on the types that split them). True when every row was delivered. No
// rows, or rows of another register type: False without contacting it.
bool SendAllRamData(comms_t& ct, bool progress);
// One row (hex text) as the type takes it; the result of the last sendMsg.
int16_t sendAllRamMsg(comms_t& ct, const QByteArray& row, bool last);

// Writes the register's image to "XT" + type + "R" + register number + ".are"
// in the data directory: lines RecordNumber,type,"Data". The file replaces an
// earlier one only when it was written whole.
bool ExportAllRamData(comms_t& ct);
