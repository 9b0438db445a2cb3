/*
 * Renders the comms context as labelled lines for an error log and writes them to a device the
 * caller has opened. Secrets are masked only on writing, so the list from fsCommsTraceLines still
 * holds the plain values.
 */
#include "link/comms_trace.h"

#include "faults/fs_guard.h"
#include "platform/comm/mscomm.h"
#include "platform/os.h"

QStringList fsCommsTraceLines(const comms_t& ct)
{
    FS_PROC("CommonCode", "Function fsCommsTraceLines");
    // Labels are padded to 20 characters, so "Comms Port:" gets nine spaces and the values line
    // up. The quotes make an empty value or trailing blanks visible.
    auto line = [](const char* label, const QString& value) {
        return QString::fromLatin1(label).leftJustified(20, QLatin1Char(' ')) + QLatin1Char('\'') + value +
            QLatin1Char('\'');
    };
    // Without a serial control (only TCP/IP registers so far) the port stays empty.
    const QString port = ct.link.serialPort ? QString::number(ct.link.serialPort->CommPort()) : QString();
    return {
        line("Register Number:", ct.layout.registerNumber()),
        line("Register Name:", ct.layout.registerName),
        line("Register Type:", QString::number(ct.layout.regtype)),
        line("Comms Type:", QString::number(ct.link.commsType)),
        line("Comms Port:", port),
        line("Comms Baud Rate:", ct.link.baudText),
        line("Comms Parameters:", ct.link.jobString),
        line("Static Int1:", QString::number(ct.onLine.staticInt1)),
        line("Static Int2:", QString::number(ct.onLine.staticInt2)),
        line("Static String:", ct.onLine.staticString),
    };
}

void fsCommsTrace(comms_t& ct, QIODevice& file)
{
    FS_PROC("CommonCode", "Sub fsCommsTrace");
    for (const QString& l : fsCommsTraceLines(ct))
        file.write(platform::os::toCp1252(rvlink::maskSecrets(l)) + "\r\n");
}
