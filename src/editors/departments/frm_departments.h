/*
 * Declares a window that is built once in its private constructor, filled by Form_Load and then
 * driven by control events. Three helpers share the work: grid_ selects and requeries rows,
 * fields_ locks and unlocks the bound fields, and edit_ holds the editing state that the number
 * check and the closing of the window consult. The field checks report a refusal through
 * bEntryInvalid as well as their Cancel argument, which lets ValidateEntries run them in turn and
 * stop at the first one that fails.
 */
#pragma once
// The department editor (form frmDepartments, "Edit Departments"): the grid of
// every department of tblDepartments, the fields of the department selected on
// a frame and five tab pages, the Add, Edit, Cancel and Delete commands and the
// field checks.

#include "common/forms/edit_commands.h"
#include "common/forms/field_bindings.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/menus.h"
#include "platform/forms/tab_control.h"

#include <QGroupBox>
#include <QObject>
#include <QString>

// A declaration is enough for the pointer and reference used here; code that calls into grid()
// must include record_grid.h itself.
class RecordGrid;

// The control pointers have no initial value. Most are set through the member entries of
// kControls, so a new control needs both a member here and a row there.
class frmDepartments : public platform::forms::FormInstance<frmDepartments> {
    Q_OBJECT
public:
    template <class T>
    using Array = platform::forms::ControlArray<T>;
    using MaskEdBox = platform::forms::MaskEdBox;
    using ComboBox = platform::forms::ComboBox;
    using CheckBox = platform::forms::CheckBox;
    using TextBox = platform::forms::TextBox;
    using Label = platform::forms::Label;
    using CommandButton = platform::forms::CommandButton;

    // ---- controls --------------------------------------------------------------
    platform::forms::FlexGrid* vsFgDept;
    platform::forms::DataControl* datDepartments;
    Label* lblSearchHelp;

    QGroupBox* fraProducts;
    MaskEdBox* mebCode;
    TextBox* txtDesc;
    // Group 10 is the minus group: a typed 10 turns into 0 and ticks chkMinus. Otherwise 1 to 18
    // are accepted.
    MaskEdBox* mebGroup;
    // When left empty, it receives the text of txtDesc in ValidateEntries.
    TextBox* txtDispDesc;
    QGroupBox* frmAttributes;
    ComboBox* cboKeyAttribute;

    platform::forms::TabControl* SSTab1;
    // 0 "Pricing"
    QGroupBox* fraPrices;
    MaskEdBox* mebPrice;
    CheckBox* chkMinus;
    QGroupBox* fraSICS;
    ComboBox* cboSICS;
    QGroupBox* fraEntryType;
    ComboBox* cboDeptEntryType;
    QGroupBox* fraHalo;
    MaskEdBox* mebHalo;
    // 1 "Tables"
    QGroupBox* fraTax;
    // Indexes 0 to 5 carry the captions "Taxable 1" to "Taxable 6".
    Array<CheckBox> chkTaxable{QStringLiteral("chkTaxable")};
    QGroupBox* fraScale;
    ComboBox* cboScale;
    QGroupBox* fraTareTable;
    ComboBox* cboTareTableNo;
    QGroupBox* fraCommissionGroup;
    ComboBox* cboCommissionGroup;
    // 2 "Printing"
    QGroupBox* fraKitchenPrinters;
    Array<ComboBox> cboKP{QStringLiteral("cboKP")};
    QGroupBox* fraItemVP;
    ComboBox* cboItemVP;
    QGroupBox* fraReceiptType;
    ComboBox* cboReceiptType;
    CheckBox* chkPrintOnReceipt;
    CheckBox* chkPrintOnClkReport;
    // 3 "Loyalty"
    QGroupBox* Frame1;
    Label* lblPointsMultiplier;
    MaskEdBox* mebPointsX;
    CheckBox* chkUsePointsMultiplier;
    CheckBox* chkAllowAccrue;
    CheckBox* chkAllowRedeem;
    // 4 "VeltraSmart"
    QGroupBox* fraPromoGroup;
    MaskEdBox* mebPromoGroup;

    CommandButton* btAdd;
    CommandButton* btEdit;
    CommandButton* btDelete;
    CommandButton* btCancel;
    CommandButton* btClose;
    platform::forms::MenuItem* mnuFile;
    platform::forms::MenuItem* mnuExit;

    // ---- window ----------------------------------------------------------------
    void btClose_Click();
    void mnuExit_Click();
    void SSTab1_GotFocus();
    void ChangeControlState(const QString& state, const QString& back_colour);

    // ---- grid ------------------------------------------------------------------
    void vsFgDept_DblClick();
    void ReQueryData(int32_t& row_to_Set, bool is_Delete);
    void FlexGridMoveNext(int32_t startingRow);

    // ---- records and commands --------------------------------------------------
    void Primary2Right();
    void Primary2Db(bool add, int16_t dept_Num);
    void SetEntryDefaults(bool is_add);
    bool CodesExist(const QString& nDept, bool doing_add);
    void btAdd_Click();
    void btEdit_Click();
    void btCancel_Click();
    void btDelete_Click();

    // ---- checks ----------------------------------------------------------------
    void ValidateEntries(bool edit);
    void mebCode_Validate(bool& Cancel);
    void txtDesc_Validate(bool& Cancel);
    // Also ends a cancel: bCancelling is false again afterwards.
    void mebGroup_Validate(bool& Cancel);
    void mebPromoGroup_Validate(bool& Cancel);
    void mebPointsX_Validate(bool& Cancel);
    // Never refuses; text that is no number becomes 0.
    void mebHalo_Validate(bool& Cancel);
    void mebPrice_Validate(bool& Cancel);
    void chkMinus_Click();

    // Window state the tests read.
    bool entryInvalid() const { return bEntryInvalid; }
    bool cancelling() const { return bCancelling; }
    int32_t currentGridRow() const { return CurrentGridRow; }
    RecordGrid& grid() const { return *grid_; }

private:
    // Lets the base class reach the private constructor.
    friend class platform::forms::FormInstance<frmDepartments>;
    frmDepartments();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

    void bindFields(const platform::forms::ControlSet& controls);
    void wireEvents();
    void wireCommands();
    void deleteDepartment();
    // The stored row of a department number (an empty set when there is none).
    platform::dao::RecordsetPtr departmentRow(const QVariant& number, int type);
    bool departmentsExist() const;

    // Created in the constructor and used without a null check afterwards.
    RecordGrid* grid_;
    EditCommands edit_;
    FieldBindings fields_;
    bool bFirstActivate = false;
    // While true, the number, description and group checks refuse nothing. fields_ is given its
    // address for the focus colours.
    bool bCancelling = false;
    // Result of the latest check; an accepted price leaves it unchanged.
    bool bEntryInvalid = false;
    int32_t CurrentGridRow = 0;
    int16_t savedNumber_ = 0;
};
