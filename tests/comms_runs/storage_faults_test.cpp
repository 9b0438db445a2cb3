// The runs when the site database's storage fails under a step: another
// process reading the file (its commit waits, then fails busy), another
// process holding it exclusively (every statement fails busy), a full disk.
// The step's line says Failed with the database's reason, the step's rows are
// rolled back, the run goes on and the program keeps running; once the fault
// is gone the same step works.

#include "run_fixture.h"

#include "comms_runs/veltra_retrieve.h"
#include "comms_runs/veltra_send.h"
#include "common/config.h"
#include "common/output_files.h"
#include "db_engine.h"
#include "link/comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link_doubles.h"
#include "site_database.h"
#include "storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using runtest::Line;

using testsupport::StorageFault;

class StorageFaults : public runtest::RunFixture, public ::testing::WithParamInterface<StorageFault> {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        commsRunVerb = QStringLiteral("Retrieving");
        savedEnd_ = platform::setEndProgramHandler([this](int code) { endedWith = code; });
        fault_ = std::make_unique<testsupport::StorageFaults>(GetParam(), dataFile(QStringLiteral("disk")));
        if (!fault_->available())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        // Opened again: with the short busy wait, on the small disk for a full one.
        TheDatabase.reset();
        db->Close();
        currentDatabasePath = fault_->placed(currentDatabasePath);
        db = testsupport::openBuiltSiteDatabase(currentDatabasePath);
    }
    void TearDown() override
    {
        fault_->release();
        // Off the small disk, so that it can go before the folders do.
        TheDatabase.reset();
        db->Close();
        currentDatabasePath = dataFile(QStringLiteral("Veltralink.mdb"));
        db = testsupport::openBuiltSiteDatabase(currentDatabasePath);
        fault_.reset();
        RunFixture::TearDown();
        platform::setEndProgramHandler(savedEnd_);
    }

    void arm() { fault_->arm(currentDatabasePath); }
    void release() { fault_->release(); }
    QString writerReason() const { return fault_->writerReason(); }
    bool readsFail() const { return fault_->readsFail(); }

    QList<QVariantList> snapshot(const QString& sql) { return testsupport::rows(*db, sql, Parameters{regno}); }
    void freshResults()
    {
        frmCommsResult::unload();
        frmCommsResult::instance();
    }

    int endedWith = -1;

private:
    std::unique_ptr<testsupport::StorageFaults> fault_;
    platform::EndProgramHandler savedEnd_;
};

// A retrieve step: the box it ticks, the rows it replaces (a query with the
// register's number as its one parameter where it has one) and a row of the
// old data the step would take away.
struct RetrieveStep {
    const char* op;
    int16_t type;
    bool runtest::TestTabs::*tick;
    const char* rows;
    const char* oldRow;
};

// clang-format off
const RetrieveStep kRetrieveSteps[] = {
    {"Update FDS", 1170, &runtest::TestTabs::getFds, "SELECT * FROM FDS WHERE RegisterNumber = ? ORDER BY FileNumber",
     "UPDATE FDS SET NumRecords = 7 WHERE RegisterNumber = ? AND FileNumber = 17"},
    {"All RAM Data", 1170, &runtest::TestTabs::getAllRam, "SELECT * FROM AllRam WHERE RegisterNumber = ?",
     "INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data) VALUES (?, 1, 1170, 'OLD')"},
    {"Receipt Logo", 1170, &runtest::TestTabs::getLogo, "SELECT * FROM tblLogoText WHERE RegisterNumber = ?",
     "INSERT INTO tblLogoText (RegisterNumber, LogoLine, LogoText) VALUES (?, 1, 'OLD')"},
    {"Function Text", 1170, &runtest::TestTabs::getFuncText, "SELECT * FROM FuncText WHERE RegisterNumber = ?",
     "INSERT INTO FuncText (RegisterNumber, FuncNo, FuncText) VALUES (?, 1, 'OLD')"},
    {"Service Parameters", 1170, &runtest::TestTabs::getSrv, "SELECT * FROM SRVParameter WHERE RegisterNumber = ?",
     "INSERT INTO SRVParameter (RegisterNumber, SRVjob, SRVvalue) VALUES (?, 1, 'OLD')"},
    {"Condiment Tables", 1370, &runtest::TestTabs::getCondiments,
     "SELECT * FROM CondimentTables WHERE RegisterNumber = ?",
     "INSERT INTO CondimentTables (RegisterNumber, CondoTable, CondoPluSeq, CondoDesc) VALUES (?, 1, 1, 'OLD')"},
    {"PLU Menu Presets", 1370, &runtest::TestTabs::getMenus, "SELECT * FROM PluMenuPreset WHERE RegisterNumber = ?",
     "INSERT INTO PluMenuPreset (RegisterNumber, MenuNumber, MenuPluSeq, MenuDesc) VALUES (?, 1, 1, 'OLD')"},
    {"Free Key Table", 1170, &runtest::TestTabs::getFreeKeys, "SELECT * FROM FreeKey WHERE RegisterNumber = ?",
     "INSERT INTO FreeKey (RegisterNumber, KeyNumber, KeyValue) VALUES (?, 1, 7)"},
    {"Direct Key Table", 1170, &runtest::TestTabs::getDirectKeys, "SELECT * FROM DirectKey WHERE RegisterNumber = ?",
     "INSERT INTO DirectKey (RegisterNumber, KeyNumber, CodeLevel1) VALUES (?, 1, 'OLD')"},
    {"Auto Key Table", 1170, &runtest::TestTabs::getAutoKeys, "SELECT * FROM tblAutoKey WHERE RegisterNumber = ?",
     "INSERT INTO tblAutoKey (RegisterNumber, KeyNumber, SKSN1) VALUES (?, 1, 7)"},
    {"Touch Screen Keyboard", 3900, &runtest::TestTabs::getTouch,
     "SELECT * FROM KeyboardName3900 WHERE RegisterNumber = ?",
     "INSERT INTO KeyboardName3900 (RegisterNumber, KeyBoard, Description) VALUES (?, 1, 'OLD')"},
    {"TCP/IP Configuration Data", 1170, &runtest::TestTabs::getTcp,
     "SELECT * FROM tblTcpConfig WHERE RegisterNumber = ?",
     "INSERT INTO tblTcpConfig (RegisterNumber, ISPUserName) VALUES (?, 'OLD')"},
    {"Departments", 1170, &runtest::TestTabs::getDepts, "SELECT * FROM tblDepartments",
     "INSERT INTO tblDepartments (DeptNum, DEPTDescription, Price) VALUES (99, 'OLD', 0)"},
    {"PLUs", 1170, &runtest::TestTabs::getPlus, "SELECT * FROM tblPluRetail",
     "INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, [Delete]) "
     "VALUES ('4242', '00000000004242', 'OLD', 1, 1, No, No)"},
    {"EANs", 1170, &runtest::TestTabs::getEans, "SELECT * FROM tblPluRetail",
     "INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, [Delete]) "
     "VALUES ('5000000012345', '05000000012345', 'OLD', 1, 1, No, No)"},
    {"PLU Linked EANs", 1170, &runtest::TestTabs::getEanLinks, "SELECT * FROM tblLinkedBarcodes",
     "INSERT INTO tblLinkedBarcodes (PluNum, EanNum, LocationNumber) VALUES ('000124', '05000000000017', 1)"},
};
// clang-format on

TEST_P(StorageFaults, EveryRetrieveStepFailsWithTheReasonAndKeepsItsOldRows)
{
    for (const RetrieveStep& s : kRetrieveSteps) {
        SCOPED_TRACE(s.op);
        makeRegister(s.type);
        profileLayouts();
        const QString row = QString::fromLatin1(s.oldRow);
        exec(row, row.count(QLatin1Char('?')) ? Parameters{regno} : Parameters{});
        const QList<QVariantList> before = snapshot(QString::fromLatin1(s.rows));
        tabs = {};
        tabs.*s.tick = true;
        freshResults();
        arm();
        VeltraRetrieve();
        release();
        std::vector<Line> want;
        // Whether the register is marked modified cannot be read either.
        if (readsFail() && QLatin1String(s.op) != QLatin1String("Update FDS"))
            want.push_back(failed("Update FDS", testsupport::StorageFaults::kLocked.toUtf8().constData()));
        want.push_back(failed(s.op, writerReason().toUtf8().constData()));
        EXPECT_EQ(lines(), want);
        EXPECT_EQ(snapshot(QString::fromLatin1(s.rows)), before);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
        EXPECT_EQ(endedWith, -1);
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);

        // The fault gone, the same step takes the register's data.
        freshResults();
        VeltraRetrieve();
        const std::vector<Line> again = lines();
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again.front(), ok(s.op));
        for (const Line& l : again)
            EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString();
        EXPECT_NE(snapshot(QString::fromLatin1(s.rows)), before);
    }
}

// The steps outside a transaction of their own: the GLU buffer read, which
// only reads the database, fails only while it cannot read; the dump of all
// files, which stores the layouts, fails under every fault. Neither leaves a
// file behind when it fails.
TEST_P(StorageFaults, StepsWithAFileOfTheirOwnLeaveNoFileWhenTheyFail)
{
    ConfigValues[20] = true;
    struct Case {
        const char* op;
        std::function<void(runtest::TestTabs&)> tick;
        const char* file;  // the GLU file chosen; none: the dump
        bool writes;
    } cases[] = {
        {"X Read of GLU Buffer", [](runtest::TestTabs& t) { t.glu = 2; }, "GLU.CSV", false},
        {"All ECR Files", [](runtest::TestTabs& t) { t.suck = true; }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        makeRegister(1170);
        profileLayouts();
        store->addSale(145, "001234", {QByteArray("0005000000125000000000100C").leftJustified(56, '0')});
        tabs = {};
        c.tick(tabs);
        if (c.file)
            dialogs->answerSave(dataFile(QString::fromLatin1(c.file)));
        else
            dialogs->answer(platform::forms::vbOK, QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"));
        const QString file = c.file ? dataFile(QString::fromLatin1(c.file))
                                    : dataFile(QStringLiteral("Suck") + regno + QStringLiteral(".txt"));
        freshResults();
        arm();
        VeltraRetrieve();
        release();
        std::vector<Line> want;
        if (readsFail())
            want.push_back(failed("Update FDS", testsupport::StorageFaults::kLocked.toUtf8().constData()));
        if (readsFail() || c.writes)
            want.push_back(failed(c.op, writerReason().toUtf8().constData()));
        else
            want.push_back(ok(c.op, c.file));
        EXPECT_EQ(lines(), want);
        EXPECT_EQ(QFile::exists(file), !readsFail() && !c.writes);
        EXPECT_EQ(outputStream, nullptr);
        EXPECT_EQ(endedWith, -1);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
        QFile::remove(file);
    }
}

// A full send, every group ticked, of a register marked modified whose
// keyboard was copied: the steps that only read the database fail only while
// it cannot be read; the layout refresh and the steps whose send clears a mark
// (the products' Modified marks, the register's keyboard copy) fail under
// every fault and keep their marks. The run goes to its end.
TEST_P(StorageFaults, EverySendStepFailsWithTheReasonAndKeepsItsMarks)
{
    ConfigValues[20] = true;
    commsRunVerb = QStringLiteral("Sending");
    makeRegister(1300);
    profileLayouts();
    plus(3, 1, true);
    depts(3);
    everyGroupsRows();
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = Yes, RegisterKbdCopied = Yes "
                        "WHERE RegisterNumber = ?"),
         Parameters{regno});
    exec(QStringLiteral("UPDATE FDS SET NumRecords = 900 WHERE RegisterNumber = ? AND FileNumber = 17"),
         Parameters{regno});
    const QList<QVariantList> layouts = snapshot(QStringLiteral("SELECT * FROM FDS WHERE RegisterNumber = ?"));
    tabs = {};
    tabs.pluOption = 0;
    tabs.time = tabs.logo = tabs.dept = tabs.eanLinks = tabs.funcText = tabs.allRam = tabs.srv = tabs.autoKeys =
        tabs.freeKey = tabs.directKey = tabs.condiments = tabs.menus = tabs.touch = tabs.tcp = tabs.blow = true;
    dialogs->answer(platform::forms::vbOK, QStringLiteral("EXCEPT PLUs, EANs and Departments."));
    freshResults();
    arm();
    VeltraSend();
    release();
    const QString w = writerReason();
    const QString r = readsFail() ? testsupport::StorageFaults::kLocked : QString();
    const auto line = [](const char* op, const QString& failure, const char* done = "") {
        return failure.isEmpty() ? ok(op, done) : failed(op, failure.toUtf8().constData());
    };
    const std::vector<Line> want{
        line("Update FDS", w),
        line("PLU's & EAN's", w),
        line("Date & Time", r),
        line("Receipt Logo", r),
        line("Departments", r, "3 records"),
        failed("PLU Linked EANs", "Not Supported"),
        line("Function Text", r),
        line("All RAM Data", r, "ECR requires a SRV Reset"),
        line("Service Parameters", r),
        line("Auto Key Table", r),
        line("Free Key Table", w),
        line("Direct Key Table", r),
        line("Condiment Table", r, "2 tables"),
        line("PLU Menu Presets", r, "1 menus"),
        failed("Touch Screen Keyboard", "Not Supported"),
        line("TCP/IP Configuration", r),
        failed("All ECR Files", "No data to send"),
    };
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(snapshot(QStringLiteral("SELECT * FROM FDS WHERE RegisterNumber = ?")), layouts);
    EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 3);
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterModified = Yes AND RegisterKbdCopied = Yes")), 1);
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    EXPECT_EQ(endedWith, -1);
    EXPECT_EQ(currentComms.run.runDatabase, nullptr);
}

// The database is held at the run's start and free again once the Date &
// Time step has written its line (the test installs the results window's
// hook for it; every test starts with the program's own): the steps after it read what they need
// themselves and say what they did.
TEST_P(StorageFaults, StepsAfterTheDatabaseIsFreeAgainReportTheirOwnState)
{
    commsRunVerb = QStringLiteral("Sending");
    makeRegister(1300);
    profileLayouts();
    plus(3, 1, true);
    everyGroupsRows();
    tabs = {};
    tabs.pluOption = 0;
    tabs.time = tabs.condiments = tabs.menus = true;
    freshResults();
    arm();
    // The program's windows, with the fault gone as the date and time's line is shown.
    struct ReleasingWindows : rvlink::FormRunWindows {
        std::function<void()> release;
        void resultText(const rvlink::ResultLine& l) override
        {
            FormRunWindows::resultText(l);
            if (l.operation == QLatin1String("Date & Time"))
                release();
        }
    } windows;
    windows.release = [this] { release(); };
    {
        const testsupport::UseRunWindows use(windows);
        VeltraSend();
    }
    release();
    std::vector<Line> got;
    for (const Line& l : lines())
        if (l.op != QLatin1String("Update FDS") && l.op != QLatin1String("Get Firmware Version"))
            got.push_back(l);
    const std::vector<Line> want{
        failed("PLU's & EAN's", writerReason().toUtf8().constData()),
        readsFail() ? failed("Date & Time", testsupport::StorageFaults::kLocked.toUtf8().constData())
                    : ok("Date & Time"),
        ok("Condiment Table", "2 tables"),
        ok("PLU Menu Presets", "1 menus"),
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    EXPECT_EQ(endedWith, -1);
}

INSTANTIATE_TEST_SUITE_P(Faults, StorageFaults,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive, StorageFault::FullDisk),
                         [](const ::testing::TestParamInfo<StorageFault>& i) {
                             return testsupport::storageFaultName(i.param);
                         });

}  // namespace
