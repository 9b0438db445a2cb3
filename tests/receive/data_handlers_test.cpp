// Department, condiment, direct key, function text and logo handlers driven
// by recorded packets (no link), on the hex links and on MWS.

#include "trace_log.h"
#include "db_engine.h"
#include "send_fixture.h"

#include "common/config.h"
#include "link/comms_results.h"
#include "link/fixed_layouts.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_hooks.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "receive/data_handlers.h"
#include "receive/dispatcher.h"
#include "touchscreen/hdlr3900.h"

#include <memory>
#include <optional>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using platform::dao::Parameters;

// Low byte of v as two upper-case hex digits, zero-filled: 7 gives "07", and 300 (0x12C) gives
// "2C".
QByteArray hex2(int v)
{
    return QByteArray::number(v & 0xFF, 16).rightJustified(2, '0').toUpper();
}
// Two bytes, high byte first, as the packet headers carry them: 258 gives "0102". Bits above the
// sixteenth are dropped.
QByteArray hex4(int v)
{
    return hex2(v >> 8) + hex2(v);
}
// A text field of fixed width in hex: filled with NULs or cut to the given bytes, so "A" at 4
// bytes gives "41000000".
QByteArray textHex(const QByteArray& text, int bytes)
{
    return text.leftJustified(bytes, '\0').left(bytes).toHex().toUpper();
}

// Fixture that plays the receiving side. A test picks register type and link with use(), opens the
// target table with open(), and passes packets to feed(), which hands them to the handler through
// the global currentComms. The packet builders read type and link from there too, so use() must
// come before a packet is built.
class DataHandlers : public sendtest::SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        // The keys of the site database: the direct key handler seeks on one.
        exec(QStringLiteral("DROP TABLE DirectKey"));
        QString directKey =
            QStringLiteral("CREATE TABLE DirectKey (RegisterNumber TEXT(15), RegType SHORT, KeyNumber LONG");
        for (int i = 1; i <= 10; ++i)
            directKey += QStringLiteral(", CodeLevel%1 TEXT(20)").arg(i);
        // The named primary key is what open() selects as "PrimaryKey" for the direct key tests.
        // It also limits the table to one row for each register and key.
        exec(directKey +
             QStringLiteral(", IsPreset BIT, DateUpdated DATETIME, "
                            "CONSTRAINT PrimaryKey PRIMARY KEY (RegisterNumber, KeyNumber))"));
        // The touch-screen keyboard's tables.
        QString levels;
        // Each piece ends in a comma, since the text is put in at %1, just ahead of DateUpdated.
        for (int i = 1; i <= 10; ++i)
            levels += QStringLiteral("CodeLevel%1 TEXT, ").arg(i);
        for (const QString& create : {
                 QStringLiteral("DirectKey3900 (RegisterNumber TEXT, RegType SHORT, BlockNumber SHORT, KeyPosition "
                                "SHORT, RowType SHORT, LevelTypes TEXT(10), %1DateUpdated DATETIME, CONSTRAINT "
                                "MyTableConstraint UNIQUE (RegisterNumber, BlockNumber, KeyPosition))")
                     .arg(levels),
                 QStringLiteral("FreeKey3900 (RegisterNumber TEXT, RegType SHORT, KeySize SHORT, KeyBoard SHORT, Keye "
                                "SHORT, Xpos SHORT, Ypos SHORT, Height SHORT, Width SHORT, DataHeight SHORT, DataWidth "
                                "SHORT, SKSN LONG, AttributeIndex LONG, DateUpdated DATETIME, CONSTRAINT "
                                "MyTableConstraint UNIQUE (RegisterNumber, KeySize, KeyBoard, Keye))"),
                 QStringLiteral("KeyAttribute3900 (RegisterNumber TEXT, RegType SHORT, AttributeIndex LONG, Attribute "
                                "SHORT, Keyname TEXT, DateUpdated DATETIME, CONSTRAINT MyTableConstraint UNIQUE "
                                "(RegisterNumber, AttributeIndex))"),
                 QStringLiteral("KeyboardName3900 (RegisterNumber TEXT, RegType SHORT, KeyBoard SHORT, Description "
                                "TEXT, DateUpdated DATETIME, CONSTRAINT MyTableConstraint UNIQUE (RegisterNumber, "
                                "KeyBoard))"),
                 QStringLiteral("KeySize3900 (RegisterNumber TEXT, RegType SHORT, Address SHORT, Data SHORT, "
                                "DateUpdated DATETIME, CONSTRAINT MyTableConstraint UNIQUE (RegisterNumber, Address))")})
            exec(QStringLiteral("CREATE TABLE ") + create);
        exec(QStringLiteral("DROP TABLE FuncText"));
        // The key on register and function number makes a function sent twice fail on its second
        // insert.
        exec(QStringLiteral("CREATE TABLE FuncText (RegisterNumber TEXT(15), RegType SHORT, FuncNo LONG, "
                            "FuncText TEXT(40), FuncTextOrg TEXT(40), DateUpdated DATETIME, "
                            "CONSTRAINT PrimaryKey PRIMARY KEY (RegisterNumber, FuncNo))"));
        // currentComms is global and keeps its values between tests, so register, type, link and
        // database are set afresh here. The database is lent as a raw pointer; the fixture keeps
        // ownership.
        comms_t& ct = currentComms;
        ct.layout.setRegisterNumber(QStringLiteral("000001"));
        ct.layout.regtype = 1300;
        ct.link.commsType = commsHttp;
        ct.run.runDatabase = db.get();
    }
    // Undoes the global state before the base fixture takes its part down: setting 23, which the
    // department test changes, and the raw recordset pointer, which would otherwise outlive rs.
    void TearDown() override
    {
        ConfigValues[23] = QVariant();
        if (rs && rs->isOpen())
            rs->Close();
        currentComms.run.currentRecordset = nullptr;
        SiteFixture::TearDown();
    }
    // Replaces the recordset the handlers write to. The old one is closed first, which also drops
    // an edit left open on it. A table-type recordset is opened because only that kind takes an
    // index to seek on.
    void open(const QString& table, const QString& index = {})
    {
        if (rs && rs->isOpen())
            rs->Close();
        rs = db->OpenRecordset(table, platform::dao::dbOpenTable);
        if (!index.isEmpty())
            rs->Index(index);
        // Handlers reach the table only through this pointer, so it has to follow every change of
        // rs.
        currentComms.run.currentRecordset = rs.get();
    }
    // Sets packetCount back to 0 as well, since the handlers add to it across packets and the
    // tests compare totals for one transfer.
    void use(int16_t type, int kind = commsHttp)
    {
        currentComms.layout.regtype = type;
        currentComms.link.commsType = kind;
        currentComms.link.packetCount = 0;
    }
    // On MWS a packet's content is raw bytes; on the hex links it is the same content as
    // upper-case hex text.
    bool mws() const { return currentComms.link.commsType == commsMws; }
    // Passes the packets on in order with their index, 0 being the layout or table header for most
    // handlers. It stops at the first non-zero result and returns it, as a receive would; 0 means
    // every packet was taken.
    int16_t feed(int16_t handler, QList<QByteArray> packets)
    {
        for (int i = 0; i < packets.size(); ++i)
            if (const int16_t r = rvlink::handler_dispatch(currentComms, handler, i, packets[i]))
                return r;
        return 0;
    }
    QList<QVariantList> rows(const QString& sql) { return testsupport::rows(*db, sql); }
    // A record file's layout packet (the hex form, or MWS bytes).
    QByteArray header(int file, int label, const QVector<int>& sizes) const
    {
        // Sizes are in field order, one byte each, and 0 marks a field that is not sent.
        // header(20, 1, {7, 0, 0, 8}) on a hex link gives "/HDR1/" and then 14 00 0064 000000 0000
        // 01 07000008, without the blanks.
        QByteArray h = hex2(file) + "00" + "0064" + "000000" + "0000" + hex2(label);
        for (int s : sizes)
            h += hex2(s);
        // The "/HDR1/" mark stays plain text on both links; only what follows it changes form.
        return "/HDR1/" + (mws() ? QByteArray::fromHex(h) : h);
    }
    QByteArray tableHeader(int table) const
    {
        // The table number is the second byte: table 213 gives "00D5" and then the fixed rest.
        const QByteArray h = "00" + hex2(table) + "0000000000010100";
        return "/HDR1/" + (mws() ? QByteArray::fromHex(h) : h);
    }
    // A record block of hex records.
    QByteArray records(const QList<QByteArray>& recs) const
    {
        // The block header is four bytes on either link: a zero address, then a one-byte count and
        // a zero byte on the hex links, or a two-byte count on MWS. One record thus starts
        // "00000100" in hex and 00 00 00 01 on MWS.
        const QByteArray all = recs.join();
        if (mws())
            return QByteArray::fromHex(hex4(0) + hex4(int(recs.size())) + all);
        return hex4(0) + hex2(int(recs.size())) + "00" + all;
    }
    // A block of an addressed file: bytes from an address, with the count
    // width of the type (two bytes on MWS).
    QByteArray bytes(int address, const QByteArray& data) const
    {
        // The count is in data bytes, not hex digits. On the hex links nine bytes at address 0
        // start "00000900", or "0000000900" for the types with a wide count, whose header is
        // therefore two digits longer.
        if (mws())
            return QByteArray::fromHex(hex4(address) + hex4(int(data.size()))) + data;
        const QByteArray count = rvlink::regtypes::wideAddressedCount(currentComms.layout.regtype)
            ? hex4(int(data.size()))
            : hex2(int(data.size()));
        return hex4(address) + count + "00" + data.toHex().toUpper();
    }
    // A whole addressed file in blocks of `per` bytes.
    QList<QByteArray> file(int table, const QByteArray& data, int per) const
    {
        // Each block carries its own start address, so 24 bytes in blocks of 11 go out at 0, 11
        // and 22, the last with 2 bytes. Choosing a size that does not divide the item width makes
        // items straddle packets.
        QList<QByteArray> packets{tableHeader(table)};
        for (int a = 0; a < data.size(); a += per)
            packets.append(bytes(a, data.mid(a, per)));
        return packets;
    }
    // The handlers report progress on this shared form, so the text is that of the last packet
    // handled.
    QString info() const { return frmRVProgress::instance().lbInfo->text(); }
    QString command() const { return frmRVProgress::instance().lbCurCmd->text(); }

    // Owns the open recordset; currentComms only borrows it.
    platform::dao::RecordsetPtr rs;
};

// ---- departments -------------------------------------------------------------

TEST_F(DataHandlers, DepartmentStatusFieldsByType)
{
    // The order matters three times over: it is the order of the SELECT and of each case's
    // expected list, and column i is read at index 4 + i of the result row.
    const QStringList columns = {"ProgramAmountEntry",
                                 "ProgramReceiptType",
                                 "Program3",
                                 "ProgramSICS",
                                 "ProgramPrintOnClerkReport",
                                 "ProgramItemVP",
                                 "TareTableTareNo",
                                 "TareTableScaleEntry",
                                 "TareTable6to7",
                                 "ProgramTax",
                                 "halo",
                                 "CommissionNo",
                                 "[Group]",
                                 "Discount",
                                 "KP1",
                                 "KP2",
                                 "PS2PrintOnReceipt",
                                 "KeyAttribute",
                                 "PromoGroup",
                                 "PointsX",
                                 "GamingAllowAccrue",
                                 "GamingAllowRedeem",
                                 "GamingUseMultiplier"};
    // One department record for each type: the status bytes in hex, the two settings that govern
    // its end, and the values expected in the columns above.
    struct Case {
        const char* name;
        int16_t type;
        QByteArray status;
        int gaming;
        bool fds15;
        // The columns above, in order; Booleans as 0 and 1.
        QList<int> expected;
        // clang-format off
    } cases[] = {
        {"1370", 1370, "C3050F17020312010B", 0, false, {3, 0, 0, 0, 1, 1, 5, 0, 0, 15, 17, 2, 3, 0, 1, 2, 1, 11, 0, 0, 0, 0, 0}},
        {"1370 key attribute 0, tare bits", 1370, "04F60F17020312010000", 0, false,
         {0, 1, 0, 0, 0, 0, 6, 3, 3, 15, 17, 2, 3, 0, 1, 2, 1, 10, 0, 0, 0, 0, 0}},
        {"801 minus", 801, "0B00411703", 0, false, {1, 0, 0, 1, 1, 0, 0, 0, 0, 11, 17, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 0, 0}},
        {"801 flag 01", 801, "0B00411701", 0, false, {1, 0, 0, 1, 1, 0, 0, 0, 0, 11, 17, 0, 1, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0}},
        // Read where the department sender writes them: group, halo, KP, program, tax.
        {"1150", 1150, "031712C30F00", 0, false, {3, 0, 0, 0, 1, 1, 0, 0, 0, 15, 17, 0, 3, 0, 1, 2, 0, 10, 0, 0, 0, 0, 0}},
        {"1010 minus", 1010, "1017381F0400", 0, false, {0, 0, 1, 3, 0, 0, 0, 0, 0, 31, 17, 4, 0, 1, 0, 0, 0, 10, 0, 0, 0, 0, 0}},
        {"1040 group 2", 1040, "0217010200000000", 0, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 17, 0, 2, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0}},
        {"1170", 1170, "021734014F0C0925", 0, false, {3, 1, 1, 0, 1, 0, 5, 2, 0, 12, 17, 9, 2, 0, 3, 4, 1, 10, 0, 0, 0, 0, 0}},
        {"1300 minus", 1300, "0100011702101200000000", 0, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 17, 2, 0, 1, 1, 2, 0, 10, 0, 0, 0, 0, 0}},
        // The end of the field: points and gaming flags by setting 23 and file 15.
        {"1300 gaming 2", 1300, "01000117020312000000050150", 2, true, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 17, 2, 3, 0, 1, 2, 0, 10, 0, 150, 1, 0, 1}},
        {"1300 gaming 1", 1300, "01000117020312000000050150", 1, true, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 17, 2, 3, 0, 1, 2, 0, 10, 0, 150, 0, 0, 0}},
        {"1300 no file 15", 1300, "01000117020312000000050150", 2, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 17, 2, 3, 0, 1, 2, 0, 10, 0, 0, 0, 0, 0}},
        {"1171 promotion", 1171, "03171200C30F02050007", 2, true, {3, 0, 0, 0, 1, 1, 5, 0, 0, 15, 17, 2, 3, 0, 1, 2, 0, 10, 7, 0, 0, 0, 0}},
        {"801 even rule", 801, "0B004117030150", 1, true, {1, 0, 0, 1, 1, 0, 0, 0, 0, 11, 17, 0, 0, 1, 0, 0, 0, 10, 0, 150, 0, 0, 0}},
        // Types in no column: nothing of the status, the end rules all the same.
        {"1050", 1050, "0317C30F0250", 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0}},
        {"1301 promotion", 1301, "0317C30F0250", 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 50, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const int kind : {commsHttp, commsMws}) {
        for (const Case& c : cases) {
            // Each case must leave exactly one row, so the one before it is removed.
            exec(QStringLiteral("DELETE FROM tblDepartments"));
            use(c.type, kind);
            // Setting 23 and hasFds15 decide what is taken from the end of the status. The 1300
            // cases share one status ending 050150: with both on and setting 2 it gives PointsX
            // 150 and gaming flags 1, 0, 1; with setting 1 only the points; without hasFds15
            // neither.
            ConfigValues[23] = c.gaming;
            currentComms.layout.hasFds15 = c.fds15;
            open(QStringLiteral("tblDepartments"));
            // Two hex digits make a byte, so "0B00411703" is a status field of 5 bytes.
            const int n = int(c.status.size() / 2);
            // The byte that marks double-width text differs by type, FF or FD. Either has to come
            // out as "^", so the text is built with the one the type uses.
            const QByteArray marker = rvlink::regtypes::registerType(c.type).doubleWidthMarker == 255 ? "\xFF" : "\xFD";
            // The number and price are decimal digits written as hex pairs: "12" is department 12,
            // not 18, and "0000012345" is 123.45. The text is filled up to 12 bytes, and both its
            // blanks and its NULs at the end must be gone from the stored description.
            const QByteArray rec = "12" + c.status + "0000012345" + textHex("A" + marker + "B  ", 12);
            // Sizes for fields 1 to 4: status, an unsent field 2, five bytes of price and twelve
            // of text. They have to add up with the label to the length of the record.
            ASSERT_EQ(feed(4, {header(1, 1, {n, 0, 5, 12}), records({rec})}), 0) << c.name;
            const QList<QVariantList> got =
                rows(QStringLiteral("SELECT DeptNum, Price, DEPTDescription, DEPTDispDesc, %1 "
                                    "FROM tblDepartments")
                         .arg(columns.join(QStringLiteral(", "))));
            // Stops the test here, as the lines below index the first row.
            ASSERT_EQ(got.size(), 1) << c.name;
            EXPECT_EQ(got[0][0].toInt(), 12) << c.name;
            EXPECT_DOUBLE_EQ(got[0][1].toDouble(), 123.45) << c.name;
            EXPECT_EQ(got[0][2].toString(), QStringLiteral("A^B")) << c.name;
            // The display text: the description; none on the types of no column,
            // nor on 1370, which is not asked for field 20.
            const bool noDisplay = c.type == 1050 || c.type == 1301 || c.type == 1370;
            // No field 20 is sent in this layout, so the types that do show a display text must
            // have copied the description.
            EXPECT_EQ(got[0][3].toString(), noDisplay ? QString() : QStringLiteral("A^B")) << c.name;
            for (int i = 0; i < columns.size(); ++i)
                EXPECT_EQ(got[0][4 + i].toInt(), c.expected[i])
                    << c.name << " " << columns[i].toStdString() << " link " << kind;
        }
    }
}

TEST_F(DataHandlers, DepartmentDisplayTextsAndProgress)
{
    // 1370: no field 20 asked for, no display text; 3900: field 20.
    use(1370);
    open(QStringLiteral("tblDepartments"));
    const QByteArray status = "C3050F17020312010B";
    ASSERT_EQ(feed(4,
                   {header(1, 1, {9, 0, 5, 8}),
                    records({"01" + status + "0000000100" + textHex("MEAT  ", 8),
                             "02" + status + "0000000250" + textHex(" FISH ", 8)})}),
              0);
    // Counts records, not packets: both departments came in one block.
    EXPECT_EQ(currentComms.link.packetCount, 2);
    EXPECT_EQ(info(), QStringLiteral("2 records up-loaded [Dept: 2 - FISH]"));
    EXPECT_EQ(command(), QStringLiteral("Retrieving Departments"));
    // The display column must be null, not empty, where it was not filled. Blanks at the end of
    // the text are dropped, the one in front of FISH is kept.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT DeptNum, DEPTDescription, DEPTDispDesc FROM tblDepartments ORDER BY DeptNum")),
        (QList<QVariantList>{{1, "MEAT", QVariant()}, {2, " FISH", QVariant()}}));

    exec(QStringLiteral("DELETE FROM tblDepartments"));
    use(3900);
    QVector<int> sizes(20, 0);
    // Index is field number less one, so index 19 is field 20. With the label the record is 1 + 9
    // + 5 + 8 + 8 = 31 bytes; the sixteen fields of size 0 take no room in it.
    sizes[0] = 9, sizes[2] = 5, sizes[3] = 8, sizes[19] = 8;
    ASSERT_EQ(
        feed(4,
             {header(1, 1, sizes), records({"07" + status + "0000000100" + textHex("MEAT", 8) + textHex("M\xFF", 8)})}),
        0);
    // Field 20 was sent this time, so the display text is its own "M^" and not the description
    // MEAT.
    EXPECT_EQ(rows(QStringLiteral("SELECT DeptNum, DEPTDescription, DEPTDispDesc FROM tblDepartments")),
              (QList<QVariantList>{{7, "MEAT", "M^"}}));
}

TEST_F(DataHandlers, DepartmentsThatCannotBeStoredStopTheReceive)
{
    use(1370);
    // Gives the table a rule of its own to break, so that the second department 5 is refused by
    // the database.
    exec(QStringLiteral("CREATE UNIQUE INDEX DeptKey ON tblDepartments (DeptNum)"));
    open(QStringLiteral("tblDepartments"));
    const QByteArray status = "C3050F17020312010B";
    // A row the table refuses is the database's failure; digits that are none the register's data.
    struct Case {
        const char* name;
        QList<QByteArray> recs;
        int32_t code;
    } cases[] = {
        {"duplicate number",
         {"05" + status + "0000000100" + textHex("A", 4), "05" + status + "0000000100" + textHex("B", 4)},
         50},
        {"price not decimal", {"06" + status + "00000001A0" + textHex("A", 4)}, kBadDataReceived},
        {"halo not decimal", {"07C3050F1A020312010B0000000100" + textHex("A", 4)}, kBadDataReceived},
    };
    // The table is not emptied between cases, so each uses a department number of its own: 5, 6
    // and 7. Otherwise a duplicate could hide the failure meant.
    for (const Case& c : cases) {
        // Set to a value no case expects, so that a code left over from the case before cannot
        // pass.
        commsErrorCode = -1;
        EXPECT_EQ(feed(4, {header(1, 1, {9, 0, 5, 4}), records(c.recs)}), 1) << c.name;
        EXPECT_EQ(commsErrorCode, c.code) << c.name;
    }
}

// ---- condiments --------------------------------------------------------------

TEST_F(DataHandlers, CondimentSlotsByPluWidth)
{
    // A slot takes NumPluDigits / 2 bytes and the last byte of the field is the link. With 12
    // digits, 25 bytes hold four slots of 6 and the link; with 14 digits, 15 bytes hold two slots
    // of 7 and the link.
    struct Case {
        const char* name;
        int16_t digits;
        QByteArray plus;               // slots then the link
        QList<QVariantList> expected;  // seq, PLU, link, description
        // clang-format off
    } cases[] = {
        {"12 digits", 12, "000000001234" "000000000000" "999999999999" "000000000077" "05",
         {{1, "00000000001234", 5, "SIDES^"}, {2, "00000000000000", QVariant(), QVariant()},
          {3, "00999999999999", QVariant(), QVariant()}, {4, "00000000000077", QVariant(), QVariant()}}},
        {"14 digits", 14, "12345678901234" "00000000000042" "07",
         {{1, "12345678901234", 7, "SIDES^"}, {2, "00000000000042", QVariant(), QVariant()}}},
        {"link alone", 12, "05", {}},
        {"shorter than a slot", 12, "0000012305", {}},
    };
    // clang-format on
    for (const int kind : {commsHttp, commsMws}) {
        for (const Case& c : cases) {
            exec(QStringLiteral("DELETE FROM CondimentTables"));
            use(1300, kind);
            currentComms.layout.NumPluDigits = c.digits;
            open(QStringLiteral("CondimentTables"));
            const int n = int(c.plus.size() / 2);
            // Label 03 is the condiment table number, which each stored row repeats.
            ASSERT_EQ(feed(17, {header(20, 1, {n, 0, 0, 8}), records({"03" + c.plus + textHex("SIDES\xFF  ", 8)})}), 0)
                << c.name;
            // One row comes from each slot, an all-zero one included, with its product code filled
            // to 14 digits. Link and description go on the first row only, so a field without a
            // whole slot stores nothing at all.
            EXPECT_EQ(rows(QStringLiteral("SELECT CondoPluSeq, CondoPluNum, CondoLink, CondoDesc FROM CondimentTables "
                                          "WHERE CondoTable = 3 AND RegisterNumber = '000001' AND RegType = 1300 "
                                          "ORDER BY CondoPluSeq")),
                      c.expected)
                << c.name << " link " << kind;
            // The record counts as received even when it held no slot and left no row.
            EXPECT_EQ(currentComms.link.packetCount, 1) << c.name;
            EXPECT_EQ(info(), QStringLiteral("1 records up-loaded")) << c.name;
        }
    }
}

// ---- direct keys -------------------------------------------------------------

TEST_F(DataHandlers, DirectKeysThreeLevelsPerKeyAcrossPackets)
{
    for (const int kind : {commsHttp, commsMws}) {
        exec(QStringLiteral("DELETE FROM DirectKey"));
        use(1010, kind);
        open(QStringLiteral("DirectKey"), QStringLiteral("PrimaryKey"));
        // Each key takes 9 bytes, three levels of 3. Key 2 starts at byte 9 and its second level
        // covers bytes 12 to 14, so the cut at 13 leaves one byte of that level in the first
        // packet. The handler has to carry it over to the next.
        const QByteArray data = QByteArray::fromHex("FFFE01001234000056"
                                                    "FE0002000777FFFFFF");
        // Key 2 arrives in two packets, its level 2 split between them.
        ASSERT_EQ(feed(11, {tableHeader(213), bytes(0, data.left(13)), bytes(13, data.mid(13))}), 0);
        QString levels;
        for (int j = 1; j <= 10; ++j)
            levels += QStringLiteral(", CodeLevel%1").arg(j);
        // The seven levels the register does not send are stored as this filler, not left null.
        const QVariant ff = QStringLiteral("FF0000");
        EXPECT_EQ(rows(QStringLiteral("SELECT KeyNumber%1 FROM DirectKey ORDER BY KeyNumber").arg(levels)),
                  (QList<QVariantList>{{1, "FFFE01", "001234", "000056", ff, ff, ff, ff, ff, ff, ff},
                                       {2, "FE0002", "000777", "FFFFFF", ff, ff, ff, ff, ff, ff, ff}}))
            << kind;
        // For an addressed table the count is in bytes: two keys of 9.
        EXPECT_EQ(info(), QStringLiteral("18 records up-loaded"));
    }
}

TEST_F(DataHandlers, DirectKeysLevelByLevel)
{
    // Here the table runs through all keys for level 1 before level 2 begins, so a type's number
    // of keys decides where a level starts. With 120 keys of 3 bytes, level 2 starts at byte 360.
    struct Case {
        int16_t type;
        int kind;
        int keys, width;
    } cases[] = {
        {1060, commsHttp, 120, 3}, {1060, commsMws, 120, 3}, {1170, commsHttp, 160, 3}, {1150, commsHttp, 999, 3}};
    // Every type takes a level in a slot of three bytes, as the sender writes it.
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM DirectKey"));
        use(c.type, c.kind);
        open(QStringLiteral("DirectKey"), QStringLiteral("PrimaryKey"));
        // Level 1 of every key, then level 2 of the first two keys.
        QByteArray data;
        // The key number is written as decimal digits, so key 120 becomes the bytes 00 01 20 and
        // is stored as "000120". This gives every key a value that shows whether it landed in the
        // right row.
        for (int k = 1; k <= c.keys; ++k)
            data += QByteArray::fromHex(QByteArray::number(k).rightJustified(2 * c.width, '0'));
        // Adds level 2 for keys 1 and 2 only. At a width of 3 the text already has its 12 digits,
        // so the cutting and filling change nothing.
        data += QByteArray::fromHex(QByteArray("FE0001FE0002").left(4 * c.width).rightJustified(2 * c.width * 2, 'F'));
        // Blocks of 100 bytes do not divide by 3, so slots are split between packets throughout
        // the table.
        ASSERT_EQ(feed(11, file(213, data, 100)), 0) << c.type;
        const QList<QVariantList> got = rows(
            QStringLiteral("SELECT KeyNumber, CodeLevel1, CodeLevel2, CodeLevel3 FROM DirectKey ORDER BY KeyNumber"));
        // The second level must go into the rows the first one made; new rows would raise the
        // count or break the key.
        ASSERT_EQ(got.size(), c.keys) << c.type;
        const QString one = QString::number(1).rightJustified(2 * c.width, QLatin1Char('0'));
        const QByteArray two = QByteArray("FE0001FE0002").left(4 * c.width).rightJustified(4 * c.width, 'F');
        // Key 1 has both levels, and level 3 is null because the data ended before it.
        EXPECT_EQ(got[0], (QVariantList{1, one, QString::fromLatin1(two.left(2 * c.width)), QVariant()}))
            << c.type << " " << c.kind;
        EXPECT_EQ(got[1][2].toString(), QString::fromLatin1(two.mid(2 * c.width))) << c.type;
        // Key 3 is the first whose second level was not sent.
        EXPECT_TRUE(got[2][2].isNull()) << c.type;
        EXPECT_EQ(got.last()[1].toString(), QString::number(c.keys).rightJustified(2 * c.width, QLatin1Char('0')))
            << c.type;
    }
}

TEST_F(DataHandlers, DirectKeyRecordsSplitIntoEqualLevels)
{
    // The record length is shared out evenly among the levels. With 12 digits, 24 characters make
    // two levels of 12; 26 characters still make two, but of 13, so the second level begins one
    // character later than the PLU width suggests.
    struct Case {
        QByteArray codes;
        QVariant level1, level2;
    } cases[] = {
        {"000000001234FE0000000005", "000000001234", "FE0000000005"},
        {"00000000123400FE0000000005", "0000000012340", "0FE0000000005"},  // 26 characters: two of 13
    };
    for (const int kind : {commsHttp, commsMws}) {
        for (const Case& c : cases) {
            exec(QStringLiteral("DELETE FROM DirectKey"));
            use(1370, kind);
            currentComms.layout.NumPluDigits = 12;
            open(QStringLiteral("DirectKey"), QStringLiteral("PrimaryKey"));
            ASSERT_EQ(feed(11, {header(179, 1, {int(c.codes.size() / 2)}), records({"2A" + c.codes})}), 0);
            // The label is read as a binary number here, so 2A is key 42, unlike the department
            // label, which is read as decimal digits.
            EXPECT_EQ(rows(QStringLiteral("SELECT KeyNumber, CodeLevel1, CodeLevel2, CodeLevel3 FROM DirectKey")),
                      (QList<QVariantList>{{0x2A, c.level1, c.level2, QVariant()}}))
                << c.codes.constData() << " link " << kind;
            EXPECT_EQ(info(), QStringLiteral("1 records up-loaded"));
        }
    }
}

// ---- function texts ------------------------------------------------------------

TEST_F(DataHandlers, FunctionTextBytesAcrossPackets)
{
    for (const int kind : {commsHttp, commsMws}) {
        exec(QStringLiteral("DELETE FROM FuncText"));
        use(1040, kind);
        open(QStringLiteral("FuncText"));
        // Three texts of 8 bytes. The explicit length is needed because the last one holds zero
        // bytes, at which a plain literal would end.
        const QByteArray data = "SUBTOTALCASH    " + QByteArray("T\xFDX\0 \0AB", 8);
        ASSERT_EQ(
            feed(12, {tableHeader(214), bytes(0, data.left(8)), bytes(8, data.mid(8, 5)), bytes(13, data.mid(13))}), 0);
        const QList<QVariantList> got =
            rows(QStringLiteral("SELECT FuncNo, FuncText, FuncTextOrg FROM FuncText ORDER BY FuncNo"));
        ASSERT_EQ(got.size(), 3) << kind;
        EXPECT_EQ(got[0], (QVariantList{1, "SUBTOTAL", "SUBTOTAL"}));
        EXPECT_EQ(got[1], (QVariantList{2, "CASH    ", "CASH    "}));
        // Every byte is kept: blanks and zero bytes; the marker 253 becomes "^".
        EXPECT_EQ(got[2][1].toString(), QString::fromLatin1("T^X\0 \0AB", 8));
        EXPECT_EQ(info(), QStringLiteral("24 records up-loaded"));
        EXPECT_EQ(command(), QStringLiteral("Retrieving Function Text"));
    }
}

TEST_F(DataHandlers, AnItemCutOffByTheEndOfTheReceiveIsNotSaved)
{
    // Function text 2, logo line 2 and direct key 2 stop half way.
    struct Case {
        // Each data field holds one whole item and part of a second: 8 + 3 bytes of function text,
        // 24 + 5 of logo and 9 + 2 of direct keys.
        int16_t type, handler, table;
        const char* rowsSql;
        QByteArray data;
    } cases[] = {
        {1040, 12, 214, "SELECT COUNT(*) FROM FuncText", "SUBTOTALCAS"},
        {1010, 13, 210, "SELECT COUNT(*) FROM tblLogoText", QByteArray("THE SHOP").leftJustified(24 + 5, ' ')},
        {1010, 11, 213, "SELECT COUNT(*) FROM DirectKey", QByteArray::fromHex("FFFE01001234000056FE00")},
    };
    for (const Case& c : cases) {
        use(c.type);
        // The table name is the fourth word of the query, so it need not be given twice. Only the
        // direct key handler gets an index.
        open(QString::fromLatin1(c.rowsSql).section(QLatin1Char(' '), 3, 3),
             c.handler == 11 ? QStringLiteral("PrimaryKey") : QString());
        // The handler reports success: it cannot tell that the data has ended, and leaves the
        // second item as an edit not yet saved.
        ASSERT_EQ(feed(c.handler, file(c.table, c.data, 7)), 0) << c.handler;
        rs->CancelUpdate();  // what the request does when the receive ends
        // Just the whole item is left. If the handler saved an item at its first byte, two rows
        // would be counted.
        EXPECT_EQ(rows(QString::fromLatin1(c.rowsSql)), (QList<QVariantList>{{1}})) << c.handler;
    }
}

TEST_F(DataHandlers, DepartmentTraceLinesOnlyWithBothSwitches)
{
    testsupport::TraceLog traceLog;
    use(1370);
    open(QStringLiteral("tblDepartments"));
    // Built once for all four runs, as neither switch affects the form of a packet.
    const QByteArray packet = records({"42C3050F17020312010B0000000100" + textHex("A", 4)});
    for (const bool log : {false, true})
        for (const bool trace : {false, true}) {
            exec(QStringLiteral("DELETE FROM tblDepartments"));
            commsLogActive = log;
            commsTraceEnabled = trace;
            // The log keeps growing over the four runs, so only the lines added since this point
            // belong to the current one.
            const qsizetype before = traceLog.lines().size();
            ASSERT_EQ(feed(4, {header(1, 1, {9, 0, 5, 4}), packet}), 0);
            const QStringList lines = traceLog.lines().mid(before);
            // The label digits "42" must show as 42 in the line, and the line must be there only
            // in the run with both switches on.
            EXPECT_EQ(lines.contains(QStringLiteral("From Handler, Dept # is 42")), log && trace) << log << trace;
        }
    // Both switches are global and would go on logging in later tests.
    commsLogActive = commsTraceEnabled = false;
}

TEST_F(DataHandlers, FunctionTextBytesThatCannotBeSavedStopAtOnce)
{
    use(1150);
    open(QStringLiteral("FuncText"));
    char* err = nullptr;
    // Makes the database refuse function 2 alone, so that one save succeeds before the failure and
    // one text is still waiting after it.
    ASSERT_EQ(sqlite3_exec(db->handle(),
                           "CREATE TRIGGER full BEFORE INSERT ON FuncText WHEN NEW.FuncNo = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, &err),
              SQLITE_OK);
    commsErrorCode = -1;
    // All three texts come in one block, so the handler has to give up in the middle of a packet
    // and not at its end.
    EXPECT_EQ(feed(12, {tableHeader(214), bytes(0, "FIRST   SECOND  THIRD   ")}), 1);
    EXPECT_EQ(commsErrorCode, 50);
    EXPECT_NE(lastDbErrorNumber, 0);
    EXPECT_FALSE(lastDbErrorText.isEmpty());
    // The text saved before the failure is still there: the handler itself takes nothing back.
    EXPECT_EQ(rows(QStringLiteral("SELECT FuncNo FROM FuncText")), (QList<QVariantList>{{1}}));
    EXPECT_EQ(currentComms.link.packetCount, 16);  // the third text was never begun
}

TEST_F(DataHandlers, FunctionTextRecords)
{
    // The number's width comes from the label size. Two bytes are read high byte first, so "0102"
    // is 258; a single "01" counts as the high byte and gives 256. The text ends at its first NUL
    // and loses blanks at the end. Each type turns only its own marker into "^": on 1010 FD is
    // converted while FF is kept.
    struct Case {
        int16_t type;
        QByteArray number, text;
        int funcNo;
        QString stored;
        // clang-format off
    } cases[] = {
        {1200, "0102", "41420043", 258, "AB"},
        {1200, "01", "41422020", 256, "AB"},
        {1200, "0003", "41FF4300", 3, "A^C"},
        {1010, "0004", "41FD4300", 4, "A^C"},
        {1010, "0005", "41FF4300", 5, QString::fromLatin1("A\xFF" "C")},
    };
    // clang-format on
    for (const int kind : {commsHttp, commsMws}) {
        for (const Case& c : cases) {
            exec(QStringLiteral("DELETE FROM FuncText"));
            use(c.type, kind);
            open(QStringLiteral("FuncText"));
            // The label size is taken from the case, so the same handler is checked with one-byte
            // and two-byte numbers.
            ASSERT_EQ(feed(12, {header(162, int(c.number.size() / 2), {4}), records({c.number + c.text})}), 0);
            EXPECT_EQ(rows(QStringLiteral("SELECT FuncNo, FuncText, FuncTextOrg, RegType FROM FuncText")),
                      (QList<QVariantList>{{c.funcNo, c.stored, c.stored, c.type}}))
                << c.number.constData() << " link " << kind;
        }
    }
    // The same function twice breaks the table's key: code 50.
    exec(QStringLiteral("DELETE FROM FuncText"));
    use(1300);
    open(QStringLiteral("FuncText"));
    commsErrorCode = -1;
    // Both records are function 7 in one block; the first is inserted, the second breaks the key.
    EXPECT_EQ(feed(12, {header(162, 2, {4}), records({"000741000000", "000742000000"})}), 1);
    EXPECT_EQ(commsErrorCode, 50);
}

// ---- logos ---------------------------------------------------------------------

TEST_F(DataHandlers, LogoLinesOfTheTableByWidth)
{
    struct Case {
        int16_t type;
        int kind, width;
    } cases[] = {
        {1010, commsHttp, 24}, {1010, commsMws, 24}, {820, commsHttp, 30}, {1150, commsHttp, 21}, {1150, commsMws, 21}};
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM tblLogoText"));
        use(c.type, c.kind);
        open(QStringLiteral("tblLogoText"));
        // Two full lines with blanks up to the width. The second opens with the double-width
        // marker, so it also shows where that line was taken to begin.
        QByteArray data =
            QByteArray("THE SHOP").leftJustified(c.width, ' ') + QByteArray("\xFDOPEN").leftJustified(c.width, ' ');
        // Blocks of 11 bytes divide none of the widths, so lines run across packets.
        ASSERT_EQ(feed(13, file(210, data, 11)), 0) << c.type;
        EXPECT_EQ(rows(QStringLiteral("SELECT LogoLine, LogoText FROM tblLogoText ORDER BY LogoLine")),
                  (QList<QVariantList>{{1, QString::fromLatin1(data.left(c.width))},
                                       {2, QStringLiteral("^") + QString::fromLatin1(data.mid(c.width + 1))}}))
            << c.type << " " << c.kind;
        // The bar starts again with each packet's record count.
        EXPECT_EQ(frmRVProgress::instance().ProgressBar1->maximum(),
                  int(data.size()) - 11 * ((int(data.size()) - 1) / 11));
        EXPECT_EQ(command(), QStringLiteral("Retrieving Receipt Logo"));
    }
}

TEST_F(DataHandlers, LogoRecords)
{
    for (const int kind : {commsHttp, commsMws}) {
        exec(QStringLiteral("DELETE FROM tblLogoText"));
        use(1300, kind);
        open(QStringLiteral("tblLogoText"));
        ASSERT_EQ(feed(13,
                       {header(161, 1, {8}),
                        records({"03"
                                 "48454C4C4F002020",
                                 "12"
                                 "41FF420000000000"}),
                        records({})}),
                  0);
        EXPECT_EQ(rows(QStringLiteral("SELECT LogoLine, LogoText, RegisterNumber FROM tblLogoText ORDER BY LogoLine")),
                  (QList<QVariantList>{{3, "HELLO", "000001"}, {12, "A^B", "000001"}}))
            << kind;
        // The empty packet: nothing written, the bar at 0 of 100.
        EXPECT_EQ(frmRVProgress::instance().ProgressBar1->maximum(), 100);
        EXPECT_EQ(frmRVProgress::instance().ProgressBar1->value(), 0);
        // Still 2, as the block without records adds nothing.
        EXPECT_EQ(currentComms.link.packetCount, 2);
    }
}

TEST_F(DataHandlers, GraphicLogoKeepsWholePacketsAsHex)
{
    exec(QStringLiteral("CREATE TABLE GraphicPackets (RegisterNumber TEXT(15), RecordNumber LONG, RegType SHORT, "
                        "Data TEXT(255), DateUpdated DATETIME)"));
    for (const int kind : {commsHttp, commsMws}) {
        exec(QStringLiteral("DELETE FROM GraphicPackets"));
        use(1300, kind);
        open(QStringLiteral("GraphicPackets"));
        // The same five bytes in the form of each link. The raw bytes have to be turned into hex
        // before they are stored, while hex text is kept as it came.
        const QByteArray packet = mws() ? QByteArray::fromHex("00010203FF") : QByteArray("00010203FF");
        // There is no layout packet for this handler: packet 0 is data as well and becomes record
        // 0.
        ASSERT_EQ(feed(35, {packet, packet}), 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT RecordNumber, Data FROM GraphicPackets ORDER BY RecordNumber")),
                  (QList<QVariantList>{{0, "00010203FF"}, {1, "00010203FF"}}));
    }
}

// ---- damaged records -------------------------------------------------------------

// Every handler that stores rows, on a hex link and on MWS: a record cut short,
// a count beyond the records the packet carries (on MWS also a block sent as
// hex text, whose count then reads 0x3030), records under a layout of no
// fields, and a label with letters where a number or product code stands stop
// the retrieve as bad data (not the database's failure) before any row of the
// packet is stored (the run then rolls back); so do a packet cut inside its own header, a digit left
// over after the last record on a hex link, and a PLU or EAN text whose hex
// pairs are none. The sound packet is stored. The touch-screen keyboard's handlers also refuse a block of bytes
// that are no upper-case hex, an odd number of hex digits, bytes past address FFFF and a
// layout header that names no file of their kind.
TEST_F(DataHandlers, DamagedRecordsStopTheRetrieveAsBadData)
{
    // The firmware identity case edits a register row and does not insert one, so the row has to
    // exist.
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber) VALUES ('000001')"));
    touchscreen::KeyboardTransfer keyboardTransfer;  // what the touch-screen handlers keep
    // The touch-screen keyboards' handlers (numbers 22 to 26), taken away again at the end.
    touchscreen::registerKeyboardHandlers();
    // A guard and not a last line, so the handlers are also taken out when an ASSERT leaves the
    // test early.
    const auto keyboardHandlers = qScopeGuard([] {
        for (int16_t number = 22; number <= 26; ++number)
            rvrecv::registerReceiveHandler(number, {});
    });
    // Either the record file members or the addressed table members are filled; file tells which.
    // A null countSql means that only the result and the error code are checked, since those
    // handlers insert no row to count.
    struct Case {
        const char* name;
        int16_t handler, type;
        const char* table;
        const char* index;
        int file;              // record file; 0: an addressed table
        int label;             // label bytes of a record file
        QVector<int> sizes;    // its field sizes by number
        QByteArray record;     // hex: the label, then the fields
        int table_;            // addressed table number
        QByteArray data;       // its bytes
        bool labelIsCode;      // letters in the label are damage
        const char* countSql;  // rows the sound packet stores
        bool everyByte = false;  // non-hex data, odd digits, bytes past FFFF, a garbage header
        // clang-format off
    } cases[] = {
        {"PLU", 3, 1170, "tblPluRetail", "", 17, 3, {11, 0, 3, 3},
         "001234" "0501000DA9030000000000" "000099" "414243", 0, {}, true, "SELECT Count(*) FROM tblPluRetail"},
        {"EAN", 14, 1044, "tblPluRetail", "", 49, 7, {6, 0, 6, 4},
         "24012345678901" "051220031500" "000150000250" "41424300", 0, {}, true, "SELECT Count(*) FROM tblPluRetail"},
        {"linked EAN", 31, 1170, "tblLinkedBarcodes", "", 178, 7, {7},
         "14000000123456" "00000000000123", 0, {}, true, "SELECT Count(*) FROM tblLinkedBarcodes"},
        {"department", 4, 1370, "tblDepartments", "", 1, 1, {9, 0, 5, 4},
         "05" "C3050F17020312010B" "0000000100" "41000000", 0, {}, true, "SELECT Count(*) FROM tblDepartments"},
        {"condiment", 17, 1300, "CondimentTables", "", 20, 1, {7, 0, 0, 8},
         "03" "000000001234" "05" "5349444553000000", 0, {}, false, "SELECT Count(*) FROM CondimentTables"},
        {"PLU menu", 21, 1300, "PluMenuPreset", "", 171, 1, {12, 0, 0, 4},
         "01" "000000001234" "000000005678" "4D454E55", 0, {}, false, "SELECT Count(*) FROM PluMenuPreset"},
        {"direct key records", 11, 1370, "DirectKey", "PrimaryKey", 179, 1, {12},
         "2A" "000000001234FE0000000005", 0, {}, false, "SELECT Count(*) FROM DirectKey"},
        {"function text records", 12, 1200, "FuncText", "", 162, 2, {4},
         "0102" "41420043", 0, {}, false, "SELECT Count(*) FROM FuncText"},
        {"logo records", 13, 1300, "tblLogoText", "", 161, 1, {8},
         "03" "48454C4C4F002020", 0, {}, true, "SELECT Count(*) FROM tblLogoText"},
        {"auto key records", 38, 1370, "tblAutoKey", "", 181, 2, {75},
         "0012" "1234" + QByteArray(96, '0') + "07" + QByteArray(48, '0'), 0, {}, false, "SELECT Count(*) FROM tblAutoKey"},
        {"TCP/IP records", 39, 1370, "tblTcpConfig", "", 15, 1, {4},
         "0100000000", 0, {}, false, nullptr},
        {"firmware identity", 36, 1300, "RegisterParameters", "", 16, 1, {8},
         "01" "56454C5452410000", 0, {}, false, nullptr},
        {"direct key table", 11, 1010, "DirectKey", "PrimaryKey", 0, 0, {}, {}, 213,
         QByteArray::fromHex("FFFE01001234000056"), false, "SELECT Count(*) FROM DirectKey"},
        {"function text table", 12, 1040, "FuncText", "", 0, 0, {}, {}, 214, "SUBTOTAL", false,
         "SELECT Count(*) FROM FuncText"},
        {"logo table", 13, 1010, "tblLogoText", "", 0, 0, {}, {}, 210, QByteArray(24, 'A'), false,
         "SELECT Count(*) FROM tblLogoText"},
        {"free keys", 10, 1300, "FreeKey", "", 0, 0, {}, {}, 195, QByteArray::fromHex("0102FFFF"), false,
         "SELECT Count(*) FROM FreeKey"},
        {"SRV parameters", 27, 1300, "SRVparameter", "", 0, 0, {}, {}, 193, QByteArray::fromHex("01F4"), false,
         "SELECT Count(*) FROM SRVparameter"},
        {"auto key table", 38, 1060, "tblAutoKey", "", 0, 0, {}, {}, 212, QByteArray(50, '\x01'), false,
         "SELECT Count(*) FROM tblAutoKey"},
        {"touch-screen free keys", 22, 3901, "FreeKey3900", "", 0, 0, {}, {}, 195,
         QByteArray::fromHex("0102030405060708090A"), false, "SELECT Count(*) FROM FreeKey3900", true},
        {"touch-screen key attributes", 23, 3901, "KeyAttribute3900", "", 0, 0, {}, {}, 206,
         "\x07" + QByteArray("CASH").leftJustified(17, '\0'), false, "SELECT Count(*) FROM KeyAttribute3900", true},
        {"touch-screen screen names", 24, 3900, "KeyboardName3900", "", 0, 0, {}, {}, 205,
         QByteArray("SCREEN").leftJustified(17, '\0'), false, "SELECT Count(*) FROM KeyboardName3900", true},
        {"touch-screen direct keys", 25, 3901, "DirectKey3900", "", 179, 1, {30},
         "05" "FE0012" "000123" + QByteArray("FF0000").repeated(8), 0, {}, false,
         "SELECT Count(*) FROM DirectKey3900", true},
        {"touch-screen key sizes", 26, 3901, "KeySize3900", "", 0, 0, {}, {}, 204, QByteArray::fromHex("0102"),
         false, "SELECT Count(*) FROM KeySize3900", true},
    };
    // clang-format on
    const auto recordBlock = [this](const QByteArray& recs, int count) {
        if (mws())
            return QByteArray::fromHex(hex4(0) + hex4(count) + recs);
        return hex4(0) + hex2(count) + "00" + recs;
    };
    // The same for an addressed table, where the count is in bytes and its width follows the type.
    const auto tableBlock = [this](const QByteArray& data, int count) {
        if (mws())
            return QByteArray::fromHex(hex4(0) + hex4(count)) + data;
        const QByteArray n =
            rvlink::regtypes::wideAddressedCount(currentComms.layout.regtype) ? hex4(count) : hex2(count);
        return hex4(0) + n + "00" + data.toHex().toUpper();
    };
    for (const int kind : {commsHttp, commsMws}) {
        for (const Case& c : cases) {
            use(c.type, kind);  // the packets are formed for the type and link
            const bool records = c.file != 0;
            const QByteArray layout = records ? header(c.file, c.label, c.sizes) : tableHeader(c.table_);
            // What the count field means differs: records for a record file, bytes for an
            // addressed table.
            const int count = records ? 1 : int(c.data.size());
            const QByteArray sound = records ? recordBlock(c.record, 1) : tableBlock(c.data, count);
            // One way to damage the transfer. The layout is left empty when the fault is in the
            // block only.
            struct Variant {
                QString name;
                QByteArray block;
                QByteArray layout = {};  // when not the file's own
            };
            // Cuts exactly one byte, which is two characters on a hex link. The false counts are
            // 254 records where there is one, and one byte more than an addressed table has.
            QList<Variant> damaged{{QStringLiteral("cut short"), sound.chopped(mws() ? 1 : 2)},
                                   {QStringLiteral("count beyond the records"),
                                    records ? recordBlock(c.record, 254) : tableBlock(c.data, count + 1)}};
            if (!mws()) {
                QByteArray header = sound;
                header[2] = 'G';  // the block's address is no hex pair
                damaged.append({QStringLiteral("damaged address"), header});
            } else {
                // The hex form on MWS: its address and count bytes read as 0x3030.
                use(c.type, commsHttp);
                // The builders look at the link in currentComms, so it is switched to hex for this
                // block and put back straight after. The layout packet keeps its MWS form.
                damaged.append({QStringLiteral("hex text"),
                                records ? recordBlock(c.record, 1) : tableBlock(c.data, count)});
                use(c.type, kind);
            }
            if (records)  // records of no width: the count walks nothing
                damaged.append({QStringLiteral("a layout of no fields"), sound, header(c.file, 0, {})});
            // A packet cut inside its own header has no count to go by (an
            // empty packet is the end frame on MWS, no damage).
            for (const int cut : mws() ? QList<int>{1, 2, 3} : QList<int>{2, 4, 5})
                damaged.append({QStringLiteral("header cut at %1").arg(cut), sound.left(cut)});
            if (!mws())
                damaged.append({QStringLiteral("a digit after the last record"), sound + "0"});
            // Hex pairs of a text that are no hex: a letter past F, a NUL.
            if (!mws() && (c.handler == 3 || c.handler == 14)) {
                // The text is the last field: three bytes, 6 digits, for the PLU case and four
                // bytes, 8 digits, for EAN. The letter spoils the second digit of the first pair,
                // the NUL that of the third.
                const qsizetype text = sound.size() - (c.handler == 3 ? 6 : 8);
                QByteArray letter = sound, nul = sound;
                letter[text + 1] = 'G';
                nul[text + 5] = '\0';
                damaged.append({QStringLiteral("a text pair with a letter"), letter});
                damaged.append({QStringLiteral("a text pair with a NUL"), nul});
            }
            if (c.everyByte) {
                // Text in front of the layout moves its "/HDR1/" mark away from the start of the
                // packet.
                damaged.append({QStringLiteral("garbage layout header"), sound, "GARBAGE" + layout});
                if (!mws()) {
                    QByteArray letters = sound;
                    letters[letters.size() - 1] = 'Z';
                    damaged.append({QStringLiteral("data no hex"), letters});
                    damaged.append({QStringLiteral("odd digit count"), sound + "0"});
                    // Length of the block header, found by taking the payload's digits off the
                    // whole, because the header is 8 or 10 digits long depending on the type.
                    const qsizetype head = sound.size() - (records ? c.record.size() : 2 * c.data.size());
                    damaged.append({QStringLiteral("garbage block header"), QByteArray(head, 'Z') + sound.mid(head)});
                    // Registers write upper-case digits: "0a" reads as no byte.
                    const QByteArray lower = sound.left(head) + sound.mid(head).toLower();
                    // Data with digits only, such as "0102", is the same in lower case and would
                    // be no damage, so it is left out.
                    if (lower != sound)
                        damaged.append({QStringLiteral("data in lower-case hex"), lower});
                }
                if (!records) {
                    // Replaces the two address bytes, which are four characters on a hex link. The
                    // first data byte then sits at FFFF and the next one falls outside the
                    // two-byte range.
                    QByteArray high = sound;
                    high.replace(0, mws() ? 2 : 4, mws() ? QByteArray("\xFF\xFF") : QByteArray("FFFF"));
                    damaged.append({QStringLiteral("bytes past address FFFF"), high});
                }
            }
            if (c.labelIsCode) {
                // Label length in hex digits. The letters are filled with zeros or cut to fit, so
                // "G234" becomes "G2" for a one-byte label and "G2340000000000" for one of seven
                // bytes.
                const int chars = 2 * c.label;
                for (const QByteArray& letters : {QByteArray("G234"), QByteArray("FFFFFF")}) {
                    if (mws() && letters.startsWith('G'))
                        continue;  // no byte reads as a G
                    const QByteArray label = (letters + QByteArray(chars, '0')).left(chars);
                    damaged.append({QStringLiteral("label ") + QString::fromLatin1(label),
                                    recordBlock(label + c.record.mid(chars), 1)});
                }
            }
            // Gives each transfer the same start: an empty table, a fresh recordset and the
            // transfer state that some handlers keep between packets. The register's row is kept
            // and put into edit mode instead, as its handler fills in the current record.
            const auto prepare = [&] {
                if (QLatin1String(c.table) != QLatin1String("RegisterParameters"))
                    exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
                use(c.type, kind);
                currentComms.layout.NumPluDigits = 12;
                currentComms.rx.tcpConfigEnd = -1;
                open(QLatin1String(c.table), QLatin1String(c.index));
                if (QLatin1String(c.table) == QLatin1String("RegisterParameters"))
                    rs->Edit();
            };
            const std::string where = std::string(c.name) + (kind == commsMws ? " on MWS" : " on HTTP");
            prepare();
            // The sound packet goes first and must pass; without that, a refusal of the damaged
            // ones would prove nothing about the damage.
            ASSERT_EQ(feed(c.handler, {layout, sound}), 0) << where;
            if (c.countSql) {
                // Some handlers leave the last row as an open edit, which the end of the transfer
                // would save; it is saved here so that it is counted.
                if (rs->EditMode() != 0)
                    rs->Update();
                EXPECT_GT(rows(QLatin1String(c.countSql)).value(0).value(0).toInt(), 0) << where;
            }
            for (const Variant& v : damaged) {
                prepare();
                commsErrorCode = -1;
                // The result is 1 whichever packet is refused, so the damaged layouts are covered
                // by the same check.
                EXPECT_EQ(feed(c.handler, {v.layout.isEmpty() ? layout : v.layout, v.block}), 1)
                    << where << ": " << v.name.toStdString();
                EXPECT_EQ(commsErrorCode, kBadDataReceived) << where << ": " << v.name.toStdString();
                if (c.countSql) {
                    // An edit begun before the damage was found is dropped, as it is no stored
                    // row. The table must then be empty, which shows that nothing was saved ahead
                    // of the check.
                    if (rs->EditMode() != 0)
                        rs->CancelUpdate();
                    EXPECT_EQ(rows(QLatin1String(c.countSql)), (QList<QVariantList>{{0}}))
                        << where << ": " << v.name.toStdString();
                }
            }
            // Leaves no edit open on the recordset when the next case empties and reopens its
            // table.
            if (rs->EditMode() != 0)
                rs->CancelUpdate();
        }
    }
}

TEST_F(DataHandlers, LayoutDescriptionCutBeforeItsLabelSizeStoresNoLayout)
{
    for (const int kind : {commsHttp, commsMws}) {
        exec(QStringLiteral("DELETE FROM FDS"));
        use(1300, kind);
        open(QStringLiteral("FDS"));
        // After its mark this layout has 13 bytes: nine fixed ones, the label size and three field
        // sizes.
        const QByteArray whole = header(17, 3, {11, 0, 3});
        commsErrorCode = -1;
        // Takes off the last five bytes, in digits or raw: the three field sizes, the label size
        // and one byte before it. Eight bytes remain.
        EXPECT_EQ(feed(1, {whole.left(whole.size() - (mws() ? 5 : 10))}), 1) << kind;
        EXPECT_EQ(commsErrorCode, kBadDataReceived);
        EXPECT_EQ(feed(1, {whole}), 0) << kind;
        // Exactly one row, so the cut layout left none behind. The field of size 0 counts among
        // the three.
        EXPECT_EQ(rows(QStringLiteral("SELECT FileNumber, LabelSize, NumFields FROM FDS")),
                  (QList<QVariantList>{{17, 3, 3}}))
            << kind;
    }
}

}  // namespace
