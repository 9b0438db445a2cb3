/*
 * Sends report-and-reset jobs to a register one after another and logs how they ended.
 * ZedTheRegister first works out which settings, files and PLU range apply, then hands the jobs to
 * its run step, which sends the text, retries or polls as the register type asks, and leaves the
 * ending in one shared outcome. Once that outcome is no longer 1, later jobs are not sent and get
 * a skip line instead. Customer totals come last; types with customer file 95 clear them in two
 * parts, each with an outcome of its own.
 */
#include "sales/rv_rje.h"

#include "common/config.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/fds_layouts.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/run_windows.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/forms/msgbox.h"
#include "sales/rtv_file_names.h"
#include "sales/sales_state.h"

#include <functional>

namespace {

using rvlink::regtypes::PluClearForm;
namespace mb = platform::forms;

int16_t setting(int16_t id)
{
    return int16_t(NullSafeNum(getConfig(id)).toInt());
}

void result(const RegisterLayout& layout, const QString& op, bool ok, QString reason)
{
    RefreshCommsResult(layout.registerNumber(), op, ok, reason, false);
}

// Success lines only with the comms log open; failures always.
void jobResult(const RegisterLayout& layout, const QString& op, bool ok)
{
    if (ok) {
        if (commsLogActive)
            result(layout, op, true, {});
    } else {
        result(layout, op, false, userAborted ? QStringLiteral("User Aborted") : QString());
    }
}

void rjeProgress(const RegisterLayout& layout, const QString& info)
{
    UpdateProgress(QStringLiteral("Send RJE to ECR ") + layout.registerNumber(), ProgressCaption, info, true, true);
}

// Up to ten status polls: 1 ends them, -6 and -2 wait, anything else fails the job.
void pollStatus(comms_t& ct, int16_t code, int16_t& outcome)
{
    // A failing code does not end the loop, and a later 1 ends it without lifting outcome back to
    // 1, so one bad answer is enough to fail the job. When all ten polls ask to wait, outcome
    // stays as the caller passed it.
    for (int k = 0; k < 10; ++k) {
        const int16_t r = registerOnLineStatusCheck(ct, code);
        if (r == 1)
            return;
        if (r == -6 || r == -2)
            Wait(sales::clearTiming().pollPauseSeconds);
        else
            outcome = 0;
    }
}

// The open-GLU question; true for Retry.
bool askOpenGlus(const RegisterLayout& layout)
{
    rvlink::runWindows().progressCommand(QStringLiteral("Waiting for user response . . ."));
    const int answer =
        mb::MsgBox(QStringLiteral("Register ") + layout.registerNumber() + QStringLiteral(", an RZ-") +
                       QString::number(layout.regtype) + QStringLiteral(", appears to ") +
                       QStringLiteral("have some open GLU's.  ") + appDisplayName +
                       QStringLiteral(" cannot clear the Clerk Sales ") + QStringLiteral("while GLU's are open.  ") +
                       QStringLiteral("If you wish to continue, please close the GLU's and press Retry, ") +
                       QStringLiteral("else press Cancel, and Clerk Sales won't be cleared."),
                   mb::vbRetryCancel + mb::vbQuestion, QStringLiteral("Error Clearing Clerk Sales"));
    return answer == mb::vbRetry;
}

bool clearCustomerPart(comms_t& ct, const QString& letter, const QString& info, const QString& op,
                       bool pauseWhenStopped)
{
    // Without a layout entry for file 95 nothing is sent or logged, and the part counts as failed.
    if (!GetFDSEntry(ct.layout, 95))
        return false;
    const int16_t P = setting(21);
    rjeProgress(ct.layout, info);
    // The digit is filled in before "1/028" is joined on: in a single text "%1" followed by "1"
    // would be read as marker 11, and the "1" would be lost. With setting 21 at 2, part A gives
    // "/32-21/028A////03/".
    const QString job = QStringLiteral("/32-%1").arg(P) + QStringLiteral("1/028") + letter + QStringLiteral("///") +
        QStringLiteral("/03/");
    int16_t outcome = establishRptComms(ct, job);
    // Part 1 passes false and skips this pause once the user has aborted; part 2 passes true and
    // pauses after any failed send.
    if (outcome != 1 && (pauseWhenStopped || !userAborted))
        Wait(sales::clearTiming().tryPauseSeconds);
    // The polls run after a failed send too. They can turn a 1 into 0 but never make a failed send
    // good.
    pollStatus(ct, 3, outcome);
    jobResult(ct.layout, op, outcome == 1);
    return outcome == 1;
}

}  // namespace

bool Clear1300CustomerSales1(comms_t& ct)
{
    FS_PROC("RvRJE", "Function Clear1300CustomerSales1", faults::fsArgs("ct", "<comms_t>"));
    return clearCustomerPart(ct, QStringLiteral("A"), QStringLiteral("Clearing Customer Sales 1 . . ."),
                             QStringLiteral("Clearing Customer Sales 1"), false);
}

bool Clear1300CustomerSales2(comms_t& ct)
{
    FS_PROC("RvRJE", "Function Clear1300CustomerSales2", faults::fsArgs("ct", "<comms_t>"));
    return clearCustomerPart(ct, QStringLiteral("B"), QStringLiteral("Clearing Customer Sales 2 . . ."),
                             QStringLiteral("Clearing Customer Sales 2"), true);
}

bool ZedTheRegister(comms_t& ct, bool include_clerks, bool clearCustomers)
{
    FS_PROC("RvRJE", "Function ZedTheRegister",
            faults::fsArgs("ct", "<comms_t>", "include_clerks", include_clerks, "clearCustomers", clearCustomers));
    // The caller cannot tell this True from a finished clearing: with setting 39 on, the totals
    // stay in the register.
    if (NullSafeBoolean(getConfig(39)))
        return true;
    // A file number that is 0 after this call means the type has no such file, and its job is
    // passed over without a line.
    int16_t clerkFn = 0, cashierFn = 0;
    setClerkFileDefinitions(ct.layout.regtype, clerkFn, cashierFn);
    if (!GetFDSEntry(ct.layout, 17))
        return false;
    // No PLU range can be built from a label of no digits: nothing is sent.
    if (ct.layout.cachedFds.labelsize <= 0)
        return false;
    const rvlink::regtypes::SalesFacts& facts = rvlink::regtypes::salesFacts(ct.layout.regtype);
    const int16_t P = setting(21);
    // Setting 21 gives the mode digit of the jobs. When it is 3, the PLU and EAN jobs take theirs
    // from settings 36 and 37 instead.
    const int16_t Q = P == 3 ? setting(36) : P;
    const int16_t E = P == 3 ? setting(37) : P;
    // Each unit of labelsize makes two digits: a size of 3 gives n = 6 and the range
    // "000001-999999". The range is formed here, from the entry of file 17, and used again for the
    // customer totals of file 146.
    const int n = 2 * ct.layout.cachedFds.labelsize;
    const QString range = QString(n - 1, QLatin1Char('0')) + QStringLiteral("1-") + QString(n, QLatin1Char('9'));
    // Types that are polled after a job get a single send; the others get up to ten, with a pause
    // after each failure.
    const int tries = facts.rjeTailsAndPolls ? 1 : 10;
    int16_t outcome = 1;
    bool failed = false;  // a customer part failed: the result is False

    const auto digit = [](int16_t d) { return QStringLiteral("/32-%1").arg(d) + QStringLiteral("1/"); };
    const auto code = [&](int16_t base, int16_t file) { return z2modeParam(ct, base, file); };

    struct Job {
        QString info, op;
        std::function<QString()> build;
        QString tail;
        int16_t poll;
        bool clerk = false;
        bool acceptsMinusOne = false;
    };
    const auto run = [&](const Job& job) {
        if (outcome != 1) {
            result(ct.layout, job.op, false, QStringLiteral("Skipped - previous job failed"));
            return;
        }
        rjeProgress(ct.layout, job.info);
        for (int t = 0; t < tries; ++t) {
            // The text is built anew for each try, so z2modeParam is asked again before every
            // send.
            QString text = job.build();
            if (facts.rjeTailsAndPolls)
                text += job.tail;
            outcome = establishRptComms(ct, text);
            if (outcome == 1)
                break;
            // A 0 from the clerk job is taken as open GLU's and put to the user. Cancel leaves
            // outcome at 0, so the jobs that follow only get skip lines, and it sets userAborted,
            // which jobResult shows as the reason.
            if (job.clerk && outcome == 0) {
                if (!askOpenGlus(ct.layout)) {
                    result(ct.layout, job.op, false, QStringLiteral("Not Cleared - Open GLU's"));
                    userAborted = true;
                    break;  // no pause after Cancel
                }
                rvlink::runWindows().progressCommand(QStringLiteral("Clearing Clerk Sales"));
            }
            Wait(sales::clearTiming().tryPauseSeconds);
        }
        // Other jobs are polled before their result is judged, so a failing poll fails the job
        // itself. The clerk job is polled after its line is logged: a failing poll leaves that
        // line alone but stops the jobs that follow.
        if (facts.rjeTailsAndPolls && !job.clerk)
            pollStatus(ct, job.poll, outcome);
        const bool ok = outcome == 1 || (job.acceptsMinusOne && outcome == -1);
        jobResult(ct.layout, job.op, ok);
        if (facts.rjeTailsAndPolls && job.clerk)
            pollStatus(ct, job.poll, outcome);
    };

    if (!include_clerks) {
        // Logged as not done, yet outcome stays 1, so the remaining jobs still run and the result
        // can be True.
        result(ct.layout, QStringLiteral("Clearing Clerk/Cashier Sales"), false, QStringLiteral("User Skipped Clerk/Cashier"));
    } else {
        // Both the file and the one after it must be in the layout, because the job itself names
        // the second.
        if (clerkFn != 0 && GetFDSEntry(ct.layout, clerkFn) && GetFDSEntry(ct.layout, int16_t(clerkFn + 1)))
            run({QStringLiteral("Clearing Clerk Sales . . ."), QStringLiteral("Clearing Clerk Sales"),
                 [&] {
                     return facts.pluClear == PluClearForm::Fixed801
                         ? QStringLiteral("/32-11/0150/")
                         : digit(P) + code(140, int16_t(clerkFn + 1)) + QLatin1Char('/');
                 },
                 QStringLiteral("///07/"), 7, true});
        if (cashierFn != 0 && GetFDSEntry(ct.layout, cashierFn) && GetFDSEntry(ct.layout, int16_t(cashierFn + 1)))
            run({QStringLiteral("Clearing Cashier Sales . . ."), QStringLiteral("Clearing Cashier Sales"),
                 [&] {
                     return facts.pluClear == PluClearForm::Fixed820
                         ? QStringLiteral("/32-11/0150/")
                         : digit(P) + code(150, int16_t(cashierFn + 1)) + QLatin1Char('/');
                 },
                 QStringLiteral("///02/"), 2});
    }
    run({QStringLiteral("Clearing PLU Sales . . ."), QStringLiteral("Clearing PLU Sales"),
         [&] {
             switch (facts.pluClear) {
             case PluClearForm::Fixed801: return QStringLiteral("/32-11/0120///");
             case PluClearForm::Fixed820: return QStringLiteral("/32-11/0120//0001-0500/");
             case PluClearForm::Range9999: return digit(Q) + code(120, 17) + QStringLiteral("//0001-9999/");
             case PluClearForm::NoRange: return digit(Q) + code(120, 17) + QStringLiteral("///");
             case PluClearForm::LabelRange: break;
             }
             // With Q at 2 and a label size of 3 the text starts with "/32-21/" and ends with
             // "//000001-999999/".
             return digit(Q) + code(120, 17) + QStringLiteral("//") + range + QLatin1Char('/');
         },
         QStringLiteral("/03/"), 3});
    const Job ean{QStringLiteral("Clearing EAN Sales . . ."),
                  QStringLiteral("Clearing EAN Sales"),
                  [&] { return digit(E) + code(109, 49) + QLatin1Char('/'); },
                  {},
                  0};
    if (outcome != 1)
        run(ean);  // its skip line, whatever the type
    else if (!facts.noEanSales && GetFDSEntry(ct.layout, 49))
        run(ean);
    run({QStringLiteral("Clearing Transaction Sales . . ."), QStringLiteral("Clearing Transaction Sales"),
         [&] {
             return facts.fixedRjeJobs ? QStringLiteral("/32-11/0100/") : digit(P) + code(100, 1) + QLatin1Char('/');
         },
         QStringLiteral("///05/"), 5});
    run({QStringLiteral("Clearing Hourly Sales . . ."), QStringLiteral("Clearing Hourly Sales"),
         [&] { return facts.fixedRjeJobs ? QStringLiteral("/32-11/0160/") : digit(P) + QStringLiteral("0160/"); },
         QStringLiteral("///06/"), 6});
    if (outcome != 1) {
        result(ct.layout, QStringLiteral("Clearing Customer Sales"), false, QStringLiteral("Skipped - previous job failed"));
    } else if (!clearCustomers) {
        // outcome is left at 1 here, so passing the customers over does not turn the result to
        // False.
        result(ct.layout, QStringLiteral("Clearing Customer Sales"), false,
               QStringLiteral("Not Cleared - Customer Sales not read"));
    } else if (facts.customerFile == 95) {
        // The two customer parts keep an outcome of their own; a failed part
        // leaves customer totals in the register, so the clearing failed.
        if (!Clear1300CustomerSales1(ct) || !Clear1300CustomerSales2(ct))
            failed = true;
    } else if (GetFDSEntry(ct.layout, 146)) {
        Job customer{QStringLiteral("Clearing Customer Sales . . ."),
                     QStringLiteral("Clearing Customer Sales"),
                     [&] { return digit(P) + code(120, 146) + QStringLiteral("//") + range + QLatin1Char('/'); },
                     {},
                     0};
        // This job may also end with -1 and count as done. The retry loop still stops early for 1
        // alone, so -1 is accepted only after the last try, and is then set to 1.
        customer.acceptsMinusOne = true;
        run(customer);
        if (outcome == -1)
            outcome = 1;
    }
    return !failed && (outcome == 1 || outcome == -1);
}
