#pragma once
// The condiment editor (form frmCondiments, "Condiment Tables"): the
// condiment tables of the register chosen in its "Current ECR" frame in one
// grid, the PLU slots of the current table in another; Add, Edit and Delete
// work on the grid that is current (tables through the condiment table
// dialog, PLUs through the PLU picker), and a double click on a slot relinks
// it to another PLU.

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

// Slots of a condiment table of the register: the type's fixed count, else
// what field 1 of its condiment file (file 20) holds after the link byte in
// PLU labels (file 17), as the sender counts them; 0 without either layout.
int16_t condimentCapacity(const QString& regno, int16_t regtype);

class frmCondiments : public platform::forms::FormInstance<frmCondiments> {
    Q_OBJECT
public:
    RegisterFrame ecr{this, clientArea(), 120, 120, 5450, 1335};
    QGroupBox* fraCondoTables;
    platform::forms::FlexGrid* vsFgCondTables;
    platform::forms::DataControl* datCondTables;
    QGroupBox* fraCondoPlus;
    platform::forms::FlexGrid* vsFgCondPlus;
    platform::forms::DataControl* datCondoPlus;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btDelete;
    platform::forms::CommandButton* btClose;
    platform::forms::Label* lblInfo;

    // Characters of an empty slot code (14 from load on).
    int16_t NumPluCharacters = 14;
    // Handed back by the picker and the table dialog; they outlive the
    // window, so an opening starts with what the last one left.
    static inline QString LastCondoPluAdded;
    static inline bool bAddEditCondoCancelled = false;
    static inline QString CondoTableNum;
    static inline QString CondoNextTable;
    static inline QString CondoTableDesc;
    // The register chosen names its tables after their first PLU: the
    // dialog's description box is locked.
    static inline bool bIs1350Condo = false;

    // Slots per table of the register chosen (0: no tables can be made).
    int16_t CondoPluCapacity = 0;
    bool tablesGridCurrent() const { return editor_.listsCurrent; }
    bool noCondoTables() const { return editor_.noLists; }
    bool formLoading() const { return ecr.justLoaded(); }

    // The table records (the register chosen, LookupCondoTable, the dialog's results).
    bool Primary2Db(bool add);
    bool CondoTablesExist();
    bool CondoPlusExist();
    void ReSequenceCondoPlus();
    void Update1350CondoDesc();

    void SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state);
    void SetCondoTableRecordsource();
    void SetCondoPlusRecordsource();
    void HandleGridGotFocus(bool table_grid_clicked);

    void btAdd_Click();
    void btEdit_Click();
    void btDelete_Click();
    void btClose_Click();
    void vsFgCondPlus_DblClick();
    // The picker wrote a slot of the table shown: the PLU grid reads it again.
    void reloadCondoPlus();

private:
    friend class platform::forms::FormInstance<frmCondiments>;
    frmCondiments();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void cbRegno_Click();
    void showTable();
    void showNoPlus();
    void renewDescription();
    QString registerKey() const;
    void addTable();
    void addPlus();
    void deleteTable();
    void deletePlu();

    RecordGrid* tables_;
    RecordGrid* plus_;
    SlotEditor editor_;
};
