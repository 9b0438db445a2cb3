#pragma once
// What the main window uses of the database tools: the product and department
// counts, the tests made before an editor opens, and the connection timer.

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
void StartTiming();
void StopTiming();
