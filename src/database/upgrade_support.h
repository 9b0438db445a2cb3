#pragma once
// What only the upgrade steps use besides the database layer: the open site
// database, record sets of a table or SELECT, and the copying of key-function catalogues from it.

#include "platform/dao/dao.h"

#include <QString>
#include <functional>

namespace database::upg {

// TheDatabase; raises when it is closed.
platform::dao::Database& db();
// A table definition of TheDatabase.
platform::dao::TableDefPtr tableDef(const QString& name);
// Opens the rows of a table (by name) or of a SELECT, as an updatable set.
platform::dao::RecordsetPtr open(const QString& source, const platform::dao::Parameters& params = {});

// Runs f with errors ignored; the number of the error it raised, or 0.
int ignoreErrors(const std::function<void()>& f);
// Fills a key-function catalogue from the same table of the schema-update database;
// with addSkg the SKG column gets the key value's high byte.
void copyCatalogueRows(const QString& table, bool addSkg);

}  // namespace database::upg
