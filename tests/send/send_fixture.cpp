/*
 * Builds a complete site for the sender tests and removes it again: a temporary database with
 * empty tables, the main serial port and socket, and an emulated register. SetUp creates no
 * register, so a test calls makeRegister first; that makes a new record store, adds the register's
 * parameter row and loads currentComms from it. After that, layout or presetLayouts describes the
 * files both in the database, where the senders look, and in the store, where the register looks.
 * Tests then read the store to see what arrived.
 */
#include "send_fixture.h"
#include "link_timings.h"
#include "loopback.h"

#include "common/comms_setup.h"
#include "database/database_access.h"
#include "common/common_hooks.h"
#include "common/local_names.h"
#include "link/forms/frm_rv_progress.h"
#include "link/record_sender.h"
#include "link/session_drivers.h"
#include "link/veltra_mws.h"
#include "platform/comm/mscomm.h"

#include <stdexcept>

namespace sendtest {

namespace {
// Addresses of their own, apart from those the link tests use.
testsupport::LoopbackRange hosts(60, 89);
// Counts on through the whole test run and is never reset, so each serial register gets a number
// of its own.
int nextSerialNumber = 60;
}  // namespace

using platform::dao::Parameters;

void SiteFixture::SetUp()
{
    // Must come first, because dataFile below needs the temporary folder for the database.
    TempFolders::SetUp();
    // Shortened for the tests; TearDown puts the default timings back.
    testsupport::useFastLinkTimings();
    userAborted = false;
    // The starting value that tests compare with when a refusal should set no code.
    commsErrorCode = -1;
    logFileName = QStringLiteral("VeltraLinkLog.Txt");
    auto& ws = platform::dao::DBEngine().Workspaces(0);
    // Points into the engine, which owns the workspace; TearDown sets it to null before the engine
    // is reset.
    mainWorkspace = &ws;
    db = ws.CreateDatabase(dataFile(QStringLiteral("site.mdb")));
    TheDatabase = db;
    exec(QStringLiteral(
        "CREATE TABLE RegisterParameters (RegisterNumber TEXT(15), RegType SHORT, RegisterName TEXT(50), "
        "RegisterPort SHORT, RegisterBaudRate LONG, RegisterParity TEXT(10), RegisterDataBits SHORT, "
        "RegisterStopBits SHORT, RegisterModemNumber TEXT(30), RegisterModemHangup BIT, "
        "RegisterModemTimeout SHORT, RegisterCommsRetries TEXT(10), RegisterCommsLog TEXT(5), "
        "RegisterLogoWidth TEXT(10), RegisterNetName TEXT(50), RegisterNetPassword TEXT(50), "
        "RegisterTransportType SHORT, RegisterModified BIT, ECRDeveloperName TEXT(50), ECRModel TEXT(50), "
        "ECRVeltraBaseVersion TEXT(50), ECRDeveloperVersion TEXT(50), ECRBuildOptions TEXT(50), "
        "ECRSoftwareBuildDate TEXT(50), DateUpdated DATETIME)"));
    // The text is left without its closing bracket so that the finished column list can serve for
    // two tables.
    QString fds = QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(15), RegType SHORT, FileNumber SHORT, "
                                 "NumFields SHORT, NumRecords LONG, LabelSize SHORT, DateUpdated DATETIME");
    // One size column for each possible field. A layout with more than 79 sizes would name a
    // column that does not exist.
    for (int i = 1; i <= 79; ++i)
        fds += QStringLiteral(", F%1Size SHORT").arg(i);
    exec(fds + QStringLiteral(")"));
    // Same columns under another name. The search text includes the word TABLE, so nothing but the
    // table name is replaced.
    exec(QString(fds + QStringLiteral(")")).replace(QStringLiteral("TABLE FDS"), QStringLiteral("TABLE fds820")));
    exec(QStringLiteral("CREATE TABLE SRVparameter (RegisterNumber TEXT(15), RegType SHORT, SRVjob LONG, "
                        "SRVvalue TEXT(10), DateUpdated DATETIME)"));
    exec(QStringLiteral("CREATE TABLE FreeKey (RegisterNumber TEXT(15), RegType SHORT, KeyNumber LONG, "
                        "KeyValue LONG, DateUpdated DATETIME)"));
    QString autoKey = QStringLiteral("CREATE TABLE tblAutoKey (RegisterNumber TEXT(15), RegType SHORT, KeyNumber LONG");
    // A single arg call fills both places marked %1, so each step adds a pair such as SKSN1 and
    // Layout1.
    for (int i = 1; i <= 25; ++i)
        autoKey += QStringLiteral(", SKSN%1 LONG, Layout%1 LONG").arg(i);
    exec(autoKey + QStringLiteral(", DateUpdated DATETIME)"));
    QString directKey =
        QStringLiteral("CREATE TABLE DirectKey (RegisterNumber TEXT(15), RegType SHORT, KeyNumber LONG");
    for (int i = 1; i <= 10; ++i)
        directKey += QStringLiteral(", CodeLevel%1 TEXT(20)").arg(i);
    exec(directKey + QStringLiteral(", IsPreset BIT, DateUpdated DATETIME)"));
    exec(QStringLiteral(
        "CREATE TABLE CondimentTables (RegisterNumber TEXT(15), RegType SHORT, CondoTable SHORT, "
        "CondoPluSeq SHORT, CondoPluNum TEXT(14), CondoDesc TEXT(40), CondoLink SHORT, DateUpdated DATETIME)"));
    exec(QStringLiteral("CREATE TABLE PluMenuPreset (RegisterNumber TEXT(15), RegType SHORT, MenuNumber SHORT, "
                        "MenuPluSeq SHORT, MenuPluNum TEXT(14), MenuDesc TEXT(40), DateUpdated DATETIME)"));
    exec(QStringLiteral("CREATE TABLE FuncText (RegisterNumber TEXT(15), RegType SHORT, FuncNo LONG, "
                        "FuncText TEXT(40), FuncTextOrg TEXT(40), DateUpdated DATETIME)"));
    exec(QStringLiteral("CREATE TABLE tblLogoText (RegisterNumber TEXT(15), RegType SHORT, LogoLine SHORT, "
                        "LogoText TEXT(60), DateUpdated DATETIME)"));
    createProductTables();
    rvlink::connectSocketEvents(&sock);
    // Both hooks capture this, so they hold only while this fixture object exists; the next SetUp
    // replaces them with its own.
    common::hooks().mainSerialPort = [this] { return &serial; };
    common::hooks().mainSocket = [this] { return &sock; };
    // Each test starts with an empty context; makeRegister fills it in.
    currentComms = comms_t{};
}

// Creates the tables that the product, department, linked-EAN and TCP/IP senders read. A test's
// insert fails if it names a column missing here, so a new field needs adding in this method too.
void SiteFixture::createProductTables()
{
    // With Code as the primary key a second row for the same product is refused.
    QString plu = QStringLiteral("CREATE TABLE tblPluRetail (Code TEXT(14) CONSTRAINT PrimaryKey PRIMARY KEY, "
                                 "Code14 TEXT(14), PluString TEXT(14)");
    // clang-format off
    for (const char* c : {"DeptNum", "BaseQty", "ProgramPrintOnClerkReport", "ProgramPriceShift", "Program3to4",
                          "ProgramAmountEntry", "ProgramNonAccessedRecord", "ProgramTax", "PS2PrintOnReceipt",
                          "PS21to7", "CommissionNo", "TareTableTareNo", "TareTableScaleEntry", "CondimentProgram",
                          "CondimentTableNo", "LinkSetType", "LinkSetTableNo", "MixMatchTableNo", "GroupNumber", "KP1",
                          "KP2", "HappyHour", "PintQty", "PromoGroup", "KeyAttribute", "PromotionTableNo"})
        plu += QStringLiteral(", %1 SHORT").arg(QString::fromLatin1(c));
    // clang-format on
    for (int k = 1; k <= 7; ++k)
        plu += QStringLiteral(", RecipeTableNo%1 SHORT, Points%1 SHORT, Price%1 CURRENCY, PintPrice%1 CURRENCY, "
                              "Description%1 TEXT(40), DisplayDesc%1 TEXT(40)")
                   .arg(k);
    // Delete is a reserved word and needs its brackets; Modified holds the marks that the product
    // sender clears.
    plu += QStringLiteral(", HourlyGroup1 LONG, HourlyGroup2 LONG, HourlyGroup3 LONG, PointsX LONG, "
                          "GamingAllowAccrue BIT, GamingAllowRedeem BIT, GamingUseMultiplier BIT, Modified BIT, "
                          "[Delete] BIT, DateUpdated DATETIME)");
    exec(plu);
    // There is no Modified column here, so departments carry no marks to clear. There is no key
    // either, so the table itself accepts a department number twice.
    QString dept = QStringLiteral("CREATE TABLE tblDepartments (DeptNum SHORT, DEPTDescription TEXT(20), "
                                  "DEPTDispDesc TEXT(20), Price CURRENCY, [Group] SHORT, halo SHORT, Discount BIT");
    for (const char* c :
         {"ProgramItemVP", "ProgramPrintOnClerkReport", "ProgramSICS", "Program3", "ProgramReceiptType",
          "ProgramAmountEntry", "ProgramTax", "KP1", "KP2", "PS2PrintOnReceipt", "PS21to7", "CommissionNo",
          "TareTableTareNo", "TareTableScaleEntry", "TareTable6to7", "KeyAttribute", "PromoGroup"})
        dept += QStringLiteral(", %1 SHORT").arg(QString::fromLatin1(c));
    exec(dept +
         QStringLiteral(", PointsX LONG, GamingAllowAccrue BIT, GamingAllowRedeem BIT, GamingUseMultiplier BIT, "
                        "DateUpdated DATETIME)"));
    // The key is the pair: a PLU may have several EANs, but the same link cannot be stored twice.
    exec(QStringLiteral("CREATE TABLE tblLinkedBarcodes (PluNum TEXT(14), EanNum TEXT(14), LocationNumber SHORT, "
                        "DateUpdated DATETIME, CONSTRAINT PrimaryKey PRIMARY KEY (PluNum, EanNum))"));
    // clang-format off
    QString tcp = QStringLiteral("CREATE TABLE tblTcpConfig (RegisterNumber TEXT(15) CONSTRAINT PrimaryKey PRIMARY KEY");
    // LONG and not SHORT, because test values such as 1500000 go far beyond the 32767 that a SHORT
    // can hold.
    for (const char* c : {"GamingInterface", "GamingMCRTrack", "GamingSystemID", "GamingAccrueAcc", "GamingRedeemAcc",
                          "GamingMemberPricelevel", "GamingPointsCalc", "GamingServerPort", "GamingAccrueConv",
                          "GamingRedeemConv", "GamingServerTimeout", "GamingCountdownTimer", "GamingPointsTab",
                          "GamingAccrueRounding", "GamingRedeemRounding", "GamingCardDigitsToDisplay",
                          "GamingServerRedeemTimeout", "GamingPosnEqualSign", "Modemretries", "ModemTimeout",
                          "ModemHoldoff", "UseModem", "GamingComputaGameReConvertRate", "GamingModemBaudRate",
                          "GamingTransIdLow", "GamingTransIdHigh", "GamingTransIdCurrent", "GamingAccrueMinLevel",
                          "GamingAccrueMaxLevel", "GamingAccrueMultiple", "GamingRedeemMinLevel",
                          "GamingRedeemMaxLevel", "GamingRedeemMultiple"})
        tcp += QStringLiteral(", %1 LONG").arg(QString::fromLatin1(c));
    // clang-format on
    for (const char* c :
         {"GamingVoidsRedeem", "GamingRefundsRedeem", "GamingPreCheckPoints", "GamingAllowPPtsOnServerTimeout",
          "GamingManualCardEntryMGR", "GamingManualCardEntryVOID", "GamingSuppressErrorOnServerTimeout",
          "GamingManualCardEntryREG", "GamingPPtsOnManualCardEntryREG", "TLogSendingEnabled",
          "GamingDisallowPartVisaTend", "GamingDisallowPartPPts", "GamingRestrictPPtsToAccruePoints",
          "GamingRestrictPPtsToOncePerTransaction"})
        tcp += QStringLiteral(", %1 BIT").arg(QString::fromLatin1(c));
    for (const char* c : {"ISPPhoneNumber", "ISPUserName", "ISPPassword", "SMTPServer", "EmailRecipient",
                          "GamingServerAddress", "GatewayAddress", "DNSServerAddress", "TLogServerAddress"})
        tcp += QStringLiteral(", %1 TEXT(50)").arg(QString::fromLatin1(c));
    // Completes the table, which holds one row for each register, as RegisterNumber is its key.
    exec(tcp + QStringLiteral(", DateUpdated DATETIME)"));
}

// Undoes SetUp from the users inwards: first the context and the ports, then the registers, then
// the database, and the folder at the end.
void SiteFixture::TearDown()
{
    // Needs the sender state that the next line overwrites, and runs while the database is still
    // open.
    resetFDSSender(currentComms.send);
    // The context holds a plain pointer to the database, so it is cleared before the database
    // goes.
    currentComms = comms_t{};
    // Closed while the emulated register still holds the other end of the line.
    if (serial.PortOpen())
        serial.setPortOpen(false);
    // Port 7 was mapped to this test's pseudo-terminal, which is about to disappear.
    platform::comm::setPortDevice(7, QString());
    rvlink::timing() = rvlink::LinkTiming{};
    reg.reset();
    pty.reset();
    // TheDatabase shares ownership with db, so both must be released before the engine is reset.
    TheDatabase.reset();
    mainWorkspace = nullptr;
    db->Close();
    db.reset();
    platform::dao::DBEngine().reset();
    // The form is shared by all tests; unloading it keeps the last progress text out of the next
    // one.
    frmRVProgress::unload();
    // Runs last because the database file lies in the temporary folder and must be closed by then.
    TempFolders::TearDown();
}

// Gives the test a new register of the type and link kind asked for and makes it the current one.
// It may be called several times in a test: each call starts with an empty store and a new number,
// so layouts and table rows for the earlier register no longer apply. The ASSERT checks end only
// this method, not the test that called it.
void SiteFixture::makeRegister(int16_t type, int kind)
{
    store = std::make_shared<regsim::RecordStore>();
    if (kind == commsSerial) {
        const int number = nextSerialNumber++;
        // Six digits with leading zeros: 60 becomes 000060.
        regno = QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
        // The port may still be open on the previous register's line, which is dropped below.
        if (serial.PortOpen())
            serial.setPortOpen(false);
        pty = std::make_unique<regsim::PtyRegister>(type, number);
        pty->useStore(store);
        ASSERT_TRUE(pty->open());
        // The parameter row inserted below names port 7 as well; the two must agree or the sender
        // would open another device.
        platform::comm::setPortDevice(7, pty->devicePath());
        reg.reset();
    } else {
        makeTcpRegister(type);
        ASSERT_NE(reg, nullptr);
    }
    // The password given here is one of the words the trace test looks for in the log, so changing
    // it means changing that test.
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterPort, RegisterBaudRate, "
                        "RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, RegisterLogoWidth, "
                        "RegisterNetName, RegisterNetPassword, RegisterTransportType, RegisterCommsLog) "
                        "VALUES (?, ?, 7, 9600, 'None', 8, 1, '0', '0', 'admin', 'secret', ?, 'No')"),
         Parameters{regno, type, kind == commsMws ? 2 : 1});
    // From here on the setup is read back from the row just inserted, so the tests use the same
    // loading code as a real connection.
    setCommsParamsForRegno(regno);
    ASSERT_TRUE(setRvCtFromCommsParams());
    // Plain pointers without ownership; the fixture keeps the database alive until TearDown.
    currentComms.run.runDatabase = db.get();
    currentComms.run.runWorkspace = mainWorkspace;
    // The link kind is worked out from the stored parameters, so this catches a row that leads to
    // a different link than the test asked for.
    ASSERT_EQ(currentComms.link.commsType, kind);
}

// Starts the emulated network register. It serves HTTP and MWS alike, whichever the test uses, so
// only the parameter row decides between them.
void SiteFixture::makeTcpRegister(int16_t type)
{
    // For a network register the number is also the address it listens on.
    regno = hosts.take();
    reg = std::make_unique<regsim::TcpRegister>(type, regno, 80);
    if (!reg->listenHttp()) {  // no right to bind port 80: a high port
        // Adding the host's number gives each register its own port, for example 18060 for number
        // 60.
        reg = std::make_unique<regsim::TcpRegister>(type, regno, 18000 + hosts.lastNumber());
        if (!reg->listenHttp())  // a throw stops the test: later steps need the register
            throw std::runtime_error("no HTTP listener on " + regno.toStdString());
    }
    if (!reg->listenMws())
        throw std::runtime_error("no MWS listener on " + regno.toStdString());
    // The register works on the fixture's store, so whatever it receives can be read there
    // directly.
    reg->shareStore(store);
    // Tells the link code which port was really bound, since it may not be 80.
    rvlink::tcpLinks().httpPort = reg->httpPort();
}

// Describes one file to both sides, so that sender and register agree on its shape. Call it after
// makeRegister, as it needs the number, type and store set there. FDS has no key, so a second call
// for the same file adds another row and does not replace the first.
void SiteFixture::layout(int16_t file, int32_t records, int16_t label, const QVector<int>& sizes)
{
    QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    // The order must match the column list above. Fields of size 0 count too: {36, 0, 9, 24} gives
    // NumFields 4.
    Parameters p{regno, currentComms.layout.regtype, file, int(sizes.size()), records, label};
    // Columns, marks and values grow together; four sizes add F1Size to F4Size and end with ten of
    // each.
    for (int i = 0; i < sizes.size(); ++i) {
        cols += QStringLiteral(", F%1Size").arg(i + 1);
        marks += QStringLiteral(", ?");
        p.append(sizes[i]);
    }
    exec(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
    store->defineFile(file, records, label, sizes);
}

// Gives the current register the usual product files for its type, for tests that do not care
// about exact sizes.
void SiteFixture::presetLayouts()
{
    // A scratch store, used only to get the definitions; passing them through layout puts them in
    // the database as well.
    regsim::RecordStore preset;
    regsim::defineProductFiles(preset, currentComms.layout.regtype);
    for (auto it = preset.files().begin(); it != preset.files().end(); ++it)
        layout(int16_t(it.key()), it->numRecords, int16_t(it->labelSize), it->sizes);
}

// Returns the first size bytes of a table in the register, in address order. An address never
// written reads as EE, which tells it apart from a zero that was sent; a table that does not exist
// reads as EE throughout.
QByteArray SiteFixture::table(int number, int size) const
{
    QByteArray out;
    const auto t = store->tables.value(number);
    for (int a = 0; a < size; ++a)
        out.append(char(t.value(a, 0xEE)));
    return out;
}

}  // namespace sendtest
