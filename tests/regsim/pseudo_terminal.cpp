/*
 * Creates a raw pseudo-terminal pair and drains its master side. The descriptors are handed out
 * once the slave is open and raw, and closing them is then up to the caller.
 */
#include "pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace regsim {

namespace {

bool makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

bool openPseudoTerminal(int& masterFd, int& slaveFd, QString& slavePath)
{
    masterFd = slaveFd = -1;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    char name[128] = {};
    int slave = -1;
    // The order counts: the slave can be opened only after grantpt and unlockpt, and by the name
    // ptsname_r gives.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0 ||
        (slave = ::open(name, O_RDWR | O_NOCTTY)) < 0 || !makeRaw(slave)) {
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return false;
    }
    makeRaw(master);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    masterFd = master;
    slaveFd = slave;
    slavePath = QString::fromLocal8Bit(name);
    return true;
}

QByteArray readWaiting(int masterFd, bool* slaveClosed)
{
    char buf[4096];
    QByteArray got;
    for (;;) {
        // Relies on the non-blocking master: when nothing is left, read fails with EAGAIN and the
        // loop ends, where a blocking descriptor would hang.
        const ssize_t n = ::read(masterFd, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (slaveClosed)
            *slaveClosed = n < 0 && errno == EIO;
        return got;
    }
}

}  // namespace regsim
