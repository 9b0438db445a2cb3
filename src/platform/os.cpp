/*
 * Gives the program the services it expects of Windows on top of Qt and POSIX calls: its own path
 * and command line, Windows-1252 text, drive paths, INI files, file replacement, a single-instance
 * lock, beeps and memory figures. The program's identity sits in one static record that the
 * setters change and appPath(), exeName(), localPath() and others read, so the setters belong
 * before the first use. Files are put in place by writing a temporary file beside the target and
 * then linking or renaming it, so a reader does not meet a half-written one. Failures come back as
 * return values, message strings or errno.
 */
#include "platform/os.h"

#include "platform/vb_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::os {

namespace {

struct Identity {
    QString path;
    QString exe;
    QStringList args;
    // Tells an argument list set to empty from one that was not set; in the second case
    // commandLine() asks Qt.
    bool argsSet = false;
    QString driveRoot;
    // An installed program's folders (empty when run from the build).
    QString userFolder;
    QString shippedFolder;
};

Identity& identity()
{
    // Built at the first call, so it can be used while other static objects are still being
    // constructed.
    static Identity id;
    return id;
}

QString stripExtension(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes, and a leading dot is not taken for one: "prog.bin" gives
    // "prog", "a.b.c" gives "a.b", ".hidden" stays whole.
    return dot > 0 ? name.left(dot) : name;
}

QString runningExecutable()
{
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? self.canonicalFilePath() : QString();
}

QString executableFolder()
{
    return QFileInfo(executablePath()).absolutePath();
}

QString systemFailure(const QString& path, int error)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Copies one file under a temporary name beside the target, owner-only, and
// gives it the target's name only while the name is free.
QString copyWithoutReplacing(const QString& from, const QString& target)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return from + QStringLiteral(": ") + source.errorString();
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));  // made 0600
    if (!copy.open())
        return target + QStringLiteral(": ") + copy.errorString();
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return from + QStringLiteral(": ") + source.errorString();
        if (copy.write(chunk) != chunk.size())
            return target + QStringLiteral(": ") + copy.errorString();
    }
    // The data must be on the disk before the target name appears. Otherwise a crash could leave
    // an empty or partial file under that name, and later runs would keep it because the name is
    // taken.
    if (!copy.flush() || ::fsync(copy.handle()) != 0)
        return systemFailure(target, errno);
    const QByteArray temp = QFile::encodeName(copy.fileName());
    const QByteArray name = QFile::encodeName(target);
    // link() refuses a name that exists instead of replacing it, which makes the check and the
    // naming one step. EEXIST counts as success: someone else has supplied the file. The temporary
    // name is removed when copy is destroyed, and the linked file stays.
    if (::link(temp.constData(), name.constData()) == 0 || errno == EEXIST)
        return QString();
    // Kept now because the file checks that follow make system calls of their own and may change
    // errno.
    const int linkError = errno;
    // A file system without hard links: a rename, while the name is still free.
    if ((linkError == EPERM || linkError == EOPNOTSUPP) && !QFileInfo(target).exists() &&
        !QFileInfo(target).isSymLink()) {
        if (::rename(temp.constData(), name.constData()) == 0) {
            // The temporary name has become the target, so there is nothing left to remove.
            copy.setAutoRemove(false);
            return QString();
        }
        return systemFailure(target, errno);
    }
    return systemFailure(target, linkError);
}

}  // namespace

QString executablePath()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : runningExecutable();
}

// Decides whether the program runs installed, with its shipped files in one folder and the user's
// in another. With the executable in /opt/prog/bin and "../share/prog" given, the shipped folder
// is /opt/prog/share/prog. Both folders stay empty, meaning not installed, when the argument is
// empty, the shipped folder holds no files, or the executable's folder is a build folder.
void setInstalledLayout(const QString& shippedFromExecutable)
{
    Identity& id = identity();
    id.userFolder.clear();
    id.shippedFolder.clear();
    if (shippedFromExecutable.isEmpty())
        return;
    const QString exeFolder = executableFolder();
    const QString shipped = QDir::cleanPath(QDir(exeFolder).filePath(shippedFromExecutable));
    const QStringList files = QDir(shipped).entryList(QDir::Files, QDir::Name);
    if (files.isEmpty())
        return;
    // The build's own folder: writable and holding the shipped files.
    if (::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0) {
        // One shipped file found beside the executable is enough to take it for a build folder.
        for (const QString& f : files) {
            if (QFileInfo(QDir(exeFolder).filePath(f)).isFile())
                return;
        }
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    // The name comes from exeName() at this moment; a setProgramIdentity() call made later does
    // not rename the folder.
    id.userFolder = QDir(data).filePath(exeName());
    id.shippedFolder = shipped;
}

bool runsInstalled()
{
    // A path given to setProgramIdentity() wins over the installed layout, here as in appPath().
    return identity().path.isEmpty() && !identity().userFolder.isEmpty();
}

QString shippedFilesFolder()
{
    return runsInstalled() ? identity().shippedFolder : appPath();
}

// Makes the user's program folder where it is missing and copies into it the shipped files it
// lacks. Returns an empty string on success, else a message that starts with the path concerned.
// It stops at the first failure; files copied until then stay, and a later call goes on from
// there.
QString prepareProgramFolder(const QString& shipped, const QString& folder, const QStringList& notCopied)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return systemFailure(folder, errno);
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent))
            return parent + QStringLiteral(": the folder cannot be made");
        // Another process may make the folder between the stat above and this call. EEXIST is
        // therefore accepted, and the new stat below lets the type and owner checks judge whatever
        // is there now.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return systemFailure(folder, errno);
        if (::stat(path.constData(), &st) != 0)
            return systemFailure(folder, errno);
        // Made here: the user's alone whatever the umask.
        if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
            return systemFailure(folder, errno);
    }
    if (!S_ISDIR(st.st_mode))
        return systemFailure(folder, ENOTDIR);
    if (st.st_uid != ::geteuid())
        return folder + QStringLiteral(": the folder belongs to another user");
    const QDir from(shipped);
    for (const QString& name : from.entryList(QDir::Files, QDir::Name)) {
        if (notCopied.contains(name, Qt::CaseInsensitive))
            continue;
        const QString target = QDir(folder).filePath(name);
        const QFileInfo there(target);
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // asked as well. A file already there is kept, with any changes the user made to it.
        if (there.exists() || there.isSymLink())
            continue;
        const QString failed = copyWithoutReplacing(from.filePath(name), target);
        if (!failed.isEmpty())
            return failed;
    }
    return QString();
}

// The first that applies: the path set by setProgramIdentity(), the user's folder of an installed
// program, the executable's folder. The last comes from /proc while no QCoreApplication exists
// yet.
QString appPath()
{
    if (!identity().path.isEmpty())
        return identity().path;
    if (!identity().userFolder.isEmpty())
        return identity().userFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(runningExecutable()).absolutePath();
}

QString exeName()
{
    if (!identity().exe.isEmpty())
        return identity().exe;
    QString file = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : runningExecutable();
    return stripExtension(QFileInfo(file).fileName());
}

QString appShortName;

void setProgramIdentity(const QString& path, const QString& exe)
{
    identity().path = path;
    identity().exe = exe;
}

QString commandLine()
{
    QStringList args;
    if (identity().argsSet) {
        args = identity().args;
    } else if (QCoreApplication::instance()) {
        args = QCoreApplication::arguments().mid(1);
    }
    // Joined by single blanks without quoting, so the bounds between arguments are lost: "a b" and
    // "c" give "a b c".
    return args.join(QLatin1Char(' '));
}

void setCommandLine(const QStringList& args)
{
    identity().args = args;
    identity().argsSet = true;
}

QString computerName()
{
    char buf[256] = {};
    // One byte less than the buffer is offered, so the zero that ends the text survives even if a
    // long name is cut without one.
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return QString();
    QString name = QString::fromLocal8Bit(buf);
    // Only the part before the first dot is kept, in capitals: "desk.example.org" gives "DESK".
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name.toUpper();
}

QString userName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString currentDir()
{
    return QDir::currentPath();
}

bool setCurrentDir(const QString& path)
{
    return QDir::setCurrent(path);
}

// ---- Windows-1252 -----------------------------------------------------------

namespace {
// 0x80..0x9F; the undefined five keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

char16_t cp1252ToUnicode(uint8_t byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? kHigh[byte - 0x80] : char16_t(byte);
}

// The reverse of cp1252ToUnicode(). U+20AC stands first in kHigh and gives 0x80. A character
// without a byte gives '?' and sets ok to false; that includes the control characters U+0080 to
// U+009F, except for the five that kHigh maps to themselves.
uint8_t unicodeToCp1252(char16_t ch, bool* ok)
{
    if (ok)
        *ok = true;
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return uint8_t(ch);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch)
            return uint8_t(0x80 + i);
    }
    if (ok)
        *ok = false;
    return '?';
}

QString fromCp1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(cp1252ToUnicode(uint8_t(bytes[i])));
    return out;
}

QByteArray toCp1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = char(unicodeToCp1252(text[i].unicode()));
    return out;
}

// ---- paths ------------------------------------------------------------------

QString driveRoot()
{
    if (!identity().driveRoot.isEmpty())
        return identity().driveRoot;
    return QDir::homePath();
}

void setDriveRoot(const QString& path)
{
    identity().driveRoot = path;
}

QString localPath(const QString& windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bool fromDriveRoot = false;
    if (p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter()) {
        p = p.mid(2);
        fromDriveRoot = p.startsWith(QLatin1Char('/'));
    } else if (windowsPath.startsWith(QLatin1Char('\\')) && !windowsPath.startsWith(QLatin1String("\\\\"))) {
        fromDriveRoot = true;
    }
    if (fromDriveRoot)
        return QDir::cleanPath(driveRoot() + p);
    return p;
}

bool isNormalFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode);
}

// Opens a regular file for reading and returns 0, or an error number: 53 when the name is not
// found, 70 when access is refused, 75 for the rest, folders and devices included. On success the
// QFile owns the descriptor and closes it.
int openRegularFile(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 53 : errno == EACCES ? 70 : 75;
    if (!S_ISREG(st.st_mode))
        return 75;
    // Without waiting, should a FIFO have taken the name meanwhile; the
    // descriptor is checked again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 53 : errno == EACCES || errno == EPERM ? 70 : 75;
    // O_NONBLOCK served the open alone and is taken off again, so reads behave in the usual way.
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return 75;
    }
    return 0;
}

ReplacingFile::ReplacingFile(const QString& path, Mode mode)
    : QTemporaryFile(path + QStringLiteral(".XXXXXX")), target_(path), mode_(mode)
{
}

ReplacingFile::~ReplacingFile() = default;

namespace {
// The data of fd on the disk; a file system that cannot sync has nothing more to do.
bool synced(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}
}  // namespace

// Gives the written data its final name: flush, set the mode, sync, close, then rename, which
// replaces the target in one step. The order matters, since a rename before the sync could leave
// the name on incomplete data after a crash. On failure the target is untouched, the temporary
// file is removed, and failure_ and errno give the reason. A file that is not open returns false
// without a reason.
bool ReplacingFile::commit()
{
    failure_.clear();
    if (!isOpen())
        return false;
    // The mode of a file at the path (a link's target is no concern), else a new file's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // What an ordinary new file would get: with a umask of 022, 0666 becomes 0644. It is set
    // explicitly because the temporary file starts out as 0600.
    mode_t mode = 0666 & ~mask;
    struct stat st {};
    const QByteArray target = QFile::encodeName(target_);
    if (mode_ == Mode::OwnerOnly)
        mode = 0600;
    else if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    // Cleared so that a value found after a failure comes from the steps below and not from an
    // earlier call.
    errno = 0;
    bool ok = flush() && error() == QFileDevice::NoError && ::fchmod(handle(), mode) == 0;
    if (ok && !synced(handle()))
        ok = false;
    // close() may change errno, so the reason for a failed flush, mode change or sync is kept
    // first.
    const int syncErrno = errno;
    close();
    ok = ok && error() == QFileDevice::NoError;
    if (ok && std::rename(QFile::encodeName(fileName()).constData(), target.constData()) == 0) {
        setAutoRemove(false);
        return true;
    }
    const int saved = errno != 0 ? errno : syncErrno;
    failure_ = error() != QFileDevice::NoError ? errorString() : QString::fromLocal8Bit(std::strerror(saved));
    remove();
    // Set again because remove() may have changed it, and callers may read errno after a false
    // result.
    errno = saved;
    return false;
}

// The same sync and rename for a file that is already written and closed. Both paths must lie on
// one file system, since rename() cannot cross to another. The file keeps its own mode, and errno
// tells why the result is false.
bool ReplacingFile::replaceWith(const QString& written, const QString& path)
{
    const QByteArray from = QFile::encodeName(written);
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = synced(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok && std::rename(from.constData(), QFile::encodeName(path).constData()) == 0;
}

void ReplacingFile::cancelWriting()
{
    if (!isOpen())
        return;
    close();
    remove();
}

// Finds a file whose name may differ in upper and lower case, as Windows would. A path that exists
// as given comes back unchanged. Otherwise it is made absolute and walked from the root part by
// part: "/srv/DATA/Log.txt" finds /srv/data/log.txt. Empty when a part has no match.
QString findFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo::exists(path))
        return path;
    const QString clean = QDir::cleanPath(QDir(currentDir()).absoluteFilePath(path));
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    for (const QString& part : parts) {
        QDir dir(at);
        QString found;
        // An exact match wins over one that differs in case. The walk does not turn back: if the
        // rest is missing under the folder chosen here, a sibling with another spelling is not
        // tried.
        if (QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return QString();
        at = dir.filePath(found);
    }
    return at;
}

bool isReadOnly(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Only the owner's write bit counts, and a file that cannot be examined is reported as not
    // read-only.
    return (st.st_mode & S_IWUSR) == 0;
}

bool setReadOnly(const QString& path, bool readOnly)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) != 0)
        return false;
    mode_t m = st.st_mode & 07777;
    // Not a full round trip: setting takes write access from everyone, clearing gives it back to
    // the owner alone. A file of mode 0664 becomes 0444 and then 0644.
    m = readOnly ? (m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
    return ::chmod(p.constData(), m) == 0;
}

// ---- profile strings --------------------------------------------------------

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName, int bufferSize)
{
    // The buffer size includes the closing zero of the Windows call, so a size of 5 leaves 4
    // characters: "abcdef" gives "abcd". A size of 0 or less gives an empty string. Defaults are
    // cut in the same way as values.
    auto cut = [bufferSize](QString v) {
        if (bufferSize <= 0)
            return QString();
        if (v.size() > bufferSize - 1)
            v.truncate(bufferSize - 1);
        return v;
    };
    QString def = platform::vb::RTrim(defaultValue);

    QString path = fileName;
    // A bare file name is looked for in the current folder; one with a slash of either kind goes
    // through localPath() as it is.
    if (!path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\')))
        path = QDir(currentDir()).filePath(path);
    const QString found = findFile(localPath(path));
    QFile f(found);
    if (found.isEmpty() || !f.open(QIODevice::ReadOnly))
        return cut(def);

    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    bool inSection = false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = fromCp1252(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // Worked out anew at each header, so a section that appears twice is read in both
            // places, and the first line with the key wins.
            inSection = name.compare(wantSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(wantKey, Qt::CaseInsensitive) != 0)
            continue;
        // Only the first '=' separates, so "Path = a=b" has the value "a=b".
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2) {
            const QChar q = value.front();
            // One pair of equal quotes is taken off, which lets a value keep blanks at its ends.
            // The size check above leaves a lone quote character as it is.
            if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
                value = value.mid(1, value.size() - 2);
        }
        return cut(value);
    }
    return cut(def);
}

// ---- processes --------------------------------------------------------------

namespace {

QString& lockHomeOverride()
{
    static QString folder;
    return folder;
}

// A real folder of this user: made with mode 0700 where missing, an existing
// one set back to 0700; false for a link, a file or another user's folder.
bool privateFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat() looks at the name itself, so a link to a folder is refused even if the folder it
    // leads to would pass.
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(p.constData(), 0700) == 0;
}

// The user's home folder by the account database (the environment's HOME is
// not asked), when it is a folder of the user's own.
QString accountHome()
{
    QString home = lockHomeOverride();
    if (home.isEmpty()) {
        const passwd* pw = ::getpwuid(::getuid());
        if (!pw || !pw->pw_dir)
            return {};
        home = QFile::decodeName(pw->pw_dir);
    }
    struct stat st {};
    if (::stat(QFile::encodeName(home).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    return home;
}

}  // namespace

// Puts a folder in place of the account's home for the lock. It must be set before a
// SingleInstance is made; an empty string goes back to the account database.
void setInstanceLockHome(const QString& folder)
{
    lockHomeOverride() = folder;
}

namespace {

// An existing real folder (no link) of this user's that no other user can enter.
bool ownPrivateFolder(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The runtime folder when it is the user's own and private, else empty.
QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) && ownPrivateFolder(runtime) ? runtime : QString();
}

// "<name>-<uid>-": the start of the names of the user's temporary lock folders.
QString tempPrefix(const QString& name)
{
    return name + QLatin1Char('-') + QString::number(::getuid()) + QLatin1Char('-');
}

// The user's temporary lock folders of a name, in name order: a folder of
// that pattern that another user made, or that is open to others, is none.
QStringList tempFolders(const QString& name)
{
    QStringList out;
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString& entry : tmp.entryList({tempPrefix(name) + QLatin1Char('*')},
                                              QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name))
        if (ownPrivateFolder(tmp.filePath(entry)))
            out.append(tmp.filePath(entry));
    return out;
}

// Opens (making it where missing) the lock file of a folder: -1 with why set
// when it cannot, or when the file is another user's.
int openLockFile(const QString& path, QString& why)
{
    // O_NOFOLLOW refuses a link in place of the lock file. O_CLOEXEC matters for the lock itself:
    // a flock lasts until the last copy of the descriptor is closed, so a started program that
    // inherited it would keep the lock after this one ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid()) {
        ::close(fd);
        why = QStringLiteral("the file belongs to another user");
        return -1;
    }
    return fd;
}

}  // namespace

// Chooses the lock's folder: under the account's home, else in the private runtime folder, else in
// /tmp. The /tmp case may create a folder as a side effect.
QString SingleInstance::folderFor(const QString& name)
{
    const QString home = accountHome();
    if (!home.isEmpty())
        return QDir(home).filePath(QStringLiteral(".local/state/") + name);
    const QString runtime = runtimeFolder();
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name);
    // An existing folder is reused, the first by name, so that later instances of the same user
    // meet at the same lock file.
    const QStringList existing = tempFolders(name);
    if (!existing.isEmpty())
        return existing.first();
    // mkdtemp makes the folder 0700 under a name no other user can have taken.
    QByteArray pattern = QFile::encodeName(QStringLiteral("/tmp/") + tempPrefix(name) + QStringLiteral("XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr)
        return QStringLiteral("/tmp/") + tempPrefix(name);  // no folder: the lock reports it
    return QFile::decodeName(pattern);
}

// Tries to become the one running instance for this name and user. fd_ is set in the last line,
// once every lock needed is held. When the folder or lock file cannot be used, error_ says why;
// when the lock itself is refused, error_ stays empty.
SingleInstance::SingleInstance(const QString& name)
{
    const QString lockName = name + QStringLiteral(".instance.lock");
    const QString folder = folderFor(name);
    path_ = QDir(folder).filePath(lockName);
    // Repeats the choice made in folderFor(): without a usable home or runtime folder, the folder
    // is one in /tmp.
    const bool inTemp = accountHome().isEmpty() && runtimeFolder().isEmpty();
    if (inTemp) {
        if (!ownPrivateFolder(folder)) {
            error_ = QStringLiteral("the folder is not a private folder of this user");
            return;
        }
    } else {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (!privateFolder(folder)) {
            error_ = QStringLiteral("the folder is not a private folder of this user");
            return;
        }
    }
    const int fd = openLockFile(path_, error_);
    if (fd < 0)
        return;
    // LOCK_NB returns at once instead of waiting for the other instance to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    if (inTemp) {
        // Another instance may hold the lock of another of the user's folders.
        for (const QString& other : tempFolders(name)) {
            if (other == folder)
                continue;
            QString why;
            const int o = openLockFile(QDir(other).filePath(lockName), why);
            if (o < 0)
                continue;
            others_.push_back(o);
            // Someone holds this one, so all locks taken so far are given back and the instance
            // counts as not obtained. Otherwise the descriptor stays in others_ and keeps that
            // folder locked as well.
            if (::flock(o, LOCK_EX | LOCK_NB) != 0) {
                for (const int h : others_)
                    ::close(h);
                others_.clear();
                ::close(fd);
                return;
            }
        }
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance()
{
    // Closing the descriptors releases the locks. The lock files stay on the disk, where the next
    // instance opens them again.
    for (const int h : others_)
        ::close(h);
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {
std::function<void()>& beepHandler()
{
    static std::function<void()> h;
    return h;
}

std::function<void()>& windowSystemBell()
{
    static std::function<void()> b;
    return b;
}

// The desktop's event sounds through libcanberra, loaded at the first beep:
// the program runs the same where the library is missing.
class DesktopSounds {
public:
    DesktopSounds()
    {
        library_.setFileNameAndVersion(QStringLiteral("canberra"), 0);
        if (!library_.load())
            return;
        auto create = reinterpret_cast<int (*)(void**)>(library_.resolve("ca_context_create"));
        play_ = reinterpret_cast<Play>(library_.resolve("ca_context_play"));
        // A null context_ is the one sign that sounds are not available; play() tests it before it
        // uses play_.
        if (!create || !play_ || create(&context_) != 0)
            context_ = nullptr;
    }
    DesktopSounds(const DesktopSounds&) = delete;
    DesktopSounds& operator=(const DesktopSounds&) = delete;

    // False when the sound could not be played (no library, no sound
    // server, no such sound in the theme).
    bool play(const char* eventId, const char* description) const
    {
        // The argument list has variable length and ends with a null pointer. The cast gives it
        // pointer type, which a plain 0 would not have there.
        return context_ && play_(context_, 0, "event.id", eventId, "event.description", description,
                                 static_cast<const char*>(nullptr)) == 0;
    }

private:
    using Play = int (*)(void*, uint32_t, ...);
    QLibrary library_;
    Play play_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace

void setBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}

void setWindowSystemBell(std::function<void()> bell)
{
    windowSystemBell() = std::move(bell);
}

// Tries one way after another until one applies: the handler that was set, the desktop's bell
// sound, the window system's bell, and last the bell character on stderr. A handler replaces the
// others entirely.
void beep()
{
    if (beepHandler()) {
        beepHandler()();
        return;
    }
    // Static, so the library is loaded once, at the first beep that gets past the handler, and a
    // failed load is not tried again.
    static const DesktopSounds sounds;
    if (sounds.play("bell-window-system", "Beep"))
        return;
    if (windowSystemBell()) {
        windowSystemBell()();
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

MemoryStatus memoryStatus()
{
    MemoryStatus m;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (f.open(QIODevice::ReadOnly)) {
        uint64_t memAvail = 0, memFree = 0;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.simplified().split(' ');
            if (w.size() < 2)
                continue;
            // The file gives its sizes in units of 1024 bytes.
            const uint64_t bytes = w[1].toULongLong() * 1024;
            if (w[0] == "MemTotal:")
                m.totalPhys = bytes;
            else if (w[0] == "MemAvailable:")
                memAvail = bytes;
            else if (w[0] == "MemFree:")
                memFree = bytes;
            else if (w[0] == "SwapTotal:")
                m.totalPageFile = bytes;
            else if (w[0] == "SwapFree:")
                m.availPageFile = bytes;
        }
        // MemAvailable also counts memory the kernel can reclaim; where it is absent, MemFree
        // stands in.
        m.availPhys = memAvail ? memAvail : memFree;
        // The page file figures cover memory and swap together: 8 GiB of memory with 2 GiB of swap
        // give 10 GiB.
        m.totalPageFile += m.totalPhys;
        m.availPageFile += m.availPhys;
        // The percentage in use: with 2 of 8 GiB available, 100 - 25 = 75. The check avoids a
        // division by zero when no total was read.
        if (m.totalPhys)
            m.memoryLoad = int(100 - (m.availPhys * 100) / m.totalPhys);
    }
    rlimit rl{};
    if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        m.totalVirtual = rl.rlim_cur;
    else
        m.totalVirtual = uint64_t(1) << 47;
    QFile st(QStringLiteral("/proc/self/statm"));
    uint64_t used = 0;
    // The first number in statm is the size of the process's address space in pages, hence the
    // factor.
    if (st.open(QIODevice::ReadOnly))
        used = st.readAll().split(' ').value(0).toULongLong() * uint64_t(::sysconf(_SC_PAGESIZE));
    m.availVirtual = m.totalVirtual > used ? m.totalVirtual - used : 0;
    return m;
}

}  // namespace platform::os
