#include "comms_runs/run_globals.h"

QString commsRunTitle;
QString commsRunName;
bool registerSelectionMade = false;
