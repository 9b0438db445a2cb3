#include "modem/fr_modem_config.h"

#include "common/gui_common.h"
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

// The column of a setup shown in a list: its stored list position, or the
// list's first entry for one that names none.
void showPosition(ComboBox* list, const QVariant& stored)
{
    list->setListIndex(NullSafeListIndex(stored, list->ListCount(), 0));
}

void showTicked(CheckBox* box, const QVariant& stored)
{
    box->setValue(NullSafeBoolean(stored) ? vbChecked : vbUnchecked);
}

// The index of the option of a group that is chosen (0 when none is).
int chosen(const ControlArray<OptionButton>& group)
{
    for (const auto& [index, option] : group.members()) {
        if (option->Value())
            return index;
    }
    return 0;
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
    auto lineFrame = [&](const QString& name, const QString& caption, const QString& tip, const QString& list,
                         int y, ComboBox*& box) {
        QGroupBox* f = frame(c, name, caption, 6000, y, 2280, 615);
        f->setToolTip(tip);
        box = new ComboBox(f, list);
        placeTwips(box, 120, 240, 2040, 315);
        return f;
    };
    fraPort = lineFrame(QStringLiteral("fraPort"), QStringLiteral("Port Number"),
                        QStringLiteral("Com port the modem is connected to"), QStringLiteral("cboPortNumber"), 60,
                        cboPortNumber);
    fraBaud = lineFrame(QStringLiteral("fraBaud"), QStringLiteral("Baud Rate"),
                        QStringLiteral("Baud rate to program the modem at"), QStringLiteral("cboModemBaudRate"), 705,
                        cboModemBaudRate);
    fraParity = lineFrame(QStringLiteral("fraParity"), QStringLiteral("Parity"),
                          QStringLiteral("Parity to program the modem at"), QStringLiteral("cboModemParity"), 1350,
                          cboModemParity);
    fraData = lineFrame(QStringLiteral("fraData"), QStringLiteral("Data Bits"),
                        QStringLiteral("Data bits to program the modem at"), QStringLiteral("cboModemDataBits"), 1995,
                        cboModemDataBits);
    fraStop = lineFrame(QStringLiteral("fraStop"), QStringLiteral("Stop Bits"),
                        QStringLiteral("Stop bits to program the modem at"), QStringLiteral("cboModemStopBits"), 2640,
                        cboModemStopBits);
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
    highlightFocus();
}

// The control with the focus shows it by its colour.
void frModemConfig::highlightFocus()
{
    auto buttonLike = [](Colours* c) {
        return std::pair{[c] { c->setBackColor(kYellow); }, [c] { c->setBackColor(vbButtonFace); }};
    };
    auto mark = [&](auto* control) {
        auto [gained, lost] = buttonLike(control);
        control->GotFocus = gained;
        control->LostFocus = lost;
    };
    mark(chkWaitPreamble);
    mark(chkWaitPostamble);
    for (const auto& [i, box] : chkWaitString.members())
        mark(box);
    for (const auto& [i, option] : optPreamble.members())
        mark(option);
    for (const auto& [i, option] : optPostamble.members())
        mark(option);
    // The line settings lists only turn white as the focus leaves them.
    for (ComboBox* list : {cboPortNumber, cboModemBaudRate, cboModemParity, cboModemDataBits, cboModemStopBits})
        list->LostFocus = [list] { HandleLostFocus(list, false); };
    txtModemConfigName->GotFocus = [this] {
        if (txtModemConfigName->isVisible())
            txtModemConfigName->setBackColor(kYellow);
    };
    txtModemConfigName->LostFocus = [this] {
        if (txtModemConfigName->isVisible())
            txtModemConfigName->setBackColor(0xFFFFFF);
    };
    for (const auto& [i, box] : txtString.members()) {
        TextBox* t = box;
        t->GotFocus = [this, t] { HandleGotFocus(t, cancelling_); };
        t->LostFocus = [this, t] { HandleLostFocus(t, cancelling_); };
    }
}

void frModemConfig::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    centreOnScreen();
    EditState = 0;
    lblModemStatus->setCaption(QString());
    btCommand->setCaption(QStringLiteral("Program Modem"));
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
    auto f = [&](const QString& column) { return rs.Fields(column).Value(); };
    for (int i = 1; i <= 3; ++i)
        txtString(i).setText(NullSafeStr(f(QStringLiteral("ModemConfigString%1").arg(i))).toString());
    const int preamble = NullSafeNum(f(QStringLiteral("ModemConfigPreamble"))).toInt();
    optPreamble(preamble >= 1 && preamble <= 3 ? preamble : 0).setValue(true);
    const int postamble = NullSafeNum(f(QStringLiteral("ModemConfigPostamble"))).toInt();
    optPostamble(postamble == 1 || postamble == 2 ? postamble : 0).setValue(true);
    showPosition(cboProfileNumber, f(QStringLiteral("ModemConfigPostambleProfileNum")));
    showPosition(cboPortNumber, f(QStringLiteral("ModemConfigPort")));
    showPosition(cboModemBaudRate, f(QStringLiteral("ModemConfigBaudRate")));
    // A parity that names no entry leaves the list as it is.
    const int parity = int(kParities.indexOf(NullSafeStr(f(QStringLiteral("ModemConfigParity"))).toString()));
    if (parity >= 0)
        cboModemParity->setListIndex(parity);
    showPosition(cboModemDataBits, f(QStringLiteral("ModemConfigDataBits")));
    showPosition(cboModemStopBits, f(QStringLiteral("ModemConfigStopBits")));
    showTicked(chkWaitPreamble, f(QStringLiteral("ModemConfigPreambleWait")));
    showTicked(chkWaitPostamble, f(QStringLiteral("ModemConfigPostambleWait")));
    for (int i = 1; i <= 3; ++i)
        showTicked(&chkWaitString(i), f(QStringLiteral("ModemConfigStringWait%1").arg(i)));
    btChangeDetails->setEnabled(true);
    btDeleteSetup->setEnabled(true);
    doEvents();
}

void frModemConfig::clearFields()
{
    FS_PROC(kModule, "Sub clearFields");
    for (int i = 1; i <= 3; ++i)
        txtString(i).setText(QString());
    optPreamble(0).setValue(true);
    optPostamble(0).setValue(true);
    cboProfileNumber->setListIndex(0);
    txtModemConfigName->setText(QString());
    lblModemStatus->setCaption(QString());
    chkWaitPreamble->setValue(vbChecked);
    for (int i = 1; i <= 3; ++i)
        chkWaitString(i).setValue(vbChecked);
    chkWaitPostamble->setValue(vbChecked);
}

void frModemConfig::SetNonButtonState(bool state)
{
    FS_PROC(kModule, "Sub SetNonButtonState", faults::fsArgs("state", state));
    for (QWidget* w : controls()) {
        const QString name = w->objectName();
        if (!controlOf(w) || name.startsWith(QLatin1String("bt")) || name.startsWith(QLatin1String("fra")) ||
            name.startsWith(QLatin1String("Label")) || w == cboModemConfigName || w == lblModemStatus)
            continue;
        w->setEnabled(state);
    }
}

void frModemConfig::SaveData(bool add)
{
    FS_PROC(kModule, "Sub SaveData", faults::fsArgs("add", add));
    platform::dao::RecordsetPtr rs;
    if (add) {
        rs = TheDatabase->OpenRecordset(QStringLiteral("ModemConfig"), dbOpenDynaset, platform::dao::dbAppendOnly);
        rs->AddNew();
        rs->Fields(QStringLiteral("ModemConfigName")).setValue(txtModemConfigName->Text());
    } else {
        rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ModemConfig WHERE ModemConfigName = ?"),
                                        dbOpenDynaset, Parameters{cboModemConfigName->Text()});
        if (rs->EOF_()) {
            rs->Close();  // deleted meanwhile: nothing to change
            return;
        }
        rs->Edit();
    }
    auto set = [&](const QString& column, const QVariant& v) { rs->Fields(column).setValue(v); };
    auto ticked = [](const CheckBox* b) { return b->Value() == vbChecked; };
    set(QStringLiteral("ModemConfigPreamble"), chosen(optPreamble));
    for (int i = 1; i <= 3; ++i)
        set(QStringLiteral("ModemConfigString%1").arg(i), txtString(i).Text());
    set(QStringLiteral("ModemConfigPostamble"), chosen(optPostamble));
    set(QStringLiteral("ModemConfigPostambleProfileNum"), cboProfileNumber->ListIndex());
    set(QStringLiteral("ModemConfigPreambleWait"), ticked(chkWaitPreamble));
    set(QStringLiteral("ModemConfigPostambleWait"), ticked(chkWaitPostamble));
    for (int i = 1; i <= 3; ++i)
        set(QStringLiteral("ModemConfigStringWait%1").arg(i), ticked(&chkWaitString(i)));
    set(QStringLiteral("ModemConfigPort"), cboPortNumber->ListIndex());
    set(QStringLiteral("ModemConfigBaudRate"), cboModemBaudRate->ListIndex());
    set(QStringLiteral("ModemConfigDataBits"), cboModemDataBits->ListIndex());
    set(QStringLiteral("ModemConfigStopBits"), cboModemStopBits->ListIndex());
    set(QStringLiteral("ModemConfigParity"), cboModemParity->Text());
    rs->Update();
    rs->Close();
}

void frModemConfig::btAddSetup_Click()
{
    FS_PROC(kModule, "Sub btAddSetup_Click");
    if (btAddSetup->Caption() == kAdd) {
        btAddSetup->setCaption(kSaveNew);
        EditState = 2;
        cancelling_ = false;
        for (QWidget* w : QList<QWidget*>{btChangeDetails, btCommand, btDeleteSetup})
            w->setEnabled(false);
        SetNonButtonState(true);
        btCancel->setCaption(kCancelAdd);
        btCancel->setEnabled(true);
        cboModemConfigName->setVisible(false);
        txtModemConfigName->setGeometry(cboModemConfigName->geometry());
        txtModemConfigName->setVisible(true);
        focusIfShown(txtModemConfigName);
        clearFields();
        return;
    }
    if (btAddSetup->Caption() != kSaveNew)
        return;
    const QString name = txtModemConfigName->Text();
    SaveData(true);
    btAddSetup->setCaption(kAdd);
    EditState = 0;
    for (QWidget* w : QList<QWidget*>{btChangeDetails, btCommand, btDeleteSetup})
        w->setEnabled(true);
    btCancel->setCaption(kCancel);
    SetNonButtonState(false);
    txtModemConfigName->setVisible(false);
    cboModemConfigName->setVisible(true);
    cboModemConfigName->setEnabled(true);
    populate_cboModemConfigName();
    // The new setup is shown: the first name that begins with it.
    for (int i = 0; i < cboModemConfigName->ListCount(); ++i) {
        if (cboModemConfigName->List(i).left(name.size()) == name) {
            cboModemConfigName->setListIndex(i);
            break;
        }
    }
}

void frModemConfig::btChangeDetails_Click()
{
    FS_PROC(kModule, "Sub btChangeDetails_Click");
    if (btChangeDetails->Caption() == kChange) {
        EditState = 1;
        cancelling_ = false;
        btChangeDetails->setCaption(kSaveChange);
        for (QWidget* w : QList<QWidget*>{btCommand, btDeleteSetup, cboModemConfigName, btAddSetup})
            w->setEnabled(false);
        SetNonButtonState(true);
        btCancel->setCaption(kCancelChange);
        return;
    }
    if (btChangeDetails->Caption() != kSaveChange)
        return;
    SaveData(false);
    cboModemConfigName->setEnabled(true);
    btCommand->setEnabled(true);
    btChangeDetails->setCaption(kChange);
    EditState = 0;
    btAddSetup->setEnabled(true);
    SetNonButtonState(false);
    btCancel->setCaption(kCancel);
    btDeleteSetup->setEnabled(true);
    populate_cboModemConfigName();
}

void frModemConfig::btDeleteSetup_Click()
{
    FS_PROC(kModule, "Sub btDeleteSetup_Click");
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
    EditState = 0;
    cancelling_ = true;
    const QString caption = btCancel->Caption();
    if (caption == kCancel) {
        Unload();
        return;  // the window is gone
    }
    if (caption == kCancelAdd) {
        btAddSetup->setCaption(kAdd);
        txtModemConfigName->setVisible(false);
        cboModemConfigName->setVisible(true);
        if (cboModemConfigName->ListCount() > 0) {
            btCommand->setEnabled(true);
            cboModemConfigName->setListIndex(-1);
            cboModemConfigName->setListIndex(0);
        }
    } else if (caption == kCancelChange) {
        btChangeDetails->setCaption(kChange);
        for (QWidget* w : QList<QWidget*>{btCommand, cboModemConfigName, btAddSetup})
            w->setEnabled(true);
        if (cboModemConfigName->ListCount() > 0) {
            const int shown = cboModemConfigName->ListIndex();
            cboModemConfigName->setListIndex(-1);
            cboModemConfigName->setListIndex(shown);
        }
    }
    btCancel->setCaption(kCancel);
    btCancel->setEnabled(true);
    SetNonButtonState(false);
    cancelling_ = false;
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
    HandleUnloadMode(this, c, int16_t(UnloadMode));
    Cancel = c != 0;
}
