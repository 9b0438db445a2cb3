#pragma once
// The error log: one self-contained report per fault, appended to errorLogPath.

#include <QString>
#include <QStringList>
#include <functional>

namespace faults {

// Appends the report of the current FaultRecord; never raises, never ends the program.
void pfWriteErrorLog();

// The call-tree lines of the current FaultRecord (without the 14 leading blanks).
QStringList pfCallTreeLines();

// The comms block: what the link layer knows of the register being talked to.
struct CommsTraceFacts {
    QString registerNumber;
    QString registerName;
    int regtype = 0;
    int commsType = 0;
    QString commsPort;  // empty while no serial register has been set up
    QString baudRate;
    QString parameters;  // the context's job string
    int staticInt1 = 0;
    int staticInt2 = 0;
    QString staticString;
};
// The ten lines of the comms block, each label padded to 20 and the value quoted.
QStringList fsCommsTraceLines(const CommsTraceFacts& facts);
// The link layer's source of the facts (currentComms); empty facts until set.
void setCommsTraceSource(std::function<CommsTraceFacts()> source);

}  // namespace faults
