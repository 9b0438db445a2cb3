#pragma once
// The free key editor (form frmFreeKeys, "Edit Free Keys"): the free keys of
// the register chosen in its "Current ECR" frame, each with the name its key
// value has in the catalogue of the register's type; a key gets another
// function in the chooser frFkeyEdit, stored at once.

#include "common/forms/register_frame.h"
#include "editors/keyboards/keyboard_editor.h"
#include "editors/keyboards/keyboard_tables.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"

#include <QString>
#include <cstdint>
#include <vector>

// The free keys and the catalogue of the register shown, as the last load
// that found data left them (position 0 unused, so position p is grid row p as
// loaded; KeyFunctionList[0] stands for no catalogue row). They outlive the window.
extern std::vector<FreeKeyEntry> FreeKeyList;
extern std::vector<KeyFunctionEntry> KeyFunctionList;

// The key being edited, for the chooser, and the chooser's choice: the
// position in KeyFunctionList and its function.
extern int16_t EditKeyNumber;
extern QString EditKeyFunction;
extern int16_t ChosenFunctionIndex;
extern QString ChosenKeyFunction;

class frmFreeKeys : public platform::forms::FormInstance<frmFreeKeys> {
    Q_OBJECT
public:
    // The chooser's outcome: True after OK, False after Cancel.
    static inline bool FKeyEdit = false;

    RegisterFrame ecr{this, clientArea(), 120, 120};
    platform::forms::FlexGrid* vsFgFreeKeys;
    platform::forms::Label* lblNoDatamessage;
    platform::forms::Label* lblSearchHelp;
    platform::forms::CommandButton* btClose;
    platform::forms::MenuItem* mnuEdit;
    platform::forms::MenuItem* mnuEditFunction;

    KeyGrid& keys() { return *keys_; }

    void cbRegno_Click();
    void btClose_Click();
    void mnuEditFunction_Click();
    void editFreeKeyFunction();
    QString GenFreekeyQuery() const;
    // The catalogue of the register's type (currentComms.layout.regtype).
    static QString WhichFunctionTable();

private:
    friend class platform::forms::FormInstance<frmFreeKeys>;
    frmFreeKeys();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void WriteChangeToDb(const FreeKeyEntry& entry);
    FreeKeyEntry* entryOfRow(int32_t row);

    KeyGrid* keys_;
};
