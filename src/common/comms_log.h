#pragma once
// The comms log: run headers, result and trace lines, message blocks
// (module CommsLog).

#include <QString>
#include <array>
#include <cstdint>

// The log is open; WriteToVeltraLinkCommsLog writes only while it is.
extern bool logFileOpen;
// Running totals of the current sales section (ten-thousandths), indexes 1 to 3.
extern std::array<int64_t, 4> SalesTotals;

void OpenTheLogFile();
void CloseTheLogFile();
void AppendHeaderToLogFile(bool include_ecr_details, bool ignore_WantToCommsLog);
// Writes a message block. A log a run holds open stays open.
void LogNonCommsMessage(const QString& logfile_message);
void WriteToVeltraLinkCommsLog(const QString& line);
// A line failed to reach the log since it was last opened.
bool commsLogWriteFailed();
void logTrace(const QString& trace);
void initTotalSales();
void VuskLogTotalSales(const QString& desc);

// The 55-character version line and the date/time line of a header block.
QString logVersionLine();
QString logDateTimeLine();
