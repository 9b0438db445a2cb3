// The upgrade chain from a version-0 database to version 38.

#include "database/database_access.h"
#include "database/legacy_structure.h"
#include "database/schema_updates.h"
#include "database/upgrade_driver.h"
#include "database/upgrade_log.h"
#include "database/upgrade_steps.h"

#include "link/comms_context.h"
#include "platform/dao/dao.h"
#include "platform/os.h"
#include "support/fixtures.h"
#include "chain_cache.h"

#include <QFile>
#include <QRegularExpression>
#include <map>

// Drives databases through the upgrade chain and compares the stored version, tables, rows,
// maintenance lines and log with fixed expectations. A test either builds a version-0 database
// with makeLegacy or takes one part-way along the chain with startFrom, then calls upgrade() and
// opens the file again to read it. The chain is steered through global settings, chiefly the
// failure injection, which stops it at a chosen version so that a test can add rows or check a
// rollback. The printer declared first lives in QString's own namespace, where GoogleTest finds it
// by argument lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

using namespace platform::dao;

namespace {

// Each test gets its own folders, a freshly created schema-update database and a clean engine. The
// site database itself is not created here, so a test must call makeLegacy, startFrom or set path
// before upgrade().
class UpgradeChain : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        // The engine and the settings below are global and outlive a test, so they are put back
        // before anything is opened.
        DBEngine().reset();
        // The value is the stored version at which the chain is made to fail, and -1 matches none.
        // With 20, the steps up to version 20 are kept and the step that starts from 20 fails.
        upgradeFailureInjectedAt = -1;
        registerLogEnabled = false;
        updates = dataFile(QStringLiteral("dbUpdates.mdb"));
        path = dataFile(QStringLiteral("Veltralink.mdb"));
        auto db = ws().CreateDatabase(updates);
        // Closed straight after it is filled, since upgrade() is given the path and not this open
        // database.
        database::schemaUpdates::createSchemaUpdateDatabase(*db);
        db->Close();
    }
    void TearDown() override
    {
        upgradeFailureInjectedAt = -1;
        registerLogEnabled = false;
        versionText.clear();
        // The engine is reset before the base class cleans up the folders, so it no longer holds
        // databases that lie in them.
        DBEngine().reset();
        TempFolders::TearDown();
    }
    static Workspace& ws() { return DBEngine().Workspaces(0); }

    // A version-0 database, optionally filled by the test.
    void makeLegacy(const std::function<void(Database&)>& fill = {})
    {
        auto db = ws().CreateDatabase(path);
        database::legacy::createLegacyDatabase(*db);
        // The filler runs after the legacy tables exist and before the file is closed. Without one
        // the tables keep just what createLegacyDatabase put there.
        if (fill)
            fill(*db);
        db->Close();
    }
    // Reads both paths at the time of the call, so a test can aim the chain at another file by
    // assigning path or updates first.
    UpgradeResult upgrade() { return database::upg::runChain(ws(), path, updates); }
    // Opens the file anew. Tests close what they open before the next upgrade(), so the chain does
    // not meet a handle left by the test.
    DatabasePtr open() { return ws().OpenDatabase(path); }
    // The database of the kind as the chain leaves it at the version (from the cache).
    void startFrom(const QString& kind, const std::function<void(Database&)>& fill, int version)
    {
        // The kind and the filler belong together: the callers pair "sample" with fillSample and
        // "empty" with no filler. A new filler needs a kind of its own, as the kind names the
        // database wanted from the cache.
        chaintest::chainedCopy(kind, fill, version, updates, path);
    }

    QString path, updates;
};

void add(Database& db, const char* table, std::vector<std::pair<QString, QVariant>> values)
{
    database::legacy::addRow(db, QString::fromLatin1(table), values);
}

// The sample site: two registers, products, departments, keys, texts, layouts.
void fillSample(Database& db)
{
    // Register 12 has type 1202, which the chain folds into 1200. Register 7 keeps 1370. The
    // numbers are stored as integers here and are looked up as '000012' and '000007' after the
    // upgrade.
    add(db, "Registers", {{"regnum", 12}, {"regtype", 1202}, {"RegName", QStringLiteral("Bar")}, {"modified", true}});
    add(db, "Registers", {{"regnum", 7}, {"regtype", 1370}, {"modified", false}});
    // The defaults are not kept per register in the old structure. The chain carries them to the
    // register list as the words "Even" and "Yes".
    db.Execute(QStringLiteral("UPDATE Defaults SET parity = 'E', CommsLog = True"));
    // This product exercises the conversions: Program 24 is split into fields, 123456 into three
    // hourly groups, and the PluString "x" must give way to the 14-digit code.
    add(db, "tblPluRetail",
        {{"Code", QStringLiteral("123")},
         {"Code14", QStringLiteral("00000000000123")},
         {"Barcode", QStringLiteral("B1")},
         {"Dept#", 5},
         {"Description", QStringLiteral("COLA")},
         {"Price1", 1.5},
         {"Program", 24},
         {"HourlyGroupNo", 123456},
         {"PluString", QStringLiteral("x")}});
    // Has no PluString, so the chain has to fill it. Its hourly number 10203 has five digits and
    // tests the padding to 010203 before it is split into pairs.
    add(db, "tblPluRetail",
        {{"Code", QStringLiteral("4006381333931")},
         {"Code14", QStringLiteral("04006381333931")},
         {"Barcode", QStringLiteral("B2")},
         {"Dept#", 5},
         {"Description", QStringLiteral("PEN")},
         {"Program", 0},
         {"HourlyGroupNo", 10203}});
    // A one-digit hourly number, the extreme case of the same padding: 5 is read as 000005, so
    // just the third group gets a value.
    add(db, "tblPluRetail",
        {{"Code", QStringLiteral("5")},
         {"Code14", QStringLiteral("00000000000005")},
         {"Barcode", QStringLiteral("B3")},
         {"Dept#", 1},
         {"Program", 0},
         {"HourlyGroupNo", 5}});
    // Program 197 is 11000101 in binary, a mix of set and clear bits that lets a wrongly placed
    // field show up.
    add(db, "tblDepartments",
        {{"Dept#", 5},
         {"DEPTDescription", QStringLiteral("DRINKS")},
         {"Price", 2.25},
         {"Group", 3},
         {"Program", 197},
         {"Tax1", 1}});
    add(db, "tblDepartments", {{"Dept#", 1}, {"DEPTDescription", QStringLiteral("FOOD")}, {"Program", 0}});
    // File 17 layouts: label size 7 for register 12, 3 for register 7.
    add(db, "FDS",
        {{"RegisterNumber", 12},
         {"RegType", 1202},
         {"FileNumber", 17},
         {"NumFields", 3},
         {"NumRecords", 500},
         {"LabelSize", 7},
         {"F1Size", 2}});
    add(db, "FDS",
        {{"RegisterNumber", 7},
         {"RegType", 1370},
         {"FileNumber", 17},
         {"NumFields", 3},
         {"NumRecords", 300},
         {"LabelSize", 3}});
    // One key for each kind: type 0 with no number, type 1 with 5 and type 2 with 1234. Register
    // 12 has label size 7, so each level becomes a 14-character code.
    add(db, "DirectKey",
        {{"RegisterNumber", 12},
         {"RegType", 1202},
         {"KeyNumber", 1},
         {"KeyType1", 0},
         {"KeyValue1", 0},
         {"KeyType2", 1},
         {"KeyValue2", 5},
         {"KeyType3", 2},
         {"KeyValue3", 1234}});
    // Register 7 has label size 3, so its codes have 6 characters. The last value, 1234567, is one
    // digit too long for that and tests the cut.
    add(db, "DirectKey",
        {{"RegisterNumber", 7},
         {"RegType", 1370},
         {"KeyNumber", 1},
         {"KeyType1", 1},
         {"KeyValue1", 5},
         {"KeyType2", 2},
         {"KeyValue2", 1234},
         {"KeyType3", 2},
         {"KeyValue3", 1234567}});
    add(db, "FuncText",
        {{"RegisterNumber", 12},
         {"RegType", 1202},
         {"FuncNo", 3},
         {"FuncText", QStringLiteral("CASH")},
         {"FuncTextOrg", QStringLiteral("CASH")}});
    // The chain must remove this row and the five below, with values 6918 to 6922. The test later
    // counts them by KeyValue and expects 0.
    add(db, "FreeKeyFunction1060", {{"RegType", 1060}, {"KeyFunction", QStringLiteral("CLK#1")}, {"KeyValue", 10241}});
    for (int v = 6918; v <= 6922; ++v)
        add(db, "FreeKeyFunction1060", {{"RegType", 1060}, {"KeyFunction", QStringLiteral("AUTO")}, {"KeyValue", v}});
}

// Reads one column of the first row. It uses EXPECT and not ASSERT because a fatal assertion
// cannot be used in a function that returns a value. An empty result still fails the test, even
// though the Null variant it returns would read as 0 through toInt().
QVariant value(Database& db, const QString& sql, const char* column)
{
    auto rs = db.OpenRecordset(sql, dbOpenSnapshot);
    EXPECT_FALSE(rs->EOF_()) << qPrintable(sql);
    QVariant v = rs->EOF_() ? QVariant() : rs->Fields(QString::fromLatin1(column)).Value();
    rs->Close();
    return v;
}

// An outer Count(*) always gives one row, so the empty-result check in value() does not fail when
// the inner query finds nothing.
int count(Database& db, const QString& sql)
{
    return value(db, QStringLiteral("SELECT Count(*) AS n FROM (") + sql + QStringLiteral(")"), "n").toInt();
}

// Reads the version from the file itself, so it shows what was committed and not what the chain
// reported.
int storedVersion(Database& db)
{
    return value(db, QStringLiteral("SELECT * FROM DatabaseVersion"), "DatabaseVersionNumber").toInt();
}

// name -> (type, size) for every column of every user table.
std::map<QString, std::pair<int, int>> columns(Database& db)
{
    std::map<QString, std::pair<int, int>> out;
    // The collection is refreshed first so that the map reflects the tables as they are now.
    db.TableDefs().Refresh();
    for (const auto& td : db.TableDefs()) {
        // Names that start with MSys are the engine's own system tables and are no part of the
        // site schema.
        if (td->Name().startsWith(QLatin1String("MSys")))
            continue;
        for (const auto& f : td->Fields())
            out[td->Name() + QLatin1Char('.') + f->Name()] = {f->Type(), f->Size()};
    }
    return out;
}

// The exact maintenance lines in the order the chain writes them. The order is checked too, so a
// step that writes a new line needs its entry at the matching place here.
const char* const kExpectedLines[] = {
    "Maint: Removed RT1372",
    "Maint: Updated Table Structure (FDS39)",
    "Maint: Updated Table Structure (DEPT39)",
    "Maint: Updated Table Structure (PLU39)",
    "Maint: Updated Table Structure (PLUUC)",
    "Maint: Updated Table Structure (REGT)",
    "Maint: Updated Table Structure (REGKC)",
    "Maint: Updated Table Structure (FKI1350)",
    "Maint: Updated Table Structure (FKI1351)",
    "Maint: Updated Table Structure (REGPN)",
    "Maint: Updated Table Structure (DEFES)",
    "Maint: Updated Table Structure (DEFDT)",
    "Maint: Updated Table Structure (DEFMT)",
    "Maint: Updated Table Structure (DEFPTM)",
    "Maint: Updated Table Structure (DEFMCR)",
    "Maint: Updated Table Structure (DEFMDR)",
    "Maint: Added Table (MI)",
    "Maint: Added Table (MST)",
    "Maint: Added Table (MSP)",
    "Maint: Added VeltraSmart KM-3900",
    "Maint: Added Veltra RZ-820",
    "Maint: Added Table (F2)",
    "Maint: Added Table (DK39)",
    "Maint: Added Table (FK39)",
    "Maint: Added Table (KA39)",
    "Maint: Added Table (KN39)",
    "Maint: Added Table (KC39)",
    "Maint: Added Table (KS39)",
    "Maint: Added Tables (CT)",
    "Maint: Added Table (PMP)",
    "Maint: Added Table (PT)",
    "Maint: Updated Table Structure (PLUP37)",
    "Maint: Added Veltra RZ-1370",
    "Maint: Updated Table Structure (DK137)",
    "Maint: Added Table (FKF1370)",
    "Maint: Added Table (FKF1352)",
    "Maint: Added Table (SRV)",
    "Maint: Removed CLK# (FKF1060)",
    "Maint: Removed AUTO6-10 (FKF1060)",
    "Maint: Added Tarsk Scanning RZ-1350",
    "Maint: Added Veltra RZ-1150",
    "Maint: Added VeltraSmart RZ-1370",
    "Maint: Added Veltra RZ-1040S",
    "Maint: Added Veltra RZ-1050S",
    "Maint: Updated Product Table Structure (LD/PQ)",
    "Maint: Added Table (FKF1150)",
    "Maint: Added Table (FKF1044)",
};

}  // namespace

TEST_F(UpgradeChain, SampleSiteReachesVersion38WithItsLogBlockAndRows)
{
    makeLegacy(fillSample);
    // This file is not created by the test: it appears because register logging is on when the
    // chain runs, and its contents are checked below.
    const QString log = dataFile(QStringLiteral("VeltraLinkLog.Txt"));
    platform::os::appShortName = QStringLiteral("VeltraLink");
    // The text is expected again in the log header, after "Ver:".
    versionText = QStringLiteral("4.01.WD [build 0007]");
    registerLogEnabled = true;

    const UpgradeResult r = upgrade();
    ASSERT_FALSE(r.failed) << qPrintable(r.description) << " " << qPrintable(r.tag);
    // One step for each version number from 0 up to 37, so 38 in all.
    EXPECT_EQ(r.stepsRun, 38);

    QString expected;
    for (const char* l : kExpectedLines)
        expected += QString::fromLatin1(l) + QStringLiteral("\r\n");
    // Compared as lists so a failure points at the line that differs. Both sides end with CR LF,
    // which gives both an empty last element.
    EXPECT_EQ(maintenanceLines.split(QStringLiteral("\r\n")), expected.split(QStringLiteral("\r\n")));

    const QByteArray block = readFile(log);
    const QList<QByteArray> lines = block.split('\n');
    // Stops the test here if the block is too short, because the lines below are read by index.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "\r");
    EXPECT_EQ(lines[1], "-----------------Ver:4.01.WD [build 0007]\r");
    // 17 dashes, 4 characters of "Ver:", 20 of version text and the carriage return make 42.
    EXPECT_EQ(lines[1].size(), 42);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Date:     \\d\\d/\\d\\d/\\d{4}    Time:    \\d\\d:\\d\\d:\\d\\d\\r$"))
            .match(QString::fromLatin1(lines[2]))
            .hasMatch())
        << lines[2].constData();
    EXPECT_EQ(lines[3], "\r");
    // The search starts at 2 to pass the line break that opens the block. The next empty line ends
    // the header, and 4 more characters skip its two line breaks, so what remains must equal the
    // maintenance lines.
    EXPECT_EQ(block.mid(block.indexOf("\r\n\r\n", 2) + 4), expected.toLatin1());

    auto db = open();
    EXPECT_EQ(storedVersion(*db), 38);

    // Reference rows: models, RZ-820 layouts, key colours, catalogues.
    for (int code : {3901, 820, 1370, 1352, 1150, 1371, 1044, 1054, 1200, 1300, 1010, 1020, 801, 1040, 3900})
        EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM tblRegisterTypes WHERE RegisterCode = %1").arg(code)), 1)
            << code;
    // 1372 is removed by the chain, while 1202 and 1302 must not be listed as types of their own.
    for (int code : {1372, 1202, 1302})
        EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM tblRegisterTypes WHERE RegisterCode = %1").arg(code)), 0)
            << code;
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM tblRegisterTypes WHERE RegisterCode = 820"), "registerType")
                  .toString(),
              QStringLiteral("Veltra RZ-820"));
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM FDS820")), 9);
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FDS820 WHERE FileNumber = 17"), "NumRecords").toInt(), 500);
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FDS820 WHERE FileNumber = 81"), "F4Size").toInt(), 12);
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM KeyColours3900")), 16);
    // The colour is stored as text with the &H prefix, so it is compared as a string and not as a
    // number.
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM KeyColours3900 WHERE KeyColourOrder = 2"), "KeyColourValueHex")
                  .toString(),
              QStringLiteral("&HFF0000"));
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM tblProgramTypes")), 4);
    EXPECT_EQ(
        value(*db, QStringLiteral("SELECT * FROM FreeKeyFunction1300 WHERE KeyValue = 7689"), "KeyFunction").toString(),
        QStringLiteral("CREDIT 9"));
    // In these rows SKG equals the high byte of KeyValue: 7689 is 30 * 256 + 9, 15872 is 62 * 256,
    // and 65535 gives 255.
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FreeKeyFunction1300 WHERE KeyValue = 7689"), "SKG").toInt(), 30);
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FreeKeyFunction1170 WHERE KeyValue = 15872"), "SKG").toInt(),
              62);
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FreeKeyFunction1370 WHERE KeyValue = 24066"), "KeyFunction")
                  .toString(),
              QStringLiteral("MEMBER ENQUIRY"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FreeKeyFunction1350 WHERE KeyValue = 65535"), "SKG").toInt(),
              255);
    EXPECT_EQ(count(*db,
                    QStringLiteral(
                        "SELECT * FROM FreeKeyFunction1060 WHERE KeyValue = 10241 OR KeyValue BETWEEN 6918 AND 6922")),
              0);
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM FreeKeyFunction1020")), 1);
    // All these tables must exist except MyobParameters: the comparison on the right is false for
    // that name alone, which turns its check into "must be gone".
    for (const char* t : {"SKGs", "SKGb", "SKG820", "SKG1020", "FreeKeyFunction820", "FreeKeyFunction3900",
                          "FreeKeyFunction3901", "FreeKeyFunction801", "LocationMaster", "tblGraphicLogo",
                          "tblLinkedBarcodes", "ModemConfig", "tblAutoKey", "SRVParameter", "MyobParameters"})
        EXPECT_EQ(db->TableDefs().contains(QString::fromLatin1(t)), QByteArray(t) != "MyobParameters") << t;
    // Tables of the old structure that must not survive. Registers and Defaults have been replaced
    // by RegisterParameters, which is checked further down.
    for (const char* t : {"Registers", "Defaults", "MYOBInvoice", "tblMYOBsalesPLU", "tblLocationMaintenance"})
        EXPECT_FALSE(db->TableDefs().contains(QString::fromLatin1(t))) << t;

    // Departments: Program 197 split into its fields.
    const QString dept = QStringLiteral("SELECT * FROM tblDepartments WHERE DeptNum = 5");
    // Several fields read the same bits of 197 in different ways: the low four give 5, the top two
    // give 3, bit 0 gives 1, and the seven bits above it give 98.
    const std::pair<const char*, int> deptFields[] = {{"ProgramAmountEntry", 1},
                                                      {"ProgramReceiptType", 1},
                                                      {"Program3", 0},
                                                      {"ProgramSICS", 0},
                                                      {"ProgramPrintOnClerkReport", 1},
                                                      {"ProgramItemVP", 1},
                                                      {"TareTableTareNo", 5},
                                                      {"TareTableScaleEntry", 0},
                                                      {"TareTable6to7", 3},
                                                      {"PS2PrintOnReceipt", 1},
                                                      {"PS21to7", 98},
                                                      {"Halo", 17}};
    for (auto [column, v] : deptFields)
        EXPECT_EQ(value(*db, dept, column).toInt(), v) << column;
    EXPECT_EQ(value(*db, dept, "DEPTDescription").toString(), QStringLiteral("DRINKS"));
    EXPECT_DOUBLE_EQ(value(*db, dept, "Price").toDouble(), 2.25);
    EXPECT_EQ(value(*db, dept, "Group").toInt(), 3);

    // Products: Program 24, hourly groups, codes and values kept.
    const QString cola = QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = '123'");
    // 24 has bits 3 and 4 set, which together read as 3 in Program3to4. The hourly number 123456
    // is cut into 12, 34 and 56, and each pair is read as hexadecimal: 18, 52 and 86.
    const std::pair<const char*, int> pluFields[] = {{"ProgramAmountEntry", 0},
                                                     {"ProgramNonAccessedRecord", 0},
                                                     {"Program3to4", 3},
                                                     {"ProgramPriceShift", 1},
                                                     {"ProgramPrintOnClerkReport", 0},
                                                     {"HourlyGroup1", 18},
                                                     {"HourlyGroup2", 52},
                                                     {"HourlyGroup3", 86},
                                                     {"DeptNum", 5}};
    for (auto [column, v] : pluFields)
        EXPECT_EQ(value(*db, cola, column).toInt(), v) << column;
    EXPECT_EQ(value(*db, cola, "Description1").toString(), QStringLiteral("COLA"));
    EXPECT_DOUBLE_EQ(value(*db, cola, "Price1").toDouble(), 1.5);
    // The old "x" is overwritten with the 14-digit code, so a PluString that was already filled is
    // not kept.
    EXPECT_EQ(value(*db, cola, "PluString").toString(), QStringLiteral("00000000000123"));
    const QString pen = QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = '4006381333931'");
    EXPECT_EQ(value(*db, pen, "PluString").toString(), QStringLiteral("04006381333931"));
    for (auto [column, v] : {std::pair{"HourlyGroup1", 1}, std::pair{"HourlyGroup2", 2}, std::pair{"HourlyGroup3", 3}})
        EXPECT_EQ(value(*db, pen, column).toInt(), v) << column;
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM tblPluRetail WHERE Code = '5'"), "HourlyGroup3").toInt(), 5);
    // Still the three products of the sample: the rebuilt table has neither lost nor doubled a
    // row.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM tblPluRetail")), 3);

    // Registers: the list built from the legacy tables, the HTTP type folded.
    const QString reg = QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = '000012'");
    // The type is folded in the register list and also in the tables that repeat it, such as
    // FuncText below.
    EXPECT_EQ(value(*db, reg, "RegType").toInt(), 1200);
    EXPECT_EQ(value(*db, reg, "RegisterParity").toString(), QStringLiteral("Even"));
    EXPECT_EQ(value(*db, reg, "RegisterCommsLog").toString(), QStringLiteral("Yes"));
    // The sample sets no baud rate, so 9600 shows that a value it leaves alone reaches the
    // register as well.
    EXPECT_EQ(value(*db, reg, "RegisterBaudRate").toInt(), 9600);
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FuncText WHERE RegisterNumber = '000012'"), "RegType").toInt(),
              1200);
    EXPECT_EQ(
        value(*db, QStringLiteral("SELECT * FROM FuncText WHERE RegisterNumber = '000012'"), "FuncText").toString(),
        QStringLiteral("CASH"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM FDS WHERE RegisterNumber = '000007'"), "NumRecords").toInt(),
              300);

    // Direct keys: kinds and numbers became level codes of the PLU code length.
    const QString k12 = QStringLiteral("SELECT * FROM DirectKey WHERE RegisterNumber = '000012'");
    // Type 0 becomes the prefix FF and type 1 the prefix FE followed by the padded number, while
    // type 2 is the number padded with zeros. The length is 14, twice the label size of 7.
    EXPECT_EQ(value(*db, k12, "CodeLevel1").toString(), QStringLiteral("FF000000000000"));
    EXPECT_EQ(value(*db, k12, "CodeLevel2").toString(), QStringLiteral("FE000000000005"));
    EXPECT_EQ(value(*db, k12, "CodeLevel3").toString(), QStringLiteral("00000000001234"));
    const QString k7 = QStringLiteral("SELECT * FROM DirectKey WHERE RegisterNumber = '000007'");
    EXPECT_EQ(value(*db, k7, "CodeLevel1").toString(), QStringLiteral("FE0005"));
    EXPECT_EQ(value(*db, k7, "CodeLevel2").toString(), QStringLiteral("001234"));
    // 1234567 does not fit in 6 characters, so its last six digits are kept.
    EXPECT_EQ(value(*db, k7, "CodeLevel3").toString(), QStringLiteral("234567"));

    // Menu queries read the products (the registers set the final pass to rebuild them).
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM qryMenuPlus WHERE IsMenu = 0 AND Description = 'COLA'"), "Code")
                  .toString(),
              QStringLiteral("000123"));
    EXPECT_EQ(
        value(*db, QStringLiteral("SELECT * FROM qryMenuPlus14 WHERE IsMenu = 0 AND Description = 'COLA'"), "Code")
            .toString(),
        QStringLiteral("00000000000123"));
    db->Close();
}

TEST_F(UpgradeChain, CondimentAndMenuCodesAndMenuQueries)
{
    // Stopped after the pass so the tables it creates can hold rows of version 1.
    startFrom(QStringLiteral("empty"), {}, 1);
    {
        auto db = open();
        EXPECT_EQ(storedVersion(*db), 1);
        // A short code that must be padded to 14 digits, and one that already has 14 and must stay
        // as it is.
        for (const char* code : {"12", "00000000000099"})
            db->Execute(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, CondoPluNum) VALUES (1, '%1')")
                            .arg(QString::fromLatin1(code)));
        db->Execute(
            QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, MenuNumber, MenuDesc, MenuPluSeq, MenuPluNum) "
                           "VALUES (1, 7, 'Lunch', 1, '1234')"));
        // The menu queries also return products, so one is needed for the IsMenu = 0 check at the
        // end.
        db->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description, Program, HourlyGroupNo) "
                                   "VALUES ('123', '00000000000123', 'TEA', 0, 0)"));
        db->Close();
    }
    upgradeFailureInjectedAt = -1;
    {
        // Goes on from the stored version 1, so the rows just added meet every step after it.
        const UpgradeResult r = upgrade();
        ASSERT_FALSE(r.failed) << r.version << " [" << qPrintable(r.description) << "] - [" << qPrintable(r.tag) << "]";
    }
    auto db = open();
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM CondimentTables WHERE CondoPluNum = '00000000000012'")), 1);
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM CondimentTables WHERE CondoPluNum = '00000000000099'")), 1);
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM PluMenuPreset"), "MenuPluNum").toString(),
              QStringLiteral("00000000001234"));
    // Menus are the rows where IsMenu is not 0. Menu 7 gets the prefix FC and is padded to the
    // query's code length: FC0007 here and FC000000000007 in qryMenuPlus14.
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM qryMenuPlus WHERE IsMenu <> 0"), "Code").toString(),
              QStringLiteral("FC0007"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM qryMenuPlus WHERE IsMenu <> 0"), "MenuCode").toString(),
              QStringLiteral("07"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM qryMenuPlus14 WHERE IsMenu <> 0"), "Code").toString(),
              QStringLiteral("FC000000000007"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT * FROM qryMenuPlus14 WHERE IsMenu = 0"), "Code").toString(),
              QStringLiteral("00000000000123"));
    db->Close();
}

TEST_F(UpgradeChain, GamingConfigAndPointsCalculationCarriedThroughSteps11And14)
{
    // Version 11 is the last at which GamingConfig can be filled before the step that replaces it.
    startFrom(QStringLiteral("empty"), {}, 11);
    {
        auto db = open();
        EXPECT_EQ(storedVersion(*db), 11);
        // Three registers for three cases: an odd value, an even value and Null.
        db->Execute(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingConfig) VALUES ('000001', 5)"));
        db->Execute(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingConfig) VALUES ('000002', 4)"));
        db->Execute(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber) VALUES ('000003')"));
        db->Close();
    }
    // Failing at 14 is used as a stop. Versions 12 to 14 are committed, and the two points columns
    // filled below exist but have not been merged yet.
    upgradeFailureInjectedAt = 14;
    ASSERT_TRUE(upgrade().failed);
    {
        auto db = open();
        EXPECT_EQ(storedVersion(*db), 14);
        // One register gets only the accrue value and another only the redeem value, so the merge
        // has to take whichever is present. The third has neither.
        db->Execute(
            QStringLiteral("UPDATE tblTcpConfig SET GamingAccruePointsCalc = 2 WHERE RegisterNumber = '000001'"));
        db->Execute(
            QStringLiteral("UPDATE tblTcpConfig SET GamingRedeemPointsCalc = 1 WHERE RegisterNumber = '000002'"));
        db->Close();
    }
    upgradeFailureInjectedAt = -1;
    {
        const UpgradeResult r = upgrade();
        ASSERT_FALSE(r.failed) << r.version << " [" << qPrintable(r.description) << "] - [" << qPrintable(r.tag) << "]";
    }
    auto db = open();
    // Each row holds the register, the expected price level and the expected calculation, where -1
    // stands for Null. Configurations 5 and 4 give the levels 1 and 0, and the empty one also
    // gives 0.
    const std::tuple<const char*, int, int> rows[] = {{"000001", 1, 2}, {"000002", 0, 1}, {"000003", 0, -1}};
    for (auto [number, level, calc] : rows) {
        const QString sql =
            QStringLiteral("SELECT * FROM tblTcpConfig WHERE RegisterNumber = '%1'").arg(QString::fromLatin1(number));
        EXPECT_EQ(value(*db, sql, "GamingMemberPriceLevel").toInt(), level) << number;
        const QVariant v = value(*db, sql, "GamingPointsCalc");
        if (calc < 0)
            EXPECT_TRUE(isNull(v)) << number;
        else
            EXPECT_EQ(v.toInt(), calc) << number;
    }
    // The source columns must be gone as well, so their values live on just in the new ones.
    EXPECT_FALSE(db->TableDefs()(QStringLiteral("tblTcpConfig")).Fields().contains(QStringLiteral("GamingConfig")));
    EXPECT_FALSE(
        db->TableDefs()(QStringLiteral("tblTcpConfig")).Fields().contains(QStringLiteral("GamingAccruePointsCalc")));
    db->Close();
}

TEST_F(UpgradeChain, FailedStepRollsBackAndTheNextStartGoesOn)
{
    startFrom(QStringLiteral("sample"), fillSample, 20);
    upgradeFailureInjectedAt = 20;
    // Starts and fails at the same version, so the failing step is the only one this call tries.
    const UpgradeResult failed = upgrade();
    ASSERT_TRUE(failed.failed);
    EXPECT_EQ(failed.description, QStringLiteral("Injected failure"));
    // The injected failure carries no tag, just its description.
    EXPECT_TRUE(failed.tag.isEmpty());
    {
        auto db = open();
        EXPECT_EQ(storedVersion(*db), 20);
        // Step 20's table and columns are gone with its transaction; step 19's stay.
        EXPECT_FALSE(db->TableDefs().contains(QStringLiteral("tblLinkedBarcodes")));
        EXPECT_FALSE(
            db->TableDefs()(QStringLiteral("tblPluRetail")).Fields().contains(QStringLiteral("LocationNumber")));
        // DateUpdated was added by the step before, which had its own transaction, so the rollback
        // does not reach it.
        EXPECT_TRUE(db->TableDefs()(QStringLiteral("tblPluRetail")).Fields().contains(QStringLiteral("DateUpdated")));
        db->Close();
    }
    upgradeFailureInjectedAt = -1;
    const UpgradeResult resumed = upgrade();
    ASSERT_FALSE(resumed.failed) << qPrintable(resumed.description);
    // The steps from 20 to 37 make 18: the failed step is run again and the earlier ones are not.
    EXPECT_EQ(resumed.stepsRun, 18);
    auto db = open();
    EXPECT_EQ(storedVersion(*db), 38);
    EXPECT_TRUE(db->TableDefs().contains(QStringLiteral("tblLinkedBarcodes")));
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM tblPluRetail")), 3);
    db->Close();
}

TEST_F(UpgradeChain, FirstStepIsOneTransaction)
{
    // The step that starts from version 1 builds the register list from the old tables, so it is
    // the one made to fail here.
    startFrom(QStringLiteral("sample"), fillSample, 1);
    upgradeFailureInjectedAt = 1;
    ASSERT_TRUE(upgrade().failed);
    {
        auto db = open();
        EXPECT_EQ(storedVersion(*db), 1);
        // Neither table may be left behind: a half-made one would stand in the way when the step
        // is run again.
        EXPECT_FALSE(db->TableDefs().contains(QStringLiteral("RegisterParameters")));
        EXPECT_FALSE(db->TableDefs().contains(QStringLiteral("MyobParameters")));
        db->Close();
    }
    upgradeFailureInjectedAt = -1;
    {
        const UpgradeResult r = upgrade();
        ASSERT_FALSE(r.failed) << r.version << " [" << qPrintable(r.description) << "] - [" << qPrintable(r.tag) << "]";
    }
    auto db = open();
    // One row for each register of the sample, so the failed try has left no extra rows and lost
    // none.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT * FROM RegisterParameters")), 2);
    db->Close();
}

TEST_F(UpgradeChain, BuiltBlankDatabaseEqualsTheChainOnAnEmptyLegacyDatabase)
{
    startFrom(QStringLiteral("empty"), {}, kCurrentDatabaseVersion);
    const QString built = QDir(testsupport::builtShippedDir()).filePath(QStringLiteral("Veltralink.mdb"));
    // The test needs the build's output, so it stops here with the path if the file is not there.
    ASSERT_TRUE(QFile::exists(built)) << qPrintable(built);
    for (const char* name : {"Quendra.mdb", "RovanConfig.mdb", "dbUpdates.mdb"})
        EXPECT_TRUE(QFile::exists(QDir(testsupport::builtShippedDir()).filePath(QString::fromLatin1(name)))) << name;
    // Works on a copy, because the database is opened and later handed to the chain, and the built
    // file must stay as it is.
    const QString copy = dataFile(QStringLiteral("Shipped.mdb"));
    ASSERT_TRUE(QFile::copy(built, copy));

    auto mine = open();
    auto shipped = ws().OpenDatabase(copy);
    const auto a = columns(*mine);
    const auto b = columns(*shipped);
    // Equal sizes together with the loop below, which looks up each column of one map in the
    // other, mean that both have the same columns. Type and size are compared as a pair.
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, typeSize] : a) {
        auto it = b.find(name);
        // Must be fatal: the next line reads through the iterator, which is not valid at the end
        // of the map.
        ASSERT_NE(it, b.end()) << qPrintable(name);
        EXPECT_EQ(it->second, typeSize) << qPrintable(name);
    }
    EXPECT_EQ(storedVersion(*shipped), 38);
    // Both are closed before the chain is run on the copy.
    mine->Close();
    shipped->Close();

    // The shipped database opens at start-up without an upgrade step.
    path = copy;
    // At the current version there is nothing left to do, so the chain reports success with 0
    // steps and version 38.
    const UpgradeResult r = upgrade();
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.stepsRun, 0);
    EXPECT_EQ(r.version, 38);
}

// Installed, the program folder is read-only: the schema-update database is
// read there without a lock file and an old database still reaches version 38.
TEST_F(UpgradeChain, ReadOnlyProgramFolderStillUpgradesAnOldDatabase)
{
    makeLegacy(fillSample);
    const QString installed = programFile(QStringLiteral("dbUpdates.mdb"));
    ASSERT_TRUE(QFile::copy(updates, installed));
    updates = installed;
    // The folder is made read-only after the copy, which needs to write there. The site database
    // lies in the data folder, so it can still be upgraded.
    testsupport::ReadOnlyFolder readOnly(programDir());
    // Where the folder cannot be made read-only the test would prove nothing, so it is skipped
    // with the reason.
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    const UpgradeResult r = upgrade();
    ASSERT_FALSE(r.failed) << qPrintable(r.description) << " " << qPrintable(r.tag);
    EXPECT_EQ(r.stepsRun, 38);
    // The engine normally puts an .ldb lock file beside a database it opens, so its absence shows
    // that the updates were opened without one.
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("dbUpdates.ldb"))));
    // Starts with a fresh engine, so the version below is read from the file and not from anything
    // still open.
    DBEngine().reset();
    auto db = open();
    EXPECT_EQ(storedVersion(*db), 38);
    db->Close();
}
