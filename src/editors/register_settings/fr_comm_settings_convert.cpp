// The register settings window's commands that change a register's identity
// (delete, convert to TCP/IP, retype) and the two that lead out of it (the
// comms test hand-over and the firmware details).

#include "editors/editor_hooks.h"
#include "editors/register_settings/fr_comm_settings.h"
#include "editors/register_settings/frm_rom_version.h"

#include "common/common_hooks.h"
#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "common/reg_records.h"
#include "common/rv_misc.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "database/register_numbers.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/fds_layouts.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

using namespace platform::forms;

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Tells whether the register has at least one row in FDS; one row is enough, so the rows are not
// counted.
bool hasLayouts(const QString& regno)
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT RegisterNumber FROM FDS WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenSnapshot, platform::dao::Parameters{regno});
    // Taken before Close, because the end-of-data test needs the recordset open.
    const bool any = !rs->EOF_();
    rs->Close();
    return any;
}

}  // namespace

// Goes through edit_ rather than straight to the deletion; wireCommands hooks deleteRegister in as
// the removing callback.
void frCommSettings::btDeleteRegister_Click()
{
    FS_PROC("frCommSettings", "Sub btDeleteRegister_Click");
    edit_.remove();
}

// Asks once for any register and a second time only for one that has layouts. Cancel at either
// question leaves before anything is deleted.
void frCommSettings::deleteRegister()
{
    // Number and type are read up front, since the questions, the deletion and the list refill
    // must all concern the same register.
    const QString regno = GetRegisterNumber(this);
    const int16_t type = int16_t(GetRegisterType(this).toInt());
    if (MsgBox(QStringLiteral("Confirm Delete of Register ") + regno + QStringLiteral("."), vbOKCancel | vbQuestion,
               QStringLiteral("Delete Register")) == vbCancel)
        return;
    // hasLayouts stands first in the condition, so the second question is skipped for a register
    // without data.
    if (hasLayouts(regno) &&
        MsgBox(QStringLiteral("Register ") + regno + QStringLiteral(" has data. Are you sure you want to delete it?"),
               vbOKCancel | vbQuestion, QStringLiteral("Delete Register")) == vbCancel)
        return;
    DeleteRegister(regno, type);
    populate_cbRegno();
}

// Works in three stages: check that the listed type can be converted, ask until a free address is
// given, then change the number in the database and refresh the window. Leaving the address prompt
// empty ends the command before the database is touched.
void frCommSettings::btChangeSerialToTcp_Click()
{
    FS_PROC("frCommSettings", "Sub btChangeSerialToTcp_Click");
    const QString oldNumber = GetRegisterNumber(this);
    const QString typeText = GetRegisterType(this);
    // Empty text gives type 0 here, which is why the next condition tests for empty text before it
    // asks about the type.
    const int16_t type = int16_t(typeText.toInt());
    if (typeText.isEmpty() || !regtypes::convertsToTcpip(type)) {
        MsgBox(typeText.isEmpty() ? QStringLiteral("Probably be useful to have a register to start with!")
                                  : QStringLiteral("You cannot convert these register types to TCP/IP!"),
               vbOKOnly | vbExclamation, QStringLiteral("Selection Error"));
        return;
    }
    const QString prompt = QStringLiteral("Current ECR Number is: ") + oldNumber + kCrLf2 +
        QStringLiteral("Please note that only register types that support ") +
        QStringLiteral("TCP/IP Gaming can be changed.  If the register already has an IP address, ") +
        QStringLiteral("then it is assumed that you are simply re-numbering an existing register and hence no data "
                       "will be deleted. ") +
        QStringLiteral("If the register currently doesn't have an IP Address then FDS and All Ram Data will be "
                       "deleted, ") +
        QStringLiteral("as well as Function Text for Gaming Registers. ") +
        QStringLiteral("KM-3900's will have the Touch Screen keyboard data converted to Gaming.") + kCrLf2 +
        QStringLiteral("NB: THE ONLY WAY TO UNDO THIS OPERATION IS TO RESTORE FROM A BACKUP!") + kCrLf2 +
        QStringLiteral("Enter a TCP/IP Address to change the ECR to and select OK.");
    // entry lives outside the loop so that the prompt comes back with the last text typed, ready
    // to be corrected.
    QString entry, newNumber;
    // The only ways out are an empty entry and a number that is valid, not yet defined and of kind
    // 1.
    for (;;) {
        entry = InputBox(prompt, QStringLiteral("Change Register Number"), entry);
        const QString candidate = entry.trimmed();
        if (candidate.isEmpty())
            return;
        // tbRegno_Validate takes no number as argument, so the candidate must be in the box before
        // the call below.
        tbRegno->setText(candidate);
        regno_type_t kind = 2;
        // Checked here before tbRegno_Validate is called, because that method answers an invalid
        // number with btCancel_Click, and Cancel closes the window while no entry is open. A
        // mistyped address should only bring the prompt back.
        if (verifyRegisterNumber(candidate, kind, false)) {
            bool refused = false;
            tbRegno_Validate(refused);
            // The duplicate message has already been shown by tbRegno_Validate, so the loop asks
            // again without the message about an invalid address.
            if (bRegnoAlreadyDefined)
                continue;
            // A plain register number also passes the check, but with kind 0; it falls through to
            // the message below and the prompt is repeated.
            if (kind == 1) {
                newNumber = candidate;
                break;
            }
        }
        MsgBox(candidate + QStringLiteral(" is not a valid IP Address, please re-enter."), vbOKOnly | vbExclamation,
               QStringLiteral("Entry Error"));
    }

    setMousePointer(vbHourglass);
    const bool srvAndTexts =
        MsgBox(QStringLiteral("If you are converting this register for use with Orvanix Gaming or Nexorb firmware, "
                              "then you should delete the stored SRV Parameters and Function Text.  Please confirm "
                              "deletion of this data."),
               vbYesNo | vbQuestion, QStringLiteral("Change to IP Address")) == vbYes;
    regno_type_t oldKind = 2;
    // True only if the old number is itself an address, the case in which the prompt promises that
    // no data is deleted. An old number such as 000012 gives false, so the change counts as a full
    // conversion.
    const bool renumberOnly = verifyRegisterNumber(oldNumber, oldKind, false) && oldKind == 1;
    // Zero means success. Every refresh below depends on it, so the result is tested before the
    // window or the last-used number changes.
    const int16_t rc = ChangeRegisterNumber(newNumber, oldNumber, type, renumberOnly, srvAndTexts);
    if (rc != 0) {
        // Nothing was changed: no modified mark, no new last number, no log block.
        setMousePointer(vbDefault);
        MsgBox(QStringLiteral("Register number ") + oldNumber + QStringLiteral(" could not be converted to ") +
                   newNumber + QStringLiteral(" (error ") + QString::number(rc) +
                   QStringLiteral(").  Nothing has been changed."),
               vbOKOnly | vbCritical);
        return;
    }
    LoadFormDefaults();
    // Set before the list is refilled, so that the refill already finds the new number as the last
    // one used; the old number no longer names this register.
    common::hooks().setLastRegisterNumberUsed(newNumber);
    populate_cbRegno();
    MarkRegisterModified(newNumber, true);
    setMousePointer(vbDefault);
    MsgBox(QStringLiteral("Register number ") + oldNumber + QStringLiteral(" has been converted to ") + newNumber +
               QStringLiteral(".") + kCrLf2 +
               QStringLiteral("Don't forget to add the Realm User Name and Realm Password if this is a Gaming "
                              "Register."),
           vbOKOnly | vbInformation);
    LogNonCommsMessage(QStringLiteral("Changed ECR ") + oldNumber + QStringLiteral(", ") + EcrDescription(type) +
                       QStringLiteral(" --> ") + newNumber);
}

// Writes the new type to the tables first and then saves the window's other fields through edit_
// as state 3. An invalid number, an empty entry, the present type or an unknown type ends the
// command with nothing written.
void frCommSettings::cmdChangeRegType_Click()
{
    FS_PROC("frCommSettings", "Sub cmdChangeRegType_Click");
    const QString regno = GetRegisterNumber(this);
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(regno, kind, false)) {
        MsgBox(QStringLiteral("Please select a valid register number"), vbOKOnly | vbExclamation);
        return;
    }
    // These two calls load the register into currentComms, from which both the old type and the
    // number to change are read below. If the second one fails, currentComms cannot be relied on
    // and the command stops.
    setCommsParamsForRegno(regno);
    if (!setRvCtFromCommsParams())
        return;
    // Read from the loaded register, not from the type list on the form.
    const int16_t oldType = currentComms.layout.regtype;
    const QString entry = InputBox(QStringLiteral("Current ECR Type is ") + QString::number(oldType) +
                                       QStringLiteral(".  Please enter a new Type."),
                                   QStringLiteral("Change Register Type"), QString::number(oldType));
    const QString typed = entry.trimmed();
    if (typed.isEmpty())
        return;
    bool ok = false;
    // Text that is not a whole number gives 0 with ok false, so both tests below look at ok before
    // they use code.
    const int code = typed.toInt(&ok);
    if (ok && code == oldType) {
        MsgBox(QStringLiteral("Well that would be a waste of time.  The register is already a ") +
                   QString::number(oldType) + QStringLiteral("!"),
               vbOKOnly | vbExclamation, QStringLiteral("Why"));
        return;
    }
    // The range is tested before the cast to 16 bits. Without it 70000 would wrap to 4464 (70000 -
    // 65536) and be judged as that type. The entry is quoted back as typed, not as the number read
    // from it.
    if (!ok || code < -32768 || code > 32767 || !regtypes::isRetypeTarget(int16_t(code))) {
        MsgBox(QStringLiteral("Be reasonable!  What is a '") + entry + QStringLiteral("'?"), vbOKOnly | vbExclamation,
               QStringLiteral("Wrong!"));
        return;
    }
    setMousePointer(vbHourglass);
    // Runs before the save, so a failure can return with the window's fields still unsaved, as the
    // message says.
    const int16_t rc = ChangeRegTypeInAllTables(*TheDatabase, currentComms.layout.registerNumber, int16_t(code));
    if (rc != 0) {
        setMousePointer(vbDefault);
        MsgBox(QStringLiteral("Register ") + regno + QStringLiteral(" could not be changed to a ") +
                   QString::number(code) + QStringLiteral(" (error ") + QString::number(rc) +
                   QStringLiteral(").  Nothing has been changed."),
               vbOKOnly | vbCritical);
        return;
    }
    // The change state is saved without the type the list still shows.
    edit_.setState(3);
    // State 3 is not Adding, so the validate callback accepts it at once, and saveRegister leaves
    // RegType out of the update. A normal change would write the old type back from the list over
    // the one just stored.
    edit_.confirm();
    common::hooks().setLastRegisterNumberUsed(regno);
    populate_cbRegno();
    setMousePointer(vbDefault);
    platform::os::beep();
    MsgBox(QStringLiteral("Register ") + regno + QStringLiteral(" has been changed from a ") +
               QString::number(oldType) + QStringLiteral(" to a ") + QString::number(code) + QStringLiteral("."),
           vbOKOnly | vbInformation, QStringLiteral("Finished"));
}

// Hands the register over through shared state: the loaded currentComms, the registerSelectionMade
// flag and the last-used number. All of it is set before the window unloads, and only after the
// number has been verified and loaded.
void frCommSettings::btCommand_Click()
{
    FS_PROC("frCommSettings", "Sub btCommand_Click");
    // The list text up to the first space is the number: "000012 Front" gives "000012".
    const QString regno = SSplit(cbRegno->Text(), QStringLiteral(" ")).at(0);
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(regno, kind, false)) {
        MsgBox(QStringLiteral("Please select a valid register number"), vbOKOnly | vbExclamation);
        return;
    }
    setCommsParamsForRegno(regno);
    if (!setRvCtFromCommsParams())
        return;
    // Has to follow setRvCtFromCommsParams, since the lookup works on the currentComms which that
    // call fills.
    currentComms.layout.hasFds15 = GetFDSEntry(currentComms, 15);
    // The counterpart is in the closeIdle callback, which sets the flag to false when the window
    // is closed with Cancel. Setting it any earlier would report a selection for a register that
    // failed to load.
    registerSelectionMade = true;
    common::hooks().setLastRegisterNumberUsed(CommsParams.registerNumber);
    Unload();
}

void frCommSettings::btROMVersion_Click()
{
    FS_PROC("frCommSettings", "Sub btROMVersion_Click");
    // An empty developer name is taken to mean that no firmware details are held for the register
    // shown.
    if (!ECRDeveloperName.isEmpty()) {
        setMousePointer(vbHourglass);
        frmRomVersion::instance().Show(vbModal, this);
        return;
    }
    MsgBox(QStringLiteral("No data available for this ECR."), vbOKOnly | vbInformation,
           QStringLiteral("Firmware Version Details"));
}
