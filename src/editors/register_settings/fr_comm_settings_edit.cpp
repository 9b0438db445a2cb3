// The register settings window's edit states: adding a register, changing
// its details, Cancel and the number check.

#include "editors/register_settings/fr_comm_settings.h"

#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "common/rv_misc.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"

using namespace platform::forms;

// The edit states 1 (change), 2 (add) and 3 (a change whose type the retype
// command has just written) are the edit commands'; Cancel closes the window
// while no entry is open.
void frCommSettings::wireCommands()
{
    // Collected here and then moved into edit_ by setUp, so s must not be used after that call.
    EditCommands::Setup s;
    s.form = this;
    s.add = {btAddRegister, QStringLiteral("Add New Register"), QStringLiteral("Save New Register")};
    s.edit = {btChangeDetails, QStringLiteral("Change Details"), QStringLiteral("Save Details")};
    s.del = btDeleteRegister;
    s.cancel = btCancel;
    s.cancelAddCaption = QStringLiteral("Cancel Add");
    s.cancelEditCaption = QStringLiteral("Cancel Change");
    // Enter is the action button while browsing and Cancel during an entry;
    // a save leaves it on Cancel.
    s.enter.browsing = btCommand;
    s.enter.adding = btCancel;
    s.enter.editing = btCancel;
    s.enter.afterCancel = btCommand;
    // saveRegister finds its row by the number selected in the list. If the selection could move
    // during a change, the edited values would be written to another register.
    s.lockedWhileOpen = {btChangeSerialToTcp, cbRegno};
    s.recordCommands = {btCommand};
    // Counts when it is called, not now, so the answer stays right as the list is refilled.
    s.hasRecords = [this] { return cbRegno->ListCount() > 0; };
    // Shares the form's own flag, so that tbRegno_Validate can see a cancel in progress.
    s.cancelling = &bCancelling;
    edit_.setUp(std::move(s));
    btDeleteRegister->setEnabled(false);
    btChangeDetails->setEnabled(false);
    btCommand->setEnabled(false);
    edit_.opened = [this](int32_t state) { openEntry(state); };
    // Only a new register is checked at this point. A change had its number verified when the
    // entry was opened, and state 3 was checked by the retype command.
    edit_.validate = [this](int32_t state) { return state != EditCommands::Adding || newRegisterAccepted(); };
    edit_.save = [this](int32_t state) { saveRegister(state); };
    edit_.saved = [this](int32_t state) { showSaved(state); };
    edit_.cancelled = [this](int32_t state) { showCancelled(state); };
    edit_.removing = [this] { deleteRegister(); };
    edit_.closeIdle = [this] {
        // Cleared before unloading, so that a selection left from an earlier use is not taken for
        // a new one.
        registerSelectionMade = false;
        Unload();
        return true;
    };
}

void frCommSettings::btAddRegister_Click()
{
    FS_PROC("frCommSettings", "Sub btAddRegister_Click");
    edit_.add();
}

// The same button opens the entry and later saves it. The number is verified only on the opening
// press; with an entry already open the call goes straight to edit_.
void frCommSettings::btChangeDetails_Click()
{
    FS_PROC("frCommSettings", "Sub btChangeDetails_Click");
    if (!edit_.open()) {
        regno_type_t kind = 2;
        if (!verifyRegisterNumber(GetRegisterNumber(this), kind, false)) {
            MsgBox(QStringLiteral("Please select a valid register number"), vbOKOnly | vbExclamation);
            return;
        }
        // Must be set before edit_.edit(), because openEntry receives only the state and takes the
        // register's kind from this field.
        changeKind_ = kind;
    }
    edit_.edit();
}

void frCommSettings::btCancel_Click()
{
    FS_PROC("frCommSettings", "Sub btCancel_Click");
    edit_.cancel();
}

// Prepares the controls for typing. An add starts from empty fields with the number box in place
// of the list; a change keeps the values and opens the controls that suit the register's kind.
void frCommSettings::openEntry(int32_t state)
{
    if (state == EditCommands::Adding) {
        SetNonButtonState(true, true);
        // The type change acts on the listed register, not the one being added.
        cmdChangeRegType->setEnabled(false);
        cbRegno->hide();
        // The box takes over the list's position and size, so it appears exactly where the number
        // was shown.
        tbRegno->setGeometry(cbRegno->geometry());
        tbRegno->show();
        focusIfShown(tbRegno);
        // A flag left true would make tbRegno_Validate skip its checks for the new number.
        bCancelling = false;
        clearFields();
        return;
    }
    // The type list is left out here, unlike when adding: the type of an existing register is
    // changed by the retype command, which updates the other tables too. The form-wide calls come
    // first so that the settings for the register's kind below have the last word.
    SetNonButtonState(true, false);
    SetNonLabelState(false);
    if (changeKind_ == 1) {
        for (auto& [i, l] : lblTcp.members())
            l->setEnabled(true);
        chkModemHangup->setEnabled(false);
        DisableNonTcpThings(false);
    } else {
        // A register known by a plain number has no network login and no choice of transport, so
        // those controls are shut while the serial labels are lit.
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
}

// Compares the key exactly, so callers must pass it in its stored form. Unpadded, "12" would not
// find a row stored as "000012".
bool frCommSettings::registerDefined(const QString& key)
{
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

// The last gate before a new row is written. It checks the type, then the number, then whether the
// number is taken; a missing type or a duplicate leaves the focus on the control to correct.
bool frCommSettings::newRegisterAccepted()
{
    FS_PROC("frCommSettings", "Function newRegisterAccepted");
    if (GetRegisterType(this).isEmpty()) {
        MsgBox(QStringLiteral("Please select a register type."), vbOKOnly);
        focusIfShown(cbRegisterType);
        return false;
    }
    regno_type_t kind = 2;
    // An invalid number gives up the whole entry through Cancel instead of asking for a
    // correction, as tbRegno_Validate does too.
    if (!verifyRegisterNumber(tbRegno->Text(), kind, false)) {
        btCancel_Click();
        return false;
    }
    // Plain numbers are stored with six digits: "12" becomes "00000012", and the right six
    // characters are "000012". Addresses are left as typed. This precedes the duplicate check,
    // which would otherwise search for the short form.
    if (kind == 0)
        tbRegno->setText((QStringLiteral("000000") + tbRegno->Text()).right(6));
    // The number check runs only when the focus leaves the field for a control
    // that validates; a number that reached here another way is checked again,
    // so the list never holds two rows of one number.
    if (registerDefined(tbRegno->Text())) {
        bRegnoAlreadyDefined = true;
        showAlreadyDefined(tbRegno->Text());
        focusIfShown(tbRegno);
        return false;
    }
    return true;
}

// Writes the bound fields to RegisterParameters, as a new row when adding and otherwise into the
// row of the selected register.
void frCommSettings::saveRegister(int32_t state)
{
    FS_PROC("frCommSettings", "Sub saveRegister", faults::fsArgs("state", state));
    if (state == EditCommands::Adding) {
        auto rs = TheDatabase->OpenRecordset(QStringLiteral("RegisterParameters"), platform::dao::dbOpenDynaset);
        rs->AddNew();
        fields_.store(*rs, true);
        // In DAO the new row exists only in the edit buffer until Update; closing the recordset
        // without it would drop the row.
        rs->Update();
        rs->Close();
        return;
    }
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenDynaset,
                                         platform::dao::Parameters{GetRegisterNumber(this)});
    // Edit needs a current row, so nothing is written if the number has no row.
    if (!rs->EOF_()) {
        rs->Edit();
        // State 3: the retype has written the new type everywhere; the list still shows the old one.
        fields_.store(*rs, false, state == 3 ? QStringList{QStringLiteral("RegType")} : QStringList{});
        rs->Update();
    }
    rs->Close();
}

// Closes the fields again, refills the list so that it reflects the saved row, and selects the
// register that was saved. After an add, the list first takes back its place from the number box.
void frCommSettings::showSaved(int32_t state)
{
    SetNonButtonState(false, true);
    if (state != EditCommands::Adding) {
        // The register just saved stays shown (not the last one used), so a
        // Test Comms pressed next tests the register the user changed.
        const QString number = GetRegisterNumber(this);
        populate_cbRegno();
        // The refill may have selected another register, so the saved one is looked up by the
        // number at the start of each entry.
        for (int i = 0; i < cbRegno->ListCount(); ++i) {
            if (SSplit(cbRegno->List(i), QStringLiteral(" ")).at(0) == number) {
                // Left alone if the refill already chose this entry, so it is not selected twice.
                if (i != cbRegno->ListIndex())
                    cbRegno->setListIndex(i);
                break;
            }
        }
        return;
    }
    // This is the padded number, since newRegisterAccepted has rewritten the box before the save.
    const QString number = tbRegno->Text();
    tbRegno->hide();
    cbRegno->show();
    populate_cbRegno();
    for (int i = 0; i < cbRegno->ListCount(); ++i) {
        if (cbRegno->List(i).startsWith(number)) {
            cbRegno->setListIndex(i);
            break;
        }
    }
}

void frCommSettings::showCancelled(int32_t state)
{
    if (state == EditCommands::Adding) {
        tbRegno->hide();
        cbRegno->show();
        if (cbRegno->ListCount() > 0) {
            // Adding has emptied the fields while the list may still stand at entry 0. Going
            // through -1 makes the next line a real change of selection, which loads the stored
            // settings again.
            cbRegno->setListIndex(-1);
            cbRegno->setListIndex(0);
        }
    } else {
        // The register's stored settings again.
        const int index = cbRegno->ListIndex();
        // The same detour through -1, because selecting the entry that is already current would
        // not be a change and the abandoned edits would stay on screen.
        cbRegno->setListIndex(-1);
        cbRegno->setListIndex(index);
    }
    SetNonButtonState(false, true);
    focusIfShown(btCommand);
}

// Checks the typed number and then fits the connection controls to its kind. It runs when the
// focus leaves the box and is also called by the TCP/IP conversion, when no entry is open.
void frCommSettings::tbRegno_Validate(bool& Cancel)
{
    FS_PROC("frCommSettings", "Sub tbRegno_Validate");
    // Reset before any return, so the conversion loop does not read a duplicate found in an
    // earlier round.
    bRegnoAlreadyDefined = false;
    // Someone who is cancelling should not be held in the box by a half-typed number or see a
    // message about it.
    if (bCancelling)
        return;
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(tbRegno->Text().trimmed(), kind, false)) {
        Cancel = true;
        btCancel_Click();
        return;
    }
    // Brings the number into its key form before the lookup, because registerDefined matches
    // exactly.
    const QString key = RNFormat(tbRegno->Text());
    if (registerDefined(key)) {
        Cancel = true;
        bRegnoAlreadyDefined = true;
        showAlreadyDefined(key);
        return;
    }
    if (kind == 1) {
        // Limited to an add: the conversion also arrives here with an address, and the listed
        // register's controls should not be rearranged for a number that is only a candidate.
        if (edit_.state() == EditCommands::Adding)
            DisableNonTcpThings(true);
        return;
    }
    lblTcp(0).setEnabled(false);
    lblTcp(1).setEnabled(false);
    tbNetworkName->setEnabled(false);
    tbNetworkPassword->setEnabled(false);
    // Option 0 is the one choice left to a plain number. It is selected as the other two are
    // disabled, so an earlier choice of either cannot remain in force.
    opTransport(0).setValue(true);
    opTransport(1).setEnabled(false);
    opTransport(2).setEnabled(false);
    frTransportType->setEnabled(false);
}
