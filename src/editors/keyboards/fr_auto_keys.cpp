/*
 * Edits the keystroke sequences of a register's auto keys, one tblAutoKey row of 25 codes at a
 * time. Choosing a register opens the key name catalogue for its type and fills the list of auto
 * keys; choosing one of these loads its codes into keySKSN_ and their names onto the buttons.
 * While an entry is open, a keystroke changes through the frmKeyFunction dialog or a typed
 * quick-edit character. Caption and code of a button must change together, since Primary2Db judges
 * by the caption and stores the code.
 */
#include "editors/keyboards/fr_auto_keys.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/keyboards/frm_key_function.h"
#include "editors/keyboards/keyboard_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <array>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using platform::dao::dbOpenTable;

namespace {

constexpr const char* kModule = "frAutoKeys";
constexpr long kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
const QString kInhibit = QStringLiteral("INHIBIT");

using F = frAutoKeys;
constexpr WindowRow kWindow = {"Auto Keys", BorderStyle::FixedDialog, StartUpPosition::CenterScreen, 9780, 6165};
constexpr FontSpec kDialog = {"MS Sans Serif", 8.25};
constexpr ControlRow kFrames[] = {
    {.kind = Kind::Frame, .name = "fraAutoKey", .caption = "Auto Key", .rect = {5760, 120, 1695, 1335},
     .tip = "Select the Auto Key to Edit", .member = to<&F::fraAutoKey>},
    {.kind = Kind::Combo, .name = "cboAutoKeyNum", .rect = {240, 480, 1215, 315}, .parent = "fraAutoKey",
     .member = to<&F::cboAutoKeyNum>, .click = call<&F::cboAutoKeyNum_Click>},
    {.kind = Kind::Frame, .name = "fraKeySequence", .caption = "Key Sequence", .rect = {120, 1560, 9540, 2760},
     .tip = "The sequence of keystrokes when the Auto key is pressed.", .member = to<&F::fraKeySequence>},
};
// The 25 keystrokes, five to a column, each a number and its button.
constexpr const char* kNumbers[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
                                    "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25"};
constexpr auto kKeys = [] {
    std::array<ControlRow, 50> rows{};
    // Label and button alternate in the table. For i = 7 the column is 7 / 5 = 1 and the place in
    // it 7 % 5 = 2, giving x = 1995 and y = 1260 for the number "8". Labels keep index i, but
    // buttons take i + 1, so that cmdKey(8) belongs to field SKSN8.
    for (int i = 0; i < 25; ++i) {
        const int x = 120 + i / 5 * 1875, y = 300 + i % 5 * 480;
        rows[size_t(2 * i)] = {.kind = Kind::Label, .name = "lblKey", .caption = kNumbers[i],
                               .rect = {x, y + 60, 300, 255}, .parent = "fraKeySequence", .index = i,
                               .flags = flag::AlignRight | flag::Bold, .font = kDialog, .member = to<&F::lblKey>};
        rows[size_t(2 * i + 1)] = {.kind = Kind::Button, .name = "cmdKey", .caption = "Key",
                                   .rect = {x + 360, y, 1455, 405}, .parent = "fraKeySequence", .index = i + 1,
                                   .flags = flag::Graphical, .member = to<&F::cmdKey>};
    }
    return rows;
}();
constexpr ControlRow kCommands[] = {
    {.kind = Kind::Label, .name = "lblNoData", .rect = {120, 4440, 9540, 900},
     .flags = flag::AlignCenter | flag::WordWrap, .member = to<&F::lblNoData>},
    {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {5040, 5520, 1335, 405},
     .tip = "Edit the current data", .member = to<&F::btEdit>, .click = call<&F::btEdit_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {6600, 5520, 1335, 405},
     .tip = "Cancel the current operation and restore the previous values", .flags = flag::NoValidation,
     .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {8160, 5520, 1335, 405},
     .tip = "Close the form", .member = to<&F::btClose>, .click = call<&F::btClose_Click>},
};
}  // namespace

frAutoKeys::frAutoKeys() : FormInstance(QStringLiteral("frAutoKeys"))
{
    setUpWindow(*this, kWindow);
    // The frames come first because the rows of kKeys name fraKeySequence as their parent.
    buildControls(*this, kFrames);
    buildControls(*this, kKeys);
    buildControls(*this, kCommands);

    cmdKey.wire([this](int index, CommandButton& key) {
        key.installEventFilter(this);  // a typed character is a quick-edit key
        key.Click = [this, index] { cmdKey_Click(index); };
        // Yellow marks the keystroke that has the focus and white the others. Once UserCancelled
        // is set, focus changes no longer repaint the buttons while the form goes back to
        // browsing.
        key.GotFocus = [this, index] {
            if (!UserCancelled)
                cmdKey(index).setBackColor(kYellow);
        };
        key.LostFocus = [this, index] {
            if (!UserCancelled)
                cmdKey(index).setBackColor(kWhite);
        };
    });
    EditCommands::Setup s;
    s.form = this;
    // Only an edit pair is given and no add pair: as the text in HandleNoData says, auto keys have
    // to be retrieved from the ECR before they can be edited.
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = btCancel;
    s.close = btClose;
    // autoKeyRow reads the register and the key number from the form at the time of saving, so
    // changing either list during an entry would write the sequence into another row.
    s.lockedWhileOpen = {ecr.cbRegno, cboAutoKeyNum};
    s.enter.browsing = btEdit;
    s.hasRecords = [this] { return cboAutoKeyNum->ListCount() > 0; };
    edit_.setUp(std::move(s));
    edit_.opened = [this](int32_t) {
        UserCancelled = false;
        ChangeButtonState(true, kWhite);
        focusIfShown(&cmdKey(1));
    };
    edit_.save = [this](int32_t) { Primary2Db(); };
    edit_.saved = [this](int32_t) { ChangeButtonState(false, vbButtonFace); };
    edit_.cancelled = [this](int32_t) {
        // Set before the reload, so that the focus handlers keep quiet while the buttons are
        // reset. showAutoKey then reads the row again, which replaces both the captions and the
        // codes in keySKSN_.
        UserCancelled = true;
        showAutoKey();
        ChangeButtonState(false, vbButtonFace);
    };
    ecr.chosen = [this] { cbRegno_Click(); };
}

void frAutoKeys::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    cboAutoKeyNum->Clear();
    edit_.setState(EditCommands::Browsing);
    keyFunctionTableOpen = false;
    ChangeButtonState(false, vbButtonFace);
    // Nothing to edit until a register's auto key is shown.
    btEdit->setEnabled(false);
    // The list is read before the window shows: a database another program
    // holds keeps the window closed.
    ecr.fill(212);
    ecr.loaded();
}

void frAutoKeys::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // Later activations leave the focus where it is, so coming back to the window does not pull it
    // away from a keystroke being edited.
    if (firstActivation())
        focusIfShown(ecr.cbRegno);
    setMousePointer(vbDefault);
}

void frAutoKeys::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("Cancel", Cancel, "UnloadMode", UnloadMode));
    HandleUnloadMode(edit_, Cancel, UnloadMode);
}

void frAutoKeys::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    // The catalogue stays open between key choices because UpdateCmdButtons seeks in it, so it is
    // closed here at the latest.
    if (keyFunctionTableOpen && rsKeyFunction)
        rsKeyFunction->Close();
    rsKeyFunction.reset();
    keyFunctionTableOpen = false;
}

platform::dao::RecordsetPtr frAutoKeys::autoKeyRow(int type)
{
    // Callers pass a snapshot type to show the row and a dynaset type to write it, and close the
    // recordset themselves. The row may be missing, so they test EOF_ first.
    return TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM tblAutoKey WHERE KeyNumber = ? AND RegisterNumber = ?"), type,
        {cboAutoKeyNum->Text().toInt(), GetRegisterNumber(this)});
}

void frAutoKeys::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // The frame has shown the register and set currentComms.
    const QString regno = GetRegisterNumber(this);
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblAutoKey WHERE RegisterNumber = ? ORDER BY "
                                                        "KeyNumber"),
                                         dbOpenSnapshot, {regno});
    if (AnyData(*rs)) {
        // The catalogue depends on the register type, so the one opened for the previous register
        // is closed before another is chosen.
        if (keyFunctionTableOpen && rsKeyFunction)
            rsKeyFunction->Close();
        rsKeyFunction.reset();
        keyFunctionTableOpen = false;
        // A type whose catalogue the database lacks shows its codes without names.
        const QString table = autoKeyFunctionTable();
        if (catalogueExists(table)) {
            rsKeyFunction = TheDatabase->OpenRecordset(table, dbOpenTable);
            // Seek works on a table recordset only after an index is set. The table's first index
            // is taken, so that has to be the one on the key code.
            rsKeyFunction->setIndex(TheDatabase->TableDefs()(table).Indexes()(0).Name());
            keyFunctionTableOpen = true;
        }
        // Empties the key list, so it must run before the loop that fills it; otherwise the
        // numbers of the previous register would remain.
        Primary2Text();
        for (; !rs->EOF_(); rs->MoveNext())
            cboAutoKeyNum->AddItem(QString::number(rs->Fields(QStringLiteral("KeyNumber")).Value().toInt()));
        btEdit->setEnabled(true);
        cboAutoKeyNum->setEnabled(true);
        // Selecting the first entry raises the list's Click, which shows that auto key. For this
        // reason it comes last, once the catalogue is open and the list filled.
        cboAutoKeyNum->setListIndex(0);
    } else {
        HandleNoData();
    }
    rs->Close();
    setMousePointer(vbDefault);
}

void frAutoKeys::Primary2Text()
{
    FS_PROC(kModule, "Sub Primary2Text");
    cboAutoKeyNum->Clear();
    lblNoData->setCaption(QStringLiteral("To edit a keystroke, click on the key and select from the menu, \r\n"
                                         " or use the quick-edit keys; \r\n"
                                         "[0 to 9], [Z]=00, [.]=decimal point, [X]=multiply, \r\n"
                                         "[S]=sub-total, [T]=TL/CASH, [I]=INHIBIT"));
}

void frAutoKeys::cboAutoKeyNum_Click()
{
    FS_PROC(kModule, "Sub cboAutoKeyNum_Click");
    showAutoKey();
}

void frAutoKeys::showAutoKey()
{
    // With no entry selected there is no key number to look up, and the buttons keep what they
    // show.
    if (cboAutoKeyNum->ListIndex() < 0)
        return;
    auto rs = autoKeyRow(dbOpenSnapshot);
    if (!rs->EOF_())
        UpdateCmdButtons(*rs);
    rs->Close();
}

void frAutoKeys::UpdateCmdButtons(platform::dao::Recordset& rs_AK)
{
    FS_PROC(kModule, "Sub UpdateCmdButtons");
    for (int i = 1; i <= 25; ++i) {
        const int32_t code = int32_t(NullSafeNum(rs_AK.Fields(QStringLiteral("SKSN%1").arg(i)).Value()).toLongLong());
        // The code is kept whether or not the catalogue knows it, so an unnamed keystroke is
        // written back unchanged when the entry is saved.
        keySKSN_[size_t(i)] = code;
        QString caption;
        if (rsKeyFunction) {
            rsKeyFunction->Seek(QStringLiteral("="), code);
            // After a failed Seek there is no current record, so the name may be read only on a
            // match.
            if (!rsKeyFunction->NoMatch())
                caption = NullSafeStr(rsKeyFunction->Fields(QStringLiteral("KeyFunction")).Value()).toString();
        }
        // A code the catalogue does not name gets a caption of its own, never
        // "INHIBIT", so that Ok keeps it.
        if (caption.isEmpty())
            caption = code == kInhibitKey ? kInhibit : kUnknownKey;
        cmdKey(i).setCaption(caption);
        cmdKey(i).setBackColor(vbButtonFace);
    }
}

void frAutoKeys::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    UserCancelled = false;
    // Without this test Ok could later be pressed on buttons that belong to no row.
    if (cboAutoKeyNum->ListIndex() < 0)
        return;  // no auto key shown: nothing to edit or write
    edit_.edit();
}

void frAutoKeys::Primary2Db()
{
    FS_PROC(kModule, "Sub Primary2Db");
    // The used keystrokes to the front; the places they leave become INHIBIT.
    int j = 0;
    // j counts the used keystrokes already packed at the front. With A, INHIBIT, B, INHIBIT, C,
    // the A stays (j = 1), B moves from 3 to 2 (j = 2) and C from 5 to 3 (j = 3), leaving A, B, C
    // and INHIBIT in the rest. Order is kept, and no used keystroke is overwritten because j + 1
    // is never beyond i.
    for (int i = 1; i <= 25; ++i) {
        // The test goes by caption, not code. That is why UpdateCmdButtons gives an unnamed code a
        // caption other than INHIBIT: it would be dropped here.
        if (cmdKey(i).Caption() == kInhibit)
            continue;
        if (i == j + 1) {
            j = i;
            continue;
        }
        cmdKey(j + 1).setCaption(cmdKey(i).Caption());
        keySKSN_[size_t(j + 1)] = keySKSN_[size_t(i)];
        cmdKey(i).setCaption(kInhibit);
        keySKSN_[size_t(i)] = kInhibitKey;
        ++j;
    }
    auto rs = autoKeyRow(dbOpenDynaset);
    // Updates an existing row only; the form does not create auto keys. All 25 fields are written,
    // as packing may have moved any of them.
    if (!rs->EOF_()) {
        rs->Edit();
        for (int i = 1; i <= 25; ++i)
            rs->Fields(QStringLiteral("SKSN%1").arg(i)).setValue(keySKSN_[size_t(i)]);
        rs->Update();
    }
    rs->Close();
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

void frAutoKeys::HandleNoData()
{
    FS_PROC(kModule, "Sub HandleNoData");
    // An empty caption also marks a button as having no keystroke: cmdKey_Click and
    // cmdKey_KeyPress both return at once on it.
    for (int i = 1; i <= 25; ++i)
        cmdKey(i).setCaption({});
    ChangeButtonState(false, vbButtonFace);
    // The empty list also makes hasRecords answer false to edit_.
    cboAutoKeyNum->Clear();
    btEdit->setEnabled(false);
    cboAutoKeyNum->setEnabled(false);
    lblNoData->setCaption(QStringLiteral("There is no Auto Key data for this ECR.  \r\n"
                                         "Before editing, you must 'Retrieve' the Auto Keys from the ECR."));
}

void frAutoKeys::ChangeButtonState(bool state, long backcolour)
{
    for (int i = 1; i <= 25; ++i) {
        // The colour is set after the enabled state, because disabling the button with the focus
        // can raise LostFocus, which paints it white.
        cmdKey(i).setEnabled(state);
        cmdKey(i).setBackColor(backcolour);
    }
}

void frAutoKeys::cmdKey_Click(int Index)
{
    FS_PROC(kModule, "Sub cmdKey_Click", faults::fsArgs("Index", Index));
    if (cmdKey(Index).Caption().isEmpty() || !edit_.open())
        return;
    // The dialog is given its input through shared variables: the register type, the keystroke
    // number, its present code and the key group table. They must be set before Show, which is
    // modal and returns only when the dialog has closed.
    currRegType = currentComms.layout.regtype;
    currentKey = Index;
    currentSKSN = keySKSN_[size_t(Index)];
    chooseKeyGroupTable(int16_t(currRegType));
    setMousePointer(vbHourglass);
    frmKeyFunction::instance().Show(vbModal, this);
    // KeyFunction tells whether a choice was made. If not, the caption and code stay as they were
    // and the focus does not move on.
    if (!KeyFunction)
        return;
    cmdKey(Index).setCaption(currentSKSNdesc);
    keySKSN_[size_t(Index)] = currentSKSN;
    NextKey(Index);
}

void frAutoKeys::cmdKey_KeyPress(int Index, int& KeyAscii)
{
    FS_PROC(kModule, "Sub cmdKey_KeyPress", faults::fsArgs("Index", Index, "KeyAscii", KeyAscii));
    if (cmdKey(Index).Caption().isEmpty())
        return;
    QString caption;
    // Starts from the present code, and nothing is stored unless quickEditKey accepts the
    // character, so an unknown one leaves the keystroke unchanged.
    int32_t code = keySKSN_[size_t(Index)];
    if (!quickEditKey(QChar(KeyAscii), currentComms.layout.regtype, caption, code))
        return;
    cmdKey(Index).setCaption(caption);
    keySKSN_[size_t(Index)] = code;
    NextKey(Index);
}

void frAutoKeys::NextKey(int Index)
{
    FS_PROC(kModule, "Sub NextKey", faults::fsArgs("Index", Index));
    // Wraps round from 25 to 1, so a sequence can be typed without touching the mouse.
    CommandButton& next = cmdKey(Index == 25 ? 1 : Index + 1);
    if (isEffectivelyEnabled(&next))
        next.setFocus();
}

bool frAutoKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A character typed on a keystroke button is a quick-edit key.
    if (event->type() == QEvent::KeyPress) {
        // The cast relies on the event type tested just before. Qt hands the button's events to
        // this filter first, so a character is caught before the button reacts to it.
        auto* key = static_cast<QKeyEvent*>(event);
        for (const auto& [index, button] : cmdKey.members()) {
            if (button != watched)
                continue;
            const QString text = key->text();
            // Control characters such as Tab and Enter lie below 32, and arrow keys carry no text,
            // so they keep their usual effect. Space is let through because it presses the focused
            // button, which opens the key menu.
            if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != ' ') {
                int ascii = text.at(0).unicode();
                cmdKey_KeyPress(index, ascii);
                // The character counts as handled even when it is no quick-edit key, so it does
                // not travel on to the button or the form.
                return true;
            }
        }
    }
    return FormInstance::eventFilter(watched, event);
}
