// Program Modem of the modem setup window: the main window's serial port
// opened at the form's line settings, the five stages sent through
// SendCommandToModem, the outcome in a message box, the port closed again.

#include "modem/fr_modem_config.h"

#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "modem/modem.h"
#include "modem/modem_hooks.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"

using namespace platform::forms;

namespace {

// A greyed box counts as not ticked, since its value differs from vbChecked.
bool ticked(const CheckBox& box)
{
    return box.Value() == vbChecked;
}

// The command of an option group: the first chosen button's, lowest index first.
QString optionCommand(const ControlArray<OptionButton>& group, const std::function<QString(int)>& command)
{
    for (const auto& [index, option] : group.members()) {
        if (option->Value())
            return command(index);
    }
    // With no button chosen the result is empty, which the stage loop takes as nothing to send.
    return {};
}

}  // namespace

// Reads the step that btCommand_Click opens at its start and closing() shuts, so it stays true
// while message boxes of the run are up.
bool frModemConfig::programming() const
{
    return program_.open();
}

// Runs in a fixed order: lock the form, drop a live line, copy the line settings, open the port
// (with retry), send the stages, then closing(). The first stage that fails ends the run, and
// commands already sent are not undone.
void frModemConfig::btCommand_Click()
{
    FS_PROC("frModemConfig", "Sub btCommand_Click");
    if (program_.open())
        return;  // a run is under way
    // btCommand itself stays enabled during the run; a second click is turned away by the test
    // above, so the step must be open before anything else happens.
    program_.setOpen(true);
    // Another setup chosen during the run would change what the later stages send.
    for (QWidget* w : QList<QWidget*>{btCancel, btAddSetup, btChangeDetails, btDeleteSetup, cboModemConfigName})
        w->setEnabled(false);
    // Set by an earlier hang-up, it would turn a silent modem into "Unknown Response".
    hangupRequested = false;
    platform::comm::MSComm* const port = common::hooks().mainSerialPort();
    // Setting the port up would close a live modem line under the main window.
    if (CommsParams.modemConnected) {
        // Comes before CommsParams is overwritten below, so the hang-up runs while the parameters
        // still describe the live line.
        modem::hooks().handleModemHangup(lblModemStatus, true);
        modem::hooks().lineDropped();
    }

    // The shared parameters keep these values after the run. Text that is not a whole number
    // becomes 0 through toInt().
    CommsParams.comPort = int16_t(cboPortNumber->Text().toInt());
    CommsParams.baudRate = cboModemBaudRate->Text().toInt();
    // Only the first letter goes into the settings string: "None" gives "N", and with 9600, 8 and
    // 1 the port gets "9600,N,8,1".
    CommsParams.parity = cboModemParity->Text().left(1);
    CommsParams.dataBits = int16_t(cboModemDataBits->Text().toInt());
    CommsParams.stopBits = int16_t(cboModemStopBits->Text().toInt());
    const QString com = QStringLiteral("Com") + QString::number(CommsParams.comPort);

    // Each return below must call this first, or the buttons stay disabled and programming() stays
    // true.
    auto closing = [&] {
        lblModemStatus->setCaption(QString());
        program_.setOpen(false);
        for (QWidget* w : QList<QWidget*>{btCancel, btAddSetup, btChangeDetails, btDeleteSetup})
            w->setEnabled(true);
        // An empty list leaves the combo disabled, as there is no setup to choose.
        cboModemConfigName->setEnabled(cboModemConfigName->ListCount() > 0);
        try {
            if (port->PortOpen())
                port->setPortOpen(false);
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
        }
    };

    // From here a failing operation of the port does not end the handler.
    for (;;) {
        // The port number cannot be changed while the port is open, so each try starts by closing
        // it; a failure here is only noted.
        try {
            port->setPortOpen(false);
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
        }
        // Drops what the close above may have noted, so that it is not taken for an error of the
        // opening.
        platform::Err.Clear();
        bool failed = false;
        platform::ErrObject last;
        // Runs a step only while none has failed: if setCommPort fails, the settings and the
        // opening are skipped and the message reports that first error.
        auto attempt = [&](auto&& step) {
            if (failed)
                return;
            try {
                step();
            } catch (const platform::RuntimeError& e) {
                platform::noteError(e);
                // Copied because the close after a failure can note an error of its own before the
                // message is built.
                last = platform::Err;
                failed = true;
            }
        };
        attempt([&] { port->setCommPort(CommsParams.comPort); });
        attempt([&] {
            port->setSettings(QStringLiteral("%1,%2,%3,%4")
                                  .arg(CommsParams.baudRate)
                                  .arg(CommsParams.parity)
                                  .arg(CommsParams.dataBits)
                                  .arg(CommsParams.stopBits));
        });
        attempt([&] { port->setPortOpen(true); });
        if (!failed)
            break;
        try {
            port->setPortOpen(false);
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
        }
        // Retry goes round the loop with the settings already read into CommsParams; any other
        // answer ends the run before a command is sent.
        if (MsgBox(QStringLiteral("Error ") + QString::number(int16_t(last.Number)) + QStringLiteral(" (") +
                       last.Description + QStringLiteral(") when trying to use ") + com + QLatin1Char('.'),
                   vbRetryCancel + vbExclamation, QStringLiteral("Action")) != vbRetry) {
            lblModemStatus->setCaption(QString());
            closing();
            return;
        }
    }

    QString sent;
    // The command and the wait flag are functions, not values, so that building the table reads no
    // field.
    struct Stage {
        const char* name;
        std::function<QString()> command;
        std::function<bool()> wait;
    };
    // Array order is sending order, and the preamble must stay first because the carriage return
    // test compares with stages[0].
    const Stage stages[] = {
        {"Preamble",
         [this] {
             return optionCommand(optPreamble, [](int i) {
                 return QString::fromLatin1(i == 1 ? "Z" : i == 2 ? "&F" : i == 3 ? "&F." : "");
             });
         },
         [this] { return ticked(*chkWaitPreamble); }},
        {"String 1", [this] { return txtString(1).Text(); }, [this] { return ticked(chkWaitString(1)); }},
        {"String 2", [this] { return txtString(2).Text(); }, [this] { return ticked(chkWaitString(2)); }},
        {"String 3", [this] { return txtString(3).Text(); }, [this] { return ticked(chkWaitString(3)); }},
        {"Postamble",
         [this] {
             // The profile is the position in the list, not its text: button 2 with the second
             // entry chosen gives "&W1".
             return optionCommand(optPostamble, [this](int i) {
                 return i == 1 ? QStringLiteral("&W")
                      : i == 2 ? QStringLiteral("&W") + QString::number(cboProfileNumber->ListIndex())
                               : QString();
             });
         },
         [this] { return ticked(*chkWaitPostamble); }},
    };
    // Taken by reference: the address test for addCR would never match on a copy.
    for (const Stage& stage : stages) {
        // Each stage reads its fields only when it is reached.
        const bool wait = stage.wait();
        // An empty command skips the whole stage, its wait included.
        const QString command = stage.command();
        if (command.isEmpty())
            continue;
        // The "&F." factory reset of some modems takes no carriage return.
        const bool addCR = &stage != &stages[0] || command != QLatin1String("&F.");
        // Added before the sending, but shown only when all stages succeed, since a failure
        // returns first. "Z" is listed as "ATZ".
        sent += QStringLiteral("AT") + command + QStringLiteral("\r\n");
        const int16_t result = SendCommandToModem(port, command, QStringLiteral("0"), true, lblModemStatus, addCR,
                                                  QString::fromLatin1(stage.name), wait);
        // Zero is success; 16 and 19 have their own messages and other codes share the general
        // one.
        if (result == 0)
            continue;
        if (result == 16)
            MsgBox(QStringLiteral("No modem detected on ") + com + QLatin1Char('.'), vbOKOnly + vbCritical,
                   QStringLiteral("Error Initialising Modem"));
        else if (result == 19)
            MsgBox(QStringLiteral("Modem returned an error while processing the setup string."), vbOKOnly + vbCritical,
                   QStringLiteral("Modem Setup Error"));
        else
            MsgBox(QStringLiteral("Sending the setup to the modem connected to ") + com + QStringLiteral(" failed."),
                   vbOKOnly + vbCritical, QStringLiteral("Failed"));
        closing();
        return;
    }
    // When all stages were empty, the port was opened but nothing sent, and the run ends without a
    // message.
    if (!sent.isEmpty())
        MsgBox(QStringLiteral("The selected setup has been \r\nsuccessfuly sent to the modem \r\nconnected to ") + com +
                   QStringLiteral(".\r\n\r\nThe following AT commands\r\nwere sent;\r\n\r\n") + sent,
               vbOKOnly + vbInformation, QStringLiteral("Program Result"));
    closing();
}
