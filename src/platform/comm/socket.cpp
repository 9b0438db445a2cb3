/*
 * Wraps one QTcpSocket and turns its signals into the events and state numbers of a Winsock
 * control. Host and ports are stored by the setters and used by the next Connect, which returns at
 * once; the outcome arrives later as Connected or Error. Incoming bytes stay in the socket until
 * GetData, and outgoing ones are tallied in pendingOut_ from SendData until the socket reports
 * them written. error_ and peerClosed_ adjust the state the socket itself reports.
 */
#include "platform/comm/socket.h"

#include <QNetworkInterface>

#include "platform/errors.h"
#include "platform/forms/events.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace platform::comm {

Winsock::Winsock(QObject* parent) : QObject(parent), sock_(std::make_unique<QTcpSocket>())
{
    QTcpSocket* s = sock_.get();
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(s, &QTcpSocket::readyRead, this, [this] { arrived(); });
    connect(s, &QTcpSocket::connected, this, [this] {
        // Turns off Nagle's algorithm on the live connection before any Connected handler runs, so
        // small writes made there are not held back.
        sock_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit Connected();
    });
    connect(s, &QTcpSocket::disconnected, this, [this] {
        peerClosed_ = true;
        emit Closed();
    });
    connect(s, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { onError(); });
    connect(s, &QTcpSocket::bytesWritten, this, [this](qint64 n) { onBytesWritten(n); });
}

void Winsock::arrived()
{
    // While links are held the event is tried again every 10 ms. arrivalWaits_ keeps one timer
    // running however many readyRead signals come, and the retry reports all bytes waiting by
    // then.
    if (platform::forms::LinksHeld::active()) {
        if (!arrivalWaits_) {
            arrivalWaits_ = true;
            QTimer::singleShot(10, this, [this] {
                arrivalWaits_ = false;
                arrived();
            });
        }
        return;
    }
    // This is the unread total, not just the new bytes: 100 left unread plus 50 new give
    // DataArrival(150). Nothing is raised if the data were fetched during the wait.
    const qint64 n = sock_->bytesAvailable();
    if (n > 0)
        emit DataArrival(int(n));
}

Winsock::~Winsock()
{
    // Must come first: abort() can emit disconnected, and its handler would emit Closed from an
    // object already being destroyed.
    sock_->disconnect(this);
    sock_->abort();
}

void Winsock::setProtocol(int protocol)
{
    if (protocol != sckTCPProtocol && protocol != sckUDPProtocol)
        platform::raise(sckInvalidPropertyValue, QString(), QStringLiteral("Winsock"));
    protocol_ = protocol;
}

void Winsock::setRemoteHost(const QString& host)
{
    remoteHost_ = host;
}

void Winsock::setRemotePort(int port)
{
    if (port < 0 || port > 65535)
        platform::raise(sckInvalidPropertyValue, QString(), QStringLiteral("Winsock"));
    remotePort_ = port;
}

void Winsock::setLocalPort(int port)
{
    if (port < 0 || port > 65535)
        platform::raise(sckInvalidPropertyValue, QString(), QStringLiteral("Winsock"));
    localPort_ = port;
}

QString Winsock::LocalIP() const
{
    bool ok = false;
    const quint32 v4 = sock_->localAddress().toIPv4Address(&ok);
    if (ok && v4 != 0)
        return QHostAddress(v4).toString();
    // Not connected: the computer's own address, as the control reports it
    // before any connection (the first IPv4 address that is not loopback).
    QString loopback;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (!a.isLoopback())
            return a.toString();
        if (loopback.isEmpty())
            loopback = a.toString();
    }
    return loopback.isEmpty() ? QStringLiteral("0.0.0.0") : loopback;
}

int Winsock::State() const
{
    // An error hides the socket's own state until Close clears it, so Connect raises sckBadState
    // until then.
    if (error_)
        return sckError;
    switch (sock_->state()) {
    case QAbstractSocket::UnconnectedState: return sckClosed;
    case QAbstractSocket::HostLookupState: return sckResolvingHost;
    case QAbstractSocket::ConnectingState: return sckConnecting;
    case QAbstractSocket::ConnectedState:
        // The peer's close shows as closing, as the control reported it.
        return peerClosed_ ? sckClosing : sckConnected;
    case QAbstractSocket::BoundState: return sckOpen;
    case QAbstractSocket::ListeningState: return sckListening;
    case QAbstractSocket::ClosingState: return sckClosing;
    }
    return sckClosed;
}

int Winsock::BytesReceived() const
{
    return int(sock_->bytesAvailable());
}

void Winsock::Connect()
{
    if (State() != sckClosed)
        platform::raise(sckBadState,
                        QStringLiteral("Wrong protocol or connection state for the requested transaction or request"),
                        QStringLiteral("Winsock"));
    QHostAddress host;
    if (remoteHost_.isEmpty() || !host.setAddress(remoteHost_) || host.protocol() != QAbstractSocket::IPv4Protocol)
        platform::raise(sckInvalidArg, QStringLiteral("Invalid argument"), QStringLiteral("Winsock"));
    error_ = false;
    peerClosed_ = false;
    pendingOut_ = 0;
    if (localPort_ != 0)
        sock_->bind(QHostAddress::AnyIPv4, quint16(localPort_));
    sock_->connectToHost(host, quint16(remotePort_));
}

void Winsock::Close()
{
    // The flags are reset after abort(), because aborting a live connection emits disconnected at
    // once and that handler sets peerClosed_.
    sock_->abort();
    error_ = false;
    peerClosed_ = false;
    pendingOut_ = 0;
}

void Winsock::SendData(const QByteArray& data)
{
    if (State() != sckConnected)
        platform::raise(sckBadState,
                        QStringLiteral("Wrong protocol or connection state for the requested transaction or request"),
                        QStringLiteral("Winsock"));
    pendingOut_ += data.size();
    sock_->write(data);
}

QByteArray Winsock::GetData()
{
    return sock_->readAll();
}

void Winsock::onError()
{
    int number = sckConnectAborted;
    switch (sock_->error()) {
    case QAbstractSocket::ConnectionRefusedError: number = sckConnectRefused; break;
    case QAbstractSocket::RemoteHostClosedError: number = sckConnectionReset; break;
    case QAbstractSocket::HostNotFoundError: number = sckHostNotFound; break;
    case QAbstractSocket::SocketTimeoutError: number = sckTimedout; break;
    case QAbstractSocket::NetworkError: number = sckNetUnreach; break;
    default: break;
    }
    // A clean close by the peer after its data is not an error event; the state shows it.
    if (sock_->error() == QAbstractSocket::RemoteHostClosedError) {
        // Only the flag is set here; Closed is emitted by the disconnected handler.
        peerClosed_ = true;
        return;
    }
    error_ = true;
    emit Error(number, sock_->errorString());
}

void Winsock::onBytesWritten(qint64 n)
{
    // With 1000 bytes queued, a write of 600 raises SendProgress(600, 400) and the last 400 raise
    // SendProgress(400, 0), then SendComplete. Sends that overlap share the tally, so they end in
    // one SendComplete.
    pendingOut_ -= n;
    if (pendingOut_ < 0)
        pendingOut_ = 0;
    emit SendProgress(int(n), int(pendingOut_));
    if (pendingOut_ == 0)
        emit SendComplete();
}

}  // namespace platform::comm
