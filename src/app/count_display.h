#pragma once
// What the main window uses of the database tools: the product and department
// counts, the tests made before an editor opens, and the connection timer.

#include <QDateTime>
#include <QString>
#include <cstdint>

// Counts the products not marked for deletion, those of them modified and the
// departments into the send tab's count boxes and the two buttons' tooltips.
// When the tables cannot be read it reports a missing database or workgroup
// file and unloads the splash and main windows.
void UpdatePLUCountDisplay();
bool TableDataExists(const QString& tbl);
bool FdsEntryExists(int16_t fileNumber);
bool NoRegistersExist();
// The modem connection's start (StartTiming stores it and starts the main
// window's timer; StopTiming stops the timer and shows "Hanging Up").
extern QDateTime connectTime;
void StartTiming();
void StopTiming();
// The register's tblTcpConfig row names the Calvera gaming server (GamingInterface 2).
bool isCalveraGamingConfig(const QString& reg_Num);
