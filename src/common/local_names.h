#pragma once
// Start-up identity: edition names, data and working directory, computer name,
// and the start-up test file (module LocalNames).

#include "link/comms_log_file.h"  // logFileName
#include "platform/os.h"

#include <QString>

// The title built into the program.
extern const QString applicationTitle;

using platform::os::appShortName;  // the program's: messages, settings file and log names
extern QString startDirectory;    // data directory chosen at start-up
extern QString dataDirectory;     // the current data and working directory
// The edition's default database; start-up hands it to the database layer as
// currentDatabasePath (empty for the editions that set only the short name).
extern QString defaultDatabasePath;

// Developer mode belongs to the application shell; it lives here until the
// shell exists.
extern bool developerPc;

void GetLocalNames();
// Makes path_name the working folder; failures are ignored.
void ChangeDriveAndPath(const QString& path_name);
QString GetThisComputerName();
// Raises the run-time error named by "ForceRunTimeError.txt" when it exists.
void ForceRunTimeErrorCheck();
