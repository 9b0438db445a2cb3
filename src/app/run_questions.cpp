/*
 * Asks the questions that come before a run's loop and works out whether the modem has to dial.
 * The askers hand back the message box answer as it is, except the one for clearing sales, which
 * turns it into a shared flag and a go-ahead. The dialling check reads CommsParams, so the
 * register's settings must be loaded first.
 */
#include "app/run_questions.h"

#include "common/comms_setup.h"
#include "common/stored_data.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "platform/forms/msgbox.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

bool calveraRegisterChosen(const std::vector<SelectedRegister>& registers)
{
    FS_PROC("frmMain", "Function calveraRegisterChosen");
    for (const SelectedRegister& entry : registers) {
        // The layout is fetched just to learn whether entry 15 exists; its contents are not used.
        // The first register that passes both tests ends the search, and an empty list gives
        // false.
        FDSEntry layout;
        if (getRVFDSEntry(entry.RegisterNumber, 15, layout) && isCalveraGamingConfig(entry.RegisterNumber))
            return true;
    }
    return false;
}

int askCalveraChanges()
{
    FS_PROC("frmMain", "Function askCalveraChanges");
    return MsgBox(QStringLiteral("You have selected one or more registers that are configured for a Calvera Gaming "
                                 "Server.\r\nDo you want to allow changes to Calvera Transaction IDs to occur?\r\n\r\n"
                                 "If not sure answer NO!"),
                  vbYesNo + vbDefaultButton2);
}

int askMemoryImageWarning()
{
    FS_PROC("frmMain", "Function askMemoryImageWarning");
    return MsgBox(QStringLiteral("This operation gets an ") +
                      QStringLiteral("image of the registers memory and is used for restoring a previously ") +
                      QStringLiteral("saved register after a Master Reset.  Use the 'Register Data Options' ") +
                      QStringLiteral("to get data that is editable.  NB. The 'All RAM' data IS NOT compatible ") +
                      QStringLiteral("across different Firmware (EPROM) Versions.") + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"),
                  vbOKCancel + vbInformation + vbDefaultButton2, QStringLiteral("Please be aware . . ."));
}

bool askClearSales()
{
    FS_PROC("frmMain", "Function askClearSales");
    const int answer =
        MsgBox(QStringLiteral("You have asked to Clear the ECR Sales without saving to a file. ") +
                   QStringLiteral("To include Clerks/Cashiers select 'Yes' or to exclude select 'No'.  If you ") +
                   QStringLiteral("are unsure select 'Cancel' and use the 'Z Read & Save to File' option."),
               vbYesNoCancel + vbQuestion + vbDefaultButton1, QStringLiteral("About to Clear Sales"));
    // Cancel leaves before the flag is written, so clearIncludesClerks keeps its earlier value.
    if (answer == vbCancel)
        return false;
    clearIncludesClerks = answer == vbYes;
    return true;
}

bool registerDialDue()
{
    FS_PROC("frmMain", "Function registerDialDue");
    // Cleared first, so that a register without a numeric telephone number does not leave the
    // previous register's number behind.
    dialNumber.clear();
    if (!platform::vb::isNumericValue(CommsParams.phoneNumber))
        return false;
    dialNumber = CommsParams.phoneNumber.trimmed();
    // dialNumber is set even when the line is already up: with both numbers 5551 the result is
    // false.
    return CommsParams.phoneNumber != CommsParams.connectedNumber;
}
