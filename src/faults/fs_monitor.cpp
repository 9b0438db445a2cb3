#include "faults/fs_monitor.h"

#include <QDir>
#include <QLocalSocket>
#include <QtEndian>
#include <memory>

namespace faults::monitor {

namespace {

constexpr int kConnectMs = 500;
// A monitor that does not answer within this time is taken as gone.
constexpr int kAnswerMs = 10000;

std::unique_ptr<QLocalSocket>& socket()
{
    static std::unique_ptr<QLocalSocket> s;
    return s;
}

bool isMonitorName(const QString& name)
{
    return name == QLatin1String("FailSafe") || name.left(10) == QLatin1String("FailSafe -");
}

}  // namespace

bool find(const QString& folder)
{
    close();
    QDir dir(folder);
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
    QByteArray request(12, '\0');
    qToLittleEndian<qint32>(message, request.data());
    qToLittleEndian<qint32>(wParam, request.data() + 4);
    qToLittleEndian<qint32>(qint32(text.size()), request.data() + 8);
    request += text;
    if (s->write(request) != request.size())
        return 0;
    while (s->bytesToWrite() > 0) {
        if (!s->waitForBytesWritten(kAnswerMs))
            return 0;
    }
    while (s->bytesAvailable() < 4) {
        if (!s->waitForReadyRead(kAnswerMs))
            return 0;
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

}  // namespace faults::monitor
