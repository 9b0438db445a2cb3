#pragma once
// The whole-register dump: every file layout of the register ("/90-00/"),
// then the raw records of every listed file and the bytes of the tables 192
// to 254, written into the dump file "Suck" + register number + ".txt".
//
// Dump file: "[FDS]", one layout line per layout (register number, type,
// file, number of sizes, records, label size, sizes), then a section per file
// ("[File  hh]", lines of address, flag A, flag B, 1 and the record's fields)
// and per table ("[Table hh]", lines of address, 0, 0, count and the bytes).

#include "link/comms_context.h"

#include <QByteArray>

// Dumps the register into OutputFileName. The file is written under a
// temporary name and takes OutputFileName's place only when the dump
// succeeds, so a failed dump leaves an earlier dump file as it was.
bool suck_Veltra_register(comms_t& ct);

// Receive handler 32: one layout per packet into DumpFdsList (and the layout
// block of the dump file), or into RegisterFdsList while FdsCompareMode is set.
int16_t suckFds_handler(comms_t& ct, int32_t packet, QByteArray& buf);
// Receive handlers 33 and 37: the records of one file into its section.
int16_t suckFdsFile_handler(comms_t& ct, int32_t packet, QByteArray& buf);
// Receive handler 34: the bytes of one table into its section.
int16_t suckFdsTable_handler(comms_t& ct, int32_t packet, QByteArray& buf);

namespace rvrecv {
// Puts the memory-image and dump handlers (2, 32, 33, 34, 37) behind their numbers.
void registerImageAndDumpHandlers();
}  // namespace rvrecv
