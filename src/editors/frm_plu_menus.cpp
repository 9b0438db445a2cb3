/*
 * Shows the PLU menus of the chosen register in one grid and the link slots of the current menu in
 * a second one. Choosing a register runs cbRegno_Click, which reads the menus, sets the buttons
 * and takes over the register's slot capacity and code width. The shared SlotEditor holds the
 * state of both grids and calls back into this form for what is particular to menus, while the
 * slot table functions do the writing. Relinking passes its data to the modal picker through the
 * Lookup variables, which have to be set before it is shown.
 */
#include "editors/frm_plu_menus.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "common/record_grid.h"
#include "database/database_access.h"
#include "editors/frm_plu_lookup.h"
#include "editors/slot_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/vb.h"


using namespace platform::forms;
using platform::dao::Parameters;

namespace {
constexpr const char* kModule = "frmPluMenus";
}  // namespace

frmPluMenus::frmPluMenus() : FormInstance(QStringLiteral("frmPluMenus"))
{
    setCaption(QStringLiteral("PLU Menu Preset"));
    setStartUpPosition(StartUpPosition::CenterScreen);
    setClientSizeTwips(11385, 6555);
    const SlotWindow w = makeSlotWindow(
        this, ecr, {"fraMenus", QStringLiteral("PLU Menu Presets"), "vsFgMenus", "datMenuPreset"},
        {"fraLinks", QStringLiteral("PLU's && Menus Linked to Menu"), "vsFgMenuLinks", "datMenuLinks"}, 5760);
    fraMenus = w.listFrame;
    vsFgMenus = w.listGrid;
    datMenuPreset = w.listData;
    fraLinks = w.slotFrame;
    vsFgMenuLinks = w.slotGrid;
    datMenuLinks = w.slotData;
    btAdd = w.add;
    btEdit = w.edit;
    btDelete = w.del;
    btClose = w.close;
    lblInfo = w.info;
    // The grids keep the record sets' order: a heading click sorts nothing.
    menus_ = new RecordGrid(vsFgMenus, datMenuPreset);
    menus_->setUp({{900, FlexGrid::flexAlignCenterCenter}, {3900, FlexGrid::flexAlignLeftCenter}}, 2);
    vsFgMenus->setExplorerBar(FlexGrid::flexExNone);
    links_ = new RecordGrid(vsFgMenuLinks, datMenuLinks);
    // The four columns stand in the order of the fields selected in SetLinksRecordsource;
    // vsFgMenuLinks_DblClick reads them by position, so the order must stay the same in all three
    // places.
    links_->setUp({{780, FlexGrid::flexAlignCenterCenter},
                   {1500, FlexGrid::flexAlignCenterCenter},
                   {600, FlexGrid::flexAlignCenterCenter},
                   {2200, FlexGrid::flexAlignLeftCenter}},
                  2);
    vsFgMenuLinks->setExplorerBar(FlexGrid::flexExNone);
    vsFgMenus->setRows(1);  // empty until a register is chosen
    vsFgMenuLinks->setRows(1);

    btAdd->Click = [this] { btAdd_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btDelete->Click = [this] { btDelete_Click(); };
    btClose->Click = [this] { btClose_Click(); };
    ecr.chosen = [this] { cbRegno_Click(); };

    editor_.setUp(menus_, links_, {btAdd, btEdit, btDelete, btClose},
                 {QStringLiteral(" Menu"), QStringLiteral(" Link"),
                  QStringLiteral("Add a new PLU Menu Preset and Description."),
                  QStringLiteral("Edit the Description for the current PLU Menu Preset."),
                  QStringLiteral("Delete the current PLU Menu Preset."),
                  QStringLiteral("Add PLU/Menu Links to the current PLU Menu Preset."),
                  QStringLiteral("Delete the selected PLU/Menu Link from the current PLU Menu Preset.")});
    // The editor knows nothing of menus, so these hooks supply it: how to read the slots of the
    // current list, whether a slot is filled, and which commands of this form to run. They capture
    // this form, whose own member the editor is.
    editor_.showSlots = [this] { SetLinksRecordsource(); };
    editor_.slotsFilled = [this] { return MenuLinksExist(); };
    editor_.addCommand = [this] { btAdd_Click(); };
    editor_.editCommand = [this] { btEdit_Click(); };
    editor_.relink = [this] { vsFgMenuLinks_DblClick(); };
    menus_->showNoRecords = [this] { showNoLinks(); };
}

// The register number in the form that the slot table functions are given here. The grid
// statements use the frame's number instead.
QString frmPluMenus::registerKey() const
{
    return RNFormat(currentComms.registerNumber);
}

// ---- loading and the register choice ---------------------------------------------

void frmPluMenus::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    setMousePointer(vbHourglass);
    editor_.SkipSelChange = false;
    // Both paths must be set before the register list is filled below, because choosing a register
    // opens the menu list at once.
    datMenuLinks->setDatabaseName(currentDatabasePath);
    datMenuPreset->setDatabaseName(currentDatabasePath);
    menus_->fitRows(16);
    links_->fitRows(22);
    setCancelButton(btClose);
    setDefaultButton(btEdit);
    EditState = 0;
    NumPluCharacters = 14;
    // Choosing the register loads it before the load goes on; Close waits for the end.
    ecr.fill(171, false, false);
    ecr.loaded();
    setMousePointer(vbDefault);
}

void frmPluMenus::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // Only the first activation moves the focus to the register list; coming back from a dialog
    // leaves it where it was.
    if (firstActivation())
        focusIfShown(ecr.cbRegno);
}

void frmPluMenus::Form_Unload(bool&)
{
    FS_PROC(kModule, "Sub Form_Unload");
    setMousePointer(vbDefault);
}

void frmPluMenus::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    setMousePointer(vbHourglass);
    {
        // The inner block bounds the life of this object: the grids are filled and the buttons set
        // while it exists, and it is gone before the mouse pointer is put back.
        SlotEditor::RedrawOff off(editor_);
        // The frame has shown the register and set currentComms.
        SetMenuRecordsource();
        editor_.listsCurrent = true;
        // A register without menus leaves only Add and Close enabled, as there is nothing to edit
        // or delete.
        editor_.noLists = !menus_->hasRows();
        if (editor_.noLists)
            SetupCmdButtons(true, false, false, true);
        else
            SetupCmdButtons(true, true, true, true);
        // Primary2Db passes this to appendList when a menu is added, so it has to follow each
        // change of register.
        MenuPluCapacity = slotCapacity(currentComms.registerNumber, 171);
        // The picker's filter and the sender's code width follow the register's PLU label.
        currentComms.NumPluDigits = pluCodeDigits(currentComms.registerNumber);
    }
    setMousePointer(vbDefault);
}

void frmPluMenus::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    ecr.close();
}

// ---- grids and buttons ------------------------------------------------------------

void frmPluMenus::SetMenuRecordsource()
{
    FS_PROC(kModule, "Sub SetMenuRecordsource");
    // A menu has one row per slot. Taking only the row with MenuPluSeq 1 lists each menu once,
    // however many slots it has.
    menus_->open(QStringLiteral("SELECT MenuNumber AS [Menu #], MenuDesc AS [Description] FROM PluMenuPreset "
                                "WHERE MenuPluSeq = 1 AND RegisterNumber = ? ORDER BY MenuNumber"),
                 Parameters{ecr.registerNumber()});
}

// A slot's code finds its description among the register's own menus and the
// products. The register's menus are few: they are joined by their number;
// a product by its indexed 14-digit code (the form the slot stores it in).
void frmPluMenus::SetLinksRecordsource()
{
    FS_PROC(kModule, "Sub SetLinksRecordsource");
    setMousePointer(vbHourglass);
    const QString regno = ecr.registerNumber();
    // A slot that links to a menu stores FC and the number in twelve digits: menu 5 is
    // FC000000000005, shown as 05. The Menu column is -1 for a menu, 0 for a product and Null for
    // a code found in neither. The parameters go by position: the register for the inner menu
    // list, the register again for the slots, then the current menu.
    links_->open(
        QStringLiteral(
            "SELECT s.MenuPluSeq AS [PLU Seq], IIf(Left(s.MenuPluNum, 2) = \"FC\", Right(s.MenuPluNum, 2), "
            "s.MenuPluNum) AS [PLU/Menu #], IIf(m.MenuNumber Is Not Null, -1, IIf(p.Code14 Is Not Null, 0, Null)) "
            "AS [Menu], IIf(m.MenuNumber Is Not Null, 'Menu - ' & m.MenuDesc, p.Description1) AS Description "
            "FROM (PluMenuPreset AS s LEFT JOIN (SELECT DISTINCT MenuNumber, MenuDesc FROM PluMenuPreset "
            "WHERE MenuPluSeq = 1 AND RegisterNumber = ?) AS m ON s.MenuPluNum = 'FC' & "
            "Format(m.MenuNumber, '000000000000')) LEFT JOIN tblPluRetail AS p ON p.Code14 = s.MenuPluNum "
            "WHERE s.RegisterNumber = ? AND s.MenuNumber = ? ORDER BY s.MenuPluSeq"),
        Parameters{regno, regno, editor_.currentList()});
    setMousePointer(vbDefault);
}

// menus_ runs this through showNoRecords, so the links of a former menu do not stay on view beside
// an empty menu list.
void frmPluMenus::showNoLinks()
{
    FS_PROC(kModule, "Sub showNoLinks");
    // No rows, under the grid's own headings (not the table's field names).
    links_->open(QStringLiteral("SELECT MenuPluSeq AS [PLU Seq], MenuPluNum AS [PLU/Menu #], MenuNumber AS [Menu], "
                                "MenuDesc AS [Description] FROM PluMenuPreset WHERE 0 = 1"));
}

void frmPluMenus::SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state)
{
    editor_.setupCmdButtons(Add_state, Edit_state, Delete_state, Close_state);
}

void frmPluMenus::HandleGridGotFocus(bool menu_grid_clicked)
{
    editor_.handleGridGotFocus(menu_grid_clicked);
}

// ---- relinking a slot ------------------------------------------------------------

void frmPluMenus::vsFgMenuLinks_DblClick()
{
    FS_PROC(kModule, "Sub vsFgMenuLinks_DblClick");
    // The picker learns which slot it works on from the variables filled here: the code from
    // column 1, the sequence number from column 0 and the kind of link from column 2.
    const int32_t row = vsFgMenuLinks->Row();
    LookupMenuLinkedCode = links_->key(row, 1);
    LookupMenuPluSeq = int16_t(NullSafeNum(links_->key(row, 0)).toInt());
    const QString menu = links_->key(row, 2);
    // Column 2 holds -1 for a menu, which counts as true. A product's 0 and the empty value of an
    // unknown code both give false.
    LookupLinkIsMenu = !menu.isEmpty() && menu.toInt() != 0;
    if (!links_->hasRows())
        return;
    // Also needed after the picker closes: ReSequenceMenuPlus works on this number.
    LookupMenuNumber = int16_t(editor_.currentList());
    EditState = 1;
    setMousePointer(vbHourglass);
    LookupForPluMenu = true;
    frmPluLookup::instance().Show(vbModal, this);
    // Runs once the modal picker has closed and before the requery below, so the grid is read with
    // the final sequence numbers.
    ReSequenceMenuPlus();
    LookupForPluMenu = false;
    EditState = 0;
    links_->requery();
    // LastMenuPluAdded names the slot to select. Nothing is selected if it is empty or the menu
    // has no filled slot left.
    if (MenuLinksExist() && !LastMenuPluAdded.isEmpty())
        editor_.selectSlot(LastMenuPluAdded);
    SetupCmdButtons(true, true, true, true);
    setMousePointer(vbDefault);
}

// ---- the menu records ------------------------------------------------------------

bool frmPluMenus::Primary2Db(bool add)
{
    // MenuNumToAdd and MenuDescToAdd must be set beforehand. Adding creates the menu with
    // MenuPluCapacity slots and clears noLists, since the register now has a menu; otherwise only
    // the description of the existing menu is written. Both ways return false.
    FS_PROC(kModule, "Function Primary2Db", faults::fsArgs("add", add));
    if (add) {
        appendList(pluMenuSlots, registerKey(), currentComms.regtype, MenuNumToAdd, MenuPluCapacity,
                   {MenuDescToAdd});
        editor_.noLists = false;
    } else {
        writeListHeader(pluMenuSlots, registerKey(), MenuNumToAdd, {MenuDescToAdd});
    }
    return false;
}

bool frmPluMenus::MenusExist()
{
    FS_PROC(kModule, "Function MenusExist");
    const bool any = registerHasLists(pluMenuSlots, registerKey());
    // The question has a side effect: the editor's noLists is brought in line with the table, so
    // calling this also refreshes what noMenus reports.
    editor_.noLists = !any;
    return any;
}

bool frmPluMenus::MenuLinksExist()
{
    FS_PROC(kModule, "Function MenuLinksExist");
    const QString menu = menus_->currentKey(0);
    // Without a current menu the key is empty and the answer is false; the test comes first so
    // that an empty key is not turned into menu number 0.
    return !menu.isEmpty() && listHasFilledSlot(pluMenuSlots, registerKey(), menu.toInt());
}

void frmPluMenus::ReSequenceMenuPlus()
{
    FS_PROC(kModule, "Sub ReSequenceMenuPlus");
    // Works on LookupMenuNumber, not on the grid's current menu, so that variable must be set
    // before the call.
    resequenceSlots(pluMenuSlots, RNFormat(ecr.registerNumber()), LookupMenuNumber);
}
