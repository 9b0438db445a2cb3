/*
 * Rebuilds the table TLogReport from the raw log in TLogData, putting location descriptions in
 * place of register numbers and adding product descriptions to item codes. doTLogReport finds and
 * opens the log database, buildRegisterList opens the location databases and lists their
 * registers, and addReportRows joins the two while copying. The lists tlogLocations and
 * tlogRegisters are linked by index, so they are cleared and filled together. After a run their
 * entries remain, but the database and product pointers are null, so product lookups work only
 * during a run.
 */
#include "reports/mdl_tlog.h"

#include "common/local_names.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

using namespace platform::dao;
using platform::forms::MsgBox;
using platform::forms::setMousePointer;

std::vector<TLogLocation> tlogLocations;
std::vector<TLogRegister> tlogRegisters;

namespace {

constexpr const char* kModule = "mdlTLog";

QString text(const QVariant& v)
{
    return NullSafeStr(v).toString();
}

// An existing file by its name in Windows form, found without regard to case.
QString existingFile(const QString& windowsPath)
{
    return platform::os::findFile(platform::os::localPath(windowsPath));
}

// Each product recordset is closed before the database it belongs to. The entries stay in the list
// with null pointers, so a second call finds nothing left to close.
void closeLocations()
{
    for (TLogLocation& loc : tlogLocations) {
        if (loc.products && loc.products->isOpen())
            loc.products->Close();
        if (loc.db && loc.db->isOpen())
            loc.db->Close();
        loc.products.reset();
        loc.db.reset();
    }
}

// Closes the location databases however the run ends.
struct CloseAtEnd {
    ~CloseAtEnd() { closeLocations(); }
};

}  // namespace

bool buildRegisterList()
{
    FS_PROC(kModule, "Function buildRegisterList");
    // Both lists go together, because each register holds an index into tlogLocations that would
    // otherwise point at the wrong entry.
    tlogLocations.clear();
    tlogRegisters.clear();
    RecordsetPtr locations = TheDatabase->OpenRecordset(QStringLiteral("LocationMaster"), dbOpenTable);
    for (; !locations->EOF_(); locations->MoveNext()) {
        const QString name = text(locations->Fields(QStringLiteral("LocDatabaseName")).Value());
        // A location without a description is listed with an empty one.
        const QString desc = text(locations->Fields(QStringLiteral("LocDesc")).Value());
        const QString path = existingFile(name);
        if (path.isEmpty()) {
            const QString question = QStringLiteral("Can not open Location ") +
                text(locations->Fields(QStringLiteral("LocNum")).Value()) + QStringLiteral(" database (") + name +
                QStringLiteral("). Do you wish to continue?");
            // No ends the whole run. Yes skips only this location: its registers are not listed,
            // so their log rows later appear under "*** No Location ***".
            if (MsgBox(question, platform::forms::vbInformation + platform::forms::vbYesNo) == platform::forms::vbNo)
                return false;
            continue;
        }
        TLogLocation loc;
        loc.db = DBEngine().Workspaces(0).OpenDatabase(path);
        loc.products = loc.db->OpenRecordset(QStringLiteral("tblPluRetail"), dbOpenTable);
        // Seek works on a table-type recordset with a current index, so addReportRows depends on
        // both the open mode above and this index.
        loc.products->setIndex(QStringLiteral("Code"));
        tlogLocations.push_back(loc);
        // The index counts opened locations, not rows of LocationMaster: if the first location is
        // skipped, the second gets index 0.
        const int index = int(tlogLocations.size()) - 1;
        RecordsetPtr registers = loc.db->OpenRecordset(QStringLiteral("Select * from RegisterParameters"), dbOpenSnapshot);
        for (; !registers->EOF_(); registers->MoveNext())
            tlogRegisters.push_back({text(registers->Fields(QStringLiteral("registerNumber")).Value()), desc, index});
        registers->Close();
    }
    locations->Close();
    return true;
}

// Compares as text, so "1" does not match "01". If two locations list the same number, the one
// opened first wins.
int findRegisterNumber(const QString& regnum)
{
    FS_PROC(kModule, "Function findRegisterNumber", faults::fsArgs("regnum", regnum));
    for (size_t i = 0; i < tlogRegisters.size(); ++i) {
        if (tlogRegisters[i].registerNumber.compare(regnum, Qt::CaseSensitive) == 0)
            return int(i);
    }
    return -1;
}

void closeDatabases()
{
    FS_PROC(kModule, "Sub closeDatabases");
    closeLocations();
}

namespace {

// One TLogReport row for each item sale and points transaction of a member.
void addReportRows(Recordset& report, Recordset& data)
{
    FS_PROC(kModule, "Sub addReportRows");
    // The order of these names fixes the slot numbers used by the set calls below; changing one
    // means changing the other.
    RowAppender add(report, {"RecordNumber", "BaseRecordNumber", "registerNumber", "RegisterDateTime",
                              "RegisterConsecNo", "RegisterMemberID", "RegisterMemberName", "RecordType",
                              "RecordID2", "RecordAmount1", "RecordText", "RegisterMemberPoints"});
    for (; !data.EOF_(); data.MoveNext()) {
        const QVariant member = data.Fields(QStringLiteral("RegisterMemberID")).Value();
        // Rows without a member are left out before any lookup is made.
        if (text(member).isEmpty())
            continue;
        // Null register numbers and record IDs read as "".
        const int reg = findRegisterNumber(text(data.Fields(QStringLiteral("registerNumber")).Value()));
        const QString location =
            reg >= 0 ? tlogRegisters[size_t(reg)].locDesc : QStringLiteral("*** No Location ***");
        const QString type = text(data.Fields(QStringLiteral("RecordType")).Value());
        QString item, rowText;
        // "0200" is handled as an item sale and "0001" as transaction points; a row of any other
        // type is passed over.
        if (type == QLatin1String("0200")) {
            item = removeLeadingZeros(text(data.Fields(QStringLiteral("RecordID2")).Value()));
            // This text stays when the register is unknown or its location does not list the item.
            // For item 42 the row reads "PLU 42", and with a product described as Milk it becomes
            // "42, Milk".
            rowText = QStringLiteral("PLU ") + item;
            if (reg >= 0) {
                Recordset& products = *tlogLocations[size_t(tlogRegisters[size_t(reg)].location)].products;
                products.Seek(QStringLiteral("="), item);
                if (!products.NoMatch())
                    rowText = item + QStringLiteral(", ") + text(products.Fields(QStringLiteral("Description1")).Value());
            }
        } else if (type == QLatin1String("0001")) {
            rowText = QStringLiteral("Transaction Points");
        } else {
            continue;
        }
        // Slots 0 and 1 take the record numbers, 2 the location, 3 to 7 the five fields from
        // RegisterDateTime to RecordType, 8 the item, 9 the amount, 10 the text and 11 the points.
        // The column registerNumber thus receives the location's description, not a number.
        int slot = 0;
        for (const char* name : {"RecordNumber", "BaseRecordNumber"})
            add.set(slot++, data.Fields(QString::fromLatin1(name)).Value());
        add.set(slot++, location);
        for (const char* name : {"RegisterDateTime", "RegisterConsecNo", "RegisterMemberID", "RegisterMemberName",
                                 "RecordType"})
            add.set(slot++, data.Fields(QString::fromLatin1(name)).Value());
        add.set(slot++, item);
        add.set(slot++, data.Fields(QStringLiteral("RecordAmount1")).Value());
        add.set(slot++, rowText);
        // Only a points row carries a value in slot 11; for a sale the slot is explicitly unset.
        if (type == QLatin1String("0001"))
            add.set(slot, data.Fields(QStringLiteral("RegisterMemberPoints")).Value());
        else
            add.unset(slot);
        add.add();
    }
}

}  // namespace

// Checks the log database first, then the locations, and touches the old report rows only when
// both steps have succeeded.
bool doTLogReport()
{
    FS_PROC(kModule, "Function doTLogReport");
    const QString folder = getConfig(40).toString();
    const QString tlogPath = existingFile(folder + QStringLiteral("\\RovanTlog.mdb"));
    // Local objects are destroyed in reverse order, so the log database declared below is closed
    // before the location databases.
    CloseAtEnd closing;  // closeDatabases on every way out
    if (tlogPath.isEmpty()) {
        // The wording depends on the cause: a configured folder without the file, or no folder
        // configured at all.
        const QString message = !folder.isEmpty()
            ? QStringLiteral("TLog database file '") + folder + QStringLiteral("\\RovanTLog.mdb") +
                QStringLiteral("' does not exist. Can't produce report!")
            : QStringLiteral("TLog database file is missing from '") + appShortName +
                QStringLiteral(".cfg'.  Can't produce report!");
        MsgBox(message, platform::forms::vbCritical);
        setMousePointer(platform::forms::vbDefault);
        return false;
    }
    setMousePointer(platform::forms::vbHourglass);
    DatabasePtr tlog = DBEngine().Workspaces(0).OpenDatabase(tlogPath);
    // Declared after tlog, whose reference it holds, so that tlog still exists when the destructor
    // runs, also when an error leaves the function early.
    struct CloseTLog {
        DatabasePtr& db;
        ~CloseTLog()
        {
            if (db->isOpen())
                db->Close();
        }
    } closeTLog{tlog};
    if (buildRegisterList()) {
        // With dbFailOnError a failed delete raises an error, so new rows are not added behind old
        // ones.
        tlog->Execute(QStringLiteral("Delete * from TLogReport"), dbFailOnError);
        RecordsetPtr report = tlog->OpenRecordset(QStringLiteral("TLogReport"), dbOpenTable);
        // The sort order makes the report rows get appended in the order of their record numbers.
        RecordsetPtr data =
            tlog->OpenRecordset(QStringLiteral("select * from TLogData order by RecordNumber"), dbOpenSnapshot);
        addReportRows(*report, *data);
        data->Close();
        report->Close();
    }
    setMousePointer(platform::forms::vbDefault);
    return true;
}
