#pragma once
// The block of lines about the comms context that the fault kit's error log carries.

#include "link/comms_context.h"

#include <QIODevice>
#include <QStringList>

// The ten lines (without line breaks).
QStringList fsCommsTraceLines(const comms_t& ct);
// Writes them to an open file, each ended by CR LF; a failing write is skipped.
void fsCommsTrace(comms_t& ct, QIODevice& file);
