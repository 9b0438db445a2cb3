#pragma once
// The condiment table dialog (form frmAddEditCondos): the number (1 to 99),
// the next link (0 to 99) and the description of a new condiment table
// ("Add Condiment Table"), or the next link and the description of an
// existing one ("Edit Condiment Table", the number fixed but still checked).
// The description box is locked for the registers whose tables are named
// after their first PLU. It hands its results to frmCondiments:
// CondoTableNum, CondoNextTable and CondoTableDesc on Ok,
// bAddEditCondoCancelled on every closing.

#include "editors/slots/slot_dialog.h"

class frmAddEditCondos : public SlotListDialog<frmAddEditCondos> {
    Q_OBJECT
public:
    MaskEdBox* MaskEdBoxTable;
    Label* Label2;
    MaskEdBox* MaskEdBoxNextTable;

    void MaskEdBoxTable_Validate(bool& Cancel);
    void MaskEdBoxNextTable_Validate(bool& Cancel);

private:
    friend class platform::forms::FormInstance<frmAddEditCondos>;
    frmAddEditCondos();
    bool accepted() override;
    void handBack() override;
};
