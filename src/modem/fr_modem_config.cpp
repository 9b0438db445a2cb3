#include "modem/fr_modem_config.h"

#include "common/forms/edit_commands.h"
#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QGroupBox>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using platform::dao::Parameters;

namespace {

constexpr const char* kModule = "frModemConfig";
const QString kAdd = QStringLiteral("Add New Setup");
const QString kSaveNew = QStringLiteral("Save New Setup");
const QString kChange = QStringLiteral("Change Details");
const QString kSaveChange = QStringLiteral("Save Details");
const QString kCancel = QStringLiteral("Cancel");
const QString kCancelAdd = QStringLiteral("Cancel Add");
const QString kCancelChange = QStringLiteral("Cancel Change");
constexpr long kYellow = 0x00FFFF;

// The lists and where a new window starts on them.
const QStringList kBaudRates{"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"};
const QStringList kParities{"Odd", "Even", "None"};
constexpr int kBaudDefault = 3;  // "19200"

QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

void fill(ComboBox* list, const QStringList& entries)
{
    list->Clear();
    for (const QString& e : entries)
        list->AddItem(e);
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    placeTwips(f, x, y, w, h);
    return f;
}

}  // namespace

frModemConfig::frModemConfig() : FormInstance(QStringLiteral("frModemConfig"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCaption(QStringLiteral("Modem Setup Utility"));
    setClientSizeTwips(8400, 6000);
    QWidget* c = clientArea();

    // Left column: the stored setups, the strings to send, the status line.
    fraConfigNumber = frame(c, QStringLiteral("fraConfigNumber"), QStringLiteral("Stored Modem Setups"), 120, 60, 5760,
                            735);
    cboModemConfigName = new ComboBox(fraConfigNumber, QStringLiteral("cboModemConfigName"));
    cboModemConfigName->setToolTip(QStringLiteral("Select the setup stored in the database"));
    placeTwips(cboModemConfigName, 120, 300, 5520, 315);
    txtModemConfigName = new TextBox(fraConfigNumber, QStringLiteral("txtModemConfigName"));
    txtModemConfigName->setGeometry(cboModemConfigName->geometry());
    txtModemConfigName->setVisible(false);

    fraSetupSettings = frame(c, QStringLiteral("fraSetupSettings"), QStringLiteral("Setup Strings to Send"), 120, 900,
                             5760, 4440);
    const QString wait = QStringLiteral("Wait for OK?");
    auto waitBox = [&](const QString& name, int y, const QString& tip) {
        auto* b = new CheckBox(fraSetupSettings, name, wait);
        b->setToolTip(tip);
        placeTwips(b, 4260, y, 1380, 255);
        return b;
    };
    fraPreamble = frame(fraSetupSettings, QStringLiteral("fraPreamble"), QStringLiteral("Preamble"), 120, 240, 4020,
                        1335);
    const char* preambles[] = {"Nothing", "Reset (Z)", "Factory Reset (&&F)", "Netcomm Factory Reset (&&F.)"};
    for (int i = 0; i < 4; ++i) {
        auto* o = optPreamble.add(i, new OptionButton(fraPreamble, {}, QString::fromLatin1(preambles[i])));
        placeTwips(o, 120, 240 + i * 255, 3780, 255);
    }
    chkWaitPreamble = waitBox(QStringLiteral("chkWaitPreamble"), 780,
                              QStringLiteral("Wait for an OK response from sending the preamble"));
    const char* stringTips[] = {"Wait for an OK response from sending String 1 ",
                                "Wait for an OK response from sending String 2",
                                "Wait for an OK response from sending String 3"};
    for (int i = 1; i <= 3; ++i) {
        const int y = 1740 + (i - 1) * 420;
        auto* l = Label1.add(i - 1, new Label(fraSetupSettings, {}, QStringLiteral("String %1").arg(i)));
        placeTwips(l, 120, y + 45, 735, 255);
        auto* t = txtString.add(i, new TextBox(fraSetupSettings));
        t->setToolTip(QStringLiteral("Enter modem programming commands here WITHOUT the AT"));
        placeTwips(t, 960, y, 3180, 315);
        auto* w = chkWaitString.add(i, new CheckBox(fraSetupSettings, {}, wait));
        w->setToolTip(QString::fromLatin1(stringTips[i - 1]));
        placeTwips(w, 4260, y + 30, 1380, 255);
    }
    fraPostamble = frame(fraSetupSettings, QStringLiteral("fraPostamble"), QStringLiteral("Postamble"), 120, 3000,
                         4020, 1215);
    const char* postambles[] = {"Nothing", "Store Current Configuration (&&W)", "Store Current Configuration as Profile"};
    for (int i = 0; i < 3; ++i) {
        auto* o = optPostamble.add(i, new OptionButton(fraPostamble, {}, QString::fromLatin1(postambles[i])));
        placeTwips(o, 120, 240 + i * 300, i == 2 ? 3180 : 3780, 255);
    }
    cboProfileNumber = new ComboBox(fraPostamble, QStringLiteral("cboProfileNumber"));
    cboProfileNumber->setToolTip(QStringLiteral("The profile number to store this setup in the modem"));
    placeTwips(cboProfileNumber, 3330, 810, 600, 315);
    chkWaitPostamble = waitBox(QStringLiteral("chkWaitPostamble"), 3540,
                               QStringLiteral("Wait for an OK response from sending the postamble"));

    lblModemStatus = new Label(c, QStringLiteral("lblModemStatus"));
    lblModemStatus->setBorderStyle(1);
    lblModemStatus->setAlignment(vbCenter);
    placeTwips(lblModemStatus, 120, 5460, 5760, 315);

    // Right column: the line settings above the buttons.
    struct LineFrame {
        QGroupBox** frame;
        const char *name, *caption, *tip, *list;
        ComboBox** box;
    };
    const LineFrame lines[] = {
        {&fraPort, "fraPort", "Port Number", "Com port the modem is connected to", "cboPortNumber", &cboPortNumber},
        {&fraBaud, "fraBaud", "Baud Rate", "Baud rate to program the modem at", "cboModemBaudRate", &cboModemBaudRate},
        {&fraParity, "fraParity", "Parity", "Parity to program the modem at", "cboModemParity", &cboModemParity},
        {&fraData, "fraData", "Data Bits", "Data bits to program the modem at", "cboModemDataBits", &cboModemDataBits},
        {&fraStop, "fraStop", "Stop Bits", "Stop bits to program the modem at", "cboModemStopBits", &cboModemStopBits},
    };
    for (int i = 0; i < 5; ++i) {
        const LineFrame& l = lines[i];
        *l.frame = frame(c, QString::fromLatin1(l.name), QString::fromLatin1(l.caption), 6000, 60 + i * 645, 2280, 615);
        (*l.frame)->setToolTip(QString::fromLatin1(l.tip));
        *l.box = new ComboBox(*l.frame, QString::fromLatin1(l.list));
        placeTwips(*l.box, 120, 240, 2040, 315);
    }
    auto button = [&](const QString& name, const QString& caption, const QString& tip, int i) {
        auto* b = new CommandButton(c, name, caption);
        b->setToolTip(tip);
        placeTwips(b, 6000, 3480 + i * 480, 2280, 375);
        return b;
    };
    btDeleteSetup = button(QStringLiteral("btDeleteSetup"), QStringLiteral("Delete Setup"),
                           QStringLiteral("Delete the current setup"), 0);
    btAddSetup = button(QStringLiteral("btAddSetup"), kAdd, QStringLiteral("Add a new modem setup"), 1);
    btChangeDetails = button(QStringLiteral("btChangeDetails"), kChange, QStringLiteral("Edit the displayed details"), 2);
    btCancel = button(QStringLiteral("btCancel"), kCancel, QStringLiteral("Cancel the operation and close the form"), 3);
    btCommand = button(QStringLiteral("btCommand"), QStringLiteral("Program Modem"),
                       QStringLiteral("Send the setup strings in the order shown"), 4);
    // The name is not checked when the focus goes to Cancel.
    btCancel->CausesValidation = false;
    setCancelButton(btCancel);
    setDefaultButton(btCommand);

    cboModemConfigName->Click = [this] { cboModemConfigName_Click(); };
    btAddSetup->Click = [this] { btAddSetup_Click(); };
    btChangeDetails->Click = [this] { btChangeDetails_Click(); };
    btDeleteSetup->Click = [this] { btDeleteSetup_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btCommand->Click = [this] { btCommand_Click(); };
    txtModemConfigName->KeyPress = [this](int& k) { txtModemConfigName_KeyPress(k); };
    txtModemConfigName->Validate = [this](bool& Cancel) { txtModemConfigName_Validate(Cancel); };
    bindFields();
    wireCommands();
    highlightFocus();
}

// The columns of a setup and the fields that show them, in the order a row is
// shown; a new setup's values are the defaults (the line settings have none:
// a new setup keeps those shown).
void frModemConfig::bindFields()
{
    using Field = FieldBindings::Field;
    auto members = [](const ControlArray<OptionButton>& group) {
        QList<OptionButton*> out;
        for (const auto& [index, option] : group.members())
            out << option;
        return out;
    };
    // Only an add writes the name; a row never shows in the name box.
    fields_.add(Field::text(QStringLiteral("ModemConfigName"), txtModemConfigName)
                    .addOnly()
                    .saved(FieldBindings::Saved::OnAdd)
                    .shownBy([](const QVariant&) {})
                    .byDefault(QString())
                    .highlight(FieldBindings::Highlight::ColourOnly));
    for (int i = 1; i <= 3; ++i)
        fields_.add(Field::text(QStringLiteral("ModemConfigString%1").arg(i), &txtString(i)).byDefault(QString()));
    // A choice the group does not have shows its first button.
    auto choice = [](ControlArray<OptionButton>& group, int highest) {
        return [&group, highest](const QVariant& v) {
            const int n = NullSafeNum(v).toInt();
            group(n >= 1 && n <= highest ? n : 0).setValue(true);
        };
    };
    fields_.add(Field::option(QStringLiteral("ModemConfigPreamble"), members(optPreamble))
                    .shownBy(choice(optPreamble, 3))
                    .byDefault(0));
    fields_.add(Field::option(QStringLiteral("ModemConfigPostamble"), members(optPostamble))
                    .shownBy(choice(optPostamble, 2))
                    .byDefault(0));
    fields_.add(Field::listPosition(QStringLiteral("ModemConfigPostambleProfileNum"), cboProfileNumber).byDefault(0));
    fields_.add(Field::listPosition(QStringLiteral("ModemConfigPort"), cboPortNumber));
    fields_.add(Field::listPosition(QStringLiteral("ModemConfigBaudRate"), cboModemBaudRate));
    // The parity is stored as its text; a text that names no entry leaves the list as it is.
    fields_.add(Field::listEntry(QStringLiteral("ModemConfigParity"), cboModemParity).shownBy([this](const QVariant& v) {
        const int at = int(kParities.indexOf(NullSafeStr(v).toString()));
        if (at >= 0)
            cboModemParity->setListIndex(at);
    }));
    fields_.add(Field::listPosition(QStringLiteral("ModemConfigDataBits"), cboModemDataBits));
    fields_.add(Field::listPosition(QStringLiteral("ModemConfigStopBits"), cboModemStopBits));
    fields_.add(Field::yesNo(QStringLiteral("ModemConfigPreambleWait"), chkWaitPreamble).byDefault(true));
    fields_.add(Field::yesNo(QStringLiteral("ModemConfigPostambleWait"), chkWaitPostamble).byDefault(true));
    for (int i = 1; i <= 3; ++i)
        fields_.add(Field::yesNo(QStringLiteral("ModemConfigStringWait%1").arg(i), &chkWaitString(i)).byDefault(true));
}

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
    setup.hasRecords = [this] { return cboModemConfigName->ListCount() > 0; };
    edit_.setUp(std::move(setup));
    program_.setUp(btCommand, QStringLiteral("Program Modem"), QStringLiteral("Working . . ."));
    edit_.opened = [this](int32_t state) {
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
    edit_.validate = [this](int32_t state) { return state != EditCommands::Adding || ValidateControls(); };
    edit_.save = [this](int32_t state) { SaveData(state == EditCommands::Adding); };
    edit_.saved = [this](int32_t state) {
        const QString name = txtModemConfigName->Text();
        showNameBox(false);
        cboModemConfigName->setEnabled(true);
        populate_cboModemConfigName();
        if (state != EditCommands::Adding)
            return;  // a change shows the first setup by name
        // A new setup is shown: the first name that begins with it.
        for (int i = 0; i < cboModemConfigName->ListCount(); ++i) {
            if (cboModemConfigName->List(i).left(name.size()) == name) {
                cboModemConfigName->setListIndex(i);
                break;
            }
        }
    };
    // Nothing is written; the setup shown before (the first after an add) is read again.
    edit_.cancelled = [this](int32_t state) {
        showNameBox(false);
        int shown = 0;
        if (state == EditCommands::Editing) {
            cboModemConfigName->setEnabled(true);
            shown = cboModemConfigName->ListIndex();
        }
        if (cboModemConfigName->ListCount() > 0) {
            cboModemConfigName->setListIndex(-1);
            cboModemConfigName->setListIndex(shown);
        }
    };
    edit_.removing = [this] { deleteSetup(); };
    edit_.closeIdle = [this] { return Unload(); };
}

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
            OptionButton* o = option;
            o->GotFocus = [o] { o->setBackColor(kYellow); };
            o->LostFocus = [o] { o->setBackColor(vbButtonFace); };
        }
    }
    for (ComboBox* list : {cboPortNumber, cboModemBaudRate, cboModemParity, cboModemDataBits, cboModemStopBits})
        list->LostFocus = [list] { HandleLostFocus(list, false); };
    fields_.highlight(&cancelling_);
}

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
    fill(cboProfileNumber, numbers(0, 9));
    cboProfileNumber->setListIndex(0);

    rs_ = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig ORDER BY ModemConfigName"),
                                     dbOpenDynaset);
    btCommand->setEnabled(!rs_->EOF_());
    SetNonButtonState(false);
    Primary2Text(*rs_);
    populate_cboModemConfigName();
    setMousePointer(vbDefault);
}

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
    for (QWidget* w : QList<QWidget*>{btChangeDetails, btCommand, btDeleteSetup, cboModemConfigName})
        w->setEnabled(false);
    cboPortNumber->setListIndex(0);
    cboModemBaudRate->setListIndex(kBaudDefault);
    cboModemParity->setListIndex(0);
    cboModemDataBits->setListIndex(0);
    cboModemStopBits->setListIndex(0);
    clearFields();
}

void frModemConfig::cboModemConfigName_Click()
{
    FS_PROC(kModule, "Sub cboModemConfigName_Click");
    // The name is a value of the statement, never part of its text.
    rs_ = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig WHERE ModemConfigName = ?"),
                                     dbOpenDynaset, Parameters{cboModemConfigName->Text()});
    Primary2Text(*rs_);
    cancelling_ = false;
}

void frModemConfig::Primary2Text(platform::dao::Recordset& rs)
{
    FS_PROC(kModule, "Sub Primary2Text");
    if (rs.EOF_() || rs.BOF()) {
        btCancel->setEnabled(true);
        btChangeDetails->setEnabled(false);
        btDeleteSetup->setEnabled(false);
        return;
    }
    fields_.show(rs);
    btChangeDetails->setEnabled(true);
    btDeleteSetup->setEnabled(true);
    doEvents();
}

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

void frModemConfig::SaveData(bool add)
{
    FS_PROC(kModule, "Sub SaveData", faults::fsArgs("add", add));
    platform::dao::RecordsetPtr rs;
    if (add) {
        rs = TheDatabase->OpenRecordset(QStringLiteral("ModemConfig"), dbOpenDynaset, platform::dao::dbAppendOnly);
        rs->AddNew();
    } else {
        rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig WHERE ModemConfigName = ?"),
                                        dbOpenDynaset, Parameters{cboModemConfigName->Text()});
        if (rs->EOF_()) {
            rs->Close();  // deleted meanwhile: nothing to change
            return;
        }
        rs->Edit();
    }
    fields_.store(*rs, add);
    rs->Update();
    rs->Close();
}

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

void frModemConfig::deleteSetup()
{
    const QString name = cboModemConfigName->Text();
    if (MsgBox(QStringLiteral("Confirm Delete of Configuration ") + name + QLatin1Char('.'), vbOKCancel + vbQuestion,
               QStringLiteral("Delete Register")) != vbOK)
        return;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig WHERE ModemConfigName = ?"),
                                         dbOpenSnapshot, Parameters{name});
    const bool exists = !rs->EOF_();
    rs->Close();
    if (exists && MsgBox(QStringLiteral("Modem Configuration ") + name +
                             QStringLiteral(" has data. Are you sure you want to delete it?"),
                         vbOKCancel + vbQuestion, QStringLiteral("Delete Modem Config")) != vbOK)
        return;
    rs_.reset();
    TheDatabase->Execute(QStringLiteral("DELETE FROM ModemConfig WHERE ModemConfigName = ?"),
                         platform::dao::dbFailOnError, Parameters{name});
    populate_cboModemConfigName();
}

void frModemConfig::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    edit_.cancel();
}

void frModemConfig::txtModemConfigName_KeyPress(int& KeyAscii)
{
    if (KeyAscii == '\'' || KeyAscii == '"') {
        platform::os::beep();
        KeyAscii = 0;
    }
}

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
        focusIfShown(txtModemConfigName);
        return;
    }
    // Names compare as the database compares text: regardless of case.
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT ModemConfigName FROM ModemConfig WHERE "
                                                        "ModemConfigName = ?"),
                                         dbOpenSnapshot, Parameters{name});
    const bool taken = !rs->EOF_();
    rs->Close();
    if (taken) {
        Cancel = true;
        MsgBox(QStringLiteral("Modem Configuration ") + name +
                   QStringLiteral(" is already defined. Select it and click Change Details to change the Name."),
               vbOKOnly + vbExclamation, QStringLiteral("Add New Setup"));
    }
}

void frModemConfig::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // Program Modem holds the port and reads this window's fields until it ends.
    if (programming()) {
        Cancel = true;
        return;
    }
    int16_t c = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, c, int16_t(UnloadMode));
    Cancel = c != 0;
}
