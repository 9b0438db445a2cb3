#pragma once
// What the send and retrieve runs read on the main window's Send and Retrieve
// tabs, and the one tick the send run makes there. The main window implements
// it and registers itself while it exists; tests of the runs register a
// stand-in. Each getter reads the control afresh, so a value the user or a
// tick rule changes during a run is seen at the next step.

#include <cstdint>

class RunTabValues {
public:
    virtual ~RunTabValues() = default;

    // Send tab: true while the box is ticked.
    virtual bool chkSendTime() const = 0;           // "PCs Date &&Time"
    virtual bool ChkSendLogo() const = 0;           // "Receipt Logo"
    virtual bool chkSendDept() const = 0;           // "Dept Information"
    virtual bool chkSendEanLinks() const = 0;       // "PLU Linked EANs"
    virtual bool ChkSendFunctionText() const = 0;   // "Function Text"
    virtual bool chkSendAllRamData() const = 0;     // "ECR RAM Image"
    virtual bool chkSendSRVparm() const = 0;        // "SRV Parameters"
    virtual bool chkSendAutoKeys() const = 0;       // "Auto Keys"
    virtual bool chkSendFreeKey() const = 0;        // "Free Key Table"
    virtual bool chkSendDirectKey() const = 0;      // "Direct Keys"
    virtual bool chkSendCondimentFile() const = 0;  // "Condiment Tables"
    virtual bool chkSendPluMenuPreset() const = 0;  // "PLU Menu Preset"
    virtual bool chkSendTouchScreen() const = 0;    // "Touch Screen"
    virtual bool chkSendTcpConfig() const = 0;      // "TCP/IP Config"
    virtual bool chkBlow() const = 0;               // "All ECR Files" (also while hidden)
    // The selected "Send PLU && EAN Options" item: 0 every PLU and EAN, flags
    // cleared; 1 the modified ones, flags cleared; 3 none; 4 the modified ones,
    // flags kept.
    virtual int16_t pluSendOption() const = 0;
    // Ticks "Free Key Table" as a click would: its rule runs at once and
    // unticks "ECR RAM Image". Nothing happens when it is ticked already.
    virtual void tickSendFreeKey() = 0;

    // Retrieve tab: true while the box is ticked.
    virtual bool chkGetAndUpdateFDS() const = 0;   // "File Data Structure"
    virtual bool chkGetAllRamData() const = 0;     // "ECR RAM Image"
    virtual bool chkSuck() const = 0;              // "All ECR Files" (also while hidden)
    virtual bool chkGetlogo() const = 0;           // "Receipt Logo"
    virtual bool chkGetFunctionText() const = 0;   // "Function Text"
    virtual bool chkGetSRVParameters() const = 0;  // "SRV Parameters"
    virtual bool chkGetCondiments() const = 0;     // "Condiment Tables"
    virtual bool chkGetPluMenus() const = 0;       // "PLU Menu Preset"
    virtual bool chkGetFreekeys() const = 0;       // "Free Key Table"
    virtual bool chkGetDirectKeys() const = 0;     // "Direct Keys"
    virtual bool chkGetAutoKeys() const = 0;       // "Auto Keys"
    virtual bool chkGetTouchScreen() const = 0;    // "Touch Screen"
    virtual bool chkGetTcpConfig() const = 0;      // "TCP/IP Config"
    virtual bool chkGetDepartments() const = 0;    // "Departments"
    virtual bool chkGetPLUs() const = 0;           // "PLUs"
    virtual bool chkGetEANs() const = 0;           // "EANs"
    virtual bool chkGetEanLinks() const = 0;       // "PLU Linked EANs"
    // The selected "GLU Buffer Options" item: 0 none, 1 Z read, 2 X read.
    virtual int16_t optGluBuffer() const = 0;
    // The selected "Calling Sales Options" item: 0 X read, 1 Z read, 2 none,
    // 3 clear the sales without reading them.
    virtual int16_t optCallingSales() const = 0;
};

// The registered tab values; raises 91 naming "runTabValues" while none is.
RunTabValues& runTabValues();
// Registers (or, with null, withdraws) the tab values the runs read.
void setRunTabValues(RunTabValues* values);
