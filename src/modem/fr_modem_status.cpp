#include "modem/fr_modem_status.h"

#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/session_drivers.h"
#include "modem/modem.h"
#include "modem/modem_hooks.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QTimer>

using namespace platform::forms;

namespace {

const QString kHangup = QStringLiteral("&Hangup");

// DTR on, and the modem a moment to see it.
void raiseDtr(platform::comm::MSComm* port)
{
    port->setDTREnable(true);
    Wait(float(modemTiming().dtrSettle));
}

// The hang-up of the previous line left the port closed: the register's own
// line settings open it again. A port that will not open stays closed, and
// the dial then finds no modem.
void reopenPort(platform::comm::MSComm* port)
{
    const CommsParams_t& p = CommsParams;
    try {
        if (port->PortOpen())
            return;
        port->setCommPort(p.comPort);
        port->setSettings(QStringLiteral("%1,%2,%3,%4").arg(p.baudRate).arg(p.parity).arg(p.dataBits).arg(p.stopBits));
        port->setPortOpen(true);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
    }
}

}  // namespace

namespace {
using F = frModemStatus;
constexpr WindowRow kWindow = {"Modem Status", BorderStyle::FixedSingle, StartUpPosition::CenterOwner, 5970, 1425};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblFrModemInfo", .rect = {240, 120, 4215, 735},
     .flags = flag::AlignCenter | flag::WordWrap | flag::Bold, .member = to<&F::lblFrModemInfo>},
    {.kind = Kind::Label, .name = "lblFrModemStatus", .rect = {240, 960, 4215, 255},
     .flags = flag::AlignCenter | flag::Bordered, .member = to<&F::lblFrModemStatus>},
    {.kind = Kind::Button, .name = "cmdFrModemHangup", .caption = "&Hangup", .rect = {4680, 840, 1095, 375},
     .tip = "Hangup the modem", .member = to<&F::cmdFrModemHangup>, .click = call<&F::cmdFrModemHangup_Click>},
};
}  // namespace

frModemStatus::frModemStatus() : FormInstance(QStringLiteral("frModemStatus"))
{
    setUpWindow(*this, kWindow);
    buildControls(*this, kControls);
}

void frModemStatus::Form_Load()
{
    FS_PROC("frModemStatus", "Sub Form_Load");
    modemAborted = false;
    userAborted = false;
    modemDialAbandoned = false;
    // Set by an earlier hang-up, it would make every unanswered wait of this
    // dial read "Hangup Requested".
    hangupRequested = false;
}

void frModemStatus::Form_Activate()
{
    FS_PROC("frModemStatus", "Sub Form_Activate");
    // The dial runs once; the window becomes active again when the Hangup's
    // question closes. It runs from the event loop, not inside the window
    // system's activation, which must not see the window unloaded under it.
    if (firstActivation())
        QTimer::singleShot(0, this, [this] { dial(); });
}

void frModemStatus::dial()
{
    FS_PROC("frModemStatus", "Sub dial");
    doEvents();
    const int16_t result = handleDialModem(lblFrModemStatus);
    modem::hooks().setModemResult(result == 0);
    modemDialAbandoned = false;
    Unload();
}

int16_t frModemStatus::handleDialModem(Label* lab)
{
    FS_PROC("frModemStatus", "Function handleDialModem");
    CommsParams_t& p = CommsParams;
    platform::comm::MSComm* const port = common::hooks().mainSerialPort();
    if (p.phoneNumber == p.connectedNumber) {
        if (p.phoneNumber.isEmpty())
            raiseDtr(port);
        return 0;
    }
    if (p.modemConnected) {  // a line to another number
        HangupModem(currentComms.layout, true, lab);
        p.modemConnected = false;
        p.connectedNumber.clear();
        modem::hooks().lineDropped();
        reopenPort(port);
    }
    if (p.phoneNumber.isEmpty()) {
        raiseDtr(port);
        return 0;
    }
    lblFrModemInfo->setCaption(QStringLiteral("Dialing ECR ") + p.registerNumber + QStringLiteral(", on ") +
                               p.phoneNumber + QStringLiteral(".\r\n\r\nComms Settings are: COM") +
                               QString::number(p.comPort) + QStringLiteral(" at ") + QString::number(p.baudRate) +
                               QLatin1Char(',') + p.parity + QLatin1Char(',') + QString::number(p.dataBits) +
                               QLatin1Char(',') + QString::number(p.stopBits));
    raiseDtr(port);
    bool connected = false;
    if (!modemDialAbandoned) {
        currentComms.link.serialPort = port;
        QString timeout = QString::number(p.modemTimeout);
        connected = DialModem(currentComms, p.phoneNumber, QString(), timeout, true, lab);
    }
    // A dial the Hangup gave up counts as failed, whatever it answered.
    if (connected && !modemDialAbandoned) {
        p.connectedNumber = p.phoneNumber;
        p.modemConnected = true;
        modem::hooks().lineConnected(p.phoneNumber);
        return 0;
    }
    Unload();
    return 1;
}

void frModemStatus::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC("frModemStatus", "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    if (UnloadMode != vbFormCode)
        Cancel = true;
}

void frModemStatus::cmdFrModemHangup_Click()
{
    FS_PROC("frModemStatus", "Sub cmdFrModemHangup_Click");
    if (cmdFrModemHangup->Caption() != kHangup)
        return;
    cmdFrModemHangup->setCaption(QStringLiteral("Stopping . . ."));
    lblFrModemStatus->setCaption(QStringLiteral("Hangup requested . . ."));
    if (MsgBox(QStringLiteral("Please confirm you wish to hangup the modem."), vbYesNo + vbDefaultButton2 + vbQuestion,
               QStringLiteral("Hangup Requested")) != vbYes) {
        cmdFrModemHangup->setCaption(kHangup);
        return;
    }
    modem::hooks().commandsEnabled(false);
    modem::hooks().handleModemHangup(lblFrModemStatus, true);
    userAborted = true;
    modemDialAbandoned = true;
    modem::hooks().commandsEnabled(true);
    // The dial this click interrupted ends at its next check and unloads the
    // window; unloading it here would delete it under that dial.
}
