#pragma once
// The TCP socket control the program used (Winsock), over QTcpSocket.
// Received data stay bytes. The events are Qt signals with the control's names;
// whoever owns the control connects its handlers to them.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QTcpSocket;

namespace platform::comm {

// Protocol values.
constexpr int sckTCPProtocol = 0, sckUDPProtocol = 1;

// State values the control reports.
constexpr int sckClosed = 0, sckOpen = 1, sckListening = 2, sckConnectionPending = 3, sckResolvingHost = 4,
              sckHostResolved = 5, sckConnecting = 6, sckConnected = 7, sckClosing = 8, sckError = 9;

// Run-time error numbers the control raises or reports.
constexpr int sckInvalidPropertyValue = 380;
constexpr int sckBadState = 40006;    // "Wrong protocol or connection state for the requested transaction or request"
constexpr int sckInvalidArg = 40020;  // "Invalid argument"
constexpr int sckConnectRefused = 10061;   // "Connection is forcefully rejected"
constexpr int sckConnectAborted = 10053;   // "Connection is aborted due to timeout or other failure"
constexpr int sckConnectionReset = 10054;  // "Connection is reset by remote side"
constexpr int sckTimedout = 10060;         // "Time-out"
constexpr int sckHostNotFound = 11001;     // "Authoritative answer: Host not found"
constexpr int sckNetUnreach = 10051;       // "The network cannot be reached from this host at this time"

class Winsock : public QObject {
    Q_OBJECT
public:
    explicit Winsock(QObject* parent = nullptr);
    ~Winsock() override;

    int Protocol() const { return protocol_; }
    void setProtocol(int protocol);
    void setRemoteHost(const QString& host);
    void setRemotePort(int port);
    void setLocalPort(int port);

    // This computer's address on the connection (dotted IPv4; "0.0.0.0" before one).
    QString LocalIP() const;
    int State() const;
    // Bytes received and not yet fetched with GetData.
    int BytesReceived() const;

    // Starts connecting to RemoteHost:RemotePort. Raises sckInvalidArg for a
    // host text that is not a dotted IPv4 address and sckBadState while not closed.
    void Connect();
    void Close();
    // Queues bytes for sending; raises sckBadState when not connected.
    void SendData(const QByteArray& data);
    // Fetches every received byte not yet fetched.
    QByteArray GetData();

signals:
    void DataArrival(int bytesTotal);
    void Error(int number, const QString& description);
    void SendComplete();
    void SendProgress(int bytesSent, int bytesRemaining);
    void Connected();
    void Closed();

private:
    void onError();
    void onBytesWritten(qint64 n);
    // Raises DataArrival, later while the links are held.
    void arrived();

    std::unique_ptr<QTcpSocket> sock_;
    int protocol_ = sckTCPProtocol;
    QString remoteHost_;
    int remotePort_ = 0;
    int localPort_ = 0;
    bool error_ = false;
    bool peerClosed_ = false;
    qint64 pendingOut_ = 0;
    bool arrivalWaits_ = false;
};

}  // namespace platform::comm
