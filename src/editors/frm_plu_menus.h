#pragma once
// The PLU menu editor (form frmPluMenus, "PLU Menu Preset"): the PLU menus
// of the register chosen in its "Current ECR" frame in one grid, the link
// slots of the current menu in another; Add, Edit and Delete work on the
// grid that is current (menus through the PLU menu dialog, links through
// the PLU and menu picker), and a double click on a link relinks its slot.

#include "common/register_frame.h"
#include "editors/slot_editor.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

#include <QString>
#include <cstdint>

class QGroupBox;
class RecordGrid;

class frmPluMenus : public platform::forms::FormInstance<frmPluMenus> {
    Q_OBJECT
public:
    RegisterFrame ecr{this, clientArea(), 120, 150, 5445, 1335};
    QGroupBox* fraMenus;
    platform::forms::FlexGrid* vsFgMenus;
    platform::forms::DataControl* datMenuPreset;
    QGroupBox* fraLinks;
    platform::forms::FlexGrid* vsFgMenuLinks;
    platform::forms::DataControl* datMenuLinks;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btDelete;
    platform::forms::CommandButton* btClose;
    platform::forms::Label* lblInfo;

    // Characters of an empty slot code (14 from load on).
    int16_t NumPluCharacters = 14;
    // Handed back by the picker and the menu dialog; they outlive the window,
    // so an opening starts with what the last one left.
    static inline QString LastMenuPluAdded;
    static inline int16_t MenuNumToAdd = 0;
    static inline QString MenuDescToAdd;
    static inline bool bAddEditPluMenuCancelled = false;

    // Slots per menu of the register chosen (0: no menus can be made).
    int16_t MenuPluCapacity = 0;
    bool menusGridCurrent() const { return editor_.listsCurrent; }
    bool noMenus() const { return editor_.noLists; }
    bool formLoading() const { return ecr.justLoaded(); }

    // The menu records (the register chosen, LookupMenuNumber, MenuNumToAdd).
    bool Primary2Db(bool add);
    bool MenusExist();
    bool MenuLinksExist();
    void ReSequenceMenuPlus();

    void SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state);
    void SetMenuRecordsource();
    void SetLinksRecordsource();
    void HandleGridGotFocus(bool menu_grid_clicked);

    void btAdd_Click();
    void btEdit_Click();
    void btDelete_Click();
    void btClose_Click();
    void vsFgMenuLinks_DblClick();

private:
    friend class platform::forms::FormInstance<frmPluMenus>;
    frmPluMenus();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void cbRegno_Click();
    void showNoLinks();
    QString registerKey() const;
    void addMenu();
    void addLinks();
    void deleteMenu();
    void deleteLink();

    RecordGrid* menus_;
    RecordGrid* links_;
    SlotEditor editor_;
};
