/*
 * Answers layout queries from a one-entry cache and goes to the site database when register or
 * file differs.
 */
#include "link/fds_layouts.h"

#include "faults/fs_guard.h"
#include "link/fds_table.h"
#include "link/veltra_comms.h"

bool GetFDSEntry(RegisterLayout& layout, int16_t file)
{
    FS_PROC("VeltraComms", "Function GetFDSEntry", faults::fsArgs("file", file));
    if (layout.registerNumber() == layout.cachedFds.registerNumber && file == layout.cachedFds.FileNumber)
        return true;
    // Loading into a copy leaves the cache intact when the look-up fails. Sizes beyond the new
    // row's numfields remain those of the earlier file.
    FDSEntry row = layout.cachedFds;
    if (!rvlink::loadSiteFdsRow(layout.registerNumber(), file, row))
        return false;
    layout.cachedFds = row;
    return true;
}

int16_t fds_label_size(RegisterLayout& layout, int16_t file)
{
    FS_PROC("VeltraComms", "Function fds_label_size", faults::fsArgs("file", file));
    // Answered before the look-up, so these files need no FDS row.
    if (file == 33 || file == 164)
        return 2;
    if (file == 208 || file == 210 || file == 213)
        return 1;
    return GetFDSEntry(layout, file) ? layout.cachedFds.labelsize : 0;
}

int32_t fds_file_size(RegisterLayout& layout, int16_t file)
{
    FS_PROC("VeltraComms", "Function fds_file_size", faults::fsArgs("file", file));
    if (file == 164)
        return 130;
    return GetFDSEntry(layout, file) ? layout.cachedFds.NumRecords : 0;
}
