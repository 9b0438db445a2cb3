/*
 * Writes the heading block of the comms log and resets the running sales totals. The register's
 * line in the heading comes from currentComms, while the log setting comes from CommsParams, so
 * each must already describe the register in question.
 */
#include "common/comms_log.h"

#include "common/comms_setup.h"
#include "common/reg_lookups.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/comms_results.h"
#include "link/link_session.h"
#include "link/veltra_comms.h"

std::array<int64_t, 4> SalesTotals{};

void AppendHeaderToLogFile(bool include_ecr_details, bool ignore_WantToCommsLog)
{
    FS_TRACE("CommsLog", "Sub AppendHeaderToLogFile",
             faults::fsArgs("include_ecr_details", include_ecr_details, "ignore_WantToCommsLog", ignore_WantToCommsLog));
    // ignore_WantToCommsLog forces the heading out even when the register's log is switched off.
    if (!ignore_WantToCommsLog && !registerLogEnabled)
        return;
    OpenTheLogFile();
    rvlink::writeLogLine(QString());
    rvlink::writeLogLine(logVersionLine());
    rvlink::writeLogLine(logDateTimeLine());
    if (include_ecr_details) {
        if (rvlink::linkOps(currentComms).overTcpip)
            rvlink::writeLogLine(QStringLiteral("ECR ") + currentComms.layout.registerNumber() + QStringLiteral(", ") +
                                 EcrDescription(currentComms.layout.regtype) + QStringLiteral(" using TCP/IP"));
        else
            rvlink::writeLogLine(CommsSettings(currentComms));
    }
    rvlink::writeLogLine(QString());
}

void initTotalSales()
{
    FS_PROC("CommsLog", "Sub initTotalSales");
    SalesTotals.fill(0);
}

void VuskLogTotalSales(const QString& desc)
{
    FS_PROC("CommsLog", "Sub VuskLogTotalSales", faults::fsArgs("desc", desc));
}

void useRegisterLogSetting()
{
    FS_PROC("CommsLog", "Sub useRegisterLogSetting");
    registerLogEnabled = CommsParams.logCommsSetting == QLatin1String("Yes");
    // The flag is set before this call because the heading is skipped while registerLogEnabled is
    // false. A log that is already open gets no second heading here.
    if (registerLogEnabled && !logFileOpen)
        AppendHeaderToLogFile(false, false);
}
