// The table senders against an emulated register: what reaches its tables
// and files, what is refused before any traffic, and the progress shown.

#include "send_fixture.h"

#include "link/comms_context.h"
#include "link/forms/frm_rv_progress.h"
#include "send/rv_send.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;

// The helpers write rows for regno, and freeKey takes the type from currentComms, which
// makeRegister fills, so makeRegister comes first in a test. srv has the type as an argument so
// that a test can also store rows of a type other than the register's.
class Senders : public sendtest::SiteFixture {
protected:
    void srv(int job, const char* value, int16_t type)
    {
        exec(QStringLiteral("INSERT INTO SRVparameter (RegisterNumber, RegType, SRVjob, SRVvalue) VALUES (?, ?, ?, ?)"),
             Parameters{regno, type, job, QString::fromLatin1(value)});
    }
    void freeKey(int key, const QVariant& value)
    {
        exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, ?, ?, ?)"),
             Parameters{regno, currentComms.layout.regtype, key, value});
    }
    // The label is the record's key as hex text, such as 0C for key 12. A file or label that is
    // not there gives an empty vector, so a caller reads a field with value(0) or checks the size
    // before indexing.
    QVector<QByteArray> fileRow(int file, const QByteArray& label)
    {
        auto* f = store->file(file);
        return f ? f->rows.value(label) : QVector<QByteArray>{};
    }
    QString info() const { return frmRVProgress::instance().lbInfo->text(); }
};

// The rows are inserted as 905, 901, 903, so the bytes 0101 00FF 0505 can only come from sorting
// by job. Each value is four hex digits and fills two bytes.
TEST_F(Senders, SrvValuesGoToTheirAddressesInJobOrder)
{
    makeRegister(1170);
    layout(17, 100, 3, {6, 0, 3});
    srv(905, "0505", 1170);
    srv(901, "0101", 1170);
    srv(903, "00FF", 1170);
    ASSERT_TRUE(SendSRVparmTable(currentComms));
    EXPECT_EQ(table(193, 6), QByteArray::fromHex("010100FF0505"));
    EXPECT_EQ(info(), QStringLiteral("Record 3 of 3 records"));
    // perRecordProgress and currentRecordset are state shared with the link code. A sender has to
    // put both back when it ends, after a failure as well as after a success, or the next send
    // would start with them set.
    EXPECT_FALSE(perRecordProgress);
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
}

// Two packets are expected in all, the header and one with all 40 values. The layout has twelve
// fields, and each adds two zero digits to the header, so 24 zeros follow its first 26 characters.
TEST_F(Senders, FortySrvValuesTravelInOnePacketAndTheHeaderHasOneZeroPerField)
{
    makeRegister(1300);
    layout(17, 100, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The value is the job's offset in hex, so job 910 stores 000A and must arrive as the bytes 00
    // 0A. A value that is lost or moved therefore shows up at its own place in the 80 bytes.
    for (int job = 901; job <= 940; ++job)
        srv(job, QByteArray::number(job - 900, 16).rightJustified(4, '0').toUpper().constData(), 1300);
    ASSERT_TRUE(SendSRVparmTable(currentComms));
    const QList<QByteArray> got = reg->received();
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].startsWith("/HDR1/"));
    EXPECT_TRUE(got[0].endsWith(QByteArray(24, '0'))) << got[0].constData();
    EXPECT_EQ(got[0].size(), 26 + 24) << got[0].constData();
    QByteArray want;
    for (int k = 1; k <= 40; ++k)
        want.append(char(0)).append(char(k));
    EXPECT_EQ(table(193, 80), want);
}

TEST_F(Senders, SrvProgressMovesBeforeEachHandOverTheOthersAfter)
{
    // Both send 2-byte table entries, so their first record packets hold as
    // many entries; while the register takes that packet, the SRV sender has
    // already counted the entry being handed over, the free-key sender not.
    int shown[2] = {0, 0};
    // Each pass builds a new register and sends 300 entries, more than one packet holds, so that
    // the label is still short of 300 while the first record packet is taken.
    for (int sender = 0; sender < 2; ++sender) {
        makeRegister(1300, commsSerial);
        layout(17, 100, 3, {6});
        for (int j = 0; j < 300; ++j) {
            if (sender == 0)
                srv(901 + j, "0102", 1300);
            else
                freeKey(j + 1, 0x0102);
        }
        QString label;
        // The label has to be read during the send, since both senders end at 300 of 300. Packet 0
        // is the header and packet 1 the first with records. The lambda holds label by reference,
        // so nothing may be sent over this pty after the pass ends.
        QObject::connect(pty.get(), &regsim::PtyRegister::packetReceived, [&label, this](int i) {
            if (i == 1)
                label = info();
        });
        ASSERT_TRUE(sender == 0 ? SendSRVparmTable(currentComms) : SendFreeKeyTable(currentComms));
        ASSERT_TRUE(label.startsWith(QStringLiteral("Record ")) && label.endsWith(QStringLiteral(" of 300 records")))
            << label.toStdString();
        // The second word of the label is the count: "Record 12 of 300 records" gives 12.
        shown[sender] = label.section(QLatin1Char(' '), 1, 1).toInt();
        EXPECT_EQ(info(), QStringLiteral("Record 300 of 300 records"));
    }
    // A count of 0 would mean that the label had not moved yet, and the comparison below would
    // then say little about when it moves.
    EXPECT_GT(shown[1], 0);
    EXPECT_EQ(shown[0], shown[1] + 1);
}

// With no rows at all the sender succeeds and sends nothing. With rows only for another type it
// fails, and commsErrorCode stays -1. The check of jobs comes after both calls and so covers both.
TEST_F(Senders, RowsOfAnotherTypeOrNoRowsSendNothing)
{
    makeRegister(1370);
    layout(17, 100, 7, {6});
    EXPECT_TRUE(SendSRVparmTable(currentComms));
    srv(901, "0101", 1300);
    EXPECT_FALSE(SendSRVparmTable(currentComms));
    EXPECT_EQ(commsErrorCode, -1);
    EXPECT_TRUE(reg->jobs().isEmpty());
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
}

// The first call fails with code 26 before a job is started, and the same register takes the
// second call once the layout row is there. The fourth byte of the result is the zero between date
// and time.
TEST_F(Senders, DateAndTimeNeedTheLayoutOfFile17)
{
    makeRegister(1300);
    EXPECT_FALSE(setDateTime(currentComms, QDateTime(QDate(2023, 7, 5), QTime(9, 3, 59))));
    EXPECT_EQ(commsErrorCode, 26);
    EXPECT_TRUE(reg->jobs().isEmpty());
    layout(17, 100, 7, {6});
    ASSERT_TRUE(setDateTime(currentComms, QDateTime(QDate(2023, 7, 5), QTime(9, 3, 59))));
    EXPECT_EQ(table(208, 6), QByteArray::fromHex("230705000903"));
    EXPECT_EQ(frmRVProgress::instance().lbCurCmd->text(), QStringLiteral("Setting the ECRs Date & Time . . ."));
}

// Of the three codes only 0x0A02 tells the byte orders apart, as 02 0A for type 1020; 0x0101 and
// 65535 read the same both ways.
TEST_F(Senders, FreeKeysByType)
{
    struct Case {
        int16_t type;
        const char* bytes;
    } cases[] = {{1300, "01010A02FFFF"}, {1020, "0101020AFFFF"}};
    for (const Case& c : cases) {
        makeRegister(c.type);
        layout(17, 100, 3, {6});
        freeKey(1, 0x0101);
        freeKey(2, 0x0A02);
        freeKey(3, 65535);
        ASSERT_TRUE(SendFreeKeyTable(currentComms)) << c.type;
        EXPECT_EQ(table(195, 6), QByteArray::fromHex(c.bytes)) << c.type;
    }
}

// A null KeyValue goes out as 0000 for type 1300 but ends the send with code 29 for type 1010. Key
// 1 before it is valid, yet table 195 stays empty, so the failure must come before any entry is
// delivered.
TEST_F(Senders, AnEmptyFreeKeyIsZeroOrCode29WhereTheBytesAreSwapped)
{
    makeRegister(1300);
    layout(17, 100, 3, {6});
    freeKey(1, QVariant());
    ASSERT_TRUE(SendFreeKeyTable(currentComms));
    EXPECT_EQ(table(195, 2), QByteArray::fromHex("0000"));

    makeRegister(1010);
    layout(17, 100, 3, {6});
    freeKey(1, 0x0102);
    freeKey(2, QVariant());
    freeKey(3, 0x0304);
    EXPECT_FALSE(SendFreeKeyTable(currentComms));
    EXPECT_EQ(commsErrorCode, 29);
    EXPECT_TRUE(store->tables.value(195).isEmpty());
    EXPECT_FALSE(perRecordProgress);
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
}

TEST_F(Senders, AutoKeysAsTableBlocksAndAsFileRecords)
{
    makeRegister(1020);
    layout(17, 100, 3, {6});
    // 258 is 0x0102 and 2571 is 0x0A0B; type 1020 swaps the bytes to 02 01 and 0B 0A. A key's
    // block is 25 codes of two bytes, so key 2 starts at byte 50 and the 24 unset codes of key 1
    // are zeros.
    exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber, SKSN1) VALUES (?, 1020, 1, 258)"),
         Parameters{regno});
    exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber, SKSN1) VALUES (?, 1020, 2, 2571)"),
         Parameters{regno});
    ASSERT_TRUE(SendAutoKeys(currentComms));
    const QByteArray t = table(212, 100);
    EXPECT_EQ(t.left(2), QByteArray::fromHex("0201"));
    EXPECT_EQ(t.mid(50, 2), QByteArray::fromHex("0B0A"));
    EXPECT_EQ(t.mid(2, 48), QByteArray(48, 0));

    // The record is 25 codes of four digits, followed by the layout bytes if the field has room
    // for them. SKSN25 therefore stands at digit 96 and Layout1 at digit 100, which exists in a
    // field of 75 bytes but not in one of 50.
    for (int f1 : {75, 50}) {
        makeRegister(1370);
        layout(17, 100, 7, {6});
        layout(181, 25, 1, {f1});
        exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber, SKSN1, SKSN25, Layout1) "
                            "VALUES (?, 1370, 7, 4660, 65535, 9)"),
             Parameters{regno});
        ASSERT_TRUE(SendAutoKeys(currentComms));
        const QByteArray sent = reg->received().value(1);
        const QByteArray f = fileRow(181, "07").value(0);
        EXPECT_EQ(f.size(), f1 * 2) << f1;
        EXPECT_TRUE(f.startsWith("1234")) << f.constData();
        EXPECT_EQ(f.mid(96, 4), "FFFF");
        if (f1 == 75) {
            EXPECT_EQ(f.mid(100, 2), "09");
        }
        EXPECT_TRUE(sent.contains("07" + f)) << sent.constData();  // 2 + 150 or 100 digits
    }
    // With a layout row for file 17 but none for file 181, the send ends with code 26.
    makeRegister(1300);
    layout(17, 100, 7, {6});
    exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber) VALUES (?, 1300, 1)"),
         Parameters{regno});
    EXPECT_FALSE(SendAutoKeys(currentComms));
    EXPECT_EQ(commsErrorCode, 26);
}

// Types 1060 and 1020 both fill table 213 with three-byte codes but in different orders, and type
// 1370 writes file records. The order matters because the table itself holds no key numbers.
TEST_F(Senders, DirectKeysInTheirThreeForms)
{
    makeRegister(1060);
    layout(17, 100, 3, {6});
    for (int k = 1; k <= 2; ++k)
        exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, CodeLevel1, CodeLevel2, "
                            "CodeLevel3) VALUES (?, 1060, ?, ?, ?, ?)"),
             Parameters{regno, k, QStringLiteral("00000%1").arg(k), QStringLiteral("FE000%1").arg(k),
                        QStringLiteral("FF000%1").arg(k)});
    ASSERT_TRUE(SendDirectKeyTable(currentComms));
    // Type 1060 groups by level: level 1 of keys 1 and 2, then level 2 of both, then level 3.
    // Progress counts codes and not keys, so two keys with three levels make six records.
    EXPECT_EQ(table(213, 18), QByteArray::fromHex("000001000002FE0001FE0002FF0001FF0002"));
    EXPECT_EQ(info(), QStringLiteral("Record 6 of 6 records"));

    makeRegister(1020);
    layout(17, 100, 3, {6});
    exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, CodeLevel1, CodeLevel2, "
                        "CodeLevel3) VALUES (?, 1020, 1, '000123', 'FE0002', 'FF0000')"),
         Parameters{regno});
    exec(QStringLiteral(
             "INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, CodeLevel1) VALUES (?, 1020, 2, '000777')"),
         Parameters{regno});
    ASSERT_TRUE(SendDirectKeyTable(currentComms));
    // An empty level of a table slot goes out inhibited.
    EXPECT_EQ(table(213, 18), QByteArray::fromHex("000123FE0002FF0000000777FF0000FF0000"));

    // Type 1370 sends one record per key: ten levels of 14 digits are 140 digits, the 70 bytes of
    // the layout. Key 12 has the label 0C. The parameters are appended in the order of the
    // placeholders, regno first.
    makeRegister(1370);
    layout(17, 100, 7, {6});
    layout(179, 200, 1, {70});
    QString levels;
    Parameters p{regno};
    for (int l = 1; l <= 10; ++l) {
        p.append(QStringLiteral("%1").arg(l, 14, 10, QLatin1Char('0')));
        levels += p.last().toString();
    }
    exec(
        QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, CodeLevel1, CodeLevel2, CodeLevel3, "
                       "CodeLevel4, CodeLevel5, CodeLevel6, CodeLevel7, CodeLevel8, CodeLevel9, CodeLevel10) "
                       "VALUES (?, 1370, 12, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        p);
    ASSERT_TRUE(SendDirectKeyTable(currentComms));
    EXPECT_EQ(fileRow(179, "0C").value(0), levels.toLatin1());

    // Type 3999 has none of the three forms, so the send fails before a job starts although a row
    // exists.
    makeRegister(3999);
    layout(17, 100, 7, {6});
    exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber) VALUES (?, 3999, 1)"),
         Parameters{regno});
    EXPECT_FALSE(SendDirectKeyTable(currentComms));
    EXPECT_EQ(commsErrorCode, -1);
    EXPECT_TRUE(reg->jobs().isEmpty());
}

// The first field is ten codes of 14 digits, which is 70 bytes, and one byte for the link: 71 in
// all. Link and description are stored only in the row with sequence 1 and apply to the whole
// record.
TEST_F(Senders, CondimentTableRecord)
{
    makeRegister(1300);
    layout(17, 100, 7, {6});
    layout(20, 99, 1, {71, 0, 0, 12});
    for (int s = 1; s <= 10; ++s)
        exec(QStringLiteral(
                 "INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq, CondoPluNum, "
                 "CondoDesc, CondoLink) VALUES (?, 1300, 5, ?, ?, ?, ?)"),
             Parameters{regno, s, QStringLiteral("%1").arg(s, 14, 10, QLatin1Char('0')),
                        s == 1 ? QVariant(QStringLiteral("CHIPS")) : QVariant(), s == 1 ? QVariant(6) : QVariant()});
    // Rows of another type for the same register are not selected.
    exec(QStringLiteral(
             "INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq) VALUES (?, 1200, 9, 1)"),
         Parameters{regno});
    ASSERT_TRUE(RVSendCondimentFile(currentComms));
    QByteArray slotCodes;
    for (int s = 1; s <= 10; ++s)
        slotCodes += QByteArray::number(s).rightJustified(14, '0');
    const QVector<QByteArray> row = fileRow(20, "05");
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0], slotCodes + "06");
    EXPECT_EQ(row[3], "4348495053" + QByteArray("20").repeated(7));
    // One record in the file shows that table 9, stored for type 1200, was not sent.
    EXPECT_EQ(store->file(20)->rows.size(), 1);

    // Here file 17 has a label size of 0 and file 20 only its first field; the send ends with code
    // 26 and no job.
    makeRegister(1300);
    layout(17, 100, 0, {6});
    layout(20, 99, 1, {71});
    EXPECT_FALSE(RVSendCondimentFile(currentComms));
    EXPECT_EQ(commsErrorCode, 26);
    EXPECT_TRUE(reg->jobs().isEmpty());
}

// Table 3 has four rows and is filled with six zero codes, table 4 has twelve and loses the last
// two, and table 7 has one. The link must stay behind the tenth slot in each case, whatever the
// number of rows.
TEST_F(Senders, CondimentTablesOfAnotherSlotCountAreSentPaddedOrCutToTheRecord)
{
    makeRegister(1300);
    layout(17, 100, 7, {6});
    layout(20, 99, 1, {71, 0, 0, 12});  // ten slots a record
    struct Case {
        int table, rows;
    } cases[] = {{3, 4}, {4, 12}, {7, 1}};
    // The codes differ by table, 301 to 304, 401 to 412 and 701, so a slot taken over from the
    // table before would be seen. The link is the table number plus one.
    for (const Case& c : cases)
        for (int s = 1; s <= c.rows; ++s)
            exec(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq, "
                                "CondoPluNum, CondoLink) VALUES (?, 1300, ?, ?, ?, ?)"),
                 Parameters{regno, c.table, s, QStringLiteral("%1").arg(100 * c.table + s, 14, 10, QLatin1Char('0')),
                            s == 1 ? QVariant(c.table + 1) : QVariant()});
    ASSERT_TRUE(RVSendCondimentFile(currentComms));
    EXPECT_EQ(store->file(20)->rows.size(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QByteArray slotCodes;
        for (int s = 1; s <= 10; ++s)
            slotCodes += s <= c.rows ? QByteArray::number(100 * c.table + s).rightJustified(14, '0')
                                     : QByteArray(14, '0');
        // Labels are hex, but this decimal form matches because the table numbers are below 10.
        const QVector<QByteArray> row = fileRow(20, QByteArray::number(c.table).rightJustified(2, '0'));
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row[0], slotCodes + QByteArray::number(c.table + 1).rightJustified(2, '0'));
    }
}

// A field of 30 bytes holds 60 digits for ten entries, six each, and NumPluDigits must say so
// after the send. The 14-digit entries are shortened to 001234 and FC0012, and the seven empty
// ones make the 42 zeros.
TEST_F(Senders, PluMenuEntries)
{
    makeRegister(1300);
    layout(17, 100, 3, {6});
    layout(171, 50, 1, {30, 0, 0, 12});
    const char* entries[] = {"00000000001234", "FC000000000012", "654321"};
    for (int s = 1; s <= 10; ++s)
        exec(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuPluSeq, MenuPluNum, "
                            "MenuDesc) VALUES (?, 1300, 3, ?, ?, ?)"),
             Parameters{regno, s, s <= 3 ? QVariant(QString::fromLatin1(entries[s - 1])) : QVariant(),
                        s == 1 ? QVariant(QStringLiteral("DRINKS")) : QVariant()});
    ASSERT_TRUE(RVSendPluMenuFile(currentComms));
    EXPECT_EQ(currentComms.layout.NumPluDigits, 6);
    const QVector<QByteArray> row = fileRow(171, "03");
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0], "001234FC0012654321" + QByteArray(42, '0'));
    EXPECT_EQ(row[3], "4452494E4B53" + QByteArray("20").repeated(6));

    // For type 1350 the send fails before any job, even with a layout row for file 171.
    makeRegister(1350);
    layout(17, 100, 3, {6});
    layout(171, 50, 1, {30});
    EXPECT_FALSE(RVSendPluMenuFile(currentComms));
    EXPECT_TRUE(reg->jobs().isEmpty());
}

// The type decides the target: file 162 for 1300, file 164 for 1170 and 801, and slots of eight
// characters in table 214 for 1040. File records are labelled with the function number in four hex
// digits, so 10 is 000A.
TEST_F(Senders, FunctionTextsAsRecordsAndAsTableSlots)
{
    makeRegister(1300);
    layout(17, 100, 3, {6});
    layout(162, 160, 2, {12});
    exec(QStringLiteral(
             "INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, 1300, 10, 'TOTAL')"),
         Parameters{regno});
    exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, 1300, 11, 'A^')"),
         Parameters{regno});
    ASSERT_TRUE(SendFuncTextTable(currentComms));
    EXPECT_EQ(fileRow(162, "000A").value(0), "544F54414C" + QByteArray("20").repeated(7));
    EXPECT_EQ(fileRow(162, "000B").value(0), "41FF" + QByteArray("20").repeated(10));

    makeRegister(1040);
    layout(17, 100, 3, {6});
    int no = 1;
    for (const char* text : {"CASH", "CHEQUE", "CREDITCARD"})
        exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, 1040, ?, ?)"),
             Parameters{regno, no++, QString::fromLatin1(text)});
    ASSERT_TRUE(SendFuncTextTable(currentComms));
    // Table slots hold plain characters where the file records hold hex digits. CREDITCARD is cut
    // to eight, as a longer text would run into the next slot.
    EXPECT_EQ(table(214, 24), QByteArray("CASH    CHEQUE  CREDITCA"));

    makeRegister(1170);
    layout(17, 100, 3, {6});
    layout(164, 130, 2, {8});
    exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, 1170, 1, '^X')"),
         Parameters{regno});
    ASSERT_TRUE(SendFuncTextTable(currentComms));
    EXPECT_EQ(fileRow(164, "0001").value(0), "FD58" + QByteArray("20").repeated(6));

    // 801: the header says 130 records and a label of 2 bytes whatever the layout row's
    // record count; the record's label takes the layout row's label size.
    makeRegister(801);
    layout(17, 100, 2, {6});
    layout(164, 50, 2, {12});
    exec(
        QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, 801, 10, 'TOTAL')"),
        Parameters{regno});
    ASSERT_TRUE(SendFuncTextTable(currentComms));
    const QByteArray header = reg->received().value(0);
    // 0082 is 130 in hex; the 50 of the layout row would have been 0032.
    EXPECT_EQ(header.mid(10, 4), "0082") << header.constData();
    EXPECT_EQ(header.mid(24, 2), "02") << header.constData();
    EXPECT_EQ(fileRow(164, "000A").value(0), "544F54414C" + QByteArray("20").repeated(7));

    makeRegister(1050);
    exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, 1050, 1, 'X')"),
         Parameters{regno});
    EXPECT_FALSE(SendFuncTextTable(currentComms));
    EXPECT_TRUE(reg->jobs().isEmpty());
}

TEST_F(Senders, LogoLinesCentredInTheirSlots)
{
    makeRegister(801);
    layout(17, 100, 2, {6});
    exec(
        QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) VALUES (?, 801, 2, 'B')"),
        Parameters{regno});
    exec(QStringLiteral(
             "INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) VALUES (?, 801, 1, '  OPEN 24H ')"),
         Parameters{regno});
    ASSERT_TRUE(SendLogoFile(currentComms, 0, false));
    EXPECT_EQ(table(210, 48),
              QByteArray(8, ' ') + "OPEN 24H" + QByteArray(8, ' ') + QByteArray(11, ' ') + "B" + QByteArray(12, ' '));

    makeRegister(1300);
    layout(17, 100, 7, {6});
    layout(161, 6, 1, {32});
    exec(QStringLiteral(
             "INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) VALUES (?, 1300, 1, 'OPEN 24H')"),
         Parameters{regno});
    // The usable width of 24 is less than the 32 of the record, so the text has 8 spaces on each
    // side within the 24 and 8 more at the end, 16 in all.
    ASSERT_TRUE(SendLogoFile(currentComms, 24, false));
    EXPECT_EQ(fileRow(161, "01").value(0),
              QByteArray(8, ' ').toHex().toUpper() + QByteArray("OPEN 24H").toHex().toUpper() +
                  QByteArray(16, ' ').toHex().toUpper());

    makeRegister(1050);
    EXPECT_FALSE(SendLogoFile(currentComms, 0, false));
    EXPECT_EQ(commsErrorCode, 30);
}

// Frame 3 is the second record packet, so 300 values are stored to be sure that there is one. A
// code of -1 in a case means that commsErrorCode is not checked.
TEST_F(Senders, ARefusedPacketEndsTheSendWithoutTheRest)
{
    struct Case {
        regsim::Fault fault;
        int skip;  // frames before it: the job is frame 0, the layout header frame 1
        int32_t code;
    } cases[] = {{regsim::Fault::NakFrame, 3, -1}, {regsim::Fault::EotFrame, 3, -1}, {regsim::Fault::EotFrame, 1, 48}};
    rvlink::timing().responseSeconds = 1.0;  // the refused attempt's wait
    for (const Case& c : cases) {
        makeRegister(1170, commsSerial);
        layout(17, 100, 3, {6});
        for (int j = 0; j < 300; ++j)
            srv(901 + j, "0102", 1170);
        pty->addFault(c.fault, c.skip);
        // commsErrorCode keeps its value between sends, so it is cleared here; otherwise a code
        // from an earlier pass could pass for this one's.
        commsErrorCode = -1;
        EXPECT_FALSE(SendSRVparmTable(currentComms)) << c.skip;
        if (c.code != -1) {
            EXPECT_EQ(commsErrorCode, c.code);
        }
        EXPECT_LE(pty->received().size(), c.skip) << c.skip;  // nothing after the refused frame
        EXPECT_FALSE(perRecordProgress);
        EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
    }
}

}  // namespace
