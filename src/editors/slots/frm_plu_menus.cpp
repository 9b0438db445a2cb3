/*
 * Shows a register's PLU menus in one grid and the link slots of the current menu in another. The
 * constructor builds the controls through SlotEditor and hands it three hooks, which SlotEditor
 * calls when a register is chosen, when the current menu changes and when there is no menu. Each
 * hook opens a query on one grid's record set; buttons, dialogs and writes are handled in
 * SlotEditor.
 */
#include "editors/slots/frm_plu_menus.h"

#include "common/forms/record_grid.h"
#include "editors/slots/slot_tables.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"

using namespace platform::forms;
using platform::dao::Parameters;

namespace {
constexpr const char* kModule = "frmPluMenus";
constexpr WindowRow kWindow = {"PLU Menu Preset", BorderStyle::Sizable, StartUpPosition::CenterScreen, 11385, 6555};
}  // namespace

frmPluMenus::frmPluMenus() : FormInstance(QStringLiteral("frmPluMenus")), SlotEditor(this, pluMenuSlots, 120, 150, 5445)
{
    setUpWindow(*this, kWindow);
    build({&fraMenus, &vsFgMenus, &datMenuPreset,
           {{900, FlexGrid::flexAlignCenterCenter}, {3900, FlexGrid::flexAlignLeftCenter}}},
          {&fraLinks, &vsFgMenuLinks, &datMenuLinks,
           {{780, FlexGrid::flexAlignCenterCenter},
            {1500, FlexGrid::flexAlignCenterCenter},
            {600, FlexGrid::flexAlignCenterCenter},
            {2200, FlexGrid::flexAlignLeftCenter}}});
    // SlotEditor calls these hooks without testing them, so all three must be set before a
    // register is chosen, which happens as the form loads.
    openLists = [this] { SetMenuRecordsource(); };
    openSlots = [this] { SetLinksRecordsource(); };
    openNoSlots = [this] { showNoLinks(); };
}

void frmPluMenus::SetMenuRecordsource()
{
    FS_PROC(kModule, "Sub SetMenuRecordsource");
    // The row with sequence 1 stands for its menu, so a menu with many slots is listed once. The
    // number must stay the first column: currentList() reads it there.
    lists_->open(QStringLiteral("SELECT MenuNumber AS [Menu #], MenuDesc AS [Description] FROM PluMenuPreset "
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
    // The parameters fill the question marks in order: the register of the joined menus, then the
    // register and the menu of the slots. Menu 7 is matched as FC000000000007 and shown as 07. The
    // Menu column is -1 for a menu, 0 for a product and Null for neither.
    slots_->open(
        QStringLiteral(
            "SELECT s.MenuPluSeq AS [PLU Seq], IIf(Left(s.MenuPluNum, 2) = \"FC\", Right(s.MenuPluNum, 2), "
            "s.MenuPluNum) AS [PLU/Menu #], IIf(m.MenuNumber Is Not Null, -1, IIf(p.Code14 Is Not Null, 0, Null)) "
            "AS [Menu], IIf(m.MenuNumber Is Not Null, 'Menu - ' & m.MenuDesc, p.Description1) AS Description "
            "FROM (PluMenuPreset AS s LEFT JOIN (SELECT DISTINCT MenuNumber, MenuDesc FROM PluMenuPreset "
            "WHERE MenuPluSeq = 1 AND RegisterNumber = ?) AS m ON s.MenuPluNum = 'FC' & "
            "Format(m.MenuNumber, '000000000000')) LEFT JOIN tblPluRetail AS p ON p.Code14 = s.MenuPluNum "
            "WHERE s.RegisterNumber = ? AND s.MenuNumber = ? ORDER BY s.MenuPluSeq"),
        Parameters{regno, regno, currentList()});
    setMousePointer(vbDefault);
}

void frmPluMenus::showNoLinks()
{
    FS_PROC(kModule, "Sub showNoLinks");
    // No rows, under the grid's own headings (not the table's field names).
    slots_->open(QStringLiteral("SELECT MenuPluSeq AS [PLU Seq], MenuPluNum AS [PLU/Menu #], MenuNumber AS [Menu], "
                                "MenuDesc AS [Description] FROM PluMenuPreset WHERE 0 = 1"));
}
