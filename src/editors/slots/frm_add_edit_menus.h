#pragma once
// The PLU menu dialog (form frmAddEditMenus): the number (1 to 50) and the
// description of a new PLU menu ("Add PLU Menu"), or a new description for an
// existing one ("Edit PLU Menu", the number fixed). It hands its results to
// frmPluMenus: MenuNumToAdd and MenuDescToAdd on Ok, bAddEditPluMenuCancelled
// on every closing.

#include "editors/slots/slot_dialog.h"

class frmAddEditMenus : public SlotListDialog<frmAddEditMenus> {
    Q_OBJECT
public:
    MaskEdBox* MaskEdBoxMenu;

    void MaskEdBoxMenu_Validate(bool& Cancel);

private:
    friend class platform::forms::FormInstance<frmAddEditMenus>;
    frmAddEditMenus();
    bool accepted() override;
    void handBack() override;
};
