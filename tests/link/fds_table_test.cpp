// Layouts in table FDS: scan_fds stores, the look-ups load, and the fixed
// layouts of the types that cannot upload theirs.

#include "fixtures.h"
#include "db_engine.h"
#include "fds_rows.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/record_fields.h"
#include "link/fds_layouts.h"
#include "link/fds_table.h"
#include "link/fixed_layouts.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace platform::dao;

// A layout packet as the hex links hand it on: "/HDR1/" and its pairs' bytes.
QByteArray layoutBytes(QByteArray text)
{
    // The conversion works in place on the by-value copy. The check is an EXPECT because gtest's
    // ASSERT macros need a function that returns void.
    EXPECT_TRUE(rvlink::hexPacketBytes(text));
    return text;
}

// Gives each test its own FDS table and a context for register 000001 of type 1350. The capacities
// and commsErrorCode are globals, so SetUp resets them to keep one test's values out of the next.
class FdsTableTest : public testsupport::ScriptedTest {
protected:
    void SetUp() override
    {
        testsupport::resetEngineToAdmin();
        fds = std::make_unique<testsupport::FdsRows>();
        db = fds->database();
        // The context borrows this pointer; db keeps the database open until TearDown.
        ct.run.runDatabase = db.get();
        ct.layout.setRegisterNumber(QStringLiteral("000001"));
        ct.layout.regtype = 1350;
        resetRegisterCapacities();
        commsErrorCode = -1;
    }
    void TearDown() override
    {
        // Released in reverse order of SetUp: the handle, then the rows object that gave it out,
        // then the engine.
        db.reset();
        fds.reset();
        DBEngine().reset();
    }
    // Counts the FDS rows that match an SQL condition, by default all of them. A DAO snapshot's
    // RecordCount is complete only once the last row has been visited, hence MoveLast; the EOF
    // test comes first because MoveLast fails on an empty set.
    long rows(const QString& where = QStringLiteral("1=1"))
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM FDS WHERE ") + where, dbOpenSnapshot);
        long n = 0;
        if (!rs->isEOF()) {
            rs->MoveLast();
            n = rs->RecordCount();
        }
        rs->Close();
        return n;
    }

    std::unique_ptr<testsupport::FdsRows> fds;
    DatabasePtr db;
    comms_t ct;
};

TEST_F(FdsTableTest, ReceivedLayoutReplacesTheRowAndLoadsBack)
{
    // The bytes read as file 11 (17), 000064 (100 records), three zero bytes, flags 01 and 00,
    // label size 02, then field sizes 06, 00 and 03. The second packet differs only in its count,
    // 65 hex or 101, which shows that the later one won.
    scan_fds(ct, layoutBytes("/HDR1/11000064000000010002060003"));
    scan_fds(ct, layoutBytes("/HDR1/11000065000000010002060003"));
    EXPECT_EQ(rows(), 1);
    FDSEntry f;
    // The short number "1" finds the row stored under 000001.
    ASSERT_TRUE(getRVFDSEntry(QStringLiteral("1"), 17, f));
    EXPECT_EQ(f.NumRecords, 101);
    EXPECT_EQ(f.numfields, 3);
    EXPECT_EQ(f.labelsize, 2);
    EXPECT_EQ(f.fieldSizeByNumber[3], 3);
    ASSERT_TRUE(GetFDSEntry(ct.layout, 17));
    EXPECT_EQ(fds_label_size(ct.layout, 17), 2);
    EXPECT_EQ(fds_file_size(ct.layout, 17), 101);
    // Sizes land by field number, not by their order in the list: field 1 in d[0], field 3 in
    // d[2]. Field 5 is not in the layout, so d[4] stays 0.
    const dataSize_t d = fds_data_sizes(ct.layout, 17, {3, 1, 0, 5});
    EXPECT_EQ(d[0], 6);
    EXPECT_EQ(d[2], 3);
    EXPECT_EQ(d[4], 0);
    // A second row for the same file makes the layout missing.
    db->Execute(QStringLiteral("INSERT INTO FDS (RegisterNumber, FileNumber, NumFields) VALUES ('000001', 17, 3)"));
    FDSEntry g;
    EXPECT_FALSE(getRVFDSEntry(QStringLiteral("000001"), 17, g));
    EXPECT_FALSE(GetFDSEntry(ct.layout, 1));
    EXPECT_EQ(ct.layout.cachedFds.FileNumber, 17);  // the cache keeps what it held
}

TEST_F(FdsTableTest, FixedLayoutsOf1010And1020)
{
    auto rs = db->OpenRecordset(QStringLiteral("FDS"), dbOpenTable);
    // The save adds its rows through this open recordset, so it has to be set before the call.
    ct.run.currentRecordset = rs.get();
    ct.layout.regtype = 1010;
    MaxNumbersFile1 = 20;
    MaxNumbersFile17 = 1200;
    MaxNumbersFile145 = 0;
    MaxNumbersFile65 = 8;
    MaxNumbersFile81 = 0;
    EXPECT_TRUE(Save1020FdsData(ct));
    rs->Close();
    // Files whose capacity is 0, here 145 and 81, get no row at all.
    EXPECT_EQ(rows(), 2 + 4 + 7);
    EXPECT_EQ(rows(QStringLiteral("FileNumber = 145 OR FileNumber = 81")), 0);
    EXPECT_EQ(rows(QStringLiteral("RegType = 1010")), 13);
    FDSEntry f;
    ASSERT_TRUE(getRVFDSEntry(QStringLiteral("000001"), 17, f));
    EXPECT_EQ(f.NumRecords, 1200);
    EXPECT_EQ(f.labelsize, 3);
    EXPECT_EQ(f.numfields, 15);
    // fieldSize counts from 0, unlike fieldSizeByNumber, so this is the size of field 8.
    EXPECT_EQ(f.fieldSize[7], 18);
}

TEST_F(FdsTableTest, FixedLayoutsOf801AreAllWritten)
{
    auto rs = db->OpenRecordset(QStringLiteral("FDS"), dbOpenTable);
    ct.run.currentRecordset = rs.get();
    ct.layout.regtype = 801;
    PluCapacity = 200;
    EXPECT_TRUE(Save801FdsData(ct));
    rs->Close();
    // Unlike the 1010 save, files without capacity still get their row, with NumRecords 0.
    EXPECT_EQ(rows(), 9);
    EXPECT_EQ(rows(QStringLiteral("NumRecords = 0")), 7);  // files 1 (no departments read), 33, 81, 82, 113, 160, 164
    EXPECT_EQ(rows(QStringLiteral("FileNumber = 160 AND LabelSize = 0")), 1);
}

TEST_F(FdsTableTest, ARowThatCannotBeStoredFailsTheSave)
{
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX RegFile ON FDS (RegisterNumber, FileNumber)"), dbFailOnError);
    // Occupies the key of file 18, so that the unique index refuses the save's own row for that
    // file.
    db->Execute(QStringLiteral("INSERT INTO FDS (RegisterNumber, FileNumber) VALUES ('000001', 18)"), dbFailOnError);
    auto rs = db->OpenRecordset(QStringLiteral("FDS"), dbOpenTable);
    ct.run.currentRecordset = rs.get();
    ct.layout.regtype = 1020;
    EXPECT_FALSE(Save1020FdsData(ct));
    rs->Close();
    // The error code outlives the later successful stores, while lastDbErrorNumber does not. A
    // caller has to go by the return value or commsErrorCode.
    EXPECT_EQ(commsErrorCode, 24);
    EXPECT_EQ(lastDbErrorNumber, 0);  // the rows after it stored
    // The row inserted above plus the six the save stored; one refused row does not stop the rest.
    EXPECT_EQ(rows(), 1 + 6);
}

TEST(FixedLayoutSizes, SetDataSizes)
{
    const dataSize_t none = SetDataSizes();
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](int16_t v) { return v == 0; }));
    // Arguments fill the sizes from the front and the remainder stays 0.
    const dataSize_t one = SetDataSizes(95);
    EXPECT_EQ(one[0], 95);
    EXPECT_TRUE(std::all_of(one.begin() + 1, one.end(), [](int16_t v) { return v == 0; }));
}

}  // namespace
