/*
 * Shows the communication settings of one register at a time and sets which of its fields can be
 * changed. The constructor builds the controls and ties them to the columns of RegisterParameters;
 * Form_Load then fills the type list and after it the register list, and choosing a register reads
 * its row through fields_. The type list has to be there first, because showing a row selects an
 * entry in it. The lock methods work on groups of controls and labels, so the order in which they
 * are called decides what ends up open.
 */
#include "editors/fr_comm_settings.h"

#include "common/common_hooks.h"
#include "common/gui_common.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/realm_password.h"
#include "common/reg_lookups.h"
#include "common/rv_misc.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "platform/forms/vb.h"

#include <QApplication>

using namespace platform::forms;

namespace {

// Turns a stored value into a whole number, with 0 for a value that cannot be converted. Null and
// 0 therefore look alike in the result, and a caller that must tell them apart has to test for
// Null first.
int32_t asNumber(const QVariant& v)
{
    int32_t n = 0;
    return toInt32HalfEven(NullSafeNum(v), n) ? n : 0;
}

void fill(ComboBox* cb, const QStringList& items)
{
    for (const QString& s : items)
        cb->AddItem(s);
}

// A stored number as the lists read it: 0 for empty or no number.
QString numberText(const QVariant& v)
{
    // The lists hold plain digits, so a stored 9600 has to become the text "9600" to find its
    // entry, whatever type the column has.
    return QString::number(asNumber(v));
}

}  // namespace

// Builds the window once. Whatever depends on the database or on the current run is left to
// Form_Load.
frCommSettings::frCommSettings() : FormInstance(QStringLiteral("frCommSettings"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setStartUpPosition(StartUpPosition::CenterOwner);
    setCaption(QStringLiteral("Register Communication Settings"));
    setClientSizeTwips(9285, 5760);
    buildControls();
}

// Creates the controls in reading order, row by row in two columns, with small helpers for the
// repeated steps. Bindings, commands and tab order come last because they use the control pointers
// set above them.
void frCommSettings::buildControls()
{
    QWidget* c = clientArea();
    auto label = [&](const QString& name, const QString& caption, int x, int y, int width) {
        auto* l = new Label(c, name, caption);
        l->setWordWrap(false);
        // The 45 twips bring the caption level with the text inside the field beside it.
        placeTwips(l, x, y + 45, width, 255);
        return l;
    };
    // Makes a label as a member of one of three arrays. The arrays sort the captions by use,
    // common, serial or TCP, so that SetNonLabelState and DisableNonTcpThings can switch a whole
    // group without naming its labels.
    auto arrayLabel = [&](ControlArray<Label>& arr, int index, const QString& caption, int x, int y) {
        auto* l = arr.add(index, new Label(c, {}, caption));
        l->setWordWrap(false);
        // To the field's edge: the mapped face runs a little wider than the original's.
        placeTwips(l, x, y + 45, x == 360 ? 1320 : 1560, 255);
        return l;
    };
    auto combo = [&](const QString& name, int x, int y, int width, const QStringList& items) {
        auto* cb = new ComboBox(c, name);
        placeTwips(cb, x, y, width, 315);
        fill(cb, items);
        return cb;
    };
    // A maxLength of 0, as for the modem number, follows the VB text box, where it means no limit.
    auto text = [&](const QString& name, int x, int y, int width, int maxLength) {
        auto* t = new TextBox(c, name);
        placeTwips(t, x, y, width, 315);
        t->setMaxLength(maxLength);
        return t;
    };
    auto button = [&](const QString& name, const QString& caption, int x, int y, int width, const QString& tip) {
        auto* b = new CommandButton(c, name, caption);
        placeTwips(b, x, y, width, 375);
        b->setToolTip(tip);
        b->Tag = tip;
        return b;
    };

    labelRegNo = label(QStringLiteral("labelRegNo"), QStringLiteral("&Register #:"), 360, 240, 1215);
    cbRegno = combo(QStringLiteral("cbRegno"), 1680, 240, 2655, {});
    arrayLabel(lblCommon, 2, QStringLiteral("Register &Name:"), 4800, 240);
    tbRegisterName = text(QStringLiteral("tbRegisterName"), 6360, 240, 2775, 30);

    lblRegType = label(QStringLiteral("lblRegType"), QStringLiteral("Register &Type:"), 360, 720, 1215);
    // Left empty here; populate_cbRegType fills it from the database.
    cbRegisterType = combo(QStringLiteral("cbRegisterType"), 1680, 720, 2655, {});
    arrayLabel(lblSerial, 3, QStringLiteral("P&arity:"), 4800, 720);
    cbParity = combo(QStringLiteral("cbParity"), 6360, 720, 975, {"Odd", "Even", "None"});
    for (int i = 0; i < 3; ++i)
        cbParity->setItemData(i, i);

    arrayLabel(lblTcp, 2, QStringLiteral("Transport T&ype:"), 360, 1200);
    frTransportType = new PictureBox(c, QStringLiteral("frTransportType"));
    frTransportType->setBorderStyle(0);
    placeTwips(frTransportType, 1680, 1080, 2655, 375);
    const char* transports[] = {"Serial", "Web", "MWS"};
    const char* transportTips[] = {"Serial Communications", "HTTP Protocol", "Manager Workstation Protocol"};
    // The index of a button is also the transport number that RegisterTransportType holds: 0
    // Serial, 1 Web, 2 MWS. The order of the two arrays above must not change without the stored
    // rows.
    for (int i = 0; i < 3; ++i) {
        auto* o = opTransport.add(i, new OptionButton(frTransportType, {}, QString::fromLatin1(transports[i])));
        placeTwips(o, i * 885, 60, 870, 255);
        o->setToolTip(QString::fromLatin1(transportTips[i]));
    }
    opTransport.wire([this](int index, OptionButton& o) { o.Click = [this, index] { opTransport_Click(index); }; });
    arrayLabel(lblSerial, 4, QStringLiteral("&Data Bits:"), 4800, 1200);
    cbDataBits = combo(QStringLiteral("cbDataBits"), 6360, 1200, 975, {"7", "8"});

    arrayLabel(lblSerial, 0, QStringLiteral("&Port:"), 360, 1680);
    QStringList ports;
    // Offers the ports 1 to 16 as text, so entry 0 is port "1".
    for (int i = 1; i <= 16; ++i)
        ports << QString::number(i);
    cbPortNumber = combo(QStringLiteral("cbPortNumber"), 1680, 1680, 975, ports);
    arrayLabel(lblSerial, 5, QStringLiteral("&Stop Bits:"), 4800, 1680);
    cbStopBits = combo(QStringLiteral("cbStopBits"), 6360, 1680, 975, {"1", "2"});

    arrayLabel(lblSerial, 1, QStringLiteral("&Baud Rate:"), 360, 2160);
    cbBaudRate =
        combo(QStringLiteral("cbBaudRate"), 1680, 2160, 975, {"38400", "19200", "9600", "4800", "2400", "1200"});
    arrayLabel(lblSerial, 6, QStringLiteral("M&odemTimeout:"), 4800, 2160);
    cbModemTimeout = combo(QStringLiteral("cbModemTimeout"), 6360, 2160, 975, {"30", "60", "90", "120", "150", "180"});

    arrayLabel(lblCommon, 0, QStringLiteral("Comms &Logging:"), 360, 2640);
    cbCommsLog = combo(QStringLiteral("cbCommsLog"), 1680, 2640, 975, {"Yes", "No"});
    arrayLabel(lblCommon, 3, QStringLiteral("Comms R&etries:"), 4800, 2640);
    // Twelve entries: the eleventh is empty.
    cbRetries = combo(QStringLiteral("cbRetries"), 6360, 2640, 975,
                      {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "10"});

    arrayLabel(lblCommon, 1, QStringLiteral("Logo &Width:"), 360, 3120);
    cbLogoWidth = combo(QStringLiteral("cbLogoWidth"), 1680, 3120, 975, {"30", "40"});
    arrayLabel(lblTcp, 0, QStringLiteral("Realm User Name:"), 4800, 3120);
    tbNetworkName = text(QStringLiteral("tbNetworkName"), 6360, 3120, 2775, 30);
    tbNetworkName->setToolTip(QStringLiteral("Enter a name up to 30 characters"));

    arrayLabel(lblSerial, 2, QStringLiteral("&Modem Number:"), 360, 3600);
    tbModemNumber = text(QStringLiteral("tbModemNumber"), 1680, 3600, 2655, 0);
    arrayLabel(lblTcp, 1, QStringLiteral("Realm Password:"), 4800, 3600);
    tbNetworkPassword = text(QStringLiteral("tbNetworkPassword"), 6360, 3600, 2775, 30);
    tbNetworkPassword->setPasswordChar(QStringLiteral("*"));
    tbNetworkPassword->setToolTip(QStringLiteral("Enter a password up to 30 characters"));

    chkModemHangup = new CheckBox(c, QStringLiteral("chkModemHangup"), QStringLiteral("&Hangup Modem when done?"));
    chkModemHangup->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
    placeTwips(chkModemHangup, 360, 4080, 2415, 375);

    // The box for typing a register's number. It stays hidden until one is needed, as a stored
    // register is chosen in cbRegno instead.
    tbRegno = new TextBox(c, QStringLiteral("tbRegno"));
    placeTwips(tbRegno, 8160, 960, 975, 285);
    tbRegno->setToolTip(
        QStringLiteral("Enter the ECR number here. It can either be a number from 0 to 999999 or an IP Address."));
    tbRegno->hide();

    cmdChangeRegType = button(QStringLiteral("cmdChangeRegType"), QStringLiteral("Change RegType"), 360, 4680, 1575,
                              QStringLiteral("You had better know what you're doing"));
    btChangeSerialToTcp = button(QStringLiteral("btChangeSerialToTcp"), QStringLiteral("Change to TCP/IP"), 2640, 4680,
                                 1575, QStringLiteral("Change the current Register # from Serial to TCP/IP"));
    btDeleteRegister = button(QStringLiteral("btDeleteRegister"), QStringLiteral("Delete Register"), 4320, 4680, 1575,
                              QStringLiteral("Delete the current register"));
    btAddRegister = button(QStringLiteral("btAddRegister"), QStringLiteral("Add New Register"), 6000, 4680, 1575,
                           QStringLiteral("Add a new register"));
    btChangeDetails = button(QStringLiteral("btChangeDetails"), QStringLiteral("Change Details"), 7680, 4680, 1455,
                             QStringLiteral("Edit the displayed details"));
    // Moved without a fixed size, since the label sizes itself to a caption that is not known
    // until Form_Load.
    labelLocalIP = new Label(c, QStringLiteral("labelLocalIP"), QStringLiteral("Local_IP_Address"));
    QFont bold = labelLocalIP->font();
    bold.setBold(true);
    labelLocalIP->setFont(bold);
    labelLocalIP->move(twipsToPixels(360), twipsToPixels(5280));
    labelLocalIP->setWordWrap(false);
    labelLocalIP->setAutoSize(true);
    btROMVersion = button(QStringLiteral("btROMVersion"), QStringLiteral("Firmware Version"), 4320, 5160, 1575,
                          QStringLiteral("Display the Firmware Version Information if available"));
    // Firmware Version and Cancel can be pressed without the number box being checked first.
    // Otherwise a number that is refused could hold the user in the field, with Cancel out of
    // reach.
    btROMVersion->CausesValidation = false;
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Cancel"), 6000, 5160, 1575,
                      QStringLiteral("Cancel the current operation and close the form"));
    btCancel->CausesValidation = false;
    btCommand = button(QStringLiteral("btCommand"), QStringLiteral("Action"), 7680, 5160, 1455,
                       QStringLiteral("Perform the slelected operation"));
    btCommand->setFont(bold);

    cbRegno->Click = [this] { cbRegno_Click(); };
    btAddRegister->Click = [this] { btAddRegister_Click(); };
    btChangeDetails->Click = [this] { btChangeDetails_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btDeleteRegister->Click = [this] { btDeleteRegister_Click(); };
    btChangeSerialToTcp->Click = [this] { btChangeSerialToTcp_Click(); };
    cmdChangeRegType->Click = [this] { cmdChangeRegType_Click(); };
    btCommand->Click = [this] { btCommand_Click(); };
    btROMVersion->Click = [this] { btROMVersion_Click(); };
    // Only a number field the user can leave is checked: once an add has
    // ended the field is hidden but may still be the form's last focus.
    tbRegno->Validate = [this](bool& Cancel) {
        if (tbRegno->isVisibleTo(this) && tbRegno->isEnabled())
            tbRegno_Validate(Cancel);
    };

    // Has to come after the last control is created, because each binding keeps a pointer to its
    // control.
    bindFields();
    wireCommands();
    setTabOrder(
        {btCommand,       cbRegno,           tbRegisterName,      cbRegisterType,   &opTransport(0), &opTransport(1),
         &opTransport(2), cbPortNumber,      cbBaudRate,          cbCommsLog,       cbLogoWidth,     tbModemNumber,
         chkModemHangup,  cbParity,          cbDataBits,          cbStopBits,       cbModemTimeout,  cbRetries,
         tbNetworkName,   tbNetworkPassword, btChangeSerialToTcp, btDeleteRegister, btAddRegister,   btChangeDetails,
         btROMVersion,    btCancel,          cmdChangeRegType,    labelRegNo,       &lblCommon(2),   &lblSerial(0),
         &lblSerial(1),   lblRegType,        &lblSerial(2),       &lblSerial(3),    &lblSerial(4),   &lblSerial(5),
         tbRegno,         &lblCommon(0),     &lblCommon(1),       &lblSerial(6),    &lblCommon(3),   labelLocalIP,
         &lblTcp(0),      &lblTcp(1),        &lblTcp(2),          frTransportType});
}

// Prepares the form each time it loads. Title and button caption come from commsRunTitle and
// commsRunName, so the same window serves whichever run set them.
void frCommSettings::Form_Load()
{
    FS_PROC("frCommSettings", "Sub Form_Load");
    bCancelling = false;
    setCaption(commsRunTitle);
    btCommand->setCaption(commsRunName);
    // Must come before populate_cbRegno. It clears the lists and fills the register types, and the
    // register selected next is shown over that.
    LoadFormDefaults();
    populate_cbRegno();
    platform::comm::Winsock* sock = common::hooks().mainSocket();
    // Without a main socket there is no address to ask for, and the label shows 0.0.0.0.
    labelLocalIP->setCaption(appShortName + QStringLiteral(" IP Address: ") +
                             (sock ? sock->LocalIP() : QStringLiteral("0.0.0.0")));
    labelLocalIP->setForeColor(0xFF0000);  // blue
    edit_.setState(EditCommands::Browsing);
    btChangeSerialToTcp->setEnabled(false);
    // Changing the type of a stored register is offered on a developer's machine alone.
    cmdChangeRegType->setVisible(developerPc);
    setMousePointer(vbDefault);
}

// Brings the form to the state of no register shown: lists without a selection, fields locked and
// the register types read again. It does not touch the text boxes, so populate_cbRegno clears
// those itself.
void frCommSettings::LoadFormDefaults()
{
    FS_PROC("frCommSettings", "Sub LoadFormDefaults");
    for (ComboBox* cb : {cbPortNumber, cbBaudRate, cbParity, cbDataBits, cbStopBits, cbCommsLog, cbLogoWidth,
                         cbModemTimeout, cbRetries})
        cb->setListIndex(-1);
    registerSelectionMade = false;
    SetNonButtonState(false, true);
    populate_cbRegType();
}

// Refills the type list from tblRegisterTypes in the order of the codes. Each entry starts with
// the code, then " - " and the type's name; Null values are turned into text first, so a row
// without a name still gets an entry.
void frCommSettings::populate_cbRegType()
{
    FS_PROC("frCommSettings", "Sub populate_cbRegType");
    cbRegisterType->Clear();
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblRegisterTypes ORDER BY RegisterCode"),
                                         platform::dao::dbOpenSnapshot);
    while (!rs->EOF_()) {
        cbRegisterType->AddItem(NullSafeStr(rs->Fields(QStringLiteral("RegisterCode")).Value()).toString() +
                                QStringLiteral(" - ") +
                                NullSafeStr(rs->Fields(QStringLiteral("registerType")).Value()).toString());
        rs->MoveNext();
    }
    rs->Close();
}

// Fills the register list and selects the register used last, or the first one if that is not in
// the table. With no registers at all it locks the commands that need one and empties the fields.
void frCommSettings::populate_cbRegno()
{
    FS_PROC("frCommSettings", "Sub populate_cbRegno");
    cbRegno->Clear();
    const QString last = common::lastRegisterNumberUsed();
    int found = -1;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters ORDER BY RegisterNumber"),
                                         platform::dao::dbOpenSnapshot);
    // One record adds one entry, so row is also the list index of the record being read.
    for (int row = 0; !rs->EOF_(); ++row, rs->MoveNext()) {
        const QString number = NullSafeStr(rs->Fields(QStringLiteral("RegisterNumber")).Value()).toString();
        const QString name = NullSafeStr(rs->Fields(QStringLiteral("RegisterName")).Value()).toString();
        // The number has to lead the entry and be followed by a space, because cbRegno_Click takes
        // it back out of the text. Without a name the entry is the bare number.
        cbRegno->AddItem(name.isEmpty() ? number : number + QStringLiteral(" - ") + name);
        // The found < 0 test keeps the first match.
        if (found < 0 && number == last)
            found = row;
    }
    rs->Close();
    if (cbRegno->ListCount() > 0) {
        // Selecting the entry is what shows the register, through cbRegno_Click, which also
        // enables the commands again.
        cbRegno->setListIndex(found >= 0 ? found : 0);
        return;
    }
    btChangeDetails->setEnabled(false);
    btCommand->setEnabled(false);
    btDeleteRegister->setEnabled(false);
    for (TextBox* t : {tbRegisterName, tbModemNumber, tbNetworkName, tbNetworkPassword})
        t->setText(QString());
    LoadFormDefaults();
}

// Shows the register just chosen and enables the commands that work on one.
void frCommSettings::cbRegno_Click()
{
    FS_PROC("frCommSettings", "Sub cbRegno_Click");
    // A list that is being cleared has no selection, and there is no number to read from it then.
    if (cbRegno->ListIndex() < 0)
        return;
    // Cuts the entry at its first space: "12 - Front" gives "12", and an entry without a name
    // gives its whole text.
    readRegisterParams(SSplit(cbRegno->Text(), QStringLiteral(" ")).at(0));
    btCommand->setEnabled(true);
    btChangeDetails->setEnabled(true);
    btDeleteRegister->setEnabled(true);
}

// Says for each column which control shows it, how the stored value is turned into what the
// control needs, when it is saved and what a new register starts with. For the lists, byDefault
// takes the position of the entry and not its text.
void frCommSettings::bindFields()
{
    using Field = FieldBindings::Field;
    using Saved = FieldBindings::Saved;
    // Register numbers are typed into tbRegno, which shows no row.
    fields_.add(Field::text("RegisterNumber", tbRegno)
                    .saved(Saved::OnAdd)
                    .shownBy([](const QVariant&) {})
                    .highlight(FieldBindings::Highlight::None));
    // The default -1 selects nothing, so a new register starts without a type until one is chosen
    // or set.
    fields_.add(Field::listEntry("RegType", cbRegisterType).shown(numberText).byDefault(-1));
    fields_.add(Field::text("RegisterName", tbRegisterName).byDefault(QString()));
    fields_.add(Field::listEntry("RegisterPort", cbPortNumber).shown(numberText).byDefault(0));
    // Entry 0 is the first in the list, so a new register starts at 38400 baud.
    fields_.add(Field::listEntry("RegisterBaudRate", cbBaudRate).shown(numberText).byDefault(0));
    // The first entry with the stored text's first character (case matters), else "Odd".
    fields_.add(Field::listEntry("RegisterParity", cbParity)
                    .shownBy([this](const QVariant& v) {
                        const QString parity = NullSafeStr(v).toString();
                        // Starts at 0, so an empty text or one that matches nothing ends at "Odd".
                        // "Even" and "E" both give 1, while "e" matches no entry and gives 0.
                        int index = 0;
                        for (int i = 0; i < cbParity->ListCount(); ++i) {
                            if (!parity.isEmpty() && cbParity->List(i).at(0) == parity.at(0)) {
                                index = i;
                                break;
                            }
                        }
                        cbParity->setListIndex(index);
                    })
                    .byDefault(0));
    fields_.add(Field::listEntry("RegisterDataBits", cbDataBits).shown(numberText).byDefault(0));
    fields_.add(Field::listEntry("RegisterStopBits", cbStopBits).shown(numberText).byDefault(0));
    // Typed as it stands on an add, but an empty number becomes Null on a change.
    fields_.add(Field::text("RegisterModemNumber", tbModemNumber).nullWhenEmpty(Saved::OnChange).byDefault(QString()));
    fields_.add(Field::yesNo("RegisterModemHangup", chkModemHangup)
                    .highlight(FieldBindings::Highlight::None)
                    .byDefault(false));
    // Position 3 is the fourth entry, "120".
    fields_.add(Field::listEntry("RegisterModemTimeout", cbModemTimeout).shown(numberText).byDefault(3));
    fields_.add(Field::listEntry("RegisterLogoWidth", cbLogoWidth).shown(numberText).byDefault(0));
    // Position 2 is "2". Text and position agree up to "9"; the empty entry after it puts "10" at
    // position 11.
    fields_.add(Field::listEntry("RegisterCommsRetries", cbRetries).shown(numberText).byDefault(2));
    // No control belongs to this column. A new register is stored with true, and a change leaves
    // the column alone.
    fields_.add(Field::constant("RegisterModified", true).saved(Saved::OnAdd));
    // Has no numberText, unlike the other lists, because its entries are the words "Yes" and "No".
    // The default is "Yes".
    fields_.add(Field::listEntry("RegisterCommsLog", cbCommsLog).byDefault(0));
    fields_.add(Field::text("RegisterNetName", tbNetworkName).byDefault(QString()));
    // The realm password is stored protected.
    fields_.add(Field::text("RegisterNetPassword", tbNetworkPassword)
                    .shown([](const QVariant& v) { return UnprotectRealmPassword(NullSafeStr(v).toString()); })
                    .stored([](const QString& t) { return QVariant(ProtectRealmPassword(t)); })
                    .byDefault(QString()));
    fields_.add(Field::option("RegisterTransportType", {&opTransport(0), &opTransport(1), &opTransport(2)})
                    .byDefault(0));
    // Gives fields_ the address of bCancelling, so it sees the flag's present value whenever it is
    // used.
    fields_.highlight(&bCancelling);
}

// Reads one register into the form. A number without a row shows the values of a new register;
// otherwise the bound fields are shown first, and the transport is then corrected for rows that
// hold no usable value.
void frCommSettings::readRegisterParams(const QString& regno)
{
    FS_PROC("frCommSettings", "Sub readRegisterParams", faults::fsArgs("regno", regno));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenSnapshot, platform::dao::Parameters{regno});
    if (rs->EOF_()) {
        // A register without a row: a new register's values, of type 3900.
        fields_.showDefaults();
        // Has to follow showDefaults, which leaves the type list without a selection.
        fields_.show(QStringLiteral("RegType"), 3900);
        rs->Close();
        return;
    }
    fields_.show(*rs);
    // Reads a column as text, with Null taken care of, for the values below. They belong to no
    // bound control, so fields_.show does not fetch them.
    auto str = [&](const char* column) { return NullSafeStr(rs->Fields(QString::fromLatin1(column)).Value()).toString(); };
    ECRDeveloperName = str("ECRDeveloperName");
    ECRBuildOptions = str("ECRBuildOptions");
    ECRDeveloperVersion = str("ECRDeveloperVersion");
    ECRModel = str("ECRModel");
    ECRVeltraBaseVersion = str("ECRVeltraBaseVersion");
    ECRSoftwareBuildDate = str("ECRSoftwareBuildDate");
    const QVariant stored = rs->Fields(QStringLiteral("RegisterTransportType")).Value();
    // Null is tested before the conversion, because asNumber would make it 0 and the row would
    // pass for one that was set to Serial.
    const int32_t transport = platform::dao::isNull(stored) ? -1 : asNumber(stored);
    if (transport < 0 || transport > 2) {
        // Rows written before the column existed (and values no writer stores).
        regno_type_t kind = 2;
        const auto type = int16_t(asNumber(rs->Fields(QStringLiteral("RegType")).Value()));
        // Works the transport out from the number itself. One that verifies as kind 1 gets a
        // network transport, MWS for the types that default to it and Web for the rest; other
        // numbers get Serial. This comes after fields_.show so that the choice made here is the
        // one that stays.
        if (verifyRegisterNumber(regno, kind, false) && kind == 1)
            opTransport(regtypes::defaultsToMws(type) ? 2 : 1).setValue(true);
        else
            opTransport(0).setValue(true);
    }
    rs->Close();
}

// Empties the form for a new entry. The number box needs its own line, since its binding has no
// default and its way of showing a value does nothing.
void frCommSettings::clearFields()
{
    FS_PROC("frCommSettings", "Sub clearFields");
    fields_.showDefaults();
    tbRegno->setText(QString());
}

// Enables or locks the form's controls in one sweep, labels included. The register list, the
// address label and the controls named with "bt" keep their state, and so does the type list when
// include_regtype is false.
void frCommSettings::SetNonButtonState(bool state, bool include_regtype)
{
    FS_PROC("frCommSettings", "Sub SetNonButtonState",
            faults::fsArgs("state", state, "include_regtype", include_regtype));
    for (QWidget* w : controls<QWidget>()) {
        // Passes over widgets that are not controls of this form's kind, such as those Qt builds
        // inside a control.
        if (!controlOf(w))
            continue;
        const QString name = w->objectName();
        // Goes by the start of the name, so a new button has to be named "bt..." to be left out.
        // cmdChangeRegType begins otherwise and is switched with the fields.
        if (name.startsWith(QLatin1String("bt")) || w == labelLocalIP || w == cbRegno ||
            (w == cbRegisterType && !include_regtype))
            continue;
        w->setEnabled(state);
    }
}

// Despite its name this switches labels: those of the register and its type, and the three label
// arrays. The address label is left alone. Disabling the captions along with the fields shows
// which settings do not apply.
void frCommSettings::SetNonLabelState(bool state)
{
    FS_PROC("frCommSettings", "Sub SetNonLabelState", faults::fsArgs("state", state));
    labelRegNo->setEnabled(state);
    lblRegType->setEnabled(state);
    for (auto* arr : {&lblCommon, &lblSerial, &lblTcp})
        for (auto& [i, l] : arr->members())
            l->setEnabled(state);
}

// Leaves open what a register reached over the network uses, and locks the serial settings. With
// add_Ecr true the type can be chosen as well; for an existing register it stays locked.
void frCommSettings::DisableNonTcpThings(bool add_Ecr)
{
    FS_PROC("frCommSettings", "Sub DisableNonTcpThings", faults::fsArgs("add_Ecr", add_Ecr));
    // Locks everything first, so that the lines below need to name just what opens. Called later,
    // it would undo them.
    SetNonButtonState(false, true);
    tbRegisterName->setEnabled(true);
    // The option buttons are children of this box, and Qt keeps the children of a disabled widget
    // disabled, so the box has to be opened too.
    frTransportType->setEnabled(true);
    opTransport(1).setEnabled(true);
    opTransport(2).setEnabled(true);
    // Serial is closed as a choice, which leaves Web and MWS.
    opTransport(0).setEnabled(false);
    if (add_Ecr) {
        // A new network register starts with MWS selected; for an existing one the present choice
        // stands.
        opTransport(2).setValue(true);
        cbRegisterType->setEnabled(true);
        lblRegType->setEnabled(true);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbCommsLog, cbLogoWidth, cbRetries, tbNetworkName, tbNetworkPassword})
        w->setEnabled(true);
    // lblSerial is left out on purpose, so the captions of the serial settings stay grey like
    // their fields.
    for (auto* arr : {&lblCommon, &lblTcp})
        for (auto& [i, l] : arr->members())
            l->setEnabled(true);
}

void frCommSettings::opTransport_Click(int Index)
{
    // The chosen option is read when the register is saved.
}

// Lets HandleUnloadMode decide whether the window may close while an entry is open.
void frCommSettings::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC("frCommSettings", "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // That function takes the VB form of the flag, a 16-bit number where true is -1. On the way
    // back a result other than 0 counts as a cancel.
    int16_t cancel = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, cancel, int16_t(UnloadMode));
    Cancel = cancel != 0;
}
