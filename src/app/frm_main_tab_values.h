/*
 * Hands the run code the main window's current choices without exposing the window itself. Each
 * call reads its source at that moment and nothing is cached, so a tick changed between two
 * registers is seen by the next read. Check boxes are reduced to a bool by ticked() and option
 * groups to the selected index by selected(), while the product choice comes from a global that
 * the option group's Click handler keeps. The one call that writes, tickSendFreeKey, goes through
 * the control and so sets off the window's tick rules.
 */
#pragma once
// The main window as the runs see it: the tab values read from its controls.
// Private to the main window's sources.

#include "app/frm_main.h"
#include "comms_runs/tab_values.h"

class frmMain::TabValues final : public RunTabValues {
public:
    explicit TabValues(frmMain& f) : f_(f) {}

    bool chkSendTime() const override { return ticked(f_.chkSendTime); }
    bool ChkSendLogo() const override { return ticked(f_.ChkSendLogo); }
    bool chkSendDept() const override { return ticked(f_.chkSendDept); }
    bool chkSendEanLinks() const override { return ticked(f_.chkSendEanLinks); }
    bool ChkSendFunctionText() const override { return ticked(f_.ChkSendFunctionText); }
    bool chkSendAllRamData() const override { return ticked(f_.chkSendAllRamData); }
    bool chkSendSRVparm() const override { return ticked(f_.chkSendSRVparm); }
    bool chkSendAutoKeys() const override { return ticked(f_.chkSendAutoKeys); }
    bool chkSendFreeKey() const override { return ticked(f_.chkSendFreeKey); }
    bool chkSendDirectKey() const override { return ticked(f_.chkSendDirectKey); }
    bool chkSendCondimentFile() const override { return ticked(f_.chkSendCondimentFile); }
    bool chkSendPluMenuPreset() const override { return ticked(f_.chkSendPluMenuPreset); }
    bool chkSendTouchScreen() const override { return ticked(f_.chkSendTouchScreen); }
    bool chkSendTcpConfig() const override { return ticked(f_.chkSendTcpConfig); }
    bool chkBlow() const override { return ticked(f_.chkBlow); }
    // The leading :: is needed, because inside this method the plain name means the method itself.
    // optSendPluOption_Click stores the selected index in the global; 3 means that no products are
    // sent.
    int16_t pluSendOption() const override { return ::pluSendOption; }
    // Setting the box runs its Click rule, so a ticked RAM image is unticked as well.
    void tickSendFreeKey() override { f_.chkSendFreeKey->setValue(platform::forms::vbChecked); }

    bool chkGetAndUpdateFDS() const override { return ticked(f_.chkGetAndUpdateFDS); }
    bool chkGetAllRamData() const override { return ticked(f_.chkGetAllRamData); }
    bool chkSuck() const override { return ticked(f_.chkSuck); }
    bool chkGetlogo() const override { return ticked(f_.chkGetlogo); }
    bool chkGetFunctionText() const override { return ticked(f_.chkGetFunctionText); }
    bool chkGetSRVParameters() const override { return ticked(f_.chkGetSRVParameters); }
    bool chkGetCondiments() const override { return ticked(f_.chkGetCondiments); }
    bool chkGetPluMenus() const override { return ticked(f_.chkGetPluMenus); }
    bool chkGetFreekeys() const override { return ticked(f_.chkGetFreekeys); }
    bool chkGetDirectKeys() const override { return ticked(f_.chkGetDirectKeys); }
    bool chkGetAutoKeys() const override { return ticked(f_.chkGetAutoKeys); }
    bool chkGetTouchScreen() const override { return ticked(f_.chkGetTouchScreen); }
    bool chkGetTcpConfig() const override { return ticked(f_.chkGetTcpConfig); }
    bool chkGetDepartments() const override { return ticked(f_.chkGetDepartments); }
    bool chkGetPLUs() const override { return ticked(f_.chkGetPLUs); }
    bool chkGetEANs() const override { return ticked(f_.chkGetEANs); }
    bool chkGetEanLinks() const override { return ticked(f_.chkGetEanLinks); }
    int16_t optGluBuffer() const override { return selected(f_.optGluBuffer); }
    int16_t optCallingSales() const override { return selected(f_.optCallingSales); }

private:
    static bool ticked(const platform::forms::CheckBox* box) { return box->Value() == platform::forms::vbChecked; }
    // The selected member's index, -1 when none is selected.
    static int16_t selected(const platform::forms::ControlArray<platform::forms::OptionButton>& group)
    {
        // The result is the index given in the control table, not the position in the group: with
        // the sales item of index 2 selected it is 2.
        for (const auto& [index, option] : group.members())
            if (option->Value())
                return int16_t(index);
        return -1;
    }

    // A reference, not a copy: this object must not outlive the window.
    frmMain& f_;
};
