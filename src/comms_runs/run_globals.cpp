/*
 * Defines the state that the register windows, main window and runs share; flags start false,
 * counts at zero, strings and the selection empty.
 */
#include "comms_runs/run_globals.h"

QString commsRunTitle;
QString commsRunName;
bool registerSelectionMade = false;
std::vector<SelectedRegister> selectedRegisters;
bool keyboardConversionMode = false;
QString dialNumber;

bool calvTransChangeAllowed = false;
bool clearIncludesClerks = false;
bool bUserCancelled = false;
QString salesFileTitle;

int32_t pluCount = 0;
int32_t eanCount = 0;
int32_t condimentTableCount = 0;
int32_t menuCount = 0;
int32_t deptCount = 0;
int32_t linkedEanCount = 0;
