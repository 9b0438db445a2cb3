// The main window's SEND and RETRIEVE commands: the register selection, the
// pre-run question (the gaming-server confirmation of SEND, the RAM image
// warning or the clear-sales question of RETRIEVE), the per-register loop with
// its logging and dialling, the frame around one register's run and the
// closing steps; the conversion of touch-screen keyboards to the gaming
// attribute set; and the Hangup button, its menu item and the connection timer.

#include "app/count_display.h"
#include "app/frm_main.h"
#include "app/frm_reg_select.h"
#include "app/run_questions.h"
#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/windows/comms_test.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/reg_records.h"
#include "common/stored_data.h"
#include "comms_runs/run_globals.h"
#include "comms_runs/veltra_retrieve.h"
#include "comms_runs/veltra_send.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/veltra_comms.h"
#include "modem/fr_modem_status.h"
#include "modem/modem.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "touchscreen/kbd_update.h"

#include <QDateTime>
#include <QFont>
#include <QGroupBox>
#include <QTime>
#include <cmath>
#include <random>

using namespace platform::forms;

QString modemStatusNumber;

namespace {

const QString kTickAll = QStringLiteral("Tick All");
const QString kStopping = QStringLiteral("Stopping...");
const QString kHangup = QStringLiteral("&Hangup");

std::function<double()>& calveraDraw()
{
    static std::function<double()> draw;
    return draw;
}

double drawUniform()
{
    if (calveraDraw())
        return calveraDraw()();
    std::mt19937 generator{uint32_t(QDateTime::currentMSecsSinceEpoch())};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

bool setting(int n)
{
    return NullSafeBoolean(getConfig(int16_t(n)));
}

bool ticked(const CheckBox* box)
{
    return box->Value() == vbChecked;
}

// A line of the command itself: register and result columns blank, to the
// window only, and only while it is loaded (a window the user closed stays closed).
void commandLine(const QString& operation, const QString& comment)
{
    if (!commsResultShown)
        return;
    frmCommsResult::instance().appendText(commsResultLine(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                                          QString(), operation, QString(), comment) +
                                          QStringLiteral("\r\n"));
}

// The time since the connection was made, as a time of day (hours within one day).
QString connectionDuration()
{
    qint64 seconds = connectTime.isValid() ? connectTime.secsTo(QDateTime::currentDateTime()) : 0;
    seconds = ((seconds % 86400) + 86400) % 86400;
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

// Raises a flag for the lifetime of a scope.
struct Raised {
    bool& flag;
    explicit Raised(bool& f) : flag(f) { flag = true; }
    ~Raised() { flag = false; }
};

}  // namespace

void setCalveraDraw(std::function<double()> draw)
{
    calveraDraw() = std::move(draw);
}

// ---- the commands -----------------------------------------------------------------

void frmMain::openResultsWindow(const QString& verb)
{
    commsRunStart = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    commsRunVerb = verb;
    frmCommsResult& results = frmCommsResult::instance();
    results.setCaption(QStringLiteral("Communications Results - ") + commsRunVerb);
    results.Show(vbModeless, this);
}

// The part SEND and RETRIEVE share: the selection, the results window, the command's own
// question, the loop and its closing lines. False when the command ended before the loop
// finished (no selection, or a failed dial), so the tabs keep their ticks.
bool frmMain::runCommand(const QString& title, const QString& name, const QString& verb, void (frmMain::*question)(),
                         void (frmMain::*runStep)())
{
    commsRunTitle = title;
    commsRunName = name;
    registerSelectionMade = false;
    commsErrorSeen = false;
    userAborted = false;
    if (commsResultShown)
        frmCommsResult::unload();
    setMousePointer(vbHourglass);
    frmRegSelect::instance().Show(vbModal, this);
    setMousePointer(vbDefault);
    if (!registerSelectionMade)
        return false;
    openResultsWindow(verb);
    (this->*question)();
    CloseTheLogFile();
    if (!registerLoop(runStep))
        return false;
    CloseTheLogFile();
    commandLine(QString(), QStringLiteral("Finished"));
    if (setting(33) && !commsErrorSeen && commsResultShown)
        frmCommsResult::unload();
    return true;
}

void frmMain::CmdSend_Click()
{
    FS_PROC("frmMain", "Sub CmdSend_Click");
    if (!runCommand(QStringLiteral("Send Data to Register"), QStringLiteral("Send"), QStringLiteral("Sending"),
                    &frmMain::calveraConfirmation, &frmMain::SendToRegisters))
        return;
    ChangeValueSendChkBoxes(QStringLiteral("0"), true, true);
}

void frmMain::cmdRetrieve_Click()
{
    FS_PROC("frmMain", "Sub cmdRetrieve_Click");
    if (!runCommand(QStringLiteral("Get Data from Register"), QStringLiteral("Get"), QStringLiteral("Retrieving"),
                    &frmMain::retrievePreRunQuestion, &frmMain::GetFromRegisters))
        return;
    ChangeValueGetChkBoxes(QStringLiteral("0"), true, true);
    optGetAllRegisterData(2).setValue(true);
    optCallingSales(2).setValue(true);
    optGluBuffer(0).setValue(true);
}

void frmMain::mnuConvertkeyboardToGaming_Click()
{
    FS_PROC("frmMain", "Sub mnuConvertkeyboardToGaming_Click");
    commsRunTitle = QStringLiteral("Convert Touch Screen Keyboard");
    commsRunName = QStringLiteral("Convert");
    registerSelectionMade = false;
    if (commsResultShown)
        frmCommsResult::unload();
    setMousePointer(vbHourglass);
    {
        // Off again however the selection ends (a database it cannot read too).
        const Raised converting(keyboardConversionMode);
        frmRegSelect::instance().Show(vbModal, this);
    }
    setMousePointer(vbDefault);
    if (!registerSelectionMade)
        return;
    openResultsWindow(QStringLiteral("Converting"));
    const std::vector<SelectedRegister> chosen = selectedRegisters;
    for (const SelectedRegister& entry : chosen) {
        currentComms.layout.setRegisterNumber(entry.RegisterNumber);
        // The conversion deletes the register's layouts: the next run asks for them again.
        // A database that cannot take it (busy, locked, full) fails this register only.
        QString reason = database::storageFault([&] {
            if (KBDupgrade(*mainWorkspace, *TheDatabase, currentComms.layout.registerNumber(), false, true, true))
                MarkRegisterModified(entry.RegisterNumber, true);
        });
        if (!reason.isEmpty()) {
            setMousePointer(vbDefault);
            RefreshCommsResult(currentComms.layout.registerNumber(), QStringLiteral("Convert KM-3900 Keyboard"), false,
                               reason, false);
        }
    }
    commandLine(QString(), QStringLiteral("Finished"));
}

bool frmMain::registerLoop(void (frmMain::*runStep)())
{
    FS_PROC("frmMain", "Function registerLoop");
    // A copy: nothing a register's run does changes the command's list.
    const std::vector<SelectedRegister> chosen = selectedRegisters;
    for (const SelectedRegister& entry : chosen) {
        if (entry.RegisterNumber.isEmpty())
            break;
        // Settings the database cannot give (busy, locked) end the loop as a
        // failed set-up does, with a line that says why.
        bool setUp = false;
        QString reason = setUpRegisterComms(entry.RegisterNumber, setUp);
        if (!reason.isEmpty())
            RefreshCommsResult(RNFormat(entry.RegisterNumber), QStringLiteral("Register Settings"), false, reason,
                               false);
        if (!setUp)
            break;
        useRegisterLogSetting();
        if (registerDialDue()) {
            frModemStatus::instance().Show(vbModal, this);
            if (!modemResult)
                return false;
        }
        (this->*runStep)();
    }
    return true;
}

void frmMain::SendToRegisters()
{
    FS_PROC("frmMain", "Sub SendToRegisters");
    registerFrame(&VeltraSend, true, cmdClearSend);
}

void frmMain::GetFromRegisters()
{
    FS_PROC("frmMain", "Sub GetFromRegisters");
    registerFrame(&VeltraRetrieve, false, cmdClearGet);
}

// One register's run inside the window's state: controls off, progress window up, the
// comms test first. SEND turns the command buttons back on before the other controls,
// RETRIEVE after them.
void frmMain::registerFrame(void (*run)(), bool buttonsFirst, CommandButton* tickAll)
{
    userAborted = false;
    modemAborted = false;
    {
        Raised inFrame(frameRunning_);
        ChangeControlState(QStringLiteral("False"));
        ChangeStateCommandButtons(QStringLiteral("False"));
        ShowProgressForm(false);
        if (CommsTest(false))
            run();
        ResetProgressForm(true);
    }
    if (buttonsFirst) {
        ChangeStateCommandButtons(QStringLiteral("True"));
        ChangeControlState(QStringLiteral("True"));
    } else {
        ChangeControlState(QStringLiteral("True"));
        ChangeStateCommandButtons(QStringLiteral("True"));
    }
    tickAll->setCaption(kTickAll);
    if (CommsParams.modemHangup)
        registerHangup();
}

// ---- the pre-run questions ------------------------------------------------------------

void frmMain::calveraConfirmation()
{
    FS_PROC("frmMain", "Sub calveraConfirmation");
    calvTransChangeAllowed = false;
    if (!ticked(chkSendTcpConfig))
        return;
    if (calveraRegisterChosen(selectedRegisters)) {
        calvConfirmNumber = float(std::floor(drawUniform() * 999999.0 + 1.0));
        const int answer = askCalveraChanges();
        QString outcome;
        if (answer == vbNo) {
            outcome = QStringLiteral("Changes not allowed");
        } else {
            const QString number = QString::number(qint64(calvConfirmNumber));
            const QString entered =
                InputBox(QStringLiteral("Please confirm that you know what you are doing by entering this "
                                        "number:\r\n\r\n") +
                             number,
                         QStringLiteral("Update Calvera Transaction ID's"), QString());
            if (isNumericValue(entered)) {
                // A number too large for a whole 32-bit number is not the one shown.
                int32_t whole = 0;
                if (toInt32HalfEven(entered, whole) && whole == qint64(calvConfirmNumber)) {
                    calvTransChangeAllowed = true;
                    outcome = QStringLiteral("Allow changes confirmed");
                } else {
                    outcome = QStringLiteral("Changes not allowed (EE)");
                }
            }
        }
        commandLine(QStringLiteral("Calvera Transaction ID's"), outcome);
        return;
    }
}

void frmMain::retrievePreRunQuestion()
{
    FS_PROC("frmMain", "Sub retrievePreRunQuestion");
    if (ticked(chkGetAllRamData)) {
        if (askMemoryImageWarning() == vbCancel) {
            chkGetAllRamData->setValue(vbUnchecked);
            commandLine(QStringLiteral("Retrive All RAM Data"), QStringLiteral("User cancelled operation"));
        }
        return;
    }
    if (!optCallingSales(3).Value())
        return;
    if (!askClearSales())
        optCallingSales(2).setValue(true);
}

// ---- hang-up and timer ------------------------------------------------------------------

void frmMain::cmdHangupModem_Click()
{
    FS_PROC("frmMain", "Sub cmdHangupModem_Click");
    hangup(true);
}

void frmMain::registerHangup()
{
    FS_PROC("frmMain", "Sub registerHangup");
    hangup(false);
}

void frmMain::hangup(bool byUser)
{
    if (cmdHangupModem->Caption() == kStopping)
        return;
    cmdSend->setEnabled(false);
    cmdRetrieve->setEnabled(false);
    StopTiming();
    // A register's own hang-up ends its line, not the command: the later
    // registers still run their ticked groups.
    if (byUser)
        userAborted = true;
    hangupRequested = true;
    QFont small = cmdHangupModem->font();
    small.setPointSize(8);
    cmdHangupModem->setFont(small);
    cmdHangupModem->setCaption(kStopping);
    handleModemHangup(lblModemStatus, true);
    fraModemStatus->setVisible(false);
    if (byUser) {
        ChangeValueSendChkBoxes(QStringLiteral("0"), true, true);
        ChangeValueGetChkBoxes(QStringLiteral("0"), true, true);
    }
    // During a register's run its frame enables them when the run has unwound:
    // a command started earlier would share the run's comms context.
    if (!frameRunning_) {
        cmdSend->setEnabled(true);
        cmdRetrieve->setEnabled(true);
    }
    QString reason = QStringLiteral("Duration of connection ") + connectionDuration() + QLatin1Char('.');
    RefreshCommsResult(CommsParams.registerNumber, QStringLiteral("Hangup Modem"), true, reason);
    commsLogActive = false;
}

void frmMain::mnuHangupModem_Click()
{
    FS_PROC("frmMain", "Sub mnuHangupModem_Click");
    const int pointer = mousePointer();
    setMousePointer(vbHourglass);
    cmdHangupModem_Click();
    setMousePointer(pointer);
}

void frmMain::handleModemHangup(Label* lab, bool force_Hangup)
{
    FS_PROC("frmMain", "Sub handleModemHangup", faults::fsArgs("force_Hangup", force_Hangup));
    if (force_Hangup || CommsParams.modemConnected) {
        if (force_Hangup || CommsParams.modemHangup) {
            HangupModem(currentComms.layout, true, lab);
            CommsParams.modemConnected = false;
            CommsParams.connectedNumber.clear();
        }
    } else if (MSComm1->PortOpen()) {
        MSComm1->setPortOpen(false);
    }
    if (MenuItem* m = menu(QStringLiteral("mnuHangupModem")))
        m->setEnabled(CommsParams.modemConnected);
}

void frmMain::Timer1_Timer()
{
    lblModemStatus->setCaption(connectionDuration());
    lblConnectedTo->setCaption(modemStatusNumber);
    doEvents();
}
