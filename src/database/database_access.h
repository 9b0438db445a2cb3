#pragma once
// The one connection to the site database that the whole program shares, the
// record-set test every form uses, and the exact-name look-ups of tables,
// fields, relations and stored queries.

#include "platform/dao/dao.h"
#include "platform/hooks.h"

#include <QString>
#include <functional>

// The open site database (none while closed). Set only by OpenVeltraDbase,
// released only by CloseVeltraDbase.
extern platform::dao::DatabasePtr TheDatabase;
extern bool DatabaseIsOpen;
// Mode of the last successful open; meaningful only while DatabaseIsOpen.
extern bool DatabaseOpenExclusive;
// Full path of the site database file.
extern QString currentDatabasePath;
// Workspace 0 of the engine, taken by the main window's load.
extern platform::dao::Workspace* mainWorkspace;

// Opens, reopens in the other mode, or reuses TheDatabase. False when the engine
// refused; the database is then closed.
bool OpenVeltraDbase(bool exclusive);
void CloseVeltraDbase();
// True when the record set holds at least one row (not both BOF and EOF).
bool AnyData(platform::dao::Recordset& rs);

// Look-ups by exact name, letter case included.
bool findTbl(platform::dao::Database& db, const QString& tname);
bool findField(platform::dao::TableDef& td, const QString& fname);
bool findRelation(platform::dao::Database& db, const QString& rname);
bool findQueryDef(platform::dao::Database& db, const QString& qname);

namespace database {

// What this layer takes from the start-up identity, which lives above it.
// installProgramServices() installs them; a call while one is missing raises
// 91 naming it.
struct Hooks {
    platform::Hook<QString()> appDisplayName{"database::hooks().appDisplayName"};
    platform::Hook<QString()> databaseBaseName{"database::hooks().databaseBaseName"};
    // The version text of the comms log's maintenance block.
    platform::Hook<QString()> versionText{"database::hooks().versionText"};
};
Hooks& hooks();

QString appDisplayName();
QString databaseBaseName();

}  // namespace database
