#pragma once
// Session drivers: whole conversations with a register on top of the session
// primitives, and the timed wait used throughout the program.

#include "link/comms_context.h"

#include <QString>

// Receive session: results 1 done, -1 job refused, -2 no answer, -4 handler
// failed, 0 stopped or any other failure.
int16_t establishRecvComms(comms_t& ct, int16_t Handler, bool gettingFDS = false, bool ResetProgressForm = true);
int16_t establishLoopBackComms(comms_t& ct);
// The loop-back test, its result shown in the progress window.
int16_t registerCommsTest(comms_t& ct);
// 1 the register reported the code with its on-line mark, -6 it did not.
int16_t CheckOnLineStatus(comms_t& ct, int16_t discernmentCode);
int16_t registerOnLineStatusCheck(comms_t& ct, int16_t discernmentCode);
int16_t establishRptComms(comms_t& ct, const QString& rptParams);
// Waits n seconds, letting events run; ends early when modemAborted is set.
void Wait(float n);
