#pragma once
// Tools > "View Currency of Stored Data": the window frmViewData listing every
// register with the times its memory image and its TCP/IP configuration were
// last stored (blank where they never were).

#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

void mnuViewStoredData_Click();

class frmViewData : public platform::forms::FormInstance<frmViewData> {
public:
    platform::forms::FlexGrid* vsFgViewData;
    platform::forms::Label* lblInfo;
    platform::forms::CommandButton* btClose;

    void btClose_Click();

private:
    friend class platform::forms::FormInstance<frmViewData>;
    frmViewData();
    void Form_Load() override;
    void populateGrid();
};
