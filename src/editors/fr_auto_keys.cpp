#include "editors/fr_auto_keys.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/frm_key_function.h"
#include "editors/keyboard_editor.h"
#include "editors/keyboard_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using platform::dao::dbOpenTable;

namespace {

constexpr const char* kModule = "frAutoKeys";
constexpr long kWhite = 0xFFFFFF;
constexpr long kYellow = 0x00FFFF;
const QString kInhibit = QStringLiteral("INHIBIT");

QString sksnColumn(int i)
{
    return QStringLiteral("SKSN") + QString::number(i);
}

}  // namespace

QuickEditKey quickEditKey(int16_t regtype, int KeyAscii)
{
    using regtypes::QuickEditKeys;
    const QuickEditKeys set = regtypes::keyboardFacts(regtype).quickEdit;
    const bool small = set == QuickEditKeys::Q801 || set == QuickEditKeys::Q820;
    const QChar c = QChar(KeyAscii).toUpper();
    auto key = [](const QString& caption, int32_t code) { return QuickEditKey{true, caption, true, code}; };
    if (c.isDigit() && c.unicode() < 128) {
        const int d = c.digitValue();
        return key(QString::number(d) + QStringLiteral("     KEY"), small ? d * 256 + 1 : 256 + d);
    }
    switch (c.unicode()) {
    case '.': return key(QStringLiteral("DEC POINT"), small ? 3 : 512);
    case 'X': return key(QStringLiteral("X"), small ? 4 : 1024);
    case 'S': return key(small ? QStringLiteral("SUB-TOTAL / #") : QStringLiteral("SUB TOTAL"), small ? 5 : 1280);
    case 'Z': return key(QStringLiteral("00"), small ? 2561 : 266);
    case 'I': return key(kInhibit, kInhibitKey);
    case 'T':
        switch (set) {
        case QuickEditKeys::Q801: return key(QStringLiteral("TL / NS"), 262);
        case QuickEditKeys::Q820: return key(QStringLiteral("NS / CA/AT"), 262);
        case QuickEditKeys::Q1010: return key(QStringLiteral("TL/CASH"), 1537);
        case QuickEditKeys::Q1200: return key(QStringLiteral("TL/CASH"), 2561);
        case QuickEditKeys::None: break;
        }
        return QuickEditKey{true, QStringLiteral("TL/CASH"), false, 0};
    default: return {};
    }
}

frAutoKeys::frAutoKeys() : FormInstance(QStringLiteral("frAutoKeys"))
{
    setUpKeyboardWindow(*this, QStringLiteral("Auto Keys"), 9780, 6165);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = clientArea();

    fraAutoKey = new QGroupBox(QStringLiteral("Auto Key"), c);
    fraAutoKey->setObjectName(QStringLiteral("fraAutoKey"));
    fraAutoKey->setToolTip(QStringLiteral("Select the Auto Key to Edit"));
    placeTwips(fraAutoKey, 5760, 120, 3840, 1335);
    cboAutoKeyNum = new ComboBox(fraAutoKey, QStringLiteral("cboAutoKeyNum"));
    placeTwips(cboAutoKeyNum, 1080, 540, 1680, 315);

    fraKeySequence = new QGroupBox(QStringLiteral("Key Sequence"), c);
    fraKeySequence->setObjectName(QStringLiteral("fraKeySequence"));
    fraKeySequence->setToolTip(QStringLiteral("The sequence of keystrokes when the Auto key is pressed."));
    placeTwips(fraKeySequence, 120, 1560, 9540, 3000);
    for (int i = 1; i <= kKeys; ++i) {
        const int col = (i - 1) / 5, row = (i - 1) % 5;
        auto* l = lblKey.add(i - 1, new Label(fraKeySequence, {}, QString::number(i)));
        l->setFont(bold);
        l->setAlignment(vbRightJustify);
        placeTwips(l, 60 + col * 1890, 360 + row * 520 + 60, 330, 255);
        auto* b = new CommandButton(fraKeySequence, QStringLiteral("cmdKey"), QStringLiteral("Key"));
        b->Index = i;
        b->setGraphical(true);
        placeTwips(b, 420 + col * 1890, 360 + row * 520, 1440, 435);
        b->Click = [this, i] { cmdKey_Click(i); };
        b->GotFocus = [this, i] { cmdKey_GotFocus(i); };
        b->LostFocus = [this, i] { cmdKey_LostFocus(i); };
        b->installEventFilter(this);
        cmdKey[size_t(i)] = b;
    }

    lblNoData = new Label(c, QStringLiteral("lblNoData"));
    lblNoData->setFont(bold);
    lblNoData->setAlignment(vbCenter);
    lblNoData->setWordWrap(true);
    placeTwips(lblNoData, 120, 4620, 9540, 900);

    auto button = [&](const QString& name, const QString& caption, const QString& tip, int x) {
        auto* b = new CommandButton(c, name, caption);
        b->setFont(bold);
        b->setToolTip(tip);
        placeTwips(b, x, 5640, 1215, 375);
        return b;
    };
    btEdit = button(QStringLiteral("btEdit"), QStringLiteral("&Edit"), QStringLiteral("Edit the current data"), 2760);
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"),
                      QStringLiteral("Cancel the current operation and restore the previous values"), 4260);
    btClose = button(QStringLiteral("btClose"), QStringLiteral("&Close"), QStringLiteral("Close the form"), 5760);

    ecr.chosen = [this] { cbRegno_Click(); };
    cboAutoKeyNum->Click = [this] { cboAutoKeyNum_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btClose->Click = [this] { btClose_Click(); };

    EditCommands::Setup s;
    s.form = this;
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = btCancel;
    s.close = btClose;
    s.enter.browsing = btEdit;
    s.lockedWhileOpen = {ecr.cbRegno, cboAutoKeyNum};
    s.hasRecords = [this] { return cboAutoKeyNum->ListCount() > 0; };
    edit_.setUp(std::move(s));
    edit_.opened = [this](int32_t) {
        ChangeButtonState(true, kWhite);
        focusIfShown(cmdKey[1]);
    };
    edit_.save = [this](int32_t) {
        compactKeystrokes();
        Primary2Db();
    };
    edit_.saved = [this](int32_t) { ChangeButtonState(false, vbButtonFace); };
    edit_.cancelled = [this](int32_t) {
        UserCancelled = true;
        cboAutoKeyNum_Click();
        ChangeButtonState(false, vbButtonFace);
    };
}

void frAutoKeys::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    cboAutoKeyNum->Clear();
    edit_.setState(EditCommands::Browsing);
    btCancel->setEnabled(false);
    btClose->setEnabled(true);
    setCancelButton(btClose);
    // Nothing to edit until a register with auto keys is shown.
    btEdit->setEnabled(false);
    keyFunctionTableOpen = false;
    ChangeButtonState(false, vbButtonFace);
}

void frAutoKeys::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    ecr.activate(212);
}

void frAutoKeys::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    const QString regno = ecr.registerNumber();
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblAutoKey WHERE RegisterNumber = ?"),
                                         dbOpenSnapshot, {regno});
    if (AnyData(*rs)) {
        rsAutoKey = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT * FROM tblAutoKey WHERE RegisterNumber = ? ORDER BY KeyNumber"), dbOpenSnapshot,
            {regno});
        if (keyFunctionTableOpen && rsKeyFunction)
            rsKeyFunction->Close();
        rsKeyFunction.reset();
        // A type whose catalogue the database lacks shows every code as unknown.
        const QString table = autoKeyFunctionTable();
        if (catalogueExists(table)) {
            auto& indexes = TheDatabase->TableDefs()(table).Indexes();
            if (indexes.Count() > 0) {
                rsKeyFunction = TheDatabase->OpenRecordset(table, dbOpenTable);
                rsKeyFunction->setIndex(indexes(0).Name());
            }
        }
        keyFunctionTableOpen = true;
        Primary2Text(*rsAutoKey);
    } else {
        HandleNoData();
    }
    rs->Close();
    setMousePointer(vbDefault);
}

void frAutoKeys::Primary2Text(platform::dao::Recordset& rs)
{
    FS_PROC(kModule, "Sub Primary2Text", faults::fsArgs("rs", "<Recordset>"));
    cboAutoKeyNum->Clear();
    if (!AnyData(rs)) {
        HandleNoData();
        return;
    }
    lblNoData->setCaption(QStringLiteral("To edit a keystroke, click on the key and select from the menu, \r\n"
                                         " or use the quick-edit keys; \r\n"
                                         "[0 to 9], [Z]=00, [.]=decimal point, [X]=multiply, \r\n"
                                         "[S]=sub-total, [T]=TL/CASH, [I]=INHIBIT"));
    btEdit->setEnabled(true);
    cboAutoKeyNum->setEnabled(true);
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        cboAutoKeyNum->AddItem(QString::number(rs.Fields(QStringLiteral("KeyNumber")).Value().toInt()));
    cboAutoKeyNum->setListIndex(0);
}

platform::dao::RecordsetPtr frAutoKeys::openShownAutoKey(int type)
{
    return TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM tblAutoKey WHERE KeyNumber = ? AND RegisterNumber = ?"), type,
        {cboAutoKeyNum->Text().toInt(), ecr.registerNumber()});
}

void frAutoKeys::cboAutoKeyNum_Click()
{
    FS_PROC(kModule, "Sub cboAutoKeyNum_Click");
    if (cboAutoKeyNum->ListIndex() < 0)
        return;
    rsAutoKey = openShownAutoKey(dbOpenSnapshot);
    UpdateCmdButtons(*rsAutoKey);
}

void frAutoKeys::UpdateCmdButtons(platform::dao::Recordset& rs_AK)
{
    FS_PROC(kModule, "Sub UpdateCmdButtons", faults::fsArgs("rs_AK", "<Recordset>"));
    if (!AnyData(rs_AK))
        return;
    for (int i = 1; i <= kKeys; ++i) {
        const int32_t code = rs_AK.Fields(sksnColumn(i)).Value().toInt();
        keySKSN_[size_t(i)] = code;
        QString caption;
        if (rsKeyFunction) {
            rsKeyFunction->Seek(QStringLiteral("="), code);
            if (!rsKeyFunction->NoMatch())
                caption = NullSafeStr(rsKeyFunction->Fields(QStringLiteral("KeyFunction")).Value()).toString();
        }
        // A code without a catalogue row shows a caption of its own, so that a
        // later keystroke never overwrites it as an empty one.
        if (caption.isEmpty())
            caption = code == kInhibitKey ? kInhibit : unknownKeyCaption();
        cmdKey[size_t(i)]->setCaption(caption);
        cmdKey[size_t(i)]->setBackColor(vbButtonFace);
    }
}

void frAutoKeys::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    UserCancelled = false;
    edit_.edit();
}

void frAutoKeys::cmdKey_Click(int Index)
{
    FS_PROC(kModule, "Sub cmdKey_Click", faults::fsArgs("Index", Index));
    CommandButton* b = cmdKey[size_t(Index)];
    if (b->Caption().isEmpty() || !edit_.open())
        return;
    currRegType = currentComms.regtype;
    currentKey = Index;
    currentSKSN = keySKSN_[size_t(Index)];
    // A type without key groups offers those of the register shown before;
    // with none at all there is nothing to pick from.
    chooseKeyGroupTable(int16_t(currRegType));
    if (KeyGroupTable.isEmpty() || !catalogueExists(KeyFunctionTable) || !catalogueExists(KeyGroupTable))
        return;
    KeyFunction = false;
    setMousePointer(vbHourglass);
    frmKeyFunction::instance().Show(vbModal, this);
    if (KeyFunction) {
        b->setCaption(currentSKSNdesc);
        keySKSN_[size_t(Index)] = currentSKSN;
        NextKey(Index);
    }
}

void frAutoKeys::cmdKey_KeyPress(int Index, int KeyAscii)
{
    FS_PROC(kModule, "Sub cmdKey_KeyPress", faults::fsArgs("Index", Index, "KeyAscii", KeyAscii));
    CommandButton* b = cmdKey[size_t(Index)];
    if (b->Caption().isEmpty())
        return;
    const QuickEditKey key = quickEditKey(currentComms.regtype, KeyAscii);
    if (!key.isKey)
        return;
    b->setCaption(key.caption);
    if (key.hasCode)
        keySKSN_[size_t(Index)] = key.code;
    NextKey(Index);
}

void frAutoKeys::NextKey(int Index)
{
    FS_PROC(kModule, "Sub NextKey", faults::fsArgs("Index", Index));
    focusIfShown(cmdKey[size_t(Index == kKeys ? 1 : Index + 1)]);
}

void frAutoKeys::cmdKey_GotFocus(int Index)
{
    FS_PROC(kModule, "Sub cmdKey_GotFocus", faults::fsArgs("Index", Index));
    if (!UserCancelled)
        cmdKey[size_t(Index)]->setBackColor(kYellow);
}

void frAutoKeys::cmdKey_LostFocus(int Index)
{
    FS_PROC(kModule, "Sub cmdKey_LostFocus", faults::fsArgs("Index", Index));
    if (!UserCancelled)
        cmdKey[size_t(Index)]->setBackColor(kWhite);
}

bool frAutoKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* b = dynamic_cast<CommandButton*>(watched);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (b && b->isEnabled() && text.size() == 1 && text.at(0).isPrint() && text.at(0) != QLatin1Char(' ')) {
            cmdKey_KeyPress(b->Index, text.at(0).unicode());
            return true;
        }
    }
    return FormInstance::eventFilter(watched, event);
}

void frAutoKeys::compactKeystrokes()
{
    FS_PROC(kModule, "Sub compactKeystrokes");
    int j = 0;
    for (int i = 1; i <= kKeys; ++i) {
        if (cmdKey[size_t(i)]->Caption() == kInhibit)
            continue;
        if (i == j + 1) {
            j = i;
            continue;
        }
        cmdKey[size_t(j + 1)]->setCaption(cmdKey[size_t(i)]->Caption());
        keySKSN_[size_t(j + 1)] = keySKSN_[size_t(i)];
        cmdKey[size_t(i)]->setCaption(kInhibit);
        keySKSN_[size_t(i)] = kInhibitKey;
        ++j;
    }
}

void frAutoKeys::Primary2Db()
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("rs", "<Recordset>"));
    rsAutoKey = openShownAutoKey(dbOpenDynaset);
    if (!AnyData(*rsAutoKey))
        return;
    rsAutoKey->Edit();
    for (int i = 1; i <= kKeys; ++i)
        rsAutoKey->Fields(sksnColumn(i)).setValue(keySKSN_[size_t(i)]);
    rsAutoKey->Update();
}

void frAutoKeys::HandleNoData()
{
    FS_PROC(kModule, "Sub HandleNoData");
    for (int i = 1; i <= kKeys; ++i)
        cmdKey[size_t(i)]->setCaption(QString());
    ChangeButtonState(false, vbButtonFace);
    btCancel->setEnabled(false);
    btClose->setEnabled(true);
    setCancelButton(btClose);
    btEdit->setEnabled(false);
    cboAutoKeyNum->Clear();
    cboAutoKeyNum->setEnabled(false);
    lblNoData->setCaption(QStringLiteral("There is no Auto Key data for this ECR.  \r\n"
                                         "Before editing, you must 'Retrieve' the Auto Keys from the ECR."));
}

void frAutoKeys::ChangeButtonState(bool state, long backcolour)
{
    FS_PROC(kModule, "Sub ChangeButtonState", faults::fsArgs("state", state, "backcolour", backcolour));
    for (int i = 1; i <= kKeys; ++i) {
        cmdKey[size_t(i)]->setEnabled(state);
        cmdKey[size_t(i)]->setBackColor(backcolour);
    }
}

void frAutoKeys::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    edit_.cancel();
}

void frAutoKeys::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    ecr.close(true);
}

void frAutoKeys::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    int16_t cancel = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, cancel, int16_t(UnloadMode));
    Cancel = cancel != 0;
}

void frAutoKeys::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    if (keyFunctionTableOpen && rsKeyFunction)
        rsKeyFunction->Close();
    rsKeyFunction.reset();
    rsAutoKey.reset();
    keyFunctionTableOpen = false;
}
