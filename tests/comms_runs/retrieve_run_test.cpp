// The retrieve run: one transaction per database step, the reasons of failed
// requests, the all-files step, and the sales and GLU reads' dialogs.

#include "run_fixture.h"

#include "comms_runs/run_globals.h"
#include "comms_runs/run_services.h"
#include "comms_runs/sales_reads.h"
#include "comms_runs/veltra_retrieve.h"
#include "common/config.h"
#include "common/output_files.h"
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

class RetrieveRun : public runtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        commsRunVerb = QStringLiteral("Retrieving");
    }
    void TearDown() override
    {
        rvrecv::registerReceiveHandler(17, {});
        RunFixture::TearDown();
    }
    // A condiment request of the usual course: old rows deleted, file 20
    // asked for, every record packet stored as one row by handler 17.
    void standInCondimentRequest()
    {
        comms_runs::retrieveRequests().GetCondimentFile = [](comms_t& ct) {
            ct.runDatabase->Execute(QStringLiteral("DELETE FROM CondimentTables WHERE RegisterNumber = ?"),
                                    platform::dao::dbFailOnError, Parameters{ct.registerNumber});
            comms_params_init(ct, false, 0, 20, false, false, 0, 0);
            add_field_list(ct, {1});
            return establishRecvComms(ct, 17) == 1;
        };
        rvrecv::registerReceiveHandler(17, [](comms_t& ct, int32_t packet, QByteArray&) -> int16_t {
            if (packet > 0)
                ct.runDatabase->Execute(
                    QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, CondoTable, CondoPluSeq, CondoDesc) "
                                   "VALUES (?, 1, 1, 'NEW')"),
                    platform::dao::dbFailOnError, Parameters{ct.registerNumber});
            return 0;
        });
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
    standInCondimentRequest();
    tabs.getCondiments = true;
    reg->refuseFile(20);
    VeltraRetrieve();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].word, QStringLiteral("Failed"));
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
    EXPECT_EQ(condiments(), (QStringList{QStringLiteral("NEW"), QStringLiteral("OLD")}));
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    EXPECT_EQ(currentComms.runDatabase, nullptr);
}

TEST_F(RetrieveRun, ReasonsOfFailedRequests)
{
    makeRegister(1300);
    comms_runs::retrieveRequests().GetLogo = [](comms_t&) { return false; };  // sets no code
    comms_runs::retrieveRequests().GetFuncText = [](comms_t&) {
        commsErrorCode = 26;
        return false;
    };
    comms_runs::retrieveRequests().getDepts = {};  // a request nobody registered
    tabs.getLogo = tabs.getFuncText = tabs.getDepts = tabs.getTouch = tabs.getEans = true;
    VeltraRetrieve();
    const std::vector<Line> want{
        failed("Receipt Logo", "Unknown Error"),
        failed("Function Text", "Not Supported (No FDS)"),
        failed("Touch Screen Keyboard", "Not Supported (No FDS)"),
        failed("Departments", "Error 5 from getDepts not installed"),
        failed("EANs", "Not Supported"),
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(RetrieveRun, AllFilesStep)
{
    ConfigValues[20] = true;
    makeRegister(1300);
    int logos = 0;
    comms_runs::retrieveRequests().GetLogo = [&](comms_t&) { return ++logos > 0; };
    tabs.suck = tabs.getLogo = true;
    // Cancel in the warning ends the run: no later step.
    dialogs->answer(platform::forms::vbCancel, QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"));
    VeltraRetrieve();
    EXPECT_TRUE(userAborted);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(logos, 0);
    EXPECT_EQ(currentComms.runDatabase, nullptr);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Please be aware . . ."));
    EXPECT_EQ(dialogs->prompts()[0].defaultButton(), platform::forms::vbDefaultButton2);

    // A type without the dump: no warning.
    userAborted = false;
    currentComms.regtype = 1171;
    VeltraRetrieve();
    EXPECT_EQ(lines(), (std::vector<Line>{failed("All ECR Files", "Not Supported (No FDS)"), ok("Receipt Logo")}));
    EXPECT_EQ(dialogs->prompts().size(), 1u);
}

TEST_F(RetrieveRun, AFailedDumpLeavesNoDumpFile)
{
    ConfigValues[20] = true;
    makeRegister(1300);
    store->refused.append("/90-");
    tabs.suck = true;
    dialogs->answer(platform::forms::vbOK);
    VeltraRetrieve();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].op, QStringLiteral("All ECR Files"));
    EXPECT_EQ(lines()[0].word, QStringLiteral("Failed"));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("Suck") + regno + QStringLiteral(".txt"))));
    EXPECT_EQ(outputStream, nullptr);
}

TEST_F(RetrieveRun, AfterAStopTheSalesAreNotCleared)
{
    makeRegister(1300);
    tabs.sales = 3;
    tabs.getAutoKeys = true;
    userAborted = true;
    VeltraRetrieve();
    EXPECT_EQ(lines(),
              (std::vector<Line>{failed("Clear ECR Sales", "User Aborted"), failed("Auto Key Table", "User Aborted")}));
    EXPECT_TRUE(store->reports.isEmpty());
    EXPECT_TRUE(reg->jobs().isEmpty());
    EXPECT_EQ(currentComms.runDatabase, nullptr);
}

TEST_F(RetrieveRun, CancelledSalesDialogReadsUserCancelled)
{
    makeRegister(1300);
    tabs.sales = 0;
    dialogs->answerSave(QString());
    VeltraRetrieve();
    EXPECT_EQ(lines(), std::vector<Line>{failed("X Read", "User Cancelled")});
    EXPECT_TRUE(bUserCancelled);
}

TEST_F(RetrieveRun, SalesAndGluDialogsProposeTheirNamesAndAskTheClerkQuestionWhereItApplies)
{
    currentComms.registerNumber = QStringLiteral("12");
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
        SCOPED_TRACE(c.type * 10 + c.choice);
        currentComms.regtype = c.type;
        tabs.sales = c.choice;
        clearIncludesClerks = false;
        const size_t before = dialogs->prompts().size();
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
        if (c.asks)
            EXPECT_EQ(dialogs->prompts()[before].title, QStringLiteral("Z Read Options"));
        EXPECT_EQ(clearIncludesClerks, c.choice == 1);
    }

    ReportModeLetter = QStringLiteral("Z");
    dialogs->answerSave(QString());
    EXPECT_TRUE(CallInGLUBuffer(QStringLiteral("000012")));
    EXPECT_EQ(dialogs->prompts().back().text, day + QStringLiteral("R000012ZGLU.CSV"));
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("GLU Sales"));
    EXPECT_EQ(lines(), std::vector<Line>{failed("Z Read of GLU Buffer", "User Cancelled")});
    EXPECT_TRUE(mainWindowCalls.contains(QStringLiteral("buttons False")));
}

}  // namespace
