/*
 * Reads the sign-on account from a text file in the program folder, and creates that file together
 * with a workgroup file where the folder has none. Reading and writing share one format: a
 * [Workgroup] section with UserName and Password lines in UTF-8. Creation claims the workgroup's
 * name first and writes the account second, so when several starts compete, the one that got the
 * name stores the password belonging to it.
 */
#include "app/installation_config.h"

#include "faults/fs_guard.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>
#include <cerrno>
#include <cstring>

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
        // The first "=" splits the line: "Password=a=b" gives the key "Password" and the value
        // "a=b". A line without "=" (-1) or beginning with it (0) is skipped; a repeated key keeps
        // its last value.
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

QString makeWorkgroupWhereMissing(const QString& programDir)
{
    FS_PROC("InstallationConfig", "Function makeWorkgroupWhereMissing");
    const QString workgroup = QDir(programDir).filePath(QStringLiteral("Orvanix.mdw"));
    // exists() follows a symbolic link and is false when its target is missing, so such a link is
    // tested for separately and left alone.
    if (QFileInfo::exists(workgroup) || QFileInfo(workgroup).isSymLink())
        return QString();
    // Six 32-bit words are 24 bytes, hence 48 hex digits, none of which the line reader could take
    // for a separator or line end.
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    const QString password = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    const QString account = QStringLiteral("Orvanix Services");

    // Made under a name of its own, then given the workgroup's name only while
    // that is free: a start that made one meanwhile keeps its own.
    const QString temp = workgroup + QStringLiteral(".%1.new").arg(::getpid());
    try {
        platform::dao::writeWorkgroupFile(temp, {{account, password}});
    } catch (const platform::RuntimeError& e) {
        QFile::remove(temp);
        return workgroup + QStringLiteral(": ") + e.description();
    }
    // link() fails if the name is taken, where a POSIX rename would replace the file. After
    // success both names denote one file, so removing the temporary one leaves the workgroup in
    // place.
    const int linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(workgroup).constData());
    // Saved before the removal below, which may change errno.
    const int linkError = errno;
    QFile::remove(temp);
    if (linked != 0)
        return linkError == EEXIST ? QString()
                                   : workgroup + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(linkError));

    platform::os::ReplacingFile config(installationConfigPath(programDir), platform::os::ReplacingFile::Mode::OwnerOnly);
    const QByteArray text = "[Workgroup]\nUserName=" + account.toUtf8() + "\nPassword=" + password.toUtf8() + "\n";
    if (!config.open() || config.write(text) != text.size() || !config.commit()) {
        const QString why = config.failure().isEmpty() ? config.errorString() : config.failure();
        config.cancelWriting();
        // The password is stored nowhere else: a workgroup left behind would be unusable, and its
        // presence would keep the next start from making a new pair.
        QFile::remove(workgroup);
        return installationConfigPath(programDir) + QStringLiteral(": ") + why;
    }
    return QString();
}
