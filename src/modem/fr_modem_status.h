#pragma once
// The dial-status window (form frModemStatus, "Modem Status"): shown modally
// before a command talks to a register whose telephone number the modem is not
// connected to; it dials on activation, leaves the outcome in the main
// window's modemResult and closes itself. Its Hangup hangs the modem up and
// abandons the command.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <cstdint>

class frModemStatus : public platform::forms::FormInstance<frModemStatus> {
public:
    platform::forms::Label* lblFrModemInfo;
    platform::forms::Label* lblFrModemStatus;
    platform::forms::CommandButton* cmdFrModemHangup;

    // Dials the register CommsParams describes, status texts into lab: 0 the
    // line to its number is up (or nothing had to be dialled), 1 the dial
    // failed and the window is unloaded.
    int16_t handleDialModem(platform::forms::Label* lab);
    void cmdFrModemHangup_Click();

private:
    friend class platform::forms::FormInstance<frModemStatus>;
    frModemStatus();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    // The activation's dial, its outcome into modemResult, and the unload.
    void dial();
};
