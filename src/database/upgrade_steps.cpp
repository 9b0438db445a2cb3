// Upgrade steps 1 to 37 and the operations only they use.

#include "database/upgrade_steps.h"
#include "database/database_version.h"
#include "database/upgrade_support.h"
#include "database/database_access.h"
#include "database/plu_menu_queries.h"
#include "database/register_numbers.h"
#include "database/schema_changes.h"
#include "database/site_schema.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"

namespace upg = database::upg;

using namespace platform::dao;

// Step number at which runOnSiteDatabase raises an error on purpose once the step itself has
// succeeded. The default -1 matches no step, because registration starts at 0.
int upgradeFailureInjectedAt = -1;

namespace {

const QString kPlu = QStringLiteral("tblPluRetail");
const QString kDept = QStringLiteral("tblDepartments");
const QString kTcp = QStringLiteral("tblTcpConfig");
const QString kRegs = QStringLiteral("RegisterParameters");

// Turns a caught error into the return code of the int16_t helpers below. Their callers read 0 as
// success, so an error that carries number 0 is reported as -1 and can't pass for a good result.
int16_t caughtNumber(const platform::RuntimeError& e)
{
    platform::noteError(e);
    return int16_t(e.number() != 0 ? e.number() : -1);
}

// The field of nbits bits from bit Position of a 16-bit number.
int16_t bitS(int16_t number, int16_t Position, int16_t nbits)
{
    // Dividing by a power of two moves the wanted field down to bit 0, and the mask then cuts off
    // what lies above it. With number 181, Position 4 and nbits 2, 181 / 16 is 11, and 11 & 3
    // gives 3.
    const int q = number / (1 << Position);
    return int16_t(q & ((1 << nbits) - 1));
}

// A list of columns added one by one; the first that fails gives its tag.
struct Add {
    QString table;
    const char* field;
    int type;
    // Returned by the step when this column can't be added. Some lists give one tag to several
    // columns, so a tag may narrow a failure down to a group and not to a single column.
    const char* tag;
    // Above 0 it asks for a numbered series instead of one column: HourlyGroup with count 3 is
    // later written as HourlyGroup1 to HourlyGroup3. The default 0 adds the field under its plain
    // name.
    int16_t count = 0;
};
// Works through the list in order and stops at the first failure. Columns added before that point
// are not taken back here; undoing them is left to the transaction the step runs in. An empty
// result means that the whole list went in.
QString addColumns(std::initializer_list<Add> adds)
{
    for (const Add& a : adds)
        if (dbuAddSimilarFieldsToTable(upg::db(), a.table, QString::fromLatin1(a.field), QString::number(a.type),
                                       a.count) != 0)
            return QString::fromLatin1(a.tag);
    return {};
}

// Looks the column up first, because ALTER TABLE ... DROP COLUMN raises an error for a column that
// doesn't exist. The table itself must exist, since its definition is dereferenced for the lookup.
void dropColumnWhenPresent(const QString& table, const char* column)
{
    if (findField(*upg::tableDef(table), QString::fromLatin1(column)))
        upg::db().Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") +
                          QString::fromLatin1(column));
}

// The lookup makes a missing table a normal case, so a step can use this on databases that never
// had the table. Any other failure of DROP TABLE still leaves as an exception.
void dropTableWhenPresent(const char* table)
{
    if (findTbl(upg::db(), QString::fromLatin1(table)))
        upg::db().Execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
}

// Rows of one table walked and edited in place.
void forEachRow(const QString& source, const std::function<void(Recordset&)>& edit)
{
    auto rs = upg::open(source);
    if (AnyData(*rs)) {
        while (!rs->EOF_()) {
            rs->Edit();
            edit(*rs);
            rs->Update();
            rs->MoveNext();
        }
    }
    rs->Close();
}

// A key-group table created and copied from the schema-update database.
void createKeyGroupTable(const QString& t)
{
    upg::db().Execute(QStringLiteral("Create table ") + t +
                      QStringLiteral("(VeltraSmart YESNO, Description TEXT, SKGt TEXT,SKG LONG CONSTRAINT "
                                     "MyFieldConstraint PRIMARY KEY)"));
    auto target = upg::open(QStringLiteral("select * from ") + t);
    // The last two arguments open the schema-update database shared and read-only; only the site
    // database is written.
    auto source_db = mainWorkspace->OpenDatabase(schemaUpdateDatabasePath(), false, true);
    auto source = source_db->OpenRecordset(QStringLiteral("Select * from ") + t);
    while (!source->EOF_()) {
        target->AddNew();
        // Fields are copied by name, so the column order may differ between the two databases, but
        // each of these four names must exist in both.
        for (const char* c : {"SKG", "Description", "SKGt", "VeltraSmart"})
            target->Fields(QString::fromLatin1(c)).setValue(source->Fields(QString::fromLatin1(c)).Value());
        target->Update();
        source->MoveNext();
    }
    source->Close();
    source_db->Close();
    target->Close();
}

// ---- steps ------------------------------------------------------------------------

QString step1()
{
    // One transaction: the register list and the text register numbers are kept
    // together or not at all, so a failed step leaves nothing that blocks the next start.
    if (dbuAddRegisterParametersTable(currentDatabasePath) != 0)
        return QStringLiteral("db1-ARPT");
    // Runs after the register list has been built, because that code reads the Registers table and
    // formats its regnum values itself.
    if (dbuChangeRegisterNumberFieldsToText(upg::db(), currentDatabasePath) != 0)
        return QStringLiteral("db1-CRNFTT");
    return {};
}

// Registers the 1200 and 1300 models, builds the key catalogue for 1300 and widens short PLU
// numbers in two tables. The 1300 catalogue is made without an SKG column here; step 6 adds that
// column to the catalogues that exist by then.
QString step2()
{
    if (AddNewRegisterModel(1200, QStringLiteral("Veltra KM-1200")) != 0)
        return QStringLiteral("db2-ANR1200");
    if (AddNewRegisterModel(1300, QStringLiteral("Veltra KM-1300")) != 0)
        return QStringLiteral("db2-ANR1300");
    if (AddNewRegisterFreeKeyFunctions(1300, false) != 0)
        return QStringLiteral("db2-AFKF1300");
    if (AddLeadingZerosToPluNumbers(QStringLiteral("CondimentTables"), QStringLiteral("CondoPluNum")) != 0)
        return QStringLiteral("db2-ALZTC");
    if (AddLeadingZerosToPluNumbers(QStringLiteral("PluMenuPreset"), QStringLiteral("MenuPluNum")) != 0)
        return QStringLiteral("db2-ALZTM");
    // Count 7 asks for seven numbered price columns in one entry, so a single tag stands for the
    // whole series.
    return addColumns({{kPlu, "PintPrice", dbCurrency, "db2-APP", 7}});
}

// A null Program counts as 0, so the columns split from it become 0 instead of the conversion
// working on a null.
int16_t programOf(Recordset& rs)
{
    const QVariant v = rs.Fields(QStringLiteral("Program")).Value();
    return isNull(v) ? 0 : int16_t(v.toInt());
}

// Splits packed columns into one column per setting. The order inside is fixed: new columns are
// added, then filled from the old ones, and the old ones are dropped last, because afterwards
// their values can't be read again. A tag returned early leaves the old columns in place.
QString step3()
{
    QString tag = addColumns({{kDept, "Halo", dbInteger, "db3-AHALO"},
                              {kPlu, "HappyHour", dbInteger, "db3-AHH"},
                              {kPlu, "PluStock", dbLong, "db3-APLUS"},
                              {kPlu, "PluMinimumStock", dbLong, "db3-APLUMS"},
                              {kDept, "ProgramAmountEntry", dbInteger, "db3-ADPAE"},
                              {kDept, "ProgramReceiptType", dbInteger, "db3-ADPRT"},
                              {kDept, "Program3", dbInteger, "db3-ADP3"},
                              {kDept, "ProgramSICS", dbInteger, "db3-ADPSICS"},
                              {kDept, "ProgramPrintOnClerkReport", dbInteger, "db3-ADPPOCR"},
                              {kDept, "ProgramItemVP", dbInteger, "db3-ADPIVP"}});
    if (!tag.isEmpty())
        return tag;
    // The six fields cover bits 0 to 7 of Program without overlap. For 209 (binary 11010001),
    // ProgramItemVP is 1, ProgramPrintOnClerkReport 1, ProgramSICS 1, Program3 0,
    // ProgramReceiptType 0 and ProgramAmountEntry 1. Higher bits are ignored.
    forEachRow(kDept, [](Recordset& rs) {
        const int16_t p = programOf(rs);
        rs[QStringLiteral("ProgramItemVP")] = bitS(p, 7, 1);
        rs[QStringLiteral("ProgramPrintOnClerkReport")] = bitS(p, 6, 1);
        rs[QStringLiteral("ProgramSICS")] = bitS(p, 4, 2);
        rs[QStringLiteral("Program3")] = bitS(p, 3, 1);
        rs[QStringLiteral("ProgramReceiptType")] = bitS(p, 2, 1);
        rs[QStringLiteral("ProgramAmountEntry")] = bitS(p, 0, 2);
        // Not taken from Program: each existing department row gets the same starting value.
        rs[QStringLiteral("Halo")] = 17;
    });
    tag = addColumns({{kPlu, "HourlyGroup", dbInteger, "db3-APHG", 3}});
    if (!tag.isEmpty())
        return tag;
    forEachRow(kPlu, [](Recordset& rs) {
        const QVariant v = rs.Fields(QStringLiteral("HourlyGroupNo")).Value();
        bool ok = false;
        const double n = isNull(v) ? 0 : v.toString().trimmed().toDouble(&ok);
        // Null, text that isn't a number, and zero are treated alike: the three groups are set to
        // 0. The flag ok stays false for a null because no conversion is tried.
        if (isNull(v) || !ok || n == 0) {
            for (int i = 1; i <= 3; ++i)
                rs[QStringLiteral("HourlyGroup%1").arg(i)] = 0;
            // Leaves only the callback for this row; forEachRow still saves the zeros and moves
            // on.
            return;
        }
        // Padding to six characters puts back leading zeros, so the pairs line up. The value 10203
        // becomes 010203 and is cut into 01, 02 and 03 for HourlyGroup1, 2 and 3.
        const QString six = (QStringLiteral("000000") + v.toString().trimmed()).right(6);
        for (int i = 1; i <= 3; ++i)
            rs[QStringLiteral("HourlyGroup%1").arg(i)] = int16_t(scan_hexbyte(six.mid(2 * (i - 1), 2)));
    });
    tag = addColumns({{kPlu, "ProgramPriceShift", dbInteger, "db3-APPPS"},
                      {kPlu, "ProgramAmountEntry", dbInteger, "db3-APPAE"},
                      {kPlu, "ProgramPrintOnClerkReport", dbInteger, "db3-APPPOCR"},
                      {kPlu, "ProgramNonAccessedRecord", dbInteger, "db3-APPNAR"},
                      {kPlu, "Program3to4", dbInteger, "db3-APP3T4"}});
    if (!tag.isEmpty())
        return tag;
    forEachRow(kPlu, [](Recordset& rs) {
        const int16_t p = programOf(rs);
        rs[QStringLiteral("ProgramPrintOnClerkReport")] = bitS(p, 7, 1);
        rs[QStringLiteral("ProgramPriceShift")] = bitS(p, 4, 2);
        rs[QStringLiteral("Program3to4")] = bitS(p, 3, 2);
        rs[QStringLiteral("ProgramNonAccessedRecord")] = bitS(p, 2, 1);
        rs[QStringLiteral("ProgramAmountEntry")] = bitS(p, 0, 2);
    });
    auto tare = [](Recordset& rs) {
        const int16_t p = programOf(rs);
        rs[QStringLiteral("TareTableTareNo")] = bitS(p, 0, 4);
        rs[QStringLiteral("TareTableScaleEntry")] = bitS(p, 4, 2);
        rs[QStringLiteral("TareTable6to7")] = bitS(p, 6, 2);
    };
    auto ps2 = [](Recordset& rs) {
        const int16_t p = programOf(rs);
        rs[QStringLiteral("PS2PrintOnReceipt")] = bitS(p, 0, 1);
        rs[QStringLiteral("PS21to7")] = bitS(p, 1, 7);
    };
    tag = addColumns({{kPlu, "TareTableTareNo", dbInteger, "db3-APTTTN"},
                      {kPlu, "TareTableScaleEntry", dbInteger, "db3-APTTSE"},
                      {kPlu, "TareTable6to7", dbInteger, "db3-APTT6T7"}});
    if (!tag.isEmpty())
        return tag;
    forEachRow(kPlu, tare);
    tag = addColumns({{kDept, "TareTableTareNo", dbInteger, "db3-ADTTTN"},
                      {kDept, "TareTableScaleEntry", dbInteger, "db3-ADTTSE"},
                      {kDept, "TareTable6to7", dbInteger, "db3-ADTT6T7"}});
    if (!tag.isEmpty())
        return tag;
    forEachRow(kDept, tare);
    tag = addColumns(
        {{kPlu, "PS2PrintOnReceipt", dbInteger, "db3-APPS2POR"}, {kPlu, "PS21to7", dbInteger, "db3-APPS21T7"}});
    if (!tag.isEmpty())
        return tag;
    forEachRow(kPlu, ps2);
    tag = addColumns(
        {{kDept, "PS2PrintOnReceipt", dbInteger, "db3-ADPS2POR"}, {kDept, "PS21to7", dbInteger, "db3-ADPS21T7"}});
    if (!tag.isEmpty())
        return tag;
    forEachRow(kDept, ps2);
    // Must stay behind the last loop that calls programOf on tblPluRetail, since the column it
    // reads is gone from here on.
    upg::db().Execute(QStringLiteral("ALTER TABLE tblPluRetail DROP COLUMN Program"));
    // The index goes first, because the database engine refuses to drop a column that an index
    // still uses.
    upg::db().Execute(QStringLiteral("DROP INDEX Barcode ON tblPluRetail"));
    upg::db().Execute(QStringLiteral("ALTER TABLE tblPluRetail DROP COLUMN Barcode"));
    upg::db().Execute(QStringLiteral("ALTER TABLE tblPluRetail DROP COLUMN TareTable"));
    upg::db().Execute(QStringLiteral("ALTER TABLE tblPluRetail DROP COLUMN HourlyGroupNo"));
    // Each drop has its own ignoreErrors call, so a department table that lacks one of these
    // columns still loses the others. The retail drops above have no such cover, and a failure
    // there ends the step.
    for (const char* c : {"Tax1", "Tax2", "Program", "TareTable"})
        upg::ignoreErrors([&] {
            upg::db().Execute(QStringLiteral("ALTER TABLE tblDepartments DROP COLUMN ") + QString::fromLatin1(c));
        });
    return {};
}

QString step4()
{
    // Renaming through the field object keeps the column and its data; the engine's SQL has no
    // statement for renaming a column. Code that runs after this step must use Description1.
    upg::tableDef(kPlu)->Fields()(QStringLiteral("Description")).Name(QStringLiteral("Description1"));
    return {};
}

// Creates the PLU menu query and the tblAutoKey table. The table has three identifying columns and
// two series of 25, so 53 fields in total. Nothing checks for an existing table, so a second run
// on the same database would fail at the append.
QString step5()
{
    CreatePluMenuQuerydef(upg::db());
    auto td = upg::db().CreateTableDef(QStringLiteral("tblAutoKey"));
    td->Fields().Append(td->CreateField(QStringLiteral("RegisterNumber"), dbText));
    td->Fields().Append(td->CreateField(QStringLiteral("RegType"), dbInteger));
    td->Fields().Append(td->CreateField(QStringLiteral("KeyNumber"), dbInteger));
    for (int i = 1; i <= 25; ++i)
        td->Fields().Append(td->CreateField(QStringLiteral("SKSN%1").arg(i), dbLong));
    for (int i = 1; i <= 25; ++i)
        td->Fields().Append(td->CreateField(QStringLiteral("Layout%1").arg(i), dbLong));
    // The table comes into being only with this append; until then td is a definition in memory,
    // so the fields have to be complete before it.
    upg::db().TableDefs().Append(td);
    return {};
}

// Gives the existing key catalogues an SKG column, then adds further catalogues that are created
// with the column from the start. The loop has to come first: run later, it would try to append
// SKG to tables that already have it.
QString step6()
{
    // Brings the collection up to date, so that tables made by SQL statements, such as the 1300
    // catalogue of step 2, are found by the loop.
    upg::db().TableDefs().Refresh();
    // Names are gathered before anything is altered, so the collection isn't being walked while
    // its table definitions change.
    std::vector<QString> catalogues;
    for (const auto& td : upg::db().TableDefs())
        if (td->Name().left(15) == QLatin1String("FreeKeyFunction"))
            catalogues.push_back(td->Name());
    for (const QString& name : catalogues) {
        auto td = upg::tableDef(name);
        appendField(upg::db(), *td, QStringLiteral("SKG"), dbLong);
        auto rs = upg::open(name);
        while (!rs->EOF_()) {
            rs->Edit();
            // The group number is the key value without its low byte. Key value 7689 gives 7689 /
            // 256 = 30, the remainder 9 being dropped, which agrees with the SKG 30 passed for
            // CREDIT 9 further down.
            rs->Fields(QStringLiteral("SKG"))
                .setValue(rs->Fields(QStringLiteral("KeyValue")).Value().toLongLong() / 256);
            rs->Update();
            rs->MoveNext();
        }
        rs->Close();
    }
    createKeyGroupTable(QStringLiteral("SKGs"));
    createKeyGroupTable(QStringLiteral("SKGb"));
    if (AddNewRegisterFreeKeyFunctions(3900, true) != 0)
        return QStringLiteral("db6-AFKF3900");
    if (AddNewRegisterFreeKeyFunctions(3901, true) != 0)
        return QStringLiteral("db6-AFKF3901");
    QString tag = addColumns({{kPlu, "PointsX", dbInteger, "db6-APPX"}, {kDept, "PointsX", dbInteger, "db6-ADPX"}});
    if (!tag.isEmpty())
        return tag;
    // Needs the 1300 catalogue to have its SKG column already, because the helper writes that
    // field. Step 2 made the table without it, so the loop above is a precondition.
    if (AddNewFreeKeyFunction(1300, QStringLiteral("CREDIT 9"), 7689, 30) != 0)
        return QStringLiteral("db6-ANFKFC9");
    dbuAddTcpConfigTable(currentDatabasePath);
    return {};
}

QString step7()
{
    // One transaction for the whole step: the table of row 2 is made again by
    // the next start when a later statement fails.
    dbuAddTcpConfigTable(currentDatabasePath);
    QString tag = addColumns({{kTcp, "GamingServerPort", dbLong, "db7-ATCPGSP"},
                              {kTcp, "GamingServerTimeout", dbInteger, "db7-ATCPGST"},
                              {kTcp, "GamingCountdownTimer", dbInteger, "db7-ATCPGCT"}});
    if (!tag.isEmpty())
        return tag;
    // The index on the register number is removed before the text fields are changed, because a
    // column that is still indexed can't be replaced or dropped.
    DeleteIndex(*upg::tableDef(kTcp), QStringLiteral("RegisterNumber"));
    {
        auto td = upg::tableDef(kTcp);
        removeTextFieldLengthRestrictions(td);
    }
    createKeyGroupTable(QStringLiteral("SKG820"));
    // KeyValue is the primary key, so a key value that occurs twice in the source rows makes the
    // copy below fail on Update.
    upg::db().Execute(QStringLiteral("Create table FreeKeyFunction820(RegType INTEGER, KeyFunction TEXT, "
                                     "KeyValue LONG, SKG LONG, CONSTRAINT MyFieldConstraint PRIMARY KEY (KeyValue))"));
    {
        auto target = upg::open(QStringLiteral("FreeKeyFunction820"));
        auto source_db = mainWorkspace->OpenDatabase(schemaUpdateDatabasePath(), false, true);
        auto source = source_db->OpenRecordset(QStringLiteral("FreeKeyFunction820"));
        // This copy is written out here because createKeyGroupTable works with a different set of
        // columns. An empty source simply leaves the new catalogue empty.
        while (!source->EOF_()) {
            target->AddNew();
            for (const char* c : {"RegType", "KeyValue", "SKG", "KeyFunction"})
                target->Fields(QString::fromLatin1(c)).setValue(source->Fields(QString::fromLatin1(c)).Value());
            target->Update();
            source->MoveNext();
        }
        source->Close();
        source_db->Close();
        target->Close();
    }
    if (AddNewRegisterFreeKeyFunctions(1371, true) != 0)
        return QStringLiteral("db7-AFKF1371");
    return addColumns({{kRegs, "ECRDeveloperName", dbText, "db7-ARPTDN"},
                       {kRegs, "ECRModel", dbText, "db7-ARPTM"},
                       {kRegs, "ECRVeltraBaseVersion", dbText, "db7-ARPTVBV"},
                       {kRegs, "ECRDeveloperVersion", dbText, "db7-ARPTDV"},
                       {kRegs, "ECRBuildOptions", dbText, "db7-ARPTBO"},
                       {kRegs, "ECRSoftwareBuildDate", dbText, "db7-ARPTSBD"},
                       {QStringLiteral("FDS"), "MaxBlockNo", dbInteger, "db7-AFDSTBN"},
                       {QStringLiteral("fds820"), "MaxBlockNo", dbInteger, "db7-AFDS820TBN"}});
}

// Creates ModemConfig and widens the record count of FDS. The table is first appended with one
// field, since a table definition without fields can't be saved, and the other columns follow
// through addColumns.
QString step8()
{
    auto td = upg::db().CreateTableDef(QStringLiteral("ModemConfig"));
    td->Fields().Append(td->CreateField(QStringLiteral("ModemConfigPreamble"), dbInteger));
    upg::db().TableDefs().Append(td);
    const QString m = QStringLiteral("ModemConfig");
    QString tag = addColumns({{m, "ModemConfigPreambleWait", dbBoolean, "db8-AMCPW"},
                              {m, "ModemConfigName", dbText, "db8-AMCN"},
                              {m, "ModemConfigString", dbText, "db8-AMCS1-3", 3},
                              {m, "ModemConfigStringWait", dbBoolean, "db8-AMCS1-3", 3},
                              {m, "ModemConfigPostamble", dbInteger, "db8-AMCPOST"},
                              {m, "ModemConfigPostambleWait", dbBoolean, "db8-AMCPOST"},
                              {m, "ModemConfigPostambleProfileNum", dbInteger, "db8-AMCPOSTP"},
                              {m, "ModemConfigPort", dbInteger, "db8-AMCPORT"},
                              {m, "ModemConfigBaudRate", dbInteger, "db8-AMCBR"},
                              {m, "ModemConfigParity", dbText, "db8-AMCPARITY"},
                              {m, "ModemConfigDataBits", dbInteger, "db8-AMCDB"},
                              {m, "ModemConfigStopBits", dbInteger, "db8-AMCSB"}});
    if (!tag.isEmpty())
        return tag;
    // The index has to go before the conversion, as the engine doesn't let an indexed column be
    // dropped or replaced.
    DeleteIndex(*upg::tableDef(QStringLiteral("FDS")), QStringLiteral("NumRecords"));
    convertIntegerFieldToLong(*upg::tableDef(QStringLiteral("FDS")), QStringLiteral("NumRecords"));
    return {};
}

QString step9()
{
    return addColumns(
        {{kRegs, "RegisterNetName", dbText, "db9-ARPNN"}, {kRegs, "RegisterNetPassword", dbText, "db9-ARPNP"}});
}

// A short-lived column: step 11 drops GamingConfig2 again. Both steps still run in turn on a
// database that starts below this version.
QString step10()
{
    return addColumns({{kTcp, "GamingConfig2", dbLong, "db10-ATCPGC2"}});
}

// Adds the separate gaming settings and then retires the packed GamingConfig. The drops have to
// stay behind the row loop, which takes the price level from the old column.
QString step11()
{
    QString tag = addColumns({{kTcp, "GamingAccrueRounding", dbInteger, "db11-ATCPGAR"},
                              {kTcp, "GamingAccrueMinLevel", dbLong, "db11-ATCPGAML"},
                              {kTcp, "GamingAccrueMultiple", dbLong, "db11-ATCPGAM"},
                              {kTcp, "GamingAccruePointsCalc", dbInteger, "db11-ATCPGAPC"},
                              {kTcp, "GamingRedeemRounding", dbInteger, "db11-ATCPGRR"},
                              {kTcp, "GamingRedeemMinLevel", dbLong, "db11-ATCPGRML"},
                              {kTcp, "GamingRedeemMultiple", dbLong, "db11-ATCPGRM"},
                              {kTcp, "GamingRedeemPointsCalc", dbInteger, "db11-ATCPGRPC"},
                              {kTcp, "GamingVoidsRedeem", dbBoolean, "db11-ATCPGVR"},
                              {kTcp, "GamingRefundsRedeem", dbBoolean, "db11-ATCPGRFR"},
                              {kTcp, "GamingMemberPriceLevel", dbInteger, "db11-ATCPGMPL"},
                              {kTcp, "GamingPointsTab", dbInteger, "db11-ATCPGPT"},
                              {kPlu, "GamingAllowAccrue", dbBoolean, "db11-APLUGAA"},
                              {kPlu, "GamingAllowRedeem", dbBoolean, "db11-APLUGAR"},
                              {kPlu, "GamingUseMultiplier", dbBoolean, "db11-APLUGUM"},
                              {kDept, "GamingAllowAccrue", dbBoolean, "db11-ADEPTGAA"},
                              {kDept, "GamingAllowRedeem", dbBoolean, "db11-ADEPTGAR"},
                              {kDept, "GamingUseMultiplier", dbBoolean, "db11-ADEPTGUM"}});
    if (!tag.isEmpty())
        return tag;
    // A register without gaming settings (empty GamingConfig) gets level 0
    // instead of stopping the step on every start.
    forEachRow(kTcp, [](Recordset& rs) {
        const QVariant v = rs.Fields(QStringLiteral("GamingConfig")).Value();
        const int16_t config = isNull(v) ? 0 : int16_t(v.toInt());
        // Only bit 0 of the old number is carried over: a GamingConfig of 5 gives level 1, and 4
        // gives level 0.
        rs[QStringLiteral("GamingMemberPricelevel")] = bitS(config, 0, 1);
    });
    dropColumnWhenPresent(kTcp, "GamingConfig");
    dropColumnWhenPresent(kTcp, "GamingConfig2");
    return {};
}

// Label size of file 17 of the register in currentComms, through the one-entry
// layout cache of the comms context.
void loadPluLayout()
{
    comms_t& ct = currentComms;
    if (ct.layout.registerNumber() == ct.layout.cachedFds.registerNumber && ct.layout.cachedFds.FileNumber == 17)
        return;
    auto rs = upg::open(QStringLiteral("SELECT * from fds where RegisterNumber = ? and FileNumber = 17"),
                        {ct.layout.registerNumber()});
    int count = 0;
    if (!rs->EOF_()) {
        // RecordCount of such a recordset counts only the rows visited so far. Moving to the last
        // row first makes it the full count, and moving back puts the single row in place for
        // reading.
        rs->MoveLast();
        count = int(rs->RecordCount());
        rs->MoveFirst();
    }
    // Only an unambiguous match fills the cache; with no row or several rows there is no one
    // layout to take.
    if (count == 1) {
        ct.layout.cachedFds.registerNumber = rs->Fields(QStringLiteral("registerNumber")).text();
        ct.layout.cachedFds.FileNumber = 17;
        ct.layout.cachedFds.numfields = int16_t(rs->Fields(QStringLiteral("numfields")).Value().toInt());
        ct.layout.cachedFds.NumRecords = rs->Fields(QStringLiteral("NumRecords")).Value().toInt();
        ct.layout.cachedFds.labelsize = int16_t(rs->Fields(QStringLiteral("labelsize")).Value().toInt());
    }
    rs->Close();
}

// Replaces the pairs KeyType1 to 3 and KeyValue1 to 3 of DirectKey by one text code per level. The
// code length depends on the register's PLU layout, so each row is converted with the layout of
// its own register. The old columns are dropped only after the last row has been written.
QString step12()
{
    QString tag = addColumns({{QStringLiteral("DirectKey"), "CodeLevel", dbText, "db12-ADKCL", 3}});
    if (!tag.isEmpty())
        return tag;
    auto rs = upg::open(QStringLiteral("DirectKey"));
    if (AnyData(*rs)) {
        while (!rs->EOF_()) {
            // Must come before loadPluLayout, which reads the register number from the shared
            // comms context. The step doesn't restore that context, so afterwards it still holds
            // the register of the last row.
            currentComms.layout.setRegisterNumber(rs->Fields(QStringLiteral("RegisterNumber")).text());
            loadPluLayout();
            // Two digits go into each unit of label size: a labelsize of 7 gives codes of 14
            // characters, and 3 gives 6.
            currentComms.layout.NumPluDigits = int16_t(2 * currentComms.layout.cachedFds.labelsize);
            const int n = currentComms.layout.NumPluDigits;
            rs->Edit();
            for (int level = 1; level <= 3; ++level) {
                const QVariant kind = rs->Fields(QStringLiteral("KeyType%1").arg(level)).Value();
                // A level without a key type has nothing to convert, and its new CodeLevel column
                // is left unset.
                if (isNull(kind))
                    continue;
                const QVariant value = rs->Fields(QStringLiteral("KeyValue%1").arg(level)).Value();
                // A null or non-numeric value becomes 0 and so yields a code of zeros behind any
                // prefix.
                const qint64 number = isNull(value) ? 0 : value.toString().trimmed().toLongLong();
                const QString d = QString::number(number).rightJustified(14, QLatin1Char('0'));
                const int k = kind.toInt();
                // Types 0 and 1 spend two characters on the prefix, so fewer than two leaves no
                // valid length for the digits. A negative length would make right() return the
                // full 14 digits. The error leaves the step as an exception instead of a tag.
                if ((k == 0 || k == 1) && n < 2)
                    platform::raise(5, {}, QStringLiteral("DatabaseUpdates"));
                QString code;
                // The prefix replaces the first two digits, so the total stays n characters. With
                // n = 6 and value 12, type 0 gives FF0012, type 1 gives FE0012 and type 2 gives
                // 000012. Other types are skipped and leave the column unset.
                if (k == 0)
                    code = QStringLiteral("FF") + d.right(n - 2);
                else if (k == 1)
                    code = QStringLiteral("FE") + d.right(n - 2);
                else if (k == 2)
                    code = d.right(n);
                else
                    continue;
                rs->Fields(QStringLiteral("CodeLevel%1").arg(level)).setValue(code);
            }
            rs->Update();
            rs->MoveNext();
        }
    }
    rs->Close();
    // These columns are the only source for the codes above, so dropping them comes last. The
    // presence check lets the list run even where a column is already gone.
    for (const char* c : {"KeyType1", "KeyType2", "KeyType3", "KeyValue1", "KeyValue2", "KeyValue3"})
        dropColumnWhenPresent(QStringLiteral("DirectKey"), c);
    return {};
}

// Adds transaction, limit and site columns, then makes the location table that step 37 drops
// again. The tag db13-AGTC covers three different columns, so it doesn't tell which of them
// failed.
QString step13()
{
    QString tag = addColumns({{kTcp, "GamingTransIdLow", dbLong, "db13-AGTL"},
                              {kTcp, "GamingTransIdHigh", dbLong, "db13-AGTH"},
                              {kTcp, "GamingTransIdCurrent", dbLong, "db13-AGTC"},
                              {kTcp, "GamingAccrueMaxLevel", dbLong, "db13-AGTC"},
                              {kTcp, "GamingRedeemMaxLevel", dbLong, "db13-AGTC"},
                              {kRegs, "RegisterSiteNumber", dbInteger, "db13-ARSNUM"},
                              {kRegs, "RegisterSiteName", dbText, "db13-ARSNAME"},
                              {kRegs, "RegisterLocationName", dbInteger, "db13-ARLNAME"}});
    if (!tag.isEmpty())
        return tag;
    dbuAddLocationMaintenanceTable(currentDatabasePath);
    return {};
}

// Merges two points-calculation settings into one column. The new column is created first, filled
// next, and the old two are dropped last.
QString step14()
{
    QString tag = addColumns({{kTcp, "GamingManualCardEntryMGR", dbBoolean, "db14-AGMCEM"},
                              {kTcp, "GamingManualCardEntryVOID", dbBoolean, "db14-AGMCEV"},
                              {kTcp, "GamingCardDigitsToDisplay", dbInteger, "db14-AGCDTD"},
                              {kTcp, "GamingServerRedeemTimeout", dbInteger, "db14-ATCPGSRT"},
                              {kTcp, "GamingPointsCalc", dbInteger, "db14-AGAPC"}});
    if (!tag.isEmpty())
        return tag;
    // The one points-calculation column takes over from the two it replaces:
    // the accrual setting where there is one, else the redemption setting.
    const bool accrue = findField(*upg::tableDef(kTcp), QStringLiteral("GamingAccruePointsCalc"));
    const bool redeem = findField(*upg::tableDef(kTcp), QStringLiteral("GamingRedeemPointsCalc"));
    // With neither old column present there is nothing to carry over, and reading them would fail,
    // so the walk is skipped.
    if (accrue || redeem)
        forEachRow(kTcp, [&](Recordset& rs) {
            // A value already in the new column wins over both old ones.
            if (!isNull(rs.Fields(QStringLiteral("GamingPointsCalc")).Value()))
                return;
            QVariant v;
            if (accrue)
                v = rs.Fields(QStringLiteral("GamingAccruePointsCalc")).Value();
            // The redemption setting counts only where the accrual setting is null. Accrual 1 with
            // redemption 2 gives 1, accrual null with redemption 2 gives 2, and an accrual of 0 is
            // a real value and is kept.
            if (isNull(v) && redeem)
                v = rs.Fields(QStringLiteral("GamingRedeemPointsCalc")).Value();
            if (!isNull(v))
                rs[QStringLiteral("GamingPointsCalc")] = v;
        });
    dropColumnWhenPresent(kTcp, "GamingRedeemPointsCalc");
    dropColumnWhenPresent(kTcp, "GamingAccruePointsCalc");
    return {};
}

// Adds one key to two existing catalogues, whose tables must already be there with an SKG column.
// The group numbers follow the rule of step 6: 15872 / 256 is 62, and 24066 / 256 is 94 with a
// remainder of 2.
QString step18()
{
    if (AddNewFreeKeyFunction(1170, QStringLiteral("MEMBER ENQUIRY"), 15872, 62) != 0)
        return QStringLiteral("db18-AFKF1170ME");
    if (AddNewFreeKeyFunction(1370, QStringLiteral("MEMBER ENQUIRY"), 24066, 94) != 0)
        return QStringLiteral("db18-AFKF1370ME");
    return {};
}

QString step19()
{
    QString tag = addColumns({{kTcp, "GamingPosnEqualSign", dbInteger, "db19-AGPES"}});
    if (!tag.isEmpty())
        return tag;
    // Reaches the tables that exist at this moment. Tables created by later steps, such as
    // tblLinkedBarcodes, tblGraphicLogo and LocationMaster, therefore list DateUpdated in their
    // own definitions.
    if (AddFieldToAllTables(upg::db(), QStringLiteral("DateUpdated"), QStringLiteral("10")) != 0)
        return QStringLiteral("db19-ADF");
    if (AddNewRegisterModel(1010, QStringLiteral("Veltra RZ-1010")) != 0)
        return QStringLiteral("db19-ANR1010");
    if (AddNewRegisterModel(1020, QStringLiteral("Veltra RZ-1020")) != 0)
        return QStringLiteral("db19-ANR1020");
    return {};
}

// The lookup allows for a database that already has the barcode table. The two LocationNumber
// columns share a tag, so a failure doesn't show which table refused its column.
QString step20()
{
    if (!findTbl(upg::db(), QStringLiteral("tblLinkedBarcodes")))
        upg::db().Execute(QStringLiteral(
            "Create table tblLinkedBarcodes (PluNum TEXT, EanNum TEXT, LocationNumber INTEGER, DateUpdated TEXT)"));
    return addColumns(
        {{kPlu, "LocationNumber", dbInteger, "db20-ALN"}, {kDept, "LocationNumber", dbInteger, "db20-ALN"}});
}

// Builds the key catalogue and the key-group table for model 1020, which step 19 entered in the
// list of register types. Both helpers report an error when their table already exists.
QString step21()
{
    if (AddNewRegisterFreeKeyFunctions(1020, true) != 0)
        return QStringLiteral("db21-AFKF1020");
    if (AddNewRegisterSKGtable(1020) != 0)
        return QStringLiteral("db21-ASKG1020");
    return {};
}

// An existing table is taken as it is, without comparing its columns. A new one gets 4 identifying
// fields and 140 line fields, 144 in all, which stays under the engine's limit of 255 fields per
// table.
QString step22()
{
    if (findTbl(upg::db(), QStringLiteral("tblGraphicLogo")))
        return {};
    auto td = upg::db().CreateTableDef(QStringLiteral("tblGraphicLogo"));
    td->Fields().Append(td->CreateField(QStringLiteral("RegisterNumber"), dbText));
    td->Fields().Append(td->CreateField(QStringLiteral("RegType"), dbInteger));
    td->Fields().Append(td->CreateField(QStringLiteral("GLogoNumber"), dbInteger));
    td->Fields().Append(td->CreateField(QStringLiteral("DateUpdated"), dbText));
    for (int i = 1; i <= 140; ++i)
        td->Fields().Append(td->CreateField(QStringLiteral("GLogoLine%1").arg(i), dbText));
    upg::db().TableDefs().Append(td);
    return {};
}

// Replaces the catalogue as a whole. The drop has to come first, because the helper starts with
// CREATE TABLE and returns an error number if the table is still there. Rows that were added to
// the old table on site are lost. The caller passes its own tag, so a failure can be traced to
// step 26, 34 or 36.
QString renewCatalogue1020(const char* tag)
{
    dropTableWhenPresent("FreeKeyFunction1020");
    if (AddNewRegisterFreeKeyFunctions(1020, true) != 0)
        return QString::fromLatin1(tag);
    return {};
}

QString step26()
{
    QString tag = renewCatalogue1020("db26-AFKF1020-2ND");
    if (!tag.isEmpty())
        return tag;
    if (AddNewRegisterModel(1202, QStringLiteral("Veltra KM-1200 HTTP")) != 0)
        return QStringLiteral("db26-ANR1202");
    if (AddNewRegisterModel(1302, QStringLiteral("Veltra KM-1300 HTTP")) != 0)
        return QStringLiteral("db26-ANR1302");
    return {};
}

// Takes back the two HTTP models that step 26 added. Their type rows are deleted, and registers
// set to 1202 or 1302 are moved to 1200 and 1300.
QString step30()
{
    // With dbFailOnError a failed delete raises an error; without it, rows that can't be deleted
    // would be passed over silently.
    upg::db().Execute(QStringLiteral("DELETE * FROM tblRegisterTypes WHERE RegisterCode = 1202 OR RegisterCode = 1302"),
                      dbFailOnError);
    for (auto [from, to] : {std::pair{1202, 1200}, std::pair{1302, 1300}}) {
        auto rs = upg::open(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegType = %1").arg(from));
        // The register numbers are collected and the recordset is closed before any type is
        // changed, so the query on RegType isn't being walked while the registers it selects are
        // altered.
        QStringList numbers;
        while (!rs->EOF_()) {
            numbers << rs->Fields(QStringLiteral("RegisterNumber")).text();
            rs->MoveNext();
        }
        rs->Close();
        for (const QString& n : numbers)
            ChangeRegTypeInAllTables(upg::db(), n, int16_t(to));
    }
    return {};
}

// Turns empty modem numbers into null, so that a missing number has a single form. Rows that hold
// null or a real number are not touched. The request to rebuild the menu queries is made whenever
// the table has rows, even if none of them needed a change.
QString step33()
{
    auto rs = upg::open(QStringLiteral("SELECT * FROM RegisterParameters"));
    if (AnyData(*rs)) {
        while (!rs->EOF_()) {
            const QVariant v = rs->Fields(QStringLiteral("RegisterModemNumber")).Value();
            if (!isNull(v) && v.toString().isEmpty()) {
                rs->Edit();
                rs->Fields(QStringLiteral("RegisterModemNumber")).setValue(Null());
                rs->Update();
            }
            rs->MoveNext();
        }
        ::recreateMenuQueries = true;
    }
    rs->Close();
    return {};
}

// Creates LocationMaster if it is missing and removes the location table that step 13 introduced.
// Both actions check for presence first, so either table may already be in its final state.
QString step37()
{
    if (!findTbl(upg::db(), QStringLiteral("LocationMaster")))
        upg::db().Execute(QStringLiteral(
            "Create table LocationMaster (LocNum Integer, LocDesc TEXT, LocDatabaseName TEXT, DateUpdated TEXT)"));
    dropTableWhenPresent("tblLocationMaintenance");
    return {};
}

}  // namespace

// Maps a step number to its work. An empty string means success and a tag names the part that
// failed; errors raised by the database can also leave as exceptions. A number without a case
// returns an empty string too, so a new step that isn't entered here would count as done without
// doing anything.
QString runUpgradeStep(int n)
{
    FS_TRACE("DatabaseUpdates", "Function runUpgradeStep", faults::fsArgs("n", n));
    switch (n) {
    case 1: return step1();
    case 2: return step2();
    case 3: return step3();
    case 4: return step4();
    case 5: return step5();
    case 6: return step6();
    case 7: return step7();
    case 8: return step8();
    case 9: return step9();
    case 10: return step10();
    case 11: return step11();
    case 12: return step12();
    case 13: return step13();
    case 14: return step14();
    case 15:
        return addColumns({{kTcp, "GamingPreCheckPoints", dbBoolean, "db15-AGPCP"},
                           {kTcp, "GamingAllowPPtsOnServerTimeout", dbBoolean, "db15-AGAPPOST"}});
    case 16: return addColumns({{kTcp, "GamingSuppressErrorOnServerTimeout", dbBoolean, "db16-AGDEOST"}});
    case 17:
        return addColumns({{kTcp, "GamingManualCardEntryREG", dbBoolean, "db17-AGAMCER"},
                           {kTcp, "GamingPPtsOnManualCardEntryREG", dbBoolean, "db17-AGPBPMCER"}});
    case 18: return step18();
    case 19: return step19();
    case 20: return step20();
    case 21: return step21();
    case 22: return step22();
    case 23: return addColumns({{kTcp, "GamingComputaGameReConvertRate", dbLong, "db23-ACGRCV"}});
    case 24:
        return addColumns({{kTcp, "GamingDisallowPartPPts", dbBoolean, "db24-ADPPBP"},
                           {kTcp, "GamingRestrictPPtsToAccruePoints", dbBoolean, "db24-ARPPTAP"},
                           {kTcp, "GamingRestrictPPtsToOncePerTransaction", dbBoolean, "db24-ARPP1"}});
    case 25:
        if (AddNewRegisterModel(801, QStringLiteral("Veltra QV-801")) != 0)
            return QStringLiteral("db25-ANR801");
        if (AddNewRegisterFreeKeyFunctions(801, true) != 0)
            return QStringLiteral("db25-AFKF801");
        return {};
    case 26: return step26();
    case 27:
        return addColumns({{kTcp, "TLogServerAddress", dbText, "db27-ATCPTSA"},
                           {kTcp, "TLogSendingEnabled", dbBoolean, "db27-ATCPTSE"}});
    case 28:
        dropTableWhenPresent("tblMYOBsalesPLU");
        dropTableWhenPresent("tblMYOBsalesTRANS");
        return {};
    case 29: return addColumns({{kRegs, "RegisterTransportType", dbInteger, "db29-ARPTT"}});
    case 30: return step30();
    // This step makes no change; the number only keeps its place in the chain.
    case 31: return {};
    // The tags here begin with db31 although they belong to step 32, which matters when a reported
    // tag is traced back to its step.
    case 32:
        return addColumns({{kTcp, "GamingModemBaudRate", dbInteger, "db31-AGMBR"},
                           {kTcp, "GamingDisallowPartVisaTend", dbBoolean, "db31-ADPVT"}});
    case 33: return step33();
    case 34: return renewCatalogue1020("db34-AFKF1020-3RD");
    // Runs the same routine as step 5, this time against the tables as the steps in between have
    // left them.
    case 35: CreatePluMenuQuerydef(upg::db()); return {};
    case 36: return renewCatalogue1020("db36-AFKF1020-4TH");
    case 37: return step37();
    default: return {};
    }
}

namespace {

// One step as the start-up driver runs it: on the site database, inside the
// driver's transaction (the step opens none of its own).
QString runOnSiteDatabase(int n)
{
    FS_TRACE("DatabaseUpdates", "Function runOnSiteDatabase", faults::fsArgs("n", n));
    QString tag;
    if (n == 0)
        UpdateDatabaseStructureToV1();
    else
        tag = runUpgradeStep(n);
    // Checked after the step has finished without a tag, so the error arrives when the step's
    // changes are already made but the driver's transaction is still open. This exercises the
    // undoing of a complete step.
    if (tag.isEmpty() && upgradeFailureInjectedAt == n)
        platform::raise(3000, QStringLiteral("Injected failure"), QStringLiteral("DatabaseUpdates"));
    return tag;
}

}  // namespace

void registerUpgradeChain()
{
    FS_PROC("DatabaseUpdates", "Sub registerUpgradeChain");
    // The steps run from 0 to one below kCurrentDatabaseVersion, so a new step needs that constant
    // raised as well as a case in runUpgradeStep. Each closure captures its own copy of n; a
    // reference would outlive the loop variable.
    for (int n = 0; n < kCurrentDatabaseVersion; ++n)
        registerUpgradeStep(n, [n] { return runOnSiteDatabase(n); });
}

// ---- register models and catalogues ------------------------------------------------

int16_t AddNewRegisterModel(int16_t new_Model, const QString& new_ModelName)
{
    FS_PROC("DatabaseUpdates", "Function AddNewRegisterModel",
            faults::fsArgs("new_Model", new_Model, "new_ModelName", new_ModelName));
    try {
        auto rs = upg::open(QStringLiteral("SELECT * from tblRegisterTypes where RegisterCode = %1").arg(new_Model));
        if (rs->BOF() && rs->EOF_()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("registerType")).setValue(new_ModelName);
            rs->Fields(QStringLiteral("RegisterCode")).setValue(new_Model);
            rs->Update();
        }
        rs->Close();
    } catch (const platform::RuntimeError& e) {
        return caughtNumber(e);
    }
    return 0;
}

// Looks for the key by KeyValue alone, the primary key of the catalogues created here. A key that
// is present keeps its text and SKG, and the call still returns 0. The catalogue table for
// reg_Type must exist and have an SKG column; otherwise the error number is returned.
int16_t AddNewFreeKeyFunction(int16_t reg_Type, const QString& key_Function, int32_t key_Value, int16_t skg_Number)
{
    FS_PROC("DatabaseUpdates", "Function AddNewFreeKeyFunction",
            faults::fsArgs("reg_Type", reg_Type, "key_Function", key_Function, "key_Value", key_Value, "skg_Number",
                           skg_Number));
    try {
        auto rs = upg::open(
            QStringLiteral("SELECT * from FreeKeyFunction%1 WHERE KeyValue = %2").arg(reg_Type).arg(key_Value));
        if (rs->BOF() && rs->EOF_()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("RegType")).setValue(reg_Type);
            rs->Fields(QStringLiteral("KeyFunction")).setValue(key_Function);
            rs->Fields(QStringLiteral("KeyValue")).setValue(key_Value);
            rs->Fields(QStringLiteral("SKG")).setValue(skg_Number);
            rs->Update();
        }
        rs->Close();
    } catch (const platform::RuntimeError& e) {
        return caughtNumber(e);
    }
    return 0;
}

// Creates the catalogue of a model and then fills it through copyCatalogueRows. Only the creation
// is turned into a return code, which is non-zero when the table already exists; an error while
// copying passes on as an exception. The flag add_SKG goes to both parts, so the table and the
// copied columns agree.
int16_t AddNewRegisterFreeKeyFunctions(int16_t new_Model, bool add_SKG)
{
    FS_TRACE("DatabaseUpdates", "Function AddNewRegisterFreeKeyFunctions",
             faults::fsArgs("new_Model", new_Model, "add_SKG", add_SKG));
    const QString table = QStringLiteral("FreeKeyFunction%1").arg(new_Model);
    const int err = upg::ignoreErrors([&] {
        upg::db().Execute(QStringLiteral("Create table ") + table +
                          QStringLiteral(" (RegType INTEGER, KeyFunction TEXT, KeyValue LONG, ") +
                          (add_SKG ? QStringLiteral("SKG LONG, ") : QString()) +
                          QStringLiteral("CONSTRAINT MyFieldConstraint PRIMARY KEY (KeyValue))"));
    });
    // Stops before the copy, so no rows are added to a table that was there beforehand.
    if (err != 0)
        return int16_t(err);
    upg::copyCatalogueRows(table, add_SKG);
    return 0;
}

// Builds the key-group table of one model in the same two stages as the catalogue: a failed
// creation is returned as a number, while errors during the copy are exceptions. The same table
// name is used on both sides, so the schema-update database must hold a table SKG followed by the
// model number.
int16_t AddNewRegisterSKGtable(int16_t new_Model)
{
    FS_TRACE("DatabaseUpdates", "Function AddNewRegisterSKGtable", faults::fsArgs("new_Model", new_Model));
    const QString table = QStringLiteral("SKG%1").arg(new_Model);
    const int err = upg::ignoreErrors([&] {
        upg::db().Execute(QStringLiteral("Create table ") + table +
                          QStringLiteral(" (VeltraSmart YESNO, Description TEXT, SKGt TEXT, SKG LONG, "
                                         "CONSTRAINT MyFieldConstraint PRIMARY KEY (SKG))"));
    });
    if (err != 0)
        return int16_t(err);
    auto target = upg::open(table);
    auto source_db = mainWorkspace->OpenDatabase(schemaUpdateDatabasePath(), false, true);
    auto source = source_db->OpenRecordset(table);
    while (!source->EOF_()) {
        target->AddNew();
        for (const char* c : {"SKG", "Description", "SKGt", "VeltraSmart"})
            target->Fields(QString::fromLatin1(c)).setValue(source->Fields(QString::fromLatin1(c)).Value());
        target->Update();
        source->MoveNext();
    }
    source->Close();
    source_db->Close();
    target->Close();
    return 0;
}

// Widens PLU numbers of up to 6 characters to 14. Longer values and nulls stay as they are, so a
// second run finds nothing left to pad.
int16_t AddLeadingZerosToPluNumbers(const QString& table_Name, const QString& field_Name)
{
    FS_PROC("DatabaseUpdates", "Function AddLeadingZerosToPluNumbers",
            faults::fsArgs("table_Name", table_Name, "field_Name", field_Name));
    try {
        auto rs = upg::open(QStringLiteral("SELECT * from ") + table_Name);
        if (AnyData(*rs)) {
            while (!rs->EOF_()) {
                const QVariant v = rs->Fields(field_Name).Value();
                if (!isNull(v) && v.toString().size() <= 6) {
                    rs->Edit();
                    // Fourteen zeros are put in front and the last 14 characters kept: 1234
                    // becomes 00000000001234. An empty text becomes fourteen zeros.
                    rs->Fields(field_Name).setValue((QStringLiteral("00000000000000") + v.toString()).right(14));
                    rs->Update();
                }
                rs->MoveNext();
            }
        }
        rs->Close();
    } catch (const platform::RuntimeError& e) {
        return caughtNumber(e);
    }
    return 0;
}

// Builds the per-register settings from two older tables: Registers supplies one row per register,
// and the current row of Defaults supplies the shared port and comms settings. The tables are
// created without a presence check, so an existing one leads to an error number. The work is done
// on the open site database; dbName only goes into the trace.
int16_t dbuAddRegisterParametersTable(const QString& dbName)
{
    FS_PROC("DatabaseUpdates", "Function dbuAddRegisterParametersTable", faults::fsArgs("dbName", dbName));
    try {
        upg::db().Execute(QStringLiteral(
            "Create table RegisterParameters (RegisterNumber TEXT, RegisterName TEXT, RegisterPort INTEGER, "
            "RegisterBaudRate LONG, RegisterParity TEXT, RegisterDataBits INTEGER, RegisterStopBits INTEGER, "
            "RegisterModemNumber TEXT, RegisterModemHangup YESNO, RegType INTEGER, RegisterTicked YESNO, "
            "RegisterKbdCopied YESNO, RegisterModified YESNO, RegisterLogoWidth TEXT, RegisterCommsLog TEXT, "
            "RegisterCommsRetries TEXT, RegisterLocationNumber INTEGER, RegisterModemTimeout INTEGER)"));
        upg::db().Execute(QStringLiteral("Create table MyobParameters (PathToMYOB TEXT, MYOBcr TEXT, MYOBdr TEXT)"));
        auto params = upg::open(kRegs);
        auto defaults = upg::open(QStringLiteral("Defaults"));
        const QString letter = defaults->Fields(QStringLiteral("parity")).text();
        // The one-letter code becomes a word. A letter other than O, E or N gives a null string,
        // not a default parity.
        const QString parity = letter == QLatin1String("O") ? QStringLiteral("Odd")
            : letter == QLatin1String("E")                  ? QStringLiteral("Even")
            : letter == QLatin1String("N")                  ? QStringLiteral("None")
                                                            : QString();
        // Reads from the Defaults recordset at each call, so that recordset has to stay open until
        // the MyobParameters row has been filled as well; it is closed last for that reason.
        auto d = [&](const char* c) { return defaults->Fields(QString::fromLatin1(c)).Value(); };
        const QVariant log = d("CommsLog");
        auto regs = upg::open(QStringLiteral("Registers"));
        // Without any registers the loop adds nothing and the new table stays empty. Columns not
        // assigned here, such as RegisterName, get no value from the old tables.
        while (!regs->EOF_()) {
            params->AddNew();
            (*params)[QStringLiteral("RegisterNumber")] = RNFormat(regs->Fields(QStringLiteral("regnum")).Value());
            (*params)[QStringLiteral("RegType")] = regs->Fields(QStringLiteral("regtype")).Value();
            (*params)[QStringLiteral("RegisterModemNumber")] = regs->Fields(QStringLiteral("PhoneNumber")).Value();
            (*params)[QStringLiteral("RegisterModified")] = regs->Fields(QStringLiteral("modified")).Value();
            (*params)[QStringLiteral("RegisterCommsLog")] =
                (!isNull(log) && log.toBool()) ? QStringLiteral("Yes") : QStringLiteral("No");
            (*params)[QStringLiteral("RegisterLogoWidth")] = d("logowidth");
            (*params)[QStringLiteral("RegisterLocationNumber")] = 0;
            (*params)[QStringLiteral("RegisterCommsRetries")] = d("retries");
            (*params)[QStringLiteral("RegisterModemTimeout")] = d("modemtimeout");
            (*params)[QStringLiteral("RegisterPort")] = d("PortNumber");
            (*params)[QStringLiteral("RegisterBaudRate")] = d("baudrate");
            (*params)[QStringLiteral("RegisterParity")] = parity;
            (*params)[QStringLiteral("RegisterDataBits")] = d("databits");
            (*params)[QStringLiteral("RegisterStopBits")] = d("stopbits");
            params->Update();
            regs->MoveNext();
        }
        params->Close();
        regs->Close();
        auto myob = upg::open(QStringLiteral("MyobParameters"));
        myob->AddNew();
        for (const char* c : {"PathToMYOB", "MYOBcr", "MYOBdr"})
            (*myob)[QString::fromLatin1(c)] = d(c);
        myob->Update();
        myob->Close();
        defaults->Close();
    } catch (const platform::RuntimeError& e) {
        return caughtNumber(e);
    }
    return 0;
}

// Called by both step 6 and step 7, so it leaves an existing table alone. It returns 0 in either
// case, and a failed CREATE TABLE comes out as an exception, which is why its callers don't look
// at the result. The GamingConfig column defined here is the one that step 11 reads and drops.
int16_t dbuAddTcpConfigTable(const QString& dbName)
{
    FS_PROC("DatabaseUpdates", "Function dbuAddTcpConfigTable", faults::fsArgs("dbName", dbName));
    if (!findTbl(upg::db(), kTcp))
        upg::db().Execute(QStringLiteral(
            "Create table tblTcpConfig (RegisterNumber TEXT, GamingInterface TEXT, GamingSystemID INTEGER, "
            "GamingMcrTrack INTEGER, GatewayAddress TEXT, DNSServerAddress TEXT, Modemretries INTEGER, "
            "ModemTimeout INTEGER, ModemHoldoff INTEGER, UseModem INTEGER, ISPPhoneNumber TEXT, ISPUserName TEXT, "
            "ISPPassword TEXT, SMTPServer TEXT, EmailRecipient TEXT, GamingServerAddress TEXT, GamingAccrueAcc "
            "INTEGER, GamingRedeemAcc INTEGER, GamingAccrueConv INTEGER, GamingRedeemConv INTEGER, GamingConfig "
            "INTEGER, CONSTRAINT MyFieldConstraint PRIMARY KEY (RegisterNumber))"));
    return 0;
}

// Creates the table only if it is missing, and like the TCP table helper it signals failure by
// exception and not by its return value.
int16_t dbuAddLocationMaintenanceTable(const QString& dbName)
{
    FS_PROC("DatabaseUpdates", "Function dbuAddLocationMaintenanceTable", faults::fsArgs("dbName", dbName));
    if (!findTbl(upg::db(), QStringLiteral("tblLocationMaintenance")))
        upg::db().Execute(
            QStringLiteral("Create table tblLocationMaintenance (LocationNumber INTEGER, LocationName TEXT)"));
    return 0;
}
