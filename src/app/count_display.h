#pragma once
// What the main window keeps of the database tools: the product and department
// counts and the connection timer (the data tests are common/stored_data.h).

#include <QDateTime>
#include <QString>

// Counts the products not marked for deletion, those of them modified and the
// departments into the send tab's count boxes and the two buttons' tooltips.
// When the tables cannot be read it reports a missing database or workgroup
// file and unloads the splash and main windows.
void UpdatePLUCountDisplay();
// The modem connection's start (StartTiming stores it and starts the main
// window's timer; StopTiming stops the timer and shows "Hanging Up").
extern QDateTime connectTime;
void StartTiming();
void StopTiming();
