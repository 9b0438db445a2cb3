#pragma once
// Compacting (or "repairing") a database file through a scratch copy.

#include <QString>
#include <functional>

// Compacts dBase_Name into "Compacted.mdb" beside it and puts the copy in its
// place with one rename, so the original is whole until the copy is. True after
// success or when the user cancelled the question; false after a failure (with
// its message). The site database's own compaction needs the file to itself:
// another program reading or holding it cancels the work before the database
// is closed ("in use by another program"); else the database is closed during
// the work. Another file's compaction leaves the site database open. After a
// success the site database is open shared.
bool CompactOrRepairTheSecureDatabase(bool repair, bool unconditional, bool message_required, const QString& dBase_Name,
                                      const QString& startup_message = QString());

namespace database {
// Test hook: runs after the compacted copy is written and before it replaces
// the original; an error raised here takes the failure path.
extern std::function<void(const QString& scratchPath)> beforeCompactedFileReplaces;
// The scratch file used for dBase_Name.
QString compactScratchPath(const QString& dBase_Name);
}  // namespace database
