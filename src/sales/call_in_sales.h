#pragma once
// The X and Z sales read into one CSV file (module RvRecv): every sales
// section of a register, in a fixed order, then the Z clearing of a Z read.

#include "link/comms_context.h"

#include <QDateTime>
#include <QString>

// True when the file was written whole and the last section ended with every
// record received or, on a Z read, the clearing succeeded. A last section the
// register ended at once, without records, gives False on an X read with
// commsErrorCode kNoRecordsInLastSection; the file then keeps its name. Nothing
// is cleared after a failed, stopped or partial read, nor when the file could
// not be written.
bool CallInSales(comms_t& ct, const QString& sales_FileName, const QDateTime& dtSales, bool clearSales,
                 bool clearClerks, bool callClerks);
