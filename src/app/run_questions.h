#pragma once
// The questions SEND and RETRIEVE ask before their loop, shared by the main
// window's commands and the run command. Each returns the vb* answer.

#include "comms_runs/run_globals.h"

#include <vector>

// One of the registers has a TCP/IP configuration for a Calvera gaming server.
bool calveraRegisterChosen(const std::vector<SelectedRegister>& registers);
// "Do you want to allow changes to Calvera Transaction IDs to occur?" (Yes, No).
int askCalveraChanges();
// The memory image's warning (OK, Cancel).
int askMemoryImageWarning();
// Clearing the sales without a file: include the clerks (Yes, No, Cancel).
int askClearSales();
