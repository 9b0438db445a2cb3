/*
 * Edits what one direct key enters on the keyboard levels, in a modal dialog opened from frDKeys.
 * Form_Load takes the key, its list entry and the level width from what frDKeys has set
 * beforehand, and splits a stored level text into a kind and a number. Level 1's kind decides
 * which kinds the lower levels offer, so cboKeyType_Click and SetupTypeListboxes call each other,
 * with SkipTypeClickEvent breaking the loop. btOk_Click builds the level texts again, writes the
 * DirectKey row before DirectKeyList, and reports through frDKeys::editOK.
 */
#include "editors/keyboards/fr_dkey_edit.h"

#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_dkeys.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <array>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;

namespace {

constexpr const char* kModule = "frDkeyEdit";
constexpr long kWhite = 0xFFFFFF;
// Padding for numbers: put in front and cut to the last 2W characters, it serves a W of up to 7.
// With W = 3, "1234" becomes "001234".
const QString kZeros = QStringLiteral("00000000000000");

using F = frDkeyEdit;
constexpr WindowRow kWindow = {"Direct Key Editor", BorderStyle::FixedDialog, StartUpPosition::CenterOwner, 7080,
                               3840};
constexpr ControlRow kFrame[] = {
    {.kind = Kind::Frame, .name = "fraDkeyType", .caption = "Direct Key Level Settings",
     .rect = {120, 600, 6840, 2520}, .member = to<&F::fraDkeyType>},
};
// The ten levels, five to a column, each a caption, its kind and its code.
constexpr const char* kLevelCaptions[] = {"Level 1:", "Level 2:", "Level 3:", "Level 4:", "Level 5:",
                                          "Level 6:", "Level 7:", "Level 8:", "Level 9:", "Level 10:"};
// Three rows a level, at 3i, 3i + 1 and 3i + 2. Level 7 has i = 6, so x = 3480 and y = 300 + 1 *
// 420 = 720.
constexpr auto kLevels = [] {
    std::array<ControlRow, 30> rows{};
    for (int i = 0; i < 10; ++i) {
        const int x = i < 5 ? 120 : 3480, y = 300 + (i % 5) * 420;
        rows[size_t(3 * i)] = {.kind = Kind::Label, .name = "Label1", .caption = kLevelCaptions[i],
                               .rect = {x, y + 45, 735, 255}, .parent = "fraDkeyType", .index = i,
                               .member = to<&F::Label1>};
        rows[size_t(3 * i + 1)] = {.kind = Kind::Combo, .name = "cboKeyType", .rect = {x + 750, y, 1095, 315},
                                   .parent = "fraDkeyType", .index = i, .member = to<&F::cboKeyType>};
        rows[size_t(3 * i + 2)] = {.kind = Kind::Masked, .name = "medLevel", .rect = {x + 1905, y, 1335, 315},
                                   .parent = "fraDkeyType", .index = i, .maxLength = 14, .member = to<&F::medLevel>};
    }
    return rows;
}();
constexpr std::uint32_t kShown = flag::Locked | flag::AlignRight | flag::Bold;
constexpr FontSpec kDialog = {"MS Sans Serif", 8.25};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "Label2", .caption = "Direct Key", .rect = {120, 165, 855, 255}, .index = 0,
     .member = to<&F::Label2>},
    {.kind = Kind::Text, .name = "txtDK", .rect = {1020, 120, 615, 315}, .flags = kShown, .font = kDialog,
     .back = vbButtonFace, .member = to<&F::txtDK>},
    {.kind = Kind::Label, .name = "Label2", .caption = "Free Key", .rect = {1860, 165, 735, 255}, .index = 1,
     .member = to<&F::Label2>},
    {.kind = Kind::Text, .name = "txtFK", .rect = {2640, 120, 615, 315}, .flags = kShown, .font = kDialog,
     .back = vbButtonFace, .member = to<&F::txtFK>},
    {.kind = Kind::Button, .name = "btOK", .caption = "OK", .rect = {4440, 3300, 1155, 375},
     .tip = "Save the displayed settings", .flags = flag::Default, .member = to<&F::btOK>,
     .click = call<&F::btOk_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Cancel", .rect = {5760, 3300, 1155, 375},
     .tip = "Discard the changes and close this form", .flags = flag::Cancel | flag::NoValidation,
     .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
};

}  // namespace

frDkeyEdit::frDkeyEdit() : FormInstance(QStringLiteral("frDkeyEdit"))
{
    setUpWindow(*this, kWindow);
    // The frame comes first, because the rows of kLevels name it as their parent.
    buildControls(*this, kFrame);
    buildControls(*this, kLevels);
    buildControls(*this, kControls);
    // The key's numbers are shown, never visited.
    txtDK->setFocusPolicy(Qt::NoFocus);
    txtFK->setFocusPolicy(Qt::NoFocus);

    cboKeyType.wire([this](int index, ComboBox& box) { box.Click = [this, index] { cboKeyType_Click(index); }; });
    medLevel.wire([this](int index, MaskEdBox& box) {
        box.GotFocus = [this, index] { HandleGotFocus(&medLevel(index), bCancelling); };
        box.LostFocus = [this, index] { HandleLostFocus(&medLevel(index), bCancelling); };
        box.Validate = [this, index](bool& Cancel) { medLevel_Validate(index, Cancel); };
    });
}

// Empty while nothing is chosen, which matches none of the three kinds; the callers then leave the
// level alone.
QString frDkeyEdit::kindOf(int Index) const
{
    return cboKeyType(Index).Text();
}

void frDkeyEdit::setBoxEnabled(int Index, bool enabled)
{
    MaskEdBox& box = medLevel(Index);
    box.setEnabled(enabled);
    box.setBackColor(enabled ? kWhite : vbButtonFace);
}

// Needs CurrentGridRow, CurrentDirectKey, CurrentFreeKey and LevelBytes set in frDKeys before the
// dialog is shown.
void frDkeyEdit::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    const frDKeys& keys = frDKeys::instance();
    txtDK->setText(QString::number(keys.CurrentDirectKey).rightJustified(3, QLatin1Char(' ')).right(3));
    txtFK->setText(QString::number(keys.CurrentFreeKey).rightJustified(3, QLatin1Char(' ')).right(3));
    // Setting a list index below runs cboKeyType_Click, which is wanted to shape and enable the
    // box, but it must not rebuild the lists while the levels are being filled.
    SkipTypeClickEvent = true;
    bCancelling = false;
    width_ = keys.LevelBytes;
    const DirectKeyEntry entry = size_t(keys.CurrentGridRow) < DirectKeyList.size()
                                     ? DirectKeyList[size_t(keys.CurrentGridRow)]
                                     : DirectKeyEntry{};
    const int16_t n = NumberOfKeyboardLevels(currentComms.layout.regtype);
    for (int i = 1; i <= 10; ++i) {
        const int x = i - 1;
        medLevel(x).setMask({});
        if (i > n) {
            Label1(x).setVisible(false);
            cboKeyType(x).setVisible(false);
            medLevel(x).setVisible(false);
            continue;
        }
        const QString t = entry.CodeLevel[size_t(x)];
        // FF inhibits, FE marks a department, and anything else is a PLU. An empty text thus
        // counts as a PLU, and on level 1 is padded to zeros.
        const QString k = t.left(2);
        // Level 1 has to be settled first: it fills the lists, and the branches for the lower
        // levels test OrigLevelOneSetting.
        if (i == 1) {
            const bool plu = k != QLatin1String("FF") && k != QLatin1String("FE");
            SetupTypeListboxes(plu);
            OrigLevelOneSetting = k == QLatin1String("FF") ? 0 : k == QLatin1String("FE") ? 2 : 1;
        }
        if (k == QLatin1String("FF")) {
            cboKeyType(x).setListIndex(0);
        } else if (k == QLatin1String("FE") && i == 1) {
            // The text goes in before the kind, since choosing the kind reshapes what the box
            // holds: with W = 3, "FE0012" is cut to "12".
            medLevel(x).setText(t);
            cboKeyType(x).setListIndex(2);
        } else if (k != QLatin1String("FE") && OrigLevelOneSetting == 1) {
            medLevel(x).setText(t);
            cboKeyType(x).setListIndex(1);
        } else {
            // A department below level 1, or a PLU while level 1 is none: no
            // kind, and nothing to type until one is chosen.
            medLevel(x).setText({});
            setBoxEnabled(x, false);
        }
    }
    setCaption(QStringLiteral("Editing Direct Keys for ECR ") + keys.ecr.registerNumber());
    SkipTypeClickEvent = false;
    setMousePointer(vbDefault);
}

// Refills the lists to suit level 1's kind. The order of the entries fixes the indexes used in
// Form_Load: 0 Inhibit, 1 PLU, 2 Dept. A lower level offers PLU only when plu is true.
void frDkeyEdit::SetupTypeListboxes(bool plu)
{
    FS_PROC(kModule, "Sub SetupTypeListboxes", faults::fsArgs("plu", plu));
    for (int x = 0; x < 10; ++x) {
        ComboBox& list = cboKeyType(x);
        // Clear loses the selection, so it is put back, cut to the new list. When level 1 goes
        // from PLU to Dept, a lower level at index 1 gets min(1, 0) = 0, Inhibit, and its click
        // handler empties the number.
        const int noted = list.ListIndex();
        list.Clear();
        list.AddItem(kInhibit);
        if (x == 0 || plu)
            list.AddItem(kPlu);
        if (x == 0)
            list.AddItem(kDept);
        // Without the flag, restoring level 1's index would call this method again without end.
        // The earlier value is put back because Form_Load needs the flag to stay set.
        const bool was = SkipTypeClickEvent;
        SkipTypeClickEvent = true;
        if (noted >= 0)
            list.setListIndex(std::min(noted, list.ListCount() - 1));
        else
            setBoxEnabled(x, false);  // still no kind
        SkipTypeClickEvent = was;
    }
}

// Fits the box to the kind, whether the user or the code chose it; only a user's choice on level 1
// rebuilds the lists.
void frDkeyEdit::cboKeyType_Click(int Index)
{
    FS_PROC(kModule, "Sub cboKeyType_Click", faults::fsArgs("Index", Index));
    MaskEdBox& box = medLevel(Index);
    const QString kind = kindOf(Index);
    const bool rebuild = Index == 0 && !SkipTypeClickEvent;
    if (kind == kInhibit) {
        box.setText({});
        setBoxEnabled(Index, false);
        if (rebuild)
            SetupTypeListboxes(false);
    } else if (kind == kPlu) {
        box.setText((kZeros + box.Text()).right(2 * width_));
        setBoxEnabled(Index, true);
        if (rebuild)
            SetupTypeListboxes(true);
    } else if (kind == kDept) {
        // Keeps the last two digits: a PLU "001234" turned into a department becomes "34".
        box.setText(box.Text().right(2));
        setBoxEnabled(Index, true);
        if (rebuild)
            SetupTypeListboxes(false);
    }
}

// Cancel = true keeps the focus in the box. An accepted number is rewritten at full width; an
// empty box passes unchanged.
void frDkeyEdit::medLevel_Validate(int Index, bool& Cancel)
{
    FS_PROC(kModule, "Sub medLevel_Validate", faults::fsArgs("Index", Index, "Cancel", Cancel));
    const QString kind = kindOf(Index);
    const bool plu = kind == kPlu;
    if (!plu && kind != kDept)
        return;
    MaskEdBox& box = medLevel(Index);
    const QString value = box.Text();
    if (value.isEmpty())
        return;
    for (const QChar ch : value) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            MsgBox(QStringLiteral("Value must be blank or contain only digits"), vbOKOnly | vbExclamation);
            Cancel = true;
            return;
        }
    }
    // Without leading zeros a longer digit string is the larger number, so comparing text works
    // and 14 digits cannot overflow an integer. For W = 3, "0001234" becomes "1234", passes
    // against "999999" and is shown as "001234".
    const QString limit = plu ? QString(2 * width_, QLatin1Char('9')) : QStringLiteral("99");
    QString number = value;
    while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    if (number.size() > limit.size() || (number.size() == limit.size() && number > limit)) {
        MsgBox(QStringLiteral("Value must be greater than 0 and less than ") + QLatin1Char('1') +
                   QString(limit.size(), QLatin1Char('0')),
               vbOKOnly | vbExclamation);
        Cancel = true;
        return;
    }
    box.setText(plu ? (kZeros + number).right(2 * width_) : (QStringLiteral("00") + number).right(2));
}

void frDkeyEdit::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    // OK is the default button, so Enter can arrive here while the focus is still in a level box
    // with an unchecked value.
    if (!validateActiveControl(this))
        return;  // the focused value is refused: the focus stays there
    frDKeys& keys = frDKeys::instance();
    const int16_t n = NumberOfKeyboardLevels(currentComms.layout.regtype);
    const int w = 2 * width_;
    // "FF0000" for W = 3. W is at least 1 here, as frDKeys does not open the dialog while
    // LevelBytes is 0.
    const QString inhibited = QStringLiteral("FF") + QString(w - 2, QLatin1Char('0'));
    const size_t pos = size_t(keys.CurrentGridRow);
    if (pos >= DirectKeyList.size())
        return;
    DirectKeyEntry& entry = DirectKeyList[pos];
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("select * from DirectKey where [RegisterNumber]= ? and [KeyNumber]= ?"), dbOpenDynaset,
        {currentComms.layout.registerNumber(), entry.KeyNumber});
    // editOK stays false on this way out, so frDKeys does not redraw the row.
    if (!AnyData(*rs)) {
        rs->Close();  // the key's row has gone: nothing to write
        Unload(vbFormCode);
        return;
    }
    rs->Edit();
    // The list takes the levels once the row holds them.
    std::array<QString, 10> levels = entry.CodeLevel;
    // Covers the ten columns, not just the register's levels, so those above n are written too.
    // With W = 3, PLU 1234 is stored as "001234" and department 12 as "FE0012"; an empty PLU box
    // is stored as zeros.
    for (int i = 1; i <= 10; ++i) {
        QString text;
        if (i > n) {
            text = inhibited;
        } else {
            const QString kind = kindOf(i - 1);
            const QString value = medLevel(i - 1).Text();
            if (kind == kInhibit)
                text = inhibited;
            else if (kind == kPlu)
                text = (kZeros + value).right(w);
            else if (kind == kDept)
                text = QStringLiteral("FE") + (kZeros + value).right(w - 2);
            else
                continue;  // no kind: the column stays
        }
        rs->Fields(QStringLiteral("CodeLevel%1").arg(i)).setValue(text);
        levels[size_t(i - 1)] = text;
    }
    rs->Update();
    rs->Close();
    entry.CodeLevel = levels;
    keys.editOK = true;
    Unload(vbFormCode);
}

void frDkeyEdit::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    frDKeys& keys = frDKeys::instance();
    keys.editOK = false;
    bCancelling = true;
    lastRegisterNumberUsed = currentComms.layout.registerNumber();
    // A register click that arrives before vsFgDkeys_DblClick clears this flag returns early in
    // cbRegno_Click, so the grid is not loaded again.
    keys.SkipRegNoClickEvent = true;
    Unload(vbFormCode);
}

void frDkeyEdit::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("Cancel", Cancel, "UnloadMode", UnloadMode));
    // Only OK and Cancel close the dialog.
    if (UnloadMode != vbFormCode)
        Cancel = true;
}
