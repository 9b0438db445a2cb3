/*
 * Hangs up the modem by a timed dialogue on the serial port, then reports the result. The pauses
 * come from one shared timing object, so a change made through its reference holds for later
 * calls.
 */
#include "app/modem_hangup.h"

#include "common/common_hooks.h"
#include "faults/fs_guard.h"
#include "link/frm_comms_results.h"
#include "link/session_drivers.h"
#include "platform/comm/mscomm.h"

#include "platform/forms/controls.h"

ModemHangupTiming& modemHangupTiming()
{
    static ModemHangupTiming t;
    return t;
}

bool HangupModem(comms_t& ct, bool disp_resp, platform::forms::Label* resp_message)
{
    FS_PROC("ModemLink", "Function HangupModem", faults::fsArgs("disp_resp", disp_resp));
    const ModemHangupTiming& t = modemHangupTiming();
    auto show = [&](const QString& text) {
        if (disp_resp && resp_message)
            resp_message->setCaption(text);
    };
    modemAborted = false;
    Wait(float(t.settle));
    // The main window's serial port, whatever link the register uses.
    platform::comm::MSComm* port = common::hooks().mainSerialPort();
    // With no port or a closed one the dialogue is skipped, but the result is still reported. With
    // the default pauses an open port takes 8 seconds in all, a closed one 1.5.
    if (port && port->PortOpen()) {
        port->Output("+++");
        // The escape sequence needs silence on both sides, or the modem may take it for data.
        Wait(float(t.settle));
        port->Output("ATH0\r");
        Wait(float(t.afterAth));
        show(QStringLiteral("Hanging-Up Modem"));
        port->setPortOpen(false);
        Wait(float(t.lineDrop));
        port->setPortOpen(true);
        Wait(float(t.reopen));
        port->setPortOpen(false);
        Wait(float(t.lineDrop));
    }
    QString reason = QStringLiteral("Modem Disconnected");
    RefreshCommsResult(ct.registerNumber, QStringLiteral("Hangup Modem"), true, reason);
    show(QStringLiteral("Modem Disconnected"));
    return true;
}
