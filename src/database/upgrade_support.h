#pragma once
// What the upgrade steps use of the database layer, in one place: the open
// site database and workspace, the look-ups and the schema operations.

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace upg {

platform::dao::Database& db();
platform::dao::Workspace& workspace();
// A table definition taken from the catalogue afresh.
platform::dao::TableDefPtr tableDef(const QString& name);
QString databasePath();
QString schemaUpdatePath();

bool openExclusive();
void closeDatabase();

bool findTbl(const QString& name);
bool findField(const QString& table, const QString& field);
bool findRelation(const QString& name);
bool anyData(platform::dao::Recordset& rs);
// Opens the rows of a table (by name) or of a SELECT, as an updatable set.
platform::dao::RecordsetPtr open(const QString& source, const platform::dao::Parameters& params = {});

int16_t addSimilarFields(const QString& table, const QString& field, const QString& type,
                         int16_t count);
int16_t addFieldToAllTables(const QString& field, const QString& type);
void deleteIndex(const QString& table, const QString& field, bool limitNameSize = false,
                 int16_t nameSize = 0);
void removeTextFieldLengthRestrictions(const QString& table);
void convertKeyValueLongFieldsToText(const QString& table);
void convertIntegerFieldToLong(const QString& table, const QString& field);
int16_t changeRegisterNumberFieldsToText(const QString& dbName);
int16_t changeRegTypeInAllTables(const QString& regNum, int16_t newType);
int16_t createPluMenuQuerydef();

// Runs f with errors ignored; the number of the error it raised, or 0.
int ignoreErrors(const std::function<void()>& f);
// Fills a key-function catalogue from the same table of the schema-update database;
// with addSkg the SKG column gets the key value's high byte.
void copyCatalogueRows(const QString& table, bool addSkg);

// Adds a field to a table definition (appended at once).
void appendField(platform::dao::TableDef& td, const QString& name, int type,
                 bool allowZeroLength = false, int size = 0);

}  // namespace upg
