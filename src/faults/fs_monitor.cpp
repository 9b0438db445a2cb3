/*
 * Keeps one local-socket connection to a trace monitor and exchanges blocking request and answer
 * messages over it. runtimeFolder picks a folder private to the user, find tries the matching
 * sockets in a folder in name order and keeps the first that connects, and send then uses that
 * one. Once send has dropped the connection it returns 0 at once until find connects again.
 */
#include "faults/fs_monitor.h"

#include <QDir>
#include <QLocalSocket>
#include <QtEndian>
#include <memory>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace faults::monitor {

namespace {

constexpr int kConnectMs = 500;
int g_answerMs = 10000;

std::unique_ptr<QLocalSocket>& socket()
{
    static std::unique_ptr<QLocalSocket> s;
    return s;
}

bool isMonitorName(const QString& name)
{
    // The prefix is exactly 10 characters, so "FailSafe - Trace" matches and "FailSafe2" does not.
    return name == QLatin1String("FailSafe") || name.left(10) == QLatin1String("FailSafe -");
}

// A real folder (not a link) of this user that nobody else can enter.
bool isPrivateFolder(const QByteArray& path, bool repairMode)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // 077 covers the group and other bits: 0700 passes, 0750 needs the repair or is refused.
    if ((st.st_mode & 077) == 0)
        return true;
    return repairMode && ::chmod(path.constData(), 0700) == 0;
}

}  // namespace

QString runtimeFolder()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg, false))
        return QString::fromLocal8Bit(xdg);
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("FailSafe-%1").arg(::geteuid()));
    const QByteArray path = QFile::encodeName(own);
    // An existing entry is accepted at this point; isPrivateFolder then decides whether it is a
    // folder of this user.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(path, true) ? own : QString();
}

bool find(const QString& folder)
{
    close();
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    // QDir::System is what makes sockets show up in the list.
    const QStringList names = dir.entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!isMonitorName(name))
            continue;
        auto s = std::make_unique<QLocalSocket>();
        s->connectToServer(dir.filePath(name));
        if (s->waitForConnected(kConnectMs)) {
            socket() = std::move(s);
            return true;
        }
    }
    return false;
}

int32_t send(int32_t message, int32_t wParam, const QByteArray& text)
{
    QLocalSocket* s = socket().get();
    if (!s || s->state() != QLocalSocket::ConnectedState)
        return 0;
    // A 5-byte text gives 17 bytes in all: message at 0, wParam at 4, length 5 at 8, text from 12.
    QByteArray request(12, '\0');
    qToLittleEndian<qint32>(message, request.data());
    qToLittleEndian<qint32>(wParam, request.data() + 4);
    qToLittleEndian<qint32>(qint32(text.size()), request.data() + 8);
    request += text;
    // A monitor that takes no more or answers nothing is dropped: waiting
    // again at every line would freeze the program.
    if (s->write(request) != request.size()) {
        close();
        return 0;
    }
    while (s->bytesToWrite() > 0) {
        if (!s->waitForBytesWritten(g_answerMs)) {
            close();
            return 0;
        }
    }
    // The four answer bytes may arrive in pieces, so it waits until they are all there.
    while (s->bytesAvailable() < 4) {
        if (!s->waitForReadyRead(g_answerMs)) {
            close();
            return 0;
        }
    }
    const QByteArray answer = s->read(4);
    return qFromLittleEndian<qint32>(answer.constData());
}

void close()
{
    if (socket()) {
        socket()->abort();
        socket().reset();
    }
}

bool connected()
{
    return socket() && socket()->state() == QLocalSocket::ConnectedState;
}

int answerTimeoutMs()
{
    return g_answerMs;
}
void setAnswerTimeoutMs(int ms)
{
    g_answerMs = ms;
}

}  // namespace faults::monitor
