#pragma once
// The one connection to the site database that the whole program shares, the
// record-set test every form uses, and the exact-name look-ups of tables,
// fields, relations and stored queries.

#include "link/site_database.h"
#include "platform/dao/dao.h"

#include <QString>
#include <functional>

// TheDatabase (link/site_database.h), the open site database, is set only by
// OpenVeltraDbase and released only by CloseVeltraDbase.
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

// The edition's names, set at start-up (empty for the editions that set only
// the short name).
extern QString appDisplayName;    // main window caption and About
extern QString databaseBaseName;  // base name of the edition's database file

namespace database {

// Raises the storage fault (3260) when another program reads or writes the
// open site database, so that this program cannot have the file to itself
// (a compaction, which replaces the file). Nothing when it is not open.
void raiseIfHeldElsewhere();
// Runs work while this program holds a read of the open site database, so
// that no other program writes the file meanwhile (a copy of it is whole);
// a database another program keeps readers out of raises 3260 first.
void whileReadHeld(const std::function<void()>& work);
// The site database closed by a failed command opened shared again; while
// another program keeps it out of reach the user is told why and retries,
// or ends the program (no command may meet a closed database).
void reopenSiteDatabase();
// Whether a and b name the same file.
bool sameFile(const QString& a, const QString& b);

// The edition's names, the short name for an edition without its own.
QString appDisplayName();
QString databaseBaseName();

}  // namespace database
