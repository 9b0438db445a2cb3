#pragma once
// What the send and retrieve runs share: the run database held for one run,
// row counts and the file test of the working folder.

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace comms_runs {

// Opens currentDatabasePath a second time (shared, writable) on
// currentComms.runWorkspace as currentComms.runDatabase; on leaving the scope
// it closes it and, unless a modem holds the line, the main window's serial port.
class RunDatabase {
public:
    RunDatabase();
    ~RunDatabase();
    RunDatabase(const RunDatabase&) = delete;
    RunDatabase& operator=(const RunDatabase&) = delete;

private:
    platform::dao::DatabasePtr db_;
};

// The request of a database step inside one transaction of mainWorkspace:
// committed when it returns true, rolled back when it returns false. A fault
// of the database's storage (busy, locked, full), of the request or of the
// commit, rolls it back and is the outcome's fault (database::storageFault);
// ok is true only once the commit succeeded.
struct StepOutcome {
    bool ok = false;
    QString fault;
};
StepOutcome inStepTransaction(const std::function<bool()>& request);

// The reason of a request that a row store's storage fault stopped (code 50,
// or 24 of a layout row, with lastDbErrorNumber busy, locked or full); empty
// for any other failure.
QString storeFaultReason();

// The first column of the first row of a counting query on TheDatabase.
int32_t countRows(const QString& sql, const platform::dao::Parameters& params = {});

// A file of the working folder (name without regard to case).
bool workingFileExists(const QString& name);

}  // namespace comms_runs
