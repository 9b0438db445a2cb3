#pragma once
// The comms log (module CommsLog): run headers and sales totals; the file, its
// result, trace and message lines are the link's (link/comms_log_file.h).

#include "link/comms_log_file.h"

#include <QString>
#include <array>
#include <cstdint>

// Running totals of the current sales section (ten-thousandths), indexes 1 to 3.
extern std::array<int64_t, 4> SalesTotals;

void AppendHeaderToLogFile(bool include_ecr_details, bool ignore_WantToCommsLog);
// The comms log setting of the register in CommsParams: its result lines go to
// the log ("Yes"), the log's header written when the log is not open yet.
void useRegisterLogSetting();
void initTotalSales();
void VuskLogTotalSales(const QString& desc);
