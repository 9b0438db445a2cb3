// Remote Z clearing against the emulated register: the jobs by type and
// setting, tries, tails and status polls, and the open-GLU question.

#include "sales_fixture.h"

#include "common/local_names.h"
#include "database/database_access.h"
#include "link/forms/frm_comms_results.h"
#include "sales/rv_rje.h"

#include <gtest/gtest.h>

namespace {

// Drives ZedTheRegister against an emulated register and checks the jobs it sends, what it returns
// and the result lines it leaves. A test calls setUp first, then changes ConfigValues, the store
// or the dialog answers, then clears; rje() and lines() read back what happened.
class Clearing : public salestest::SalesFixture {
protected:
    // Called by the tests themselves, not by the framework, and again within a test where a new
    // register with an empty job list is wanted. The label goes to file 17 alone; other files get
    // 2.
    void setUp(int16_t type, int kind, std::initializer_list<int16_t> files, int16_t label = 2)
    {
        makeRegister(type, kind);
        rvlink::timing().responseSeconds = 1.0;
        for (const int16_t f : files)
            layout(f, 100, f == 17 ? label : 2, {8});
        frmCommsResult::instance();
    }
    // The jobs come from pty when there is one, otherwise from the TCP register. Keeping those
    // that start with "/32-" leaves out the "/99-01/" status polls.
    QList<QByteArray> rje() const
    {
        QList<QByteArray> out;
        for (const QByteArray& j : pty ? pty->jobs() : reg_()->jobs())
            if (j.startsWith("/32-"))
                out.append(j);
        return out;
    }
    regsim::TcpRegister* reg_() const { return SiteFixture::reg.get(); }
    // A line counts if it holds " Ok " or " Failed "; simplified() turns column padding into
    // single blanks, so tests can compare plain text.
    QStringList lines() const
    {
        QStringList out;
        for (const QString& l : frmCommsResult::instance().text().split(QStringLiteral("\r\n")))
            if (l.contains(QStringLiteral(" Ok ")) || l.contains(QStringLiteral(" Failed ")))
                out.append(l.mid(28).simplified());  // without the time and the register
        return out;
    }
};

TEST_F(Clearing, JobsByTypeAndSetting)
{
    struct Case {
        const char* name;
        int16_t type;
        std::initializer_list<int16_t> files;
        int16_t label;
        // These go into settings 21, 36 and 37. In the 1040 case with 3, 1 and 2, jobs begin
        // /32-31, /32-11 and /32-21; with setting 21 at 0 they all begin /32-01, although 36 and
        // 37 still hold 1 and 2.
        int p, q, e;
        QList<QByteArray> jobs;
    };
    // clang-format off
    const Case cases[] = {
        {"801", 801, {17, 81, 82}, 2, 3, 3, 3,
         {"/32-11/0150/", "/32-11/0120///", "/32-11/0100/", "/32-11/0160/"}},
        {"820", 820, {17, 81, 82}, 2, 3, 3, 3,
         {"/32-11/0150/", "/32-11/0120//0001-0500/", "/32-11/0100/", "/32-11/0160/"}},
        {"1150", 1150, {17}, 2, 3, 3, 3, {"/32-31/0120//0001-9999/", "/32-31/0100/", "/32-31/0160/"}},
        {"settings 21, 36, 37", 1040, {17, 49, 65, 66, 81, 82, 146}, 3, 3, 1, 2,
         {"/32-31/0140/", "/32-31/0150/", "/32-11/0120//000001-999999/", "/32-21/0109/", "/32-31/0100/",
          "/32-31/0160/", "/32-31/0120//000001-999999/"}},
        {"setting 21 is 0", 1040, {17, 49, 146}, 2, 0, 1, 2,
         {"/32-01/0120//0001-9999/", "/32-01/0109/", "/32-01/0100/", "/32-01/0160/", "/32-01/0120//0001-9999/"}},
        {"no EAN clearing on 1010", 1010, {17, 49}, 2, 3, 3, 3, {"/32-31/0120//0001-9999/", "/32-31/0100/", "/32-31/0160/"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp(c.type, commsHttp, c.files, c.label);
        ConfigValues[21] = c.p;
        ConfigValues[36] = c.q;
        ConfigValues[37] = c.e;
        EXPECT_TRUE(ZedTheRegister(currentComms, true));
        EXPECT_EQ(rje(), c.jobs);
    }
    // The second set of totals: report code plus 100 where the layout has a ninth field.
    setUp(1150, commsHttp, {});
    // setUp got no files, so file 17 has just this nine-field layout; with setting 0 on, the PLU
    // job asks for 0220 instead of 0120.
    layout(17, 100, 2, {1, 1, 1, 1, 1, 1, 1, 1, 4});
    ConfigValues[0] = true;
    EXPECT_TRUE(ZedTheRegister(currentComms, true));
    EXPECT_EQ(rje().value(0), QByteArray("/32-31/0220//0001-9999/"));
}

TEST_F(Clearing, NothingSentWhenSkippedOrWithoutPluLayout)
{
    setUp(1040, commsHttp, {49});
    EXPECT_FALSE(ZedTheRegister(currentComms, true));
    // Layout 17 is added as well, so that setting 39 alone explains why nothing is sent. A skipped
    // clearing returns true, while the run without that layout returned false.
    ConfigValues[39] = true;
    layout(17, 100, 2, {8});
    EXPECT_TRUE(ZedTheRegister(currentComms, true));
    EXPECT_TRUE(reg_()->jobs().isEmpty());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(Clearing, WithoutClerksOneLineThenThePluJob)
{
    setUp(1040, commsHttp, {17, 65, 66});
    EXPECT_TRUE(ZedTheRegister(currentComms, false));
    EXPECT_EQ(rje().value(0), QByteArray("/32-31/0120//0001-9999/"));
    // Clerks that are left out get a Failed line, yet the call returns true. The list is complete:
    // the PLU job adds no line of either kind.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Clearing Clerk/Cashier Sales Failed User Skipped Clerk/Cashier")});
}

TEST_F(Clearing, TailsAndStatusPollsOn1300)
{
    setUp(1300, commsHttp, {17, 65, 66, 81, 82, 95}, 3);
    store->statusNotDone = 2;  // the first two polls: not done yet
    EXPECT_TRUE(ZedTheRegister(currentComms, true));
    // Polls are compared too: the first job needs three, two answered not done and one done,
    // before the next job goes out; each later job needs one.
    EXPECT_EQ(reg_()->jobs(),
              (QList<QByteArray>{"/32-31/0140////07/", "/99-01/", "/99-01/", "/99-01/", "/32-31/0150////02/", "/99-01/",
                                 "/32-31/0120////03/", "/99-01/", "/32-31/0100////05/", "/99-01/", "/32-31/0160////06/",
                                 "/99-01/", "/32-31/028A////03/", "/99-01/", "/32-31/028B////03/", "/99-01/"}));
    EXPECT_EQ(store->statusCode, 3);

    // A customer part the register refuses: its totals stay, so the clearing failed.
    setUp(1300, commsHttp, {17, 95}, 3);
    store->refused = {"/32-31/028B"};
    EXPECT_FALSE(ZedTheRegister(currentComms, true));
    EXPECT_TRUE(lines().last().contains(QStringLiteral("Clearing Customer Sales 2 Failed")));
}

TEST_F(Clearing, OpenGluQuestionRetryThenCancel)
{
    setUp(1040, commsSerial, {17, 65, 66, 49});
    store->refused = {"/32-31/0140/"};
    appDisplayName = QStringLiteral("VeltraLink");
    const QString question =
        QStringLiteral(
            "Register %1, an RZ-1040, appears to have some open GLU's.  VeltraLink cannot clear the Clerk Sales while "
            "GLU's are open.  If you wish to continue, please close the GLU's and press Retry, else press Cancel, and "
            "Clerk Sales won't be cleared.")
            .arg(regno);
    // The answers are used in this order: Retry sends 0140 a second time, and Cancel then ends the
    // clearing, so rje() shows the job twice.
    dialogs->answer(platform::forms::vbRetry, question);
    dialogs->answer(platform::forms::vbCancel, question);
    EXPECT_FALSE(ZedTheRegister(currentComms, true));
    EXPECT_TRUE(userAborted);
    // The abort flag outlives the call, so it is put back by hand.
    userAborted = false;
    EXPECT_EQ(rje(), (QList<QByteArray>{"/32-31/0140/", "/32-31/0140/"}));
    EXPECT_EQ(dialogs->prompts().at(0).title, QStringLiteral("Error Clearing Clerk Sales"));
    EXPECT_EQ(dialogs->prompts().at(0).buttons, platform::forms::vbRetryCancel + platform::forms::vbQuestion);
    // Jobs that were not sent still get a line each, Customer Sales too, though setUp gave file 95
    // no layout.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("Clearing Clerk Sales Failed Not Cleared - Open GLU's"),
                           QStringLiteral("Clearing Clerk Sales Failed User Aborted"),
                           QStringLiteral("Clearing PLU Sales Failed Skipped - previous job failed"),
                           QStringLiteral("Clearing EAN Sales Failed Skipped - previous job failed"),
                           QStringLiteral("Clearing Transaction Sales Failed Skipped - previous job failed"),
                           QStringLiteral("Clearing Hourly Sales Failed Skipped - previous job failed"),
                           QStringLiteral("Clearing Customer Sales Failed Skipped - previous job failed")}));
}

TEST_F(Clearing, OneTryOn1300EvenAfterRetry)
{
    setUp(1300, commsSerial, {17, 81, 82});
    store->refused = {"/32-31/0140/"};
    dialogs->answer(platform::forms::vbRetry);
    EXPECT_FALSE(ZedTheRegister(currentComms, true));
    // Retry is answered, yet the job is sent once. The refused text is just the start of the job,
    // which goes out with its 07 tail.
    EXPECT_EQ(rje(), QList<QByteArray>{"/32-31/0140////07/"});
    EXPECT_TRUE(lines().contains(QStringLiteral("Clearing PLU Sales Failed Skipped - previous job failed")));
}

}  // namespace
