// X and Z sales reads against the emulated register on every link kind: the
// jobs, the file, the result lines, and what a failure leaves behind.

#include "sales_fixture.h"

#include "common/output_files.h"
#include "link/fds_layouts.h"
#include "link/forms/frm_comms_results.h"
#include "link/session_drivers.h"
#include "sales/call_in_sales.h"
#include "sales/glu_hdlr.h"

#include <QDir>
#include <QLocale>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using platform::dao::Parameters;
using regsim::bcdKey;
using regsim::packedTotal;
using regsim::textHex;

// Builds the list of n field sizes for a layout. Fields are numbered from 1, so {4, 12} puts 12 at
// index 3, and a field not named keeps size 0. There is no bounds check: each number must lie
// between 1 and n.
QVector<int> sizesAt(int n, std::initializer_list<std::pair<int, int>> fields)
{
    QVector<int> v(n, 0);
    for (auto [k, s] : fields)
        v[k - 1] = s;
    return v;
}

// The file a type-1040 register with the data below gives on 25/03/2024.
const char* const expectedFile =
    "Date,ECR Number,Sales Type,Level/Clerk,Item Number,Item Description,Qty 1,Dlr 1,Qty 2,Dlr 2,Qty 3,Dlr 3\r\n"
    "25/03/2024,%1,1,1,12345,\"ABC\",2,123.45,1,1,0,0\r\n"
    "25/03/2024,%1,1,1,7,\"DEF\",0,0,0,0,0,0\r\n"
    "25/03/2024,%1,1,2,12345,\"ABC\",-1,-0.5,0,0,0,0\r\n"
    "25/03/2024,%1,1,1,4006381333931,\"PENS\",3,7.5,0,0,0,0\r\n"
    "25/03/2024,%1,2,0,12,\"MEAT\",5,0,0,0,0,0\r\n"
    "25/03/2024,%1,3,0,0007,\"\",3,-12.34,0,0,0,0\r\n"
    "25/03/2024,%1,4,0,13,\"\",2,123.45,0,0,0,0\r\n"
    "25/03/2024,%1,5,5,2001,\"\",1,10,0,0,0,0\r\n"
    "25/03/2024,%1,5,18,2001,\"\",2,20,0,0,0,0\r\n"
    "25/03/2024,%1,6,3,0001,\"\",4,0.04,0,0,0,0\r\n";

// Sets up one register whose contents match expectedFile line for line. A change to the data in
// salesRegister has to be made in expectedFile too, and in the totals that the result lines are
// checked for.
class SalesRead : public salestest::SalesFixture {
protected:
    // Makes a fresh type-1040 register on the given link kind, with its layouts, its sales and the
    // files each report clears. Calling it again within a test starts over with full data, which
    // the tests that loop over cases rely on after a Z read.
    void salesRegister(int kind)
    {
        makeRegister(1040, kind);
        // Keeps the wait short in the tests where a register stops answering.
        rvlink::timing().responseSeconds = 1.0;
        // An item record has 24 fields, of which four have a size here: field 1, the description
        // in field 4 and the totals in fields 8 and 24. The third argument of layout matches the
        // key length in bytes, so the item keys below are built with 6 bytes for file 17 and 7 for
        // file 49.
        const QVector<int> item = sizesAt(24, {{1, 2}, {4, 12}, {8, 9}, {24, 9}});
        layout(17, 1000, 6, item);
        layout(49, 1000, 7, item);
        layout(1, 100, 2, sizesAt(8, {{4, 12}, {8, 9}}));
        layout(33, 10, 2, sizesAt(8, {{8, 8}}));
        layout(97, 24, 2, sizesAt(8, {{8, 8}}));
        layout(65, 20, 2, {10});
        layout(66, 100, 2, sizesAt(8, {{8, 8}}));
        layout(81, 20, 2, {10});
        layout(82, 100, 2, sizesAt(8, {{8, 8}}));
        layout(146, 100, 4, {18});
        // The values stand by position: the description is the 4th, t1 the 8th and t2 the 24th, as
        // in the item sizes above. An empty value belongs to a field of size 0.
        const auto rec = [](const QByteArray& desc, const QByteArray& t1, const QByteArray& t2) {
            return QVector<QByteArray>{
                "0000", {}, {}, textHex(desc, 12), {}, {}, {}, t1, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                {},     {}, t2};
        };
        // The amount comes first, in cents, then the quantity: packedTotal(12345, 2) is written to
        // the file as 2,123.45, and packedTotal(100, 1) as 1,1.
        store->addSale(17, bcdKey(12345, 6), rec("ABC", packedTotal(12345, 2), packedTotal(100, 1)));
        // An item with nothing sold still gets its line in the file. The department, transaction
        // and cashier records with zero totals below get none.
        store->addSale(17, bcdKey(7, 6), rec("DEF", packedTotal(0, 0), packedTotal(0, 0)));
        // A second set for file 17, numbered 2, holds the same item again. It comes out as its own
        // line with level 2, quantity -1 and amount -0.5, so sets are not added together.
        store->sales[17].append({2, {{bcdKey(12345, 6), rec("ABC", packedTotal(-50, -1), packedTotal(0, 0))}}});
        store->addSale(49, bcdKey(4006381333931, 7), rec("PENS", packedTotal(750, 3), packedTotal(0, 0)));
        const auto dept = [](const QByteArray& desc, const QByteArray& t) {
            return QVector<QByteArray>{{}, {}, {}, textHex(desc, 12), {}, {}, {}, t};
        };
        store->addSale(1, "0012", dept("MEAT", packedTotal(0, 5)));
        store->addSale(1, "0013", dept("FISH", packedTotal(0, 0)));
        const auto tot = [](const QByteArray& t) { return QVector<QByteArray>{{}, {}, {}, {}, {}, {}, {}, t}; };
        store->addSale(33, "0007", tot(packedTotal(-1234, 3, 5)));
        // A total spelled out as digits: 000012345 with sign C is 123.45 and 00002 with sign C is
        // the quantity 2. The 16 digits fill the 8 bytes that field 8 has in this layout.
        store->addSale(97, "0013", tot("000012345C00002C"));
        store->addSale(97, "0014", tot(packedTotal(0, 0, 5)));
        // The clerk list comes in a file of its own, apart from the clerks' sales. The key 0005
        // gives clerk 5 in the output, but 0012 gives clerk 18, as the key is read as hexadecimal.
        // The department key 0012 above stays 12.
        store->addSale(65, "0005", {textHex("ANN", 10)});
        store->addSale(65, "0012", {textHex("BOB", 10)});
        // The sets are numbered by place in the clerk list and not by clerk: set 1 belongs to
        // clerk 5, the first entry, and set 2 to clerk 18, the second.
        store->sales[66] = {{1, {{"2001", tot(packedTotal(1000, 1, 5))}}},
                            {2, {{"2001", tot(packedTotal(2000, 2, 5))}}}};
        store->addSale(81, "0003", {textHex("CAT", 10)});
        store->sales[82] = {{1, {{"0001", tot(packedTotal(4, 4, 5))}, {"0002", tot(packedTotal(0, 0, 5))}}}};
        // The customer file exists but is empty, so its job runs and reports Ok without adding a
        // line to the output.
        store->sales[146] = {};
        // Ties each report number to the sales files it empties. The clerk and cashier lists, 65
        // and 81, are in none of them and so outlast a Z read.
        store->reportFiles = {{"0140", {66}}, {"0150", {82}},    {"0120", {17, 146}},
                              {"0109", {49}}, {"0100", {1, 33}}, {"0160", {97}}};
        frmCommsResult::instance();  // success lines are shown while the window is open
    }
    // Only a serial register has a pty; with HTTP and MWS the jobs come from the TCP register.
    QList<QByteArray> jobs() const { return pty ? pty->jobs() : reg->jobs(); }
    // Keeps the lines of the results window that have Ok or Failed as a separate word, in the
    // order they were shown. Tests rely on that order to match a line to its section.
    QStringList resultLines() const
    {
        QStringList out;
        for (const QString& l : frmCommsResult::instance().text().split(QStringLiteral("\r\n")))
            if (l.contains(QStringLiteral(" Ok ")) || l.contains(QStringLiteral(" Failed ")))
                out.append(l);
        return out;
    }
    // Reads with a fixed date, the 25/03/2024 that stands in each line of expectedFile. The z flag
    // asks for clearing after the read, and callClerks for the clerk and cashier sections.
    bool read(const QString& name, bool z, bool callClerks = true)
    {
        return CallInSales(currentComms, dataFile(name), QDateTime(QDate(2024, 3, 25), QTime(10, 0)), z, true,
                           callClerks);
    }
    QString file(const QString& name) const { return QString::fromLatin1(readFile(dataFile(name))); }
    // The files of the data folder whose names begin with name.
    QStringList filesOf(const QString& name) const
    {
        // A prefix match also finds a working file left beside the target under a longer name. The
        // filters add hidden files and links whose target is gone, so a leftover of that kind
        // can't go unnoticed.
        return QDir(dataDir()).entryList({name + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
    }
    // Counts the records of all sets of all files, so a test can compare the number before and
    // after a read to see whether anything was cleared.
    int records() const
    {
        int n = 0;
        for (const auto& f : store->sales)
            for (const auto& s : f)
                n += int(s.records.size());
        return n;
    }
};

class EveryLink : public SalesRead, public ::testing::WithParamInterface<int> {};

// Runs the reads in an order that matters: two X reads must give the same file, the Z read must
// still find everything, and only the X read after it may find the register empty.
TEST_P(EveryLink, XReadThenZReadThenNothingLeft)
{
    salesRegister(GetParam());
    // Over MWS every job starts with /20-. Serial and HTTP use /21- for most jobs, but /20- for
    // the clerk sales, the cashier sales and the customer job that ends the read.
    const QString j = GetParam() == commsMws ? QStringLiteral("/20-") : QStringLiteral("/21-");
    const int before = records();
    ASSERT_TRUE(read(QStringLiteral("x1.csv"), false)) << commsErrorCode;
    EXPECT_EQ(jobs(),
              (QList<QByteArray>{(j + "02/11///110001/010001/").toLatin1(), (j + "02/31///110001/010001/").toLatin1(),
                                 (j + "02/01///11/01/").toLatin1(), (j + "02/21///01/01/").toLatin1(),
                                 (j + "02/61///01/01/").toLatin1(), (j + "00/41/").toLatin1(), "/20-02/42///01/01/",
                                 (j + "00/51/").toLatin1(), "/20-02/52///01/01/", "/20-00/92/"}));
    // The marker %1 occurs in every record line, and one call of arg replaces all of them with the
    // register number.
    const QString expected = QString::fromLatin1(expectedFile).arg(regno);
    EXPECT_EQ(file(QStringLiteral("x1.csv")), expected);
    const QStringList lines = resultLines();
    // Ten jobs give eight lines, because fetching the clerk list and the cashier list gets no line
    // of its own and goes with the sales that follow.
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    const char* ops[] = {"Collect PLU Sales",         "Collect EAN Sales",     "Collect Dept Sales",
                         "Collect Transaction Sales", "Collect Hourly Sales",  "Collect Clerk Sales",
                         "Collect Cashier Sales",     "Collect Customer Sales"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(lines[i].contains(QLatin1String(ops[i])) && lines[i].contains(QStringLiteral(" Ok "))) << i;
    }
    // The total adds up both levels: 123.45 from level 1 and -0.50 from level 2 make 122.95. The
    // second amount of 1.00, from field 24, is not part of it.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("$122.95")));
    // The one department with sales has a quantity of 5 but no amount.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("$0.00")));
    EXPECT_EQ(records(), before);  // an X read clears nothing
    EXPECT_TRUE(store->reports.isEmpty());
    // The stored layouts are those of the register, not of the masked headers.
    currentComms.layout.cachedFds = FDSEntry{};
    ASSERT_TRUE(GetFDSEntry(currentComms.layout, 17));
    EXPECT_EQ(currentComms.layout.cachedFds.fieldSize[0], 2);
    EXPECT_EQ(currentComms.layout.cachedFds.numfields, 24);

    ASSERT_TRUE(read(QStringLiteral("x2.csv"), false));
    EXPECT_EQ(file(QStringLiteral("x2.csv")), expected);

    ASSERT_TRUE(read(QStringLiteral("z.csv"), true)) << commsErrorCode;
    EXPECT_EQ(file(QStringLiteral("z.csv")), expected);
    // The order is part of the check. The reports for clerks and cashiers come first, and 0120 is
    // sent twice, at the third place and again at the end, each time with the full range of item
    // numbers.
    EXPECT_EQ(
        store->reports,
        (QList<QByteArray>{"/32-31/0140/", "/32-31/0150/", "/32-31/0120//000000000001-999999999999/", "/32-31/0109/",
                           "/32-31/0100/", "/32-31/0160/", "/32-31/0120//000000000001-999999999999/"}));
    // With the sales cleared only the header line is left. The clerk and cashier lists still hold
    // their names, but without sales they give no lines.
    ASSERT_TRUE(read(QStringLiteral("x3.csv"), false));
    EXPECT_EQ(file(QStringLiteral("x3.csv")),
              QString::fromLatin1(expectedFile).section(QStringLiteral("\r\n"), 0, 0) + "\r\n");
}

// The suite is instantiated for each link kind, with the link's name as test suffix. This covers
// all TEST_P of EveryLink, including the one defined below.
INSTANTIATE_TEST_SUITE_P(Links, EveryLink, ::testing::Values(commsSerial, commsHttp, commsMws), [](const auto& info) {
    return std::string(info.param == commsSerial ? "Serial" : info.param == commsHttp ? "Http" : "Mws");
});

// The file takes its name only when the read ends Ok: while the read runs,
// a file of the name stays as it was; a symbolic link of the name is
// replaced, never written through; the new file keeps the old one's mode.
TEST_P(EveryLink, TheFileTakesItsNameWhenTheReadEndsOk)
{
    salesRegister(GetParam());
    const QString path = dataFile(QStringLiteral("s.csv"));
    writeFile(path, "old\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // Filled from inside the read, when the hourly job reaches the register. That is the only
    // moment at which the test can see the target while the new data is still being collected.
    QByteArray seen;
    const auto look = [&](const QByteArray& job) {
        if (job.contains("02/61/"))  // the hourly sales, halfway through the read
            seen = readFile(path);
    };
    if (pty)
        QObject::connect(pty.get(), &regsim::PtyRegister::jobReceived, look);
    else
        QObject::connect(reg.get(), &regsim::TcpRegister::jobReceived, look);
    const QString expected = QString::fromLatin1(expectedFile).arg(regno);
    ASSERT_TRUE(read(QStringLiteral("s.csv"), false)) << commsErrorCode;
    // Checked before the second read, because the connection stays in place and that read would
    // fill seen again.
    EXPECT_EQ(seen, QByteArray("old\r\n"));
    EXPECT_EQ(file(QStringLiteral("s.csv")), expected);
    EXPECT_EQ(filesOf(QStringLiteral("s.csv")), QStringList{QStringLiteral("s.csv")});
    // Qt reports the owner's rights twice, as Owner and as User bits. The mask drops the Owner
    // bits, so the mode set above with ReadOwner and WriteOwner is compared through its User bits.
    EXPECT_EQ(QFile::permissions(path) & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);

    const QString target = dataFile(QStringLiteral("elsewhere.txt"));
    writeFile(target, "another file\r\n");
    ASSERT_TRUE(QFile::link(target, dataFile(QStringLiteral("l.csv"))));
    ASSERT_TRUE(read(QStringLiteral("l.csv"), false)) << commsErrorCode;
    EXPECT_EQ(readFile(target), QByteArray("another file\r\n"));
    // Reading l.csv would give the right text through a link as well, so the name itself has to be
    // tested.
    EXPECT_FALSE(QFileInfo(dataFile(QStringLiteral("l.csv"))).isSymLink());
    EXPECT_EQ(file(QStringLiteral("l.csv")), expected);
}

// A serial register ends a sales job at once (EOT: nothing to send): that
// section's line is Ok, with $0.00 where it carries a total, and the read goes
// on. Only the last section decides: an X read whose last section was ended at
// once is not Ok (its reason says so) although its file is whole and has its
// name; a Z read clears after it and is Ok.
TEST_F(SalesRead, ASectionEndedAtOnceIsOkButAnXReadWhoseLastWasIsNot)
{
    const QString header = QString::fromLatin1(expectedFile).section(QStringLiteral("\r\n"), 0, 0) + "\r\n";
    struct Case {
        const char* name;
        QList<QByteArray> ended;  // jobs the register ends at once
        bool z;
        bool ok;
        bool wholeFile;  // every record of the register, else the header alone
    } cases[] = {
        {"every section, X", {"/21-", "/20-"}, false, false, false},
        {"the last section, X", {"/20-00/92/"}, false, false, true},
        {"the PLU section, X", {"/21-02/11/"}, false, true, false},
        {"the last section, Z", {"/20-00/92/"}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        salesRegister(commsSerial);
        // Each entry is the beginning of a job, so "/21-" and "/20-" together cover every job of
        // the read, while "/20-00/92/" stands for the customer job alone.
        store->refused = c.ended;
        // A new window and a reset error code keep the lines and the code of one case out of the
        // checks of the next.
        frmCommsResult::unload();
        frmCommsResult::instance();
        commsErrorCode = -1;
        EXPECT_EQ(read(QStringLiteral("e.csv"), c.z), c.ok);
        const QString got = file(QStringLiteral("e.csv"));
        // The expected text falls in three kinds. Where only the PLU section is missing,
        // section(..., 4) skips the header and the three PLU lines, at places 0 to 3, and keeps
        // the rest from PENS on. Ending the customer job costs no lines, as that file is empty
        // anyway.
        if (c.wholeFile)
            EXPECT_EQ(got, QString::fromLatin1(expectedFile).arg(regno));
        else if (!c.ok)
            EXPECT_EQ(got, header);
        else  // no PLU lines, the others all there
            EXPECT_EQ(got, header + QString::fromLatin1(expectedFile).arg(regno).section(QStringLiteral("\r\n"), 4));
        EXPECT_EQ(filesOf(QStringLiteral("e.csv")), QStringList{QStringLiteral("e.csv")});
        const QStringList lines = resultLines();
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& l : lines)
            EXPECT_TRUE(l.contains(QStringLiteral(" Ok "))) << l.toStdString();
        // Picks the two cases in which the PLU job was ended. Its line then carries a total of
        // zero, where a full read has $122.95.
        if (c.ended.size() > 1 || c.ended[0].contains("/11/")) {
            EXPECT_TRUE(lines[0].contains(QStringLiteral("Collect PLU Sales")) &&
                        lines[0].endsWith(QStringLiteral("$0.00")));
        }
        EXPECT_EQ(store->reports.isEmpty(), !c.z);
        if (!c.ok) {
            EXPECT_EQ(GetErrorReason(QStringLiteral("X Read"), false),
                      QStringLiteral("ECR sent no records in its last section"));
        }
        QFile::remove(dataFile(QStringLiteral("e.csv")));
    }
}

// A file that cannot be written whole (here: a limit on the size of the
// files the process writes, as a full disk would) leaves no file at all.
TEST_F(SalesRead, AFileThatCannotBeWrittenWholeLeavesNoFile)
{
    salesRegister(commsHttp);
    // Queues the answer to the one message the read is expected to show. The check that nothing is
    // pending proves that the message did appear.
    dialogs->answer(platform::forms::vbOK,
                    QStringLiteral("Exporting data to file %1 was not successful (Error 75).")
                        .arg(dataFile(QStringLiteral("full.csv"))));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write returns an error instead, which is what the read has to handle.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The header line alone is longer than 64 bytes, so the file can't be completed. Only the soft
    // limit is lowered, which lets the process raise it again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = read(QStringLiteral("full.csv"), false);
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(commsErrorCode, 47);
    EXPECT_EQ(dialogs->pending(), 0u);
    EXPECT_EQ(filesOf(QStringLiteral("full.csv")), QStringList{});
}

TEST_F(SalesRead, FilesAreTheSameInAGermanLocale)
{
    salesRegister(commsHttp);
    ASSERT_TRUE(read(QStringLiteral("c.csv"), false));
    // In a German locale the decimal sign is a comma, and 123.45 written as 123,45 would split
    // into two columns of the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool ok = read(QStringLiteral("de.csv"), false);
    // Restored before the assertion, since a failing ASSERT_TRUE leaves the test at once and the
    // German default would stay for later tests.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(ok);
    EXPECT_EQ(readFile(dataFile(QStringLiteral("de.csv"))), readFile(dataFile(QStringLiteral("c.csv"))));
}

TEST_F(SalesRead, WithoutClerksTheHourlyJobIsJob20)
{
    salesRegister(commsHttp);
    ASSERT_TRUE(read(QStringLiteral("n.csv"), false, false));
    // Leaving out the clerks drops the two lists and the two sales jobs that depend on them, so
    // six of the ten jobs are left. The hourly job stays fifth but now starts with /20-, where the
    // full read over HTTP sends /21-.
    EXPECT_EQ(jobs().size(), 6);
    EXPECT_EQ(jobs().at(4), QByteArray("/20-02/61///01/01/"));
    EXPECT_FALSE(file(QStringLiteral("n.csv")).contains(QStringLiteral(",5,5,2001,")));
}

// What a failed read leaves: no clearing, and a file of its name as it was.
class Failures : public SalesRead, public ::testing::WithParamInterface<int> {};

TEST_P(Failures, ACutDepartmentTransferClearsNothing)
{
    salesRegister(GetParam());
    // The extra records stretch the transfer over several packets, so that cutting it after two
    // leaves it begun but not finished. Keys 100 to 159 don't collide with departments 12 and 13.
    for (int i = 0; i < 60; ++i)  // several department packets
        store->addSale(1, bcdKey(100 + i, 2), {{}, {}, {}, textHex("D", 12), {}, {}, {}, packedTotal(i + 1, 1)});
    if (GetParam() == commsSerial)
        pty->cutAfterFrames("/21-02/01/", 2);
    else if (GetParam() == commsHttp)
        reg->cutAfterLines("/21-02/01/", 2, false);
    else
        reg->dropAfterFrames("/20-02/01/", 2);
    const int before = records();
    const QByteArray earlier = "an earlier read's file\r\n";
    writeFile(dataFile(QStringLiteral("cut.csv")), earlier);
    EXPECT_FALSE(read(QStringLiteral("cut.csv"), true));
    EXPECT_TRUE(store->reports.isEmpty());
    EXPECT_EQ(records(), before);
    EXPECT_EQ(readFile(dataFile(QStringLiteral("cut.csv"))), earlier);
    EXPECT_EQ(filesOf(QStringLiteral("cut.csv")), QStringList{QStringLiteral("cut.csv")});
    // The department section is the third to run, after PLU and EAN. Its failure has to be the
    // last line, which shows that no later section was tried.
    const QStringList results = resultLines();
    ASSERT_FALSE(results.isEmpty());
    EXPECT_TRUE(results.last().contains(QStringLiteral("Collect Dept Sales")) &&
                results.last().contains(QStringLiteral("Failed")));
    EXPECT_EQ(jobs().size(), GetParam() == commsSerial ? 3 : 3);
}

TEST_P(Failures, ARefusedClerkListEndsTheRead)
{
    salesRegister(GetParam());
    if (GetParam() == commsSerial) {
        // A serial register refuses with EOT, which reads as a file without
        // records; one that stops answering after the job fails the read.
        QObject::connect(pty.get(), &regsim::PtyRegister::jobReceived, [this](const QByteArray& job) {
            if (job.startsWith("/21-00/41/"))
                pty->setSilent(true);
        });
    } else {
        store->refused = {GetParam() == commsMws ? "/20-00/41/" : "/21-00/41/"};
    }
    EXPECT_FALSE(read(QStringLiteral("r.csv"), true));
    EXPECT_TRUE(store->reports.isEmpty());
    // Five sections have run and the sixth job is the clerk list. After it comes neither a clerk
    // sales job nor a clearing report, although a Z read was asked for.
    EXPECT_EQ(jobs().size(), 6);
    EXPECT_EQ(filesOf(QStringLiteral("r.csv")), QStringList{});
}

// A section's failed line gives that section's own reason, whatever code an
// earlier step left behind (here a failed database update's).
TEST_P(Failures, AFailedSectionGivesItsOwnReason)
{
    salesRegister(GetParam());
    if (GetParam() == commsSerial) {
        QObject::connect(pty.get(), &regsim::PtyRegister::jobReceived, [this](const QByteArray& job) {
            // Set anew at each job, so the register goes silent at the transaction job only and
            // answers those before it.
            pty->setSilent(job.startsWith("/21-02/21/"));
        });
    } else {
        store->refused = {GetParam() == commsMws ? "/20-02/21/" : "/21-02/21/"};
    }
    // Runs one failing read with the given code left in commsErrorCode and returns the reason from
    // the failed line. The reason is taken from column 70 on, so it depends on the fixed width of
    // the text before it. Exactly one line may say Failed, as the read ends at that section.
    const auto reason = [this](int16_t before) {
        frmCommsResult::unload();
        frmCommsResult::instance();
        if (pty)
            pty->setSilent(false);  // the register that fell silent at the last read answers again
        commsErrorCode = before;
        EXPECT_FALSE(read(QStringLiteral("t.csv"), false));
        const QStringList failed = resultLines().filter(QStringLiteral(" Failed "));
        EXPECT_EQ(failed.size(), 1) << failed.join('\n').toStdString();
        EXPECT_TRUE(!failed.isEmpty() && failed[0].contains(QStringLiteral("Collect Transaction Sales")))
            << failed.join('\n').toStdString() << jobs().join(' ').toStdString();
        return failed.isEmpty() ? QString() : failed[0].mid(70);
    };
    // The first run, with -1 left behind, gives the reason to compare with. The second starts from
    // 50 and must end with the same text.
    const QString own = reason(-1);
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(reason(50), own);
    EXPECT_NE(own, QStringLiteral("Database Update Failed"));
}

INSTANTIATE_TEST_SUITE_P(Links, Failures, ::testing::Values(commsSerial, commsHttp, commsMws), [](const auto& info) {
    return std::string(info.param == commsSerial ? "Serial" : info.param == commsHttp ? "Http" : "Mws");
});

TEST_F(SalesRead, StopDuringThePluTransfer)
{
    salesRegister(commsSerial);
    // The flag goes up as the PLU job arrives, so the stop falls inside a running transfer and not
    // between two sections.
    QObject::connect(pty.get(), &regsim::PtyRegister::jobReceived, [](const QByteArray& job) {
        if (job.startsWith("/21-02/11/"))
            userAborted = true;
    });
    EXPECT_FALSE(read(QStringLiteral("s.csv"), true));
    // The flag is global and would stop the reads of later tests too.
    userAborted = false;
    EXPECT_TRUE(store->reports.isEmpty());
    EXPECT_EQ(pty->jobs().size(), 1);
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("s.csv"))));
    EXPECT_EQ(filesOf(QStringLiteral("s.csv")), QStringList{});
}

TEST_F(SalesRead, AnUnwritableFileClearsNothing)
{
    salesRegister(commsHttp);
    // On Linux every write to /dev/full fails for lack of space, although the file opens normally.
    // A Z read is used because only there could a clearing wrongly follow the failure.
    dialogs->answer(platform::forms::vbOK,
                    QStringLiteral("Exporting data to file /dev/full was not successful (Error 61)."));
    EXPECT_FALSE(
        CallInSales(currentComms, QStringLiteral("/dev/full"), QDateTime::currentDateTime(), true, true, true));
    EXPECT_EQ(commsErrorCode, 47);
    EXPECT_TRUE(store->reports.isEmpty());
    EXPECT_EQ(dialogs->pending(), 0u);
}

TEST_F(SalesRead, AFrameRepeatedAfterALostAckIsTakenOnce)
{
    salesRegister(commsSerial);
    // With its acknowledgement lost the register sends the same block again. Taken twice, it would
    // add a second line for an item and the comparison with expectedFile would fail. The count of
    // pending faults shows that the loss really took place.
    pty->addFault(regsim::Fault::AckLost, 2);  // the second PLU record block
    ASSERT_TRUE(read(QStringLiteral("a.csv"), false)) << commsErrorCode;
    EXPECT_EQ(file(QStringLiteral("a.csv")), QString::fromLatin1(expectedFile).arg(regno));
    EXPECT_EQ(pty->pendingFaults(), 0);
}

TEST_F(SalesRead, GluBufferReadAndClearing)
{
    makeRegister(1170, commsMws);
    layout(145, 100, 3, {28});
    // The layout has a single field of 28 bytes, which is 56 hexadecimal digits, so the value is
    // filled up with zeros to that length.
    store->addSale(145, "001234", {QByteArray("0005000000125000000000100C").leftJustified(56, '0')});
    // GetGLUBuffer takes the file name and the mode letter from globals, so both must be set
    // before the call. The letter appears in the progress caption.
    OutputFileName = dataFile(QStringLiteral("glu.csv"));
    ReportModeLetter = QStringLiteral("Z");
    ASSERT_TRUE(GetGLUBuffer(currentComms, true));
    EXPECT_EQ(reg->jobs().last(), QByteArray("/20-00/91/"));
    EXPECT_EQ(file(QStringLiteral("glu.csv")), QStringLiteral("001234,\"0005\",1.25,0.01,0,0,0\r\n"));
    EXPECT_EQ(ProgressCaption, QStringLiteral("Z Read GLU Buffer into file ") + OutputFileName);
    // The buffer is emptied by a separate call: GetGLUBuffer only reads, and ZedGLUs sends the
    // report that clears file 145. The report's files are therefore needed only from here on.
    store->reportFiles = {{"0180", {145}}};
    ASSERT_TRUE(ZedGLUs(currentComms, true));
    EXPECT_EQ(store->reports, QList<QByteArray>{"/32-31/0180/"});
    // An empty buffer: an empty file, and success.
    ASSERT_TRUE(GetGLUBuffer(currentComms, false));
    EXPECT_TRUE(readFile(OutputFileName).isEmpty());

    makeRegister(1170, commsHttp);
    layout(145, 100, 3, {28});
    OutputFileName = dataFile(QStringLiteral("glu2.csv"));
    // Over HTTP the flag picks the job: true sends /21-00/91/ and false sends /20-00/91/. Over
    // MWS, above, true gave the /20- form.
    ASSERT_TRUE(GetGLUBuffer(currentComms, true));
    EXPECT_EQ(reg->jobs().last(), QByteArray("/21-00/91/"));
    ASSERT_TRUE(GetGLUBuffer(currentComms, false));
    EXPECT_EQ(reg->jobs().last(), QByteArray("/20-00/91/"));

    // No GLU buffer: code 30, no job, no file.
    for (int16_t type : {1200, 1370}) {
        makeRegister(type, commsHttp);
        OutputFileName = dataFile(QStringLiteral("none%1.csv").arg(type));
        // Starts from 0 so that the 30 checked below can only come from this call.
        commsErrorCode = 0;
        EXPECT_FALSE(GetGLUBuffer(currentComms, false));
        EXPECT_EQ(commsErrorCode, 30);
        EXPECT_TRUE(reg->jobs().isEmpty());
        EXPECT_FALSE(QFile::exists(OutputFileName));
    }
}

// The GLU buffer's file takes its name only when the read ends Ok: a
// symbolic link of the name is replaced, never written through, and a read
// the register refuses leaves the file of the name as it was.
TEST_F(SalesRead, TheGluFileTakesItsNameWhenTheReadEndsOk)
{
    struct Case {
        const char* name;
        bool link;     // the name is a symbolic link to another file
        bool refused;  // the register refuses the job
    };
    const Case cases[] = {
        {"plain", false, false},
        {"link", true, false},
        {"refused", false, true},
        {"refused link", true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRegister(1170, commsHttp);
        layout(145, 100, 3, {28});
        store->addSale(145, "001234", {QByteArray("0005000000125000000000100C").leftJustified(56, '0')});
        if (c.refused)
            store->refused = {"/20-00/91/"};
        // Each case gets numbered names of its own, so no file or link from an earlier case can
        // affect the result.
        const QString path = dataFile(QStringLiteral("GLU%1.CSV").arg(++n));
        const QString target = dataFile(QStringLiteral("elsewhere%1.txt").arg(n));
        writeFile(target, "another file\r\n");
        if (c.link)
            ASSERT_TRUE(QFile::link(target, path));
        else
            writeFile(path, "old\r\n");
        OutputFileName = path;
        ReportModeLetter = QStringLiteral("X");
        EXPECT_EQ(GetGLUBuffer(currentComms, false), !c.refused);
        EXPECT_EQ(readFile(target), QByteArray("another file\r\n"));
        // The link survives only when the register refuses the job. After a successful read a
        // regular file stands in its place, and the file it pointed to is unchanged in either
        // case.
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.link && c.refused);
        // Reading a link that was left in place gives the text of its target, so the expected
        // content after a refusal depends on how the case was set up.
        if (c.refused)
            EXPECT_EQ(readFile(path), c.link ? QByteArray("another file\r\n") : QByteArray("old\r\n"));
        else
            EXPECT_EQ(file(QFileInfo(path).fileName()), QStringLiteral("001234,\"0005\",1.25,0.01,0,0,0\r\n"));
        EXPECT_EQ(filesOf(QFileInfo(path).fileName()), QStringList{QFileInfo(path).fileName()});
    }
}

}  // namespace
