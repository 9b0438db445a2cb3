#include "editors/slots/frm_condiments.h"

#include "common/null_safe.h"
#include "common/forms/record_grid.h"
#include "database/database_access.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/slot_tables.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/forms/vb.h"

using namespace platform::forms;
using platform::dao::dbOpenSnapshot;
using platform::dao::Parameters;

namespace {
constexpr const char* kModule = "frmCondiments";

bool descFromPlu()
{
    return rvlink::regtypes::slotEditorFacts(currentComms.layout.regtype).condimentDescFromPlu;
}

constexpr WindowRow kWindow = {"Condiment Tables", BorderStyle::FixedDialog, StartUpPosition::CenterScreen, 11385,
                               6570};
}  // namespace

frmCondiments::frmCondiments()
    : FormInstance(QStringLiteral("frmCondiments")), SlotEditor(this, condimentSlots, 120, 120, 5450)
{
    setUpWindow(*this, kWindow);
    build({&fraCondoTables, &vsFgCondTables, &datCondTables,
           {{945, FlexGrid::flexAlignCenterCenter},
            {1110, FlexGrid::flexAlignCenterCenter},
            {3195, FlexGrid::flexAlignLeftCenter}}},
          {&fraCondoPlus, &vsFgCondPlus, &datCondoPlus,
           {{810, FlexGrid::flexAlignCenterCenter},
            {1500, FlexGrid::flexAlignCenterCenter},
            {3000, FlexGrid::flexAlignLeftCenter}}});
    openLists = [this] { SetCondoTableRecordsource(); };
    openSlots = [this] { SetCondoPlusRecordsource(); };
    openNoSlots = [this] { showNoPlus(); };
    // The dialog locks the description for the register shown, its first table included.
    chosen = [] { bIs1350Condo = descFromPlu(); };
    slotsChanged = [this] { renewDescription(); };
}

void frmCondiments::Form_Load()
{
    LookupForPluMenu = false;
    onLoad();
}

void frmCondiments::SetCondoTableRecordsource()
{
    FS_PROC(kModule, "Sub SetCondoTableRecordsource");
    lists_->open(QStringLiteral("SELECT CondoTable, CondoLink, CondoDesc FROM CondimentTables WHERE CondoPluSeq = 1 "
                                "AND RegisterNumber = ? ORDER BY CondoTable"),
                 Parameters{ecr.registerNumber()});
}

void frmCondiments::SetCondoPlusRecordsource()
{
    FS_PROC(kModule, "Sub SetCondoPlusRecordsource");
    setMousePointer(vbHourglass);
    slots_->open(QStringLiteral("SELECT CondimentTables.CondoPluSeq AS [PLU Seq], CondimentTables.CondoPluNum AS "
                                "[PLU Num], tblPluRetail.Description1 AS [Description] FROM CondimentTables LEFT JOIN "
                                "tblPluRetail ON CondimentTables.CondoPluNum = tblPluRetail.PluString WHERE "
                                "RegisterNumber = ? AND CondoTable = ? ORDER by CondoPluSeq"),
                 Parameters{ecr.registerNumber(), currentList()});
    setMousePointer(vbDefault);
}

void frmCondiments::showNoPlus()
{
    FS_PROC(kModule, "Sub showNoPlus");
    // No rows, under the grid's own headings (not the table's field names).
    slots_->open(QStringLiteral("SELECT CondoPluSeq AS [PLU Seq], CondoPluNum AS [PLU Num], CondoDesc AS "
                                "[Description] FROM CondimentTables WHERE 0 = 1"));
}

// The picker wrote a slot of the table shown.
void frmCondiments::reloadCondoPlus()
{
    FS_PROC(kModule, "Sub reloadCondoPlus");
    slots_->requery();
}

// The current table takes the description of the product in its slot 1 (an
// empty one when the slot is empty or names no product).
void frmCondiments::Update1350CondoDesc()
{
    FS_PROC(kModule, "Sub Update1350CondoDesc");
    const int32_t table = currentList();
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT tblPluRetail.Description1 AS txtDesc FROM CondimentTables LEFT JOIN tblPluRetail ON "
                       "CondimentTables.CondoPluNum = tblPluRetail.PluString WHERE RegisterNumber = ? AND "
                       "CondoPluSeq = 1 AND CondoTable = ?"),
        dbOpenSnapshot, Parameters{currentComms.layout.registerNumber(), table});
    const bool found = !rs->EOF_();
    if (found)
        CondoTableDesc = NullSafeStr(rs->Fields(0).Value()).toString();
    rs->Close();
    if (!found)
        return;                                                                  // the register has no such table
    writeListHeader(condimentSlots, currentComms.layout.registerNumber(), table, {CondoTableDesc}, 1);  // CondoDesc alone
    // The grid shows the stored description.
    if (const int32_t row = lists_->rowOf(QString::number(table)); row >= 1)
        vsFgCondTables->setTextMatrix(row, 2, CondoTableDesc);
}

// The current table's slots were shown or written: the description follows
// the first PLU where the type asks it.
void frmCondiments::renewDescription()
{
    if (descFromPlu())
        Update1350CondoDesc();
}
