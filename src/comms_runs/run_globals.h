#pragma once
// What the register windows share with the command that opens them.

#include <QString>

// Caption of the register window and of its action button, set by its opener.
extern QString commsRunTitle;
extern QString commsRunName;
// The register window was left through its action button with a register chosen.
extern bool registerSelectionMade;

#include <cstdint>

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
