#pragma once
// Changes to the schema of the site database made through the table, field and
// index definitions: new fields, index removal, empty texts allowed, text
// fields rebuilt, and field type changes that keep the values.
//
// They run inside the caller's transaction on a database opened exclusively;
// none of them opens, closes or commits anything.

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>

// Adds field_Name (type code as decimal text, e.g. "10") to every table that
// lacks it, except the engine's "MSys" tables and DatabaseVersion. 0, or the
// engine's error number of the append that failed.
int16_t AddFieldToAllTables(platform::dao::Database& db, const QString& field_Name, const QString& field_Type);
// Adds field_Name (count 0) or field_Name1 .. field_NameN to a table unless the
// first of them exists. 0, or the engine's error number.
int16_t dbuAddSimilarFieldsToTable(platform::dao::Database& db, const QString& table_Name, const QString& field_Name,
                                   const QString& field_Type, int16_t number_of_Fields);
// Deletes every index holding the field (names compared without case; with
// limitNameSize only the first nameSize characters).
void DeleteIndex(platform::dao::TableDef& td, const QString& fieldname, bool limitNameSize = false,
                 int16_t nameSize = 0);
// Every text and memo field of every non-"MSys" table accepts an empty text.
void removeZeroLengthConstraintsFromDatabase(platform::dao::Database& db);
// Rebuilds every text field of the table as a text field without a size;
// releases td (callers take the definition afresh).
void removeTextFieldLengthRestrictions(platform::dao::TableDefPtr& td);

// KeyValue1..3 that are Long become Text, values kept.
void convertKeyValueLongFieldsToText(platform::dao::TableDef& td);
// The field becomes Long, values kept (empty or non-numeric: 0).
void convertIntegerFieldToLong(platform::dao::TableDef& td, const QString& integerFieldName);
// Every numeric RegisterNumber becomes six-digit text, the primary key kept.
// 0, or the engine's error number that stopped it.
int16_t dbuChangeRegisterNumberFieldsToText(platform::dao::Database& db, const QString& dbName);

// Adds one field to the table through the engine's DDL (a type code with a
// DDL word; others through the definition), empty texts allowed when asked.
void appendField(platform::dao::Database& db, platform::dao::TableDef& td, const QString& name, int type,
                 bool allowZeroLength = false, int size = 0);
