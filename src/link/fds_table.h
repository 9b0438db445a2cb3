#pragma once
// Table FDS of a site database: the row look-up and the row store.

#include "link/comms_context.h"

#include <QString>
#include <cstdint>

namespace platform::dao {
class Database;
}

namespace rvlink {
// The FDS row of a register and file; false unless there is exactly one.
bool loadFdsRow(platform::dao::Database& db, const QString& registerNumber, int16_t file, FDSEntry& f);
// Replaces the register's row for the row's file.
void storeFdsRow(platform::dao::Database& db, const RegisterLayout& layout, const FDSEntry& row);
// The row from the program's site database (TheDatabase); false while it is closed.
bool loadSiteFdsRow(const QString& registerNumber, int16_t file, FDSEntry& f);
}  // namespace rvlink
