#pragma once
// The condiment editor (form frmCondiments, "Condiment Tables"): the
// condiment tables of the register chosen in its "Current ECR" frame in one
// grid, the PLU slots of the current table in another; Add, Edit and Delete
// work on the grid that is current (tables through the condiment table
// dialog, PLUs through the PLU picker), and a double click on a slot relinks
// it to another PLU. The registers that name a table after the PLU in its
// slot 1 have its description renewed whenever its slots change.

#include "editors/slots/slot_editor.h"
#include "platform/forms/form.h"

#include <QString>
#include <cstdint>

class frmCondiments : public platform::forms::FormInstance<frmCondiments>, public SlotEditor {
    Q_OBJECT
public:
    QGroupBox *fraCondoTables, *fraCondoPlus;
    platform::forms::FlexGrid *vsFgCondTables, *vsFgCondPlus;
    platform::forms::DataControl *datCondTables, *datCondoPlus;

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
    const int16_t& CondoPluCapacity = capacity;
    bool tablesGridCurrent() const { return listsCurrent; }
    bool noCondoTables() const { return noLists; }

    // The table records (the register chosen, LookupCondoTable, the dialog's results).
    bool Primary2Db(bool add) { return primary2Db(add); }
    void Update1350CondoDesc();

    void SetCondoTableRecordsource();
    void SetCondoPlusRecordsource();
    // The picker wrote a slot of the table shown: the PLU grid reads it again.
    void reloadCondoPlus();

private:
    friend class platform::forms::FormInstance<frmCondiments>;
    frmCondiments();
    void Form_Load() override;
    void Form_Activate() override { onActivate(); }
    void Form_Unload(bool&) override { onUnload(); }
    void showNoPlus();
    void renewDescription();
};
