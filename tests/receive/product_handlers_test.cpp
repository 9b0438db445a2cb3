// Product, EAN, link and TCP/IP handlers driven by recorded packets.

#include "send_fixture.h"

#include "link/comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/session_drivers.h"
#include "receive/product_handlers.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Passes hand-written packets straight to the handlers, with no register or link involved. open()
// chooses the table the handler writes to, feed() plays the packets in order, and values() reads
// the resulting rows back.
class ProductHandlers : public sendtest::SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        comms_t& ct = currentComms;
        ct.layout.setRegisterNumber(QStringLiteral("000001"));
        ct.link.commsType = commsHttp;
        ct.run.runDatabase = db.get();
    }
    void TearDown() override
    {
        if (rs && rs->isOpen()) {
            // A handler that fails partway can leave an added row pending; it is dropped before
            // the recordset is closed, and both happen before the base class takes the database
            // down.
            if (rs->EditMode() != 0)
                rs->CancelUpdate();
            rs->Close();
        }
        SiteFixture::TearDown();
    }
    void open(const QString& table, int16_t type)
    {
        currentComms.layout.regtype = type;
        rs = db->OpenRecordset(table, platform::dao::dbOpenTable);
        // The run only borrows the pointer: rs owns the recordset and must stay open while packets
        // are fed.
        currentComms.run.currentRecordset = rs.get();
    }
    // The position in the list is the packet number, so the layout has to come first as packet 0.
    // Feeding stops at the first nonzero result, which is returned; 0 means that every packet was
    // accepted.
    int16_t feed(int16_t handler, QList<QByteArray> packets)
    {
        for (int i = 0; i < packets.size(); ++i)
            if (const int16_t r = rvlink::handler_dispatch(currentComms, handler, i, packets[i]))
                return r;
        return 0;
    }
    QStringList values(const QString& sql)
    {
        auto q = db->OpenRecordset(sql, platform::dao::dbOpenSnapshot);
        QStringList out;
        for (; !q->EOF_(); q->MoveNext()) {
            QStringList r;
            for (int i = 0; i < q->Fields().Count(); ++i)
                r << q->Fields(i).Value().toString();
            out << r.join('|');
        }
        return out;
    }
    QString info() const { return frmRVProgress::instance().lbInfo->text(); }
    platform::dao::RecordsetPtr rs;
};

TEST_F(ProductHandlers, EansByPlaceInTheReply)
{
    open(QStringLiteral("tblPluRetail"), 1044);
    // Label of 7 bytes, fields 1, 3, 4 of 6, 6 and 4 bytes.
    const QByteArray layout = "/HDR1/310000640000000101070600060400";
    // 7 + 6 + 6 + 4 = 23 bytes, as the layout announces; a length of 00 there marks a field that
    // is not sent. The label's leading 2 becomes 0 in Code14 and is gone from Code, 000250 becomes
    // the price 2.5, and the zero byte after 414243 is not part of ABC.
    const QByteArray rec = "24012345678901"
                           "051220031500"
                           "000150000250"
                           "41424300";
    // The third byte of a data packet is its number of records, so the first data packet brings
    // none and the second brings one.
    EXPECT_EQ(feed(14, {layout, "00010000", "00010100" + rec}), 0);
    EXPECT_EQ(values(QStringLiteral("SELECT Code, Code14, DeptNum, BaseQty, ProgramTax, CommissionNo, "
                                    "ProgramAmountEntry, Price2, Description1 FROM tblPluRetail")),
              QStringList{QStringLiteral("4012345678901|04012345678901|5|12|3|15|2|2.5|ABC")});
    EXPECT_EQ(info(), QStringLiteral("1 records up-loaded [EAN: 04012345678901 - ABC]"));
}

TEST_F(ProductHandlers, PluRecordsAndTheirFailures)
{
    open(QStringLiteral("tblPluRetail"), 1170);
    const QByteArray layout = "/HDR1/110000640000000101030B000303";
    // Label of 3 bytes, then fields 1, 3 and 4 of 11, 3 and 3 bytes. The label 001234 is stored as
    // 1234 and, padded to 14 digits, in Code14; the byte 0D becomes 13 and 000099 becomes 0.99.
    const QByteArray a = "001234"
                         "0501000DA9030000000000"
                         "000099"
                         "414243";
    EXPECT_EQ(feed(3, {layout, "00010100" + a}), 0);
    EXPECT_EQ(values(QStringLiteral("SELECT Code, Code14, Program3to4, KeyAttribute, Price1 FROM tblPluRetail")),
              QStringList{QStringLiteral("1234|00000000001234|1|13|0.99")});
    // Reset before each failing feed, so that a code left by an earlier step cannot satisfy the
    // check.
    commsErrorCode = -1;
    EXPECT_EQ(feed(3, {layout, "00010100" + a}), 1) << "the same code again";
    EXPECT_EQ(commsErrorCode, 50);
    commsErrorCode = -1;
    QByteArray bad = a;
    bad[6] = 'X';  // department digits that are none: the register's data, not the database
    EXPECT_EQ(feed(3, {layout, "00010100" + bad}), 1);
    EXPECT_EQ(commsErrorCode, kBadDataReceived);
}

TEST_F(ProductHandlers, LinksKeepThePluDigitsAsReceived)
{
    open(QStringLiteral("tblLinkedBarcodes"), 1170);
    const QByteArray layout = "/HDR1/B20000640000000101070700";  // label 7, field 1 of 7 bytes
    // The first label carries a format digit (1), which the EAN loses.
    EXPECT_EQ(feed(31,
                   {layout,
                    "00010200"
                    "14000000123456"
                    "00000000000123"
                    "04012345678901"
                    "00000000000124"}),
              0);
    // The PLU numbers keep their leading zeros, where the PLU handler stores a Code without them.
    // The label 14000000123456 is stored as 04000000123456; the second label already starts with 0
    // and stays as it is.
    EXPECT_EQ(values(QStringLiteral("SELECT EanNum, PluNum, LocationNumber FROM tblLinkedBarcodes ORDER BY PluNum")),
              (QStringList{QStringLiteral("04000000123456|00000000000123|1"),
                           QStringLiteral("04012345678901|00000000000124|1")}));
    EXPECT_EQ(info(), QStringLiteral("2 records up-loaded [EAN: 04012345678901 --> 00000000000124]"));
}

// Each record is a one-byte kind and four bytes of data. Kind 1 begins a row, and later kinds fill
// it.
TEST_F(ProductHandlers, TcpRecordsBeforeAKindOneBeginNoRow)
{
    open(QStringLiteral("tblTcpConfig"), 1370);
    const QByteArray layout = "/HDR1/0F00001400000001010104";
    // A starting value neither feed should leave behind, so the checks show that the packets did
    // set the field.
    currentComms.rx.tcpConfigEnd = -1;
    // Kind 2 and kind 20 with no row begun: nothing, and no crash.
    EXPECT_EQ(feed(39,
                   {layout,
                    "000102000200000000"
                    "1400000000"}),
              0);
    EXPECT_EQ(currentComms.rx.tcpConfigEnd, 42);
    EXPECT_TRUE(values(QStringLiteral("SELECT RegisterNumber FROM tblTcpConfig")).isEmpty());
    // Now kind 1 comes first, so kind 0E has a row to fill: its bytes 0A 00 00 01 are stored as a
    // dotted address, 0A giving 10. Kind 14 hex, which is 20, closes the list.
    EXPECT_EQ(feed(39,
                   {layout,
                    "00010300"
                    "0100000000"
                    "0E0A000001"
                    "1400000000"}),
              0);
    EXPECT_EQ(currentComms.rx.tcpConfigEnd, 0);
    EXPECT_EQ(values(QStringLiteral("SELECT RegisterNumber, TLogServerAddress FROM tblTcpConfig")),
              QStringList{QStringLiteral("000001|10.0.0.1")});
}

}  // namespace
