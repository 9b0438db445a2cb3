/*
 * Reads the stored structure version, runs the registered step for that number, raises the number
 * by one and repeats until no older version is left, then makes a final clean-up pass. Each round
 * opens the database exclusively to read the version, closes it, and does its work in a
 * transaction on mainWorkspace, which must be set beforehand. runDatabaseUpgrade gathers the
 * outcome without talking to the user, though the compaction it may start shows its own messages.
 * bringToCurrentVersion wraps it with the read-only question and the failure report.
 */
#include "database/database_version.h"

#include "database/database_access.h"
#include "database/database_compact.h"
#include "database/plu_menu_queries.h"
#include "database/schema_changes.h"
#include "database/site_schema.h"
#include "database/upgrade_log.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "platform/dao/dao.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QDir>
#include <map>

using namespace platform::dao;
using namespace platform::forms;

int32_t CurrentDatabaseVersion = 0;
bool recreateMenuQueries = false;

namespace {
constexpr const char* kModule = "DatabaseUpdates";

// The map is built on first use, so steps may register during the static initialisation of other
// source files, whatever its order.
std::map<int, UpgradeStep>& steps()
{
    static std::map<int, UpgradeStep> s;
    return s;
}

// An empty or non-numeric value counts as 0.
int32_t versionNumber(const QVariant& v)
{
    // The cast drops a fraction: 12.7 counts as 12.
    return int32_t(platform::vb::NullSafeNum(v).toDouble());
}

// The failure of a step: the tag says which operation stopped.
struct StepFailed {
    QString tag;
};

// Raises 91 instead of dereferencing a null pointer when the database is closed; the driver's
// catch then handles it like an engine error.
Database& db()
{
    if (!TheDatabase)
        platform::raise(91, {}, QString::fromLatin1(kModule));
    return *TheDatabase;
}

// Opens exclusively or raises the engine's refusal (a closed database must not
// be read as if it were open).
void openExclusiveOrRaise()
{
    FS_TRACE(kModule, "Sub openExclusiveOrRaise");
    if (!OpenVeltraDbase(true)) {
        // A refusal that left no error number becomes 3356, which runDatabaseUpgrade counts as
        // held elsewhere.
        const int n = platform::Err.Number ? platform::Err.Number : 3356;
        platform::raise(n, platform::Err.Description, platform::Err.Source);
    }
}

void commitAndClose(bool databaseSetup)
{
    FS_TRACE(kModule, "Sub commitAndClose", faults::fsArgs("databaseSetup", databaseSetup));
    if (!databaseSetup)
        return;
    // The level is tested because a step may already have ended the transaction itself. The commit
    // has to come before the close.
    if (mainWorkspace && mainWorkspace->transactionLevel() > 0)
        mainWorkspace->CommitTrans();
    CloseVeltraDbase();
}

// Constraint removal and schema completion share one transaction, so an error in either is rolled
// back by the driver. The menu queries and table drops follow the commit, and a failure there
// leaves the schema changes in place.
void finalPass()
{
    FS_TRACE(kModule, "Sub finalPass");
    openExclusiveOrRaise();
    mainWorkspace->BeginTrans();
    removeZeroLengthConstraintsFromDatabase(db());
    const QString lines = completeSiteSchema(db(), *mainWorkspace, schemaUpdateDatabasePath());
    mainWorkspace->CommitTrans();
    // An empty text means the schema needed nothing, so no log entry is made.
    if (!lines.isEmpty()) {
        database::upgradeLog::structureChanged();
        database::upgradeLog::writeMaintenanceBlock(lines);
    }
    if (recreateMenuQueries)
        CreatePluMenuQuerydef(db());
    for (const char* t : {"Registers", "Defaults", "MYOBInvoice", "MyobParameters"}) {
        const QString name = QString::fromLatin1(t);
        if (findTbl(db(), name))
            db().Execute(QStringLiteral("DROP TABLE ") + name);
    }
    CloseVeltraDbase();
}

// A step that fails by returning a tag has no engine text, so tag db7 gives "[] - [db7]" after the
// opening sentence.
void failureReport(const QString& description, const QString& tag)
{
    FS_TRACE(kModule, "Sub failureReport", faults::fsArgs("tag", tag));
    const QString shortName = platform::os::appShortName;
    QString text = QStringLiteral("Error updating current ") + shortName + QStringLiteral(" database.  [") +
        description + QLatin1Char(']');
    // A failure before any step (the database could not be opened) has no step to name.
    if (!tag.isEmpty())
        text += QStringLiteral(" - [") + tag + QLatin1Char(']');
    MsgBox(text, vbCritical, shortName);
    platform::endProgram(1);
}

// Two separate try blocks, so that a failing rollback does not keep the database from being
// closed. Errors are dropped here because the failure that led to this call is the one to report.
void rollBackAndClose()
{
    try {
        if (mainWorkspace && mainWorkspace->transactionLevel() > 0)
            mainWorkspace->Rollback();
    } catch (const platform::RuntimeError&) {
    }
    try {
        CloseVeltraDbase();
    } catch (const platform::RuntimeError&) {
    }
}
}  // namespace

namespace {
bool bringToCurrentVersion(const QString& dbName, bool& heldElsewhere, bool heldReturns);
}  // namespace

// The number is not checked: a step outside 0 to 37 is stored, but the driver does not look it up.
void registerUpgradeStep(int n, UpgradeStep step)
{
    steps()[n] = std::move(step);
}

void clearUpgradeSteps()
{
    steps().clear();
}

int32_t GetDatabaseVersion(const QString& dbToChk)
{
    FS_PROC(kModule, "Function GetDatabaseVersion", faults::fsArgs("dbToChk", dbToChk));
    int32_t version = 0;
    // A missing table, an empty table and a value that is not a number all give 0, which sends the
    // database through step 0.
    if (findTbl(db(), QStringLiteral("DatabaseVersion"))) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * from DatabaseVersion"));
        if (!rs->EOF_() && !rs->BOF())
            version = versionNumber(rs->Fields(QStringLiteral("DatabaseVersionNumber")).Value());
        rs->Close();
    }
    return version;
}

// The DatabaseVersion table must exist and the database be open. A stored 12 becomes 13; with no
// row the old value stays null, counts as 0, and the new row gets 1.
void BumpDatabaseVersion()
{
    FS_PROC(kModule, "Sub BumpDatabaseVersion");
    auto rs = db().OpenRecordset(QStringLiteral("DatabaseVersion"), dbOpenTable);
    QVariant old;
    if (AnyData(*rs)) {
        old = rs->Fields(QStringLiteral("DatabaseVersionNumber")).Value();
        rs->Edit();
    } else {
        rs->AddNew();
    }
    const int32_t next = versionNumber(old) + 1;
    rs->Fields(QStringLiteral("DatabaseVersionNumber")).setValue(next);
    CurrentDatabaseVersion = next;
    rs->Update();
    rs->Close();
    database::upgradeLog::structureChanged();
}

bool SetupDatabaseForUpdate(bool& databaseSetup, bool skipCompact)
{
    FS_PROC(kModule, "Sub SetupDatabaseForUpdate",
            faults::fsArgs("databaseSetup", databaseSetup, "skipCompact", skipCompact));
    // databaseSetup is still false only in the first round, which limits the compaction to one per
    // driver call. It must precede BeginTrans, since it closes the database and replaces its file.
    if (!databaseSetup && !skipCompact) {
        if (!CompactOrRepairTheSecureDatabase(false, true, false, currentDatabasePath,
                                              platform::os::appShortName + QStringLiteral(" startup "))) {
            platform::endProgram(1);
            return false;
        }
    }
    mainWorkspace->BeginTrans();
    OpenVeltraDbase(true);
    // From here on commitAndClose has a transaction to finish, and later rounds skip the
    // compaction.
    databaseSetup = true;
    return true;
}

// Example: a database at 36 runs step 36 and then step 37. The third round reads 38 and only marks
// the final pass as due, and the fourth runs it and returns version 38 with stepsRun 2.
UpgradeResult runDatabaseUpgrade(bool compact)
{
    FS_PROC(kModule, "Function runDatabaseUpgrade", faults::fsArgs("compact", compact));
    UpgradeResult result;
    bool databaseSetup = false;
    bool finalPassDue = false;
    recreateMenuQueries = false;
    QString tag;
    try {
        for (;;) {
            if (finalPassDue) {
                finalPass();
                return result;
            }
            openExclusiveOrRaise();
            CurrentDatabaseVersion = GetDatabaseVersion(currentDatabasePath);
            // Closed again because the compaction in the set-up needs the file to itself.
            CloseVeltraDbase();

            const int32_t v = CurrentDatabaseVersion;
            result.version = v;
            // A negative version, or one above 38, takes the else branch: no step runs, but the
            // final pass still does.
            if (v >= 0 && v < kCurrentDatabaseVersion) {
                if (!SetupDatabaseForUpdate(databaseSetup, !compact)) {
                    result.failed = result.ended = true;
                    return result;
                }
                auto it = steps().find(int(v));
                if (it == steps().end()) {
                    tag = QStringLiteral("db%1").arg(v);
                    throw StepFailed{tag};
                }
                if (v == 0) {
                    // The tag is set before the work, so a run-time error leaving the step carries
                    // it to the report.
                    tag = QStringLiteral("db0-UDB2V1");
                    const QString failed = it->second();
                    if (!failed.isEmpty())
                        throw StepFailed{failed};
                    openExclusiveOrRaise();
                    tag = QStringLiteral("db0-DBVER");
                    // BumpDatabaseVersion opens this table and would fail without it.
                    if (!findTbl(db(), QStringLiteral("DatabaseVersion")))
                        db().Execute(QStringLiteral("Create table DatabaseVersion (DatabaseVersionNumber LONG)"));
                    BumpDatabaseVersion();
                    tag.clear();
                } else {
                    // The tag is empty for these steps, so a run-time error is reported by its
                    // description alone, while a returned tag is reported by name.
                    const QString failed = it->second();
                    if (!failed.isEmpty())
                        throw StepFailed{failed};
                    // A step may have closed the database, and the bump needs it open.
                    if (!DatabaseIsOpen)
                        openExclusiveOrRaise();
                    BumpDatabaseVersion();
                }
                result.stepsRun++;
            } else {
                if (!SetupDatabaseForUpdate(databaseSetup, true)) {
                    result.failed = result.ended = true;
                    return result;
                }
                finalPassDue = true;
            }
            // Commits the new number before the next step starts, so a failure in step 37 after
            // step 36 leaves 37 stored.
            commitAndClose(databaseSetup);
        }
    } catch (const StepFailed& f) {
        result.tag = f.tag;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        result.description = e.description();
        result.tag = tag;
        result.heldElsewhere = platform::dao::isStorageFault(e) || e.number() == 3356;
    }
    // Reached from both catches; result.version still names the step that stopped.
    result.failed = true;
    rollBackAndClose();
    return result;
}

bool updateDatabaseVersion(const QString& dbName)
{
    bool ignored = false;
    return bringToCurrentVersion(dbName, ignored, false);
}

bool updateDatabaseVersion(const QString& dbName, bool& heldElsewhere)
{
    return bringToCurrentVersion(dbName, heldElsewhere, true);
}

namespace {
bool bringToCurrentVersion(const QString& dbName, bool& heldElsewhere, bool heldReturns)
{
    FS_PROC(kModule, "Sub updateDatabaseVersion", faults::fsArgs("dbName", dbName));
    heldElsewhere = false;
    // Passed as a function because the version changes while the steps run.
    faults::setDatabaseVersionSource([] { return int(CurrentDatabaseVersion); });
    QString tag = QStringLiteral("db0-CDB");

    try {
        const QString shortName = platform::os::appShortName;
        const QString fileName = database::databaseBaseName() + QStringLiteral(".mdb");
        // The file as it exists, whatever the case of its name.
        const QString inWorkingDir = platform::os::findFile(QDir::current().filePath(fileName));
        // Settled before the driver opens the file for writing. Declining is the user's choice and
        // ends with code 0.
        if (!inWorkingDir.isEmpty() && platform::os::isReadOnly(inWorkingDir)) {
            const int answer = MsgBox(
                QStringLiteral("The database that ") + shortName +
                    QStringLiteral(" has tried to open is 'Read Only'.  ") +
                    QStringLiteral("Do you wish to clear this flag and proceed?  ") + QStringLiteral("\r\n\r\n") +
                    QStringLiteral("Selecting 'No' will terminate ") + shortName + QStringLiteral("."),
                vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Opening database - Warning"));
            if (answer != vbYes) {
                CloseVeltraDbase();
                platform::endProgram(0);
                return false;
            }
            platform::os::setReadOnly(inWorkingDir, false);
        }
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        rollBackAndClose();
        failureReport(e.description(), tag);
        return false;
    }
    const UpgradeResult r = runDatabaseUpgrade(true);
    // The compaction has shown its message and the program was told to end, so no second report
    // follows.
    if (r.ended)
        return false;
    // Only the overload with the flag gets a held file back as a result; for the other it goes to
    // failureReport.
    if (r.failed && r.heldElsewhere && heldReturns) {
        heldElsewhere = true;
        return false;
    }
    if (r.failed) {
        failureReport(r.description, r.tag);
        return false;
    }
    return true;
}
}  // namespace
