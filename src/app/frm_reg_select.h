#pragma once
// The register selection window (form frmRegSelect): the site's registers in a
// five-column grid, marked by click, drag, Select All and Unselect All; the
// action button hands the marked ones back in selectedRegisters with
// registerSelectionMade. Its caller sets commsRunTitle, commsRunName and at
// most one mode flag (allRamSelectMode, keyboardConversionMode) first.

#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

#include <cstdint>

class frmRegSelect : public platform::forms::FormInstance<frmRegSelect> {
public:
    platform::forms::FlexGrid* vsFgRegisters;
    platform::forms::Label* lblInfoMessage;
    platform::forms::CommandButton* btnSelectAll;
    platform::forms::CommandButton* btnUnselectAll;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btCommand;

    // The requested change of one row's mark.
    enum selectState : int32_t { selectRow = 0, clearRow = 1, toggleRow = 2 };

    void btCommand_Click();
    void btCancel_Click();
    void btnSelectAll_Click();
    void btnUnselectAll_Click();
    void vsFgRegisters_MouseDown(int Button, int Shift, double x, double y);
    void vsFgRegisters_MouseUp(int Button, int Shift, double x, double y);

    // The press memory (-1 after a handled release).
    int32_t mouseDownY = -1;
    int16_t mouseDownRow = 0;

private:
    friend class platform::forms::FormInstance<frmRegSelect>;
    frmRegSelect();
    void Form_Load() override;

    void populateGrid();
    void setRowSelect(platform::forms::FlexGrid* g, int16_t r, selectState s);
    void unselectAll();
    void markAllRows(selectState how);
    void condEnableActionButton();
    int markedRows() const;
};

void swap_em(int16_t& m1, int16_t& m2);
