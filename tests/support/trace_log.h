#pragma once
// The comms log of a test, in a folder of its own and open with tracing on
// (setting 2, commsLogActive and commsTraceEnabled): what the link traces and
// logs lands in it. The destructor closes it and clears what it set.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class TraceLog {
public:
    TraceLog();
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // Every line written so far.
    QStringList lines() const;
    // The text of each message block (LogNonCommsMessage), in order.
    QStringList messages() const;

private:
    QTemporaryDir dir_;
    QString previousName_;
};

}  // namespace testsupport
