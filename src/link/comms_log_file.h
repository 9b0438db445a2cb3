#pragma once
// The comms log's file (module CommsLog): opening and closing it, result,
// trace and message lines. Run headers and sales totals are common's
// (common/comms_log.h).

#include <QString>

extern QString logFileName;  // appShortName + "Log.Txt"
// The log is open; WriteToVeltraLinkCommsLog writes only while it is.
extern bool logFileOpen;

void OpenTheLogFile();
void CloseTheLogFile();
// Writes a message block. A log a run holds open stays open.
void LogNonCommsMessage(const QString& logfile_message);
void WriteToVeltraLinkCommsLog(const QString& line);
// A line failed to reach the log since it was last opened.
bool commsLogWriteFailed();
// Writes a trace line while the log is open and setting 2 ("Debugging Mode") is on.
void logTrace(const QString& trace);

// The 55-character version line and the date/time line of a header block.
QString logVersionLine();
QString logDateTimeLine();

// Clears the read-only attribute of an existing file.
void ClearReadOnlyFlag(const QString& filespec);

namespace rvlink {
// One line to the open log; nothing while none is open. A log that cannot be
// written says so once a run, and the run goes on without it.
void writeLogLine(const QString& line);
}  // namespace rvlink
