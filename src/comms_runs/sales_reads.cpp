/*
 * Runs the two reads that save register sales to a file the user picks. Both build a proposed name
 * in salesFileTitle, pass it through askFile, then hand over to the sales layer using
 * currentComms. ReportModeLetter ties them to their caller: MainGetSales sets it from the tab,
 * while CallInGLUBuffer expects it to be set already. They also report differently, as
 * MainGetSales leaves the result line to its caller and CallInGLUBuffer writes its own.
 */
#include "comms_runs/sales_reads.h"

#include "comms_runs/run_globals.h"
#include "comms_runs/run_services.h"
#include "comms_runs/tab_values.h"
#include "common/comms_log.h"
#include "common/local_names.h"
#include "common/output_files.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/run_windows.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "sales/call_in_sales.h"
#include "sales/glu_hdlr.h"
#include "sales/rtv_file_names.h"
#include "sales/sales_state.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

constexpr const char* kModule = "frmMain";

// The save dialog of both reads; the progress window is hidden while it is
// up and shown again (not modal) when a file was chosen.
QString askFile(const QString& title)
{
    rvlink::runWindows().hideProgress();
    platform::forms::doEvents();
    platform::forms::SaveFileRequest req;
    req.title = title;
    req.filter = QStringLiteral("(*.CSV) | *.csv");
    req.initDir = dataDirectory;
    // The proposal comes from salesFileTitle, so the caller must fill it before calling askFile.
    req.fileName = salesFileTitle.toUpper();
    req.overwritePrompt = true;
    const QString chosen = platform::forms::ShowSaveDialog(req);
    if (!chosen.isEmpty())
        ShowProgressForm(0);
    return chosen;
}

void resultLine(const QString& op, bool ok, const QString& reason = {})
{
    QString r = reason;
    RefreshCommsResult(currentComms.layout.registerNumber(), op, ok, r, false);
}

}  // namespace

bool MainGetSales()
{
    FS_PROC(kModule, "Function MainGetSales");
    // 0 is an X read and 1 a Z read; another value would leave ReportModeLetter as it was, so the
    // caller lets just these two through.
    const int16_t choice = runTabValues().optCallingSales();
    const bool zRead = choice == 1;
    if (choice == 0)
        ReportModeLetter = QStringLiteral("X");
    if (zRead) {
        ReportModeLetter = QStringLiteral("Z");
        if (rvlink::regtypes::runFacts(currentComms.layout.regtype).zReadClerkQuestion) {
            using namespace platform::forms;
            clearIncludesClerks = MsgBox(QStringLiteral("You may have open GLU's.  Do you wish to include ") +
                                             QStringLiteral("clearing of Clerk/Cashier Sales?"),
                                         vbQuestion + vbYesNo, QStringLiteral("Z Read Options")) == vbYes;
        } else {
            // Types without the question clear the clerk and cashier sales as well.
            clearIncludesClerks = true;
        }
    }
    const QString rn = currentComms.layout.registerNumber();
    salesFileTitle = BuildRtvFileName(rn, false, false);
    const QString chosen = askFile(QStringLiteral("Save Sales"));
    if (chosen.isEmpty()) {
        // This flag lets the caller tell a cancelled dialog from a failed read. The return comes
        // before the delete menu is disabled, so there is nothing to restore.
        bUserCancelled = true;
        return false;
    }
    // The name as chosen: the file system tells case apart, and the lines show the real file.
    salesFileTitle = QFileInfo(chosen).fileName();
    ProgressCaption = ReportModeLetter + QStringLiteral(" read and save to file ") + salesFileTitle;
    bool result = false;
    // A Stop may have come in while askFile handled events. The read is then skipped and result
    // stays false with bUserCancelled unset, so the caller reports an abort, not a cancel.
    if (!userAborted) {
        comms_runs::hooks().deleteFilesEnabled(false);
        UpdateProgress(QStringLiteral("Retrieve from ECR ") + rn, ProgressCaption, QString(), true, true);
        try {
            result = CallInSales(currentComms, chosen, QDateTime::currentDateTime(), zRead, clearIncludesClerks, true);
        } catch (...) {
            // A database fault ends the read in the run; the menu comes back all the same.
            comms_runs::hooks().deleteFilesEnabled(true);
            throw;
        }
    }
    comms_runs::hooks().deleteFilesEnabled(true);
    return result;
}

bool CallInGLUBuffer(const QString& regnum)
{
    FS_PROC(kModule, "Function CallInGLUBuffer", faults::fsArgs("regnum", regnum));
    const bool zRead = ReportModeLetter == QStringLiteral("Z");
    const QString op = ReportModeLetter + QStringLiteral(" Read of GLU Buffer");
    salesFileTitle = BuildRtvFileName(regnum, false, true);
    const QString chosen = askFile(QStringLiteral("GLU Sales"));
    if (chosen.isEmpty()) {
        resultLine(op, false, QStringLiteral("User Cancelled"));
        CloseTheLogFile();
        comms_runs::hooks().changeStateCommandButtons(QStringLiteral("False"));
        // True here means the result line is already written, so RetrieveRun::glu() adds none.
        return true;
    }
    salesFileTitle = QFileInfo(chosen).fileName();
    // The GLU file is created anew in the working folder under the chosen name.
    OutputFileName = salesFileTitle;
    if (!GetGLUBuffer(currentComms, zRead)) {
        // This line carries no reason; glu() follows with one for a Stop or a missing layout.
        resultLine(op, false);
        return false;
    }
    resultLine(op, true, salesFileTitle);
    // The buffer is cleared only after it was read successfully. A failed clear shows on its own
    // line and does not change the return value.
    if (zRead)
        resultLine(QStringLiteral("Clear GLU Buffer"), ZedGLUs(currentComms, true));
    return true;
}
