#pragma once
// The key function picker (form frmKeyFunction, "Free Key Functions"), modal
// over the auto key editor: the key groups of KeyGroupTable (those not marked
// VeltraSmart, by description) and the keys of the chosen group from
// KeyFunctionTable, or the keys whose function text holds the search text.
// OK hands the chosen key to the editor (frAutoKeys::KeyFunction, currentSKSN,
// currentSKSNdesc); Cancel and the close box leave the keystroke as it was.

#include "editors/keyboard_tables.h"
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

    bool searchMode() const { return searchMode_; }

    void List1_Click();
    void List2_DblClick();
    void tbSearch_Change();
    void tbSearch_KeyPress(int& KeyAscii);
    void btOk_Click();
    void btCancel_Click();

private:
    friend class platform::forms::FormInstance<frmKeyFunction>;
    frmKeyFunction();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void performSKSNsearch(const QString& selstr, const platform::dao::Parameters& params = {});
    void runSearch();

    std::vector<KeyGroupEntry> KeyGroupEntries;
    std::vector<KeyFunctionEntry> KeyListEntries;
    bool searchMode_ = false;
    bool justLoaded_ = false;
    bool chosen_ = false;
};
