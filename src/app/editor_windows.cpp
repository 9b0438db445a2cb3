#include "app/editor_windows.h"

#include "app/editor_openers.h"
#include "app/program_services.h"
#include "app/run_hooks.h"
#include "editors/editor_hooks.h"
#include "editors/register_settings_command.h"

void installEditorWindows()
{
    editors::Hooks& h = editors::hooks();
    h.setLastRegisterNumberUsed = [](const QString& regno) { lastRegisterNumberUsed = regno; };
    // No modem link yet: a register with a telephone number cannot be dialled,
    // so its test does not run (as after a failed dial).
    h.dialRegister = [](const QString&) { return false; };
    // Without a modem link there is no line to hang up.
    h.hangupModem = [] {};
    setEditorOpener(QStringLiteral("cmdEditECR"), [] { RegisterSettingsCommand(); });
    installRunHooks();
}
