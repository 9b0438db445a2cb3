// The whole-register dump and the restore of all files against the emulated
// registers: the dump file's form, what is left out by type, what a failure
// leaves, and dump -> restore -> dump between two like registers.

#include "image_dump_fixture.h"

#include "common/config.h"
#include "link/dump_layouts.h"
#include "link/forms/frm_rv_progress.h"
#include "other_user.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using imagetest::ImageDump;
using imagetest::linkName;

// Builds the text of a dump file. The last line gets its line end as well, so the result can be
// compared byte for byte with a file the dump wrote.
QByteArray crlf(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Keeps layouts and contents apart: likeRegister() sets up a register with layouts alone and
// fillRegister() adds the data. The round trip needs this to restore into an empty register of the
// same form.
class Dump : public ImageDump {
protected:
    // Files 20 (two fields, one of size 0), 30 and the block-mode file 31,
    // and table C1 over two packets.
    void likeRegister(int16_t type, int kind)
    {
        makeRegister(type, kind);
        // The arguments are the file number, the record count, the key size in bytes and the field
        // sizes. The field of size 0 has to keep its place among the sizes although it brings no
        // data.
        layout(20, 10, 1, {4, 0, 2});
        layout(30, 10, 2, {3});
        layout(31, 8, 1, {2});
    }
    void fillRegister()
    {
        store->file(20)->rows[QByteArray("01")] = {"11223344", "", "5566"};
        store->file(20)->rows[QByteArray("07")] = {"DEADBEEF", "", "0001"};
        for (int k = 1; k <= 40; ++k)
            store->file(30)->rows[QByteArray::number(k, 16).rightJustified(4, '0').toUpper()] = {
                // A two-byte key and a three-byte value: record 40 has key 0028 and 40 * 7 = 280,
                // stored as 000118.
                QByteArray::number(k * 7, 16).rightJustified(6, '0').toUpper()};
        auto* blocks = store->file(31);
        // Key 01 occurs in both blocks with different data. Blocks that were mixed up or merged on
        // the way would therefore overwrite each other and show in the comparison.
        blocks->blocks[1][QByteArray("01")] = {"AAAA"};
        blocks->blocks[1][QByteArray("02")] = {"BBBB"};
        blocks->blocks[2][QByteArray("01")] = {"CCCC"};
        blocks->lastBlock = 2;
        // The pattern wraps at 256, so address 20 holds 260 - 256 = 4. The 600 bytes are more than
        // one packet takes: the second starts at address 490.
        for (int a = 0; a < 600; ++a)
            store->tables[0xC1][a] = uint8_t(a * 13);
    }
};

TEST_F(Dump, SectionsCarryAddressesFlagsAndFieldsAsReceived)
{
    makeRegister(1300, commsSerial);
    layout(20, 30, 1, {9});
    // clang-format off
    pty->setFile(0x14, {"/HDR1/1400001E000000020301" "09",
                        "000003" "00" "0A112233445566778899" "0B0102030405060708FF" "0C000000000000000000"});
    // clang-format on
    store->tables[0xC1] = {{0, 0x12}, {1, 0x34}};
    ASSERT_TRUE(dump()) << commsErrorCode;
    // The first number of a file line is the offset in hex digits. A key of one byte and nine
    // bytes of data make 20 digits, hence 0, 20 and 40. The next three, 2, 3 and 1, are the
    // header's 02, 03 and 01. The layout line gives the file in decimal, the section heading in
    // hex. For a table the fourth number is the length of the data.
    EXPECT_EQ(readFile(dumpFile()),
              crlf({QStringLiteral("[FDS]"), regno + QStringLiteral(",1300,20,1,30,1,9"), QStringLiteral("[File  14]"),
                    QStringLiteral("0,2,3,1,0A,112233445566778899"), QStringLiteral("20,2,3,1,0B,0102030405060708FF"),
                    QStringLiteral("40,2,3,1,0C,000000000000000000"), QStringLiteral("[Table C1]"),
                    QStringLiteral("0,0,0,2,1234")}));
    // With one layout read the value is 0, not 1: it is the index of the last entry in use.
    ASSERT_EQ(DumpFdsCount, 0);
    EXPECT_EQ(DumpFdsList[0].FileNumber, 20);
    EXPECT_EQ(DumpFdsList[0].fieldSize[0], 9);
    // C0 and FE are asked for although the register holds only C1, and tables without data get no
    // section.
    EXPECT_TRUE(jobs().contains("/20-00/C0/"));
    EXPECT_TRUE(jobs().contains("/20-00/FE/"));
    EXPECT_FALSE(QFile::exists(dumpFile() + QStringLiteral(".tmp")));
}

TEST_F(Dump, TheDumpFileIsTheUsersAlone)
{
    // It holds file 15 with the ISP and realm passwords. A dump before it and
    // a temporary left by an interrupted one were open to everyone.
    makeRegister(1300, commsHttp);
    layout(20, 10, 1, {2});
    // Both names are prepared, because a new dump that reused either old file would keep that
    // file's open permissions.
    for (const QString& path : {dumpFile(), dumpFile() + QStringLiteral(".tmp")}) {
        writeFile(path, "[FDS]\r\nOLD\r\n");
        ASSERT_TRUE(QFile::setPermissions(
            path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther));
    }
    ASSERT_TRUE(dump()) << commsErrorCode;
    // Shows that the old content was replaced; the permissions alone could have been narrowed on
    // the old file.
    EXPECT_TRUE(readFile(dumpFile()).startsWith("[FDS]\r\n" + regno.toLatin1()));
    EXPECT_TRUE(testsupport::privateToOwner(dumpFile()));
    EXPECT_FALSE(QFile::exists(dumpFile() + QStringLiteral(".tmp")));
}

TEST_F(Dump, PluAndDepartmentFilesAreLeftOutOnlyWhereTheTypeSaysSo)
{
    for (const int16_t type : {int16_t(1300), int16_t(1170)}) {
        SCOPED_TRACE(type);
        makeRegister(type, commsHttp);
        // In the section headings these files are 01, 11, AD and 14. File 20 is kept by both types
        // and shows that the dump itself ran.
        for (const int16_t file : {int16_t(1), int16_t(17), int16_t(173), int16_t(20)})
            layout(file, 10, 1, {2});
        ASSERT_TRUE(dump());
        const QString got = text(dumpFile());
        const bool kept = type == 1170;
        EXPECT_EQ(got.contains(QStringLiteral("[File  01]")), kept);
        EXPECT_EQ(got.contains(QStringLiteral("[File  11]")), kept);
        EXPECT_EQ(got.contains(QStringLiteral("[File  AD]")), kept);
        // A file that is left out is not even requested, so no time goes into receiving data that
        // would be dropped.
        EXPECT_EQ(jobs().contains("/20-00/AD/"), kept);
        EXPECT_TRUE(got.contains(QStringLiteral("[File  14]")));
        EXPECT_TRUE(got.contains(QStringLiteral(",173,1,10,1,2\r\n")));  // its layout is still listed
    }
}

TEST_F(Dump, ARefusedFileOrTableLeavesNoSectionAndTheDumpGoesOn)
{
    makeRegister(1300, commsSerial);
    layout(20, 10, 1, {2});
    layout(21, 10, 1, {2});
    // 14 is file 20 in hex. The refusal must stay local: file 21, section 15, and the tables up to
    // FE still follow.
    pty->refuseJobs("/20-00/14/");
    ASSERT_TRUE(dump());
    EXPECT_FALSE(text(dumpFile()).contains(QStringLiteral("[File  14]")));
    EXPECT_TRUE(text(dumpFile()).contains(QStringLiteral("[File  15]")));
    EXPECT_TRUE(jobs().contains("/20-00/FE/"));

    // A new register over MWS repeats the check for a table: C1 is refused and C2 still comes.
    makeRegister(1300, commsMws);
    layout(20, 10, 1, {2});
    store->tables[0xC1] = {{0, 1}};
    store->tables[0xC2] = {{0, 2}};
    reg->refuseFile(0xC1);
    ASSERT_TRUE(dump());
    EXPECT_FALSE(text(dumpFile()).contains(QStringLiteral("[Table C1]")));
    EXPECT_TRUE(text(dumpFile()).contains(QStringLiteral("[Table C2]\r\n0,0,0,1,02\r\n")));
}

TEST_F(Dump, RefusedLayoutsGiveOnlyTheTables)
{
    makeRegister(1300, commsSerial);
    layout(20, 10, 1, {2});
    store->tables[0xC3] = {{0, 0xAB}};
    // The prefix covers the layout request. Files cannot be read without their layouts, but tables
    // need none, so the heading stays empty and table C3 follows it directly.
    pty->refuseJobs("/90-");
    ASSERT_TRUE(dump());
    EXPECT_EQ(readFile(dumpFile()),
              crlf({QStringLiteral("[FDS]"), QStringLiteral("[Table C3]"), QStringLiteral("0,0,0,1,AB")}));
}

TEST_F(Dump, AFailedOrRefusedDumpKeepsThePreviousDumpFile)
{
    makeRegister(1300, commsMws);
    layout(20, 10, 1, {2});
    layout(21, 10, 1, {2});
    const QString old = writeFile(dumpFile(), "[FDS]\r\nOLD\r\n");
    // The link drops after the first file, so the dump fails with some data already received. That
    // part must neither replace the old file nor stay behind as a temporary one.
    reg->dropAfterFileJobs(1);
    // Set to -1 so that the 40 below is known to come from this dump.
    commsErrorCode = -1;
    EXPECT_FALSE(dump());
    EXPECT_EQ(commsErrorCode, 40);
    EXPECT_EQ(readFile(old), QByteArray("[FDS]\r\nOLD\r\n"));
    EXPECT_FALSE(reg->jobs().contains("/20-00/C0/"));  // no table after a failed file
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("*.tmp")}, QDir::Files).size(), 0);

    // A model without a dump: code 30, no contact, the file as it was.
    makeRegister(1350, commsHttp);
    writeFile(dumpFile(), "[FDS]\r\nOLD\r\n");
    EXPECT_FALSE(dump());
    EXPECT_EQ(commsErrorCode, 30);
    EXPECT_EQ(reg->connections(), 0);
    EXPECT_EQ(readFile(dumpFile()), QByteArray("[FDS]\r\nOLD\r\n"));
}

TEST_F(Dump, StopDuringTheTablesIsNoCompleteDump)
{
    makeRegister(1300, commsHttp);
    layout(20, 10, 1, {2});
    const QString old = writeFile(dumpFile(), "[FDS]\r\nOLD\r\n");
    // Wraps the real dispatcher: the flag is set first and the packet is then handled as usual.
    // The file thus arrives whole, and the stop takes effect when the tables are due.
    rvlink::hooks().handlerDispatch = [](comms_t& ct, int16_t h, int32_t packet, QByteArray& buf) -> int16_t {
        if (h == 33)
            userAborted = true;  // Stop pressed while the last file comes
        return rvrecv::dispatchReceivePacket(ct, h, packet, buf);
    };
    EXPECT_FALSE(dump());
    // The flag is global and would stop whatever transfer runs next.
    userAborted = false;
    EXPECT_EQ(readFile(old), QByteArray("[FDS]\r\nOLD\r\n"));
}

// ---- restore ------------------------------------------------------------------

class RoundTrip : public Dump, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, DumpRestoreDumpBetweenTwoLikeRegistersGivesTheSameFile)
{
    likeRegister(1300, GetParam());
    fillRegister();
    ASSERT_TRUE(dump()) << commsErrorCode;
    const QString first = text(dumpFile());
    // Saved because setting up the second register changes regno.
    const QString firstRegno = regno;
    ASSERT_TRUE(first.contains(QStringLiteral("[File  1F]\r\n")));
    ASSERT_TRUE(first.contains(QStringLiteral(",2,2,1,01,CCCC\r\n")));  // block 2 of 2
    // Table C1 has to appear as two lines, at addresses 0 and 490. This makes sure the round trip
    // really covers a table split over packets.
    ASSERT_GT(first.count(QStringLiteral("\r\n0,0,0,")) + first.count(QStringLiteral("\r\n490,0,0,")), 1);

    // The second register gets the layouts and no data, so what its dump contains can only have
    // come from the restore.
    likeRegister(1300, GetParam());
    // The name is built from the first register's number, since regno already belongs to the
    // second.
    ASSERT_TRUE(restore(dataFile(QStringLiteral("Suck") + RNFormat(firstRegno) + QStringLiteral(".txt"))))
        << commsErrorCode;
    // The block-mode file went block by block, each under a header of its own.
    int blockHeaders = 0;
    // 1F is file 31. One header for the whole file would lose the division into blocks, so two
    // blocks must give two headers.
    for (const QByteArray& p : received())
        if (p.startsWith("/HDR1/1F"))
            ++blockHeaders;
    EXPECT_EQ(blockHeaders, 2);
    ASSERT_TRUE(dump()) << commsErrorCode;
    // The layout lines begin with the register number, the one thing that may differ. It is
    // exchanged in the first dump, and the rest has to match exactly.
    EXPECT_EQ(text(dumpFile()).toStdString(),
              QString(first).replace(firstRegno + QLatin1Char(','), regno + QLatin1Char(',')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Links, RoundTrip, ::testing::Values(commsSerial, commsHttp, commsMws),
                         [](const auto& info) { return linkName(info.param); });

// The ISP and realm passwords of file 15 (kinds 6 and 12) in no trace line of
// a dump or of its restore, on any link: neither as text nor as hex.
class DumpSecrets : public Dump, public ::testing::WithParamInterface<int> {
protected:
    // The trace settings and the noted secrets are global, so they are cleared even when a test
    // stopped at a failed assert.
    void TearDown() override
    {
        ConfigValues[2] = QVariant();
        commsTraceEnabled = false;
        rvlink::clearTraceSecrets();
        Dump::TearDown();
    }
};

TEST_P(DumpSecrets, PasswordsOfTheTcpConfigFileReachNoTrace)
{
    makeRegister(1300, GetParam());
    // Fields of 16 bytes, which is 32 hex digits; the values below are filled up to that length.
    layout(15, 20, 1, {16});
    layout(20, 10, 1, {4});
    const QByteArray isp = "IspS3c3rtPw", realm = "Rlm$pw77";
    auto& rows15 = store->file(15)->rows;
    rows15["02"] = {"0011223344556677" + QByteArray(16, '0')};
    // Eleven characters give 22 digits, and five blanks (hex 20) fill the field. The realm
    // password below is filled with zero bytes instead, so both kinds of padding are covered.
    rows15["06"] = {isp.toHex().toUpper() + QByteArray("20").repeated(5)};
    rows15["0C"] = {realm.toHex().toUpper() + QByteArray(16, '0')};
    store->file(20)->rows["01"] = {"CAFEF00D"};
    // Neither password may be known beforehand: the dump has to recognise them in what it
    // receives. The log then stays open through the restore, which sends the same values back.
    rvlink::clearTraceSecrets();
    openLog();
    commsTraceEnabled = true;
    ConfigValues[2] = true;
    ASSERT_TRUE(dump()) << commsErrorCode;
    const QString dumped = text(dumpFile());
    // The dump file does hold the password, in hex. This confirms that the secret really passed
    // over the link, without which the search of the log would prove nothing.
    ASSERT_TRUE(dumped.contains(QString::fromLatin1(isp.toHex().toUpper()))) << dumped.toStdString();
    ASSERT_TRUE(restore(dumpFile())) << commsErrorCode;
    const QString log = closeLog();
    // Traffic in both directions must have been traced, the dump receiving and the restore
    // sending.
    ASSERT_TRUE(log.contains(QStringLiteral("Recv: "))) << log.toStdString();
    ASSERT_TRUE(log.contains(QStringLiteral("Send: "))) << log.toStdString();
    for (const QByteArray& secret : {isp, realm}) {
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret.constData();
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret.toHex()), Qt::CaseInsensitive)) << secret.constData();
    }
    // What is no password is still traced.
    if (GetParam() != commsMws) {
        // The plain value of record 02 must remain readable, so blanking the whole of file 15
        // would not do. This is asked of serial and HTTP only.
        EXPECT_TRUE(log.contains(QStringLiteral("0011223344556677"))) << log.toStdString();
    }
    EXPECT_TRUE(testsupport::privateToOwner(logFileName));
}

INSTANTIATE_TEST_SUITE_P(Links, DumpSecrets, ::testing::Values(commsSerial, commsHttp, commsMws),
                         [](const auto& info) { return linkName(info.param); });

TEST_F(Dump, HttpAndMwsGiveTheSameDumpFile)
{
    likeRegister(1300, commsHttp);
    fillRegister();
    ASSERT_TRUE(dump());
    const QByteArray overHttp = readFile(dumpFile());
    // Only the link changes; register and data stay the same. The first dump was read into memory
    // before, because the second goes to the same file name.
    currentComms.link.commsType = commsMws;  // the same interface answers both
    ASSERT_TRUE(dump());
    EXPECT_EQ(readFile(dumpFile()).toStdString(), overHttp.toStdString());
}

TEST_F(Dump, OnlyTheLayoutsDecideWhetherADumpFits)
{
    const struct {
        QVector<int> sizes;
        int records;
        bool fits;
    } cases[] = {
        {{4, 0, 2}, 10, true},
        {{4, 0, 3}, 10, false},  // one field size differs
        {{4, 0, 2}, 99, true},   // only the record count differs
    };
    // The layout line reads register, type, file, number of fields, records, key size and then the
    // sizes. The record has two values for three fields, as the one of size 0 is not written.
    const QString file = writeFile(dataFile(QStringLiteral("dump.txt")),
                                   crlf({QStringLiteral("[FDS]"), QStringLiteral("000001,1300,20,3,10,1,4,0,2"),
                                         QStringLiteral("[File  14]"), QStringLiteral("1,1,1,1,01,11223344,5566")}));
    for (const auto& c : cases) {
        // Gives each case its own label: 102, 103 and 992.
        SCOPED_TRACE(c.records * 10 + c.sizes[2]);
        makeRegister(1300, commsHttp);
        layout(20, c.records, 1, c.sizes);
        EXPECT_EQ(restore(file), c.fits);
        EXPECT_TRUE(reg->jobs().contains("/90-00/"));
        EXPECT_EQ(store->file(20)->rows.contains("01"), c.fits);
        // The first job fetches the register's layouts for the comparison. Only when they fit does
        // a second one follow to load the file, so a dump that does not fit changes nothing.
        EXPECT_EQ(reg->jobs().size(), c.fits ? 2 : 1);
    }
}

TEST_F(Dump, LayoutsTheTypeDoesNotCompareMayDifferFromTheRegisters)
{
    // File 20 alike on both sides, the other file's field size differs.
    const struct {
        // The same file number can count for one type and not for another: 164 is compared for a
        // 1300 and not for a 1170, while 252 is the other way round.
        int16_t type, file;
        bool compared;
    } cases[] = {
        {1170, 164, false}, {1300, 164, true},  {1300, 252, false},
        {1170, 252, true},  {3900, 179, false}, {1370, 179, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.file);
        const QString type = QString::number(c.type);
        const QString file = writeFile(dataFile(QStringLiteral("dump.txt")),
                                       crlf({QStringLiteral("[FDS]"), QStringLiteral("000001,%1,20,1,10,1,4").arg(type),
                                             QStringLiteral("000001,%1,%2,1,10,1,4").arg(type).arg(c.file),
                                             QStringLiteral("[File  14]"), QStringLiteral("1,1,1,1,01,11223344")}));
        makeRegister(c.type, commsHttp);
        layout(20, 10, 1, {4});
        // Two bytes here against four in the dump, so this file differs in each case. File 20
        // agrees, which leaves the second file to decide the outcome.
        layout(c.file, 10, 1, {2});
        EXPECT_EQ(restore(file), !c.compared) << commsErrorCode;
        // When the second layout is compared, its difference stops the whole restore, and file 20
        // is not written even though it fits.
        EXPECT_EQ(store->file(20)->rows.contains("01"), !c.compared);
    }
}

TEST_F(Dump, SectionsTheTypeDoesNotTakeAreReadButNotSent)
{
    // F7 stands before C1, so a type that does not take F7 has to read past that section to reach
    // the next.
    const QString file = writeFile(
        dataFile(QStringLiteral("dump.txt")),
        crlf({QStringLiteral("[FDS]"), QStringLiteral("000001,1300,20,1,10,1,4"), QStringLiteral("[File  14]"),
              QStringLiteral("1,1,1,1,01,11223344"), QStringLiteral("[Table F7]"), QStringLiteral("0,0,0,2,ABCD"),
              QStringLiteral("[Table C1]"), QStringLiteral("0,0,0,3,010203")}));
    const struct {
        int16_t type;
        bool c1Sent, f7Sent;
    } cases[] = {{1370, true, false}, {1300, true, false}, {1170, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The dump names type 1300 while the register may be another type. What is sent follows
        // the register's type, and the different type number does not refuse the dump.
        makeRegister(c.type, commsHttp);
        layout(20, 10, 1, {4});
        ASSERT_TRUE(restore(file)) << commsErrorCode;
        EXPECT_TRUE(store->file(20)->rows.contains("01"));
        EXPECT_EQ(store->tables.contains(0xF7), c.f7Sent);
        EXPECT_EQ(store->tables.contains(0xC1), c.c1Sent);
        if (c.c1Sent) {
            EXPECT_EQ(table(0xC1, 3), QByteArray::fromHex("010203"));
        }
        // The file has eight lines. Those of a section that is not sent are counted too, otherwise
        // the display would stop short of the end.
        EXPECT_EQ(frmRVProgress::instance().lbInfo->text(), QStringLiteral("Record 8 of 8 records"));
    }
}

TEST_F(Dump, DumpFilesThatCannotBeUsed)
{
    const QString layoutLine = QStringLiteral("000001,1300,20,1,10,1,4");
    // clang-format off
    const struct {
        const char* name;
        QStringList lines;
        bool result;
        // -1 is the value set before each restore, so it means that no code was given. That holds
        // for a file that is not a dump, which fails without one, and for one with layouts only,
        // which succeeds with nothing to send.
        int code;
        // Errors in the layout part are found before the register is contacted. Errors inside a
        // section show only after the layouts have been compared, so those cases do connect.
        bool contact;
    } cases[] = {
        {"not a dump", {QStringLiteral("FDS"), layoutLine}, false, -1, false},
        {"layouts only", {QStringLiteral("[FDS]"), layoutLine}, true, -1, false},
        {"open quote", {QStringLiteral("[FDS]"), QStringLiteral("\"000001,1300"), QStringLiteral("[File  14]")}, false, 28, false},
        {"not numbers", {QStringLiteral("[FDS]"), QStringLiteral("000001,1300,x,1,10,1,4"), QStringLiteral("[File  14]")}, false, 28, false},
        {"sizes missing", {QStringLiteral("[FDS]"), QStringLiteral("000001,1300,20,3,10,1,4"), QStringLiteral("[File  14]")}, false, 28, false},
        {"no layout for the section", {QStringLiteral("[FDS]"), layoutLine, QStringLiteral("[File  15]"), QStringLiteral("1,1,1,1,01,AA")}, false, 26, true},
        {"not hex", {QStringLiteral("[FDS]"), layoutLine, QStringLiteral("[File  14]"), QStringLiteral("1,1,1,1,01,1122334G")}, false, 28, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeRegister(1300, commsHttp);
        // Matches the layout line of the dumps, so a failure comes from the file's content and not
        // from a layout that differs.
        layout(20, 10, 1, {4});
        const QString file = writeFile(dataFile(QStringLiteral("dump.txt")), crlf(c.lines));
        commsErrorCode = -1;
        EXPECT_EQ(restore(file), c.result);
        EXPECT_EQ(commsErrorCode, c.code);
        EXPECT_EQ(reg->connections() > 0, c.contact);
        EXPECT_FALSE(reg->jobs().contains("/10-00/"));
    }
}

TEST_F(Dump, ASectionThatFailsFailsTheRestoreAndTheNextIsStillSent)
{
    makeRegister(1300, commsMws);
    layout(20, 10, 1, {4});
    const QString file = writeFile(
        dataFile(QStringLiteral("dump.txt")),
        crlf({QStringLiteral("[FDS]"), QStringLiteral("000001,1300,20,1,10,1,4"), QStringLiteral("[File  14]"),
              QStringLiteral("1,1,1,1,01,11223344"), QStringLiteral("[Table C1]"), QStringLiteral("0,0,0,3,010203")}));
    // The fault strikes the first section sent, file 20. The restore goes on to table C1, whose
    // bytes arrive, but one failed section is enough to make the result false.
    reg->addFault(regsim::TcpFault::Code130);
    EXPECT_FALSE(restore(file));
    EXPECT_EQ(table(0xC1, 3), QByteArray::fromHex("010203"));
}

}  // namespace
