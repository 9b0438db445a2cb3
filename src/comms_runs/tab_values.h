#pragma once
// The values of the main window's Send and Retrieve tabs the runs read, and
// the one reaction the send run triggers there. The main window implements
// it; the runs read it through runTabValues().

#include <cstdint>

class RunTabValues {
public:
    virtual ~RunTabValues() = default;

    // ---- Send tab ----
    // 0 all PLUs and EANs, 1 the modified ones (marks cleared), 3 none,
    // 4 the modified ones (marks kept).
    virtual int16_t pluSendOption() const = 0;
    virtual bool chkSendTime() const = 0;
    virtual bool ChkSendLogo() const = 0;
    virtual bool chkSendDept() const = 0;
    virtual bool chkSendEanLinks() const = 0;
    virtual bool ChkSendFunctionText() const = 0;
    virtual bool chkSendAllRamData() const = 0;
    virtual bool chkSendSRVparm() const = 0;
    virtual bool chkSendAutoKeys() const = 0;
    virtual bool chkSendFreeKey() const = 0;
    virtual bool chkSendDirectKey() const = 0;
    virtual bool chkSendCondimentFile() const = 0;
    virtual bool chkSendPluMenuPreset() const = 0;
    virtual bool chkSendTouchScreen() const = 0;
    virtual bool chkSendTcpConfig() const = 0;
    virtual bool chkBlow() const = 0;  // "All ECR Files"
    // Ticks chkSendFreeKey; its click reaction runs as a tick by the user's
    // would (it unticks chkSendAllRamData).
    virtual void tickSendFreeKey() = 0;

    // ---- Retrieve tab ----
    virtual bool chkGetAndUpdateFDS() const = 0;
    // Selected index: 0 don't read, 1 Z read, 2 X read.
    virtual int16_t optGluBuffer() const = 0;
    // Selected index: 0 X read, 1 Z read, 2 don't call sales, 3 clear the sales.
    virtual int16_t optCallingSales() const = 0;
    virtual bool chkGetAllRamData() const = 0;
    virtual bool chkSuck() const = 0;  // "All ECR Files"
    virtual bool chkGetlogo() const = 0;
    virtual bool chkGetFunctionText() const = 0;
    virtual bool chkGetSRVParameters() const = 0;
    virtual bool chkGetCondiments() const = 0;
    virtual bool chkGetPluMenus() const = 0;
    virtual bool chkGetFreekeys() const = 0;
    virtual bool chkGetDirectKeys() const = 0;
    virtual bool chkGetAutoKeys() const = 0;
    virtual bool chkGetTouchScreen() const = 0;
    virtual bool chkGetTcpConfig() const = 0;
    virtual bool chkGetDepartments() const = 0;
    virtual bool chkGetPLUs() const = 0;
    virtual bool chkGetEANs() const = 0;
    virtual bool chkGetEanLinks() const = 0;
};

// The tab values the runs read (the main window, or a test's); null takes them away.
void setRunTabValues(RunTabValues* values);
// Raises 91 naming the tab values when none are set.
RunTabValues& runTabValues();
