// A trace monitor for the tests: listens on a local socket, writes each line it
// is sent (and each pause query) to a log file, asks the program to pause at
// one chosen line and keeps it paused for a number of rounds.
// Arguments: socket path, log file, line number to pause at (0: never), rounds.

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 3;
    const int pauseAt = QByteArray(argv[3]).toInt();
    int rounds = QByteArray(argv[4]).toInt();
    int lines = 0;

    QLocalServer::removeServer(path);
    QLocalServer server;
    if (!server.listen(path))
        return 4;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::disconnected, &app, &QCoreApplication::quit);
        QObject::connect(s, &QLocalSocket::readyRead, [&, s] {
            for (;;) {
                const QByteArray head = s->peek(12);
                if (head.size() < 12)
                    return;
                const qint32 message = qFromLittleEndian<qint32>(head.constData());
                const qint32 wParam = qFromLittleEndian<qint32>(head.constData() + 4);
                const qint32 count = qFromLittleEndian<qint32>(head.constData() + 8);
                if (s->bytesAvailable() < 12 + count)
                    return;
                s->read(12);
                const QByteArray text = s->read(count);
                qint32 answer = 0;
                if (message == 12) {
                    ++lines;
                    log.write("SETTEXT " + QByteArray::number(wParam) + ' ' + text);
                    answer = lines == pauseAt ? 128 : 0;
                } else if (message == 1124 && wParam == 1) {
                    log.write("QUERY 1\n");
                    answer = rounds > 0 ? 1 : 0;
                } else if (message == 1124 && wParam == 2) {
                    log.write("QUERY 2\n");
                    --rounds;
                    answer = 0;
                }
                log.flush();
                char reply[4];
                qToLittleEndian<qint32>(answer, reply);
                s->write(reply, 4);
                s->flush();
            }
        });
    });
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return app.exec();
}
