// Creating a version-0 site database.

#include "database/legacy_structure.h"

#include "faults/fs_guard.h"
#include "platform/dao/dao.h"

using namespace platform::dao;

namespace database::legacy {

// Columns not named in values keep whatever AddNew gives them. Nothing is stored until Update, so
// the fields can be set in any order.
void addRow(Database& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& values)
{
    FS_TRACE("LegacyStructure", "Sub addRow", faults::fsArgs("table", table));
    auto rs = db.OpenRecordset(table, dbOpenTable);
    rs->AddNew();
    for (const auto& [name, value] : values)
        rs->Fields(name).setValue(value);
    rs->Update();
    rs->Close();
}

void createLegacyDatabase(Database& db)
{
    FS_TRACE("LegacyStructure", "Sub createLegacyDatabase");
    for (const Table& t : legacyTables()) {
        auto td = db.CreateTableDef(t.name);
        for (const Field& f : t.fields)
            td->Fields().Append(td->CreateField(f.name, f.type, f.size));
        // Indexes refer to columns by name, so the fields are appended first. The finished
        // definition goes into TableDefs last, and that append creates the table.
        for (const Index& ix : t.indexes) {
            auto index = td->CreateIndex(ix.name);
            index->Primary(ix.primary);
            index->Unique(ix.unique);
            for (const QString& f : ix.fields)
                index->Fields().Append(index->CreateField(f));
            td->Indexes().Append(index);
        }
        db.TableDefs().Append(td);
    }
    // Rows wait until the whole structure exists, because addRow opens its table by name.
    for (const Row& r : legacyRows())
        addRow(db, r.table, r.values);
}

}  // namespace database::legacy
