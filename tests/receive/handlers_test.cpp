// Receive handlers driven by recorded packets, on the hex links and on MWS,
// and the dispatcher's numbers.

#include "db_engine.h"
#include "send_fixture.h"

#include "link/fixed_layouts.h"
#include "link/forms/frm_rv_progress.h"
#include "link/session_drivers.h"
#include "receive/dispatcher.h"
#include "receive/rv_recv.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using platform::dao::Parameters;

// Runs receive handlers without a session or a register: a test opens the table, feeds packets by
// handler number and reads the rows back. What a session would otherwise have set up in
// currentComms is set here by hand.
class Handlers : public sendtest::SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        // Defaults for a register of type 1300 on a hex link; tests that need another type or link
        // change these fields before they feed packets.
        comms_t& ct = currentComms;
        ct.layout.setRegisterNumber(QStringLiteral("000001"));
        ct.layout.regtype = 1300;
        ct.link.commsType = commsHttp;
        ct.run.runDatabase = db.get();
    }
    void TearDown() override
    {
        // A test may have opened nothing or closed the recordset itself. One still open is closed
        // before the base fixture is taken down.
        if (rs && rs->isOpen())
            rs->Close();
        SiteFixture::TearDown();
    }
    void open(const QString& table)
    {
        // rs owns the recordset and currentRecordset only borrows it. Opening another table frees
        // the former one, so the pointer has to be set again each time.
        rs = db->OpenRecordset(table, platform::dao::dbOpenTable);
        currentComms.run.currentRecordset = rs.get();
    }
    // Hands the packets to a handler in order; the first non-zero result.
    int16_t feed(int16_t handler, QList<QByteArray> packets)
    {
        // The place in the list is the packet number, so the first entry is handled as packet 0,
        // the layout. The list is taken by value because the dispatcher wants a buffer it may
        // change.
        for (int i = 0; i < packets.size(); ++i)
            if (const int16_t r = rvlink::handler_dispatch(currentComms, handler, i, packets[i]))
                return r;
        return 0;
    }
    QList<QVariantList> rows(const QString& sql) { return testsupport::rows(*db, sql); }
    static QByteArray tableLayout(int table)
    {
        // The first packet for an addressed table, as hex text: table 193 gives C1 after
        // "/HDR1/00". Numbers below 16 would give one digit and shift the rest, so the helper is
        // for 16 to 255.
        return "/HDR1/00" + QByteArray::number(table, 16).toUpper() + "0000000000010100";
    }
    QString info() const { return frmRVProgress::instance().lbInfo->text(); }

    platform::dao::RecordsetPtr rs;
};

TEST_F(Handlers, DispatcherNumbers)
{
    // The numbers 47 and -1 are out of range and return 1, which stops a session, while 0 and 19
    // let it go on.
    QByteArray buf("/HDR1/");
    EXPECT_EQ(rvrecv::dispatchReceivePacket(currentComms, 0, 0, buf), 0);
    EXPECT_EQ(rvrecv::dispatchReceivePacket(currentComms, 47, 0, buf), 1);
    EXPECT_EQ(rvrecv::dispatchReceivePacket(currentComms, -1, 0, buf), 1);
    EXPECT_EQ(rvrecv::dispatchReceivePacket(currentComms, 19, 3, buf), 0);
    // A defined number whose handler is missing stops, naming it.
    rvrecv::registerReceiveHandler(22, {});
    commsErrorCode = -1;
    EXPECT_EQ(rvrecv::dispatchReceivePacket(currentComms, 22, 0, buf), 1);
    EXPECT_EQ(commsErrorCode, 46);
    EXPECT_TRUE(commsErrorSource.contains(QStringLiteral("freekey_handler3900")));
    EXPECT_STREQ(rvrecv::receiveHandlerName(37), "suckFdsFile_handler");
}

TEST_F(Handlers, OnLineStatusMatchesTheAwaitedCode)
{
    // With 3 awaited, "00000301" counts as on line: the third byte is the awaited code and the
    // last byte is 01. "00000300" has the code with 00 after it, and "00000201" has another code.
    currentComms.onLine.staticInt1 = 3;
    // The status record is read as hex text on MWS as well: raw bytes there
    // are not the code.
    struct Case {
        int kind;
        QList<QByteArray> packets;
        bool online;
        // clang-format off
    } cases[] = {
        {commsHttp, {"00000301"}, true}, {commsHttp, {"00000300"}, false}, {commsHttp, {"00000201"}, false},
        {commsHttp, {"00000200", "00000301"}, true}, {commsSerial, {"00000301"}, true},
        {commsMws, {"00000301"}, true}, {commsMws, {"00000300"}, false},
        {commsMws, {QByteArray::fromHex("00000301")}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        currentComms.link.commsType = c.kind;
        // Cleared for each case, or a match in one would make the next look on line too. A packet
        // that does not match is no error, so the handler still returns 0.
        currentComms.onLine.onLineStatus = 0;
        EXPECT_EQ(feed(46, c.packets), 0);
        EXPECT_EQ(currentComms.onLine.onLineStatus != 0, c.online) << c.kind << " " << c.packets.last().toHex().constData();
    }
}

TEST_F(Handlers, SrvValuesCompletedAcrossPackets)
{
    open(QStringLiteral("SRVparameter"));
    // clang-format off
    ASSERT_EQ(feed(27, {tableLayout(193), "0000000300" "01F400", "0003000300" "001234"}), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT SRVjob, SRVvalue, RegisterNumber, RegType FROM SRVparameter ORDER BY SRVjob")),
              (QList<QVariantList> {{901, "01F4", "000001", 1300}, {902, "0000", "000001", 1300}, {903, "1234", "000001", 1300}}));
    // clang-format on
    EXPECT_EQ(currentComms.link.packetCount, 6);
    EXPECT_EQ(info(), QStringLiteral("6 records up-loaded"));
}

TEST_F(Handlers, FreeKeysByTypeAndLink)
{
    // The byte order depends on the type: 0102 is 258 with the high byte first, and 513 for type
    // 1020 with the low byte first. Type 1060 also has a header two digits shorter, and reading it
    // at the usual length would shift every key.
    struct Case {
        int16_t type;
        int kind;
        QByteArray data;
        int first, second;
        // clang-format off
    } cases[] = {
        {1300, commsHttp, "0000000400" "0102FFFF", 258, 65535},
        {1020, commsHttp, "0000000400" "0102FFFF", 513, 65535},
        {1300, commsMws, QByteArray::fromHex("000000040102FFFF"), 258, 65535},
        {1060, commsHttp, "000004" "00" "0102FFFF", 258, 65535},
    };
    // clang-format on
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM FreeKey"));
        currentComms.layout.regtype = c.type;
        currentComms.link.commsType = c.kind;
        open(QStringLiteral("FreeKey"));
        // On MWS only the tag stays text; the bytes after it are raw, the same ten that
        // tableLayout writes as twenty digits.
        const QByteArray layout = c.kind == commsMws ? "/HDR1/" +
                QByteArray::fromHex("00C300000000000101"
                                    "00")
                                                     : tableLayout(195);
        ASSERT_EQ(feed(10, {layout, c.data}), 0) << c.type;
        EXPECT_EQ(rows(QStringLiteral("SELECT KeyNumber, KeyValue FROM FreeKey ORDER BY KeyNumber")),
                  (QList<QVariantList>{{1, c.first}, {2, c.second}}))
            << c.type << " " << c.kind;
        rs->Close();
    }
}

TEST_F(Handlers, LayoutsOneRowPerPacketOnHexAndMws)
{
    open(QStringLiteral("FDS"));
    const QByteArray hex = "/HDR1/"
                           "11"
                           "00"
                           "0064"
                           "000000"
                           "0000"
                           "02"
                           "0601020304";
    // Six characters of tag and 15 bytes as 30 digits make 36; raw, the same bytes make 21. The
    // two checks guard the test data against a miscounted literal.
    ASSERT_EQ(hex.size(), 36);
    const QByteArray mws = "/HDR1/" +
        QByteArray::fromHex("1100"
                            "0064"
                            "000000"
                            "0000"
                            "02"
                            "0601020304");
    ASSERT_EQ(mws.size(), 21);
    // clang-format off
    ASSERT_EQ(feed(1, {hex, "/HDR1/" "01" "00" "0063" "000000" "0000" "01" "05"}), 0);
    // clang-format on
    currentComms.link.commsType = commsMws;
    // Feeding starts at packet 0 again, but the row is added to the former ones and the count goes
    // on to 3.
    ASSERT_EQ(feed(1, {mws}), 0);
    // Hex 11 is file 17 and 0064 is 100 records. The second layout has a single size, so its
    // F5Size stays null.
    EXPECT_EQ(rows(QStringLiteral("SELECT FileNumber, NumFields, NumRecords, LabelSize, F1Size, F5Size FROM FDS")),
              (QList<QVariantList>{{17, 5, 100, 2, 6, 4}, {1, 1, 99, 1, 5, QVariant()}, {17, 5, 100, 2, 6, 4}}));
    EXPECT_EQ(info(), QStringLiteral("3 records up-loaded [File #: 17]"));
}

TEST_F(Handlers, ALayoutOfMoreThan79SizesKeepsTheFirst79)
{
    open(QStringLiteral("FDS"));
    QByteArray sizes;
    // The 79th size alone is 7, so F79Size shows that the last column got its own size and not one
    // from further on. NumFields is cut to 79 as well.
    for (int i = 1; i <= 85; ++i)
        sizes += i == 79 ? "07" : "01";
    ASSERT_EQ(feed(1,
                   {"/HDR1/"
                    "11"
                    "00"
                    "0064"
                    "000000"
                    "0000"
                    "02" +
                    sizes}),
              0);
    EXPECT_EQ(rows(QStringLiteral("SELECT FileNumber, NumFields, F1Size, F79Size FROM FDS")),
              (QList<QVariantList>{{17, 79, 1, 7}}));
}

TEST_F(Handlers, CapacityTables)
{
    currentComms.layout.regtype = 1010;
    // Clears the capacities first, so the numbers below can only come from the packet.
    resetRegisterCapacities();
    // The seven bytes are packed decimal and of mixed width: 20, 1200, 5000, 10 and 05. Read as
    // binary, the first would be 32.
    ASSERT_EQ(feed(42,
                   {tableLayout(244),
                    "0000000700"
                    "20120050001005"}),
              0);
    EXPECT_EQ(MaxNumbersFile1, 20);
    EXPECT_EQ(MaxNumbersFile17, 1200);
    EXPECT_EQ(MaxNumbersFile145, 5000);
    EXPECT_EQ(MaxNumbersFile65, 10);
    EXPECT_EQ(MaxNumbersFile81, 5);

    currentComms.layout.regtype = 801;
    // This byte is a code and not a number: 01 stands for 200 PLUs and 02 for 1200.
    for (const auto& [byte, plus] : {std::pair{"01", 200}, std::pair{"02", 1200}}) {
        ASSERT_EQ(feed(45, {tableLayout(243), QByteArray("0000000100") + byte}), 0);
        EXPECT_EQ(PluCapacity, plus);
    }
    ASSERT_EQ(feed(44,
                   {tableLayout(244),
                    "0000000100"
                    "24"}),
              0);
    EXPECT_EQ(MaxDeptCount, 24);
    commsErrorCode = -1;
    EXPECT_EQ(feed(44,
                   {tableLayout(244),
                    "0000000100"
                    "2F"}),
              1);  // not packed decimal

    currentComms.layout.regtype = 820;
    // The fifth byte decides, and the two values sit on either side of the border: 80 gives 30
    // departments and 7F gives 15.
    for (const auto& [byte, depts] : {std::pair{"80", 30}, std::pair{"7F", 15}}) {
        ASSERT_EQ(feed(20, {tableLayout(209), QByteArray("0000000500") + "00000000" + byte}), 0);
        EXPECT_EQ(MaxDeptCount820, depts);
    }
}

TEST_F(Handlers, MenuEntriesAndLinks)
{
    open(QStringLiteral("PluMenuPreset"));
    // Sets the width of one entry. The first field is 0E, or 14 bytes, which makes two entries of
    // 14 digits; another width would cut the field in the wrong places.
    currentComms.layout.NumPluDigits = 14;
    // Record: label 03, two entries of 14 digits, description of 6 bytes.
    // clang-format off
    const QByteArray layout = "/HDR1/" "AB" "00" "0032" "000000" "0000" "01" "0E" "00" "00" "06";
    const QByteArray record = "03" "00000000001234" "FC000000123456" "5341FF414453";
    ASSERT_EQ(feed(21, {layout, "0001" "01" "00" + record}), 0);
    // The second entry starts with FC and keeps only its last four digits: 123456 becomes 003456.
    // The description goes with the first entry only, and its byte FF becomes "^".
    EXPECT_EQ(rows(QStringLiteral("SELECT MenuNumber, MenuPluSeq, MenuPluNum, MenuDesc FROM PluMenuPreset ORDER BY MenuPluSeq")),
              (QList<QVariantList> {{3, 1, "00000000001234", "SA^ADS"}, {3, 2, "FC000000003456", QVariant()}}));
    // clang-format on
    rs->Close();
    exec(QStringLiteral("DELETE FROM PluMenuPreset"));
    // For this type the same record is passed over: the handler returns 0 and stores no row.
    currentComms.layout.regtype = 1201;
    open(QStringLiteral("PluMenuPreset"));
    // clang-format off
    ASSERT_EQ(feed(21, {layout, "0001" "01" "00" + record}), 0);
    // clang-format on
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM PluMenuPreset")).isEmpty());
}

TEST_F(Handlers, AutoKeysTableBytesOnMwsAndFileRecords)
{
    currentComms.layout.regtype = 1060;
    currentComms.link.commsType = commsMws;
    open(QStringLiteral("tblAutoKey"));
    // Each key takes 50 bytes, so 100 bytes, hex 64 in the header, make two keys. Bytes 0 and 1
    // give 258 and bytes 50 and 51 give 2571, high byte first.
    QByteArray block(100, 0);
    block[0] = 0x01, block[1] = 0x02, block[50] = 0x0A, block[51] = 0x0B;
    ASSERT_EQ(feed(38,
                   {"/HDR1/" +
                        QByteArray::fromHex("00D400000000000101"
                                            "00"),
                    QByteArray::fromHex("00000064") + block}),
              0);
    EXPECT_EQ(rows(QStringLiteral("SELECT KeyNumber, SKSN1, SKSN2, Layout1 FROM tblAutoKey ORDER BY KeyNumber")),
              (QList<QVariantList>{{1, 258, 0, 0}, {2, 2571, 0, 0}}));
    rs->Close();

    exec(QStringLiteral("DELETE FROM tblAutoKey"));
    currentComms.layout.regtype = 1370;
    currentComms.link.commsType = commsHttp;
    open(QStringLiteral("tblAutoKey"));
    // 150 digits for a field of 75 bytes, hex 4B: 25 codes of two bytes, then 25 layouts of one
    // byte. The 07 after the first 100 digits is thus Layout1, and 1234 is hex for 4660. The label
    // 0012 is decimal, key 12.
    QByteArray f1 = "1234" + QByteArray(96, '0') + "07" + QByteArray(48, '0');
    // clang-format off
    ASSERT_EQ(feed(38, {"/HDR1/" "B5" "00" "0019" "000000" "0000" "02" "4B", "0001" "01" "00" "0012" + f1}), 0);
    // clang-format on
    EXPECT_EQ(rows(QStringLiteral("SELECT KeyNumber, SKSN1, Layout1, Layout2 FROM tblAutoKey")),
              (QList<QVariantList>{{12, 4660, 7, 0}}));
}

TEST_F(Handlers, AFailedStoreKeepsTheErrorAndStopsWithCode50)
{
    // The job column is a byte and holds 255 at most, so the first job number already fails, by
    // the column's own limit and without a trigger.
    exec(QStringLiteral("CREATE TABLE Narrow (RegisterNumber TEXT(15), RegType SHORT, SRVjob BYTE, SRVvalue TEXT(10), "
                        "DateUpdated DATETIME)"));
    open(QStringLiteral("Narrow"));
    commsErrorCode = -1;
    // Job 901 does not fit a byte column.
    EXPECT_EQ(feed(27,
                   {tableLayout(193),
                    "0000000200"
                    "0102"}),
              1);
    EXPECT_EQ(commsErrorCode, 50);
    // The database's own error must outlast the handler's clean-up, so that the reason can still
    // be shown once code 50 is set.
    EXPECT_NE(lastDbErrorNumber, 0);
    EXPECT_FALSE(lastDbErrorText.isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Narrow")).isEmpty());
}

TEST_F(Handlers, AFailedWriteOfTheKeyHandlersIsCode50NotAnEnd)
{
    // One case for each handler, with a packet that is good in itself, so the insert is the only
    // thing that can fail.
    struct Case {
        int16_t handler;
        const char* table;
        int16_t type;
        QByteArray layout, data;
    } cases[] = {
        // clang-format off
        {10, "FreeKey", 1300, tableLayout(195), "0000000400" "0102FFFF"},
        {38, "tblAutoKey", 1060, tableLayout(212), "000064" "00" + QByteArray(200, '1')},
        {27, "SRVparameter", 1300, tableLayout(193), "0000000200" "0102"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        char* err = nullptr;
        // The trigger turns down every insert into the table. It carries the table's name, as the
        // triggers of earlier cases are still there.
        ASSERT_EQ(
            sqlite3_exec(
                db->handle(),
                QStringLiteral("CREATE TRIGGER full_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .arg(table)
                    .toLatin1()
                    .constData(),
                nullptr, nullptr, &err),
            SQLITE_OK);
        currentComms.layout.regtype = c.type;
        open(table);
        // Both are reset for each case, or the error of the case before would satisfy the checks.
        commsErrorCode = -1;
        lastDbErrorNumber = 0;
        EXPECT_EQ(feed(c.handler, {c.layout, c.data}), 1) << c.table;
        EXPECT_EQ(commsErrorCode, 50) << c.table;
        EXPECT_NE(lastDbErrorNumber, 0) << c.table;
        EXPECT_EQ(rs->EditMode(), 0) << c.table;  // the row in edit was cancelled
        rs->Close();
    }
}

}  // namespace
