#pragma once
// The error log: one self-contained report per fault, appended to errorLogPath.

#include <QString>
#include <QStringList>
#include <QIODevice>
#include <functional>

namespace faults {

// Appends the report of the current FaultRecord; never raises, never ends the
// program. Empty when the whole report went to the file, else why it did not
// ("No space left on device").
QString pfWriteErrorLog();

// The call-tree lines of the current FaultRecord (without the 14 leading blanks).
QStringList pfCallTreeLines();

// The comms block: the link layer writes what it knows of the register being
// talked to (fsCommsTrace with currentComms) into the open error log. Until it
// is set, the block's ten labels are written with empty values.
void setCommsTraceWriter(std::function<void(QIODevice& file)> writer);

}  // namespace faults
