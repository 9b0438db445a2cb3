// The database services the upgrade chain works with: the open database, the
// catalogue look-ups and the schema operations, and the step loop.

#include "database/upgrade_support.h"
#include "database/database_access.h"
#include "database/upgrade_driver.h"
#include "database/upgrade_log.h"
#include "database/upgrade_steps.h"

#include "faults/fs_guard.h"
#include "platform/errors.h"

#include "platform/os.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace platform::dao;

namespace {

struct Context {
    Workspace* ws = nullptr;
    QString path;
    QString updatesPath;
    DatabasePtr db;
    bool exclusive = false;
    // The start-up driver runs the steps: the site database (TheDatabase on
    // mainWorkspace) and the schema-update database of the program folder.
    bool site = false;
};
Context& ctx()
{
    static Context c;
    return c;
}

bool exactName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }

}  // namespace

// ---- log -------------------------------------------------------------------------

namespace upgradeLog {

bool DatabaseStructureChanged = false;

Settings& settings()
{
    static Settings s;
    return s;
}

void beginPass() { DatabaseStructureChanged = false; }
void structureChanged() { DatabaseStructureChanged = true; }

void writeMaintenanceBlock(const QString& lines)
{
    FS_PROC("DatabaseUpdates", "Sub writeMaintenanceBlock");
    const Settings& s = settings();
    if (!s.registerLogEnabled || !DatabaseStructureChanged || s.logFileName.isEmpty())
        return;
    QFile f(s.logFileName);
    if (f.exists())
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    if (!f.open(QIODevice::Append))
        platform::raise(75, {}, QStringLiteral("DatabaseUpdates"));
    f.write(maintenanceBlock(s.versionText, QDateTime::currentDateTime(), lines).toLatin1());
}

}  // namespace upgradeLog

// ---- services --------------------------------------------------------------------

namespace upg {

void setDatabase(Workspace& ws, const QString& path, const QString& schemaUpdates)
{
    ctx().site = false;
    ctx().ws = &ws;
    ctx().path = path;
    ctx().updatesPath = schemaUpdates;
}

void useSiteDatabase()
{
    if (ctx().site)
        return;
    closeDatabase();
    ctx().site = true;
}

Database& db()
{
    const DatabasePtr& d = ctx().site ? TheDatabase : ctx().db;
    if (!d)
        platform::raise(3420, {}, QStringLiteral("DatabaseUpdates"));
    return *d;
}
Workspace& workspace()
{
    Workspace* ws = ctx().site ? mainWorkspace : ctx().ws;
    if (!ws)
        platform::raise(3029, QStringLiteral("No workspace"), QStringLiteral("DatabaseUpdates"));
    return *ws;
}
QString databasePath() { return ctx().site ? currentDatabasePath : ctx().path; }
QString schemaUpdatePath()
{
    if (!ctx().site)
        return ctx().updatesPath;
    const QString inProgram = QDir(platform::os::appPath()).filePath(QStringLiteral("dbUpdates.mdb"));
    const QString found = platform::os::findFile(inProgram);
    return found.isEmpty() ? inProgram : found;
}

TableDefPtr tableDef(const QString& name)
{
    db().TableDefs().Refresh();
    return db().TableDefs().Item(name);
}

bool openExclusive()
{
    if (ctx().site)
        return OpenVeltraDbase(true);
    if (ctx().db && ctx().exclusive)
        return true;
    closeDatabase();
    try {
        ctx().db = ctx().ws->OpenDatabase(ctx().path, true, false);
        ctx().exclusive = true;
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return false;
    }
}

void closeDatabase()
{
    if (ctx().site) {
        CloseVeltraDbase();
        return;
    }
    if (ctx().db)
        ctx().db->Close();
    ctx().db.reset();
}

bool findTbl(const QString& name)
{
    db().TableDefs().Refresh();
    for (const auto& td : db().TableDefs())
        if (exactName(td->Name(), name))
            return true;
    return false;
}

bool findField(const QString& table, const QString& field)
{
    for (const auto& f : tableDef(table)->Fields())
        if (exactName(f->Name(), field))
            return true;
    return false;
}

bool findRelation(const QString& name)
{
    for (const auto& r : db().Relations())
        if (exactName(r->Name(), name))
            return true;
    return false;
}

RecordsetPtr open(const QString& source, const Parameters& params)
{
    // Each text is new to the connection: a statement kept from before a column
    // was added would still report the old columns.
    static qint64 serial = 0;
    ++serial;
    QString sql = source.contains(QLatin1Char(' ')) ? source : QStringLiteral("SELECT * FROM [%1]").arg(source);
    const QString probe = QStringLiteral("%1 = %1").arg(serial);
    sql += sql.contains(QLatin1String(" where "), Qt::CaseInsensitive) ? QStringLiteral(" AND ") + probe
                                                                        : QStringLiteral(" WHERE ") + probe;
    return db().OpenRecordset(sql, dbOpenDynaset, params);
}

bool anyData(Recordset& rs) { return !(rs.BOF() && rs.EOF_()); }

int ignoreErrors(const std::function<void()>& f)
{
    try {
        f();
        return 0;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return e.number() != 0 ? e.number() : -1;
    }
}

void appendField(TableDef& td, const QString& name, int type, bool allowZeroLength, int size)
{
    // Through the engine's DDL, which keeps every open view of the table in step.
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
        auto f = td.CreateField(name, type, size);
        if (allowZeroLength)
            f->AllowZeroLength(true);
        td.Fields().Append(f);
        return;
    }
    }
    const QString table = td.Name();
    db().Execute(QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] %3").arg(table, name, word));
    if (allowZeroLength)
        tableDef(table)->Fields()(name).AllowZeroLength(true);
}

int16_t addSimilarFields(const QString& table, const QString& field, const QString& type, int16_t count)
{
    auto td = tableDef(table);
    const QString probe = count != 0 ? field + QLatin1Char('1') : field;
    for (const auto& f : td->Fields())
        if (exactName(f->Name(), probe)) {
            return 0;
        }
    const int code = type.toInt();
    try {
        if (count == 0)
            appendField(*td, field, code, code == dbText);
        for (int i = 1; i <= count; ++i)
            appendField(*td, field + QString::number(i), code, code == dbText);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return int16_t(e.number());
    }
    return 0;
}

int16_t addFieldToAllTables(const QString& field, const QString& type)
{
    db().TableDefs().Refresh();
    std::vector<QString> names;
    for (const auto& td : db().TableDefs())
        names.push_back(td->Name());
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("MSys")) || exactName(name, QStringLiteral("DatabaseVersion")))
            continue;
        if (findField(name, field))
            continue;
        try {
            auto td = tableDef(name);
            appendField(*td, field, type.toInt(), type.toInt() == dbText);
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
            return int16_t(e.number());
        }
    }
    return 0;
}

void deleteIndex(const QString& table, const QString& field, bool limitNameSize, int16_t nameSize)
{
    for (;;) {
        auto td = tableDef(table);
        QString victim;
        for (const auto& ix : td->Indexes()) {
            for (const auto& f : ix->Fields()) {
                const QString n = limitNameSize ? f->Name().left(nameSize) : f->Name();
                if (n.compare(field, Qt::CaseInsensitive) == 0) {
                    victim = ix->Name();
                    break;
                }
            }
            if (!victim.isEmpty())
                break;
        }
        if (victim.isEmpty())
            return;
        td->Indexes().Delete(victim);
    }
}

namespace {

// Replaces each named field by a new one of the given type, values converted.
void replaceFields(const QString& table, const std::vector<QString>& names, int type, bool azl,
                   const std::function<QVariant(const QVariant&)>& convert)
{
    if (names.empty())
        return;
    {
        auto td = tableDef(table);
        for (const QString& n : names)
            appendField(*td, QStringLiteral("Temp") + n, type, azl);
    }
    QString sets;
    auto rs = open(table);
    while (!rs->EOF_()) {
        rs->Edit();
        for (const QString& n : names)
            rs->Fields(QStringLiteral("Temp") + n).setValue(convert(rs->Fields(n).Value()));
        rs->Update();
        rs->MoveNext();
    }
    rs->Close();
}

void swapInFields(const QString& table, const std::vector<QString>& names)
{
    for (const QString& n : names) {
        auto td = tableDef(table);
        td->Fields().Delete(n);
        td = tableDef(table);
        td->Fields()(QStringLiteral("Temp") + n).Name(n);
    }
}

QVariant asText(const QVariant& v) { return isNull(v) ? QVariant(QString()) : QVariant(v.toString()); }

}  // namespace

void removeTextFieldLengthRestrictions(const QString& table)
{
    std::vector<QString> names;
    for (const auto& f : tableDef(table)->Fields())
        if (f->Type() == dbText)
            names.push_back(f->Name());
    replaceFields(table, names, dbText, true, asText);
    swapInFields(table, names);
}

void convertKeyValueLongFieldsToText(const QString& table)
{
    std::vector<QString> names;
    auto td = tableDef(table);
    for (int i = 1; i <= 3; ++i) {
        const QString n = QStringLiteral("KeyValue%1").arg(i);
        if (td->Fields()(n).Type() == dbLong)
            names.push_back(n);
    }
    if (names.empty())
        return;
    replaceFields(table, names, dbText, true, asText);
    deleteIndex(table, QStringLiteral("KeyValue"), true, 8);
    swapInFields(table, names);
}

void convertIntegerFieldToLong(const QString& table, const QString& field)
{
    replaceFields(table, {field}, dbLong, false, [](const QVariant& v) {
        bool ok = false;
        const qint64 n = isNull(v) ? 0 : v.toString().trimmed().toLongLong(&ok);
        return QVariant(ok ? qint32(n) : 0);
    });
    swapInFields(table, {field});
}

int16_t changeRegisterNumberFieldsToText(const QString& /*dbName*/)
{
    try {
        db().TableDefs().Refresh();
        std::vector<QString> tables;
        for (const auto& td : db().TableDefs())
            tables.push_back(td->Name());
        for (const QString& table : tables) {
            auto td = tableDef(table);
            FieldPtr rn;
            for (const auto& f : td->Fields())
                if (exactName(f->Name(), QStringLiteral("RegisterNumber")))
                    rn = f;
            if (!rn || rn->Type() == dbText)
                continue;
            for (;;) {
                QString victim;
                for (const auto& ix : tableDef(table)->Indexes())
                    if (!exactName(ix->Name(), QStringLiteral("PrimaryKey"))) {
                        victim = ix->Name();
                        break;
                    }
                if (victim.isEmpty())
                    break;
                tableDef(table)->Indexes().Delete(victim);
            }
            QStringList keyFields;
            bool rebuild = false;
            if (auto pk = tableDef(table)->Indexes().find(QStringLiteral("PrimaryKey"))) {
                for (const auto& f : pk->Fields())
                    keyFields << f->Name();
                if (keyFields.contains(QStringLiteral("RegisterNumber"))) {
                    tableDef(table)->Indexes().Delete(QStringLiteral("PrimaryKey"));
                    rebuild = true;
                }
            }
            replaceFields(table, {QStringLiteral("RegisterNumber")}, dbText, false, [](const QVariant& v) {
                return QVariant((QStringLiteral("000000") + (isNull(v) ? QString() : v.toString())).right(6));
            });
            swapInFields(table, {QStringLiteral("RegisterNumber")});
            if (rebuild) {
                auto t = tableDef(table);
                auto ix = t->CreateIndex(QStringLiteral("PrimaryKey"));
                ix->Primary(true);
                ix->Unique(true);
                for (const QString& f : keyFields)
                    ix->Fields().Append(ix->CreateField(f));
                t->Indexes().Append(ix);
            }
        }
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return int16_t(e.number());
    }
    return 0;
}

int16_t changeRegTypeInAllTables(const QString& regNum, int16_t newType)
{
    db().TableDefs().Refresh();
    std::vector<QString> tables;
    for (const auto& td : db().TableDefs())
        tables.push_back(td->Name());
    for (const QString& table : tables) {
        if (table.startsWith(QLatin1String("FreeKeyFunction")) || table.startsWith(QLatin1String("MSys")) ||
            exactName(table, QStringLiteral("DatabaseVersion")))
            continue;
        if (!findField(table, QStringLiteral("RegType")))
            continue;
        db().Execute(QStringLiteral("UPDATE [%1] SET regtype = ? WHERE RegisterNumber = ?").arg(table),
                     dbFailOnError, {newType, regNum});
    }
    return 0;
}

int16_t createPluMenuQuerydef()
{
    static const char* const kSql =
        "SELECT 'FC' & Format([MenuNumber],'%1') AS Code, Format([MenuNumber],'00') AS MenuCode, 'Menu - ' & "
        "PluMenuPreset.MenuDesc AS Description, -1 as IsMenu, RegisterNumber From PluMenuPreset WHERE "
        "PluMenuPreset.MenuPluSeq=1 UNION select Format(tblPluRetail.Code, '%2') AS Code, "
        "Format(tblPluRetail.Code, '%2') AS MenuCode, Description1, 0 as IsMenu, '0' as RegisterNumber from "
        "tblPluRetail;";
    for (const char* name : {"qryMenuPlus", "qryMenuPlus14"})
        ignoreErrors([&] {
            if (db().QueryDefs().contains(QString::fromLatin1(name)))
                db().QueryDefs().Delete(QString::fromLatin1(name));
        });
    try {
        db().CreateQueryDef(QStringLiteral("qryMenuPlus"),
                            QString::fromLatin1(kSql).arg(QStringLiteral("0000"), QStringLiteral("000000")));
        db().CreateQueryDef(QStringLiteral("qryMenuPlus14"),
                            QString::fromLatin1(kSql).arg(QStringLiteral("000000000000"),
                                                          QStringLiteral("00000000000000")));
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return int16_t(e.number());
    }
    return 0;
}

// ---- step loop ---------------------------------------------------------------------

namespace {

int storedVersion()
{
    if (!findTbl(QStringLiteral("DatabaseVersion")))
        return 0;
    auto rs = open(QStringLiteral("SELECT * from DatabaseVersion"));
    int v = 0;
    if (!rs->EOF_() && !rs->BOF())
        v = rs->Fields(QStringLiteral("DatabaseVersionNumber")).Value().toInt();
    rs->Close();
    return v;
}

void bumpVersion()
{
    auto rs = open(QStringLiteral("DatabaseVersion"));
    int v = 0;
    if (anyData(*rs)) {
        v = rs->Fields(QStringLiteral("DatabaseVersionNumber")).Value().toInt();
        rs->Edit();
    } else {
        rs->AddNew();
    }
    rs->Fields(QStringLiteral("DatabaseVersionNumber")).setValue(v + 1);
    rs->Update();
    rs->Close();
}

void finalPass(bool recreateMenuQueries)
{
    openExclusive();
    workspace().BeginTrans();
    db().TableDefs().Refresh();
    for (const auto& td : db().TableDefs()) {
        if (td->Name().startsWith(QLatin1String("MSys")))
            continue;
        for (const auto& f : td->Fields())
            if (f->Type() == dbText || f->Type() == dbMemo)
                if (!f->AllowZeroLength())
                    f->AllowZeroLength(true);
    }
    workspace().CommitTrans();
    if (recreateMenuQueries)
        createPluMenuQuerydef();
    for (const char* t : {"Registers", "Defaults", "MYOBInvoice", "MyobParameters"})
        if (findTbl(QString::fromLatin1(t)))
            db().Execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(t));
    closeDatabase();
}

}  // namespace

bool recreateMenuQueries = false;

UpgradeResult runChain()
{
    FS_TRACE("DatabaseUpdates", "Sub runChain");
    UpgradeResult result;
    recreateMenuQueries = false;
    for (;;) {
        openExclusive();
        const int v = storedVersion();
        closeDatabase();
        result.version = v;
        if (v < 0 || v > 37)
            break;
        QString tag;
        workspace().BeginTrans();
        openExclusive();
        try {
            if (v == 0) {
                tag = QStringLiteral("db0-UDB2V1");
                UpdateDatabaseStructureToV1();
                openExclusive();
                tag = QStringLiteral("db0-DBVER");
                if (!findTbl(QStringLiteral("DatabaseVersion")))
                    db().Execute(QStringLiteral("Create table DatabaseVersion (DatabaseVersionNumber LONG)"));
                tag.clear();
            } else {
                tag = runUpgradeStep(v);
            }
            if (tag.isEmpty() && upgradeFailureInjectedAt == v)
                platform::raise(3000, QStringLiteral("Injected failure"), QStringLiteral("DatabaseUpdates"));
            if (tag.isEmpty())
                bumpVersion();
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
            result.description = e.description();
            if (v != 0)
                tag.clear();
            result.failed = true;
        }
        if (!tag.isEmpty())
            result.failed = true;
        if (result.failed) {
            result.tag = tag;
            ignoreErrors([] { workspace().Rollback(); });
            ignoreErrors([] { closeDatabase(); });
            return result;
        }
        workspace().CommitTrans();
        closeDatabase();
        result.stepsRun++;
    }
    finalPass(recreateMenuQueries);
    return result;
}

void copyCatalogueRows(const QString& table, bool addSkg)
{
    auto target = upg::open(table);
    auto source_db = upg::workspace().OpenDatabase(upg::schemaUpdatePath(), false, true);
    auto source = source_db->OpenRecordset(table);
    while (!source->EOF_()) {
        target->AddNew();
        target->Fields(QStringLiteral("RegType")).setValue(source->Fields(QStringLiteral("RegType")).Value());
        target->Fields(QStringLiteral("KeyValue")).setValue(source->Fields(QStringLiteral("KeyValue")).Value());
        if (addSkg)
            target->Fields(QStringLiteral("SKG")).setValue(target->Fields(QStringLiteral("KeyValue")).Value().toLongLong() / 256);
        target->Fields(QStringLiteral("KeyFunction")).setValue(source->Fields(QStringLiteral("KeyFunction")).Value());
        target->Update();
        source->MoveNext();
    }
    source->Close();
    source_db->Close();
    target->Close();
}

}  // namespace upg
