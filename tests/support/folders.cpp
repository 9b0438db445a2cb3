/*
 * Gives tests real file system conditions and undoes them in destructors: a current folder with
 * its program identity, a folder that refuses writes, and a disk that can run full. The
 * mount-based classes record whether the system allowed the change, so a test can ask before
 * relying on it. Free functions locate the build's output and copy its blank database.
 */
#include "folders.h"

#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

ProgramFolders::ProgramFolders(const QString& exeName)
{
    if (!tmp_.isValid())
        return;
    programDir_ = tmp_.filePath(QStringLiteral("program"));
    dataDir_ = tmp_.filePath(QStringLiteral("data"));
    QDir().mkpath(programDir_);
    QDir().mkpath(dataDir_);
    // Must be read before setCurrent below, since the destructor returns to it; the temporary
    // folder cannot be removed cleanly as a current folder on every platform.
    previousDir_ = QDir::currentPath();
    platform::os::setProgramIdentity(programDir_, exeName);
    platform::os::setDriveRoot(tmp_.filePath(QStringLiteral("root")));
    QDir::setCurrent(dataDir_);
}

ProgramFolders::~ProgramFolders()
{
    if (!tmp_.isValid())
        return;
    QDir::setCurrent(previousDir_);
    platform::os::setProgramIdentity(QString(), QString());
    platform::os::setDriveRoot(QString());
}

QString builtProgramDir()
{
    const QString fromEnv = qEnvironmentVariable("ORV_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral(ORV_PROGRAM_DIR_DEFAULT);
}

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::geteuid() == 0) {
        // Linux ignores MS_RDONLY on the first bind call, so the folder is bound onto itself and
        // then remounted read-only. If the remount fails, mounted_ is already true and the
        // destructor still removes the bind.
        if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) == 0) {
            mounted_ = true;
            if (::mount(nullptr, p.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                reason_ = QStringLiteral("read-only remount refused: ") + QString::fromLocal8Bit(std::strerror(errno));
        } else {
            reason_ = QStringLiteral("bind mount refused: ") + QString::fromLocal8Bit(std::strerror(errno));
        }
    } else {
        struct stat st {};
        // Masking with 0555 drops only write bits, so 0755 becomes 0555; the full old mode,
        // special bits included, is kept for the destructor.
        if (::stat(p.constData(), &st) == 0 && ::chmod(p.constData(), st.st_mode & 0555) == 0) {
            chmodded_ = true;
            mode_ = st.st_mode & 07777;
        }
    }
    // The result is probed rather than inferred from the calls above, so active_ reflects what the
    // process can really do.
    active_ = ::access(p.constData(), W_OK) != 0;
    if (!active_ && reason_.isEmpty())
        reason_ = QStringLiteral("the folder stays writable for this user");
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    const QByteArray p = QFile::encodeName(path_);
    // A detaching unmount succeeds even while a file below the folder is still open.
    if (mounted_)
        ::umount2(p.constData(), MNT_DETACH);
    if (chmodded_)
        ::chmod(p.constData(), mode_);
}

SmallDisk::SmallDisk(const QString& path, qint64 bytes) : path_(path)
{
    QDir().mkpath(path);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    mounted_ =
        ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (mounted_)
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

void SmallDisk::fillLeaving(qint64 left)
{
    // Append mode lets a later call with a smaller limit go on growing the same filler.
    QFile f(QDir(path_).filePath(QStringLiteral("filler")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(4096, 'x');
    for (;;) {
        struct statvfs vs {};
        if (::statvfs(QFile::encodeName(path_).constData(), &vs) != 0)
            return;
        const qint64 avail = qint64(vs.f_bavail) * qint64(vs.f_frsize);
        if (avail < left)
            return;
        // The flush pushes each block out of QFile's buffer so that the next statvfs counts it.
        // With 12288 bytes free, left = 8192 and 4096-byte pages, two blocks are written and 4096
        // bytes remain.
        if (f.write(block) != block.size() || !f.flush())
            return;
    }
}

QString builtShippedDir()
{
    return QStringLiteral(ORV_SHIPPED_DIR_DEFAULT);
}

QString copyBuiltSiteDatabase(const QString& path)
{
    const QString built = QDir(builtShippedDir()).filePath(QStringLiteral("Veltralink.mdb"));
    EXPECT_TRUE(QFile::exists(built)) << "no blank site database at " << qPrintable(built);
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(built, path)) << qPrintable(path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

}  // namespace testsupport
