// The touch-screen keyboard's receive handlers driven by recorded packets (no
// link), in the hex form of the serial and HTTP links and the byte form of MWS.

#include "keyboard_fixture.h"

#include "link/comms_results.h"
#include "link/fixed_layouts.h"
#include "link/forms/frm_rv_progress.h"
#include "receive/dispatcher.h"
#include "touchscreen/hdlr3900.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using kbdtest::hex2;
using platform::dao::Parameters;

// Checks what the receive handlers for the touch-screen tables write to the database when packets
// reach them through the dispatcher. Each test calls start() to choose a link and a table, builds
// packets in that link's form, hands them to feed() with a dispatcher number, and compares the
// stored rows, the error codes or the progress window with fixed values. start() has to come
// before the packets are built, because the builders look at the current link. The tests that loop
// over kLinks expect the same rows from both links.
constexpr int kLinks[] = {commsHttp, commsMws};

class KeyboardHandlers : public kbdtest::KeyboardFixture {
protected:
    void TearDown() override
    {
        // gtest destroys the fixture's members only after TearDown, so without this call the
        // transfer and the target would still exist while the base fixture is torn down.
        finish();
        KeyboardFixture::TearDown();
    }
    // A link and an empty table open as the current record set, with a
    // transfer of its file.
    void start(int kind, const QString& table, int16_t type = 3901)
    {
        // Releases the previous pass's pair before the link changes; the assignments below alone
        // would build the new target while the old one still existed.
        finish();
        useLink(type, kind);
        // Every pass uses the same register number, so rows left by the first link would meet the
        // same keys from the second.
        exec(QStringLiteral("DELETE FROM %1").arg(table));
        target = std::make_unique<rvrecv::ReceiveTarget>(currentComms, table);
        transfer = std::make_unique<touchscreen::KeyboardTransfer>();
    }
    void finish()
    {
        // Released in the reverse order of their creation. Tests that read rows back call finish()
        // before the query.
        transfer.reset();
        target.reset();
    }

    std::unique_ptr<rvrecv::ReceiveTarget> target;
    std::unique_ptr<touchscreen::KeyboardTransfer> transfer;
};

TEST_F(KeyboardHandlers, FreeKeysTakeTheirKeyFromTheAddressAndASplitRecordGivesOneRow)
{
    // Address 17830 is record 1783: key 1 of screen 0 of key-size group 1.
    const QByteArray key = QByteArray::fromHex("123405060708ABCD012C");
    const QByteArray next = QByteArray::fromHex("01020304050600070008");
    for (const int kind : kLinks) {
        start(kind, QStringLiteral("FreeKey3900"));
        // The first packet ends six bytes into the ten-byte record. The second brings its last
        // four bytes and the whole of record 1784, which is key 2: (1 * 22 + 0) * 81 + 2. Two-byte
        // fields have the high byte first, so 012C is 300.
        ASSERT_EQ(feed(22, {tableHeader(195), tableBytes(17830, key.left(6)),
                            tableBytes(17836, key.mid(6) + next)}),
                  0);
        finish();
        EXPECT_EQ(rows(QStringLiteral("SELECT RegisterNumber, RegType, KeySize, KeyBoard, Keye, Xpos, Ypos, Height, "
                                      "Width, DataHeight, DataWidth, SKSN, AttributeIndex FROM FreeKey3900 "
                                      "ORDER BY Keye")),
                  (QList<QVariantList>{
                      {regno, 3901, 1, 0, 1, 0x12, 0x34, 5, 6, 7, 8, 0xABCD, 300},
                      {regno, 3901, 1, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8},
                  }))
            << kind;
        // Counts table bytes, 6 + 14, not packets; the header adds nothing.
        EXPECT_EQ(currentComms.link.packetCount, 20);
        EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM FreeKey3900 WHERE DateUpdated Is Null")),
                  (QList<QVariantList>{{0}}));
    }
}

TEST_F(KeyboardHandlers, BytesWithoutTheirRecordsFirstByteAddNoRow)
{
    // A transfer that begins inside a record: that record is not stored.
    start(commsHttp, QStringLiteral("FreeKey3900"));
    // The sixteen bytes cover addresses 4 to 19. Bytes 4 to 9 are the tail of record 0 and are
    // dropped; 10 to 19 are the whole of record 1, hence the single row for key 1.
    ASSERT_EQ(feed(22, {tableHeader(195), tableBytes(4, QByteArray(16, '\x01'))}), 0);
    finish();
    EXPECT_EQ(rows(QStringLiteral("SELECT KeySize, KeyBoard, Keye FROM FreeKey3900")),
              (QList<QVariantList>{{0, 0, 1}}));
}

TEST_F(KeyboardHandlers, NamesEndAtAZeroByteOnMwsAndSkipItOnTheHexLinks)
{
    struct Case {
        int kind;
        const char* want;
    };
    // Screen 2's name with a zero byte inside; "\xE9" is the Windows-1252 e acute.
    const QByteArray name = QByteArray("AB\0C\xE9", 5).leftJustified(17, '\0');
    // The packets split just after the C. On MWS the end of the name, met in the first packet,
    // must still hold in the second, or the e acute would be added to AB.
    for (const Case& c : {Case{commsHttp, "ABC\u00E9"}, Case{commsMws, "AB"}}) {
        start(c.kind, QStringLiteral("KeyboardName3900"));
        // The record split over two packets.
        ASSERT_EQ(feed(24, {tableHeader(205), tableBytes(34, name.left(4)), tableBytes(38, name.mid(4))}), 0);
        finish();
        EXPECT_EQ(rows(QStringLiteral("SELECT KeyBoard, Description FROM KeyboardName3900")),
                  (QList<QVariantList>{{2, QString::fromUtf8(c.want)}}))
            << c.kind;
    }
}

TEST_F(KeyboardHandlers, KeyAttributesTakeTheirNumberFromTheAddress)
{
    for (const int kind : kLinks) {
        start(kind, QStringLiteral("KeyAttribute3900"));
        // A record is one attribute byte and a 17-byte name, 18 in all, so address 36 is index 2
        // and the record after it, at 54, is index 3.
        const QByteArray first = QByteArray("\x41", 1) + QByteArray("CASH").leftJustified(17, '\0');
        // The length of 17 cuts the final S, which leaves a name that fills its field with no zero
        // byte to end it.
        const QByteArray second = QByteArray("\x07", 1) + QByteArray("A NAME OF 17 CHARS", 17);
        ASSERT_EQ(feed(23, {tableHeader(206), tableBytes(36, first.left(9)), tableBytes(45, first.mid(9) + second)}), 0);
        finish();
        EXPECT_EQ(rows(QStringLiteral("SELECT AttributeIndex, Attribute, Keyname FROM KeyAttribute3900 "
                                      "ORDER BY AttributeIndex")),
                  (QList<QVariantList>{{2, 0x41, QStringLiteral("CASH")}, {3, 7, QStringLiteral("A NAME OF 17 CHAR")}}))
            << kind;
        EXPECT_EQ(currentComms.link.packetCount, 36);
    }
}

TEST_F(KeyboardHandlers, KeySizesAreOneRowPerByte)
{
    for (const int kind : kLinks) {
        start(kind, QStringLiteral("KeySize3900"));
        // The address jumps from 1 to 700 between the packets; the gap must give no rows.
        ASSERT_EQ(feed(26, {tableHeader(204), tableBytes(0, QByteArray::fromHex("00FF")),
                            tableBytes(700, QByteArray::fromHex("2C"))}),
                  0);
        finish();
        EXPECT_EQ(rows(QStringLiteral("SELECT Address, Data FROM KeySize3900 ORDER BY Address")),
                  (QList<QVariantList>{{0, 0}, {1, 255}, {700, 0x2C}}))
            << kind;
    }
}

TEST_F(KeyboardHandlers, DirectKeyLevelsKeepTheirKindsAndEveryBlockItsNumber)
{
    // One record in hex: a position byte and ten three-byte levels, 31 bytes, matching the label
    // size 1 and field size 30 of the header. Levels not given become FF0000, stored as Null.
    const auto key = [](int position, const QList<QByteArray>& levels) {
        QByteArray rec = hex2(position);
        for (int i = 0; i < 10; ++i)
            rec += levels.value(i, "FF0000");
        return rec;
    };
    // start() does not empty FDS, and each pass feeds two headers of file 179, so the single row
    // expected there shows that a repeated header replaces the layout.
    for (const int kind : kLinks) {
        start(kind, QStringLiteral("DirectKey3900"));
        // A level's first byte sets its kind: FE gives 0, 00 gives 1, and FF gives a dash and Null
        // even when digits follow, as in FF1234. FE0000 is a code of 0, not an empty level. The
        // second header comes as packet index 2, so a header in mid-transfer must change the block
        // number of the rows after it.
        ASSERT_EQ(feed(25, {recordHeader(179, 0, 1, 1, {30}),
                            records(1, {key(5, {}), key(6, {"FE0012"}), key(7, {"000123"}),
                                        key(8, {"FE0012", "000123", "FF1234", "FE0000"})}),
                            recordHeader(179, 1, 1, 1, {30}), records(5, {key(5, {"999999"})})}),
                  0);
        finish();
        const QVariant null;
        EXPECT_EQ(rows(QStringLiteral("SELECT BlockNumber, KeyPosition, RowType, LevelTypes, CodeLevel1, CodeLevel2, "
                                      "CodeLevel3, CodeLevel4, CodeLevel5, CodeLevel10 FROM DirectKey3900 "
                                      "ORDER BY BlockNumber, KeyPosition")),
                  (QList<QVariantList>{
                      {0, 5, -1, QStringLiteral("----------"), null, null, null, null, null, null},
                      {0, 6, 0, QStringLiteral("0---------"), QStringLiteral("12"), null, null, null, null, null},
                      {0, 7, 1, QStringLiteral("1---------"), QStringLiteral("123"), null, null, null, null, null},
                      {0, 8, 0, QStringLiteral("01-0------"), QStringLiteral("12"), QStringLiteral("123"), null,
                       QStringLiteral("0"), null, null},
                      {1, 5, 1, QStringLiteral("1---------"), QStringLiteral("999999"), null, null, null, null, null},
                  }))
            << kind;
        // The header of file 179 is the register's layout of it.
        EXPECT_EQ(rows(QStringLiteral("SELECT NumRecords, LabelSize, F1Size FROM FDS WHERE RegisterNumber = ? AND "
                                      "FileNumber = 179"),
                       Parameters{regno}),
                  (QList<QVariantList>{{256, 1, 30}}));
    }
}

TEST_F(KeyboardHandlers, ARepeatedKeyStopsTheTransferAsAFailedStore)
{
    start(commsHttp, QStringLiteral("KeySize3900"));
    // Differs from the code expected below, so the check proves that the failure set it.
    commsErrorCode = -1;
    // The first data packet already stores addresses 0 and 1, so the second collides at 1. 3022 is
    // DAO's error for a duplicate key.
    EXPECT_EQ(feed(26, {tableHeader(204), tableBytes(0, QByteArray::fromHex("0102")),
                        tableBytes(1, QByteArray::fromHex("03"))}),
              1);
    EXPECT_EQ(commsErrorCode, 50);
    EXPECT_EQ(lastDbErrorNumber, 3022);
}

TEST_F(KeyboardHandlers, ADamagedKeyPositionStopsTheTransfer)
{
    start(commsHttp, QStringLiteral("DirectKey3900"));
    commsErrorCode = -1;
    // Only the G is wrong; the record keeps its full 62 digits. MWS is left out because records()
    // packs with QByteArray::fromHex there, which would skip the G.
    EXPECT_EQ(feed(25, {recordHeader(179, 0, 0, 1, {30}), records(1, {"G1" + QByteArray(60, 'F')})}), 1);
    EXPECT_EQ(commsErrorCode, kBadDataReceived);
    EXPECT_EQ(GetErrorReason(QString(), false), QStringLiteral("Bad Data Received from ECR"));
}

TEST_F(KeyboardHandlers, TheBarStepsPerRowOnlyWhilePerRecordProgressIsSet)
{
    frmRVProgress& w = frmRVProgress::instance();
    for (const bool perRecord : {false, true}) {
        start(commsHttp, QStringLiteral("KeyboardName3900"));
        // The window is one shared instance, so the bar still holds the previous pass's value.
        w.bar.value = 0;
        w.bar.max = 100;
        perRecordProgress = perRecord;
        // Three whole names and five bytes of a fourth; the unfinished one must move neither the
        // bar nor the count.
        ASSERT_EQ(feed(24, {tableHeader(205), tableBytes(0, QByteArray(3 * 17 + 5, 'A'))}), 0);
        EXPECT_EQ(w.bar.value, perRecord ? 3 : 0);
        // The count shown is that of the last completed row, in bytes.
        EXPECT_EQ(w.lbInfo->text(), QStringLiteral("51 records up-loaded"));
        EXPECT_EQ(w.lbCurCmd->text(), QStringLiteral("Retrieving Screen Names"));
    }
}

}  // namespace
