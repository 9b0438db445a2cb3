#pragma once
// The PLU menu editor (form frmPluMenus, "PLU Menu Preset"): the PLU menus
// of the register chosen in its "Current ECR" frame in one grid, the link
// slots of the current menu in another; Add, Edit and Delete work on the
// grid that is current (menus through the PLU menu dialog, links through
// the PLU and menu picker), and a double click on a link relinks its slot.

#include "editors/slots/slot_editor.h"
#include "platform/forms/form.h"

#include <QString>
#include <cstdint>

class frmPluMenus : public platform::forms::FormInstance<frmPluMenus>, public SlotEditor {
    Q_OBJECT
public:
    QGroupBox *fraMenus, *fraLinks;
    platform::forms::FlexGrid *vsFgMenus, *vsFgMenuLinks;
    platform::forms::DataControl *datMenuPreset, *datMenuLinks;

    // Handed back by the picker and the menu dialog; they outlive the window,
    // so an opening starts with what the last one left.
    static inline QString LastMenuPluAdded;
    static inline int16_t MenuNumToAdd = 0;
    static inline QString MenuDescToAdd;
    static inline bool bAddEditPluMenuCancelled = false;

    // Slots per menu of the register chosen (0: no menus can be made).
    const int16_t& MenuPluCapacity = capacity;
    bool menusGridCurrent() const { return listsCurrent; }
    bool noMenus() const { return noLists; }

    // The menu records (the register chosen, LookupMenuNumber, MenuNumToAdd).
    bool Primary2Db(bool add) { return primary2Db(add); }

    void SetMenuRecordsource();
    void SetLinksRecordsource();

private:
    friend class platform::forms::FormInstance<frmPluMenus>;
    frmPluMenus();
    void Form_Load() override { onLoad(); }
    void Form_Activate() override { onActivate(); }
    void Form_Unload(bool&) override { onUnload(); }
    void showNoLinks();
};
