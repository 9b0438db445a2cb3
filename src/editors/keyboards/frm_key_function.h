#pragma once
// The key function picker (form frmKeyFunction, "Free Key Functions"): the
// keys of the auto key editor's catalogue (KeyFunctionTable), by key group
// (KeyGroupTable, the groups not marked VeltraSmart) or by the search text
// their function contains. OK hands the chosen key back through
// frAutoKeys::currentSKSN and currentSKSNdesc and sets KeyFunction; Cancel
// and the close box set it False.

#include "editors/keyboards/keyboard_tables.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"

#include <QString>
#include <cstdint>
#include <vector>

struct KeyGroupEntry {
    int16_t SKG = 0;
    QString Description;
};

class frmKeyFunction : public platform::forms::FormInstance<frmKeyFunction> {
    Q_OBJECT
public:
    platform::forms::Label* Label1;
    platform::forms::ListBox* List1;
    platform::forms::Label* Label2;
    platform::forms::ListBox* List2;
    platform::forms::Label* Label3;
    platform::forms::Label* Label4;
    platform::forms::TextBox* tbSearch;
    platform::forms::CommandButton* btOK;
    platform::forms::CommandButton* btCancel;

    void List1_Click();
    void List2_DblClick();
    void tbSearch_Change();
    void tbSearch_KeyPress(int& KeyAscii);
    void btOk_Click();
    void btCancel_Click();
    // Fills the key list from a statement with its parameters; with
    // `containing`, only the keys whose function holds that text (letter case
    // aside, every character taken as itself).
    void performSKSNsearch(const QString& selstr, const platform::dao::Parameters& params = {},
                           const QString& containing = {});

private:
    friend class platform::forms::FormInstance<frmKeyFunction>;
    frmKeyFunction();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;

    std::vector<KeyGroupEntry> KeyGroupEntries;
    std::vector<KeyFunctionEntry> KeyListEntries;
    bool searchMode_ = false;
    bool firstActivation_ = true;
    bool catalogue_ = false;  // KeyFunctionTable is in the database
};
