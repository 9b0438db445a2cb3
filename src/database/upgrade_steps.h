#pragma once
// The structure upgrade chain of the site database: the pass that turns an
// unversioned database into version 1 (UpdateDatabaseStructureToV1) and the
// numbered steps 1 to 37, with the operations only they use (register models
// and key-function catalogues, the register list, the TCP/IP and location
// tables, the widening of PLU codes).
//
// Every step works on TheDatabase, opened exclusively inside the step's
// transaction by the upgrade driver. A step returns "" when it is done or the
// tag of the call that failed; an error of its own statements leaves it as a
// platform::RuntimeError, which the driver reports with an empty tag.

#include "database/upgrade_log.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// Maintenance lines ("Maint: ...", each followed by CR LF) collected by the
// pass to version 1 and written to the comms log at its end.
extern QString maintenanceLines;

// The pass to version 1 (the work of step 0). Leaves the database closed.
void UpdateDatabaseStructureToV1();

// The work of upgrade step n (1 to 37) between the driver's set-up and its
// version bump. Returns "" or the failure tag.
QString runUpgradeStep(int n);

// Plugs the pass to version 1 (step 0) and steps 1 to 37 into the start-up
// driver (registerUpgradeStep): each runs on TheDatabase of mainWorkspace, in the
// driver's transaction, and step 33 sets the driver's recreateMenuQueries.
void registerUpgradeChain();

// Test hook: when set, the step of this number fails with an engine error after
// its statements have run (before the driver raises the version).
extern int upgradeFailureInjectedAt;

// Register models and key-function catalogues.
int16_t AddNewRegisterModel(int16_t new_Model, const QString& new_ModelName);
int16_t AddNewFreeKeyFunction(int16_t reg_Type, const QString& key_Function, int32_t key_Value, int16_t skg_Number);
int16_t AddNewRegisterFreeKeyFunctions(int16_t new_Model, bool add_SKG);
int16_t AddNewRegisterSKGtable(int16_t new_Model);

// PLU codes of at most six characters in one column become 14 digits.
int16_t AddLeadingZerosToPluNumbers(const QString& table_Name, const QString& field_Name);

// Tables created by the steps.
int16_t dbuAddRegisterParametersTable(const QString& dbName);
int16_t dbuAddTcpConfigTable(const QString& dbName);
int16_t dbuAddLocationMaintenanceTable(const QString& dbName);
