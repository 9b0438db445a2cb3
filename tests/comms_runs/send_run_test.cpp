// The send run against emulated registers: the lines of each step, what the
// register's store holds afterwards, the refusals before any traffic, the
// room checks that end the run, the layout refresh and a Stop.

#include "run_fixture.h"

#include "comms_runs/run_services.h"
#include "comms_runs/veltra_send.h"
#include "common/config.h"
#include "common/reg_records.h"
#include "link/comms_context.h"

#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using runtest::Line;

class SendRun : public runtest::RunFixture {
protected:
    void condimentTable(int table)
    {
        exec(QStringLiteral(
                 "INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq, CondoPluNum, "
                 "CondoDesc, CondoLink) VALUES (?, ?, ?, 1, '00000000000001', 'SAUCE', 0)"),
             Parameters{regno, currentComms.regtype, table});
    }
    void srv(int job, const char* value)
    {
        exec(QStringLiteral("INSERT INTO SRVparameter (RegisterNumber, RegType, SRVjob, SRVvalue) VALUES (?, ?, ?, ?)"),
             Parameters{regno, currentComms.regtype, job, QString::fromLatin1(value)});
    }
};

TEST_F(SendRun, EveryGroupOfAFullSendInStepOrderWithItsLine)
{
    struct Case {
        int16_t type;
        int kind;
    } cases[] = {{1300, commsHttp}, {1200, commsMws}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        frmCommsResult::unload();
        frmCommsResult::instance();
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        countRefreshes = 0;
        makeRegister(c.type, c.kind);
        presetLayouts();
        plus(3);
        depts(2);
        srv(901, "0101");
        srv(902, "0202");
        exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RegType, RecordNumber, Data) VALUES (?, ?, 0, ?)"),
             Parameters{regno, c.type, QStringLiteral("0011223344556677")});
        exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, ?, 1, 258)"),
             Parameters{regno, c.type});
        tabs = {};
        tabs.pluOption = 0;
        tabs.time = tabs.dept = tabs.eanLinks = tabs.allRam = tabs.srv = tabs.freeKey = tabs.touch = true;
        VeltraSend();
        const std::vector<Line> want{
            ok("PLU's & EAN's"),
            ok("Date & Time"),
            ok("Departments", "2 records"),
            failed("PLU Linked EANs", "Not Supported"),
            ok("All RAM Data", "ECR requires a SRV Reset"),
            ok("Service Parameters"),
            ok("Free Key Table"),
            failed("Touch Screen Keyboard", "Not Supported"),
        };
        EXPECT_EQ(lines(), want);
        // One job per step that sent, in step order.
        QList<QByteArray> jobs = reg->jobs();
        ASSERT_EQ(jobs.size(), 6);
        for (const QByteArray& j : jobs)
            EXPECT_TRUE(j.startsWith("/10-") || j.startsWith("/40-")) << j.constData();
        EXPECT_TRUE(jobs[3].startsWith("/40-")) << jobs[3].constData();
        ASSERT_NE(store->file(17), nullptr);
        EXPECT_EQ(store->file(17)->rows.size(), 3);
        ASSERT_NE(store->file(1), nullptr);
        EXPECT_EQ(store->file(1)->rows.size(), 2);
        EXPECT_EQ(store->memoryImage.size(), 1);
        EXPECT_FALSE(store->tables.value(208).isEmpty());  // date and time
        EXPECT_EQ(countRefreshes, 1);
        EXPECT_EQ(currentComms.runDatabase, nullptr);
    }
}

TEST_F(SendRun, RefusalsBeforeAnyTraffic)
{
    struct Case {
        int16_t type;
        bool links;       // tick linked EANs (else condiments)
        bool withLayout;  // the file's layout is stored
        Line want;
    } cases[] = {
        {1050, true, true, failed("PLU Linked EANs", "Not Supported")},
        {1170, true, false, failed("PLU Linked EANs", "Not Supported (No FDS)")},
        {1150, false, true, failed("Condiment Table", "Not Supported")},
        {1300, false, false, failed("Condiment Table", "No FDS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        makeRegister(c.type);
        exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum) VALUES ('00000000000001', ?)"),
             Parameters{QStringLiteral("50000000%1").arg(c.type)});
        condimentTable(1);
        tabs = {};
        tabs.eanLinks = c.links;
        tabs.condiments = !c.links;
        frmCommsResult::instance().txtCommsResults->clear();
        VeltraSend();
        EXPECT_EQ(lines(), std::vector<Line>{c.want});
        EXPECT_TRUE(reg->jobs().isEmpty());
        frmCommsResult::unload();
        frmCommsResult::instance();
    }
}

TEST_F(SendRun, NoRoomInFileEndsTheRunAndNothingFollows)
{
    struct Case {
        int16_t type;
        int16_t label;
        int plus, eans;
        const char* reason;
    } cases[] = {
        {1300, 6, 500, 0, "No room in file [500 -> 400]"},
        // EANs share the PLU file when its label is above 6 bytes: 300 PLUs
        // fit, 300 + 200 do not.
        {1200, 7, 300, 200, "No room in file [500 -> 400]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        makeRegister(c.type);
        layout(17, 400, c.label, {6, 0, 3});
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        plus(c.plus);
        eans(c.eans);
        tabs = {};
        tabs.pluOption = 0;
        tabs.time = true;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraSend();
        EXPECT_EQ(lines(), std::vector<Line>{failed("PLU", c.reason)});
        for (const QByteArray& j : reg->jobs())
            EXPECT_FALSE(j.startsWith("/10-")) << j.constData();
        EXPECT_EQ(currentComms.runDatabase, nullptr);
    }
}

TEST_F(SendRun, SeparateEanFileWithoutEansSaysSoBeforeTheSend)
{
    makeRegister(1044, commsSerial);
    presetLayouts();
    plus(2);
    tabs.pluOption = 0;
    VeltraSend();
    EXPECT_EQ(lines(), (std::vector<Line>{failed("EAN's", "No data to send"), ok("PLU's & EAN's")}));
}

TEST_F(SendRun, ModifiedRegisterRefreshesItsLayoutsFirst)
{
    makeRegister(1300);
    presetLayouts();
    // The firmware identity: file 16, a record per kind (4: the developer version).
    layout(16, 6, 1, {20});
    store->file(16)->rows.insert("04", {regsim::textHex("DEV 2.1", 20)});
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = Yes"));
    tabs.time = true;
    VeltraSend();
    EXPECT_EQ(lines(), (std::vector<Line>{ok("Update FDS"), ok("Get Firmware Version", "DEV 2.1"), ok("Date & Time")}));
    EXPECT_FALSE(IsRegisterModified(regno));
    EXPECT_TRUE(reg->jobs().first().startsWith("/90-"));
}

TEST_F(SendRun, FailedLayoutRefreshKeepsTheMarkAndTheStoredLayouts)
{
    makeRegister(1300);
    presetLayouts();
    const int stored = count(QStringLiteral("SELECT Count(*) FROM FDS WHERE RegisterNumber = ?"), Parameters{regno});
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = Yes"));
    store->refused.append("/90-");
    plus(2);
    tabs.pluOption = 0;
    tabs.time = true;
    VeltraSend();
    const std::vector<Line> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].op, QStringLiteral("Update FDS"));
    EXPECT_EQ(got[0].word, QStringLiteral("Failed"));
    EXPECT_EQ(got[1], ok("PLU's & EAN's"));
    EXPECT_EQ(got[2], ok("Date & Time"));
    EXPECT_TRUE(IsRegisterModified(regno));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM FDS WHERE RegisterNumber = ?"), Parameters{regno}), stored);
    EXPECT_EQ(store->file(17)->rows.size(), 2);
}

TEST_F(SendRun, StopDuringAStepAbortsItAndEveryLaterTickedStep)
{
    makeRegister(1300);
    presetLayouts();
    depts(3);
    srv(901, "0101");
    tabs.time = tabs.dept = tabs.srv = true;
    int records = 0;
    QObject::connect(reg.get(), &regsim::TcpRegister::packetReceived, [&](int index) {
        if (index == 1 && ++records == 2)  // the first record packet of the second job
            userAborted = true;
    });
    VeltraSend();
    EXPECT_EQ(lines(),
              (std::vector<Line>{ok("Date & Time"), failed("Departments", "User Aborted"),
                                 failed("Service Parameters", "User Aborted")}));
    EXPECT_EQ(currentComms.runDatabase, nullptr);
    EXPECT_FALSE(serial.PortOpen());
}

TEST_F(SendRun, TouchScreenGoesToTheRegisteredSenderOnlyWhereServed)
{
    int calls = 0;
    comms_runs::touchScreenFunctions().SendKeyData = [&](comms_t& ct, bool progress, QLabel* cmd, QLabel* caption,
                                                         QLabel* info, QProgressBar* bar) {
        ++calls;
        EXPECT_EQ(ct.regtype, 3999);
        EXPECT_TRUE(progress && cmd && caption == info && bar);
        return true;
    };
    makeRegister(1300);
    exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType) VALUES (?, 3999)"), Parameters{regno});
    tabs.touch = true;
    currentComms.regtype = 3999;
    VeltraSend();
    currentComms.regtype = 1370;
    VeltraSend();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lines(),
              (std::vector<Line>{ok("Touch Screen Keyboard", "ECR requires a SRV Reset"),
                                 failed("Touch Screen Keyboard", "Not Supported")}));
}

TEST_F(SendRun, KeyboardCopyTicksFreeKeysAndClearsTheMarkOnlyAfterTheirSend)
{
    makeRegister(1300);
    presetLayouts();
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterKbdCopied = Yes"));
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, 1300, 1, 258)"),
         Parameters{regno});
    tabs.directKey = true;
    tabs.allRam = true;
    VeltraSend();
    EXPECT_EQ(tabs.freeKeyTicks, 1);
    EXPECT_FALSE(tabs.allRam);
    const std::vector<Line> got = lines();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].op, QStringLiteral("All RAM Data"));
    EXPECT_EQ(got[1].op, QStringLiteral("Free Key Table"));
    EXPECT_EQ(got[1], ok("Free Key Table"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM RegisterParameters WHERE RegisterKbdCopied = Yes")), 0);

    // A failed free-key send keeps the mark.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterKbdCopied = Yes"));
    reg->addFault(regsim::TcpFault::RefuseJob);
    VeltraSend();
    const std::vector<Line> again = lines();
    ASSERT_GE(again.size(), 5u);
    EXPECT_EQ(again[again.size() - 2].op, QStringLiteral("Free Key Table"));
    EXPECT_EQ(again[again.size() - 2].word, QStringLiteral("Failed"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM RegisterParameters WHERE RegisterKbdCopied = Yes")), 1);
}

}  // namespace
