#pragma once
// The structure version of the site database and the driver that brings any
// older database up to the current version, one numbered step at a time.
//
// Steps plug in by number: step N turns a database of stored version N into
// version N+1 (step 0 is the pass that makes an unversioned database version 1).
// A step returns "" when it is done or the tag of the operation that failed; a
// run-time error leaving it is reported with the tag in force (see the driver).

#include <QString>
#include <cstdint>
#include <functional>

// The structure version this program works with.
constexpr int32_t kCurrentDatabaseVersion = 38;

// The version last read by the driver or last written by BumpDatabaseVersion.
extern int32_t CurrentDatabaseVersion;
// Set by the step that finds registers to rebuild the PLU menu queries; read by
// the driver's final pass. Cleared at the start of every driver call.
extern bool recreateMenuQueries;

using UpgradeStep = std::function<QString()>;
// Plugs in (or replaces) the step of number n (0 to 37).
void registerUpgradeStep(int n, UpgradeStep step);
void clearUpgradeSteps();

// The stored version of TheDatabase (open), 0 when none is stored.
int32_t GetDatabaseVersion(const QString& dbToChk);
// Raises the stored version by one (a new row holds 1).
void BumpDatabaseVersion();
// Compacts once per driver call (unless skipCompact), begins a transaction on
// mainWorkspace and opens the database exclusively. False when the compaction
// failed and the program has been told to end.
bool SetupDatabaseForUpdate(bool& databaseSetup, bool skipCompact);
// What one run of the step loop came to.
struct UpgradeResult {
    bool failed = false;
    bool ended = false;  // the compaction failed and the program has been told to end
    int version = 0;     // stored version at the end (the failed step's on failure)
    int stepsRun = 0;
    QString description;         // engine text of the error that stopped a step
    QString tag;                 // failure tag of the step
    bool heldElsewhere = false;  // another program held the file (a lock, busy): nothing was changed
};
// The step loop and the final pass on currentDatabasePath (mainWorkspace), the
// compaction first when asked; a failed step is rolled back and the database
// left closed. Neither asks nor reports: updateDatabaseVersion does.
UpgradeResult runDatabaseUpgrade(bool compact);

// Brings currentDatabasePath to the current version and runs the final pass;
// leaves the database closed. False when it ended the program (a refused
// read-only question, a failed compaction, the failure report).
bool updateDatabaseVersion(const QString& dbName);
// The same for a database the user switches to: when another program holds
// the file, nothing is reported or ended; false with heldElsewhere set and
// the error in platform::Err.
bool updateDatabaseVersion(const QString& dbName, bool& heldElsewhere);
