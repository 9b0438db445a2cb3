#pragma once
// What the send and retrieve runs share: the run database held for one run,
// row counts and the file test of the working folder.

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>

namespace runs {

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

// The first column of the first row of a counting query on TheDatabase.
int32_t countRows(const QString& sql, const platform::dao::Parameters& params = {});

// A file of the working folder (name without regard to case).
bool workingFileExists(const QString& name);

}  // namespace runs
