/*
 * Completes the site database by looking for what is there and adding what is not, so running it
 * again on a finished database adds nothing. Two constant lists drive the unique keys and the
 * extra columns, while the gaming table is copied from a second database opened for the purpose.
 * Keys come first, then columns, then the gaming table, and the Yes/No clean-up comes last so that
 * it also covers what the earlier parts added. What cannot be added is returned as text lines
 * instead of being raised, but errors of the engine itself go on to the caller. The path of the
 * second database is kept in one process-wide setting that can be replaced and put back.
 */
#include "database/site_schema.h"

#include "database/database_access.h"
#include "database/register_numbers.h"
#include "database/schema_changes.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <utility>

using namespace platform::dao;

namespace {

// One unique key that a table should have. The columns stand in index order, which counts when an
// existing index is compared with them.
struct Key {
    const char* table;
    const char* index;
    QStringList columns;
    const char* code;  // short name in the maintenance lines
};

// A table missing from the database is passed over without a line. The 3900 entries carry the
// constraint name that the pass to version 1 gives the tables it creates, so those are recognised
// by name.
const Key kKeys[] = {
    {"DirectKey3900", "MyTableConstraint", {"RegisterNumber", "BlockNumber", "KeyPosition"}, "DK39"},
    {"FreeKey3900", "MyTableConstraint", {"RegisterNumber", "KeySize", "KeyBoard", "Keye"}, "FK39"},
    {"KeyAttribute3900", "MyTableConstraint", {"RegisterNumber", "AttributeIndex"}, "KA39"},
    {"KeyboardName3900", "MyTableConstraint", {"RegisterNumber", "KeyBoard"}, "KN39"},
    {"KeySize3900", "MyTableConstraint", {"RegisterNumber", "Address"}, "KS39"},
    {"tblDepartments", "DeptNum", {"DeptNum"}, "DEPT"},
    {"tblLinkedBarcodes", "PluNumEanNum", {"PluNum", "EanNum"}, "LEAN"},
};

// Columns added where missing.
struct Column {
    const char* table;
    const char* name;
    int type;
    int size;
};

const Column kColumns[] = {
    // A touch-screen direct key's kind of each level ("0" department, "1" PLU,
    // "-" inhibited), beside RowType, the kind of its last level.
    {"DirectKey3900", "LevelTypes", dbText, 10},
};

const QString kCrLf = QStringLiteral("\r\n");

// The static inside the function is built at the first call, and the reference lets the setter
// exchange it in place.
QString& schemaUpdateOverride()
{
    static QString path;
    return path;
}

// Names are lowered for a comparison without case, and they keep the order of the index.
QStringList indexColumns(Index& ix)
{
    QStringList names;
    for (const auto& f : ix.Fields())
        names << f->Name().toLower();
    return names;
}

// A unique index over exactly these columns, or any index of that name.
bool hasKey(TableDef& td, const Key& key)
{
    QStringList wanted;
    for (const QString& c : key.columns)
        wanted << c.toLower();
    for (const auto& ix : td.Indexes()) {
        if (ix->Name().compare(QString::fromLatin1(key.index), Qt::CaseInsensitive) == 0)
            return true;
        // The lists must match in order as well: a unique index over EanNum, PluNum does not stand
        // for the key PluNum, EanNum.
        if (ix->Unique() && indexColumns(*ix) == wanted)
            return true;
    }
    return false;
}

// Whether two rows share every column of the key (rows with an empty column
// never collide, as the index lets them be).
bool rowsRepeat(Database& db, const Key& key)
{
    QStringList cols, present;
    for (const QString& c : key.columns) {
        cols << database::sqlName(c);
        present << database::sqlName(c) + QStringLiteral(" Is Not Null");
    }
    // The inner query gives one row for each group of repeated values and the outer one counts
    // those groups. Two rows with PluNum 5 and EanNum 9 form one group, so n is 1 and the key
    // cannot be made.
    const QString sql = QStringLiteral("SELECT Count(*) AS n FROM (SELECT 1 AS x FROM %1 WHERE %2 GROUP BY %3 "
                                       "HAVING Count(*) > 1)")
                            .arg(database::sqlName(QString::fromLatin1(key.table)),
                                 present.join(QStringLiteral(" AND ")), cols.join(QStringLiteral(", ")));
    auto rs = db.OpenRecordset(sql, dbOpenSnapshot);
    const bool repeat = !rs->EOF_() && rs->Fields(QStringLiteral("n")).Value().toInt() > 0;
    rs->Close();
    return repeat;
}

QString addKeys(Database& db)
{
    QString lines;
    for (const Key& key : kKeys) {
        const QString table = QString::fromLatin1(key.table);
        const QString code = QString::fromLatin1(key.code);
        if (!findTbl(db, table))
            continue;
        TableDefPtr td = db.TableDefs().Item(table);
        if (hasKey(*td, key))
            continue;
        // The columns are checked before the rows because the query of rowsRepeat names them all
        // and would fail on a missing one.
        bool columnsThere = true;
        for (const QString& c : key.columns)
            columnsThere = columnsThere && td->Fields().contains(c);
        if (!columnsThere) {
            lines += QStringLiteral("Maint: Key Not Added, Columns Missing (%1)").arg(code) + kCrLf;
            continue;
        }
        // The engine refuses a unique index over repeating rows. Testing first turns that error
        // into a line and lets the remaining keys go on.
        if (rowsRepeat(db, key)) {
            lines += QStringLiteral("Maint: Key Not Added, Existing Rows Repeat %1 (%2)")
                         .arg(key.columns.join(QStringLiteral(", ")), code) +
                kCrLf;
            continue;
        }
        IndexPtr ix = td->CreateIndex(QString::fromLatin1(key.index));
        ix->Unique(true);
        for (const QString& c : key.columns)
            ix->Fields().Append(ix->CreateField(c));
        // The index comes into being with this append, so its uniqueness and its fields have to be
        // set before it.
        td->Indexes().Append(ix);
    }
    return lines;
}

void addColumns(Database& db)
{
    for (const Column& c : kColumns) {
        const QString table = QString::fromLatin1(c.table);
        if (!findTbl(db, table))
            continue;
        TableDefPtr td = db.TableDefs().Item(table);
        if (!td->Fields().contains(QString::fromLatin1(c.name)))
            appendField(db, *td, QString::fromLatin1(c.name), c.type, true, c.size);
    }
}

// The gaming attribute table with the rows of the schema-update database.
QString addGamingAttributes(Database& db, Workspace& ws, const QString& schemaUpdates)
{
    const QString table = QStringLiteral("GamingNewAttrs");
    if (findTbl(db, table))
        return {};
    if (schemaUpdates.isEmpty() || !QFile::exists(schemaUpdates))
        return QStringLiteral("Maint: Table Not Added, No Schema Updates (GNA)") + kCrLf;
    // Opened shared and read-only, since it is just a source of rows.
    DatabasePtr source = ws.OpenDatabase(schemaUpdates, false, true);
    if (!findTbl(*source, table)) {
        source->Close();
        return QStringLiteral("Maint: Table Not Added, No Schema Updates (GNA)") + kCrLf;
    }
    TableDefPtr from = source->TableDefs().Item(table);
    TableDefPtr td = db.CreateTableDef(table);
    QStringList names;
    // Name, type and size are carried over; indexes and other field properties of the source are
    // not.
    for (const auto& f : from->Fields()) {
        td->Fields().Append(td->CreateField(f->Name(), f->Type(), f->Size()));
        names << f->Name();
    }
    // The table has to exist in the database before a recordset can be opened on it for the rows.
    db.TableDefs().Append(td);
    auto rows = source->OpenRecordset(QStringLiteral("SELECT * FROM ") + database::sqlName(table), dbOpenSnapshot);
    auto target = db.OpenRecordset(table, dbOpenTable);
    while (!rows->EOF_()) {
        target->AddNew();
        for (const QString& n : names)
            target->Fields(n).setValue(rows->Fields(n).Value());
        target->Update();
        rows->MoveNext();
    }
    target->Close();
    rows->Close();
    source->Close();
    return {};
}

// Walks all tables but the engine's own and runs one update per Yes/No column. The Null condition
// leaves set values alone, so a repeated run changes no row.
void nullYesNoToNo(Database& db)
{
    for (const auto& td : db.TableDefs()) {
        if (td->Name().startsWith(QLatin1String("MSys")))
            continue;
        for (const auto& f : td->Fields())
            if (f->Type() == dbBoolean)
                db.Execute(QStringLiteral("UPDATE %1 SET %2 = No WHERE %2 Is Null")
                               .arg(database::sqlName(td->Name()), database::sqlName(f->Name())),
                           dbFailOnError);
    }
}

}  // namespace

QString completeSiteSchema(Database& db, Workspace& ws, const QString& schemaUpdates)
{
    FS_PROC("DatabaseUpdates", "Function completeSiteSchema");
    QString lines = addKeys(db);
    addColumns(db);
    lines += addGamingAttributes(db, ws, schemaUpdates);
    nullYesNoToNo(db);
    return lines;
}

QString schemaUpdateDatabasePath()
{
    // A set path is returned without a check that the file exists.
    if (!schemaUpdateOverride().isEmpty())
        return schemaUpdateOverride();
    // The program folder's, or an installed program's own.
    const QString inProgram = QDir(platform::os::shippedFilesFolder()).filePath(QStringLiteral("dbUpdates.mdb"));
    // When the search finds nothing, the expected path is returned all the same, so the result is
    // not empty and whoever opens the file has to test for it, as addGamingAttributes does.
    const QString found = platform::os::findFile(inProgram);
    return found.isEmpty() ? inProgram : found;
}

// Returning the previous value lets a caller set a path for a while and then hand the old one
// back.
QString setSchemaUpdateDatabasePath(const QString& path)
{
    return std::exchange(schemaUpdateOverride(), path);
}
