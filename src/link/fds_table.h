#pragma once
// Table FDS of the site database behind the layout look-ups and scan_fds.

namespace platform::dao {
class Database;
}

namespace rvlink {
// The loader reads through `lookups` (the program's database), the store
// writes through ct.runDatabase.
void useFdsTable(platform::dao::Database* lookups);
}  // namespace rvlink
