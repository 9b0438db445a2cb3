/*
 * Converts one register's stored keyboard to the gaming attribute set within a single transaction.
 * KBDupgrade turns the number of attribute rows into a version, moves the attributes to open two
 * places, fills these from the reference rows, then moves the free keys' references by the same
 * rule and deletes the register's FDS and AllRam rows. The version is worked out once, before rows
 * are added, because both the attribute pass and the free key pass depend on it. A step that
 * returns false leads to a rollback, so attributes and references change together or not at all.
 */
#include "touchscreen/kbd_update.h"

#include "common/comms_log.h"
#include "common/null_safe.h"
#include "database/site_schema.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"

#include <QFileInfo>

namespace {

using namespace platform::dao;

constexpr const char* kModule = "KbdUpdate";

// The gaming set opens two places at this attribute: every attribute from it
// up moves two higher, and so does every free key's reference to one.
constexpr int32_t kFirstMovedAttribute = 285;
constexpr int32_t kPlacesOpened = 2;
// The stored type code the converted rows take: the KM-3900, whose standard
// attribute set the gaming set extends.
constexpr int16_t kKeyboardRowType = 3900;

constexpr int16_t kDbText = 10;

// The register's attribute rows run from 0 without a gap, as file 206 is
// sent: a hole would leave the register records it reads as other keys'.
bool attributesUnbroken(Database& db, const QString& table, const QVariant& reg)
{
    // With distinct indexes, a lowest of 0 and a highest of n - 1 leave no room for a hole: 571
    // rows must run from 0 to 570. If places 285 and 286 stayed empty, 569 rows would still reach
    // 570 and fail the test.
    auto rs = db.OpenRecordset(
        QStringLiteral("select count(*) AS n, min(AttributeIndex) AS lo, max(AttributeIndex) AS hi from %1 "
                       "where RegisterNumber = ?")
            .arg(table),
        dbOpenSnapshot, Parameters{reg});
    const int64_t n = rs->Fields(QStringLiteral("n")).Value().toLongLong();
    const int64_t lo = NullSafeNum(rs->Fields(QStringLiteral("lo")).Value()).toLongLong();
    const int64_t hi = NullSafeNum(rs->Fields(QStringLiteral("hi")).Value()).toLongLong();
    rs->Close();
    // Without rows min and max are Null, so the empty set passes on its count alone.
    return n == 0 || (lo == 0 && hi == n - 1);
}

}  // namespace

// Only 569 rows give version 0, the one that upgradeStep converts. Two added rows make 571, which
// gives 100, so a converted keyboard is not moved a second time. An unlisted count, zero included,
// gives -1 and is left unconverted as well.
int16_t codeFromAttributeCount(int32_t ac)
{
    FS_PROC(kModule, "Function codeFromAttributeCount", faults::fsArgs("ac", ac));
    switch (ac) {
    case 569: return 0;
    case 571: return 100;
    case 609: return 1;
    case 610: return 2;
    case 612: return 3;
    case 613: return 4;
    default: return -1;
    }
}

// Gives the register number the type of the column it is compared with. "0012" stays "0012" for a
// text column and becomes 12 for another type; text that is no whole number comes back unchanged.
QVariant fixRegisterNumber(const QVariant& regno, int16_t regnoType)
{
    FS_PROC(kModule, "Function fixRegisterNumber",
            faults::fsArgs("regno", regno, "regnoType", regnoType));
    if (regnoType == kDbText)
        return regno.toString();
    bool ok = false;
    const qlonglong n = regno.toString().toLongLong(&ok);
    return ok ? QVariant(n) : regno;
}

// KBDupgrade uses the type of this one column for its queries on both the attribute and the free
// key table.
int16_t RegisterNumberType(Database& db)
{
    FS_PROC(kModule, "Function RegisterNumberType");
    TableDefPtr fds = db.TableDefs().Item(QStringLiteral("fds"));
    return int16_t(fds->Fields()(QStringLiteral("RegisterNumber")).Type());
}

// The name and type of the register column are filled in as soon as it is met, so they may be set
// even when the result is false. Use them only after true.
bool hasRequiredFields(TableDef& tb, QString& regNumFieldName, int16_t& regNumFieldType)
{
    FS_PROC(kModule, "Function hasRequiredFields", faults::fsArgs("tb", tb.Name()));
    int found = 0;
    for (const auto& f : tb.Fields()) {
        const QString name = f->Name();
        if (name == QLatin1String("RegNum") || name == QLatin1String("RegisterNumber")) {
            ++found;
            regNumFieldName = name;
            regNumFieldType = int16_t(f->Type());
        } else if (name == QLatin1String("RegType")) {
            ++found;
        }
    }
    return found == 2;
}

int32_t addNewAttrs(Recordset& rsAttr, Recordset& rsNewAttr, const QString& regno, int16_t registerType,
                    int16_t currentVer)
{
    FS_PROC(kModule, "Function addNewAttrs", faults::fsArgs("regno", regno, "currentVer", currentVer));
    const QString step = QStringLiteral("V%1_%2").arg(currentVer).arg(currentVer + 1);
    int32_t added = 0;
    // BOF and EOF are both set only in an empty record set, where MoveFirst would raise an error.
    if (!(rsNewAttr.BOF() && rsNewAttr.EOF_()))
        rsNewAttr.MoveFirst();
    for (; !rsNewAttr.EOF_(); rsNewAttr.MoveNext()) {
        // An empty step value counts as No.
        const QVariant flag = rsNewAttr.Fields(step).Value();
        if (isNull(flag) || !flag.toBool())
            continue;
        // The new row is stored only by Update; until then the values sit in the edit buffer.
        rsAttr.AddNew();
        rsAttr.Fields(QStringLiteral("RegisterNumber")).setValue(regno);
        rsAttr.Fields(QStringLiteral("AttributeIndex")).setValue(rsNewAttr.Fields(QStringLiteral("AttributeIndex")).Value());
        rsAttr.Fields(QStringLiteral("Attribute")).setValue(rsNewAttr.Fields(QStringLiteral("Attribute")).Value());
        rsAttr.Fields(QStringLiteral("Keyname")).setValue(rsNewAttr.Fields(QStringLiteral("KeyName")).Value());
        rsAttr.Fields(QStringLiteral("RegType")).setValue(registerType);
        rsAttr.Update();
        ++added;
    }
    return added;
}

namespace {

// upgradeGamingAttrs with the rows it added.
bool upgradeStep(const QString& regno, int16_t registerType, Recordset& rsAttr, Recordset* rsNewAttr,
                 bool addTheNewAttrs, int16_t& currentVer, bool& done, int32_t& added)
{
    done = false;
    // Version 0 is the only one with a step. Any other ends the caller's loop: for a standard
    // keyboard the first call converts and sets version 1, and the second only sets done.
    if (currentVer != 0) {
        done = true;
        return true;
    }
    try {
        if (!(rsAttr.BOF() && rsAttr.EOF_()))
            rsAttr.MoveFirst();
        for (; !rsAttr.EOF_(); rsAttr.MoveNext()) {
            rsAttr.Edit();
            Field& index = rsAttr.Fields(QStringLiteral("AttributeIndex"));
            const int64_t i = NullSafeNum(index.Value()).toLongLong();
            // Index 284 stays and 285 becomes 287. A Null index stays Null instead of being taken
            // for attribute 0.
            if (!isNull(index.Value()) && i >= kFirstMovedAttribute)
                index.setValue(qlonglong(i + kPlacesOpened));
            rsAttr.Fields(QStringLiteral("RegType")).setValue(kKeyboardRowType);
            rsAttr.Update();
        }
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        // An edit still pending after the error is dropped before the caller closes the record
        // set.
        if (rsAttr.EditMode() != 0)
            rsAttr.CancelUpdate();
        return false;
    }
    // An error while the reference rows are added is no step failure: it
    // follows the fault handling of every procedure.
    if (addTheNewAttrs && rsNewAttr)
        added = addNewAttrs(rsAttr, *rsNewAttr, regno, registerType, 0);
    currentVer = 1;
    return true;
}

}  // namespace

// Call it until done is set, passing the same currentVer back in. The number of rows added is not
// reported here; KBDupgrade uses this form for the free keys, which get no new rows.
bool upgradeGamingAttrs(const QString& regno, int16_t registerType, Recordset& rsAttr, Recordset* rsNewAttr,
                        bool addTheNewAttrs, int16_t& currentVer, bool& done)
{
    FS_PROC(kModule, "Function upgradeGamingAttrs",
            faults::fsArgs("regno", regno, "registerType", registerType, "currentVer", currentVer));
    int32_t added = 0;
    return upgradeStep(regno, registerType, rsAttr, rsNewAttr, addTheNewAttrs, currentVer, done, added);
}

bool upgradeAllDatabase(Database& db, const QString& register_)
{
    FS_PROC(kModule, "Function upgradeAllDatabase", faults::fsArgs("register", register_));
    try {
        for (const auto& td : db.TableDefs()) {
            QString column;
            int16_t type = 0;
            if (!hasRequiredFields(*td, column, type))
                continue;
            const QString name = td->Name();
            if (name != QLatin1String("FDS") && name != QLatin1String("AllRam"))
                continue;
            // Table and column names go into the text because a query parameter can stand only for
            // a value. The number is converted for each table by its own column type.
            db.Execute(QStringLiteral("delete * from %1 where %2 = ?").arg(name, column), dbFailOnError,
                       Parameters{fixRegisterNumber(register_, type)});
        }
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return false;
    }
    return true;
}

// Returns true after the commit and false after a rollback. A keyboard of another version than 0
// passes through with no attribute or key moved, but its FDS and AllRam rows are still deleted and
// the result reports 0 keys added.
bool KBDupgrade(Workspace& wrk, Database& db, const QString& register_, bool isAlreadyVeltraSmart,
                bool isVeltraLinkDB, bool display_Progress)
{
    FS_PROC(kModule, "Function KBDupgrade",
            faults::fsArgs("register", register_, "isAlreadyVeltraSmart", isAlreadyVeltraSmart, "isVeltraLinkDB",
                           isVeltraLinkDB, "display_Progress", display_Progress));
    platform::forms::doEvents();
    const int pointer = platform::forms::mousePointer();
    platform::forms::setMousePointer(platform::forms::vbHourglass);
    const QString ecr = currentComms.layout.registerNumber();
    const QString suffix = isVeltraLinkDB ? QStringLiteral("3900") : QString();
    const QString attrTable = QStringLiteral("KeyAttribute") + suffix;
    const QString keyTable = QStringLiteral("FreeKey") + suffix;

    // Every change to the rows from here on is kept by CommitTrans or undone by the rollback in
    // failed.
    wrk.BeginTrans();
    const QVariant reg = fixRegisterNumber(register_, RegisterNumberType(db));

    int64_t count = 0;
    int16_t registerType = 0;
    {
        auto rs = db.OpenRecordset(
            QStringLiteral("select count(*) AS n, first(RegType) AS t from %1 where RegisterNumber = ?").arg(attrTable),
            dbOpenSnapshot, Parameters{reg});
        count = rs->Fields(QStringLiteral("n")).Value().toLongLong();
        // No attribute rows: no type to give added rows, and none are added.
        registerType = int16_t(NullSafeNum(rs->Fields(QStringLiteral("t")).Value()).toInt());
        rs->Close();
    }
    const int16_t version = codeFromAttributeCount(int32_t(count));

    // The reference rows: those of dbUpdates.mdb where the file is there,
    // else the site database's own table. Where neither has the table there
    // are none (a standard keyboard is then not converted, below).
    DatabasePtr updates;
    // Declared after its database so that it is released before it.
    RecordsetPtr reference;
    try {
        const QString updatesPath = schemaUpdateDatabasePath();
        if (QFileInfo(updatesPath).isFile()) {
            // Opened shared and read-only: the reference rows are only read.
            updates = wrk.OpenDatabase(updatesPath, false, true);
            reference = updates->OpenRecordset(QStringLiteral("Select * from GamingNewAttrs"), dbOpenSnapshot);
        } else {
            reference = db.OpenRecordset(QStringLiteral("GamingNewAttrs"), dbOpenTable);
        }
        if (!reference->EOF_()) {
            // Going to the end and back makes a read error show here, where it counts as having no
            // reference rows, rather than during the conversion.
            reference->MoveLast();
            reference->MoveFirst();
        }
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        // With no reference set upgradeStep adds nothing, and the two opened places stay empty.
        reference.reset();
    }

    RecordsetPtr inUse;
    // Ends each failed step. The record sets are closed before the rollback, and an error in
    // closing is only noted so that the rollback still happens.
    const auto failed = [&] {
        try {
            if (inUse && inUse->isOpen())
                inUse->Close();
            if (reference && reference->isOpen())
                reference->Close();
            if (updates)
                updates->Close();
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
        }
        wrk.Rollback();
        QString reason = QStringLiteral("Bad Upgrade");
        RefreshCommsResult(ecr, QStringLiteral("Convert KM-3900 Keyboard"), false, reason, false);
        LogNonCommsMessage(QStringLiteral("ECR: ") + ecr + QStringLiteral(" failed to convert keyboard"));
        platform::forms::setMousePointer(pointer);
        return false;
    };

    int32_t added = 0;
    bool done = false;
    int16_t ver = version;
    while (!done) {
        // Highest index first: 568 moves to 570 before 566 needs 568, so a moved row never lands
        // on an index still in use. In rising order 285 would meet the existing 287.
        inUse = db.OpenRecordset(
            QStringLiteral("select * from %1 where RegisterNumber = ? order by AttributeIndex desc").arg(attrTable),
            dbOpenDynaset, Parameters{reg});
        int32_t stepAdded = 0;
        if (!upgradeStep(register_, registerType, *inUse, reference.get(), true, ver, done, stepAdded))
            return failed();
        added += stepAdded;
        inUse->Close();
    }
    if (reference)
        reference->Close();
    if (updates)
        updates->Close();
    // Emptied because failed closes this database whenever the pointer is set, without asking
    // whether it is still open.
    updates.reset();
    // A standard keyboard whose reference rows do not fill the places opened
    // (dbUpdates.mdb ships GamingNewAttrs without rows) is not converted.
    if (version == 0 && !attributesUnbroken(db, attrTable, reg))
        return failed();
    platform::forms::doEvents();

    inUse = db.OpenRecordset(QStringLiteral("select * from %1 where RegisterNumber = ?").arg(keyTable),
                             dbOpenDynaset, Parameters{reg});
    done = false;
    // The attribute loop left ver at 1; without the first version again the free keys would keep
    // pointing at the old attribute places.
    ver = version;
    while (!done)
        if (!upgradeGamingAttrs(register_, registerType, *inUse, nullptr, false, ver, done))
            return failed();
    inUse->Close();

    if (!upgradeAllDatabase(db, register_))
        return failed();
    // Success is reported and logged only once the changes are committed.
    wrk.CommitTrans();

    QString reason = QStringLiteral("To Gaming, %1 keys added").arg(added);
    RefreshCommsResult(ecr, QStringLiteral("Convert KM-3900 Keyboard"), true, reason, false);
    LogNonCommsMessage(QStringLiteral("ECR: ") + ecr + QStringLiteral(" keyboard converted to Gaming"));
    platform::forms::setMousePointer(pointer);
    return true;
}
