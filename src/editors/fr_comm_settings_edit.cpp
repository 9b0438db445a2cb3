// The register settings window's edit states: adding a register, changing
// its details, Cancel and the number check.

#include "editors/fr_comm_settings.h"

#include "common/gui_common.h"
#include "common/realm_password.h"
#include "common/reg_lookups.h"
#include "common/rv_misc.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"

using namespace platform::forms;

namespace {

// A list entry for a numeric column: the number, or Null for no entry.
QVariant entryNumber(const ComboBox* cb)
{
    bool ok = false;
    // toInt accepts only text that is a whole number: "9600" is stored as 9600, while an empty box
    // or "COM1" leaves ok false and gives Null instead of a misleading 0.
    const int n = cb->Text().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

}  // namespace

// One button both starts and finishes an add, and its caption is the state that decides which. The
// caption set here must match the text tested in the second branch exactly, or the save is never
// reached.
void frCommSettings::btAddRegister_Click()
{
    FS_PROC("frCommSettings", "Sub btAddRegister_Click");
    if (btAddRegister->Caption() == QLatin1String("Add New Register")) {
        btAddRegister->setCaption(QStringLiteral("Save New Register"));
        EditState = 2;
        btChangeDetails->setEnabled(false);
        btCommand->setEnabled(false);
        btChangeSerialToTcp->setEnabled(false);
        setDefaultButton(btCancel);
        btDeleteRegister->setEnabled(false);
        SetNonButtonState(true, true);
        // The type change acts on the listed register, not the one being added.
        cmdChangeRegType->setEnabled(false);
        btCancel->setCaption(QStringLiteral("Cancel Add"));
        // The list and the text box share one place in the window: the box takes over the list's
        // geometry, so a new number is typed where an existing one is normally picked.
        cbRegno->hide();
        tbRegno->setGeometry(cbRegno->geometry());
        tbRegno->show();
        if (tbRegno->isEnabled() && tbRegno->isVisibleTo(this))
            tbRegno->setFocus();
        // The closing branch of btCancel_Click leaves this flag true, and tbRegno_Validate skips
        // its checks while it is set, so an add has to start with it cleared.
        bCancelling = false;
        clearFields();
        // No type is preselected, so the user has to choose one; saveNewRegister stops with a
        // message when GetRegisterType returns nothing.
        cbRegisterType->setListIndex(-1);
        opTransport(0).setValue(true);
        // List indexes count from 0, so these defaults are the third retries entry and the fourth
        // timeout entry. Reordering either list changes the default.
        cbRetries->setListIndex(2);
        cbModemTimeout->setListIndex(3);
    } else if (btAddRegister->Caption() == QLatin1String("Save New Register")) {
        saveNewRegister();
    }
}

bool frCommSettings::registerDefined(const QString& key)
{
    // The number is bound as a parameter, so quotes in typed text cannot alter the SQL. A snapshot
    // is enough because the row is only looked for, never edited.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT RegisterNumber FROM RegisterParameters WHERE RegisterNumber = ?"),
        platform::dao::dbOpenSnapshot, platform::dao::Parameters{key});
    const bool found = !rs->EOF_();
    rs->Close();
    return found;
}

void frCommSettings::showAlreadyDefined(const QString& key)
{
    MsgBox(QStringLiteral("Register ") + key +
               QStringLiteral(" is already defined. Select it and click Change Details to change the settings."),
           vbOKOnly | vbExclamation, QStringLiteral("Add New Register"));
}

// Checks the type, then the number, then duplicates, and only then writes the row and puts the
// window back to viewing. A missing type or a duplicate leaves the add open for correction; an
// invalid number abandons it.
void frCommSettings::saveNewRegister()
{
    FS_PROC("frCommSettings", "Sub saveNewRegister");
    const QString type = GetRegisterType(this);
    if (type.isEmpty()) {
        MsgBox(QStringLiteral("Please select a register type."), vbOKOnly);
        if (cbRegisterType->isEnabled() && cbRegisterType->isVisibleTo(this))
            cbRegisterType->setFocus();
        return;
    }
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(tbRegno->Text(), kind, false)) {
        // The Cancel button reads "Cancel Add" during an add, so this call takes that branch: the
        // add is dropped and the window stays open.
        btCancel_Click();
        return;
    }
    // Kind 0 numbers are padded to six digits: "123" becomes "000000123", and its last six
    // characters are "000123". This must come before the number is read below, because that value
    // serves for the duplicate check, the stored row and the reselection.
    if (kind == 0)
        tbRegno->setText((QStringLiteral("000000") + tbRegno->Text()).right(6));
    const QString number = tbRegno->Text();
    // The number check runs only when the focus leaves the field for a control
    // that validates; a number that reached here another way is checked again,
    // so the list never holds two rows of one number.
    if (registerDefined(number)) {
        bRegnoAlreadyDefined = true;
        showAlreadyDefined(number);
        if (tbRegno->isEnabled())
            tbRegno->setFocus();
        return;
    }

    // AddNew only prepares a row; nothing reaches the table until Update, so every column has to
    // be set between the two calls.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("RegisterParameters"), platform::dao::dbOpenDynaset);
    rs->AddNew();
    auto set = [&](const char* column, const QVariant& v) { rs->Fields(QString::fromLatin1(column)).setValue(v); };
    set("RegisterNumber", number);
    set("RegType", type.toInt());
    set("RegisterName", tbRegisterName->Text());
    set("RegisterPort", entryNumber(cbPortNumber));
    set("RegisterBaudRate", entryNumber(cbBaudRate));
    set("RegisterParity", cbParity->Text());
    set("RegisterDataBits", entryNumber(cbDataBits));
    set("RegisterStopBits", entryNumber(cbStopBits));
    set("RegisterModemNumber", tbModemNumber->Text());
    set("RegisterModemHangup", chkModemHangup->Value() == vbChecked);
    set("RegisterModemTimeout", entryNumber(cbModemTimeout));
    set("RegisterLogoWidth", cbLogoWidth->Text());
    set("RegisterCommsRetries", cbRetries->Text());
    set("RegisterModified", true);
    set("RegisterCommsLog", cbCommsLog->Text());
    set("RegisterNetName", tbNetworkName->Text());
    set("RegisterNetPassword", ProtectRealmPassword(tbNetworkPassword->Text()));
    // Transport is stored as the index of the chosen option, 0 to 2, and stays 0 if none is set.
    int transport = 0;
    for (int i = 0; i < 3; ++i)
        if (opTransport(i).Value())
            transport = i;
    set("RegisterTransportType", transport);
    rs->Update();
    rs->Close();

    btAddRegister->setCaption(QStringLiteral("Add New Register"));
    EditState = 0;
    btChangeDetails->setEnabled(true);
    btCommand->setEnabled(true);
    btChangeSerialToTcp->setEnabled(true);
    btDeleteRegister->setEnabled(true);
    SetNonButtonState(false, true);
    btCancel->setCaption(QStringLiteral("Cancel"));
    tbRegno->hide();
    cbRegno->show();
    // The list is refilled after the row is written, so the search below can find the new
    // register. Entries are matched by how they begin, since an entry may carry more text after
    // the number.
    populate_cbRegno();
    for (int i = 0; i < cbRegno->ListCount(); ++i) {
        if (cbRegno->List(i).startsWith(number)) {
            cbRegno->setListIndex(i);
            break;
        }
    }
}

// Works like the add button: the caption tells whether a click opens the details for editing or
// saves them. Opening needs a valid selected number, and the kind found by that check decides
// which group of fields is opened.
void frCommSettings::btChangeDetails_Click()
{
    FS_PROC("frCommSettings", "Sub btChangeDetails_Click");
    if (btChangeDetails->Caption() == QLatin1String("Change Details")) {
        regno_type_t kind = 2;
        if (!verifyRegisterNumber(GetRegisterNumber(this), kind, false)) {
            MsgBox(QStringLiteral("Please select a valid register number"), vbOKOnly | vbExclamation);
            return;
        }
        EditState = 1;
        btChangeDetails->setCaption(QStringLiteral("Save Details"));
        setDefaultButton(btCancel);
        // saveDetails asks for the selected number again when it writes, so the list is locked to
        // keep the edits on the register they were started for. Add is locked too, so the two edit
        // states cannot overlap.
        for (QWidget* w :
             std::initializer_list<QWidget*>{btCommand, btChangeSerialToTcp, btDeleteRegister, cbRegno, btAddRegister})
            w->setEnabled(false);
        SetNonButtonState(true, false);
        SetNonLabelState(false);
        // Kind 1 is a TCP register: its labels come on and the modem hangup box goes off. Other
        // kinds get the serial labels, with the network name, password and transport choice
        // disabled.
        if (kind == 1) {
            for (auto& [i, l] : lblTcp.members())
                l->setEnabled(true);
            chkModemHangup->setEnabled(false);
            DisableNonTcpThings(false);
        } else {
            for (auto& [i, l] : lblSerial.members())
                l->setEnabled(true);
            tbNetworkName->setEnabled(false);
            tbNetworkPassword->setEnabled(false);
            for (auto& [i, o] : opTransport.members())
                o->setEnabled(false);
            frTransportType->setEnabled(false);
        }
        for (auto& [i, l] : lblCommon.members())
            l->setEnabled(true);
        // This caption is what sends btCancel_Click into its change branch; with plain "Cancel"
        // the click would close the window.
        btCancel->setCaption(QStringLiteral("Cancel Change"));
    } else if (btChangeDetails->Caption() == QLatin1String("Save Details")) {
        saveDetails();
    }
}

// Writes the edited fields over the selected register's row and returns the window to viewing. If
// no row has that number, nothing is written and only the controls are reset.
void frCommSettings::saveDetails()
{
    FS_PROC("frCommSettings", "Sub saveDetails");
    const QString type = GetRegisterType(this);
    const QString number = GetRegisterNumber(this);
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenDynaset, platform::dao::Parameters{number});
    if (!rs->EOF_()) {
        rs->Edit();
        auto set = [&](const char* column, const QVariant& v) { rs->Fields(QString::fromLatin1(column)).setValue(v); };
        // In edit state 3 the stored RegType is left alone while the other fields are still saved.
        // EditState may therefore be reset only after this block.
        if (EditState != 3)
            set("RegType", type.toInt());
        set("RegisterName", tbRegisterName->Text());
        set("RegisterPort", entryNumber(cbPortNumber));
        set("RegisterBaudRate", entryNumber(cbBaudRate));
        set("RegisterParity", cbParity->Text());
        set("RegisterDataBits", entryNumber(cbDataBits));
        set("RegisterStopBits", entryNumber(cbStopBits));
        set("RegisterModemNumber", tbModemNumber->Text().isEmpty() ? QVariant() : QVariant(tbModemNumber->Text()));
        set("RegisterModemHangup", chkModemHangup->Value() == vbChecked);
        set("RegisterModemTimeout", entryNumber(cbModemTimeout));
        set("RegisterLogoWidth", cbLogoWidth->Text());
        set("RegisterCommsRetries", cbRetries->Text());
        set("RegisterCommsLog", cbCommsLog->Text());
        set("RegisterNetName", tbNetworkName->Text());
        set("RegisterNetPassword", ProtectRealmPassword(tbNetworkPassword->Text()));
        int transport = 0;
        for (int i = 0; i < 3; ++i)
            if (opTransport(i).Value())
                transport = i;
        set("RegisterTransportType", transport);
        rs->Update();
    }
    rs->Close();

    cbRegno->setEnabled(true);
    btCommand->setEnabled(true);
    btChangeSerialToTcp->setEnabled(true);
    btChangeDetails->setCaption(QStringLiteral("Change Details"));
    EditState = 0;
    btAddRegister->setEnabled(true);
    SetNonButtonState(false, true);
    btCancel->setCaption(QStringLiteral("Cancel"));
    btDeleteRegister->setEnabled(true);
    populate_cbRegno();
}

// The caption picks the meaning of the click: "Cancel" closes the window, while the other two
// captions undo an add or a change and return to viewing. It is also called from code when a typed
// number proves invalid.
void frCommSettings::btCancel_Click()
{
    FS_PROC("frCommSettings", "Sub btCancel_Click");
    // Set before any control is hidden or loses focus, because those moves can trigger
    // tbRegno_Validate, which would otherwise complain about a half-typed number.
    bCancelling = true;
    const QString caption = btCancel->Caption();
    if (caption == QLatin1String("Cancel")) {
        registerSelectionMade = false;
        Unload();
        return;
    }
    if (caption == QLatin1String("Cancel Add")) {
        btAddRegister->setCaption(QStringLiteral("Add New Register"));
        btChangeSerialToTcp->setEnabled(true);
        tbRegno->hide();
        cbRegno->show();
        if (cbRegno->ListCount() > 0) {
            // Going through -1 makes the next call a real change of index even if entry 0 was
            // already selected.
            cbRegno->setListIndex(-1);
            cbRegno->setListIndex(0);
        }
    } else if (caption == QLatin1String("Cancel Change")) {
        btChangeDetails->setCaption(QStringLiteral("Change Details"));
        for (QWidget* w : std::initializer_list<QWidget*>{btCommand, btChangeSerialToTcp, cbRegno, btAddRegister})
            w->setEnabled(true);
        // The index is saved first because clearing the selection loses it; setting it again
        // selects the same register anew.
        const int index = cbRegno->ListIndex();
        cbRegno->setListIndex(-1);
        cbRegno->setListIndex(index);
    }
    btCancel->setCaption(QStringLiteral("Cancel"));
    SetNonButtonState(false, true);
    EditState = 0;
    setDefaultButton(btCommand);
    if (btCommand->isEnabled() && btCommand->isVisibleTo(this))
        btCommand->setFocus();
    // Cleared last, after the focus has moved, so the whole cancel runs with number checking off.
    bCancelling = false;
}

// Runs when focus leaves the number box. An invalid number cancels the whole add, a number already
// in the table keeps the focus here, and an accepted one adjusts the fields to its kind.
void frCommSettings::tbRegno_Validate(bool& Cancel)
{
    FS_PROC("frCommSettings", "Sub tbRegno_Validate");
    // Reset before the early return, so an earlier duplicate does not linger through a cancel.
    bRegnoAlreadyDefined = false;
    if (bCancelling)
        return;
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(tbRegno->Text().trimmed(), kind, false)) {
        Cancel = true;
        btCancel_Click();
        return;
    }
    // The lookup uses the number as RNFormat gives it, not as typed, and the message shows that
    // same form.
    const QString key = RNFormat(tbRegno->Text());
    if (registerDefined(key)) {
        Cancel = true;
        bRegnoAlreadyDefined = true;
        showAlreadyDefined(key);
        return;
    }
    if (kind == 1) {
        if (EditState == 2)
            DisableNonTcpThings(true);
        return;
    }
    // Any kind but 1 has no network settings, so those fields are switched off. Transport is
    // forced back to option 0 before the other two are disabled, or an earlier choice would stay
    // selected and be saved.
    lblTcp(0).setEnabled(false);
    lblTcp(1).setEnabled(false);
    tbNetworkName->setEnabled(false);
    tbNetworkPassword->setEnabled(false);
    opTransport(0).setValue(true);
    opTransport(1).setEnabled(false);
    opTransport(2).setEnabled(false);
    frTransportType->setEnabled(false);
}
