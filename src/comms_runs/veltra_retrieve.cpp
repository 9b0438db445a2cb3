/*
 * Carries out one retrieve run for the register in currentComms, from the choices on the Retrieve
 * tab. RetrieveRun::run() holds the run database open while it refreshes the register's layouts,
 * reads the GLU buffer and sales, and then works through the ticked data files. Most files go
 * through step(), which wraps the request in a transaction and writes one result line; layouts,
 * sales, GLU and the full dump have their own methods because their reporting or file handling
 * differs. The steps share userAborted and commsErrorCode, so a Stop in one step reaches those
 * after it, and the code is reset before each request.
 */
#include "comms_runs/veltra_retrieve.h"

#include "comms_runs/run_db.h"
#include "comms_runs/run_globals.h"
#include "comms_runs/run_services.h"
#include "comms_runs/sales_reads.h"
#include "comms_runs/tab_values.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "common/reg_lookups.h"
#include "common/reg_records.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/fds_layouts.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/run_windows.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "receive/data_handlers.h"
#include "receive/memory_image.h"
#include "receive/product_handlers.h"
#include "receive/register_dump.h"
#include "receive/rv_recv.h"
#include "sales/rv_rje.h"
#include "sales/sales_state.h"
#include "touchscreen/hdlr3900.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <initializer_list>

namespace {

constexpr const char* kModule = "frmMain";

class RetrieveRun {
public:
    // The register number, type and tab are taken once here, so currentComms must already describe
    // the register. runTabValues() raises when no tab values are set, which happens before run()
    // opens the database.
    RetrieveRun() : rn_(currentComms.layout.registerNumber()), tab_(runTabValues()) {}
    void run();

private:
    // A result line held back until the transaction's outcome is known; see layouts().
    struct Line {
        QString op;
        bool ok;
        QString reason;
    };
    void line(const QString& op, bool ok, const QString& reason = {})
    {
        QString r = reason;
        RefreshCommsResult(rn_, op, ok, r, false);
    }
    void progress(const QString& currentCmd)
    {
        UpdateProgress(
            QStringLiteral("Retrieve from ECR ") + rn_, currentCmd,
            QStringLiteral("Establishing ") + GetCommsType(currentComms) + QStringLiteral(" Communications . . ."),
            true, true);
    }
    // A standard step: abort check, gate, progress, transaction around the request.
    void step(bool ticked, const QString& op, bool refused, const QString& gateText, const QString& cmd,
              const std::function<bool()>& request, std::initializer_list<int32_t> noLayoutCodes = {},
              bool refreshCounts = false);
    // Work of a step without a transaction of its own; a storage fault it
    // raises drops the output file it may have open and is returned.
    static QString faultOf(const std::function<void()>& work)
    {
        // An empty return means that no storage fault occurred, not that the work succeeded.
        // Callers therefore keep the work's own result in a captured bool and check both.
        const QString fault = database::storageFault(work);
        if (!fault.isEmpty() && outputStream)
            discardOutputFile();
        return fault;
    }
    void layouts();
    void glu();
    void sales();
    bool allFiles();  // true when the run ends

    QString rn_;
    RunTabValues& tab_;
    int16_t type_ = currentComms.layout.regtype;
};

// The order of the checks decides what the user sees. An unticked step writes nothing; after a
// Stop each ticked step says "User Aborted", even one the register type does not support; a
// refused step never opens a transaction or contacts the register.
void RetrieveRun::step(bool ticked, const QString& op, bool refused, const QString& gateText, const QString& cmd,
                       const std::function<bool()>& request, std::initializer_list<int32_t> noLayoutCodes,
                       bool refreshCounts)
{
    FS_PROC(kModule, "Sub step", faults::fsArgs("op", op));
    if (!ticked)
        return;
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return;
    }
    if (refused) {
        line(op, false, gateText);
        return;
    }
    progress(cmd);
    // Reset so that a code left by an earlier step cannot be taken for the reason of this one.
    commsErrorCode = -1;
    // Ok only once the rows are committed.
    const comms_runs::StepOutcome done = comms_runs::inStepTransaction(request);
    // The counts are refreshed after the commit, so the main window never counts rows that might
    // still be rolled back.
    if (done.ok) {
        if (refreshCounts)
            comms_runs::hooks().updatePLUCountDisplay();
        line(op, true);
        return;
    }
    // The first reason that applies wins: storage fault, Stop, missing layout, then a fault met by
    // a row store. For example, condiments pass {26, 30}, so a failure with code 30 reads "Not
    // Supported (No FDS)". Free keys pass no codes, so the same 30 goes on to storeFaultReason(),
    // which knows only 50 and 24, and the line has no reason.
    QString reason = done.fault;
    if (reason.isEmpty() && userAborted)
        reason = QStringLiteral("User Aborted");
    else if (reason.isEmpty() &&
             std::find(noLayoutCodes.begin(), noLayoutCodes.end(), commsErrorCode) != noLayoutCodes.end())
        reason = QStringLiteral("Not Supported (No FDS)");
    else if (reason.isEmpty())
        reason = comms_runs::storeFaultReason();
    line(op, false, reason);
}

// Refreshes the register's file layouts when the register is marked modified or the box is ticked.
// It does not use step() because one transaction here can produce two result lines and the cached
// layout must follow the outcome.
void RetrieveRun::layouts()
{
    FS_PROC(kModule, "Sub layouts");
    // The lines wait for the commit: a refresh whose rows cannot be committed
    // says Failed, once.
    std::vector<Line> lines;
    // ran means that a refresh was started, refreshed that its commit succeeded. Only the pair ran
    // and not refreshed calls for dropping the cached layout below.
    bool ran = false, refreshed = false;
    const QString fault = database::storageFault([&] {
        if (!(IsRegisterModified(rn_) || tab_.chkGetAndUpdateFDS()) || userAborted)
            return;
        ran = true;
        progress(QStringLiteral("Updating File Data Structure"));
        commsErrorCode = -1;
        mainWorkspace->BeginTrans();
        if (!GetAndUpdateFDS(currentComms)) {
            // The reason is worked out before the rollback, while the error values are still those
            // of the failed request.
            lines.push_back({QStringLiteral("Update FDS"), false,
                             userAborted ? QStringLiteral("User Aborted") : comms_runs::storeFaultReason()});
            mainWorkspace->Rollback();
            return;
        }
        int32_t one = 1;
        SetProgressBarStartValues(one);
        lines.push_back({QStringLiteral("Update FDS"), true, {}});
        // The firmware version is an extra, asked for only when the register has layout entry 16.
        // If it fails, a failed line is added but the refreshed layouts are still committed.
        if (GetFDSEntry(currentComms.layout, 16)) {
            progress(QStringLiteral("Retrieving ECR Firmware Version"));
            if (getRomVersionInfo(currentComms)) {
                one = 1;
                SetProgressBarStartValues(one);
                lines.push_back({QStringLiteral("Get Firmware Version"), true, GetEcrDeveloperVersion(currentComms)});
            } else {
                lines.push_back({QStringLiteral("Get Firmware Version"), false, comms_runs::storeFaultReason()});
            }
        }
        // A failed refresh has returned before this point, so the register stays marked as
        // modified and the next run tries again.
        MarkRegisterModified(rn_, false);
        mainWorkspace->CommitTrans();
        refreshed = true;
    });
    // A fault replaces whatever was collected. If both lines were queued as successful and the
    // commit then finds the database locked, the user sees one failed "Update FDS" line with that
    // reason. ran is set here too, because the fault may come from the check before the refresh
    // started.
    if (!fault.isEmpty()) {
        ran = true;
        refreshed = false;
        lines.assign(1, {QStringLiteral("Update FDS"), false, fault});
    }
    // The cached entry may come from rows that were just rolled back, so it is emptied to keep
    // later steps from working with it.
    if (ran && !refreshed)
        currentComms.layout.cachedFds = FDSEntry{};
    for (const Line& l : lines)
        line(l.op, l.ok, l.reason);
}

void RetrieveRun::glu()
{
    FS_PROC(kModule, "Sub glu");
    const int16_t choice = tab_.optGluBuffer();
    // Don't read, or a Stop, ends here without a result line.
    if ((choice != 1 && choice != 2) || userAborted)
        return;
    if (!rvlink::regtypes::runFacts(type_).gluBuffer) {
        line(QStringLiteral("GLU Buffer"), false, QStringLiteral("Not Supported on ") + EcrDescription(type_));
        return;
    }
    // Must be set before CallInGLUBuffer, which takes both the kind of read and the wording of its
    // lines from it.
    ReportModeLetter = choice == 2 ? QStringLiteral("X") : QStringLiteral("Z");
    commsErrorCode = -1;
    bool done = false;
    const QString fault = faultOf([&] { done = CallInGLUBuffer(rn_); });
    const QString op = ReportModeLetter + QStringLiteral(" Read of GLU Buffer");
    // Adds a line only where CallInGLUBuffer could not give the reason itself. A true result,
    // which includes a cancelled dialog, already has its lines, and a failure for another cause
    // keeps just the plain failed line written there.
    if (!fault.isEmpty())
        line(op, false, fault);
    else if (done)
        return;
    else if (userAborted)
        line(op, false, QStringLiteral("User Aborted"));
    else if (commsErrorCode == 30)
        line(op, false, QStringLiteral("Not Supported (No FDS)"));
}

void RetrieveRun::sales()
{
    FS_PROC(kModule, "Sub sales");
    // MainGetSales sets this flag but never clears it, so an old cancel would otherwise be
    // reported for a later failure.
    bUserCancelled = false;
    const int16_t choice = tab_.optCallingSales();
    // Choice 2 matches neither branch and does nothing. A Stop before an X or Z read also passes
    // through without a line, as the second branch wants choice 3.
    if ((choice == 0 || choice == 1) && !userAborted) {
        commsErrorCode = -1;
        bool read = false;
        const QString fault = faultOf([&] { read = MainGetSales(); });
        // MainGetSales has set ReportModeLetter and salesFileTitle by now, so a Z read into
        // SALES.CSV gives the line "Z Read to File" with SALES.CSV beside it.
        if (read) {
            line(ReportModeLetter + QStringLiteral(" Read to File"), true, salesFileTitle);
        } else {
            // A storage fault comes before a cancel, and a cancel before a Stop; if none applies
            // the line just says that the read failed.
            QString reason = fault;
            if (reason.isEmpty() && bUserCancelled)
                reason = QStringLiteral("User Cancelled");
            else if (reason.isEmpty() && userAborted)
                reason = QStringLiteral("User Aborted");
            line(ReportModeLetter + QStringLiteral(" Read"), false, reason);
        }
    } else if (choice == 3) {
        // After a Stop the sales were not read: they are not cleared either.
        if (userAborted) {
            line(QStringLiteral("Clear ECR Sales"), false, QStringLiteral("User Aborted"));
            return;
        }
        ProgressCaption = QStringLiteral("Z the register, sales not read - you were warned!");
        commsErrorCode = -1;
        bool cleared = false;
        // Only a failure gets a line from this method.
        const QString fault = faultOf([&] { cleared = ZedTheRegister(currentComms, clearIncludesClerks); });
        if (!cleared && fault.isEmpty())
            line(QStringLiteral("Clear ECR Sales"), false, userAborted ? QStringLiteral("User Aborted") : QString());
        else if (!cleared)
            line(QStringLiteral("Clear ECR Sales"), false, fault);
    }
}

// Dumps the register's files into one text file, if configuration entry 20 allows it and the box
// is ticked. True comes back only when the user declines the warning; a Stop, an unsupported type
// or a failed dump returns false, so the steps that follow still run or write their own lines.
bool RetrieveRun::allFiles()
{
    FS_PROC(kModule, "Function allFiles");
    if (!NullSafeBoolean(getConfig(20)) || !tab_.chkSuck())
        return false;
    const QString op = QStringLiteral("All ECR Files");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return false;
    }
    progress(QStringLiteral("Retrieving All ECR Files"));
    if (!rvlink::regtypes::runFacts(type_).allFiles) {
        line(op, false, QStringLiteral("Not Supported (No FDS)"));
        return false;
    }
    using namespace platform::forms;
    // Cancel is the default button, so pressing Enter by habit does not start the dump.
    if (MsgBox(QStringLiteral("This operation attempts to get all files from the register EXCEPT PLUs, EANs and "
                              "Departments.  ") +
                   QStringLiteral("The File Structure of the target register MUST MATCH the File Structure of the "
                                  "source register.  ") +
                   QStringLiteral("\r\n\r\n") + QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"),
               vbOKCancel + vbInformation + vbDefaultButton2, QStringLiteral("Please be aware . . .")) == vbCancel) {
        // Declining counts as a Stop of the whole run: run() returns at once, and the remaining
        // ticked steps get no lines.
        userAborted = true;
        return true;
    }
    // Register number 12 gives Suck12.txt in the working folder.
    OutputFileName = QDir::current().filePath(QStringLiteral("Suck") + rn_ + QStringLiteral(".txt"));
    commsErrorCode = -1;
    bool ok = false;
    const QString fault = faultOf([&] { ok = suck_Veltra_register(currentComms); });
    // The dump may return with its output still open. After a storage fault faultOf() has already
    // discarded the file, so this close is for the other outcomes.
    if (outputStream)
        closeOutputFile();
    if (ok) {
        line(op, true);
        return false;
    }
    // A failed dump leaves no partial file (the dump writes under a name of
    // its own and removes it); an earlier complete dump stays.
    line(op, false, fault);
    if (userAborted)
        line(op, false, QStringLiteral("User Aborted"));
    return false;
}

// Sets the order of the run. Layouts come first so that the transfers after them work with the
// refreshed ones. Each step then stands alone: a failure writes its line, its rows are rolled
// back, and the next step goes ahead.
void RetrieveRun::run()
{
    FS_PROC(kModule, "Sub run");
    comms_runs::RunDatabase runDb;  // closes the run database and the port on every way out
    const rvlink::regtypes::RunFacts& facts = rvlink::regtypes::runFacts(type_);
    comms_t& ct = currentComms;
    const QString ns = QStringLiteral("Not Supported");
    const QString nsFds = QStringLiteral("Not Supported (No FDS)");

    layouts();
    glu();
    sales();
    // This step has no gate: with refused false the gate text is never shown, so it is left empty.
    step(tab_.chkGetAllRamData(), QStringLiteral("All RAM Data"), false, {}, QStringLiteral("Retrieving All Ram Data"),
         [&] { return GetAllRamData(ct); });
    // The only early end of the run; runDb still closes the database on this return.
    if (allFiles())
        return;
    step(tab_.chkGetlogo(), QStringLiteral("Receipt Logo"), false, {}, QStringLiteral("Retrieving Receipt Logo"),
         [&] { return GetLogo(ct); });
    // The list at the end names the error codes that mean a missing layout for this request. They
    // differ between requests, so a new step needs the codes its own request can set.
    step(tab_.chkGetFunctionText(), QStringLiteral("Function Text"), false, {},
         QStringLiteral("Retrieving Function Text"), [&] { return GetFuncText(ct); }, {26});
    step(tab_.chkGetSRVParameters(), QStringLiteral("Service Parameters"), facts.noSrvParameters, ns,
         QStringLiteral("Retrieving SRV Parameters"), [&] { return GetSRVparameters(ct); });
    step(tab_.chkGetCondiments(), QStringLiteral("Condiment Tables"), false, {},
         QStringLiteral("Retrieving Condiment Tables"), [&] { return GetCondimentFile(ct); }, {26, 30});
    step(tab_.chkGetPluMenus(), QStringLiteral("PLU Menu Presets"), false, {}, QStringLiteral("Retrieving PLU Menus"),
         [&] { return GetPluMenuFile(ct); }, {26, 30});
    step(tab_.chkGetFreekeys(), QStringLiteral("Free Key Table"), facts.noKeyTables, ns,
         QStringLiteral("Retrieving Free Keys"), [&] { return GetFreeKeyTable(ct); });
    step(tab_.chkGetDirectKeys(), QStringLiteral("Direct Key Table"), facts.noKeyTables, ns,
         QStringLiteral("Retrieving Direct Keys"), [&] { return GetDirectKeyTable(ct); }, {26});
    step(tab_.chkGetAutoKeys(), QStringLiteral("Auto Key Table"), false, {},
         QStringLiteral("Retrieving Auto Sequencing Keys"), [&] { return GetAutoKeys(ct); });
    // The fact is negated here because it states support, while step() expects a reason to refuse.
    // The gate text is the one for a missing layout, unlike the other gated steps.
    step(tab_.chkGetTouchScreen(), QStringLiteral("Touch Screen Keyboard"), !facts.touchScreenRetrieve, nsFds,
         QStringLiteral("Retrieving Touch Screen Keyboard"),
         [&] { return GetFreeKeyTable3900(ct, true, rvlink::runWindows().progressControls()); });
    step(tab_.chkGetTcpConfig(), QStringLiteral("TCP/IP Configuration Data"), false, {},
         QStringLiteral("Retrieving TCP/IP Configuration"), [&] { return GetTcpConfig(ct); }, {30});
    step(tab_.chkGetDepartments(), QStringLiteral("Departments"), false, {}, QStringLiteral("Retrieving Departments"),
         [&] { return getDepts(ct); }, {26});
    // The final true has the main window's product counts refreshed once the PLUs are committed;
    // the EAN step does the same.
    step(
        tab_.chkGetPLUs(), QStringLiteral("PLUs"), false, {}, QStringLiteral("Retrieving PLUs"),
        [&] { return GetPLUs(ct); }, {26}, true);
    step(
        tab_.chkGetEANs(), QStringLiteral("EANs"), facts.noEanRetrieve, ns, QStringLiteral("Retrieving EANs"),
        [&] { return GetEANs(ct); }, {26}, true);
    // A linked EAN file number of 0 marks a type without such a file, so the step is refused
    // before the register is asked.
    step(tab_.chkGetEanLinks(), QStringLiteral("PLU Linked EANs"), facts.linkedEanFile == 0, ns,
         QStringLiteral("Retrieving EAN to PLU Links"), [&] { return GetEanPluLinks(ct); }, {26});
}

}  // namespace

// Builds the run for the current register and carries it out; the object lasts until run()
// returns, so no run state is carried over in it.
void VeltraRetrieve()
{
    FS_PROC(kModule, "Sub VeltraRetrieve");
    RetrieveRun().run();
}
