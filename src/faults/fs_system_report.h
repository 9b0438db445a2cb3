#pragma once
// The system-state report taken at a fault: the program, the system, memory,
// processor, drives, printer, ports, network, video, mouse, keyboard and the
// processes running, each under its label, from the Linux sources that stand
// for the Windows ones ("<Unknown>" where Linux has no counterpart).

#include <QString>

namespace faults {

// Builds the report into text (which starts empty); never fails.
void pfSystemReport(QString& text);
// True and the computer's name when the system gives one.
bool pfComputerName(QString& name);
void pfProcessorInfo(QString& text);
void pfDriveInfo(QString& text);
// The running processes (read from /proc).
QString pfProcessListNT(QString& text);

// Number patterns of the report: "###,###,###" (rounded, grouped, zero gives
// the empty text) and "##.##" (two decimals at most, no leading or trailing zeros).
QString formatGrouped(double value);
QString formatTwoDecimals(double value);

// Operating-system family of the last report; empty on Linux.
extern QString platformTag;

}  // namespace faults
