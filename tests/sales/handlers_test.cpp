// The sales handlers fed recorded packets: the lines they write, the totals
// they keep and the clerk and customer state they build.

#include "sales_fixture.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "common/output_files.h"
#include "common/rv_misc.h"
#include "link/comms_results.h"
#include "link/fds_layouts.h"
#include "link/session_drivers.h"
#include "platform/errors.h"
#include "platform/os.h"
#include "sales/sales_handlers.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using regsim::bcdKey;
using regsim::packedTotal;
using regsim::textHex;

// Feeds recorded packets to the sales handlers through rvlink::handler_dispatch and compares the
// file they write, SalesTotals and the state in the SalesRead held by read. A transfer is packet
// 0, as a rule a header with the field sizes, followed by blocks of records. SetUp leaves a 1040
// on HTTP with register 000012; tests change type, number and settings before they call feed().
class Handlers : public salestest::SalesFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the run database is taken from db below.
        SalesFixture::SetUp();
        comms_t& ct = currentComms;
        ct.layout.setRegisterNumber(QStringLiteral("000012"));
        ct.layout.regtype = 1040;
        ct.link.commsType = commsHttp;
        ct.run.runDatabase = db.get();
        // While this object exists salesRead() finds it, and the handlers take the date of their
        // lines from it.
        read = std::make_unique<SalesRead>(QDate(2024, 3, 25));
        SalesTotals.fill(0);
    }
    void TearDown() override
    {
        // The read ends before the base fixture takes down what it set up.
        read.reset();
        SalesFixture::TearDown();
    }
    // Runs the packets through a handler into a fresh file; the lines written.
    QStringList feed(int16_t handler, QList<QByteArray> packets)
    {
        // Each call reuses sales.csv, so the lines compared belong to this call only if the file
        // is created anew. The packets come by value, which leaves a caller's list as it was for a
        // second feed.
        OutputFileName = dataFile(QStringLiteral("sales.csv"));
        EXPECT_TRUE(createOutputFile());
        currentComms.link.packetCount = 0;
        for (int i = 0; i < packets.size(); ++i)
            EXPECT_EQ(rvlink::handler_dispatch(currentComms, handler, i, packets[i]), 0);
        EXPECT_TRUE(closeOutputFile());
        const QString text = QString::fromLatin1(readFile(OutputFileName));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // Each line ends in CR LF, so the split leaves an empty last item; an empty file gives one
        // empty item too and so becomes an empty list.
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The read the handlers work in.
    std::unique_ptr<SalesRead> read;
};

// A PLU record of a register with descriptions: key 6 bytes, description 12,
// three totals of 9.
QByteArray pluRecord(qint64 code, const QByteArray& desc, const QByteArray& t1,
                     const QByteArray& t2 = packedTotal(0, 0), const QByteArray& t3 = packedTotal(0, 0))
{
    // A total is ten characters of amount in hundredths and eight of quantity, each ending in its
    // sign: 000012345C0000002C is 123.45 and 2, and D in place of C makes a value negative. The
    // record is 12 + 24 + 3 x 18 = 90 characters of hex text.
    return bcdKey(code, 6) + textHex(desc, 12) + t1 + t2 + t3;
}

// A line holds date, register, line type, level, code and description, then three pairs of
// quantity and amount, so each pair stands the other way round than in the record.
TEST_F(Handlers, PluRecordsByTypeAndSetting)
{
    struct Case {
        const char* name;
        int16_t type;
        QString regno;
        int setting26, setting38;
        QByteArray record;
        QString line;
    };
    // The two blanks at the end are dropped from the line. Blanks made from line breaks are not:
    // the text that ends in LF CR keeps two, while the pair CR LF inside a text becomes a single
    // blank.
    const QByteArray abc = pluRecord(12345, "ABC  ", "000012345C0000002C");
    // clang-format off
    const Case cases[] = {
        {"description and first total", 1040, "000012", 0, 0, abc, R"(25/03/2024,000012,1,1,12345,"ABC",2,123.45,0,0,0,0)"},
        {"sign D is negative", 1040, "000012", 0, 0, pluRecord(12345, "ABC", "000012345D0000002D"),
         R"(25/03/2024,000012,1,1,12345,"ABC",-2,-123.45,0,0,0,0)"},
        {"second and third totals", 1040, "000012", 0, 0,
         pluRecord(7, "X", packedTotal(50, 1), packedTotal(1, 3), packedTotal(123456789, 9999999)),
         R"(25/03/2024,000012,1,1,7,"X",1,0.5,3,0.01,9999999,1234567.89)"},
        {"setting 38 multiplies quantities", 1040, "000012", 0, 1, abc,
         R"(25/03/2024,000012,1,1,12345,"ABC",2000,123.45,0,0,0,0)"},
        {"setting 26 takes the address's fourth part", 1040, "192.168.1.27", 1, 0, abc,
         R"(25/03/2024,27,1,1,12345,"ABC",2,123.45,0,0,0,0)"},
        {"setting 26 on a serial number keeps it", 1040, "000012", 1, 0, abc,
         R"(25/03/2024,000012,1,1,12345,"ABC",2,123.45,0,0,0,0)"},
        {"double-width marker", 1040, "000012", 0, 0, pluRecord(1, "A\xFD" "B", packedTotal(0, 0)),
         R"(25/03/2024,000012,1,1,1,"A^B",0,0,0,0,0,0)"},
        {"a quote doubled", 1040, "000012", 0, 0, pluRecord(1, "5\" PIPE", packedTotal(0, 0)),
         R"(25/03/2024,000012,1,1,1,"5"" PIPE",0,0,0,0,0,0)"},
        {"quotes and a comma", 1040, "000012", 0, 0, pluRecord(1, "\"A\",B\"", packedTotal(0, 0)),
         R"(25/03/2024,000012,1,1,1,"""A"",B""",0,0,0,0,0,0)"},
        {"a line break a blank", 1040, "000012", 0, 0, pluRecord(1, "AB\r\nCD", packedTotal(0, 0)),
         R"(25/03/2024,000012,1,1,1,"AB CD",0,0,0,0,0,0)"},
        {"lone CR and LF blanks", 1040, "000012", 0, 0, pluRecord(1, "\rA\nB\n\r", packedTotal(0, 0)),
         R"(25/03/2024,000012,1,1,1," A B  ",0,0,0,0,0,0)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        currentComms.layout.regtype = c.type;
        currentComms.layout.setRegisterNumber(c.regno);
        ConfigValues[26] = c.setting26;
        ConfigValues[38] = bool(c.setting38);
        SalesTotals.fill(0);
        // The size list puts the 12-byte description in field 4 and the 9-byte totals in fields 8,
        // 11 and 13; fields of size 0 take no bytes in the record.
        EXPECT_EQ(feed(5, {header(17, 1, 6, {0, 0, 0, 12, 0, 0, 0, 9, 0, 0, 9, 0, 9}), block({c.record})}),
                  QStringList{c.line});
    }
    // Without descriptions the totals begin at field 1.
    currentComms.layout.regtype = 1370;
    // Number and settings are set again here, so this check does not depend on which case comes
    // last in the table.
    currentComms.layout.setRegisterNumber(QStringLiteral("000012"));
    ConfigValues[26] = 0;
    ConfigValues[38] = false;
    // Field 1 holds the total: 1000 hundredths print as 10, and the quantity is 1. The description
    // stays as an empty quoted field, so the columns do not move.
    EXPECT_EQ(feed(5, {header(17, 1, 6, {9}), block({bcdKey(55, 6) + "000001000C0000001C"})}),
              QStringList{R"(25/03/2024,000012,1,1,55,"",1,10,0,0,0,0)"});
}

// What a block's lines share is read again for every transfer, with or
// without a header before its records.
TEST_F(Handlers, EachTransferTakesItsOwnRegisterAndSettings)
{
    const QByteArray record = pluRecord(12345, "ABC", "000012345C0000002C");
    const QByteArray layout = header(17, 1, 6, {0, 0, 0, 12, 0, 0, 0, 9, 0, 0, 9, 0, 9});
    ConfigValues[26] = 0;
    ConfigValues[38] = false;
    EXPECT_EQ(feed(5, {layout, block({record})}), QStringList{R"(25/03/2024,000012,1,1,12345,"ABC",2,123.45,0,0,0,0)"});
    currentComms.layout.setRegisterNumber(QStringLiteral("000034"));
    ConfigValues[38] = true;
    // Only records are sent here, so the field sizes still come from the header of the transfer
    // before, while register 000034 and setting 38 take effect: 2 becomes 2000.
    EXPECT_EQ(feed(5, {block({record})}), QStringList{R"(25/03/2024,000034,1,1,12345,"ABC",2000,123.45,0,0,0,0)"});
    // Setting 38 is still on, yet the department quantity stays 1.
    EXPECT_EQ(feed(6, {header(1, 0, 2, {0, 12, 9}), block({bcdKey(7, 2) + textHex("DEPT", 12) + packedTotal(50, 1)})}),
              QStringList{R"(25/03/2024,000034,2,0,7,"DEPT",1,0.5,0,0,0,0)"});
    currentComms.layout.setRegisterNumber(QStringLiteral("000056"));
    EXPECT_EQ(feed(6, {header(1, 0, 2, {0, 12, 9}), block({bcdKey(7, 2) + textHex("DEPT", 12) + packedTotal(50, 1)})}),
              QStringList{R"(25/03/2024,000056,2,0,7,"DEPT",1,0.5,0,0,0,0)"});
}

// The handlers work in the read in progress: its date, nothing of an
// earlier read; without a read in progress there is none to work in.
TEST_F(Handlers, LinesCarryTheDateOfTheirRead)
{
    const QList<QByteArray> transfer{header(97, 1, 2, {8}), block({"0013000012345C00002C"})};
    EXPECT_EQ(feed(8, transfer), QStringList{R"(25/03/2024,000012,4,0,13,"",2,123.45,0,0,0,0)"});
    // The new read is built before the assignment destroys the old one, so two exist for a moment.
    // The end of the old read must leave the new one as the read in progress, or the next feed
    // would find none.
    read = std::make_unique<SalesRead>(QDate(2024, 12, 1));
    EXPECT_EQ(feed(8, transfer), QStringList{R"(01/12/2024,000012,4,0,13,"",2,123.45,0,0,0,0)"});
    read.reset();
    try {
        // This call must throw. A try block is used instead of a throw macro because both the
        // number and the text of the error are checked.
        salesRead();
        ADD_FAILURE() << "a read without one in progress";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 91);
        EXPECT_TRUE(e.description().contains(QStringLiteral("sales read"))) << e.description().toStdString();
    }
}

// The expected line is worked out with scan_signed, so the handler must agree with it even for a
// digit such as A or a sign such as F.
TEST_F(Handlers, TotalsThatAreNotPlainDigitsReadAsScanSignedReadsThem)
{
    // Amount (ten characters), then quantity (eight), as hex digits that are
    // not all decimal.
    const std::pair<QByteArray, QByteArray> totals[] = {
        {"00000A345C", "0000002C"}, {"000012345F", "0000002F"}, {"999999999D", "9999999D"},
        {"000000000C", "00000000"}, {"12345678AD", "1234567A"},
    };
    ConfigValues[26] = 0;
    ConfigValues[38] = false;
    const QByteArray layout = header(17, 1, 6, {0, 0, 0, 12, 0, 0, 0, 9, 0, 0, 9, 0, 9});
    for (const auto& [amount, quantity] : totals) {
        SCOPED_TRACE((amount + quantity).toStdString());
        // scan_signed gives hundredths and moneyText takes ten-thousandths, hence the 100. The
        // cast comes before the multiplication because 999999999 x 100 does not fit in 32 bits.
        const QString line = QStringLiteral(R"(25/03/2024,000012,1,1,1,"X",%1,%2,0,0,0,0)")
                                 .arg(scan_signed(QString::fromLatin1(quantity)))
                                 .arg(sales::moneyText(int64_t(scan_signed(QString::fromLatin1(amount))) * 100));
        EXPECT_EQ(feed(5, {layout, block({pluRecord(1, "X", amount + quantity)})}), QStringList{line});
    }
    // Characters that are no hex digit make no bytes: the block is bad data.
    for (const QByteArray& totals : {QByteArray("/000012345000000:C"), QByteArray("00001234 C 000002D")}) {
        // The characters / and : stand right before 0 and right after 9 in ASCII, so a digit test
        // that is off by one at either end would let them through.
        SCOPED_TRACE(totals.toStdString());
        OutputFileName = dataFile(QStringLiteral("sales.csv"));
        // feed() expects 0 from each packet, so this transfer, whose second packet must return 1,
        // is dispatched by hand.
        ASSERT_TRUE(createOutputFile());
        currentComms.link.packetCount = 0;
        QByteArray h = layout, b = block({pluRecord(1, "X", totals)});
        ASSERT_EQ(rvlink::handler_dispatch(currentComms, 5, 0, h), 0);
        // Set to a value of its own, so that the code checked below can only come from this
        // packet.
        commsErrorCode = -1;
        EXPECT_EQ(rvlink::handler_dispatch(currentComms, 5, 1, b), 1);
        EXPECT_EQ(commsErrorCode, kBadDataReceived);
        EXPECT_TRUE(closeOutputFile());
    }
}

TEST_F(Handlers, PluBlocksCarryTheirOwnLevelAndTotalsAddUp)
{
    // Two headers go into one transfer: records take the level of the header last seen, so PLU 1
    // gives one line at level 1 and another at level 2.
    const QByteArray h1 = header(17, 1, 6, {12, 9, 9, 9});
    const QByteArray h2 = header(17, 2, 6, {12, 9, 9, 9});
    // clang-format off
    const QStringList lines =
        feed(5, {h1, block({pluRecord(1, "A", "000000100C0000001C"), pluRecord(2, "B", "000000250D0000001C")}), h2,
                 block({pluRecord(1, "A", "000001000C0000003C")})});
    EXPECT_EQ(lines, (QStringList {R"(25/03/2024,000012,1,1,1,"A",1,1,0,0,0,0)",
                                   R"(25/03/2024,000012,1,1,2,"B",1,-2.5,0,0,0,0)",
                                   R"(25/03/2024,000012,1,2,1,"A",3,10,0,0,0,0)"}));
    // clang-format on
    EXPECT_EQ(SalesTotals[1], 85000);  // 1 - 2.5 + 10 in ten-thousandths
    // Records are counted, not packets: the transfer has four packets and three records.
    EXPECT_EQ(currentComms.link.packetCount, 3);
    EXPECT_EQ(sales::dollarText(SalesTotals[1]), QStringLiteral("$8.50"));
}

TEST_F(Handlers, DepartmentTransactionAndHourlyRecords)
{
    ConfigValues[38] = true;  // applies to PLU and EAN quantities only
    // A department record with quantity and amount both 0 gives no line, unlike a PLU record, but
    // MEAT with quantity 5 and amount 0 does.
    const QByteArray dept = header(1, 1, 2, {12, 9});
    // clang-format off
    EXPECT_EQ(feed(6, {dept, block({bcdKey(12, 2) + textHex("MEAT", 12) + packedTotal(0, 5),
                                    bcdKey(13, 2) + textHex("FISH", 12) + packedTotal(0, 0),
                                    bcdKey(14, 2) + textHex("VEG", 12) + packedTotal(199, 2)})}),
              (QStringList {R"(25/03/2024,000012,2,0,12,"MEAT",5,0,0,0,0,0)",
                            R"(25/03/2024,000012,2,0,14,"VEG",2,1.99,0,0,0,0)"}));
    // clang-format on
    EXPECT_EQ(currentComms.link.packetCount, 3);

    // Transaction keys keep their leading zeros (0007), while the hour 0013 below prints as 13.
    // The 5 given to packedTotal is the number of quantity digits, so a total has 10 + 6
    // characters, the 8 bytes named in the header.
    const QByteArray tx = header(33, 1, 2, {8});
    EXPECT_EQ(feed(7, {tx, block({"0007" + packedTotal(-1234, 3, 5), "0008" + packedTotal(0, 0, 5)})}),
              QStringList{R"(25/03/2024,000012,3,0,0007,"",3,-12.34,0,0,0,0)"});

    SalesTotals.fill(0);
    const QByteArray hourly = header(97, 1, 2, {8});
    EXPECT_EQ(
        feed(8,
             {hourly, block({"0013000012345C00002C", "0014" + packedTotal(0, 0, 5), "0015" + packedTotal(0, 3, 5)})}),
        (QStringList{R"(25/03/2024,000012,4,0,13,"",2,123.45,0,0,0,0)", R"(25/03/2024,000012,4,0,15,"",3,0,0,0,0,0)"}));
    // 12345 hundredths are 1234500 ten-thousandths; hour 15 has no amount and adds 0. The array
    // was cleared above because feed() does not clear it.
    EXPECT_EQ(SalesTotals[1], 1234500);
    // The last character is the sign, never a digit of the value.
    // clang-format off
    EXPECT_EQ(feed(8, {hourly, block({"0001000000050D00001C", "00020000012345" "00001C"})}),
              (QStringList {R"(25/03/2024,000012,4,0,1,"",1,-0.5,0,0,0,0)",
                            R"(25/03/2024,000012,4,0,2,"",1,12.34,0,0,0,0)"}));
    // clang-format on
}

TEST_F(Handlers, ClerkNumbersFromThePresetList)
{
    // Presets give no lines but fill ClerkList, which the clerk sales below depend on.
    EXPECT_TRUE(feed(15, {header(65, 1, 2, {10}), block({"0005" + textHex("ANN", 10), "0012" + textHex("BOB", 10)})})
                    .isEmpty());
    // The list starts with a 0, so presets count from 1. Keys are read as hex: 0012 becomes 18.
    EXPECT_EQ(read->ClerkList, (std::vector<int16_t>{0, 5, 18}));
    // This value becomes the line type, the third column of the lines.
    read->ClerkSalesType = 5;
    const QByteArray rec = "5000" + packedTotal(0, 4, 5);
    // flagA is a position in ClerkList: 1 gives 5, 2 gives 18, 0 gives the leading 0, and 3, past
    // the end, gives -1.
    struct Case {
        int flagA;
        const char* level;
    } cases[] = {{2, "18"}, {3, "-1"}, {0, "0"}, {1, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flagA);
        SalesTotals.fill(0);
        EXPECT_EQ(feed(9,
                       {header(66, c.flagA, 2, {8}),
                        block({rec, "5001" + packedTotal(250, 0, 5), "5002" + packedTotal(0, 0, 5)})}),
                  (QStringList{QStringLiteral("25/03/2024,000012,5,%1,5000,\"\",4,0,0,0,0,0").arg(c.level),
                               QStringLiteral("25/03/2024,000012,5,%1,5001,\"\",0,2.5,0,0,0,0").arg(c.level)}));
        EXPECT_EQ(SalesTotals[1], 25000);
    }
    // Several clerks in one transfer, each with its own header; cashiers as type 6.
    read->ClerkSalesType = 6;
    // The clerk changes with each header inside the transfer, so the same key 0001 comes out once
    // under 5 and once under 18.
    EXPECT_EQ(
        feed(9,
             {header(82, 1, 2, {8}), block({"0001" + packedTotal(100, 1, 5)}), header(82, 2, 2, {8}),
              block({"0001" + packedTotal(200, 2, 5)})}),
        (QStringList{R"(25/03/2024,000012,6,5,0001,"",1,1,0,0,0,0)", R"(25/03/2024,000012,6,18,0001,"",2,2,0,0,0,0)"}));
}

// Customer records of the 1300 form: field 1 of 18 bytes.
QByteArray cust1300(const QByteArray& customer, const QByteArray& data)
{
    // Zeros bring the data to 36 characters, the 18 bytes the header gives for field 1, after a
    // key of 8 characters.
    return customer + data.leftJustified(36, '0');
}

// On a 1300 the place of a record within its customer decides the first two kinds, and its data
// the later ones: F0 is a date, F1 keeps its marker, and the rest are items judged by their code.
// Records with the same customer, kind and item add up in one entry.
TEST_F(Handlers, CustomerTotalsByCustomerKindAndItem)
{
    currentComms.layout.regtype = 1300;
    const QByteArray hdr = header(95, 1, 4, {18});
    // Characters 3-12 are the quantity in hundredths and 13-22 the amount: 150 stays 150 in the
    // entry, 2500 becomes 250000 ten-thousandths.
    const QByteArray first = "00"
                             "000000150C"
                             "000002500C";  // quantity 1.5, amount 25
    const QByteArray second = "00"
                              "000000100C";  // kind 2: amount in 3-12
    // Items: code 1-14, amount 19-28, quantity 29-35.
    const auto item = [](const QByteArray& code14, const QByteArray& amount, const QByteArray& qty) {
        // Fourteen characters of code, four of filler, ten of amount and seven of quantity make
        // 35; cust1300 adds the last one.
        return code14 + "0000" + amount + qty;
    };
    const QByteArray plu = item("00001234567890", "000000199C", "000100C");
    const QByteArray shortCode = item("00000000012345", "000000050C", "000100C");
    // After F0 come year, month and day: 240325 gives 25/03/2024.
    const QByteArray date = QByteArray("F0240325").leftJustified(36, '0');
    read->CustomerSalesTotals.reset();
    // clang-format off
    feed(16, {hdr,
              block({cust1300("00000001", first), cust1300("00000001", second), cust1300("00000001", date),
                     cust1300("00000001", plu)}),
              block({cust1300("00000001", plu), cust1300("00000002", first), cust1300("00000002", second),
                     cust1300("00000002", shortCode),
                     cust1300("00000002", QByteArray("F1").leftJustified(18, '0') + "000000300D" + "000200D")})});
    // clang-format on
    const auto& e = read->CustomerSalesTotals.entries();
    // Nine records give eight entries, because the item sent again at the start of the second
    // packet joins the entry from the first.
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(read->CustomerSalesTotals.lastIndex(), 7);
    EXPECT_EQ(e[0].kind, QStringLiteral("1"));
    EXPECT_EQ(e[0].quantity, 150);
    EXPECT_EQ(e[0].amount, 250000);
    EXPECT_EQ(e[2].kind, QStringLiteral("F0"));
    EXPECT_EQ(e[2].itemNumber, QStringLiteral("25/03/2024"));
    // The same PLU in two packets: one entry; its date stays for the transfer.
    EXPECT_EQ(e[3].itemNumber, QStringLiteral("00001234567890"));
    EXPECT_EQ(e[3].quantity, 200);
    EXPECT_EQ(e[3].amount, 39800);
    EXPECT_EQ(e[3].dateText, QStringLiteral("25/03/2024"));
    EXPECT_EQ(e[4].customerNumber, QStringLiteral("00000002"));  // a second customer: a new entry
    EXPECT_EQ(e[5].kind, QStringLiteral("2"));
    EXPECT_EQ(e[6].kind, QStringLiteral("F2"));  // five digits without zeros
    EXPECT_EQ(e[7].kind, QStringLiteral("F1"));
    // Both fields of the F1 record end in D: the quantity is -200 hundredths, the amount -300
    // hundredths or -30000 ten-thousandths.
    EXPECT_EQ(e[7].quantity, -200);
    EXPECT_EQ(e[7].amount, -30000);

    // The 1170 form: four records before kind 1, a two-digit year.
    currentComms.layout.regtype = 1170;
    read->CustomerSalesTotals.reset();
    // Records A to D are passed over, so the fifth is kind 1, with its amount in characters 21-30:
    // 700 hundredths, or 70000.
    const auto c1170 = [](const QByteArray& data) { return QByteArray("00000009") + data.leftJustified(36, '0'); };
    // clang-format off
    feed(16, {hdr, block({c1170("A"), c1170("B"), c1170("C"), c1170("D"),
                          c1170(QByteArray(20, '0') + "000000700C"), c1170("E"), c1170("F0240325")})});
    // clang-format on
    ASSERT_EQ(read->CustomerSalesTotals.entries().size(), 3u);
    EXPECT_EQ(read->CustomerSalesTotals.entries()[0].amount, 70000);
    EXPECT_EQ(read->CustomerSalesTotals.entries()[1].kind, QStringLiteral("2"));
    EXPECT_EQ(read->CustomerSalesTotals.entries()[2].itemNumber, QStringLiteral("25/03/24"));

    // A type without a customer decoder: no entry.
    currentComms.layout.regtype = 1171;
    read->CustomerSalesTotals.reset();
    feed(16, {hdr, block({c1170("A"), c1170("B"), c1170("C"), c1170("D"), c1170("E")})});
    // A reset object already holds one entry, which the first record takes over, so the size is 1
    // for nothing and for one entry alike; lastIndex, here -1, tells them apart.
    EXPECT_EQ(read->CustomerSalesTotals.entries().size(), 1u);
    EXPECT_EQ(read->CustomerSalesTotals.lastIndex(), -1);
}

// A 1300 item record is kind "0" with more than five digits after its
// leading zeros, "F2" otherwise.
TEST_F(Handlers, CustomerItemKindByItsDigits)
{
    currentComms.layout.regtype = 1300;
    // 100000 has six digits after its zeros and is kind 0; 99999 has five and is F2. A counts as a
    // digit, so A0000 has five as well, and a code of zeros alone has none.
    const struct {
        QByteArray item;
        const char* kind;
    } cases[] = {
        {"00000000123456", "0"}, {"00000000012345", "F2"}, {"00000000000000", "F2"}, {"10000000000000", "0"},
        {"00000000100000", "0"}, {"00000000099999", "F2"}, {"0000000A000000", "0"},  {"000000000A0000", "F2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.constData());
        read->CustomerSalesTotals.reset();
        // The two records before the item are needed: kinds 1 and 2 go by position, so only the
        // third record is judged by its code.
        feed(16,
             {header(95, 1, 4, {18}),
              block({cust1300("00000001",
                              "00"
                              "000000150C"
                              "000002500C"),
                     cust1300("00000001",
                              "00"
                              "000000100C"),
                     cust1300("00000001",
                              c.item +
                                  "0000"
                                  "000000199C"
                                  "000100C")})});
        ASSERT_EQ(read->CustomerSalesTotals.entries().size(), 3u);
        EXPECT_EQ(read->CustomerSalesTotals.entries()[2].kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(read->CustomerSalesTotals.entries()[2].itemNumber, QString::fromLatin1(c.item));
    }
}

TEST_F(Handlers, CustomerLookupKeepsArrivalOrderAtScale)
{
    currentComms.layout.regtype = 1300;
    read->CustomerSalesTotals.reset();
    const QByteArray hdr = header(95, 1, 4, {18});
    QList<QByteArray> packets{hdr};
    for (int p = 0; p < 40; ++p) {
        QList<QByteArray> recs;
        for (int r = 0; r < 50; ++r) {
            // n runs from 0 to 1999: customer 1 gets 0-999 and customer 2 the rest. The first two
            // records of each give kinds 1 and 2, the others are items with n % 1000 as code, so
            // the same codes come under both customers and must stay apart.
            const int n = p * 50 + r;
            const QByteArray code = bcdKey(n % 1000, 7);
            recs.append(cust1300(
                bcdKey(n / 1000 + 1, 4),
                (n % 1000 < 2 ? QByteArray("0000000001C0000000001C") : code + "0000" + "000000001C" + "000001C")));
        }
        packets.append(block(recs));
    }
    feed(16, packets);
    const auto& e = read->CustomerSalesTotals.entries();
    // No two records share customer, kind and item, so entry i belongs to record i.
    ASSERT_EQ(e.size(), 2000u);
    EXPECT_EQ(e[1].kind, QStringLiteral("2"));
    EXPECT_EQ(e[1000].customerNumber, QStringLiteral("00000002"));
    EXPECT_EQ(e[1999].itemNumber, QStringLiteral("00000000000999"));
}

// Keys the totals must keep apart (where one part ends and the next begins,
// trailing zero bytes, bytes 80-FF, thousands a byte apart) are each one
// entry, found again by equal texts in other strings, in first-arrival order.
TEST(CustomerTotalsIndex, KeysApartAndFoundAgainInArrivalOrder)
{
    struct Key {
        QByteArray customer;
        QString kind;
        QByteArray item;
    };
    const QString zero = QStringLiteral("0"), f = QStringLiteral("F"), f0 = QStringLiteral("F0");
    // Several keys read alike once their parts are joined: A, F, 0B and A, F0, B both give AF0B.
    // Others differ only by zero bytes at the end, which is why those literals carry a length;
    // without it they would stop at the first zero.
    std::vector<Key> keys = {
        {"A", zero, "B"},
        {"AB", zero, ""},
        {"", zero, "AB"},
        {"AB", zero, QByteArray("\0", 1)},
        {"AB", zero, QByteArray("\0\0", 2)},
        {QByteArray("AB\0", 3), zero, ""},
        {"A", f, "0B"},
        {"A", f0, "B"},
        {"\x80\xFF", zero, "\xE9"},
        {"\x80\xFE", zero, "\xE9"},
        {"\x80\xFF", zero, "\xE9\x9F"},
        {"ABCDEFGH", zero, "12345678"},
        {"ABCDEFGH", zero, "123456789"},
        {"ABCDEFGHI", zero, "12345678"},
    };
    // Each pair of neighbours shares a number under two customers, and the last byte runs through
    // 80, 81 and 82, which makes 3000 further keys, none of them twice.
    for (int i = 0; i < 3000; ++i)
        keys.push_back({i % 2 ? "00000001" : "00000002", zero,
                        QByteArray::number(i / 2).rightJustified(14, '0') + char(0x80 + i % 3)});
    const QString date = QStringLiteral("01/02/2024");
    CustomerTotals totals;
    totals.reset();
    for (size_t i = 0; i < keys.size(); ++i) {
        // A key not seen before must be added at the end, so lastIndex equals i after each call; a
        // key taken for an earlier one would leave it behind.
        totals.entry(keys[i].customer, keys[i].kind, keys[i].item, date).quantity += 1;
        ASSERT_EQ(totals.lastIndex(), int32_t(i));
    }
    // Again, backwards, with kinds of the same text in strings of their own.
    for (size_t i = keys.size(); i-- > 0;)
        totals.entry(keys[i].customer, QString(keys[i].kind.constData(), keys[i].kind.size()), keys[i].item, date)
            .quantity += 10;
    ASSERT_EQ(totals.lastIndex(), int32_t(keys.size()) - 1);
    const auto& e = totals.entries();
    ASSERT_EQ(e.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].customerNumber, QString::fromLatin1(keys[i].customer));
        EXPECT_EQ(e[i].kind, keys[i].kind);
        EXPECT_EQ(e[i].itemNumber, QString::fromLatin1(keys[i].item));
        // One from the first pass and ten from the second: 11 shows that both passes reached the
        // same entry for this key.
        EXPECT_EQ(e[i].quantity, 11);
        // Entries of kind F0 carry no date text; those built from packets have their date as the
        // item.
        EXPECT_EQ(e[i].dateText, keys[i].kind == f0 ? QString() : date);
    }
}

TEST_F(Handlers, LayoutHeadersOfSalesReadsStoreNoLayout)
{
    regno = currentComms.layout.registerNumber();
    store = std::make_shared<regsim::RecordStore>();
    layout(17, 100, 6, {0, 0, 0, 12, 0, 0, 0, 9, 0, 0, 9});
    // The cached layout is emptied, so that what is checked below cannot be left over from before
    // the feed.
    currentComms.layout.cachedFds = FDSEntry{};
    // This header differs from the stored layout in its eleventh size alone, 0 instead of 9.
    const QByteArray masked = header(17, 1, 6, {0, 0, 0, 12, 0, 0, 0, 9, 0, 0, 0});
    feed(5, {masked, block({pluRecord(1, "A", packedTotal(1, 1))})});
    ASSERT_TRUE(GetFDSEntry(currentComms.layout, 17));
    // Index 10 is that eleventh field. Both layouts have 11 fields, so this size is what tells
    // them apart.
    EXPECT_EQ(currentComms.layout.cachedFds.fieldSize[10], 9);
    EXPECT_EQ(currentComms.layout.cachedFds.numfields, 11);
}

TEST_F(Handlers, SalesLinesAreTracedOnlyWithLogAndTraceOn)
{
    OpenTheLogFile();
    // The log is open and active and setting 2 is on during both feeds; just commsTraceEnabled
    // changes between them, and hours 13 and 14 mark which feed a line came from.
    commsLogActive = true;
    ConfigValues[2] = true;
    commsTraceEnabled = true;
    feed(8, {header(97, 1, 2, {8}), block({"0013000012345C00002C"})});
    commsTraceEnabled = false;
    feed(8, {header(97, 1, 2, {8}), block({"0014000012345C00002C"})});
    // The log is closed before it is read, and the switches are set back because they outlive this
    // test.
    CloseTheLogFile();
    commsLogActive = false;
    ConfigValues[2] = false;
    const QString log = QString::fromLatin1(readFile(dataFile(logFileName)));
    EXPECT_TRUE(log.contains(QStringLiteral("Sales:  25/03/2024,000012,4,0,13,\"\",2,123.45,0,0,0,0")));
    EXPECT_FALSE(log.contains(QStringLiteral(",4,0,14,")));
}

// A packet that counts more records than it holds is damaged, on the hex
// links and on MWS (whose 16-bit count could walk far past the packet): the
// handler ends the transfer as bad data and takes none of its records, as it
// does records under a layout of no fields (each would be a line of nothing).
// The same packet with its true count is taken whole.
TEST_F(Handlers, APacketCountingMoreRecordsThanItHoldsIsDamaged)
{
    const QVector<int> plu = {0, 0, 0, 12, 0, 0, 0, 9, 0, 0, 9, 0, 9};
    const QByteArray customerData = QByteArray("00000000150C000002500C").leftJustified(36, '0');
    const struct {
        const char* name;
        int16_t handler, regtype;
        QByteArray header, record;
    } cases[] = {
        {"PLU sales", 5, 1040, header(17, 1, 6, plu), pluRecord(12345, "ABC", "000012345C0000002C")},
        {"department sales", 6, 1040, header(1, 0, 2, {0, 12, 9}), bcdKey(7, 2) + textHex("DEPT", 12) + packedTotal(50, 1)},
        {"transaction sales", 7, 1040, header(33, 1, 2, {8}), "0007" + packedTotal(-1234, 3, 5)},
        {"hourly sales", 8, 1040, header(97, 1, 2, {8}), "0013000012345C00002C"},
        {"clerk sales", 9, 1040, header(66, 1, 2, {8}), "5000" + packedTotal(250, 4, 5)},
        {"clerk PLU sales", 43, 1040, header(67, 1, 2, {8}), "5000" + packedTotal(250, 4, 5)},
        {"clerk presets", 15, 1040, header(65, 1, 2, {10}), "0005" + textHex("ANN", 10)},
        {"customer sales", 16, 1300, header(95, 1, 4, {18}), "00000001" + customerData},
        {"customer presets", 41, 1300, header(96, 1, 4, {18}), "00000001" + customerData},
        {"GLU buffer", 29, 1170, header(145, 1, 3, {28}), "001234" + QByteArray("0005000000125C").leftJustified(56, '0')},
        {"T-Log buffer", 18, 1300, header(147, 1, 0, {10}), QByteArray("0215").leftJustified(20, '0')},
    };
    // A packet as the link carries it: hex text, or bytes on MWS (a 16-bit count).
    const auto packet = [](bool mws, const QByteArray& records, int count) {
        // On the hex links the count is two digits, so 255 is the largest it can carry; on MWS it
        // has four digits, and the whole text is turned into bytes.
        if (!mws)
            return "0001" + regsim::hex2(count) + "00" + records;
        return QByteArray::fromHex("0001" + QByteArray::number(count, 16).rightJustified(4, '0') + records);
    };
    // An MWS header carries /HDR1/ in place of the first six hex characters, then the rest as
    // bytes.
    const auto headerOn = [](bool mws, const QByteArray& h) {
        return mws ? "/HDR1/" + QByteArray::fromHex(h.mid(6)) : h;
    };
    for (const bool mws : {false, true}) {
        for (const auto& c : cases) {
            struct Variant {
                // The packet holds two records throughout: counts 3 and 255 claim more, 2 is
                // right, and 2 under a layout of no fields must be refused as well.
                int count;
                bool noFields;
            };
            for (const Variant v : {Variant{3, false}, Variant{255, false}, Variant{2, false}, Variant{2, true}}) {
                const int count = v.count;
                SCOPED_TRACE(testing::Message() << c.name << (mws ? " on MWS" : " on HTTP") << ", count " << count
                                                << (v.noFields ? ", a layout of no fields" : ""));
                currentComms.link.commsType = mws ? commsMws : commsHttp;
                currentComms.layout.regtype = c.regtype;
                // Each variant gets a new read, so that clerks or customers taken by the one
                // before cannot count here.
                read = std::make_unique<SalesRead>(QDate(2024, 3, 25));
                OutputFileName = dataFile(QStringLiteral("damaged.csv"));
                ASSERT_TRUE(createOutputFile());
                // The layout's label size and field sizes follow its 24 characters.
                QByteArray h = headerOn(mws, v.noFields ? c.header.left(24) + "00" : c.header);
                QByteArray data = packet(mws, c.record + c.record, count);
                commsErrorCode = 0;
                // The header is accepted even without fields; the error is due when the records
                // come.
                EXPECT_EQ(rvlink::handler_dispatch(currentComms, c.handler, 0, h), 0);
                const bool whole = count == 2 && !v.noFields;
                EXPECT_EQ(rvlink::handler_dispatch(currentComms, c.handler, 1, data), whole ? 0 : 1);
                EXPECT_EQ(commsErrorCode, whole ? 0 : kBadDataReceived);
                EXPECT_TRUE(closeOutputFile());
                const bool anyLine = !readFile(OutputFileName).isEmpty();
                // Handlers leave their results in different places: lines in the file, clerks in
                // ClerkList or entries in the customer totals. ClerkList starts with one element,
                // so more than one means that a clerk was taken.
                const bool anyTaken = anyLine || read->ClerkList.size() > 1 || read->CustomerSalesTotals.lastIndex() >= 0;
                EXPECT_EQ(anyTaken, whole);
            }
        }
    }
}

// A customer's records are counted from 1 while their key stays the same,
// across packets too; a new transfer starts the count anew.
TEST_F(Handlers, CustomerRecordsOfOneKeyCountOnAcrossPackets)
{
    currentComms.layout.regtype = 1300;
    const QByteArray hdr = header(95, 1, 4, {18});
    // Record 1 of a customer is kind "1", record 2 kind "2".
    const QByteArray data = QByteArray("00000000150C000002500C").leftJustified(36, '0');
    const struct {
        QByteArray last, next;
        bool countsOn;
    } cases[] = {
        {"00000001", "00000001", true},  {"00000001", "00000002", false}, {"00000002", "00000001", false},
        {"00000010", "00000001", false}, {"0000000A", "0000000A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.last + " " + c.next).toStdString());
        read->CustomerSalesTotals.reset();
        // Each packet has one record, so the second is record 2, and kind 2, only if the count
        // runs on past the end of the first packet.
        feed(16, {hdr, block({c.last + data}), block({c.next + data})});
        const auto& e = read->CustomerSalesTotals.entries();
        // There are two entries in every case: kinds 1 and 2 of one customer, or kind 1 of two
        // customers.
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[1].customerNumber, QString::fromLatin1(c.next));
        EXPECT_EQ(e[1].kind, c.countsOn ? QStringLiteral("2") : QStringLiteral("1"));
    }
    // The key of the last record of an earlier transfer.
    read->CustomerSalesTotals.reset();
    feed(16, {hdr, block({"00000001" + data})});
    feed(16, {hdr, block({"00000001" + data})});
    // Had the count run on, the second transfer would have made a kind 2 entry; instead its record
    // joins the kind 1 entry of the first.
    ASSERT_EQ(read->CustomerSalesTotals.entries().size(), 1u);
    EXPECT_EQ(read->CustomerSalesTotals.entries()[0].kind, QStringLiteral("1"));
}

// Customer names are quoted fields: a comma or a quote in a name keeps the
// line's fields where they belong, and a line break in one forges no line.
TEST_F(Handlers, CustomerPresetNamesAreQuotedFields)
{
    // The C1 line splits these eight bytes into 00, 11, 223344 and 556677.
    const QByteArray values = "0011223344556677";
    // Type 1300 has both names in the second field of one record, 16 and 40 bytes long. Type 1170
    // sends one name a record, and the three names are gathered into a single C2 line.
    const struct {
        const char* what;
        int16_t regtype;
        QByteArray header;
        QList<QByteArray> records;
        QStringList lines;
    } cases[] = {
        {"two names in one record",
         1300,
         header(96, 1, 4, {8, 56}),
         {"00000007" + values + textHex("Sm\"ith, J", 16) + textHex("x\"y, z", 40)},
         {"7,C1,00,11,223344,556677", "7,C2,\"Sm\"\"ith, J\",\"x\"\"y, z\""}},
        {"a name a record",
         1170,
         header(96, 1, 4, {16}),
         {"00000007" + ("00" + values).leftJustified(32, '0'), "00000007" + textHex("Sm\"ith, J", 16),
          "00000007" + textHex("x\"y, z", 16), "00000007" + textHex("A\r\n\"0005\",99", 16)},
         {"7,C1,00,11,223344,556677", "7,C2,\"Sm\"\"ith, J\",\"x\"\"y, z\",\"A \"\"0005\"\",99\""}},
        {"plain names", 1300, header(96, 1, 4, {8, 56}),
         {"00000012" + values + textHex("SMITH", 16) + textHex("", 40)},
         {"12,C1,00,11,223344,556677", "12,C2,\"SMITH\",\"\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        currentComms.layout.regtype = c.regtype;
        EXPECT_EQ(feed(41, {c.header, block(c.records)}), c.lines);
    }
}

TEST(SalesFormats, LineNumbersAsDecimalText)
{
    // Many of these sit where the number of digits changes, below zero too. The smallest int64_t
    // matters because its magnitude has no positive int64_t, so negating it first would overflow.
    const int64_t values[] = {0,
                              1,
                              9,
                              10,
                              99,
                              100,
                              101,
                              999,
                              1000,
                              12345,
                              100000,
                              -1,
                              -10,
                              -100,
                              -98765,
                              1234567890123,
                              std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min()};
    for (const int64_t v : values) {
        sales::LineBytes b;
        b.number(v);
        EXPECT_EQ(b.bytes().toByteArray(), QByteArray::number(qlonglong(v)));
    }
    // Amounts are in ten-thousandths and lose the zeros at their end: 12340 is 1.234 and 990000
    // just 99. The value -1 must keep its sign although its whole part is 0.
    const std::pair<int64_t, const char*> money[] = {{100, "0.01"},
                                                     {990000, "99"},
                                                     {1000000, "100"},
                                                     {-1, "-0.0001"},
                                                     {1234567, "123.4567"},
                                                     {-10100, "-1.01"},
                                                     {5000, "0.5"},
                                                     {12340, "1.234"},
                                                     {-99999, "-9.9999"},
                                                     {std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
                                                     {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"}};
    for (const auto& [v, text] : money)
        EXPECT_EQ(sales::moneyText(v), QLatin1StringView(text)) << v;
}

// Single-byte texts in the file's code page: codes 80-9F stand for the
// control characters of their codes (the code page has 81, 8D, 8F, 90 and 9D
// only), every other byte for itself.
TEST(SalesFormats, Latin1TextsInTheCodePage)
{
    // The literal with A, 9F and B is split because a hex escape would otherwise take the B as
    // another digit. The two texts longer than 16 bytes have the replaced byte at the very end and
    // at the very start.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"", ""},
        {"0123456789", "0123456789"},
        {"\x80", "?"},
        {"\x81\x8D\x8F\x90\x9D", "\x81\x8D\x8F\x90\x9D"},
        {"A\x9F" "B", "A?B"},
        {"\x7F\xA0\xE9\xFF", "\x7F\xA0\xE9\xFF"},
        {"0123456789ABCDEF\x85", "0123456789ABCDEF?"},
        {"\x9E" "0123456789ABCDEFG", "?0123456789ABCDEFG"},
    };
    for (const auto& [text, bytes] : cases) {
        sales::LineBytes b;
        b.addLatin1(text);
        EXPECT_EQ(b.bytes().toByteArray(), bytes) << text.toHex().constData();
    }
}

TEST(SalesFormats, MoneyAndDatesWhateverTheLocale)
{
    // German writes a decimal comma and groups thousands with points, so a formatter that followed
    // the default locale would show up in the checks below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(sales::moneyText(125000), QStringLiteral("12.5"));
    EXPECT_EQ(sales::moneyText(-30000), QStringLiteral("-3"));
    EXPECT_EQ(sales::moneyText(12345600), QStringLiteral("1234.56"));
    EXPECT_EQ(sales::moneyText(1), QStringLiteral("0.0001"));
    EXPECT_EQ(sales::moneyText(0), QStringLiteral("0"));
    // The cast on the first factor makes the whole multiplication 64-bit, which the product needs.
    EXPECT_EQ(sales::moneyText(int64_t(999999999) * 100 * 1000), QStringLiteral("9999999990"));
    EXPECT_EQ(sales::hundredthsText(150), QStringLiteral("1.5"));
    EXPECT_EQ(sales::hundredthsText(200), QStringLiteral("2"));
    EXPECT_EQ(sales::dollarText(123456700), QStringLiteral("$12,345.67"));
    EXPECT_EQ(sales::dollarText(0), QStringLiteral("$0.00"));
    EXPECT_EQ(sales::salesDateText(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    // The default locale belongs to the whole process. The checks above are EXPECT, which do not
    // leave the test, so this line is reached even when one of them fails.
    QLocale::setDefault(QLocale::c());
}

}  // namespace
