#pragma once
// The schema-update database shipped beside the program ("dbUpdates.mdb"): the
// key-function catalogues and key-group tables the upgrade chain copies from,
// and the attribute tables of the touch-screen keyboard conversion.

namespace platform::dao {
class Database;
}

namespace database::schemaUpdates {

// Creates the tables with their rows in an empty, open database.
void createSchemaUpdateDatabase(platform::dao::Database& db);

}  // namespace database::schemaUpdates
