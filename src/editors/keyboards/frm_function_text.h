#pragma once
// The function text editor (form frmFunctionText, "Edit Function Text"): the
// function texts of the register chosen in its "Current ECR" frame, the
// retrieved text beside the text to be sent; a text is replaced through an
// input box or put back to the retrieved one, each change stored at once.

#include "common/forms/register_frame.h"
#include "editors/keyboards/keyboard_editor.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"

#include <QString>
#include <cstdint>

// The row being edited or restored.
extern int32_t EditFuncNo;
extern QString EditFuncTextOrg;
extern QString EditFuncText;

class frmFunctionText : public platform::forms::FormInstance<frmFunctionText> {
    Q_OBJECT
public:
    // The data rows are rows 1 to NumberOfFuncTexts of the grid.
    int16_t NumberOfFuncTexts = 0;

    RegisterFrame ecr{this, clientArea(), 120, 120};
    platform::forms::FlexGrid* vsFgFuncText;
    platform::forms::Label* lblSearchHelp;
    platform::forms::Label* lblNoData;
    platform::forms::CommandButton* btClose;
    platform::forms::MenuItem* mnuEdit;
    platform::forms::MenuItem* mnuEditText;
    platform::forms::MenuItem* mnuRestoreText;

    KeyGrid& texts() { return *texts_; }

    void cbRegno_Click();
    void btClose_Click();
    void mnuEditText_Click();
    void mnuRestoreText_Click();
    void editFunctionText();
    void RestoreOrigText(int32_t start_Row, int32_t end_Row);
    // False when the text does not fit the column (nothing written).
    bool WriteChangeToDb();

private:
    friend class platform::forms::FormInstance<frmFunctionText>;
    frmFunctionText();
    void Form_Load() override;
    void Form_Activate() override;
    void vsFgFuncText_GotFocus();

    KeyGrid* texts_;
};
