#pragma once
// Look-ups of a register's file layouts (table FDS) with the one-entry cache in
// the comms context, and the layout queries of the job builders and senders.

#include "link/comms_context.h"

// True when ct.layout.cachedFds holds the layout of file `file` of ct.layout.registerNumber()
// (rows come from the site database's table FDS).
bool GetFDSEntry(RegisterLayout& layout, int16_t file);
// Label (key) size in bytes; fixed for files 33, 164 (2) and 208, 210, 213 (1).
int16_t fds_label_size(RegisterLayout& layout, int16_t file);
// Number of records; fixed 130 for file 164.
int32_t fds_file_size(RegisterLayout& layout, int16_t file);
