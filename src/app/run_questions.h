#pragma once
// What the main window's SEND and RETRIEVE and the run command share: the
// questions asked before their loop (each returns the vb* answer) and the
// modem's part of a register's set-up.

#include "comms_runs/run_globals.h"

#include <vector>

// One of the registers has a TCP/IP configuration for a Calvera gaming server.
bool calveraRegisterChosen(const std::vector<SelectedRegister>& registers);
// "Do you want to allow changes to Calvera Transaction IDs to occur?" (Yes, No).
int askCalveraChanges();
// The memory image's warning (OK, Cancel).
int askMemoryImageWarning();
// Clearing the sales without a file: Yes includes the clerks, No leaves them
// (clearIncludesClerks); false for Cancel (the sales are not cleared).
bool askClearSales();
// dialNumber from the register in CommsParams (empty without a telephone
// number); true when the modem must dial it (it holds no line to it).
bool registerDialDue();
