/*
 * Declares the window class whose event handlers share one set of members rather than passing data
 * to each other. The control pointers and control arrays give access to what is on screen, edit_
 * and fields_ are helper objects living inside the form, and the flags, the current row and the
 * saved code carry state from one handler to the next. Handlers, checks and display routines are
 * public, so outside code can call them directly, while construction, lifecycle events, wiring and
 * row lookup stay private. The two code-format functions stand outside the class and need no form.
 */
#pragma once
// The product editor (form frmProducts39, "Edit Products"): the grid of every
// product of tblPluRetail, the fields of the product selected, the Add, Edit,
// Cancel and Delete commands, the field checks, the bulk modified marks and the
// opening of the linked-EAN window.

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

// A forward declaration is enough because the form keeps only a pointer. A source file that calls
// through grid_ must include the full definition.
class RecordGrid;

// A product code right-aligned in 14 characters with leading zeros (Code14, PluString).
QString productCode14(const QString& code);
// The six-character form of a PLU code that its links carry (PluNum).
QString productLinkForm(const QString& code);

class frmProducts39 : public platform::forms::FormInstance<frmProducts39> {
    Q_OBJECT
public:
    template <class T>
    using Array = platform::forms::ControlArray<T>;
    using MaskEdBox = platform::forms::MaskEdBox;
    using ComboBox = platform::forms::ComboBox;
    using CheckBox = platform::forms::CheckBox;
    using TextBox = platform::forms::TextBox;
    using Label = platform::forms::Label;

    // ---- controls --------------------------------------------------------------
    platform::forms::FlexGrid* vsFgProd;
    platform::forms::DataControl* datProducts;
    Label* lblSearchHelp;
    QGroupBox* fraProducts;
    QGroupBox* fraPrices;
    QGroupBox* fraEntryType;
    QGroupBox* fraMinStk;
    QGroupBox* fraPluStock;
    platform::forms::CommandButton* btEditEAN;
    platform::forms::TabControl* SSTab1;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btDelete;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btClose;

    // Each control array is built with its own member name as text, so renaming a member means
    // looking at its string too. The single controls are plain pointers without an initializer and
    // must be assigned before anything reads them.
    Array<Label> Label1{QStringLiteral("Label1")};
    Array<Label> Label2{QStringLiteral("Label2")};
    Array<Label> Label5{QStringLiteral("Label5")};

    MaskEdBox* mebCode;
    ComboBox* cboDeptNo;
    Array<TextBox> txtDesc{QStringLiteral("txtDesc")};
    Array<MaskEdBox> mebPrice{QStringLiteral("mebPrice")};
    ComboBox* cboPluEntryType;
    Array<CheckBox> chkTaxable{QStringLiteral("chkTaxable")};

    // page frames
    QGroupBox* fraProdDesc;
    QGroupBox* fraLongDesc;
    QGroupBox* fraDispDesc;
    QGroupBox* frmAttributes;
    QGroupBox* fraPointsX;
    QGroupBox* fraHappyHour;
    QGroupBox* fraPoints;
    QGroupBox* fraPromoGroup;
    QGroupBox* fraKitchenPrinters;
    QGroupBox* Frame1;
    QGroupBox* fraCondiments;
    QGroupBox* fraTareTable;
    QGroupBox* fraTax;
    QGroupBox* fraLinkType;
    QGroupBox* fraPromoTable;
    QGroupBox* fraLinkCombo;
    QGroupBox* fraPintPrices;
    QGroupBox* fraPintQty;
    QGroupBox* fraHourlyGroup;
    QGroupBox* fraUserCode;
    QGroupBox* fraPricingQty;
    QGroupBox* fraPluGroup;
    QGroupBox* fraBaseQty;
    QGroupBox* fraCommissionGroup;
    QGroupBox* fraNonAccessed;
    QGroupBox* fraScale;
    QGroupBox* fraPriceShift;

    Label* lblDesc1;
    TextBox* txtLongDesc;
    Array<TextBox> txtDisplayDesc{QStringLiteral("txtDisplayDesc")};
    ComboBox* cboKeyAttribute;
    Label* lblPointsMultiplier;
    MaskEdBox* mebPointsX;
    CheckBox* chkUsePointsMultiplier;
    CheckBox* chkAllowAccrue;
    CheckBox* chkAllowRedeem;
    Array<CheckBox> chkHappyHour{QStringLiteral("chkHappyHour")};
    Array<MaskEdBox> mebPoints{QStringLiteral("mebPoints")};
    MaskEdBox* mebPromoGroup;
    Array<ComboBox> cboKP{QStringLiteral("cboKP")};
    CheckBox* chkPrintOnReceipt;
    CheckBox* chkPrintOnClkReport;
    Array<MaskEdBox> mebRecipeTable{QStringLiteral("mebRecipeTable")};
    Label* lblCondTableNum;
    MaskEdBox* mebCondimentTableNumber;
    CheckBox* chkCondimentType;
    CheckBox* chkCondimentEntry;
    ComboBox* cboTareTableNo;
    ComboBox* cboLinkComboType;
    MaskEdBox* mebPromotionTable;
    MaskEdBox* mebLinkCombo;
    Array<MaskEdBox> mebPintPrice{QStringLiteral("mebPintPrice")};
    MaskEdBox* mebPintQty;
    Array<ComboBox> cboHourlyGroup{QStringLiteral("cboHourlyGroup")};
    MaskEdBox* mebUserCode;
    MaskEdBox* mebPricingQty;
    MaskEdBox* mebPluGroup;
    MaskEdBox* mebBaseQty;
    ComboBox* cboCommissionGroup;
    ComboBox* cboNonAccessedRecord;
    ComboBox* cboScale;
    ComboBox* cboPriceShift;
    MaskEdBox* mebMinimumStock;
    MaskEdBox* mebPluStock;

    platform::forms::MenuItem* mnuFile;
    platform::forms::MenuItem* mnuExit;
    platform::forms::MenuItem* mnuPluTools;
    platform::forms::MenuItem* mnuModifyAll;
    platform::forms::MenuItem* mnuUnModifyAll;

    // ---- window ----------------------------------------------------------------
    void btClose_Click();
    void mnuExit_Click();
    void SSTab1_GotFocus();
    void populate_cboDeptNo();
    void cboDeptNo_Click() {}

    // ---- showing and saving ----------------------------------------------------------
    void Primary2Right();
    void Primary2Db(bool add, const QString& plu_Num);
    // Takes the code in two forms, since the same product code differs as text once padded: 4011
    // in the 14-character form is 00000000004011.
    bool CodesExist(const QString& nCode, const QString& nCode14, bool doing_add);

    // ---- grid ----------------------------------------------------------------
    void vsFgProd_DblClick();
    // Row numbers are 32-bit: a site may hold more than 32,767 products.
    void ReQueryData(int32_t& row_to_Set, bool is_Delete);
    // The row comes in by value, so the caller's variable stays as it was, unlike the reference
    // taken by ReQueryData.
    void FlexGridMoveNext(int32_t startingRow);

    // ---- commands --------------------------------------------------------------
    void btAdd_Click();
    void btEdit_Click();
    void btCancel_Click();
    void btDelete_Click();
    void btEditEAN_Click();

    // ---- control states and defaults ---------------------------------------------
    void ChangeControlState(const QString& state);
    // ChangeControlState above takes its state as free text, so the compiler cannot catch a
    // misspelt state name.
    void SetEntryDefaults();

    // ---- checks ----------------------------------------------------------------
    void ValidateEntries(bool edit);
    // Index tells which element of the txtDesc array is being checked. The checks return nothing
    // and answer through the Cancel reference, so a caller must pass a variable and read it
    // afterwards.
    void txtDesc_Validate(int Index, bool& Cancel);
    void mebCode_Validate(bool& Cancel);
    void mebPromoGroup_Validate(bool& Cancel);
    void mebPointsX_Validate(bool& Cancel);
    void mebPintQty_Validate(bool& Cancel);

    // ---- bulk marks ------------------------------------------------------------
    void mnuModifyAll_Click();
    void mnuUnModifyAll_Click();

    // Window state the tests read.
    bool isEan() const { return bIsEan; }
    bool validationFailed() const { return bValidationFailed; }
    bool cancelling() const { return bCancelling; }
    int32_t currentGridRow() const { return CurrentGridRow; }

private:
    // The constructor is private, so the friendship is what lets the base template create the
    // form. Other code cannot construct one directly.
    friend class platform::forms::FormInstance<frmProducts39>;
    frmProducts39();
    void Form_Load() override;
    void Form_Activate() override;
    // Cancel is a reference, so the answer to the unload request goes back through it.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

    // The control set is read-only here and no member stores it, so whatever is needed later has
    // to be kept in the form's own members.
    void bindFields(const platform::forms::ControlSet& controls);
    // The handlers are ordinary methods, not declared as Qt slots, so connections need member
    // pointers or lambdas. String-based SLOT connections and connecting by object name would not
    // find them.
    void wireEvents();
    void wireCommands();
    void showAdded();
    void deleteProduct();
    void markAll(bool value);
    // The row of tblPluRetail with this code (exact text), or an empty set.
    platform::dao::RecordsetPtr productRow(const QString& code);
    // For the lookup above, test the returned set for being empty to detect an unknown code.
    bool productsExist() const;

    // The class declares no destructor and this is a raw pointer, so destroying the form does not
    // delete the grid through it.
    RecordGrid* grid_;
    // Held by value, edit_ and fields_ are built after the control arrays declared above and
    // destroyed before them.
    EditCommands edit_;
    FieldBindings fields_;
    bool bFirstActivate = false;
    bool bCancelling = false;
    bool bIsEan = false;
    bool bValidationFailed = false;
    // Must stay 32-bit to bind to the reference parameter of ReQueryData. In 16 bits, row 40000
    // would wrap to -25536.
    int32_t CurrentGridRow = 0;
    // Kept as text so that leading zeros survive. The lookup in productRow goes by exact text,
    // where 0012 and 12 are different codes.
    QString savedCode_;
};
