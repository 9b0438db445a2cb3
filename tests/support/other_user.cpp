/*
 * Finds out what uid 65534 may do by forking a child that gives up root, makes the attempt and
 * reports through its exit code: 0 for yes, 1 for no, 3 when the set-up failed. The parent turns
 * that code into an optional, so a failed set-up is not read as a refusal. privateToOwner joins
 * two such probes, and reads the mode bits when either gives no answer.
 */
#include "other_user.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::optional<bool> otherUserCanOpen(const QString& path, int flags)
{
    if (::geteuid() != 0)
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        // The file as root, without opening it; then reopened through its
        // descriptor as the other user, so only the file's own mode counts.
        const int at = ::open(name.constData(), O_PATH | O_CLOEXEC);
        if (at < 0)
            ::_exit(3);
        // Groups, then gid, then uid: once setuid has given up root, the other two can no longer
        // be changed. The change of ids clears the dumpable flag, which is set again so that the
        // child can still use its own /proc/self/fd.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::prctl(PR_SET_DUMPABLE, 1);
        char proc[64];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", at);
        const int fd = ::open(proc, (flags & O_ACCMODE) | O_CLOEXEC);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

std::optional<bool> asOtherUser(const std::function<bool()>& step)
{
    if (::geteuid() != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

bool privateToOwner(const QString& path)
{
    const std::optional<bool> reads = otherUserCanOpen(path, O_RDONLY);
    const std::optional<bool> writes = otherUserCanOpen(path, O_WRONLY);
    if (reads && writes)
        return !*reads && !*writes;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 077) == 0;
}

}  // namespace testsupport
