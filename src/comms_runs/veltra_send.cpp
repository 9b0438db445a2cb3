/*
 * Sends the chosen data groups of one register in a fixed order and reports the outcome of the
 * steps as result lines. A SendRun refreshes the stored file layouts if the register is marked
 * modified, counts the rows, then runs the steps, which check for an abort and, where it applies,
 * for support, rows and room before calling a sender. A step that returns true ends the whole run,
 * while a failed sender or a storage fault costs only that step. The steps share currentComms,
 * userAborted and commsErrorCode; the last is reset before each sender and read right after it.
 */
#include "comms_runs/veltra_send.h"

#include "comms_runs/run_globals.h"
#include "comms_runs/run_db.h"
#include "comms_runs/run_services.h"
#include "comms_runs/tab_values.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "common/reg_records.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/run_windows.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"
#include "receive/rv_recv.h"
#include "send/dump_restore.h"
#include "send/memory_image.h"
#include "send/product_senders.h"
#include "send/rv_send.h"
#include "touchscreen/send3900.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using platform::dao::Parameters;

namespace {

constexpr const char* kModule = "frmMain";

// One send run: the register's formatted number and the shared line and
// progress texts.
class SendRun {
public:
    // Both the register number and the register type are taken from currentComms when the object
    // is built, so currentComms must already describe the right register at that moment.
    SendRun() : rn_(currentComms.layout.registerNumber()), tab_(runTabValues()) {}
    void run();

private:
    void line(const QString& op, bool ok, const QString& reason = {}, bool reset = false)
    {
        // RefreshCommsResult gets a local copy, so the caller's text stays as it was whatever the
        // call does with its argument.
        QString r = reason;
        RefreshCommsResult(rn_, op, ok, r, reset);
    }
    void progress(const QString& currentCmd, const QString& caption = QStringLiteral("Send to ECR "))
    {
        UpdateProgress(
            caption + rn_, currentCmd,
            QStringLiteral("Establishing ") + GetCommsType(currentComms) + QStringLiteral(" Communications . . ."),
            true, true);
    }
    // The comment of a failed sender: "User Aborted", else the special one, else none.
    QString failReason(const QString& special = {}) const
    {
        if (userAborted)
            return QStringLiteral("User Aborted");
        // Values that do not fit get their own text only when the caller passed no special one.
        // With unfitRecordCount 1 it reads "1 record not sent: values do not fit the ECR", with 3
        // it starts "3 records not sent".
        if (special.isEmpty() && commsErrorCode == kValuesDoNotFit)
            return QString::number(unfitRecordCount) +
                (unfitRecordCount == 1 ? QStringLiteral(" record") : QStringLiteral(" records")) +
                QStringLiteral(" not sent: values do not fit the ECR");
        return special;
    }
    // A product or department step's comment and what its send cut.
    static QString withCuts(const QString& comment)
    {
        const QString cuts = cutTextsNote();
        // The separator is added only when both texts exist: "12 records" and a cut note are
        // joined with "; ", while either one alone is returned as it is.
        if (cuts.isEmpty() || comment.isEmpty())
            return comment + cuts;
        return comment + QStringLiteral("; ") + cuts;
    }
    bool hasRows(const QString& table) const
    {
        // The table name is put into the SQL text because a parameter can stand only for a value,
        // so pass fixed names, never user input. The table must have a RegisterNumber column.
        return comms_runs::countRows(QStringLiteral("SELECT Count(*) FROM %1 WHERE RegisterNumber = ?").arg(table),
                                     Parameters{rn_}) > 0;
    }
    void refreshLayouts();
    void roomLine(const QString& op, int32_t count, int16_t file)
    {
        // For 500 records and a file of 300 the reason reads "No room in file [500 -> 300]". The
        // size is looked up at this moment, so after a refresh it is the refreshed one.
        line(op, false,
             QStringLiteral("No room in file [") + QString::number(count) + QStringLiteral(" -> ") +
                 QString::number(fds_file_size(currentComms.layout, file)) + QLatin1Char(']'));
    }
    // The layout refresh of a room check: its rows are kept only whole.
    bool refreshForRoom()
    {
        mainWorkspace->BeginTrans();
        if (GetAndUpdateFDS(currentComms)) {
            mainWorkspace->CommitTrans();
            return true;
        }
        mainWorkspace->Rollback();
        // The rollback undoes the database rows but not the entry held in memory. Emptying it
        // keeps later lookups from using a layout that was not stored.
        currentComms.layout.cachedFds = FDSEntry{};
        return false;
    }
    // Room check form A: true when the run ends.
    bool roomA(int16_t file, int32_t count, const QString& op)
    {
        // The refresh happens only when the known layout is too small. With 250 records and a
        // known size of 200, a refreshed size of 300 lets the step go on; if it is still 200, the
        // line shows [250 -> 200] and the run ends.
        if (fds_file_size(currentComms.layout, file) >= count)
            return false;
        // The result is not looked at, because the size is compared again below whether or not the
        // refresh worked.
        refreshForRoom();
        getRomVersionInfo(currentComms);
        if (fds_file_size(currentComms.layout, file) >= count)
            return false;
        roomLine(op, count, file);
        return true;
    }
    // Room check form B: true when the run ends.
    bool roomB(int16_t file, int32_t count, const QString& op)
    {
        if (fds_file_size(currentComms.layout, file) >= count)
            return false;
        // Unlike form A, the firmware version is read only when the refresh failed, and an abort
        // noticed at that point ends the run without a line from here.
        if (!refreshForRoom()) {
            getRomVersionInfo(currentComms);
            if (userAborted)
                return true;
        }
        if (fds_file_size(currentComms.layout, file) >= count)
            return false;
        roomLine(op, count, file);
        return true;
    }
    // A step: a storage fault (busy, locked, full) it meets is its Failed line
    // with the database's reason, and the run goes on; true when the run ends.
    bool guarded(const QString& op, const std::function<bool()>& step)
    {
        // Stays false when a fault cuts the step short, so a fault can never end the run; only a
        // step that finishes and returns true does.
        bool ends = false;
        const QString fault = database::storageFault([&] { ends = step(); });
        if (fault.isEmpty())
            return ends;
        // An output file still open here belongs to the interrupted step and is dropped, so the
        // steps that follow do not inherit it.
        if (outputStream)
            discardOutputFile();
        line(op, false, fault);
        return false;
    }
    // The common course of a step whose rows are the register's rows of one
    // table: abort check, progress, type check, rows, sender.
    void simpleStep(const QString& op, const QString& cmd, bool refused, const QString& table,
                    const std::function<bool()>& send, bool reset = false, const QString& special26 = {});

    bool plus();         // step 1; true when the run ends
    bool departments();  // step 4
    bool linkedEans();   // step 5
    bool condiments();   // step 12
    bool menus();        // step 13
    void logo();
    void tcpConfig();  // step 15
    void keyboardCopyRule();
    bool allFiles();  // step 16; true when the run ends

    QString rn_;
    RunTabValues& tab_;
    int16_t type_ = currentComms.layout.regtype;
    // Only the modified counts live in the object; the other row counts are globals that
    // readCounts and the steps fill.
    int32_t modifiedPluCount_ = 0, modifiedEanCount_ = 0;
    // The row counts of the steps; a step whose counts cannot be read fails.
    void readCounts();
    bool countsUnreadable(const QString& op);  // true after its Failed line
    QString countsFault_;                      // the counts could not be read: the reason
};

void SendRun::refreshLayouts()
{
    FS_PROC(kModule, "Sub refreshLayouts");
    // One transaction for the refresh, the firmware read and the mark: a
    // failed refresh leaves the stored layouts as they were. The lines wait
    // for the commit.
    struct Line {
        QString op;
        bool ok;
        QString reason;
    };
    // Declared outside the guarded work, so that the lines and the refreshed flag can still be
    // judged after a fault has left it.
    std::vector<Line> lines;
    bool refreshed = false;
    const QString fault = database::storageFault([&] {
        // With no modified mark, or after an abort, nothing is collected and this method prints no
        // line at all.
        if (!IsRegisterModified(rn_) || userAborted)
            return;
        progress(QStringLiteral("Updating File Data Structure"), QStringLiteral("Retrieve from ECR "));
        commsErrorCode = -1;
        mainWorkspace->BeginTrans();
        if (!GetAndUpdateFDS(currentComms)) {
            lines.push_back({QStringLiteral("Update FDS"), false, failReason(comms_runs::storeFaultReason())});
            mainWorkspace->Rollback();
            currentComms.layout.cachedFds = FDSEntry{};
            return;
        }
        lines.push_back({QStringLiteral("Update FDS"), true, {}});
        // The firmware version is read only if the new layout has an entry for file 16. Without
        // one there is no firmware line, and a failed read gets a Failed line but does not undo
        // the refresh: the commit below still follows.
        if (GetFDSEntry(currentComms.layout, 16)) {
            progress(QStringLiteral("Retrieving ECR Firmware Version"), QStringLiteral("Retrieve from ECR "));
            if (getRomVersionInfo(currentComms))
                lines.push_back({QStringLiteral("Get Firmware Version"), true, GetEcrDeveloperVersion(currentComms)});
            else
                lines.push_back({QStringLiteral("Get Firmware Version"), false, comms_runs::storeFaultReason()});
        }
        // Cleared in the same transaction as the layouts are stored. If the two were separate, a
        // fault between them could leave old layouts with no mark left to ask for a refresh.
        MarkRegisterModified(rn_, false);
        mainWorkspace->CommitTrans();
        // Set only after the commit, so false together with a fault means the layouts were not
        // stored and the entry in memory has to be emptied.
        refreshed = true;
    });
    if (!fault.isEmpty()) {
        // A fault replaces every line collected so far: a success noted before a commit that then
        // failed would be untrue.
        lines.assign(1, {QStringLiteral("Update FDS"), false, fault});
        if (!refreshed)
            currentComms.layout.cachedFds = FDSEntry{};
    }
    for (const Line& l : lines)
        line(l.op, l.ok, l.reason);
}

void SendRun::simpleStep(const QString& op, const QString& cmd, bool refused, const QString& table,
                         const std::function<bool()>& send, bool reset, const QString& special26)
{
    FS_PROC(kModule, "Sub simpleStep", faults::fsArgs("op", op));
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return;
    }
    guarded(op, [&] {
        progress(cmd);
        // Support is tested before the rows, so a type that cannot take the data says "Not
        // Supported" even when there is nothing to send.
        if (refused) {
            line(op, false, QStringLiteral("Not Supported"));
            return false;
        }
        // An empty table name skips the row test; the Date & Time step uses this because it sends
        // no stored rows.
        if (!table.isEmpty() && !hasRows(table)) {
            line(op, false, QStringLiteral("No data to send"));
            return false;
        }
        // A sender that fails without a code of its own must not show the
        // reason of an earlier step.
        commsErrorCode = -1;
        // The reset flag reaches the results window only on success. On failure, code 26 is shown
        // as the special text if the caller gave one, as the key table steps do with "Not
        // Supported (No FDS)"; an abort still comes first.
        if (send())
            line(op, true, {}, reset);
        else
            line(op, false, failReason(!special26.isEmpty() && commsErrorCode == 26 ? special26 : QString()));
        // Steps that run through here never end the run, whatever the sender returned.
        return false;
    });
}

bool SendRun::plus()
{
    FS_PROC(kModule, "Function plus");
    const int16_t option = tab_.pluSendOption();
    const QString op = QStringLiteral("PLU's & EAN's");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return false;
    }
    if (countsUnreadable(op))
        return false;
    if (pluCount == 0 && eanCount == 0) {
        line(op, false, QStringLiteral("No data to send"));
        return false;
    }
    progress(QStringLiteral("Send PLUs & EANs"));
    // Options 1 and 4 send only modified records, and 4 also passes dontClear to the sender.
    // Option 3 never gets here, as run() skips the step, and the room checks below are made for
    // option 0 only.
    const bool modifiedOnly = option == 1 || option == 4;
    const bool dontClear = option == 4;
    const rvlink::regtypes::RunFacts& facts = rvlink::regtypes::runFacts(type_);
    if (option == 0) {
        FDSEntry f17;
        // This first test looks at the PLUs alone, so the refresh in this branch happens when even
        // they do not fit the known size.
        if (fds_file_size(currentComms.layout, 17) < pluCount) {
            refreshForRoom();
            getRomVersionInfo(currentComms);
            // With EAN codes in the PLU file (label above 6 bytes) it must hold both.
            const bool eansInFile = fds_label_size(currentComms.layout, 17) > 6;
            // With 800 PLUs and 300 EANs, a label size of 7 needs room for 1100 records and a
            // label size of 6 only for 800. The label size is read after the refresh, since the
            // new layout may differ from the old.
            const int32_t need = eansInFile ? pluCount + eanCount : pluCount;
            if (getRVFDSEntry(rn_, 17, f17) && fds_file_size(currentComms.layout, 17) < need) {
                roomLine(QStringLiteral("PLU"), need, 17);
                return true;
            }
        } else {
            // The PLUs fit. With EAN codes in the PLU file (label above 6
            // bytes) the file must hold the EANs too, or the send would
            // lose the records beyond its size.
            if (fds_label_size(currentComms.layout, 17) > 6 && roomA(17, pluCount + eanCount, QStringLiteral("PLU")))
                return true;
            // The separate EAN file is checked only if the register type has one and a layout
            // entry for file 49 is found; otherwise the step goes on to the sender without this
            // check.
            FDSEntry f49;
            if (facts.separateEanFile && getRVFDSEntry(rn_, 49, f49) && roomA(49, eanCount, QStringLiteral("EAN")))
                return true;
        }
    }
    // These two lines only report the empty half; the send still follows, because the case of both
    // counts being zero has returned above. The EAN line appears only for types with a separate
    // EAN file.
    if (pluCount == 0)
        line(QStringLiteral("PLU's"), false, QStringLiteral("No data to send"));
    if (facts.separateEanFile && eanCount == 0)
        line(QStringLiteral("EAN's"), false, QStringLiteral("No data to send"));
    commsErrorCode = -1;
    if (sendPLUFile(currentComms, modifiedOnly, dontClear)) {
        QString comment;
        if (facts.pluCountCapped) {
            // For capped types the line shows no more records than the file holds: with a size of
            // 1000, a count of 800 gives "800 records" and 1200 gives "1000 records (QV-801)".
            // Other types show just the cut note, if there is one.
            const int32_t n = modifiedOnly ? modifiedPluCount_ + modifiedEanCount_ : pluCount + eanCount;
            const int32_t size = fds_file_size(currentComms.layout, 17);
            comment = n <= size ? QString::number(n) + QStringLiteral(" records")
                                : QString::number(size) + QStringLiteral(" records (QV-801)");
        }
        line(modifiedOnly ? QStringLiteral("Modified PLU's & EAN's") : op, true, withCuts(comment));
        comms_runs::hooks().updatePLUCountDisplay();
    } else if (commsErrorCode == kValuesDoNotFit && !userAborted) {
        // This line names both the records left out and the texts that were cut. After an abort
        // the last branch is taken instead, which says "User Aborted".
        line(op, false, withCuts(failReason()));
    } else {
        line(op, false, failReason(commsErrorCode == 53 ? QStringLiteral("PLU file incorrectly setup") : QString()));
    }
    return false;
}

void SendRun::logo()
{
    FS_PROC(kModule, "Sub logo");
    const QString op = QStringLiteral("Receipt Logo");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return;
    }
    progress(QStringLiteral("Send Receipt Logo"));
    if (!hasRows(QStringLiteral("tblLogoText"))) {
        line(op, false, QStringLiteral("No data to send"));
        return;
    }
    // The zero is written to the shared CommsParams and nothing in this run puts the old width
    // back, so later readers of logoWidth see it too.
    if (!rvlink::regtypes::runFacts(type_).keepsLogoWidth)
        CommsParams.logoWidth = 0;
    commsErrorCode = -1;
    if (SendLogoFile(currentComms, CommsParams.logoWidth, false))
        line(op, true);
    else
        line(op, false, failReason());
}

bool SendRun::departments()
{
    FS_PROC(kModule, "Function departments");
    const QString op = QStringLiteral("Departments");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return false;
    }
    progress(QStringLiteral("Send Departments"));
    // Counted afresh here, not in readCounts, and over the whole table without a register filter.
    // A storage fault while counting is caught by the guarded call in run() and becomes this
    // step's Failed line.
    deptCount = comms_runs::countRows(QStringLiteral("SELECT Count(*) FROM tblDepartments"));
    if (deptCount <= 0) {
        line(op, false, QStringLiteral("No data to send"));
        return false;
    }
    // True from the room check goes straight on to run(), so the groups after the departments are
    // not sent either.
    if (roomB(1, deptCount, op))
        return true;
    commsErrorCode = -1;
    // The count in the success line is the number of table rows counted above, not a figure the
    // sender returns.
    if (sendDEPTFile(currentComms, false))
        line(op, true, withCuts(QString::number(deptCount) + QStringLiteral(" records")));
    else if (commsErrorCode == kValuesDoNotFit && !userAborted)
        line(op, false, withCuts(failReason()));
    else
        line(op, false, failReason());
    return false;
}

bool SendRun::linkedEans()
{
    FS_PROC(kModule, "Function linkedEans");
    const QString op = QStringLiteral("PLU Linked EANs");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return false;
    }
    progress(QStringLiteral("Sending EAN to PLU Links"));
    // File number 0 stands for a type without linked EANs. A type that has them but lacks a layout
    // entry for the file gets the separate text "Not Supported (No FDS)", which tells the two
    // cases apart.
    const int16_t file = rvlink::regtypes::runFacts(type_).linkedEanFile;
    if (file == 0) {
        line(op, false, QStringLiteral("Not Supported"));
        return false;
    }
    if (!GetFDSEntry(currentComms.layout, file)) {
        line(op, false, QStringLiteral("Not Supported (No FDS)"));
        return false;
    }
    // Like the departments, the links are counted across the table for all registers, and the
    // count is used for both the room check and the result line.
    linkedEanCount = comms_runs::countRows(QStringLiteral("SELECT Count(*) FROM tblLinkedBarcodes"));
    if (linkedEanCount <= 0) {
        line(op, false, QStringLiteral("No data to send"));
        return false;
    }
    if (roomB(file, linkedEanCount, op))
        return true;
    commsErrorCode = -1;
    if (sendLinkedEanFile(currentComms, false, false))
        line(op, true, QString::number(linkedEanCount) + QStringLiteral(" records"));
    else
        line(op, false, failReason());
    return false;
}

bool SendRun::condiments()
{
    FS_PROC(kModule, "Function condiments");
    const QString op = QStringLiteral("Condiment Table");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return false;
    }
    progress(QStringLiteral("Send Condiment Tables"));
    if (rvlink::regtypes::runFamilyFacts(type_).noCondiments) {
        line(op, false, QStringLiteral("Not Supported"));
        return false;
    }
    // The count comes from readCounts at the start of the run. If that failed, this call tries
    // once more, and the step goes on only with counts that were really read.
    if (countsUnreadable(op))
        return false;
    if (condimentTableCount <= 0) {
        line(op, false, QStringLiteral("No data to send"));
        return false;
    }
    FDSEntry f;
    // Only the presence of the entry matters here; its contents are not used. The test must
    // precede the room check, which would otherwise report a missing file as one that is too
    // small.
    if (!getRVFDSEntry(rn_, 20, f)) {
        line(op, false, QStringLiteral("No FDS"));
        return false;
    }
    // Both sides are in tables, not rows: condimentTableCount has one for each condiment table,
    // however many PLUs that table lists.
    if (roomA(20, condimentTableCount, op))
        return true;
    commsErrorCode = -1;
    if (RVSendCondimentFile(currentComms))
        line(op, true, QString::number(condimentTableCount) + QStringLiteral(" tables"));
    else
        line(op, false, failReason());
    return false;
}

bool SendRun::menus()
{
    FS_PROC(kModule, "Function menus");
    const QString op = QStringLiteral("PLU Menu Presets");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return false;
    }
    progress(QStringLiteral("Send PLU Menus"));
    if (rvlink::regtypes::runFamilyFacts(type_).noPluMenus) {
        line(op, false, QStringLiteral("Not Supported"));
        return false;
    }
    // Follows the same order as the condiment step: support, counts, rows, layout entry, room.
    // Each test relies on those before it, so menuCount must not be read ahead of this call.
    if (countsUnreadable(op))
        return false;
    if (menuCount <= 0) {
        line(op, false, QStringLiteral("No data to send"));
        return false;
    }
    FDSEntry f;
    if (!getRVFDSEntry(rn_, 171, f)) {
        line(op, false, QStringLiteral("No FDS"));
        return false;
    }
    // File 171 must hold one record for each menu, so 40 menus in a file of 30 end the run with
    // "[40 -> 30]" unless a refresh shows a larger size.
    if (roomA(171, menuCount, op))
        return true;
    commsErrorCode = -1;
    if (RVSendPluMenuFile(currentComms))
        line(op, true, QString::number(menuCount) + QStringLiteral(" menus"));
    else
        line(op, false, failReason());
    return false;
}

void SendRun::tcpConfig()
{
    FS_PROC(kModule, "Sub tcpConfig");
    const QString op = QStringLiteral("TCP/IP Configuration");
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return;
    }
    progress(QStringLiteral("Send TCP/IP Configuration"));
    FDSEntry f;
    // The layout entry for file 15 is tested before the rows, so a register without it is reported
    // as not supported even if no configuration is stored. No outcome of this step ends the run.
    if (!getRVFDSEntry(rn_, 15, f)) {
        line(op, false, QStringLiteral("Not Supported (No FDS)"));
    } else if (!hasRows(QStringLiteral("tblTcpConfig"))) {
        line(op, false, QStringLiteral("No data to send"));
    } else {
        commsErrorCode = -1;
        if (SendTcpConfig(currentComms, calvTransChangeAllowed))
            line(op, true);
        else
            line(op, false, failReason());
    }
}

void SendRun::keyboardCopyRule()
{
    FS_PROC(kModule, "Sub keyboardCopyRule");
    // The rule matters only when direct keys are being sent; without them the free key box stays
    // as the user left it.
    if (!tab_.chkSendDirectKey())
        return;
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT RegisterKbdCopied FROM RegisterParameters WHERE RegisterNumber = ?"),
        platform::dao::dbOpenSnapshot, Parameters{rn_});
    // A register without a parameter row counts as not copied, and the end test must come first
    // because there is no field to read then.
    const bool copied = !rs->EOF_() && NullSafeBoolean(rs->Fields(0).Value());
    rs->Close();
    // Ticks the box itself, so run() has to call this before it looks at the free key box. After a
    // successful free key send, run() clears RegisterKbdCopied again.
    if (copied && !tab_.chkSendFreeKey())
        tab_.tickSendFreeKey();
}

bool SendRun::allFiles()
{
    FS_PROC(kModule, "Function allFiles");
    const QString op = QStringLiteral("All ECR Files");
    // The destructor turns the per-record progress off on every way out, including an exception
    // from the sender, so it cannot stay on for later work.
    struct ClearProgress {
        ~ClearProgress() { perRecordProgress = false; }
    } clear;
    if (userAborted) {
        line(op, false, QStringLiteral("User Aborted"));
        return false;
    }
    progress(QStringLiteral("Send All ECR Files"));
    if (!rvlink::regtypes::runFacts(type_).allFiles) {
        line(op, false, QStringLiteral("Not Supported (No FDS)"));
        return false;
    }
    using namespace platform::forms;
    // The second button, Cancel, is the default, so pressing Enter without reading does not start
    // the send.
    if (MsgBox(QStringLiteral("This operation attempts to send all files, retrieved with this option, to the register "
                              "EXCEPT PLUs, EANs and Departments.  ") +
                   QStringLiteral("The File Structure of the register MUST MATCH the File Structure of the source "
                                  "register.  "),
               vbOKCancel + vbInformation + vbDefaultButton2, QStringLiteral("Please be aware . . .")) == vbCancel) {
        // Cancel counts as a user abort and ends the run without a result line for this step.
        userAborted = true;
        return true;
    }
    OutputFileName = QStringLiteral("Suck") + rn_ + QStringLiteral(".txt");
    // The file must exist under exactly this name, built from the register number: for number 0001
    // it is "Suck0001.txt".
    if (!comms_runs::workingFileExists(OutputFileName)) {
        line(op, false, QStringLiteral("No data to send"));
        return false;
    }
    perRecordProgress = true;
    commsErrorCode = -1;
    if (blow_Veltra_register(currentComms))
        line(op, true);
    else
        line(op, false, failReason());
    return false;
}

void SendRun::readCounts()
{
    FS_PROC(kModule, "Sub readCounts");
    countsFault_ = database::storageFault([&] {
        // The code length decides the kind: up to 6 characters is a PLU, longer is an EAN, so
        // 123456 counts as a PLU and 1234567 as an EAN. The four queries must keep the same limit
        // or records would be counted twice or not at all.
        pluCount = comms_runs::countRows(QStringLiteral("SELECT Count(*) FROM tblPluRetail WHERE Len(Code) <= 6"));
        modifiedPluCount_ = comms_runs::countRows(
            QStringLiteral("SELECT Count(*) FROM tblPluRetail WHERE Modified = Yes AND Len(Code) <= 6"));
        eanCount = comms_runs::countRows(QStringLiteral("SELECT Count(*) FROM tblPluRetail WHERE Len(Code) > 6"));
        modifiedEanCount_ = comms_runs::countRows(
            QStringLiteral("SELECT Count(*) FROM tblPluRetail WHERE Modified = Yes AND Len(Code) > 6"));
        // Counting only rows with sequence 1 gives one per table instead of one per PLU: a table
        // with rows 1 to 5 adds 1. The menu count below works the same way.
        condimentTableCount = comms_runs::countRows(
            QStringLiteral("SELECT Count(*) FROM CondimentTables WHERE RegisterNumber = ? AND CondoPluSeq = 1"),
            Parameters{rn_});
        menuCount = comms_runs::countRows(
            QStringLiteral("SELECT Count(*) FROM PluMenuPreset WHERE RegisterNumber = ? AND MenuPluSeq = 1"),
            Parameters{rn_});
    });
    // All counts are cleared together, so a fault halfway through cannot leave some from this
    // register beside others from an earlier run.
    if (!countsFault_.isEmpty())
        pluCount = modifiedPluCount_ = eanCount = modifiedEanCount_ = condimentTableCount = menuCount = 0;
}

bool SendRun::countsUnreadable(const QString& op)
{
    // Counts the run's start could not read are read again: the database may
    // be free by now.
    if (!countsFault_.isEmpty())
        readCounts();
    if (countsFault_.isEmpty())
        return false;
    line(op, false, countsFault_);
    return true;
}

void SendRun::run()
{
    FS_PROC(kModule, "Sub run");
    comms_runs::RunDatabase runDb;  // closes the run database and the port on every way out
    // Comes before the steps because their room checks and support tests read the layouts that are
    // refreshed here.
    refreshLayouts();

    readCounts();

    const rvlink::regtypes::RunFacts& facts = rvlink::regtypes::runFacts(type_);
    comms_t& ct = currentComms;

    // True comes back only when the PLU or EAN file has no room, and then nothing else is sent.
    // The same pattern is used for departments, linked EANs, condiments and menus.
    if (tab_.pluSendOption() != 3 && guarded(QStringLiteral("PLU's & EAN's"), [&] { return plus(); }))
        return;
    // The clock is read inside the sender call, not when the run starts, so time spent on the PLUs
    // does not make the register late.
    if (tab_.chkSendTime())
        simpleStep(QStringLiteral("Date & Time"), QStringLiteral("Setting the ECRs Date & Time"), false, {},
                   [&] { return setDateTime(ct, QDateTime::currentDateTime()); });
    if (tab_.ChkSendLogo())
        guarded(QStringLiteral("Receipt Logo"), [&] {
            logo();
            return false;
        });
    if (tab_.chkSendDept() && guarded(QStringLiteral("Departments"), [&] { return departments(); }))
        return;
    if (tab_.chkSendEanLinks() && guarded(QStringLiteral("PLU Linked EANs"), [&] { return linkedEans(); }))
        return;
    if (tab_.ChkSendFunctionText())
        simpleStep(QStringLiteral("Function Text"), QStringLiteral("Send Function Text"), false,
                   QStringLiteral("FuncText"), [&] { return SendFuncTextTable(ct); });
    if (tab_.chkSendAllRamData())
        simpleStep(
            QStringLiteral("All RAM Data"), QStringLiteral("Send All Ram Data"), false, QStringLiteral("allram"),
            [&] {
                // The image must go out whole: no Stop while it is sent.
                rvlink::runWindows().stopButtonEnabled(false);
                const bool ok = SendAllRamData(ct, true);
                rvlink::runWindows().stopButtonEnabled(true);
                return ok;
            },
            true);
    if (tab_.chkSendSRVparm())
        simpleStep(QStringLiteral("Service Parameters"), QStringLiteral("Send SRV Parameters"), facts.noSrvParameters,
                   QStringLiteral("SRVparameter"), [&] { return SendSRVparmTable(ct); });
    if (tab_.chkSendAutoKeys())
        simpleStep(QStringLiteral("Auto Key Table"), QStringLiteral("Send Auto Sequencing Keys"), false,
                   QStringLiteral("tblAutoKey"), [&] { return SendAutoKeys(ct); });
    // Whether the free keys must go with the direct keys cannot be told: the
    // free keys' step fails, unless it is ticked anyway.
    if (const QString fault = database::storageFault([&] { keyboardCopyRule(); });
        !fault.isEmpty() && !tab_.chkSendFreeKey())
        line(QStringLiteral("Free Key Table"), false, fault);
    // Read again at this point because keyboardCopyRule may just have ticked the box.
    if (tab_.chkSendFreeKey())
        simpleStep(
            QStringLiteral("Free Key Table"), QStringLiteral("Send Free Keys"), facts.noKeyTables,
            QStringLiteral("FreeKey"),
            [&] {
                if (!SendFreeKeyTable(ct))
                    return false;
                // Reached only after the free keys were sent. A failed send leaves the mark set,
                // so the next run that sends direct keys will again include the free keys.
                TheDatabase->Execute(QStringLiteral("UPDATE RegisterParameters SET RegisterKbdCopied = False "
                                                    "WHERE RegisterNumber = ?"),
                                     platform::dao::dbFailOnError, Parameters{rn_});
                return true;
            },
            false, QStringLiteral("Not Supported (No FDS)"));
    if (tab_.chkSendDirectKey())
        simpleStep(
            QStringLiteral("Direct Key Table"), QStringLiteral("Send Direct Keys"), facts.noKeyTables,
            QStringLiteral("DirectKey"), [&] { return SendDirectKeyTable(ct); }, false,
            QStringLiteral("Not Supported (No FDS)"));
    if (tab_.chkSendCondimentFile() && guarded(QStringLiteral("Condiment Table"), [&] { return condiments(); }))
        return;
    if (tab_.chkSendPluMenuPreset() && guarded(QStringLiteral("PLU Menu Presets"), [&] { return menus(); }))
        return;
    if (tab_.chkSendTouchScreen())
        simpleStep(
            QStringLiteral("Touch Screen Keyboard"), QStringLiteral("Send Touch Screen Keyboard"),
            rvlink::regtypes::runFamilyFacts(type_).noTouchScreenSend, QStringLiteral("FreeKey3900"),
            [&] { return SendKeyData(ct, true, rvlink::runWindows().progressControls()); }, true);
    if (tab_.chkSendTcpConfig())
        guarded(QStringLiteral("TCP/IP Configuration"), [&] {
            tcpConfig();
            return false;
        });
    // Needs both configuration value 20 and the ticked box. The returned value is dropped because
    // this is the last step: a Cancel has nothing left to end.
    if (NullSafeBoolean(getConfig(20)) && tab_.chkBlow())
        guarded(QStringLiteral("All ECR Files"), [&] { return allFiles(); });
}

}  // namespace

void VeltraSend()
{
    FS_PROC(kModule, "Sub VeltraSend");
    // The object lives for this one call, so no counts or faults carry over in its members from
    // one register to the next.
    SendRun().run();
}
