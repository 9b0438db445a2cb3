#pragma once
// The site database as it stood before structure versions were kept
// (version 0): the tables the pass to version 1 and the numbered upgrade steps
// start from, plus the columns the rest of the program reads that no step adds.
// The shipped blank site database is this structure taken through the whole
// upgrade chain.

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace platform::dao {
class Database;
}

namespace database::legacy {

// Engine field type codes.
enum FieldType : int {
    tBoolean = 1,
    tInteger = 3,
    tLong = 4,
    tCurrency = 5,
    tDouble = 7,
    tText = 10,
    tMemo = 12,
};

struct Field {
    QString name;
    int type;
    int size = 0;  // text size; 0 = the engine's default for the type
};

struct Index {
    QString name;
    std::vector<QString> fields;
    bool primary = false;
    bool unique = false;
};

struct Table {
    QString name;
    std::vector<Field> fields;
    std::vector<Index> indexes;
};

// One reference row shipped in every version-0 database.
struct Row {
    QString table;
    std::vector<std::pair<QString, QVariant>> values;
};

// Every table of a version-0 site database, in creation order.
const std::vector<Table>& legacyTables();

// The reference rows of a version-0 site database: the one `Defaults` row,
// the register models that predate the upgrade chain and the catalogue rows.
const std::vector<Row>& legacyRows();

// Creates the version-0 structure with its reference rows in an empty,
// open database.
void createLegacyDatabase(platform::dao::Database& db);

// Adds one row to a table by column name (used for the reference rows and by
// fixtures that fill a version-0 database).
void addRow(platform::dao::Database& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& values);

}  // namespace database::legacy
