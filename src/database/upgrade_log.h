#pragma once
// Where the pass to version 1 reports its maintenance: the structure-changed
// mark and the block it appends to the comms log.

#include <QDateTime>
#include <QString>

namespace database::upgradeLog {

// The comms log the block goes to: the program's short name followed by
// "Log.Txt", in the working folder.
QString logFileName();

// Set by every change the pass records; cleared at the pass's start.
extern bool DatabaseStructureChanged;

void beginPass();
void structureChanged();
// Appends the maintenance block when the register log is on (registerLogEnabled)
// and something changed; the version line carries the program's version text.
void writeMaintenanceBlock(const QString& lines);

}  // namespace database::upgradeLog

// Text of the maintenance block: an empty line, the version line, the date line,
// an empty line and the collected lines.
QString maintenanceBlock(const QString& versionText, const QDateTime& now, const QString& lines);
