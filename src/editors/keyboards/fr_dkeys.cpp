/*
 * Lists the preset direct keys of the chosen register in a grid and opens the level editor for one
 * of them. Choosing a register runs cbRegno_Click, which checks the register type and its PLU
 * layout, sets LevelBytes, reads the keys into DirectKeyList and draws them. Grid row p shows
 * DirectKeyList[p], with row 0 as the heading, and the rest of the code depends on that match. A
 * double-click or Enter puts the key into the Current fields, waits for frDkeyEdit to close, and
 * redraws the row if editOK was set.
 */
#include "editors/keyboards/fr_dkeys.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_dkey_edit.h"
#include "editors/keyboards/keyboard_editor.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/fds_layouts.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/forms/events.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"

#include <QHeaderView>

using namespace platform::forms;
using platform::dao::dbOpenSnapshot;

// Indexed by grid row: entry 0 is a filler for the heading, and n keys take n + 1 entries.
// frDkeyEdit reads and updates the entry at CurrentGridRow.
std::vector<DirectKeyEntry> DirectKeyList;
std::array<std::vector<DirectKeyEntry>, 2> DirectKeyFileTable;

namespace {

constexpr const char* kModule = "frDKeys";
constexpr int kKeyColumn = 600, kLevelColumn = 1400, kRowHeight = 240;

using F = frDKeys;
constexpr WindowRow kWindow = {"Edit Direct Keys", BorderStyle::FixedSingle, StartUpPosition::CenterOwner, 9480,
                               7560};
constexpr FontSpec kDialog = {"MS Sans Serif", 8.25};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblInfo",
     .caption = "Double-Click a Key Row to Edit the PLUs or Departments for that Key.",
     .rect = {5700, 120, 3660, 1335}, .flags = flag::AlignCenter | flag::WordWrap | flag::Bold, .font = kDialog,
     .member = to<&F::lblInfo>},
    {.kind = Kind::Grid, .name = "vsFgDkeys", .rect = {120, 1560, 9240, 4920}, .member = to<&F::vsFgDkeys>},
    {.kind = Kind::Label, .name = "lblDKinfo", .caption = "DK# is the Direct Key number",
     .rect = {120, 6540, 6900, 435}, .flags = flag::WordWrap, .member = to<&F::lblDKinfo>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Cancel", .rect = {7920, 6600, 1215, 375},
     .flags = flag::Cancel | flag::Bold, .font = kDialog, .member = to<&F::btCancel>,
     .click = call<&F::btCancel_Click>},
};

}  // namespace

// Turns a stored level text into what the grid shows: "FF0000" gives "Inh.", "FE0012" gives "12",
// and a PLU such as "001234" stays whole with its leading zeros.
QString directKeyCell(const QString& levelText)
{
    if (levelText.startsWith(QLatin1String("FF")))
        return QStringLiteral("Inh.");
    if (levelText.startsWith(QLatin1String("FE")))
        return levelText.right(2);
    return levelText;
}

frDKeys::frDKeys() : FormInstance(QStringLiteral("frDKeys"))
{
    setUpKeyboardWindow(*this, kWindow);
    buildControls(*this, kControls);
    grid_ = new RecordGrid(vsFgDkeys);
    grid_->setUp({{kKeyColumn, FlexGrid::flexAlignCenterCenter}, {kKeyColumn, FlexGrid::flexAlignCenterCenter}}, 2,
                 kRowHeight);
    vsFgDkeys->setRows(1);
    // Sorting or moving by the heading would break the match between grid rows and DirectKeyList
    // entries.
    vsFgDkeys->setExplorerBar(FlexGrid::flexExNone);
    vsFgDkeys->setAutoSearch(FlexGrid::flexSearchFromTop);
    vsFgDkeys->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    ecr.chosen = [this] { cbRegno_Click(); };
    connect(vsFgDkeys, &FlexGrid::Click, this, [this] { vsFgDkeys_Click(); });
    connect(vsFgDkeys, &FlexGrid::DblClick, this, [this] { vsFgDkeys_DblClick(); });
    connect(vsFgDkeys, &FlexGrid::KeyPress, this, [this](int& k) { vsFgDkeys_KeyPress(k); });
}

void frDKeys::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    SkipRegNoClickEvent = false;
}

void frDKeys::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    ecr.activate(179);
}

// Hiding the grid also blocks editing, since vsFgDkeys_DblClick requires it to be visible.
void frDKeys::refuse(const QString& text)
{
    vsFgDkeys->setVisible(false);
    lblInfo->setCaption(QStringLiteral("\r\n\r\n") + text);
    lblDKinfo->setCaption({});
}

// Leaves the heading row alone in the grid. The two key numbers come first, so level L stands in
// column L + 1, and ten levels make twelve columns.
void frDKeys::setUpColumns(int16_t levels)
{
    vsFgDkeys->setRows(1);
    vsFgDkeys->setCols(levels + 2);
    vsFgDkeys->Clear();
    vsFgDkeys->setScrollBars(FlexGrid::flexScrollBarBoth);
    for (int col = 0; col < levels + 2; ++col) {
        vsFgDkeys->setColWidth(col, col < 2 ? kKeyColumn : kLevelColumn);
        vsFgDkeys->setColAlignment(col, col < 2 ? FlexGrid::flexAlignCenterCenter : FlexGrid::flexAlignRightCenter);
        vsFgDkeys->setFixedAlignment(col, FlexGrid::flexAlignCenterCenter);
    }
    vsFgDkeys->setTextMatrix(0, 0, QStringLiteral("DK#"));
    vsFgDkeys->setTextMatrix(0, 1, QStringLiteral("FK#"));
    for (int level = 1; level <= levels; ++level)
        vsFgDkeys->setTextMatrix(0, level + 1, QStringLiteral("Level %1").arg(level));
    vsFgDkeys->setRowFontBold(0, true);
}

// Loads the grid for the register now in currentComms. The refusals return before the list is
// touched, so DirectKeyList may still hold another register's keys while the grid is hidden.
void frDKeys::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // The frame has shown the register and set currentComms.
    if (SkipRegNoClickEvent) {
        vsFgDkeys->setRedraw(FlexGrid::flexRDBuffered);
        SkipRegNoClickEvent = false;
        return;
    }
    vsFgDkeys->setRedraw(FlexGrid::flexRDNone);
    // Turns drawing back on and clears the skip flag on every way out below, the early returns
    // included.
    struct RedrawAgain {
        frDKeys& f;
        ~RedrawAgain()
        {
            f.vsFgDkeys->setRedraw(FlexGrid::flexRDBuffered);
            f.vsFgDkeys->viewport()->update();
            f.SkipRegNoClickEvent = false;
        }
    } redrawAgain{*this};

    // Without a layout of its own, the cache still holds another register's
    // or file's: such a register's levels have no width to be written in.
    const bool hasLayout = GetFDSEntry(currentComms.layout, 17) && currentComms.layout.cachedFds.FileNumber == 17 &&
                           currentComms.layout.cachedFds.labelsize > 0;
    // Two digits a byte: a labelsize of 3 gives 6 digits, 7 gives 14.
    currentComms.layout.NumPluDigits = int16_t(2 * currentComms.layout.cachedFds.labelsize);
    // The type is judged before the layout, so a register without direct keys is not told to
    // retrieve its file layouts.
    switch (rvlink::regtypes::keyboardFacts(currentComms.layout.regtype).directKeys) {
    case rvlink::regtypes::DirectKeyRefusal::NotSupported:
        refuse(QStringLiteral("This ECR Type doesn't support Direct Keys."));
        return;
    case rvlink::regtypes::DirectKeyRefusal::NotAvailable:
        refuse(QStringLiteral("Direct Key editing is not available for this ECR Type."));
        return;
    case rvlink::regtypes::DirectKeyRefusal::None: break;
    }
    if (!hasLayout) {
        // Zero keeps vsFgDkeys_DblClick from opening the editor, which needs a width to build
        // level texts.
        LevelBytes = 0;
        refuse(QStringLiteral("This ECR has no PLU file layout, so its Direct Keys cannot be edited. "
                              "Retrieve its file layouts first."));
        return;
    }
    LevelBytes =
        rvlink::regtypes::directKeyLevelBytes(currentComms.layout.regtype, currentComms.layout.cachedFds.labelsize);

    vsFgDkeys->setVisible(true);
    lblInfo->setCaption(QStringLiteral("Departments are 2 digits\r\n"
                                       "PLUs are either 6 or 14 digits\r\n"
                                       "Inh. is Inhibited\r\n"
                                       "\r\n"
                                       "Double-Click a DK# Row to Edit the PLUs or Departments for that Key."));
    lblDKinfo->setCaption(QStringLiteral("DK# is the Direct Key number\r\n"
                                         "FK# is the Free Key it is associated with (position on keyboard)"));
    const int16_t levels = NumberOfKeyboardLevels(currentComms.layout.regtype);
    setUpColumns(levels);

    // The inner join finds the free key a direct key sits on through FreeKey.KeyValue, so a direct
    // key without a matching free key is not listed.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("select * from DirectKey DirectKey INNER JOIN FreeKey FreeKey ON (FreeKey.RegisterNumber = "
                       "DirectKey.RegisterNumber) AND (FreeKey.KeyValue = DirectKey.KeyNumber) where "
                       "DirectKey.RegisterNumber = ? and [IsPreset]=true  Order by DirectKey.KeyNumber"),
        dbOpenSnapshot, {currentComms.layout.registerNumber()});
    if (!AnyData(*rs)) {
        rs->Close();
        // The key count may still be another register's, so the disabled grid and its lone heading
        // row are what stop an edit here.
        vsFgDkeys->setEnabled(false);
        vsFgDkeys->setHighLight(FlexGrid::flexHighlightNever);
        return;  // NumberOfDirectKeys and the lists keep what they held
    }
    // A DAO snapshot counts just the records visited so far, so RecordCount is the full number
    // only after MoveLast.
    rs->MoveLast();
    const int32_t n = rs->RecordCount();
    rs->MoveFirst();
    NumberOfDirectKeys = int16_t(n);
    vsFgDkeys->setRows(n + 1);
    DirectKeyList.resize(size_t(n) + 1);
    for (auto& block : DirectKeyFileTable)
        block.resize(size_t(n) + 1);
    for (int32_t p = 1; p <= n && !rs->EOF_(); ++p, rs->MoveNext()) {
        DirectKeyEntry& e = DirectKeyList[size_t(p)];
        // Both tables have a KeyNumber column, so the table name is needed to tell the direct key
        // from the free key.
        e.KeyNumber = int16_t(rs->Fields(QStringLiteral("DirectKey.KeyNumber")).Value().toInt());
        e.FreeKeyNumber = int16_t(rs->Fields(QStringLiteral("FreeKey.KeyNumber")).Value().toInt());
        // CodeLevel holds ten texts, so the second test keeps the index inside it whatever level
        // count the type gives.
        for (int level = 1; level <= levels && level <= 10; ++level)
            e.CodeLevel[size_t(level - 1)] =
                NullSafeStr(rs->Fields(QStringLiteral("CodeLevel%1").arg(level)).Value()).toString();
        e.IsPreset = rs->Fields(QStringLiteral("IsPreset")).Value().toBool();
    }
    rs->Close();
    for (int32_t p = 1; p <= n; ++p)
        setGridLineFromDkeys(int16_t(p));
    doEvents();
    vsFgDkeys->setEnabled(true);
    vsFgDkeys->setTopRow(1);
    vsFgDkeys->setRow(1);
    vsFgDkeys->setCol(0);
    SelectGridRow(vsFgDkeys, false);
}

// Draws one row from its list entry, both while loading and after an edit. A row outside the list
// or the grid, or the heading, is ignored.
void frDKeys::setGridLineFromDkeys(int16_t row)
{
    FS_PROC(kModule, "Sub setGridLineFromDkeys", faults::fsArgs("row", row));
    if (row < 1 || size_t(row) >= DirectKeyList.size() || row >= vsFgDkeys->Rows())
        return;
    const DirectKeyEntry& e = DirectKeyList[size_t(row)];
    vsFgDkeys->setTextMatrix(row, 0, QString::number(e.KeyNumber));
    vsFgDkeys->setTextMatrix(row, 1, QString::number(e.FreeKeyNumber));
    const int16_t levels = NumberOfKeyboardLevels(currentComms.layout.regtype);
    for (int level = 1; level <= levels && level <= 10 && level + 1 < vsFgDkeys->Cols(); ++level)
        vsFgDkeys->setTextMatrix(row, level + 1, directKeyCell(e.CodeLevel[size_t(level - 1)]));
}

// Scrolls the row last edited into view. With CurrentGridRow at 40 and 21 grid rows, min(40, 20)
// shows row 20; the max covers a grid with no rows, where the result would be -1.
void frDKeys::vsFgDkeys_Click()
{
    FS_PROC(kModule, "Sub vsFgDkeys_Click");
    // The row last edited may lie beyond this register's rows: the last row then.
    const int32_t row = std::min(CurrentGridRow, vsFgDkeys->Rows() - 1);
    vsFgDkeys->ShowCell(std::max(row, 0), 0);
}

// Enter acts as a double-click. Setting KeyAscii to 0 uses the key up, while other keys pass on
// unchanged.
void frDKeys::vsFgDkeys_KeyPress(int& KeyAscii)
{
    FS_PROC(kModule, "Sub vsFgDkeys_KeyPress", faults::fsArgs("KeyAscii", KeyAscii));
    if (KeyAscii != 13)
        return;  // the grid's search
    KeyAscii = 0;
    vsFgDkeys_DblClick();
}

// Edits the key of the current row, then moves on, so that a run of keys can be edited one after
// another.
void frDKeys::vsFgDkeys_DblClick()
{
    FS_PROC(kModule, "Sub vsFgDkeys_DblClick");
    const int32_t r = vsFgDkeys->Row();
    // Over the heading, or on a grid without this register's keys: nothing.
    if (vsFgDkeys->MouseRow() != 0 && vsFgDkeys->isEnabled() && vsFgDkeys->isVisible() && r >= 1 &&
        r <= NumberOfDirectKeys && r < vsFgDkeys->Rows() && LevelBytes > 0) {
        // Cleared before the dialog opens, so that closing it without a stored change leaves it
        // false. The Current fields must also be set by then, as the dialog's Form_Load reads
        // them.
        editOK = false;
        CurrentGridRow = r;
        CurrentDirectKey = DirectKeyList[size_t(r)].KeyNumber;
        CurrentFreeKey = DirectKeyList[size_t(r)].FreeKeyNumber;
        setMousePointer(vbHourglass);
        frDkeyEdit::instance().Show(vbModal, this);
        // Show is modal and returns once the dialog has closed; by then OK has already put the new
        // levels into DirectKeyList.
        if (editOK)
            setGridLineFromDkeys(int16_t(r));
        // Goes to the next key after OK and Cancel alike. After row 5 of 20, row 6 is selected
        // with row 5 at the top; after row 20 the selection returns to row 1.
        if (CurrentGridRow < NumberOfDirectKeys) {
            vsFgDkeys->setRow(CurrentGridRow + 1);
            vsFgDkeys->setTopRow(CurrentGridRow);
        } else {
            vsFgDkeys->setRow(1);
            vsFgDkeys->setTopRow(1);
        }
        SelectGridRow(vsFgDkeys, false);
    }
    // The dialog's Cancel sets this flag; left set, it would make the next choice of a register
    // return without loading its keys.
    SkipRegNoClickEvent = false;
}

void frDKeys::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    ecr.close();
}
