#pragma once
// The linked-EAN window (form frmLinkedEAN, "Edit Links"): the EANs of
// tblLinkedBarcodes linked to one PLU, with Add, Edit, Delete and Cancel.

#include "common/forms/edit_commands.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

#include <QObject>
#include <QString>

class RecordGrid;

class frmLinkedEAN : public platform::forms::FormInstance<frmLinkedEAN> {
    Q_OBJECT
public:
    // Set by the opener before the window loads: the PLU as six zero-padded
    // digits, and a description for the heading.
    static inline QString strLinkedPluNum;
    static inline QString strLinkedPluDesc;

    platform::forms::Label* lblPluNum;
    platform::forms::Label* lblPludesc;
    platform::forms::FlexGrid* vsFgLinkedEan;
    platform::forms::DataControl* datLinkedEan;
    platform::forms::TextBox* txtEAN;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btDelete;
    platform::forms::CommandButton* btCancel;

    void Primary2Right();
    // Row numbers are 32-bit, as the grid's are.
    void ReQueryData(int32_t& row_to_Set, bool is_Delete);
    void ChangeControlState(const QString& state, const QString& back_colour);
    void txtEAN_GotFocus();
    void txtEAN_KeyPress(int& KeyAscii);

    void btAdd_Click();
    void btEdit_Click();
    void btDelete_Click();
    void btCancel_Click();
    void txtEAN_Validate(bool& Cancel);
    void Primary2Db(bool add, const QString& ean_Num, const QString& new_ean_Num = {});

    bool validationFailed() const { return bValidationFailed; }

private:
    friend class platform::forms::FormInstance<frmLinkedEAN>;
    frmLinkedEAN();
    void Form_Load() override;
    void Form_Activate() override;
    void wireCommands();
    void deleteLink();
    void showSaved(int32_t state);

    RecordGrid* grid_;
    EditCommands edit_;
    bool bFirstActivate = false;
    bool bValidationFailed = false;
    QString savedEan_;
};
