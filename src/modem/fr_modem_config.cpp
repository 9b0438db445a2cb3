/*
 * Keeps the modem setups, one row of the ModemConfig table each, and lets the user show, add,
 * change and delete them. kControls describes the widgets and kFields ties them to columns, while
 * edit_ runs the add, change, delete and cancel buttons through the hooks set in wireCommands.
 * Choosing a name in the list reads its row and shows it through Primary2Text, which records in
 * shownStored_ whether the row was there. cancelling_ keeps the name check quiet while an entry is
 * being abandoned. The constructor builds the controls first because the later steps use them, and
 * Form_Load fills the lists before a row is shown in them.
 */
#include "modem/fr_modem_config.h"

#include "common/forms/edit_commands.h"
#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QGroupBox>
#include <string_view>

namespace bound = common::bound;

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using platform::dao::Parameters;

namespace {

constexpr const char* kModule = "frModemConfig";
// Plain character constants, because the constexpr control table cannot hold a QString. The
// QString forms below are made from the same text, so a button starts with the very caption that
// edit_ is given for it.
constexpr const char* kAddCaption = "Add New Setup";
constexpr const char* kChangeCaption = "Change Details";
constexpr const char* kProgramCaption = "Program Modem";
const QString kAdd = QString::fromLatin1(kAddCaption);
const QString kSaveNew = QStringLiteral("Save New Setup");
const QString kChange = QString::fromLatin1(kChangeCaption);
const QString kSaveChange = QStringLiteral("Save Details");
const QString kCancelAdd = QStringLiteral("Cancel Add");
const QString kCancelChange = QStringLiteral("Cancel Change");
// The colour has red in its lowest byte, as Visual Basic colours do: red 255, green 255 and blue 0
// make yellow.
constexpr long kYellow = 0x00FFFF;

// The lists and where a new window starts on them.
const QStringList kBaudRates{"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"};
// A stored parity is looked up in this list by its exact text, case included, so renaming an entry
// means that stored rows no longer find it. The order matters too: a new window starts on the
// first entry.
const QStringList kParities{"Odd", "Even", "None"};
// An index into kBaudRates, counted from 0: 115200, 57600, 38400, 19200. It has to move along when
// a rate is put in before it.
constexpr int kBaudDefault = 3;  // "19200"

// Both ends are included, so numbers(1, 16) gives 16 entries. A start above the end gives an empty
// list.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// The list is emptied first, so filling it again does not double its entries. The callers choose
// the starting entry afterwards.
void fill(ComboBox* list, const QStringList& entries)
{
    list->Clear();
    for (const QString& e : entries)
        list->AddItem(e);
}

using F = frModemConfig;
// The width fits the two columns of the table below: the left one ends at 120 + 5760 = 5880, the
// right one runs from 6000 to 8280, which leaves a margin of 120.
constexpr WindowRow kWindow = {"Modem Setup Utility", BorderStyle::FixedSingle, StartUpPosition::CenterScreen, 8400,
                               6000};
constexpr const char* kWait = "Wait for OK?";
constexpr const char* kStringTip = "Enter modem programming commands here WITHOUT the AT";
// Each row describes one control: the member that receives its pointer and, for the list and the
// buttons, the click handler. A rectangle counts from the corner of the parent frame, and a frame
// stands before the controls that name it as parent. Rows that share a name form a control array
// told apart by index: txtString and chkWaitString run from 1 to 3, Label1 from 0 to 2. A doubled
// ampersand in a caption shows as one.
constexpr ControlRow kControls[] = {
    // Left column: the stored setups, the strings to send, the status line.
    {.kind = Kind::Frame, .name = "fraConfigNumber", .caption = "Stored Modem Setups", .rect = {120, 60, 5760, 735},
     .member = to<&F::fraConfigNumber>},
    {.kind = Kind::Combo, .name = "cboModemConfigName", .rect = {120, 300, 5520, 315}, .parent = "fraConfigNumber",
     .tip = "Select the setup stored in the database", .member = to<&F::cboModemConfigName>,
     .click = call<&F::cboModemConfigName_Click>},
    // In the list's place while a new setup is added.
    {.kind = Kind::Text, .name = "txtModemConfigName", .rect = {120, 300, 5520, 315}, .parent = "fraConfigNumber",
     .flags = flag::Hidden, .member = to<&F::txtModemConfigName>},
    {.kind = Kind::Frame, .name = "fraSetupSettings", .caption = "Setup Strings to Send",
     .rect = {120, 900, 5760, 4440}, .member = to<&F::fraSetupSettings>},
    {.kind = Kind::Frame, .name = "fraPreamble", .caption = "Preamble", .rect = {120, 240, 4020, 1335},
     .parent = "fraSetupSettings", .member = to<&F::fraPreamble>},
    {.kind = Kind::Option, .name = "optPreamble", .caption = "Nothing", .rect = {120, 240, 3780, 255},
     .parent = "fraPreamble", .index = 0, .member = to<&F::optPreamble>},
    {.kind = Kind::Option, .name = "optPreamble", .caption = "Reset (Z)", .rect = {120, 495, 3780, 255},
     .parent = "fraPreamble", .index = 1, .member = to<&F::optPreamble>},
    {.kind = Kind::Option, .name = "optPreamble", .caption = "Factory Reset (&&F)", .rect = {120, 750, 3780, 255},
     .parent = "fraPreamble", .index = 2, .member = to<&F::optPreamble>},
    {.kind = Kind::Option, .name = "optPreamble", .caption = "Netcomm Factory Reset (&&F.)",
     .rect = {120, 1005, 3780, 255}, .parent = "fraPreamble", .index = 3, .member = to<&F::optPreamble>},
    {.kind = Kind::Check, .name = "chkWaitPreamble", .caption = kWait, .rect = {4260, 780, 1380, 255},
     .parent = "fraSetupSettings", .tip = "Wait for an OK response from sending the preamble",
     .member = to<&F::chkWaitPreamble>},
    {.kind = Kind::Label, .name = "Label1", .caption = "String 1", .rect = {120, 1785, 735, 255},
     .parent = "fraSetupSettings", .index = 0, .member = to<&F::Label1>},
    {.kind = Kind::Text, .name = "txtString", .rect = {960, 1740, 3180, 315}, .parent = "fraSetupSettings", .index = 1,
     .tip = kStringTip, .member = to<&F::txtString>},
    {.kind = Kind::Check, .name = "chkWaitString", .caption = kWait, .rect = {4260, 1770, 1380, 255},
     .parent = "fraSetupSettings", .index = 1, .tip = "Wait for an OK response from sending String 1 ",
     .member = to<&F::chkWaitString>},
    {.kind = Kind::Label, .name = "Label1", .caption = "String 2", .rect = {120, 2205, 735, 255},
     .parent = "fraSetupSettings", .index = 1, .member = to<&F::Label1>},
    {.kind = Kind::Text, .name = "txtString", .rect = {960, 2160, 3180, 315}, .parent = "fraSetupSettings", .index = 2,
     .tip = kStringTip, .member = to<&F::txtString>},
    {.kind = Kind::Check, .name = "chkWaitString", .caption = kWait, .rect = {4260, 2190, 1380, 255},
     .parent = "fraSetupSettings", .index = 2, .tip = "Wait for an OK response from sending String 2",
     .member = to<&F::chkWaitString>},
    {.kind = Kind::Label, .name = "Label1", .caption = "String 3", .rect = {120, 2625, 735, 255},
     .parent = "fraSetupSettings", .index = 2, .member = to<&F::Label1>},
    {.kind = Kind::Text, .name = "txtString", .rect = {960, 2580, 3180, 315}, .parent = "fraSetupSettings", .index = 3,
     .tip = kStringTip, .member = to<&F::txtString>},
    {.kind = Kind::Check, .name = "chkWaitString", .caption = kWait, .rect = {4260, 2610, 1380, 255},
     .parent = "fraSetupSettings", .index = 3, .tip = "Wait for an OK response from sending String 3",
     .member = to<&F::chkWaitString>},
    {.kind = Kind::Frame, .name = "fraPostamble", .caption = "Postamble", .rect = {120, 3000, 4020, 1215},
     .parent = "fraSetupSettings", .member = to<&F::fraPostamble>},
    {.kind = Kind::Option, .name = "optPostamble", .caption = "Nothing", .rect = {120, 240, 3780, 255},
     .parent = "fraPostamble", .index = 0, .member = to<&F::optPostamble>},
    {.kind = Kind::Option, .name = "optPostamble", .caption = "Store Current Configuration (&&W)",
     .rect = {120, 540, 3780, 255}, .parent = "fraPostamble", .index = 1, .member = to<&F::optPostamble>},
    {.kind = Kind::Option, .name = "optPostamble", .caption = "Store Current Configuration as Profile",
     .rect = {120, 840, 3180, 255}, .parent = "fraPostamble", .index = 2, .member = to<&F::optPostamble>},
    {.kind = Kind::Combo, .name = "cboProfileNumber", .rect = {3330, 810, 600, 315}, .parent = "fraPostamble",
     .tip = "The profile number to store this setup in the modem", .member = to<&F::cboProfileNumber>},
    {.kind = Kind::Check, .name = "chkWaitPostamble", .caption = kWait, .rect = {4260, 3540, 1380, 255},
     .parent = "fraSetupSettings", .tip = "Wait for an OK response from sending the postamble",
     .member = to<&F::chkWaitPostamble>},
    {.kind = Kind::Label, .name = "lblModemStatus", .rect = {120, 5460, 5760, 315},
     .flags = flag::Bordered | flag::AlignCenter, .member = to<&F::lblModemStatus>},
    // Right column: the line settings above the buttons.
    {.kind = Kind::Frame, .name = "fraPort", .caption = "Port Number", .rect = {6000, 60, 2280, 615},
     .tip = "Com port the modem is connected to", .member = to<&F::fraPort>},
    {.kind = Kind::Combo, .name = "cboPortNumber", .rect = {120, 240, 2040, 315}, .parent = "fraPort",
     .member = to<&F::cboPortNumber>},
    {.kind = Kind::Frame, .name = "fraBaud", .caption = "Baud Rate", .rect = {6000, 705, 2280, 615},
     .tip = "Baud rate to program the modem at", .member = to<&F::fraBaud>},
    {.kind = Kind::Combo, .name = "cboModemBaudRate", .rect = {120, 240, 2040, 315}, .parent = "fraBaud",
     .member = to<&F::cboModemBaudRate>},
    {.kind = Kind::Frame, .name = "fraParity", .caption = "Parity", .rect = {6000, 1350, 2280, 615},
     .tip = "Parity to program the modem at", .member = to<&F::fraParity>},
    {.kind = Kind::Combo, .name = "cboModemParity", .rect = {120, 240, 2040, 315}, .parent = "fraParity",
     .member = to<&F::cboModemParity>},
    {.kind = Kind::Frame, .name = "fraData", .caption = "Data Bits", .rect = {6000, 1995, 2280, 615},
     .tip = "Data bits to program the modem at", .member = to<&F::fraData>},
    {.kind = Kind::Combo, .name = "cboModemDataBits", .rect = {120, 240, 2040, 315}, .parent = "fraData",
     .member = to<&F::cboModemDataBits>},
    {.kind = Kind::Frame, .name = "fraStop", .caption = "Stop Bits", .rect = {6000, 2640, 2280, 615},
     .tip = "Stop bits to program the modem at", .member = to<&F::fraStop>},
    {.kind = Kind::Combo, .name = "cboModemStopBits", .rect = {120, 240, 2040, 315}, .parent = "fraStop",
     .member = to<&F::cboModemStopBits>},
    {.kind = Kind::Button, .name = "btDeleteSetup", .caption = "Delete Setup", .rect = {6000, 3480, 2280, 375},
     .tip = "Delete the current setup", .member = to<&F::btDeleteSetup>, .click = call<&F::btDeleteSetup_Click>},
    {.kind = Kind::Button, .name = "btAddSetup", .caption = kAddCaption, .rect = {6000, 3960, 2280, 375},
     .tip = "Add a new modem setup", .member = to<&F::btAddSetup>, .click = call<&F::btAddSetup_Click>},
    {.kind = Kind::Button, .name = "btChangeDetails", .caption = kChangeCaption, .rect = {6000, 4440, 2280, 375},
     .tip = "Edit the displayed details", .member = to<&F::btChangeDetails>, .click = call<&F::btChangeDetails_Click>},
    // The name is not checked when the focus goes to Cancel.
    {.kind = Kind::Button, .name = "btCancel", .caption = "Cancel", .rect = {6000, 4920, 2280, 375},
     .tip = "Cancel the operation and close the form", .flags = flag::Cancel | flag::NoValidation,
     .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
    {.kind = Kind::Button, .name = "btCommand", .caption = kProgramCaption, .rect = {6000, 5400, 2280, 375},
     .tip = "Send the setup strings in the order shown", .flags = flag::Default, .member = to<&F::btCommand>,
     .click = call<&F::btCommand_Click>},
};

}  // namespace

// The order matters: buildControls sets the member pointers that the lines after it use,
// bindFields fills fields_ from the same controls, and wireCommands and highlightFocus then work
// with those fields.
frModemConfig::frModemConfig() : FormInstance(QStringLiteral("frModemConfig"))
{
    setUpWindow(*this, kWindow);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    const ControlSet controls = buildControls(*this, kControls);
    // The table rows name click handlers only, so the key filter and the check of the name box are
    // attached by hand.
    txtModemConfigName->KeyPress = [this](int& k) { txtModemConfigName_KeyPress(k); };
    txtModemConfigName->Validate = [this](bool& Cancel) { txtModemConfigName_Validate(Cancel); };
    bindFields(controls);
    wireCommands();
    highlightFocus();
}

namespace {

using Saved = FieldBindings::Saved;

// ModemConfig's columns and the fields that show them. Only an add writes the
// name, and a row never shows in the name box; a choice a group does not have
// shows its first button; the parity is stored as its text, and a text that
// names no entry leaves the list as it is.
constexpr FieldRow kFields[] = {
    {.kind = bound::Text, .column = "ModemConfigName", .control = "txtModemConfigName", .text = "",
     .access = bound::AddOnly, .saved = Saved::OnAdd, .highlight = FieldBindings::Highlight::ColourOnly,
     .flags = common::fieldflag::Special},
    {.kind = bound::Text, .column = "ModemConfigString%1", .control = "txtString", .index = 1, .elements = 3,
     .text = ""},
    {.kind = bound::Option, .column = "ModemConfigPreamble", .control = "optPreamble", .index = 0, .elements = 4,
     .value = 0, .flags = common::fieldflag::Special},
    {.kind = bound::Option, .column = "ModemConfigPostamble", .control = "optPostamble", .index = 0, .elements = 3,
     .value = 0, .flags = common::fieldflag::Special},
    {.kind = bound::List, .column = "ModemConfigPostambleProfileNum", .control = "cboProfileNumber", .value = 0},
    {.kind = bound::List, .column = "ModemConfigPort", .control = "cboPortNumber"},
    {.kind = bound::List, .column = "ModemConfigBaudRate", .control = "cboModemBaudRate"},
    {.kind = bound::Entry, .column = "ModemConfigParity", .control = "cboModemParity",
     .flags = common::fieldflag::Special},
    {.kind = bound::List, .column = "ModemConfigDataBits", .control = "cboModemDataBits"},
    {.kind = bound::List, .column = "ModemConfigStopBits", .control = "cboModemStopBits"},
    {.kind = bound::YesNo, .column = "ModemConfigPreambleWait", .control = "chkWaitPreamble", .value = 1},
    {.kind = bound::YesNo, .column = "ModemConfigPostambleWait", .control = "chkWaitPostamble", .value = 1},
    {.kind = bound::YesNo, .column = "ModemConfigStringWait%1", .control = "chkWaitString", .index = 1,
     .elements = 3, .value = 1},
};

}  // namespace

// The columns of a setup and the fields that show them, in the order a row is
// shown; a new setup's values are the defaults (the line settings have none:
// a new setup keeps those shown).
void frModemConfig::bindFields(const ControlSet& controls)
{
    // A choice the group does not have shows its first button.
    auto choice = [](ControlArray<OptionButton>& group, int highest) {
        // The group is held by reference because it is a member of the form, while the limit is
        // copied. With a limit of 3, a stored 2 picks button 2, and 7 or -1 picks button 0.
        // Buttons 1 up to the limit must exist in the group.
        return [&group, highest](const QVariant& v) {
            const int n = NullSafeNum(v).toInt();
            group(n >= 1 && n <= highest ? n : 0).setValue(true);
        };
    };
    // The callback deals with the four rows flagged Special. The last branch has no test of its
    // own and stands for the parity, so a further Special row needs its own branch before it.
    fields_.add(kFields, controls, [this, choice](const FieldRow& row, FieldBindings::Field& f) {
        const std::string_view column = row.column;
        // An empty function, not a missing one: the column takes part when a new setup is stored,
        // but showing a row must leave the name box alone.
        if (column == "ModemConfigName")
            f.shownBy([](const QVariant&) {});
        else if (column == "ModemConfigPreamble")
            f.shownBy(choice(optPreamble, 3));
        else if (column == "ModemConfigPostamble")
            f.shownBy(choice(optPostamble, 2));
        else
            f.shownBy([this](const QVariant& v) {
                const int at = int(kParities.indexOf(NullSafeStr(v).toString()));
                if (at >= 0)
                    cboModemParity->setListIndex(at);
            });
    });
}

// Tells edit_ which buttons, captions and fields belong together and what this window does at each
// step. Adding and editing share the hooks, and the state passed in tells them apart. Setup holds
// pointers to fields_ and cancelling_, so both must last as long as edit_ does.
void frModemConfig::wireCommands()
{
    EditCommands::Setup setup;
    setup.form = this;
    setup.add = {btAddSetup, kAdd, kSaveNew};
    setup.edit = {btChangeDetails, kChange, kSaveChange};
    setup.del = btDeleteSetup;
    setup.cancel = btCancel;
    setup.cancelAddCaption = kCancelAdd;
    setup.cancelEditCaption = kCancelChange;
    setup.fields = &fields_;
    setup.enter.browsing = btCommand;
    setup.recordCommands = {btCommand};
    setup.cancelling = &cancelling_;
    // Two conditions, because the list can be out of date: a name whose row was deleted elsewhere
    // still counts in the list, but shownStored_ is false for it.
    setup.hasRecords = [this] { return cboModemConfigName->ListCount() > 0 && shownStored_; };
    edit_.setUp(std::move(setup));
    program_.setUp(btCommand, QString::fromLatin1(kProgramCaption), QStringLiteral("Working . . ."));
    // An add puts the name box in the list's place. An edit keeps the list but disables it,
    // because setupStillStored and SaveData find the row by the name selected there; a selection
    // that moved during the edit would send the changes to another setup.
    edit_.opened = [this](int32_t state) {
        // A flag left over from an earlier cancel would make txtModemConfigName_Validate skip its
        // check of the new name.
        cancelling_ = false;
        lblModemStatus->setCaption(QString());
        if (state == EditCommands::Adding) {
            showNameBox(true);
            focusIfShown(txtModemConfigName);
        } else {
            cboModemConfigName->setEnabled(false);
        }
    };
    // The name is checked as the focus leaves its box; a save that did not move
    // the focus checks it here.
    edit_.validate = [this](int32_t state) {
        return state == EditCommands::Adding ? ValidateControls() : setupStillStored();
    };
    edit_.save = [this](int32_t state) { SaveData(state == EditCommands::Adding); };
    edit_.saved = [this](int32_t state) {
        const QString name = txtModemConfigName->Text();
        showNameBox(false);
        // Enabled before the refill, because populate_cboModemConfigName disables the list again
        // when the table is empty. This also brings back a list that was disabled until the first
        // setup was added.
        cboModemConfigName->setEnabled(true);
        // The refill is what puts a new name into the list. It selects the first entry, so a new
        // setup has to be looked up again below.
        populate_cboModemConfigName();
        if (state != EditCommands::Adding)
            return;  // a change shows the first setup by name
        // A new setup is shown: the first name that begins with it.
        for (int i = 0; i < cboModemConfigName->ListCount(); ++i) {
            // The list is sorted by name, so with both "Net" and "Netcomm" stored, a new "Net"
            // comes first and is the one found.
            if (cboModemConfigName->List(i).left(name.size()) == name) {
                cboModemConfigName->setListIndex(i);
                break;
            }
        }
    };
    // Nothing is written; the setup shown before (the first after an add) is read again.
    edit_.cancelled = [this](int32_t state) {
        showNameBox(false);
        // After an add the first setup is shown. After an edit it is the one that was being
        // changed, whose index the disabled list has kept.
        int shown = 0;
        if (state == EditCommands::Editing) {
            cboModemConfigName->setEnabled(true);
            shown = cboModemConfigName->ListIndex();
        }
        if (cboModemConfigName->ListCount() > 0) {
            // The selection is taken away first, so that setting the same index again is a change
            // and has the click handler read the row. Without that the abandoned entries would
            // stay in the fields.
            cboModemConfigName->setListIndex(-1);
            cboModemConfigName->setListIndex(shown);
        }
    };
    edit_.removing = [this] { deleteSetup(); };
    edit_.closeIdle = [this] { return Unload(); };
}

// The box and the list share one place, so exactly one of them is made visible. The box takes over
// the list's present position and size before it is shown.
void frModemConfig::showNameBox(bool shown)
{
    if (shown)
        txtModemConfigName->setGeometry(cboModemConfigName->geometry());
    cboModemConfigName->setVisible(!shown);
    txtModemConfigName->setVisible(shown);
}

// The control with the focus shows it by its colour: the option buttons as the
// wait boxes do; the line settings lists only turn white as the focus leaves.
// The bindings colour the boxes.
void frModemConfig::highlightFocus()
{
    for (const ControlArray<OptionButton>* group : {&optPreamble, &optPostamble}) {
        for (const auto& [index, option] : group->members()) {
            // Each handler keeps its own copy of the button's pointer. A handler holding a
            // reference to the loop variable would outlive it.
            OptionButton* o = option;
            o->GotFocus = [o] { o->setBackColor(kYellow); };
            o->LostFocus = [o] { o->setBackColor(vbButtonFace); };
        }
    }
    for (ComboBox* list : {cboPortNumber, cboModemBaudRate, cboModemParity, cboModemDataBits, cboModemStopBits})
        list->LostFocus = [list] { HandleLostFocus(list, false); };
    // The bindings get the address of the flag, not its present value, so they can see a cancel
    // that happens later.
    fields_.highlight(&cancelling_);
}

// Brings the window to its starting state: browsing, lists filled, fields locked, first setup
// shown. The lists come before the first row because a stored port or baud rate can be selected
// only if it is already an entry.
void frModemConfig::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    centreOnScreen();
    edit_.setState(EditCommands::Browsing);
    lblModemStatus->setCaption(QString());
    program_.setOpen(false);
    fill(cboPortNumber, numbers(1, 16));
    cboPortNumber->setListIndex(0);
    fill(cboModemBaudRate, kBaudRates);
    cboModemBaudRate->setListIndex(kBaudDefault);
    fill(cboModemParity, kParities);
    cboModemParity->setListIndex(0);
    fill(cboModemDataBits, {QStringLiteral("7"), QStringLiteral("8")});
    cboModemDataBits->setListIndex(0);
    fill(cboModemStopBits, {QStringLiteral("1"), QStringLiteral("2")});
    cboModemStopBits->setListIndex(0);
    // The profile numbers start at 0, so index and number agree here. In the port list they do
    // not: index 0 is port 1.
    fill(cboProfileNumber, numbers(0, 9));
    cboProfileNumber->setListIndex(0);

    // Each setup is read when it is shown: the window holds no read between the dealer's actions.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig ORDER BY ModemConfigName"),
                                         dbOpenSnapshot);
    // The fields are locked for browsing before the first row appears in them.
    SetNonButtonState(false);
    // Shows the first row by name, the same one that the list selects below. With an empty table
    // this sets shownStored_ to false.
    Primary2Text(*rs);
    rs->Close();
    populate_cboModemConfigName();
    setMousePointer(vbDefault);
}

// Rebuilds the list from the table and selects the first name, whose click handler then shows the
// row and enables the buttons. It is used on loading, after a save and after a delete, so the
// selection held before is lost each time.
void frModemConfig::populate_cboModemConfigName()
{
    FS_PROC(kModule, "Sub populate_cboModemConfigName");
    cboModemConfigName->Clear();
    auto names = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT ModemConfigName FROM ModemConfig ORDER BY ModemConfigName"), dbOpenSnapshot);
    for (; !names->EOF_(); names->MoveNext())
        cboModemConfigName->AddItem(NullSafeStr(names->Fields(0).Value()).toString());
    names->Close();
    if (cboModemConfigName->ListCount() > 0) {
        cboModemConfigName->setListIndex(0);
        return;
    }
    // Without a setup there is nothing to change, delete or send, so these controls go off and Add
    // stays available. Showing a row turns the three buttons on again; the list comes back when a
    // new setup is saved.
    for (QWidget* w : QList<QWidget*>{btChangeDetails, btCommand, btDeleteSetup, cboModemConfigName})
        w->setEnabled(false);
    // The line settings have no default in kFields, so clearFields would leave them as they are.
    // They are put back to their starting entries by hand, the same ones Form_Load chooses.
    cboPortNumber->setListIndex(0);
    cboModemBaudRate->setListIndex(kBaudDefault);
    cboModemParity->setListIndex(0);
    cboModemDataBits->setListIndex(0);
    cboModemStopBits->setListIndex(0);
    clearFields();
}

// Reads the row anew on each selection, whether it comes from the user or from setListIndex, so
// changes made elsewhere show up as soon as the setup is chosen again.
void frModemConfig::cboModemConfigName_Click()
{
    FS_PROC(kModule, "Sub cboModemConfigName_Click");
    // The name is a value of the statement, never part of its text.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig WHERE ModemConfigName = ?"),
                                         dbOpenSnapshot, Parameters{cboModemConfigName->Text()});
    Primary2Text(*rs);
    rs->Close();
    // With a stored setup on show again a cancel is over, and the name check may work for the next
    // add.
    cancelling_ = false;
}

// Shows the row the recordset stands on, which is the first one right after opening. The caller
// opens and closes the recordset. With no row the fields keep their contents and the commands that
// need a stored setup are turned off.
void frModemConfig::Primary2Text(platform::dao::Recordset& rs)
{
    FS_PROC(kModule, "Sub Primary2Text");
    // A setup without a row (gone meanwhile) takes no command but Add.
    shownStored_ = !(rs.EOF_() || rs.BOF());
    if (!shownStored_) {
        btCancel->setEnabled(true);
        for (QWidget* w : QList<QWidget*>{btChangeDetails, btDeleteSetup, btCommand})
            w->setEnabled(false);
        return;
    }
    // Fields before buttons: the commands become available once the window holds the values of the
    // setup they act on.
    fields_.show(rs);
    for (QWidget* w : QList<QWidget*>{btChangeDetails, btDeleteSetup, btCommand})
        w->setEnabled(true);
    doEvents();
}

// Puts back the defaults given in kFields. This leaves the line settings untouched, so a caller
// that wants those reset as well has to do it itself.
void frModemConfig::clearFields()
{
    FS_PROC(kModule, "Sub clearFields");
    fields_.showDefaults();
    lblModemStatus->setCaption(QString());
}

void frModemConfig::SetNonButtonState(bool state)
{
    FS_PROC(kModule, "Sub SetNonButtonState", faults::fsArgs("state", state));
    fields_.setEditable(state);
}

// An add appends a row, and a change writes to the row named in the list. The name itself is
// stored on an add alone, so a change cannot rename a setup. The name or the row has already been
// checked by the validate hook.
void frModemConfig::SaveData(bool add)
{
    FS_PROC(kModule, "Sub SaveData", faults::fsArgs("add", add));
    platform::dao::RecordsetPtr rs;
    if (add) {
        // Opened for appending: the stored rows are not needed to add one.
        rs = TheDatabase->OpenRecordset(QStringLiteral("ModemConfig"), dbOpenDynaset, platform::dao::dbAppendOnly);
        rs->AddNew();
    } else {
        rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig WHERE ModemConfigName = ?"),
                                        dbOpenDynaset, Parameters{cboModemConfigName->Text()});
        // setupStillStored has looked for the row just before, but it can still vanish between
        // that check and this query. Edit needs a current row, so the change is dropped here.
        if (rs->EOF_()) {
            rs->Close();  // deleted meanwhile: nothing to change
            return;
        }
        rs->Edit();
    }
    fields_.store(*rs, add);
    // Update writes what AddNew or Edit began. As in DAO, closing the recordset without it would
    // discard the values.
    rs->Update();
    rs->Close();
}

// The validate step of a change; false keeps the edit open. It runs before SaveData, which passes
// over a missing row without a word, so this is where the user hears of it.
bool frModemConfig::setupStillStored()
{
    FS_PROC(kModule, "Function setupStillStored");
    // Another program or window may have deleted or renamed the setup since
    // it was shown; the edit stays in the window.
    const QString name = cboModemConfigName->Text();
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT ModemConfigName FROM ModemConfig WHERE "
                                                        "ModemConfigName = ?"),
                                         dbOpenSnapshot, Parameters{name});
    const bool stored = !rs->EOF_();
    rs->Close();
    if (!stored)
        MsgBox(QStringLiteral("Modem Configuration ") + name +
                   QStringLiteral(" no longer exists: it was deleted while you changed it. Your changes were not "
                                  "saved; click Cancel Change to leave them."),
               vbOKOnly + vbExclamation, QStringLiteral("Save Details"));
    return stored;
}

// The buttons hand the click to edit_, which knows the state: the same button starts an add and,
// under its other caption, saves it. Change Details works alike, and Cancel ends the operation or
// closes the window.
void frModemConfig::btAddSetup_Click()
{
    FS_PROC(kModule, "Sub btAddSetup_Click");
    edit_.add();
}

void frModemConfig::btChangeDetails_Click()
{
    FS_PROC(kModule, "Sub btChangeDetails_Click");
    edit_.edit();
}

void frModemConfig::btDeleteSetup_Click()
{
    FS_PROC(kModule, "Sub btDeleteSetup_Click");
    edit_.remove();
}

// Asks twice before deleting, the second time only if the row is still there. Any answer but OK
// leaves the table and the window as they were.
void frModemConfig::deleteSetup()
{
    const QString name = cboModemConfigName->Text();
    if (MsgBox(QStringLiteral("Confirm Delete of Configuration ") + name + QLatin1Char('.'), vbOKCancel + vbQuestion,
               QStringLiteral("Delete Register")) != vbOK)
        return;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig WHERE ModemConfigName = ?"),
                                         dbOpenSnapshot, Parameters{name});
    // If the row has gone meanwhile, the second question is left out. The DELETE then matches
    // nothing, and the refill below takes the stale name out of the list.
    const bool exists = !rs->EOF_();
    rs->Close();
    if (exists && MsgBox(QStringLiteral("Modem Configuration ") + name +
                             QStringLiteral(" has data. Are you sure you want to delete it?"),
                         vbOKCancel + vbQuestion, QStringLiteral("Delete Modem Config")) != vbOK)
        return;
    // dbFailOnError makes a failed delete raise an error, so the list is not refilled as though it
    // had worked.
    TheDatabase->Execute(QStringLiteral("DELETE FROM ModemConfig WHERE ModemConfigName = ?"),
                         platform::dao::dbFailOnError, Parameters{name});
    // Drops the deleted name and shows the first remaining setup, or the empty state when it was
    // the last one.
    populate_cboModemConfigName();
}

void frModemConfig::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    edit_.cancel();
}

// Setting KeyAscii to 0 swallows the key, so a typed quote of either kind gives a beep and no
// character.
void frModemConfig::txtModemConfigName_KeyPress(int& KeyAscii)
{
    if (KeyAscii == '\'' || KeyAscii == '"') {
        platform::os::beep();
        KeyAscii = 0;
    }
}

// Runs as the focus leaves the name box, and again on saving if the focus did not move. Setting
// Cancel to true refuses the name and keeps the user in the box. An empty name is turned away
// before the table is asked, and so is one that is already stored.
void frModemConfig::txtModemConfigName_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtModemConfigName_Validate");
    // Cancel (by the button or Esc) hides the box, which moves the focus: the
    // abandoned name is not checked.
    if (cancelling_)
        return;
    const QString name = txtModemConfigName->Text();
    if (name.isEmpty()) {
        Cancel = true;
        MsgBox(QStringLiteral("Modem Configuration Name cannot be left blank. Select it and click Change Details to "
                              "change the Name."),
               vbOKOnly + vbExclamation, QStringLiteral("Add New Setup"));
        // The message box has taken the focus, so it is given back to the name box.
        focusIfShown(txtModemConfigName);
        return;
    }
    // Names compare as the database compares text: regardless of case.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT ModemConfigName FROM ModemConfig WHERE "
                                                        "ModemConfigName = ?"),
                                         dbOpenSnapshot, Parameters{name});
    // The row being added is not in the table yet, so a match belongs to another setup.
    const bool taken = !rs->EOF_();
    rs->Close();
    if (taken) {
        Cancel = true;
        MsgBox(QStringLiteral("Modem Configuration ") + name +
                   QStringLiteral(" is already defined. Select it and click Change Details to change the Name."),
               vbOKOnly + vbExclamation, QStringLiteral("Add New Setup"));
    }
}

// Decides whether the window may close. While the modem is being programmed the answer is no;
// otherwise HandleUnloadMode decides from the state of edit_.
void frModemConfig::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // Program Modem holds the port and reads this window's fields until it ends.
    if (programming()) {
        Cancel = true;
        return;
    }
    // HandleUnloadMode takes the flag as a Visual Basic Boolean, where true is -1, so it is
    // converted on the way in. On the way back a value other than 0 counts as a refusal to close.
    int16_t c = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, c, int16_t(UnloadMode));
    Cancel = c != 0;
}
