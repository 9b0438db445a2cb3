#pragma once
// Look-ups of a register's file layouts (table FDS) with the one-entry cache in
// the comms context, and the layout queries of the job builders and senders.

#include "link/comms_context.h"

#include <functional>

// True when ct.cachedFds holds the layout of file `file` of ct.registerNumber.
bool GetFDSEntry(comms_t& ct, int16_t file);
// Label (key) size in bytes; fixed for files 33, 164 (2) and 208, 210, 213 (1).
int16_t fds_label_size(comms_t& ct, int16_t file);
// Number of records; fixed 130 for file 164.
int32_t fds_file_size(comms_t& ct, int16_t file);

namespace rvlink {
// Loads the one FDS row of a register and file into `entry`; false when there
// is not exactly one. The layout store installs the database query here.
using FdsRowLoader = std::function<bool(const QString& registerNumber, int16_t file, FDSEntry& entry)>;
void setFdsRowLoader(FdsRowLoader loader);
}  // namespace rvlink
