/*
 * Changes one register in the database to the smart card type that the register type facts give
 * for its present type. The window opens only when a convertible register exists, and choosing a
 * register shows its new type. Convert asks for confirmation and then follows one of two routes: a
 * keyboard upgrade followed by retyping, or a single transaction that deletes the fds and allram
 * rows and retypes the rest. Display and conversion both read the chosen register from the shared
 * currentComms, so it must be loaded before either runs.
 */
#include "tools/frm_change_type.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "tools/main_transaction.h"
#include "tools/tools_hooks.h"
#include "touchscreen/kbd_update.h"

#include <QGroupBox>
#include <vector>

using namespace platform::forms;
using platform::dao::Parameters;

namespace {
constexpr const char* kModule = "frmChangeType";
const QString kTitle = QStringLiteral("Change ECR Type");

// The registers of a convertible type, by number.
platform::dao::RecordsetPtr convertibleRegisters()
{
    // Builds one placeholder and one parameter per type code, in step: two codes give IN (?,?)
    // with two values to bind.
    QStringList marks;
    Parameters params;
    for (int16_t code : rvlink::regtypes::smartCardSourceTypes()) {
        marks << QStringLiteral("?");
        params.push_back(int(code));
    }
    return TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE regtype IN (") +
                                          marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY RegisterNumber"),
                                      platform::dao::dbOpenSnapshot, params);
}

void retype(const QString& table, const QString& regno, int16_t newType)
{
    // A table name cannot be bound as a parameter, so it is put into the text, and callers pass
    // fixed names only. A register without rows in the table is no error: the update then changes
    // nothing. With dbFailOnError a failed update raises an error instead of passing unnoticed.
    TheDatabase->Execute(QStringLiteral("UPDATE [") + table + QStringLiteral("] SET regtype = ? WHERE RegisterNumber = ?"),
                         platform::dao::dbFailOnError, Parameters{int(newType), regno});
}

// The senders pick a register's condiment and menu rows by type: they follow
// the register when its new type sends them.
void retypeSentByType(const QString& regno, int16_t newType)
{
    // The facts of the new type decide, not those of the old. If the new family has noCondiments
    // set, the CondimentTables rows keep their former type, and noPluMenus does the same for
    // PluMenuPreset.
    const rvlink::regtypes::RunFamilyFacts& family = rvlink::regtypes::runFamilyFacts(newType);
    if (!family.noCondiments)
        retype(QStringLiteral("CondimentTables"), regno, newType);
    if (!family.noPluMenus)
        retype(QStringLiteral("PluMenuPreset"), regno, newType);
}

// Sets the new type and the modified mark in one record update. The register must exist, as Edit
// works on the current row. Both callers run it inside inMainTransaction, together with the other
// tables' changes.
void markConverted(const QString& regno, int16_t newType)
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("select * from RegisterParameters Where [RegisterNumber] = ?"),
                                         platform::dao::dbOpenDynaset, Parameters{regno});
    rs->Edit();
    rs->Fields(QStringLiteral("regtype")) = newType;
    rs->Fields(QStringLiteral("RegisterModified")) = true;
    rs->Update();
    rs->Close();
}

}  // namespace

void ShowChangeTypeForm()
{
    FS_PROC("frmMain", "Sub ShowChangeTypeForm");
    // Used only to learn whether a register qualifies. The window does not receive this set; it
    // fills its own list when activated.
    auto rs = convertibleRegisters();
    if (!AnyData(*rs)) {
        rs->Close();
        MsgBox(QStringLiteral("There are no registers in the ") + appShortName +
                   QStringLiteral(" Database capable of having their Type ") +
                   QStringLiteral("changed to support SmartCard."),
               vbOKOnly + vbExclamation, kTitle);
        return;
    }
    setMousePointer(vbHourglass);
    frmChangeType::instance().Show(vbModal, tools::hooks().mainWindow());
    rs->Close();
}

namespace {
using F = frmChangeType;
constexpr WindowRow kWindow = {"Change ECR to SmartCard Type", BorderStyle::FixedDialog, StartUpPosition::CenterScreen,
                               5700, 3720};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "Frame3", .caption = "New Type", .rect = {120, 1560, 2000, 855},
     .member = to<&F::Frame3>},
    {.kind = Kind::Text, .name = "txtNewType", .rect = {240, 300, 1520, 405}, .parent = "Frame3",
     .tip = "The SmartCard equivelant number.", .tag = "=tip", .flags = flag::Disabled | flag::AlignCenter | flag::Bold,
     .font = {"MS Sans Serif", 12}, .member = to<&F::txtNewType>},
    {.kind = Kind::Frame, .name = "Frame6", .rect = {2240, 1560, 3330, 855}, .member = to<&F::Frame6>},
    {.kind = Kind::Button, .name = "cmdConvert", .caption = "&Convert", .rect = {1020, 270, 1300, 435},
     .parent = "Frame6", .tip = "Convert the selected ECR to SmartCard Type", .tag = "=tip",
     .member = to<&F::cmdConvert>, .click = call<&F::cmdConvert_Click>},
    {.kind = Kind::Label, .name = "lblInfo", .rect = {120, 2520, 5450, 555}, .flags = flag::WordWrap,
     .fore = 0x800000 /* dark blue (BGR) */, .member = to<&F::lblInfo>},
    // Alt+C converts; Esc and Tab reach Close.
    {.kind = Kind::Button, .name = "cmdExit", .caption = "&Close", .rect = {4350, 3180, 1215, 435},
     .tip = "Close the Change Type form.", .tag = "=tip",
     .flags = flag::Cancel | flag::NoValidation | flag::NoAccessKey, .member = to<&F::cmdExit>,
     .click = call<&F::cmdExit_Click>},
};
}  // namespace

frmChangeType::frmChangeType() : FormInstance(QStringLiteral("frmChangeType"))
{
    setUpWindow(*this, kWindow);
    // Frame2 has no row in the control table, so its object name is given by hand.
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // Attached in the constructor so that it is in place before Form_Activate makes the first
    // choice of a register.
    ecr_.chosen = [this] { cbRegno_Click(); };
    buildControls(*this, kControls);
}

void frmChangeType::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    centreOnScreen();
    lblInfo->setCaption(QStringLiteral("Convert type of current ECR in the ") + appShortName +
                        QStringLiteral(" database to a SmartCard type."));
}

void frmChangeType::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // Every register is listed (the free-key file's rule); the last used is chosen.
    ecr_.activate(195, true, false);
}

// Runs when a register is chosen. It takes the type from currentComms and not from the list, so
// the chosen register's settings must be there by then.
void frmChangeType::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    const int16_t newType = rvlink::regtypes::toolFacts(currentComms.layout.regtype).smartCardType;
    if (newType != 0)
        txtNewType->setText(QString::number(newType));
}

// Both buttons change together, so neither a second conversion nor a close can be started from
// them while one is running. A path through cmdConvert_Click that leaves the window open has to
// enable them again; the paths that unload it need not.
void frmChangeType::enableButtons(bool enabled)
{
    cmdExit->setEnabled(enabled);
    cmdConvert->setEnabled(enabled);
}

void frmChangeType::cmdConvert_Click()
{
    FS_PROC(kModule, "Sub cmdConvert_Click");
    enableButtons(false);
    const QString shownNumber = ecr_.registerNumber();  // as listed
    // Copied before anything is written: the conversion changes the stored type, while the route
    // and the closing texts still need the old one.
    const int16_t oldType = currentComms.layout.regtype;
    const int16_t newType = rvlink::regtypes::toolFacts(oldType).smartCardType;
    // The list also holds registers that have no smart card type, and for those the facts give 0.
    // Nothing has been written yet, so the window simply becomes usable again.
    if (newType == 0) {
        MsgBox(QStringLiteral("Something wrong here, nothing to do!"), vbOKOnly + vbInformation, kTitle);
        enableButtons(true);
        return;
    }
    const QString from = QString::number(oldType), to = QString::number(newType);
    // Cancel is the default button, so pressing Enter does not start the conversion. An answer
    // other than OK closes the window with the database untouched.
    if (MsgBox(QStringLiteral("You are about to change the Type of ECR ") + shownNumber + QStringLiteral(" in the ") +
                   appShortName + QStringLiteral(" Database ") + QStringLiteral("from a ") + from +
                   QStringLiteral(" to a ") + to + QStringLiteral(".  ") +
                   QStringLiteral("It may be a good idea to backup your database ") +
                   QStringLiteral("before doing this operation, as the original ") +
                   QStringLiteral("ECR Data cannot be restored if you continue!"),
               vbOKCancel + vbExclamation + vbDefaultButton2, QStringLiteral("Change Type Warning")) != vbOK) {
        Unload(vbFormCode);
        return;
    }
    // The key used in the queries; shownNumber serves the messages and the log.
    const QString regno = currentComms.layout.registerNumber();
    // A return inside the lambda leaves only the lambda, so this flag carries a refused keyboard
    // upgrade out to the method.
    bool converted = true;
    // A database that cannot take the change (busy, locked, full) leaves the
    // register's rows as they were and says why.
    const QString fault = database::storageFault([&] {
        // The keyboard route upgrades first and changes the type only after that has succeeded, so
        // a refused upgrade leaves the register under its old type. The other route does all its
        // work in convertTables.
        if (rvlink::regtypes::toolFacts(oldType).smartCardByKeyboard) {
            if (!convertKeyboard(regno)) {
                converted = false;
                return;
            }
            inMainTransaction([&] {
                markConverted(regno, newType);
                retypeSentByType(regno, newType);
            });
        } else {
            convertTables(regno, oldType, newType);
        }
    });
    // An empty text means that no storage fault occurred. This test comes before the one on
    // converted, which is still true when a fault interrupts the work.
    if (!fault.isEmpty()) {
        MsgBox(QStringLiteral("The Type of ECR ") + shownNumber + QStringLiteral(" could not be changed (") + fault +
                   QStringLiteral(").  Its data have been left as they were."),
               vbOKOnly + vbCritical, kTitle);
        LogNonCommsMessage(QStringLiteral("Type: Error %1, type change aborted.").arg(platform::Err.Number));
        enableButtons(true);
        return;
    }
    // convertKeyboard has already shown the message, enabled the buttons and written the log line,
    // so nothing is left to do here.
    if (!converted)
        return;
    enableButtons(true);
    LogNonCommsMessage(QStringLiteral("Type: ECR ") + shownNumber + QStringLiteral(" changed from a ") + from +
                       QStringLiteral(" to a ") + to + QLatin1Char('.'));
    MsgBox(QStringLiteral("ECR ") + shownNumber + QStringLiteral(" has been changed in the ") + appShortName +
               QStringLiteral(" Database ") + QStringLiteral("to a ") + to + QStringLiteral(".  As it is not compatible, ") +
               QStringLiteral("the FDS and AllRam Data for this ECR has been deleted.  ") +
               QStringLiteral("After you have setup ECR ") + shownNumber + QStringLiteral(" as a ") + to +
               QStringLiteral(", please ensure you retrieve the AllRam Data."),
           vbOKOnly + vbInformation, kTitle);
    Unload(vbFormCode);
}

// Returns true when KBDupgrade succeeds. After a refusal it does all the reporting itself, and the
// caller must stop without adding a second message.
bool frmChangeType::convertKeyboard(const QString& regno)
{
    FS_PROC(kModule, "Function convertKeyboard", faults::fsArgs("regno", regno));
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT RegisterNumber, Count(AttributeIndex) AS AICount From KeyAttribute3900 "
                       "WHERE RegisterNumber = ? GROUP BY RegisterNumber ORDER BY RegisterNumber"),
        platform::dao::dbOpenSnapshot, Parameters{regno});
    bool alreadyExtended = false;
    if (!rs->EOF_()) {
        // A register with 609 or 610 rows counts as already extended, and KBDupgrade is told so;
        // 608 rows would give false. A register with no rows yields no group at all, which is why
        // the end of the set is tested first and the flag starts as false.
        const int count = rs->Fields(QStringLiteral("AICount")).Value().toInt();
        alreadyExtended = count == 609 || count == 610;
    }
    rs->Close();
    // Clears what an earlier error left behind, so that the number logged after a refusal does not
    // come from before the upgrade.
    platform::Err.Clear();
    if (KBDupgrade(*mainWorkspace, *TheDatabase, regno, alreadyExtended, true, true))
        return true;
    MsgBox(QStringLiteral("An error occured during the upgrade of Register ") + ecr_.registerNumber() +
               QStringLiteral(".") + QStringLiteral("\r\n") + QStringLiteral("The upgrade has been aborted."),
           vbOKOnly + vbCritical);
    enableButtons(true);
    LogNonCommsMessage(QStringLiteral("Type: Error %1, type change aborted.").arg(platform::Err.Number));
    return false;
}

// Deletions and retyping share one transaction, so that a failure halfway does not leave the
// register without its fds and allram rows but still under the old type. The old type is used only
// in the FS_PROC arguments.
void frmChangeType::convertTables(const QString& regno, int16_t oldType, int16_t newType)
{
    FS_PROC(kModule, "Sub convertTables", faults::fsArgs("regno", regno, "oldType", oldType, "newType", newType));
    inMainTransaction([&] {
        TheDatabase->Execute(QStringLiteral("Delete * from fds where RegisterNumber = ?"), platform::dao::dbFailOnError,
                             Parameters{regno});
        TheDatabase->Execute(QStringLiteral("Delete * from allram where RegisterNumber = ?"),
                             platform::dao::dbFailOnError, Parameters{regno});
        markConverted(regno, newType);
        // These tables keep their own regtype beside the register number, so the change in
        // RegisterParameters does not reach them. They are retyped whatever the new type is;
        // CondimentTables and PluMenuPreset depend on it and are left to retypeSentByType.
        for (const char* table : {"tblLogoText", "FreeKey", "tblAutoKey", "FuncText", "DirectKey"})
            retype(QString::fromLatin1(table), regno, newType);
        retypeSentByType(regno, newType);
    });
}

void frmChangeType::cmdExit_Click()
{
    FS_PROC(kModule, "Sub cmdExit_Click");
    ecr_.close(true);
}
