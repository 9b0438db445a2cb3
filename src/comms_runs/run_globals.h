#pragma once
// What the register windows share with the command that opens them.

#include <QString>

// Caption of the register window and of its action button, set by its opener.
extern QString commsRunTitle;
extern QString commsRunName;
// The register window was left through its action button with a register chosen.
extern bool registerSelectionMade;

#include <cstdint>
#include <vector>

// One register chosen in the register selection window.
struct SelectedRegister {
    QString RegisterNumber;  // as stored in RegisterParameters
    int16_t RegType = 0;
};
// The registers chosen for a run or a memory-image export, in the order of the
// selection grid.
extern std::vector<SelectedRegister> selectedRegisters;
// The register selection lists only the touch-screen keyboards that can be
// converted to the gaming attribute set while this is set.
extern bool keyboardConversionMode;

// The trimmed telephone number of the register being dialled (empty when the
// register has none); the modem shows it when its check is cancelled.
extern QString dialNumber;

// ---- state of the main window the runs share -------------------------------
// The current SEND may let the TCP/IP sender change the gaming server's
// transaction IDs (the SEND command's confirmation).
extern bool calvTransChangeAllowed;
// Clearing a register's sales includes the clerk and cashier sales.
extern bool clearIncludesClerks;
// The sales read's save dialog was cancelled.
extern bool bUserCancelled;
// File name of the current sales or GLU read: first as proposed, after the
// save dialog the name part of the chosen file in upper case.
extern QString salesFileTitle;

// Row counts of the send run, rewritten by every run before use.
extern int32_t pluCount;
extern int32_t eanCount;
extern int32_t condimentTableCount;
extern int32_t menuCount;
extern int32_t deptCount;
extern int32_t linkedEanCount;
