// The retrieve run: one transaction per database step, the reasons of failed
// requests, the all-files step, and the sales and GLU reads' dialogs.

#include "run_fixture.h"

#include "comms_runs/run_globals.h"
#include "comms_runs/sales_reads.h"
#include "comms_runs/veltra_retrieve.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/output_files.h"
#include "common/reg_records.h"
#include "link/job_strings.h"
#include "link/session_drivers.h"
#include "platform/forms/msgbox.h"
#include "receive/dispatcher.h"
#include "sales/rtv_file_names.h"
#include "sales/sales_state.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using runtest::Line;

// Drives retrieve runs against a simulated register and checks what each run leaves behind: result
// lines, tables, files, dialogs and jobs sent. A test makes a register, stores its layouts, picks
// the steps in tabs and queues the dialog answers before it calls VeltraRetrieve. Much of the
// state is global (currentComms, tabs, userAborted, bUserCancelled, the result window), so loops
// over cases reset what the previous case left.
class RetrieveRun : public runtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        commsRunVerb = QStringLiteral("Retrieving");
    }
    // Handlers live in a table that outlasts the test, and one of them holds a reference to a
    // local counter, so both are emptied before the next test can reach them.
    void TearDown() override
    {
        rvrecv::registerReceiveHandler(13, {});
        rvrecv::registerReceiveHandler(17, {});
        RunFixture::TearDown();
    }
    // The condiment request's packets taken by a stand-in of handler 17:
    // every record packet stored as one row.
    void standInCondimentHandler()
    {
        // The insert goes through the run's own database, so it falls under the step's transaction
        // and vanishes with it on a failure. Packets numbered 0 or lower store nothing; returning
        // 0 means accepted.
        rvrecv::registerReceiveHandler(17, [](comms_t& ct, int32_t packet, QByteArray&) -> int16_t {
            if (packet > 0)
                ct.run.runDatabase->Execute(
                    QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, CondoTable, CondoPluSeq, CondoDesc) "
                                   "VALUES (?, 1, 1, 'NEW')"),
                    platform::dao::dbFailOnError, Parameters{ct.layout.registerNumber()});
            return 0;
        });
    }
    // Register 12, a serial 1040 whose sales are one PLU (12345 "ABC"):
    // its last section is the hourly sales.
    void salesRegister()
    {
        makeRegister(1040, commsSerial, 12);
        rvlink::timing().responseSeconds = 1.0;
        // Gives count field sizes, all 0 but the listed ones. Fields are numbered from 1 and the
        // vector from 0: sized(8, {{8, 8}}) is seven zeros and then 8. A field number must not
        // exceed count.
        const auto sized = [](int count, std::initializer_list<std::pair<int, int>> fields) {
            QVector<int> v(count, 0);
            for (auto [k, size] : fields)
                v[k - 1] = size;
            return v;
        };
        layout(17, 1000, 6, sized(24, {{1, 2}, {4, 12}, {8, 9}, {24, 9}}));
        layout(1, 100, 2, sized(8, {{4, 12}, {8, 9}}));
        layout(33, 10, 2, sized(8, {{8, 8}}));
        layout(97, 24, 2, sized(8, {{8, 8}}));
        // The indices run one below the field numbers of file 17: item[3] is field 4, item[7]
        // field 8, item[23] field 24. The amount 12345 with count 2 comes out in the sales file as
        // 2 and 123.45.
        QVector<QByteArray> item(24);
        item[0] = "0000";
        item[3] = regsim::textHex("ABC", 12);
        item[7] = regsim::packedTotal(12345, 2);
        item[23] = regsim::packedTotal(0, 0);
        store->addSale(17, regsim::bcdKey(12345, 6), item);
        // These files are present but hold no sales, so the PLU above is the only record of the
        // read.
        store->sales[1] = {};
        store->sales[33] = {};
        store->sales[97] = {};
    }
    QStringList condiments()
    {
        QStringList out;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT CondoDesc FROM CondimentTables ORDER BY CondoDesc"),
                                    platform::dao::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).Value().toString();
        return out;
    }
};

TEST_F(RetrieveRun, ACondimentStepKeepsTheOldRowsWhenRefusedAndReplacesThemWhenDone)
{
    makeRegister(1300);
    layout(17, 100, 6, {6, 0, 3});
    layout(20, 10, 1, {2});
    store->file(20)->rows.insert("01", {"ABCD"});
    exec(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, CondoTable, CondoPluSeq, CondoDesc) "
                        "VALUES (?, 1, 1, 'OLD')"),
         Parameters{regno});
    standInCondimentHandler();
    tabs.getCondiments = true;
    reg->refuseFile(20);
    VeltraRetrieve();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].word, QStringLiteral("Failed"));
    // OLD survives and no transaction stays open, so a refused step must undo whatever it had
    // already changed.
    EXPECT_EQ(condiments(), QStringList{QStringLiteral("OLD")});
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);

    makeRegister(1300);  // a register of the same kind that serves file 20
    layout(17, 100, 6, {6, 0, 3});
    layout(20, 10, 1, {2});
    store->file(20)->rows.insert("01", {"ABCD"});
    exec(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, CondoTable, CondoPluSeq, CondoDesc) "
                        "VALUES (?, 1, 1, 'OLD2')"),
         Parameters{regno});
    VeltraRetrieve();
    EXPECT_EQ(lines().back(), ok("Condiment Tables"));
    // OLD belongs to the first register and stays; OLD2, stored under this register's number,
    // gives way to NEW.
    EXPECT_EQ(condiments(), (QStringList{QStringLiteral("NEW"), QStringLiteral("OLD")}));
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    // The handlers reach the database through this pointer during a run, and it must be null again
    // once the run is over.
    EXPECT_EQ(currentComms.run.runDatabase, nullptr);
}

TEST_F(RetrieveRun, ARegisterListedWithoutItsLeadingZerosIsReadUnderItsKeyedNumber)
{
    // Its settings row holds 12; its layouts and rows are keyed 000012.
    makeRegister(1300, commsSerial, 12);
    // The row is shortened first; the settings have to be loaded from it again before they are
    // carried over into currentComms.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterNumber = '12'"));
    setCommsParamsForRegno(QStringLiteral("12"));
    ASSERT_TRUE(setRvCtFromCommsParams());
    // The short 12 of the settings row has to come out as 000012 here, or the layouts stored next
    // would not be found.
    ASSERT_EQ(currentComms.layout.registerNumber(), regno);
    layout(17, 100, 6, {6, 0, 3});
    layout(20, 10, 1, {2});
    store->file(20)->rows.insert("01", {"ABCD"});
    standInCondimentHandler();
    tabs.getCondiments = true;
    VeltraRetrieve();
    EXPECT_EQ(lines(), std::vector<Line>{ok("Condiment Tables")});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT CondoDesc FROM CondimentTables WHERE RegisterNumber = ?"),
                                platform::dao::dbOpenSnapshot, Parameters{regno});
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("NEW"));
}

TEST_F(RetrieveRun, DamagedOrRepeatedLinksFailTheStepAndKeepTheLinks)
{
    // The same link twice (the site database's key on PluNum and EanNum
    // refuses it), and a block that counts two links but carries one (the
    // second would be an empty link): the step fails, the links stay; the
    // reason blames the database for the first, the register's data for the second.
    struct Case {
        const char* name;
        QByteArray block;
        const char* reason;
        // clang-format off
    } cases[] = {
        {"the same link twice", "00010200" "04012345678901" "000123" "04012345678901" "000123",
         "Database Update Failed"},
        {"a count beyond the links", "00010200" "04012345678901" "000123", "Bad Data Received from ECR"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRegister(1370, commsSerial);
        layout(13, 100, 7, {3});
        exec(QStringLiteral("DELETE FROM tblLinkedBarcodes"));
        exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum, LocationNumber) VALUES "
                            "('000124', '05000000000017', 1)"));
        pty->setFile(13, {"/HDR1/0D00006400000001010703", c.block});
        tabs.getEanLinks = true;
        // A fresh result window for each case, so that lines() returns the lines of this run only;
        // the other loops do the same.
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraRetrieve();
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0], failed("PLU Linked EANs", c.reason));
        // The first link of each block is a good one and may be stored before the failure, so a
        // total of 1 shows that it was undone too, not only that the old link was kept.
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 1);
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes WHERE PluNum = '000124'")), 1);
    }
}

TEST_F(RetrieveRun, TheLayoutRefreshAndTheClearedMarkShareOneTransaction)
{
    struct Case {
        const char* name;
        bool modified;  // else the box is ticked
        bool refused;
        std::vector<Line> want;
    } cases[] = {
        {"modified", true, false, {ok("Update FDS"), ok("Get Firmware Version", "DEV 1300")}},
        {"ticked", false, false, {ok("Update FDS"), ok("Get Firmware Version", "DEV 1300")}},
        {"refused", true, true, {failed("Update FDS", "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRegister(1300);
        layout(17, 100, 7, {6});  // stored: one old layout
        regsim::defineProfile(*store, 1300);
        if (c.refused)
            store->refused.append("/90-");
        exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = ? WHERE RegisterNumber = ?"),
             Parameters{c.modified, regno});
        tabs = {};
        // The box is ticked only when the mark is not set, so every case has exactly one cause for
        // the refresh.
        tabs.getFds = !c.modified;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraRetrieve();
        expectLines(c.want);
        // On success the single old layout is replaced by one per file of the type's profile; when
        // refused it is still the one stored above.
        EXPECT_EQ(count(QStringLiteral("FDS WHERE RegisterNumber = ?"), Parameters{regno}),
                  c.refused ? 1 : int(regsim::profileFiles(1300).size()));
        // The mark is cleared only along with stored layouts, so after a refusal the next run
        // tries the refresh again.
        EXPECT_EQ(IsRegisterModified(regno), c.refused);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    }
}

TEST_F(RetrieveRun, GluReadsOnlyWhereTheGateAndTheReaderServe)
{
    struct Case {
        int16_t type;
        bool dialog;
        std::vector<Line> want;
    } cases[] = {
        {1350, false, {failed("GLU Buffer", "Not Supported on an RZ-1350")}},
        // Let through by the run, refused by the reader (code 30).
        {1200, true, {failed("X Read of GLU Buffer", ""), failed("X Read of GLU Buffer", "Not Supported (No FDS)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        makeRegister(c.type);
        profileLayouts();
        tabs = {};
        // For glu, 2 is the X read of the buffer and 1 the Z read, which also clears it; 0 leaves
        // the step out.
        tabs.glu = 2;
        const size_t asked = dialogs->prompts().size();
        if (c.dialog)
            dialogs->answerSave(dataFile(QStringLiteral("glu.csv")));
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraRetrieve();
        // The 1350 is turned away before a file is asked for. The 1200 gets as far as the dialog
        // and then gives two lines, one without a reason and one with it.
        expectLines(c.want);
        EXPECT_EQ(dialogs->prompts().size(), asked + (c.dialog ? 1 : 0));
        EXPECT_TRUE(jobs().isEmpty());
    }
}

// A register that refuses the GLU read: an end of transmission for the job on
// serial, code 130 over MWS, the status "403 Forbidden" over HTTP.
TEST_F(RetrieveRun, ARefusedGluReadNamesTheRefusal)
{
    struct Case {
        int kind;
        const char* reason;
    } cases[] = {
        {commsSerial, "Refused by ECR"},
        {commsMws, "Refused by ECR"},
        {commsHttp, "ECR answered HTTP 403 Forbidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        exec(QStringLiteral("DELETE FROM RegisterParameters"));
        makeRegister(1170, c.kind);
        profileLayouts();
        store->addSale(145, "001234", {QByteArray("0005000000125000000000100C").leftJustified(56, '0')});
        store->refused = {"/2"};
        tabs = {};
        tabs.glu = 2;
        frmCommsResult::unload();
        frmCommsResult::instance();
        dialogs->answerSave(dataFile(QStringLiteral("glu.csv")));
        VeltraRetrieve();
        EXPECT_EQ(lines(), (std::vector<Line>{failed("X Read of GLU Buffer", c.reason)}));
        // The file was already chosen in the dialog, but a refused read must not leave one behind,
        // not even an empty one.
        EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("glu.csv"))));
    }
}

TEST_F(RetrieveRun, ReasonsOfFailedRequests)
{
    makeRegister(1300);
    presetLayouts();
    // A logo line refused by the logo's handler, which sets no code.
    layout(161, 6, 1, {2});
    store->file(161)->rows.insert("01", {"AB"});
    // Returns 1 for a record packet and 0 otherwise: a refusal without any code, which the run can
    // only report as Unknown Error.
    rvrecv::registerReceiveHandler(13, [](comms_t&, int32_t packet, QByteArray&) -> int16_t { return packet > 0; });
    rvrecv::registerReceiveHandler(4, {});  // the departments' handler not installed
    tabs.getLogo = tabs.getFuncText = tabs.getDepts = tabs.getTouch = tabs.getEans = true;
    VeltraRetrieve();
    // Lines follow the run's fixed order, not the order of the ticks above: touch comes before
    // departments. A failed step does not keep the later ones from running.
    const std::vector<Line> want{
        failed("Receipt Logo", "Unknown Error"),
        failed("Function Text", "Not Supported (No FDS)"),
        failed("Touch Screen Keyboard", "Not Supported (No FDS)"),
        failed("Departments", "Error 5 from handler_dispatch: dept_handler not installed"),
        failed("EANs", "Not Supported"),
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(RetrieveRun, AllFilesStep)
{
    ConfigValues[20] = true;
    makeRegister(1300);
    int logos = 0;  // packets of the logo request
    rvrecv::registerReceiveHandler(13, [&](comms_t&, int32_t, QByteArray&) -> int16_t {
        ++logos;
        return 0;
    });
    tabs.suck = tabs.getLogo = true;
    // Cancel in the warning ends the run: no later step.
    dialogs->answer(platform::forms::vbCancel, QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"));
    VeltraRetrieve();
    // Cancel counts like a Stop: the flag is set, no line is written, and the ticked logo step is
    // not reached.
    EXPECT_TRUE(userAborted);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(logos, 0);
    EXPECT_EQ(currentComms.run.runDatabase, nullptr);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Please be aware . . ."));
    // The second button of an OK and Cancel box is Cancel, so pressing Enter without reading does
    // not start the dump.
    EXPECT_EQ(dialogs->prompts()[0].defaultButton(), platform::forms::vbDefaultButton2);

    // A type without the dump: no warning.
    userAborted = false;
    // With the abort flag taken back, only the type is changed. The dump then fails for want of a
    // layout, and this time the run goes on to the logo.
    currentComms.layout.regtype = 1171;
    VeltraRetrieve();
    EXPECT_EQ(lines(), (std::vector<Line>{failed("All ECR Files", "Not Supported (No FDS)"), ok("Receipt Logo")}));
    EXPECT_EQ(dialogs->prompts().size(), 1u);
}

TEST_F(RetrieveRun, TheDumpOfAllFilesIsKeptOnlyWhole)
{
    ConfigValues[20] = true;
    struct Case {
        const char* name;
        bool refuseLayouts;
        int stopAtJob;  // 0: no Stop
        std::vector<Line> want;
    } cases[] = {
        {"done", false, 0, {ok("All ECR Files")}},
        {"refused", true, 0, {failed("All ECR Files", "")}},
        // Stopped at the second file's job: the failure, then the Stop.
        {"stopped", false, 3, {failed("All ECR Files", ""), failed("All ECR Files", "User Aborted")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRegister(1300);
        profileLayouts();
        store->file(17)->rows.insert("00000000000001", {"AB"});
        if (c.refuseLayouts)
            store->refused.append("/90-");
        userAborted = false;
        // Jobs are counted from 1, so 0 never matches and means no Stop. Setting the flag from
        // inside a job is how a Stop during the transfer looks to the run.
        onJob([&](int k, const QByteArray&) {
            if (k == c.stopAtJob)
                userAborted = true;
        });
        tabs = {};
        tabs.suck = true;
        dialogs->answer(platform::forms::vbOK);
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraRetrieve();
        expectLines(c.want);
        const QString dump = dataFile(QStringLiteral("Suck") + regno + QStringLiteral(".txt"));
        // A partial dump must not stay: the file may remain only when the layouts were served and
        // nobody stopped the run.
        EXPECT_EQ(QFile::exists(dump), c.stopAtJob == 0 && !c.refuseLayouts);
        if (QFile::exists(dump)) {
            EXPECT_TRUE(readFile(dump).startsWith("[FDS]")) << readFile(dump).left(40).constData();
        }
        // The output stream must be null again on every way out, whether the dump was finished,
        // refused or stopped.
        EXPECT_EQ(outputStream, nullptr);
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);
    }
}

TEST_F(RetrieveRun, AfterAStopTheSalesAreNotCleared)
{
    // Stopped before the run, and as a serial 1170 takes the job of its
    // GLU read: that read fails, the run adds its "User Aborted", and no
    // later step talks to the register.
    struct Case {
        int16_t type;
        int kind;
        int stopAtJob;  // 0: stopped before the run
        std::vector<Line> want;
    } cases[] = {
        {1300, commsHttp, 0, {failed("Clear ECR Sales", "User Aborted"), failed("Auto Key Table", "User Aborted")}},
        {1170,
         commsSerial,
         1,
         {failed("Z Read of GLU Buffer", ""), failed("Z Read of GLU Buffer", "User Aborted"),
          failed("Clear ECR Sales", "User Aborted"), failed("Auto Key Table", "User Aborted")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        makeRegister(c.type, c.kind);
        profileLayouts();
        tabs = {};
        // For sales, 0 is the X read, 1 the Z read and 3 a clearing without a read. Since 0
        // already means a read, a reset tabs must hold some other value for no sales step.
        tabs.sales = 3;
        tabs.getAutoKeys = true;
        tabs.glu = c.stopAtJob > 0 ? 1 : 0;
        if (c.stopAtJob > 0) {
            dialogs->answerSave(dataFile(QStringLiteral("glu.csv")));
            onJob([&](int k, const QByteArray&) {
                if (k == c.stopAtJob)
                    userAborted = true;
            });
        }
        userAborted = c.stopAtJob == 0;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraRetrieve();
        expectLines(c.want);
        EXPECT_TRUE(store->reports.isEmpty());
        // No job follows the Stop: there are none in the first case, and just the interrupted GLU
        // read in the second.
        EXPECT_EQ(jobs().size(), c.stopAtJob);
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);
        EXPECT_FALSE(serial.PortOpen());
    }
}

TEST_F(RetrieveRun, ASalesReadAndAGluReadThroughTheRunSaveWhereTheUserChose)
{
    // The run puts today's date into the name it proposes, so the test works out the same text:
    // date, R, six-digit number, X or Z, and GLU for the buffer.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // An X read of a 1040, register 12: the file under the name chosen, in
    // the folder chosen.
    salesRegister();
    tabs.sales = 0;
    dialogs->answerSave(dataFile(QStringLiteral("friday.csv")));
    VeltraRetrieve();
    ASSERT_FALSE(dialogs->prompts().empty());
    EXPECT_EQ(dialogs->prompts().back().text, day + QStringLiteral("R000012X.CSV"));
    std::vector<Line> got = lines();
    ASSERT_FALSE(got.empty());
    // The file's name as chosen: the one on disk.
    EXPECT_EQ(got.back(), ok("X Read to File", "friday.csv"));
    for (const Line& l : got)
        EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString();
    EXPECT_TRUE(readFile(dataFile(QStringLiteral("friday.csv"))).contains(",12345,\"ABC\",2,123.45,"))
        << readFile(dataFile(QStringLiteral("friday.csv"))).constData();
    EXPECT_EQ(ProgressCaption, QStringLiteral("X read and save to file friday.csv"));
    EXPECT_TRUE(store->reports.isEmpty());  // an X read clears nothing
    EXPECT_EQ(mainWindowCalls, (QStringList{QStringLiteral("deleteFiles 0"), QStringLiteral("deleteFiles 1")}));


    // A Z read of a 1170's GLU buffer, saved from another folder: written in
    // the working folder under the chosen name, then cleared.
    exec(QStringLiteral("DELETE FROM RegisterParameters"));
    makeRegister(1170, commsSerial, 12);
    profileLayouts();
    store->addSale(145, "001234", {QByteArray("0005000000125000000000100C").leftJustified(56, '0')});
    // Ties report 0180 to file 145, so that running the report empties that file; the empty
    // records at the end show that it ran.
    store->reportFiles = {{"0180", {145}}};
    tabs = {};
    tabs.glu = 1;
    frmCommsResult::unload();
    frmCommsResult::instance();
    dialogs->answerSave(programFile(QStringLiteral("glu.csv")));
    VeltraRetrieve();
    EXPECT_EQ(dialogs->prompts().back().text, day + QStringLiteral("R000012ZGLU.CSV"));
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("GLU Sales"));
    EXPECT_EQ(lines(), (std::vector<Line>{ok("Z Read of GLU Buffer", "glu.csv"), ok("Clear GLU Buffer")}));
    EXPECT_EQ(readFile(dataFile(QStringLiteral("glu.csv"))), QByteArray("001234,\"0005\",1.25,0.01,0,0,0\r\n"));
    // The name must keep the lower case the user typed, although the proposed one is in capitals.
    // This check needs a file system that tells the two apart.
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("GLU.CSV"))));
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("glu.csv"))));
    EXPECT_TRUE(store->sales.value(145).value(0).records.isEmpty());
    EXPECT_EQ(currentComms.run.runDatabase, nullptr);
}

// The register ends the last section (the hourly sales) at once: every
// section's line is Ok and the file is whole under its name, but the X read
// Failed and says why.
TEST_F(RetrieveRun, AnXReadWhoseLastSectionWasEndedAtOnceFailsAndSaysWhy)
{
    salesRegister();
    // 61 is hexadecimal for 97, the file salesRegister lays out last. It holds no sales in the
    // passing read either; what makes this one fail is that the register ends the section at once.
    store->refused = {"/21-02/61/"};
    tabs.sales = 0;
    dialogs->answerSave(dataFile(QStringLiteral("saturday.csv")));
    VeltraRetrieve();
    std::vector<Line> got = lines();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), failed("X Read", "ECR sent no records in its last section"));
    got.pop_back();
    for (const Line& l : got)
        EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString();
    const QByteArray file = readFile(dataFile(QStringLiteral("saturday.csv")));
    EXPECT_TRUE(file.startsWith("Date,ECR Number,Sales Type,") && file.contains(",12345,\"ABC\",2,123.45,"))
        << file.constData();
    EXPECT_TRUE(store->reports.isEmpty());
}

TEST_F(RetrieveRun, AFailedClearingOfTheSalesSaysSo)
{
    // A copy of the shared timing, put back at the end. The loop uses only EXPECT checks, which do
    // not leave the test early; an ASSERT that failed there would skip the restoring and pass the
    // short pauses on to later tests.
    const sales::ClearTiming timing = sales::clearTiming();
    sales::clearTiming().tryPauseSeconds = 0.01f;
    sales::clearTiming().pollPauseSeconds = 0.01f;
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {{"cleared", false}, {"refused", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRegister(1040);
        profileLayouts();
        if (c.refused)
            store->refused.append("/32-");
        tabs = {};
        tabs.sales = 3;
        clearIncludesClerks = true;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraRetrieve();
        // The clearing writes its own lines; the run adds one when it failed.
        const std::vector<Line> got = lines();
        const bool runLine =
            !got.empty() && got.back().op == QLatin1String("Clear ECR Sales") && got.back().word == "Failed";
        EXPECT_EQ(runLine, c.refused) << ::testing::PrintToString(got);
        EXPECT_EQ(store->reports.isEmpty(), c.refused);
        EXPECT_EQ(ProgressCaption, QStringLiteral("Z the register, sales not read - you were warned!"));
    }
    sales::clearTiming() = timing;
}

TEST_F(RetrieveRun, CancelledSalesDialogReadsUserCancelled)
{
    makeRegister(1300);
    tabs.sales = 0;
    // An empty name is how a cancelled save dialog answers. The line then reads User Cancelled,
    // while a Stop gives User Aborted and goes by a different flag.
    dialogs->answerSave(QString());
    VeltraRetrieve();
    EXPECT_EQ(lines(), std::vector<Line>{failed("X Read", "User Cancelled")});
    EXPECT_TRUE(bUserCancelled);
}

TEST_F(RetrieveRun, SalesAndGluDialogsProposeTheirNamesAndAskTheClerkQuestionWhereItApplies)
{
    // No register is made: the dialogs need only a number and a type. The 12 must be padded to
    // R000012 in the proposed names.
    currentComms.layout.setRegisterNumber(QStringLiteral("12"));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    struct Case {
        int16_t type;
        int16_t choice;
        bool asks;
        QString name;
    } cases[] = {
        {1170, 0, false, day + QStringLiteral("R000012X.CSV")},
        {1170, 1, true, day + QStringLiteral("R000012Z.CSV")},
        {1040, 1, false, day + QStringLiteral("R000012Z.CSV")},
    };
    for (const Case& c : cases) {
        // Type and choice in one number for the trace: 1170 with choice 1 gives 11701.
        SCOPED_TRACE(c.type * 10 + c.choice);
        currentComms.layout.regtype = c.type;
        tabs.sales = c.choice;
        clearIncludesClerks = false;
        const size_t before = dialogs->prompts().size();
        // The clerk question comes before the save dialog, so its answer is queued first and its
        // prompt is found at index before.
        if (c.asks)
            dialogs->answer(platform::forms::vbYes, QStringLiteral("clearing of Clerk/Cashier Sales?"));
        dialogs->answerSave(QString());
        EXPECT_FALSE(MainGetSales());
        EXPECT_TRUE(bUserCancelled);
        bUserCancelled = false;
        ASSERT_EQ(dialogs->prompts().size(), before + (c.asks ? 2 : 1));
        const auto& save = dialogs->prompts().back();
        EXPECT_EQ(save.kind, platform::forms::DialogPrompt::SaveFile);
        EXPECT_EQ(save.text, c.name);
        EXPECT_EQ(save.title, QStringLiteral("Save Sales"));
        EXPECT_EQ(save.filter, QStringLiteral("(*.CSV) | *.csv"));
        EXPECT_EQ(save.folder, dataDir());
        if (c.asks) {
            EXPECT_EQ(dialogs->prompts()[before].title, QStringLiteral("Z Read Options"));
        }
        // A Z read ends with the clerks included, by the Yes on a 1170 and without a question on a
        // 1040; an X read leaves the flag as reset. It is already set although the save was then
        // cancelled.
        EXPECT_EQ(clearIncludesClerks, c.choice == 1);
    }

    // CallInGLUBuffer takes the Z of its proposed name and of its result line from this letter.
    ReportModeLetter = QStringLiteral("Z");
    dialogs->answerSave(QString());
    // True is returned even though the dialog was cancelled, unlike MainGetSales, so only the
    // result line and the flagged prompt tell that nothing was read.
    EXPECT_TRUE(CallInGLUBuffer(QStringLiteral("000012")));
    EXPECT_EQ(dialogs->prompts().back().text, day + QStringLiteral("R000012ZGLU.CSV"));
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("GLU Sales"));
    EXPECT_EQ(lines(), std::vector<Line>{failed("Z Read of GLU Buffer", "User Cancelled")});
    EXPECT_TRUE(mainWindowCalls.contains(QStringLiteral("buttons False")));
}

}  // namespace

namespace {

// A fresh 1370 over MWS answers an empty file with its layout and an end frame
// of no records: every data kind takes that as a whole, empty file.
TEST_F(RetrieveRun, EveryKindTakesAnEmptyFileOverMws)
{
    makeRegister(1370, commsMws);
    profileLayouts();
    // Only the TCP/IP interface holds records (one of each kind through its end record).
    ASSERT_NE(store->file(15), nullptr);
    ASSERT_FALSE(store->file(15)->rows.isEmpty());
    tabs.getLogo = tabs.getFuncText = tabs.getCondiments = tabs.getMenus = tabs.getDirectKeys = tabs.getAutoKeys =
        tabs.getTcp = tabs.getDepts = tabs.getPlus = tabs.getEanLinks = true;
    VeltraRetrieve();
    EXPECT_EQ(lines(), (std::vector<Line>{ok("Receipt Logo"), ok("Function Text"), ok("Condiment Tables"),
                                         ok("PLU Menu Presets"), ok("Direct Key Table"), ok("Auto Key Table"),
                                         ok("TCP/IP Configuration Data"), ok("Departments"), ok("PLUs"),
                                         ok("PLU Linked EANs")}));
    // Ten steps were ticked, so at least ten jobs are due even though nearly all the files are
    // empty.
    EXPECT_GE(jobs().size(), 10);
}

}  // namespace
