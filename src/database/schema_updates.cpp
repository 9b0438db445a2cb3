// Contents of the schema-update database.

#include "database/schema_updates.h"

#include "faults/fs_guard.h"
#include "link/type_rows.h"
#include "platform/dao/dao.h"

#include <algorithm>

using namespace platform::dao;

namespace database::schemaUpdates {

namespace {

// The types whose free key catalogues the schema-update database carries.
constexpr int16_t kCatalogueTypes[] = {1300, 3900, 3901, 1371, 1020, 801, 1370, 1352, 1150, 1044};
// Each type has to occur exactly once in the register-type table, so a mistyped or repeated code
// there stops the build instead of producing a catalogue for a type the table does not have.
static_assert(std::ranges::all_of(kCatalogueTypes,
                                  [](int16_t type) {
                                      return std::ranges::count(rvlink::regtypes::kTypeCodes, type) == 1;
                                  }),
              "a catalogue for types of the register-type table only");

}  // namespace

// No table is looked up before it is created, so the database has to be empty: the function builds
// the whole content once and is not a repair of an existing file.
void createSchemaUpdateDatabase(Database& db)
{
    FS_TRACE("SchemaUpdates", "Sub createSchemaUpdateDatabase");
    // Every catalogue names the empty key (65535, "INHIBIT"); the functions the
    // upgrade steps add themselves (CREDIT 9, MEMBER ENQUIRY) are left to them.
    for (int type : kCatalogueTypes) {
        // Type 1300 gives FreeKeyFunction1300. The pass to version 1 builds its catalogue names by
        // the same pattern, so the two have to change together.
        const QString t = QStringLiteral("FreeKeyFunction%1").arg(type);
        db.Execute(QStringLiteral("Create table ") + t +
                   QStringLiteral(" (RegType INTEGER, KeyFunction TEXT, KeyValue LONG, "
                                  "CONSTRAINT MyFieldConstraint PRIMARY KEY (KeyValue))"));
        // The values are bound in the order of the column list, and dbFailOnError makes a refused
        // row raise instead of leaving the catalogue without its empty key.
        db.Execute(
            QStringLiteral("Insert into ") + t + QStringLiteral(" (RegType, KeyFunction, KeyValue) values (?, ?, ?)"),
            dbFailOnError, {type, QStringLiteral("INHIBIT"), 65535});
    }
    // Type 820 is created on its own because its catalogue has the extra SKG column. It must stay
    // out of kCatalogueTypes, which would create the same table a second time.
    db.Execute(QStringLiteral("Create table FreeKeyFunction820 (RegType INTEGER, KeyFunction TEXT, KeyValue LONG, "
                              "SKG LONG, CONSTRAINT MyFieldConstraint PRIMARY KEY (KeyValue))"));
    db.Execute(
        QStringLiteral("Insert into FreeKeyFunction820 (RegType, KeyFunction, KeyValue, SKG) values (?, ?, ?, ?)"),
        dbFailOnError, {820, QStringLiteral("INHIBIT"), 65535, 255});
    // SKG is the primary key of these four tables, so the INHIBIT row takes 255 and no other row
    // may use it.
    for (const char* t : {"SKGs", "SKGb", "SKG820", "SKG1020"}) {
        const QString name = QString::fromLatin1(t);
        db.Execute(QStringLiteral("Create table ") + name +
                   QStringLiteral(" (VeltraSmart YESNO, Description TEXT, SKGt TEXT, SKG LONG, "
                                  "CONSTRAINT MyFieldConstraint PRIMARY KEY (SKG))"));
        db.Execute(QStringLiteral("Insert into ") + name +
                       QStringLiteral(" (VeltraSmart, Description, SKGt, SKG) values (?, ?, ?, ?)"),
                   dbFailOnError, {false, QStringLiteral("INHIBIT"), QStringLiteral("INHIBIT"), 255});
    }
    // These two tables get their columns but no rows here. addGamingAttributes copies the fields
    // of GamingNewAttrs one by one, so a column changed here reaches the site databases that still
    // lack the table.
    for (const char* t : {"VeltraSmartNewAttrs", "GamingNewAttrs"})
        db.Execute(QStringLiteral("Create table ") + QString::fromLatin1(t) +
                   QStringLiteral(" (AttributeIndex LONG, Attribute INTEGER, KeyName TEXT, V0_1 YESNO)"));
}

}  // namespace database::schemaUpdates
