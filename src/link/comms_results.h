#pragma once
// The communications results: the lines a run writes to the results window
// (frmCommsResult, in link_forms, drawn through rvlink::runWindows()) and to the
// comms log, and the table of failure texts.

#include <QString>
#include <cstdint>

extern bool commsResultShown;  // the window is loaded
extern bool commsErrorSeen;    // a failure line was written in this run
extern QString commsRunVerb;   // "Sending", "Retrieving" or "Export"
extern QString commsRunStart;  // hh:mm:ss

// commsErrorCode of an X read whose last section the register ended at once,
// without records.
constexpr int32_t kNoRecordsInLastSection = 55;
// commsErrorCode of a register that refused what it was sent or asked for (an
// end of transmission for the job on serial, "Return=0" over HTTP, code 130
// over MWS).
constexpr int32_t kRefusedByRegister = 56;
// commsErrorCode of received data that cannot be read (a hex pair that is no
// hex, a record cut short), whatever the database.
constexpr int32_t kBadDataReceived = 57;
// commsErrorCode of an HTTP status line other than 401 in answer to a request
// (commsErrorDetail holds the status, "403 Forbidden").
constexpr int32_t kHttpStatusAnswer = 58;

// Reason text of the current commsErrorCode.
QString GetErrorReason(const QString& doing, bool CommsLogOnly);
// One result line (without its CR LF) for a time text.
QString commsResultLine(const QString& time, const QString& ecr, const QString& operation, const QString& resultWord,
                        const QString& reason);
void RefreshCommsResult(const QString& ecr, const QString& operation, bool Result, QString& fail_reason,
                        bool operation_requires_reset = false);
