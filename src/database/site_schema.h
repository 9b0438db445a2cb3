#pragma once
// What the program relies on in the site database beyond the numbered steps:
// unique keys of the touch-screen tables and of the department numbers, the
// kinds of each touch-screen direct key's levels (DirectKey3900.LevelTypes),
// the gaming attribute table, and No in every Yes/No column left Null by older
// rows. Run by the final pass of every upgrade; each key or table is added
// only where missing.

#include "platform/dao/dao.h"

#include <QString>

// Brings the database's schema to what the program relies on, inside the
// caller's transaction. The maintenance lines ("Maint: ...", each followed by
// CR LF) of what it could not add: keys left out because existing rows repeat
// their columns (those rows are kept), the gaming table without its source.
QString completeSiteSchema(platform::dao::Database& db, platform::dao::Workspace& ws, const QString& schemaUpdates);

// The schema-update database: dbUpdates.mdb of the program folder unless another
// is set. The set one ("" for the default) replaces and returns the one before.
QString schemaUpdateDatabasePath();
QString setSchemaUpdateDatabasePath(const QString& path);
