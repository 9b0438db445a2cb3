// PLU, EAN, linked-EAN and TCP/IP retrieves against the emulated registers:
// the jobs they send, what the senders wrote coming back as the same rows,
// and the old rows kept when a retrieve fails inside the run's transaction.

#include "db_engine.h"
#include "send_fixture.h"

#include "common/comms_log.h"
#include "common/config.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "faults/mod_fail_safe.h"
#include "link/comms_results.h"
#include "platform/forms/events.h"
#include "receive/product_handlers.h"
#include "send/product_senders.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;

// Helpers shared by the retrieve tests below. The usual path is to fill tables, let a sender write
// them to the emulated register, run the handler through inTransaction() and compare the rows read
// before and after.
class ProductRetrieve : public sendtest::SiteFixture {
protected:
    void TearDown() override
    {
        // ConfigValues outlives a single test, so the entry is emptied here and cannot carry over
        // into the next one.
        ConfigValues[23] = QVariant();
        SiteFixture::TearDown();
    }
    QList<QVariantList> rows(const QString& sql, const Parameters& p = {})
    {
        return testsupport::rows(*db, sql, p, {QStringLiteral("DateUpdated")});
    }
    // Turns rows into text so that a failed comparison prints readably: cells are joined by a bar
    // and rows by a line break, as in "42|AB". A null prints as NULL, which keeps it apart from an
    // empty string.
    static std::string show(const QList<QVariantList>& rs)
    {
        QStringList out;
        for (const QVariantList& r : rs) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << cells.join('|');
        }
        return out.join('\n').toStdString();
    }
    // Plays the part of the run that calls the handlers: it opens the transaction, commits when
    // the handler returns true and rolls back when it returns false. The tests that expect the old
    // rows after a failure depend on this rollback. The handler's own result is passed on.
    bool inTransaction(const std::function<bool(comms_t&)>& request)
    {
        mainWorkspace->BeginTrans();
        const bool ok = request(currentComms);
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }
    // Pumps events until the store has noted the given number of transmissions, or for about three
    // seconds. Running out of time is not reported, so a test that needs the count has to assert
    // it afterwards.
    void settle(int transmissions)
    {
        QElapsedTimer clock;
        clock.start();
        while (store->sendTypes.size() < transmissions && clock.elapsed() < 3000)
            platform::forms::waitForEvents(10);
    }
    // Products with a value in every column the type's records carry.
    void products(int n, int firstCode = 1, int step = 1)
    {
        // One transaction holds all the inserts, which matters for the test that adds ten thousand
        // rows.
        mainWorkspace->BeginTrans();
        for (int i = 0; i < n; ++i) {
            // Codes rise by the step: products(3, 100, 100) gives 100, 200 and 300, and
            // products(10000, 1, 3) ends at 29998.
            const int code = firstCode + i * step;
            // The seven placeholders vary with the code and the other columns are constant. Code
            // 9001 gets department 1, a first price of 0.01 and the descriptions "Item 9001" and
            // "Two 6". Code14 and PluString hold the code padded with zeros to 14 digits.
            exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, PluString, DeptNum, BaseQty, ProgramTax, "
                                "ProgramPriceShift, Program3to4, ProgramAmountEntry, ProgramPrintOnClerkReport, "
                                "CommissionNo, TareTableTareNo, TareTableScaleEntry, GroupNumber, KP1, KP2, "
                                "PintQty, KeyAttribute, HappyHour, PS2PrintOnReceipt, RecipeTableNo1, RecipeTableNo7, "
                                "HourlyGroup2, Price1, Price2, Price3, PintPrice1, Description1, Description2, "
                                "Modified, [Delete]) VALUES (?, ?, ?, ?, 1, 3, 1, 2, 1, 1, 4, 5, 2, 6, 7, 8, 2, 21, "
                                "3, 1, 11, 17, 22, ?, 2.5, 0.01, 1.25, ?, ?, No, No)"),
                 Parameters{QString::number(code), QString::number(code).rightJustified(14, '0'),
                            QString::number(code).rightJustified(14, '0'), code % 100, (code % 9000) / 100.0,
                            QStringLiteral("Item %1").arg(code), QStringLiteral("Two %1").arg(code % 7)});
        }
        mainWorkspace->CommitTrans();
    }
    // The columns that products() fills, without Modified and Delete. The fixed order by Code lets
    // two snapshots be compared row by row. A column added to the insert has to be added here too,
    // or its round trip goes unchecked.
    static const char* productColumns()
    {
        return "SELECT Code, Code14, PluString, DeptNum, BaseQty, ProgramTax, ProgramPriceShift, Program3to4, "
               "ProgramAmountEntry, ProgramPrintOnClerkReport, CommissionNo, TareTableTareNo, TareTableScaleEntry, "
               "GroupNumber, KP1, KP2, PintQty, KeyAttribute, HappyHour, PS2PrintOnReceipt, RecipeTableNo1, "
               "RecipeTableNo7, HourlyGroup2, Price1, Price2, Price3, PintPrice1, Description1, Description2 "
               "FROM tblPluRetail ORDER BY Code";
    }
};

TEST_F(ProductRetrieve, PluJobsAskForTheFieldsOfTheType)
{
    // The job names the file in hex, 11 for file 17. Read as bits from the left, B2 sets positions
    // 1, 3, 4 and 7, and the 3901's longer value also sets 20 and 47.
    struct Case {
        int16_t type;
        const char* job;
    } cases[] = {{1200, "/20-00/11///B20000000000/"}, {3901, "/20-00/11///B20010000002/"}};
    for (const Case& c : cases) {
        makeRegister(c.type);
        // Index i holds the size of field i + 1, so sizes[19] and sizes[46] are fields 20 and 47.
        // Both types get the same layout, which leaves the type as the only reason for the two
        // jobs to differ.
        QVector<int> sizes(47, 0);
        sizes[0] = 36, sizes[2] = 9, sizes[3] = 48, sizes[19] = 48, sizes[46] = 4;
        layout(17, 100, 7, sizes);
        ASSERT_TRUE(GetPLUs(currentComms)) << c.type;
        ASSERT_FALSE(reg->jobs().isEmpty());
        EXPECT_EQ(reg->jobs().last(), QByteArray(c.job)) << c.type;
    }
}

TEST_F(ProductRetrieve, RefusalsTouchNothing)
{
    // The handlers are called without inTransaction() here. No rollback could bring back rows that
    // a refusal had deleted, so the count at the end shows that none were touched.
    makeRegister(1370);
    products(2);
    EXPECT_FALSE(GetPLUs(currentComms));
    EXPECT_EQ(commsErrorCode, 26);
    // Reset because the next refusal is expected to leave the code alone, and a leftover 26 would
    // hide that.
    commsErrorCode = -1;
    // Prices take three bytes each, so 15 bytes make five prices, and 48 bytes of descriptions do
    // not divide evenly among five.
    layout(17, 100, 7, {36, 0, 15, 48});
    EXPECT_FALSE(GetPLUs(currentComms)) << "48 bytes of descriptions over five prices";
    EXPECT_EQ(commsErrorCode, -1);
    // From here on each expected code differs from the one before it (26, 30, 26, 30), so a code
    // left by the previous call cannot satisfy the next check.
    EXPECT_FALSE(GetEANs(currentComms));
    EXPECT_EQ(commsErrorCode, 26);
    // With a layout for file 49 present the answer changes from 26 to 30: the first code was about
    // the layout, this one comes although the layout is there.
    layout(49, 100, 7, {11, 0, 6, 16});
    EXPECT_FALSE(GetEANs(currentComms));
    EXPECT_EQ(commsErrorCode, 30);
    EXPECT_FALSE(GetEanPluLinks(currentComms));
    EXPECT_EQ(commsErrorCode, 26);
    EXPECT_FALSE(GetTcpConfig(currentComms));
    EXPECT_EQ(commsErrorCode, 30);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM tblPluRetail")).size(), 2);
    // All these refusals are decided before a job goes out.
    EXPECT_TRUE(reg->jobs().isEmpty());
}

TEST_F(ProductRetrieve, TenThousandProductsToA1370OverMwsAndBack)
{
    makeRegister(1370, commsMws);
    presetLayouts();
    products(10000, 1, 3);
    const auto before = rows(QString::fromLatin1(productColumns()));
    ASSERT_TRUE(sendPLUFile(currentComms, false, false));
    // The store keys records by their code, so two products sent under one key would make this
    // count fall short of 10000.
    EXPECT_EQ(store->file(17)->rows.size(), 10000);
    ASSERT_TRUE(inTransaction(GetPLUs));
    const auto after = rows(QString::fromLatin1(productColumns()));
    ASSERT_EQ(after.size(), before.size());
    // Compared one by one with an assert, so a difference stops at the first bad row and gives its
    // index instead of printing both lists.
    for (int i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << i;
}

// A site's table without one of the columns a PLU row can carry: rows that do not
// carry it are stored all the same, and a row that carries one the table lacks
// fails the retrieve and keeps the old rows.
TEST_F(ProductRetrieve, ATableWithoutAColumnTakesTheRowsThatDoNotGiveIt)
{
    makeRegister(1370, commsMws);
    presetLayouts();
    products(30);
    const auto before = rows(QString::fromLatin1(productColumns()));
    ASSERT_TRUE(sendPLUFile(currentComms, false, false));
    // Dropped only after the send, so the sender still reads the full table and just the retrieve
    // meets the shorter one.
    db->Execute(QStringLiteral("ALTER TABLE tblPluRetail DROP COLUMN DisplayDesc7"));
    ASSERT_TRUE(inTransaction(GetPLUs));
    EXPECT_EQ(rows(QString::fromLatin1(productColumns())), before);

    // The rows do carry this column, although products() never sets it. The ALTER runs outside the
    // transaction, so the rollback restores the rows but not the column.
    db->Execute(QStringLiteral("ALTER TABLE tblPluRetail DROP COLUMN Points7"));
    EXPECT_FALSE(inTransaction(GetPLUs));
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM tblPluRetail")).size(), 30);
}

TEST_F(ProductRetrieve, A1170WithEansOverSerial)
{
    makeRegister(1170, commsSerial);
    presetLayouts();
    // Three short codes, 100, 200 and 300, to which the insert below adds one 13-digit EAN.
    products(3, 100, 100);
    exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, PluString, DeptNum, BaseQty, ProgramTax, "
                        "CommissionNo, KP1, KP2, TareTableTareNo, MixMatchTableNo, Price1, Price2, Description1, "
                        "Modified, [Delete]) VALUES ('4012345678901', '04012345678901', '04012345678901', 9, 2, 1, "
                        "3, 4, 5, 6, 7, 1.99, 2.99, 'Crisps', Yes, No)"));
    ASSERT_TRUE(sendPLUFile(currentComms, false, false));
    // The serial send is still being taken in when the sender returns, so the test waits for both
    // transmissions before it looks at them.
    settle(2);
    ASSERT_EQ(store->sendTypes, (QList<int>{1, 1}));
    const QString cols =
        QStringLiteral("SELECT Code, DeptNum, BaseQty, ProgramTax, CommissionNo, KP1, KP2, "
                       "TareTableTareNo, Price1, Price2, Description1 FROM tblPluRetail ORDER BY Code");
    const auto before = rows(cols);
    ASSERT_TRUE(inTransaction(GetPLUs));
    // Three PLUs and one EAN make four rows. Replacing the whole table in the PLU step would lose
    // the EAN, which only the next step fetches.
    EXPECT_EQ(rows(cols).size(), 4) << "the PLU step keeps the EAN rows";
    // Spoils the EAN row on purpose. The equality below can then hold only if GetEANs wrote the
    // description again from the register.
    exec(QStringLiteral("UPDATE tblPluRetail SET Description1 = 'gone' WHERE Code = '4012345678901'"));
    ASSERT_TRUE(inTransaction(GetEANs));
    EXPECT_EQ(rows(cols), before);
    const auto ean = rows(QStringLiteral("SELECT MixMatchTableNo, ProgramAmountEntry FROM tblPluRetail "
                                         "WHERE Code = '4012345678901'"));
    ASSERT_EQ(ean.size(), 1);
    // The insert gives MixMatchTableNo 7 but no ProgramAmountEntry; the retrieve stores 2 there.
    // The column is therefore checked on its own and kept out of the before and after comparison.
    EXPECT_EQ(ean[0], (QVariantList{7, 2}));
}

TEST_F(ProductRetrieve, LinkedEansComeBack)
{
    makeRegister(1370);
    // The key takes seven bytes, the 14 digits of the EAN, and the one field takes three, the six
    // digits of the PLU number.
    layout(13, 100, 7, {3});
    exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum, LocationNumber) VALUES "
                        "('000123', '04012345678901', 1), ('000124', '00000012345678', 1)"));
    const QString q = QStringLiteral("SELECT PluNum, EanNum, LocationNumber FROM tblLinkedBarcodes ORDER BY PluNum");
    const auto before = rows(q);
    ASSERT_TRUE(sendLinkedEanFile(currentComms, false, false));
    ASSERT_TRUE(inTransaction(GetEanPluLinks));
    EXPECT_EQ(rows(q), before);
    // 0D is file 13. The last part, 8, has just its highest bit set, matching a layout with a
    // single field.
    EXPECT_EQ(reg->jobs().last(), QByteArray("/20-00/0D///8/"));
}

TEST_F(ProductRetrieve, TcpConfigRoundTripOverHttp)
{
    makeRegister(1370);
    // Twenty records of 32 bytes, each under a one-byte key. One table row is spread over them, so
    // the retrieve has to gather the row from several records.
    layout(15, 20, 1, {32});
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingInterface, GamingSystemID, "
                        "GamingMemberPricelevel, GamingVoidsRedeem, GamingRefundsRedeem, GamingPointsCalc, "
                        "GamingServerPort, GamingAccrueConv, GamingPointsTab, GamingPosnEqualSign, "
                        "TLogSendingEnabled, Modemretries, ModemTimeout, GamingTransIdLow, GamingTransIdCurrent, "
                        "GamingRedeemMultiple, ISPPhoneNumber, ISPPassword, GatewayAddress, DNSServerAddress, "
                        "TLogServerAddress) VALUES (?, 2, 4660, 3, Yes, No, 1, 8080, 1500000, 2, 9, Yes, 3, 30, "
                        "100, 1000000, 250, '0123 456', 'Isp#Secret7', '192.168.1.254', '10.0.0.2', '10.0.0.3')"),
         Parameters{regno});
    const QString q = QStringLiteral("SELECT * FROM tblTcpConfig");
    const auto before = rows(q);
    ASSERT_TRUE(SendTcpConfig(currentComms, false));
    // Changes the table after the send, so that a retrieve that wrote nothing would be caught by
    // the comparison.
    exec(QStringLiteral("UPDATE tblTcpConfig SET GamingServerPort = 1"));
    ASSERT_TRUE(inTransaction(GetTcpConfig));
    EXPECT_EQ(reg->jobs().last(), QByteArray("/20-00/0F/"));
    const auto after = rows(q);
    ASSERT_EQ(after.size(), 1);
    // Null numbers and flags travel as 0 and come back so; everything else as sent.
    QVariantList want = before[0];
    // Accepts a zero or a false where the row had a null. An empty string is left out of this: its
    // toInt() is 0 too, yet a null that comes back as empty text has to show up as a difference. A
    // null that comes back as 5 also stays a mismatch.
    for (int i = 0; i < want.size(); ++i)
        if (want[i].isNull() && !after[0][i].isNull() && after[0][i].toString() != QLatin1String("") &&
            (after[0][i].toInt() == 0 || after[0][i].typeId() == QMetaType::Bool) && !after[0][i].toBool())
            want[i] = after[0][i];
    EXPECT_EQ(show({after[0]}), show({want}));
}

// A description whose hex pairs are no hex is a damaged record: the retrieve
// fails as bad data from the register and the rollback keeps the rows the
// table had.
class NoHexDescription : public ProductRetrieve, public ::testing::WithParamInterface<int> {};

// On every link a record that is no hex fails the retrieve, with its reason.
TEST_P(NoHexDescription, FailsTheRetrieveAndKeepsTheOldRows)
{
    struct Case {
        // Must be 48 digits long, the 24 bytes the layout gives field 4, so that the digits are at
        // fault and not the length. The third case puts the bad pair after a good "AB", where
        // keeping the readable start would be wrong too.
        QByteArray description;  // hex of field 4
        bool ok;
        // Read only when ok is true; the failing cases hold a null pointer here, which must not
        // reach std::string.
        const char* stored;
    } cases[] = {
        {"4142" + QByteArray(44, '0'), true, "AB"},
        {"4G4G" + QByteArray(44, '0'), false, nullptr},
        {"41424G" + QByteArray(42, '0'), false, nullptr},
    };
    makeRegister(1370, GetParam());
    layout(17, 100, 3, {36, 0, 9, 24});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.left(6).toStdString());
        // The previous case leaves rows behind, and products(2) inserts codes 1 and 2 again, so
        // the table has to be empty first.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        products(2);
        const auto before = rows(QStringLiteral("SELECT Code, Description1 FROM tblPluRetail ORDER BY Code"));
        // The one record of the file, overwritten for each case. Its parts fit the layout: three
        // bytes of key, 36 bytes, an empty field, nine bytes of prices and the description.
        store->file(17)->rows["000042"] = {QByteArray(72, '0'), {}, "000150" + QByteArray(12, '0'), c.description};
        commsErrorCode = -1;
        EXPECT_EQ(inTransaction(GetPLUs), c.ok);
        const auto after = rows(QStringLiteral("SELECT Code, Description1 FROM tblPluRetail ORDER BY Code"));
        if (c.ok) {
            // The good record replaces codes 1 and 2. The key loses its leading zeros, and the
            // zero bytes after the text are cut off.
            EXPECT_EQ(show(after), "42|" + std::string(c.stored));
        } else {
            EXPECT_EQ(commsErrorCode, kBadDataReceived);
            EXPECT_EQ(GetErrorReason(QStringLiteral("PLUs"), false), QStringLiteral("Bad Data Received from ECR"));
            EXPECT_EQ(show(after), show(before));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLink, NoHexDescription, ::testing::Values(commsSerial, commsHttp));

TEST_F(ProductRetrieve, FailedRetrievesKeepTheOldRows)
{
    makeRegister(1370, commsSerial);
    layout(17, 100, 3, {36, 0, 9, 24});
    layout(15, 20, 1, {32});
    products(2);
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingServerPort) VALUES (?, 77)"),
         Parameters{regno});
    const auto plus = rows(QStringLiteral("SELECT Code, Description1 FROM tblPluRetail ORDER BY Code"));
    // The header repeats the layout set above in hex: file 11, 64 for 100 records, a key of 03
    // bytes and the sizes 24, 00, 09 and 18, which are 36, 0, 9 and 24.
    const QByteArray l17 = "/HDR1/1100006400000001010324000918";
    const QByteArray rec = "000001" + QByteArray(72, '0') + "000150" + QByteArray(12, '0') + "41" + QByteArray(46, '0');
    // A duplicate code: code 50, and the rollback brings the table back.
    pty->setFile(17, {l17, "0001020" + QByteArray("0") + rec + rec});
    EXPECT_FALSE(inTransaction(GetPLUs));
    EXPECT_EQ(commsErrorCode, 50);
    EXPECT_EQ(show(rows(QStringLiteral("SELECT Code, Description1 FROM tblPluRetail ORDER BY Code"))), show(plus));

    const QByteArray l15 = "/HDR1/0F00001400000001010120";
    // A record of file 15 is its kind as a one-byte key followed by 32 zero bytes, so kind 12
    // starts with 0C.
    const auto record = [](int kind) {
        return QByteArray::number(kind, 16).rightJustified(2, '0').toUpper() + QByteArray(64, '0');
    };
    // Builds a packet: the number of its first record in four hex digits, the count of records in
    // two, then 00 and the records. Fourteen records from 1 start with 00010E00, and record 21
    // alone with 00150100.
    const auto block = [](int first, const QList<QByteArray>& recs) {
        QByteArray b = QByteArray::number(first, 16).rightJustified(4, '0').toUpper() +
            QByteArray::number(recs.size(), 16).rightJustified(2, '0').toUpper() + "00";
        for (const QByteArray& r : recs)
            b += r;
        return b;
    };
    QList<QByteArray> fourteen;
    for (int k = 1; k <= 14; ++k)
        fourteen << record(k);
    const auto old = rows(QStringLiteral("SELECT RegisterNumber, GamingServerPort FROM tblTcpConfig"));
    pty->setFile(15, {l15, block(1, fourteen)});
    EXPECT_FALSE(inTransaction(GetTcpConfig)) << "no end record";
    EXPECT_EQ(rows(QStringLiteral("SELECT RegisterNumber, GamingServerPort FROM tblTcpConfig")), old);

    QList<QByteArray> twenty = fourteen;
    for (int k = 15; k <= 20; ++k)
        twenty << record(k);
    // The first packet already holds the 20 records the header announces, and record 21 follows in
    // a second one. The data received before it must not be kept either.
    pty->setFile(15, {l15, block(1, twenty), block(21, {record(21)})});
    EXPECT_FALSE(inTransaction(GetTcpConfig)) << "a packet after the end record";
    EXPECT_EQ(rows(QStringLiteral("SELECT RegisterNumber, GamingServerPort FROM tblTcpConfig")), old);

    // The same first packet without the extra one succeeds, which pins the failure above on the
    // second packet. All its data is zero, so the port changes from 77 to 0.
    pty->setFile(15, {l15, block(1, twenty)});
    EXPECT_TRUE(inTransaction(GetTcpConfig));
    EXPECT_EQ(rows(QStringLiteral("SELECT RegisterNumber, GamingServerPort FROM tblTcpConfig")),
              (QList<QVariantList>{{regno, 0}}));
}

}  // namespace

namespace {

// Switches on all three trace outputs for a retrieve over each link. The settings involved are
// global, so TearDown() puts them back before the base fixture takes its turn.
class TcpConfigSecrets : public ProductRetrieve, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ProductRetrieve::SetUp();
        // The fault kit traces every procedure with its arguments, captured
        // to disk and in its circular log, from the first traced call on.
        faults::fsResetForTest();
        // Set after the reset and before the first traced call, as is the INI file, so that the
        // kit starts with these settings.
        faults::setMonitorFolder(dataDir());
        writeFile(programFile(exeName + QStringLiteral(".INI")),
                  "[Log File]\nCircularLog=1\nWrite To Disk=1\nCapture To Disk=1\n"
                  "[CircularLog]\nRecordSize=512\nMaxRecords=30000\n");
    }
    void TearDown() override
    {
        ConfigValues[2] = QVariant();
        commsTraceEnabled = false;
        CloseTheLogFile();
        faults::fsResetForTest();
        faults::setMonitorFolder(QString());
        rvlink::clearTraceSecrets();
        ProductRetrieve::TearDown();
    }
};

TEST_P(TcpConfigSecrets, ReceivedPasswordsNeverReachTheDebuggingLog)
{
    makeRegister(1370, GetParam());
    layout(15, 20, 1, {32});
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, ISPPassword) VALUES (?, 'old')"), Parameters{regno});
    // Fills file 15 with a full set of records, which the test then alters in place instead of
    // building them by hand.
    ASSERT_TRUE(SendTcpConfig(currentComms, false));
    settle(1);
    // The register holds passwords the program has never seen.
    auto& rows15 = store->file(15)->rows;
    ASSERT_TRUE(rows15.contains("06"));
    // Eight characters make 16 hex digits, filled up with zeros to the 64 digits of the 32-byte
    // field. Key 06 holds the ISP password and 0C the realm password.
    rows15["06"][0] = QByteArray("NewIsp!9").toHex().toUpper().leftJustified(64, '0');
    rows15["0C"][0] = QByteArray("Realm$77").toHex().toUpper().leftJustified(64, '0');
    // Forgets secrets noted during the send, so that hiding the new passwords depends on the
    // retrieve alone. The log is opened after this for the same reason: it covers just the
    // retrieve.
    rvlink::clearTraceSecrets();
    OpenTheLogFile();
    commsTraceEnabled = true;
    ConfigValues[2] = true;
    ASSERT_TRUE(inTransaction(GetTcpConfig));
    CloseTheLogFile();
    faults::fsResetForTest();  // closes the kit's outputs
    const struct {
        const char* name;
        QString text;
        // Each output must contain this text. Without that check an empty or unwritten file would
        // pass the search for secrets.
        const char* traffic;  // what shows that the retrieve was traced there
    } outputs[] = {
        {"comms log", QString::fromLatin1(readFile(dataFile(logFileName))), "Recv: "},
        {"captured trace", QString::fromLatin1(readFile(programFile(QStringLiteral("error.log")))),
         "Function GetTcpConfig"},
        {"circular log", QString::fromLatin1(readFile(programFile(QStringLiteral("circ0001.log")))),
         "Function GetTcpConfig"},
    };
    for (const auto& out : outputs) {
        SCOPED_TRACE(out.name);
        ASSERT_TRUE(out.text.contains(QLatin1String(out.traffic))) << out.text.left(2000).toStdString();
        for (const char* secret : {"NewIsp!9", "Realm$77"}) {
            EXPECT_FALSE(out.text.contains(QLatin1String(secret))) << secret;
            // The passwords travel as hex pairs, so a raw packet in the trace would give them away
            // without their plain text. Case is ignored because the record has upper-case digits
            // and toHex() gives lower-case ones.
            EXPECT_FALSE(out.text.contains(QString::fromLatin1(QByteArray(secret).toHex()), Qt::CaseInsensitive))
                << secret;
        }
    }
    // The password still has to reach the table intact; hiding it concerns the traces only.
    EXPECT_EQ(rows(QStringLiteral("SELECT ISPPassword FROM tblTcpConfig")), (QList<QVariantList>{{"NewIsp!9"}}));
}

INSTANTIATE_TEST_SUITE_P(EveryLink, TcpConfigSecrets, ::testing::Values(commsSerial, commsHttp, commsMws));

}  // namespace
