#pragma once
// Where the pass to version 1 reports its maintenance: the structure-changed
// mark and the block it appends to the comms log.

#include <QDateTime>
#include <QString>

namespace upgradeLog {

// Settings of the log block: the comms log file, whether it is written at all
// (the register log switch of the settings), and the program's version text.
struct Settings {
    QString logFileName;
    bool registerLogEnabled = false;
    QString versionText;
};
Settings& settings();

// Set by every change the pass records; cleared at the pass's start.
extern bool DatabaseStructureChanged;

void beginPass();
void structureChanged();
// Appends the maintenance block when the log is enabled and something changed.
void writeMaintenanceBlock(const QString& lines);

}  // namespace upgradeLog

// Text of the maintenance block: an empty line, the version line, the date line,
// an empty line and the collected lines.
QString maintenanceBlock(const QString& versionText, const QDateTime& now, const QString& lines);
