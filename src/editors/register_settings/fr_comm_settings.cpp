// The register settings window: the register list, one register's line and
// network settings, its edit states (add, change, Cancel and the number
// check), the commands that change a register's identity (delete, convert to
// TCP/IP, retype) and the two that lead out of it (the comms test hand-over
// and the firmware details).

#include "editors/register_settings/fr_comm_settings.h"
#include "editors/register_settings/frm_rom_version.h"

#include "common/common_hooks.h"
#include "common/comms_log.h"
#include "common/comms_setup.h"
#include "common/forms/field_checks.h"
#include "common/forms/gui_common.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/realm_password.h"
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
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QApplication>
#include <string_view>

namespace bound = common::bound;

using namespace platform::forms;

namespace {

// Maintains the rows of RegisterParameters and hands the chosen register to the comms run that
// opened the window. Selecting a list entry reads its row into the fields; from there edit_ drives
// each add or change through the callbacks set in wireCommands: open, check, save, then show the
// result or the cancelled state. List entries begin with the register number, and code that needs
// the number cuts the text at the first space. Conversion to TCP/IP and retyping change several
// tables through helper functions, then rebuild the list. registerSelectionMade tells the opener
// whether a register was chosen.
int32_t asNumber(const QVariant& v)
{
    int32_t n = 0;
    // A value that the conversion refuses counts as 0, so the callers always have a number to work
    // with.
    return toInt32HalfEven(NullSafeNum(v), n) ? n : 0;
}

// A stored number as the lists read it: 0 for empty or no number.
QString numberText(const QVariant& v)
{
    // The lists hold text, so a stored 9600 has to become "9600" before it can be looked up among
    // the entries.
    return QString::number(asNumber(v));
}

using F = frCommSettings;
// Sizes are in twips, 15 to a pixel at 96 dpi, so the window is 619 by 384 pixels.
constexpr WindowRow kWindow = {"Register Communication Settings", BorderStyle::FixedSingle,
                               StartUpPosition::CenterOwner, 9285, 5760};
// A caption stands 45 twips below its field's top; the captions of an array
// reach the field's edge (the installed face that stands in for the named one
// runs a little wider): 1320 twips in the left column, 1560 in the right.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "labelRegNo", .caption = "&Register #:", .rect = {360, 285, 1215, 255},
     .tabIndex = 27, .flags = flag::NoWrap, .member = to<&F::labelRegNo>},
    {.kind = Kind::Combo, .name = "cbRegno", .rect = {1680, 240, 2655, 315}, .tabIndex = 1, .member = to<&F::cbRegno>,
     .click = call<&F::cbRegno_Click>},
    {.kind = Kind::Label, .name = "lblCommon", .caption = "Register &Name:", .rect = {4800, 285, 1560, 255}, .index = 2,
     .tabIndex = 28, .flags = flag::NoWrap, .member = to<&F::lblCommon>},
    {.kind = Kind::Text, .name = "tbRegisterName", .rect = {6360, 240, 2775, 315}, .tabIndex = 2, .maxLength = 30,
     .member = to<&F::tbRegisterName>},
    {.kind = Kind::Label, .name = "lblRegType", .caption = "Register &Type:", .rect = {360, 765, 1215, 255},
     .tabIndex = 31, .flags = flag::NoWrap, .member = to<&F::lblRegType>},
    {.kind = Kind::Combo, .name = "cbRegisterType", .rect = {1680, 720, 2655, 315}, .tabIndex = 3,
     .member = to<&F::cbRegisterType>},
    {.kind = Kind::Label, .name = "lblSerial", .caption = "P&arity:", .rect = {4800, 765, 1560, 255}, .index = 3,
     .tabIndex = 33, .flags = flag::NoWrap, .member = to<&F::lblSerial>},
    {.kind = Kind::Combo, .name = "cbParity", .rect = {6360, 720, 975, 315}, .tabIndex = 13, .items = "Odd|Even|None",
     .member = to<&F::cbParity>},
    {.kind = Kind::Label, .name = "lblTcp", .caption = "Transport T&ype:", .rect = {360, 1245, 1320, 255}, .index = 2,
     .tabIndex = 44, .flags = flag::NoWrap, .member = to<&F::lblTcp>},
    {.kind = Kind::Picture, .name = "frTransportType", .rect = {1680, 1080, 2655, 375}, .tabIndex = 45,
     .flags = flag::Borderless, .member = to<&F::frTransportType>},
    {.kind = Kind::Option, .name = "opTransport", .caption = "Serial", .rect = {0, 60, 870, 255},
     .parent = "frTransportType", .index = 0, .tabIndex = 4, .tip = "Serial Communications",
     .member = to<&F::opTransport>, .click = call<&F::opTransport_Click>},
    {.kind = Kind::Option, .name = "opTransport", .caption = "Web", .rect = {885, 60, 870, 255},
     .parent = "frTransportType", .index = 1, .tabIndex = 5, .tip = "HTTP Protocol", .member = to<&F::opTransport>,
     .click = call<&F::opTransport_Click>},
    {.kind = Kind::Option, .name = "opTransport", .caption = "MWS", .rect = {1770, 60, 870, 255},
     .parent = "frTransportType", .index = 2, .tabIndex = 6, .tip = "Manager Workstation Protocol",
     .member = to<&F::opTransport>, .click = call<&F::opTransport_Click>},
    {.kind = Kind::Label, .name = "lblSerial", .caption = "&Data Bits:", .rect = {4800, 1245, 1560, 255}, .index = 4,
     .tabIndex = 34, .flags = flag::NoWrap, .member = to<&F::lblSerial>},
    {.kind = Kind::Combo, .name = "cbDataBits", .rect = {6360, 1200, 975, 315}, .tabIndex = 14, .items = "7|8",
     .member = to<&F::cbDataBits>},
    {.kind = Kind::Label, .name = "lblSerial", .caption = "&Port:", .rect = {360, 1725, 1320, 255}, .index = 0,
     .tabIndex = 29, .flags = flag::NoWrap, .member = to<&F::lblSerial>},
    {.kind = Kind::Combo, .name = "cbPortNumber", .rect = {1680, 1680, 975, 315}, .tabIndex = 7,
     .items = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16", .member = to<&F::cbPortNumber>},
    {.kind = Kind::Label, .name = "lblSerial", .caption = "&Stop Bits:", .rect = {4800, 1725, 1560, 255}, .index = 5,
     .tabIndex = 35, .flags = flag::NoWrap, .member = to<&F::lblSerial>},
    {.kind = Kind::Combo, .name = "cbStopBits", .rect = {6360, 1680, 975, 315}, .tabIndex = 15, .items = "1|2",
     .member = to<&F::cbStopBits>},
    {.kind = Kind::Label, .name = "lblSerial", .caption = "&Baud Rate:", .rect = {360, 2205, 1320, 255}, .index = 1,
     .tabIndex = 30, .flags = flag::NoWrap, .member = to<&F::lblSerial>},
    {.kind = Kind::Combo, .name = "cbBaudRate", .rect = {1680, 2160, 975, 315}, .tabIndex = 8,
     .items = "38400|19200|9600|4800|2400|1200", .member = to<&F::cbBaudRate>},
    {.kind = Kind::Label, .name = "lblSerial", .caption = "M&odemTimeout:", .rect = {4800, 2205, 1560, 255}, .index = 6,
     .tabIndex = 39, .flags = flag::NoWrap, .member = to<&F::lblSerial>},
    {.kind = Kind::Combo, .name = "cbModemTimeout", .rect = {6360, 2160, 975, 315}, .tabIndex = 16,
     .items = "30|60|90|120|150|180", .member = to<&F::cbModemTimeout>},
    {.kind = Kind::Label, .name = "lblCommon", .caption = "Comms &Logging:", .rect = {360, 2685, 1320, 255}, .index = 0,
     .tabIndex = 37, .flags = flag::NoWrap, .member = to<&F::lblCommon>},
    {.kind = Kind::Combo, .name = "cbCommsLog", .rect = {1680, 2640, 975, 315}, .tabIndex = 9, .items = "Yes|No",
     .member = to<&F::cbCommsLog>},
    {.kind = Kind::Label, .name = "lblCommon", .caption = "Comms R&etries:", .rect = {4800, 2685, 1560, 255},
     .index = 3, .tabIndex = 40, .flags = flag::NoWrap, .member = to<&F::lblCommon>},
    // Twelve entries: the eleventh is empty.
    {.kind = Kind::Combo, .name = "cbRetries", .rect = {6360, 2640, 975, 315}, .tabIndex = 17,
     .items = "0|1|2|3|4|5|6|7|8|9||10", .member = to<&F::cbRetries>},
    {.kind = Kind::Label, .name = "lblCommon", .caption = "Logo &Width:", .rect = {360, 3165, 1320, 255}, .index = 1,
     .tabIndex = 38, .flags = flag::NoWrap, .member = to<&F::lblCommon>},
    {.kind = Kind::Combo, .name = "cbLogoWidth", .rect = {1680, 3120, 975, 315}, .tabIndex = 10, .items = "30|40",
     .member = to<&F::cbLogoWidth>},
    {.kind = Kind::Label, .name = "lblTcp", .caption = "Realm User Name:", .rect = {4800, 3165, 1560, 255}, .index = 0,
     .tabIndex = 42, .flags = flag::NoWrap, .member = to<&F::lblTcp>},
    {.kind = Kind::Text, .name = "tbNetworkName", .rect = {6360, 3120, 2775, 315}, .tabIndex = 18,
     .tip = "Enter a name up to 30 characters", .maxLength = 30, .member = to<&F::tbNetworkName>},
    {.kind = Kind::Label, .name = "lblSerial", .caption = "&Modem Number:", .rect = {360, 3645, 1320, 255}, .index = 2,
     .tabIndex = 32, .flags = flag::NoWrap, .member = to<&F::lblSerial>},
    {.kind = Kind::Text, .name = "tbModemNumber", .rect = {1680, 3600, 2655, 315}, .tabIndex = 11,
     .member = to<&F::tbModemNumber>},
    {.kind = Kind::Label, .name = "lblTcp", .caption = "Realm Password:", .rect = {4800, 3645, 1560, 255}, .index = 1,
     .tabIndex = 43, .flags = flag::NoWrap, .member = to<&F::lblTcp>},
    {.kind = Kind::Text, .name = "tbNetworkPassword", .rect = {6360, 3600, 2775, 315}, .tabIndex = 19,
     .tip = "Enter a password up to 30 characters", .flags = flag::Password, .maxLength = 30,
     .member = to<&F::tbNetworkPassword>},
    {.kind = Kind::Check, .name = "chkModemHangup", .caption = "&Hangup Modem when done?",
     .rect = {360, 4080, 2415, 375}, .tabIndex = 12, .flags = flag::CaptionLeft, .member = to<&F::chkModemHangup>},
    {.kind = Kind::Text, .name = "tbRegno", .rect = {8160, 960, 975, 285}, .tabIndex = 36,
     .tip = "Enter the ECR number here. It can either be a number from 0 to 999999 or an IP Address.",
     .flags = flag::Hidden, .member = to<&F::tbRegno>},
    {.kind = Kind::Button, .name = "cmdChangeRegType", .caption = "Change RegType", .rect = {360, 4680, 1575, 375},
     .tabIndex = 26, .tip = "You had better know what you're doing", .tag = "=tip", .member = to<&F::cmdChangeRegType>,
     .click = call<&F::cmdChangeRegType_Click>},
    {.kind = Kind::Button, .name = "btChangeSerialToTcp", .caption = "Change to TCP/IP",
     .rect = {2640, 4680, 1575, 375}, .tabIndex = 20, .tip = "Change the current Register # from Serial to TCP/IP",
     .tag = "=tip", .member = to<&F::btChangeSerialToTcp>, .click = call<&F::btChangeSerialToTcp_Click>},
    {.kind = Kind::Button, .name = "btDeleteRegister", .caption = "Delete Register", .rect = {4320, 4680, 1575, 375},
     .tabIndex = 21, .tip = "Delete the current register", .tag = "=tip", .member = to<&F::btDeleteRegister>,
     .click = call<&F::btDeleteRegister_Click>},
    {.kind = Kind::Button, .name = "btAddRegister", .caption = "Add New Register", .rect = {6000, 4680, 1575, 375},
     .tabIndex = 22, .tip = "Add a new register", .tag = "=tip", .member = to<&F::btAddRegister>,
     .click = call<&F::btAddRegister_Click>},
    {.kind = Kind::Button, .name = "btChangeDetails", .caption = "Change Details", .rect = {7680, 4680, 1455, 375},
     .tabIndex = 23, .tip = "Edit the displayed details", .tag = "=tip", .member = to<&F::btChangeDetails>,
     .click = call<&F::btChangeDetails_Click>},
    // Sized to its caption, given at load.
    {.kind = Kind::Label, .name = "labelLocalIP", .caption = "Local_IP_Address", .rect = {360, 5280}, .tabIndex = 41,
     .flags = flag::NoWrap | flag::AutoSize | flag::Bold, .member = to<&F::labelLocalIP>},
    {.kind = Kind::Button, .name = "btROMVersion", .caption = "Firmware Version", .rect = {4320, 5160, 1575, 375},
     .tabIndex = 24, .tip = "Display the Firmware Version Information if available", .tag = "=tip",
     .flags = flag::NoValidation, .member = to<&F::btROMVersion>, .click = call<&F::btROMVersion_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Cancel", .rect = {6000, 5160, 1575, 375}, .tabIndex = 25,
     .tip = "Cancel the current operation and close the form", .tag = "=tip", .flags = flag::NoValidation,
     .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
    {.kind = Kind::Button, .name = "btCommand", .caption = "Action", .rect = {7680, 5160, 1455, 375}, .tabIndex = 0,
     .tip = "Perform the slelected operation", .tag = "=tip", .flags = flag::Bold, .member = to<&F::btCommand>,
     .click = call<&F::btCommand_Click>},
};

// The realm password is stored protected.
QString unprotectedPassword(const QVariant& v)
{
    return UnprotectRealmPassword(NullSafeStr(v).toString());
}

// The counterpart of unprotectedPassword. The two must stay exact opposites, or saving a register
// whose password was not touched would change the password.
QVariant protectedPassword(const QString& t)
{
    return QVariant(ProtectRealmPassword(t));
}

using Saved = FieldBindings::Saved;
constexpr auto kNoColour = FieldBindings::Highlight::None;

// RegisterParameters' columns and the fields that show them, in the order
// shown. Register numbers are typed into tbRegno, which shows no row; the
// parity shows the entry of the stored text's first character; a modem
// number typed as it stands on an add, but an empty one becomes Null on a
// change.
constexpr FieldRow kFields[] = {
    {.kind = bound::Text, .column = "RegisterNumber", .control = "tbRegno", .saved = Saved::OnAdd,
     .highlight = kNoColour, .flags = common::fieldflag::Special},
    {.kind = bound::Entry, .column = "RegType", .control = "cbRegisterType", .value = -1, .shown = numberText},
    {.kind = bound::Text, .column = "RegisterName", .control = "tbRegisterName", .text = ""},
    {.kind = bound::Entry, .column = "RegisterPort", .control = "cbPortNumber", .value = 0, .shown = numberText},
    {.kind = bound::Entry, .column = "RegisterBaudRate", .control = "cbBaudRate", .value = 0, .shown = numberText},
    {.kind = bound::Entry, .column = "RegisterParity", .control = "cbParity", .value = 0,
     .flags = common::fieldflag::Special},
    {.kind = bound::Entry, .column = "RegisterDataBits", .control = "cbDataBits", .value = 0, .shown = numberText},
    {.kind = bound::Entry, .column = "RegisterStopBits", .control = "cbStopBits", .value = 0, .shown = numberText},
    {.kind = bound::Text, .column = "RegisterModemNumber", .control = "tbModemNumber", .text = "",
     .nullWhenEmpty = Saved::OnChange},
    {.kind = bound::YesNo, .column = "RegisterModemHangup", .control = "chkModemHangup", .value = 0,
     .highlight = kNoColour},
    {.kind = bound::Entry, .column = "RegisterModemTimeout", .control = "cbModemTimeout", .value = 3,
     .shown = numberText},
    {.kind = bound::Entry, .column = "RegisterLogoWidth", .control = "cbLogoWidth", .value = 0, .shown = numberText},
    {.kind = bound::Entry, .column = "RegisterCommsRetries", .control = "cbRetries", .value = 2, .shown = numberText},
    {.kind = bound::Constant, .column = "RegisterModified", .value = 1, .saved = Saved::OnAdd},
    {.kind = bound::Entry, .column = "RegisterCommsLog", .control = "cbCommsLog", .value = 0},
    {.kind = bound::Text, .column = "RegisterNetName", .control = "tbNetworkName", .text = ""},
    {.kind = bound::Text, .column = "RegisterNetPassword", .control = "tbNetworkPassword", .text = "",
     .shown = unprotectedPassword, .stored = protectedPassword},
    {.kind = bound::Option, .column = "RegisterTransportType", .control = "opTransport", .index = 0, .elements = 3,
     .value = 0},
};

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Tells whether the register has rows in FDS. deleteRegister asks for a second confirmation when
// it has.
bool hasLayouts(const QString& regno)
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT RegisterNumber FROM FDS WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenSnapshot, platform::dao::Parameters{regno});
    const bool any = !rs->EOF_();
    rs->Close();
    return any;
}

// The register a command runs on: a stored number with its comms set up, or
// the user is told to choose one.
bool setUpChosenRegister(const QString& regno)
{
    // The check fills in the kind: this window treats 0 as a plain number and 1 as an IP address.
    // The starting value 2 is neither.
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(regno, kind, false)) {
        MsgBox(QStringLiteral("Please select a valid register number"), vbOKOnly | vbExclamation);
        return false;
    }
    // The register's parameters have to be loaded before the link context is set from them.
    // Callers read currentComms and CommsParams only after this function has returned true.
    setCommsParamsForRegno(regno);
    return setRvCtFromCommsParams();
}

}  // namespace

// The controls are built first because the table fills the member pointers that all later steps
// use, and because the field bindings need the control set it returns.
frCommSettings::frCommSettings() : FormInstance(QStringLiteral("frCommSettings"))
{
    setUpWindow(*this, kWindow);
    const ControlSet controls = buildControls(*this, kControls);
    // Each parity entry carries its index as its data.
    for (int i = 0; i < 3; ++i)
        cbParity->setItemData(i, i);
    // Only a number field the user can leave is checked: once an add has
    // ended the field is hidden but may still be the form's last focus.
    tbRegno->Validate = [this](bool& Cancel) {
        // isVisibleTo asks whether the box is shown within this form, so the answer does not
        // depend on the form itself being on screen.
        if (tbRegno->isVisibleTo(this) && tbRegno->isEnabled())
            tbRegno_Validate(Cancel);
    };

    bindFields(controls);
    wireCommands();
}

// Prepares the window for one comms run, whose title and name label the window and its action
// button.
void frCommSettings::Form_Load()
{
    FS_PROC("frCommSettings", "Sub Form_Load");
    // A mark left over from an earlier entry would make tbRegno_Validate pass every number
    // unchecked.
    bCancelling = false;
    setCaption(commsRunTitle);
    btCommand->setCaption(commsRunName);
    // The defaults come before the register list: they fill the type list, and populate_cbRegno
    // selects a register whose type must be found there.
    LoadFormDefaults();
    populate_cbRegno();
    platform::comm::Winsock* sock = common::hooks().mainSocket();
    labelLocalIP->setCaption(appShortName + QStringLiteral(" IP Address: ") +
                             (sock ? sock->LocalIP() : QStringLiteral("0.0.0.0")));
    // VB colours hold blue in the high byte and red in the low one, the reverse of the usual RGB
    // order.
    labelLocalIP->setForeColor(0xFF0000);  // blue
    edit_.setState(EditCommands::Browsing);
    btChangeSerialToTcp->setEnabled(false);
    // A retype rewrites the type in every table of the register, so the button is offered on
    // developer machines only.
    cmdChangeRegType->setVisible(developerPc);
    setMousePointer(vbDefault);
}

// Puts the window into its state without a register: nothing selected, fields locked, type list
// read afresh. It runs on load, after a conversion and when the register list turns out empty.
void frCommSettings::LoadFormDefaults()
{
    FS_PROC("frCommSettings", "Sub LoadFormDefaults");
    // An index of -1 selects nothing. The type list needs no such step, as it is cleared and
    // refilled below.
    for (ComboBox* cb : {cbPortNumber, cbBaudRate, cbParity, cbDataBits, cbStopBits, cbCommsLog, cbLogoWidth,
                         cbModemTimeout, cbRetries})
        cb->setListIndex(-1);
    // Stays false until btCommand_Click accepts a register.
    registerSelectionMade = false;
    SetNonButtonState(false, true);
    populate_cbRegType();
}

void frCommSettings::populate_cbRegType()
{
    FS_PROC("frCommSettings", "Sub populate_cbRegType");
    cbRegisterType->Clear();
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblRegisterTypes ORDER BY RegisterCode"),
                                         platform::dao::dbOpenSnapshot);
    while (!rs->EOF_()) {
        // The code comes first, followed by " - " and the type's name, so entries begin like "3900
        // - ".
        cbRegisterType->AddItem(NullSafeStr(rs->Fields(QStringLiteral("RegisterCode")).Value()).toString() +
                                QStringLiteral(" - ") +
                                NullSafeStr(rs->Fields(QStringLiteral("registerType")).Value()).toString());
        rs->MoveNext();
    }
    rs->Close();
}

// Rebuilds the list from the table and selects the register used last, or the first one if that is
// not listed. The selection in turn shows the register through cbRegno_Click. An empty table
// leaves the commands disabled and the fields blank.
void frCommSettings::populate_cbRegno()
{
    FS_PROC("frCommSettings", "Sub populate_cbRegno");
    cbRegno->Clear();
    const QString last = common::lastRegisterNumberUsed();
    int found = -1;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters ORDER BY RegisterNumber"),
                                         platform::dao::dbOpenSnapshot);
    for (int row = 0; !rs->EOF_(); ++row, rs->MoveNext()) {
        const QString number = NullSafeStr(rs->Fields(QStringLiteral("RegisterNumber")).Value()).toString();
        const QString name = NullSafeStr(rs->Fields(QStringLiteral("RegisterName")).Value()).toString();
        // The number leads and is followed by a space, as in "000042 - Bar", because readers of
        // the list take all text up to the first space as the number. A register without a name is
        // listed by its number alone.
        cbRegno->AddItem(name.isEmpty() ? number : number + QStringLiteral(" - ") + name);
        // Each row adds one entry, so the row counter is also the list index.
        if (found < 0 && number == last)
            found = row;
    }
    rs->Close();
    if (cbRegno->ListCount() > 0) {
        cbRegno->setListIndex(found >= 0 ? found : 0);
        return;
    }
    // With no register stored there is nothing to change, delete or run. cbRegno_Click enables
    // these buttons again once an entry is selected.
    btChangeDetails->setEnabled(false);
    btCommand->setEnabled(false);
    btDeleteRegister->setEnabled(false);
    // LoadFormDefaults resets the lists but not the text boxes, so the last register's texts are
    // removed here.
    for (TextBox* t : {tbRegisterName, tbModemNumber, tbNetworkName, tbNetworkPassword})
        t->setText(QString());
    LoadFormDefaults();
}

void frCommSettings::cbRegno_Click()
{
    FS_PROC("frCommSettings", "Sub cbRegno_Click");
    // showCancelled deselects the entry for a moment to force a fresh read; there is no row to
    // read at that point.
    if (cbRegno->ListIndex() < 0)
        return;
    // From "000042 - Bar" this takes "000042".
    readRegisterParams(SSplit(cbRegno->Text(), QStringLiteral(" ")).at(0));
    btCommand->setEnabled(true);
    btChangeDetails->setEnabled(true);
    btDeleteRegister->setEnabled(true);
}

// The callback supplies the display code for the two rows marked Special, the register number and
// the parity. The other rows are shown by the binding itself.
void frCommSettings::bindFields(const ControlSet& controls)
{
    fields_.add(kFields, controls, [this](const FieldRow& row, FieldBindings::Field& f) {
        if (row.column == std::string_view("RegisterNumber")) {
            // Showing a register leaves tbRegno alone: the box holds only what was typed for an
            // add or a conversion, and is stored on an add.
            f.shownBy([](const QVariant&) {});
            return;
        }
        // The first entry with the stored text's first character (case matters), else "Odd".
        f.shownBy([this](const QVariant& v) {
            const QString parity = NullSafeStr(v).toString();
            // A stored "E" finds Even at index 1 and "N" finds None at 2. A small "e" or an empty
            // text matches nothing and keeps 0.
            int index = 0;
            for (int i = 0; i < cbParity->ListCount(); ++i) {
                if (!parity.isEmpty() && cbParity->List(i).at(0) == parity.at(0)) {
                    index = i;
                    break;
                }
            }
            cbParity->setListIndex(index);
        });
    });
    fields_.highlight(&bCancelling);
}

// Shows the stored settings of one register in the fields and keeps its firmware texts for
// btROMVersion_Click.
void frCommSettings::readRegisterParams(const QString& regno)
{
    FS_PROC("frCommSettings", "Sub readRegisterParams", faults::fsArgs("regno", regno));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenSnapshot, platform::dao::Parameters{regno});
    if (rs->EOF_()) {
        // A register without a row: a new register's values, of type 3900.
        fields_.showDefaults();
        // Comes after the defaults because those select no type; a type set earlier would be lost
        // again.
        fields_.show(QStringLiteral("RegType"), 3900);
        rs->Close();
        return;
    }
    fields_.show(*rs);
    auto str = [&](const char* column) { return NullSafeStr(rs->Fields(QString::fromLatin1(column)).Value()).toString(); };
    // These texts have no field in this window. An empty ECRDeveloperName later means that there
    // are no firmware details to show.
    ECRDeveloperName = str("ECRDeveloperName");
    ECRBuildOptions = str("ECRBuildOptions");
    ECRDeveloperVersion = str("ECRDeveloperVersion");
    ECRModel = str("ECRModel");
    ECRVeltraBaseVersion = str("ECRVeltraBaseVersion");
    ECRSoftwareBuildDate = str("ECRSoftwareBuildDate");
    const QVariant stored = rs->Fields(QStringLiteral("RegisterTransportType")).Value();
    // asNumber would turn Null into 0, which is Serial. With -1 a Null falls into the range test
    // below, together with the values outside 0 to 2.
    const int32_t transport = platform::dao::isNull(stored) ? -1 : asNumber(stored);
    if (transport < 0 || transport > 2) {
        // Rows written before the column existed (and values no writer stores).
        regno_type_t kind = 2;
        const auto type = int16_t(asNumber(rs->Fields(QStringLiteral("RegType")).Value()));
        // Derives the transport from the number: an IP address gets MWS or Web depending on the
        // register type, and a plain number gets Serial. The choice is only displayed here and
        // reaches the table with the next save.
        if (verifyRegisterNumber(regno, kind, false) && kind == 1)
            opTransport(rvlink::regtypes::defaultsToMws(type) ? 2 : 1).setValue(true);
        else
            opTransport(0).setValue(true);
    }
    rs->Close();
}

void frCommSettings::clearFields()
{
    FS_PROC("frCommSettings", "Sub clearFields");
    fields_.showDefaults();
    // The binding of the register number shows nothing, not even a default, so the box has to be
    // emptied by hand.
    tbRegno->setText(QString());
}

// Enables or disables the form's controls in one sweep, leaving out the command buttons, the
// register list and the IP address label. With include_regtype false the type list keeps whatever
// state it had.
void frCommSettings::SetNonButtonState(bool state, bool include_regtype)
{
    FS_PROC("frCommSettings", "Sub SetNonButtonState",
            faults::fsArgs("state", state, "include_regtype", include_regtype));
    for (QWidget* w : controls<QWidget>()) {
        // Passes over widgets that are not controls of the form in their own right.
        if (!controlOf(w))
            continue;
        const QString name = w->objectName();
        // Buttons are recognised by the prefix "bt". cmdChangeRegType does not have it and is
        // therefore switched along with the fields, which is why openEntry has to disable it again
        // for an add.
        if (name.startsWith(QLatin1String("bt")) || w == labelLocalIP || w == cbRegno ||
            (w == cbRegisterType && !include_regtype))
            continue;
        w->setEnabled(state);
    }
}

// Switches the captions of the fields. openEntry greys them all first and then enables the groups
// that apply to the register's kind.
void frCommSettings::SetNonLabelState(bool state)
{
    FS_PROC("frCommSettings", "Sub SetNonLabelState", faults::fsArgs("state", state));
    labelRegNo->setEnabled(state);
    lblRegType->setEnabled(state);
    for (auto* arr : {&lblCommon, &lblSerial, &lblTcp})
        for (auto& [i, l] : arr->members())
            l->setEnabled(state);
}

// Leaves only the fields that mean something for a register with an IP address. It locks
// everything first and then opens the few that apply, so a newly added control stays locked until
// it is listed here.
void frCommSettings::DisableNonTcpThings(bool add_Ecr)
{
    FS_PROC("frCommSettings", "Sub DisableNonTcpThings", faults::fsArgs("add_Ecr", add_Ecr));
    // This also locks tbRegno, so once an address has been accepted in an add it can no longer be
    // altered there.
    SetNonButtonState(false, true);
    tbRegisterName->setEnabled(true);
    // In Qt a child cannot be used while its parent is disabled, so the frame has to be enabled
    // along with its options.
    frTransportType->setEnabled(true);
    opTransport(1).setEnabled(true);
    opTransport(2).setEnabled(true);
    opTransport(0).setEnabled(false);
    if (add_Ecr) {
        // MWS is the starting choice for a new register. On a change the stored transport stays
        // selected.
        opTransport(2).setValue(true);
        cbRegisterType->setEnabled(true);
        lblRegType->setEnabled(true);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbCommsLog, cbLogoWidth, cbRetries, tbNetworkName, tbNetworkPassword})
        w->setEnabled(true);
    for (auto* arr : {&lblCommon, &lblTcp})
        for (auto& [i, l] : arr->members())
            l->setEnabled(true);
}

// The control table names this handler for the three transport options.
void frCommSettings::opTransport_Click(int Index)
{
    // The chosen option is read when the register is saved.
}

void frCommSettings::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC("frCommSettings", "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // HandleUnloadMode takes VB's form of a Boolean, where True is -1. The answer is turned back
    // into a bool afterwards.
    int16_t cancel = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, cancel, int16_t(UnloadMode));
    Cancel = cancel != 0;
}

// The edit states 1 (change), 2 (add) and 3 (a change whose type the retype
// command has just written) are the edit commands'; Cancel closes the window
// while no entry is open.
void frCommSettings::wireCommands()
{
    // For both add and change, one button opens the entry and then saves it, so each has two
    // captions here.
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
    // saveRegister finds the row to write from the register selected in the list, so the selection
    // must not move while an entry is open.
    s.lockedWhileOpen = {btChangeSerialToTcp, cbRegno};
    s.recordCommands = {btCommand};
    s.hasRecords = [this] { return cbRegno->ListCount() > 0; };
    s.cancelling = &bCancelling;
    edit_.setUp(std::move(s));
    // Disabled until cbRegno_Click has a register for them to act on.
    btDeleteRegister->setEnabled(false);
    btChangeDetails->setEnabled(false);
    btCommand->setEnabled(false);
    edit_.opened = [this](int32_t state) { openEntry(state); };
    // Only an add is checked: a change keeps its register number, and its type list is not opened.
    edit_.validate = [this](int32_t state) { return state != EditCommands::Adding || newRegisterAccepted(); };
    edit_.save = [this](int32_t state) { saveRegister(state); };
    edit_.saved = [this](int32_t state) { showSaved(state); };
    edit_.cancelled = [this](int32_t state) { showCancelled(state); };
    edit_.removing = [this] { deleteRegister(); };
    // Cancel with no entry open closes the window; the flag tells the opener that no register was
    // chosen.
    edit_.closeIdle = [this] {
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

// Serves both presses of the button, the one that opens the change and the one that saves it.
void frCommSettings::btChangeDetails_Click()
{
    FS_PROC("frCommSettings", "Sub btChangeDetails_Click");
    // The number is checked only on the opening press. The saving press goes straight on and keeps
    // the kind found then.
    if (!edit_.open()) {
        regno_type_t kind = 2;
        if (!verifyRegisterNumber(GetRegisterNumber(this), kind, false)) {
            MsgBox(QStringLiteral("Please select a valid register number"), vbOKOnly | vbExclamation);
            return;
        }
        // Must be set before edit(), because openEntry reads it to decide which fields to unlock.
        changeKind_ = kind;
    }
    edit_.edit();
}

void frCommSettings::btCancel_Click()
{
    FS_PROC("frCommSettings", "Sub btCancel_Click");
    edit_.cancel();
}

// Sets up the controls for an entry that has just opened. An add swaps the list for an empty
// number box; a change unlocks the fields that suit the register's kind.
void frCommSettings::openEntry(int32_t state)
{
    if (state == EditCommands::Adding) {
        SetNonButtonState(true, true);
        // The type change acts on the listed register, not the one being added.
        cmdChangeRegType->setEnabled(false);
        cbRegno->hide();
        // The number box takes over the place and size of the list, so the table's own rectangle
        // for it is not used here.
        tbRegno->setGeometry(cbRegno->geometry());
        tbRegno->show();
        focusIfShown(tbRegno);
        bCancelling = false;
        clearFields();
        return;
    }
    // Leaves the type list as it was while browsing, which is disabled: a type is changed only by
    // the retype command.
    SetNonButtonState(true, false);
    SetNonLabelState(false);
    if (changeKind_ == 1) {
        for (auto& [i, l] : lblTcp.members())
            l->setEnabled(true);
        chkModemHangup->setEnabled(false);
        // Runs after the general unlocking because it locks everything again before opening the
        // network fields. In the other order the serial fields would stay open.
        DisableNonTcpThings(false);
    } else {
        for (auto& [i, l] : lblSerial.members())
            l->setEnabled(true);
        tbNetworkName->setEnabled(false);
        tbNetworkPassword->setEnabled(false);
        // A register with a plain number stays on its stored transport; moving it to the network
        // is the job of the conversion command.
        for (auto& [i, o] : opTransport.members())
            o->setEnabled(false);
        frTransportType->setEnabled(false);
    }
    for (auto& [i, l] : lblCommon.members())
        l->setEnabled(true);
}

// Compares the text exactly, so the key must already be in its stored form: 42 would not find
// 000042. One caller passes the number through RNFormat, the other pads it first.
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

// A typed number that is none: the add stays open with the text selected,
// so the user corrects it or cancels the add.
void frCommSettings::refuseRegisterNumber()
{
    // The message quotes the text just as it was typed; trimming serves only to recognise a blank.
    const QString typed = tbRegno->Text();
    MsgBox((typed.trimmed().isEmpty() ? QStringLiteral("The register number cannot be blank.")
                                      : QLatin1Char('"') + typed + QStringLiteral("\" is not a register number.")) +
               QStringLiteral("  Please enter a number from 1 to 999999 or an IP address such as 10.0.0.1."),
           vbOKOnly | vbExclamation, QStringLiteral("Add New Register"));
    selectWholeText(tbRegno);
}

// The last check before a new register is stored: type, number, then duplicates. Returning false
// keeps the add open with the typed values in place.
bool frCommSettings::newRegisterAccepted()
{
    FS_PROC("frCommSettings", "Function newRegisterAccepted");
    if (GetRegisterType(this).isEmpty()) {
        MsgBox(QStringLiteral("Please select a register type."), vbOKOnly);
        focusIfShown(cbRegisterType);
        return false;
    }
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(tbRegno->Text(), kind, false)) {
        // The focus moves first, so that the text selected after the message is in the active box.
        focusIfShown(tbRegno);
        refuseRegisterNumber();
        return false;
    }
    // Brings a plain number to its stored form before the duplicate look-up and the save: 42
    // becomes 000042, while 123456 and IP addresses stay as typed.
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

// An add writes a new row with its number and modified mark. Any other state updates the selected
// register's row and leaves those two columns alone.
void frCommSettings::saveRegister(int32_t state)
{
    FS_PROC("frCommSettings", "Sub saveRegister", faults::fsArgs("state", state));
    if (state == EditCommands::Adding) {
        auto rs = TheDatabase->OpenRecordset(QStringLiteral("RegisterParameters"), platform::dao::dbOpenDynaset);
        rs->AddNew();
        // The true argument marks an add and lets the columns saved only then, such as
        // RegisterNumber, be written.
        fields_.store(*rs, true);
        rs->Update();
        rs->Close();
        return;
    }
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenDynaset,
                                         platform::dao::Parameters{GetRegisterNumber(this)});
    // If the row has gone in the meantime, nothing is written and no new row is made.
    if (!rs->EOF_()) {
        rs->Edit();
        // State 3: the retype has written the new type everywhere; the list still shows the old one.
        fields_.store(*rs, false, state == 3 ? QStringList{QStringLiteral("RegType")} : QStringList{});
        rs->Update();
    }
    rs->Close();
}

// Locks the fields and rebuilds the list, since a save may have changed a name shown in it, and
// then selects the register that was saved.
void frCommSettings::showSaved(int32_t state)
{
    SetNonButtonState(false, true);
    if (state != EditCommands::Adding) {
        // The register just saved stays shown (not the last one used), so a
        // Test Comms pressed next tests the register the user changed.
        const QString number = GetRegisterNumber(this);
        // Rebuilding selects the register used last, so the number of the saved one has to be
        // taken before this call.
        populate_cbRegno();
        for (int i = 0; i < cbRegno->ListCount(); ++i) {
            if (SSplit(cbRegno->List(i), QStringLiteral(" ")).at(0) == number) {
                // Selecting an entry reads its row again, which is not needed when the rebuild has
                // already landed on it.
                if (i != cbRegno->ListIndex())
                    cbRegno->setListIndex(i);
                break;
            }
        }
        return;
    }
    // The new number exists only in this box at this point; it is used below to find the new entry
    // in the rebuilt list.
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
            // Selecting entry 0 while it is already current might change nothing. Going through -1
            // makes it a real change, so the row is read again and replaces the abandoned values.
            cbRegno->setListIndex(-1);
            cbRegno->setListIndex(0);
        }
    } else {
        // The register's stored settings again.
        const int index = cbRegno->ListIndex();
        // The same detour through -1, this time back to the register whose change was dropped.
        cbRegno->setListIndex(-1);
        cbRegno->setListIndex(index);
    }
    // Locks the fields, including the type list that an add had opened.
    SetNonButtonState(false, true);
    focusIfShown(btCommand);
}

// Checks a typed number and sets the fields to suit its kind. Besides running when the box is
// left, it is called directly by the conversion loop, which reads bRegnoAlreadyDefined afterwards.
void frCommSettings::tbRegno_Validate(bool& Cancel)
{
    FS_PROC("frCommSettings", "Sub tbRegno_Validate");
    // Cleared ahead of every exit, so the conversion loop sees the result of this check and not
    // that of an earlier round.
    bRegnoAlreadyDefined = false;
    if (bCancelling)
        return;
    regno_type_t kind = 2;
    if (!verifyRegisterNumber(tbRegno->Text().trimmed(), kind, false)) {
        Cancel = true;
        refuseRegisterNumber();
        return;
    }
    // The table is searched for the formatted number, so that a short entry also finds its stored
    // row.
    const QString key = RNFormat(tbRegno->Text());
    if (registerDefined(key)) {
        Cancel = true;
        bRegnoAlreadyDefined = true;
        showAlreadyDefined(key);
        return;
    }
    if (kind == 1) {
        // The conversion loop gets here with no add open. The fields then still belong to the
        // existing register and must not be set up for a new one.
        if (edit_.state() == EditCommands::Adding)
            DisableNonTcpThings(true);
        return;
    }
    lblTcp(0).setEnabled(false);
    lblTcp(1).setEnabled(false);
    tbNetworkName->setEnabled(false);
    tbNetworkPassword->setEnabled(false);
    // A plain number means a serial register, so Serial is selected and the network choices are
    // closed.
    opTransport(0).setValue(true);
    opTransport(1).setEnabled(false);
    opTransport(2).setEnabled(false);
    frTransportType->setEnabled(false);
}

void frCommSettings::btDeleteRegister_Click()
{
    FS_PROC("frCommSettings", "Sub btDeleteRegister_Click");
    edit_.remove();
}

// Number and type are read first, while the register is still listed. Afterwards the rebuilt list
// shows another register, or the empty state if this was the last one.
void frCommSettings::deleteRegister()
{
    const QString regno = GetRegisterNumber(this);
    const int16_t type = int16_t(GetRegisterType(this).toInt());
    if (MsgBox(QStringLiteral("Confirm Delete of Register ") + regno + QStringLiteral("."), vbOKCancel | vbQuestion,
               QStringLiteral("Delete Register")) == vbCancel)
        return;
    // The second question appears only if the register has layouts stored; Cancel on either
    // question leaves everything in place.
    if (hasLayouts(regno) &&
        MsgBox(QStringLiteral("Register ") + regno + QStringLiteral(" has data. Are you sure you want to delete it?"),
               vbOKCancel | vbQuestion, QStringLiteral("Delete Register")) == vbCancel)
        return;
    DeleteRegister(regno, type);
    populate_cbRegno();
}

// Gives the selected register an IP address as its new number. It checks the type, asks until it
// gets an unused address or an empty answer, and only then lets ChangeRegisterNumber alter the
// tables. Until that call nothing stored has changed, so leaving early needs no undoing.
void frCommSettings::btChangeSerialToTcp_Click()
{
    FS_PROC("frCommSettings", "Sub btChangeSerialToTcp_Click");
    const QString oldNumber = GetRegisterNumber(this);
    const QString typeText = GetRegisterType(this);
    const int16_t type = int16_t(typeText.toInt());
    // An empty type text means that no register is selected; the message differs for that case.
    if (typeText.isEmpty() || !rvlink::regtypes::convertsToTcpip(type)) {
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
    // entry keeps its value from round to round and is offered again as the default, so a refused
    // address can be corrected instead of typed anew.
    QString entry, newNumber;
    for (;;) {
        entry = InputBox(prompt, QStringLiteral("Change Register Number"), entry);
        const QString candidate = entry.trimmed();
        // A cancelled box and an empty answer both end the command here.
        if (candidate.isEmpty())
            return;
        // tbRegno_Validate reads the number from this box, so the candidate has to be placed there
        // first.
        tbRegno->setText(candidate);
        regno_type_t kind = 2;
        if (verifyRegisterNumber(candidate, kind, false)) {
            bool refused = false;
            tbRegno_Validate(refused);
            // The user has already been told that the number is taken, so the loop asks again
            // without the message below.
            if (bRegnoAlreadyDefined)
                continue;
            // A plain number such as 42 passes the check above with kind 0. It is not an address,
            // so it falls through to the message.
            if (kind == 1) {
                newNumber = candidate;
                break;
            }
        }
        MsgBox(candidate + QStringLiteral(" is not a valid IP Address, please re-enter."), vbOKOnly | vbExclamation,
               QStringLiteral("Entry Error"));
    }

    setMousePointer(vbHourglass);
    // Only Yes deletes the parameters and texts; any other answer keeps them and the conversion
    // still goes ahead.
    const bool srvAndTexts =
        MsgBox(QStringLiteral("If you are converting this register for use with Orvanix Gaming or Nexorb firmware, "
                              "then you should delete the stored SRV Parameters and Function Text.  Please confirm "
                              "deletion of this data."),
               vbYesNo | vbQuestion, QStringLiteral("Change to IP Address")) == vbYes;
    regno_type_t oldKind = 2;
    // A register that already has an IP address is only renumbered, and the prompt promises that
    // its data is kept.
    const bool renumberOnly = verifyRegisterNumber(oldNumber, oldKind, false) && oldKind == 1;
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
    // Recorded before the list is rebuilt, because populate_cbRegno selects the number used last;
    // the window then opens on the converted register.
    lastRegisterNumberUsed = newNumber;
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

// Gives the selected register another type in all tables. The fields are then saved through the
// normal edit path, so changes typed before the button was pressed are kept.
void frCommSettings::cmdChangeRegType_Click()
{
    FS_PROC("frCommSettings", "Sub cmdChangeRegType_Click");
    const QString regno = GetRegisterNumber(this);
    if (!setUpChosenRegister(regno))
        return;
    // Taken from the layout just set up for the register, not from the type list on screen.
    const int16_t oldType = currentComms.layout.regtype;
    const QString entry = InputBox(QStringLiteral("Current ECR Type is ") + QString::number(oldType) +
                                       QStringLiteral(".  Please enter a new Type."),
                                   QStringLiteral("Change Register Type"), QString::number(oldType));
    const QString typed = entry.trimmed();
    if (typed.isEmpty())
        return;
    bool ok = false;
    const int code = typed.toInt(&ok);
    if (ok && code == oldType) {
        MsgBox(QStringLiteral("Well that would be a waste of time.  The register is already a ") +
                   QString::number(oldType) + QStringLiteral("!"),
               vbOKOnly | vbExclamation, QStringLiteral("Why"));
        return;
    }
    // The range is tested before the cast, which would otherwise cut large numbers down: 69436
    // would wrap round to 3900 and pass as a real type.
    if (!ok || code < -32768 || code > 32767 || !rvlink::regtypes::isRetypeTarget(int16_t(code))) {
        MsgBox(QStringLiteral("Be reasonable!  What is a '") + entry + QStringLiteral("'?"), vbOKOnly | vbExclamation,
               QStringLiteral("Wrong!"));
        return;
    }
    setMousePointer(vbHourglass);
    const int16_t rc = ChangeRegTypeInAllTables(*TheDatabase, currentComms.layout.registerNumber(), int16_t(code));
    // A failed change stops before the edit state is touched, so the entry stays as it was.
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
    // Runs the callbacks of a normal save with state 3: the check passes because this is no add,
    // saveRegister leaves out RegType, and showSaved rebuilds the list. Storing the type here
    // would put the old one back.
    edit_.confirm();
    lastRegisterNumberUsed = regno;
    // Rebuilt with this register as the last used one, so that it is selected and its new type is
    // read from the table.
    populate_cbRegno();
    setMousePointer(vbDefault);
    platform::os::beep();
    MsgBox(QStringLiteral("Register ") + regno + QStringLiteral(" has been changed from a ") +
               QString::number(oldType) + QStringLiteral(" to a ") + QString::number(code) + QStringLiteral("."),
           vbOKOnly | vbInformation, QStringLiteral("Finished"));
}

// Accepts the selected register for the comms run and closes the window. If its comms cannot be
// set up, the window stays open.
void frCommSettings::btCommand_Click()
{
    FS_PROC("frCommSettings", "Sub btCommand_Click");
    const QString regno = SSplit(cbRegno->Text(), QStringLiteral(" ")).at(0);
    if (!setUpChosenRegister(regno))
        return;
    // Needs the layout that setUpChosenRegister has just filled in.
    currentComms.layout.hasFds15 = GetFDSEntry(currentComms.layout, 15);
    // Set before the window closes, as the opener learns from it that a register was chosen;
    // Cancel sets it to false.
    registerSelectionMade = true;
    lastRegisterNumberUsed = CommsParams.registerNumber;
    Unload();
}

void frCommSettings::btROMVersion_Click()
{
    FS_PROC("frCommSettings", "Sub btROMVersion_Click");
    // The texts were kept by readRegisterParams when the register was shown, so no query is needed
    // here.
    if (!ECRDeveloperName.isEmpty()) {
        setMousePointer(vbHourglass);
        frmRomVersion& details = frmRomVersion::instance();
        // The texts are handed over before Show, because a modal window holds this method until it
        // is closed.
        details.showDetails({cbRegno->Text(), tbRegisterName->Text(), ECRDeveloperName, ECRModel,
                             ECRVeltraBaseVersion, ECRDeveloperVersion, ECRBuildOptions, ECRSoftwareBuildDate});
        details.Show(vbModal, this);
        return;
    }
    MsgBox(QStringLiteral("No data available for this ECR."), vbOKOnly | vbInformation,
           QStringLiteral("Firmware Version Details"));
}
