#pragma once
// A register editor built on the editors' kit alone: the function texts of
// the register chosen in its "Current ECR" frame, in a grid with heading sort,
// type-ahead and a pop-up menu, and Add, Edit, Delete, Cancel and Close over
// one binding table. It holds only its table, its load and its edit.

#include "common/forms/edit_commands.h"
#include "common/forms/field_bindings.h"
#include "common/forms/register_frame.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/menus.h"

class RecordGrid;

class frmKitTexts : public platform::forms::FormInstance<frmKitTexts> {
public:
    platform::forms::FlexGrid* vsFgTexts;
    platform::forms::DataControl* datTexts;
    platform::forms::MaskEdBox* mebFuncNo;
    platform::forms::TextBox* txtOriginal;
    platform::forms::TextBox* txtText;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btDelete;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btClose;
    platform::forms::MenuItem* mnuEdit;
    platform::forms::MenuItem* mnuEditText;
    platform::forms::MenuItem* mnuRestoreText;

    RegisterFrame ecr{this, clientArea(), 120, 120};
    RecordGrid* grid;
    EditCommands edit;
    FieldBindings fields;
    bool bCancelling = false;

    void btClose_Click();

private:
    friend class platform::forms::FormInstance<frmKitTexts>;
    frmKitTexts();
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void loadRegister();
    void showText();
    void saveText(bool adding);
    void restoreText();
    void deleteText();
};
