/*
 * Changes the structure of an existing site database: adds columns, removes indexes and gives
 * columns another type. A type change does not alter the column in place. It appends a column with
 * a Temp prefix, fills it row by row through copyColumns, deletes the old column and renames the
 * new one. An index on the old column has to go before that deletion. No function here opens a
 * transaction, so steps finished before an error stay in the database unless the caller has opened
 * one.
 */
#include "database/schema_changes.h"

#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/vb_runtime.h"

#include <vector>

using namespace platform::dao;

namespace {

bool isSystemTable(const QString& name)
{
    return name.startsWith(QLatin1String("MSys"));
}

// The names are copied out first because the callers alter tables as they go, which should not
// happen while the TableDefs collection is being walked.
QStringList tableNames(Database& db)
{
    QStringList names;
    for (const auto& td : db.TableDefs())
        names << td->Name();
    return names;
}

QString nullSafeStr(const QVariant& v)
{
    return platform::vb::NullSafeStr(v).toString();
}

// The value goes through a double and the cast drops any fraction, so 12.7 becomes 12.
int32_t nullSafeNum(const QVariant& v)
{
    return int32_t(platform::vb::NullSafeNum(v).toDouble());
}

// Only creates the field. It becomes part of the table when the caller appends it to Fields.
FieldPtr newField(TableDef& td, const QString& name, int type, bool allowZeroLength)
{
    FieldPtr f = td.CreateField(name, type);
    if (allowZeroLength)
        f->AllowZeroLength(true);
    return f;
}

// Copies each source field into its target field, row by row.
void copyColumns(TableDef& td, const QStringList& from, const QStringList& to,
                 const std::function<QVariant(const QVariant&)>& convert)
{
    FS_TRACE("DatabaseUpdates", "Sub copyColumns", faults::fsArgs("from", from));
    auto rs = td.OpenRecordset(dbOpenTable);
    while (!rs->EOF_()) {
        rs->Edit();
        // from and to are paired by position and must be equally long. All columns of a row are
        // converted within one Edit and Update, so the table is read just once.
        for (int i = 0; i < from.size(); ++i)
            rs->Fields(to[i]).setValue(convert(rs->Fields(from[i]).Value()));
        rs->Update();
        rs->MoveNext();
    }
    rs->Close();
}

void replaceFields(TableDef& td, const QStringList& oldNames, const QString& prefix)
{
    FS_TRACE("DatabaseUpdates", "Sub replaceFields", faults::fsArgs("oldNames", oldNames));
    for (const QString& n : oldNames) {
        // The old column must go first, since two fields of a table cannot share a name. The
        // engine refuses to delete a column that is still part of an index, so callers remove such
        // indexes beforehand.
        td.Fields().Delete(n);
        td.Fields()(prefix + n).Name(n);
    }
}

}  // namespace

// Common types are added with ALTER TABLE, others through CreateField. The size counts for text
// and for the types in the default branch: text with size 30 becomes TEXT(30), with size 0 plain
// TEXT.
void appendField(Database& db, TableDef& td, const QString& name, int type, bool allowZeroLength, int size)
{
    FS_TRACE("DatabaseUpdates", "Sub appendField", faults::fsArgs("name", name, "type", type));
    QString word;
    switch (type) {
    case dbBoolean: word = QStringLiteral("YESNO"); break;
    case dbInteger: word = QStringLiteral("SHORT"); break;
    case dbLong: word = QStringLiteral("LONG"); break;
    case dbCurrency: word = QStringLiteral("CURRENCY"); break;
    case dbDouble: word = QStringLiteral("DOUBLE"); break;
    case dbMemo: word = QStringLiteral("MEMO"); break;
    case dbText: word = size > 0 ? QStringLiteral("TEXT(%1)").arg(size) : QStringLiteral("TEXT"); break;
    default: {
        FieldPtr f = td.CreateField(name, type, size);
        if (allowZeroLength)
            f->AllowZeroLength(true);
        td.Fields().Append(f);
        return;
    }
    }
    // Through the engine's DDL, which keeps every open view of the table in step.
    const QString table = td.Name();
    db.Execute(QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] %3").arg(table, name, word));
    // The statement above carries no zero-length setting, so it is made afterwards, on the field
    // fetched again by name from the database and not through td.
    if (allowZeroLength)
        db.TableDefs().Item(table)->Fields()(name).AllowZeroLength(true);
}

// field_Type is the numeric type code written as text, so "10" means a text column. Tables that
// already have the field are skipped; after a failure, a repeated call carries on with those still
// lacking it.
int16_t AddFieldToAllTables(Database& db, const QString& field_Name, const QString& field_Type)
{
    FS_PROC("GUIcommon", "Function AddFieldToAllTables",
            faults::fsArgs("field_Name", field_Name, "field_Type", field_Type));
    const int type = field_Type.toInt();
    for (const QString& name : tableNames(db)) {
        if (isSystemTable(name) || name == QLatin1String("DatabaseVersion"))
            continue;
        TableDefPtr td = db.TableDefs().Item(name);
        if (findField(*td, field_Name))
            continue;
        try {
            appendField(db, *td, field_Name, type, type == dbText);
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
            return int16_t(e.number());
        }
    }
    return 0;
}

int16_t dbuAddSimilarFieldsToTable(Database& db, const QString& table_Name, const QString& field_Name,
                                   const QString& field_Type, int16_t number_of_Fields)
{
    FS_PROC("GUIcommon", "Function dbuAddSimilarFieldsToTable",
            faults::fsArgs("table_Name", table_Name, "field_Name", field_Name, "field_Type", field_Type,
                           "number_of_Fields", number_of_Fields));
    TableDefPtr td = db.TableDefs().Item(table_Name);
    // Only the first name is tested. For Price with a count of 3 that is Price1: if it exists
    // nothing is added, otherwise Price1 to Price3 are. A count of 0 adds the single column Price
    // without a number.
    const QString probe = number_of_Fields != 0 ? field_Name + QStringLiteral("1") : field_Name;
    if (findField(*td, probe))
        return 0;
    const int type = field_Type.toInt();
    try {
        if (number_of_Fields == 0)
            appendField(db, *td, field_Name, type, type == dbText);
        for (int i = 1; i <= number_of_Fields; ++i)
            appendField(db, *td, field_Name + QString::number(i), type, type == dbText);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return int16_t(e.number());
    }
    return 0;
}

// Deletes every index that contains a matching field, whatever the index itself is called. With
// limitNameSize just the first nameSize characters count: KeyValue with 8 matches KeyValue1,
// KeyValue2 and KeyValue3. Case is ignored.
void DeleteIndex(TableDef& td, const QString& fieldname, bool limitNameSize, int16_t nameSize)
{
    FS_PROC("DatabaseUpdates", "Sub DeleteIndex",
            faults::fsArgs("fieldname", fieldname, "limitNameSize", limitNameSize, "nameSize", nameSize));
    auto matches = [&](const QString& name) {
        const QString a = limitNameSize ? name.left(nameSize) : name;
        const QString b = limitNameSize ? fieldname.left(nameSize) : fieldname;
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (bool found = true; found;) {
        found = false;
        for (const auto& index : td.Indexes()) {
            for (const auto& f : index->Fields())
                if (matches(f->Name())) {
                    found = true;
                    break;
                }
            if (found) {
                // Deleting changes the collection being walked, so the walk is left at once and
                // started afresh. The outer loop ends after a pass that finds no match.
                td.Indexes().Delete(index->Name());
                break;
            }
        }
    }
}

void removeZeroLengthConstraintsFromDatabase(Database& db)
{
    FS_PROC("DatabaseUpdates", "Sub removeZeroLengthConstraintsFromDatabase");
    for (const QString& name : tableNames(db)) {
        if (isSystemTable(name))
            continue;
        TableDefPtr td = db.TableDefs().Item(name);
        for (const auto& f : td->Fields())
            if ((f->Type() == dbText || f->Type() == dbMemo) && !f->AllowZeroLength())
                f->AllowZeroLength(true);
    }
}

// Widens text columns by copying them into new ones created without a size, which get the engine's
// default width. When columns were replaced, the caller's td is null on return and the table has
// to be fetched again; with no text columns, td is left as it was.
void removeTextFieldLengthRestrictions(TableDefPtr& td)
{
    FS_PROC("DatabaseUpdates", "Sub removeTextFieldLengthRestrictions");
    // Collected before any Temp column is appended, because those are text columns as well and
    // would otherwise be picked up.
    QStringList names;
    for (const auto& f : td->Fields())
        if (f->Type() == dbText)
            names << f->Name();
    if (names.isEmpty())
        return;
    QStringList temps;
    for (const QString& n : names) {
        td->Fields().Append(newField(*td, QStringLiteral("Temp") + n, dbText, true));
        temps << QStringLiteral("Temp") + n;
    }
    copyColumns(*td, names, temps, [](const QVariant& v) { return QVariant(nullSafeStr(v)); });
    replaceFields(*td, names, QStringLiteral("Temp"));
    td.reset();
}

void convertKeyValueLongFieldsToText(TableDef& td)
{
    FS_PROC("DatabaseUpdates", "Sub convertKeyValueLongFieldsToText");
    QStringList names, temps;
    for (int i = 1; i <= 3; ++i) {
        const QString n = QStringLiteral("KeyValue%1").arg(i);
        // Columns that are no longer longs are left out, so a second run finds nothing to do.
        if (td.Fields()(n).Type() == dbLong)
            names << n;
    }
    if (names.isEmpty())
        return;
    for (const QString& n : names) {
        td.Fields().Append(newField(td, QStringLiteral("Temp") + n, dbText, true));
        temps << QStringLiteral("Temp") + n;
    }
    copyColumns(td, names, temps, [](const QVariant& v) { return QVariant(nullSafeStr(v)); });
    // Has to come before replaceFields, which could not delete a KeyValue column that is still
    // indexed. The indexes removed here are not rebuilt.
    DeleteIndex(td, QStringLiteral("KeyValue"), true, 8);
    replaceFields(td, names, QStringLiteral("Temp"));
}

// Removes no indexes itself, so the field must not be part of one when this is called.
void convertIntegerFieldToLong(TableDef& td, const QString& integerFieldName)
{
    FS_PROC("DatabaseUpdates", "Sub convertIntegerFieldToLong", faults::fsArgs("integerFieldName", integerFieldName));
    const QString temp = QStringLiteral("Temp") + integerFieldName;
    td.Fields().Append(newField(td, temp, dbLong, false));
    copyColumns(td, {integerFieldName}, {temp}, [](const QVariant& v) { return QVariant(nullSafeNum(v)); });
    replaceFields(td, {integerFieldName}, QStringLiteral("Temp"));
}

// Gives RegisterNumber its six-digit text form in every table that has it under exactly that
// spelling. Tables where it is already text are skipped, so a run that stopped on an error can be
// repeated.
int16_t dbuChangeRegisterNumberFieldsToText(Database& db, const QString& dbName)
{
    FS_PROC("DatabaseUpdates", "Function dbuChangeRegisterNumberFieldsToText", faults::fsArgs("dbName", dbName));
    const QString field = QStringLiteral("RegisterNumber");
    try {
        for (const QString& name : tableNames(db)) {
            TableDefPtr td = db.TableDefs().Item(name);
            FieldPtr rn;
            for (const auto& f : td->Fields())
                if (f->Name() == field)
                    rn = f;
            if (!rn || rn->Type() == dbText)
                continue;

            // Removes all indexes except the one named PrimaryKey, whichever fields they cover,
            // and starts the walk again after each deletion. They are not created again here.
            for (bool again = true; again;) {
                again = false;
                for (const auto& index : td->Indexes())
                    if (index->Name() != QLatin1String("PrimaryKey")) {
                        td->Indexes().Delete(index->Name());
                        again = true;
                        break;
                    }
            }
            QStringList keyFields;
            if (td->Indexes().Count() > 0) {
                // After the loop above only PrimaryKey can be left, so the first index is that
                // one. Its field names are kept in order for the rebuild; a key without
                // RegisterNumber stays in place.
                auto pk = td->Indexes().Item(0);
                QStringList fields;
                for (const auto& f : pk->Fields())
                    fields << f->Name();
                if (fields.contains(field)) {
                    keyFields = fields;
                    td->Indexes().Delete(pk->Name());
                }
            }

            td->Fields().Append(newField(*td, QStringLiteral("TempRegisterNumber"), dbText, false));
            // Zeros are put in front and the last six characters kept: 42 becomes 00000042 and
            // then 000042, while 1234567 becomes 234567.
            copyColumns(*td, {field}, {QStringLiteral("TempRegisterNumber")}, [](const QVariant& v) {
                return QVariant((QStringLiteral("000000") + nullSafeStr(v)).right(6));
            });
            td->Fields().Delete(field);
            td->Fields()(QStringLiteral("TempRegisterNumber")).Name(field);

            // The key names its columns, so it can be rebuilt only once the new column bears the
            // old name. For DirectKey this restores RegisterNumber with KeyNumber. Rows whose
            // numbers became equal by the cut to six digits would break the unique key and end the
            // run with an error.
            if (!keyFields.isEmpty()) {
                IndexPtr pk = td->CreateIndex(QStringLiteral("PrimaryKey"));
                pk->Primary(true);
                pk->Unique(true);
                for (const QString& f : keyFields)
                    pk->Fields().Append(pk->CreateField(f));
                td->Indexes().Append(pk);
            }
        }
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return int16_t(e.number());
    }
    return 0;
}
