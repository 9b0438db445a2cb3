/*
 * Shows and edits the 25 keystrokes of one auto key of the chosen register. Choosing a register
 * opens the catalogue for its type and fills the auto key list; choosing an auto key loads its
 * codes into keySKSN_ and their names onto the buttons. Captions and codes have to change
 * together, because saving goes by the captions to see which keystrokes are used but writes the
 * codes. edit_ opens and closes the buttons, and its callbacks write the row or, on Cancel, read
 * it again.
 */
#include "editors/fr_auto_keys.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/frm_key_function.h"
#include "editors/keyboard_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <QKeyEvent>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using platform::dao::dbOpenTable;

namespace {

constexpr const char* kModule = "frAutoKeys";
// Colours are in blue-green-red order, so 0x00FFFF is full green and full red, which is yellow.
constexpr long kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
// More than a display text: Primary2Db compares captions with it to find the unused places.
const QString kInhibit = QStringLiteral("INHIBIT");

}  // namespace

// Builds the controls and wires their events. The register's data comes later, once the register
// frame reports a choice through ecr.chosen.
frAutoKeys::frAutoKeys() : FormInstance(QStringLiteral("frAutoKeys"))
{
    setCaption(QStringLiteral("Auto Keys"));
    setClientSizeTwips(9780, 6165);
    setBorderStyle(BorderStyle::FixedDialog);
    setStartUpPosition(StartUpPosition::CenterScreen);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = clientArea();

    fraAutoKey = new QGroupBox(QStringLiteral("Auto Key"), c);
    fraAutoKey->setObjectName(QStringLiteral("fraAutoKey"));
    fraAutoKey->setToolTip(QStringLiteral("Select the Auto Key to Edit"));
    placeTwips(fraAutoKey, 5760, 120, 1695, 1335);
    cboAutoKeyNum = new ComboBox(fraAutoKey, QStringLiteral("cboAutoKeyNum"));
    placeTwips(cboAutoKeyNum, 240, 480, 1215, 315);
    fraKeySequence = new QGroupBox(QStringLiteral("Key Sequence"), c);
    fraKeySequence->setObjectName(QStringLiteral("fraKeySequence"));
    fraKeySequence->setToolTip(QStringLiteral("The sequence of keystrokes when the Auto key is pressed."));
    placeTwips(fraKeySequence, 120, 1560, 9540, 2760);
    for (int i = 1; i <= 25; ++i) {
        // The keystrokes run down five columns of five. Number 7 has col 1 and row 1, which puts
        // it at x 1995 and y 780. The labels are indexed from 0 but the buttons from 1, so that a
        // button's index matches its SKSN column.
        const int col = (i - 1) / 5, row = (i - 1) % 5;
        const int x = 120 + col * 1875, y = 300 + row * 480;
        auto* number = lblKey.add(i - 1, new Label(fraKeySequence, {}, QString::number(i)));
        number->setFont(bold);
        number->setAlignment(vbRightJustify);
        placeTwips(number, x, y + 60, 300, 255);
        auto* key = cmdKey.add(i, new CommandButton(fraKeySequence, {}, QStringLiteral("Key")));
        key->setGraphical(true);
        placeTwips(key, x + 360, y, 1455, 405);
        // Key presses on the button pass through eventFilter below, which is how the quick-edit
        // keys get in.
        key->installEventFilter(this);
    }
    lblNoData = new Label(c, QStringLiteral("lblNoData"));
    lblNoData->setAlignment(vbCenter);
    lblNoData->setWordWrap(true);
    placeTwips(lblNoData, 120, 4440, 9540, 900);
    btEdit = new CommandButton(c, QStringLiteral("btEdit"), QStringLiteral("&Edit"));
    btEdit->setToolTip(QStringLiteral("Edit the current data"));
    placeTwips(btEdit, 5040, 5520, 1335, 405);
    btCancel = new CommandButton(c, QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"));
    btCancel->setToolTip(QStringLiteral("Cancel the current operation and restore the previous values"));
    btCancel->CausesValidation = false;
    placeTwips(btCancel, 6600, 5520, 1335, 405);
    btClose = new CommandButton(c, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->setToolTip(QStringLiteral("Close the form"));
    placeTwips(btClose, 8160, 5520, 1335, 405);

    // During an entry the button with the focus is yellow and the others white. The handlers do
    // nothing while UserCancelled is set, as closing an entry moves the focus and would otherwise
    // colour buttons that are being locked.
    cmdKey.wire([this](int index, CommandButton& key) {
        key.Click = [this, index] { cmdKey_Click(index); };
        key.GotFocus = [this, index] {
            if (!UserCancelled)
                cmdKey(index).setBackColor(kYellow);
        };
        key.LostFocus = [this, index] {
            if (!UserCancelled)
                cmdKey(index).setBackColor(kWhite);
        };
    });
    // This form has no Add or Delete, so those parts of the setup stay empty.
    EditCommands::Setup s;
    s.form = this;
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = btCancel;
    s.close = btClose;
    // The save finds its row by the register and the auto key chosen at that moment. If either
    // list could change during an entry, the keystrokes would be written to another row.
    s.lockedWhileOpen = {ecr.cbRegno, cboAutoKeyNum};
    s.enter.browsing = btEdit;
    s.hasRecords = [this] { return cboAutoKeyNum->ListCount() > 0; };
    edit_.setUp(std::move(s));
    // The order counts: the flag is cleared so that focus colours work again, the buttons are
    // enabled and painted white, and then the first one takes the focus and turns yellow. A
    // disabled button could not take it.
    edit_.opened = [this](int32_t) {
        UserCancelled = false;
        ChangeButtonState(true, kWhite);
        focusIfShown(&cmdKey(1));
    };
    edit_.save = [this](int32_t) { Primary2Db(); };
    edit_.saved = [this](int32_t) { ChangeButtonState(false, vbButtonFace); };
    // The flag goes up first so that the focus changes that follow paint nothing. showAutoKey then
    // restores the stored captions and codes before the buttons are locked.
    edit_.cancelled = [this](int32_t) {
        UserCancelled = true;
        showAutoKey();
        ChangeButtonState(false, vbButtonFace);
    };
    ecr.chosen = [this] { cbRegno_Click(); };
    cboAutoKeyNum->Click = [this] { cboAutoKeyNum_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btClose->Click = [this] { btClose_Click(); };
}

// Starts with an empty list, locked buttons and no catalogue open.
void frAutoKeys::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    cboAutoKeyNum->Clear();
    edit_.setState(EditCommands::Browsing);
    keyFunctionTableOpen = false;
    ChangeButtonState(false, vbButtonFace);
    // Nothing to edit until a register's auto key is shown.
    btEdit->setEnabled(false);
}

void frAutoKeys::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    ecr.activate(212);
}

void frAutoKeys::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("Cancel", Cancel, "UnloadMode", UnloadMode));
    HandleUnloadMode(edit_, Cancel, UnloadMode);
}

// The catalogue stays open while the form is in use, so it is closed here. Pointer and flag are
// reset together, as the other methods test them.
void frAutoKeys::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    if (keyFunctionTableOpen && rsKeyFunction)
        rsKeyFunction->Close();
    rsKeyFunction.reset();
    keyFunctionTableOpen = false;
}

// Opens the row of the auto key and register now chosen. An empty list text would convert to key
// number 0, so showAutoKey and btEdit_Click first make sure that an entry is selected. The caller
// closes the recordset.
platform::dao::RecordsetPtr frAutoKeys::autoKeyRow(int type)
{
    return TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM tblAutoKey WHERE KeyNumber = ? AND RegisterNumber = ?"), type,
        {cboAutoKeyNum->Text().toInt(), GetRegisterNumber(this)});
}

// Loads the chosen register: closes the previous catalogue, opens the one for this type, refills
// the auto key list and selects its first entry. A register without auto key rows goes to
// HandleNoData instead.
void frAutoKeys::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // The frame has shown the register and set currentComms.
    const QString regno = GetRegisterNumber(this);
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblAutoKey WHERE RegisterNumber = ? ORDER BY "
                                                        "KeyNumber"),
                                         dbOpenSnapshot, {regno});
    if (AnyData(*rs)) {
        // The next register may be of another type with another catalogue, so the old one is let
        // go first. If the new type has none, rsKeyFunction stays null and UpdateCmdButtons does
        // without names.
        if (keyFunctionTableOpen && rsKeyFunction)
            rsKeyFunction->Close();
        rsKeyFunction.reset();
        keyFunctionTableOpen = false;
        // A type whose catalogue the database lacks shows its codes without names.
        const QString table = autoKeyFunctionTable();
        if (catalogueExists(table)) {
            // Seek works on a table-type recordset with a current index, which is why the table is
            // opened directly and its first index selected. UpdateCmdButtons seeks the keystroke
            // code in that index.
            rsKeyFunction = TheDatabase->OpenRecordset(table, dbOpenTable);
            rsKeyFunction->setIndex(TheDatabase->TableDefs()(table).Indexes()(0).Name());
            keyFunctionTableOpen = true;
        }
        // Empties the list, so it has to come before the loop, or the numbers of the last register
        // would stay in it.
        Primary2Text();
        for (; !rs->EOF_(); rs->MoveNext())
            cboAutoKeyNum->AddItem(QString::number(rs->Fields(QStringLiteral("KeyNumber")).Value().toInt()));
        btEdit->setEnabled(true);
        cboAutoKeyNum->setEnabled(true);
        // Selecting the first entry is what brings its keystrokes up, through cboAutoKeyNum_Click.
        cboAutoKeyNum->setListIndex(0);
    } else {
        HandleNoData();
    }
    rs->Close();
    setMousePointer(vbDefault);
}

// Reads no data: it clears the auto key list and puts the editing help in the label that
// HandleNoData uses for its message.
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

// Reads the selected auto key from the database into the buttons, both on a new choice and to undo
// a cancelled entry. If the row is missing the buttons keep what they show.
void frAutoKeys::showAutoKey()
{
    if (cboAutoKeyNum->ListIndex() < 0)
        return;
    auto rs = autoKeyRow(dbOpenSnapshot);
    if (!rs->EOF_())
        UpdateCmdButtons(*rs);
    rs->Close();
}

// Fills captions and codes from the columns SKSN1 to SKSN25, looking up each name in the catalogue
// when one is open.
void frAutoKeys::UpdateCmdButtons(platform::dao::Recordset& rs_AK)
{
    FS_PROC(kModule, "Sub UpdateCmdButtons");
    for (int i = 1; i <= 25; ++i) {
        const int32_t code = int32_t(NullSafeNum(rs_AK.Fields(QStringLiteral("SKSN%1").arg(i)).Value()).toLongLong());
        // The stored code is kept even when no name is found for it, so saving writes back the
        // same number.
        keySKSN_[size_t(i)] = code;
        QString caption;
        if (rsKeyFunction) {
            rsKeyFunction->Seek(QStringLiteral("="), code);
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

// Opens the entry, but not before an auto key is selected, since the save would have no row to go
// to.
void frAutoKeys::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    UserCancelled = false;
    if (cboAutoKeyNum->ListIndex() < 0)
        return;  // no auto key shown: nothing to edit or write
    edit_.edit();
}

// Closes the gaps between the used keystrokes, then writes all 25 codes to the row. The order of
// the used ones is kept. If the row no longer exists, nothing is written.
void frAutoKeys::Primary2Db()
{
    FS_PROC(kModule, "Sub Primary2Db");
    // The used keystrokes to the front; the places they leave become INHIBIT.
    int j = 0;
    // j counts the keystrokes already in place at the front. With A, INHIBIT, B, C: A stays and j
    // is 1; place 2 is skipped; B moves to 2 and place 3 becomes INHIBIT; C moves to 3 and place 4
    // becomes INHIBIT. The target j + 1 is at or before i, so no keystroke still to be read is
    // overwritten.
    for (int i = 1; i <= 25; ++i) {
        if (cmdKey(i).Caption() == kInhibit)
            continue;
        if (i == j + 1) {
            j = i;
            continue;
        }
        // Caption and code move as a pair, and the copy comes before the old place is overwritten.
        cmdKey(j + 1).setCaption(cmdKey(i).Caption());
        keySKSN_[size_t(j + 1)] = keySKSN_[size_t(i)];
        cmdKey(i).setCaption(kInhibit);
        keySKSN_[size_t(i)] = kInhibitKey;
        ++j;
    }
    auto rs = autoKeyRow(dbOpenDynaset);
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

// Leaves the buttons with empty captions, which is also the sign by which cmdKey_Click and
// cmdKey_KeyPress refuse them.
void frAutoKeys::HandleNoData()
{
    FS_PROC(kModule, "Sub HandleNoData");
    for (int i = 1; i <= 25; ++i)
        cmdKey(i).setCaption({});
    ChangeButtonState(false, vbButtonFace);
    cboAutoKeyNum->Clear();
    btEdit->setEnabled(false);
    cboAutoKeyNum->setEnabled(false);
    lblNoData->setCaption(QStringLiteral("There is no Auto Key data for this ECR.  \r\n"
                                         "Before editing, you must 'Retrieve' the Auto Keys from the ECR."));
}

// Locks or opens the 25 buttons and paints them. Painting comes after enabling, so it has the last
// word over colours set by a focus change on the same button.
void frAutoKeys::ChangeButtonState(bool state, long backcolour)
{
    for (int i = 1; i <= 25; ++i) {
        cmdKey(i).setEnabled(state);
        cmdKey(i).setBackColor(backcolour);
    }
}

// Lets the user pick a function for one keystroke. The picker and this form exchange values
// through members: register type, key index and present code are set before it opens, and the new
// code, its text and KeyFunction are read afterwards.
void frAutoKeys::cmdKey_Click(int Index)
{
    FS_PROC(kModule, "Sub cmdKey_Click", faults::fsArgs("Index", Index));
    if (cmdKey(Index).Caption().isEmpty() || !edit_.open())
        return;
    currRegType = currentComms.regtype;
    currentKey = Index;
    currentSKSN = keySKSN_[size_t(Index)];
    chooseKeyGroupTable(int16_t(currRegType));
    setMousePointer(vbHourglass);
    // The modal call returns when the picker has closed, so its results can be read on the next
    // lines. With KeyFunction false the keystroke keeps its caption and code.
    frmKeyFunction::instance().Show(vbModal, this);
    if (!KeyFunction)
        return;
    cmdKey(Index).setCaption(currentSKSNdesc);
    keySKSN_[size_t(Index)] = currentSKSN;
    NextKey(Index);
}

// Applies a quick-edit key to one keystroke and moves on, so a sequence can be typed without the
// mouse. A character that is no quick-edit key changes nothing and leaves the focus in place.
void frAutoKeys::cmdKey_KeyPress(int Index, int& KeyAscii)
{
    FS_PROC(kModule, "Sub cmdKey_KeyPress", faults::fsArgs("Index", Index, "KeyAscii", KeyAscii));
    if (cmdKey(Index).Caption().isEmpty())
        return;
    QString caption;
    // Starts from the present code, so a key that supplies a caption but no code leaves the code
    // as it was.
    int32_t code = keySKSN_[size_t(Index)];
    if (!quickEditKey(QChar(KeyAscii), currentComms.regtype, caption, code))
        return;
    cmdKey(Index).setCaption(caption);
    keySKSN_[size_t(Index)] = code;
    NextKey(Index);
}

// Moves the focus one keystroke on, from 25 back to 1. A button that is disabled, itself or
// through a parent, is not given the focus.
void frAutoKeys::NextKey(int Index)
{
    FS_PROC(kModule, "Sub NextKey", faults::fsArgs("Index", Index));
    CommandButton& next = cmdKey(Index == 25 ? 1 : Index + 1);
    if (isEffectivelyEnabled(&next))
        next.setFocus();
}

bool frAutoKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A character typed on a keystroke button is a quick-edit key.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (const auto& [index, button] : cmdKey.members()) {
            if (button != watched)
                continue;
            const QString text = key->text();
            // Takes a single character above the space. Space is left to the button, which Qt
            // presses with it, and control characters such as Tab and Enter keep their usual work.
            if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != ' ') {
                int ascii = text.at(0).unicode();
                cmdKey_KeyPress(index, ascii);
                // Ends the event here, also for a character that quickEditKey turned down, so the
                // button does not handle it as well.
                return true;
            }
        }
    }
    return FormInstance::eventFilter(watched, event);
}
