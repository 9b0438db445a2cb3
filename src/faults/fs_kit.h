#pragma once
// What the fault kit's start-up (fs_startup.cpp) and its trace and fault
// handler (mod_fail_safe.cpp) share; for the kit's own files only.

#include "faults/mod_fail_safe.h"

#include <QString>
#include <functional>

namespace faults::kit {

// The program's facts the kit reports, set through mod_fail_safe.h.
struct Facts {
    ProgramVersion version{ORV_VERSION_MAJOR, ORV_VERSION_MINOR, ORV_VERSION_PATCH};
    std::function<int()> databaseVersion;
    QString supportAddress;
    QString mailProgram;
    QString monitorFolder;
    KitEnvironment env;
};
Facts& facts();

// The millisecond timer (the kit environment's, else the monotonic clock).
qint64 msTimer();
// Opens the circular log and writes the record size into its header.
void startCircularLog();
// Empties the call stack and sets its entry 0.
void startCallStack(const QString& entry0);
// Lets the innermost traced procedure trap a run-time error nothing catches.
void installTerminateHandler();

}  // namespace faults::kit
