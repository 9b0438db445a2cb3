#include "app/installation_config.h"

#include "faults/fs_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString installationConfigPath(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("Installation.ini"));
}

WorkgroupAccount readWorkgroupAccount(const QString& programDir)
{
    // No argument trace: the result holds the password.
    FS_PROC("InstallationConfig", "Function readWorkgroupAccount");
    WorkgroupAccount account;
    const QString path = installationConfigPath(programDir);
    if (!QFileInfo(path).isFile())
        return account;
    // Read by hand: a password keeps every character after the first "=".
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return account;
    bool inSection = false;
    for (QByteArray raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            inSection = trimmed.compare(QLatin1String("[Workgroup]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.compare(QLatin1String("UserName"), Qt::CaseInsensitive) == 0)
            account.userName = line.mid(eq + 1).trimmed();
        else if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            account.password = line.mid(eq + 1);
    }
    return account;
}
