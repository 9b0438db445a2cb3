// The maintenance block the upgrades append to the comms log.

#include "database/upgrade_log.h"

#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDateTime>
#include <QFile>

namespace database::upgradeLog {

bool DatabaseStructureChanged = false;

QString logFileName()
{
    return platform::os::appShortName + QStringLiteral("Log.Txt");
}

void beginPass()
{
    DatabaseStructureChanged = false;
}
void structureChanged()
{
    DatabaseStructureChanged = true;
}

void writeMaintenanceBlock(const QString& lines)
{
    FS_PROC("DatabaseUpdates", "Sub writeMaintenanceBlock");
    // Without a recorded change the log is not even opened, so a pass that found nothing to do
    // leaves no trace in it.
    if (!registerLogEnabled || !DatabaseStructureChanged)
        return;
    QFile f(logFileName());
    // A log marked read-only is made writable first, or the append below would fail.
    if (f.exists())
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    if (!f.open(QIODevice::Append))
        platform::raise(75, {}, QStringLiteral("DatabaseUpdates"));
    // The file is opened without text translation, so the CR LF pairs in the block are written as
    // they are.
    f.write(maintenanceBlock(versionText, QDateTime::currentDateTime(), lines).toLatin1());
}

}  // namespace database::upgradeLog

QString maintenanceBlock(const QString& versionText, const QDateTime& now, const QString& lines)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out = crlf;
    // Keeps the last 41 characters, so the line has a fixed width: version "2.10" makes
    // "Ver:2.10", 8 characters, with 33 dashes before it.
    out += (QString(41, QLatin1Char('-')) + QStringLiteral("Ver:") + versionText).right(41) + crlf;
    out += QStringLiteral("Date:     ") + now.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("    Time: ") +
        now.toString(QStringLiteral("HH:mm:ss")).rightJustified(11, QLatin1Char(' ')) + crlf;
    out += crlf;
    out += lines;
    return out;
}
