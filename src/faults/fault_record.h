#pragma once
// The one fault the handler is handling; the error log and the mail read it.

#include <QString>
#include <QStringList>

namespace faults {

struct FaultRecordType {
    int number = 0;
    int line = 0;  // the line the error was raised on; 0 when not known
    QString file;  // the source file it was raised in
    QString description;
    QString source;        // source name and " (local)" or " (remote)"
    QString module;        // where it was trapped; may carry " << " and the trace's module
    QString procedure;     // likewise
    QString category;      // category name and " error"
    QStringList callTree;  // stack entries 1 .. depth at the fault, outermost first
    QString systemState;   // empty unless displayMode is on
};

extern FaultRecordType FaultRecord;

}  // namespace faults
