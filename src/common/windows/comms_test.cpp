/*
 * Finds out whether the register in the global currentComms answers, and reports the outcome to
 * the progress window, the results list and, on request, a message box. registerCommsTest does the
 * talking; the code then takes one of three ways out: success, an abort by the user, or a failure
 * with its reason. The global userAborted tells the last two apart, and the failure path sets it
 * as well before it returns.
 */
#include "common/windows/comms_test.h"

#include "common/comms_setup.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/progress.h"
#include "link/run_windows.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/forms/msgbox.h"

#include <QLabel>
#include <QTime>

namespace {

// The colours hold blue, green and red from the high byte to the low one, so red is 0x0000FF.
constexpr int kGreen = 0x00FF00;
constexpr int kRed = 0x0000FF;

const QString kNoRegister = QStringLiteral(
    "There was no register detected.  Please check that the register is turned on, and you can do a NoSale, "
    "it may be in the middle of a transaction.  For registers with the facility, ensure the register has an "
    "On-Line or ONL light, otherwise check that the correct cable is plugged in and the current communication "
    "settings match the register.  If you have changed the file structure of the register you should check "
    "your changes, retrieve the FDS Data and try again.  ");

}  // namespace

bool CommsTest(bool display_Message)
{
    FS_PROC("CommsTest", "Function CommsTest", faults::fsArgs("display_Message", display_Message));
    using namespace platform::forms;
    const QString reg = currentComms.layout.registerNumber();
    UpdateProgress(
        QStringLiteral("Test Comms to ECR ") + reg, QStringLiteral("Checking Status of Register . . ."),
        QStringLiteral("Establishing ") + GetCommsType(currentComms) + QStringLiteral(" Communications . . ."), true,
        true);
    // Only 1 counts as an answer from the register; any other value goes on to the abort and
    // failure paths.
    const int16_t answer = registerCommsTest(currentComms);
    rvlink::RunWindows& progress = rvlink::runWindows();
    if (answer == 1) {
        QString reason;
        RefreshCommsResult(reg, QStringLiteral("Comms Test"), true, reason, false);
        progress.progressLamp(kGreen);
        progress.progressCommand(QStringLiteral("Comms OK"));
        if (display_Message) {
            frmCommsResult::instance().appendText(
                commsResultLine(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), QString(), QString(),
                                QString(), QStringLiteral("Finished")) +
                QStringLiteral("\r\n"));
            QString text = QStringLiteral("Comms established to register ") + currentComms.layout.registerNumber() +
                QStringLiteral(", ") + EcrDescription(currentComms.layout.regtype);
            // The port and baud rate are named only for regnoType 0; any other value is reported
            // as TCP/IP.
            if (CommsParams.regnoType != 0)
                text += QStringLiteral(" over TCP/IP.");
            else
                text += QStringLiteral(" on Com%1 at %2 baud.").arg(CommsParams.comPort).arg(CommsParams.baudRate);
            MsgBox(text, vbInformation | vbOKOnly, QStringLiteral("Comms Test Result"));
        } else {
            // Without a message box to hold things up, this wait keeps the green lamp in view
            // before the caller moves on.
            Wait(1.0f);
        }
        return true;
    }
    // Must be asked before the failure steps below, which set the flag themselves. An abort gets a
    // line in the results, but no red lamp and no message box.
    if (userAborted) {
        QString reason = QStringLiteral("User aborted");
        RefreshCommsResult(reg, QStringLiteral("Comms Test"), false, reason, false);
        return false;
    }
    QString reason = GetErrorReason(QStringLiteral("Comms Test"), false);
    RefreshCommsResult(reg, QStringLiteral("Comms Test"), false, reason, false);
    progress.progressLamp(kRed);
    progress.progressCommand(QStringLiteral("Comms Failed"));
    if (display_Message)
        MsgBox(kNoRegister + QStringLiteral("\r\n\r\n") + appDisplayName + QStringLiteral(" is currently using ") +
                   CommsSettings(currentComms) + QStringLiteral("."),
               vbCritical | vbOKOnly, QStringLiteral("Communications Failed"));
    // From here on the flag reads the same after a failed test as after a user's abort, so the
    // reason has to be fetched and shown before this line.
    userAborted = true;
    return false;
}
